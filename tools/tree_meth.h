// tools/tree_meth.h - the product structure below the roots held by a frame
// object appended to the record interface file as tree records (the layout of
// product/treeunload.h), one tree per root.
//
// Roots: SRC_FRM / SRC_FRO (the calling frame / the method's target); a
// panel gives one root, a list the row at the current position (method
// called per row) or every row not marked deleted (called once for all).
// Level count, date and status filter come from the client-data entity
// CLD_OBJ (default "VALUE_LEVEL") of the context that opened the roots'
// frame, else the setup value TREE_LEVELS_NUM of the link class (else all
// levels), today and every status. A level count of 0 writes nothing.
//
// Result: 1; 5 when LNK_CL, TRG or PRN is absent; 3 failure (reported).
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc TOOLUnloadTree(MethCtx *ctx, uint16_t group);
