// db/fsql_describe.h — tables described together ahead of their first use
// (kept with the other descriptions, db/fsql_sqlda.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

// Describes those of the tables not described yet in one look-up, where the
// engine can make it one, as FSQL_GetDescription would describe each: for a
// start that is known to need them. A table that does not exist, or a
// failed look-up, is left for its first description to report.
void FSQL_DescribeTables(const std::vector<std::string> &tables);

// Runs ahead, in one round trip where the engine can, selects without
// parameters that the caller opens next in this transaction (texts as the
// cursor opens give them): each open then takes the rows so read, as its own
// run would read them (esql_read_ahead). Nothing is reported: a select not
// read ahead runs when it is opened.
void FSQL_ReadAhead(const std::vector<std::string> &texts);

// Whether the connected engine reads selects ahead at all (a caller need not
// make the selects for FSQL_ReadAhead where it does not).
bool FSQL_ReadsAhead();

struct QueryDescrEl;
struct EsqlSqlda;

// A select read ahead by FSQL_ReadAheadSelects: its text with "&k" markers
// and its value list, as the caller's open will give them. A select its
// caller opens with a statement already built (text and input area, as
// sql_create makes them) gives that area in `in` and that text, taken as
// they are; `values` is then unused.
struct FsqlReadAheadSelect {
    std::string text;
    const QueryDescrEl *values = nullptr;
    // Keeps the values (and what they point to) alive where the select owns
    // them, for a select made by one function and read ahead by another.
    std::shared_ptr<const void> owner = {};
    EsqlSqlda *in = nullptr;
};

// FSQL_ReadAhead for selects with values: each is made into its statement
// and input values as its open makes them, and its open takes the rows read
// only when it binds the same values. A text whose statement a cursor slot
// holds already (its open would not prepare it again) goes as that
// statement's run, whose rows its open from the slot takes alike; all is
// left out when fewer than two remain (one alone saves no round trip). Give
// texts the open takes: one that cannot be made is reported, as its open
// reports it. `insert_tables`: the tables the caller inserts into next;
// what the engine asks the server before it prepares an insert into one of
// them goes with the selects (esql_read_ahead_for_inserts).
void FSQL_ReadAheadSelects(const std::vector<FsqlReadAheadSelect> &selects,
                           const std::vector<std::string> &insert_tables = {});
// The statements (texts without values), each run as FSQL_exec_immed_no_stat
// runs it, its failure ignored, then the selects read ahead as
// FSQL_ReadAheadSelects reads them, a single one too: where the engine can,
// a write among the statements travels with the selects in one round trip,
// with the effect and the failure its own run would have had.
void FSQL_ExecThenReadAhead(const std::vector<const char *> &texts, const std::vector<FsqlReadAheadSelect> &selects);
// The selects, made as FSQL_ReadAheadSelects makes them (a single one too),
// go with the next write the transaction runs by a statement kept prepared,
// in its round trip once it has succeeded (esql_read_ahead_with_next_write);
// their opens after it take what they read as from FSQL_ReadAheadSelects.
// An empty list drops the selects armed and not yet carried (the caller
// drops them once the write they were meant for is done) and tells whether
// the selects armed last were read with a write: true when their opens may
// take the rows (a write since has them run again), false otherwise.
bool FSQL_ReadAheadWithNextWrite(const std::vector<FsqlReadAheadSelect> &selects);
