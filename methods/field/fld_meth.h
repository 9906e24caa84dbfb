// methods/field/fld_meth.h - field value methods: the calculator, long times to
// short times, directory separators, the interface file of a list's rows and
// emptying a catalogue table.
//
// Handlers of the method engine (table A); results 1 done, 3 failed (reported
// or a plain "no"), 5 an option the method needs is absent. Nothing here
// commits: the method engine ends the transaction.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Evaluates an expression of the calculator (see fld_meth.cpp): strictly left
// to right, ended by ")". 1 with *result, 3 for a syntax error (no message).
[[nodiscard]] Rc CalcString(const char *text, double *result);

[[nodiscard]] Rc METH_CalculateFieldValue(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ConvertLongTime(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_current_dir(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ObjectToInterface(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_TruncateTable(MethCtx *ctx, uint16_t group);
// A text field of a panel built from parts of source fields (S_COL, LEN).
[[nodiscard]] Rc METH_ComposeFields(MethCtx *ctx, uint16_t group);
