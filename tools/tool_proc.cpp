// tools/tool_proc.cpp - tool procedures (see tool_proc.h).
#include "tools/tool_proc.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_exec.h"
#include "product/copybom_db.h"
#include "tools/tool_spec.h"

namespace {

struct Step {
    std::string name;
    char separator; // '-', '!' or '\0' at the end
};

// The names of a text in order; false at the first empty name.
bool split(const std::string &text, std::vector<Step> &steps)
{
    steps.clear();
    size_t at = 0;
    while (at < text.size()) {
        const size_t sep = text.find_first_of("-!", at);
        const std::string name = text.substr(at, sep == std::string::npos ? std::string::npos : sep - at);
        if (name.empty())
            return false;
        steps.push_back({name, sep == std::string::npos ? '\0' : text[sep]});
        if (sep == std::string::npos)
            break;
        at = sep + 1;
        if (at == text.size())
            return true; // a separator closing the text ends the last name
    }
    return !steps.empty();
}

// Restores the context's method id when the run ends, however it ends.
struct MethodIdKeeper {
    MethCtx *ctx;
    char saved[sizeof(MethCtx::method_id)];
    explicit MethodIdKeeper(MethCtx *c) : ctx(c) { std::snprintf(saved, sizeof saved, "%s", c->method_id); }
    ~MethodIdKeeper() { std::snprintf(ctx->method_id, sizeof ctx->method_id, "%s", saved); }
    MethodIdKeeper(const MethodIdKeeper &) = delete;
    MethodIdKeeper &operator=(const MethodIdKeeper &) = delete;
};

} // namespace

Rc S_ChckToolProcName(const char *text, short *valid)
{
    TraceScope trace("S_ChckToolProcName");
    if (valid != nullptr)
        *valid = 0;
    const std::string whole = text != nullptr ? str_rtrimmed(text) : "";
    if (whole.empty() || valid == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_ChckToolProcName");
    std::vector<Step> steps;
    if (!split(whole, steps)) {
        mess_report("E-1038-TOOL_WRONG_PROC_SYNTAX", "Tool", 1, whole.c_str());
        return RC_OK;
    }
    for (const Step &s : steps) {
        int32_t count = 0;
        const Rc rc = cbom::select_count("SELECT COUNT(*) FROM TOOL_PROC WHERE TOOL_PROCEDURE = &1",
                                         {cbom::text_bind("TOOL_PROC", "TOOL_PROCEDURE", s.name)}, count);
        if (rc != RC_OK)
            return RC_FAILED;
        if (count == 0) {
            mess_report("E-1037-TOOL_NAME_NOT_FOUND", "Tool", 1, s.name.c_str());
            return RC_OK;
        }
    }
    *valid = 1;
    return RC_OK;
}

Rc S_TaskRunProcedure(MethCtx *ctx, const char *text)
{
    TraceScope trace("S_TaskRunProcedure");
    if (ctx == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_TaskRunProcedure");
    const std::string whole = text != nullptr ? str_rtrimmed(text) : "";
    MethodIdKeeper keep(ctx);
    short valid = 0;
    if (S_ChckToolProcName(whole.c_str(), &valid) != RC_OK || valid == 0)
        return RC_FAILED;
    std::vector<Step> steps;
    if (!split(whole, steps))
        return mess_report("E-1038-TOOL_WRONG_PROC_SYNTAX", "Tool", 1, whole.c_str());
    for (const Step &s : steps) {
        std::string method_id, proc_text;
        const Rc read = tool_read_proc(s.name, method_id, proc_text);
        if (read != RC_OK)
            return read;
        if (method_id.empty())
            return mess_report("E-1037-TOOL_NAME_NOT_FOUND", "Tool", 1, whole.c_str());
        std::snprintf(ctx->method_id, sizeof ctx->method_id, "%s", method_id.c_str());
        Rc rc = METH_Execute(ctx);
        if (rc == RC_NOT_FOUND) {
            if (s.separator == '!') {
                mess_report("E-0311-TOOL-PROC-DATA-NOT-FOUND", "Tool", 1, s.name.c_str());
                return RC_NOT_FOUND;
            }
            // Nothing found is fine here: what the step said so far is shown.
            rc = RC_OK;
            const short state = FSQL_GetTransState();
            FSQL_SetTransState(TRANS_IDLE);
            FSQL_SetTransState(state);
        }
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}
