// tools/tool_opts.h - option reading shared by the tool methods: the method's
// own option text, the PARAM entity of its client data, or both (own text
// first), and the small text helpers the methods apply to option values.
#pragma once

#include "core/result.h"

#include <string>

struct MethCtx;

enum class ToolOpt : short { Own = 0, Param = 1, Both = 2 };

// The option's value as text. 1 found, 5 absent, 3 syntax error (reported).
[[nodiscard]] Rc tool_option(const MethCtx *ctx, const char *name, ToolOpt from, std::string &value);
// 1 when the option is present (any value), 0 when absent; 3 on a syntax error.
[[nodiscard]] Rc tool_flag(const MethCtx *ctx, const char *name, ToolOpt from, short *present);

// The option FILE (own text, then PARAM), trimmed; the default interface
// file when absent or blank. E-0121-COMM-TOO_LONG_PATH (in area) past 260
// characters; 3 on a syntax error.
[[nodiscard]] Rc tool_intrf_file(const MethCtx *ctx, const char *area, std::string &file);

std::string tool_rtrim(std::string text);
// Runs of white space squeezed to one blank, blanks at both ends dropped.
std::string tool_squeeze(const std::string &text);
// Equal ignoring case and trailing blanks.
bool tool_same(const std::string &a, const char *b);
