// platform/esql/esql.h — the embedded-SQL client interface of the suite.
//
// The SQL layer (db/) reaches the database only through these operations.
// They speak the dialect and report the statuses of the server the suite was
// written for; which engine runs underneath (SQLite for a database name
// without "@server", PostgreSQL for "database@server") is known only here.
//
// Notes for callers:
//  - Every operation leaves its outcome in the communication area
//    (`esql_ca()`): `sqlcode` 0 ok, 100 no row (also an UPDATE or DELETE that
//    touched no row, or a singleton select without a row), -239/-268
//    duplicate key, -143/-263 deadlock or lock wait, -908 connection lost,
//    other negatives for other errors. Operations that return int32_t return
//    that same code. `sqlerrm` names the failing object (at most 72
//    characters); `sqlerrd[1]` holds the serial value of the last insert into
//    a table with a serial column; `sqlerrd[2]` the rows processed.
//  - One connection per process, used by one thread.
//  - Values only travel through descriptor areas (`EsqlSqlda`), bound as
//    parameters; a statement text is never built from values here.
//  - A transaction is opened by `esql_begin_work`, but the engine starts it
//    only at the first statement that follows, so an idle process holds no
//    lock. `esql_commit_work` / `esql_rollback_work` close every open cursor.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// ---- descriptor areas -------------------------------------------------------

// Type codes of descriptor-area columns (the server's own numbering).
enum : int16_t {
    ESQL_CHAR = 0,      // fixed text; data: sqllen bytes (see below)
    ESQL_SMINT = 1,     // 2-byte integer
    ESQL_INT = 2,       // 4-byte integer
    ESQL_FLOAT = 3,     // 8-byte float (a 4-byte float when sqllen is 4)
    ESQL_SMFLOAT = 4,   // 4-byte float
    ESQL_DECIMAL = 5,   // EsqlDecimal (22 bytes); described length p*256+s
    ESQL_SERIAL = 6,    // 4-byte integer drawn by the server
    ESQL_DATE = 7,      // 4-byte integer
    ESQL_DATETIME = 10, // text "YYYY-MM-DD HH:MM:SS" in sqllen bytes
    ESQL_VARCHAR = 13,  // 16-bit length followed by the text; sqllen = capacity
};

// Described length of DATETIME YEAR TO SECOND (14 digits, YEAR .. SECOND).
constexpr int32_t ESQL_DATETIME_YEAR_TO_SECOND = (14 << 8) | (0 << 4) | 10;

// Character columns:
//  - input: the text is read up to its terminator or sqllen bytes; trailing
//    blanks are not significant (fixed text) and are not sent;
//  - output: sqllen bytes are written: the value cut to at most sqllen-1
//    bytes (never inside a UTF-8 character), blank-padded to sqllen-1 bytes,
//    then a terminator. Callers give sqllen = column length + 1.
struct EsqlVar {
    int16_t sqltype = ESQL_CHAR;
    int32_t sqllen = 0;
    char *sqldata = nullptr;
    int16_t *sqlind = nullptr; // input: < 0 means NULL; output: -1 NULL, 0 value
    char *sqlname = nullptr;
};

struct EsqlSqlda {
    int16_t sqld = 0;
    EsqlVar *sqlvar = nullptr;
    // The texts lie in a block of the area's own, which the engine may write
    // to for the length of one call (putting back what it wrote).
    bool own_block = false;
    // An area refilled from run to run may say which of its columns changed
    // since its last filling: fill names this filling (unique in the
    // process, 0 when the area says nothing), previous_fill the one before
    // it (0 when none is known), and changed, one mark per column, is 0 for
    // a column whose type, length, NULL-ness, data place and data bytes are
    // all those of the previous filling. An engine that bound the previous
    // filling of this very area to a statement needs to bind only the marked
    // columns again; any other binds all.
    uint64_t fill = 0;
    uint64_t previous_fill = 0;
    const unsigned char *changed = nullptr;
};

// The first column from `from` on (of `count`) whose mark in `changed` is
// set, `count` when none is: runs of eight unmarked columns are passed over
// a word at a time.
inline size_t esql_next_changed(const unsigned char *changed, size_t from, size_t count)
{
    size_t i = from;
    while (i < count) {
        if (i + 8 <= count) {
            uint64_t word;
            std::memcpy(&word, changed + i, sizeof word);
            if (word == 0) {
                i += 8;
                continue;
            }
        }
        if (changed[i] != 0)
            return i;
        ++i;
    }
    return count;
}

// ---- decimals ---------------------------------------------------------------

// A decimal value in the 22 bytes the layer above reserves for it: a state
// (0 NULL, 1 a value) and the value's decimal text. State 2 is a whole
// number held as a 64-bit integer at the start of the text's bytes instead
// of as text; every reader here (inputs, the conversions below) takes it as
// the value's decimal.
struct EsqlDecimal {
    int16_t state;
    char text[20];
};
static_assert(sizeof(EsqlDecimal) == 22);

inline constexpr int16_t ESQL_DECIMAL_NULL = 0;
inline constexpr int16_t ESQL_DECIMAL_TEXT = 1;
inline constexpr int16_t ESQL_DECIMAL_WHOLE = 2;

// Each returns 0 on success, -1200 when the value does not fit the target,
// -1213 when the decimal holds no number. A NULL decimal converts to the
// empty value of the integer type (-32767, -2147483647) and returns 0.
int esql_decimal_from_short(int16_t value, EsqlDecimal *dec);
int esql_decimal_from_long(int32_t value, EsqlDecimal *dec);
// The value as a whole-number decimal (state 2), made without its text: for
// integers exchanged for decimals around one call. Always 0.
inline int esql_decimal_from_whole(int32_t value, EsqlDecimal *dec)
{
    const int64_t whole = value;
    dec->state = ESQL_DECIMAL_WHOLE;
    std::memset(dec->text, 0, sizeof dec->text);
    std::memcpy(dec->text, &whole, sizeof whole);
    return 0;
}
int esql_decimal_from_double(double value, EsqlDecimal *dec);
int esql_decimal_to_short(const EsqlDecimal *dec, int16_t *value);
int esql_decimal_to_long(const EsqlDecimal *dec, int32_t *value);
int esql_decimal_to_double(const EsqlDecimal *dec, double *value);

// ---- communication area and login record ------------------------------------

struct EsqlCa {
    int32_t sqlcode = 0;
    char sqlerrm[73] = {};
    int32_t sqlerrd[6] = {};
};

// Filled by the caller before `esql_connect`; empty fields are not used.
struct EsqlLogin {
    char server[129] = {};
    char user[19] = {};
    char password[19] = {};
};

EsqlCa *esql_ca();
int32_t esql_status(); // esql_ca()->sqlcode
EsqlLogin *esql_login();

// ---- connection and transactions ---------------------------------------------

// "database@server" connects to PostgreSQL (server: a pg_service.conf service
// of that name when one exists, else a host name; PGHOST/PGPORT apply when no
// server is given); any other name is an SQLite file: a name holding "/" or
// ending in ".db" is a path, any other is "<name>.db" in VPDM_DB_DIR, else in
// "$VPDM_DIR/db". The database must exist (-329 otherwise).
int32_t esql_connect(const char *name);
void esql_disconnect();
bool esql_connected();
// "sqlite" or "pg" while connected, "" otherwise.
const char *esql_engine_name();

int32_t esql_begin_work();
int32_t esql_commit_work();
int32_t esql_rollback_work();

// Savepoints for nested work inside the open transaction (after
// esql_begin_work; -255 without one). They run outside the guard each
// statement gets, so a savepoint set here survives the statements that
// follow. Rolling back to a savepoint keeps it set; releasing it drops it
// and every savepoint set after it; commit and rollback drop them all.
// Names pass esql_valid_identifier (-201); an unknown name gives -255.
enum EsqlSavepointOp : int { ESQL_SAVEPOINT_SET = 0, ESQL_SAVEPOINT_ROLLBACK = 1, ESQL_SAVEPOINT_RELEASE = 2 };
int32_t esql_savepoint(EsqlSavepointOp op, const char *name);
// How many savepoints are set (0 outside a transaction).
int esql_savepoint_depth();

// Creates or drops a database of the given name (forms as for connect).
// Works without a connection and leaves the current one alone.
int32_t esql_create_database(const char *name);
int32_t esql_drop_database(const char *name);

// The storage an embedded database takes: its page size, the pages its file
// holds and the free pages among them. Reads the file without writing to
// it, without a connection and leaving the current one alone. 0; -329 for
// a missing file or a server database (a server reports its storage
// through its own catalogue); other negatives for an unreadable file.
struct EsqlDatabaseSize {
    long page_size = 0;
    long pages = 0;
    long free_pages = 0;
};
int32_t esql_database_size(const char *name, EsqlDatabaseSize *size);

// How many times a connection of this process to an embedded database began
// to wait for a lock another connection holds (PostgreSQL shows its waits in
// pg_locks instead). Only grows; tests step on it.
uint64_t esql_lock_waits();

// ---- statements and cursors --------------------------------------------------

// A named statement or cursor. Names are at most 18 characters.
struct EsqlId;

enum EsqlPurpose : int {
    ESQL_FOR_CURSOR = 0,    // find or make the cursor of this name
    ESQL_FOR_STATEMENT = 1, // find or make the statement of this name
    ESQL_FOR_FREE = 2,      // find a statement or cursor; nullptr when none
};

EsqlId *esql_lookup(const char *name, EsqlPurpose purpose);
// Changes whenever a statement or cursor is freed (or all are, at
// disconnect): a caller may keep what esql_lookup gave it while the number
// stays the same, instead of looking the name up again per row.
uint64_t esql_id_generation();
// Frees a statement (and any cursor declared on it) or closes and frees a cursor.
void esql_free(EsqlId *id);

// A statement text with "?" placeholders.
int32_t esql_prepare(EsqlId *statement, const char *text);
// The output columns of a prepared statement; the area stays owned here and
// lives until the statement is prepared again or freed. Types and lengths
// are those of the original server (CHAR n; DECIMAL p*256+s; FLOAT 8;
// SMALLFLOAT 4; SERIAL 4; DATETIME ESQL_DATETIME_YEAR_TO_SECOND).
int32_t esql_describe(EsqlId *statement, EsqlSqlda **out);
int32_t esql_declare(EsqlId *cursor, EsqlId *statement);
// Declares a cursor for a fixed select text (placeholders allowed); the
// cursor owns the statement, which goes with it.
int32_t esql_declare_text(EsqlId *cursor, const char *text);
int32_t esql_open(EsqlId *cursor, const EsqlSqlda *in);
// One row into out's data places and indicators; 100 after the last row.
int32_t esql_fetch(EsqlId *cursor, EsqlSqlda *out);
int32_t esql_close(EsqlId *cursor);
// Runs a prepared statement; a select must give at most one row, written to out.
int32_t esql_execute(EsqlId *statement, const EsqlSqlda *in, EsqlSqlda *out);
// Moves on with every operation that may change rows or end what the
// transaction sees: statements run (esql_execute, esql_execute_immediate,
// esql_execute_text), cursors opened, bulk loads, commit, rollback, a
// rollback to a savepoint, connect, disconnect, a lost connection and a
// failed operation after which the engine had rolled the transaction back
// by itself. Never otherwise for fetches, closes, prepares, descriptions,
// catalogue look-ups, the server clock, or savepoints set and released. A
// caller may keep what it knows of the rows while the number stays the same.
uint64_t esql_change_count();
// Moves on with every operation that may change or remove existing rows or
// end what the transaction sees: statements run and cursors opened other
// than selects and plain INSERT INTO statements, commit, rollback, a
// rollback to a savepoint, connect, disconnect, a lost connection and a
// failed operation after which the engine had rolled the transaction back
// by itself. A caller may keep knowing that a row exists while the number
// stays the same.
uint64_t esql_removal_count();
// Of what moves esql_removal_count, every operation but an UPDATE whose text
// sets plain columns by name, and for each of the columns (upper-case names)
// the updates that set it, in any table: the number stays the same while
// no row was removed and no update set one of the columns. A caller may keep
// knowing that a row with given values in those columns exists while it
// stays the same.
uint64_t esql_removal_mark(const std::vector<std::string> &columns);
// Moves on with every connect: what a caller knows of one database it keeps
// while the number stays the same.
uint64_t esql_connection_serial();
// Moves on with every operation that may undo rows written before it:
// rollback, a rollback to a savepoint, connect, disconnect, a lost
// connection, and a failed operation after which the engine had rolled the
// transaction back by itself. While the number stays the same, what this
// connection wrote is still there, committed or in its open transaction.
uint64_t esql_undo_serial();
// Whether other connections may have committed since a mark: into *mark a
// number that stays the same while none has committed to the database (as
// the open transaction sees it); false when the engine cannot tell (a
// server's other sessions), which a caller takes as a change.
bool esql_others_commit_mark(uint64_t *mark);
// A text without placeholders.
int32_t esql_execute_immediate(const char *text);
// A fixed text with optional input values and, for a singleton select, output.
int32_t esql_execute_text(const char *text, const EsqlSqlda *in, EsqlSqlda *out);
// The server's local clock as CURRENT YEAR TO SECOND gives it ("YYYY-MM-DD
// HH:MM:SS"; empty for a null). PostgreSQL's is the transaction's start, asked
// once a transaction; SQLite's is the process's own clock, read without a
// statement.
int32_t esql_server_clock(std::string *text);

// ---- bulk load -----------------------------------------------------------------

// Whether esql_copy_in can load the table: PostgreSQL, and a table without a
// serial column (whose values only an INSERT draws).
bool esql_copy_supported(const char *table);
// Loads `rows` rows into the named columns of table with COPY FROM STDIN.
// `values` holds rows * columns.size() input columns, row after row, read
// as an INSERT's input area is; the values travel in COPY's text format
// (escaped), never inside a statement. Status as for an INSERT of all the
// rows (sqlerrd[2] the rows loaded); a refused load is undone as a failed
// statement is and leaves the transaction usable. -201 for bad names, -255
// where the engine has no bulk path.
int32_t esql_copy_in(const char *table, const std::vector<std::string> &columns, const EsqlSqlda *values, int rows);
// The same load streamed: esql_copy_begin starts it, each esql_copy_put
// converts `rows` rows of `values` (read as esql_copy_in reads them) and
// passes them on while the caller gathers the next ones, esql_copy_end ends
// it with the status esql_copy_in gives for all the rows put. Other
// operations may run in between (the load goes on after them), but they
// share the load's fate: the first failure (of a put or the server) undoes
// the load and what the statements in between changed, at once; later puts
// send nothing and esql_copy_end reports it. A commit in between keeps the
// rows put so far; a rollback undoes them and esql_copy_end fails.
int32_t esql_copy_begin(const char *table, const std::vector<std::string> &columns);
int32_t esql_copy_put(const EsqlSqlda *values, int rows);
int32_t esql_copy_end();

// ---- catalogue look-ups ------------------------------------------------------

struct EsqlColumnInfo {
    std::string name; // upper case
    int16_t type = ESQL_CHAR;
    int32_t length = 0;
};

struct EsqlIndexInfo {
    std::string name; // upper case
    bool unique = false;
    std::vector<std::string> columns; // upper case, in index order
};

// Status 0 and the answer; 100 when the table does not exist (for columns and
// indexes). Table names are checked with esql_valid_identifier (-201 when bad).
int32_t esql_table_exists(const char *table, bool *exists);
int32_t esql_table_columns(const char *table, std::vector<EsqlColumnInfo> *columns);
int32_t esql_table_indexes(const char *table, std::vector<EsqlIndexInfo> *indexes);
// The index of that name (any table): its table, uniqueness and columns; 100 when none.
int32_t esql_index_info(const char *index, std::string *table, EsqlIndexInfo *info);

// A name that may be written into a statement: letters, digits and "_",
// starting with a letter or "_", 1 to 32 characters.
bool esql_valid_identifier(std::string_view name);
