// mbc/mbc_rulerows.h - the script methods that check, prefill, insert,
// update, reorder and delete the rule rows of a change in the rule frames,
// and bring the rules list up to date after the rule panel changed a rule.
//
// Results: 1, 3 (reported where a message exists), 5 (a required option is
// missing, or nothing found where a method says so).
#pragma once

#include "core/result.h"

struct MDscEl;

// New values of a rule of the change for the descriptor's elements:
// POSITION_NUMBER (empty, or the new order number when RULE_ORDER_NO
// follows it), RULE_ORDER_NO (one more than the change's highest),
// RULE_ON_REFS 0, RULE_LINK_TYPE 101, QUANTITY 1.0, RULE_CLASS "ITEM".
[[nodiscard]] Rc S_TOP_FillMDscWithNewValues(const char *change_id, const char *rule_class, MDscEl *d);

// Registers TOP_RulesExistance, NewRuleAttrs, TOP_InsertRule, TOP_UpdateRules,
// ChangeRuleOrder, TOP_DeleteTOPRule and RulesScreenUpd.
[[nodiscard]] Rc TOP_RegisterRuleRowMethods();
