// methods/link/link_cand.h - the candidate list of a new link.
//
// Script name      routine (trace) name
// LNKCandList      METH_Lnk_CandList
//
// Loads the target frame object (a table of the target class) with the
// objects of the link's target that may be linked to the source: those not
// yet linked to the source object (with LINK_COND those already linked;
// with NO_ADD_COND every object). The condition is the one LNKAddPrepare
// describes, built again here from the link options (LNK_CL, TRG, SRC, the
// external aliases, TRG_AL), never read back from PARAM, which panels can
// write: the source object enters only as bound values of its current
// object, and an additional ADD_COND only from an option text (the method's
// own, else the opener's).
//
// Results: 1, 3 (reported).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Lnk_CandList(MethCtx *ctx, uint16_t group);
