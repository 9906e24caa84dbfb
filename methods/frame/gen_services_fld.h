// methods/frame/gen_services_fld.h - generic methods on the fields and rows of the
// target frame object: a field toggled between two values, fields shown,
// greyed or hidden under a condition, the row under the cursor tested for
// its selection, a condition evaluated without messages.
//
// Values read from options and PARAM are written as field values only, never
// into option or statement texts. Results 1, 3 (reported, or a "no"), 5.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// SwitchValues: FRM_FLD, VAL1, VAL2, DICT, ROW_NO (option or PARAM).
[[nodiscard]] Rc METH_Gen_SwitchValues(MethCtx *ctx, uint16_t group);
// ChngVisibility: IN_FRM, COND, TO_MODE (UNVISIBLE, GRAYOUT, NORMALVISIBLE),
// FLDS (option or PARAM, FLDS also of the opening context).
[[nodiscard]] Rc METH_Gen_ChangeVisibility(MethCtx *ctx, uint16_t group);
// ChkSlctAndSlct: IS_SELECTED ("1" selected, "0" not), SELECT.
[[nodiscard]] Rc METH_GEN_ChkSlct(MethCtx *ctx, uint16_t group);
// CondNoErr: as Condition, the messages of the evaluation not shown.
[[nodiscard]] Rc METH_CondNoErr(MethCtx *ctx, uint16_t group);

// Registers SwitchValues, ChngVisibility, ChkSlctAndSlct and CondNoErr.
[[nodiscard]] Rc GSVF_RegisterMethods();
