// meta/query/usercond.h - conditions that a user puts together in a query
// frame, turned into condition text with bound value markers.
//
// Only the form of the statement comes from the rows' metadata parts: the
// divider is checked against AND, OR, NOT and parentheses, the operator
// against the comparison operators, the attribute against the class; every
// typed value goes into the value list and appears as "&k".
#pragma once

#include "core/result.h"
#include "meta/query/dqur_types.h"

struct MDscEl;

// from / where are malloc'ed (null when no condition); the values of conds
// move into the value list.
[[nodiscard]] Rc DQUR_CreateUDConditions(const char *cls, const char *alias, QueryCondRec *conds, const MDscEl *aliases,
                                         const LinkDescr *ld, short count, char **from, char **where,
                                         QueryDescrEl **values, short case_flag);
[[nodiscard]] Rc DQUR_CheckDividers(const char *divider, short row, short first_row, short *parentheses);
