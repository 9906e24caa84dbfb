// methods/rules/fldopt_rules.h - the field rules of item and item structure
// frames: rows of ZZ_MAPPING (IS_USED 1) with the MANDATORY of their
// attribute, and the words of their option texts.
//
// Rules are read once per class and process (at most 100, ordered by
// PIRLA_FIELD); only ITEM and ITEM_PS_DEF have rules, any other class has
// none. FLDO_FreeRules drops them (tests, a new database).
//
// Option text: "DEFAULT" value, "IF" condition "THEN" condition,
// "COMBINATION" table ["MAIN"]; a keyword counts at its first occurrence
// anywhere in the text. A value starts after the keyword, blanks and "="
// skipped, and runs to the first of DEFAULT, IF, THEN, COMBINATION (tried in
// that order) found after its start, else to the end; at most 127
// characters, trailing blanks cut.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct FldRule {
    std::string field;  // PIRLA_FIELD, upper case
    std::string cls;    // PIRLA_TABLE
    std::string option; // OPTION_STR
    double min_value = 0;
    double max_value = 0;
    short mandatory = 0;
};

// The rules of the class (empty for classes without rules); 1 or 3.
[[nodiscard]] Rc FLDO_GetRules(const std::string &cls, const std::vector<FldRule> **rules);
void FLDO_FreeRules();
// The rule of an attribute, or null.
const FldRule *FLDO_FindRule(const std::vector<FldRule> &rules, const std::string &attr);

// The value after keyword (found false when the keyword is absent).
std::string FLDO_ValueAfter(const std::string &text, const char *keyword, bool *found);
// The condition between the first "IF" and the first "THEN" after it (found
// false when there is no such pair).
std::string FLDO_IfCondition(const std::string &text, bool *found);
