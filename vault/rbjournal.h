// vault/rbjournal.h - the file-rollback journal on disk, for a process that
// dies inside a vault transaction (killed, power lost).
//
// The in-memory journal (vault/rollback.h) undoes a failed transaction's
// file operations, but it dies with its process. So, before each file
// operation of a transaction, the file it may leave behind is noted in a
// journal file of this process ("vault-journal.<host>.<pid>" in the work
// folder, one line per file, fsync'ed before the operation or, inside a
// batch, before the files of the batch are made durable); removals held
// until the commit are noted too. The file is dropped when the transaction has ended.
//
// Recovery (FRB_RecoverJournals) reads the journal files of processes of this
// host that are gone, and those this process kept after an undo that failed
// (a vault server lost in the middle of a transaction), and settles each noted file against the committed rows:
// a file that no DATASET row names (same DSET_KEY, REVISION and AREA_KEY) is
// removed; a file that a row still names is kept. So after a crash no row
// names a missing file (files are complete before their rows commit, and
// sources are removed only after the commit), and every orphan a crash
// leaves is within the journal's reach. The first transaction of a process
// runs the recovery, and so does every vault set opened and every file
// operation noted while a kept journal waits: a journal is finished before
// anything else, so a file an undo left is gone before its name is needed
// again.
//
// A batch (FrbJournalBatch) lets one run of many file operations sync its
// notes once: inside it each note is still written to the journal file
// before its operation (so it outlives a process that is killed), but the
// fsync is left to the batch's sync(), which the run calls before it makes
// its files durable (FilesSyncBatch), and to the batch's end (a journal
// file made inside a batch has its folder synced then too); the commit
// syncs whatever is left first. A power loss before that sync can lose the
// last notes of the batch, and the system may have written one of their
// files back on its own: a run opens a batch only where its files are made
// durable together after their notes. Outside a batch every note is synced
// at once. A file already noted in the open journal is not noted again.
//
// Lines: kind '|' DSET_KEY '|' REVISION '|' AREA_KEY '|' DSET_NAME, kind P
// (a file placed) or R (a removal owed after the commit); kind M (a file
// moved) adds the four of the row it came from. A moved file that no row
// names goes back to where its source row names it when that file is
// missing (the undo never ran), and is removed otherwise. Values holding
// '|' or a line end are never written (refused, 3).
#pragma once

#include "core/result.h"

struct MDscEl;

// Notes a file of the dataset row before the operation that places it (P) or
// owes its removal (R); with from, a P is a move from that row's file (M).
// 1, or 3 when the note could not be made durable (the caller must not go on
// with the operation).
[[nodiscard]] Rc FRB_JournalNote(const MDscEl *dset, char kind, const MDscEl *from = nullptr);
// Syncs the lines written since the last sync. 1, or 3 after E-3056. (The
// batch itself, FrbJournalBatch, is declared with the journal's users in
// vault/rollback.h.)
[[nodiscard]] Rc FRB_JournalSync();
// The transaction has ended (committed or undone): the journal file goes.
void FRB_JournalEnd();
// The transaction's undo failed: its journal stays (under a name of its own)
// for the recovery, which runs again before the next vault set opens and
// before the next file operation is noted. placed_only: the transaction was
// undone, so its owed removals are dropped from the journal kept (a file an
// operation may have placed although it reported failure is still settled).
void FRB_JournalKeep(bool placed_only = false);
// Whether a recovery is due (a first transaction, or a journal kept).
bool FRB_JournalsWaiting();
// Settles the journals of dead processes of this host. flags: the database
// reads' open mode. 1, or the first failure (the journal is then kept).
Rc FRB_RecoverJournals(short flags);
// The same where the caller goes on whatever comes of it: a journal that
// cannot be settled yet stays, and the recovery runs again before the next
// vault set opens or file operation is noted.
void frb_settle_journals(short flags);
// The journal folder (the work folder); tests point it elsewhere.
void FRB_JournalFolder(const char *folder);
