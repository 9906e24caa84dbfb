// platform/esql/esql_tables.h — the columns of several tables in one look-up.
//
// What esql_table_columns tells of one table, for several at once: where the
// engine can make it one look-up (PostgreSQL: one catalogue query, one round
// trip), a start that is known to describe them all asks them together.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/esql/esql.h"

// Each existing table's columns (names upper case) under its name as given.
using EsqlTablesColumns = std::vector<std::pair<std::string, std::vector<EsqlColumnInfo>>>;

// Status 0 and the columns of those of the tables that exist, in the order
// given (a table that does not exist is left out); -201 when a name is not a
// valid identifier (esql_valid_identifier), and nothing is asked.
// With `serials` false an integer fed by a sequence is given as a plain
// integer (ESQL_INT), for a caller that treats the two alike: the engine
// need not tell them apart (PostgreSQL: no look-up of the columns' defaults).
int32_t esql_tables_columns(const std::vector<std::string> &tables, EsqlTablesColumns *found,
                            bool serials = true);

// Selects without parameters (texts as esql_prepare_open takes them) that
// the caller opens next, each once, in the open transaction: where the engine
// can (PostgreSQL) they run together in one round trip and each open of one
// of the texts hands out the rows read, as its own run would read them. Any
// statement that may change something, and the transaction's end, drop what
// is not opened yet; texts of other statements are left to run when opened.
// Status 0 (also when nothing could be read ahead); without a connection,
// or with one lost, the status that gives.
int32_t esql_read_ahead(const std::vector<std::string> &texts);

// Whether the connected engine reads selects ahead at all: where it does
// not, a caller need not make the selects it would give esql_read_ahead.
// False without a connection.
bool esql_reads_ahead();

// A select to read ahead with the input values its open will bind (null: it
// has no parameters). The area is read during the call only.
struct EsqlReadAheadSelect {
    std::string text;
    const EsqlSqlda *in = nullptr;
    // The statement prepared for the text that the caller's cursor will open
    // again (esql_open), when it will not prepare the text: its open takes
    // the rows as an open that prepares would. Null: an open that prepares.
    const EsqlId *statement = nullptr;
};
// esql_read_ahead for selects that may have parameters: an open hands out the
// rows read only when its text and every value it binds are those given
// here; any other open of the text runs its own select.
int32_t esql_read_ahead_selects(const std::vector<EsqlReadAheadSelect> &selects);
// esql_read_ahead_selects for a caller that inserts into these tables next:
// what the engine asks the server before it prepares an insert into one of
// them (PostgreSQL: the table's serial column) goes with the selects.
int32_t esql_read_ahead_for_inserts(const std::vector<EsqlReadAheadSelect> &selects,
                                    const std::vector<std::string> &insert_tables);

// The select esql_server_clock runs, for a caller that reads it ahead with
// others (esql_server_clock then takes its row); null where the clock
// would not ask the server now (no connection, an engine that reads its
// clock without a statement, a clock already asked in this transaction).
const char *esql_server_clock_select();

// Statements without parameters whose failures the caller ignores, run in
// order as esql_execute_immediate runs them, and then the selects read
// ahead as esql_read_ahead_selects reads them. Where the engine can
// (PostgreSQL, in a transaction that has changed something: one write and
// the lock waits around it) the write and the selects share one round trip;
// a failure there leaves each statement with the effect its own run would
// have had and the transaction as usable. Status 0, or that of a lost
// connection.
int32_t esql_execute_then_read_ahead(const std::vector<std::string> &statements,
                                     const std::vector<EsqlReadAheadSelect> &selects);

// The selects to be read ahead with the next write this transaction runs
// by a statement kept prepared, in the write's round trip once it has
// succeeded (PostgreSQL); what is read is what the selects' runs after the
// write would read, and their opens take it as from esql_read_ahead_selects.
// A failed write, or a select failing there, leaves each select to its
// open. Selects armed before and not yet carried are dropped; an empty list
// drops them only, and tells whether the selects armed last were read with
// a write (true: their opens may take the rows; false otherwise).
bool esql_read_ahead_with_next_write(const std::vector<EsqlReadAheadSelect> &selects);
