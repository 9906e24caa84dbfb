// api/query/api_join.cpp - join descriptions: which link class joins two select
// sets and which member of it each set plays, from one of the standard
// links or from a link class and two member numbers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "api/query/api_qengine.h"
#include "api/query/api_qtypes.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "meta/catalogue/catalogue.h"
#include "meta/query/linkdescr.h"

using api::bad_param;
using api::kAreaQuery;

namespace {

// One row of the table below: a link class and the member numbers that the first and the second
// select set play in it. A member number n is later turned into the name "Mn", so {"DOC_PS", 2, 1}
// makes the first set M2 and the second M1.
struct StandardLink {
    const char *link;
    short first;
    short second;
};

// Callers pass the position in this table as the index, so inserting, removing or reordering a row
// changes the meaning of the indexes behind it. Rows 11 and 22 are equal (ITM_VND_MNF 3, 1);
// dropping either would shift the later ones.
constexpr StandardLink kStandardLinks[] = {
    {"ITEM_DOC", 1, 2},    {"DOC_DATASET", 2, 1},   {"DOC_DOC", 1, 2},       {"DOC_PROJECT", 2, 1},
    {"DOC_PS", 2, 1},      {"DOC_PS", 1, 2},        {"ITEM_DOC", 2, 1},      {"ITEM_PS_DEF", 1, 2},
    {"ITEM_PS_DEF", 2, 1}, {"ITEM_PROJECT", 2, 1},  {"MATERIAL_ITEM", 1, 2}, {"ITM_VND_MNF", 3, 1},
    {"ITM_VND_MNF", 2, 1}, {"NOTE_ITEM", 1, 2},     {"AREA_NETNODE", 2, 1},  {"ITEM_PROJECT", 1, 2},
    {"DOC_PROJECT", 1, 2}, {"AREA_NETNODE", 1, 2},  {"DOC_DATASET", 1, 2},   {"DSET_DSET", 1, 2},
    {"DSET_DSET", 2, 1},   {"MATERIAL_ITEM", 2, 1}, {"ITM_VND_MNF", 3, 1},   {"ITM_VND_MNF", 2, 3},
    {"ITM_VND_MNF", 3, 2}, {"ITM_VND_MNF", 1, 2},   {"NOTE_ITEM", 2, 1},
};
// Taken from the table itself (27 rows, so indexes 0 to 26), which keeps the range tests right
// when a row is appended.
constexpr short kStandardCount = static_cast<short>(sizeof kStandardLinks / sizeof kStandardLinks[0]);

// The alias is optional in a select set: a blank one falls back to the table name, so a set on DOC
// without an alias is known as DOC.
std::string alias_name(const QBLSelectSet *set)
{
    const std::string alias = api::trimmed(set->tableAliasStr);
    return alias.empty() ? api::trimmed(set->tableNameStr) : alias;
}

Rc add_pair(MDscEl **d, const std::string &name, const std::string &value)
{
    return MDscAddEl(d, 1, name.c_str(), KDT_STR_TYPE, 32, 0, value.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace

// Takes the address of the caller's pointer and clears it at the end, so a second call on the same
// variable does nothing.
void api_free_join_description(QBLJoinSet **join)
{
    if (join == nullptr || *join == nullptr)
        return;
    MDscFree((*join)->link_descr, 1);
    // Only a name copied by join_description may be freed; for a standard link the pointer leads
    // into the constant table.
    if ((*join)->owns_name)
        std::free((*join)->link_class);
    delete *join;
    *join = nullptr;
}

namespace {

// A join set from a standard link (index 0 to 26) or else from the link
// class and members given. The set keeps its own copy of a caller's link
// class text, so that the caller may free it.
Rc join_description(short index, const char *link_class, short first_member, short second_member,
                    const QBLSelectSet *first, const QBLSelectSet *second, QBLJoinSet **out)
{
    if (out == nullptr)
        return bad_param("DAPI_QueryBuild_SQLJoin_Description", kAreaQuery);
    *out = nullptr;
    // A valid index overrides whatever class and members were passed in. With any other index the
    // caller's three values stay in force, which is how -1 selects the explicit form.
    if (index >= 0 && index < kStandardCount) {
        link_class = kStandardLinks[index].link;
        first_member = kStandardLinks[index].first;
        second_member = kStandardLinks[index].second;
    }
    auto *join = new (std::nothrow) QBLJoinSet{};
    if (join == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kAreaQuery);
    const std::string link = api::trimmed(link_class);
    ClassCtlgRec *rec = nullptr;
    // The name must be well formed and known to the catalogue before it is used. At this point
    // nothing hangs on the join set yet, so a plain delete is enough.
    if (link.empty() || !api::valid_name(link) || get_class(link.c_str(), &rec) != RC_OK || rec == nullptr) {
        delete join;
        return RC_FAILED;
    }
    // The table text lives as long as the program, so it is referenced without a copy and
    // owns_name is not set. The const_cast only fits the field's type; the text must not be
    // written through it.
    if (index >= 0 && index < kStandardCount) {
        join->link_class = const_cast<char *>(link_class);
    } else {
        join->link_class = api::dup_text(link_class);
        // Set before the null test so that the common release function handles both outcomes;
        // std::free accepts a null pointer.
        join->owns_name = true;
        if (join->link_class == nullptr) {
            api_free_join_description(&join);
            return mess_report("S-0200-COMM-NOMEMORY", kAreaQuery);
        }
    }
    // Pairs each select set with its member number and the alias buffer inside the join set, so
    // that both loops below treat the two sides alike.
    struct Side {
        const QBLSelectSet *set;
        short member;
        char *alias;
    } sides[2] = {{first, first_member, join->first_alias}, {second, second_member, join->second_alias}};
    Rc rc = RC_OK;
    for (Side &s : sides) {
        // A side without a select set or a positive member number is left out: its alias is not
        // written, it adds no pairs and its class is not checked.
        if (s.set == nullptr || s.member <= 0)
            continue;
        const std::string name = alias_name(s.set);
        // At most 32 characters and the terminating zero are written. The descriptor pairs below
        // use the uncut name.
        std::snprintf(s.alias, 33, "%.32s", name.c_str());
        const std::string member = "M" + std::to_string(s.member);
        // Each side is entered in both directions: member 2 played by alias D gives the pairs M2
        // -> D and D -> M2. After a failure the rc tests skip the remaining pairs.
        if (rc == RC_OK)
            rc = add_pair(&join->link_descr, member, name);
        if (rc == RC_OK)
            rc = add_pair(&join->link_descr, name, member);
    }
    // Each side's class must be the class of its member.
    LinkDescrOwner ld;
    if (rc == RC_OK && DQUR_CreateLinkDescriptor(link.c_str(), join->link_descr, "", &ld.ld, &ld.count) != RC_OK)
        rc = RC_FAILED;
    for (Side &s : sides) {
        if (rc != RC_OK || s.set == nullptr || s.member <= 0)
            continue;
        char cls[33] = "";
        const std::string member = "M" + std::to_string(s.member);
        // Asks the link descriptor which class stands behind "Mn" and compares it with the table
        // name of the set. Joining a set on the wrong class, for instance with swapped member
        // numbers, therefore ends in an error instead of a join.
        if (DQUR_GetClassByBasicAlias(link.c_str(), ld.ld, ld.count, member.c_str(), cls) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        const std::string side_class = api::trimmed(s.set->tableNameStr);
        if (api::trimmed(cls) != side_class)
            rc = mess_report("E-0005-TRANS-REFERENCE_NOT_FOUND", kAreaQuery, 2, cls, side_class.c_str());
    }
    // One exit for the failures of both loops: the pairs, the name copy and the set are released
    // together, and *out is still null from the start of the function.
    if (rc != RC_OK) {
        api_free_join_description(&join);
        return rc;
    }
    *out = join;
    return RC_OK;
}

} // namespace

VPDMAPI_EXPORT int DAPI_QueryBuild_SQLJoin_Description(short index, const char *link_class, short first_member,
                                                       short second_member, QBLSelectSet *first,
                                                       QBLSelectSet *second, QBLJoinSet **out)
{
    return rc_number(join_description(index, link_class, first_member, second_member, first, second, out));
}

VPDMAPI_EXPORT int DAPI_QueryBuildCommonJoinDescription(short index, QBLSelectSet *first, QBLSelectSet *second,
                                                        QBLJoinSet **out)
{
    return rc_number(join_description(index, nullptr, 0, 0, first, second, out));
}

VPDMAPI_EXPORT int DAPI_QueryBuildJoinDescription(const char *link_class, short first_member, short second_member,
                                                  QBLSelectSet *first, QBLSelectSet *second, QBLJoinSet **out)
{
    // -1 lies outside the table, so the given link class and members are used.
    return rc_number(join_description(-1, link_class, first_member, second_member, first, second, out));
}

VPDMAPI_EXPORT void DAPI_QueryFreeJoinDescription(QBLJoinSet **join)
{
    api_free_join_description(join);
}

VPDMAPI_EXPORT int PRL_BuildJoinDescr(const char *link_class, short first_member, short second_member,
                                      QBLSelectSet *first, QBLSelectSet *second, QBLJoinSet **join)
{
    if (first == nullptr || second == nullptr || join == nullptr)
        return rc_number(bad_param("PRL_BuildJoinDescr"));
    *join = nullptr;
    // *join is already null here, so a caller that gets this error does not see an old pointer.
    // The tests above run first because they protect that write.
    if (link_class == nullptr || first_member == 0 || second_member == 0)
        return rc_number(bad_param("PRL_BuildJoinDescr"));
    return rc_number(join_description(-1, link_class, first_member, second_member, first, second, join));
}

VPDMAPI_EXPORT int PRL_BuildCommonJoinDescr(short index, QBLSelectSet *first, QBLSelectSet *second, QBLJoinSet **join)
{
    if (first == nullptr || second == nullptr || join == nullptr)
        return rc_number(bad_param("PRL_BuildCommonJoinDescr"));
    *join = nullptr;
    // This form has no link class to fall back on, so a negative index is refused before the
    // common function is called.
    if (index < 0)
        return rc_number(bad_param("PRL_BuildCommonJoinDescr"));
    return rc_number(join_description(index, nullptr, 0, 0, first, second, join));
}

namespace api {

bool standard_link(short index, std::string *link_class, short *first_member, short *second_member)
{
    // On false the three outputs keep their old values; on true all of them are set, so they must
    // point to real variables.
    if (index < 0 || index >= kStandardCount)
        return false;
    *link_class = kStandardLinks[index].link;
    *first_member = kStandardLinks[index].first;
    *second_member = kStandardLinks[index].second;
    return true;
}

} // namespace api
