// mbc/mbc_validate.h - whether the current rule may run: its operator and
// quantity, the link classes it acts on, and for removals, replacements and
// quantity changes that its object is linked to the collected parents.
//
// Results: 1 valid; 3 invalid (E-5005-MBC-RULE_IN_VALID with the rule's
// position, after the message of the cause), other codes of the lookups.
#pragma once

#include <string>
#include <vector>

#include "mbc/mbc_util.h"

struct Set;

[[nodiscard]] short MBC_CheckRuleValidation(const char *rule_class, const MDscEl *change, Set *mbc_set, const MDscEl *rule,
                              short end_mode);
[[nodiscard]] short MBC_GetRuleOnRefsSign(const char *rule_class, const MDscEl *rule, short *sign, short reread, short end_mode);
// The link classes of a rule: classes referencing the rule class with an
// identifier of the link type (of type 2 for 100 and 101), never a
// "BASELINE" class.
[[nodiscard]] short MBC_GetRuleLinkClass(const char *cls, short link_type, std::vector<std::string> &out);
short MBC_IsQuantityClass(const char *cls, short *out);
// The alias of the rule object's end of a link: "M1" for 100, "M2" for 101,
// else the copy-link setup's alias; 3 without copy-link setup rows.
[[nodiscard]] short MBC_GetTrgClassAlias(const char *rule_class, short link_type, std::string &alias);
// 1 when a link of the class joins the two objects, 5 when none does.
[[nodiscard]] short MBC_CheckLinkExsistance(const MDscEl *parent, const char *parent_alias, const MDscEl *object,
                              const char *object_alias, const char *link_class);
[[nodiscard]] short MBC_CheckValidationOnObjects(Set *mbc_set, const char *rule_class, short top_rulevalid, short end_mode);
// The real object of the current rule (not created): 1, 5 not found.
[[nodiscard]] short MBC_CurrentRuleRealObject(std::string &real_class, mbc::Row &real, short create, short end_mode);
