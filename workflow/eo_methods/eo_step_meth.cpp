// workflow/eo_methods/eo_step_meth.cpp - step-settings methods of the route map.
#include "workflow/eo_methods/eo_step_meth.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "mbc/mbc_marks.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/eo/eo_state.h"
#include "workflow/eo/eo_top_package.h"
#include "workflow/layout/graph_multi.h"
#include "workflow/map/graph_view.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "workflow/map/reject.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

using eo_meth::opt;

namespace {

// Reads, checks and saves the settings of a step on the route map, for an order's map or for a
// template's, which has no EO_ID. GRAPHTypeSetng picks parameters by step type, GRAPHInitStep
// fills the settings panel from the stored step, and GRAPHSetStep writes the panel back, moving
// the step to another table when its type changes. The remaining methods are mostly conditions
// that answer through their Rc, for one step or for all selected ones. Route, order and step come
// from options or from the map in this frame or the opener's, and eo_arg prepares the order key
// for both kinds of map.
constexpr const char *kGraph = "Graph";
constexpr const char *kTop = "WkFl_TOP";
constexpr const char *kTopToVesk = "WkFl_TOP_ToVESK";

// Splits text at sep and drops empty pieces, so repeated, leading or trailing separators do no
// harm: "A//B" split at '/' gives A and B.
std::vector<std::string> words(const std::string &text, char sep)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    // The bound is <= because a trailing separator leaves at equal to the size; substr accepts
    // that position and yields an empty piece, which is dropped.
    while (at <= text.size()) {
        const std::size_t end = text.find(sep, at);
        const std::string w = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!w.empty())
            out.push_back(w);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

// True for a fork, join or event step. A query that fails counts as no match, so an error here
// does not stop the caller.
bool is_builtin_tool(const std::string &route, const std::string &eo, const std::string &step)
{
    for (const char *tool : {WF_TOOL_FORK, WF_TOOL_JOIN, WF_TOOL_EVENT}) {
        short flag = 0;
        if (GUI_Graph_ChkToolStep(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), tool, &flag) == RC_OK && flag == 1)
            return true;
    }
    return false;
}

// REJECT among the opener's options.
bool reject_mode(const MethCtx *up)
{
    return up != nullptr && gen::has_option(up, "REJECT", 0);
}

// The mass change named by the tool step's parameter list ("" when the
// step's tool is no mass change); RC_FAILED when the list is missing.
[[nodiscard]] Rc mass_change_of(MethCtx *ctx, const std::string &tool, bool eo_map, std::string &change)
{
    change.clear();
    // For other tools change stays empty with RC_OK, which callers read as no mass change to
    // handle.
    if (tool != kTop && tool != kTopToVesk)
        return RC_OK;
    FrmObject *list = FRM_GetObjByID(eo_map ? "PARAMS_TOOL" : "ROUTE_TOOL_PRMS", ctx->frame);
    Array *a = gen::array_of(list);
    if (a == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", ctx->method_id);
    // The mass change sits at a fixed place in the parameter list: the sixth row for
    // WkFl_TOP_ToVESK, the first for WkFl_TOP. A list too short for that row leaves change empty
    // and is not an error.
    const int32_t row = tool == kTopToVesk ? 5 : 0;
    if (row < a->row_count) {
        MDscOwner r;
        if (FRM_MDscCopyClFromRow(r.out(), MDSC_NAMES_EACH, nullptr, list, "", 0, row) == RC_OK)
            change = eo_meth::text(r.d, "PRM_VALUE");
    }
    return RC_OK;
}

// Chooses parameters by the type of the selected step. FRAME_LIST holds entries separated by
// spaces, each a type word followed by parameters after slashes. For the entry "T/P=1/Q=2", P=1
// and Q=2 are merged into the method's parameters when T matches the step's type. The first
// matching entry wins, and no match gives RC_FAILED.
Rc GRAPH_SetTypeSettings(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_SetTypeSettings");
    std::string list, route, eo, step;
    if (opt(ctx, "FRAME_LIST", list) != RC_OK || opt(ctx, "ROUTE_ID", route) != RC_OK)
        return RC_NOT_FOUND;
    eo = eo_meth::opt_value(ctx, "EO_ID"); // a template's map has none
    bool line = false;
    if (eo_meth::selected_step(ctx->frame, step, &line) != RC_OK)
        return RC_FAILED;
    // A connecting line can be selected too, but it has no settings, so it is treated like an
    // empty selection.
    if (line || step.empty()) {
        mess_report("W-0505-WRKF-NO_SELECTION", kGraph);
        return RC_FAILED;
    }
    // Merged before the type is known, so STEP_ID stays among the parameters even when the method
    // fails further down.
    Rc rc = eo_meth::merge_param(ctx, "STEP_ID=" + step);
    short type = 0;
    if (rc == RC_OK)
        rc = GUI_Graph_ChkStepType(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), &type);
    if (rc != RC_OK)
        return rc;
    // Fork, join and event steps are refused without a message, before FRAME_LIST is searched.
    if (is_builtin_tool(route, eo, step))
        return RC_FAILED;
    for (const std::string &entry : words(list, ' ')) {
        const std::vector<std::string> parts = words(entry, '/');
        if (parts.empty() || match_type(parts[0].c_str(), type) != 1)
            continue;
        for (std::size_t i = 1; i < parts.size(); ++i)
            if ((rc = eo_meth::merge_param(ctx, parts[i])) != RC_OK)
                return rc;
        return RC_OK;
    }
    return RC_FAILED;
}

// Passes the opener's frame mode on to this frame's client data as ACCESS_MODE. Without an opener,
// or with a mode of 0 or less, the value is 1.
Rc GRAPH_GetAccessMode(MethCtx *ctx, uint16_t)
{
    MethCtx *up = eo_meth::opener(ctx);
    short mode = up != nullptr && up->cld != nullptr ? FRM_GetMode(up->cld) : 1;
    if (mode <= 0)
        mode = 1;
    // A plain pointer and not an MDscOwner, because the descriptor is handed to the client data at
    // the end; it is freed here only on the paths that stop before that call.
    MDscEl *d = nullptr;
    if (MDscAddEl(&d, 1, "ACCESS_MODE", KDT_SHORT_TYPE, 2, 0, &mode) != RC_OK) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    if (ctx->cld == nullptr) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    return ECOM_AddEntToClientData(ctx->cld, d, "ACCESS_MODE");
}

// Fills the settings panel with the stored attributes of a step. In reject mode all keys come from
// the opener's options and the step is taken as a user step; otherwise the map in the opener gives
// route and order, and the type comes from the parameters.
Rc GRAPH_InitStepAssignment(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_InitStepAssignment");
    MethCtx *up = eo_meth::opener(ctx);
    std::string eo, route, step;
    short type = WF_STEP_USER;
    if (reject_mode(up)) {
        eo = eo_meth::opt_value(up, "EO_ID"); // read below; missing ones find no row
        route = eo_meth::opt_value(up, "ROUTE_ID");
        step = eo_meth::opt_value(up, "STEP_ID");
    } else {
        if (opt(ctx, "STEP_ID", step) != RC_OK || step.empty())
            return eo_meth::missing(ctx, "STEP_ID");
        if (up == nullptr || eo_meth::flowchart(up->frame, route, eo) != RC_OK)
            return RC_FAILED;
        Rc rc = get_step_type_from_param(ctx, &type);
        if (rc != RC_OK)
            return rc;
        short current = 0;
        rc = GUI_Graph_ChkStepType(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), &current);
        if (rc != RC_OK)
            return rc;
        // The panel is for another type than the one stored, so there are no stored values to
        // show; it stays as it is, and that is no error.
        if (current != type)
            return RC_OK;
    }
    MDscOwner row;
    const char *table = nullptr;
    Rc rc = DCOM_GetStepAttrib(eo_meth::eo_arg(eo), route.c_str(), step.c_str(), type, row.out(), &table);
    // A step without attributes yet is normal, so RC_NOT_FOUND leaves the panel unfilled and
    // succeeds.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    if (ctx->target == nullptr)
        return RC_FAILED;
    // Filled as the frame opens, the panel shows the values with its window.
    return FRM_Pnl_SetValueByMDsc(ctx->target, row.d, 0, table, ctx->target->widget != nullptr ? 1 : 0);
}

// Saves the panel as the step's settings. It collects the keys, builds a record from key and panel
// values, checks mandatory fields and the mass change, and then either updates the row of the same
// type or replaces the old type's row with a new one. Tool parameters follow, end_trans closes the
// transaction, and only then is the map redrawn.
Rc GRAPH_SetStep(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_SetStep");
    MethCtx *up = eo_meth::opener(ctx);
    const bool reject = reject_mode(up);
    std::string eo, route, step;
    short type = WF_STEP_USER, current = WF_STEP_USER;
    Rc rc = RC_OK;
    // Both types keep their initial WF_STEP_USER here, so same is true below and a reject updates
    // the existing user step without changing its type.
    if (reject) {
        eo = eo_meth::opt_value(up, "EO_ID"); // a missing key finds no row below
        route = eo_meth::opt_value(up, "ROUTE_ID");
        step = eo_meth::opt_value(up, "STEP_ID");
    } else {
        // The opener's map is tried first, then the one in this frame; the method fails only when
        // neither gives a route.
        if ((up == nullptr || eo_meth::flowchart(up->frame, route, eo) != RC_OK) &&
            eo_meth::flowchart(ctx->frame, route, eo) != RC_OK)
            return RC_FAILED;
        if (opt(ctx, "STEP_ID", step) != RC_OK || step.empty())
            return eo_meth::missing(ctx, "STEP_ID");
        rc = get_step_type_from_param(ctx, &type);
        if (rc == RC_OK)
            rc = GUI_Graph_ChkStepType(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), &current);
        if (rc != RC_OK)
            return rc;
    }
    const bool eo_map = !eo.empty();
    const bool same = current == type;
    // The table depends on both the kind of map and the new type; a type without a table is
    // reported as a missing STEP_TYPE.
    const char *table = wf_step_table(wf_tables(eo_meth::eo_arg(eo)), type);
    if (table == nullptr)
        return eo_meth::missing(ctx, "STEP_TYPE");
    // The panel's fields of the step table, the step's key first.
    MDscOwner shown, values;
    if (ctx->target == nullptr ||
        FRM_MDscCreateClass(shown.out(), MDSC_NAMES_EACH, 2, nullptr, ctx->target, table, 0) != RC_OK)
        return RC_FAILED;
    MDscOwner key;
    if (wf::record(table, wf::route_key(route.c_str(), eo_meth::eo_arg(eo), {{"STEP_ID", step}}), key) != RC_OK)
        return RC_FAILED;
    const char *ids[] = {"EO_ID", "ROUTE_ID", "STEP_ID", "ZZ_ID", "DB_ZZ_ID"};
    // values is a separate copy because the key fields are removed from it, while shown must stay
    // whole for the mandatory check below.
    if (MDscMerge(values.out(), 1, 0, shown.d) != RC_OK)
        return RC_FAILED;
    DescrBuilder(values.d).remove(ids, 5); // the key comes from the map, never from the panel
    std::string mandatory;
    if (eo_meth::opt_text(ctx, "MANDATORY_FIELDS", mandatory) == RC_OK)
        for (const std::string &name : words(mandatory, ' ')) {
            short idx = -1;
            MDscFindValue(shown.d, name.c_str(), &idx);
            // A mandatory field that the panel does not have at all is a failure without a
            // message, unlike one that is present but empty.
            if (idx < 0)
                return RC_FAILED;
            // User steps on a template may leave mandatory fields empty; on an order's map, or for
            // other step types, an empty one stops the save.
            if (eo_meth::text(shown.d, name.c_str()).empty() && !(type == WF_STEP_USER && !eo_map)) {
                mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", nullptr, 1, name.c_str());
                return RC_FAILED;
            }
        }
    MDscOwner record;
    // The key is merged before the panel values, which no longer contain any key field, so the
    // record cannot point to another step.
    if (MDscMerge(record.out(), 1, 0, key.d) != RC_OK || MDscMerge(record.out(), 1, 0, values.d) != RC_OK)
        return RC_FAILED;
    std::string tool = eo_meth::text(record.d, "TOOL_KEY"), change;
    if (type == WF_STEP_TOOL) {
        rc = mass_change_of(ctx, tool, eo_map, change);
        // The authority check needs an order, so a template's mass change is accepted here without
        // it.
        if (rc == RC_OK && !change.empty() && eo_map)
            rc = MBC_AuthCheckTopInEO(change.c_str(), eo.c_str()) == RC_OK ? RC_OK : RC_FAILED;
        // Unlike the returns above, a failure from here on goes through end_trans.
        if (rc != RC_OK)
            return eo_meth::end_trans(rc);
    }
    if (same) {
        MDscOwner work;
        void *block = nullptr;
        rc = MDscCreateDBObj(work.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 0, table) == RC_OK
            ? DCOM_WRKF_set_step_sametype(table, key.d, work.d, record.d)
            : RC_FAILED;
    } else {
        // A type of 0 means the step has no type yet, so there is no old row to remove. Otherwise
        // the row in the old type's table goes first, then the type changes, then the new row is
        // inserted; each stage runs only if the one before succeeded.
        if (current != 0) {
            if (const char *old = wf_step_table(wf_tables(eo_meth::eo_arg(eo)), current))
                rc = wf::remove(old, wf::route_key(route.c_str(), eo_meth::eo_arg(eo), {{"STEP_ID", step}}));
        }
        if (rc == RC_OK)
            rc = update_step_type(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), type);
        if (rc == RC_OK && type == WF_STEP_USER) {
            const char *jaf = "*";
            short at = -1;
            // Both tests are needed: a null value with an index of 0 or more is a field that
            // exists but is empty, and that one is set in place. Only a field that is really
            // absent is added through an extra record. Either way a step that becomes a user step
            // is stored with "*".
            if (MDscFindValue(record.d, "JUST_ARRIVED_FLAG", &at) == nullptr && at < 0) {
                MDscOwner extra;
                if (wf::record(table, {{"JUST_ARRIVED_FLAG", "*"}}, extra) != RC_OK ||
                    MDscMerge(record.out(), 1, 0, extra.d) != RC_OK)
                    rc = RC_FAILED;
            } else if (MDscSetValueType(record.d, "JUST_ARRIVED_FLAG", KDT_STR_TYPE, 0, jaf) != RC_OK) {
                rc = RC_FAILED;
            }
        }
        if (rc == RC_OK)
            rc = wf::insert_record(table, record.d);
    }
    if (rc == RC_OK && type == WF_STEP_TOOL) {
        if (!change.empty() && tool == kTopToVesk && eo_map) {
            // The package call gets a writable, zero-terminated buffer, so the string is copied
            // with its terminator added by hand.
            std::vector<char> id(change.begin(), change.end());
            id.push_back('\0');
            rc = TOP_AffectedParentsToEO_Package(eo.c_str(), route.c_str(), step.c_str(), id.data());
        }
        if (rc == RC_OK)
            rc = AssignToolParams(ctx, record.d, nullptr);
    }
    rc = eo_meth::end_trans(rc);
    // A reject has no map to redraw and ends here, with the result of the transaction.
    if (rc != RC_OK || reject)
        return rc;
    // Redrawn in the opener frame, or with RDRAWPPFR one frame further up.
    MethCtx *where = up;
    if (gen::has_option(ctx, "RDRAWPPFR", 0))
        where = eo_meth::opener(up);
    if (where == nullptr || where->frame == nullptr)
        return RC_OK;
    Array *m = nullptr;
    // The map is read again after the save, so the drawing shows the stored state. If it cannot be
    // read the method still returns RC_OK, as the save is already complete.
    if (get_flowchart_map_from_database(route.c_str(), eo_meth::eo_arg(eo), &m, 0) == RC_OK) {
        ArrayOwner map(m);
        (void)GUI_Graph_Redraw(where->frame, where->target, m); // the save stands; the map shows at the next redraw
    }
    return RC_OK;
}

// A condition on the stored type: RC_OK when it matches STEP_TYPE, RC_FAILED when it does not, and
// RC_NOT_FOUND when the route or step option is missing.
Rc GRAPH_CheckStepType(MethCtx *ctx, uint16_t)
{
    std::string eo, route, step, word;
    eo = eo_meth::opt_value(ctx, "EO_ID"); // a template has none
    if (opt(ctx, "ROUTE_ID", route) != RC_OK || opt(ctx, "STEP_ID", step) != RC_OK)
        return RC_NOT_FOUND;
    short type = 0;
    const Rc rc = GUI_Graph_ChkStepType(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), &type);
    if (rc != RC_OK)
        return rc;
    word = eo_meth::opt_value(ctx, "STEP_TYPE");
    return match_type(word.c_str(), type) == 1 ? RC_OK : RC_FAILED;
}

// Tests whether the current row's PRM_NAME equals the option. FRM_OBJ names another object to look
// in, cut to 32 characters, instead of the target.
Rc GRAPH_CheckPrmName(MethCtx *ctx, uint16_t)
{
    std::string id, name;
    FrmObject *obj = ctx->target;
    if (eo_meth::opt_text(ctx, "FRM_OBJ", id) == RC_OK) {
        obj = FRM_GetObjByID(id.substr(0, 32).c_str(), ctx->frame);
        if (obj == nullptr)
            return RC_FAILED;
    }
    const int32_t row_id = eo_meth::current_row_id(ctx);
    // With no current row the answer is RC_OK, even if PRM_NAME is missing, because this test
    // comes first.
    if (row_id < 0)
        return RC_OK;
    const int32_t row = eo_meth::row_of(obj, row_id);
    if (eo_meth::opt_text(ctx, "PRM_NAME", name) != RC_OK || row < 0)
        return RC_FAILED;
    MDscOwner r;
    if (FRM_MDscCopyClFromRow(r.out(), MDSC_NAMES_EACH, nullptr, obj, "", 0, row) != RC_OK)
        return RC_FAILED;
    return eo_meth::text(r.d, "PRM_NAME") == name ? RC_OK : RC_FAILED;
}

// Passes when the step may still be changed ahead of its processing, or else when it is the
// current step. Missing options also pass.
Rc GRAPH_CheckBeforeProcessing(MethCtx *ctx, uint16_t)
{
    std::string eo, route, step;
    if (opt(ctx, "EO_ID", eo) != RC_OK || opt(ctx, "ROUTE_ID", route) != RC_OK || opt(ctx, "STEP_ID", step) != RC_OK)
        return RC_OK;
    short allowed = 0;
    Rc rc = GUI_Graph_ChkStepBeforeProc(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), &allowed);
    if (rc == RC_OK && allowed == 1)
        return RC_OK;
    rc = DCOM_WRKF_ChkCurStep(route.c_str(), eo.c_str(), step.c_str());
    // No row for the step counts as a pass here, whereas GRAPH_MassProc reports any result other
    // than RC_OK.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The selected step boxes, or W-0528 when an option is missing or nothing is selected.
[[nodiscard]] Rc selection(MethCtx *ctx, std::string &eo, std::string &route, std::vector<std::string> &steps)
{
    steps.clear();
    if (opt(ctx, "EO_ID", eo) == RC_OK && opt(ctx, "ROUTE_ID", route) == RC_OK)
        steps = GUI_Graph_GetMultipleSelectedNodes(ctx->frame);
    if (steps.empty()) {
        mess_report("W-0528-WRKF-NO_SELECTION_STEP", kGraph);
        return RC_FAILED;
    }
    return RC_OK;
}

// check(eo, route, step) for each selected step until one fails.
template <typename Check>
[[nodiscard]] Rc each_selected_step(MethCtx *ctx, Check check)
{
    std::string eo, route;
    std::vector<std::string> steps;
    Rc rc = selection(ctx, eo, route, steps);
    // A failed selection leaves steps empty, so the loop does not run and its code is returned.
    // With three steps selected and the second failing, the third is not checked and only the
    // second's result comes back.
    for (const std::string &step : steps) {
        if (rc != RC_OK)
            break;
        rc = check(eo, route, step);
    }
    return rc;
}

// Passes only when all selected steps are user or tool steps. A step with no type yet gets its own
// message, and a type that cannot be read returns its code without one.
Rc GRAPH_MassType(MethCtx *ctx, uint16_t)
{
    return each_selected_step(ctx, [ctx](const std::string &eo, const std::string &route, const std::string &step) -> Rc {
        short type = 0;
        const Rc rc = GUI_Graph_ChkStepType(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), &type);
        if (rc == RC_OK && type == 0)
            return mess_report("W-0524-WRKF-MAP-ASSIGN-FIRST", ctx->method_id, 1, step.c_str());
        if (rc == RC_OK && type != WF_STEP_USER && type != WF_STEP_TOOL)
            return mess_report("W-0523-WRKF-STEP_TYPE_WRONG", ctx->method_id, 1, step.c_str());
        return rc;
    });
}

Rc GRAPH_MassProc(MethCtx *ctx, uint16_t)
{
    return each_selected_step(ctx, [ctx](const std::string &eo, const std::string &route, const std::string &step) -> Rc {
        short allowed = 0;
        // A failed query is handled like a refusal and falls through to the current-step check,
        // which then decides.
        if (GUI_Graph_ChkStepBeforeProc(route.c_str(), eo_meth::eo_arg(eo), step.c_str(), &allowed) == RC_OK &&
            allowed == 1)
            return RC_OK;
        if (DCOM_WRKF_ChkCurStep(route.c_str(), eo.c_str(), step.c_str()) != RC_OK)
            return mess_report("W-0525-WRKF-NO_ADD_OBJ_BEFORE", ctx->method_id, 1, step.c_str());
        return RC_OK;
    });
}

// Exactly one selected step passes; none and several each have their own message.
Rc GRAPH_ChkOneSlct(MethCtx *ctx, uint16_t)
{
    const std::size_t n = GUI_Graph_GetMultipleSelectedNodes(ctx->frame).size();
    if (n == 0)
        return mess_report("W-0505-WRKF-NO_SELECTION", kGraph);
    if (n > 1)
        return mess_report("W-0527-WRKF-MUST_ONE_SELECTED", kGraph);
    return RC_OK;
}

// Scripts call the methods by the names on the left, so those strings must stay stable even when a
// function is renamed.
const MethTable eo_step_methods[] = {
    {"GRAPHTypeSetng", meth_address(&GRAPH_SetTypeSettings)},
    {"GRAPHGetMode", meth_address(&GRAPH_GetAccessMode)},
    {"GRAPHInitStep", meth_address(&GRAPH_InitStepAssignment)},
    {"GRAPHSetStep", meth_address(&GRAPH_SetStep)},
    {"GRAPHCheckType", meth_address(&GRAPH_CheckStepType)},
    {"GRAPHCheckName", meth_address(&GRAPH_CheckPrmName)},
    {"GRAPHB4Proc", meth_address(&GRAPH_CheckBeforeProcessing)},
    {"GRAPHMassType", meth_address(&GRAPH_MassType)},
    {"GRAPHMassProc", meth_address(&GRAPH_MassProc)},
    {"GraphChkOneSlct", meth_address(&GRAPH_ChkOneSlct)},
};

} // namespace

Rc EOST_RegisterMethods()
{
    return meth_register_rows(eo_step_methods);
}
