// product/tree_util.h - small helpers the structure walks share: values as
// key bytes and display texts, element copies by position, spill rows.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Array;
struct MDscEl;

// The element's value as comparable bytes (texts without trailing blanks).
std::string tree_value_key(const MDscEl &el);
// Appends tree_value_key(el) to key.
void tree_append_value_key(std::string &key, const MDscEl &el);
// The element's value as a text ("" when empty).
std::string tree_value_text(const MDscEl &el);
// The text of the named column in row of the Array ("" when it has none).
std::string tree_cell_text(Array *rows, int32_t row, const char *name);
// The names of the class's main identifier (none when it has none).
std::vector<std::string> tree_ident_names(const char *cls);
// The element's value as a Short (converted; 0 when it does not convert).
[[nodiscard]] short tree_value_short(const MDscEl &el);
// The element's value as a Long (converted; 0 when it does not convert).
[[nodiscard]] int32_t tree_value_long(const MDscEl &el);
// The element's value as a Double (converted; 0 when it does not convert).
[[nodiscard]] double tree_value_double(const MDscEl &el);
// Copies source's value into element n of target (converting). 1 or 3.
[[nodiscard]] Rc tree_copy_element(MDscEl *target, short n, const MDscEl &source);
// Writes every row of the Array (its values block) to the file, in row
// order. 1, or 3 after E-3028-COMM-I_O_ERROR.
[[nodiscard]] Rc tree_spill_rows(Array *rows, FILE *file, const char *path);
// Row r of rows, made the Array's current row, into *row: a new descriptor of
// the Array's layout. 1, or 3.
[[nodiscard]] Rc tree_row_copy(Array *rows, int32_t r, MDscEl **row);
// The rows an Array holds room for (its row count for per-row storage).
int32_t tree_array_rows(const Array *rows);
// Names equal when case and trailing blanks are ignored.
bool tree_same_name(const char *a, const char *b);
