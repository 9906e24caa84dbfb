// methods/frame/frm_refresh.h - Refresh: every row of every list of a frame read
// again from the database; changed rows take the stored values, rows whose
// object is gone leave the list.
//
// The frame: the calling frame, or up the chain of opening contexts
// (INVK_FRM one step up, GRAND_INVK_FRM two more, GRAND_GRAND_INVK_FRM three
// more). The
// class: CLASS, else each list's base class; key values a list lacks come
// from PARAM (of the context that opened the frame below the refreshed one,
// else this method's), as values. Results 1, 3 (reported, or no frame).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_RefreshFrmLBOX(MethCtx *ctx, uint16_t group);

// Registers Refresh.
[[nodiscard]] Rc FRFS_RegisterMethods();
