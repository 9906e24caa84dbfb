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
// The real object of the current rule (not created): 1, 5 not found.
[[nodiscard]] Rc MBC_CurrentRuleRealObject(std::string &real_class, mbc::Row &real, short create, short end_mode);
