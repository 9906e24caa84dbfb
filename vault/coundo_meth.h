// vault/coundo_meth.h - the script methods that carry the undo of a
// check-out to the user: the undo frame's lists filled and verified, and the
// undo run.
//
// Script name     routine (trace) name
// FindUndoObj     METH_UndoCheckOut
// VerifyUndoAuth  METH_VerifyUndoAuth
// UndoExecute     METH_UndoExecute
//
// FindUndoObj reads BASE_CLASS, FRM_OBJ, UNDO_MODE and TOOL_FRAME from the
// context that opened the undo frame, fills the undo frame's undo list
// (its target) from the objects chosen there (vault/undolist.h) and verifies
// it against the don't-undo list (VerifyUndoAuth with its own FROM, TO, SW).
// UndoExecute undoes the check-outs of its FRM_OBJ list (vault/undo.h) and
// ends the transaction: commit first, dataset files removed after it; on
// any failure, or with nothing to undo, the recorded file operations are
// undone and the database rolled back. It closes the frame on success.
//
// Invariants: FindUndoObj and VerifyUndoAuth write nothing to the database;
// an option error stops FindUndoObj before the list is touched. In a process
// that may not ask, FindUndoObj leaves the engine's questions off.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

// Registers the undo frame's methods (table A).
[[nodiscard]] Rc CO_RegisterUndoMethods();
