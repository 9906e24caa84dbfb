// tools/tool_cmnexec.cpp - the common tool execution (see tool_cmnexec.h).
#include "tools/tool_cmnexec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/blockfile.h"
#include "gui/frm_desc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_exec.h"
#include "meta/methods/meth_subst.h"
#include "methods/frame/frm_methods.h"
#include "product/copybom_db.h"
#include "tools/tool_exec.h"
#include "tools/tool_frame.h"
#include "tools/tool_frame_meth.h"
#include "tools/tool_opts.h"
#include "tools/tool_spec.h"

namespace {

constexpr const char *kArea = "METH_CmnToolExecute";

// A required option: RC_OK with its value; RC_FAILED for a blank one
// (E-0264), RC_NOT_FOUND for an absent one (E-3116).
[[nodiscard]] Rc required(MethCtx *ctx, const char *name, std::string &value)
{
    const Rc rc = tool_option(ctx, name, ToolOpt::Own, value);
    if (rc == RC_NOT_FOUND) {
        mess_report("E-3116-OBLIG_PRM_IS_ABSENT", kArea, 1, name);
        return RC_NOT_FOUND;
    }
    if (rc != RC_OK)
        return RC_FAILED;
    value = tool_squeeze(value);
    if (value.empty())
        return mess_report("E-0264-COMM-OBLIG_PAR_EMPTY", kArea, 1, name);
    return RC_OK;
}

bool is(const std::string &name, const char *what)
{
    return tool_same(name, what);
}

// The record options: the title from the glossary parameter when the site
// defines it, else the class's own title.
std::string record_options(const char *cls, const char *glossary)
{
    int32_t count = 0;
    const bool defined = cbom::select_count("SELECT COUNT(*) FROM ZZ_GLOSSARY WHERE PARM_NAME = &1",
                                            {cbom::text_bind("ZZ_GLOSSARY", "PARM_NAME", glossary)}, count) == RC_OK &&
        count > 0;
    return std::string("CLASS=") + cls + (defined ? std::string(",TITLE=&") + glossary : std::string());
}

[[nodiscard]] Rc write_record(MethCtx *ctx, const std::string &text)
{
    const char *options = text.c_str();
    MethCtx call{};
    std::snprintf(call.method_id, sizeof call.method_id, "%s", "TOOLCurToINTRF");
    call.frame = ctx->frame;
    call.cld = ctx->cld;
    call.options = options;
    call.row_count = -1;
    call.position = -1;
    return METH_CallBuiltIn(&call);
}

} // namespace

Rc CmnToolExecute(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("CmnToolExecute");
    if (ctx == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    ProcSettings *s = settings_get();
    s->unique_intrf_file = 1;
    std::string intrf, tool_key, format;
    Rc rc = tool_option(ctx, "INTRF", ToolOpt::Own, intrf);
    if (rc == RC_FAILED) {
        tool_clear_run_state();
        return rc;
    }
    rc = required(ctx, "TOOL_KEY", tool_key);
    if (rc == RC_OK)
        rc = required(ctx, "FORMAT", format);
    if (rc != RC_OK) {
        tool_clear_run_state();
        return rc;
    }
    ToolRun run;
    run.ctx = ctx;
    run.group = group;
    run.mode = 1;
    cbom::Row key = tool_spec_key(tool_key, static_cast<short>(std::atoi(format.c_str())));
    rc = key ? S_ResToolMethodId(key.get()) : RC_FAILED;
    cbom::Row spec;
    if (rc == RC_OK) {
        rc = tool_read_spec(key.get(), spec);
        if (rc == RC_NOT_FOUND)
            mess_report("E-0299-TOOL_SPEC_NOT_FOUND", "Tool", 2, tool_key.c_str(),
                        tool_format_text(static_cast<short>(std::atoi(format.c_str()))).c_str());
    }
    if (rc == RC_OK) {
        run.tool_key = tool_key;
        run.no_wait = static_cast<short>(cbom::number(spec.get(), "NO_WAIT"));
        run.no_wait_switch = run.no_wait == 1 ? 1 : 0;
        run.command = cbom::text(spec.get(), "EXECUTABLE");
        if (run.command.empty()) {
            mess_report("W-6024-TOOL-INVOC_STRING_EMPTY", "Tool");
            rc = RC_NOT_FOUND;
        }
    }
    if (rc == RC_OK)
        rc = tool_step(cbom::text(spec.get(), "PRE_API_PROC"), run.pre_text, run.pre_id);
    if (rc == RC_OK)
        rc = tool_step(cbom::text(spec.get(), "POST_API_PROC"), run.post_text, run.post_id);
    std::vector<ToolParam> params;
    if (rc == RC_OK)
        rc = tool_command_params(run.command, params);
    if (rc == RC_OK) {
        char name[INTRF_NAME_MAX + 1];
        get_intrf_name(name); // the run's generated name: the records and &INTRF use it
        bool user_written = false;
        for (const ToolParam &p : params) {
            if (rc != RC_OK)
                break;
            if (is(p.name, "INTRF") || is(p.name, "VERSION") || is(p.name, "CNCT"))
                continue;
            if (is(p.name, "USER") || is(p.name, "PSWD")) {
                if (!user_written)
                    rc = write_record(ctx, record_options("USERS", "APPL_USERREL"));
                user_written = true;
                continue;
            }
            if (is(p.name, "PROJ")) {
                rc = write_record(ctx, record_options("PROJECT", "APPL_PROJREL"));
                continue;
            }
            MethCtx fresh = *ctx;
            MDscEl value{};
            short owned = 0;
            const Rc found =
                ECOM_Refr_FindValue(p.name.c_str(), &fresh, nullptr, nullptr, nullptr, ctx->cld, &value, &owned, 0);
            if (owned != 0)
                std::free(value.value);
            if (found != RC_OK && p.obligatory)
                rc = mess_report("E-0116-COMM-PAR_NOT_DEFINED", "Common Tool", 2, p.name.c_str(), run.command.c_str());
        }
    }
    if (rc == RC_OK) {
        short whole = 0;
        rc = TOOL_GetToolFro(ctx, &run.object, &whole);
    }
    if (rc == RC_OK) {
        run.base_class = str_rtrimmed(run.object->base_class);
        run.tool_ctx = MethCtx{};
        run.tool_ctx.frame = ctx->frame;
        run.tool_ctx.target = run.object;
        run.tool_ctx.cld = ctx->cld;
        run.tool_ctx.row_count = -1;
        run.tool_ctx.position = -1;
        rc = S_ExecuteToolProc(run);
    }
    s->deferred_unlock = 0;
    if (rc != RC_OK || !run.deferred)
        (void)tool_finish_files(false, rc); // the files of this run go; the result stands
    tool_close_frames_track(ctx);
    (void)METH_Frm_Close(ctx, group);       // the dialogue closes whatever the run gave
    tool_clear_run_state();
    return rc;
}
