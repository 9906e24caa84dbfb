// mbc/mbc_tool.h - the workflow tool "WkFl_TOP": the route worker performs
// the change its tool step names (the step's parameter MBC_ID) with the run
// method "MBC_Perform", without questions, and the run ends its own
// transaction. Only the workflow service user may perform a change that an
// open engineering order holds; any other user gets E-5001 and nothing
// changes.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

// 1 when the change was performed; 3 without MBC_ID (E-0129) or when the
// run failed (reported, rolled back).
[[nodiscard]] Rc METH_WkFl_TOP(MethCtx *ctx, uint16_t group);
