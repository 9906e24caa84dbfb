// tools/toolframe.h - the tool frame of a tool step: the frame whose frame
// objects hold the objects a workflow tool step (or a method that names a
// tool frame) works on.
//
// TOOL_LoadToolFrame reads the option TOOL_FRAME of the context (text, then
// PARAM; default "DFLT_TOOL_FRAME"), looks for an open frame of that name
// among the frames opened from the calling frame, and otherwise loads it as a
// child of the calling frame and runs it modeless (its open events fill it).
// State: none; the frame belongs to the frame tree.
#pragma once

struct FrmFrame;
struct FrmObject;
struct MethCtx;

// The tool frame, or null after the loader's message.
FrmFrame *TOOL_LoadToolFrame(MethCtx *ctx, FrmFrame *calling, FrmObject *target);
