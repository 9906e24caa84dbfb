// vault/cohist.h - the check-out history: one row per check-out, check-in and
// undo of a document, item or folder, in CHECK_DOC, CHECK_ITEM or
// CHECK_FOLDER.
//
// The writer relies on the history class's metadata, not on column names:
// the reference group to the object's class whose attribute names hold
// "_FROM" (the revision the step came from), the one whose names hold "_TO"
// (the revision it led to), the reference to USERS (who), the attribute of
// user-defined type UNCH_VAULT (the kind of step), the last Date and Time
// attributes (the server's date and HHMM), and EO_ID filled by name from the
// run's engineering order (the vault set's member VAULT_EO).
//
// Several steps of one revision by one user within the same minute are all
// recorded: the history's index is not unique, so a check-out, its undo and
// a new check-out in one minute are not refused as duplicates.
//
// The row is written in the caller's open transaction. Results: 1, 3.
#pragma once

#include "core/result.h"

struct Set;
struct MDscEl;

// Kinds of step (CHECK_TYPE).
inline constexpr short CHECK_TYPE_IN = 0;
inline constexpr short CHECK_TYPE_OUT = 1;
inline constexpr short CHECK_TYPE_UNDO_OUT = 2;
inline constexpr short CHECK_TYPE_UNDO_IN = 5;

// The history table of a class ("" for any other class).
const char *VAULT_HistoryTable(const char *cls);
[[nodiscard]] Rc OBJECT_VaultHistoryRegistr(Set *set, const MDscEl *from, const MDscEl *to, const char *cls,
                                            short check_type, short end_mode);
