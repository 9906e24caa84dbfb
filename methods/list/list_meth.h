// methods/list/list_meth.h - methods on the frame objects of an open frame:
// redisplay, clear, select, set and check field values, field visibility,
// a row into the client data. Printing lives with the kit (gui/kit/kit_print_meth.*).
//
// Handlers of the method engine (table A); results 1 done, 3 failed or "no",
// 5 an option the method needs is absent. None of them touches the database
// or commits: changed rows stay in the list with their row marks.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Fro_Refresh(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_ClearAll(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_DeleteSelected(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_SelectAll(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_UnSelectAll(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_SetFieldValue(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_SetFieldsValues(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_CheckFieldValue(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_CheckFieldExist(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_SetClassID(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_SetFldVisibility(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_SetFroAnalize(MethCtx *ctx, uint16_t group);
// The default printer's command into PARAM as FUNC (empty without one).
[[nodiscard]] Rc METH_GetDefPrn(MethCtx *ctx, uint16_t group);
// Runs in the find frame over the list it was opened from: the next (option
// text 1) or previous row whose column matches the sample becomes the one
// selected row.
[[nodiscard]] Rc METH_Fro_Find_Prev_Next(MethCtx *ctx, uint16_t group);
