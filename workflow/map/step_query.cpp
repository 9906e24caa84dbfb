// workflow/map/step_query.cpp - look-ups about the steps of a route map.
#include "workflow/map/step_query.h"

#include <cstdlib>
#include <cstring>

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "db/session.h"
#include "gui/kit/from_workflow.h"
#include "meta/frmrec.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace {

// Answers questions about a route map's steps, from the Entities of a frame or from selects with
// bound values. Null or blank EO ids lead to the template tables through wf_tables, others to the
// EO tables. Step selects share where_step, which writes the placeholders and appends the binds
// together; callers then add their own conditions. Nothing is kept between calls, but
// GUI_Graph_ChkStepBeforeProc also depends on the process settings and the session's user.
MDscEl *frame_entity(FrmFrame *frame, const char *name)
{
    if (frame == nullptr || frame->cld == nullptr)
        return nullptr;
    DataObj *obj = SetGetAddressByName(frame->cld, name);
    if (obj == nullptr || obj->kind != OBJ_ENTITY)
        return nullptr;
    return static_cast<Entity *>(obj)->descr;
}

// The extra byte carries the terminating zero. The result is null when malloc fails, and otherwise
// belongs to the caller.
char *copy_of(const std::string &s)
{
    char *out = static_cast<char *>(std::malloc(s.size() + 1));
    if (out != nullptr)
        std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

// Numbering starts at &1, so binds must be empty on entry. The EO form uses &1 to &3 and the
// template form &1 and &2; a further condition has to take the next number and append its bind
// afterwards.
std::string where_step(const char *eo, const char *line_or_step, std::vector<wf::Bind> &binds, const char *route,
                       const char *step)
{
    std::string w = " WHERE ROUTE_ID=&1 AND STEP_ID=&2";
    binds.emplace_back(line_or_step, "ROUTE_ID", wf::trim(route));
    binds.emplace_back(line_or_step, "STEP_ID", wf::trim(step));
    if (wf_is_eo(eo)) {
        w += " AND EO_ID=&3";
        binds.emplace_back(line_or_step, "EO_ID", wf::eo_text(eo));
    }
    return w;
}

} // namespace

Rc GUI_Graph_GetFlowchartID(FrmFrame *frame, char **route, char **eo)
{
    MDscEl *d = frame_entity(frame, "FLOWCHART_ID");
    if (d == nullptr)
        return RC_FAILED;
    // A blank EO_ID becomes null, the form that selects the template tables in the other look-ups.
    const std::string e = wf::value_text(d, "EO_ID");
    *route = copy_of(wf::value_text(d, "ROUTE_ID"));
    *eo = e.empty() ? nullptr : copy_of(e);
    return RC_OK;
}

Rc GUI_Graph_GetJoinMode(FrmFrame *frame, short *mode)
{
    MDscEl *d = frame_entity(frame, "JOIN_MODE");
    if (d == nullptr)
        return RC_FAILED;
    // Starting at -1 lets a name that is not found be told from a hit at index 0.
    short idx = -1;
    const void *v = MDscFindValue(d, "JOIN_MODE", &idx);
    if (idx < 0 || v == nullptr)
        return RC_FAILED;
    // The stored value is copied as 16 bits, which asks no alignment of the descriptor's buffer.
    int16_t m = 0;
    std::memcpy(&m, v, sizeof m);
    *mode = m;
    return RC_OK;
}

namespace {

// The step type's select and its values.
std::string step_type_select(const char *route, const char *eo, const char *step, std::vector<wf::Bind> &binds)
{
    const char *table = wf_tables(eo).step;
    return std::string("SELECT STEP_TYPE FROM ") + table + where_step(eo, table, binds, route, step);
}

} // namespace

// Text and binds come from the same builder as in GUI_Graph_ChkStepType. Both must keep using it,
// or the select read ahead would differ from the one run later.
FsqlReadAheadSelect GUI_Graph_StepTypeSelect(const char *route, const char *eo, const char *step)
{
    std::vector<wf::Bind> binds;
    const std::string text = step_type_select(route, eo, step, binds);
    return wf::read_ahead_select(text, binds);
}

Rc GUI_Graph_ChkStepType(const char *route, const char *eo, const char *step, short *type)
{
    std::vector<wf::Bind> binds;
    const std::string text = step_type_select(route, eo, step, binds);
    ArrayOwner rows;
    Rc rc = wf::select(text, binds, rows);
    if (rc == RC_OK)
        *type = static_cast<short>(wf::cell_number(rows.a, 0, 0));
    return rc;
}

// Type 5 (tool) gives 1 and type 0 gives 0. When the step row is not read, assigned keeps the
// caller's value.
Rc GUI_Graph_ChkStepAssigned(const char *route, const char *eo, const char *step, short *assigned)
{
    short type = 0;
    Rc rc = GUI_Graph_ChkStepType(route, eo, step, &type);
    if (rc == RC_OK)
        *assigned = type != WF_STEP_UNASSIGNED ? 1 : 0;
    return rc;
}

Rc GUI_Graph_ChkToolStep(const char *route, const char *eo, const char *step, const char *tool_key, short *flag)
{
    *flag = 0;
    const char *table = wf_tables(eo).tool;
    std::vector<wf::Bind> binds;
    std::string text = std::string("SELECT STEP_ID FROM ") + table + where_step(eo, table, binds, route, step);
    // where_step has used three placeholders with an EO and two without, so TOOL_KEY is &4 or &3.
    text += wf_is_eo(eo) ? " AND TOOL_KEY=&4" : " AND TOOL_KEY=&3";
    binds.emplace_back(table, "TOOL_KEY", wf::trim(tool_key));
    ArrayOwner rows;
    Rc rc = wf::select(text, binds, rows);
    if (rc == RC_OK)
        *flag = 1;
    // A missing tool row is an answer, not a failure: flag stays 0 and the result is RC_OK.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Reads the step's line first, then either its packet or the EO's status. Allowed is cleared at
// the start, so every early return without a grant means no.
Rc GUI_Graph_ChkStepBeforeProc(const char *route, const char *eo, const char *step, short *allowed)
{
    *allowed = 0;
    if (!wf_is_eo(eo)) {
        *allowed = 1;
        return RC_OK;
    }
    std::vector<wf::Bind> binds;
    const std::string text = "SELECT RETURN_CODE FROM EO_ROUTE_LINE" +
        where_step(eo, "EO_ROUTE_LINE", binds, route, step) + " AND LINE_TYPE=0";
    ArrayOwner line;
    Rc rc = wf::select(text, binds, line);
    if (rc != RC_OK)
        return rc;
    const int32_t code = wf::cell_number(line.a, 0, 0);
    const bool editing = settings_get()->step_editing != 0;
    // With editing off, RETURN_CODE -999 and no row in EO_RT_CUR_STP allows the step, while an
    // existing packet leaves 0 with RC_OK. Edit mode enters this branch whatever the return code,
    // so the REJECT_TO test below is not reached then.
    if (code == WF_NOT_RUN || editing) {
        std::vector<wf::Bind> pb;
        const std::string ptext =
            "SELECT THREAD_ID FROM EO_RT_CUR_STP" + where_step(eo, "EO_RT_CUR_STP", pb, route, step);
        ArrayOwner packet;
        rc = wf::select(ptext, pb, packet);
        if (rc == RC_NOT_FOUND && !editing) {
            *allowed = 1;
            return RC_OK;
        }
        if (rc == RC_OK && editing)
            *allowed = 1;
        return rc;
    }
    ArrayOwner eo_row;
    rc = wf::select("SELECT STATUS, REJECT_TO FROM EO WHERE EO_ID=&1 AND ROUTE_ID=&2",
                    {{"EO", "EO_ID", wf::eo_text(eo)}, {"EO", "ROUTE_ID", wf::trim(route)}}, eo_row);
    // No EO row for this id and route reads as not allowed, with RC_OK instead of RC_NOT_FOUND.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    const EoStatus status = wf_eo_status(wf::cell_number(eo_row.a, 0, 0));
    const char *user = GetCurrentUser();
    // Status 3 or 5 with REJECT_TO equal to the session's user allows the step. Status 1, another
    // user or no session user leaves 0.
    if ((status == WF_EO_REJECTED || status == WF_EO_REJECTED_EXCEPTION) && user != nullptr &&
        wf::cell(eo_row.a, 0, 1) == wf::trim(user))
        *allowed = 1;
    return RC_OK;
}

// Unlike GUI_Graph_ChkStepBeforeProc, this counts status 3 alone: status 5 gives flag 0. Author is
// written only together with flag 1, so test the flag before using or freeing it.
Rc GUI_Graph_ChkEoReject(const char *route, const char *eo, const char *, char **author, short *flag)
{
    *flag = 0;
    if (!wf_is_eo(eo))
        return RC_OK;
    ArrayOwner eo_row;
    Rc rc = wf::select("SELECT STATUS, AUTHOR FROM EO WHERE EO_ID=&1 AND ROUTE_ID=&2",
                       {{"EO", "EO_ID", wf::eo_text(eo)}, {"EO", "ROUTE_ID", wf::trim(route)}}, eo_row);
    if (rc != RC_OK)
        return rc;
    if (wf_eo_status(wf::cell_number(eo_row.a, 0, 0)) == WF_EO_REJECTED) {
        *author = copy_of(wf::cell(eo_row.a, 0, 1));
        *flag = 1;
    }
    return RC_OK;
}

Rc GUI_Graph_GetStepTypes(const char *route, const char *eo, Array **types, Array **tools)
{
    *types = *tools = nullptr;
    const WfTables &t = wf_tables(eo);
    std::vector<wf::Bind> binds{{t.step, "ROUTE_ID", wf::trim(route)}};
    std::string where = " WHERE ROUTE_ID=&1";
    if (wf_is_eo(eo)) {
        where += " AND EO_ID=&2";
        binds.emplace_back(t.step, "EO_ID", wf::eo_text(eo));
    }
    // Both results stay with local owners until the second select is accepted, so a failure there
    // leaves both outputs null.
    ArrayOwner a, b;
    Rc rc = wf::select(std::string("SELECT STEP_ID, STEP_TYPE FROM ") + t.step + where, binds, a);
    if (rc != RC_OK)
        return rc;
    // The condition text serves both selects, but each bind names the table of its column and must
    // be pointed at the tool table first.
    for (wf::Bind &bind : binds)
        bind.table = t.tool;
    rc = wf::select(std::string("SELECT STEP_ID, TOOL_KEY FROM ") + t.tool + where, binds, b);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    *types = a.release();
    *tools = b.release();
    return RC_OK;
}
