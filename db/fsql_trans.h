// db/fsql_trans.h - transactions, connection and mapping of SQL statuses.
//
// One connection and one transaction per process. The server side always has a
// transaction open: the connect begins one and every commit and rollback
// begins the next. The layer's own view of it is TransState:
//
//     idle (2) --statement / open mode 0--> changes pending (0)
//     idle (2) --open mode 1 or 2--------> read (1)
//     read (1) --statement / open mode 0--> changes pending (0)
//     any      --commit / rollback--------> idle (2)   (collected messages shown)
//
// Status mapping (FSQL_MapSqlStatus), after every client call:
//     0               -> 1        100        -> 5 (no row)
//     -239, -268      -> 4 (duplicate key)
//     -143, -263      -> rollback, 6 (lock or deadlock)
//     -1012, -908     -> lost connection: S-0018-COMM-CONNECT_LOST and exit(1),
//                        or 0 in library mode
//     anything else   -> logged with a rollback, 0 (database error)
#pragma once

#include "core/result.h"

enum TransStateValue : short { TRANS_CHANGES = 0, TRANS_READ = 1, TRANS_IDLE = 2 };

// Open modes of cursors.
enum OpenMode : short { OPEN_UPDATE = 0, OPEN_READONLY = 1, OPEN_FLEXIBLE = 2 };

// End modes (a bit set): 1 commit on success, 2 do not roll back on failure.
// An operation given TRANS_END_CALLER leaves a success uncommitted for its
// caller and rolls a failure back; TRANS_END_COMMIT_NO_ROLLBACK commits even
// after a failure.
using TransEndMode = short;
enum TransEndModeBits : TransEndMode {
    TRANS_END_CALLER = 0,
    TRANS_END_COMMIT = 1,
    TRANS_END_NO_ROLLBACK = 2,
    TRANS_END_COMMIT_NO_ROLLBACK = 3,
};

void FSQL_SetTransState(short state);
[[nodiscard]] short FSQL_GetTransState();
Rc FSQL_BeginTransaction(short open_mode); // always 1
// FSQL_BeginTransaction without its result: marks the work that follows as
// reading (OPEN_READONLY, or OPEN_FLEXIBLE when idle) or changing (OPEN_UPDATE).
void fsql_mark_transaction(short open_mode);

void FSQL_ChangeReadCursorCount(short up);
[[nodiscard]] short FSQL_GetReadCursorCount();
void FSQL_ResetReadCursorCount();

// Savepoints of nested work inside the pending transaction (op: set, roll
// back to, release; see esql_savepoint). Results as FSQL_MapSqlStatus: 1
// done, 0 refused (logged), 6 lock (rolled back).
[[nodiscard]] Rc FSQL_Savepoint(short op, const char *name);

// Work that a part of this layer keeps in memory for the pending transaction
// instead of writing it at once (the key masks' advanced CURRENT_KEYs). The
// transaction layer tells it where the transaction stands:
//   write_back        before the commit: writes what is owed; 1, or the
//                     failed statement's result (the transaction rolled back)
//   forget            after a rollback and when the connection changes
//   savepoint         after a savepoint was set, rolled back to or released
//   before_statement  before every statement the cursors, the statement
//                     executions and the bulk loads run (text: the statement;
//                     a load: "INSERT INTO <table>"); 1 lets it run, anything
//                     else is the statement's result (reported already)
// One holder; a later call replaces it, null removes it.
struct FsqlPendingWork {
    Rc (*write_back)();
    void (*forget)();
    void (*savepoint)(short op, const char *name);
    Rc (*before_statement)(const char *text);
};
void FSQL_SetPendingWork(const FsqlPendingWork *work);
// What the statement paths call before they run text (see before_statement).
[[nodiscard]] Rc fsql_before_statement(const char *text);

[[nodiscard]] Rc trans_commit();
// Always 1.
Rc trans_rollback();
// The same rollback where nothing is left to decide on its result: after a
// failure already reported, or on the way out.
void rollback_after_failure();
// Commits a unit of work that only read: a failed commit (reported) loses nothing.
void commit_reads();
// Ends a unit of work by its result: 1 commits (3 when the commit fails);
// any other result rolls back and is returned unchanged.
[[nodiscard]] Rc trans_end(Rc rc);
[[nodiscard]] Rc trans_connect(const char *connect_text);
// Always 1.
Rc trans_disconnect();
// The same disconnection at a program's or a session's end.
void disconnect_at_end();

Rc FSQL_MapSqlStatus();
void FSQL_LogSqlError();
void FSQL_ReportResult(Rc result);

// The last database error text ("error # %ld     %s"), at most 255 characters.
const char *FSQL_LastErrorText();
