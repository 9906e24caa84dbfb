// mbc/mbc_state.h - the small accessors of a mass change's run state
// (mbc_runstate.h): the current rule, the statuses of a change and a rule,
// the chosen process settings and setup values, the action check and the new
// revisions of the run.
//
// Results: 1, 3 (reported where a message exists), 5 not found.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "mbc/mbc_runstate.h"
#include "mbc/mbc_util.h"


// The names of the current rule, taken from the rule row or the rule object.
extern const char *const kMbcRuleNames[15];

[[nodiscard]] Rc MBC_CurrentRuleInit(const char *rule_class, short link_type, const MDscEl *rule_row,
                                     std::string &rule_obj_class);
[[nodiscard]] Rc MBC_CurrentRuleLoad(const char *rule_class, const MDscEl *rule_row, const char *rule_obj_class,
                                     const MDscEl *rule_obj_row);
void MBC_CurrentRuleDestroy();
// A one-element copy of a value of the current rule; 3 when it lacks it.
[[nodiscard]] Rc MBC_GetCuurentRuleAttribute(const char *name, MDscOwner &out);
const MDscEl *MBC_CurrentRule();

Rc MBC_SetMBCStatus(MDscEl *change_row, short status);
[[nodiscard]] short MBC_GetMBCStatus(const MDscEl *change_row);
Rc MBC_SetMBCRuleStatus(MDscEl *rule_row, short status);
[[nodiscard]] short MBC_GetMBCRuleStatus(const MDscEl *rule_row);

// 1 with the chosen value, 5 with -1 when no setting of that name was chosen.
Rc MBC_GetCurrentSetUpValue(const char *name, short *value);
// The chosen value of the setting, -1 when none of that name was chosen.
[[nodiscard]] short mbc_current_setting(const char *name);
[[nodiscard]] Rc MBC_GetSetupParameter(const char *cls, const char *name, short *value);
// 1 allowed, 3 refused, other codes as the check gives them.
[[nodiscard]] Rc MBC_AuthCheck(const char *cls, short action, const MDscEl *object, short report);

// The key of a parent in the new-revision map ("" when it lacks its identifier).
std::string mbc_object_key(const char *cls, const MDscEl *object);
[[nodiscard]] Rc MBC_IsInNewSet(const char *cls, const MDscEl *object, short *found);
