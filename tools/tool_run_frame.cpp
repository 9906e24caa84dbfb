// tools/tool_run_frame.cpp - the "Run tool" dialogue's list of fitting tools
// and the run of the chosen one (see tool_run_frame.h).
#include "tools/tool_run_frame.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/frmkinds.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "product/copybom_db.h"
#include "tools/tool_exec.h"
#include "tools/tool_opts.h"
#include "tools/tool_specmaint.h"

namespace {

constexpr const char *kArea = "Tools";

bool whole_number(const std::string &text, int32_t &value)
{
    if (text.empty() || text.size() > 10)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (size_t k = i; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k])))
            return false;
    value = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    return true;
}

// The ADD_COND of PARAM: the calling frame's, else the opener's.
[[nodiscard]] Rc add_cond(MethCtx *ctx, std::string &cond)
{
    Rc rc = tool_option(ctx, "ADD_COND", ToolOpt::Param, cond);
    if (rc != RC_NOT_FOUND || ctx->frame == nullptr || ctx->frame->invocation_ctx == nullptr)
        return rc;
    MethCtx opener = *ctx;
    opener.options = nullptr;
    opener.cld = ctx->frame->invocation_ctx->cld;
    if (opener.cld == nullptr)
        return RC_NOT_FOUND;
    return tool_option(&opener, "ADD_COND", ToolOpt::Param, cond);
}

} // namespace

bool tool_cond_formats(const std::string &cond, std::vector<int32_t> &formats)
{
    formats.clear();
    const std::string text = tool_squeeze(cond);
    if (text.empty())
        return true;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(" OR ", at);
        const std::string term = tool_squeeze(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        const size_t eq = term.find('=');
        int32_t value = 0;
        if (eq == std::string::npos || str_uppered(tool_squeeze(term.substr(0, eq))) != "FORMAT" ||
            !whole_number(tool_squeeze(term.substr(eq + 1)), value))
            return false;
        bool seen = false;
        for (int32_t f : formats)
            seen = seen || f == value;
        if (!seen)
            formats.push_back(value);
        if (end == std::string::npos)
            break;
        at = end + 4;
    }
    return true;
}

Rc ToolFitListLoad(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ToolFitListLoad");
    if (ctx == nullptr || ctx->target == nullptr || ctx->target->kind != FRM_KIND_TABLE)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kArea);
    std::string cond;
    const Rc has = add_cond(ctx, cond);
    if (has == RC_FAILED)
        return RC_FAILED;
    std::vector<int32_t> formats;
    if (!tool_cond_formats(cond, formats))
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "ADD_COND");
    if (FRM_Fro_GetElNum(ctx->target) > 0 && FRM_Fro_ClearAll(ctx->target, 1) != RC_OK)
        return RC_FAILED;
    // Without gathered formats every tool is offered; its run still needs a
    // command for the rows' format.
    const bool every = has == RC_NOT_FOUND;
    if (every)
        formats.push_back(0);
    for (int32_t format : formats) {
        std::vector<cbom::Row> rows;
        const Rc rc = every
            ? cbom::select_rows("SELECT DISTINCT TOOL_KEY, FORMAT FROM TOOL_FORMAT ORDER BY TOOL_KEY, FORMAT", {}, rows)
            : cbom::select_rows("SELECT DISTINCT TOOL_KEY, FORMAT FROM TOOL_FORMAT WHERE FORMAT = &1 ORDER BY TOOL_KEY",
                                {cbom::number_bind("TOOL_FORMAT", "FORMAT", format)}, rows);
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return RC_FAILED;
        for (cbom::Row &row : rows)
            if (FRM_Fro_AddEl(ctx->target, row.get(), 0, 0, 1) != RC_OK)
                return RC_FAILED;
    }
    return RC_OK;
}

Rc ToolRunChosen(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("ToolRunChosen");
    if (ctx == nullptr || ctx->frame == nullptr)
        return RC_FAILED;
    MethCtx *opened = ctx->frame->invocation_ctx;
    if (opened == nullptr || opened->target == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kArea);
    MDscOwner chosen;
    if (S_GetAFOMdsc(ctx, chosen.out(), 0) != RC_OK)
        return RC_FAILED;
    const std::string key = cbom::text(chosen.d, "TOOL_KEY");
    if (key.empty() || key.find_first_of(",=") != std::string::npos)
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "TOOL_KEY");
    std::string options = "TOOL_KEY=" + key + ",FORMAT=" + std::to_string(cbom::number(chosen.d, "FORMAT"));
    // The rows may wait in a tool frame of the opener (a document list's
    // datasets): the dialogue's own options name it and its list.
    for (const char *name : {"TOOL_FRAME", "FRM_OBJ", "LEVEL"}) {
        std::string value;
        const Rc rc = tool_option(ctx, name, ToolOpt::Own, value);
        if (rc == RC_FAILED)
            return RC_FAILED;
        value = tool_squeeze(value);
        if (rc != RC_OK || value.empty())
            continue;
        if (value.find_first_of(",=") != std::string::npos)
            return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, name);
        options += std::string(",") + name + "=" + value;
    }
    MethCtx run = *opened;
    run.options = options.c_str();
    return ToolExecute(&run, group);
}
