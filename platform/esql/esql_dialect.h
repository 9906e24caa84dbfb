// platform/esql/esql_dialect.h — translation of the suite's SQL dialect into
// the dialect of one engine.
//
// The layers above write statements the way the original server took them
// (SERIAL, DECIMAL(p), DATETIME YEAR TO SECOND, LOCK MODE ROW, SET ISOLATION,
// SET LOCK MODE, CURRENT, TODAY, string literals in double quotes). Only what
// an engine needs is changed; values never appear in the text (they are "?"
// placeholders, renumbered "$n" for PostgreSQL).
#pragma once

#include <functional>
#include <string>
#include <vector>

// A copy of a word in upper case (keywords compare in upper case).
std::string esql_upper(std::string text);

enum class EsqlFlavour { Sqlite, Pg };

// The serial column of a table, as an engine reports it.
struct EsqlSerialColumn {
    std::string name;     // empty: the table has no serial column
    int ordinal = -1;     // position among the table's columns, from 0
    std::string sequence; // PostgreSQL: the sequence that feeds it
};
using EsqlSerialLookup = std::function<EsqlSerialColumn(const std::string &table)>;

struct EsqlTranslation {
    enum Kind {
        Statement,    // run `text`
        Nothing,      // accepted, nothing to run (e.g. LOCK MODE changes)
        Isolation,    // SET ISOLATION: `level` is the words after TO, upper case
        LockWait,     // SET LOCK MODE: `wait_seconds` (-1 forever, 0 not wait)
        ModifySerial, // ALTER TABLE `table` MODIFY `column` SERIAL
    } kind = Statement;
    std::string text;
    enum Verb { Other, Select, Insert, Update, Delete, Ddl } verb = Other;
    std::string table;         // INSERT, ALTER TABLE, CREATE TABLE: the table
    std::string column;        // ModifySerial
    std::string serial_column; // INSERT into a table with a serial column
    std::string level;
    int wait_seconds = -1;
    int params = 0;     // placeholders in the text
    bool locks = false; // SELECT .. FOR UPDATE
    // A select sent without a DISTINCT that a unique key made needless: the
    // result columns of that key, in which its rows must differ.
    std::vector<int> unique_columns;
};

// Translates one statement; a failure returns a negative status and leaves
// a message in `error`.
int32_t esql_translate(const std::string &text, EsqlFlavour flavour, const EsqlSerialLookup &serials,
                       EsqlTranslation *out, std::string *error);

// The CREATE TABLE text `create_sql` for table `new_table`, with the
// definition of `column` replaced by `definition` (the column name stays).
// Empty when the column is not found.
std::string esql_rewrite_column(const std::string &create_sql, const std::string &new_table, const std::string &column,
                                const std::string &definition);
