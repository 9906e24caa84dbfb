// methods/link/link_prep.h - the candidate frame of a link frame opens: the
// condition that limits its candidates, and the source's designation.
//
// Script name      routine (trace) name
// LNKAddPrepare    METH_Lnk_AddPrepare
// LNKAddTitInit    METH_Lnk_AddTitInit
//
// LNKAddPrepare merges the invoking context's options into PARAM, then
// ADD_COND (the objects of the target not yet linked to the source; with
// LINK_COND those already linked), LNK_CL, TRG and SRC; with NO_ADD_COND only
// the three link options. The condition names the target table by its
// external alias (TRG_AL, an M option, else the class) and the source only
// through references to its current object, which the query layer binds.
// An ADD_COND of the method's own option text is put in front of it; one
// found only in PARAM is refused (E-3131-COMM-SQL_NOT_FROM_OPTIONS).
// LNKAddTitInit shows OBJ_DSGN (the link frame's source designation) in the
// field DSGN_FLD and sets the frame title.
//
// Group methods. Results: 1, 3 (reported).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Lnk_AddPrepare(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_AddTitInit(MethCtx *ctx, uint16_t group);
