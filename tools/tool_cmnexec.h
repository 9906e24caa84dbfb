// tools/tool_cmnexec.h - the common tool execution: a tool started from a
// dialogue frame for one file format, its user and project records written
// when the command asks for them, pre procedure, command and post procedure.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

// Script method. Options TOOL_KEY, FORMAT (required), INTRF, FRM_OBJ, TOOL_FRAME.
[[nodiscard]] Rc CmnToolExecute(MethCtx *ctx, uint16_t group);
