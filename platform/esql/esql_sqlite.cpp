// platform/esql/esql_sqlite.cpp — the SQLite engine, the embedded default.
//
// Notes:
//  - The database is a file that must exist; the connection runs in WAL mode
//    with a busy timeout of 30 s (SET LOCK MODE changes it), case-sensitive
//    LIKE and foreign keys off. The timeout is kept by our own busy handler
//    (the same back-off as SQLite's), which also counts the lock waits it
//    begins (esql_lock_waits), so a test can step on them.
//  - The transaction the layer above keeps "always open" starts lazily:
//    begin() only notes the wish, and the first statement that runs issues
//    BEGIN. Commit and rollback send nothing when no transaction started.
//  - A write after reads that meets another writer's lock restarts the
//    (read-only) transaction as a writer, so it waits like a first write
//    instead of failing at once (see restart_for_write).
//  - A SERIAL column is the table's INTEGER PRIMARY KEY AUTOINCREMENT, so a
//    drawn value is never drawn again; the dialect turns an inserted 0 into
//    NULL, which draws the next value (last_insert_rowid gives it back).
//  - CHAR(n) columns are declared COLLATE RTRIM; fixed text is sent without
//    its trailing blanks and padded again when fetched.
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/esql/esql_dialect.h"
#include "platform/esql/esql_engine.h"
#include "platform/esql/esql_local_clock.h"
#include "platform/esql/esql_sqlite_memory.h"
#include "platform/esql/esql_sqlite_savepoints.h"

namespace {

// The server's status for an SQLite result code and message.
int32_t status_of(sqlite3 *db, int rc)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int32_t code = -1;
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_ROWID)
            code = -268;
        else if (ext == SQLITE_CONSTRAINT_UNIQUE)
            code = -239;
        else if (ext == SQLITE_CONSTRAINT_NOTNULL)
            code = -391;
        else if (ext == SQLITE_CONSTRAINT_CHECK)
            code = -1279; // the only checks are the lengths of fixed text
        else
            code = -530;
        break;
    case SQLITE_BUSY:
        // A stale snapshot can never get the lock by waiting: a deadlock.
        code = ext == SQLITE_BUSY_SNAPSHOT ? -143 : -263;
        break;
    case SQLITE_LOCKED:
        code = -143;
        break;
    case SQLITE_CANTOPEN:
        code = -329;
        break;
    case SQLITE_NOMEM:
        code = -208;
        break;
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        code = -254;
        break;
    case SQLITE_ERROR:
        if (std::strncmp(msg, "no such table", 13) == 0)
            code = -206;
        else if (std::strncmp(msg, "no such column", 14) == 0)
            code = -217;
        else if (std::strstr(msg, "syntax error"))
            code = -201;
        else if (std::strstr(msg, "already exists"))
            code = -310;
        else
            code = -1;
        break;
    default:
        code = -1;
        break;
    }
    return esql_set_error(code, msg);
}

// Original type code and length from a declared column type.
EsqlColumnInfo describe_decltype(const char *decl, const char *name)
{
    EsqlColumnInfo col;
    col.name = name ? name : "";
    std::string d = esql_upper(decl ? decl : "");
    auto arg = [&](size_t which) -> int {
        size_t open = d.find('(');
        if (open == std::string::npos)
            return -1;
        const char *p = d.c_str() + open + 1;
        for (size_t i = 0; i < which; ++i) {
            p = std::strchr(p, ',');
            if (!p)
                return -1;
            ++p;
        }
        return std::atoi(p);
    };
    if (d.rfind("CHAR", 0) == 0 || d.rfind("CHARACTER", 0) == 0) {
        col.type = ESQL_CHAR;
        col.length = arg(0) > 0 ? arg(0) : 1;
    } else if (d.rfind("VARCHAR", 0) == 0) {
        col.type = ESQL_VARCHAR;
        col.length = arg(0) > 0 ? arg(0) : 255;
    } else if (d.rfind("DECIMAL", 0) == 0) {
        col.type = ESQL_DECIMAL;
        int p = arg(0) > 0 ? arg(0) : 16, s = arg(1) >= 0 ? arg(1) : 0;
        col.length = p * 256 + s;
    } else if (d.rfind("DOUBLE", 0) == 0 || d.rfind("FLOAT", 0) == 0) {
        col.type = ESQL_FLOAT;
        col.length = 8;
    } else if (d == "REAL") {
        col.type = ESQL_SMFLOAT;
        col.length = 4;
    } else if (d == "INTEGER") {
        // Only a SERIAL is declared INTEGER (the rowid alias); INT otherwise.
        col.type = ESQL_SERIAL;
        col.length = 4;
    } else if (d == "INT") {
        col.type = ESQL_INT;
        col.length = 4;
    } else if (d == "SMALLINT") {
        col.type = ESQL_SMINT;
        col.length = 2;
    } else if (d.rfind("DATETIME", 0) == 0) {
        col.type = ESQL_DATETIME;
        col.length = ESQL_DATETIME_YEAR_TO_SECOND;
    } else if (d == "DATE") {
        col.type = ESQL_DATE;
        col.length = 4;
    } else {
        // An expression: no declared type.
        col.type = ESQL_CHAR;
        col.length = 255;
    }
    return col;
}

// informix_sysdate(moment, format): the moment ("YYYY-MM-DD HH:MM:SS") as
// text in a format of the tokens YYYY MM DD HH24 MI SS SSSSS (any case);
// other characters are copied. The server engine defines it with to_char.
void informix_sysdate(sqlite3_context *context, int, sqlite3_value **argv)
{
    const char *moment = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const char *format = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (!moment || !format || std::sscanf(moment, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec) < 3) {
        sqlite3_result_null(context);
        return;
    }
    std::string out;
    char buffer[16];
    for (const char *p = format; *p;) {
        auto token = [&](const char *t) { return sqlite3_strnicmp(p, t, static_cast<int>(std::strlen(t))) == 0; };
        if (token("SSSSS")) {
            std::snprintf(buffer, sizeof buffer, "%d", h * 3600 + mi * 60 + sec);
            p += 5;
        } else if (token("YYYY")) {
            std::snprintf(buffer, sizeof buffer, "%04d", y);
            p += 4;
        } else if (token("HH24")) {
            std::snprintf(buffer, sizeof buffer, "%02d", h);
            p += 4;
        } else if (token("MM")) {
            std::snprintf(buffer, sizeof buffer, "%02d", mo);
            p += 2;
        } else if (token("DD")) {
            std::snprintf(buffer, sizeof buffer, "%02d", d);
            p += 2;
        } else if (token("MI")) {
            std::snprintf(buffer, sizeof buffer, "%02d", mi);
            p += 2;
        } else if (token("SS")) {
            std::snprintf(buffer, sizeof buffer, "%02d", sec);
            p += 2;
        } else {
            buffer[0] = *p++;
            buffer[1] = '\0';
        }
        out += buffer;
    }
    sqlite3_result_text(context, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

class SqliteEngine;

std::atomic<uint64_t> g_lock_waits{0};

// Statements kept for reuse, by the text they were prepared from. Preparing
// (translating and compiling) costs far more than running the short
// statements the layers above issue over and over, so a statement whose
// caller is done with it is reset and kept for the next prepare of the same
// text. A schema change empties the pool: the translation and the column
// descriptions kept with a statement may depend on it. The pool outlives
// the engine when a statement does; a statement given back after the
// connection closed is only finalized.
struct SqliteStatement {
    sqlite3_stmt *stmt = nullptr;
    EsqlTranslation tr;
    std::vector<EsqlColumnInfo> columns;
    bool is_select = false;
};

class SqliteStatementPool {
public:
    ~SqliteStatementPool() { clear(); }

    // A kept statement of this text, if any (stmt null otherwise).
    SqliteStatement take(const std::string &text)
    {
        auto it = kept_.find(text);
        if (it == kept_.end() || it->second.statements.empty())
            return {};
        SqliteStatement s = std::move(it->second.statements.back());
        it->second.statements.pop_back();
        --count_;
        return s;
    }

    // A statement its caller is done with: kept when it is still current,
    // else finalized. A full pool lets go of the texts used longest ago, so
    // that texts run once (statements with their values written in) do not
    // keep the ones run over and over from being kept.
    void give_back(const std::string &text, uint64_t generation, SqliteStatement s)
    {
        if (closed_ || generation != generation_) {
            sqlite3_finalize(s.stmt);
            return;
        }
        auto it = kept_.find(text);
        if (it == kept_.end()) {
            it = kept_.emplace(text, Entry{}).first;
            recent_.push_front(&it->first);
            it->second.place = recent_.begin();
        } else {
            recent_.splice(recent_.begin(), recent_, it->second.place);
        }
        if (it->second.statements.size() >= kMaxSameText) {
            sqlite3_finalize(s.stmt);
            return;
        }
        while (count_ >= kMaxStatements && !evict_oldest(&it->first)) {
        }
        if (count_ >= kMaxStatements) {
            sqlite3_finalize(s.stmt);
            return;
        }
        sqlite3_reset(s.stmt);
        sqlite3_clear_bindings(s.stmt);
        it->second.statements.push_back(std::move(s));
        ++count_;
    }

    // Drops every kept statement; those still in use are finalized when given back.
    void clear()
    {
        for (auto &entry : kept_)
            for (auto &s : entry.second.statements)
                sqlite3_finalize(s.stmt);
        kept_.clear();
        recent_.clear();
        count_ = 0;
        ++generation_;
    }

    void close()
    {
        clear();
        closed_ = true;
    }

    uint64_t generation() const { return generation_; }

    // The schema version the kept statements were prepared under.
    int schema_version = -1;

private:
    static constexpr size_t kMaxStatements = 256;
    static constexpr size_t kMaxSameText = 4;
    struct Entry {
        std::vector<SqliteStatement> statements;
        std::list<const std::string *>::iterator place; // in recent_
    };
    // Finalizes the statements of the text used longest ago (never keep's)
    // and forgets it; true while more may be freed that way.
    bool evict_oldest(const std::string *keep)
    {
        if (recent_.empty() || recent_.back() == keep)
            return true; // nothing else to let go of
        auto it = kept_.find(*recent_.back());
        recent_.pop_back();
        if (it == kept_.end())
            return false;
        for (auto &s : it->second.statements)
            sqlite3_finalize(s.stmt);
        count_ -= it->second.statements.size();
        kept_.erase(it);
        return false;
    }
    std::unordered_map<std::string, Entry> kept_;
    // The texts of kept_, the one given back last first.
    std::list<const std::string *> recent_;
    size_t count_ = 0;
    uint64_t generation_ = 0;
    bool closed_ = false;
};

// The values most columns of a fetched row hold written straight into the
// output column, byte for byte as esql_output_value writes them: a whole
// number into a decimal (as a whole-number decimal), and a text that fits
// its fixed-text column without a cut (blank-padded, then ended). The
// indicator says the value is there. false, with nothing written, for any
// other value or column, which esql_output_value writes.
bool write_common_value(EsqlVar *var, sqlite3_value *column, int type)
{
    if (!var->sqldata)
        return false;
    if (type == SQLITE_INTEGER && var->sqltype == ESQL_DECIMAL) {
        const int64_t whole = sqlite3_value_int64(column);
        EsqlDecimal dec{};
        dec.state = ESQL_DECIMAL_WHOLE;
        std::memcpy(dec.text, &whole, sizeof whole);
        std::memcpy(var->sqldata, &dec, sizeof dec);
    } else if (type == SQLITE_TEXT && var->sqltype == ESQL_CHAR && var->sqllen > 0) {
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(column));
        const size_t size = static_cast<size_t>(sqlite3_value_bytes(column));
        const size_t room = static_cast<size_t>(var->sqllen) - 1;
        if (text == nullptr || size > room)
            return false; // a cut keeps whole characters: esql_output_value's
        std::memcpy(var->sqldata, text, size);
        std::memset(var->sqldata + size, ' ', room - size);
        var->sqldata[room] = '\0';
    } else {
        return false;
    }
    if (var->sqlind)
        *var->sqlind = 0;
    return true;
}

// Waits out another connection's lock up to *timeout_ms milliseconds with
// SQLite's own back-off; the first call of a wait counts it.
int busy_wait(void *timeout_ms, int count)
{
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = sizeof delays / sizeof delays[0];
    const long timeout = *static_cast<const int *>(timeout_ms);
    if (count == 0)
        ++g_lock_waits;
    long waited = 0;
    for (int i = 0; i < count; ++i)
        waited += delays[std::min(i, kSteps - 1)];
    if (waited >= timeout)
        return 0;
    const long delay = std::min<long>(delays[std::min(count, kSteps - 1)], timeout - waited);
    sqlite3_sleep(static_cast<int>(delay));
    return 1;
}

// What the parameters of a statement run again and again are bound to.
// SQLite keeps a statement's bindings across its resets, so a parameter
// whose value is the one it holds already is left as it is, and only the
// values that changed since the last run are bound again; a column of the
// area whose bytes are those its value was read from at the last run is not
// even read again. Texts are bound from copies kept here, not from the
// caller's area: the bindings outlive the call. A copy is replaced only
// while its parameter is bound again, and the copies live until the
// statement's bindings are cleared (the statement is given back to its pool
// or finalized before its owner lets them go). An area that says which of its
// columns changed since the filling bound last (EsqlSqlda::changed) has only
// those looked at.
class SqliteBindings {
public:
    // Binds the area's values to the statement (reset, its parameter count
    // checked by the caller); 0 or the status of the value that failed.
    int32_t bind(sqlite3 *db, sqlite3_stmt *stmt, const EsqlSqlda &in)
    {
        const size_t given = static_cast<size_t>(in.sqld);
        if (params_.size() != given) {
            params_ = std::vector<Param>(given); // the parameter count never changes: once
            bound_fill_ = 0;
        }
        // After the previous filling of the same area was bound, the columns
        // it marks unchanged hold their bound values still.
        const unsigned char *const changed =
            in.changed != nullptr && in.previous_fill != 0 && in.previous_fill == bound_fill_ ? in.changed : nullptr;
        bound_fill_ = 0; // until every parameter is bound
        if (changed == nullptr) {
            for (size_t i = 0; i < given; ++i)
                if (int32_t rc = bind_column(db, stmt, in.sqlvar[i], i))
                    return rc;
        } else {
            for (size_t i = esql_next_changed(changed, 0, given); i < given;
                 i = esql_next_changed(changed, i + 1, given))
                if (int32_t rc = bind_column(db, stmt, in.sqlvar[i], i))
                    return rc;
        }
        bound_fill_ = in.fill;
        return 0;
    }

    // The statement's bindings were cleared (or may have been changed).
    void forget()
    {
        for (Param &p : params_) {
            p.known = false;
            p.column_known = false;
        }
        bound_fill_ = 0;
    }

private:
    // Binds column i of an area again unless its parameter holds its value
    // already; 0 or the status of the value that failed.
    int32_t bind_column(sqlite3 *db, sqlite3_stmt *stmt, const EsqlVar &var, size_t i)
    {
        Param &p = params_[i];
        const bool null = (var.sqlind && *var.sqlind < 0) || !var.sqldata;
        if (p.read_from(var, null))
            return 0;
        EsqlValue v;
        if (int32_t rc = esql_input_value(var, &v))
            return rc;
        // The column is remembered once its value stayed the same from
        // one run to the next: one that changes is read afresh each run.
        if (p.holds(v)) {
            p.remember_column(var, null);
            return 0;
        }
        // Until it is bound, nothing is known of what the parameter holds.
        p.known = false;
        p.column_known = false;
        const int at = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        switch (v.kind) {
        case EsqlValue::Null:
            rc = sqlite3_bind_null(stmt, at);
            break;
        case EsqlValue::Integer:
            p.integer = v.integer;
            rc = sqlite3_bind_int64(stmt, at, v.integer);
            break;
        case EsqlValue::Real:
            std::memcpy(&p.real, &v.real, sizeof p.real);
            rc = sqlite3_bind_double(stmt, at, v.real);
            break;
        case EsqlValue::Text: {
            // The copy is terminated, so a text without a terminator of
            // its own is bound as terminated text, which SQLite reads in
            // place where it needs a string.
            // A text of the length the copy has already (the keys of a
            // run mostly are) is copied over it in place.
            if (p.text.size() == v.size && v.size > 0)
                std::memcpy(p.text.data(), v.text, v.size);
            else
                p.text.assign(v.text, v.size);
            const int length = std::memchr(v.text, '\0', v.size) ? static_cast<int>(v.size) : -1;
            rc = sqlite3_bind_text(stmt, at, p.text.c_str(), length, SQLITE_STATIC);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return status_of(db, rc);
        p.kind = v.kind;
        p.known = true;
        return 0;
    }

    struct Param {
        bool known = false; // the parameter holds the value below
        EsqlValue::Kind kind = EsqlValue::Null;
        int64_t integer = 0;
        uint64_t real = 0; // the double's bits: -0.0 is not 0.0, a NaN is itself
        std::string text;
        // The area's column the value was last read from (its type and
        // length, whether it was NULL, and the bytes of its data the value
        // is read from, see esql_input_span). With column_known (never
        // without known), the same column again is the same value.
        bool column_known = false;
        bool null = false;
        int16_t type = 0;
        int32_t length = 0;
        std::string column;

        bool read_from(const EsqlVar &var, bool is_null) const
        {
            if (!column_known || var.sqltype != type || var.sqllen != length || is_null != null)
                return false;
            return is_null || esql_input_same(var, column.data(), column.size());
        }

        void remember_column(const EsqlVar &var, bool is_null)
        {
            const size_t span = is_null ? 0 : esql_input_span(var);
            column_known = is_null || span > 0;
            null = is_null;
            type = var.sqltype;
            length = var.sqllen;
            column.assign(is_null ? "" : var.sqldata, span);
        }

        bool holds(const EsqlValue &v) const
        {
            if (!known || kind != v.kind)
                return false;
            switch (v.kind) {
            case EsqlValue::Null:
                return true;
            case EsqlValue::Integer:
                return integer == v.integer;
            case EsqlValue::Real:
                return std::memcmp(&real, &v.real, sizeof real) == 0;
            case EsqlValue::Text:
                return text.size() == v.size && std::memcmp(text.data(), v.text, v.size) == 0;
            }
            return false;
        }
    };
    std::vector<Param> params_;
    // The filling of an area (EsqlSqlda::fill) whose every value the
    // parameters hold, 0 when none is known.
    uint64_t bound_fill_ = 0;
};

class SqlitePrepared : public EsqlPrepared {
public:
    SqlitePrepared(SqliteEngine *engine, std::shared_ptr<SqliteStatementPool> pool, std::string text,
                   sqlite3_stmt *stmt, EsqlTranslation tr)
        : engine_(engine), pool_(std::move(pool)), text_(std::move(text)), generation_(pool_->generation()),
          stmt_(stmt), param_count_(sqlite3_bind_parameter_count(stmt)), tr_(std::move(tr))
    {
    }
    ~SqlitePrepared() override
    {
        if (tr_.verb == EsqlTranslation::Ddl) {
            sqlite3_finalize(stmt_);
            return;
        }
        pool_->give_back(text_, generation_, SqliteStatement{stmt_, std::move(tr_), std::move(columns), is_select});
    }
    int32_t open(const EsqlSqlda *in) override;
    int32_t fetch(EsqlSqlda *out) override;
    void close() override
    {
        sqlite3_reset(stmt_);
        stepped_ = false;
        done_ = true;
    }
    int32_t execute(const EsqlSqlda *in, EsqlSqlda *out) override;
    int32_t describe() override;

private:
    // Makes the statement fit the schema as it is now: one prepared before
    // a schema change (this connection's or, seen by the schema's version,
    // another's) is prepared afresh from its text in place.
    int32_t current();
    int32_t prepare_again();
    // Binds the input area's values. keep_area: the area outlives every step
    // until the bindings are cleared, so its texts are bound without a copy;
    // with ended, a fixed-width text is ended after its last non-blank in
    // the area itself, each place listed there to be given its blank back
    // once the bindings are cleared.
    int32_t bind(const EsqlSqlda *in, bool keep_area = false, std::vector<char *> *ended = nullptr);
    // Binds the input area's values of a run after the first: those that
    // differ from what the parameters hold (see SqliteBindings).
    int32_t rebind(const EsqlSqlda *in);
    // -254 unless the area gives as many values as the statement has parameters.
    int32_t check_value_count(const EsqlSqlda *in) const;
    // Steps the bound statement to its end, then resets it.
    int32_t run(EsqlSqlda *out);
    int32_t row_to(EsqlSqlda *out);
    SqliteEngine *engine_;
    std::shared_ptr<SqliteStatementPool> pool_;
    std::string text_;
    std::vector<char *> ended_; // see bind
    uint64_t generation_;
    sqlite3_stmt *stmt_;
    // The statement's count of parameters, read when it was compiled: a
    // compiled statement's count never changes.
    int param_count_;
    EsqlTranslation tr_;
    bool done_ = true; // no open result: a fetch gives 100 (a step would start over)
    // The statement may have been stepped since it was last reset (as one
    // taken from the pool may have been): a rebind resets it first.
    bool stepped_ = true;
    // A statement run once binds as it always did; one that runs again keeps
    // its bindings from one run to the next.
    bool bound_before_ = false;
    SqliteBindings bindings_;
};

class SqliteEngine : public EsqlEngine {
public:
    explicit SqliteEngine(sqlite3 *db)
        : db_(db), savepoint_statements_(db), pool_(std::make_shared<SqliteStatementPool>())
    {
        sqlite3_busy_handler(db_, busy_wait, &busy_ms_);
    }
    ~SqliteEngine() override
    {
        pool_->close();
        savepoint_statements_.clear();
        sqlite3_finalize(schema_version_stmt_);
        sqlite3_finalize(data_version_stmt_);
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }

    // The schema changed (here or, seen by its version, in another
    // connection): kept statements and serial columns are stale.
    void schema_changed()
    {
        pool_->clear();
        pool_->schema_version = -1;
        savepoint_statements_.clear();
        serials_.clear();
    }
    const char *name() const override { return "sqlite"; }
    sqlite3 *db() { return db_; }

    int32_t ensure_transaction()
    {
        if (want_transaction_ && sqlite3_get_autocommit(db_)) {
            int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                return status_of(db_, rc);
            ++transaction_serial_;
        }
        return 0;
    }

    int32_t prepare(const std::string &text, std::unique_ptr<EsqlPrepared> *out) override
    {
        out->reset();
        if (auto kept = reuse(text)) {
            *out = std::move(kept);
            esql_set_status(0);
            return 0;
        }
        EsqlTranslation tr;
        if (int32_t rc = translate(text, &tr))
            return rc;
        switch (tr.kind) {
        case EsqlTranslation::Nothing:
        case EsqlTranslation::Isolation:
            *out = std::make_unique<EsqlAction>([] {
                esql_set_status(0);
                return 0;
            });
            esql_set_status(0);
            return 0;
        case EsqlTranslation::LockWait: {
            int ms = tr.wait_seconds < 0 ? INT_MAX : tr.wait_seconds * 1000;
            *out = std::make_unique<EsqlAction>([this, ms] {
                busy_ms_ = ms;
                esql_set_status(0);
                return 0;
            });
            esql_set_status(0);
            return 0;
        }
        case EsqlTranslation::ModifySerial: {
            std::string table = tr.table, column = tr.column;
            *out = std::make_unique<EsqlAction>([this, table, column] { return modify_serial(table, column); });
            esql_set_status(0);
            return 0;
        }
        case EsqlTranslation::Statement:
            break;
        }
        sqlite3_stmt *stmt = nullptr;
        if (int32_t rc = compile(tr, &stmt))
            return rc;
        if (tr.verb == EsqlTranslation::Ddl)
            schema_changed();
        auto prepared = std::make_unique<SqlitePrepared>(this, pool_, text, stmt, tr);
        describe_columns(stmt, prepared.get(), tr.verb);
        *out = std::move(prepared);
        esql_set_status(0);
        return 0;
    }

    // The text in SQLite's dialect; 0 or the status of the failure.
    int32_t translate(const std::string &text, EsqlTranslation *tr)
    {
        std::string error;
        auto serials = [this](const std::string &table) { return serial_column(table); };
        if (int32_t rc = esql_translate(text, EsqlFlavour::Sqlite, serials, tr, &error))
            return esql_set_error(rc, error);
        return 0;
    }

    // The translated statement compiled; 0 or the status of the failure.
    int32_t compile(const EsqlTranslation &tr, sqlite3_stmt **stmt)
    {
        *stmt = nullptr;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v3(db_, tr.text.c_str(), static_cast<int>(tr.text.size()), SQLITE_PREPARE_PERSISTENT,
                                    stmt, &tail);
        if (rc != SQLITE_OK)
            return status_of(db_, rc);
        if (!*stmt)
            return esql_set_error(-201, "empty statement");
        return 0;
    }

    // A statement that gives rows. Schema statements give none, though
    // SQLite may list a column for one (an ADD COLUMN with a check on a
    // table with rows runs a query of its own).
    static void describe_columns(sqlite3_stmt *stmt, EsqlPrepared *prepared, EsqlTranslation::Verb verb)
    {
        const int n = verb == EsqlTranslation::Ddl ? 0 : sqlite3_column_count(stmt);
        prepared->is_select = n > 0;
        prepared->columns.clear();
        for (int i = 0; i < n; ++i)
            prepared->columns.push_back(
                describe_decltype(sqlite3_column_decltype(stmt, i), sqlite3_column_name(stmt, i)));
    }

    // Empties the pool when the schema changed since its statements were
    // prepared. Inside a transaction of this engine the schema another
    // connection sees stays as it was at the transaction's first read, so
    // the version is read once a transaction (and again after a change of
    // this connection's own, which forgets the version read).
    void check_schema()
    {
        const bool in_transaction = !sqlite3_get_autocommit(db_);
        if (in_transaction && schema_checked_ == transaction_serial_ && pool_->schema_version >= 0)
            return;
        const int version = schema_version();
        if (version < 0 || version != pool_->schema_version) {
            schema_changed();
            // A prepare compiles against the schema this connection last
            // loaded; a statement that reads the schema table finds the
            // change and loads it again, so what is prepared next is
            // described as the schema is now.
            sqlite3_exec(db_, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            pool_->schema_version = version;
        }
        schema_checked_ = in_transaction ? transaction_serial_ : 0;
    }

    // A kept statement of the text, when the schema has not changed since
    // it was prepared.
    std::unique_ptr<EsqlPrepared> reuse(const std::string &text)
    {
        check_schema();
        if (pool_->schema_version < 0)
            return nullptr;
        SqliteStatement kept = pool_->take(text);
        if (!kept.stmt)
            return nullptr;
        auto prepared = std::make_unique<SqlitePrepared>(this, pool_, text, kept.stmt, std::move(kept.tr));
        prepared->is_select = kept.is_select;
        prepared->columns = std::move(kept.columns);
        return prepared;
    }

    // PRAGMA schema_version; -1 when it cannot be read.
    int schema_version()
    {
        if (!schema_version_stmt_ &&
            sqlite3_prepare_v3(db_, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &schema_version_stmt_,
                               nullptr) != SQLITE_OK)
            return -1;
        int version = -1;
        if (sqlite3_step(schema_version_stmt_) == SQLITE_ROW)
            version = sqlite3_column_int(schema_version_stmt_, 0);
        sqlite3_reset(schema_version_stmt_);
        return version;
    }

    // 'now','localtime' of an embedded engine is this process's own clock:
    // read here, without a statement (nor the read transaction one starts).
    int32_t clock(std::string *text) override
    {
        esql_local_clock_text(std::time(nullptr), text);
        esql_set_status(0);
        return 0;
    }

    int32_t begin() override
    {
        want_transaction_ = true;
        esql_set_status(0);
        return 0;
    }

    int32_t commit() override
    {
        want_transaction_ = false;
        ++transaction_serial_;
        savepoints_.clear();
        if (!sqlite3_get_autocommit(db_)) {
            int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                int32_t status = status_of(db_, rc);
                if (!sqlite3_get_autocommit(db_))
                    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return status;
            }
        }
        esql_set_status(0);
        return 0;
    }

    int32_t rollback() override
    {
        want_transaction_ = false;
        ++transaction_serial_;
        savepoints_.clear();
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        serials_.clear(); // a rolled-back DDL may have changed them (kept statements see it by the version)
        esql_set_status(0);
        return 0;
    }

    // A transaction is begun with the first statement after begin(); one
    // not begun yet counts as ended, which only costs a caller what it kept.
    bool transaction_ended_by_itself() override { return want_transaction_ && sqlite3_get_autocommit(db_); }

    // PRAGMA data_version moves when another connection commits to the
    // file (at the start of a read of this one, never within it); it is read
    // inside the open transaction only, so that it is the one the
    // transaction's rows were read under.
    bool others_commit_mark(uint64_t *mark) override
    {
        if (ensure_transaction() != 0 || sqlite3_get_autocommit(db_))
            return false;
        if (!data_version_stmt_ && sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT,
                                                      &data_version_stmt_, nullptr) != SQLITE_OK)
            return false;
        const bool read = sqlite3_step(data_version_stmt_) == SQLITE_ROW;
        if (read)
            *mark = static_cast<uint64_t>(sqlite3_column_int64(data_version_stmt_, 0));
        sqlite3_reset(data_version_stmt_);
        return read;
    }

    int32_t savepoint(EsqlSavepointOp op, const std::string &name) override
    {
        // A transaction SQLite ended by itself (a failed COMMIT, a full disk)
        // took its savepoints with it.
        if (sqlite3_get_autocommit(db_))
            savepoints_.clear();
        if (!want_transaction_)
            return esql_set_error(-255, "not in transaction");
        if (op != ESQL_SAVEPOINT_SET && !savepoints_.has(name))
            return esql_set_error(-255, "savepoint " + name + " does not exist");
        // SAVEPOINT outside BEGIN would open a transaction that RELEASE commits.
        if (int32_t rc = ensure_transaction())
            return rc;
        int rc = savepoint_statements_.run(op, name);
        if (rc != SQLITE_OK)
            return status_of(db_, rc);
        savepoints_.apply(op, name);
        if (op == ESQL_SAVEPOINT_ROLLBACK) {
            serials_.clear();
            ++transaction_serial_; // a rolled-back change of the schema is undone
        }
        esql_set_status(0);
        return 0;
    }

    int savepoint_depth() override
    {
        if (sqlite3_get_autocommit(db_))
            savepoints_.clear();
        return static_cast<int>(savepoints_.depth());
    }

    int32_t catalog_query(const std::string &sql, const std::vector<std::string> &params,
                          std::vector<std::vector<std::string>> *rows) override
    {
        rows->clear();
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            return status_of(db_, rc);
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char *t = sqlite3_column_text(stmt, c);
                row.emplace_back(t ? reinterpret_cast<const char *>(t) : "");
            }
            rows->push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return status_of(db_, rc);
        esql_set_status(0);
        return 0;
    }

    int32_t table_exists(const std::string &table, bool *exists) override
    {
        // A table is found in the connection's own copy of the schema (its
        // name compared without regard to case, as below), without a scan of
        // sqlite_master; a name that is no table there (a view, nothing, or
        // a table another connection made since) is looked for in
        // sqlite_master.
        if (sqlite3_table_column_metadata(db_, "main", table.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr) == SQLITE_OK) {
            *exists = true;
            esql_set_status(0);
            return 0;
        }
        std::vector<std::vector<std::string>> rows;
        int32_t rc = catalog_query(
            "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE", {table}, &rows);
        *exists = rc == 0 && !rows.empty();
        return rc;
    }

    int32_t index_columns(const std::string &index, EsqlIndexInfo *info)
    {
        std::vector<std::vector<std::string>> rows;
        if (int32_t rc = catalog_query("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index}, &rows))
            return rc;
        for (auto &r : rows)
            info->columns.push_back(esql_upper(r[0]));
        return 0;
    }

    int32_t table_indexes(const std::string &table, std::vector<EsqlIndexInfo> *indexes) override
    {
        std::vector<std::vector<std::string>> rows;
        if (int32_t rc = catalog_query("SELECT name, \"unique\" FROM pragma_index_list(?) "
                                       "WHERE name NOT LIKE 'sqlite%' ORDER BY name",
                                       {table}, &rows))
            return rc;
        for (auto &r : rows) {
            EsqlIndexInfo info;
            info.name = esql_upper(r[0]);
            info.unique = r[1] == "1";
            if (int32_t rc = index_columns(r[0], &info))
                return rc;
            indexes->push_back(std::move(info));
        }
        esql_set_status(0);
        return 0;
    }

    int32_t index_info(const std::string &index, std::string *table, EsqlIndexInfo *info) override
    {
        std::vector<std::vector<std::string>> rows;
        if (int32_t rc = catalog_query(
                "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE", {index},
                &rows))
            return rc;
        if (rows.empty()) {
            esql_set_status(100);
            return 100;
        }
        *table = esql_upper(rows[0][1]);
        info->name = esql_upper(rows[0][0]);
        std::vector<std::vector<std::string>> list;
        if (int32_t rc = catalog_query("SELECT \"unique\" FROM pragma_index_list(?) WHERE name = ?",
                                       {rows[0][1], rows[0][0]}, &list))
            return rc;
        info->unique = !list.empty() && list[0][0] == "1";
        if (int32_t rc = index_columns(rows[0][0], info))
            return rc;
        esql_set_status(0);
        return 0;
    }

    EsqlSerialColumn serial_column(const std::string &table)
    {
        const std::string key = esql_upper(table);
        auto it = serials_.find(key);
        if (it != serials_.end())
            return it->second;
        EsqlSerialColumn serial;
        std::vector<std::vector<std::string>> rows;
        if (catalog_query("SELECT cid, name, type, pk FROM pragma_table_info(?)", {table}, &rows) == 0) {
            for (auto &r : rows)
                if (esql_upper(r[2]) == "INTEGER" && r[3] == "1") {
                    serial.name = r[1];
                    serial.ordinal = std::atoi(r[0].c_str());
                }
        }
        serials_[key] = serial;
        return serial;
    }

    // ALTER TABLE t MODIFY c SERIAL: the table is rebuilt with c as its
    // INTEGER PRIMARY KEY AUTOINCREMENT; rows and indexes are kept, and the
    // counter continues after the largest value present.
    int32_t modify_serial(const std::string &table, const std::string &column)
    {
        if (!esql_valid_identifier(table) || !esql_valid_identifier(column))
            return esql_set_error(-201, "invalid name");
        if (int32_t rc = ensure_transaction())
            return rc;
        std::vector<std::vector<std::string>> rows;
        if (int32_t rc = catalog_query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                                       {table}, &rows))
            return rc;
        if (rows.empty())
            return esql_set_error(-206, table);
        std::vector<std::vector<std::string>> indexes;
        if (int32_t rc =
                catalog_query("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE "
                              "AND sql IS NOT NULL",
                              {table}, &indexes))
            return rc;
        const std::string temp = "vpdm_rebuild_" + table;
        std::string create =
            esql_rewrite_column(rows[0][0], temp, column, "INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL");
        if (create.empty())
            return esql_set_error(-217, column);
        std::vector<std::string> steps = {create, "INSERT INTO " + temp + " SELECT * FROM " + table,
                                          "DROP TABLE " + table, "ALTER TABLE " + temp + " RENAME TO " + table};
        for (auto &r : indexes)
            steps.push_back(r[0]);
        schema_changed();
        for (const std::string &sql : steps) {
            int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                return status_of(db_, rc);
        }
        schema_changed();
        esql_set_status(0);
        return 0;
    }

    // A write that meets another writer's lock inside a transaction that has
    // only read cannot wait for it (SQLite does not let a reader wait to
    // become a writer). When nothing has been written and no other statement
    // is running, nothing is lost by starting the transaction afresh as a
    // writer, which waits for the lock like any first write. Returns whether
    // the statement should be stepped again.
    bool restart_for_write(sqlite3_stmt *current)
    {
        if (sqlite3_txn_state(db_, "main") != SQLITE_TXN_READ)
            return false;
        // A caller's savepoint would not survive the new transaction.
        if (savepoints_.depth() > 0)
            return false;
        for (sqlite3_stmt *s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
            if (s != current && sqlite3_stmt_busy(s))
                return false;
        sqlite3_reset(current);
        if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        ++transaction_serial_;
        return sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *db_;
    int busy_ms_ = 30000; // the lock wait, read by busy_wait
    bool want_transaction_ = false;
    EsqlSavepoints savepoints_;
    SqliteSavepointStatements savepoint_statements_;
    std::map<std::string, EsqlSerialColumn> serials_;
    std::shared_ptr<SqliteStatementPool> pool_;
    sqlite3_stmt *schema_version_stmt_ = nullptr;
    sqlite3_stmt *data_version_stmt_ = nullptr;
    // Moves on with every transaction begun or ended (and every rollback to
    // a savepoint); schema_checked_ is its value when the schema's version
    // was last read inside a transaction (0: not so).
    uint64_t transaction_serial_ = 1;
    uint64_t schema_checked_ = 0;
};

int32_t SqlitePrepared::bind(const EsqlSqlda *in, bool keep_area, std::vector<char *> *ended)
{
    sqlite3_reset(stmt_);
    stepped_ = false;
    if (int32_t rc = check_value_count(in))
        return rc;
    const int given = in ? in->sqld : 0;
    for (int i = 0; i < given; ++i) {
        EsqlValue v;
        if (int32_t rc = esql_input_value(in->sqlvar[i], &v))
            return rc;
        int rc = SQLITE_OK;
        switch (v.kind) {
        case EsqlValue::Null:
            rc = sqlite3_bind_null(stmt_, i + 1);
            break;
        case EsqlValue::Integer:
            rc = sqlite3_bind_int64(stmt_, i + 1, v.integer);
            break;
        case EsqlValue::Real:
            rc = sqlite3_bind_double(stmt_, i + 1, v.real);
            break;
        case EsqlValue::Text: {
            // A text of the area that ends at its terminator within its column
            // is bound as terminated text, which SQLite reads in place where it
            // needs a string (the length CHECK of CHAR columns) instead of
            // copying it to add the terminator.
            // A blank-padded text gets its terminator after the text, in the
            // blank that follows it, for the length of the call.
            const EsqlVar &var = in->sqlvar[i];
            const bool in_column = keep_area && (var.sqltype == ESQL_CHAR || var.sqltype == ESQL_DATETIME) &&
                (var.sqllen <= 0 || v.size < static_cast<size_t>(var.sqllen));
            if (in_column && ended != nullptr && in->own_block && var.sqltype == ESQL_CHAR && v.text == var.sqldata &&
                v.text[v.size] == ' ') {
                ended->push_back(var.sqldata + v.size);
                var.sqldata[v.size] = '\0';
            }
            const bool terminated = in_column && v.text[v.size] == '\0';
            rc = sqlite3_bind_text(stmt_, i + 1, v.text, terminated ? -1 : static_cast<int>(v.size),
                                   keep_area ? SQLITE_STATIC : SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return status_of(engine_->db(), rc);
    }
    return 0;
}

int32_t SqlitePrepared::rebind(const EsqlSqlda *in)
{
    // A reset of a statement not stepped since its last one changes nothing.
    if (stepped_) {
        sqlite3_reset(stmt_);
        stepped_ = false;
    }
    if (int32_t rc = check_value_count(in))
        return rc;
    if (!in || in->sqld == 0)
        return 0;
    return bindings_.bind(engine_->db(), stmt_, *in);
}

int32_t SqlitePrepared::check_value_count(const EsqlSqlda *in) const
{
    const int given = in ? in->sqld : 0;
    if (given != param_count_)
        return esql_set_error(-254, "too many or too few host variables");
    return 0;
}

int32_t SqlitePrepared::row_to(EsqlSqlda *out)
{
    if (!out)
        return 0;
    const int n = std::min<int>(out->sqld, sqlite3_column_count(stmt_));
    for (int i = 0; i < n; ++i) {
        // The column's value read once: the connection is used by this
        // thread only, so the value needs no lock of its own per call.
        sqlite3_value *column = sqlite3_column_value(stmt_, i);
        const int type = sqlite3_value_type(column);
        if (write_common_value(&out->sqlvar[i], column, type))
            continue;
        EsqlValue v;
        switch (type) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            v.kind = EsqlValue::Integer;
            v.integer = sqlite3_value_int64(column);
            break;
        case SQLITE_FLOAT:
            v.kind = EsqlValue::Real;
            v.real = sqlite3_value_double(column);
            break;
        default:
            v.kind = EsqlValue::Text;
            v.text = reinterpret_cast<const char *>(sqlite3_value_text(column));
            v.size = static_cast<size_t>(sqlite3_value_bytes(column));
            if (v.text == nullptr)
                v.text = "";
            break;
        }
        if (int32_t rc = esql_output_value(&out->sqlvar[i], v))
            return rc;
    }
    return 0;
}

int32_t SqlitePrepared::current()
{
    engine_->check_schema();
    if (generation_ == pool_->generation())
        return 0;
    return prepare_again();
}

int32_t SqlitePrepared::prepare_again()
{
    EsqlTranslation tr;
    if (int32_t rc = engine_->translate(text_, &tr))
        return rc;
    if (tr.kind != EsqlTranslation::Statement)
        return esql_set_error(-201, "the statement no longer reads as it did");
    sqlite3_stmt *fresh = nullptr;
    if (int32_t rc = engine_->compile(tr, &fresh))
        return rc;
    sqlite3_finalize(stmt_);
    stmt_ = fresh;
    param_count_ = sqlite3_bind_parameter_count(stmt_);
    tr_ = std::move(tr);
    SqliteEngine::describe_columns(stmt_, this, tr_.verb);
    generation_ = pool_->generation();
    done_ = true;
    stepped_ = false;
    bound_before_ = false;
    bindings_.forget();
    return 0;
}

int32_t SqlitePrepared::describe()
{
    // An open result keeps the columns it was opened with.
    if (!done_) {
        esql_set_status(0);
        return 0;
    }
    // A select is described to be opened next: where a transaction is
    // wished and not begun yet, it begins here, so that the schema's version
    // is read as the transaction's first read, the one the open would take,
    // and not in a read transaction of its own before it. Should BEGIN fail,
    // the open reports it, as it would have.
    if (is_select)
        (void)engine_->ensure_transaction();
    if (int32_t rc = current())
        return rc;
    esql_set_status(0);
    return 0;
}

int32_t SqlitePrepared::open(const EsqlSqlda *in)
{
    if (int32_t rc = engine_->ensure_transaction())
        return rc;
    if (int32_t rc = current())
        return rc;
    if (bound_before_) {
        if (int32_t rc = rebind(in))
            return rc;
    } else {
        bound_before_ = true;
        if (int32_t rc = bind(in))
            return rc;
    }
    done_ = false;
    esql_set_status(0);
    return 0;
}

int32_t SqlitePrepared::fetch(EsqlSqlda *out)
{
    if (done_) {
        esql_set_status(100);
        return 100;
    }
    stepped_ = true;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) {
        done_ = true;
        esql_set_status(100);
        return 100;
    }
    if (rc != SQLITE_ROW) {
        int32_t status = status_of(engine_->db(), rc);
        sqlite3_reset(stmt_);
        done_ = true;
        return status;
    }
    if (int32_t status = row_to(out))
        return status;
    esql_ca()->sqlerrd[2] += 1;
    esql_set_status(0);
    return 0;
}

int32_t SqlitePrepared::execute(const EsqlSqlda *in, EsqlSqlda *out)
{
    if (int32_t rc = engine_->ensure_transaction())
        return rc;
    if (int32_t rc = current())
        return rc;
    // A cursor open on the statement goes on from its start without
    // bindings after the statement ran, so such a run binds as a first one.
    if (bound_before_ && done_) {
        if (int32_t rc = rebind(in)) {
            // As after a first run that failed, nothing is left bound.
            sqlite3_clear_bindings(stmt_);
            bindings_.forget();
            return rc;
        }
        return run(out);
    }
    bound_before_ = true;
    bindings_.forget();
    // The first run binds the caller's texts in place (it runs to its end
    // while the caller's area lives), and the bindings are cleared before
    // returning (the statement is reset by then), so nothing is left
    // pointing into it.
    struct Unbind {
        sqlite3_stmt *stmt;
        std::vector<char *> &ended;
        ~Unbind()
        {
            sqlite3_clear_bindings(stmt);
            for (char *blank : ended)
                *blank = ' ';
            ended.clear();
        }
    } unbind{stmt_, ended_};
    if (int32_t rc = bind(in, true, &ended_))
        return rc;
    return run(out);
}

int32_t SqlitePrepared::run(EsqlSqlda *out)
{
    sqlite3 *db = engine_->db();
    EsqlCa *ca = esql_ca();
    stepped_ = true;
    int rc = sqlite3_step(stmt_);
    if ((rc & 0xff) == SQLITE_BUSY && !is_select && engine_->restart_for_write(stmt_)) {
        sqlite3_reset(stmt_);
        rc = sqlite3_step(stmt_);
    }
    int32_t status = 0;
    if (is_select) {
        if (rc == SQLITE_ROW) {
            status = row_to(out);
            if (status == 0) {
                rc = sqlite3_step(stmt_);
                if (rc == SQLITE_ROW)
                    status = esql_set_error(-284, "a subquery has returned not exactly one row");
                else if (rc != SQLITE_DONE)
                    status = status_of(db, rc);
                else
                    ca->sqlerrd[2] = 1;
            }
        } else if (rc == SQLITE_DONE) {
            status = 100;
        } else {
            status = status_of(db, rc);
        }
    } else if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        status = status_of(db, rc);
    } else if (tr_.verb == EsqlTranslation::Insert || tr_.verb == EsqlTranslation::Update ||
               tr_.verb == EsqlTranslation::Delete) {
        const int changes = sqlite3_changes(db);
        ca->sqlerrd[2] = changes;
        if (tr_.verb == EsqlTranslation::Insert && !tr_.serial_column.empty())
            ca->sqlerrd[1] = static_cast<int32_t>(sqlite3_last_insert_rowid(db));
        if (changes == 0)
            status = 100;
    }
    sqlite3_reset(stmt_);
    stepped_ = false;
    // What was prepared before this change of the schema is prepared again
    // at its next run.
    if (tr_.verb == EsqlTranslation::Ddl)
        engine_->schema_changed();
    if (status >= 0) {
        int32_t rows = ca->sqlerrd[2], serial = ca->sqlerrd[1];
        esql_set_status(status);
        ca->sqlerrd[2] = rows;
        ca->sqlerrd[1] = serial;
    }
    return status;
}

int32_t open_db(const std::string &path, int flags, sqlite3 **db)
{
    // SQLite's tally of the memory it holds takes a global lock and moves
    // two counters at every allocation and free, several of each a statement
    // run (this build of SQLite has no lookaside); nothing here reads the
    // tally nor sets a heap limit. Set before SQLite's first use only, once.
    // Its small blocks are kept per thread for reuse (esql_sqlite_memory.h),
    // except in an address-checking build, where every block stays the C
    // library's own so that each is checked; where SQLite was set up
    // already, it keeps the memory it has.
    static const bool untallied = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK &&
                                  (esql_sqlite_memory_checked() ||
                                   sqlite3_config(SQLITE_CONFIG_MALLOC, esql_sqlite_memory_methods()) == SQLITE_OK);
    (void)untallied;
    *db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), db, flags, nullptr);
    if (rc != SQLITE_OK) {
        int32_t status =
            esql_set_error(rc == SQLITE_CANTOPEN ? -329 : -1, "database " + path + ": " + sqlite3_errstr(rc));
        sqlite3_close_v2(*db);
        *db = nullptr;
        return status;
    }
    return 0;
}

} // namespace

std::unique_ptr<EsqlEngine> esql_sqlite_connect(const std::string &path, int32_t *status)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        *status = esql_set_error(-329, "database not found: " + path);
        return nullptr;
    }
    // The file holds every row, the users' stored passwords among them: like
    // libpq with a .pgpass, a database file that group or others may read is
    // refused.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *status = esql_set_error(-1, "database file readable by others, chmod 600: " + path);
        return nullptr;
    }
    sqlite3 *db = nullptr;
    if ((*status = open_db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db)) != 0)
        return nullptr;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 30000); // for the set-up below; the engine installs its own handler
    const char *setup = "PRAGMA journal_mode=WAL; PRAGMA case_sensitive_like=ON; PRAGMA foreign_keys=OFF;";
    int rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *status = status_of(db, rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_create_function(db, "informix_sysdate", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, informix_sysdate,
                            nullptr, nullptr);
    *status = 0;
    return std::make_unique<SqliteEngine>(db);
}

uint64_t esql_lock_waits()
{
    return g_lock_waits;
}

int32_t esql_sqlite_create(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return esql_set_error(-330, "database exists: " + path);
    // Made 0600 before SQLite opens it (its journal files take the same mode).
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return esql_set_error(-330, "database " + path + ": " + std::strerror(errno));
    ::close(fd);
    sqlite3 *db = nullptr;
    if (int32_t rc = open_db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db))
        return rc;
    int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    int32_t status = rc == SQLITE_OK ? 0 : status_of(db, rc);
    sqlite3_close_v2(db);
    return status;
}

int32_t esql_sqlite_size(const std::string &path, EsqlDatabaseSize *size)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return esql_set_error(-329, "database not found: " + path);
    sqlite3 *db = nullptr;
    if (int32_t rc = open_db(path, SQLITE_OPEN_READONLY, &db))
        return rc;
    int32_t status = 0;
    auto pragma = [&](const char *text, long *value) {
        sqlite3_stmt *statement = nullptr;
        int rc = sqlite3_prepare_v2(db, text, -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            *value = static_cast<long>(sqlite3_column_int64(statement, 0));
        else if (status == 0)
            status = status_of(db, rc);
        sqlite3_finalize(statement);
    };
    pragma("PRAGMA page_size", &size->page_size);
    pragma("PRAGMA page_count", &size->pages);
    pragma("PRAGMA freelist_count", &size->free_pages);
    sqlite3_close_v2(db);
    return status;
}

int32_t esql_sqlite_drop(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return esql_set_error(-329, "database not found: " + path);
    for (const char *suffix : {"", "-wal", "-shm"}) {
        std::string file = path + suffix;
        if (::unlink(file.c_str()) != 0 && *suffix == '\0')
            return esql_set_error(-1, "cannot remove " + path);
    }
    return 0;
}
