// tools/tool_specmaint.h - maintenance of tool commands (the tool's
// pre and post procedures follow the command last saved, in one
// transaction with it), the format filter of the tool list and the objects a
// chosen tool supports.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;
struct MDscEl;

// The single selected row of the target (a list row or a filled panel) as a
// new descriptor (*out, the caller frees it). RC_OK or RC_FAILED (reported).
[[nodiscard]] Rc S_GetAFOMdsc(MethCtx *ctx, MDscEl **out, short mode);
// Copies PRE_API_PROC and POST_API_PROC of the selected command to its
// TOOL row, inside the caller's transaction. RC_OK or RC_FAILED.
[[nodiscard]] Rc METH_UpdPrePostProc(MethCtx *ctx);

[[nodiscard]] Rc TOOL_InsSpec(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOOL_UpdSpec(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOOL_MUpdSpec(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOOL_DelSpec(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ToolAddCond(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc IntrsctToolFro(MethCtx *ctx, uint16_t group);
