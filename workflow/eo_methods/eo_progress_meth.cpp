// workflow/eo_methods/eo_progress_meth.cpp - current-step and progress methods of the EO frames.
#include "workflow/eo_methods/eo_progress_meth.h"

#include <cstdlib>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "workflow/eo/eo_history.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/eo_methods/eo_run_meth.h"
#include "workflow/eo/eo_state.h"
#include "workflow/map/graph_view.h"
#include "workflow/map/map_methods.h"
#include "workflow/map/map_read.h"
#include "workflow/eo/paramlist.h"
#include "workflow/map/reject.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

using eo_meth::opt;

namespace {

// The status an exception EO has while it is still under way.
constexpr EoStatus kExceptionUnderWay = WF_EO_ACTIVE;

// Of the callers, ProceedWF names a class for the key; the others leave cls null and let
// eo_meth::fields build the key from the context alone.
[[nodiscard]] Rc fields_key(MethCtx *ctx, MDscOwner &key, const char *cls = nullptr)
{
    return eo_meth::fields(ctx, cls, key);
}

} // namespace

// Works on two contexts: the list and its current row belong to the context that opened this one,
// while the frame that may be closed is reached through ctx itself. A negative row number ends the
// call with RC_NOT_FOUND before the list is touched.
Rc RemoveLine(MethCtx *ctx, uint16_t)
{
    MethCtx *up = eo_meth::opener(ctx);
    FrmObject *list = up != nullptr ? up->target : nullptr;
    const int32_t row = eo_meth::row_of(list, eo_meth::current_row_id(up));
    if (row < 0)
        return RC_NOT_FOUND;
    // The row goes first and the frame after it, so a failed delete leaves the frame open and its
    // code goes back to the caller.
    const Rc rc = FRM_Tbl_DeleteRow(list, row);
    if (rc == RC_OK)
        eo_meth::close_unless_0(ctx);
    return rc;
}

namespace {

Rc METH_StartCurStpEdit(MethCtx *, uint16_t)
{
    // The flag sits in the settings object and not in the frame, so it outlasts this call and
    // stays 1 until StopCurStpEdit sets it to 0.
    settings_get()->step_editing = 1;
    return RC_OK;
}

Rc METH_StopCurStpEdit(MethCtx *, uint16_t)
{
    settings_get()->step_editing = 0;
    return RC_OK;
}

Rc METH_RedoStep(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_RedoStep");
    std::string route, eo, step;
    // Both lookups turn any failure into RC_FAILED and return without end_trans, so the
    // transaction is left as it stands until the redo itself has run.
    if (eo_meth::flowchart(ctx->frame, route, eo) != RC_OK)
        return RC_FAILED;
    if (eo_meth::selected_step(ctx->frame, step) != RC_OK)
        return RC_FAILED;
    // A selected line names no step; no packet can stand at an empty one.
    return eo_meth::end_trans(DCOM_WRKF_RedoStep(route.c_str(), eo_meth::eo_arg(eo), step.c_str()));
}

// Draws in two layers: first the map of the flowchart, then the arrows of its current steps.
// RC_NOT_FOUND at either stage counts as success, so a route without a map returns RC_OK with no
// arrows drawn, and one without current steps keeps the map just drawn.
Rc METH_RedrawGraph(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_RedrawGraph");
    std::string route, eo;
    if (eo_meth::flowchart(ctx->frame, route, eo) != RC_OK)
        return RC_FAILED;
    Array *m = nullptr;
    Rc rc = get_flowchart_map_from_database(route.c_str(), eo_meth::eo_arg(eo), &m, 0);
    // The owner takes the array before rc is looked at, so the early return below releases it as
    // well.
    ArrayOwner map(m);
    if (rc == RC_OK)
        rc = GUI_Graph_Redraw(ctx->frame, ctx->target, m);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    Array *s = nullptr;
    rc = Get_current_steps_from_database(route.c_str(), eo_meth::eo_arg(eo), &s);
    ArrayOwner steps(s);
    // The same array goes to both calls, first to update_current_step_list and then to the arrow
    // drawing; if the first fails, the arrows are not redrawn.
    if (rc == RC_OK)
        rc = update_current_step_list(route.c_str(), eo_meth::eo_arg(eo), s);
    if (rc == RC_OK)
        rc = GUI_Graph_ArrowRedraw(ctx->frame, ctx->target, s);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Runs in three stages, each needing the one before: the order's own current step is set to
// completed, then that of its exception EO, and last the frames above are updated. Nothing is
// committed here, so an error in a later stage leaves the earlier changes to whoever ends the
// transaction.
Rc METH_CompleteEO(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CompleteEO");
    std::string route, eo;
    if (eo_meth::flowchart(ctx->frame, route, eo) != RC_OK)
        return RC_FAILED;
    MDscOwner key;
    Rc rc = wf::record("EO_RT_CUR_STP", {{"EO_ID", eo}, {"ROUTE_ID", route}}, key);
    if (rc == RC_OK)
        rc = set_cur_stp_status(key.d, WF_EO_COMPLETED);
    if (rc != RC_OK)
        return rc;
    // The order's exception EO still under way is completed with it.
    ArrayOwner x;
    rc = wf::select("SELECT EO_ID, ROUTE_ID FROM EO WHERE EXCEPTION_EO=&1 AND STATUS=&2",
                    {{"EO", "EXCEPTION_EO", eo}, {"EO", "STATUS", kExceptionUnderWay}}, x);
    // Columns 0 and 1 are EO_ID and ROUTE_ID in the order of the SELECT. The exception EO is
    // completed under its own route, which need not be the route of the order.
    if (rc == RC_OK && x.a->row_count > 0) {
        MDscOwner xkey;
        rc = wf::record("EO_RT_CUR_STP", {{"EO_ID", wf::cell(x.a, 0, 0)}, {"ROUTE_ID", wf::cell(x.a, 0, 1)}}, xkey);
        if (rc == RC_OK)
            rc = set_cur_stp_status(xkey.d, WF_EO_COMPLETED);
    }
    // RC_NOT_FOUND is let through because an order need not have an exception EO. The same code
    // from the order's own step, above, does end the method.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    return S_update_parent_fro(eo.c_str(), ctx, WF_EO_COMPLETED);
}

// Sends the work back to the steps in front of a join: the selected step must be a join, its
// predecessors are read from the map, and those that pass the state check are redone in one
// transaction.
Rc METH_RedoPrevJoinStp(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_RedoPrevJoinStp");
    std::string route, eo, step;
    bool line = false;
    if (eo_meth::flowchart(ctx->frame, route, eo) != RC_OK)
        return RC_FAILED;
    if (eo_meth::selected_step(ctx->frame, step, &line) != RC_OK)
        return RC_FAILED;
    // A selected line or an empty step is no error; the call does nothing and returns RC_OK.
    if (line || step.empty())
        return RC_OK;
    short join = 0;
    Rc rc = GUI_Graph_ChkToolStep(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), WF_TOOL_JOIN, &join);
    // A step that is not a join, or is not found, also ends as success with nothing redone; any
    // other code passes through end_trans as a failure.
    if (rc != RC_OK || join != 1)
        return eo_meth::end_trans(rc == RC_NOT_FOUND ? RC_OK : rc);
    Array *m = nullptr;
    rc = get_flowchart_map_from_database(route.c_str(), eo_meth::eo_arg(eo), &m, 1);
    ArrayOwner map(m);
    if (rc != RC_OK)
        return eo_meth::end_trans(rc);
    // At most two predecessors are handled. The second lookup passes the first name found, and a
    // slot that stays empty is skipped by the loop.
    std::string preds[2];
    if (const char *first = near_node(m, step.c_str(), nullptr, 1, 0)) {
        preds[0] = first;
        if (const char *second = near_node(m, step.c_str(), preds[0].c_str(), 1, 0))
            preds[1] = second;
    }
    // One restarted predecessor is enough for success. If the first gives RC_OK and the second
    // RC_FAILED, end_trans gets RC_OK and the first restart is committed. If neither restarts, the
    // code of the last one tried counts, and with no predecessor at all it is RC_NOT_FOUND.
    bool restarted = false;
    rc = RC_NOT_FOUND;
    for (const std::string &p : preds) {
        if (p.empty())
            continue;
        rc = DCOM_WRKF_Chk_Pstate(eo.c_str(), route.c_str(), p.c_str(), 0);
        if (rc == RC_OK)
            rc = DCOM_WRKF_RedoStep(route.c_str(), eo_meth::eo_arg(eo), p.c_str());
        if (rc == RC_OK)
            restarted = true;
    }
    return eo_meth::end_trans(restarted ? RC_OK : rc);
}

Rc METH_BlankResponse(MethCtx *ctx, uint16_t)
{
    MDscOwner key;
    const Rc rc = fields_key(ctx, key);
    return rc != RC_OK ? rc : DCOM_WRKF_BlankResponse(key.d);
}

Rc METH_FinalReject(MethCtx *ctx, uint16_t)
{
    MDscOwner key;
    const Rc rc = fields_key(ctx, key);
    return rc != RC_OK ? rc : DCOM_WRKF_FinalReject(key.d);
}

Rc METH_RejectThreads(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_RejectThreads");
    // From here on the key and the options are read from work, the context this call returns, and
    // no longer from ctx.
    MethCtx *work = CWRKF_Check_Parent_Take(ctx);
    MDscOwner key;
    Rc rc = fields_key(work, key);
    // Both flags start at 1, meaning no rejecting row seen; documents and items are asked
    // separately, and either one at 0 is enough to go on.
    short docs = 1, items = 1;
    if (rc == RC_OK)
        rc = DCOM_WRKF_CheckPendingObjsResponse(key.d, "EO_RT_STP_DOC", "RESPONSE", 3, &docs);
    if (rc == RC_OK)
        rc = DCOM_WRKF_CheckPendingObjsResponse(key.d, "EO_RT_STP_ITEM", "RESPONSE", 3, &items);
    if (rc != RC_OK)
        return rc;
    const bool no_change = gen::has_option(work, "NO_CHANGE", 2);
    const bool reject_eo = gen::has_option(work, "RJCT_EO", 2);
    // RJCT_EO wins over EXPTN_EO when both are given. Either option also lifts the need for a
    // rejecting row: docs 1 and items 1 with EXPTN_EO goes on to the exception status, while
    // without options it returns RC_FAILED.
    const bool exception = !reject_eo && gen::has_option(work, "EXPTN_EO", 2);
    // The flags are 0 when a row holds the response 3.
    if (docs != 0 && items != 0 && !reject_eo && !exception)
        return RC_FAILED;
    // With NO_CHANGE the method is a test: it tells whether the rejection would be accepted and
    // leaves the status alone.
    if (no_change)
        return RC_OK;
    return set_cur_stp_status(key.d, exception ? WF_EO_REJECTED_EXCEPTION : WF_EO_REJECTED);
}

Rc METH_ProceedWF(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ProceedWF");
    MDscOwner key;
    // A key that cannot be built also runs through end_trans, so that failure rolls back like one
    // of the proceed call.
    Rc rc = fields_key(ctx, key, "EO_RT_CUR_STP");
    if (rc == RC_OK)
        rc = DCOM_WRKF_ProceedWF(key.d);
    return eo_meth::end_trans(rc);
}

Rc METH_WRKFChkEOStatus(MethCtx *ctx, uint16_t)
{
    std::string eo;
    if (eo_meth::chain(ctx, "EO_ID", eo) != RC_OK)
        return RC_NOT_FOUND;
    // Every code other than RC_OK becomes RC_FAILED, which keeps RC_NOT_FOUND free to mean that no
    // EO_ID was found.
    return DCOM_WRKF_CheckEOStatus(eo.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_WRKFChkPstate(MethCtx *ctx, uint16_t)
{
    std::string eo, route, step;
    if (eo_meth::chain(ctx, "EO_ID", eo) != RC_OK || eo_meth::chain(ctx, "ROUTE_ID", route) != RC_OK ||
        eo_meth::chain(ctx, "STEP_ID", step) != RC_OK)
        return RC_NOT_FOUND;
    const Rc rc = DCOM_WRKF_Chk_Pstate(eo.c_str(), route.c_str(), step.c_str(), 1);
    // Of the failures, RC_FAILED alone closes the frame; with any other code the frame stays open.
    if (rc == RC_FAILED && ctx->frame != nullptr)
        gen_close_frame(ctx->frame, 0); // the refusal is the result; the frame goes either way
    return rc;
}

// Collects the reject users in one descriptor, users: the options go in first, then the default
// for REJECT_TO if none was given, and the result is written to the EO row.
Rc METH_UpdRejUsers(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_UpdRejUsers");
    MDscOwner users, key;
    Rc rc = DCOM_WRKF_create_eo_user_set_mdsc(users.out());
    if (rc != RC_OK)
        return rc;
    std::string eo, by, to;
    if (opt(ctx, "EO_ID", eo) != RC_OK)
        return RC_NOT_FOUND;
    rc = wf::record("EO", {{"EO_ID", eo}}, key);
    if (rc != RC_OK)
        return rc;
    // REJECT_TO is read only when REJECT_BY is present. Given alone it is ignored: have_to stays
    // false and the default is worked out instead.
    const bool have_by = opt(ctx, "REJECT_BY", by) == RC_OK;
    const bool have_to = have_by && opt(ctx, "REJECT_TO", to) == RC_OK;
    MDscOwner given;
    rc = wf::record("EO", {{"REJECT_BY", have_by ? by : std::string()}, {"REJECT_TO", to}}, given);
    if (rc != RC_OK)
        return rc;
    DescrBuilder(users.d).copy(given.d, 0);
    if (!have_to) {
        // Runs after the copy above, so the descriptor it receives already holds the REJECT_BY
        // that was given.
        rc = DCOM_WRKF_default_reject_to(key.d, users.d);
        if (rc != RC_OK)
            return rc;
    }
    // Both columns are written together from users, whether an option or the default filled them.
    return wf::update(
        "EO", {{"EO_ID", eo}},
        {{"REJECT_BY", eo_meth::text(users.d, "REJECT_BY")}, {"REJECT_TO", eo_meth::text(users.d, "REJECT_TO")}});
}

// The strings are the names under which the methods are registered; the functions behind them can
// be renamed freely, the strings cannot without changing the callers.
const MethTable eo_progress_methods[] = {
    {"StartCurStpEdit", meth_address(&METH_StartCurStpEdit)},
    {"StopCurStpEdit", meth_address(&METH_StopCurStpEdit)},
    {"RedoStep", meth_address(&METH_RedoStep)},
    {"RedrawGraph", meth_address(&METH_RedrawGraph)},
    {"CompleteEO", meth_address(&METH_CompleteEO)},
    {"RedoPrevJoinStp", meth_address(&METH_RedoPrevJoinStp)},
    {"BlankResponse", meth_address(&METH_BlankResponse)},
    {"FinalReject", meth_address(&METH_FinalReject)},
    {"RejectThreads", meth_address(&METH_RejectThreads)},
    {"ProceedWF", meth_address(&METH_ProceedWF)},
    {"RemoveLine", meth_address(&RemoveLine)},
    {"WRKFChkEOStatus", meth_address(&METH_WRKFChkEOStatus)},
    {"WRKFChkPstate", meth_address(&METH_WRKFChkPstate)},
    {"UpdRejUsers", meth_address(&METH_UpdRejUsers)},
};

} // namespace

Rc EOPG_RegisterMethods()
{
    return meth_register_rows(eo_progress_methods);
}
