// metarec.h - reading and writing rows of plain tables (metadata, setup and
// interface tables) driven by the table's column description.
//
// A row is one block laid out by the table's descriptor (MDscCreateDB: the
// columns in table order, values in one block). Where descriptors name
// columns and hold the values they must equal (joined with " AND "); a null
// or empty one selects every row. End modes are those of the object storage:
// 1 and 3 commit the open transaction first; the statement then ends as the
// SQL layer's non-select execution does for the mode (1 commit or roll back,
// 3 commit on success, 2 leave open, 0 roll back on failure). A statement
// that meets a lock (6) runs again while the end mode is not 0, at most 10
// runs in all, but only when no change of the caller's was pending before it:
// the lock rolled the whole transaction back, so with earlier changes the 6
// goes back at once. Open modes: 0 update, 1 read-only, 2 leave the
// transaction state.
//
// META_DB_UpdateRecord reads the first row the where matches (5 when none)
// and writes only the columns the values descriptor names, to that row (the
// where narrowed by the row's unique key); a row another session removed or
// changed out of the where in the meantime gives 7, reported.
//
// Results: 1, 5 no row, 4 duplicate key, 6 lock, 7 modify conflict, 0 or 3
// database failure (reported by the SQL layer).
#pragma once

#include "core/result.h"

struct MDscEl;

[[nodiscard]] Rc META_InsertRecord(const char *table, void *row, short endMode);
[[nodiscard]] Rc META_DB_InsertRecord(const char *table, const MDscEl *values, short endMode);
[[nodiscard]] Rc META_UpdateRecord(const char *table, const MDscEl *where, void *row, short endMode);
[[nodiscard]] Rc META_DB_UpdateRecord(const char *table, const MDscEl *where, const MDscEl *values, short endMode);
[[nodiscard]] Rc META_DeleteRecord(const char *table, const MDscEl *where, short endMode);
[[nodiscard]] Rc META_RetrieveRecord(const char *table, const MDscEl *where, void *row, short openMode, short endMode);
[[nodiscard]] Rc META_DB_RetrieveRecord(const char *table, const MDscEl *where, MDscEl *result, short openMode,
                                        short endMode);
[[nodiscard]] Rc META_CheckRecord(const char *table, const MDscEl *where, short openMode, short endMode);
[[nodiscard]] Rc META_GetCount(const char *table, const MDscEl *where, long *count, short openMode, short endMode);
