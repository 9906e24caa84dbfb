// workflow/map/map_methods.cpp - the methods of the route-map frame (see map_methods.h).
#include "core/result.h"
#include "core/strutil.h"
#include "workflow/map/map_methods.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "methods/frame/frm_methods.h"
#include "methods/common/gen_util.h"
#include "workflow/layout/graph_select.h"
#include "workflow/map/graph_view.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/map/reject.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"

namespace {

// Owner for one malloc'd string that a C-style getter writes through &p. The destructor frees it,
// so every early return in the methods below releases its strings; copying is deleted because two
// owners would free the same pointer twice. Fill p once per object: a second write through &p
// would lose the first string.
struct Text {
    char *p = nullptr;
    Text() = default;
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;
    ~Text() { std::free(p); }
    // A null pointer reads as an empty string, so callers need only one test, empty(), for "not
    // there" and "blank". The result is a trimmed copy that does not depend on p afterwards.
    std::string str() const { return p != nullptr ? str_rtrimmed(p) : std::string(); }
};

// The map's route and order with what is selected in it: a step (node 1) or
// the edge from one step to another (edge 1).
struct MapSelection {
    Text route, eo;
    short node = 0, edge = 0;
    Text step, from, to;
};

// Fills sel in two steps, identifiers first, then the selection, and turns any failure into
// RC_FAILED. Strings received before a failure stay in sel and are freed with it, so the caller
// can simply return.
[[nodiscard]] Rc read_selection(FrmFrame *frame, MapSelection &sel)
{
    if (GUI_Graph_GetFlowchartID(frame, &sel.route.p, &sel.eo.p) != RC_OK)
        return RC_FAILED;
    return get_GUI_selection(frame, &sel.node, &sel.edge, &sel.step.p, &sel.from.p, &sel.to.p) == RC_OK ? RC_OK
                                                                                                       : RC_FAILED;
}

// The route's lines and steps, held by out.
[[nodiscard]] Rc route_lines(const Text &route, const Text &eo, ArrayOwner &out)
{
    // The list is written straight into out.a, so pass a fresh owner. The caller's owner then
    // frees the list on every path, including after a failed edit.
    return get_routeline_steps(route.p, eo.p, &out.a);
}

// The option, else the field of that id in the current element of the
// method's target (a list row or a panel).
std::string option_or_field(const MethCtx *ctx, const char *name)
{
    // A non-empty option wins over the field. Without a target there is nowhere else to look, so
    // the empty value goes back and the caller decides whether that is an error.
    std::string value = gen::option_value(ctx, name, 2);
    if (!value.empty() || ctx == nullptr || ctx->target == nullptr)
        return value;
    // A value the target may not show (a route list has no order): asked quietly.
    const FrmLookupQuiet quiet;
    // The id is tried before the name. A field found by id but blank ends the search and yields an
    // empty string; the name lookup runs only when the id gives no value at all. The quiet guard
    // lives to the end of the function and so covers both lookups.
    const void *v = FRM_Fro_GetValueByID(ctx->target, name, -1);
    if (v == nullptr)
        v = FRM_Fro_GetValueByName(ctx->target, name, nullptr, nullptr, -1);
    return v != nullptr ? str_rtrimmed(static_cast<const char *>(v)) : std::string();
}

// Hands back the result of the report, so a handler can report and leave in one statement.
[[nodiscard]] Rc missing(const char *method, const char *name)
{
    return mess_report("E-0129-COMM-WRONG_METH_OPTION", nullptr, 2, method, name);
}

// Returns null for a missing set, an unknown name, an object that is no entity and an entity
// without a descriptor. Callers may therefore read descr as soon as the result is not null.
Entity *cld_entity(Set *cld, const char *name)
{
    DataObj *obj = cld != nullptr ? SetGetAddressByName(cld, name) : nullptr;
    return obj != nullptr && obj->kind == OBJ_ENTITY && static_cast<Entity *>(obj)->descr != nullptr
        ? static_cast<Entity *>(obj)
        : nullptr;
}

// The type is tested before the cast: an element that holds something else, such as the pointer
// kept in FRAME_PTR, must not be read as characters. Whatever is missing on the way gives an empty
// string.
std::string entity_text(Set *cld, const char *entity, const char *element)
{
    Entity *e = cld_entity(cld, entity);
    short at = -1;
    const void *v = e != nullptr ? MDscFindValue(e->descr, element, &at) : nullptr;
    if (v == nullptr || at < 0 || !type_is_text(e->descr[at].type))
        return "";
    return str_rtrimmed(static_cast<const char *>(v));
}

// Null selects the route template, a text selects that order's copy. The pointer belongs to the
// string passed in, so it must not be used after that string changes or ends.
const char *eo_arg(const std::string &eo)
{
    return eo.empty() ? nullptr : eo.c_str();
}

// The map object of the frame: the method's target when it is a map panel,
// else the frame's default object.
FrmObject *map_object(const MethCtx *ctx, FrmFrame *frame)
{
    // The target counts only if it lies in this very frame. GRAPHAddArrow can be called from
    // another window, whose target must not be used to draw in the map's frame.
    if (ctx != nullptr && ctx->target != nullptr && ctx->target->frame == frame &&
        (ctx->target->kind == FRM_KIND_BROWSER || ctx->target->kind == FRM_KIND_BROWSER_2))
        return ctx->target;
    return frame != nullptr ? frame->dflt_activ_obj : nullptr;
}

// Success commits, anything else rolls back, and that includes RC_NOT_FOUND. After a rollback the
// original rc is returned, so the caller still sees why the change failed; a failed commit gives
// RC_FAILED.
[[nodiscard]] Rc end_transaction(Rc rc)
{
    if (rc == RC_OK)
        return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    rollback_after_failure();
    return rc;
}

// Redraws the map frame's widget from the lines (a committed change stays
// when the redraw fails).
void redraw_from(const MethCtx *ctx, FrmFrame *frame, Array *lines)
{
    Array *map = nullptr;
    if (get_flowchart_map_from_array(lines, &map) != RC_OK)
        return;
    // Takes over the map built for this one drawing and frees it at the end of the function; lines
    // stays with the caller.
    ArrayOwner own(map);
    (void)GUI_Graph_Redraw(frame, map_object(ctx, frame), map);
}

// Ends the change's transaction and, once it is committed, redraws the map.
[[nodiscard]] Rc end_and_redraw(Rc rc, const MethCtx *ctx, FrmFrame *frame, Array *lines)
{
    // The redraw must wait for the commit. An edit that failed halfway may have left lines partly
    // changed, and drawing them would show a map the database does not hold.
    rc = end_transaction(rc);
    if (rc == RC_OK)
        redraw_from(ctx, frame, lines);
    return rc;
}

// Translates a step name into its instruction, since the map shows steps while the edits work on
// instructions. An unknown step gives an empty string, and the copy stays valid when the list is
// edited later.
std::string instr_of(Array *lines, const std::string &step)
{
    const char *v = Get_FldFromArr(lines, wf::kInstr, wf::kStep, step.c_str());
    return v != nullptr ? std::string(v) : std::string();
}

// The frame that shows the map: the calling frame when it holds
// FLOWCHART_ID, else the one it keeps in FRAME_PTR, else its opener.
FrmFrame *find_map_frame(FrmFrame *calling)
{
    if (calling == nullptr)
        return nullptr;
    if (cld_entity(calling->cld, "FLOWCHART_ID") != nullptr)
        return calling;
    // GraphFrame leaves this entity in the frame it was called from, which is how that frame finds
    // the map it opened.
    if (Entity *ptr = cld_entity(calling->cld, "FRAME_PTR")) {
        FrmFrame *held = nullptr;
        // The element's value is the frame pointer itself stored as bytes, hence the copy instead
        // of a cast.
        if (ptr->descr[0].value != nullptr)
            std::memcpy(&held, ptr->descr[0].value, sizeof held);
        // The map window may have been closed since the pointer was stored. The pointer is looked
        // up in the tree of frames first, and held->cld is read only when the frame was found
        // there.
        short alive = 0;
        if (held != nullptr && FRM_GetRootFrame() != nullptr)
            FRM_TreeContains(FRM_GetRootFrame(), held, &alive);
        if (alive == 1 && cld_entity(held->cld, "FLOWCHART_ID") != nullptr)
            return held;
    }
    if (calling->parent != nullptr && cld_entity(calling->parent->cld, "FLOWCHART_ID") != nullptr)
        return calling->parent;
    return nullptr;
}

// COND_FLD "NAME=VALUE NAME=VALUE" as a descriptor of texts; false when a
// pair cannot be read.
bool parse_conditions(const std::string &text, MDscOwner &out)
{
    // For "A=1 B=22" the first blank is at 3, giving "A=1" and p = 4; no further blank is found,
    // so e = 8, giving "B=22", and p = 9 ends the loop. Blanks in a row give empty pairs, which
    // are skipped. A value cannot contain a blank.
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find(' ', p);
        if (e == std::string::npos)
            e = text.size();
        const std::string pair = text.substr(p, e - p);
        p = e + 1;
        if (pair.empty())
            continue;
        // Only the first '=' separates, so "A=B=C" gives A the value "B=C". "A", "=1" and "A="
        // each make the whole text unreadable; pairs already added stay in out and are freed by
        // its owner.
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
            return false;
        const std::string name = pair.substr(0, eq), value = pair.substr(eq + 1);
        if (MDscAddEl(&out.d, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(value.size()), 0, value.c_str()) != RC_OK)
            return false;
    }
    // A text of blanks alone adds nothing and counts as unreadable too.
    return out.d != nullptr;
}

} // namespace

// Works in place on column 0 of steps: where the neighbour found by near_node is a join step, the
// row takes the join's name, so the arrow is drawn at the join. The map is read once for all rows.
// Rows without a value or neighbour, and rows whose tool check fails, stay as they are without
// failing the call.
Rc update_current_step_list(const char *route, const char *eo, Array *steps)
{
    Array *m = nullptr;
    const Rc rc = get_flowchart_map_from_database(route, eo, &m, 1);
    if (rc != RC_OK)
        return rc;
    ArrayOwner map(m);
    for (int32_t r = 0; r < steps->row_count; ++r) {
        const void *v = ArrayGetValue(steps, r, 0);
        if (v == nullptr)
            continue;
        const std::string step = str_rtrimmed(static_cast<const char *>(v));
        const char *next = near_node(m, step.c_str(), nullptr, 0, 1);
        if (next == nullptr)
            continue;
        // The neighbour's name is copied and trimmed before it is used for the check and written
        // to the row.
        const std::string after = str_rtrimmed(next);
        short join = 0;
        if (GUI_Graph_ChkToolStep(route, eo, after.c_str(), WF_TOOL_JOIN, &join) == RC_OK && join == 1)
            (void)ArraySetValueN(steps, r, 0, after.c_str());
    }
    return RC_OK;
}

namespace {

Rc GRAPH_NewMap(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_NewMap");
    const std::string route = option_or_field(ctx, "ROUTE_ID");
    if (route.empty())
        return missing("GRAPHNewMap", "ROUTE_ID");
    return end_transaction(new_map(route.c_str()));
}

// Opens the map window in a fixed order: check that the route exists, load the frame, store the
// identifiers, run the frame, then read and draw the map. Each failure after loading must close
// the frame, except the one where the runtime has already freed it.
Rc METH_Frm_Graph(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_Graph");
    const std::string frame_id = gen::option_value(ctx, "FRAME", 2);
    if (frame_id.empty())
        return missing("GraphFrame", "FRAME");
    const std::string route = option_or_field(ctx, "ROUTE_ID");
    const std::string eo = option_or_field(ctx, "EO_ID");
    if (route.empty() && !eo.empty()) // an order that has no route yet: said in words
        return mess_report("W-0512-WRKF-NO_FLOWCHART", "GraphFrame");
    if (route.empty())
        return missing("GraphFrame", "ROUTE_ID");
    // With an order, the order's own copy of the route must exist; the template alone is not
    // enough.
    const Rc exists = eo.empty() ? record_exists("ROUTE", 1, "ROUTE_ID", route.c_str())
                                 : record_exists("EO_ROUTE", 2, "ROUTE_ID", route.c_str(), "EO_ID", eo.c_str());
    if (exists != RC_OK)
        return mess_report("W-0512-WRKF-NO_FLOWCHART", "GraphFrame");
    FrmFrame *frame = FRM_Frm_ReadDB(frame_id.c_str(), ctx, 1, ctx->frame, ctx->target, nullptr, 1);
    if (frame == nullptr)
        return mess_report("W-0507-WRKF-CANNOT_LOAD_MAP_FRAME", "Graph", 1, frame_id.c_str());
    if (frame->cld == nullptr)
        frame->cld = SetCreate("CLD");
    const std::string conditions = gen::option_value(ctx, "COND_FLD", 2);
    // Conditions are optional. If the text cannot be parsed, the frame opens without a COND_FLD
    // entity.
    if (!conditions.empty()) {
        MDscOwner parsed;
        if (parse_conditions(conditions, parsed))
            (void)ECOM_AddEntToClientData(frame->cld, parsed.release(), "COND_FLD");
    }
    // The identifiers go in first: the widget reads them while it is built.
    if (Put_flowchart_id_in_frame(route.c_str(), eo_arg(eo), frame) != RC_OK) {
        frm_close_window(frame, 0);
        return RC_FAILED;
    }
    // From here on the frame's ownership depends on the result: after a failure it no longer
    // exists and must not be touched, after success the later error paths close it themselves.
    short reply = 1;
    Rc rc = FRM_Frm_Processing(frame, &reply, 1, 1);
    if (rc != RC_OK)
        return rc; // the runtime freed the frame
    if (frame->dflt_activ_obj == nullptr) {
        mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", frame->FRM_ID);
        frm_close_window(frame, 0);
        return RC_FAILED;
    }
    Array *map = nullptr;
    rc = get_flowchart_map_from_database(route.c_str(), eo_arg(eo), &map, 0);
    // Taken over before rc is tested, so the array is freed on the error path as well.
    ArrayOwner own(map);
    if (rc == RC_OK)
        rc = GUI_Graph_Redraw(frame, frame->dflt_activ_obj, map);
    if (rc != RC_OK) {
        mess_report("W-0507-WRKF-CANNOT_LOAD_MAP_FRAME", "Graph");
        frm_close_window(frame, 0);
        return RC_FAILED;
    }
    // Remembers the new window in the calling frame, which find_map_frame relies on. The value is
    // the address held in the variable frame, hence &frame with the size of a pointer.
    if (ctx->frame != nullptr) {
        if (ctx->frame->cld == nullptr)
            ctx->frame->cld = SetCreate("CLD");
        MDscEl *d = nullptr;
        if (MDscAddEl(&d, 1, "FRAME_PTR", KDT_POINTER_TYPE, static_cast<short>(sizeof frame), 0, &frame) == RC_OK)
            (void)ECOM_AddEntToClientData(ctx->frame->cld, d, "FRAME_PTR");
    }
    return RC_OK;
}

// Runs in the name dialog, whose parent is the map frame. The checked name is left in the map's
// client data as STEP_NAME, where GRAPH_AddStep picks it up once the dialog has closed.
Rc GRAPH_SaveStep(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_SaveStep");
    FrmObject *panel = ctx->target;
    if (panel == nullptr || panel->internal == nullptr || panel->internal->kind != OBJ_ENTITY)
        return RC_FAILED;
    FrmFrame *map = ctx->frame != nullptr ? ctx->frame->parent : nullptr;
    char *route_p = nullptr, *eo_p = nullptr;
    if (map == nullptr || GUI_Graph_GetFlowchartID(map, &route_p, &eo_p) != RC_OK)
        return RC_FAILED;
    Text route, eo;
    route.p = route_p;
    eo.p = eo_p;
    const Entity *values = static_cast<Entity *>(panel->internal);
    // The copy carries its own names and values because it must outlive the dialog, whose panel
    // owns the originals.
    MDscOwner copy;
    if (MDscCreateMDsc(&copy.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, values->descr) != RC_OK ||
        MDscCopyValues(copy.d, values->descr, 0) != RC_OK)
        return RC_FAILED;
    Text name;
    if (Check_new_step_name(route.p, eo.p, copy.d, &name.p) != RC_OK)
        return RC_FAILED; // the dialog stays open
    if (map->cld == nullptr)
        map->cld = SetCreate("CLD");
    // Must come before the close: the waiting GRAPH_AddStep treats a missing STEP_NAME as a
    // cancelled dialog.
    if (ECOM_AddEntToClientData(map->cld, copy.release(), "STEP_NAME") != RC_OK)
        return RC_FAILED;
    return FRM_Frm_Close(ctx->frame, 1);
}

// Adds a step or a fork on the selected line. Everything that can refuse the edit is asked before
// the dialog opens, so the user does not type a name in vain; nothing is written until a name has
// come back.
Rc GRAPH_AddStep(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_AddStep");
    if (gen::option_value(ctx, "FRAME", 2).empty())
        return missing("GRAPHAddStep", "FRAME");
    const std::string type = gen::option_value(ctx, "ADD_TYPE", 2);
    const bool fork = type == "ADD_FORK";
    if (!fork && type != "ADD_STEP")
        return missing("GRAPHAddStep", "ADD_TYPE");
    FrmFrame *frame = ctx->frame;
    MapSelection sel;
    if (read_selection(frame, sel) != RC_OK)
        return RC_FAILED;
    const Text &route = sel.route, &eo = sel.eo, &from = sel.from, &to = sel.to;
    // A new step needs a line between two steps, so a selected step is refused, with a message
    // that depends on ADD_TYPE.
    if (sel.node == 1)
        return mess_report(fork ? "W-0509-WRKF-NO_ADD_FORK_FROM_STEP" : "W-0508-WRKF-NOT_LAST_STEP", "GRAPHAddStep");
    // The check concerns the step at the end of the line, because the new step or fork would come
    // directly before it.
    short allowed = 0;
    if (GUI_Graph_ChkStepBeforeProc(route.p, eo.p, to.p, &allowed) != RC_OK || allowed != 1)
        return mess_report(fork ? "W-0517-WRKF-NO_ADD_FORK_BEFORE" : "W-0516-WRKF-NO_ADD_STEP_BEFORE", "GRAPHAddStep",
                           1, to.str().c_str());
    // Only a name the dialog leaves now counts.
    (void)DCOM_GEN_DeleteParam("", frame->cld, "STEP_NAME");
    const Rc opened = METH_Frm_DB_OpenParam(ctx, 0);
    std::string typed;
    // The name is the second element of the entity, so at least two elements are required before
    // descr[1] is read.
    if (Entity *e = cld_entity(frame->cld, "STEP_NAME");
        e != nullptr && MDscCount(e->descr) >= 2 && type_is_text(e->descr[1].type) && e->descr[1].value != nullptr)
        typed = str_rtrimmed(static_cast<const char *>(e->descr[1].value));
    if (opened != RC_OK || typed.empty())
        return RC_FAILED;

    // Read only after the dialog has closed, so the edit starts from the lines as they are now,
    // not as they were when the dialog opened.
    ArrayOwner lines;
    Rc rc = route_lines(route, eo, lines);
    if (rc != RC_OK)
        return rc;
    Array *l = lines.a;
    const std::string from_instr = instr_of(l, from.str());
    std::string to_instr = instr_of(l, to.str());
    // Before a join the map hides an event step, so the drawn line is not a line of the tables.
    // Say from is 5, the event step 8 and the join 9: the line with PREV 5 and NEXT 9 is 8, and
    // to_instr changes from 9 to 8. insert_new_step demands that the successor's PREV is the
    // predecessor, which holds for 8 but not for 9. If no such line is found, to_instr stays as it
    // was.
    if (!to_instr.empty() && IntCheckJoin(l, to_instr.c_str()) == 1) {
        const char *q = Get_FldFromArr(l, wf::kInstr, wf::kNext, to_instr.c_str(), wf::kPrev, from_instr.c_str());
        const std::string other = q != nullptr ? q : "";
        const char *via = Get_FldFromArr(l, wf::kInstr, wf::kNext, to_instr.c_str(), wf::kInstr, other.c_str());
        if (via != nullptr)
            to_instr = via;
    }
    rc = fork ? add_new_thread(route.p, eo.p, l, from_instr.c_str(), to_instr.c_str(), typed.c_str())
              : insert_new_step(route.p, eo.p, l, from_instr.c_str(), to_instr.c_str(), typed.c_str());
    return end_and_redraw(rc, ctx, frame, l);
}

// Deletes the selected step, or the join behind a selected line. Both cases are reduced to one
// step name in target, so that the check, the question and the delete are shared.
Rc GRAPH_DeleteStep(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_DeleteStep");
    FrmFrame *frame = ctx->frame;
    MapSelection sel;
    if (read_selection(frame, sel) != RC_OK)
        return RC_FAILED;
    const Text &route = sel.route, &eo = sel.eo, &from = sel.from, &to = sel.to;
    ArrayOwner lines;
    Rc rc = route_lines(route, eo, lines);
    if (rc != RC_OK)
        return rc;
    Array *l = lines.a;
    std::string target = sel.node == 1 ? sel.step.str() : std::string();
    if (sel.edge == 1) {
        // A line can be deleted only when it leads into a join; any other line merely connects two
        // steps and has nothing of its own to remove.
        const std::string join = instr_of(l, to.str());
        if (join.empty() || IntCheckJoin(l, join.c_str()) != 1)
            return mess_report("W-0518-WRKF-NO_DELETE_LINK", "WRKF");
        Text left, right;
        rc = narrow_left_right(l, instr_of(l, from.str()).c_str(), join.c_str(), &left.p, &right.p);
        if (rc == RC_NOT_FOUND)
            return RC_OK; // no branch: nothing to delete
        if (rc != RC_OK)
            return rc;
        // right is the hidden event step that leads into the join. Deleting that step deletes the
        // join, and its name is looked up because the check and the question work with names.
        const char *s = Get_FldFromArr(l, wf::kStep, wf::kInstr, right.str().c_str());
        target = s != nullptr ? s : "";
    }
    if (target.empty())
        return RC_FAILED;
    // Checked before the question, so the user is not asked to confirm a delete that would be
    // refused.
    rc = DCOM_WRKF_check_delete(eo.p, route.p, l, target.c_str());
    if (rc == RC_OK && display_question("Q-1034-GRPH-DELETE_STEP", "WRKF", 1, target.c_str()) != RC_OK)
        rc = RC_NOT_FOUND; // answered no: nothing changes
    if (rc == RC_OK)
        rc = delete_step_from_database(route.p, eo.p, instr_of(l, target).c_str(), l);
    // RC_NOT_FOUND serves as "nothing to do", whether from the user's no, the check or the delete.
    // The transaction is rolled back and the method ends as a success without a redraw.
    if (rc == RC_NOT_FOUND) {
        rollback_after_failure();
        return RC_OK;
    }
    return end_and_redraw(rc, ctx, frame, l);
}

// Joins the thread of the dragged step into the step it was dropped on. Both names come from the
// DRAG and DROP entities in the frame's client data, not from the map's selection.
Rc GRAPH_Join(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_Join");
    FrmFrame *frame = ctx->frame;
    Text route, eo;
    if (frame == nullptr || GUI_Graph_GetFlowchartID(frame, &route.p, &eo.p) != RC_OK)
        return RC_FAILED;
    const std::string dragged_step = entity_text(frame->cld, "DRAG", "STEP_ID");
    const std::string drop_step = entity_text(frame->cld, "DROP", "STEP_ID");
    if (dragged_step.empty() || drop_step.empty())
        return RC_FAILED;
    ArrayOwner lines;
    Rc rc = route_lines(route, eo, lines);
    if (rc != RC_OK)
        return rc;
    Array *l = lines.a;
    const std::string target = instr_of(l, drop_step), dragged = instr_of(l, dragged_step);
    if (target.empty() || dragged.empty())
        return RC_FAILED;
    // Mind the argument order: the check takes the dragged step first, insert_join takes the
    // target first. Both are instructions of the same type, so swapping them would compile and
    // join the wrong way round.
    rc = DCOM_WRKF_check_join(route.p, eo.p, l, dragged.c_str(), target.c_str(), 1);
    if (rc != RC_OK) {
        rollback_after_failure();
        return rc;
    }
    rc = insert_join(route.p, eo.p, l, target.c_str(), dragged.c_str());
    if (end_transaction(rc) != RC_OK) {
        mess_report("W-0103-COMM-TRANS_ROLLBACK", "WF");
        // If the edit itself succeeded, rc is still RC_OK and only the commit failed; that must
        // not be returned as a success.
        return rc == RC_OK ? RC_FAILED : rc;
    }
    redraw_from(ctx, frame, l);
    return RC_OK;
}

// Marks the current steps of an order on its map. It changes only the step list in memory, so
// there is no transaction to end.
Rc GRAPH_AddArrow(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_AddArrow");
    FrmFrame *frame = find_map_frame(ctx->frame);
    if (frame == nullptr)
        return RC_FAILED;
    Text route, eo;
    if (GUI_Graph_GetFlowchartID(frame, &route.p, &eo.p) != RC_OK)
        return RC_FAILED;
    // A route template is not being carried out and has no current steps, so the call succeeds
    // without drawing.
    if (!wf_is_eo(eo.p))
        return RC_OK;
    if (frame->dflt_activ_obj == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", frame->FRM_ID);
    Array *s = nullptr;
    Rc rc = Get_current_steps_from_database(route.p, eo.p, &s);
    ArrayOwner steps(s);
    // Having no current step is a normal state and not an error, so it is tested before the other
    // failures.
    if (rc == RC_NOT_FOUND || s == nullptr)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    rc = update_current_step_list(route.p, eo.p, s);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    return GUI_Graph_ArrowRedraw(frame, frame->dflt_activ_obj, s);
}

// Looks up the route line of a step and returns only its INSTR_ID, as the PARAM entity of the
// calling context.
Rc GRAPH_GetRouteLine(MethCtx *ctx, uint16_t)
{
    TraceScope trace("GRAPH_GetRouteLine");
    const std::string route = gen::option_value(ctx, "ROUTE_ID", 2), step = gen::option_value(ctx, "STEP_ID", 2),
                      eo = gen::option_value(ctx, "EO_ID", 2);
    if (route.empty() || step.empty())
        return mess_report("E-0116-COMM-PAR_NOT_DEFINED", nullptr, 2, "EO_ID or STEP_ID",
                           ctx->options != nullptr ? ctx->options : "");
    const char *table = nullptr;
    MDscEl *line = nullptr;
    Rc rc = get_route_line(route.c_str(), eo_arg(eo), step.c_str(), &table, &line);
    MDscOwner own(line);
    if (rc != RC_OK)
        return rc;
    short at = -1;
    const void *instr = MDscFindValue(line, "INSTR_ID", &at);
    if (instr == nullptr || at < 0)
        return RC_FAILED;
    MDscOwner out;
    // Type and length are taken from the line's own element, so the parameter has the same form as
    // the table column.
    if (MDscAddEl(&out.d, 1, "INSTR_ID", line[at].type, line[at].length, 0, instr) != RC_OK)
        return RC_FAILED;
    if (ctx->cld == nullptr)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(out.d, ctx->cld, "PARAM");
}

} // namespace

// Makes the handlers callable by their method names. A failed registration does not stop the loop:
// the remaining methods are still registered, and the failure shows in the result.
Rc WRKF_RegisterMapMethods()
{
    struct Entry {
        const char *name;
        MethHandler handler;
    };
    static const Entry entries[] = {
        {"GRAPHNewMap", GRAPH_NewMap},     {"GraphFrame", METH_Frm_Graph},         {"GRAPHSaveStep", GRAPH_SaveStep},
        {"GRAPHAddStep", GRAPH_AddStep},   {"GRAPHDeleteStep", GRAPH_DeleteStep},  {"GRAPHJoin", GRAPH_Join},
        {"GRAPHAddArrow", GRAPH_AddArrow}, {"GRAPHRouteLine", GRAPH_GetRouteLine},
    };
    Rc rc = RC_OK;
    for (const Entry &e : entries)
        if (METH_RegisterHandler(e.name, e.handler) != RC_OK)
            rc = RC_FAILED;
    return rc;
}
