// methods/field/cld_meth.h - client data and current-row methods: parameters into
// and out of the client data, the current row of a list, an empty row at the
// end, empty or zero panel values, message buffering and its log file.
//
// Handlers of table A; results 1, 3 and 5. Values taken from option texts
// into the client data are merged as named values, never pasted into a new
// option text that would be parsed again.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc MTHD_AddToCLD(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc MTHD_DelFromCLD(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ParmsIntoCLD(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_SelectedToCurrent(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ArrSetCurrent(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_SetParentRow(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_AddEmptyRow(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_SetNullValue(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_SetZeroValue(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Inf_InitPnl(MethCtx *ctx, uint16_t group);
// Client data from the invoking frame to the calling frame, or back with
// OPPOSITE: an Entity's values are merged (PRNT the source, default PARAM;
// SON the target, default PARAM; SON "PRNT" into both PARAMs; OPT also merges
// the invoking option text; INVOKE takes the source one frame further up);
// a Set or an Array is copied whole, replacing one of the same name. 1 when
// there is nothing to copy; 3 for an Entity without a descriptor.
[[nodiscard]] Rc METH_CD_ParToSon(MethCtx *ctx, uint16_t group);
// LOG names a file under the installation folder (WKFL: the workflow folder,
// no folder variable: the current folder); a name that leads outside that
// folder is refused (reported) and nothing is written.
[[nodiscard]] Rc METH_GEN_MessageControl(MethCtx *ctx, uint16_t group);
