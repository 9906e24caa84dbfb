// db/from_gui.h - what the SQL layer needs from the frames layer above it.
//
// The session keeps the current user ("USERS"), project ("PROJECT"), database
// ("DB"), base configuration ("BASE_CONFIG") and host ("NETNODE") as global
// current objects of the frames layer (gui/currobj.h defines them). With a
// null frame these calls work on the process-wide set and need no window.
#pragma once

#include "core/result.h"

struct DataObj;
struct FrmFrame;

// The object stored under name, or null.
DataObj *FRM_CurrObjGet(FrmFrame *frame, const char *name, short depth);
// Stores a copy of obj under name (the set owns the copy). 1, or 3.
Rc FRM_CurrObjSet(FrmFrame *frame, const char *name, DataObj *obj);
// Drops every frame resource (the session's end, db/prl_session.h).
Rc FRM_RSRC_FreeAll();
