// methods/field/area_meth.h - what a vault area's deletion leaves behind: the
// datasets that came from the area get the working area as their origin.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// AREA_KEY (option or PARAM; 5 without it). An area that still holds
// datasets is left alone (1); otherwise every dataset whose ORIG_AREA_KEY
// is the area gets the DATASET setup value WORKING_AREA instead.
[[nodiscard]] Rc METH_AreaCheckDelete(MethCtx *ctx, uint16_t group);
