// mbc/mbc_validate.h - whether the current rule may run: its operator and
// quantity, the link classes it acts on (mbc_rulelinks.h), and for removals,
// replacements and quantity changes that its object is linked to the
// collected parents.
//
// Results: 1 valid; 3 invalid (E-5005-MBC-RULE_IN_VALID with the rule's
// position, after the message of the cause), other codes of the lookups.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

#include "mbc/mbc_util.h"

struct Set;

[[nodiscard]] Rc MBC_CheckRuleValidation(const char *rule_class, const MDscEl *change, Set *mbc_set, const MDscEl *rule,
                                         short end_mode);
[[nodiscard]] Rc MBC_GetRuleOnRefsSign(const char *rule_class, const MDscEl *rule, short *sign, short reread,
                                       short end_mode);
[[nodiscard]] Rc MBC_CheckValidationOnObjects(Set *mbc_set, const char *rule_class, short top_rulevalid,
                                              short end_mode);
// One link class of the rule by its ACTION_TYPE and OPERATOR_TYPE: an
// insert only without QUANTITY or with operator 4; a quantity change only
// with QUANTITY; removals, replacements and quantity changes only where the
// rule's object is linked to the collected parents (MBC_CheckLink). *valid 1
// or 0; the result that of the lookups.
[[nodiscard]] Rc MBC_CheckRuleActionOnObjects(Set *mbc_set, const char *rule_class, short link_type,
                                              const char *link_class, short has_quantity, short action, short op,
                                              short top_rulevalid, short *valid, short end_mode);
// Every collected parent of the link class's other members is linked to the
// current rule's object (object_alias its end): 1; 3 after
// E-7000-LINK_NOT_EXIST with TOP_RULEVALID 0 (else such a parent is passed
// over), or when the rule's object is not of rule_class_of_objects.
[[nodiscard]] Rc MBC_CheckLink(Set *mbc_set, const std::string &rule_class_of_objects, const std::string &object_alias,
                               const char *link_class, short top_rulevalid, short end_mode);
// The real object of the current rule (created with create 1): 1, 5 not found.
[[nodiscard]] Rc MBC_GetCurrentRuleObject(std::string &real_class, mbc::Row &real, short create, short end_mode);
