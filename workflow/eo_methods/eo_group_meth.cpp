// workflow/eo_methods/eo_group_meth.cpp - group and user methods of EO user steps.
#include "workflow/eo_methods/eo_group_meth.h"

#include <cstring>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/catalogue/dictionary.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "methods/select/sellist.h"
#include "vault/cometh_util.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/eo_methods/eo_progress_meth.h"
#include "workflow/eo/eo_replace_user.h"
#include "workflow/eo_methods/eo_run_meth.h"
#include "workflow/map/instance.h"
#include "workflow/eo/paramlist.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_worker_link.h"
#include "core/mdsc_builder.h"

using eo_meth::opt;

namespace {

// Handles user steps that belong to a group: who holds the step, whether it is in group mode, and
// how the open list and panel show it. GRP_ACTIVITY_FLAG in EO_RT_USR_STP carries the state:
// METH_SetGrpMode sets it to 1 with the group's leader as user, and METH_SetStpUser sets it to -1
// with one chosen user. Both read the setup value GRP_MODE and the class in SRC_CL first, change
// the database next and adjust the display last. The checks and METH_SetLeader read the same flag
// from panel fields instead. None of the methods here commits by itself.
constexpr const char *kWf = "WF";

// A short setup value of class "*"; RC_OK or the look-up's failure.
[[nodiscard]] Rc setup(const char *name, short &value)
{
    int16_t v = 0;
    const Rc rc = STUP_GetValue(name, &v, KDT_SHORT_TYPE, 2, "*");
    // Assigned whatever the look-up gave, so callers have to test the result before they use the
    // value.
    value = v;
    return rc;
}

// The setup's GRP_MODE and the SRC_CL option of the step-user methods.
[[nodiscard]] Rc group_mode_and_source(MethCtx *ctx, short &grp_mode, std::string &src)
{
    // Both values are required: a missing GRP_MODE ends the calling method with the look-up's
    // result, a missing SRC_CL with a reported message.
    const Rc rc = setup("GRP_MODE", grp_mode);
    if (rc != RC_OK)
        return rc;
    return opt(ctx, "SRC_CL", src) == RC_OK ? RC_OK : eo_meth::missing(ctx, "SRC_CL", kWf);
}

// A null panel yields an empty owner instead of a failure, so callers decide by the texts they
// take from it.
MDscOwner panel_values(FrmObject *panel)
{
    MDscOwner d;
    if (panel != nullptr)
        (void)FRM_MDscCopyClFromRow(d.out(), MDSC_NAMES_EACH, nullptr, panel, "", 0, -1); // empty when it fails
    return d;
}

// The first row of cls matching the identifier-0 values taken from values.
[[nodiscard]] Rc read_by_ident(const char *cls, const MDscEl *values, MDscOwner &row)
{
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    // The identifier fields of cls are filled from values, which may be a row of another class as
    // long as it carries fields of those names. METH_SetGrpMode relies on this to get from a step
    // row to its group.
    DescrBuilder(ident.d).copy(values, 0);
    ArrayOwner rows;
    Rc rc = wf::read_rows_where(cls, ident.d, rows);
    // Further matches are ignored; no match is passed up as the failure of the read.
    if (rc == RC_OK)
        rc = ArrayCopyFromRow(rows.a, 0, row.out(), 0, 0) == RC_OK ? RC_OK : RC_FAILED;
    return rc;
}

// The parent list's current row shows the flags.
[[nodiscard]] Rc show_in_parent(MethCtx *ctx, const wf::Fields &values)
{
    MethCtx *up = eo_meth::opener(ctx);
    FrmObject *list = up != nullptr ? up->target : nullptr;
    const int32_t row = eo_meth::row_of(list, eo_meth::current_row_id(up));
    // Without an opening list or a current row in it there is nothing to update on screen, and
    // that is not an error.
    if (row < 0)
        return RC_OK;
    MDscOwner d;
    if (wf::record("EO_RT_USR_STP", values, d) != RC_OK)
        return RC_FAILED;
    return eo_meth::show_row(list, d.d, "", row);
}

} // namespace

// Resets the step's dates and marks it ready, then sends the message that announces it. This
// happens only when MAIL_MODE is 1; with any other value, or none in the setup, the call succeeds
// without touching anything.
Rc S_set_init_values_for_user_step(const MDscEl *key)
{
    short mail_mode = 0;
    if (setup("MAIL_MODE", mail_mode) != RC_OK || mail_mode != 1)
        return RC_OK;
    const std::string eo = eo_meth::text(key, "EO_ID"), route = eo_meth::text(key, "ROUTE_ID"),
                      step = eo_meth::text(key, "STEP_ID");
    // All three parts form the key of the updates below, so an incomplete key is refused before
    // anything is written.
    if (eo.empty() || route.empty() || step.empty())
        return RC_FAILED;
    const wf::Fields k{{"EO_ID", eo}, {"ROUTE_ID", route}, {"STEP_ID", step}};
    Rc rc = wf::update(
        "EO_ROUTE_STEP", k,
        {{"ARRIVAL_DATE", 19800101}, {"ARRIVAL_TIME", 10000}, {"EXIT_DATE", 19810101}, {"EXIT_TIME", 10000}});
    if (rc == RC_OK)
        rc = wf::update("EO_RT_CUR_STP", k, {{"PSTATE", WF_PKT_READY}});
    // Sent last, and only after both updates went through, so a failed update announces nothing.
    if (rc == RC_OK)
        rc = EWFD_MsgSvc_Send(nullptr);
    return rc;
}

namespace {

// Keeps the user and group fields of a panel consistent. Without group mode the user must belong
// to the group, otherwise the group is cleared; in group mode the group's leader becomes the user.
// With a group but neither a user nor group mode, nothing is changed.
Rc METH_SetLeader(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SetLeader");
    FrmObject *panel = ctx->target;
    const bool up = gen::has_option(ctx, "UP", 2);
    std::string src, lnk;
    src = eo_meth::opt_value(ctx, "SRC_CL"); // checked where used
    Rc rc = RC_OK;
    // Without LNK_CL no check is made and the panel is only refreshed.
    if (opt(ctx, "LNK_CL", lnk) == RC_OK) {
        MDscOwner v = panel_values(panel);
        const std::string group = eo_meth::text(v.d, "GROUP_NAME");
        const std::string flag = eo_meth::text(v.d, "GRP_ACTIVITY_FLAG");
        const std::string user = eo_meth::text(v.d, "USER_NAME");
        if (group.empty()) {
            // Group mode without a group is refused only with the option UP; without UP the same
            // panel passes.
            if (up && flag == "1") {
                mess_report("E-2019-WF-GROUP-MODE", kWf);
                rc = RC_FAILED;
            }
        } else if ((flag.empty() || flag == "0") && !user.empty()) {
            MDscOwner cond;
            int32_t count = 0;
            rc = wf::record(lnk.c_str(), {{"GROUP_NAME", group}, {"USER_NAME", user}}, cond);
            if (rc == RC_OK)
                rc = test_object(lnk.c_str(), 0, cond.d, 1, &count, TRANS_END_NO_ROLLBACK);
            // No link row means the user is not in the group. The group field is emptied and
            // RC_NOT_FOUND tells the event chain, while the user name stays.
            if (rc == RC_OK && count == 0) {
                (void)FRM_Pnl_ClrValueByName("GROUP_NAME", nullptr, nullptr, panel, 1); // shown at the refresh
                rc = RC_NOT_FOUND;
            }
        } else if (!flag.empty() && flag != "0") {
            // Reached with any flag other than empty or 0, so -1 is treated like 1 here.
            MDscOwner grp;
            ArrayOwner rows;
            rc = wf::read_rows(src.c_str(), {{"GROUP_NAME", group}}, rows);
            if (rc == RC_OK && ArrayCopyFromRow(rows.a, 0, grp.out(), 0, 0) == RC_OK) {
                const std::string leader = eo_meth::text(grp.d, "LEADER");
                rc = FRM_Pnl_SetValueByName("USER_NAME", nullptr, nullptr, panel, leader.c_str(), 1);
            } else {
                // A failed read and a group that does not exist end alike: this message and
                // RC_NOT_FOUND, with USER_NAME left as it was.
                mess_report("E-2018-WF-LEADER_GROUP", kWf);
                rc = RC_NOT_FOUND;
            }
        }
    }
    if (panel != nullptr)
        frm_refresh_shown(panel); // a display refresh; the result above stands
    return rc;
}

// Gives a step back to its group by making the leader its user and setting the flag to 1. Three
// look-ups build on each other: the key from the context, the step row for that key, and the group
// row in SRC_CL for the identifier values found in the step row.
Rc METH_SetGrpMode(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_SetGrpMode");
    short grp_mode = 0;
    std::string src;
    Rc rc = group_mode_and_source(ctx, grp_mode, src);
    if (rc != RC_OK)
        return rc;
    MDscOwner key, usr, grp;
    rc = eo_meth::fields(ctx, "EO_RT_USR_STP", key);
    if (rc == RC_OK)
        rc = read_by_ident("EO_RT_USR_STP", key.d, usr);
    if (rc == RC_OK)
        rc = read_by_ident(src.c_str(), usr.d, grp);
    std::string leader;
    bool me = false;
    if (rc == RC_OK) {
        leader = eo_meth::text(grp.d, "LEADER");
        me = leader == wf::trim(GetCurrentUser());
        // The step is reset and announced unless the current user is the leader while GRP_MODE is
        // set. With GRP_MODE 0 it happens for the leader too.
        if (grp_mode == 0 || !me)
            rc = S_set_init_values_for_user_step(key.d);
    }
    if (rc == RC_OK)
        rc = wf::update("EO_RT_USR_STP",
                        {{"EO_ID", eo_meth::text(key.d, "EO_ID")},
                         {"ROUTE_ID", eo_meth::text(key.d, "ROUTE_ID")},
                         {"STEP_ID", eo_meth::text(key.d, "STEP_ID")}},
                        {{"USER_NAME", leader}, {"GRP_ACTIVITY_FLAG", 1}});
    if (rc != RC_OK || (grp_mode != 0 && !me))
        return RemoveLine(ctx, group);
    // Reached when GRP_MODE is 0 or the current user is the leader: the step stays in the list, so
    // its row only has to show the new flag.
    rc = show_in_parent(ctx, {{"GRP_ACTIVITY_FLAG", 1}});
    if (rc == RC_OK)
        eo_meth::close_unless_0(ctx);
    return rc;
}

// Takes a step out of group mode for one user. With GRP_MODE 0 that is the current user; otherwise
// a selection over SRC_CL decides, and it runs before the step is read or changed, so leaving it
// without a choice changes nothing.
Rc METH_SetStpUser(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_SetStpUser");
    short grp_mode = 0;
    std::string src;
    Rc rc = group_mode_and_source(ctx, grp_mode, src);
    if (rc != RC_OK)
        return rc;
    const std::string me = wf::trim(GetCurrentUser());
    std::string chosen = me;
    if (grp_mode != 0) {
        const std::string cond = eo_meth::opt_text_value(ctx, "ADD_COND"); // metadata only; absent: every row
        std::string key;
        // Holds 80 characters and the terminator. A key the dictionary does not know leaves the
        // title empty instead of stopping the method.
        char title[81] = {};
        if (opt(ctx, "TITLE", key) == RC_OK && DICT_GetAccess(key.c_str(), title, 80, 0) != RC_OK)
            title[0] = '\0';
        short dialog_rc = rc_number(RC_FAILED); // the dialog takes a number
        ArrayOwner got;
        got.a = sel_dialog()("GENERIC_SELECT_FRM", "GENERIC_SELECT_LBOX", 4, nullptr, nullptr, nullptr, nullptr,
                             src.c_str(), 1, "GEN_SELECT_TIT", title, cond.empty() ? nullptr : cond.c_str(), ctx, 0,
                             &dialog_rc);
        if (got.a == nullptr || got.a->row_count == 0 || ArrayMDscToRow(got.a, 0) != RC_OK)
            return RC_FAILED;
        // The array's descriptor has just been set on row 0, so the identifier texts are those of
        // the first selected row; it is set back to its base right after. The texts are strings of
        // their own and stay valid.
        const std::vector<std::string> ident = cometh::ident_texts(src.c_str(), ArrayGetMDsc(got.a));
        ArrayMDscToBase(got.a);
        if (ident.empty())
            return RC_FAILED;
        // Only the first identifier field of SRC_CL is used, so that field has to hold the user
        // name.
        chosen = ident[0];
    }
    MDscOwner key, usr;
    rc = eo_meth::fields(ctx, "EO_RT_USR_STP", key);
    if (rc == RC_OK)
        rc = read_by_ident("EO_RT_USR_STP", key.d, usr);
    if (rc != RC_OK)
        return rc;
    // The flag is read from the database row, not from the screen. A step already taken by someone
    // has -1 there and is refused, even if an open list still shows 1.
    if (eo_meth::text(usr.d, "GRP_ACTIVITY_FLAG") != "1") {
        mess_report("E-2020-WF-NO_GROUP-MODE", kWf);
        return RC_FAILED;
    }
    const wf::Fields k{{"EO_ID", eo_meth::text(key.d, "EO_ID")},
                       {"ROUTE_ID", eo_meth::text(key.d, "ROUTE_ID")},
                       {"STEP_ID", eo_meth::text(key.d, "STEP_ID")}};
    rc = wf::update("EO_RT_USR_STP", k, {{"USER_NAME", chosen}});
    if (rc == RC_OK)
        rc = wf::update("EO_RT_USR_STP", k, {{"GRP_ACTIVITY_FLAG", -1}, {"JUST_ARRIVED_FLAG", "*"}});
    if (rc != RC_OK)
        return rc;
    // The step now belongs to somebody else, so it is reset and announced and its line leaves this
    // user's list; if the reset fails, the line stays.
    if (grp_mode != 0 && chosen != me) {
        rc = S_set_init_values_for_user_step(key.d);
        return rc == RC_OK ? RemoveLine(ctx, group) : rc;
    }
    // The current user keeps the step, which is always so with GRP_MODE 0. The row shows the
    // values just stored, and the frame is refreshed only if it has a window.
    rc = show_in_parent(ctx, {{"GRP_ACTIVITY_FLAG", -1}, {"JUST_ARRIVED_FLAG", "*"}});
    if (rc == RC_OK && ctx->frame != nullptr && ctx->frame->window != nullptr)
        rc = FRM_RefreshConfig(&ctx->frame);
    return rc;
}

Rc METH_NotifyDaemon(MethCtx *, uint16_t)
{
    return EWFD_MsgSvc_Send(nullptr);
}

// A silent condition for event chains: RC_OK in group mode, RC_FAILED otherwise, with no message.
Rc METH_CheckGroup(MethCtx *ctx, uint16_t)
{
    MDscOwner v = panel_values(ctx->target);
    return eo_meth::text(v.d, "GRP_ACTIVITY_FLAG") == "1" ? RC_OK : RC_FAILED;
}

// Tells whether the class in LNK_CL has any row for the key fields of the context; a missing
// option or key is returned as its own failure.
Rc METH_CheckPendExist(MethCtx *ctx, uint16_t)
{
    std::string lnk;
    Rc rc = opt(ctx, "LNK_CL", lnk);
    if (rc != RC_OK)
        return rc;
    MDscOwner key;
    rc = eo_meth::fields(ctx, lnk.c_str(), key);
    if (rc != RC_OK)
        return rc;
    return eo_meth::any_row(lnk.c_str(), key.d);
}

Rc METH_CheckGroupStep(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CheckGroupStep");
    MDscOwner v = panel_values(ctx->target);
    // A panel without a group or outside group mode has nothing to check and passes.
    if (eo_meth::text(v.d, "GROUP_NAME").empty() || eo_meth::text(v.d, "GRP_ACTIVITY_FLAG") != "1")
        return RC_OK;
    std::string group, project;
    // The group that is checked comes from the method's options; the panel's GROUP_NAME only
    // decides whether the check runs.
    const bool have_group = opt(ctx, "GROUP_NAME", group) == RC_OK;
    const bool have_project = opt(ctx, "PROJECT_ID", project) == RC_OK;
    Rc rc = RC_OK;
    if (!have_group || !have_project) {
        rc = eo_meth::missing(ctx, "GROUP_NAME", kWf);
    } else {
        display_notification("N-1002-GROUP_CHECK", kWf, 2, group.c_str(), project.c_str());
        // The leader is checked first, and the users only if the leader passed.
        rc = DCOM_WRKF_CheckGroupLeader(group.c_str(), project.c_str());
        if (rc == RC_OK)
            rc = DCOM_WRKF_CheckGroupUsers(group.c_str(), project.c_str());
    }
    // Whatever went wrong above ends in this warning and RC_FAILED, so callers cannot tell a
    // missing option from a missing authorisation by the result.
    if (rc != RC_OK) {
        mess_report("W-0520-WRKF-GROUP_NO_AUTH", kWf, 2, group.c_str(), project.c_str());
        return RC_FAILED;
    }
    return RC_OK;
}

Rc METH_ChangeUser(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ChangeUser");
    FrmFrame *frame = ctx->frame;
    FrmObject *panel = eo_meth::frame_panel(ctx, "USERS_ATTRS");
    if (panel == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", ctx->method_id);
    const auto *absent = static_cast<const char *>(FRM_Pnl_GetValueByID("ABSENT_USER", panel));
    const auto *replacer = static_cast<const char *>(FRM_Pnl_GetValueByID("REPLACER", panel));
    const auto *future = static_cast<const int16_t *>(FRM_Pnl_GetValueByID("FUTURE_STEPS", panel));
    // Both names are required, whereas a missing FUTURE_STEPS field is not an error and counts as
    // 0 in the call below.
    if (absent == nullptr || replacer == nullptr)
        return RC_FAILED;
    // Each name is trimmed before it is cut to 20 characters, so leading blanks do not use up the
    // length. The copies also keep the call below independent of the panel's memory.
    const std::string a = wf::trim(absent).substr(0, 20), r = wf::trim(replacer).substr(0, 20);
    if (EOChgUsr_CheckParameters(a.c_str(), r.c_str()) != RC_OK)
        return RC_FAILED; // reported; the frame stays open with the input
    const Rc rc = ECOM_ToDoListChangeUser(a.c_str(), r.c_str(), future != nullptr ? *future : 0);
    gen_close_frame(frame, 0); // closed whatever the move gave; rc says it
    return rc;
}

const MethTable eo_group_methods[] = {
    {"SetLeader", meth_address(&METH_SetLeader)},
    {"SetGrpMode", meth_address(&METH_SetGrpMode)},
    {"SetStpUser", meth_address(&METH_SetStpUser)},
    {"NotifyDaemon", meth_address(&METH_NotifyDaemon)},
    {"CheckGroup", meth_address(&METH_CheckGroup)},
    {"CheckPendExist", meth_address(&METH_CheckPendExist)},
    {"CheckGroupStep", meth_address(&METH_CheckGroupStep)},
    {"ChangeUser", meth_address(&METH_ChangeUser)},
};

} // namespace

// Makes the methods callable under the names in the table, which are what scripts refer to; a
// renamed function needs no change there, but a renamed entry does.
Rc EOGR_RegisterMethods()
{
    return meth_register_rows(eo_group_methods);
}
