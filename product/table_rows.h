// product/table_rows.h - a list table refilled from the rows of a selection.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <functional>
#include <string>

struct Array;
struct FrmObject;
struct MDscEl;

// The sort key of row r of the selection.
using RowKey = std::function<std::string(Array *rows, int32_t r)>;

// Selects the rows of cls that match where, with the columns of layout
// (bound values, end mode no rollback), empties the list table and adds
// them by the key key_of gives each (rows of the same key as the selection
// has them), each copied through layout (the row's values land in its
// block); the display is refreshed. 1 (also for no rows), the select's
// failure, or 3 when the table cannot be emptied or a row is not copied or
// added.
[[nodiscard]] Rc table_show_selected(FrmObject *list, const char *cls, MDscEl *where, MDscEl **layout,
                                     const RowKey &key_of);
