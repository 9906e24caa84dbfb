// platform/esql/esql_client.cpp — the process-wide client: communication
// area, login record, the one connection and the named statements and cursors.
//
// State (one per process, one thread):
//   not connected --esql_connect--> connected (engine set)
//   connected --esql_disconnect or a lost connection--> not connected
// A statement name owns its prepared statement; a cursor name refers to a
// statement name and is open between esql_open and esql_close (or the end
// of the transaction). Freeing a statement closes the cursors declared on it.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/esql/esql_ahead.h"
#include "platform/esql/esql_engine.h"
#include "platform/esql/esql_prepare_run.h"
#include "platform/esql/esql_tables.h"

struct EsqlId {
    std::string name;
    bool is_cursor = false;
    // statement:
    std::unique_ptr<EsqlPrepared> prepared;
    EsqlSqlda described{};
    std::vector<EsqlVar> described_vars;
    std::vector<std::string> described_names;
    bool keeps_rows = false; // a select or a plain insert (esql_removal_count)
    // Otherwise, an UPDATE whose text names the columns it sets (upper-case):
    // it moves only those columns' marks (esql_removal_mark).
    bool sets_known = false;
    std::vector<std::string> sets_columns;
    // cursor:
    EsqlId *statement = nullptr;
    bool open = false;
    std::unique_ptr<EsqlId> own_statement; // from esql_declare_text
};

namespace {

struct Client {
    EsqlCa ca;
    EsqlLogin login;
    std::unique_ptr<EsqlEngine> engine;
    // Looked up by a name's text without making a string of it (every fetch
    // names its cursor).
    std::map<std::string, std::unique_ptr<EsqlId>, std::less<>> statements;
    std::map<std::string, std::unique_ptr<EsqlId>, std::less<>> cursors;
    uint64_t id_generation = 0; // moves on with every freed statement or cursor
    uint64_t changes = 0;       // moves on with every operation that may change rows (esql_change_count)
    uint64_t removals = 0;      // moves on with every one that may change or remove them (esql_removal_count)
    // Of those, every one but an update that names the columns it sets; and
    // for each column such updates set, how many did (esql_removal_mark).
    uint64_t unkeyed_removals = 0;
    std::unordered_map<std::string, uint64_t> column_removals;
    uint64_t connections = 0;   // moves on with every connect (esql_connection_serial)
    uint64_t undos = 0;         // moves on with every one that may undo what was written (esql_undo_serial)
    int copy_width = 0;         // columns of the streaming bulk load
};

// The client is made at its first use; every later call (several a fetch)
// takes it from the pointer set then, inline, without the call.
Client *g_client = nullptr;

[[gnu::noinline]] Client &make_client()
{
    static Client c;
    g_client = &c;
    return c;
}

inline Client &client()
{
    Client *c = g_client;
    return c != nullptr ? *c : make_client();
}

// Whether a statement text leaves every existing row as it is: a select
// (locking clauses included) or a plain INSERT INTO. Anything else, an
// insert that may update a conflicting row among it, counts as a change.
bool keeps_rows(const char *text)
{
    if (!text)
        return false;
    // Read in place, letter by letter upper-cased as a copy of the text
    // upper-cased would read.
    auto upper = [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); };
    auto space = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
    const char *at = text;
    // Whether the next word (blanks skipped) is `expected`, an upper-case word.
    auto word_is = [&](std::string_view expected) {
        while (*at != '\0' && space(*at))
            ++at;
        std::size_t n = 0;
        for (; at[n] != '\0' && !space(at[n]); ++n)
            if (n >= expected.size() || upper(at[n]) != expected[n])
                return false;
        at += n;
        return n == expected.size();
    };
    if (word_is("SELECT"))
        return true;
    at = text;
    if (!word_is("INSERT") || !word_is("INTO"))
        return false;
    constexpr std::string_view kConflict = "ON CONFLICT";
    for (const char *p = text; *p != '\0'; ++p) {
        std::size_t n = 0;
        while (n < kConflict.size() && p[n] != '\0' && upper(p[n]) == kConflict[n])
            ++n;
        if (n == kConflict.size())
            return false;
    }
    return true;
}

// Whether a statement text is one UPDATE whose SET list names plain columns,
// and which: the upper-cased names into *columns. Anything the reading is not
// sure of (a comment, a quoted or compound column, an UPDATE ... FROM, a
// further statement, SQLite's UPDATE OR ..., quoting it cannot follow) is
// not one, and counts as it may have removed any row.
bool update_sets(const char *text, std::vector<std::string> *columns)
{
    columns->clear();
    if (!text)
        return false;
    auto upper = [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); };
    auto space = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
    auto word_char = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_'; };
    const char *at = text;
    auto skip_space = [&] {
        while (*at != '\0' && space(*at))
            ++at;
    };
    // The next word of letters, digits, '_' (and '.' when dotted), upper-cased.
    auto next_word = [&](bool dotted) {
        skip_space();
        std::string w;
        while (*at != '\0' && (word_char(*at) || (dotted && *at == '.')))
            w += upper(*at++);
        return w;
    };
    if (next_word(false) != "UPDATE")
        return false;
    // The table, with an alias or AS and an alias, then SET.
    int names = 0;
    for (;;) {
        const std::string w = next_word(true);
        if (w.empty() || (names == 0 && w == "OR"))
            return false;
        if (w == "SET" && names > 0)
            break;
        if (++names > 3)
            return false;
    }
    // Reads on to the end of the expression at the current place: a ',' or
    // a WHERE or RETURNING at the top level, or the end. Returns the
    // character or word it stopped at ("" at the end), "?" when unsure.
    auto expression_end = [&]() -> std::string {
        int depth = 0;
        char before = ' ';
        while (*at != '\0') {
            const char ch = *at;
            if (ch == '\'') {
                if (upper(before) == 'E')
                    return "?"; // backslash escapes
                for (++at; *at != '\0'; ++at)
                    if (*at == '\'') {
                        if (at[1] != '\'')
                            break;
                        ++at;
                    }
                if (*at == '\0')
                    return "?";
                before = *at++;
                continue;
            }
            if (ch == '"' || ch == '`' || ch == '[') {
                const char close = ch == '[' ? ']' : ch;
                for (++at; *at != '\0' && *at != close; ++at) {
                }
                if (*at == '\0')
                    return "?";
                before = *at++;
                continue;
            }
            if ((ch == '-' && at[1] == '-') || (ch == '/' && at[1] == '*') || ch == '#')
                return "?";
            if (ch == '$' && !std::isdigit(static_cast<unsigned char>(at[1])))
                return "?";
            if (ch == '(') {
                ++depth;
            } else if (ch == ')') {
                if (--depth < 0)
                    return "?";
            } else if (depth == 0 && ch == ',') {
                ++at;
                return ",";
            } else if (ch == ';') {
                if (depth != 0)
                    return "?";
                for (++at; *at != '\0'; ++at)
                    if (!space(*at))
                        return "?";
                return "";
            } else if (word_char(ch) && !word_char(before)) {
                std::string w;
                while (*at != '\0' && word_char(*at))
                    w += upper(*at++);
                if (depth == 0 && (w == "WHERE" || w == "RETURNING" || w == "FROM"))
                    return w;
                before = at[-1];
                continue;
            }
            before = ch;
            ++at;
        }
        return depth == 0 ? "" : "?";
    };
    for (;;) {
        skip_space();
        if (!(std::isalpha(static_cast<unsigned char>(*at)) || *at == '_'))
            return false;
        std::string column;
        while (*at != '\0' && word_char(*at))
            column += upper(*at++);
        skip_space();
        if (*at != '=' || at[1] == '=')
            return false;
        ++at;
        columns->push_back(std::move(column));
        const std::string end = expression_end();
        if (end == ",")
            continue;
        if (end.empty())
            return true;
        if (end != "WHERE" && end != "RETURNING")
            return false;
        // The rest holds no further statement and nothing unsure.
        for (;;) {
            const std::string rest = expression_end();
            if (rest.empty())
                return true;
            if (rest != "," && rest != "WHERE" && rest != "RETURNING")
                return false;
        }
    }
}

// An operation that may have changed or removed rows: sets, when known, the
// columns an update sets (esql_removal_mark).
void count_removal(Client &c, const std::vector<std::string> *sets = nullptr)
{
    ++c.removals;
    if (sets == nullptr || sets->empty()) {
        ++c.unkeyed_removals;
        return;
    }
    for (const std::string &column : *sets)
        ++c.column_removals[column];
}

// The removal a statement counts when run: by its text's SET list when it
// has one.
void count_statement_removal(Client &c, const EsqlId *statement)
{
    count_removal(c, statement && statement->sets_known ? &statement->sets_columns : nullptr);
}

void count_text_removal(Client &c, const char *text)
{
    static std::vector<std::string> sets;
    count_removal(c, update_sets(text, &sets) ? &sets : nullptr);
}

int32_t not_connected()
{
    return esql_set_error(-349, "no database is open");
}

// Before any other operation a streaming bulk load ends the COPY it has sent
// so far, so that the connection can take the operation (the load goes on
// with its next rows; see esql_copy_begin).
void pause_copy()
{
    Client &c = client();
    if (c.engine)
        c.engine->copy_pause();
}

// The cursor stops giving rows (its statement, when open, closes).
void shut(EsqlId &cursor)
{
    if (cursor.open && cursor.statement && cursor.statement->prepared)
        cursor.statement->prepared->close();
    cursor.open = false;
}

void close_all_cursors()
{
    for (auto &[name, cursor] : client().cursors)
        shut(*cursor);
}

void forget_statement(EsqlId *statement)
{
    for (auto &[name, cursor] : client().cursors)
        if (cursor->statement == statement) {
            if (cursor->open && statement->prepared)
                statement->prepared->close();
            cursor->open = false;
            cursor->statement = nullptr;
        }
    statement->prepared.reset();
    statement->described_vars.clear();
    statement->described_names.clear();
    statement->described = {};
}

// A lost connection leaves the process without one.
int32_t after(int32_t status)
{
    // An engine may end the transaction by itself when an operation fails
    // (SQLite rolls back on a full disk or an I/O error).
    if (status < 0 && client().engine && client().engine->transaction_ended_by_itself()) {
        ++client().changes;
        count_removal(client());
        ++client().undos;
    }
    if (status == -908 || status == -1012) {
        ++client().changes;
        count_removal(client());
        ++client().undos;
        Client &c = client();
        for (auto &[name, st] : c.statements)
            st->prepared.reset();
        for (auto &[name, cu] : c.cursors) {
            cu->open = false;
            if (cu->own_statement)
                cu->own_statement->prepared.reset();
        }
        c.engine.reset();
    }
    return status;
}

} // namespace

void esql_set_status(int32_t code)
{
    EsqlCa &ca = client().ca;
    ca.sqlcode = code;
    ca.sqlerrm[0] = '\0';
}

int32_t esql_set_error(int32_t code, const std::string &text)
{
    EsqlCa &ca = client().ca;
    ca.sqlcode = code;
    std::snprintf(ca.sqlerrm, sizeof ca.sqlerrm, "%s", text.c_str());
    return code;
}

EsqlCa *esql_ca()
{
    return &client().ca;
}
int32_t esql_status()
{
    return client().ca.sqlcode;
}
EsqlLogin *esql_login()
{
    return &client().login;
}
bool esql_connected()
{
    return client().engine != nullptr;
}
const char *esql_engine_name()
{
    return client().engine ? client().engine->name() : "";
}

EsqlTarget esql_target(const std::string &name)
{
    EsqlTarget target;
    std::string text = name;
    if (!text.empty() && text[0] == '@')
        text.erase(0, 1);
    size_t at = text.find('@');
    if (at != std::string::npos) {
        target.pg = true;
        target.database = text.substr(0, at);
        target.server = text.substr(at + 1);
        return target;
    }
    if (text.empty())
        return target;
    if (text.find('/') != std::string::npos || (text.size() >= 3 && text.compare(text.size() - 3, 3, ".db") == 0)) {
        target.database = text;
        return target;
    }
    std::string dir;
    if (const char *d = std::getenv("VPDM_DB_DIR"); d && *d)
        dir = d;
    else if (const char *v = std::getenv("VPDM_DIR"); v && *v)
        dir = std::string(v) + "/db";
    else
        dir = "db";
    target.database = dir + "/" + text + ".db";
    return target;
}

int32_t esql_connect(const char *name)
{
    Client &c = client();
    ++c.changes;
    count_removal(c);
    ++c.undos;
    ++c.connections;
    std::memset(c.ca.sqlerrd, 0, sizeof c.ca.sqlerrd);
    if (c.engine)
        esql_disconnect();
    EsqlTarget target = esql_target(name ? name : "");
    int32_t status = 0;
    if (target.database.empty())
        return esql_set_error(-329, "no database name");
    if (target.pg) {
        std::string server = target.server.empty() ? c.login.server : target.server;
        c.engine = esql_pg_connect(target.database, server, c.login, &status);
    } else {
        c.engine = esql_sqlite_connect(target.database, &status);
    }
    if (!c.engine)
        return status;
    esql_set_status(0);
    return 0;
}

void esql_disconnect()
{
    Client &c = client();
    ++c.changes;
    count_removal(c);
    ++c.undos;
    close_all_cursors();
    c.cursors.clear();
    c.statements.clear();
    ++c.id_generation;
    c.engine.reset();
    esql_set_status(0);
}

int32_t esql_begin_work()
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    return after(c.engine->begin());
}

namespace {

// A commit, or a rollback when undo: the open cursors close and the
// transaction's end counts as a change (and a rollback as an undo).
int32_t end_work(bool undo)
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    ++c.changes;
    count_removal(c);
    if (undo)
        ++c.undos;
    pause_copy();
    close_all_cursors();
    return after(undo ? c.engine->rollback() : c.engine->commit());
}

} // namespace

int32_t esql_commit_work()
{
    return end_work(false);
}

int32_t esql_rollback_work()
{
    return end_work(true);
}

int32_t esql_savepoint(EsqlSavepointOp op, const char *name)
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    if (op == ESQL_SAVEPOINT_ROLLBACK) {
        ++c.changes;
        count_removal(c);
        ++c.undos;
    }
    pause_copy();
    if (!name || !esql_valid_identifier(name))
        return esql_set_error(-201, "invalid savepoint name");
    return after(c.engine->savepoint(op, name));
}

void esql_send_ahead(bool on)
{
    Client &c = client();
    if (c.engine)
        c.engine->send_ahead(on);
}

int32_t esql_send_ahead_settle()
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    return after(c.engine->send_ahead_settle());
}

bool esql_send_ahead_failed()
{
    Client &c = client();
    return c.engine && c.engine->send_ahead_failed();
}

int esql_savepoint_depth()
{
    Client &c = client();
    return c.engine ? c.engine->savepoint_depth() : 0;
}

bool esql_copy_supported(const char *table)
{
    Client &c = client();
    if (!c.engine || !table || !esql_valid_identifier(table))
        return false;
    pause_copy();
    const bool supported = c.engine->copy_supported(table);
    after(esql_status());
    return supported;
}

namespace {

// The table and column names of a bulk load: -201 when one is bad.
int32_t copy_names(const char *table, const std::vector<std::string> &columns)
{
    if (!table || !esql_valid_identifier(table) || columns.empty())
        return esql_set_error(-201, "invalid table name");
    for (const std::string &column : columns)
        if (!esql_valid_identifier(column))
            return esql_set_error(-201, "invalid column name");
    return 0;
}

// A bulk load about to start: 0, or the status when no database is open or
// a name is bad. It counts as a change.
int32_t copy_starts(Client &c, const char *table, const std::vector<std::string> &columns)
{
    if (!c.engine)
        return not_connected();
    ++c.changes;
    return copy_names(table, columns);
}

} // namespace

int32_t esql_copy_in(const char *table, const std::vector<std::string> &columns, const EsqlSqlda *values, int rows)
{
    Client &c = client();
    if (int32_t rc = copy_starts(c, table, columns))
        return rc;
    if (rows < 0 || !values || values->sqld < rows * static_cast<int>(columns.size()))
        return esql_set_error(-254, "too many or too few host variables");
    pause_copy();
    return after(c.engine->copy_in(table, columns, values, rows));
}

int32_t esql_copy_begin(const char *table, const std::vector<std::string> &columns)
{
    Client &c = client();
    if (int32_t rc = copy_starts(c, table, columns))
        return rc;
    c.copy_width = static_cast<int>(columns.size());
    return after(c.engine->copy_begin(table, columns));
}

int32_t esql_copy_put(const EsqlSqlda *values, int rows)
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    ++c.changes;
    if (rows < 0 || !values || values->sqld < rows * c.copy_width)
        return esql_set_error(-254, "too many or too few host variables");
    return after(c.engine->copy_put(values, rows));
}

int32_t esql_copy_end()
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    ++c.changes;
    return after(c.engine->copy_end());
}

namespace {

// Creates or drops the named database through the engine its name selects.
int32_t on_database(const char *name, int32_t (*pg)(const EsqlTarget &, const EsqlLogin &),
                    int32_t (*sqlite)(const std::string &))
{
    EsqlTarget target = esql_target(name ? name : "");
    if (target.database.empty())
        return esql_set_error(-329, "no database name");
    int32_t status = target.pg ? pg(target, client().login) : sqlite(target.database);
    if (status == 0)
        esql_set_status(0);
    return status;
}

} // namespace

int32_t esql_create_database(const char *name)
{
    return on_database(name, esql_pg_create, esql_sqlite_create);
}

int32_t esql_drop_database(const char *name)
{
    return on_database(name, esql_pg_drop, esql_sqlite_drop);
}

int32_t esql_database_size(const char *name, EsqlDatabaseSize *size)
{
    *size = EsqlDatabaseSize{};
    EsqlTarget target = esql_target(name ? name : "");
    if (target.database.empty())
        return esql_set_error(-329, "no database name");
    if (target.pg)
        return esql_set_error(-329, "not an embedded database: " + target.database);
    int32_t status = esql_sqlite_size(target.database, size);
    if (status == 0)
        esql_set_status(0);
    return status;
}

EsqlId *esql_lookup(const char *name, EsqlPurpose purpose)
{
    Client &c = client();
    const std::string_view key = name ? name : "";
    auto find = [&](std::map<std::string, std::unique_ptr<EsqlId>, std::less<>> &map, bool cursor) -> EsqlId * {
        auto it = map.find(key);
        if (it != map.end())
            return it->second.get();
        if (purpose == ESQL_FOR_FREE)
            return nullptr;
        auto id = std::make_unique<EsqlId>();
        id->name = std::string(key);
        id->is_cursor = cursor;
        EsqlId *raw = id.get();
        map.emplace(raw->name, std::move(id));
        return raw;
    };
    switch (purpose) {
    case ESQL_FOR_CURSOR:
        return find(c.cursors, true);
    case ESQL_FOR_STATEMENT:
        return find(c.statements, false);
    case ESQL_FOR_FREE:
        if (EsqlId *id = find(c.cursors, true))
            return id;
        return find(c.statements, false);
    }
    return nullptr;
}

EsqlPrepared *esql_prepared_of(const EsqlId *statement)
{
    return statement && !statement->is_cursor ? statement->prepared.get() : nullptr;
}

void esql_free(EsqlId *id)
{
    if (!id)
        return;
    pause_copy();
    Client &c = client();
    if (id->is_cursor) {
        if (id->open && id->statement && id->statement->prepared)
            id->statement->prepared->close();
        c.cursors.erase(id->name);
    } else {
        forget_statement(id);
        c.statements.erase(id->name);
    }
    ++c.id_generation;
}

uint64_t esql_id_generation()
{
    return client().id_generation;
}

namespace {

// What esql_prepare does before the engine prepares: 0, or its status.
int32_t prepare_begins(Client &c, EsqlId *statement, const char *text)
{
    if (!c.engine)
        return not_connected();
    pause_copy();
    if (!statement || statement->is_cursor)
        return esql_set_error(-481, "invalid statement name");
    forget_statement(statement);
    statement->keeps_rows = keeps_rows(text);
    statement->sets_known = !statement->keeps_rows && update_sets(text, &statement->sets_columns);
    std::memset(c.ca.sqlerrd, 0, sizeof c.ca.sqlerrd);
    return 0;
}

// A statement run once it was prepared counts as esql_execute counts it.
void run_begins(Client &c, const EsqlId *statement)
{
    ++c.changes;
    if (!statement->keeps_rows)
        count_statement_removal(c, statement);
}

} // namespace

int32_t esql_prepare(EsqlId *statement, const char *text)
{
    Client &c = client();
    if (const int32_t status = prepare_begins(c, statement, text))
        return status;
    return after(c.engine->prepare(text ? text : "", &statement->prepared));
}

int32_t esql_prepare_execute(EsqlId *statement, const char *text, const EsqlSqlda *in, EsqlSqlda *out, bool *ran)
{
    Client &c = client();
    if (ran)
        *ran = false;
    if (const int32_t status = prepare_begins(c, statement, text))
        return status;
    const int32_t status = c.engine->prepare_run(text ? text : "", in, out, false, &statement->prepared);
    if (statement->prepared) {
        run_begins(c, statement);
        if (ran)
            *ran = true;
    }
    return after(status);
}

int32_t esql_prepare_open(EsqlId *statement, EsqlId *cursor, const char *text, const EsqlSqlda *in)
{
    Client &c = client();
    // A cursor name that esql_declare refuses, or one open on rows that it
    // closes before the open: the calls one by one.
    if (!cursor || !cursor->is_cursor || cursor->open) {
        if (const int32_t status = esql_prepare(statement, text))
            return status;
        if (const int32_t status = esql_declare(cursor, statement))
            return status;
        return esql_open(cursor, in);
    }
    if (const int32_t status = prepare_begins(c, statement, text))
        return status;
    const int32_t status = c.engine->prepare_run(text ? text : "", in, nullptr, true, &statement->prepared);
    if (statement->prepared) {
        cursor->statement = statement;
        run_begins(c, statement);
        cursor->open = status == 0;
    }
    return after(status);
}

int32_t esql_describe(EsqlId *statement, EsqlSqlda **out)
{
    if (out)
        *out = nullptr;
    if (!statement || !statement->prepared)
        return esql_set_error(-410, "statement not prepared");
    pause_copy();
    if (int32_t rc = after(statement->prepared->describe()))
        return rc;
    const EsqlPrepared &p = *statement->prepared;
    if (statement->described_vars.size() != p.columns.size() || p.columns.empty()) {
        statement->described_names.clear();
        for (const EsqlColumnInfo &col : p.columns)
            statement->described_names.push_back(col.name);
        statement->described_vars.assign(p.columns.size(), EsqlVar{});
        for (size_t i = 0; i < p.columns.size(); ++i) {
            EsqlVar &v = statement->described_vars[i];
            v.sqltype = p.columns[i].type;
            v.sqllen = p.columns[i].length;
            v.sqlname = statement->described_names[i].data();
        }
        statement->described.sqld = static_cast<int16_t>(p.columns.size());
        statement->described.sqlvar = statement->described_vars.empty() ? nullptr : statement->described_vars.data();
    }
    if (out)
        *out = &statement->described;
    esql_set_status(0);
    return 0;
}

int32_t esql_declare(EsqlId *cursor, EsqlId *statement)
{
    if (!client().engine)
        return not_connected();
    pause_copy();
    if (!cursor || !cursor->is_cursor)
        return esql_set_error(-481, "invalid cursor name");
    if (!statement || !statement->prepared)
        return esql_set_error(-410, "statement not prepared");
    shut(*cursor);
    cursor->statement = statement;
    esql_set_status(0);
    return 0;
}

int32_t esql_declare_text(EsqlId *cursor, const char *text)
{
    if (!client().engine)
        return not_connected();
    if (!cursor || !cursor->is_cursor)
        return esql_set_error(-481, "invalid cursor name");
    shut(*cursor);
    cursor->statement = nullptr;
    if (!cursor->own_statement) {
        cursor->own_statement = std::make_unique<EsqlId>();
        cursor->own_statement->name = cursor->name;
    }
    if (int32_t status = esql_prepare(cursor->own_statement.get(), text))
        return status;
    return esql_declare(cursor, cursor->own_statement.get());
}

int32_t esql_open(EsqlId *cursor, const EsqlSqlda *in)
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    ++c.changes;
    if (!cursor || !cursor->statement || !cursor->statement->keeps_rows)
        count_statement_removal(c, cursor ? cursor->statement : nullptr);
    pause_copy();
    if (!cursor || !cursor->statement || !cursor->statement->prepared)
        return esql_set_error(-404, "cursor not declared");
    std::memset(c.ca.sqlerrd, 0, sizeof c.ca.sqlerrd);
    int32_t status = cursor->statement->prepared->open(in);
    cursor->open = status == 0;
    return after(status);
}

int32_t esql_fetch(EsqlId *cursor, EsqlSqlda *out)
{
    if (!client().engine)
        return not_connected();
    pause_copy();
    if (!cursor || !cursor->open || !cursor->statement || !cursor->statement->prepared)
        return esql_set_error(-400, "fetch on a cursor that is not open");
    return after(cursor->statement->prepared->fetch(out));
}

int32_t esql_close(EsqlId *cursor)
{
    pause_copy();
    if (cursor)
        shut(*cursor);
    esql_set_status(0);
    return 0;
}

namespace {

// A statement about to run: 0, or the status when no database is open. It
// counts as a change (and as a removal unless it keeps every row), and a
// bulk load in progress pauses. The statement prepared, or else its text.
int32_t statement_begins(Client &c, const EsqlId *statement, const char *text)
{
    if (!c.engine)
        return not_connected();
    ++c.changes;
    if (statement != nullptr) {
        if (!statement->keeps_rows)
            count_statement_removal(c, statement);
    } else if (!keeps_rows(text)) {
        count_text_removal(c, text);
    }
    pause_copy();
    return 0;
}

} // namespace

int32_t esql_execute(EsqlId *statement, const EsqlSqlda *in, EsqlSqlda *out)
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    if (!statement) {
        ++c.changes;
        count_removal(c);
        pause_copy();
        return esql_set_error(-410, "statement not prepared");
    }
    if (const int32_t status = statement_begins(c, statement, nullptr))
        return status;
    if (!statement->prepared)
        return esql_set_error(-410, "statement not prepared");
    std::memset(c.ca.sqlerrd, 0, sizeof c.ca.sqlerrd);
    return after(statement->prepared->execute(in, out));
}

int32_t esql_execute_immediate(const char *text)
{
    Client &c = client();
    if (const int32_t status = statement_begins(c, nullptr, text))
        return status;
    std::memset(c.ca.sqlerrd, 0, sizeof c.ca.sqlerrd);
    return after(c.engine->execute_immediate(text ? text : ""));
}

int32_t esql_execute_text(const char *text, const EsqlSqlda *in, EsqlSqlda *out)
{
    Client &c = client();
    if (const int32_t status = statement_begins(c, nullptr, text))
        return status;
    std::memset(c.ca.sqlerrd, 0, sizeof c.ca.sqlerrd);
    std::unique_ptr<EsqlPrepared> prepared;
    const int32_t status = c.engine->prepare_run(text ? text : "", in, out, false, &prepared);
    prepared.reset(); // before a lost connection takes the engine
    return after(status);
}

uint64_t esql_change_count()
{
    return client().changes;
}

uint64_t esql_removal_count()
{
    return client().removals;
}

uint64_t esql_removal_mark(const std::vector<std::string> &columns)
{
    const Client &c = client();
    uint64_t mark = c.unkeyed_removals;
    for (const std::string &column : columns)
        if (const auto it = c.column_removals.find(column); it != c.column_removals.end())
            mark += it->second;
    return mark;
}

uint64_t esql_undo_serial()
{
    return client().undos;
}

uint64_t esql_connection_serial()
{
    return client().connections;
}

bool esql_others_commit_mark(uint64_t *mark)
{
    Client &c = client();
    if (!c.engine)
        return false;
    pause_copy();
    return c.engine->others_commit_mark(mark);
}

int32_t esql_server_clock(std::string *text)
{
    Client &c = client();
    text->clear();
    if (!c.engine)
        return not_connected();
    pause_copy();
    std::memset(c.ca.sqlerrd, 0, sizeof c.ca.sqlerrd);
    return after(c.engine->clock(text));
}

namespace {

// 0 when the connection may be asked about the table (a bulk load in
// progress pauses), else the error.
int32_t table_question(Client &c, const char *table)
{
    if (!c.engine)
        return not_connected();
    pause_copy();
    if (!table || !esql_valid_identifier(table))
        return esql_set_error(-201, "invalid table name");
    return 0;
}

} // namespace

int32_t esql_table_exists(const char *table, bool *exists)
{
    Client &c = client();
    *exists = false;
    if (const int32_t status = table_question(c, table))
        return status;
    return after(c.engine->table_exists(table, exists));
}

namespace {

// 0 when the connection has the table; 100 when it has none, else the error.
int32_t existing_table(Client &c, const char *table)
{
    if (const int32_t status = table_question(c, table))
        return status;
    bool exists = false;
    if (int32_t status = after(c.engine->table_exists(table, &exists)))
        return status;
    if (!exists) {
        esql_set_status(100);
        return 100;
    }
    return 0;
}

// Column names as the layer gives them: upper case.
void upper_case_names(std::vector<EsqlColumnInfo> &columns)
{
    for (EsqlColumnInfo &col : columns)
        for (char &ch : col.name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

} // namespace

int32_t esql_table_columns(const char *table, std::vector<EsqlColumnInfo> *columns)
{
    Client &c = client();
    columns->clear();
    if (const int32_t status = table_question(c, table))
        return status;
    if (int32_t status = after(c.engine->table_columns(table, columns))) {
        columns->clear();
        return status;
    }
    upper_case_names(*columns);
    esql_set_status(0);
    return 0;
}

int32_t esql_tables_columns(const std::vector<std::string> &tables, EsqlTablesColumns *found, bool serials)
{
    Client &c = client();
    found->clear();
    for (const std::string &table : tables)
        if (const int32_t status = table_question(c, table.c_str()))
            return status;
    if (int32_t status = after(c.engine->tables_columns(tables, found, serials))) {
        found->clear();
        return status;
    }
    for (auto &[table, columns] : *found) {
        upper_case_names(columns);
        if (!serials)
            for (EsqlColumnInfo &column : columns)
                if (column.type == ESQL_SERIAL)
                    column.type = ESQL_INT;
    }
    esql_set_status(0);
    return 0;
}

bool esql_reads_ahead()
{
    const Client &c = client();
    return c.engine && c.engine->reads_ahead();
}

const char *esql_server_clock_select()
{
    const Client &c = client();
    return c.engine && c.engine->reads_ahead() && c.engine->clock_asks() ? EsqlEngine::kClockSelect : nullptr;
}

int32_t esql_read_ahead(const std::vector<std::string> &texts)
{
    std::vector<EsqlReadAheadSelect> selects;
    selects.reserve(texts.size());
    for (const std::string &text : texts)
        selects.push_back({text, nullptr});
    return esql_read_ahead_selects(selects);
}

int32_t esql_read_ahead_selects(const std::vector<EsqlReadAheadSelect> &selects)
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    pause_copy();
    return after(c.engine->read_ahead(selects));
}

int32_t esql_read_ahead_for_inserts(const std::vector<EsqlReadAheadSelect> &selects,
                                    const std::vector<std::string> &insert_tables)
{
    Client &c = client();
    if (!c.engine)
        return not_connected();
    pause_copy();
    return after(c.engine->read_ahead_for_inserts(selects, insert_tables));
}

int32_t esql_execute_then_read_ahead(const std::vector<std::string> &statements,
                                     const std::vector<EsqlReadAheadSelect> &selects)
{
    Client &c = client();
    for (const std::string &text : statements)
        if (const int32_t status = statement_begins(c, nullptr, text.c_str()))
            return status;
    if (!c.engine)
        return not_connected();
    std::memset(c.ca.sqlerrd, 0, sizeof c.ca.sqlerrd);
    const int32_t status = after(c.engine->execute_then_read_ahead(statements, selects));
    if (status != -908 && status != -1012)
        esql_set_status(0);
    return status == -908 || status == -1012 ? status : 0;
}

bool esql_read_ahead_with_next_write(const std::vector<EsqlReadAheadSelect> &selects)
{
    Client &c = client();
    return c.engine && c.engine->read_ahead_with_next_write(selects);
}

int32_t esql_table_indexes(const char *table, std::vector<EsqlIndexInfo> *indexes)
{
    Client &c = client();
    indexes->clear();
    if (int32_t status = existing_table(c, table))
        return status;
    return after(c.engine->table_indexes(table, indexes));
}

int32_t esql_index_info(const char *index, std::string *table, EsqlIndexInfo *info)
{
    Client &c = client();
    *info = EsqlIndexInfo{};
    table->clear();
    if (!c.engine)
        return not_connected();
    pause_copy();
    if (!index || !esql_valid_identifier(index))
        return esql_set_error(-201, "invalid index name");
    return after(c.engine->index_info(index, table, info));
}
