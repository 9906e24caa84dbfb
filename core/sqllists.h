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

#include <cstddef>
#include <cstring>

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
inline void sql_list_copy_name(char (&out)[33], const char *name)
{
    const std::size_t n = name != nullptr ? strnlen(name, sizeof out - 1) : 0;
    if (n > 0)
        std::memcpy(out, name, n);
    out[n] = '\0';
}
inline void sql_list_name(QueryDescrEl &el, const char *table, const char *column)
{
    sql_list_copy_name(el.table, table);
    sql_list_copy_name(el.column, column);
}
inline void sql_list_name(SelListEl &el, const char *table, const char *column)
{
    sql_list_copy_name(el.table, table);
    sql_list_copy_name(el.column, column);
}
