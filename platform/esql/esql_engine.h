// platform/esql/esql_engine.h — what an engine under the embedded-SQL
// interface provides; only platform/esql includes this header.
//
// The client (esql_client.cpp) keeps the names, the communication area and
// the one connection; an engine runs translated statements on its database.
// Every engine operation returns the status it also wrote to the
// communication area (esql_set_status / esql_set_error).
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/esql/esql.h"
#include "platform/esql/esql_tables.h"

// Communication area writers.
void esql_set_status(int32_t code);
int32_t esql_set_error(int32_t code, const std::string &text);

// One value crossing the boundary between an engine and a descriptor area.
struct EsqlValue {
    enum Kind { Null, Integer, Real, Text } kind = Null;
    int64_t integer = 0;
    double real = 0;
    const char *text = nullptr; // Text: not terminated, `size` bytes
    size_t size = 0;
};

// Reads one column of an input area; text points into the area.
int32_t esql_input_value(const EsqlVar &var, EsqlValue *value);
// How many bytes of a column's data esql_input_value reads when the column
// is not NULL, where its type and length fix that: all of a number's, a
// text's up to its terminator (included) or its length. The value is the
// same while its type, its length and these bytes are (esql_input_same).
// 0 for a VARCHAR (its length is in its data), a text of no length and an
// unknown type.
size_t esql_input_span(const EsqlVar &var);
// Whether a column that is not NULL holds the bytes a column of the same
// type and length held (`size` of them, its esql_input_span then), so that
// it reads as the same value. Reads no byte that esql_input_value would not.
inline bool esql_input_same(const EsqlVar &var, const char *held, size_t size)
{
    // A text's bytes end at its terminator: those compared up to a byte that
    // differs are ones esql_input_value reads.
    if (var.sqltype == ESQL_CHAR || var.sqltype == ESQL_DATETIME)
        return std::strncmp(held, var.sqldata, size) == 0;
    // The widths of decimals, integers and reals compared without a call.
    switch (size) {
    case sizeof(EsqlDecimal):
        return std::memcmp(held, var.sqldata, sizeof(EsqlDecimal)) == 0;
    case sizeof(int16_t):
        return std::memcmp(held, var.sqldata, sizeof(int16_t)) == 0;
    case sizeof(int32_t):
        return std::memcmp(held, var.sqldata, sizeof(int32_t)) == 0;
    case sizeof(double):
        return std::memcmp(held, var.sqldata, sizeof(double)) == 0;
    default:
        break;
    }
    return std::memcmp(held, var.sqldata, size) == 0;
}
// Writes a value into an output column; status 0 or a conversion error.
int32_t esql_output_value(EsqlVar *var, const EsqlValue &value);

// A prepared statement of an engine.
class EsqlPrepared {
public:
    virtual ~EsqlPrepared() = default;
    // Output columns, known from the prepare.
    std::vector<EsqlColumnInfo> columns;
    std::vector<std::string> column_names;
    bool is_select = false;
    // Starts a result for fetching; a previous one is dropped.
    virtual int32_t open(const EsqlSqlda *in) = 0;
    // Next row of the open result into out (out may be null): 0 or 100.
    virtual int32_t fetch(EsqlSqlda *out) = 0;
    virtual void close() = 0;
    // Runs to its end: DML gets 100 when no row was touched; a select writes
    // its only row into out (100 without one, -284 with more).
    virtual int32_t execute(const EsqlSqlda *in, EsqlSqlda *out) = 0;
    // Makes `columns` those the statement gives now, before they are read
    // (an engine may have kept them from an earlier prepare of the text).
    virtual int32_t describe()
    {
        esql_set_status(0);
        return 0;
    }
};

// What a statement name holds prepared (null when nothing), for an engine
// given the name by a caller.
EsqlPrepared *esql_prepared_of(const EsqlId *statement);

// A statement that is an action of the engine rather than SQL: it only
// runs (execute); open and fetch report that it is not a select.
class EsqlAction : public EsqlPrepared {
public:
    explicit EsqlAction(std::function<int32_t()> action) : action_(std::move(action)) {}
    int32_t open(const EsqlSqlda *) override { return esql_set_error(-201, "not a select"); }
    int32_t fetch(EsqlSqlda *) override { return esql_set_error(-400, "not a select"); }
    void close() override {}
    int32_t execute(const EsqlSqlda *, EsqlSqlda *) override { return action_(); }

private:
    std::function<int32_t()> action_;
};

// The savepoints an engine has set in its open transaction, oldest first.
class EsqlSavepoints {
public:
    bool has(const std::string &name) const { return find(name) != names_.size(); }
    size_t depth() const { return names_.size(); }
    void clear() { names_.clear(); }
    // Books a successful operation on the server.
    void apply(EsqlSavepointOp op, const std::string &name)
    {
        if (op == ESQL_SAVEPOINT_SET) {
            names_.push_back(name);
            return;
        }
        const size_t at = find(name);
        if (at == names_.size())
            return;
        names_.resize(op == ESQL_SAVEPOINT_ROLLBACK ? at + 1 : at);
    }
    // The statement text of an operation (the name is checked by the caller).
    static std::string text(EsqlSavepointOp op, const std::string &name)
    {
        switch (op) {
        case ESQL_SAVEPOINT_SET:
            return "SAVEPOINT " + name;
        case ESQL_SAVEPOINT_ROLLBACK:
            return "ROLLBACK TO SAVEPOINT " + name;
        case ESQL_SAVEPOINT_RELEASE:
            break;
        }
        return "RELEASE SAVEPOINT " + name;
    }

private:
    // The most recent savepoint of that name (names compare ignoring case).
    size_t find(const std::string &name) const
    {
        for (size_t i = names_.size(); i-- > 0;)
            if (same(names_[i], name))
                return i;
        return names_.size();
    }
    static bool same(const std::string &a, const std::string &b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
    std::vector<std::string> names_;
};

class EsqlEngine {
public:
    virtual ~EsqlEngine() = default;
    virtual const char *name() const = 0;
    virtual int32_t prepare(const std::string &text, std::unique_ptr<EsqlPrepared> *out) = 0;
    // Prepares a statement and runs it at once with `in`: opened for
    // fetching when `open`, else executed into `out`. The status is that of
    // the prepare when it fails (nothing ran then, and *prepared is empty),
    // else that of the run, the statement in *prepared as prepare gives it.
    // An engine may send the prepare and the run in one round trip.
    virtual int32_t prepare_run(const std::string &text, const EsqlSqlda *in, EsqlSqlda *out, bool open,
                                std::unique_ptr<EsqlPrepared> *prepared)
    {
        if (int32_t rc = prepare(text, prepared)) {
            prepared->reset();
            return rc;
        }
        return run_prepared(**prepared, in, out, open);
    }
    // Prepares and runs a statement without input or output areas.
    virtual int32_t execute_immediate(const std::string &text)
    {
        std::unique_ptr<EsqlPrepared> prepared;
        if (int32_t rc = prepare(text, &prepared))
            return rc;
        return prepared->execute(nullptr, nullptr);
    }
    // The run of prepare_run, begun as esql_execute and esql_open begin it.
    static int32_t run_prepared(EsqlPrepared &prepared, const EsqlSqlda *in, EsqlSqlda *out, bool open)
    {
        std::memset(esql_ca()->sqlerrd, 0, sizeof esql_ca()->sqlerrd);
        return open ? prepared.open(in) : prepared.execute(in, out);
    }
    // The select that asks the server its clock (esql_server_clock_select).
    static constexpr const char *kClockSelect = "SELECT CURRENT YEAR TO SECOND";
    // The engine's local clock "YYYY-MM-DD HH:MM:SS" (CURRENT YEAR TO
    // SECOND), asked of the server; 0 or the statement's status.
    // Prepared in its run's round trip where the engine can.
    virtual int32_t clock(std::string *text) { return ask_clock(false, text); }
    // Whether clock would ask the server now (not when the engine holds
    // the answer, nor when it reads no statement for it).
    virtual bool clock_asks() { return false; }
    virtual int32_t begin() = 0;
    virtual int32_t commit() = 0;
    virtual int32_t rollback() = 0;
    // Whether a transaction begun is no longer open without a commit or a
    // rollback asked for: the engine rolled it back by itself (asked after
    // a failed operation).
    virtual bool transaction_ended_by_itself() { return false; }
    // See esql_others_commit_mark; an engine that cannot tell says false.
    virtual bool others_commit_mark(uint64_t * /*mark*/) { return false; }
    // A savepoint operation on the open transaction; the name is checked.
    virtual int32_t savepoint(EsqlSavepointOp op, const std::string &name) = 0;
    virtual int savepoint_depth() = 0;
    // Inserts sent ahead (see esql_send_ahead); engines without them run
    // every statement at once.
    virtual void send_ahead(bool) {}
    virtual int32_t send_ahead_settle()
    {
        esql_set_status(0);
        return 0;
    }
    virtual bool send_ahead_failed() { return false; }
    // Bulk load (see esql_copy_in); engines without one refuse.
    virtual bool copy_supported(const std::string &) { return false; }
    virtual int32_t copy_in(const std::string &, const std::vector<std::string> &, const EsqlSqlda *, int)
    {
        return esql_set_error(-255, "no bulk load on this engine");
    }
    // The streamed form (see esql_copy_begin); copy_pause lets another
    // statement run on the connection while a load streams.
    virtual int32_t copy_begin(const std::string &, const std::vector<std::string> &)
    {
        return esql_set_error(-255, "no bulk load on this engine");
    }
    virtual int32_t copy_put(const EsqlSqlda *, int) { return esql_set_error(-255, "no bulk load begun"); }
    virtual int32_t copy_end() { return esql_set_error(-255, "no bulk load begun"); }
    virtual void copy_pause() {}
    // Catalogue queries in the engine's own SQL and placeholders; rows of texts.
    virtual int32_t catalog_query(const std::string &sql, const std::vector<std::string> &params,
                                  std::vector<std::vector<std::string>> *rows) = 0;
    virtual int32_t table_exists(const std::string &table, bool *exists) = 0;
    // The columns of an existing table as SELECT * describes them; 100 when
    // there is no such table.
    virtual int32_t table_columns(const std::string &table, std::vector<EsqlColumnInfo> *columns)
    {
        columns->clear();
        bool exists = false;
        if (int32_t rc = table_exists(table, &exists))
            return rc;
        if (!exists) {
            esql_set_status(100);
            return 100;
        }
        std::unique_ptr<EsqlPrepared> prepared;
        int32_t rc = prepare("SELECT * FROM " + table, &prepared);
        if (rc == 0)
            rc = prepared->describe();
        if (rc != 0)
            return rc;
        *columns = prepared->columns;
        esql_set_status(0);
        return 0;
    }
    // The columns of several tables, each existing one's under its name as
    // given, in the order given; a table that does not exist is left out.
    // With `serials` false an engine may give an integer fed by a sequence
    // as a plain one (the caller then gives every such integer as plain).
    virtual int32_t tables_columns(const std::vector<std::string> &tables, EsqlTablesColumns *found,
                                   bool serials)
    {
        (void)serials;
        found->clear();
        for (const std::string &table : tables) {
            std::vector<EsqlColumnInfo> columns;
            const int32_t rc = table_columns(table, &columns);
            if (rc == 100)
                continue;
            if (rc != 0)
                return rc;
            found->emplace_back(table, std::move(columns));
        }
        esql_set_status(0);
        return 0;
    }
    // Selects without parameters that the caller will open next, in this
    // transaction, each once: an engine may run them all in one round trip
    // and hand each its rows when prepare_run opens its text. Rows read so
    // are dropped by any statement that may change something and by the
    // transaction's end, so an open gets the rows a run of its own would
    // have read. An engine without that runs each when it is opened.
    // A select with parameters goes ahead with its values: its open takes
    // the rows only when it binds the same values. A select given with the
    // statement its caller opens again goes as that statement's run, whose
    // next open takes the rows alike.
    virtual bool reads_ahead() const { return false; }
    virtual int32_t read_ahead(const std::vector<EsqlReadAheadSelect> & /*selects*/)
    {
        esql_set_status(0);
        return 0;
    }
    // read_ahead, for a caller whose next inserts go into `insert_tables`:
    // what the engine would ask the server before it prepares such an
    // insert may travel with the selects.
    virtual int32_t read_ahead_for_inserts(const std::vector<EsqlReadAheadSelect> &selects,
                                           const std::vector<std::string> & /*insert_tables*/)
    {
        return read_ahead(selects);
    }
    // The statements (texts without parameters) run one after the other as
    // execute_immediate runs them, their statuses not asked, then the
    // selects read ahead: an engine may send them in fewer round trips when
    // every statement has the effect its own run would have had.
    virtual int32_t execute_then_read_ahead(const std::vector<std::string> &statements,
                                            const std::vector<EsqlReadAheadSelect> &selects)
    {
        for (const std::string &text : statements)
            if (const int32_t rc = execute_immediate(text); rc == -908 || rc == -1012)
                return rc;
        return read_ahead(selects);
    }
    // The selects read ahead with the next write the transaction runs, in
    // its round trip, where the engine can (else nothing is read ahead);
    // an empty list drops what was armed and tells whether the selects
    // armed last were read with a write (their opens may take the rows).
    virtual bool read_ahead_with_next_write(const std::vector<EsqlReadAheadSelect> & /*selects*/) { return false; }
    virtual int32_t table_indexes(const std::string &table, std::vector<EsqlIndexInfo> *indexes) = 0;
    virtual int32_t index_info(const std::string &index, std::string *table, EsqlIndexInfo *info) = 0;

protected:
    // The clock's select run into its one row; with `open`, opened and its
    // row fetched instead, as an open takes the rows of a select read ahead.
    int32_t ask_clock(bool open, std::string *text)
    {
        std::unique_ptr<EsqlPrepared> prepared;
        char value[32] = "";
        int16_t ind = 0;
        EsqlVar var{};
        var.sqltype = ESQL_CHAR;
        var.sqllen = sizeof value;
        var.sqldata = value;
        var.sqlind = &ind;
        var.sqlname = const_cast<char *>("NOW");
        EsqlSqlda out{1, &var};
        if (int32_t rc = prepare_run(kClockSelect, nullptr, open ? nullptr : &out, open, &prepared))
            return rc;
        if (open) {
            const int32_t rc = prepared->fetch(&out);
            prepared->close();
            if (rc != 0)
                return rc;
        }
        *text = ind < 0 ? std::string() : std::string(value);
        text->erase(text->find_last_not_of(' ') + 1); // CHAR comes back padded
        return 0;
    }
};

std::unique_ptr<EsqlEngine> esql_sqlite_connect(const std::string &path, int32_t *status);
std::unique_ptr<EsqlEngine> esql_pg_connect(const std::string &database, const std::string &server,
                                            const EsqlLogin &login, int32_t *status);

// Database files and servers for a connection name (see esql_connect).
struct EsqlTarget {
    bool pg = false;
    std::string database; // pg: database name; sqlite: file path
    std::string server;   // pg only; may be empty
};
EsqlTarget esql_target(const std::string &name);
int32_t esql_sqlite_create(const std::string &path);
int32_t esql_sqlite_drop(const std::string &path);
int32_t esql_sqlite_size(const std::string &path, EsqlDatabaseSize *size);
int32_t esql_pg_create(const EsqlTarget &target, const EsqlLogin &login);
int32_t esql_pg_drop(const EsqlTarget &target, const EsqlLogin &login);
