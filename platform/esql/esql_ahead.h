// platform/esql/esql_ahead.h - inserts sent ahead of their results.
#pragma once

#include <cstdint>

// Inserts sent ahead, for a run of many single-row inserts whose caller can
// do the whole run again when one of them fails. While switched on (on
// PostgreSQL; other engines run every statement at once), an INSERT ...
// VALUES (one row) into a table without a serial column, inside a begun
// transaction, reports one row inserted at once; its row is kept and goes
// to the server, together with the other rows of the same text in one
// INSERT (by COPY when the row is plain values) and without the statement's
// own savepoint, with the next operation
// that needs the server's answer (any other statement, a savepoint
// operation, the end of the transaction, esql_send_ahead_settle), and every
// few thousand rows. A row may go in after rows of other texts kept after
// it: the order of rows of different tables is not kept. After one has
// failed the transaction cannot go on: every statement fails (-239, which
// no caller takes for a lost connection or a lock to roll back for) until
// a rollback to a savepoint, which were all set before it, or the
// transaction's rollback. esql_send_ahead_failed() tells that one failed
// since sending ahead was switched on. The end of the transaction, and a
// rollback or release of a savepoint set before sending ahead began,
// switch it off.
void esql_send_ahead(bool on);
// Sends the rows kept and reads the results: 0, or -239 when one failed.
int32_t esql_send_ahead_settle();
bool esql_send_ahead_failed();
