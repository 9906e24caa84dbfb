// vault/rollback.h - the file-rollback journal of the current transaction.
//
// Dataset files live outside the database, so a database rollback cannot
// undo a file that was already copied or moved. Each such operation is
// recorded in the process's current file-rollback set, a Set "FILE_RB":
//
//   NEW    Array  the dataset rows where each file went
//   OLD    Array  the dataset rows where each file came from
//   MODE   Array  VAULT_MODE per record: 0 or 5 moved, 1 copied
//   VAULT  Entity VAULT_MODE of the first record
//
// Row i of NEW, OLD and MODE form record i, so records of different modes
// share one journal and every recorded operation can be undone.
//
// Removals of dataset files are never done inside the transaction: they are
// queued (FRB_RemoveAfterCommit) and performed only once the commit has
// succeeded, so a rollback always finds the files its rows name.
//
// A transaction ends in one order (FRB_EndTransaction):
//   success: commit, then drop the journal and perform the queued
//            removals (a failed commit undoes the journal instead);
//   failure: undo the journal in recording order (E-1036 when an undo
//            fails), drop the queued removals, roll the database back.
//
// The journal is process-wide and unlocked: one transaction at a time, on
// the thread of the vault operation. Nothing is persisted.
#pragma once

#include "core/result.h"

struct Set;
struct MDscEl;

// Journal modes.
inline constexpr short FRB_MODE_MOVE = 0;
inline constexpr short FRB_MODE_COPY = 1;
inline constexpr short FRB_MODE_REMOVE = 2;
inline constexpr short FRB_MODE_MOVE_NEW = 5;

Set *FRB_SetGet();
void FRB_SetPut(Set *set);
void FRB_SetFree();
// Appends one record (the destination and source dataset rows, the mode);
// set null: the current journal, made when there is none. 1, or 3 without a
// message when the set is not a journal.
Rc FRB_SetAdd(Set *set, const MDscEl *destination, const MDscEl *source, short mode);
// Undoes the current journal's records in order, stopping at the first that
// fails, and frees it. 1, or the code of the first failed undo.
[[nodiscard]] Rc FRB_RollBack();

// Notes on disk, before the operation that places it, the file of the
// dataset row that a copy is about to make (vault/rbjournal.h), so that a
// process that dies before the commit leaves it within the recovery's
// reach; FRB_SetAdd after the copy does not note it again. 1, or 3 when the
// note could not be made (the copy must not go on).
[[nodiscard]] Rc FRB_NotePlaced(const MDscEl *destination);
// While one is open (on the thread of the vault operation), the journal's
// notes on disk are written without their own fsync; sync() and the end of
// the outermost batch sync them together, and so does FRB_EndTransaction
// before it commits. A run opens one only where it makes its files durable
// together after their notes (vault/rbjournal.h).
class FrbJournalBatch {
public:
    FrbJournalBatch();
    ~FrbJournalBatch();
    FrbJournalBatch(const FrbJournalBatch &) = delete;
    FrbJournalBatch &operator=(const FrbJournalBatch &) = delete;
    [[nodiscard]] Rc sync();
};

// Queues the removal of a dataset's file until the commit succeeds. Pass the
// whole DATASET row: it is copied, and its file is found from the copy even
// though the row itself is deleted by then. 1 or 3.
[[nodiscard]] Rc FRB_RemoveAfterCommit(const MDscEl *dset);
// Number of queued removals.
int FRB_PendingRemovals();
// Ends the transaction in the order above. success: 1 when committed (a
// queued removal that fails afterwards is reported and leaves its file);
// the commit's code when it failed (the journal is then undone). Failure:
// the database is rolled back; 1, or the failed undo's code after E-1036.
Rc FRB_EndTransaction(bool success);
// FRB_EndTransaction(false) after a failure the caller reports itself: a
// failed undo is reported there (E-1036) and leaves the journal for the
// recovery, so its code changes nothing for the caller.
void frb_abandon_transaction();
