// mbc/mbc_execute.h - the current rule on one collected parent through one
// link class: the parent's new revision (checked out the first time a rule
// of the run reaches it, its links and their designators copied), the
// rule's action on the links of the new revision, and the check-in with one
// history row.
//
// Results: 1 done, 3 failed (reported where a message exists), other codes
// as the storage gives them (4 a duplicate link).
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "mbc/mbc_util.h"

struct Set;

// The ends of one link class that a rule acts through: the link's members,
// the rule object's end (its alias from the rule class and link type, kept
// for the run) and the affected parent's end (the last other member), and
// whether the link class has QUANTITY.
struct MbcLinkEnds {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<co::MemberRef> members;
    size_t object = kNone, parent = kNone;
    std::string object_alias;
    bool has_quantity = false;
};
// 1; 3 when the link class has no member at the rule object's alias or no
// other member; the alias lookup's failure.
[[nodiscard]] Rc MBC_GetDescriptorsForLinkExecution(const char *link_class, const char *rule_class,
                                                    short rule_link_type, MbcLinkEnds &out);

[[nodiscard]] Rc MBC_ExecuteRule(Set *mbc_set, const char *parent_class, const MDscEl *parent,
                                 const char *rule_obj_class, const mbc::Rows &rule_objects, short action, short op,
                                 short rule_link_type, const char *link_class, double rule_quantity, short end_mode);

// The new revision of a collected parent: the one this run made, or a new
// check-out (*checked_out 1) with the rule's dates, the links copied and the
// parent's VAULT_STATUS set to 1.
[[nodiscard]] Rc MBC_NewRevisionOf(Set *mbc_set, const char *cls, const MDscEl *parent, mbc::Row &new_row,
                                   short *checked_out, short end_mode);
// Checks a new revision in and writes its history row.
[[nodiscard]] Rc MBC_CheckInNewRevision(const char *cls, const MDscEl *old_row, const MDscEl *new_row, short end_mode);
