// testsupport/other_session.cpp — see other_session.h.
#include "testsupport/other_session.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <set>

#include "platform/esql/esql.h"

// Opens a second database connection on the scratch database through libpq or SQLite's C interface
// and runs plain SQL text on it. After construction at most one of pg_ and lite_ is set, and the
// methods choose their engine by which one it is; with neither set they fail instead of crashing.
// A statement started with send() must be drained with finish() before the next one is run.
// wait_for_our_wait() polls the engine in a loop until enough lock waits have shown up or the
// caller sets done.
OtherSession::OtherSession(const ScratchDatabase &db)
{
    if (db.is_pg()) {
        // A PostgreSQL scratch name carries "@" and a host, so "vpdm_t_12_0@host" gives
        // dbname=vpdm_t_12_0; libpq takes the host from its own environment.
        const std::string name = db.name().substr(0, db.name().find('@'));
        pg_ = PQconnectdb(("dbname=" + name).c_str());
        if (PQstatus(pg_) != CONNECTION_OK) {
            ADD_FAILURE() << "second session: " << PQerrorMessage(pg_);
            // libpq needs PQfinish even after a failed connect; the null afterwards is what ok()
            // and the other methods test.
            PQfinish(pg_);
            pg_ = nullptr;
        }
    } else if (sqlite3_open(db.name().c_str(), &lite_) != SQLITE_OK) {
        ADD_FAILURE() << "second session: " << sqlite3_errmsg(lite_);
        sqlite3_close(lite_);
        lite_ = nullptr;
    }
}

OtherSession::~OtherSession()
{
    if (pg_)
        PQfinish(pg_);
    if (lite_)
        sqlite3_close(lite_);
}

bool OtherSession::run(const std::string &sql)
{
    if (lite_)
        return sqlite3_exec(lite_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!pg_)
        return false;
    PGresult *r = PQexec(pg_, sql.c_str());
    const bool good = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return good;
}

bool OtherSession::exec(const std::string &sql)
{
    if (run(sql))
        return true;
    ADD_FAILURE() << sql << ": " << (lite_ ? sqlite3_errmsg(lite_) : pg_ ? PQerrorMessage(pg_) : "no session");
    return false;
}

bool OtherSession::send(const std::string &sql)
{
    return pg_ != nullptr && PQsendQuery(pg_, sql.c_str()) == 1;
}

bool OtherSession::finish()
{
    bool good = pg_ != nullptr;
    // libpq accepts a new command only after PQgetResult has returned null, so the loop keeps
    // reading after a failed result.
    while (PGresult *r = pg_ ? PQgetResult(pg_) : nullptr) {
        good = good && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
        PQclear(r);
    }
    return good;
}

bool OtherSession::begin()
{
    return exec(lite_ ? "BEGIN IMMEDIATE" : "BEGIN");
}

bool OtherSession::lock(const std::string &table)
{
    if (lite_)
        return exec("BEGIN IMMEDIATE");
    return exec("BEGIN") && exec("SELECT * FROM " + table + " FOR UPDATE");
}

uint64_t OtherSession::mark() const
{
    return lite_ ? esql_lock_waits() : 0;
}

bool OtherSession::wait_for_our_wait(int n, uint64_t mark, const std::atomic<bool> &done)
{
    if (lite_) {
        const uint64_t before = mark;
        while (!done) {
            // The counter is compared with the earlier mark: with mark 3 and n 2 this returns once
            // it reaches 5.
            if (esql_lock_waits() >= before + static_cast<uint64_t>(n))
                return true;
            std::this_thread::yield();
        }
        return false;
    }
    if (!pg_)
        return false;
    // A wait of a session that this backend blocks, by the time it began;
    // the start time is null for a moment after the wait begins.
    const char *query =
        "SELECT l.pid, l.waitstart FROM pg_locks l "
        "WHERE NOT l.granted AND l.waitstart IS NOT NULL AND pg_backend_pid() = ANY(pg_blocking_pids(l.pid))";
    // The set lives across polls, so a wait seen in many polls counts once, while a second wait of
    // the same pid has another start time and counts again.
    std::set<std::string> seen;
    while (!done) {
        PGresult *r = PQexec(pg_, query);
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(r); ++i)
                seen.insert(std::string(PQgetvalue(r, i, 0)) + "@" + PQgetvalue(r, i, 1));
        PQclear(r);
        if (static_cast<int>(seen.size()) >= n)
            return true;
    }
    return false;
}
