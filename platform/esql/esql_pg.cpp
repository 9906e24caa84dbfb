// platform/esql/esql_pg.cpp — the PostgreSQL engine ("database@server").
//
// Notes:
//  - "server" is a pg_service.conf service when one of that name exists,
//    else a host name; without a server, libpq's environment (PGHOST,
//    PGPORT) applies. The password of the login record goes to libpq as a
//    keyword value, never into a connection text or a log.
//  - lock_timeout is 30 s (SET LOCK MODE changes it), the isolation READ
//    COMMITTED (SET ISOLATION changes it), both from the connection's options.
//  - Every call to the server is one pipeline: [BEGIN] [SAVEPOINT] the
//    commands [RELEASE SAVEPOINT] SYNC, so a statement costs one round trip.
//    A failed statement is rolled back to its savepoint and the transaction
//    stays usable, as the original server behaved. BEGIN is sent lazily with
//    the first statement after begin(); a failure in that first pipeline
//    rolls the new transaction back entirely.
//  - A cursor's rows are read whole at open (one round trip); fetch hands
//    them out one by one.
//  - Prepared statements stay prepared on the server after use and serve
//    the next prepare of the same text on the connection (see
//    PgEngine::reuse), so a text used again costs neither a round trip of
//    its own nor a parse, in whichever transaction it comes back.
//  - SERIAL columns are PostgreSQL serials; the dialect wraps the inserted
//    value in vpdm_serial_value(sequence, value), a function this engine
//    installs, so 0 draws the next value and a larger explicit value moves
//    the counter on; RETURNING gives the value back.
//  - A lost connection (class 08, admin shutdown, or a dead socket) gives
//    -908 and leaves the process without a connection.
#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/esql/esql_dialect.h"
#include "platform/esql/esql_distinct.h"
#include "platform/esql/esql_engine.h"
#include "platform/esql/esql_pg_catalogue.h"
#include "platform/esql/esql_pg_copy.h"
#include "platform/esql/esql_pg_statements.h"

namespace {

constexpr unsigned OID_BOOL = 16, OID_INT8 = 20, OID_INT2 = 21, OID_INT4 = 23, OID_TEXT = 25, OID_FLOAT4 = 700,
                   OID_FLOAT8 = 701, OID_BPCHAR = 1042, OID_VARCHAR = 1043, OID_DATE = 1082, OID_TIME = 1083,
                   OID_TIMESTAMP = 1114, OID_NUMERIC = 1700;

struct ResultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A double as printf's "%.17g" writes it in the C locale (the process never
// changes LC_NUMERIC), which is how values travel as text; std::to_chars
// gives the same characters without printf's work.
void append_real(double value, std::string *out)
{
    char buffer[40];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    if (r.ec == std::errc()) {
        out->append(buffer, r.ptr);
        return;
    }
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    *out += buffer;
}

// The input values of a select read ahead, as they travel to the server:
// a text each, or none for a null. An open with the same values binds the
// same texts (PgPrepared::param_text makes them alike).
struct AheadValues {
    std::vector<std::string> texts;
    std::vector<char> nulls;
    bool operator==(const AheadValues &) const = default;
};

int32_t ahead_values(const EsqlSqlda *in, AheadValues *out)
{
    out->texts.clear();
    out->nulls.clear();
    const int given = in ? in->sqld : 0;
    for (int i = 0; i < given; ++i) {
        EsqlValue v;
        if (int32_t rc = esql_input_value(in->sqlvar[i], &v))
            return rc;
        std::string t;
        switch (v.kind) {
        case EsqlValue::Null:
            break;
        case EsqlValue::Integer: {
            char buffer[24];
            const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v.integer);
            t.assign(buffer, r.ptr);
            break;
        }
        case EsqlValue::Real:
            append_real(v.real, &t);
            break;
        case EsqlValue::Text:
            t.assign(v.text, v.size);
            break;
        }
        out->nulls.push_back(v.kind == EsqlValue::Null ? 1 : 0);
        out->texts.push_back(std::move(t));
    }
    return 0;
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool lost(PGconn *conn)
{
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

// The results of a pipeline up to its sync point, in order (fewer when the
// connection is lost on the way).
std::vector<Result> results_to_sync(PGconn *conn)
{
    std::vector<Result> got;
    // A guarded statement's three results (savepoint, statement, release)
    // fit without growing.
    got.reserve(4);
    int empty = 0;
    for (;;) {
        PGresult *r = PQgetResult(conn);
        if (!r) {
            if (lost(conn) || ++empty > 3)
                break;
            continue;
        }
        empty = 0;
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        got.emplace_back(r);
    }
    return got;
}

// The server's status for a failed result.
int32_t status_of_result(PGconn *conn, const PGresult *r)
{
    const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char *primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string msg = primary ? primary : (conn ? PQerrorMessage(conn) : "no connection");
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' '))
        msg.pop_back();
    const std::string s = state ? state : "";
    int32_t code = -1;
    if (lost(conn) || s.rfind("08", 0) == 0 || s == "57P01" || s == "57P02" || s == "57P03") {
        code = -908;
    } else if (s == "23505") {
        const char *constraint = PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME);
        std::string c = constraint ? constraint : "";
        code = c.size() > 5 && c.compare(c.size() - 5, 5, "_pkey") == 0 ? -268 : -239;
    } else if (s == "40P01" || s == "40001") {
        code = -143;
    } else if (s == "55P03" || s == "57014") {
        code = -263;
    } else if (s == "42P01") {
        code = -206;
    } else if (s == "42703") {
        code = -217;
    } else if (s == "42601") {
        code = -201;
    } else if (s == "42P07") {
        code = -310;
    } else if (s == "42710") {
        code = -316;
    } else if (s == "23502") {
        code = -391;
    } else if (s == "22P02") {
        code = -1213;
    } else if (s == "22003") {
        code = -1226;
    } else if (s == "22001") {
        code = -1279;
    } else if (s == "3D000") {
        code = -329;
    } else if (s == "42P04") {
        code = -330;
    }
    return esql_set_error(code, msg);
}

bool result_ok(const PGresult *r)
{
    ExecStatusType st = PQresultStatus(r);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

// Is there a libpq service of this name?
bool service_exists(const std::string &name)
{
    std::vector<std::string> files;
    if (const char *f = std::getenv("PGSERVICEFILE"))
        files.push_back(f);
    if (const char *h = std::getenv("HOME"))
        files.push_back(std::string(h) + "/.pg_service.conf");
    if (const char *d = std::getenv("PGSYSCONFDIR"))
        files.push_back(std::string(d) + "/pg_service.conf");
    files.push_back("/etc/postgresql-common/pg_service.conf");
    const std::string header = "[" + name + "]";
    for (const std::string &file : files) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.pop_back();
            size_t start = line.find_first_not_of(" \t");
            if (start != std::string::npos && line.compare(start, std::string::npos, header) == 0)
                return true;
        }
    }
    return false;
}

// Connects to a database on a server; nullptr with the status set on failure.
PGconn *open_connection(const std::string &database, const std::string &server, const EsqlLogin &login, int32_t *status)
{
    std::vector<const char *> keys, values;
    const std::string db = lower(database);
    auto add = [&](const char *k, const char *v) {
        keys.push_back(k);
        values.push_back(v);
    };
    add("dbname", db.c_str());
    if (!server.empty())
        add(service_exists(server) ? "service" : "host", server.c_str());
    if (login.user[0])
        add("user", login.user);
    if (login.password[0])
        add("password", login.password);
    add("application_name", "vpdm");
    add("client_encoding", "UTF8");
    // The isolation and the lock wait every connection begins with (SET
    // ISOLATION TO DIRTY READ, SET LOCK MODE TO WAIT 30) come with the
    // connection itself instead of a statement each.
    add("options", "-c lock_timeout=30s -c datestyle=ISO -c default_transaction_isolation=read\\ committed");
    add("connect_timeout", "30");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string msg = conn ? PQerrorMessage(conn) : "out of memory";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' '))
            msg.pop_back();
        *status = esql_set_error(msg.find("does not exist") != std::string::npos ? -329 : -908, msg);
        PQfinish(conn);
        return nullptr;
    }
    // Server notices (e.g. "table does not exist, skipping") are not errors
    // and have no place on a program's standard error.
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    *status = 0;
    return conn;
}

class PgEngine;

// What a prepared statement knows of its engine: the engine while it lives.
// The engine clears it as it goes, so a statement its caller frees after
// the connection (or runs then) finds no engine instead of a freed one.
struct PgEngineLink {
    PgEngine *engine = nullptr;
};

class PgPrepared : public EsqlPrepared {
public:
    PgPrepared(std::shared_ptr<PgEngineLink> engine, PgKeptStatement k, std::string text, uint64_t generation,
               bool describe_again)
        : link_(std::move(engine)), name_(std::move(k.name)), tr_(std::move(k.tr)), text_(std::move(text)),
          generation_(generation), transaction_(k.transaction), describe_again_(describe_again)
    {
        is_select = k.is_select;
        columns = std::move(k.columns);
        types = std::move(k.types);
    }
    // A statement not yet prepared on the server: its first run sends its
    // prepare and its description along (PgEngine::prepare_run). `older`
    // is what a prepare of its own would have left (k.transaction too).
    static std::unique_ptr<PgPrepared> pending(std::shared_ptr<PgEngineLink> engine, PgKeptStatement k,
                                               std::string text, uint64_t generation, bool older)
    {
        auto p = std::make_unique<PgPrepared>(std::move(engine), std::move(k), std::move(text), generation, false);
        p->pending_ = true;
        p->pending_older_ = older;
        return p;
    }
    ~PgPrepared() override;
    // Whether the prepare sent with the first run failed (nothing ran).
    bool prepare_failed() const { return prepare_failed_; }
    // Not prepared on the server yet.
    bool pending() const { return pending_; }
    const EsqlTranslation &translation() const { return tr_; }
    // The first run of a statement read ahead (PgEngine::read_ahead), sent
    // with others: its prepare, its description and its run with the given
    // values, as send_with_prepare sends them.
    bool send_first_run(PGconn *conn, const AheadValues &given) const
    {
        return PQsendPrepare(conn, name_.c_str(), tr_.text.c_str(), 0, nullptr) == 1 &&
            PQsendDescribePrepared(conn, name_.c_str()) == 1 && send_run(conn, given);
    }
    // What that first run gave: its description and its rows, kept for the
    // statement's next open. Not 0 when the description fails (the
    // statement is then dropped).
    int32_t ran_ahead(const PGresult *description, Result rows);
    // The rows of a run ahead of a statement taken from the kept ones
    // (may_run_ahead), kept for its next open.
    void ran_ahead_again(Result rows)
    {
        rows_ = std::move(rows);
        next_ = 0;
        rows_ahead_ = true;
    }
    // Whether a statement prepared already may run ahead with others, with
    // `given` values, its rows kept for its next open (PgEngine::read_ahead):
    // a plain select on the server, whose run in the open transaction
    // `transaction` would be its bare run (nothing to learn again, no
    // distinct rows to check), and which has been prepared, described or
    // run in that transaction (no other session's schema change can refuse
    // it now).
    bool may_run_ahead(int given, uint64_t transaction) const
    {
        return !pending_ && !prepare_failed_ && !name_.empty() && !columns_unsure_ && transaction != 0 &&
            transaction_ == transaction && tr_.verb == EsqlTranslation::Select && !tr_.locks &&
            tr_.unique_columns.empty() && tr_.params == given;
    }
    // Its run with the values (after its prepare, for send_first_run), as
    // send sends it.
    bool send_run(PGconn *conn, const AheadValues &given) const
    {
        std::vector<const char *> values;
        for (size_t i = 0; i < given.texts.size(); ++i)
            values.push_back(given.nulls[i] ? nullptr : given.texts[i].c_str());
        return PQsendQueryPrepared(conn, name_.c_str(), static_cast<int>(values.size()),
                                   values.empty() ? nullptr : values.data(), nullptr, nullptr, 0) == 1;
    }
    // The first run failed; `on_server`: its prepare had made it there.
    void ahead_failed(bool on_server) { prepare_went_wrong(on_server); }
    int32_t open(const EsqlSqlda *in) override;
    int32_t fetch(EsqlSqlda *out) override;
    void close() override
    {
        rows_.reset();
        next_ = 0;
    }
    int32_t execute(const EsqlSqlda *in, EsqlSqlda *out) override;
    int32_t describe() override;

    // Column types from the prepared statement's description.
    std::vector<unsigned> types;

    // What the prepare made, taken out (this one then frees nothing).
    PgKeptStatement release()
    {
        PgKeptStatement k{std::move(name_), std::move(tr_), std::move(columns), std::move(types), is_select,
                          transaction_};
        name_.clear();
        return k;
    }

private:
    int32_t run(const EsqlSqlda *in, Result *result);
    int32_t send(const EsqlSqlda *in, Result *result);
    int32_t send_with_prepare(const char *const *values, int given, bool read_only, Result *result);
    int32_t prepare_alone();
    void prepare_went_wrong(bool on_server);
    int32_t take_fresh();
    int32_t row_to(const PGresult *r, int row, EsqlSqlda *out);
    std::shared_ptr<PgEngineLink> link_;
    std::string name_;
    EsqlTranslation tr_;
    std::string text_;    // the text it was prepared from
    uint64_t generation_;  // the engine's statement generation it was prepared in
    uint64_t transaction_; // the transaction it was last prepared, described or run in (0: none)
    bool describe_again_;  // its columns are those of another transaction
    // Not prepared on the server yet (its first run prepares it), with the
    // `older` of its first run (PgPrepared::run).
    bool pending_ = false;
    bool pending_older_ = false;
    bool prepare_failed_ = false;
    // rows_ hold the rows of its run ahead: the next open hands them out.
    bool rows_ahead_ = false;
    // Its first run failed before its columns could be told: they are
    // learnt afresh before it is used again.
    bool columns_unsure_ = false;
    Result rows_;
    int next_ = 0;
    // The parameters' texts of the last run, kept so that a statement run
    // again and again refills them in the room they have.
    std::vector<std::string> texts_;
    std::vector<const char *> values_;
    // The results of a run, their room kept from run to run.
    std::vector<Result> results_;
    // Per parameter, the input column its text was last made from, once
    // that text came out the same two runs in a row: the same column again
    // (type, length, NULL or not, and the bytes esql_input_value reads, see
    // esql_input_same) gives the same text, which is then kept as it is.
    struct Source {
        bool known = false;
        bool null = false;      // the column was NULL
        bool text_null = false; // and the parameter went as NULL
        int16_t type = 0;
        int32_t length = 0;
        std::string bytes;
    };
    std::vector<Source> sources_;
    // The filling of an area (EsqlSqlda::fill) that every text of texts_ was
    // made from, 0 when none is known: a run of its next filling makes the
    // texts of the columns it marks changed alone.
    uint64_t texts_fill_ = 0;
    // The parameter's text (and NULL or not) for the column, made afresh
    // unless the column is the one it was made from.
    int32_t param_text(size_t i, const EsqlVar &var);
};

class PgEngine : public EsqlEngine {
public:
    explicit PgEngine(PGconn *conn) : conn_(conn), link_(std::make_shared<PgEngineLink>(PgEngineLink{this}))
    {
        // As the connection's options set them.
        settings_["lock_timeout"] = "SET lock_timeout = '30s'";
        settings_["isolation"] = "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ COMMITTED";
    }
    ~PgEngine() override
    {
        link_->engine = nullptr; // statements still held are prepared nowhere now
        if (conn_)
            PQfinish(conn_);
    }
    const char *name() const override { return "pg"; }

    // Sends the `commands` commands that `send` queues, with what the
    // transaction needs around them, in one round trip; on success `results`
    // holds the commands' results in order.
    //
    // Guarding: a statement that may change something runs under a
    // savepoint. A read-only statement in a transaction that has changed
    // nothing yet runs bare: if it fails, the whole (empty) transaction is
    // rolled back and the next statement begins a new one, which the caller
    // cannot tell apart (cursors hold their rows here, not on the server).
    // `bare` sends the commands without the statement's savepoint (the
    // savepoint operations themselves).
    // `even_aborted` runs them also after an insert sent ahead has failed
    // (a rollback to a savepoint).
    // `answered`, when given, counts on failure the commands that succeeded
    // before the first that did not, whose results `results` then holds.
    // `unguarded`, when given, sends the first `unguarded_commands` of the
    // `commands` ahead of the statement's savepoint, as a round trip of
    // their own before it would (a write's prepare in a transaction that has
    // changed nothing yet): when one of them fails, the transaction is
    // rolled back as that round trip's failure rolls it back; their results
    // come first in `results`.
    // `after_release`, when given with `after_results`, sends more commands
    // once a guarded statement's savepoint is released (see run_carrying);
    // their results go to `after_results`, apart from the statement's, whose
    // outcome alone decides what run returns and undoes.
    int32_t run(const std::function<bool()> &send, int commands, bool read_only, std::vector<Result> *results,
                bool bare = false, bool even_aborted = false, size_t *answered = nullptr,
                const std::function<bool()> *unguarded = nullptr, int unguarded_commands = 0,
                const std::function<bool()> *after_release = nullptr, std::vector<Result> *after_results = nullptr)
    {
        results->clear();
        if (after_results)
            after_results->clear();
        last_state_.clear();
        if (answered)
            *answered = 0;
        if (!read_only && !reads_ahead_.empty())
            reads_ahead_.clear(); // they may no longer be what their runs would read
        if (lost(conn_))
            return connection_lost();
        // Rows sent ahead go first: those of plain values by COPY, in round
        // trips of their own, the others in the statement's round trip; a
        // savepoint operation sends them all in one of their own.
        if (ahead_pending_ > 0 && !bare)
            if (const int32_t rc = copy_ahead_rows())
                return rc == -908 ? connection_lost() : rc;
        const bool ahead_first = ahead_pending_ > 0 && !bare;
        if (ahead_pending_ > 0 && bare && settle_ahead() == -908)
            return -908;
        if (ahead_status_ != 0 && !even_aborted)
            return esql_set_error(-239, ahead_message_);
        const bool begin_now = want_transaction_ && !in_transaction_;
        if (!unguarded)
            unguarded_commands = 0;
        // With commands sent unguarded first, the transaction is begun by
        // the time the statement runs, as after a round trip of their own.
        const bool guard = !bare && (in_transaction_ || (begin_now && unguarded)) && (dirty_ || !read_only);
        auto simple = [this](const char *sql) {
            return PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        };
        // One command alone needs no pipeline.
        const bool pipeline = commands > 1 || begin_now || guard || ahead_first ||
            ((!deallocate_.empty() || !unsent_settings_.empty()) && ahead_status_ == 0);
        if (pipeline && PQenterPipelineMode(conn_) != 1)
            return status_of_result(conn_, nullptr);
        size_t before = 0, after = 0;
        bool queued = true;
        std::vector<int> ahead_expected;
        if (ahead_first)
            queued = queue_ahead_rows(&ahead_expected);
        const std::vector<std::string> freed = deallocate_; // sent again when the rows sent ahead fail
        if (begin_now) {
            queued = queued && simple("BEGIN");
            ++before;
        }
        // Settings not yet sent go in the transaction, ahead of the
        // statement's savepoint, which would otherwise undo them on failure.
        const bool carry_settings = !unsent_settings_.empty() && ahead_status_ == 0;
        const size_t settings_at = before;
        if (carry_settings) {
            for (const std::string &key : unsent_settings_) {
                queued = queued && simple(settings_[key].c_str());
                ++before;
            }
            if (begin_now || in_transaction_)
                settings_to_restore_ = true;
        }
        const size_t settings_end = before;
        // The commands sent unguarded are counted with those before the
        // statement's own; position(k) finds statement command k.
        const size_t unguarded_at = before;
        const size_t first_unguarded = static_cast<size_t>(unguarded_commands);
        if (unguarded) {
            queued = queued && (*unguarded)();
            before += first_unguarded;
        }
        auto position = [&](size_t k) { return k < first_unguarded ? unguarded_at + k : before + k - first_unguarded; };
        // The statement's savepoint is set and released by two statements
        // prepared on the connection in the first pipeline that needs them,
        // so that the server parses neither again. (Prepared statements
        // outlive the transaction they were made in, rolled back or not.)
        const bool prepare_guard = guard && !guard_prepared_;
        size_t guard_made_at = 0;
        if (prepare_guard) {
            guard_made_at = before;
            queued = queued && PQsendPrepare(conn_, kGuardSet, "SAVEPOINT vpdm_statement", 0, nullptr) == 1 &&
                PQsendPrepare(conn_, kGuardRelease, "RELEASE SAVEPOINT vpdm_statement", 0, nullptr) == 1;
            before += 2;
        }
        auto prepared = [this](const char *name) {
            return PQsendQueryPrepared(conn_, name, 0, nullptr, nullptr, nullptr, 0) == 1;
        };
        size_t guard_set_at = 0;
        if (guard) {
            guard_set_at = before;
            queued = queued && prepared(kGuardSet);
            ++before;
        }
        // Statements freed since the last call go along (under the savepoint),
        // except into an aborted transaction, which would refuse them.
        if (ahead_status_ == 0) {
            for (const std::string &name : deallocate_) {
                queued = queued && simple(("DEALLOCATE " + name).c_str());
                ++before;
            }
            deallocate_.clear();
        }
        queued = queued && send();
        if (guard && queued) {
            queued = prepared(kGuardRelease);
            ++after;
        }
        // What goes after the statement's savepoint is released answers the
        // caller apart (after_results); the statement's own results and
        // failure are as without it (a failed statement makes the server
        // skip it).
        const bool carry = after_release != nullptr && after_results != nullptr && guard && queued && pipeline;
        if (carry)
            queued = (*after_release)();
        std::vector<Result> got;
        if (pipeline) {
            PQpipelineSync(conn_);
            got = results_to_sync(conn_);
            PQexitPipelineMode(conn_);
        } else if (queued) {
            while (PGresult *r = PQgetResult(conn_))
                got.emplace_back(r);
        }
        if (lost(conn_))
            return connection_lost();
        if (ahead_first) {
            // A failed row sent ahead aborted the transaction: the server
            // skipped what came after it, this statement included.
            const int32_t rc = check_ahead(got, ahead_expected, queued);
            if (rc == -908)
                return connection_lost();
            if (rc != 0) {
                deallocate_.insert(deallocate_.end(), freed.begin(), freed.end());
                return rc;
            }
            got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(ahead_expected.size()));
        }
        if (carry) {
            const size_t own_end = before + (static_cast<size_t>(commands) - first_unguarded) + after;
            if (got.size() > own_end) {
                for (size_t i = own_end; i < got.size(); ++i)
                    after_results->push_back(std::move(got[i]));
                got.resize(own_end);
            }
        }
        // The savepoint's statements are known prepared once both made it,
        // whatever came of the rest.
        if (prepare_guard && got.size() > guard_made_at + 1 && result_ok(got[guard_made_at].get()) &&
            result_ok(got[guard_made_at + 1].get()))
            guard_prepared_ = true;
        // Settings that ran in a transaction are remembered for its rollback;
        // outside one they hold only if all that went with them succeeded
        // (the server undoes the whole pipeline otherwise).
        if (carry_settings && (begin_now || in_transaction_) && got.size() >= settings_end &&
            std::all_of(got.begin() + static_cast<std::ptrdiff_t>(settings_at),
                        got.begin() + static_cast<std::ptrdiff_t>(settings_end),
                        [](const Result &r) { return result_ok(r.get()); }))
            unsent_settings_.clear();
        // The first failure decides.
        const PGresult *failed = nullptr;
        size_t failed_at = got.size();
        for (size_t i = 0; i < got.size(); ++i)
            if (!result_ok(got[i].get())) {
                failed = got[i].get();
                failed_at = i;
                break;
            }
        const size_t own = static_cast<size_t>(commands) - first_unguarded; // the statement's commands after `before`
        if (failed || !queued || got.size() < before + after + own) {
            if (answered) {
                for (size_t k = 0; k < static_cast<size_t>(commands); ++k) {
                    const size_t i = position(k);
                    if (i >= got.size() || !result_ok(got[i].get()))
                        break;
                    results->push_back(std::move(got[i]));
                }
                *answered = results->size();
            }
            // A failure ahead of the savepoint (what was sent unguarded) ends
            // the transaction, as it does in a round trip of its own, whose
            // commands only read.
            const bool savepoint_set = guard && (!unguarded || (failed != nullptr && failed_at > guard_set_at));
            int32_t status = status_of_result(conn_, failed);
            if (status == -908)
                return connection_lost();
            const char *state = failed ? PQresultErrorField(failed, PG_DIAG_SQLSTATE) : nullptr;
            last_state_ = state ? state : "";
            std::string message = esql_ca()->sqlerrm;
            if (savepoint_set) {
                Result r(PQexec(conn_, kGuardUndo));
                if (begin_now) {
                    // Begun by what went unguarded, the transaction stays.
                    in_transaction_ = true;
                    ++transaction_serial_;
                    if (carry_settings)
                        dirty_ = true;
                }
            } else if (begin_now || in_transaction_) {
                Result r(PQexec(conn_, "ROLLBACK"));
                in_transaction_ = false;
                dirty_ = false;
                ahead_on_ = false;
                savepoints_.clear();
                restore_settings();
                if (!read_only && !unguarded)
                    forget_catalog();
                schema_rolled_back();
            }
            if (lost(conn_))
                return connection_lost();
            return esql_set_error(status, message);
        }
        if (begin_now) {
            in_transaction_ = true;
            ++transaction_serial_;
        }
        if (in_transaction_ && (!read_only || carry_settings))
            dirty_ = true;
        if (carry_settings)
            unsent_settings_.clear();
        for (size_t k = 0; k < first_unguarded; ++k)
            results->push_back(std::move(got[unguarded_at + k]));
        for (size_t i = before; i + after < got.size(); ++i)
            results->push_back(std::move(got[i]));
        return 0;
    }

    int32_t connection_lost()
    {
        reads_ahead_.clear();
        carried_.reset();
        serials_ahead_.clear();
        in_transaction_ = false;
        ahead_on_ = false;
        drop_ahead_rows();
        ahead_status_ = 0;
        savepoints_.clear();
        deallocate_.clear();
        drop_kept(false);
        const char *msg = conn_ ? PQerrorMessage(conn_) : "";
        return esql_set_error(-908, std::string("connection lost: ") + msg);
    }

    // Inserts sent ahead (esql_send_ahead): their rows are kept by their
    // statement's text and go to the server (settle_ahead) before anything
    // else does, and every kAheadLimit rows, without a savepoint: the rows of
    // an insert of plain values (pg_copy_form) by one COPY per text, which
    // the server reads without parsing or planning anything per row; the
    // others in one pipeline, as many rows of a text per INSERT as fit, so
    // that the server parses and runs one statement for hundreds of rows.
    // After a failed
    // one the server skips what follows up to the sync, and the transaction
    // stays aborted (ahead_status_) until a rollback to a savepoint (all of
    // them were set before it, since setting one sends the rows first) or
    // its rollback.
    void send_ahead(bool on) override
    {
        ahead_on_ = on;
        if (on) {
            ahead_failed_ = false;
            ahead_depth_ = savepoints_.depth();
        }
    }

    int32_t send_ahead_settle() override
    {
        if (lost(conn_))
            return connection_lost();
        if (ahead_pending_ > 0)
            return settle_ahead();
        if (ahead_status_ != 0)
            return esql_set_error(-239, ahead_message_);
        esql_set_status(0);
        return 0;
    }

    bool send_ahead_failed() override { return ahead_failed_; }

    // Whether a statement goes ahead: a plain INSERT ... VALUES (...)
    // without a serial to give back, in the open transaction, while no bulk
    // load runs.
    bool may_send_ahead(const EsqlTranslation &tr)
    {
        if (!ahead_on_ || !in_transaction_ || ahead_status_ != 0 || copy_.active ||
            tr.verb != EsqlTranslation::Insert || !tr.serial_column.empty() || lost(conn_))
            return false;
        auto it = ahead_by_text_.find(tr.text);
        if (it == ahead_by_text_.end()) {
            AheadRows rows;
            const bool fits = split_values(tr.text, tr.params, &rows);
            rows.by_copy = fits && pg_copy_form(tr.text, tr.params, &rows.copy);
            it = ahead_by_text_.emplace(tr.text, fits ? ahead_rows_.size() : std::string::npos).first;
            if (fits)
                ahead_rows_.push_back(std::move(rows));
        }
        // Rows sent ahead go before anything else: a setting not yet sent
        // goes first, so that it holds for them.
        return it->second != std::string::npos && (unsent_settings_.empty() || send_settings() == 0);
    }

    // Whether the text holds the word (lower case), in any case, outside a
    // longer name.
    static bool has_word(const std::string &text, const char *word)
    {
        const std::string low = lower(text);
        const size_t n = std::strlen(word);
        auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        for (size_t at = low.find(word); at != std::string::npos; at = low.find(word, at + 1))
            if ((at == 0 || !name_char(low[at - 1])) && (at + n == low.size() || !name_char(low[at + n])))
                return true;
        return false;
    }

    // The rows kept of one INSERT text: the text up to its VALUES, its row
    // in pieces between the placeholders, and the values of the rows kept;
    // for a text of plain values, its COPY and the rows kept as its lines.
    struct AheadRows {
        std::string head;
        std::vector<std::string> pieces; // text before each placeholder, then after the last
        std::vector<int> placeholders;   // the number of each placeholder (1 ...)
        int params = 0;
        int rows = 0;
        std::vector<std::string> values;
        std::vector<char> nulls;
        bool by_copy = false;
        PgCopyForm copy;
        std::string lines;
    };

    // Splits "INSERT INTO t (...) VALUES (row)" into head and row; false for
    // any other form (more after the row, placeholders in the head, or
    // placeholders other than $1 ... $params).
    static bool split_values(const std::string &text, int params, AheadRows *out)
    {
        const std::string low = lower(text);
        size_t at = std::string::npos;
        auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        for (size_t k = low.find("values"); k != std::string::npos; k = low.find("values", k + 1))
            if ((k == 0 || !name_char(low[k - 1])) && (k + 6 == low.size() || !name_char(low[k + 6])))
                at = k;
        if (at == std::string::npos || params <= 0 || has_word(text, "select") || text.find('$') < at)
            return false;
        out->head = text.substr(0, at + 6);
        std::string row = text.substr(at + 6);
        while (!row.empty() && std::isspace(static_cast<unsigned char>(row.front())))
            row.erase(0, 1);
        while (!row.empty() && std::isspace(static_cast<unsigned char>(row.back())))
            row.pop_back();
        if (row.size() < 2 || row.front() != '(' || row.back() != ')')
            return false;
        int depth = 0;
        bool quoted = false;
        std::string piece;
        std::vector<bool> seen(static_cast<size_t>(params) + 1, false);
        for (size_t i = 0; i < row.size(); ++i) {
            const char c = row[i];
            if (quoted) {
                quoted = c != '\'';
                piece += c;
                continue;
            }
            if (c == '\'') {
                quoted = true;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0 && i + 1 != row.size()) {
                return false; // a second row or more after the row
            } else if (c == '$' && i + 1 < row.size() && std::isdigit(static_cast<unsigned char>(row[i + 1]))) {
                int n = 0;
                while (i + 1 < row.size() && std::isdigit(static_cast<unsigned char>(row[i + 1])) && n <= params)
                    n = n * 10 + (row[++i] - '0');
                if (n < 1 || n > params)
                    return false;
                seen[static_cast<size_t>(n)] = true;
                out->pieces.push_back(std::move(piece));
                piece.clear();
                out->placeholders.push_back(n);
                continue;
            }
            piece += c;
        }
        out->pieces.push_back(std::move(piece));
        for (int n = 1; n <= params; ++n)
            if (!seen[static_cast<size_t>(n)])
                return false;
        out->params = params;
        return !quoted && depth == 0;
    }

    // Keeps one row of an insert that may go ahead (may_send_ahead): 0 at
    // once, or the failure of one sent before when this one fills the rows.
    int32_t send_ahead_row(const std::string &text, const std::vector<std::string> &texts,
                           const std::vector<const char *> &values)
    {
        last_state_.clear();
        AheadRows &rows = ahead_rows_[ahead_by_text_.at(text)];
        if (rows.by_copy) {
            // The server gets each value as the text up to its first NUL,
            // whichever way it goes.
            for (size_t c = 0; c < rows.copy.params.size(); ++c) {
                const char *value = values[static_cast<size_t>(rows.copy.params[c])];
                if (c)
                    rows.lines += '\t';
                if (value)
                    pg_copy_append_text(value, std::strlen(value), &rows.lines);
                else
                    pg_copy_append_null(&rows.lines);
            }
            rows.lines += '\n';
        } else {
            for (size_t i = 0; i < values.size(); ++i) {
                rows.values.push_back(values[i] ? texts[i] : std::string());
                rows.nulls.push_back(values[i] ? 0 : 1);
            }
        }
        ++rows.rows;
        ++ahead_pending_;
        dirty_ = true;
        if (ahead_pending_ >= kAheadLimit)
            return settle_ahead();
        esql_set_status(0);
        return 0;
    }

    // Sends the rows kept of inserts of plain values, one COPY per text, in
    // one simple query: 0, -239 when one failed (the transaction is aborted
    // then), -908 when the connection is lost.
    int32_t copy_ahead_rows()
    {
        std::vector<PgCopyBatch> batches;
        std::vector<int> expected;
        for (AheadRows &rows : ahead_rows_)
            if (rows.by_copy && rows.rows > 0) {
                batches.push_back(PgCopyBatch{&rows.copy.sql, &rows.lines});
                expected.push_back(rows.rows);
            }
        if (batches.empty())
            return 0;
        std::vector<PgCopyResult> copied = pg_copy_run(conn_, batches);
        for (AheadRows &rows : ahead_rows_)
            if (rows.by_copy && rows.rows > 0) {
                ahead_pending_ -= rows.rows;
                rows.rows = 0;
                rows.lines.clear();
            }
        if (lost(conn_))
            return -908;
        std::vector<Result> got;
        for (PgCopyResult &r : copied)
            got.emplace_back(r.release());
        const int32_t rc = check_ahead(got, expected, true);
        // The other rows would only meet the aborted transaction.
        if (rc != 0)
            drop_ahead_rows();
        return rc;
    }

    void drop_ahead_rows()
    {
        ahead_pending_ = 0;
        for (AheadRows &rows : ahead_rows_) {
            rows.rows = 0;
            rows.values.clear();
            rows.nulls.clear();
            rows.lines.clear();
        }
    }

    // Queues the rows kept into the open pipeline, as many rows of a text
    // per INSERT as fit; `expected` gets the rows of each. false when libpq
    // refused one. The rows that go by COPY have gone before.
    bool queue_ahead_rows(std::vector<int> *expected)
    {
        ahead_pending_ = 0;
        bool queued = true;
        std::string sql;
        std::vector<const char *> values;
        for (AheadRows &rows : ahead_rows_) {
            if (rows.by_copy)
                continue;
            const int per = std::max(1, std::min(kAheadRowsPerInsert, 65535 / rows.params));
            for (int first = 0; first < rows.rows; first += per) {
                const int n = std::min(per, rows.rows - first);
                sql = rows.head;
                values.clear();
                for (int r = 0; r < n; ++r) {
                    sql += r ? ", " : " ";
                    const int offset = r * rows.params;
                    for (size_t k = 0; k < rows.placeholders.size(); ++k) {
                        sql += rows.pieces[k];
                        sql += '$';
                        sql += std::to_string(rows.placeholders[k] + offset);
                    }
                    sql += rows.pieces.back();
                    for (int p = 0; p < rows.params; ++p) {
                        const size_t at = static_cast<size_t>((first + r) * rows.params + p);
                        values.push_back(rows.nulls[at] ? nullptr : rows.values[at].c_str());
                    }
                }
                queued = queued &&
                    PQsendQueryParams(conn_, sql.c_str(), n * rows.params, nullptr, values.data(), nullptr, nullptr,
                                      0) == 1;
                expected->push_back(n);
            }
            rows.rows = 0;
            rows.values.clear();
            rows.nulls.clear();
        }
        return queued;
    }

    // The outcome of the commands queued first (`expected`: the rows of
    // each; -1 not an insert) among the results got: 0, -239 when one failed
    // or lost rows (the transaction is aborted then), -908 for a lost
    // connection.
    int32_t check_ahead(const std::vector<Result> &got, const std::vector<int> &expected, bool queued)
    {
        const PGresult *failed = nullptr;
        bool short_of_rows = !queued || got.size() < expected.size();
        for (size_t i = 0; i < got.size() && i < expected.size() && !failed; ++i)
            if (!result_ok(got[i].get()))
                failed = got[i].get();
            else if (expected[i] >= 0 && std::atoi(PQcmdTuples(got[i].get())) != expected[i])
                short_of_rows = true;
        if (!failed && !short_of_rows)
            return 0;
        if (failed && status_of_result(conn_, failed) == -908)
            return -908;
        if (!failed)
            esql_set_error(-1, "rows sent ahead went missing");
        ahead_failed_ = true;
        ahead_status_ = esql_ca()->sqlcode;
        ahead_message_ = std::string(esql_ca()->sqlerrm) + " (an insert sent ahead)";
        return esql_set_error(-239, ahead_message_);
    }

    // Sends the rows kept in a round trip of their own and reads the
    // results: 0, -239 when one failed (the transaction is aborted then),
    // -908 when the connection is lost.
    int32_t settle_ahead()
    {
        if (ahead_pending_ == 0)
            return 0;
        if (const int32_t rc = copy_ahead_rows())
            return rc == -908 ? connection_lost() : rc;
        if (ahead_pending_ == 0)
            return 0;
        std::vector<int> expected; // rows of each command (-1: not an insert)
        bool queued = PQenterPipelineMode(conn_) == 1;
        for (const std::string &name : deallocate_) {
            queued = queued &&
                PQsendQueryParams(conn_, ("DEALLOCATE " + name).c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
            expected.push_back(-1);
        }
        deallocate_.clear();
        queued = queue_ahead_rows(&expected) && queued;
        std::vector<Result> got;
        if (queued && PQpipelineSync(conn_) == 1) {
            got = results_to_sync(conn_);
        }
        if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF)
            PQexitPipelineMode(conn_);
        if (lost(conn_))
            return connection_lost();
        const int32_t rc = check_ahead(got, expected, queued);
        return rc == -908 ? connection_lost() : rc;
    }

    // LOCALTIMESTAMP is the transaction's start: asked once a transaction.
    bool clock_asks() override { return !clock_held(); }
    bool clock_held() const
    {
        return in_transaction_ && clock_transaction_ == transaction_serial_ && !clock_.empty();
    }
    int32_t clock(std::string *text) override
    {
        if (clock_held()) {
            *text = clock_;
            esql_set_status(0);
            return 0;
        }
        // Read ahead with other selects: taken as their opens take them.
        const int32_t rc = ask_clock(reads_ahead_.by_text.count(kClockSelect) != 0, text);
        clock_.clear();
        if (rc == 0 && in_transaction_) {
            clock_ = *text;
            clock_transaction_ = transaction_serial_;
        }
        return rc;
    }

    PGconn *conn() { return conn_; }
    void forget(const std::string &statement) { deallocate_.push_back(statement); }

    // Prepared statements are kept for reuse by their text on this
    // connection (PgStatementCache): preparing costs a round trip and the
    // server's parse, and the layers above prepare the same short texts over
    // and over, in one transaction after another. PREPARE is no part of a
    // transaction: a statement stays prepared whatever becomes of the
    // transaction it was prepared in.
    //
    // Another session may change a table between two uses of a statement
    // kept. The server checks a prepared statement against the schema at
    // each run (and each describe): it analyses the statement again after a
    // change, and refuses to run one whose columns would change ("cached plan
    // must not change result type") or that no longer fits the schema. Such a
    // refusal prepares the text afresh and runs it once more
    // (PgPrepared::run), so the caller sees the statement as it reads now; so
    // does a value its parameter, typed at the prepare, no longer takes.
    // Within the transaction that prepared, described or ran it a statement
    // is safe from other sessions' schema changes, since the server locked
    // the tables it names until the transaction ends (a rollback to a
    // savepoint gives the locks taken since back, and counts as another
    // transaction here). The columns of a select kept from another
    // transaction are asked of the server again when the caller asks for
    // them before its first run (PgPrepared::describe). What this connection
    // does to the schema (any statement but SELECT, INSERT, UPDATE and
    // DELETE, and the rollback of a transaction that did any) empties the
    // cache.
    std::unique_ptr<PgPrepared> reuse(const std::string &text)
    {
        std::optional<PgKeptStatement> k = kept_.take(text);
        if (!k)
            return nullptr;
        const bool locked = in_transaction_ && k->transaction == transaction_serial_;
        const bool describe_again = !locked && read(k->tr);
        return std::make_unique<PgPrepared>(link_, std::move(*k), text, generation_, describe_again);
    }

    // The open transaction (0: none).
    uint64_t transaction() const { return in_transaction_ ? transaction_serial_ : 0; }
    std::string statement_name() { return "vpdm_" + std::to_string(++statements_); }

    // Statements whose columns the caller may ask for.
    static bool read(const EsqlTranslation &tr)
    {
        return tr.verb != EsqlTranslation::Insert && tr.verb != EsqlTranslation::Update &&
            tr.verb != EsqlTranslation::Delete;
    }

    // Statements kept (those that change no schema).
    static bool keepable(const EsqlTranslation &tr) { return !changes_schema(tr); }

    // Whether a statement may change what kept statements describe: all but
    // SELECT (also one starting with WITH or a parenthesis), INSERT, UPDATE
    // and DELETE.
    static bool changes_schema(const EsqlTranslation &tr)
    {
        switch (tr.verb) {
        case EsqlTranslation::Select:
        case EsqlTranslation::Insert:
        case EsqlTranslation::Update:
        case EsqlTranslation::Delete:
            return false;
        case EsqlTranslation::Ddl:
            return true;
        case EsqlTranslation::Other:
            break;
        }
        size_t at = 0;
        while (at < tr.text.size() && (std::isspace(static_cast<unsigned char>(tr.text[at])) || tr.text[at] == '('))
            ++at;
        size_t end = at;
        while (end < tr.text.size() && std::isalpha(static_cast<unsigned char>(tr.text[end])))
            ++end;
        const std::string word = lower(tr.text.substr(at, end - at));
        return word != "with" && word != "select";
    }

    // A statement its caller is done with: kept unless the schema changed
    // since it was prepared.
    void give_back(const std::string &text, uint64_t generation, PgKeptStatement k)
    {
        if (k.name.empty())
            return;
        if (generation != generation_ || !keepable(k.tr)) {
            forget(k.name);
            return;
        }
        for (std::string &name : kept_.give(text, std::move(k)))
            forget(name);
    }

    // Empties the cache (deallocating its statements on the server unless
    // the connection is gone); statements prepared before are freed when
    // given back.
    void drop_kept(bool deallocate)
    {
        for (std::string &name : kept_.clear())
            if (deallocate)
                forget(name);
        unique_keys_.clear(); // asked again with the statements prepared afresh
        ++generation_;
    }

    // This connection changes the schema.
    void schema_changes()
    {
        reads_ahead_.clear();
        serials_ahead_.clear();
        drop_kept(true);
        schema_changed_ = true;
    }

    // A rollback may undo schema changes of this connection; those made
    // before a savepoint rolled back to stay until the transaction ends.
    void schema_rolled_back(bool transaction_ended = true)
    {
        if (schema_changed_)
            drop_kept(true);
        if (transaction_ended)
            schema_changed_ = false;
    }

    uint64_t generation() const { return generation_; }

    // Whether the last failed call may have failed only because a kept
    // statement was prepared against a schema since changed: the server's
    // refusal to plan it again, or an error of its analysis (names, types;
    // a missing privilege is checked at each run); for a statement from
    // another transaction (`older`) also a value its parameter, typed when
    // it was prepared, does not take (data exceptions).
    bool plan_went_stale(bool older) const
    {
        return (last_state_ == "0A000" && std::strstr(esql_ca()->sqlerrm, "cached plan") != nullptr) ||
            (last_state_.rfind("42", 0) == 0 && last_state_ != "42501") || (older && last_state_.rfind("22", 0) == 0);
    }

    // Prepares `text` afresh, past the cache.
    int32_t prepare_fresh(const std::string &text, PgKeptStatement *k)
    {
        std::unique_ptr<EsqlPrepared> fresh;
        if (int32_t rc = prepare_text(text, &fresh, false))
            return rc;
        auto *prepared = dynamic_cast<PgPrepared *>(fresh.get());
        if (!prepared)
            return esql_set_error(-201, "statement is no longer a query");
        *k = prepared->release();
        return 0;
    }

    // One statement text with text parameters, its result.
    int32_t query(const std::string &sql, const std::vector<std::string> &params, Result *result, bool read_only = true)
    {
        std::vector<const char *> values;
        for (const std::string &p : params)
            values.push_back(p.c_str());
        std::vector<Result> results;
        int32_t rc = run(
            [&] {
                return PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                         nullptr, nullptr, 0) == 1;
            },
            1, read_only, &results);
        if (rc)
            return rc;
        *result = std::move(results.at(0));
        return 0;
    }

    // A statement that is an action of this engine; run after the engine
    // is gone, it reports the connection closed.
    std::unique_ptr<EsqlPrepared> action(std::function<int32_t(PgEngine &)> act) const
    {
        return std::make_unique<EsqlAction>([link = link_, act = std::move(act)] {
            if (!link->engine)
                return esql_set_error(-908, "connection lost: the statement's connection is closed");
            return act(*link->engine);
        });
    }

    int32_t prepare(const std::string &text, std::unique_ptr<EsqlPrepared> *out) override
    {
        return prepare_text(text, out, true);
    }

    // The session setting of a lock wait (SET LOCK MODE).
    static std::string lock_wait_setting(const EsqlTranslation &tr)
    {
        std::string value = tr.wait_seconds < 0 ? "0"
            : tr.wait_seconds == 0              ? "1ms"
                                                : std::to_string(tr.wait_seconds) + "s";
        return "SET lock_timeout = '" + value + "'";
    }

    // `with_run`: a statement that may go to the server with its first run
    // (may_prepare_with_run) is handed out unprepared, for prepare_run.
    int32_t prepare_text(const std::string &text, std::unique_ptr<EsqlPrepared> *out, bool kept_ones,
                         bool with_run = false)
    {
        out->reset();
        if (auto kept = kept_ones ? reuse(text) : nullptr) {
            *out = std::move(kept);
            esql_set_status(0);
            return 0;
        }
        EsqlTranslation tr;
        std::string error;
        int32_t lookup_status = 0;
        auto serials = [&](const std::string &table) {
            EsqlSerialColumn s;
            lookup_status = serial_column(table, &s);
            return s;
        };
        if (int32_t rc = esql_translate(text, EsqlFlavour::Pg, serials, &tr, &error))
            return esql_set_error(rc, error);
        if (lookup_status)
            return lookup_status;
        switch (tr.kind) {
        case EsqlTranslation::Nothing:
            *out = std::make_unique<EsqlAction>([] {
                esql_set_status(0);
                return 0;
            });
            esql_set_status(0);
            return 0;
        case EsqlTranslation::Isolation: {
            std::string level = tr.level == "REPEATABLE READ" ? "REPEATABLE READ" : "READ COMMITTED";
            std::string sql = "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL " + level;
            *out = action([sql](PgEngine &e) { return e.setting("isolation", sql); });
            esql_set_status(0);
            return 0;
        }
        case EsqlTranslation::LockWait: {
            std::string sql = lock_wait_setting(tr);
            *out = action([sql](PgEngine &e) { return e.setting("lock_timeout", sql); });
            esql_set_status(0);
            return 0;
        }
        case EsqlTranslation::ModifySerial: {
            std::string table = tr.table, column = tr.column;
            *out = action([table, column](PgEngine &e) { return e.modify_serial(table, column); });
            esql_set_status(0);
            return 0;
        }
        case EsqlTranslation::Statement:
            break;
        }
        if (tr.verb == EsqlTranslation::Ddl) {
            serials_.clear();
            serials_ahead_.clear();
        }
        if (tr.verb == EsqlTranslation::Select && !tr.locks)
            if (int32_t st = without_needless_distinct(&tr))
                return st;
        if (changes_schema(tr))
            schema_changes(); // kept statements may describe what it changes
        const std::string name = statement_name();
        if (with_run && may_prepare_with_run(tr)) {
            // As a prepare of its own would leave them: the transaction is
            // begun by then.
            const bool will_be_in = in_transaction_ || want_transaction_;
            const uint64_t serial = in_transaction_ ? transaction_serial_ : transaction_serial_ + 1;
            PgKeptStatement k{name, std::move(tr), {}, {}, false, will_be_in ? serial : 0};
            *out = PgPrepared::pending(link_, std::move(k), text, generation_, !will_be_in);
            esql_set_status(0);
            return 0;
        }
        PgKeptStatement k;
        if (int32_t rc = prepare_named(name, tr, &k))
            return rc;
        *out = std::make_unique<PgPrepared>(link_, std::move(k), text, generation_, false);
        esql_set_status(0);
        return 0;
    }

    // Prepares the translated statement under the name and describes it
    // (one round trip).
    int32_t prepare_named(const std::string &name, const EsqlTranslation &tr, PgKeptStatement *k)
    {
        std::vector<Result> results;
        int32_t rc = run(
            [&] {
                return PQsendPrepare(conn_, name.c_str(), tr.text.c_str(), 0, nullptr) == 1 &&
                    PQsendDescribePrepared(conn_, name.c_str()) == 1;
            },
            2, true, &results);
        if (rc)
            return rc;
        *k = PgKeptStatement{name, tr, {}, {}, false, transaction()};
        if (int32_t st = described(results.at(1).get(), k->tr, true, k)) {
            forget(name);
            return st;
        }
        return 0;
    }

    // Whether a statement may be prepared in its first run's round trip:
    // when the prepare and the run of its own would be guarded alike
    // (run), and when nothing its prepare asks of the server after its
    // description (whether an integer column is a serial) could fail after
    // a run that changed rows. Not while inserts are sent ahead or a bulk
    // load streams.
    // A write in a transaction that has changed nothing yet, or that its
    // run begins, has its prepare sent ahead of the run's savepoint
    // (prepares_apart), as a prepare of its own would go.
    bool may_prepare_with_run(const EsqlTranslation &tr) const
    {
        if (ahead_on_ || ahead_pending_ > 0 || ahead_status_ != 0 || copy_.active)
            return false;
        if (tr.verb == EsqlTranslation::Select)
            return !tr.locks;
        const bool no_columns = tr.verb == EsqlTranslation::Update || tr.verb == EsqlTranslation::Delete ||
            (tr.verb == EsqlTranslation::Insert && tr.serial_column.empty());
        return no_columns;
    }

    // Whether a statement's prepare, sent with its first run, goes ahead of
    // the run's savepoint: a write where a prepare of its own would run
    // unguarded (nothing changed in the transaction yet, or none begun
    // while one is wanted) and its run guarded.
    bool prepares_apart(bool read_only) const
    {
        return !read_only && want_transaction_ && !(in_transaction_ && dirty_);
    }

    // Prepares the statement and runs it in one round trip where it may.
    int32_t prepare_run(const std::string &text, const EsqlSqlda *in, EsqlSqlda *out, bool open,
                        std::unique_ptr<EsqlPrepared> *prepared) override
    {
        if (!reads_ahead_.by_text.empty() && open)
            if (auto it = reads_ahead_.by_text.find(text); it != reads_ahead_.by_text.end()) {
                // Other values than those read with run the select afresh
                // (its statement, given back, is the one prepared for it).
                AheadValues bound;
                const bool same = ahead_values(in, &bound) == 0 && bound == it->second.values;
                std::unique_ptr<PgPrepared> ahead = std::move(it->second.statement);
                reads_ahead_.by_text.erase(it);
                if (same) {
                    *prepared = std::move(ahead);
                    return run_prepared(**prepared, in, out, open);
                }
            }
        if (int32_t rc = prepare_text(text, prepared, true, true)) {
            prepared->reset();
            return rc;
        }
        const int32_t rc = run_prepared(**prepared, in, out, open);
        if (auto *p = dynamic_cast<PgPrepared *>(prepared->get()); p && p->prepare_failed())
            prepared->reset();
        return rc;
    }

    int32_t execute_immediate(const std::string &text) override
    {
        std::unique_ptr<EsqlPrepared> prepared;
        return prepare_run(text, nullptr, nullptr, false, &prepared);
    }

    // What a statement's description tells: whether it gives rows, its
    // columns and their types. Without `may_ask` nothing is asked of the
    // server: 1 when that would have been needed.
    int32_t described(const PGresult *d, const EsqlTranslation &tr, bool may_ask, PgKeptStatement *k)
    {
        const int n = PQnfields(d);
        k->is_select = tr.verb == EsqlTranslation::Select || (n > 0 && tr.verb == EsqlTranslation::Other);
        k->columns.clear();
        k->types.clear();
        for (int i = 0; i < n; ++i) {
            if (!may_ask && PQftype(d, i) == OID_INT4 && !serial_known(PQftable(d, i), PQftablecol(d, i)))
                return 1;
            EsqlColumnInfo col;
            if (int32_t st = describe_column(d, i, &col))
                return st;
            k->columns.push_back(col);
            k->types.push_back(PQftype(d, i));
        }
        return 0;
    }

    int32_t describe_column(const PGresult *d, int i, EsqlColumnInfo *col)
    {
        col->name = PQfname(d, i);
        const unsigned type = PQftype(d, i);
        column_type(type, PQfmod(d, i), col);
        if (type != OID_INT4)
            return 0;
        bool serial = false;
        if (int32_t rc = is_serial(PQftable(d, i), PQftablecol(d, i), &serial))
            return rc;
        if (serial)
            col->type = ESQL_SERIAL;
        return 0;
    }

    // The type and length of a column of this type and modifier (an integer
    // fed by a sequence is told apart by the caller).
    static void column_type(unsigned type, int mod, EsqlColumnInfo *col)
    {
        switch (type) {
        case OID_BPCHAR:
            col->type = ESQL_CHAR;
            col->length = mod > 4 ? mod - 4 : 1;
            break;
        case OID_VARCHAR:
            col->type = ESQL_VARCHAR;
            col->length = mod > 4 ? mod - 4 : 255;
            break;
        case OID_NUMERIC:
            col->type = ESQL_DECIMAL;
            col->length = mod >= 4 ? (((mod - 4) >> 16) & 0xffff) * 256 + ((mod - 4) & 0xffff) : 16 * 256 + 255;
            break;
        case OID_FLOAT8:
            col->type = ESQL_FLOAT;
            col->length = 8;
            break;
        case OID_FLOAT4:
            col->type = ESQL_SMFLOAT;
            col->length = 4;
            break;
        case OID_INT2:
            col->type = ESQL_SMINT;
            col->length = 2;
            break;
        case OID_INT4:
            col->type = ESQL_INT;
            col->length = 4;
            break;
        case OID_INT8:
            col->type = ESQL_INT;
            col->length = 4;
            break;
        case OID_TIMESTAMP:
            col->type = ESQL_DATETIME;
            col->length = ESQL_DATETIME_YEAR_TO_SECOND;
            break;
        case OID_DATE:
            col->type = ESQL_DATE;
            col->length = 4;
            break;
        case OID_TIME:
            col->type = ESQL_DATETIME;
            col->length = (6 << 8) | (6 << 4) | 10;
            break;
        case OID_BOOL:
            col->type = ESQL_CHAR;
            col->length = 1;
            break;
        case OID_TEXT:
        default:
            col->type = ESQL_CHAR;
            col->length = 255;
            break;
        }
    }

    // Whether is_serial tells of a table column without asking the server.
    bool serial_known(unsigned table, int column) const
    {
        return table == 0 || column <= 0 || serial_attnums_.count(table) > 0;
    }

    int32_t is_serial(unsigned table, int column, bool *serial)
    {
        *serial = false;
        if (table == 0 || column <= 0)
            return 0;
        auto it = serial_attnums_.find(table);
        if (it == serial_attnums_.end()) {
            Result r;
            int32_t rc = query("SELECT adnum FROM pg_attrdef WHERE adrelid = $1::oid "
                               "AND pg_get_expr(adbin, adrelid) LIKE 'nextval(%'",
                               {std::to_string(table)}, &r);
            if (rc)
                return rc;
            std::set<int> attnums;
            for (int row = 0; row < PQntuples(r.get()); ++row)
                attnums.insert(std::atoi(PQgetvalue(r.get(), row, 0)));
            it = serial_attnums_.emplace(table, std::move(attnums)).first;
        }
        *serial = it->second.count(column) > 0;
        return 0;
    }

    // A SELECT DISTINCT that cannot remove a row is sent without DISTINCT
    // (esql_distinct.h), sparing the server its sort by every column.
    int32_t without_needless_distinct(EsqlTranslation *tr)
    {
        // Only a text that spells the word can be one: the others skip its parse.
        constexpr std::string_view kDistinct = "DISTINCT";
        const auto upper_is = [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; };
        if (std::search(tr->text.begin(), tr->text.end(), kDistinct.begin(), kDistinct.end(), upper_is) ==
            tr->text.end())
            return 0;
        EsqlDistinctSelect select;
        if (!esql_distinct_select(tr->text, &select))
            return 0;
        const EsqlUniqueKeys *keys = nullptr;
        if (int32_t rc = unique_keys(select.table, &keys))
            return rc;
        std::string plain = esql_without_distinct(tr->text, select, *keys, &tr->unique_columns);
        if (!plain.empty())
            tr->text = std::move(plain);
        return 0;
    }

    // The unique keys are asked again (one was found not to hold).
    void forget_unique_keys() { unique_keys_.clear(); }

    // The unique keys of a table that hold for every row at every moment:
    // unique indexes over NOT NULL columns only, checked at once, neither
    // partial nor over expressions. Asked once until the catalogue may
    // have changed.
    int32_t unique_keys(const std::string &table, const EsqlUniqueKeys **keys)
    {
        const std::string key = lower(table);
        auto it = unique_keys_.find(key);
        if (it == unique_keys_.end()) {
            EsqlUniqueKeys found;
            if (esql_valid_identifier(table)) {
                Result r;
                if (int32_t rc = query(kPgUniqueKeysLookup, {key}, &r))
                    return rc;
                std::string index;
                for (int row = 0; row < PQntuples(r.get()); ++row) {
                    if (found.empty() || index != PQgetvalue(r.get(), row, 0)) {
                        index = PQgetvalue(r.get(), row, 0);
                        found.emplace_back();
                    }
                    found.back().push_back(PQgetvalue(r.get(), row, 1));
                }
            }
            it = unique_keys_.emplace(key, std::move(found)).first;
        }
        *keys = &it->second;
        return 0;
    }

    // The serial column that the rows of a look-up tell (the last column
    // that owns a sequence).
    static EsqlSerialColumn serial_of(const PGresult *r)
    {
        EsqlSerialColumn serial;
        for (int row = 0; row < PQntuples(r); ++row)
            if (!PQgetisnull(r, row, 1)) {
                serial.name = PQgetvalue(r, row, 0);
                serial.ordinal = row;
                serial.sequence = PQgetvalue(r, row, 1);
            }
        return serial;
    }

    // The tables whose serial column a look-up would ask of the server now,
    // each once, by their keys.
    std::vector<std::string> serials_to_ask(const std::vector<std::string> &tables) const
    {
        std::vector<std::string> keys;
        for (const std::string &table : tables) {
            if (!esql_valid_identifier(table))
                continue;
            std::string key = lower(table);
            if (serials_.count(key) == 0 && serials_ahead_.count(key) == 0 &&
                std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
        }
        return keys;
    }

    // A look-up read ahead (read_ahead_for_inserts) answers the table's
    // first one; what follows the look-up happens then, as without.
    int32_t serial_column(const std::string &table, EsqlSerialColumn *serial)
    {
        *serial = {};
        const std::string key = lower(table);
        auto it = serials_.find(key);
        if (it != serials_.end()) {
            *serial = it->second;
            return 0;
        }
        if (!esql_valid_identifier(table))
            return 0;
        if (auto ahead = serials_ahead_.find(key); ahead != serials_ahead_.end()) {
            *serial = std::move(ahead->second);
            serials_ahead_.erase(ahead);
        } else {
            Result r;
            if (int32_t rc = query(kPgSerialLookup, {key}, &r))
                return rc;
            *serial = serial_of(r.get());
        }
        if (!serial->name.empty())
            if (int32_t st = install_serial_function())
                return st;
        serials_[key] = *serial;
        return 0;
    }

    int32_t install_serial_function()
    {
        if (serial_function_)
            return 0;
        Result r;
        if (int32_t rc = query("SELECT 1 FROM pg_proc WHERE proname = 'vpdm_serial_value'", {}, &r))
            return rc;
        if (PQntuples(r.get()) == 0) {
            const char *sql = "CREATE OR REPLACE FUNCTION vpdm_serial_value(seq regclass, v bigint) RETURNS integer "
                              "LANGUAGE plpgsql AS $$ BEGIN "
                              "IF v IS NULL OR v = 0 THEN RETURN nextval(seq); END IF; "
                              "IF v > COALESCE(pg_sequence_last_value(seq), 0) THEN PERFORM setval(seq, v); END IF; "
                              "RETURN v; END $$";
            schema_changes();
            if (int32_t rc = query(sql, {}, &r, false))
                return rc;
        }
        serial_function_ = true;
        return 0;
    }

    // A session setting (SET LOCK MODE, SET ISOLATION). The server would undo
    // one made inside a transaction that rolls back; the original kept it for
    // the session, so it is remembered and given again after a rollback;
    // the setting the session has already costs no round trip.
    //
    // The lock wait travels with the next command sent (run), in its
    // pipeline, so it costs no round trip of its own; a failure of it is that
    // command's status. The isolation goes at once: a transaction keeps the
    // one in force when it began, and a statement sent in the same pipeline
    // would begin before it. So does the lock wait while rows sent ahead are
    // kept or have failed: sending it then reports what became of them, as
    // any statement would.
    int32_t setting(const std::string &key, const std::string &sql)
    {
        if (auto held = settings_.find(key); held != settings_.end() && held->second == sql) {
            esql_set_status(0);
            return 0;
        }
        if (key == "lock_timeout" && ahead_pending_ == 0 && ahead_status_ == 0 && !lost(conn_)) {
            settings_[key] = sql;
            if (std::find(unsent_settings_.begin(), unsent_settings_.end(), key) == unsent_settings_.end())
                unsent_settings_.push_back(key);
            // The transaction counts as changed, as the setting sent at once made it.
            if (in_transaction_)
                dirty_ = true;
            esql_set_status(0);
            return 0;
        }
        Result r;
        if (int32_t rc = query(sql, {}, &r, false))
            return rc;
        settings_[key] = sql;
        if (in_transaction_)
            settings_to_restore_ = true;
        esql_set_status(0);
        return 0;
    }

    void restore_settings()
    {
        if (!settings_to_restore_)
            return;
        settings_to_restore_ = false;
        send_all_settings();
    }

    // Every setting made, each on its own (outside a transaction, or where
    // a rollback to a savepoint undid some).
    void send_all_settings()
    {
        for (const auto &[key, sql] : settings_)
            Result r(PQexec(conn_, sql.c_str()));
        unsent_settings_.clear();
    }

    // The settings not yet sent, by themselves: ahead of what goes to the
    // server other than by run.
    int32_t send_settings()
    {
        std::vector<Result> results;
        return run([] { return true; }, 0, false, &results);
    }

    // ALTER TABLE t MODIFY c SERIAL: c becomes an integer fed by a sequence
    // that continues after the largest value present.
    int32_t modify_serial(const std::string &table, const std::string &column)
    {
        if (!esql_valid_identifier(table) || !esql_valid_identifier(column))
            return esql_set_error(-201, "invalid name");
        const std::string t = lower(table), c = lower(column), seq = t + "_" + c + "_seq";
        const std::string steps[] = {
            "CREATE SEQUENCE " + seq + " OWNED BY " + t + "." + c,
            "ALTER TABLE " + t + " ALTER COLUMN " + c + " TYPE integer, ALTER COLUMN " + c + " SET DEFAULT nextval('" +
                seq + "')",
            "SELECT setval('" + seq + "', COALESCE((SELECT MAX(" + c + ") FROM " + t + "), 0) + 1, false)",
        };
        std::vector<Result> results;
        int32_t rc = run(
            [&] {
                for (const std::string &sql : steps)
                    if (PQsendQueryParams(conn_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
                        return false;
                return true;
            },
            3, false, &results);
        serials_.clear();
        serial_attnums_.clear();
        schema_changes();
        if (rc)
            return rc;
        // The schema gets the function that serial inserts call along with its serial.
        if (int32_t st = install_serial_function())
            return st;
        esql_set_status(0);
        return 0;
    }

    int32_t begin() override
    {
        want_transaction_ = true;
        esql_set_status(0);
        return 0;
    }

    int32_t end(const char *sql)
    {
        reads_ahead_.clear();
        serials_ahead_.clear();
        if (ahead_pending_ > 0 && settle_ahead() == -908)
            return -908;
        ahead_on_ = false;
        // An aborted transaction cannot commit: it is rolled back.
        const bool aborted = ahead_status_ != 0 && std::strcmp(sql, "COMMIT") == 0;
        const std::string aborted_by = ahead_message_;
        ahead_status_ = 0;
        if (aborted)
            sql = "ROLLBACK";
        want_transaction_ = false;
        if (!in_transaction_) {
            esql_set_status(0);
            return 0;
        }
        in_transaction_ = false;
        dirty_ = false;
        savepoints_.clear();
        Result r(PQexec(conn_, sql));
        if (lost(conn_))
            return connection_lost();
        const bool ok = result_ok(r.get());
        if (std::strcmp(sql, "ROLLBACK") == 0 || !ok) {
            restore_settings();
            schema_rolled_back();
        }
        schema_changed_ = false;
        settings_to_restore_ = false;
        if (!ok)
            return status_of_result(conn_, r.get());
        if (aborted)
            return esql_set_error(-239, aborted_by);
        esql_set_status(0);
        return 0;
    }
    int32_t commit() override
    {
        copy_transaction_end(false);
        return end("COMMIT");
    }
    int32_t rollback() override
    {
        copy_transaction_end(true);
        forget_catalog();
        return end("ROLLBACK");
    }

    // A savepoint runs bare, outside the statement's own savepoint, which
    // would otherwise release it at once. A savepoint marks the transaction
    // as changed, so every later statement is guarded and a failing read
    // never rolls the whole transaction (and the savepoint) back.
    int32_t savepoint(EsqlSavepointOp op, const std::string &name) override
    {
        if (!want_transaction_)
            return esql_set_error(-255, "not in transaction");
        if (op != ESQL_SAVEPOINT_SET && (!in_transaction_ || !savepoints_.has(name)))
            return esql_set_error(-255, "savepoint " + name + " does not exist");
        const std::string sql = EsqlSavepoints::text(op, name);
        std::vector<Result> results;
        int32_t rc =
            run([&] { return PQsendQueryParams(conn_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1; }, 1,
                false, &results, true, op == ESQL_SAVEPOINT_ROLLBACK);
        if (rc)
            return rc;
        savepoints_.apply(op, name);
        // Inserts go ahead only above the savepoints set when sending ahead began.
        if (op != ESQL_SAVEPOINT_SET && savepoints_.depth() < ahead_depth_)
            ahead_on_ = false;
        if (op == ESQL_SAVEPOINT_ROLLBACK) {
            ahead_status_ = 0; // the failed insert went with what was rolled back
            forget_catalog();
            ++transaction_serial_; // the locks of selects prepared since went with it
            schema_rolled_back(false);
            // Settings made after the savepoint were undone with it; they
            // hold for the session.
            if (settings_to_restore_)
                send_all_settings();
            if (lost(conn_))
                return connection_lost();
        }
        esql_set_status(0);
        return 0;
    }

    int savepoint_depth() override { return static_cast<int>(savepoints_.depth()); }

    bool copy_supported(const std::string &table) override
    {
        EsqlSerialColumn serial;
        if (serial_column(table, &serial) != 0)
            return false;
        esql_set_status(0);
        return serial.name.empty();
    }

    // A bulk load streams: its first copy_put starts COPY FROM STDIN under
    // the statement's savepoint (BEGIN, SAVEPOINT and COPY in one simple
    // query) and converts rows and hands them to libpq in pieces of about
    // kCopyChunk bytes (libpq sends them on while the caller goes on, so the
    // server loads while the caller converts), copy_end ends the COPY and
    // RELEASEs the savepoint, or rolls back to it. COPY cannot join a
    // pipeline.
    //
    // Another statement while a load streams (copy_pause, called by the
    // client before every other operation) ends the COPY sent so far; the
    // savepoint stays, and the next rows start a new COPY under it, so the
    // load is still undone as a whole, together with what the statements in
    // between did. The first failure ends the load: it is rolled back at once
    // (so later statements run in a usable transaction), later rows are
    // dropped, and copy_end reports it. The end of the transaction ends the
    // load's guard; a rollback undoes the load.
    int32_t copy_begin(const std::string &table, const std::vector<std::string> &columns) override
    {
        if (copy_.active) {
            copy_fail(-255, "bulk load not ended");
            copy_ = CopyStream{};
        }
        copy_ = CopyStream{};
        copy_.active = true;
        copy_.width = columns.size();
        copy_.sql = "COPY " + lower(table) + " (";
        for (size_t c = 0; c < columns.size(); ++c)
            copy_.sql += (c ? "," : "") + lower(columns[c]);
        copy_.sql += ") FROM STDIN";
        if (lost(conn_)) {
            copy_.status = -908;
            return connection_lost();
        }
        esql_set_status(0);
        return 0;
    }

    int32_t copy_put(const EsqlSqlda *values, int rows) override
    {
        if (!copy_.active)
            return esql_set_error(-255, "no bulk load begun");
        if (copy_.status != 0)
            return esql_set_error(copy_.status, copy_.message);
        if (rows == 0) {
            esql_set_status(0);
            return 0;
        }
        if (!copy_.open)
            if (int32_t rc = copy_start())
                return rc;
        const size_t width = copy_.width;
        for (int r = 0; r < rows; ++r) {
            const size_t mark = copy_.data.size();
            for (size_t c = 0; c < width; ++c) {
                EsqlValue v;
                if (int32_t rc = esql_input_value(values->sqlvar[static_cast<size_t>(r) * width + c], &v)) {
                    copy_.data.resize(mark);
                    const std::string message = esql_ca()->sqlerrm;
                    copy_fail(rc, message);
                    return esql_set_error(rc, message);
                }
                append_copy_value(v, &copy_.data);
                copy_.data += c + 1 < width ? '\t' : '\n';
            }
        }
        if (copy_.data.size() >= kCopyChunk)
            if (int32_t rc = copy_send())
                return rc;
        esql_set_status(0);
        return 0;
    }

    int32_t copy_end() override
    {
        if (!copy_.active)
            return esql_set_error(-255, "no bulk load begun");
        copy_finish();
        const CopyStream done = std::move(copy_);
        copy_ = CopyStream{};
        if (done.status == -908 || lost(conn_))
            return connection_lost();
        if (done.status != 0)
            return esql_set_error(done.status, done.message);
        if (done.guard && in_transaction_) {
            Result r(PQexec(conn_, "RELEASE SAVEPOINT vpdm_statement"));
            if (lost(conn_))
                return connection_lost();
        }
        if (in_transaction_)
            dirty_ = true;
        esql_set_status(done.touched == 0 ? 100 : 0);
        esql_ca()->sqlerrd[1] = 0;
        esql_ca()->sqlerrd[2] = static_cast<int32_t>(done.touched);
        return done.touched == 0 ? 100 : 0;
    }

    void copy_pause() override
    {
        if (copy_.active && copy_.open)
            copy_finish();
    }

    // The COPY in one piece, as a wrapper of the stream.
    int32_t copy_in(const std::string &table, const std::vector<std::string> &columns, const EsqlSqlda *values,
                    int rows) override
    {
        if (lost(conn_))
            return connection_lost();
        if (copy_begin(table, columns) == 0)
            copy_put(values, rows);
        return copy_end();
    }

    // A load under way: what it sends and what came of it so far.
    struct CopyStream {
        bool active = false; // begun, not yet ended
        bool open = false;   // a COPY runs on the connection
        bool guard = false;  // the statement's savepoint is set for the load
        int32_t status = 0;  // the first failure; the load is over then
        std::string message;
        long touched = 0; // rows of the finished COPYs
        size_t width = 0;
        std::string sql;  // the COPY command
        std::string data; // converted rows not yet handed to libpq
    };
    static constexpr size_t kCopyChunk = 16 * 1024;

    // Starts a COPY (with BEGIN and the savepoint where they are missing).
    int32_t copy_start()
    {
        if (lost(conn_) || (ahead_pending_ > 0 && settle_ahead() == -908)) {
            copy_.status = -908;
            return connection_lost();
        }
        if (ahead_status_ != 0) {
            copy_.status = -239;
            copy_.message = ahead_message_;
            return esql_set_error(copy_.status, copy_.message);
        }
        if (!unsent_settings_.empty())
            if (const int32_t rc = send_settings()) {
                copy_.status = rc;
                copy_.message = esql_ca()->sqlerrm;
                return rc;
            }
        std::string start;
        const bool begin_now = want_transaction_ && !in_transaction_;
        if (begin_now)
            start = "BEGIN; ";
        const bool set_guard = want_transaction_ && !copy_.guard;
        if (set_guard)
            start += "SAVEPOINT vpdm_statement; ";
        // Statements freed since the last call go first.
        for (const std::string &name : deallocate_)
            start += "DEALLOCATE " + name + "; ";
        deallocate_.clear();
        Result began(PQexec(conn_, (start + copy_.sql).c_str()));
        if (lost(conn_)) {
            copy_.status = -908;
            return connection_lost();
        }
        // BEGIN and SAVEPOINT ran unless the text failed before them, which it cannot.
        if (begin_now) {
            in_transaction_ = true;
            ++transaction_serial_;
        }
        if (set_guard)
            copy_.guard = true;
        if (PQresultStatus(began.get()) != PGRES_COPY_IN) {
            const int32_t status = status_of_result(conn_, began.get());
            const std::string message = esql_ca()->sqlerrm;
            copy_fail(status, message);
            return esql_set_error(status, message);
        }
        copy_.open = true;
        // A failing read from now on must not roll the transaction (and the load's savepoint) back.
        if (in_transaction_)
            dirty_ = true;
        return 0;
    }

    // Hands the converted rows to libpq.
    int32_t copy_send()
    {
        const bool sent =
            copy_.data.empty() || PQputCopyData(conn_, copy_.data.data(), static_cast<int>(copy_.data.size())) == 1;
        copy_.data.clear();
        if (sent)
            return 0;
        const std::string message = PQerrorMessage(conn_);
        copy_finish("data not sent");
        if (copy_.status == 0)
            copy_fail(-908, "connection lost: " + message);
        return esql_set_error(copy_.status, copy_.message);
    }

    // Ends the running COPY (refused when `abort` says why) and takes its outcome.
    void copy_finish(const char *abort = nullptr)
    {
        if (!copy_.open)
            return;
        if (abort == nullptr && !copy_.data.empty() &&
            PQputCopyData(conn_, copy_.data.data(), static_cast<int>(copy_.data.size())) != 1)
            abort = "data not sent";
        copy_.data.clear();
        PQputCopyEnd(conn_, abort);
        copy_.open = false;
        Result done(PQgetResult(conn_));
        while (PGresult *extra = PQgetResult(conn_))
            PQclear(extra);
        if (lost(conn_)) {
            copy_.status = -908;
            copy_.message = "connection lost";
            return;
        }
        if (!done || !result_ok(done.get())) {
            const int32_t status = status_of_result(conn_, done.get());
            copy_fail(status == 0 ? -255 : status, esql_ca()->sqlerrm);
            return;
        }
        copy_.touched += std::atol(PQcmdTuples(done.get()));
    }

    // Records the load's first failure and undoes what it sent.
    void copy_fail(int32_t status, const std::string &message)
    {
        if (copy_.status != 0)
            return;
        copy_.status = status;
        copy_.message = message;
        // The refusal of the COPY is only the echo of this failure.
        if (copy_.open)
            copy_finish("load refused");
        if (copy_.status == -908 || lost(conn_))
            return;
        if (copy_.guard && in_transaction_) {
            Result r(PQexec(conn_, kGuardUndo));
        } else if (in_transaction_) {
            Result r(PQexec(conn_, "ROLLBACK"));
            in_transaction_ = false;
            dirty_ = false;
            savepoints_.clear();
            schema_rolled_back();
        }
        copy_.guard = false;
    }

    // The transaction ends while a load streams: its rows so far go with it.
    void copy_transaction_end(bool rolled_back)
    {
        if (!copy_.active)
            return;
        copy_pause();
        copy_.guard = false;
        if (rolled_back && copy_.status == 0) {
            copy_.status = -255;
            copy_.message = "bulk load rolled back";
        }
    }

    // One value in COPY's text format: \N for NULL; backslash, tab, newline
    // and carriage return escaped (pg_copy_append_text).
    static void append_copy_value(const EsqlValue &v, std::string *out)
    {
        switch (v.kind) {
        case EsqlValue::Null:
            pg_copy_append_null(out);
            return;
        case EsqlValue::Integer: {
            char buffer[24];
            const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v.integer);
            out->append(buffer, r.ptr);
            return;
        }
        case EsqlValue::Real:
            append_real(v.real, out);
            return;
        case EsqlValue::Text:
            break;
        }
        pg_copy_append_text(v.text, v.size, out);
    }

    // What was learnt of the catalogue may have been undone by a rollback.
    void forget_catalog()
    {
        serials_.clear();
        serials_ahead_.clear();
        serial_attnums_.clear();
        serial_function_ = false;
        unique_keys_.clear();
    }

    int32_t catalog_query(const std::string &sql, const std::vector<std::string> &params,
                          std::vector<std::vector<std::string>> *rows) override
    {
        rows->clear();
        Result r;
        if (int32_t rc = query(sql, params, &r))
            return rc;
        for (int row = 0; row < PQntuples(r.get()); ++row) {
            std::vector<std::string> values;
            for (int c = 0; c < PQnfields(r.get()); ++c)
                values.emplace_back(PQgetvalue(r.get(), row, c));
            rows->push_back(std::move(values));
        }
        esql_set_status(0);
        return 0;
    }

    int32_t table_exists(const std::string &table, bool *exists) override
    {
        std::vector<std::vector<std::string>> rows;
        int32_t rc =
            catalog_query("SELECT 1 FROM pg_class c WHERE c.relname = lower($1) AND c.relkind IN ('r','p','v') "
                          "AND c.relnamespace = current_schema()::regnamespace::oid",
                          {table}, &rows);
        *exists = rc == 0 && !rows.empty();
        return rc;
    }

    // A table's columns as its SELECT * describes them, from the catalogue
    // in one round trip (the existence look-up and the describe would take
    // one each); a view's as the server describes them.
    int32_t table_columns(const std::string &table, std::vector<EsqlColumnInfo> *columns) override
    {
        columns->clear();
        std::vector<std::vector<std::string>> rows;
        // (The plan of a simple join is quick to make; whether an integer
        // with a default is a serial is asked only of such a column.)
        if (int32_t rc = catalog_query(
                "SELECT c.relkind, a.attname, a.atttypid, a.atttypmod, a.atthasdef, c.oid, a.attnum "
                "FROM pg_class c LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                "WHERE c.relname = lower($1) AND c.relkind IN ('r','p','v') "
                "AND c.relnamespace = current_schema()::regnamespace::oid ORDER BY a.attnum",
                {table}, &rows))
            return rc;
        if (rows.empty()) {
            esql_set_status(100);
            return 100;
        }
        if (rows[0][0] == "v")
            return EsqlEngine::table_columns(table, columns);
        for (const auto &row : rows) {
            if (row[1].empty())
                continue; // a table without columns
            EsqlColumnInfo col;
            col.name = row[1];
            const unsigned type = static_cast<unsigned>(std::strtoul(row[2].c_str(), nullptr, 10));
            column_type(type, std::atoi(row[3].c_str()), &col);
            bool serial = false;
            if (type == OID_INT4 && row[4] == "t")
                if (int32_t rc = is_serial(static_cast<unsigned>(std::strtoul(row[5].c_str(), nullptr, 10)),
                                           std::atoi(row[6].c_str()), &serial))
                    return rc;
            if (serial)
                col.type = ESQL_SERIAL;
            columns->push_back(std::move(col));
        }
        esql_set_status(0);
        return 0;
    }

    // The rows of the tables' columns in the order of the server's
    // "ORDER BY relname, attnum": by table name, then by the column's
    // number (its last field; none for a table without columns, which has
    // that one row). Rows the plan gave in that order are left as they are.
    static void table_rows_in_order(std::vector<std::vector<std::string>> *rows)
    {
        const auto number = [](const std::vector<std::string> &row) { return std::atoi(row.back().c_str()); };
        const auto before = [&](const std::vector<std::string> &a, const std::vector<std::string> &b) {
            const int names = a[0].compare(b[0]);
            return names != 0 ? names < 0 : number(a) < number(b);
        };
        if (!std::is_sorted(rows->begin(), rows->end(), before))
            std::sort(rows->begin(), rows->end(), before);
    }

    // Several tables' columns from the catalogue in one round trip, an
    // integer fed by a sequence told apart in the same query (as is_serial
    // tells it) unless the caller takes it as a plain one; a view's as the
    // server describes it.
    // The query is the first of a fresh server process, which looks up
    // every operator and sort it names: the schema is compared as an oid
    // (an oid against a regnamespace would weigh every "=" the server
    // knows), and the rows are put in order here, a table's columns by
    // their number (table_rows_in_order), sparing the server its sort.
    // Without serials the defaults are not asked: their sub-select and the
    // text of each default cost that process more than the rest of the plan.
    int32_t tables_columns(const std::vector<std::string> &tables, EsqlTablesColumns *found, bool serials) override
    {
        found->clear();
        std::string names = "{";
        for (const std::string &table : tables)
            names += (names.size() > 1 ? "," : "") + lower(table);
        names += "}";
        const std::string serial_test =
            serials ? "a.atthasdef AND EXISTS (SELECT 1 FROM pg_attrdef d WHERE d.adrelid = c.oid AND d.adnum = "
                      "a.attnum AND pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%')"
                    : "false";
        std::vector<std::vector<std::string>> rows;
        if (int32_t rc = catalog_query(
                "SELECT c.relname, c.relkind, a.attname, a.atttypid, a.atttypmod, " + serial_test +
                    ", a.attnum "
                    "FROM pg_class c LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT "
                    "a.attisdropped "
                    "WHERE c.relname = ANY($1::text[]) AND c.relkind IN ('r','p','v') "
                    "AND c.relnamespace = current_schema()::regnamespace::oid",
                {names}, &rows))
            return rc;
        table_rows_in_order(&rows);
        for (const std::string &table : tables) {
            const std::string name = lower(table);
            auto row = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r[0] == name; });
            if (row == rows.end())
                continue;
            std::vector<EsqlColumnInfo> columns;
            if ((*row)[1] == "v") {
                if (int32_t rc = EsqlEngine::table_columns(table, &columns))
                    return rc;
            } else {
                for (; row != rows.end() && (*row)[0] == name; ++row) {
                    if ((*row)[2].empty())
                        continue; // a table without columns
                    EsqlColumnInfo col;
                    col.name = (*row)[2];
                    const unsigned type = static_cast<unsigned>(std::strtoul((*row)[3].c_str(), nullptr, 10));
                    column_type(type, std::atoi((*row)[4].c_str()), &col);
                    if (type == OID_INT4 && (*row)[5] == "t")
                        col.type = ESQL_SERIAL;
                    columns.push_back(std::move(col));
                }
            }
            found->emplace_back(table, std::move(columns));
        }
        esql_set_status(0);
        return 0;
    }

    // The first runs of the selects in one round trip, in a transaction
    // begun: each text is prepared as prepare_run would prepare it (nothing
    // is sent for that), then all their prepares, descriptions and runs,
    // each with its values, go in one pipeline. A select whose caller opens
    // a statement prepared before (EsqlReadAheadSelect::statement) goes
    // there as that statement's run, when its run would be a bare run
    // (PgPrepared::may_run_ahead); its open takes the rows when it binds the
    // same values in the same transaction. A text whose statement is kept
    // prepared already goes likewise as that statement's run, when its run
    // would be a bare run: the open's prepare of the text takes it with the
    // rows when it binds the same values (prepare_run).
    // A kept text whose run would not be a bare one, one that is not a plain
    // select, one whose values do not fit its parameters, and a text given
    // before with other values are left to their own opens. When the pipeline fails
    // nothing is kept, as if none had been read ahead (a read that failed
    // so in an unchanged transaction rolls it back, as its own run would).
    bool reads_ahead() const override { return true; }

    struct ReadAhead {
        std::unique_ptr<PgPrepared> statement;
        AheadValues values;
    };
    // The rows of a statement prepared before, run ahead.
    struct RunAhead {
        const PgPrepared *statement = nullptr;
        AheadValues values;
        uint64_t transaction = 0;
        Result rows;
    };
    // One select of a batch: prepared for it (ahead.statement), taken from
    // the kept statements for it (ahead.statement, reused), or prepared
    // before (kept).
    struct AheadSelect {
        std::string text;
        ReadAhead ahead;
        PgPrepared *kept = nullptr;
        bool reused = false;
        // The results its commands give: prepare, description and run, or the run.
        size_t commands() const { return kept != nullptr || reused ? 1 : 3; }
    };
    using AheadBatch = std::vector<AheadSelect>;

    static size_t batch_commands(const AheadBatch &batch)
    {
        size_t n = 0;
        for (const AheadSelect &b : batch)
            n += b.commands();
        return n;
    }

    // The selects that may go ahead, each prepared as prepare_run would
    // prepare it (nothing is sent for that), or its statement prepared before.
    AheadBatch ahead_batch(const std::vector<EsqlReadAheadSelect> &selects)
    {
        AheadBatch batch;
        for (const EsqlReadAheadSelect &select : selects) {
            const std::string &text = select.text;
            if (std::any_of(batch.begin(), batch.end(), [&](const AheadSelect &b) { return b.text == text; }))
                continue;
            AheadValues values;
            if (ahead_values(select.in, &values) != 0)
                continue;
            if (select.statement != nullptr) {
                auto *p = dynamic_cast<PgPrepared *>(esql_prepared_of(select.statement));
                if (p && p->may_run_ahead(static_cast<int>(values.texts.size()), transaction()) &&
                    std::none_of(batch.begin(), batch.end(), [p](const AheadSelect &b) { return b.kept == p; }))
                    batch.push_back({text, ReadAhead{nullptr, std::move(values)}, p});
                continue;
            }
            std::unique_ptr<EsqlPrepared> made;
            if (prepare_text(text, &made, true, true) != 0)
                continue;
            auto *p = dynamic_cast<PgPrepared *>(made.get());
            if (!p)
                continue;
            if (!p->pending()) {
                // A kept one that may run ahead goes as its run, which the
                // open's prepare of the text takes (prepare_run); any other
                // gives its statement back.
                if (p->may_run_ahead(static_cast<int>(values.texts.size()), transaction())) {
                    made.release();
                    batch.push_back(
                        {text, ReadAhead{std::unique_ptr<PgPrepared>(p), std::move(values)}, nullptr, true});
                }
                continue;
            }
            const EsqlTranslation &tr = p->translation();
            if (tr.verb != EsqlTranslation::Select || tr.locks || !tr.unique_columns.empty() ||
                tr.params != static_cast<int>(values.texts.size()))
                continue;
            made.release();
            batch.push_back({text, ReadAhead{std::unique_ptr<PgPrepared>(p), std::move(values)}, nullptr});
        }
        return batch;
    }

    bool send_batch(const AheadBatch &batch)
    {
        for (const AheadSelect &b : batch) {
            const bool sent = b.kept != nullptr ? b.kept->send_run(conn_, b.ahead.values)
                : b.reused                      ? b.ahead.statement->send_run(conn_, b.ahead.values)
                                                : b.ahead.statement->send_first_run(conn_, b.ahead.values);
            if (!sent)
                return false;
        }
        return true;
    }

    // The selects of a failed batch, `answered` of whose commands (from the
    // first) succeeded: those prepared for it are dropped.
    static void batch_failed(AheadBatch &batch, size_t answered)
    {
        size_t at = 0;
        for (AheadSelect &b : batch) {
            if (b.kept == nullptr && !b.reused)
                b.ahead.statement->ahead_failed(at < answered);
            at += b.commands();
        }
    }

    // Keeps the rows of each select of the batch, whose results begin at
    // `first` of `results`.
    void keep_batch(AheadBatch &batch, std::vector<Result> &results, size_t first)
    {
        size_t at = first;
        for (AheadSelect &b : batch) {
            if (b.kept != nullptr) {
                reads_ahead_.by_statement.push_back(
                    {b.kept, std::move(b.ahead.values), transaction(), std::move(results.at(at))});
            } else if (b.reused) {
                b.ahead.statement->ran_ahead_again(std::move(results.at(at)));
                reads_ahead_.by_text.emplace(b.text, std::move(b.ahead));
            } else {
                PgPrepared &p = *b.ahead.statement;
                if (p.ran_ahead(results.at(at + 1).get(), std::move(results.at(at + 2))) == 0)
                    reads_ahead_.by_text.emplace(b.text, std::move(b.ahead));
            }
            at += b.commands();
        }
    }

    // The rows run ahead for the statement, taken into `rows` when its open
    // binds the values they ran with in the same transaction: true then.
    // Whatever the open, they are no longer kept.
    bool take_run_ahead(const PgPrepared *statement, const EsqlSqlda *in, Result *rows)
    {
        auto &kept = reads_ahead_.by_statement;
        auto it = std::find_if(kept.begin(), kept.end(), [statement](const RunAhead &r) { return r.statement == statement; });
        if (it == kept.end())
            return false;
        RunAhead run = std::move(*it);
        kept.erase(it);
        AheadValues bound;
        if (run.transaction != transaction() || ahead_values(in, &bound) != 0 || bound != run.values)
            return false;
        *rows = std::move(run.rows);
        return true;
    }

    // A statement freed: rows run ahead for it go with it, and selects
    // armed to run it with the next write.
    void drop_run_ahead(const PgPrepared *statement)
    {
        if (carried_ && std::any_of(carried_->batch.begin(), carried_->batch.end(),
                                    [statement](const AheadSelect &b) { return b.kept == statement; }))
            carried_.reset();
        auto &kept = reads_ahead_.by_statement;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [statement](const RunAhead &r) { return r.statement == statement; }),
                   kept.end());
    }

    // Whether each select's rows are held already, read ahead with the
    // values it gives in this transaction (nothing written since).
    bool held_ahead(const std::vector<EsqlReadAheadSelect> &selects) const
    {
        for (const EsqlReadAheadSelect &select : selects) {
            AheadValues values;
            if (ahead_values(select.in, &values) != 0)
                return false;
            if (select.statement != nullptr) {
                const auto *p = dynamic_cast<const PgPrepared *>(esql_prepared_of(select.statement));
                const auto &kept = reads_ahead_.by_statement;
                if (p == nullptr || std::none_of(kept.begin(), kept.end(), [&](const RunAhead &r) {
                        return r.statement == p && r.transaction == transaction() && r.values == values;
                    }))
                    return false;
                continue;
            }
            const auto it = reads_ahead_.by_text.find(select.text);
            if (it == reads_ahead_.by_text.end() || !(it->second.values == values))
                return false;
        }
        return true;
    }

    int32_t read_ahead(const std::vector<EsqlReadAheadSelect> &selects) override
    {
        return read_ahead_for_inserts(selects, {});
    }

    // The serial look-ups of the tables not known yet go after the selects
    // (none without a select to travel with), guarded as the look-up of an
    // insert's prepare would be (a read), and answer those prepares
    // (serial_column). A failed pipeline keeps none.
    int32_t read_ahead_for_inserts(const std::vector<EsqlReadAheadSelect> &selects,
                                   const std::vector<std::string> &insert_tables) override
    {
        // Selects all read ahead already, with the same values, keep their
        // rows: their runs again would read the same.
        if (!selects.empty() && insert_tables.empty() && held_ahead(selects)) {
            esql_set_status(0);
            return 0;
        }
        reads_ahead_.clear();
        if (!in_transaction_ && !want_transaction_) {
            // Outside a transaction nothing would end what was read: each
            // select runs when it is opened.
            esql_set_status(0);
            return 0;
        }
        AheadBatch batch = ahead_batch(selects);
        if (batch.empty()) {
            esql_set_status(0);
            return 0;
        }
        const std::vector<std::string> lookups = serials_to_ask(insert_tables);
        std::vector<Result> results;
        size_t answered = 0;
        const size_t batch_size = batch_commands(batch);
        const int32_t rc = run(
            [&] {
                if (!send_batch(batch))
                    return false;
                for (const std::string &key : lookups) {
                    const char *value = key.c_str();
                    if (PQsendQueryParams(conn_, kPgSerialLookup, 1, nullptr, &value, nullptr, nullptr, 0) != 1)
                        return false;
                }
                return true;
            },
            static_cast<int>(batch_size + lookups.size()), true, &results, false, false, &answered);
        if (rc != 0) {
            batch_failed(batch, answered);
            if (rc == -908)
                return rc;
            esql_set_status(0);
            return 0;
        }
        keep_batch(batch, results, 0);
        for (size_t i = 0; i < lookups.size(); ++i)
            serials_ahead_[lookups[i]] = serial_of(results.at(batch_size + i).get());
        esql_set_status(0);
        return 0;
    }

    // The statements as execute_immediate runs them, one after the other,
    // their statuses not asked, then the selects read ahead. In a
    // transaction that has changed something, for one write without
    // parameters and lock waits around it, the write, the lock waits after
    // it and the selects go in one round trip under the write's savepoint;
    // the lock waits before it travel with it, as they would with its own
    // run. When something there fails, what the savepoint undid and what
    // came after the failure run one by one as before, so that every
    // statement has the effect its own run would have had: a failed write
    // is not run again, a write undone by a failure after it is.
    int32_t execute_then_read_ahead(const std::vector<std::string> &statements,
                                    const std::vector<EsqlReadAheadSelect> &selects) override
    {
        struct Part {
            std::string sql; // the lock wait's setting, the write's text as sent
        };
        std::vector<Part> parts;
        size_t write_at = statements.size();
        bool together =
            in_transaction_ && !ahead_on_ && ahead_pending_ == 0 && ahead_status_ == 0 && !copy_.active && !lost(conn_);
        for (size_t i = 0; together && i < statements.size(); ++i) {
            EsqlTranslation tr;
            std::string error;
            bool looked_up = false;
            auto serials = [&looked_up](const std::string &) {
                looked_up = true;
                return EsqlSerialColumn{};
            };
            if (esql_translate(statements[i], EsqlFlavour::Pg, serials, &tr, &error) != 0 || looked_up) {
                together = false;
            } else if (tr.kind == EsqlTranslation::LockWait) {
                parts.push_back({lock_wait_setting(tr)});
            } else if (tr.kind == EsqlTranslation::Statement && write_at == statements.size() && tr.params == 0 &&
                       (tr.verb == EsqlTranslation::Delete || tr.verb == EsqlTranslation::Update) &&
                       !changes_schema(tr)) {
                write_at = i;
                parts.push_back({tr.text});
            } else {
                together = false;
            }
        }
        together = together && write_at < statements.size();
        auto one_by_one = [&](size_t from) -> int32_t {
            for (size_t i = from; i < statements.size(); ++i) {
                std::unique_ptr<EsqlPrepared> prepared;
                const int32_t rc = prepare_run(statements[i], nullptr, nullptr, false, &prepared);
                if (rc == -908)
                    return rc;
            }
            return read_ahead(selects);
        };
        if (!together)
            return one_by_one(0);
        for (size_t i = 0; i < write_at; ++i)
            (void)setting("lock_timeout", parts[i].sql);
        // As the write's own run: under its savepoint, in a transaction
        // counted as changed (a lock wait made in it does that).
        AheadBatch batch = dirty_ ? ahead_batch(selects) : AheadBatch{};
        if (batch.empty())
            return one_by_one(write_at);
        const size_t in_line = parts.size() - write_at;
        std::vector<Result> results;
        size_t answered = 0;
        const int32_t rc = run(
            [&] {
                for (size_t i = write_at; i < parts.size(); ++i)
                    if (PQsendQueryParams(conn_, parts[i].sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
                        return false;
                return send_batch(batch);
            },
            static_cast<int>(in_line + batch_commands(batch)), false, &results, false, false, &answered);
        if (rc != 0) {
            batch_failed(batch, answered > in_line ? answered - in_line : 0);
            if (rc == -908)
                return rc;
            // Nothing answered: the write failed (its failure is the caller's
            // to ignore); else the savepoint undid it with what failed later.
            return one_by_one(answered == 0 ? write_at + 1 : write_at);
        }
        // The lock waits set after the write hold for the session; the
        // transaction's rollback undoes them, so they are given again then.
        for (size_t i = write_at + 1; i < parts.size(); ++i) {
            settings_["lock_timeout"] = parts[i].sql;
            settings_to_restore_ = true;
        }
        keep_batch(batch, results, in_line);
        esql_set_status(0);
        return 0;
    }

    // The selects go with the next write of this transaction that runs a
    // statement kept prepared, once its savepoint is released, under a
    // savepoint of their own (see run_carrying); any selects armed before
    // are dropped. All or none go: selects carried in part would be sent
    // again whole by a read-ahead of them all. An empty list tells whether
    // the selects armed last went with a write and their rows were kept.
    bool read_ahead_with_next_write(const std::vector<EsqlReadAheadSelect> &selects) override
    {
        const bool read = carried_read_;
        carried_read_ = false;
        carried_.reset();
        if (selects.empty() || !in_transaction_ || ahead_on_ || ahead_status_ != 0 || copy_.active)
            return read && selects.empty();
        AheadBatch batch = ahead_batch(selects);
        if (batch.size() != selects.size())
            return false;
        carried_ = std::make_unique<CarriedReads>(CarriedReads{std::move(batch), transaction(), generation_});
        return false;
    }

    // A kept statement's run (one command) as run() runs it. A write in the
    // transaction the selects were armed in (nothing discarded since)
    // carries them: after its own savepoint is released they follow under
    // a savepoint of their own in the same round trip, seeing what it
    // wrote. Its result and failure are those of its own run; a failed
    // write makes the server skip them, and a select that fails is undone
    // to its savepoint: in either case none is kept and each runs at its
    // open as before.
    int32_t run_carrying(const std::function<bool()> &send, bool read_only, std::vector<Result> *results)
    {
        if (read_only || !carried_)
            return run(send, 1, read_only, results);
        const std::unique_ptr<CarriedReads> carried = std::move(carried_);
        AheadBatch &batch = carried->batch;
        // A statement prepared before runs ahead only as it could when armed.
        const bool may = std::all_of(batch.begin(), batch.end(), [this](const AheadSelect &b) {
            return b.kept == nullptr ||
                b.kept->may_run_ahead(static_cast<int>(b.ahead.values.texts.size()), transaction());
        });
        if (!may || carried->transaction != transaction() || carried->generation != generation_ || ahead_on_ ||
            copy_.active)
            return run(send, 1, read_only, results);
        const std::function<bool()> reads = [this, &batch] {
            return PQsendQueryPrepared(conn_, kGuardSet, 0, nullptr, nullptr, nullptr, 0) == 1 &&
                send_batch(batch) && PQsendQueryPrepared(conn_, kGuardRelease, 0, nullptr, nullptr, nullptr, 0) == 1;
        };
        std::vector<Result> after;
        const int32_t rc = run(send, 1, read_only, results, false, false, nullptr, nullptr, 0, &reads, &after);
        if (rc != 0) {
            batch_failed(batch, 0);
            return rc;
        }
        const size_t commands = batch_commands(batch);
        size_t answered = 0;
        while (answered < after.size() && result_ok(after[answered].get()))
            ++answered;
        if (answered == commands + 2) {
            keep_batch(batch, after, 1);
            carried_read_ = true;
            return 0;
        }
        batch_failed(batch, answered > 0 ? answered - 1 : 0);
        if (!after.empty()) {
            // The write stands; what the selects' failure aborted is undone.
            Result r(PQexec(conn_, kGuardUndo));
        }
        if (lost(conn_))
            return connection_lost();
        return 0;
    }

    // Index name, uniqueness, table and columns in index order.
    static constexpr const char *kIndexQuery =
        "SELECT upper(ic.relname), x.indisunique, upper(tc.relname), upper(a.attname) "
        "FROM pg_index x JOIN pg_class ic ON ic.oid = x.indexrelid JOIN pg_class tc ON tc.oid = x.indrelid "
        "CROSS JOIN LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
        "JOIN pg_attribute a ON a.attrelid = tc.oid AND a.attnum = k.attnum "
        "WHERE tc.relnamespace = current_schema()::regnamespace AND ";

    static void collect(const std::vector<std::vector<std::string>> &rows, std::vector<EsqlIndexInfo> *indexes,
                        std::string *table)
    {
        for (const auto &r : rows) {
            if (indexes->empty() || indexes->back().name != r[0]) {
                EsqlIndexInfo info;
                info.name = r[0];
                info.unique = r[1] == "t";
                indexes->push_back(std::move(info));
                if (table)
                    *table = r[2];
            }
            indexes->back().columns.push_back(r[3]);
        }
    }

    int32_t table_indexes(const std::string &table, std::vector<EsqlIndexInfo> *indexes) override
    {
        std::vector<std::vector<std::string>> rows;
        if (int32_t rc = catalog_query(std::string(kIndexQuery) + "tc.relname = lower($1) ORDER BY ic.relname, k.ord",
                                       {table}, &rows))
            return rc;
        collect(rows, indexes, nullptr);
        esql_set_status(0);
        return 0;
    }

    int32_t index_info(const std::string &index, std::string *table, EsqlIndexInfo *info) override
    {
        std::vector<std::vector<std::string>> rows;
        if (int32_t rc =
                catalog_query(std::string(kIndexQuery) + "ic.relname = lower($1) ORDER BY k.ord", {index}, &rows))
            return rc;
        std::vector<EsqlIndexInfo> found;
        collect(rows, &found, table);
        if (found.empty()) {
            esql_set_status(100);
            return 100;
        }
        *info = std::move(found[0]);
        esql_set_status(0);
        return 0;
    }

private:
    PGconn *conn_;
    std::shared_ptr<PgEngineLink> link_;
    bool want_transaction_ = false;
    bool in_transaction_ = false;
    bool dirty_ = false; // the open transaction has run a statement that may change something
    // The statements that set and release a statement's savepoint (see run).
    static constexpr const char *kGuardSet = "vpdm_guard_set";
    static constexpr const char *kGuardRelease = "vpdm_guard_release";
    // Undoes what ran since the statement's savepoint and ends it.
    static constexpr const char *kGuardUndo =
        "ROLLBACK TO SAVEPOINT vpdm_statement; RELEASE SAVEPOINT vpdm_statement";
    bool guard_prepared_ = false; // both are prepared on the connection
    CopyStream copy_;
    EsqlSavepoints savepoints_;
    std::string clock_;              // the transaction's clock, once asked
    uint64_t clock_transaction_ = 0; // the transaction_serial_ it was asked in
    long statements_ = 0;
    std::vector<std::string> deallocate_;
    uint64_t transaction_serial_ = 1; // counts transactions begun
    PgStatementCache kept_;
    // Selects run ahead (read_ahead), their rows not yet opened, with the
    // values they ran with: those prepared for it by their texts, and those
    // prepared before by their statements.
    struct ReadsAhead {
        std::unordered_map<std::string, ReadAhead> by_text;
        std::vector<RunAhead> by_statement;
        bool empty() const { return by_text.empty() && by_statement.empty(); }
        void clear()
        {
            by_text.clear();
            by_statement.clear();
        }
    };
    ReadsAhead reads_ahead_;
    // Selects armed to go with the next write (read_ahead_with_next_write).
    struct CarriedReads {
        AheadBatch batch;
        uint64_t transaction = 0;
        uint64_t generation = 0;
    };
    std::unique_ptr<CarriedReads> carried_;
    bool carried_read_ = false; // the selects armed last went with a write and were kept
    uint64_t generation_ = 1; // counts the times the caches were emptied
    bool schema_changed_ = false; // the open transaction changed the schema
    std::string last_state_;      // the SQLSTATE of the last failed call
    std::map<std::string, EsqlSerialColumn> serials_;
    // Serial look-ups read ahead in this transaction, not asked for yet, by
    // table (dropped with the transaction and by any change of the schema).
    std::map<std::string, EsqlSerialColumn> serials_ahead_;
    std::map<std::string, EsqlUniqueKeys> unique_keys_;
    std::map<unsigned, std::set<int>> serial_attnums_;
    bool serial_function_ = false;
    std::map<std::string, std::string> settings_;
    std::vector<std::string> unsent_settings_; // keys of settings_ the server has not been sent yet
    bool settings_to_restore_ = false;
    bool ahead_on_ = false;     // inserts may be sent ahead
    size_t ahead_depth_ = 0;    // the savepoints set when sending ahead began
    int ahead_pending_ = 0;     // rows of inserts sent ahead not yet sent to the server
    std::vector<AheadRows> ahead_rows_;                      // by statement text, in their first row's order
    std::unordered_map<std::string, size_t> ahead_by_text_; // their place there (npos: the text cannot go ahead)
    bool ahead_failed_ = false; // one has failed since sending ahead began
    int32_t ahead_status_ = 0;  // the status of the one that aborted the transaction (0: none)
    std::string ahead_message_;
    static constexpr int kAheadLimit = 4000;
    static constexpr int kAheadRowsPerInsert = 500;
};

// Whether the rows of a result differ in the given columns.
bool rows_differ(const PGresult *r, const std::vector<int> &columns)
{
    const int rows = PQntuples(r);
    if (rows < 2)
        return true;
    std::unordered_set<std::string> seen;
    seen.reserve(static_cast<size_t>(rows));
    std::string key;
    for (int row = 0; row < rows; ++row) {
        key.clear();
        for (const int c : columns) {
            key += PQgetisnull(r, row, c) ? 'N' : 'V';
            key.append(PQgetvalue(r, row, c), static_cast<size_t>(PQgetlength(r, row, c)));
            key += '\0';
        }
        if (!seen.insert(key).second)
            return false;
    }
    return true;
}

PgPrepared::~PgPrepared()
{
    if (pending_)
        return; // never on the server (nor read ahead as one prepared)
    if (PgEngine *engine = link_->engine)
        engine->drop_run_ahead(this);
    // Without its engine the statement went with the connection's session.
    if (PgEngine *engine = link_->engine)
        engine->give_back(text_, generation_, release());
}

// A statement the server refuses to run as it was prepared (the schema
// changed under it) is prepared afresh and run once more: the caller sees
// the outcome of the statement as it reads now.
int32_t PgPrepared::run(const EsqlSqlda *in, Result *result)
{
    PgEngine *const engine = link_->engine;
    if (!engine)
        return esql_set_error(-908, "connection lost: the statement's connection is closed");
    if (columns_unsure_)
        if (int32_t st = take_fresh())
            return st;
    const bool older = pending_ ? pending_older_ : transaction_ == 0 || transaction_ != engine->transaction();
    int32_t rc = send(in, result);
    if (prepare_failed_)
        return rc;
    if (rc != 0 && rc != -908 && engine->plan_went_stale(older)) {
        if (int32_t st = take_fresh())
            return st;
        rc = send(in, result);
    }
    if (rc == 0 && !tr_.unique_columns.empty() && *result && !rows_differ(result->get(), tr_.unique_columns)) {
        // The key that made DISTINCT needless is gone (another session's
        // change): the text is prepared again as it stands now.
        engine->forget_unique_keys();
        if (int32_t st = take_fresh())
            return st;
        rc = send(in, result);
    }
    if (rc == 0 && engine->transaction() != 0) {
        // The run locked what it reads: its columns hold for the transaction.
        transaction_ = engine->transaction();
        describe_again_ = false;
    }
    if (PgEngine::changes_schema(tr_))
        engine->schema_changes();
    return rc;
}

// Prepares the text afresh in place of the statement prepared before.
int32_t PgPrepared::take_fresh()
{
    PgEngine *const engine = link_->engine;
    PgKeptStatement fresh;
    if (int32_t st = engine->prepare_fresh(text_, &fresh)) {
        generation_ = 0; // not to be kept
        return st;
    }
    engine->forget(name_);
    name_ = std::move(fresh.name);
    tr_ = std::move(fresh.tr);
    columns = std::move(fresh.columns);
    types = std::move(fresh.types);
    is_select = fresh.is_select;
    generation_ = engine->generation();
    transaction_ = fresh.transaction;
    describe_again_ = false;
    columns_unsure_ = false;
    return 0;
}

// The columns of a select kept from another transaction are asked of the
// server again (one round trip, no parse); one whose columns changed is
// prepared afresh.
int32_t PgPrepared::describe()
{
    if (columns_unsure_ && link_->engine)
        if (int32_t st = take_fresh())
            return st;
    if (!describe_again_) {
        esql_set_status(0);
        return 0;
    }
    PgEngine *const engine = link_->engine;
    if (!engine)
        return esql_set_error(-908, "connection lost: the statement's connection is closed");
    std::vector<Result> results;
    int32_t rc = engine->run([&] { return PQsendDescribePrepared(engine->conn(), name_.c_str()) == 1; }, 1, true,
                             &results);
    if (rc == -908)
        return rc;
    if (rc != 0) {
        if (!engine->plan_went_stale(false))
            return rc;
        if (int32_t st = take_fresh())
            return st;
    }
    transaction_ = engine->transaction();
    describe_again_ = false;
    esql_set_status(0);
    return 0;
}

// Runs the statement.
int32_t PgPrepared::param_text(size_t i, const EsqlVar &var)
{
    Source &source = sources_[i];
    const bool null = (var.sqlind && *var.sqlind < 0) || !var.sqldata;
    std::string &t = texts_[i];
    if (source.known && var.sqltype == source.type && var.sqllen == source.length && null == source.null &&
        (null || esql_input_same(var, source.bytes.data(), source.bytes.size()))) {
        values_[i] = source.text_null ? nullptr : t.c_str();
        return 0;
    }
    EsqlValue v;
    if (int32_t rc = esql_input_value(var, &v))
        return rc;
    // The text made, compared with the last run's where it is made in place.
    const bool was_null = values_[i] == nullptr;
    bool same = false;
    switch (v.kind) {
    case EsqlValue::Null:
        same = was_null;
        t.clear();
        break;
    case EsqlValue::Integer: {
        char buffer[24];
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v.integer);
        const std::string_view made(buffer, static_cast<size_t>(r.ptr - buffer));
        same = !was_null && t == made;
        if (!same)
            t.assign(made);
        break;
    }
    case EsqlValue::Real: {
        std::string made;
        append_real(v.real, &made);
        same = !was_null && t == made;
        if (!same)
            t.swap(made);
        break;
    }
    case EsqlValue::Text: {
        const std::string_view made(v.text, v.size);
        same = !was_null && t == made;
        if (!same)
            t.assign(made);
        break;
    }
    }
    values_[i] = v.kind == EsqlValue::Null ? nullptr : t.c_str();
    // A column whose text stayed the same is remembered; one that changes
    // is read afresh each run.
    const size_t span = null ? 0 : esql_input_span(var);
    source.known = same && (null || span > 0);
    if (source.known) {
        source.null = null;
        source.text_null = v.kind == EsqlValue::Null;
        source.type = var.sqltype;
        source.length = var.sqllen;
        source.bytes.assign(null ? "" : var.sqldata, span);
    }
    return 0;
}

int32_t PgPrepared::send(const EsqlSqlda *in, Result *result)
{
    PgEngine *const engine = link_->engine; // run() saw it alive
    const int given = in ? in->sqld : 0;
    // Whatever fails before the run is sent comes after a prepare of its own.
    if (given != tr_.params) {
        if (int32_t st = prepare_alone())
            return st;
        return esql_set_error(-254, "too many or too few host variables");
    }
    std::vector<std::string> &texts = texts_;
    std::vector<const char *> &values = values_;
    // The parameter count never changes: the texts and their sources are
    // made once and kept from run to run.
    const bool same_count = texts.size() == static_cast<size_t>(given);
    texts.resize(static_cast<size_t>(given));
    values.resize(static_cast<size_t>(given), nullptr);
    sources_.resize(static_cast<size_t>(given));
    const unsigned char *const changed = same_count && in != nullptr && in->changed != nullptr &&
            in->previous_fill != 0 && in->previous_fill == texts_fill_
        ? in->changed
        : nullptr;
    texts_fill_ = 0; // until every text is made
    for (int i = 0; i < given; ++i) {
        if (changed != nullptr && changed[i] == 0)
            continue;
        if (int32_t rc = param_text(static_cast<size_t>(i), in->sqlvar[i])) {
            // What was read before the failure is not known to be kept.
            for (Source &s : sources_)
                s.known = false;
            if (pending_) {
                const std::string message = esql_ca()->sqlerrm;
                if (int32_t st = prepare_alone())
                    return st;
                esql_set_error(rc, message);
            }
            return rc;
        }
    }
    texts_fill_ = in != nullptr ? in->fill : 0;
    std::vector<Result> &results = results_;
    PGconn *conn = engine->conn();
    const bool read_only = tr_.verb == EsqlTranslation::Select && !tr_.locks;
    if (pending_)
        return send_with_prepare(values.data(), given, read_only, result);
    if (engine->may_send_ahead(tr_)) {
        result->reset(); // no result: the insert went ahead
        return engine->send_ahead_row(tr_.text, texts, values);
    }
    // The call's arguments travel in one place, so that the sender fits in
    // the std::function without a block of its own.
    struct Call {
        PGconn *conn;
        const char *name;
        int given;
        const char *const *values;
    } const call{conn, name_.c_str(), given, values.data()};
    int32_t rc = engine->run_carrying(
        [&call] {
            return PQsendQueryPrepared(call.conn, call.name, call.given, call.values, nullptr, nullptr, 0) == 1;
        },
        read_only, &results);
    if (rc)
        return rc;
    *result = std::move(results.at(0));
    results.clear();
    return 0;
}

// The first run of a statement not yet prepared, its prepare and its
// description in the same round trip.
int32_t PgPrepared::send_with_prepare(const char *const *values, int given, bool read_only, Result *result)
{
    PgEngine *const engine = link_->engine;
    pending_ = false;
    struct Call {
        PGconn *conn;
        const char *name;
        const char *text;
        int given;
        const char *const *values;
    } const call{engine->conn(), name_.c_str(), tr_.text.c_str(), given, values};
    std::vector<Result> &results = results_;
    size_t answered = 0;
    int32_t rc = 0;
    if (engine->prepares_apart(read_only)) {
        // A write whose prepare alone would go unguarded: it still does, in
        // the same round trip, ahead of the run's savepoint.
        const std::function<bool()> prepare = [&call] {
            return PQsendPrepare(call.conn, call.name, call.text, 0, nullptr) == 1 &&
                PQsendDescribePrepared(call.conn, call.name) == 1;
        };
        rc = engine->run(
            [&call] {
                return PQsendQueryPrepared(call.conn, call.name, call.given, call.values, nullptr, nullptr, 0) == 1;
            },
            3, read_only, &results, false, false, &answered, &prepare, 2);
    } else {
        rc = engine->run(
            [&call] {
                return PQsendPrepare(call.conn, call.name, call.text, 0, nullptr) == 1 &&
                    PQsendDescribePrepared(call.conn, call.name) == 1 &&
                    PQsendQueryPrepared(call.conn, call.name, call.given, call.values, nullptr, nullptr, 0) == 1;
            },
            3, read_only, &results, false, false, &answered);
    }
    if (rc != 0 && answered < 2) {
        prepare_went_wrong(answered == 1);
        results.clear();
        return rc;
    }
    PgKeptStatement k;
    if (rc != 0) {
        // The run failed: the columns are taken where that asks nothing more
        // of the server, else learnt before the statement is used again.
        columns_unsure_ = engine->described(results.at(1).get(), tr_, false, &k) != 0;
    } else if (const int32_t st = engine->described(results.at(1).get(), tr_, true, &k)) {
        // As its prepare would have failed: a read only has run.
        prepare_went_wrong(true);
        results.clear();
        return st;
    }
    is_select = k.is_select;
    columns = std::move(k.columns);
    types = std::move(k.types);
    if (rc == 0)
        *result = std::move(results.at(2));
    results.clear();
    return rc;
}

int32_t PgPrepared::ran_ahead(const PGresult *description, Result rows)
{
    PgEngine *const engine = link_->engine;
    PgKeptStatement k;
    if (const int32_t st = engine->described(description, tr_, true, &k)) {
        // As its prepare would have failed: a read only has run.
        prepare_went_wrong(true);
        return st;
    }
    pending_ = false;
    is_select = k.is_select;
    columns = std::move(k.columns);
    types = std::move(k.types);
    // As its run in this transaction leaves it.
    if (engine->transaction() != 0) {
        transaction_ = engine->transaction();
        describe_again_ = false;
    }
    rows_ = std::move(rows);
    next_ = 0;
    rows_ahead_ = true;
    return 0;
}

// Prepares a statement not yet prepared in a round trip of its own; 0 when
// there is none to prepare.
int32_t PgPrepared::prepare_alone()
{
    if (!pending_)
        return 0;
    pending_ = false;
    PgKeptStatement k;
    if (int32_t st = link_->engine->prepare_named(name_, tr_, &k)) {
        prepare_went_wrong(false);
        return st;
    }
    is_select = k.is_select;
    columns = std::move(k.columns);
    types = std::move(k.types);
    transaction_ = k.transaction;
    return 0;
}

// The prepare sent with the first run failed; `on_server`: the statement
// was made there all the same (its description failed).
void PgPrepared::prepare_went_wrong(bool on_server)
{
    prepare_failed_ = true;
    if (on_server)
        link_->engine->forget(name_);
    name_.clear();
}

int32_t PgPrepared::row_to(const PGresult *r, int row, EsqlSqlda *out)
{
    if (!out)
        return 0;
    const int n = std::min(static_cast<int>(out->sqld), PQnfields(r));
    for (int i = 0; i < n; ++i) {
        EsqlValue v;
        if (!PQgetisnull(r, row, i)) {
            v.kind = EsqlValue::Text;
            v.text = PQgetvalue(r, row, i);
            v.size = static_cast<size_t>(PQgetlength(r, row, i));
            const unsigned type = i < static_cast<int>(types.size()) ? types[static_cast<size_t>(i)] : 0;
            if (type == OID_INT2 || type == OID_INT4 || type == OID_INT8) {
                v.kind = EsqlValue::Integer;
                v.integer = std::strtoll(v.text, nullptr, 10);
            } else if (type == OID_BOOL) {
                v.size = 1;
            }
        }
        if (int32_t rc = esql_output_value(&out->sqlvar[i], v))
            return rc;
    }
    return 0;
}

int32_t PgPrepared::open(const EsqlSqlda *in)
{
    if (rows_ahead_) {
        rows_ahead_ = false;
        next_ = 0;
        esql_set_status(0);
        return 0;
    }
    close();
    Result r;
    if (PgEngine *engine = link_->engine; engine && engine->take_run_ahead(this, in, &r)) {
        // As its own run in this transaction leaves it.
        transaction_ = engine->transaction();
        describe_again_ = false;
    } else if (int32_t rc = run(in, &r)) {
        return rc;
    }
    rows_ = std::move(r);
    next_ = 0;
    esql_set_status(0);
    return 0;
}

int32_t PgPrepared::fetch(EsqlSqlda *out)
{
    if (!rows_ || next_ >= PQntuples(rows_.get())) {
        esql_set_status(100);
        return 100;
    }
    if (int32_t rc = row_to(rows_.get(), next_++, out))
        return rc;
    esql_ca()->sqlerrd[2] += 1;
    esql_set_status(0);
    return 0;
}

int32_t PgPrepared::execute(const EsqlSqlda *in, EsqlSqlda *out)
{
    Result r;
    if (int32_t rc = run(in, &r))
        return rc;
    if (!r) { // sent ahead: one row, its result read later
        esql_set_status(0);
        esql_ca()->sqlerrd[1] = 0;
        esql_ca()->sqlerrd[2] = 1;
        return 0;
    }
    int32_t status = 0;
    const int rows = PQntuples(r.get());
    int32_t touched = 0, serial = 0;
    if (is_select) {
        if (rows == 0)
            status = 100;
        else if (rows > 1)
            return esql_set_error(-284, "a subquery has returned not exactly one row");
        else if ((status = row_to(r.get(), 0, out)) != 0)
            return status;
        touched = rows;
    } else if (tr_.verb == EsqlTranslation::Insert || tr_.verb == EsqlTranslation::Update ||
               tr_.verb == EsqlTranslation::Delete) {
        touched = std::atoi(PQcmdTuples(r.get()));
        if (tr_.verb == EsqlTranslation::Insert && !tr_.serial_column.empty() && rows > 0)
            serial = std::atoi(PQgetvalue(r.get(), rows - 1, 0));
        if (touched == 0)
            status = 100;
    }
    esql_set_status(status);
    esql_ca()->sqlerrd[1] = serial;
    esql_ca()->sqlerrd[2] = touched;
    return status;
}

// The maintenance database of the server, for CREATE and DROP DATABASE.
int32_t maintenance(const EsqlTarget &target, const EsqlLogin &login, const std::string &sql)
{
    if (!esql_valid_identifier(target.database))
        return esql_set_error(-201, "invalid database name");
    int32_t status = 0;
    PGconn *conn = open_connection("postgres", target.server, login, &status);
    if (!conn)
        return status;
    Result r(PQexec(conn, sql.c_str()));
    status = result_ok(r.get()) ? 0 : status_of_result(conn, r.get());
    PQfinish(conn);
    return status;
}

} // namespace

std::unique_ptr<EsqlEngine> esql_pg_connect(const std::string &database, const std::string &server,
                                            const EsqlLogin &login, int32_t *status)
{
    PGconn *conn = open_connection(database, server, login, status);
    if (!conn)
        return nullptr;
    return std::make_unique<PgEngine>(conn);
}

int32_t esql_pg_create(const EsqlTarget &target, const EsqlLogin &login)
{
    return maintenance(target, login,
                       "CREATE DATABASE " + lower(target.database) +
                           " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
}

int32_t esql_pg_drop(const EsqlTarget &target, const EsqlLogin &login)
{
    return maintenance(target, login, "DROP DATABASE " + lower(target.database) + " WITH (FORCE)");
}
