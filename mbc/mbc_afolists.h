// mbc/mbc_afolists.h - the script methods that list which real objects a
// change touches: the affected parents of the rule selected in the opener's
// list as full objects of the target list's class, and the affected parents
// of every rule of the change selected there, with their rule.
//
// Results: 1, 3 (reported), 5 (nothing to list, reported).
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

[[nodiscard]] Rc METH_TOP_FillAfOLBox(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_TOP_FillTOPAfOLBox(MethCtx *ctx, uint16_t group);
