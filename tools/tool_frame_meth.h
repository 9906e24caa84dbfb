// tools/tool_frame_meth.h - the script methods that open, count, clear,
// select, title, prepare and free tool frames, the LEVEL addressing they
// share, and the closing of the frames track ("STRT_FRM").
#pragma once

#include <cstdint>

struct MethCtx;

// A copy of ctx whose calling frame is the base frame of the option LEVEL:
// "1" the frame that opened the calling frame, "2" the one that opened that
// one, anything else the calling frame. RC_OK or RC_FAILED.
[[nodiscard]] short tool_level_ctx(MethCtx *ctx, MethCtx &out);
// Closes the frames a tool dialogue opened since "STRT_FRM" was set.
[[nodiscard]] short TOOL_CloseFramesTrack(MethCtx *ctx);

[[nodiscard]] short ToolLoadFrame(MethCtx *ctx, uint16_t group);
[[nodiscard]] short ToolGetFroElNum(MethCtx *ctx, uint16_t group);
[[nodiscard]] short TOOL_ClearObj(MethCtx *ctx, uint16_t group);
[[nodiscard]] short ToolSelectAll(MethCtx *ctx, uint16_t group);
[[nodiscard]] short TOOL_InitTitle(MethCtx *ctx, uint16_t group);
[[nodiscard]] short TOOLPrepAreas(MethCtx *ctx, uint16_t group);
[[nodiscard]] short TOOLFree(MethCtx *ctx, uint16_t group);
