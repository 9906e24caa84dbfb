// methods/common/gen_rows.h - the rows of an Array, or of a select, handed
// over one by one, each row's values current in the Array's descriptor while
// it is handed over.
#pragma once

#include <functional>

#include "core/result.h"

struct Array;
struct MDscEl;
struct QueryDescrEl;

namespace gen {

// What takes a row: 1 goes on to the next row, anything else ends the walk
// and is its result.
using RowTaker = std::function<Rc(MDscEl *row)>;

// Hands each row of rows (null: none) to take, in order: 1, what take ended
// with, or 3 when a row cannot be read.
[[nodiscard]] Rc each_row(Array *rows, const RowTaker &take);
// Runs the select (ArraySelect with the values bound as given and its open
// mode) and hands its rows to take as each_row does; no rows is no failure,
// a failed select gives its own result.
[[nodiscard]] Rc each_selected_row(const char *text, const QueryDescrEl *values, short open_mode, const RowTaker &take);

} // namespace gen
