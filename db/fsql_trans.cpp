// db/fsql_trans.cpp - transaction state, commit, rollback, connect, status mapping.
//
// The connection text holds the password: it is never written to a log or a
// message, and the login record's password is wiped once the connect is done.
#include "db/fsql_trans.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/errlog.h"
#include "core/from_db.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "db/calc_db.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_cursor.h"
#include "db/fsql_ddl.h"
#include "db/fsql_sqlda.h"
#include "platform/esql/esql.h"

namespace {

// Only this layer's view, apart from the server's always open transaction. trans_commit does
// nothing while it is TRANS_IDLE, so work has to be marked through fsql_mark_transaction or
// FSQL_SetTransState before a commit can reach it.
short g_state = TRANS_IDLE;
short g_read_cursors = 0;
char g_last_error[256] = "";
// Borrowed, not owned: the holder's struct must stay alive until it is replaced or removed. Null
// means no part keeps work back.
const FsqlPendingWork *g_pending = nullptr;

void forget_pending()
{
    if (g_pending != nullptr)
        g_pending->forget();
}

// The core asks for the transaction state, the server clock and the
// calculator's database built-ins through its upward hooks.
struct HookInstaller {
    // Runs when g_hook_installer is constructed at static initialisation, so no start-up code has
    // to set the hooks.
    HookInstaller()
    {
        from_db_trans_state = FSQL_GetTransState;
        from_db_server_datetime = FSQL_GetServerDateTime;
        from_db_calc_count = FSQL_CalcCount;
        from_db_project_supervisor = FSQL_ProjectSupervisor;
    }
} g_hook_installer;

} // namespace

void FSQL_SetTransState(short state)
{
    // The state changes before the messages are shown, so whatever asks for it meanwhile already
    // sees the transaction as ended.
    g_state = state;
    if (state == TRANS_IDLE)
        mess_show_trans_messages();
}

short FSQL_GetTransState()
{
    return g_state;
}

void fsql_mark_transaction(short open_mode)
{
    if (open_mode == OPEN_UPDATE)
        g_state = TRANS_CHANGES;
    else if (open_mode == OPEN_READONLY)
        g_state = TRANS_READ;
    else if (g_state == TRANS_IDLE)
        g_state = TRANS_READ;
}

Rc FSQL_BeginTransaction(short open_mode)
{
    fsql_mark_transaction(open_mode);
    return RC_OK;
}

void FSQL_ChangeReadCursorCount(short up)
{
    // The count stops at 0 because a commit or rollback zeroes it while cursors may still be
    // counted down afterwards.
    if (up)
        ++g_read_cursors;
    else if (g_read_cursors > 0)
        --g_read_cursors;
}
short FSQL_GetReadCursorCount()
{
    return g_read_cursors;
}
void FSQL_ResetReadCursorCount()
{
    g_read_cursors = 0;
}

const char *FSQL_LastErrorText()
{
    return g_last_error;
}

void FSQL_LogSqlError()
{
    EsqlCa *ca = esql_ca();
    // The text is copied before the rollback, whose own client calls may replace the code and
    // message in the shared sqlca. Logging and the message follow the rollback, so the failed
    // transaction's locks are not held while the user reads.
    std::snprintf(g_last_error, sizeof g_last_error, "error # %ld     %s", static_cast<long>(ca->sqlcode), ca->sqlerrm);
    rollback_after_failure();
    errlog_write(g_last_error);
    mess_pause_text(g_last_error);
}

Rc FSQL_MapSqlStatus()
{
    int32_t status = esql_status();
    switch (status) {
    case 0:
    case -22234:
        return RC_OK;
    case 100:
        return RC_NOT_FOUND;
    case -239:
    case -268:
        return RC_DUPLICATE;
    case -143:
    case -263:
        // The whole transaction is gone when the caller sees RC_LOCKED, so it must repeat the unit
        // of work and not just the last statement.
        rollback_after_failure();
        return RC_LOCKED;
    case -1012:
    case -908: {
        ProcSettings *s = settings_get();
        if (!s->library_mode)
            FSQL_LogSqlError();
        s->db_connected = 0;
        s->session_open = 0;
        if (!s->library_mode) {
            mess_report("S-0018-COMM-CONNECT_LOST", "");
            std::exit(1);
        }
        return RC_DB_ERROR;
    }
    default:
        FSQL_LogSqlError();
        return RC_DB_ERROR;
    }
}

void FSQL_ReportResult(Rc result)
{
    // RC_DB_ERROR is left alone because FSQL_MapSqlStatus has already dealt with it; RC_FAILED
    // still gets the rollback below, only no second message.
    if (result == RC_DB_ERROR || result == RC_OK)
        return;
    rollback_after_failure();
    // A failure (3) was reported where it happened.
    if (result == RC_FAILED)
        return;
    static constexpr struct {
        Rc result;
        const char *message;
    } kMessages[] = {{RC_DUPLICATE, "E-0002-TRANS-DUPLICATED_KEY"},
                     {RC_NOT_FOUND, "E-0004-TRANS-RECORD_NOT_FOUND"},
                     {RC_LOCKED, "S-0400-TRANS-DEADLOCK"},
                     {RC_CONFLICT, "E-0003-TRANS-MODIFYCONFLICT"}};
    for (const auto &m : kMessages)
        if (m.result == result) {
            mess_report(m.message, "Dynamic_SQL");
            return;
        }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", rc_number(result));
    mess_report("S-0423-TRANS-UNKNOWN_ERROR", "Dynamic_SQL", 1, buf);
}

void FSQL_SetPendingWork(const FsqlPendingWork *work)
{
    g_pending = work;
}

Rc fsql_before_statement(const char *text)
{
    if (g_pending == nullptr)
        return RC_OK;
    return g_pending->before_statement(text != nullptr ? text : "");
}

Rc FSQL_Savepoint(short op, const char *name)
{
    TraceScope trace("FSQL_Savepoint", TRACE_LEVEL_LIB);
    esql_savepoint(static_cast<EsqlSavepointOp>(op), name);
    Rc r = FSQL_MapSqlStatus();
    // The holder hears of the savepoint only once the server has accepted it, so its memory cannot
    // run ahead of the database.
    if (r == RC_OK && g_pending != nullptr)
        g_pending->savepoint(op, name);
    return r;
}

Rc trans_commit()
{
    TraceScope trace("trans_commit", TRACE_LEVEL_LIB);
    if (g_state == TRANS_IDLE)
        return RC_OK;
    // Owed values are written before the commit so that they become permanent together with the
    // work they belong to, or not at all.
    if (g_pending != nullptr) {
        // A failed write-back has rolled the transaction back already.
        Rc owed = g_pending->write_back();
        if (owed != RC_OK) {
            FSQL_SetTransState(TRANS_IDLE);
            return owed;
        }
    }
    // After a successful commit the status mapped below is that of esql_begin_work. After a failed
    // one no new transaction is begun here, and the commit's status is put into the sqlca for the
    // mapping.
    int32_t status = esql_commit_work();
    if (status == 0)
        esql_begin_work();
    else
        esql_ca()->sqlcode = status;
    Rc r = FSQL_MapSqlStatus();
    if (r == RC_OK) {
        FSQL_FreeSavedSelects();
        g_read_cursors = 0;
    } else if (r != RC_LOCKED && r != RC_DB_ERROR) {
        // Lock and database errors were handled inside FSQL_MapSqlStatus. Others are rolled back
        // here: a commit status of -239, for example, maps to RC_DUPLICATE, which the mapping
        // returns without a rollback.
        rollback_after_failure();
    }
    // The locks went with the transaction: what was kept is the database's now.
    forget_pending();
    FSQL_SetTransState(TRANS_IDLE);
    return r;
}

// Does not check the status of its two client calls through FSQL_MapSqlStatus, which itself calls
// this function on failure and could recurse. A caller that needs the failed statement's status
// must read it first.
void rollback_after_failure()
{
    TraceScope trace("trans_rollback", TRACE_LEVEL_LIB);
    esql_rollback_work();
    esql_begin_work();
    forget_pending();
    FSQL_FreeSavedSelects();
    g_read_cursors = 0;
    FSQL_SetTransState(TRANS_IDLE);
}

Rc trans_rollback()
{
    rollback_after_failure();
    return RC_OK;
}

void commit_reads()
{
    (void)trans_commit(); // a failure is reported there; the reads are over either way
}

Rc trans_end(Rc rc)
{
    // The kind of commit failure is not passed on: a lock (6) also comes back as RC_FAILED.
    if (rc == RC_OK)
        return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    rollback_after_failure();
    return rc;
}

Rc trans_connect(const char *text)
{
    TraceScope trace("trans_connect", TRACE_LEVEL_LIB);
    ProcSettings *settings = settings_get();
    // The copy keeps the text usable after settings->connect_text is freed below, even if the
    // caller passed that very pointer.
    std::string given = text != nullptr ? text : "";
    fsql::ConnectParts parts = fsql::split_connect_text(given);
    if (parts.no_database)
        return mess_report("S-0017-COMM-NO_DATABASE", "");
    // Names and passwords of 18 characters pass, 19 are refused, before the engine is called.
    if (parts.has_login && (parts.user.size() > 18 || parts.password.size() > 18))
        return mess_report("S-0208-COMM-INVPARAM", "", 1, "trans_connect");
    const int32_t status = fsql::connect_engine(parts);
    if (status == -908 || status == -1012) {
        // The server was never reached: a start-up failure for the caller to
        // report, not a lost connection that ends the process.
        std::snprintf(g_last_error, sizeof g_last_error, "error # %ld     %s", static_cast<long>(status),
                      esql_ca()->sqlerrm);
        errlog_write(g_last_error);
        return mess_report("S-0019-COMM-NO_CONNECTION", "", 2, parts.database.c_str(), esql_ca()->sqlerrm);
    }
    forget_pending();
    if (status == 0) {
        esql_execute_immediate(" SET ISOLATION TO DIRTY READ");
        esql_execute_immediate(" SET LOCK MODE TO WAIT 30");
        esql_begin_work();
        // The connect is judged by its own status: with sqlcode cleared, a refused SET statement
        // does not make it fail.
        esql_ca()->sqlcode = 0;
        settings->db_connected = 1;
    }
    // Done for a failed connect that gets this far too, since slots and descriptions stem from the
    // earlier connection. The state is assigned directly, so no collected messages are shown.
    fsql_reset_slots();
    FSQL_FreeAllDescriptions();
    fsql_forget_db_id();
    g_state = TRANS_IDLE;
    Rc r = FSQL_MapSqlStatus();
    if (r == RC_OK) {
        std::free(settings->connect_text);
        settings->connect_text = given.empty() ? nullptr : strdup(given.c_str());
    }
    return r;
}

void disconnect_at_end()
{
    TraceScope trace("trans_disconnect", TRACE_LEVEL_LIB);
    // What is owed goes with the last commit; a failed write-back has rolled back.
    if (g_pending != nullptr && esql_connected())
        (void)g_pending->write_back();
    forget_pending();
    // Unlike trans_commit this commits whatever g_state says. After a failed write-back it finds
    // only the new transaction that the rollback began.
    esql_commit_work();
    esql_disconnect();
    fsql_reset_slots();
    FSQL_FreeAllDescriptions();
    g_read_cursors = 0;
    g_state = TRANS_IDLE;
    ProcSettings *settings = settings_get();
    settings->db_connected = 0;
    std::free(settings->connect_text);
    settings->connect_text = nullptr;
}

Rc trans_disconnect()
{
    disconnect_at_end();
    return RC_OK;
}
