// methods/admin/kw_meth.h - keyword frames: the keywords (KEY_GLOSS) of the chosen
// keyword class listed, and the class preset for a new keyword.
//
// The chosen class is the client-data entity "UDTP": VALUE_ID (a short, the
// value of the keyword-class type; below 0 for all classes) and VALUE.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Script methods "KWRDFillList" and "KWRDSetClass".
[[nodiscard]] Rc KWRD_FillList(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc KWRD_SetClassToAdd(MethCtx *ctx, uint16_t group);
