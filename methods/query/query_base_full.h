// methods/query/query_base_full.h - BaseClassFull: a query by data for the active
// revisions of a class run into a list without showing a query frame.
//
// The query frame "QBD_FRAME" is loaded (not shown) for the list, its
// QUERY built from the method's options (TITLE always present), the
// active-revision condition added, the query run without screen conditions
// (no last query is written), the frame freed. Options: FRM_OBJ (the list,
// else the method's target), INTERSECT, APPEND, and those of a query by data
// (TRG_CL, TRG_AL, ADD_COND, ADD_FROM, ORDER_BY as metadata, STS_OBJ ...).
// Results 1, 3 (reported).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc QUER_BaseClassFullList(MethCtx *ctx, uint16_t group);

// Registers BaseClassFull.
[[nodiscard]] Rc QBFL_RegisterMethods();
