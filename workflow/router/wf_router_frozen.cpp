// workflow/router/wf_router_frozen.cpp - the repair of packets left in process that
// nobody works on any more.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"
#include "workflow/wf_values.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_router_log.h"
#include "workflow/router/wf_router_workers.h"
#include "workflow/router/wf_worker_link.h"

namespace {

// Finds this host's packets that are still marked in process although nobody works on them, and
// makes them ready again. It works in two passes: the first reads the candidates and settles a
// verdict on each without changing a row, the second applies the verdicts with one transaction per
// packet. A verdict leads to a plain release, a release with the step's stamps reset, or a release
// with a failure recorded on the route line.
constexpr const char *kFrozenLog = "FrozenEOs.dat";

// These three tools run inside the router, so there is no worker whose state could be asked. A row
// that cannot be read gives false, and the step is then judged like one with a worker.
bool built_in_tool(const EoPacket &p)
{
    MDscOwner row;
    if (wf::read_first("EO_RT_TOOL_STP", {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"STEP_ID", p.step}}, row) != RC_OK)
        return false;
    const std::string tool = wf::value_text(row.get(), "TOOL_KEY");
    return tool == WF_TOOL_FORK || tool == WF_TOOL_JOIN || tool == WF_TOOL_EVENT;
}

// PSTATE 1 -> 0 only while nobody else has changed the packet.
[[nodiscard]] Rc release(const EoPacket &p)
{
    // The key holds the packet's whole known position. A packet that has moved to another step or
    // line, or has left WF_PKT_IN_PROCESS, matches no row, and the caller gets RC_NOT_FOUND.
    return wf::update("EO_RT_CUR_STP",
                      {{"EO_ID", p.eo},
                       {"ROUTE_ID", p.route},
                       {"THREAD_ID", p.thread},
                       {"STEP_ID", p.step},
                       {"INSTR_ID", p.instr},
                       {"PSTATE", WF_PKT_IN_PROCESS}},
                      {{"PSTATE", WF_PKT_READY}});
}

} // namespace

void S_FixFrozenEos()
{
    ArrayOwner rows;
    Rc rc = wf::select("SELECT EO_ID, ROUTE_ID, STEP_ID, INSTR_ID, THREAD_ID FROM EO_RT_CUR_STP WHERE PSTATE=&1 AND "
                       "STATUS=&2 AND NETNODE_KEY=&3",
                       {{"EO_RT_CUR_STP", "PSTATE", WF_PKT_IN_PROCESS},
                        {"EO_RT_CUR_STP", "STATUS", WF_PKT_ACTIVE},
                        {"EO_RT_CUR_STP", "NETNODE_KEY", WFR_Host()}},
                       rows);
    if (rc != RC_OK) {
        WFR_EndOpenWork();
        return;
    }
    std::vector<EoPacket> packets;
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        packets.push_back(WFR_PacketOfRow(rows.a, i));
    }
    // Which of them nobody works on: decided before any snapshot of ours
    // could predate a worker's last commit.
    struct Verdict {
        EoPacket packet;
        // Set for a worker that did start and has ended; the repair then records RC_FAILED on the
        // packet's line.
        bool worker_gone;
        bool restart = false; // started, but its worker never was: the step starts again
    };
    std::vector<Verdict> found;
    for (const EoPacket &p : packets) {
        const Rc started = S_Is_PacketCompleted(p);
        // Here the worker's state does not matter: both flags stay false and the packet is simply
        // released. Results other than this and RC_OK give no verdict, and the packet stays as it
        // is.
        if (started == RC_NOT_FOUND) {
            found.push_back({p, false});
            continue;
        }
        if (started != RC_OK)
            continue;
        MDscOwner step;
        if (wf::read_first("EO_ROUTE_STEP", {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"STEP_ID", p.step}}, step) !=
            RC_OK)
            continue;
        const short type = static_cast<short>(wf::value_number(step.get(), "STEP_TYPE"));
        // Steps of other types have no worker that could be lost, so being in process is no sign
        // of trouble for them.
        const bool worker_step = type == WF_STEP_SYSTEM || (type == WF_STEP_TOOL && !built_in_tool(p));
        if (!worker_step)
            continue;
        // Only the two states tested below give a verdict; a packet whose worker is in another
        // state is left to it.
        const WfWorkerState state = WFR_WorkerState(WFR_WorkerKey(p.eo, p.route, p.thread));
        if (state == WfWorkerState::ended)
            found.push_back({p, true});
        else if (state == WfWorkerState::never_started)
            found.push_back({p, false, true});
    }
    commit_reads();
    if (found.empty())
        return;
    char count[32];
    std::snprintf(count, sizeof count, "%zu", found.size());
    EWFD_WriteLog(kFrozenLog, {count, "Forzen EO steps were found."}, true);
    for (const Verdict &v : found) {
        const EoPacket &p = v.packet;
        rc = RC_OK;
        // The stamps are set to fixed past dates, the exit a year after the arrival. This comes
        // before the release and is ended together with it by the one trans_end below.
        if (v.restart)
            rc = wf::update("EO_ROUTE_STEP", {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"STEP_ID", p.step}},
                            {{"ARRIVAL_DATE", static_cast<int32_t>(19800101)},
                             {"ARRIVAL_TIME", static_cast<int32_t>(10000)},
                             {"EXIT_DATE", static_cast<int32_t>(19810101)},
                             {"EXIT_TIME", static_cast<int32_t>(10000)}});
        if (rc == RC_OK)
            rc = release(p);
        if (rc == RC_OK && v.worker_gone) {
            // The worker ended without recording its step: exception handling, never a second run.
            rc = AWFD_MAIN_UpdateEoRouteLine_WithRecentReturnCode(RC_FAILED, p.eo.c_str(), p.route.c_str(),
                                                                  p.instr.c_str());
            if (rc == RC_OK)
                EWFD_WriteLog("routedaemon.log", {"E-2192-WKFL-WORKER_ENDED", p.eo, p.step}, true);
        }
        if (rc == RC_NOT_FOUND) { // released meanwhile by its worker
            WFR_EndOpenWork();
            continue;
        }
        // Each packet is ended by itself. If the second of three fails here, the first stays
        // repaired and the third is not tried; it is still in process, so a later run can select
        // it again.
        rc = trans_end(rc);
        if (rc != RC_OK)
            break;
        EWFD_WriteLog(kFrozenLog, {"Eo ID:", p.eo, "Step ID:", p.step, "\nEO_RT_CUR_STP Updated Succefully."}, false);
    }
}
