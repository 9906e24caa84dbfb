// methods/rules/fldopt_meth.h - the field rule checks of item and item structure
// panels (rules in fldopt_rules.h): defaults of empty fields, if-then
// dependencies, value intervals, allowed pairs of user-type values and
// mandatory user-type values. For classes without rules every check passes.
//
// A failed check reports its E-n-VESK_ZUV message naming the field and
// ends with 3 (E-5 with 5); nothing is stored.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_CheckFldOptions(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ValidInterval(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_IfThenOpt(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_MandatoryUDTP(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_FldToUpper(MethCtx *ctx, uint16_t group);
