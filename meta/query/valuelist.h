// meta/query/valuelist.h - the query value list of generated statements.
//
// A value list is one malloc'ed array of QueryDescrEl ended by an element
// whose table is empty; marker "&k" of a statement binds element k (from 1).
// The list owns its values (malloc'ed), freed with the list.
#pragma once

#include "core/result.h"
#include "db/fsql_lists.h"

struct MDscEl;

// Grows (or creates) the list by add elements, zero-filled; *present gets the
// number already in it. 1, or 3 (S-0200-COMM-NOMEMORY).
[[nodiscard]] Rc DQUR_ReallocQueryDescr(QueryDescrEl **list, short add, short *present);
// Frees the values and the list and nulls *list. char_only: only values whose
// column is a text column are freed; the others belong to someone else.
void DQUR_FreeQueryDescr(QueryDescrEl **list, short char_only);
// A new list holding a copy of each element of values, in order (the preset
// values of a condition whose markers "&1".."&n" name them); *list stays null
// for null or empty values. 1, or 3 (S-0200-COMM-NOMEMORY; nothing kept).
[[nodiscard]] Rc DQUR_ValuesFromMDsc(const MDscEl *values, QueryDescrEl **list);
// Number of elements before the terminator (0 for null).
[[nodiscard]] short dqur_value_count(const QueryDescrEl *list);
