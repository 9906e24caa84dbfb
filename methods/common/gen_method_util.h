// methods/common/gen_method_util.h - small helpers the generic methods share: option
// look-ups as text, texts cut of trailing blanks, the calling frame's
// invoking context.
#pragma once

#include <string>

#include "meta/methods/meth_ctx.h"

struct MDscEl;

namespace gmth {

// Option name as text. mode 0: the option text only; 1: the PARAM entity of
// the client data only; 2: the option text, then PARAM. 1 found, 5 absent,
// 3 syntax error (reported by the reader).
short option(const MethCtx *ctx, const char *name, short mode, std::string &value);
// 1 when the option is present (any value) in the given mode.
bool has_option(const MethCtx *ctx, const char *name, short mode);
// The text of a descriptor element of any type ("" for none).
std::string element_text(const MDscEl &el);
std::string rtrim(const std::string &text);
std::string upper(std::string text);
// The whole option text, blanks cut at both ends.
std::string whole_options(const MethCtx *ctx);
// The reply code of an option text: a decimal number, anything else 0.
short reply_code(const MethCtx *ctx);
// The context that opened the calling frame, or null.
MethCtx *invoking_ctx(const MethCtx *ctx);

} // namespace gmth
