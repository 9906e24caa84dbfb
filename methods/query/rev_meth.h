// methods/query/rev_meth.h - revisions in lists: a list pruned to the active
// revision of each object (today; any status, or the statuses a status
// panel admits), and the active-revision condition added to the next query
// of a query frame (SPEC_COND of QUERY, under the target alias TRG).
//
// The status panel (option STS_OBJ) is looked up in the calling frame, else
// in the invoking frame; its fields: "ALL" (any status), "7" (under change
// instead of undefined beside released), MITEM_ACTV (the query condition is
// wanted). Results 1, 3 (reported), 5.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc REV_RevPrune(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc REV_MaintPrune(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc REV_ActRevCond(MethCtx *ctx, uint16_t group);
