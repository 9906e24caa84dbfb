// platform/esql/esql_distinct.h — a SELECT DISTINCT that cannot remove a row.
//
// A SELECT DISTINCT over one table whose select list holds every column of a
// unique key of that table (a key of NOT NULL columns, checked at once)
// returns its rows unchanged; PostgreSQL still sorts them by every column to
// find duplicates. Such a select, when it has an ORDER BY, is run without
// DISTINCT and with its order completed by the select list's columns up to
// the key's last one: the order a sorted DISTINCT gives its rows (the ORDER
// BY, then the select list), so no row and no row's place changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What the rewrite needs of a select: its one table (as written), its
// select list's columns (upper case, unqualified) and their texts as written,
// in order, and where the word DISTINCT and the blanks after it lie.
struct EsqlDistinctSelect {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::string> items;
    size_t distinct_begin = 0;
    size_t distinct_end = 0;
};

// Whether `text` is a SELECT DISTINCT of the one form taken: simple columns
// of one table (each qualified by its alias or table name, or not at all),
// no join, grouping, set operation or limit, an ORDER BY at the end.
bool esql_distinct_select(const std::string &text, EsqlDistinctSelect *out);

// The unique keys of a table: each its columns, upper case.
using EsqlUniqueKeys = std::vector<std::vector<std::string>>;

// The text of `text` (taken by esql_distinct_select as `select`) without
// DISTINCT, when one of `keys` lies within the select list, and in `at` the
// positions of that key's columns in the select list; empty otherwise. Rows
// that differ in those columns are what DISTINCT would have given: the
// caller checks that they do, as the key may be dropped later.
std::string esql_without_distinct(const std::string &text, const EsqlDistinctSelect &select,
                                  const EsqlUniqueKeys &keys, std::vector<int> *at);
