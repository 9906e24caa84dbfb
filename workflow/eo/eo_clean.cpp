// workflow/eo/eo_clean.cpp - cleaning a rejected EO back to a restart step.
#include "workflow/eo/eo_clean.h"

#include <cstdlib>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "meta/methods/meth_auth.h"
#include "workflow/eo/eo_init.h"
#include "workflow/eo/eo_state.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"

namespace {

constexpr const char *kPackets = "EO_RT_CUR_STP";

// The first map-list row leaving step; -1 when the step leads nowhere.
int32_t first_pair(Array *map, const std::string &step)
{
    for (int32_t i = 0; map != nullptr && i < map->row_count; ++i)
        if (wf::cell(map, i, 0) == step)
            return i;
    return -1;
}

// The second step after a fork ("" when the step has one following step).
std::string second_branch(Array *map, int32_t pair)
{
    const std::string step = wf::cell(map, pair, 0);
    if (pair + 1 < map->row_count && wf::cell(map, pair + 1, 0) == step)
        return wf::cell(map, pair + 1, 1);
    return {};
}

[[nodiscard]] Rc map_loop(const std::string &step)
{
    return mess_report("W-0533-WRKF-MAP_LOOP", "Workflow", 1, step.c_str());
}

// THREAD_ID and INSTR_ID of the step's line. 1, 5 none, else the failure.
[[nodiscard]] Rc step_line(const wf::CleanRun &run, const std::string &step, std::string &thread, std::string &instr)
{
    ArrayOwner line;
    Rc rc = wf::select("SELECT THREAD_ID, INSTR_ID FROM EO_ROUTE_LINE WHERE EO_ID=&1 AND ROUTE_ID=&2 AND "
                       "STEP_ID=&3 AND LINE_TYPE=&4",
                       {{"EO_ROUTE_LINE", "EO_ID", run.eo},
                        {"EO_ROUTE_LINE", "ROUTE_ID", run.route},
                        {"EO_ROUTE_LINE", "STEP_ID", step},
                        {"EO_ROUTE_LINE", "LINE_TYPE", static_cast<int16_t>(WF_LINE_STEP)}},
                       line);
    if (rc == RC_OK) {
        thread = wf::cell(line.a, 0, 0);
        instr = wf::cell(line.a, 0, 1);
    }
    return rc;
}

[[nodiscard]] Rc insert_packet(const wf::CleanRun &run, const std::string &step, const std::string &thread,
                               const std::string &instr, const std::string &host)
{
    return wf::insert(kPackets,
                      {{"EO_ID", run.eo},
                       {"ROUTE_ID", run.route},
                       {"STEP_ID", step},
                       {"THREAD_ID", thread},
                       {"INSTR_ID", instr},
                       {"NETNODE_KEY", host},
                       {"PSTATE", WF_PKT_READY},
                       {"STATUS", WF_PKT_ACTIVE}});
}

// The first workflow-context row of each event step met goes.
[[nodiscard]] Rc undo_contexts(const wf::CleanRun &run)
{
    for (const std::string &step : run.events) {
        ArrayOwner rows;
        Rc rc = wf::select(
            "SELECT ZZ_ID, DB_ZZ_ID FROM EO_CONTEXT WHERE EO_ID=&1 AND ROUTE_ID=&2 AND STEP_ID=&3 "
            "ORDER BY ZZ_ID, DB_ZZ_ID",
            {{"EO_CONTEXT", "EO_ID", run.eo}, {"EO_CONTEXT", "ROUTE_ID", run.route}, {"EO_CONTEXT", "STEP_ID", step}},
            rows);
        if (rc == RC_NOT_FOUND)
            continue;
        MDscOwner ident;
        if (rc == RC_OK)
            rc = ArrayCopyFromRow(rows.a, 0, ident.out(), 0, 1);
        if (rc == RC_OK) {
            AuthChecksOff off;
            rc = ETRN_DeleteObj("EO_CONTEXT", 1, ident.d, DEL_REF_CASCADE, TRANS_END_NO_ROLLBACK, 0);
        }
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

} // namespace

Rc remove_current_step(wf::CleanRun &run, const std::string &step)
{
    std::string thread, instr;
    Rc rc = step_line(run, step, thread, instr);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    return wf::remove(kPackets, {{"EO_ID", run.eo}, {"ROUTE_ID", run.route}, {"THREAD_ID", thread}, {"STEP_ID", step}});
}

Rc undo_event(wf::CleanRun &run, const std::string &step)
{
    ArrayOwner tool;
    Rc rc = wf::select("SELECT TOOL_KEY FROM EO_RT_TOOL_STP WHERE EO_ID=&1 AND ROUTE_ID=&2 AND STEP_ID=&3",
                       {{"EO_RT_TOOL_STP", "EO_ID", run.eo},
                        {"EO_RT_TOOL_STP", "ROUTE_ID", run.route},
                        {"EO_RT_TOOL_STP", "STEP_ID", step}},
                       tool);
    if (rc == RC_OK && wf::cell(tool.a, 0, 0) == WF_TOOL_EVENT)
        run.events.push_back(step);
    return rc;
}

Rc clean_threads(wf::CleanRun &run, const std::string &start, std::set<std::string> path)
{
    std::string step = start;
    for (;;) {
        if (path.count(step) != 0)
            return map_loop(step);
        if (!run.cleaned.insert(step).second)
            return RC_OK; // reached again over a join: reset already
        path.insert(step);
        const wf::Fields key = wf::route_key(run.route.c_str(), run.eo.c_str(), {{"STEP_ID", step}});
        Rc rc = remove_current_step(run, step);
        if (rc == RC_OK || rc == RC_NOT_FOUND)
            rc = undo_event(run, step);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        rc = wf::update("EO_ROUTE_STEP", key,
                        {{"ARRIVAL_DATE", WF_UNSET_ARRIVAL_DATE},
                         {"ARRIVAL_TIME", WF_UNSET_TIME},
                         {"EXIT_DATE", WF_UNSET_EXIT_DATE},
                         {"EXIT_TIME", WF_UNSET_TIME},
                         {"RESPONSE", 0}});
        if (rc == RC_OK || rc == RC_NOT_FOUND)
            rc = wf::update("EO_ROUTE_LINE", key, {{"RETURN_CODE", WF_NOT_RUN}});
        if (rc == RC_NOT_FOUND)
            return RC_OK;
        if (rc != RC_OK)
            return rc;
        short type = WF_STEP_UNASSIGNED;
        rc = GUI_Graph_ChkStepType(run.route.c_str(), run.eo.c_str(), step.c_str(), &type);
        if (rc == RC_OK && type == WF_STEP_USER)
            rc = wf::update("EO_RT_USR_STP", key, {{"JUST_ARRIVED_FLAG", "*"}});
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        const int32_t pair = first_pair(run.map, step);
        if (pair < 0)
            return RC_OK; // the end of the route
        const std::string other = second_branch(run.map, pair);
        if (!other.empty()) {
            rc = clean_threads(run, other, path);
            if (rc != RC_OK)
                return rc;
        }
        step = wf::cell(run.map, pair, 1);
    }
}

namespace {

[[nodiscard]] Rc join_walk(wf::CleanRun &run, const std::string &restart, const std::string &start,
                           const std::string &host, std::set<std::string> path)
{
    std::string step = start;
    for (;;) {
        if (!path.insert(step).second)
            return map_loop(step);
        std::string thread, instr;
        Rc rc = step_line(run, step, thread, instr);
        if (rc != RC_OK)
            return rc;
        if (thread == WF_MAIN_THREAD) {
            if (step != restart)
                rc = insert_packet(run, step, WF_MAIN_THREAD, instr, host);
            return rc;
        }
        const int32_t pair = first_pair(run.map, step);
        if (pair < 0)
            return RC_NOT_FOUND;
        const std::string other = second_branch(run.map, pair);
        if (!other.empty()) {
            rc = join_walk(run, restart, other, host, path);
            if (rc != RC_NOT_FOUND)
                return rc;
        }
        step = wf::cell(run.map, pair, 1);
    }
}

// Once the clean got as far as the packets, the EO and all its packets are
// active again, also when that last part failed; this never changes the
// clean's result.
void reactivate(const MDscEl *eo_key)
{
    (void)set_cur_stp_status(eo_key, WF_EO_ACTIVE);
}

} // namespace

Rc insert_join_stp_to_curr(wf::CleanRun &run, const std::string &restart, const std::string &host)
{
    return join_walk(run, restart, restart, host, {});
}

Rc DCOM_WRKF_CleanWF(const MDscEl *key, const char *eo, const char *route, const char *reject_step,
                     const char *restart_step)
{
    wf::CleanRun run;
    run.eo = wf::value_text(key, "EO_ID");
    run.route = wf::value_text(key, "ROUTE_ID");
    if (run.eo.empty() || run.route.empty())
        return mess_report("E-3054-COMM-OBLIG_ATTR", "", 2, "EO_ID ROUTE_ID", "EO_ROUTE_LINE");
    if (wf::eo_text(eo) != run.eo || wf::trim(route) != run.route)
        return mess_report("S-0208-COMM-INVPARAM", "Workflow", 1, "DCOM_WRKF_CleanWF");
    const std::string reject = wf::trim(reject_step), restart = wf::trim(restart_step);
    MDscOwner eo_key;
    Rc rc = wf::record(kPackets, {{"EO_ID", run.eo}}, eo_key);
    if (rc != RC_OK)
        return rc;
    {
        // A restart step that is no step of the order's route cleans nothing.
        std::string thread, instr;
        rc = step_line(run, restart, thread, instr);
        if (rc == RC_NOT_FOUND) {
            mess_report("E-2197-WKFL-UNKNOWN_RESTART_STEP", "Workflow", 3, restart.c_str(), run.route.c_str(),
                        run.eo.c_str());
            return RC_NOT_FOUND;
        }
        if (rc != RC_OK)
            return rc;
    }

    char *next = nullptr;
    rc = get_next_step_id(run.route.c_str(), run.eo.c_str(), reject.c_str(), &next);
    const std::string after_reject = rc == RC_OK && next != nullptr ? wf::trim(next) : std::string();
    std::free(next);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;

    if (!after_reject.empty() && after_reject == restart) {
        // Short form: the rejecting step runs again.
        MDscOwner packet_key;
        rc = wf::record(kPackets, wf::route_key(run.route.c_str(), run.eo.c_str(), {{"STEP_ID", reject}}), packet_key);
        if (rc == RC_OK)
            rc = wf::free_packets(packet_key.d);
        if (rc == RC_OK)
            rc = wf::update("EO_ROUTE_LINE", wf::route_key(run.route.c_str(), run.eo.c_str(), {{"STEP_ID", reject}}),
                            {{"RETURN_CODE", WF_NOT_RUN}});
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
        reactivate(eo_key.d);
        return rc;
    }

    Array *map = nullptr;
    rc = get_flowchart_map_from_database(run.route.c_str(), run.eo.c_str(), &map, 1);
    if (rc != RC_OK)
        return rc;
    ArrayOwner hold(map);
    run.map = map;
    rc = clean_threads(run, restart);
    if (rc != RC_OK)
        return rc;
    std::string thread, instr;
    rc = step_line(run, restart, thread, instr);
    if (rc != RC_OK)
        return rc;
    std::string host;
    if (wf::workflow_host("DEFAULT_WFD_HOST", host) != RC_OK)
        return mess_report("E-3054-COMM-OBLIG_ATTR", "Workflow", 2, "DEFAULT_WFD_HOST", "PROJ_CONFIG");
    rc = undo_contexts(run);
    if (rc != RC_OK)
        return rc;
    rc = insert_packet(run, restart, thread, instr, host);
    if (rc == RC_OK) {
        rc = insert_join_stp_to_curr(run, restart, host);
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    reactivate(eo_key.d);
    return rc;
}
