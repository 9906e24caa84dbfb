// methods/link/link_delete.h - deleting the links between a link frame's source
// object and the objects selected in its list.
//
// Script name      routine (trace) name
// LNKDelete        METH_Lnk_Delete
//
// Options: LNK_CL, TRG, SRC (link options, see meta/objects/linksvc.h);
// NOQUEST (no question per link); NO_COMMIT (all deletions stay in one open
// transaction for the caller); FROM and TO (with FROM the link class: a
// copy of each link is kept in the class TO unless TO already holds one
// with the same key); HIERARCHY (the structure below the linked object
// leaves the project too). With the group flag every selected row of
// the context is handled, else the current position only.
//
// Invariants: a link whose ZZ_OWNER is 1 is never deleted (S-0525, 3, the
// transaction rolled back); a row leaves the list only when its link is
// deleted (or was already gone); without a DELETE_SIGN setup value for the
// link class nothing is deleted (E-5005, 3) and the rows stay.
//
// Results: 1, 3 (reported; the transaction rolled back).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Lnk_Delete(MethCtx *ctx, uint16_t group);
