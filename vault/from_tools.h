// vault/from_tools.h - what the vault needs from the tools folder above it:
// the tool frame kept open beside a list, which the check-out, check-in and
// undo methods fill with the objects they worked on.
#pragma once

#include "core/result.h"

struct FrmFrame;
struct FrmObject;
struct MethCtx;

// The tool frame of ctx's options for frame (its opener) and fro (the
// invoking frame object of a newly opened one); null when it cannot be loaded
// or run (reported).
FrmFrame *TOOL_LoadToolFrame(MethCtx *ctx, FrmFrame *frame, FrmObject *fro);
// The frame object named by FRM_OBJ on the tool frame, else the context's
// target frame object (*whole 1). 1, or 3 when it is missing.
[[nodiscard]] Rc TOOL_GetToolFro(MethCtx *ctx, FrmObject **out, short *whole);
