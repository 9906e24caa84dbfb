// meta/query/linkdescr.cpp - link descriptors and alias look-ups.
//
// Element order: without a target the link row is element 0 and the members
// follow in key order; with a target member, element 0 is that member and
// element 1 the link row.
#include "meta/query/linkdescr.h"
#include "meta/query/qtext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"

namespace {

using dqur_text::rtrimmed;

// Turns the key attributes of a link class into an array of elements, one for the link row and one
// per member, and then answers look-ups between basic aliases, external aliases and classes by
// scanning that array. DQUR_CreateLinkDescriptor must run first, as the look-ups take its array
// and count. Two fields carry the meaning: attr_index below 0 marks the link row, and member_no is
// the zero-based number behind "Mn", so "M1" is member 0. Classes are not stored in the elements
// but read again from the catalogue through attr_index.
void put_alias(char *dst, const std::string &alias)
{
    std::snprintf(dst, 33, "%.32s", alias.c_str());
}

bool is_member_ref(const ClassAttr *attr)
{
    return attr && attr->CLASS_REFERENCE[0] != '\0' && attr->ATTR_REF_TYPE != 2;
}

// Member number n-1 of "Mn"; -1 for a text that does not begin with "M".
bool member_of_basic_alias(const char *basic_alias, int *member)
{
    // A true result does not mean a member was named: a text without a leading M also returns
    // true, with -1. "M3" gives 2, while "M" alone, "M1x" and numbers above 32000 return false and
    // leave *member untouched.
    std::string a = rtrimmed(basic_alias);
    if (a.empty() || (a[0] != 'M' && a[0] != 'm')) {
        *member = -1;
        return true;
    }
    char *end = nullptr;
    long n = std::strtol(a.c_str() + 1, &end, 10);
    if (a.size() == 1 || *end != '\0' || n < 0 || n > 32000)
        return false;
    *member = static_cast<int>(n) - 1;
    return true;
}

} // namespace

std::string dqur_alias_value(const MDscEl *aliases, const char *basic_alias)
{
    if (!aliases)
        return "";
    // idx stays -1 when the descriptor has no such element, so an absent name and an element
    // without a value both read as "".
    short idx = -1;
    const void *v = MDscFindValue(aliases, basic_alias, &idx);
    if (idx < 0 || !v)
        return "";
    return rtrimmed(static_cast<const char *>(v));
}

// *out is set at the very end; until then the unique_ptr owns the array, so each error return
// frees it and leaves *out null and *count 0.
Rc DQUR_CreateLinkDescriptor(const char *link_class, const MDscEl *aliases, const char *target, LinkDescr **out,
                             short *count)
{
    TraceScope trace("DQUR_CreateLinkDescriptor");
    *out = nullptr;
    if (count)
        *count = 0;
    IdentRec *ident = nullptr;
    if (get_main_ident(link_class, &ident) != RC_OK || !ident || ident->LINK_TYPE == LINK_TYPE_NONE) {
        mess_report("S-0029-INV_LINK_CLASS", DQUR_AREA, 1, link_class);
        return RC_FAILED;
    }
    KeyInIdRec *keys = nullptr;
    int16_t nkeys = 0;
    if (get_keys_in_id(ident->IDENTIFIER_ID, &keys, &nkeys) == RC_FAILED)
        return RC_FAILED;
    ClassStructure *structure = nullptr;
    if (get_class_structure(link_class, &structure) != RC_OK) {
        mess_report("S-0029-INV_LINK_CLASS", DQUR_AREA, 1, link_class);
        return RC_FAILED;
    }
    auto ld = std::make_unique<LinkDescr[]>(static_cast<std::size_t>(nkeys) + 1);
    std::memset(ld.get(), 0, sizeof(LinkDescr) * (static_cast<std::size_t>(nkeys) + 1));
    const std::string tgt = rtrimmed(target);
    // A target holds back element 0 until its member turns up in the loop, so the link row moves
    // to element 1 and the other members start at 2.
    short next = tgt.empty() ? 0 : 1;
    LinkDescr &row = ld[next++];
    row.attr_index = row.key_index = row.member_no = -1;
    row.flags = DQUR_EL_SHOWN;
    std::string lnk = dqur_alias_value(aliases, "LNK");
    put_alias(row.alias, lnk.empty() ? rtrimmed(link_class) : lnk);

    bool target_found = tgt.empty();
    int member = 0;
    std::vector<int16_t> groups;
    for (int k = 0; k < nkeys; ++k) {
        ClassAttr *attr = nullptr;
        short pos = -1;
        // A key that is no member reference is skipped without using up a member number. If key 0
        // is plain and key 1 is a reference, "M1" has key_index 1 and member_no 0.
        if (get_attr_descr_local(structure, keys[k].ATTR_NAME, &attr, &pos, 0) != RC_OK || !is_member_ref(attr))
            continue;
        // The first key of a group stands for the whole member and supplies attr_index and
        // key_index. Keys with groups 0, 4, 4, 0 give M1, M2 and M3 with key_index 0, 1 and 3.
        if (attr->ATTR_REF_GROUP != 0) {
            bool seen = false;
            for (int16_t g : groups)
                seen = seen || g == attr->ATTR_REF_GROUP;
            if (seen)
                continue;
            groups.push_back(attr->ATTR_REF_GROUP);
        }
        char basic[16];
        std::snprintf(basic, sizeof basic, "%s%d", "M", member + 1);
        uint32_t flags = DQUR_EL_SHOWN;
        std::string alias = dqur_alias_value(aliases, basic);
        // A leading "-" hides the member: the shown flag is cleared and the dash is cut from the
        // alias. A lone "-" hides it too and falls back to the class name below.
        if (!alias.empty() && alias[0] == '-') {
            flags &= ~DQUR_EL_SHOWN;
            alias.erase(0, 1);
        }
        if (alias.empty())
            alias = rtrimmed(attr->CLASS_REFERENCE);
        LinkDescr *el = nullptr;
        if (!target_found && strcasecmp(basic, tgt.c_str()) == 0) {
            el = &ld[0];
            target_found = true;
        } else {
            // While the target is unfound, element 0 stays reserved, so the others run out of
            // places at the last key. That key is not the target either, and the check after the
            // loop reports it.
            if (next > nkeys)
                break;
            el = &ld[next++];
        }
        el->attr_index = pos;
        el->key_index = static_cast<int16_t>(k);
        el->member_no = static_cast<int16_t>(member);
        el->flags = flags;
        put_alias(el->alias, alias);
        // Numbers follow key order even for the member placed in element 0, so "M2" means the same
        // member whatever the target.
        ++member;
    }
    if (!target_found) {
        mess_report("S-0031-COMM-INV_INTERNAL_ALIAS", DQUR_AREA, 2, tgt.c_str(), link_class);
        return RC_FAILED;
    }
    *out = ld.release();
    if (count)
        *count = next;
    return RC_OK;
}

Rc DQUR_GetClassByLinkDescrEl(const char *link_class, const LinkDescr *ld, short index, char *cls)
{
    TraceScope trace("DQUR_GetClassByLinkDescrEl");
    // The caller must pass an index within the descriptor; only attr_index is checked here,
    // against the attribute count of the class.
    if (ld[index].attr_index < 0) {
        std::snprintf(cls, 33, "%s", rtrimmed(link_class).c_str());
        return RC_OK;
    }
    ClassStructure *structure = nullptr;
    if (get_class_structure(link_class, &structure) != RC_OK || ld[index].attr_index >= structure->count) {
        mess_report("S-0029-INV_LINK_CLASS", DQUR_AREA, 1, link_class);
        return RC_FAILED;
    }
    std::snprintf(cls, 33, "%s", rtrimmed(structure->attrs[ld[index].attr_index].CLASS_REFERENCE).c_str());
    return RC_OK;
}

Rc DQUR_GetClassByBasicAlias(const char *link_class, const LinkDescr *ld, short count, const char *basic_alias,
                             char *cls)
{
    TraceScope trace("DQUR_GetClassByBasicAlias");
    const std::string a = rtrimmed(basic_alias);
    if (a == "LNK") {
        std::snprintf(cls, 33, "%s", rtrimmed(link_class).c_str());
        return RC_OK;
    }
    int member = -1;
    // Requiring member >= 0 keeps "M0" out, which would otherwise match the link row through its
    // member_no of -1.
    if (!a.empty() && a[0] == 'M' && member_of_basic_alias(a.c_str(), &member) && member >= 0) {
        for (short i = 0; i < count; ++i)
            if (ld[i].member_no == member)
                return DQUR_GetClassByLinkDescrEl(link_class, ld, i, cls);
    }
    mess_report("S-0031-COMM-INV_INTERNAL_ALIAS", DQUR_AREA, 2, a.c_str(), link_class);
    return RC_FAILED;
}

Rc DQUR_GetElNoByBasicAlias(const LinkDescr *ld, short count, const char *basic_alias, short *index)
{
    TraceScope trace("DQUR_GetElNoByBasicAlias");
    *index = -1;
    int member = -1;
    // Unlike the class look-up, this one has no special case for "LNK": a text without a leading M
    // becomes -1, which is the link row's member_no.
    if (member_of_basic_alias(basic_alias, &member)) {
        for (short i = 0; i < count; ++i)
            if (ld[i].member_no == member) {
                *index = i;
                return RC_OK;
            }
    }
    mess_report("S-0031-COMM-INV_INTERNAL_ALIAS", DQUR_AREA, 1, rtrimmed(basic_alias).c_str());
    return RC_FAILED;
}

// The returned alias points into ld, so it is valid no longer than the descriptor itself.
Rc DQUR_GetExtAliasByBasicAlias(const LinkDescr *ld, short count, const char *basic_alias, const char **alias)
{
    TraceScope trace("DQUR_GetExtAliasByBasicAlias");
    *alias = nullptr;
    const std::string a = rtrimmed(basic_alias);
    if (a == "LNK") {
        // The link row is found by its negative attr_index because its position, 0 or 1, depends
        // on whether a target was given.
        for (short i = 0; i < count; ++i)
            if (ld[i].attr_index < 0) {
                *alias = ld[i].alias;
                return RC_OK;
            }
    } else {
        int member = -1;
        if (!a.empty() && a[0] == 'M' && member_of_basic_alias(a.c_str(), &member) && member >= 0) {
            for (short i = 0; i < count; ++i)
                if (ld[i].member_no == member) {
                    *alias = ld[i].alias;
                    return RC_OK;
                }
        }
    }
    mess_report("S-0031-COMM-INV_INTERNAL_ALIAS", DQUR_AREA, 1, a.c_str());
    return RC_FAILED;
}

Rc DQUR_GetClassByExtAlias(const char *ext_alias, const char *link_class, const MDscEl *aliases, const LinkDescr *ld,
                           short count, char *cls, char *basic_alias)
{
    TraceScope trace("DQUR_GetClassByExtAlias");
    const std::string wanted = rtrimmed(ext_alias);
    // Aliases given by the caller are tried before those in the descriptor. The dash that hides a
    // member is dropped first, so "-X" is found as "X", and the first match decides.
    for (const MDscEl *el = aliases; el && el->name; ++el) {
        if (!el->value)
            continue;
        std::string v = rtrimmed(static_cast<const char *>(el->value));
        if (!v.empty() && v[0] == '-')
            v.erase(0, 1);
        if (v != wanted)
            continue;
        Rc rc = DQUR_GetClassByBasicAlias(link_class, ld, count, el->name, cls);
        if (rc != RC_OK)
            return rc;
        if (basic_alias)
            std::snprintf(basic_alias, 33, "%s", el->name);
        return RC_OK;
    }
    // This pass also finds members that got their class name as alias for want of another. Two
    // such members of one class share an alias, and the first element wins.
    for (short i = 0; ld && i < count; ++i) {
        if (std::strcmp(ld[i].alias, ext_alias) != 0)
            continue;
        Rc rc = DQUR_GetClassByLinkDescrEl(link_class, ld, i, cls);
        if (rc != RC_OK)
            return rc;
        if (basic_alias)
            std::snprintf(basic_alias, 33, "M%d", ld[i].member_no + 1);
        return RC_OK;
    }
    return RC_NOT_FOUND;
}
