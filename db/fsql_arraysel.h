// db/fsql_arraysel.h - a whole select into an Array.
//
// ArraySelect empties the given Array (or makes one with the select's
// described layout) and appends the selected rows. An own-buffer Array grows
// by the growth as it fills and, with the shrink flag, is shrunk to the rows
// read, so every fetched row stays.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "db/fsql_lists.h"

struct Array;
struct MDscEl;

// 1 rows read, 5 none, else an error result.
[[nodiscard]] Rc ArraySelect(const char *text, const QueryDescrEl *values, short open_mode, Array **array,
                             int32_t max_rows, int32_t growth, short shrink, void *buffer, int32_t capacity);
[[nodiscard]] Rc ArraySelectAppend(const char *text, const QueryDescrEl *values, short open_mode, Array *array,
                                   int32_t max_rows, int32_t growth, short shrink, const MDscEl *key, short new_array);
