// api/masschange/api_top.h - what the mass-change exports share inside the library:
// the rule keys, the one-rule read with its objects, rows handed out as a
// registered result, and the rule insertion and deletion without their end
// of transaction (so that an update is one transaction).
#pragma once

#include <string>
#include <vector>

#include "api/modify/api_modf.h"
#include "core/result.h"
#include "mbc/mbc_util.h"

struct Array;

namespace api {

// The first identifier of MBC_RULES (MBC_ID, POSITION_NUMBER,
// RULE_LINK_TYPE), plus extra attributes when asked, of the rule with that
// MBC_ID and RULE_ID. 1, 5 no such rule, else the failure.
[[nodiscard]] Rc top_rule_keys(const std::string &change, const std::string &rule_id,
                               const std::vector<std::string> &extra, MDscOwner &out);
// The whole stored rule (no row ids) with its object's key and revision and
// the replacing object's REPLACEMENT_ID and REPLACEMENT_REVISION.
[[nodiscard]] Rc top_rule_objects(const std::string &change, const std::string &rule_id, MDscOwner &out);
// The rows as a registered result of the class (null and 5 when none).
[[nodiscard]] Rc top_register(mbc::Rows &rows, const char *cls, ApiQueryHandle *out);
// A rule stored from text values with its objects and affected parents, and a
// rule deleted with what only it used; both run inside the open transaction.
[[nodiscard]] Rc top_insert_rule(std::vector<NamedText> values, Array *parents, MDscOwner *stored);
[[nodiscard]] Rc top_delete_rule(const std::string &change, const std::string &rule_id);
// The value of a text attribute ("" when absent); whether it is present.
[[nodiscard]] const NamedText *top_find(const std::vector<NamedText> &values, const char *name);

} // namespace api
