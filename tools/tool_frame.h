// tools/tool_frame.h - the tool frame kept open beside a frame: the frame
// named by the option TOOL_FRAME (default "DFLT_TOOL_FRAME") among the frames
// opened from a frame, opened and run when it is not there yet.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// The tool frame of ctx's options for frame (its opener) and fro (the
// invoking frame object of a newly opened one): an open child of frame with
// that id, else that frame loaded with ctx as invoking context, given an
// empty TOOL_FRAME entity in its client data, and run. Null when it cannot be
// loaded (E-0511-GUI-FRAME_LOAD_FAILURE) or its run fails. The frame runs
// modeless; without a window kit (a worker process) it is filled, not shown.
FrmFrame *TOOL_LoadToolFrame(MethCtx *ctx, FrmFrame *frame, FrmObject *fro);
// With FRM_OBJ (option or PARAM, not blank): that frame object of the tool
// frame of ctx's calling frame (3 when the frame or the object is missing).
// Without it: the context's target frame object (3 without one) and *whole 1.
[[nodiscard]] Rc TOOL_GetToolFro(MethCtx *ctx, FrmObject **out, short *whole);
