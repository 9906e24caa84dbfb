// methods/rules/fldopt_cbox_meth.h - dependent combo boxes of item panels and the
// rule checks that go with them: a user-type field whose allowed values
// depend on another's (a combination table names the allowed code pairs),
// the object of the invoking row read into a panel, a child frame's values
// copied back into its parent, deleted type values refused, and fields that
// must be filled together.
//
// A dependent field is "restricted" while it holds value lists of its own
// (values1: VALUE_ID, values2: the texts shown) and "full" without them
// (FillCBox then offers every value of its type). Rules come from
// fldopt_rules.h; classes without rules pass every check.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Script methods "FillDependCBox", "IfCBoxEmpty", "SetZeroCBoxStr",
// "FillObj", "FillPrntByChild", "DeletedValue", "CombWithEmpty".
Rc METH_FillDependCBox(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_IfCBoxEmpty(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_SetZeroCBoxStr(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_FillObj(MethCtx *ctx, uint16_t group);
Rc METH_FillPrntByChild(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DeletedValue(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CombWithEmpty(MethCtx *ctx, uint16_t group);
