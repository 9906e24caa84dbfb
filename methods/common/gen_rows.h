// methods/common/gen_rows.h - the rows of a select, handed over one by one.
#pragma once

#include <functional>

#include "core/result.h"

struct MDscEl;
struct QueryDescrEl;

namespace gen {

// Runs the select (ArraySelect with the values bound as given and its open
// mode) and hands each row to each, the row's values current in the
// descriptor, until each answers false. 1 (no rows included), the select's
// own result when it fails, or 3 when a row cannot be read.
[[nodiscard]] Rc each_selected_row(const char *text, const QueryDescrEl *values, short open_mode,
                                   const std::function<bool(const MDscEl *row)> &each);

} // namespace gen
