// core/sqllists.h - the value list and the select list of statement texts.
//
// A statement text names its values by markers "&1", "&2" ...; element n of a
// value list holds the value of marker n. A select list describes the output
// columns of a select, one entry per part of the output. Both lists end with an
// element whose table field is empty.
//
// The records live in the core because both the SQL layer (db/fsql_lists.h)
// and the local table files (core/ltb.h) read them.
#pragma once

#include "core/strutil.h"

// One value of a statement: the column that gives its type and length (or
// "CONST_NAME" and a constant type text such as "I2", "I4", "F4", "F8",
// "C40"), and the value in that type; a null value means "no value".
struct QueryDescrEl {
    char table[33];
    char column[33];
    char unused;
    char typed; // non-zero: value designates an MDscEl whose type, length and value are used
    void *value;
};

// One part of a select's output: a column of a table, "*" for all of its
// columns, "COUNT", or with table "CONST_NAME" a constant type text.
struct SelListEl {
    char table[33];
    char column[33];
    char flag;
};

// Names the column of an element (table and column cut to 32 bytes); the
// one way the lists are filled. A null name is empty.
inline void sql_list_name(QueryDescrEl &el, const char *table, const char *column)
{
    str_copy_bounded(el.table, table, sizeof el.table - 1);
    str_copy_bounded(el.column, column, sizeof el.column - 1);
}
inline void sql_list_name(SelListEl &el, const char *table, const char *column)
{
    str_copy_bounded(el.table, table, sizeof el.table - 1);
    str_copy_bounded(el.column, column, sizeof el.column - 1);
}
