// api/api_sqlutil.h - small helpers of the API library's own statements:
// bound selects into rows of texts, bound statements in the open
// transaction, text elements of descriptors.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct MDscEl;

namespace apisql {

// One bound value: the column that gives its type, and the value as text.
struct Bind {
    std::string table;
    std::string column;
    std::string value;
};
using Binds = std::vector<Bind>;
using Rows = std::vector<std::vector<std::string>>;

// Runs a select with the values bound to the markers &1, &2 ... in order;
// rows get every selected value as text (trailing blanks cut). 1, 5 (no
// row) or 3.
Rc select(const std::string &text, const Binds &binds, Rows &rows);
// Runs a statement in the open transaction, leaving it open. 1, 5 (no row
// touched), else the SQL layer's result.
Rc exec(const std::string &text, const Binds &binds);
// Appends a text element holding value (its length plus one).
Rc add_text(MDscEl *&dsc, const char *name, const std::string &value);

} // namespace apisql
