// tools/tool_frame_meth.h - the script methods that open, count, clear,
// select, title, prepare and free tool frames, the LEVEL addressing they
// share, and the closing of the frames track ("STRT_FRM").
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

// A copy of ctx whose calling frame is the base frame of the option LEVEL:
// "1" the frame that opened the calling frame, "2" the one that opened that
// one, anything else the calling frame. RC_OK or RC_FAILED.
[[nodiscard]] Rc tool_level_ctx(MethCtx *ctx, MethCtx &out);
// Closes the frames a tool dialogue opened since "STRT_FRM" was set.
[[nodiscard]] Rc TOOL_CloseFramesTrack(MethCtx *ctx);
// The same at the end of a tool run, whose result stands whatever the close
// gives (a failure is reported inside).
void tool_close_frames_track(MethCtx *ctx);

[[nodiscard]] Rc ToolLoadFrame(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ToolGetFroElNum(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOOL_ClearObj(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ToolSelectAll(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOOL_InitTitle(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOOLPrepAreas(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOOLFree(MethCtx *ctx, uint16_t group);
