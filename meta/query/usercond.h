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

struct ClassAttr;
struct MDscEl;

// The value of a condition on attribute attr_name (attr) of class el_class,
// element el, as the statement binds it: a text column's value is translated
// for LIKE and widened to the column; *wildcard is true when it holds
// wildcards (el then marked, the comparison to become LIKE). 1 or 3.
[[nodiscard]] Rc DQUR_ConditionValue(const char *el_class, const char *attr_name, const ClassAttr &attr,
                                     QueryDescrEl &el, bool *wildcard);

// from / where are malloc'ed (null when no condition); the values of conds
// move into the value list.
[[nodiscard]] Rc DQUR_CreateUDConditions(const char *cls, const char *alias, QueryCondRec *conds, const MDscEl *aliases,
                                         const LinkDescr *ld, short count, char **from, char **where,
                                         QueryDescrEl **values, short case_flag);
[[nodiscard]] Rc DQUR_CheckDividers(const char *divider, short row, short first_row, short *parentheses);
