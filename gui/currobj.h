// gui/currobj.h - current objects: Entities, Arrays and Sets stored under a
// name in a frame or in the one process-wide (global) set.
//
// Methods hand objects to one another through current objects; the session
// of the database layer keeps the current user ("USERS"), project
// ("PROJECT"), database ("DB"), base configuration ("BASE_CONFIG") and host
// ("NETNODE") as global current objects. A store copies the object (the set
// owns the copy; the caller keeps and frees its own); names are at most 32
// characters, blanks squeezed, upper case, and dotted names ("A.B") reach
// into a stored Set. These functions need no window.
//
// Look-up with a frame: the frame's own set, then its ancestors (depth n > 0:
// at most n - 1 of them; depth 0 or below: all), then, for a negative depth
// only, the global set. Without a frame: the global set.
//
// One thread; the global set is process-wide and not locked.
#pragma once

#include "core/result.h"
#include "core/set.h"
#include "gui/frame.h"

// The object stored under name, or null. Without a name: the set itself.
DataObj *FRM_CurrObjGet(FrmFrame *frame, const char *name, short depth);
// Stores a copy of obj under name, replacing an entry of that name. 1, or 3.
Rc FRM_CurrObjSet(FrmFrame *frame, const char *name, DataObj *obj);
// Deletes the named entry, freeing its copy.
void FRM_CurrObjFree(FrmFrame *frame, const char *name);
// Frees the frame's set (or the global set) with its entries and forgets it.
void FRM_CurrObjFreeAll(FrmFrame *frame);
// Frees the global set and forgets it.
void FRM_CurrObjFreeGlobal();
// Hands one object of a modal frame back to its parent (or the global set).
[[nodiscard]] Rc FRM_CurrObjTransfer(FrmFrame *frame, const char *name);
// Hands every object of a modal frame back and frees the frame's set.
[[nodiscard]] Rc FRM_CurrObjTransferAll(FrmFrame *frame);
