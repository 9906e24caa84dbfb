// loader.h - reading metadata rows from the database or the local table files.
//
// The one place where the metadata caches meet the SQL layer and the local
// table reader. Every read picks its source at the moment it runs: the local
// table files when the process settings' local-table switch is on, else the
// database. Rows come back in the fixed-size layout of records.h, which both
// sources share, so the caches above give the same answers either way.
//
// Conditions are equalities on key columns, given as MetaParam: the table and
// column whose type and length the value takes, and the value in that type.
// In a statement text the k-th condition is the marker "&k"; the local table
// reader takes the same list as the key to match.
//
// Table names that reach SQL text here come from this module's own constants
// or pass the SQL layer's identifier check first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"

struct LtbNode;
struct SelListEl;
struct FsqlReadAheadSelect;

struct MetaParam {
    const char *table;  // table whose column gives type and length
    const char *column; // the column
    const void *value;  // value in the column's type
};

// True when metadata is read from the local table files.
bool meta_local_mode();

// Loads every row of one table that the tail selects (WHERE and/or ORDER BY,
// with "&k" markers for the params) into one zero-filled buffer of rows of
// rowLen bytes. count is the number of rows. An empty result gives 5 and
// count -1 (0 in local-table mode), or, when required, "S-0410" and 3.
[[nodiscard]] Rc load_table_into_buffer(const char *table, const char *tail, const std::vector<MetaParam> &params,
                                        std::size_t rowLen, std::vector<unsigned char> &rows, int16_t &count,
                                        bool required);

// Typed form of load_table_into_buffer.
template <class Row>
[[nodiscard]] Rc meta_load_rows(const char *table, const char *tail, const std::vector<MetaParam> &params,
                                std::vector<Row> &rows, int16_t &count, bool required)
{
    std::vector<unsigned char> raw;
    const Rc rc = load_table_into_buffer(table, tail, params, sizeof(Row), raw, count, required);
    rows.clear();
    if (rc == RC_OK && count > 0) {
        rows.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < rows.size(); ++i)
            std::memcpy(&rows[i], raw.data() + i * sizeof(Row), sizeof(Row));
    }
    return rc;
}

struct MetaSelect;

// A load by load_table_into_buffer: the table, the tail and its params (none
// for a whole table); or, with `select`, the select of meta_select_all with
// the params (table and tail are then the select's).
// With `count`, the count of meta_count_rows of the table with the params
// (the tail is not used).
struct MetaTableLoad {
    const char *table;
    const char *tail;
    std::vector<MetaParam> params = {};
    const MetaSelect *select = nullptr;
    bool count = false;
};

// Reads ahead, in one round trip where the engine can, the rows of loads that
// come next in this transaction: each of them then takes the rows so read, as
// its own select would read them, when it binds the same values (see
// FSQL_ReadAheadSelects). A table that does not exist is left out. Nothing in
// local-table mode, and nothing is reported. A read of one row by
// meta_read_one goes ahead as the load of its params' table with the tail
// meta_where_of gives.
void meta_read_ahead(const std::vector<MetaTableLoad> &loads);

// The selects meta_read_ahead reads for loads, for a caller that reads them
// ahead with others: each owns its value list, and `values` (what the
// params point to, when the caller hands it over). None in local-table mode
// or where the engine reads nothing ahead.
std::vector<FsqlReadAheadSelect> meta_read_ahead_selects(const std::vector<MetaTableLoad> &loads,
                                                         const std::shared_ptr<const void> &values);

// The tail of meta_read_one's select for params: "WHERE a=&1 AND b=&2".
std::string meta_where_of(const std::vector<MetaParam> &params);

// Reads at most one row: "SELECT * FROM table WHERE ..." built from the
// params in the database, a one-table read on the same key columns in the
// local table files (unless dbOnly). 1 found, 5 none, 3 reported failure.
// The transaction state is left as it is.
[[nodiscard]] Rc meta_read_one(const char *table, const std::vector<MetaParam> &params, std::size_t rowLen, void *row,
                               bool dbOnly = false);

// A select of some columns of one table: "SELECT [DISTINCT] columns FROM
// table tail", all columns ("*") when columns is empty.
struct MetaSelect {
    const char *table;
    std::vector<std::string> columns;
    const char *tail = "";
    bool distinct = false;
};

// The text meta_select_all runs for the select.
std::string meta_select_text(const MetaSelect &select);

// Runs a select in the database (never the local tables) through a cursor that
// leaves the transaction state alone and appends every row (rowLen bytes,
// zero-filled) to rows. 1 (also when there is no row), or the failure.
[[nodiscard]] Rc meta_select_all(const MetaSelect &select, const std::vector<MetaParam> &params, std::size_t rowLen,
                                 std::vector<unsigned char> &rows, int &count);

// Counts the rows of a table that match the params: the local table files in
// local-table mode (unless dbOnly), else "SELECT COUNT(*) FROM table WHERE ...".
[[nodiscard]] Rc meta_count_rows(const char *table, const std::vector<MetaParam> &params, long &count,
                                 bool dbOnly = false);

// 1 when the database has the table, 5 when not (no message), 3 on a
// reported failure.
[[nodiscard]] Rc meta_table_exists(const char *table);

// One column of a table as the database describes it, in descriptor terms
// (type code of core/types.h, length in bytes or characters).
struct MetaColumn {
    std::string name;
    short type;
    short length;
};

// The columns of a database table in table order; 5 when the table does not
// exist (no message), 3 on a reported failure.
[[nodiscard]] Rc meta_describe(const char *table, std::vector<MetaColumn> &columns);

// Runs "SELECT columns FROM table tail" (columns "*" when null or empty) in
// the database and appends every row to a linked list of fixed-size rows (the
// node layout of the local table reader: a next pointer, then the row of
// rowLen bytes, zero-filled; nodes come from PRL_Alloc). Rows already in the
// list stay in front; count is the list's length at the end. resultColumns
// describes the output (one entry table and "*" when null). flags value 1
// commits before and after. On a failure the whole list is freed and emptied.
[[nodiscard]] Rc load_into_linked_list(const char *table, const char *columns, const char *tail,
                                       const SelListEl *resultColumns, const std::vector<MetaParam> &params,
                                       short rowLen, LtbNode **list, short *count, short flags);
// Frees every node of a list and empties it.
void free_linked_list(LtbNode **list);

// Commits the open transaction (flags value 1 of the metadata reads).
Rc meta_commit();
// meta_commit around reads that go on whatever it gives: a failed commit is
// reported there.
void meta_commit_reads();

// Statements and local-table reads run by this module since the process
// started; tests use it to prove that a cached key is read once.
long meta_read_counter();
