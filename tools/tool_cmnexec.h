// tools/tool_cmnexec.h - the common tool execution: a tool started from a
// dialogue frame for one file format, its user and project records written
// when the command asks for them, pre procedure, command and post procedure.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct MethCtx;

// One "&" parameter of a command text.
struct ToolParam {
    std::string name;
    bool obligatory; // outside every square bracket
};
// The parameters of a command text in text order. RC_OK, or RC_FAILED after
// S-0217-COMM-SYNTAX_ERROR for brackets that do not pair.
[[nodiscard]] Rc tool_command_params(const std::string &command, std::vector<ToolParam> &params);

// Script method. Options TOOL_KEY, FORMAT (required), INTRF, FRM_OBJ, TOOL_FRAME.
[[nodiscard]] Rc CmnToolExecute(MethCtx *ctx, uint16_t group);
