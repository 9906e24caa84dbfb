// tools/tool_opts.cpp - option reading of the tool methods (see tool_opts.h).
#include "tools/tool_opts.h"

#include <cctype>

#include "core/blockfile.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/linksvc.h"

// Reads option values for the tool methods and brings their text into a comparable form. The other
// readers go through tool_option, so they share its result codes: found, absent and syntax error.
Rc tool_option(const MethCtx *ctx, const char *name, ToolOpt from, std::string &value)
{
    return gen::option(ctx, name, static_cast<short>(from), value);
}

Rc tool_flag(const MethCtx *ctx, const char *name, ToolOpt from, short *present)
{
    std::string value;
    const Rc rc = tool_option(ctx, name, from, value);
    *present = rc == RC_OK ? 1 : 0;
    // Absent is turned into RC_OK, so the caller tests for failure and then looks at present,
    // which is 0 in both other cases.
    return rc == RC_FAILED ? RC_FAILED : RC_OK;
}

std::string tool_rtrim(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

std::string tool_squeeze(const std::string &text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A blank is noted only after some text and written only before the next character,
            // which drops it at both ends: "  a \t b " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

bool tool_same(const std::string &a, const char *b)
{
    const std::string x = str_uppered(tool_rtrim(a));
    const std::string y = str_uppered(tool_rtrim(b != nullptr ? b : ""));
    return x == y;
}

Rc tool_intrf_file(const MethCtx *ctx, const char *area, std::string &file)
{
    if (tool_option(ctx, "FILE", ToolOpt::Both, file) == RC_FAILED)
        return RC_FAILED;
    file = tool_rtrim(file);
    // Measured after trimming: 260 characters pass, 261 do not.
    if (file.size() > 260)
        return mess_report("E-0121-COMM-TOO_LONG_PATH", area, 1, file.c_str());
    if (file.empty()) {
        char name[300] = "";
        get_intrf_name(name);
        file = name;
    }
    return RC_OK;
}
