// db/fsql_lists.h - the value list and the select list of statement texts.
//
// A statement text names its values by markers "&1", "&2" ...; element n of a
// value list holds the value of marker n. A select list describes the output
// columns of a select, one entry per part of the output. Both lists end with an
// element whose table field is empty.
#pragma once

#include "core/result.h"
#include "core/sqllists.h" // QueryDescrEl, SelListEl

struct MDscEl;

inline constexpr const char *FSQL_CONST_NAME = "CONST_NAME";

// Fills a value-list element from a descriptor element: table "CONST_NAME",
// the element's constant type text, and the element's own value (borrow) or an
// allocated copy (free it with free()). 1, or 3 when out of memory.
[[nodiscard]] Rc FSQL_CreQueryDescrEl(QueryDescrEl *el, const MDscEl *source, short borrow);
