// product/classrefs.cpp - reference groups read from the class structure.
#include "product/classrefs.h"

#include <algorithm>
#include <map>

#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/from_meta.h"

namespace classref {

namespace {

// Reads the attributes of a class that refer to another class and sorts them into groups, one for
// each end of the reference. groups_to does the reading; parent_child takes the first two groups
// as parent and child, and refs_to joins all groups into one list. Names are right-trimmed before
// they are compared or stored.
std::string trimmed(const char *s)
{
    return str_rtrimmed(s ? s : "");
}

} // namespace

bool known_class(const char *cls)
{
    ClassStructure *st = nullptr;
    return cls && *cls && get_class_structure(cls, &st) == RC_OK && st;
}

// Groups come out in the order their numbers first appear in the class, not in numeric order.
// Attributes with group numbers 2, 1, 2 give group 2 with two pairs, then group 1.
Rc groups_to(const char *cls, const char *ref_cls, std::vector<Group> &groups)
{
    groups.clear();
    ClassStructure *st = nullptr;
    if (get_class_structure(cls, &st) != RC_OK || !st)
        return RC_FAILED;
    std::vector<short> order;
    std::map<short, Group> by_group;
    const std::string target = trimmed(ref_cls);
    for (int16_t i = 0; i < st->count; ++i) {
        const ClassAttr &a = st->attrs[i];
        if (trimmed(a.CLASS_REFERENCE) != target)
            continue;
        if (!by_group.count(a.ATTR_REF_GROUP))
            order.push_back(a.ATTR_REF_GROUP);
        by_group[a.ATTR_REF_GROUP].push_back({trimmed(a.ATTR_NAME), trimmed(a.ATTR_REFERENCE)});
    }
    for (short g : order)
        groups.push_back(by_group[g]);
    return groups.empty() ? RC_NOT_FOUND : RC_OK;
}

Rc parent_child(const char *cls, const char *ref_cls, Group &parent, Group &child)
{
    std::vector<Group> groups;
    Rc rc = groups_to(cls, ref_cls, groups);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc != RC_OK || groups.size() < 2) {
        mess_report("S-0037-TRANS-IS_NOT_REFERENCE", "Links", 2, cls, ref_cls);
        return RC_FAILED;
    }
    parent = groups[0];
    // The child pairs are put in the parent's order by referenced attribute, so matching pairs
    // share an index as long as each parent attribute has a partner.
    child.clear();
    for (const Pair &p : parent) {
        auto it =
            std::find_if(groups[1].begin(), groups[1].end(), [&](const Pair &c) { return c.ref_attr == p.ref_attr; });
        if (it != groups[1].end())
            child.push_back(*it);
    }
    // Attributes of the child end that the parent end lacks keep their place at the end.
    for (const Pair &c : groups[1])
        if (std::none_of(child.begin(), child.end(), [&](const Pair &x) { return x.attr == c.attr; }))
            child.push_back(c);
    return RC_OK;
}

// Returns 5 with an empty list when there is no reference.
Rc refs_to(const char *cls, const char *ref_cls, Group &refs)
{
    refs.clear();
    std::vector<Group> groups;
    Rc rc = groups_to(cls, ref_cls, groups);
    for (const Group &g : groups)
        refs.insert(refs.end(), g.begin(), g.end());
    return rc;
}

} // namespace classref
