// mbc/mbc_perform.h - the perform loop of a mass-change run: each change
// checked, marked as being performed (MBC_STATUS 4), its rules run in
// ascending RULE_ORDER_NO rule object by rule object, the rules closed as
// the process setting TOP_COMMIT says, and the change marked as performed
// (MBC_STATUS 5) with its completion date.
//
// TOP_COMMIT 0 and 1 commit after every rule object (0 goes on after a failed
// rule, 1 stops); 2 commits once after all rules of a change; any other value
// (or none chosen) leaves the transaction to the run. A rule object that
// fails under 0 or 1 has its own uncommitted work rolled back before the rule
// is closed, so that what a commit keeps are whole rules.
//
// Results: 1, 3 (reported where a message exists), 5 and other codes of the
// setup lookup and the storage.
#pragma once

#include <string>

#include "core/result.h"
#include "mbc/mbc_util.h"

struct Set;
struct DataObj;

[[nodiscard]] Rc MBC_Perform(Set *mbc_set, Set *new_set, const char *change_class, DataObj *changes, short interactive,
                             short end_mode);
[[nodiscard]] Rc MBC_PerformInternal(Set *mbc_set, const char *change_class, MDscEl *change, short interaction,
                                     short end_mode);
[[nodiscard]] Rc MBC_DefineGroupMode(const char *change_class, short *confirmed);
[[nodiscard]] Rc MBC_RulePerform(const char *rule_class, const MDscEl *change, Set *mbc_set, MDscEl *rule,
                                 short end_mode);
[[nodiscard]] Rc MBC_InternalMBCRulePerform(const char *rule_class, const MDscEl *change, Set *mbc_set,
                                            const MDscEl *rule, short end_mode);
