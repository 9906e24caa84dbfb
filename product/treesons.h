// product/treesons.h - the children of one node of a structure written to a
// tool interface file (record layout 2: NAME=VALUE lines, a record ends with
// an empty line).
//
// For each row of the children Array, in order: the parent key record when
// one is given, an empty line, the row as a record, an empty line. Elements
// with an empty value are left out unless empty_fields is 1; dates follow
// date_template when one is given (the process's template otherwise, and it
// is put back afterwards).
//
// A row is written whole or not at all: a value holding a line end (it would
// forge lines of the file) stops the writing with
// S-0264-COMM-LINE_BREAK_IN_VALUE before anything of that row is written; a
// failed write reports the system's text for the failure (E-3028, area
// "Files Control") and clears the error number. The rows written before stay.
//
// Results: 1 (also for no children), 3 (reported).
#pragma once

#include "core/result.h"

#include <cstdio>

struct Array;
struct MDscEl;

[[nodiscard]] Rc DCOM_Tools_UnloadNodeSonsToIntrF(const MDscEl *parent_key, Array *children, FILE *file,
                                                  const char *date_template, short empty_fields);
