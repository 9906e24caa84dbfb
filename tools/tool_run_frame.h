// tools/tool_run_frame.h - the "Run tool" dialogue of the dataset list: the
// tools that fit the formats gathered by ToolAddCond, and the chosen one run
// on the rows the dialogue was opened for.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct MethCtx;

// The formats of an ADD_COND text as ToolAddCond writes it ("FORMAT=n" terms
// joined by " OR "). Any other text is refused (false): the text is never
// handed to SQL.
[[nodiscard]] bool tool_cond_formats(const std::string &cond, std::vector<int32_t> &formats);

// Script method: fills the target list with the tools (TOOL_KEY, FORMAT) of
// the formats in the ADD_COND of PARAM (the calling frame's, else that of
// the frame it was opened from). 1, 3.
[[nodiscard]] Rc ToolFitListLoad(MethCtx *ctx, uint16_t group);

// Script method: runs ToolExecute for the one chosen row of the target list
// on the list and rows the calling frame was opened for, or, when its own
// options name TOOL_FRAME and FRM_OBJ (and LEVEL), on that list of the
// opener's tool frame. 1, 3, 5.
[[nodiscard]] Rc ToolRunChosen(MethCtx *ctx, uint16_t group);
