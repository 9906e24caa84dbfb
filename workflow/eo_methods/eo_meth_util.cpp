// workflow/eo_methods/eo_meth_util.cpp - what the EO script methods share (see eo_meth_util.h).
#include "workflow/eo_methods/eo_meth_util.h"

#include <cstdlib>
#include <cstring>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/strutil.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "methods/common/gen_util.h"
#include "workflow/map/map_prim.h"
#include "workflow/eo/paramlist.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"

// Chooses the context whose options a method works with. If PRN_TAKE is set but there is no
// opener, ctx itself is returned, so the result is null only when ctx is null.
MethCtx *CWRKF_Check_Parent_Take(MethCtx *ctx)
{
    if (ctx != nullptr && gen::has_option(ctx, "PRN_TAKE", 0)) {
        MethCtx *up = eo_meth::opener(ctx);
        if (up != nullptr)
            return up;
    }
    return ctx;
}

// Merges the opener's option text into this context's PARAM. Having no opener, no options or no
// place to store them is not an error.
Rc S_ParentOpt(MethCtx *ctx)
{
    MethCtx *up = eo_meth::opener(ctx);
    if (up == nullptr || up->options == nullptr || ctx->cld == nullptr)
        return RC_OK;
    return DCOM_GEN_AnalizeParam(up->options, ctx->cld, "PARAM");
}

namespace {

// The option read in the mode of gen::option, trimmed on the right.
Rc trimmed_option(const MethCtx *ctx, const char *name, short mode, std::string &value)
{
    // Clearing first guarantees an empty value when the option is absent; the helpers that ignore
    // the return code rely on this.
    value.clear();
    if (ctx == nullptr || gen::option(ctx, name, mode, value) != RC_OK)
        return RC_NOT_FOUND;
    // Only the right end is trimmed, so leading blanks stay part of the value.
    value = str_rtrimmed(value.c_str());
    return RC_OK;
}

} // namespace

namespace eo_meth {

// Differs from opt_text only in the mode given to gen::option: 2 here, 0 there.
Rc opt(const MethCtx *ctx, const char *name, std::string &value)
{
    return trimmed_option(ctx, name, 2, value);
}

std::string opt_text_value(const MethCtx *ctx, const char *name)
{
    std::string value;
    (void)opt_text(ctx, name, value); // absent: value stays empty
    return value;
}

// An absent option and a blank one both give an empty string; a caller that must tell them apart
// needs opt and its return code.
std::string opt_value(const MethCtx *ctx, const char *name)
{
    std::string value;
    if (opt(ctx, name, value) != RC_OK)
        return {};
    return value;
}

Rc opt_text(const MethCtx *ctx, const char *name, std::string &value)
{
    return trimmed_option(ctx, name, 0, value);
}

Rc chain(const MethCtx *ctx, const char *name, std::string &value)
{
    // A frame chain is short; the bound only keeps a broken chain finite.
    for (int depth = 0; ctx != nullptr && depth < 64; ++depth) {
        // The search starts at ctx itself, so the nearest context that has the option wins over
        // those further up.
        if (opt(ctx, name, value) == RC_OK)
            return RC_OK;
        ctx = opener(ctx);
    }
    value.clear();
    return RC_NOT_FOUND;
}

// The context's own option in mode 0 comes first, then the chosen context in mode 2. When
// CWRKF_Check_Parent_Take returned ctx itself, the second step reads the same context again in the
// other mode.
Rc two_step(const MethCtx *ctx, const MethCtx *chosen, const char *name, std::string &value)
{
    if (opt_text(ctx, name, value) == RC_OK)
        return RC_OK;
    return opt(chosen, name, value);
}

std::string two_step_value(const MethCtx *ctx, const MethCtx *chosen, const char *name)
{
    std::string value;
    (void)two_step(ctx, chosen, name, value);
    return value;
}

MethCtx *opener(const MethCtx *ctx)
{
    return gen::invoking_ctx(ctx);
}

FrmObject *parent_list(const MethCtx *ctx)
{
    MethCtx *up = opener(ctx);
    return up != nullptr ? up->target : nullptr;
}

// Returns the first object whose id begins with prefix, in the frame's order, so a short prefix
// can match more than one object. prefix must not be null.
FrmObject *frame_panel(const MethCtx *ctx, const char *prefix)
{
    FrmFrame *frame = ctx != nullptr ? ctx->frame : nullptr;
    const std::size_t n = std::strlen(prefix);
    for (short i = 0; frame != nullptr && i < frame->object_count; ++i)
        if (std::strncmp(frame->objects[i].id, prefix, n) == 0)
            return &frame->objects[i];
    return nullptr;
}

// Returns RC_FAILED whatever the message call returns, so callers can report and leave in one
// statement.
Rc missing(const MethCtx *ctx, const char *option, const char *area)
{
    mess_report("E-0129-COMM-WRONG_METH_OPTION", area, 2, ctx != nullptr ? ctx->method_id : "", option);
    return RC_FAILED;
}

// Any code but RC_OK rolls back, RC_NOT_FOUND included, and is returned unchanged. A commit that
// fails turns success into RC_FAILED.
Rc end_trans(Rc rc)
{
    if (rc == RC_OK)
        return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    rollback_after_failure(); // the failure is already reported; rc says it
    return rc;
}

// Callers do this after their last work on the frame, and also after a failure: the result code
// plays no part.
void close_unless_0(MethCtx *ctx)
{
    if (ctx != nullptr && ctx->frame != nullptr && gen::on_unless_0(ctx, "CLOSE"))
        gen_close_frame(ctx->frame, 1); // a frame that cannot close stays as it is
}

Rc merge_param(MethCtx *ctx, const std::string &text)
{
    if (ctx == nullptr || ctx->cld == nullptr)
        return RC_FAILED;
    return DCOM_GEN_AnalizeParam(text.c_str(), ctx->cld, "PARAM");
}

// Builds the descriptor from the names in FIELDS and their values. RC_NOT_FOUND does not say which
// name lacks a value, so the rest of the method only searches for it to report it, and ends in a
// failure in every case.
Rc fields(MethCtx *ctx, const char *cls, MDscOwner &out)
{
    out.reset();
    const Rc rc = BuildParamaterListMdsc(ctx, "FIELDS", out.out(), 0, cls);
    if (rc != RC_NOT_FOUND)
        return rc;
    std::string list;
    if (opt(ctx, "FIELDS", list) != RC_OK)
        return missing(ctx, "FIELDS");
    std::size_t at = 0;
    // Walks the blank-separated names. With EO_ID ROUTE_ID and no value for ROUTE_ID, the message
    // names ROUTE_ID. Doubled blanks give empty words, which are skipped.
    while (at < list.size()) {
        const std::size_t end = list.find(' ', at);
        const std::string word = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::string value;
        if (!word.empty() && opt(ctx, word.c_str(), value) != RC_OK)
            return missing(ctx, word.c_str());
        at = end == std::string::npos ? list.size() : end + 1;
    }
    // Each listed name has a value here, or there are no names, so FIELDS itself is reported.
    return missing(ctx, "FIELDS");
}

Rc flowchart(FrmFrame *frame, std::string &route, std::string &eo)
{
    char *r = nullptr, *e = nullptr;
    const Rc rc = GUI_Graph_GetFlowchartID(frame, &r, &e);
    // The texts are copied before the C strings are freed. Both outputs are overwritten even when
    // the call fails, so callers must check the return code.
    route = wf::trim(r);
    eo = wf::trim(e);
    std::free(r);
    std::free(e);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc selected_step(FrmFrame *frame, std::string &step, bool *line)
{
    short node = 0, edge = 0;
    char *s = nullptr, *from = nullptr, *to = nullptr;
    const Rc rc = get_GUI_selection(frame, &node, &edge, &s, &from, &to);
    // A step is given only for exactly one selected node; with none or several it is empty
    // although the method can still return RC_OK.
    step = node == 1 ? wf::trim(s) : std::string();
    std::free(s);
    std::free(from);
    std::free(to);
    if (line != nullptr)
        *line = rc == RC_OK && edge == 1;
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

int32_t current_row_id(const MethCtx *ctx)
{
    return gen::current_row_id(ctx);
}

// Every failure gives -1, so callers need only test for a negative row, as METH_MassUpdateEo does
// for rows removed from the list.
int32_t row_of(FrmObject *list, int32_t row_id)
{
    int32_t row = -1;
    if (list == nullptr || row_id < 0 || FRM_GetRowNoByRowID(list, row_id, &row) != RC_OK)
        return -1;
    return row;
}

Rc show_row(FrmObject *obj, MDscEl *d, const char *cls, int32_t row)
{
    if (obj == nullptr)
        return RC_FAILED;
    // An object without a widget has nothing on screen to update, so the values go straight into
    // the row's data and pending is set. Otherwise the update goes through the displayed object.
    if (obj->widget == nullptr) {
        if (FRM_MDscCopyClToRow(d, obj, cls, 0, row) != RC_OK)
            return RC_FAILED;
        obj->pending = 1;
        return RC_OK;
    }
    return FRM_Fro_UpdateEl(obj, d, 0, cls, row, 0);
}

short setup_short(const char *name, short fallback)
{
    return gen::setup_short(name, "*", fallback);
}

Rc any_row(const char *cls, const MDscEl *condition)
{
    int32_t count = 0;
    const Rc rc = test_object(cls, 0, condition, 1, &count, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    // A successful test that counted no rows becomes RC_NOT_FOUND, while other codes were passed
    // on above.
    return count > 0 ? RC_OK : RC_NOT_FOUND;
}

// A null descriptor, a missing element and a blank value all give an empty string. Where presence
// matters, use the index from MDscFindValue instead.
std::string text(const MDscEl *d, const char *name)
{
    short idx = -1;
    if (d == nullptr || MDscFindValue(d, name, &idx) == nullptr || idx < 0)
        return std::string();
    return str_rtrimmed(gen::element_text(d[idx]).c_str());
}

} // namespace eo_meth
