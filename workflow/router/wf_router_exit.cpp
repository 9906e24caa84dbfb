// workflow/router/wf_router_exit.cpp - leaving a step: the exit stamp, the packet's
// next line or the end of its thread, and the close of an EO whose last
// thread has ended, recorded in its history.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "meta/methods/meth_auth.h"
#include "workflow/eo/eo_area.h"
#include "workflow/eo/eo_history.h"
#include "workflow/route.h"
#include "workflow/route_rows.h"
#include "workflow/wf_db.h"
#include "workflow/wf_values.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_router_log.h"

namespace {

// Moves a packet from the line it has finished to the next one, and closes the EO once no thread
// of the route is running any more. The exit stamp comes first, and the move happens only if it
// succeeded. The move either rewrites the packet's row in EO_RT_CUR_STP or marks it ended, and an
// ended packet leads to an attempt at the close. The close can stop halfway and leave the EO
// active, so a separate pass selects such EOs by this host's packet rows and runs the same close
// again.
constexpr const char *kArea = "workflow router";

// One method call of the close. The calls run in the order of the table below, and the first
// failure stops the rest.
struct Closing {
    const char *method;
    const char *options;
};
constexpr Closing kClosing[] = {
    {"WRKFAllCmntFrom", "CLASS=EO,LNK_CL=EO_EXT_CMNT"},
    {"WRKFAllFromPre", "CLASS=DATASET"},
    {"WRKFUpdateEoId", "CLASS=EO_DOC,TRG_CLS=DOC,SET_VALUE=,ALL,NO_COMMIT"},
    {"WRKFUpdateEoId", "CLASS=EO_ITEM,TRG_CLS=ITEM,SET_VALUE=,ALL,NO_COMMIT"},
};

// "E-0303-SETUP-AREA" into "<EO id>.log" of the work folder; an EO id that
// would leave the folder gets no log.
void log_closing_failure(const std::string &eo)
{
    if (!wf::eo_id_path_safe(eo))
        return;
    EWFD_WriteLog((eo + ".log").c_str(), {"E-0303-SETUP-AREA"}, true);
}

// The EO's end in its history, with the service's user and the time of the close.
[[nodiscard]] Rc record_end(const std::string &eo, const std::string &route)
{
    char options[] = "DATE_FIELD=RESPONSE_DATE,TIME_FIELD=RESPONSE_TIME";
    MethCtx ctx{};
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", "AddHistory");
    ctx.options = options;
    ctx.position = -1;
    return DCOM_WRKF_AddHistory(&ctx, "EO_HISTORY", eo.c_str(), route.c_str(), WF_END_STEP, to_stored(WF_HIST_END),
                                nullptr);
}

} // namespace

Rc S_ExitCurrentStep(EoPacket &p)
{
    const Rc rc = AWFD_UpdateEoRouteStep_ExitTimeStamp(p.eo, p.route, p.step);
    if (rc == RC_OK)
        S_ComputeNextPacket(p);
    return rc;
}

// p.next_instr names the line to go to. If that line cannot be read, the packet's row stays as it
// is; only a line that does not exist is reported here.
void S_ComputeNextPacket(EoPacket &p)
{
    RouteLine next;
    Rc rc = wf::read_route_line(p.route.c_str(), p.eo.c_str(), p.next_instr, next);
    if (rc != RC_OK) {
        if (rc == RC_NOT_FOUND)
            mess_report("S-3105-WKFL-INVALID_INSTR_ID", kArea, 3, p.eo.c_str(), p.route.c_str(), p.next_instr.c_str());
        return;
    }
    short type = next.line_type;
    // A step that belongs to another thread ends this one: with p.thread "1" and next.thread "2"
    // the line is handled as WF_LINE_END. An empty thread on either side leaves the type as read.
    if (type == WF_LINE_STEP && !next.thread.empty() && !p.thread.empty() && next.thread != p.thread)
        type = WF_LINE_END;
    const wf::Fields key = {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"THREAD_ID", p.thread}};
    if (type == WF_LINE_STEP) {
        rc = wf::update("EO_RT_CUR_STP", key,
                        {{"STEP_ID", next.step}, {"INSTR_ID", next.instr}, {"PSTATE", WF_PKT_READY}});
        return;
    }
    if (type == WF_LINE_END) {
        // The packet has to be marked ended before the close is tried, because S_AccomplishedEo
        // takes each packet in another PSTATE for a running thread.
        rc = wf::update("EO_RT_CUR_STP", key, {{"PSTATE", WF_PKT_ENDED}});
        if (rc == RC_OK)
            (void)S_AccomplishedEo(p.eo, p.route); // reports its own failures; the packet has moved
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", type);
    mess_report("S-3106-WKFL-INVALID_LINE_TYPE", kArea, 1, text);
}

// RC_OK does not mean that the EO is closed: it is also returned while a thread still runs and
// when WRKFDeleteEODir fails. A caller that needs to know has to read the EO's STATUS.
Rc S_AccomplishedEo(const std::string &eo, const std::string &route)
{
    bool running = false;
    Rc rc = wf::exists("SELECT THREAD_ID FROM EO_RT_CUR_STP WHERE EO_ID=&1 AND ROUTE_ID=&2 AND PSTATE<>&3",
                       {{"EO_RT_CUR_STP", "EO_ID", eo},
                        {"EO_RT_CUR_STP", "ROUTE_ID", route},
                        {"EO_RT_CUR_STP", "PSTATE", WF_PKT_ENDED}},
                       &running);
    if (rc != RC_OK || running)
        return RC_OK;
    rc = wf::update("EO_RT_CUR_STP", {{"EO_ID", eo}, {"ROUTE_ID", route}}, {{"STATUS", WF_PKT_COMPLETED}});
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    MDscOwner row;
    rc = wf::read_first("EO", {{"EO_ID", eo}}, row);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    // With EXCEPTION at 1 the closing methods and WRKFDeleteEODir are skipped and only the status,
    // the history and the clean-up of rows remain. A missing EO row counts as no exception.
    const bool exception = rc == RC_OK && wf::value_number(row.get(), "EXCEPTION") == 1;
    // The closing methods end their own transactions: what the finish wrote
    // commits first, so a failure below never takes the packet's move back.
    if (FSQL_GetTransState() != TRANS_IDLE) {
        rc = trans_commit();
        if (rc != RC_OK)
            return rc;
    }
    if (!exception) {
        for (const Closing &c : kClosing) {
            rc = WFR_RunMethod(c.method, c.options);
            // A method may have left its transaction open. The result of trans_end replaces rc, so
            // trouble in ending the transaction stops the close just as a failed method does.
            if (FSQL_GetTransState() != TRANS_IDLE)
                rc = trans_end(rc);
            if (rc != RC_OK) {
                WFR_RunExceptionHandler();
                WFR_EndOpenWork();
                log_closing_failure(eo);
                return RC_FAILED;
            }
        }
        rc = WFR_RunMethod("WRKFDeleteEODir", "");
        if (FSQL_GetTransState() != TRANS_IDLE)
            rc = trans_end(rc);
        if (rc != RC_OK)
            return RC_OK; // the EO stays open for the next close
    }
    rc = wf::update("EO", {{"EO_ID", eo}, {"ROUTE_ID", route}}, {{"STATUS", WF_EO_COMPLETED}});
    // No EO row carries this route, so the second try goes by the EO id alone.
    if (rc == RC_NOT_FOUND)
        rc = wf::update("EO", {{"EO_ID", eo}}, {{"STATUS", WF_EO_COMPLETED}});
    if (rc == RC_OK)
        rc = record_end(eo, route);
    // The packet rows go last, after the status and the history row: WFR_ReclosePendingEos finds
    // unfinished EOs through them, and an EO without them would not be selected again.
    if (rc == RC_OK && !eo.empty()) {
        rc = wf::remove("EO_CONTEXT", {{"EO_ID", eo}});
        if (rc == RC_OK)
            rc = wf::remove("EO_RT_CUR_STP", {{"EO_ID", eo}});
    }
    return trans_end(rc);
}

// Selects EOs that are still active, have a packet on this host and have no packet on the same
// route short of WF_PKT_ENDED. With threads 1 and 2 both ended the pair is selected; with thread 2
// still ready it is not. DISTINCT keeps an EO with several ended threads from being closed once
// per thread.
void WFR_ReclosePendingEos()
{
    ArrayOwner rows;
    Rc rc = wf::select("SELECT DISTINCT P.EO_ID, P.ROUTE_ID FROM EO_RT_CUR_STP P, EO E WHERE P.NETNODE_KEY=&1 AND "
                       "E.EO_ID=P.EO_ID AND E.STATUS=&2 AND NOT EXISTS (SELECT Q.THREAD_ID FROM EO_RT_CUR_STP Q "
                       "WHERE Q.EO_ID=P.EO_ID AND Q.ROUTE_ID=P.ROUTE_ID AND Q.PSTATE<>&3)",
                       {{"EO_RT_CUR_STP", "NETNODE_KEY", WFR_Host()},
                        {"EO", "STATUS", WF_EO_ACTIVE},
                        {"EO_RT_CUR_STP", "PSTATE", WF_PKT_ENDED}},
                       rows);
    if (rc != RC_OK) {
        WFR_EndOpenWork();
        return;
    }
    std::vector<std::pair<std::string, std::string>> eos;
    // The pairs are copied out and the reads ended before the loop, since each close commits and
    // runs methods with transactions of their own.
    for (int32_t i = 0; i < rows.a->row_count; ++i)
        eos.emplace_back(wf::cell(rows.a, i, 0), wf::cell(rows.a, i, 1));
    commit_reads();
    for (const auto &[eo, route] : eos) {
        WFR_EndOpenWork(S_AccomplishedEo(eo, route));
    }
}
