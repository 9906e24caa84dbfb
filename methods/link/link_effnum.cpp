// methods/link/link_effnum.cpp - numbering attributes of links copied in
// effectivity mode (see link_effnum.h).
#include "methods/link/link_effnum.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/stmtbuild.h"
#include "db/store_util.h"
#include "meta/objects/linkmdsc.h"
#include "meta/query/linkdescr.h"
#include "methods/common/gen_util.h"

namespace linkm {

namespace {

// Gives a copied link a free number when its new source already has a link at the same position.
// The link class's key attributes are sorted into two overlapping lists: those that reference no
// member are numbered, and those outside the target's references decide whether a position is
// taken. One pass over the new source's links answers both questions, is the position taken and
// what is the highest number, and only then is the record changed. It must already hold the new
// source's references, since these take part in the comparison.
bool named(const MDscEl *dsc, const char *name)
{
    short idx = -1;
    if (dsc != nullptr)
        MDscFindValue(dsc, name, &idx);
    return idx >= 0;
}

} // namespace

Rc renumber_if_taken(const std::string &link_class, const char *target, const MDscEl *source, MDscEl *record)
{
    MDscOwner key, refs, trg_refs;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, link_class.c_str(), 0) != RC_OK ||
        DCOM_MDscCreateLinkReferences(&refs.d, MDSC_NAMES_IN_BLOCK, 0, nullptr, link_class.c_str()) != RC_OK)
        return RC_FAILED;
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), nullptr, target, &ld.ld, &ld.count) != RC_OK ||
        DCOM_MDscCreateRefFromTo(&trg_refs.d, nullptr, 0, ld.ld, ld.count, link_class.c_str(), target) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> numbering, compared;
    // Example: for a key of PARENT, CHILD and FIND_NO with CHILD as target, numbering gets FIND_NO
    // and compared gets PARENT and FIND_NO.
    for (short i = 0; key.d[i].name != nullptr; ++i) {
        if (!named(refs.d, key.d[i].name))
            numbering.push_back(key.d[i].name);
        if (!named(trg_refs.d, key.d[i].name))
            compared.push_back(key.d[i].name);
    }
    // Without a numbering attribute there is nothing that could be raised, so the record stays as
    // it is.
    if (numbering.empty())
        return RC_OK;
    MDscOwner layout;
    if (MDscCreateDBObj(&layout.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 0, link_class.c_str()) != RC_OK)
        return RC_FAILED;
    std::vector<MDscEl *> rows;
    Rc rc = store::read_rows(SQL_KIND_SELECT, link_class.c_str(), source, layout.d, &rows);
    bool taken = false;
    std::vector<long> highest(numbering.size(), 0);
    for (const MDscEl *r : rows) {
        bool same = true;
        // A link blocks the position only when all compared attributes are equal; the target is
        // left out, so a different child at the same number blocks it as well.
        for (const std::string &n : compared)
            same = same && gen::text_value(r, n.c_str()) == gen::text_value(record, n.c_str());
        taken = taken || same;
        for (std::size_t k = 0; k < numbering.size(); ++k) {
            // strtol reads leading digits: "12A" counts as 12, "A12" as 0. As highest starts at 0,
            // negative numbers have no effect.
            const long v = std::strtol(gen::text_value(r, numbering[k].c_str()).c_str(), nullptr, 10);
            if (v > highest[k])
                highest[k] = v;
        }
    }
    store::free_rows(&rows);
    if (rc != RC_OK || !taken)
        return rc == RC_OK ? RC_OK : RC_FAILED;
    // Example: the new source has 10, 20 and 30. A copy with 20 gets 31, not 21, while a copy with
    // 25 would have returned above unchanged.
    for (std::size_t k = 0; k < numbering.size(); ++k) {
        short idx = -1;
        MDscFindValue(record, numbering[k].c_str(), &idx);
        // A numbering attribute the record does not carry is passed over.
        if (idx < 0)
            continue;
        const long next = highest[k] + 1;
        // The number is written as text for a text attribute and as a 32-bit integer for other
        // types.
        if (record[idx].type == KDT_STR_TYPE) {
            char text[34] = "";
            std::snprintf(text, sizeof text, "%ld", next);
            if (MDscSetValueTypeN(record, idx, KDT_STR_TYPE, 0, text) != RC_OK)
                return RC_FAILED;
        } else {
            const int32_t v = static_cast<int32_t>(next);
            if (MDscSetValueTypeN(record, idx, KDT_LONG_TYPE, 0, &v) != RC_OK)
                return RC_FAILED;
        }
    }
    return RC_OK;
}

} // namespace linkm
