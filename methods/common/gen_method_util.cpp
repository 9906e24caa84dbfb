// methods/common/gen_method_util.cpp - option look-ups and texts for the generic methods.
#include "methods/common/gen_method_util.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/convert.h"
#include "core/mdsc.h"
#include "core/types.h"
#include "gui/frame.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/linksvc.h"

namespace gmth {

// Turns method options into text, flags and numbers. Look-ups by name go through option(), which
// asks the option reader, copies the value out and frees the reader's handle; has_option keeps
// just its result. whole_options works on the raw option text instead, and reply_code parses what
// that returns. No state is kept between calls, and a null context counts as an absent option, an
// empty text, a 0 or a null.
std::string element_text(const MDscEl &el)
{
    return objsvc_element_text(el);
}

short option(const MethCtx *ctx, const char *name, short mode, std::string &value)
{
    value.clear();
    if (ctx == nullptr)
        return 5;
    MethOptHandle handle = nullptr;
    MDscEl el{};
    const short rc = DCOM_Gen_GetParameter(name, ctx->options, ctx->cld, mode, &handle, &el);
    if (rc == 1)
        value = element_text(el);
    // The handle is freed whatever the result, and only after the text has been taken from el.
    DCOM_Gen_ParamHandlFree(&handle);
    return rc;
}

bool has_option(const MethCtx *ctx, const char *name, short mode)
{
    std::string v;
    return option(ctx, name, mode, v) == 1;
}

std::string rtrim(const std::string &text)
{
    std::string s = text;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string whole_options(const MethCtx *ctx)
{
    std::string s = ctx != nullptr && ctx->options != nullptr ? ctx->options : "";
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return "";
    return rtrim(s.substr(b));
}

short reply_code(const MethCtx *ctx)
{
    const std::string text = whole_options(ctx);
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str())
        return 0;
    // strtol stops at the first character that is no digit, so "12 X" gives 12, while "X" has
    // already returned 0.
    return static_cast<short>(v);
}

MethCtx *invoking_ctx(const MethCtx *ctx)
{
    return ctx != nullptr && ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
}

} // namespace gmth
