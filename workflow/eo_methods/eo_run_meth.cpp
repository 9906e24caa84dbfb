// workflow/eo_methods/eo_run_meth.cpp - EO run methods on the order lists and the route map.
#include "workflow/eo_methods/eo_run_meth.h"

#include <cstdlib>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/dictionary.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "methods/select/sellist.h"
#include "workflow/eo/eo_clean.h"
#include "workflow/eo/eo_init.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/eo/eo_state.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/route.h"
#include "workflow/eo/paramlist.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

using eo_meth::opt;

namespace eo_meth {

// Starts, suspends, resumes and cleans up engineering orders and keeps the open lists and panels
// in step with the stored status. The script methods take their keys from options, a marked list
// row or a route map, hand the work to the workflow layer and answer through their Rc. List
// refreshes after a status change go through update_rows, except when InitiateEO sets STATUS in
// the one marked row it started from. update_rows compares the key text of each row and shows the
// new values in every match; it stops at the first row it cannot read or show, with earlier rows
// already refreshed.
Rc update_rows(FrmObject *list, const char *key, const std::string &value, MDscEl *d, const char *cls)
{
    Array *a = gen::array_of(list);
    if (a == nullptr)
        return RC_FAILED;
    for (int32_t row = 0; row < a->row_count; ++row) {
        MDscOwner r;
        if (FRM_MDscCopyClFromRow(r.out(), MDSC_NAMES_EACH, nullptr, list, "", 0, row) != RC_OK)
            return RC_FAILED;
        if (text(r.d, key) != value)
            continue;
        if (show_row(list, d, cls, row) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

} // namespace eo_meth

namespace {

// A one-element descriptor STATUS (short): an EO's or a map's.
[[nodiscard]] Rc status_dsc(short status, MDscOwner &out)
{
    // The element length 2 belongs to KDT_SHORT_TYPE, so the caller must pass the stored number,
    // not an EoStatus; S_update_parent_fro converts with to_stored first.
    return MDscAddEl(out.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, &status);
}

// The values of the list's first marked row, or the row of the context's
// current position.
[[nodiscard]] Rc row_values(FrmObject *list, int32_t row, MDscOwner &out)
{
    // The caller chooses the row; this only reads it. Resetting first keeps values of an earlier
    // read out of the result, and any failure of the copy comes back as plain RC_FAILED.
    out.reset();
    return FRM_MDscCopyClFromRow(out.out(), MDSC_NAMES_EACH, nullptr, list, "", 0, row) == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace

// A missing parent, or one that is no list, is not an error: there is nothing to refresh, and the
// frame still goes on to the close step. EO_ID is compared after trimming eo, because update_rows
// needs an exact text match.
Rc S_update_parent_fro(const char *eo, MethCtx *ctx, EoStatus status)
{
    FrmObject *list = eo_meth::parent_list(ctx);
    Rc rc = RC_OK;
    if (list != nullptr && gen::is_list(list)) {
        MDscOwner d;
        rc = status_dsc(to_stored(status), d);
        if (rc == RC_OK)
            rc = eo_meth::update_rows(list, "EO_ID", wf::trim(eo), d.d, "");
    }
    // Closing comes last and only after success, so a failed refresh leaves the calling frame
    // open.
    if (rc == RC_OK)
        eo_meth::close_unless_0(ctx);
    return rc;
}

namespace {

// Works in two ways. By options, it takes ROUTE_ID and EO_ID and refreshes the parent list through
// S_update_parent_fro, which may also close the frame. From a list, it takes both keys from the
// first marked row, accepts only a new order, and sets STATUS in that same row. In both cases the
// screen changes only after DCOM_WRKF_InitEO has succeeded.
Rc METH_WRKF_InitiateEO(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_InitiateEO");
    MethCtx *work = CWRKF_Check_Parent_Take(ctx);
    FrmObject *target = work->target;
    // BCKG forces the option path even when the target is a list, so a marked row is then ignored.
    const bool by_options = target == nullptr || !gen::is_list(target) || gen::has_option(ctx, "BCKG", 2);
    std::string eo, route;
    int32_t marked = -1;
    if (by_options) {
        // An option that is present but empty counts as missing, so InitEO is not called with an
        // empty route or order on this path.
        if (eo_meth::two_step(ctx, work, "ROUTE_ID", route) != RC_OK || route.empty())
            return eo_meth::missing(ctx, "ROUTE_ID");
        if (eo_meth::two_step(ctx, work, "EO_ID", eo) != RC_OK || eo.empty())
            return eo_meth::missing(ctx, "EO_ID");
    } else {
        if (eo_meth::current_row_id(work) < 0)
            return RC_FAILED;
        // The row number is kept in marked because the same row gets its new status after the
        // start.
        marked = FRM_Fro_GetFirstSelectedElNum(target);
        MDscOwner r;
        if (marked < 0 || row_values(target, marked, r) != RC_OK)
            return RC_FAILED;
        eo = eo_meth::text(r.d, "EO_ID");
        route = eo_meth::text(r.d, "ROUTE_ID");
        const std::string status = eo_meth::text(r.d, "STATUS");
        // An empty STATUS passes, since the row may simply not carry the field; a filled one must
        // convert to WF_EO_NEW.
        if (!status.empty() && wf_eo_status(std::atoi(status.c_str())) != WF_EO_NEW) {
            mess_report("E-2022-WF-UNDEFINE", "WF");
            return RC_FAILED;
        }
    }
    Rc rc = DCOM_WRKF_InitEO(eo.c_str(), route.c_str());
    if (rc != RC_OK)
        return rc;
    if (by_options) {
        rc = S_update_parent_fro(eo.c_str(), ctx, WF_EO_ACTIVE);
    } else {
        // The value goes in by address as a short, so the enum is first turned into its stored
        // form.
        const short active = to_stored(WF_EO_ACTIVE);
        rc = FRM_Fro_SetValueByName(target, "STATUS", nullptr, nullptr, &active, marked, 1);
    }
    if (rc == RC_OK) {
        display_notification("N-1000-INITIATE-EO", "WorkFlow", 2, eo.c_str(), route.c_str());
        MESS_GetFocus();
    }
    return rc;
}

// Checks the stored status before changing it: resuming needs a suspended order and suspending an
// active one. After the change it reads the order again and shows that row in the target and in up
// to two lists.
Rc GRAPH_Suspend(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_Suspend");
    MDscOwner key;
    Rc rc = eo_meth::fields(ctx, "EO_RT_CUR_STP", key);
    if (rc != RC_OK)
        return rc;
    std::string wanted;
    // The option names the status wanted exactly as its number: "1" resumes, "4" suspends.
    const bool given = opt(ctx, "STATUS", wanted) == RC_OK;
    // This is a text comparison, not a numeric one: "1" resumes, while "01" or "1 " matches
    // neither status and is reported as a missing STATUS.
    const bool resume = given && wanted == std::to_string(to_stored(WF_EO_ACTIVE));
    if (!resume && !(given && wanted == std::to_string(to_stored(WF_EO_SUSPENDED))))
        return eo_meth::missing(ctx, "STATUS");
    const EoStatus status = resume ? WF_EO_ACTIVE : WF_EO_SUSPENDED;
    // The status the order must have now, the opposite of the one wanted. With STATUS "4", status
    // is suspended and from is active, so suspending an order twice ends in W-2016.
    const EoStatus from = resume ? WF_EO_SUSPENDED : WF_EO_ACTIVE;
    const std::string eo = eo_meth::text(key.d, "EO_ID");
    // The target's own class is used for reading, so the row has the fields that the target shows;
    // without a target or class it falls back to EO.
    const char *cls = ctx->target != nullptr && ctx->target->base_class[0] != '\0' ? ctx->target->base_class : "EO";
    MDscOwner row;
    rc = wf::read_first(cls, {{"EO_ID", eo}}, row);
    if (rc != RC_OK)
        return rc;
    const EoStatus now = wf_eo_status(std::atoi(eo_meth::text(row.d, "STATUS").c_str()));
    if (now != from) {
        mess_report("W-2016-WF-EO-STATUS", nullptr);
        return RC_FAILED;
    }
    rc = set_cur_stp_status(key.d, status);
    if (rc != RC_OK)
        return rc;
    // Read again after the update, so the screen gets the stored row and not the one fetched for
    // the status check.
    rc = wf::read_first(cls, {{"EO_ID", eo}}, row);
    if (rc != RC_OK)
        return rc;
    if (ctx->target != nullptr && !gen::is_list(ctx->target))
        frm_show_values(ctx->target, row.d, 0, cls, 1); // shown again at the next refresh otherwise
    // The lists that show the order: TRG_FRO of the opener frame and the list
    // the opener frame came from, else the opener's own target.
    MethCtx *up = eo_meth::opener(ctx);
    std::string trg;
    FrmObject *lists[2] = {nullptr, nullptr};
    if (up != nullptr && opt(up, "TRG_FRO", trg) == RC_OK && up->frame != nullptr) {
        lists[0] = FRM_GetObjByID(trg.c_str(), up->frame);
        lists[1] = eo_meth::parent_list(up);
    } else {
        // Only the first slot is filled here; the second stays null and the loop below skips it.
        lists[0] = eo_meth::parent_list(ctx);
    }
    for (FrmObject *list : lists)
        if (list != nullptr && gen::is_list(list) && eo_meth::update_rows(list, "EO_ID", eo, row.d, "") != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// Passes the rejected step and the current step to the clean-up and gives its result to end_trans,
// so success and failure of the clean-up both end the transaction here. The returns above that
// call leave it alone.
Rc METH_CleanWF(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CleanWF");
    MDscOwner key;
    Rc rc = eo_meth::fields(ctx, "EO_ROUTE_LINE", key);
    if (rc != RC_OK)
        return rc;
    // The positions matter: v[0] is RJCT_STEP, v[1] EO_ID, v[2] ROUTE_ID and v[3] STEP_ID, and the
    // final call picks them by index in another order.
    const char *names[] = {"RJCT_STEP", "EO_ID", "ROUTE_ID", "STEP_ID"};
    std::string v[4];
    for (int i = 0; i < 4; ++i)
        if (opt(ctx, names[i], v[i]) != RC_OK)
            return eo_meth::missing(ctx, names[i]);
    // All four options must be given, but only STEP_ID is tested for being empty here.
    if (v[3].empty()) {
        mess_report("E-2012-WF-STEP", nullptr);
        return RC_FAILED;
    }
    return eo_meth::end_trans(DCOM_WRKF_CleanWF(key.d, v[1].c_str(), v[2].c_str(), v[0].c_str(), v[3].c_str()));
}

// Acts as a condition: RC_FAILED means the order's EXCEPTION field is "1". Without an EO_ID option
// there is nothing to test and the answer is RC_OK, whereas a failed read returns its own code.
Rc METH_CheckException(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CheckException");
    std::string eo;
    if (opt(ctx, "EO_ID", eo) != RC_OK)
        return RC_OK;
    MDscOwner row;
    const Rc rc = wf::read_first("EO", {{"EO_ID", eo}}, row);
    if (rc != RC_OK)
        return rc;
    return eo_meth::text(row.d, "EXCEPTION") == "1" ? RC_FAILED : RC_OK;
}

// Offers the steps found by GetStepsToResume in a selection dialog and writes the chosen STEP_ID
// into field FLD of the object FRO. Leaving the dialog without a choice is a success that changes
// nothing.
Rc METH_SlctFromSteps(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SlctFromSteps");
    const char *names[] = {"EO_ID", "STEP_ID", "ROUTE_ID", "FLD", "FRO"};
    std::string v[5];
    for (int i = 0; i < 5; ++i)
        if (opt(ctx, names[i], v[i]) != RC_OK)
            return eo_meth::missing(ctx, names[i]);
    FrmObject *fro = FRM_GetObjByID(v[4].c_str(), ctx->frame);
    if (fro == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", ctx->method_id);
    char title[82] = {};
    std::string key;
    // The title is optional: when the dictionary lookup fails, the buffer is cleared and the
    // dialog opens with an empty title. The limit of 81 leaves one byte of the 82 for the
    // terminator.
    if (opt(ctx, "TITLE", key) == RC_OK && DICT_GetAccess(key.c_str(), title, 81, 0) != RC_OK)
        title[0] = '\0';
    Array *steps = nullptr;
    Rc rc = DCOM_WRKF_GetStepsToResume(v[0].c_str(), v[2].c_str(), v[1].c_str(), &steps);
    // The owner takes the array before rc is tested, so an array handed back along with an error
    // is released as well.
    ArrayOwner owned;
    owned.a = steps;
    if (rc != RC_OK)
        return rc;
    MDscOwner layout;
    if (wf::record("EO_ROUTE_LINE", {{"STEP_ID", ""}}, layout) != RC_OK)
        return RC_FAILED;
    short dialog_rc = rc_number(RC_FAILED); // the dialog takes a number
    ArrayOwner chosen;
    chosen.a = sel_dialog()("GENERIC_SELECT_FRM", "GENERIC_SELECT_LBOX", 4, steps, layout.d, nullptr, nullptr,
                            "EO_ROUTE_LINE", 0, "GEN_SELECT_TIT", title, nullptr, ctx, 0, &dialog_rc);
    if (chosen.a == nullptr || chosen.a->row_count == 0)
        return RC_OK; // left without a choice: nothing written
    // The array's descriptor must point at row 0 before STEP_ID is read through it. The text is
    // copied into step first, and only then is the descriptor set back to its base. Further chosen
    // rows are not looked at.
    if (ArrayMDscToRow(chosen.a, 0) != RC_OK)
        return RC_FAILED;
    const std::string step = eo_meth::text(ArrayGetMDsc(chosen.a), "STEP_ID");
    ArrayMDscToBase(chosen.a);
    return FRM_Pnl_SetValueByID(v[3].c_str(), fro, step.c_str(), 1);
}

// Takes order and route from the map in this frame, lets the workflow layer judge the selected
// step, and on success adds STEP_ID to the method's parameters for what runs next.
Rc METH_WRKF_CurStep(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_CurStep");
    std::string route, eo, step;
    if (eo_meth::flowchart(ctx->frame, route, eo) != RC_OK)
        return RC_FAILED;
    // A failed lookup and an empty step both count as no selection; the check is still called,
    // with 0 as its first argument.
    const bool selected = eo_meth::selected_step(ctx->frame, step) == RC_OK && !step.empty();
    const Rc rc =
        DCOM_WRKF_check_step_current(selected ? 1 : 0, eo.c_str(), route.c_str(), step.c_str(), ctx->method_id);
    if (rc != RC_OK)
        return rc;
    return eo_meth::merge_param(ctx, "STEP_ID=" + step);
}

// Fills the target panel from two records: the step's RT_USR_STP row, and RESPONSIBLE from the
// order, which is shown as USER_NAME. Both reads must succeed before the panel is touched.
Rc METH_WRKF_GetRejFcRec(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_GetRejFcRec");
    std::string route, step, eo;
    Rc rc = opt(ctx, "ROUTE_ID", route);
    if (rc == RC_OK)
        rc = opt(ctx, "STEP_ID", step);
    if (rc == RC_OK)
        rc = opt(ctx, "EO_ID", eo);
    if (rc != RC_OK)
        return rc;
    MDscOwner usr, order;
    rc = wf::read_first("RT_USR_STP", {{"ROUTE_ID", route}, {"STEP_ID", step}}, usr);
    if (rc == RC_OK)
        rc = wf::read_first("EO", {{"EO_ID", eo}}, order);
    if (rc != RC_OK)
        return rc;
    FrmObject *panel = ctx->target;
    if (panel == nullptr)
        return RC_FAILED;
    // USER_NAME is taken out because the step's own value must not appear; the order's responsible
    // user is set in that field below.
    const char *drop[] = {"USER_NAME", "ZZ_ID", "DB_ZZ_ID"};
    DescrBuilder(usr.d).remove(drop, 3); // absent elements are simply not there
    rc = FRM_Pnl_SetValueByMDsc(panel, usr.d, 0, "RT_USR_STP", 0);
    if (rc != RC_OK)
        return rc;
    const std::string responsible = eo_meth::text(order.d, "RESPONSIBLE");
    rc = FRM_Pnl_SetValueByName("USER_NAME", nullptr, nullptr, panel, responsible.c_str(), 0);
    // Filled as the frame opens, the panel shows the values with its window.
    if (rc != RC_OK || panel->widget == nullptr)
        return rc;
    return FRM_Pnl_Update(panel);
}

// Finds the map in this frame or else in the opener's, settles its status, and shows it in an
// optional panel and in the list the map was opened from.
Rc GRAPH_SetMapStatus(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_SetMapStatus");
    std::string route, eo;
    MethCtx *up = eo_meth::opener(ctx);
    bool from_opener = false;
    if (eo_meth::flowchart(ctx->frame, route, eo) != RC_OK) {
        if (up == nullptr || eo_meth::flowchart(up->frame, route, eo) != RC_OK)
            return RC_FAILED;
        from_opener = true;
    }
    std::string given;
    short status = 0;
    // A given MAP_STATUS is used as it is and the database update is skipped. The opener's option
    // counts only when the map itself was found there.
    if (opt(ctx, "MAP_STATUS", given) == RC_OK || (from_opener && opt(up, "MAP_STATUS", given) == RC_OK)) {
        status = static_cast<short>(std::atoi(given.c_str()));
    } else {
        const Rc rc = DCOM_WRKF_update_map_status_db(route.c_str(), eo_meth::eo_arg(eo), 1, &status);
        if (rc != RC_OK)
            return rc;
    }
    std::string panel_id;
    if (opt(ctx, "FC_DISP_FRO", panel_id) == RC_OK || (up != nullptr && opt(up, "FC_DISP_FRO", panel_id) == RC_OK)) {
        // The panel is looked for in the frame that does not hold the map: map in the opener means
        // panel here, map here means panel in the opener. Without an opener only this frame is
        // left.
        FrmFrame *shown = from_opener || up == nullptr ? ctx->frame : up->frame;
        FrmObject *panel = FRM_GetObjByID(panel_id.c_str(), shown);
        if (panel == nullptr)
            return RC_FAILED;
        const Rc rc = FRM_Pnl_SetValueByName("STATUS", nullptr, nullptr, panel, &status, 1);
        if (rc != RC_OK)
            return rc;
    }
    // The list the map's frame was opened from.
    FrmFrame *map_frame = from_opener ? up->frame : ctx->frame;
    // Either link may be null, for example when the frame has no invoking context; the list
    // refresh is then skipped and the method still succeeds.
    MethCtx *map_opener = map_frame != nullptr ? map_frame->invocation_ctx : nullptr;
    FrmObject *list = map_opener != nullptr ? map_opener->target : nullptr;
    if (list != nullptr && gen::is_list(list)) {
        MDscOwner d;
        if (status_dsc(status, d) != RC_OK)
            return RC_FAILED;
        return eo_meth::update_rows(list, "ROUTE_ID", route, d.d, "");
    }
    return RC_OK;
}

// The left names are what scripts use and differ from the function names, so renaming a function
// is harmless while changing a string here breaks the scripts that use it.
const MethTable eo_run_methods[] = {
    {"InitiateEO", meth_address(&METH_WRKF_InitiateEO)},
    {"GraphSuspend", meth_address(&GRAPH_Suspend)},
    {"CleanWF", meth_address(&METH_CleanWF)},
    {"CheckException", meth_address(&METH_CheckException)},
    {"SlctFromSteps", meth_address(&METH_SlctFromSteps)},
    {"CurrentStep", meth_address(&METH_WRKF_CurStep)},
    {"GetRejFcRec", meth_address(&METH_WRKF_GetRejFcRec)},
    {"GRAPHMapStatus", meth_address(&GRAPH_SetMapStatus)},
};

} // namespace

Rc EORN_RegisterMethods()
{
    return meth_register_rows(eo_run_methods);
}
