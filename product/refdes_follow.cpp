// product/refdes_follow.cpp - reference designators that follow their link.
#include "product/refdes_follow.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objupd.h"
#include "db/store_util.h"
#include "methods/from_product.h"

namespace {

// Wraps the ordinary object update so that new key values of a part-list link also reach its
// designator rows. DCOM_RD_UpdateLink collects the key values being given, reads the old keys of
// the matching links, runs the update and hands each old key to move_designators. The old keys
// must be read first: after the update no link row tells which designators belonged to it. These
// steps leave the transaction open, and one StoreTxn ends it.
constexpr const char *kLinkClass = "ITEM_PS_DEF";
constexpr const char *kDesignatorClass = "REF_DES_DEF";
constexpr std::array<const char *, 4> kLinkKey = {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO"};
constexpr short kKeyLength = 38; // the longest of the four

using Texts = std::vector<std::pair<const char *, std::string>>;

// The text of name in values, trailing blanks cut; false when it holds none.
bool text_of(const MDscEl *values, const char *name, std::string *out)
{
    short idx = -1;
    const void *v = MDscFindValue(values, name, &idx);
    if (idx < 0 || v == nullptr)
        return false;
    // The value is read as a char pointer below, so an element of any other type counts as not
    // given.
    if (const DataType type = data_type_of(values[idx].type); type != DataType::Str && type != DataType::Sql)
        return false;
    *out = str_rtrimmed(static_cast<const char *>(v));
    return true;
}

// A descriptor of texts.
[[nodiscard]] Rc texts_descr(const Texts &texts, MDscOwner *out)
{
    for (const auto &[name, value] : texts)
        if (MDscAddEl(out->out(), 1, name, KDT_STR_TYPE, kKeyLength, 0, value.c_str()) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// Moves the designators of the link that had the key values old to the
// link's new key values (the ones changes gives). 1, also when the link
// has none.
[[nodiscard]] Rc move_designators(const Texts &old, const Texts &changes)
{
    // Keeps just the values that differ for this link. With the old key (P1, A, C1, 10), a change
    // of FIND_NO to 20 gives a set of FIND_NO alone; a change to 10 gives an empty set and no
    // database call.
    Texts set;
    for (const auto &[name, value] : changes)
        for (const auto &[old_name, old_value] : old)
            if (std::string(name) == old_name && value != old_value)
                set.emplace_back(name, value);
    if (set.empty())
        return RC_OK;
    MDscOwner cond, values;
    Rc rc = texts_descr(old, &cond);
    if (rc == RC_OK)
        rc = texts_descr(set, &values);
    if (rc == RC_OK)
        rc = ETRN_UpdateObj(kDesignatorClass, 1, cond.d, values.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
    // A link without designators is normal; handing on RC_NOT_FOUND would turn the finished link
    // update into a failure.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

} // namespace

Rc DCOM_RD_UpdateLink(const char *cls, short this_class_only, const MDscEl *key, MDscEl *new_values,
                      short reference_mode, short end_mode, short report_duplicates)
{
    TraceScope trace("DCOM_RD_UpdateLink");
    Texts changes;
    // The class name is compared trimmed and in upper case, so a padded or lower-case name is
    // recognised too.
    if (cls != nullptr && new_values != nullptr && str_uppered(str_rtrimmed(cls)) == kLinkClass)
        for (const char *name : kLinkKey) {
            std::string value;
            if (text_of(new_values, name, &value))
                changes.emplace_back(name, value);
        }
    if (changes.empty())
        return ETRN_UpdateObj(cls, this_class_only, key, new_values, reference_mode, end_mode, report_duplicates);

    store::StoreTxn txn(end_mode);
    // The links as they are before the update.
    MDscOwner select;
    Rc rc = RC_OK;
    for (const char *name : kLinkKey)
        if (rc == RC_OK && MDscAddEl(select.out(), 1, name, KDT_STR_TYPE, kKeyLength, 0, nullptr) != RC_OK)
            rc = RC_FAILED;
    Array *found = nullptr;
    MDscOwner condition;
    // The select works on its own copy of key's names and values; key itself goes to the update
    // below.
    if (rc == RC_OK && MDscCreateMDsc(condition.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, key) == RC_OK &&
        MDscCopyValues(condition.d, key, 0) == RC_OK)
        rc = ETRN_SelectFromClass(cls, condition.d, select.d, OPEN_FLEXIBLE, &found, nullptr, 0, 16, 0, nullptr, 16,
                                  nullptr, TRANS_END_NO_ROLLBACK);
    else if (rc == RC_OK)
        rc = RC_FAILED;
    ArrayOwner found_owner{found};
    std::vector<Texts> before;
    for (int32_t r = 0; rc == RC_OK && found != nullptr && r < found->row_count; ++r) {
        Texts row;
        for (const char *name : kLinkKey) {
            short idx = -1;
            // A null value becomes an empty text, so each row keeps all four key parts and
            // move_designators can pair them by name.
            const void *v = ArrayFindValue(found, r, name, &idx);
            row.emplace_back(name, v != nullptr ? str_rtrimmed(static_cast<const char *>(v)) : std::string());
        }
        before.push_back(std::move(row));
    }
    if (rc == RC_NOT_FOUND)
        rc = RC_OK; // the update reports it
    if (rc == RC_OK)
        rc = ETRN_UpdateObj(cls, this_class_only, key, new_values, reference_mode, TRANS_END_NO_ROLLBACK,
                            report_duplicates);
    // One update may hit several links, each with its own old key; the first failure stops the
    // moves and reaches finish as the result.
    for (const Texts &old : before)
        if (rc == RC_OK)
            rc = move_designators(old, changes);
    return txn.finish(rc, nullptr);
}
