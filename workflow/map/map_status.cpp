// workflow/map/map_status.cpp - new maps, map status and the edit checks.
#include "workflow/map/map_status.h"

#include "core/mess.h"
#include "core/result.h"
#include "meta/catalogue/dictionary.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_prim.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"

namespace {

// Text for the join question: the dictionary's word for key, or fallback when the look-up fails or
// the entry is blank.
std::string dict_text(const char *key, const char *fallback)
{
    char text[34] = {};
    if (DICT_GetAccess(key, text, sizeof text, 0) == RC_OK && !wf::trim(text).empty())
        return wf::trim(text);
    return fallback;
}

} // namespace

// Writes the links lines_shape_ok demands: the begin line names itself as PREV, the closing line
// names itself as NEXT, and the end step's line joins them. The first failure skips the remaining
// inserts and is returned; rows already written are left to the caller.
Rc new_map(const char *route)
{
    Rc rc = add_route_line(route, nullptr, nullptr, WF_BEGIN_INSTR, WF_LINE_STEP, WF_MAIN_THREAD, WF_BEGIN_STEP,
                           WF_BEGIN_INSTR, WF_END_INSTR);
    if (rc == RC_OK)
        rc = add_route_step(route, nullptr, WF_BEGIN_STEP, WF_STEP_BEGIN);
    if (rc == RC_OK)
        rc = add_route_line(route, nullptr, nullptr, WF_END_INSTR, WF_LINE_STEP, WF_MAIN_THREAD, WF_END_STEP,
                            WF_BEGIN_INSTR, WF_END_LINE);
    if (rc == RC_OK)
        rc = add_route_step(route, nullptr, WF_END_STEP, WF_STEP_END);
    if (rc == RC_OK)
        rc = add_route_line(route, nullptr, nullptr, WF_END_LINE, WF_LINE_END, WF_MAIN_THREAD, "", WF_END_INSTR,
                            WF_END_LINE);
    return rc;
}

Rc DCOM_WRKF_update_map_status_db(const char *route, const char *eo, short update, short *status)
{
    if (update != 1)
        return RC_OK;
    // Starts from complete and is lowered by the checks. The meaning of flag changes between them:
    // 1 from the first says the map is empty, while 0 from either of the others says something is
    // not assigned.
    short flag = 0, st = WF_MAP_COMPLETE;
    Rc rc = Check_if_empty_map(route, eo, &flag);
    if (rc == RC_OK && flag == 1) {
        st = WF_MAP_EMPTY;
    } else if (rc == RC_OK) {
        rc = check_if_all_steps_assigned(route, eo, &flag);
        if (rc == RC_OK && flag == 0)
            st = WF_MAP_INCOMPLETE;
        else if (rc == RC_OK && (rc = Check_if_user_not_empty(route, eo, &flag)) == RC_OK && flag == 0)
            st = WF_MAP_INCOMPLETE;
    }
    if (rc == RC_OK)
        rc = set_route_status(route, eo, st);
    // Handed out only once it is stored, so on an error the caller's *status keeps its old value.
    if (rc == RC_OK)
        *status = st;
    return rc;
}

Rc DCOM_WRKF_check_join(const char *, const char *, Array *lines, const char *first, const char *second, short ask)
{
    const std::string a = wf::trim(first), b = wf::trim(second);
    short found = 0;
    // The arguments are passed in reverse, second before first.
    Rc rc = Check_SameFork(b.c_str(), a.c_str(), lines, &found);
    if (rc != RC_OK)
        return rc;
    if (found == 1)
        return mess_report("E-2011-WF-ILLEGAL-JOIN", "WF");
    // Applies to both ends of the join: neither instruction may directly follow a fork, whichever
    // of them it is.
    for (const std::string &i : {a, b})
        if (IntCheckFork(lines, wf::prev_of(lines, i).c_str()) == 1)
            return mess_report("E-2024-WF-EMPTY-THREAD", "WF");
    if (ask != 1)
        return RC_OK;
    std::string target;
    // Chooses the word the question shows for the target: a join or a line just before the end
    // line goes by its role, an ordinary line by its step.
    if (IntCheckJoin(lines, b.c_str()) == 1)
        target = dict_text("GenJoin", "JOIN");
    else if (IntCheckFork(lines, wf::prev_of(lines, b).c_str()) == 1)
        target = dict_text("GenFork", "FORK");
    else if (IntCheckEnd(lines, wf::next_of(lines, b).c_str()) == 1)
        target = dict_text("GenEnd", "END");
    else
        target = wf::step_of(lines, b);
    // The question names the step before first as the place the join starts from.
    const std::string from = wf::step_of(lines, wf::prev_of(lines, a));
    return display_question("Q-1036-WORKFLOW-JOIN", "WF", 2, from.c_str(), target.c_str());
}

Rc DCOM_WRKF_check_delete(const char *eo, const char *route, Array *lines, const char *step)
{
    // Zero unless the query sets it, so a query that finds nothing and leaves it alone leads to
    // the refusal below.
    short allowed = 0;
    Rc rc = GUI_Graph_ChkStepBeforeProc(route, eo, step, &allowed);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (allowed == 0)
        return mess_report("W-0514-WRKF-NO_DELETE_PROC_STEP", "DCOM_WRKF_check_delete");
    // The fork and join checks work on instruction ids, so the step is translated first.
    const std::string i = wf::instr_where(lines, wf::kStep, wf::trim(step));
    if (IntCheckFork(lines, i.c_str()) == 1)
        return mess_report("W-0510-WRKF-NO_DELETE_FORK", "DCOM_WRKF_check_delete");
    if (IntCheckJoin(lines, i.c_str()) == 1)
        return mess_report("W-0531-WRKF-NO_DELETE_JOIN", "DCOM_WRKF_check_delete");
    return RC_OK;
}
