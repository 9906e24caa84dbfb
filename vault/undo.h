// vault/undo.h - taking a check-out or a check-in back.
//
// Undo of a check-out works on an undo list: a row Array whose non-service
// columns are CLASS, the class's identifier fields in identifier order, and
// DESCR (the description). Identifier fields and description map onto the
// columns after CLASS by position, not by name (OBJECT_ListRowMap). For each
// row the new revision N is deleted with the rows that reference it (its
// links, its DOC_DATASET rows), its previous revision P is released again
// (STATUS 8 -> 7 for DOC, ITEM, FOLDER, DATASET) and a history row of type 2
// is written. For documents, the dataset revisions N carried that no document
// revision uses any more and that have older revisions are deleted; their
// files are removed only after the caller's commit has succeeded
// (FRB_RemoveAfterCommit), so a rollback always finds the files its rows name.
// The undo leaves the transaction open: the caller ends it with
// FRB_EndTransaction.
//
// Undo of a check-in (DOC, ITEM, FOLDER) puts revision R back in work and its
// previous revision back under change, writes a history row of type 5 and,
// for a document, brings its dataset files back to the working area (the
// setup value WORKING_AREA). It is refused unless R took part in its key's
// latest check-in, and never after an undo of a check-out. It ends its own
// transaction: committed on success, database and file journal rolled back
// otherwise.
//
// The authorisation switch is saved and restored on every path.
//
// Results: 1, 3 (reported unless said), 5 (an object not found), other codes
// of the object store passed up.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct Array;
struct MDscEl;

// Authorisation actions.
inline constexpr short AUTH_ACTION_UNDO_CHECKOUT = 8;
inline constexpr short AUTH_ACTION_UNDO_CHECKIN = 11;

[[nodiscard]] Rc OBJECT_UndoCheckOut(Array *list, short end_mode);
[[nodiscard]] Rc OBJECT_UndoCheckIn(const char *cls, const MDscEl *ident);

// The names of the row's non-service columns, the first (class) column moved
// to the end.
[[nodiscard]] Rc OBJECT_ListColumnNames(const MDscEl *row, std::vector<std::string> &out);
// The class's identifier fields (at most n - 1) followed by its description
// attribute; 3 without a message when the class has no description.
[[nodiscard]] Rc OBJECT_ListIdentNames(const char *cls, short n, std::vector<std::string> &out);
// direction 1: object -> row (the class column takes cls); 0: row -> object
// (only the fields the object has).
[[nodiscard]] Rc OBJECT_ListRowMap(const char *cls, MDscEl *object, MDscEl *row, short direction);
