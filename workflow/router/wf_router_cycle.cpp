// workflow/router/wf_router_cycle.cpp - the router's cycle: ready packets of this
// host, one by one, each started or finished by its step's type.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_ddl.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_exec.h"
#include "meta/methods/meth_table.h"
#include "workflow/route.h"
#include "workflow/route_rows.h"
#include "workflow/router/wf_builtin.h"
#include "workflow/router/wf_context.h"
#include "workflow/wf_db.h"
#include "workflow/wf_values.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_router_log.h"
#include "workflow/router/wf_router_state.h"
#include "workflow/router/wf_router_workers.h"
#include "workflow/router/wf_worker_link.h"

namespace {

constexpr const char *kArea = "workflow router";

// One packet's visit reads the server's clock once (see WfVisitClock).
class VisitClockScope {
public:
    explicit VisitClockScope(RouterState &state) : state_(state) { state_.visit_clock = WfVisitClock{true}; }
    ~VisitClockScope() { state_.visit_clock = WfVisitClock{}; }
    VisitClockScope(const VisitClockScope &) = delete;
    VisitClockScope &operator=(const VisitClockScope &) = delete;

private:
    RouterState &state_;
};

void local_now(long &date, long &time)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    date = (tm.tm_year + 1900) * 10000L + (tm.tm_mon + 1) * 100L + tm.tm_mday;
    time = tm.tm_hour * 10000L + tm.tm_min * 100L + tm.tm_sec;
}

void server_now(long &date, long &time)
{
    char *d = nullptr, *t = nullptr;
    if (FSQL_GetServerDateTime(&d, &t) == RC_OK && d != nullptr && t != nullptr) {
        date = std::atol(d);
        time = std::atol(t);
        if (date > 0)
            return;
    }
    local_now(date, time);
}

bool method_defined(const std::string &method)
{
    bool defined = false;
    const Rc rc = wf::exists("SELECT METHOD_ID FROM ZZ_METHODS WHERE METHOD_ID=&1",
                             {{"ZZ_METHODS", "METHOD_ID", method.substr(0, 15)}}, &defined);
    return rc == RC_OK && defined;
}

// The context a method of the service runs in: the workflow context's
// frame and object, no current row.
MethCtx context_for(const std::string &method, const std::string &options)
{
    MethCtx ctx{};
    ctx.frame = WkFl_ContextFrame();
    ctx.target = WkFl_ContextObject();
    ctx.cld = ctx.frame != nullptr ? ctx.frame->cld : nullptr;
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", method.c_str());
    ctx.options = options.c_str();
    ctx.position = -1;
    return ctx;
}

[[nodiscard]] Rc default_runner(const std::string &method, const std::string &options)
{
    if (method_defined(method)) {
        // The service's methods work on the order once, never on rows of the
        // context's parameter table (empty, or none of them selected, which
        // the engine refuses for a method of single rows); the callers end
        // the transaction.
        MethCtx ctx = context_for(method, options);
        ctx.row_count = -1;
        return METH_Execute(&ctx);
    }
    if (METH_FindFunctionAddress(method.c_str()) == nullptr)
        return RC_OK; // the site defines no such method: nothing to run
    MethCtx ctx = context_for(method, options);
    return METH_CallBuiltIn(&ctx);
}

// The packet's line and EO: the context the router works with.
[[nodiscard]] Rc load_context(EoPacket &p)
{
    RouteLine line;
    Rc rc = wf::read_route_line(p.route.c_str(), p.eo.c_str(), p.instr, line);
    if (rc == RC_NOT_FOUND) {
        mess_report("S-3103-WKFL-INVALID_STEP_ID", kArea, 4, p.eo.c_str(), p.route.c_str(), p.instr.c_str(),
                    "EO_ROUTE_LINE");
        return RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    p.next_instr = line.next_instr;
    p.return_code = line.return_code;
    MDscOwner eo;
    rc = wf::read_first("EO", {{"EO_ID", p.eo}}, eo);
    if (rc == RC_OK) {
        p.project = wf::value_text(eo.get(), "PROJECT_ID");
        p.eo_status = wf_eo_status(wf::value_number(eo.get(), "STATUS"));
        p.exception = static_cast<short>(wf::value_number(eo.get(), "EXCEPTION"));
    } else if (rc != RC_NOT_FOUND) {
        return rc;
    }
    return RC_OK;
}

// The completion rule of a step row: started in this visit when its exit is
// earlier than its arrival. 1 started (finish it), 5 not started.
Rc completion(const RouteStep &s)
{
    return (s.exit_date < s.arrival_date || (s.exit_date == s.arrival_date && s.exit_time < s.arrival_time))
        ? RC_OK
        : RC_NOT_FOUND;
}

// The packet's step row, read once for its type and for whether its step
// has started (see S_Is_PacketCompleted).
// The packet's step row; a missing one is S-3103-WKFL-INVALID_STEP_ID and 3.
[[nodiscard]] Rc step_row(const EoPacket &p, RouteStep &row)
{
    const Rc rc = wf::read_route_step(p.route.c_str(), p.eo.c_str(), p.step, row);
    if (rc == RC_NOT_FOUND) {
        mess_report("S-3103-WKFL-INVALID_STEP_ID", kArea, 4, p.eo.c_str(), p.route.c_str(), p.step.c_str(),
                    "EO_ROUTE_STEP");
        return RC_FAILED;
    }
    return rc;
}

[[nodiscard]] Rc step_state(const EoPacket &p, short &type, Rc &done)
{
    RouteStep row;
    const Rc rc = step_row(p, row);
    if (rc != RC_OK)
        return rc;
    type = row.step_type;
    done = completion(row);
    return RC_OK;
}

[[nodiscard]] Rc stamp(RouterState &state, const std::string &eo, const std::string &route, const std::string &step,
                       const char *date_col, const char *time_col)
{
    long date = 0, time = 0;
    WFR_Now(state, date, time);
    const Rc rc = wf::update("EO_ROUTE_STEP", {{"EO_ID", eo}, {"ROUTE_ID", route}, {"STEP_ID", step}},
                             {{date_col, static_cast<int32_t>(date)}, {time_col, static_cast<int32_t>(time)}});
    if (rc == RC_NOT_FOUND) {
        mess_report("S-3103-WKFL-INVALID_STEP_ID", kArea, 4, eo.c_str(), route.c_str(), step.c_str(), "EO_ROUTE_STEP");
        return RC_FAILED;
    }
    return rc;
}

[[nodiscard]] Rc arrival(RouterState &state, const EoPacket &p)
{
    return stamp(state, p.eo, p.route, p.step, "ARRIVAL_DATE", "ARRIVAL_TIME");
}

[[nodiscard]] Rc set_code(const EoPacket &p, Rc code)
{
    const Rc rc =
        AWFD_MAIN_UpdateEoRouteLine_WithRecentReturnCode(code, p.eo.c_str(), p.route.c_str(), p.instr.c_str());
    return rc == RC_NOT_FOUND ? RC_FAILED : rc;
}

// The interface file of a worker that will not run: nobody reads it now (one
// that is gone already is fine).
void discard_interface_file(const WfSpawn &spawn)
{
    if (!spawn.interface_file.empty())
        (void)std::remove(spawn.interface_file.c_str());
}

// Starts a worker whose start has committed; a failure comes back to fail the packet.
[[nodiscard]] Rc start_worker(RouterState &state, const WfSpawn &spawn)
{
    if (spawn.args.empty())
        return RC_OK;
    int pid = 0;
    const Rc rc = WFR_StartWorker(state, spawn.args, spawn.record_fd, &pid);
    if (rc != RC_OK)
        discard_interface_file(spawn);
    return rc;
}

// The start or finish of the packet's step; its changes commit together.
// started: the completion rule of the step row (user, system and tool steps).
[[nodiscard]] Rc dispatch(RouterState &state, EoPacket &p, short type, Rc started)
{
    WfSpawn spawn;
    Rc rc = RC_OK;
    Rc done = RC_NOT_FOUND;
    if (type == WF_STEP_USER || type == WF_STEP_SYSTEM || type == WF_STEP_TOOL)
        done = started;
    switch (type) {
    case WF_STEP_USER:
        if (done == RC_NOT_FOUND) {
            rc = arrival(state, p);
            if (rc == RC_OK)
                rc = S_ProcessUserPacket(p);
            if (rc == RC_OK)
                rc = trans_commit();
            if (rc == RC_OK)
                S_MailToUserOnStep(p); // a notice that cannot be sent does not hold the step
        } else {
            rc = set_code(p, RC_OK);
            if (rc == RC_OK)
                rc = S_ExitCurrentStep(p);
        }
        break;
    case WF_STEP_SYSTEM:
    case WF_STEP_TOOL:
        if (done != RC_NOT_FOUND) {
            rc = S_ExitCurrentStep(p);
            break;
        }
        rc = arrival(state, p);
        if (rc == RC_OK)
            rc = type == WF_STEP_SYSTEM ? S_ProcessSystemPacket(p, spawn) : S_ProcessToolPacket(p, spawn);
        break;
    case WF_STEP_TRANSPORT:
        rc = arrival(state, p);
        if (rc == RC_OK)
            rc = S_ProcessTransportPacket(p, spawn);
        if (rc == RC_OK)
            rc = S_ExitCurrentStep(p);
        break;
    case WF_STEP_BEGIN:
    case WF_STEP_END:
        rc = arrival(state, p);
        if (rc == RC_OK)
            rc = S_ExitCurrentStep(p);
        break;
    default:
        break;
    }
    if (rc == RC_OK && FSQL_GetTransState() != TRANS_IDLE)
        rc = trans_commit();
    if (rc == RC_OK && !spawn.wake_host.empty()) {
        // The move has committed: now the target may look for the packet. A
        // wake-up that cannot be sent is logged; the packet is the target's.
        (void)EWFD_MsgSvc_Send(spawn.wake_host.c_str());
        if (FSQL_GetTransState() != TRANS_IDLE)
            commit_reads(); // the mail layer's reads hold no snapshot
    }
    if (rc == RC_OK) {
        rc = start_worker(state, spawn);
    } else if (spawn.record_fd >= 0) {
        ::close(spawn.record_fd); // the start is rolled back: no worker
        discard_interface_file(spawn);
    }
    if (rc == RC_OK && done == RC_OK && (type == WF_STEP_SYSTEM || type == WF_STEP_TOOL))
        WFR_ForgetWorker(WFR_WorkerKey(p.eo, p.route, p.thread)); // the step is finished
    return rc;
}

} // namespace

RouterState &WFR_State()
{
    static RouterState state;
    return state;
}

void WFR_Configure(const WfRouterConfig &config)
{
    WFR_State().config = config;
}

const WfRouterConfig &WFR_Config()
{
    return WFR_State().config;
}

std::string WFR_Host(const RouterState &state)
{
    return state.config.host.empty() ? wf::trim(GetCurrentHost()) : state.config.host;
}

std::string WFR_Host()
{
    return WFR_Host(WFR_State());
}

void WFR_SetSafePoint(std::function<bool()> check)
{
    WFR_State().safe_point = std::move(check);
}

void WFR_SetClock(WfClock clock)
{
    WFR_State().clock = std::move(clock);
}

void WFR_Now(RouterState &state, long &date, long &time)
{
    if (state.clock) {
        state.clock(date, time);
        return;
    }
    WfVisitClock &visit = state.visit_clock;
    if (visit.read) {
        date = visit.date;
        time = visit.time;
        return;
    }
    server_now(date, time);
    if (visit.on) {
        visit.read = true;
        visit.date = date;
        visit.time = time;
    }
}

void WFR_Now(long &date, long &time)
{
    WFR_Now(WFR_State(), date, time);
}

void WFR_SetMethodRunner(WfMethodRunner runner)
{
    WFR_State().runner = std::move(runner);
}

Rc WFR_RunMethod(RouterState &state, const std::string &method, const std::string &options)
{
    return state.runner ? state.runner(method, options) : default_runner(method, options);
}

Rc WFR_RunMethod(const std::string &method, const std::string &options)
{
    return WFR_RunMethod(WFR_State(), method, options);
}

void WFR_RunExceptionHandler(RouterState &state)
{
    (void)WFR_RunMethod(state, "WkflEoExptnHdlr", ""); // the handler reports its own failures
}

void WFR_RunExceptionHandler()
{
    WFR_RunExceptionHandler(WFR_State());
}

void WFR_EndOpenWork(Rc rc)
{
    if (FSQL_GetTransState() != TRANS_IDLE)
        (void)trans_end(rc); // a failed commit is reported there
}

Rc AWFD_UpdateEoRouteStep_ArrivalTimeStamp(const std::string &eo, const std::string &route, const std::string &step)
{
    return stamp(WFR_State(), eo, route, step, "ARRIVAL_DATE", "ARRIVAL_TIME");
}

Rc AWFD_UpdateEoRouteStep_ExitTimeStamp(const std::string &eo, const std::string &route, const std::string &step)
{
    return stamp(WFR_State(), eo, route, step, "EXIT_DATE", "EXIT_TIME");
}

Rc S_ReadDB(std::vector<EoPacket> &packets)
{
    packets.clear();
    ArrayOwner rows;
    const Rc rc = wf::select("SELECT EO_ID, ROUTE_ID, STEP_ID, INSTR_ID, THREAD_ID FROM EO_RT_CUR_STP WHERE "
                             "PSTATE=&1 AND STATUS=&2 AND NETNODE_KEY=&3",
                             {{"EO_RT_CUR_STP", "PSTATE", WF_PKT_READY},
                              {"EO_RT_CUR_STP", "STATUS", WF_PKT_ACTIVE},
                              {"EO_RT_CUR_STP", "NETNODE_KEY", WFR_Host()}},
                             rows);
    if (rc != RC_OK)
        return rc;
    packets.reserve(static_cast<std::size_t>(rows.a->row_count));
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        // The current row moves along: each row's cells are found from the
        // one before, not by a walk from the first row.
        array_go_to_row(rows.a, i);
        packets.push_back(WFR_PacketOfRow(rows.a, i));
    }
    return packets.empty() ? RC_NOT_FOUND : RC_OK;
}

EoPacket WFR_PacketOfRow(Array *rows, int32_t i)
{
    EoPacket p;
    p.eo = wf::cell(rows, i, 0);
    p.route = wf::cell(rows, i, 1);
    p.step = wf::cell(rows, i, 2);
    p.instr = wf::cell(rows, i, 3);
    p.thread = wf::cell(rows, i, 4);
    return p;
}

Rc S_Is_PacketCompleted(const EoPacket &p)
{
    RouteStep row;
    if (step_row(p, row) != RC_OK)
        return RC_FAILED;
    return completion(row);
}

Rc WFR_TakePacket(const EoPacket &p)
{
    return wf::update("EO_RT_CUR_STP",
                      {{"EO_ID", p.eo},
                       {"ROUTE_ID", p.route},
                       {"STEP_ID", p.step},
                       {"INSTR_ID", p.instr},
                       {"THREAD_ID", p.thread},
                       {"PSTATE", WF_PKT_READY},
                       {"STATUS", WF_PKT_ACTIVE}},
                      {{"PSTATE", WF_PKT_IN_PROCESS}});
}

Rc WFR_SetPacketState(const EoPacket &p, PacketState state)
{
    const Rc rc = PacketLocking(p.eo.c_str(), p.route.c_str(), p.thread.c_str(), state);
    return rc == RC_NOT_FOUND ? RC_FAILED : rc;
}

Rc S_ProcessCurrentPacket(RouterState &state, EoPacket &p)
{
    const VisitClockScope clock(state);
    WkFlStepKey key{p.eo, p.route, p.step, p.thread, p.instr};
    WkFl_SetCurrentStep(&key);
    Rc rc = load_context(p);
    if (rc == RC_OK)
        rc = WFR_LoadContext(p);
    // The site's loader of the workflow frame runs for the first packet only.
    if (rc == RC_OK && !state.step_context_loaded) {
        rc = WkFl_LoadStepContext();
        state.step_context_loaded = rc == RC_OK;
    }
    if (rc == RC_OK && !p.project.empty()) {
        if (SetCurrentProject(p.project.c_str()) != RC_OK) {
            mess_report("W-0126-API-UNKNOWN-PROJECT", "WORKFLOW CONTEXT", 1, p.project.c_str());
            rc = RC_FAILED;
        }
        STUP_Free();
    }
    if (rc != RC_OK)
        return rc;
    // A failed step sends an active EO to its exception handling; the packet stays as it is.
    if (p.return_code != 1 && p.return_code != -999) {
        if (p.eo_status == WF_EO_ACTIVE)
            WFR_RunExceptionHandler(state);
        WFR_EndOpenWork(); // what the handler left pending is its own
        return RC_OK;
    }
    rc = WFR_TakePacket(p);
    if (rc == RC_NOT_FOUND) {
        rollback_after_failure(); // taken or ended meanwhile: not ours
        return RC_OK;
    }
    short type = 0;
    Rc started = RC_NOT_FOUND;
    if (rc == RC_OK)
        rc = step_state(p, type, started);
    if (rc == RC_OK && (type < WF_STEP_USER || type > WF_STEP_END)) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", type);
        mess_report("S-3107-WKFL-INVALID_STEP_TYPE", kArea, 1, text);
        rc = RC_FAILED;
    }
    if (rc == RC_OK)
        rc = dispatch(state, p, type, started);
    return rc;
}

Rc S_ProcessCurrentPacket(EoPacket &p)
{
    return S_ProcessCurrentPacket(WFR_State(), p);
}

void S_FailPacket(RouterState &state, const EoPacket &p)
{
    rollback_after_failure();
    Rc rc = set_code(p, RC_FAILED);
    if (rc == RC_OK) {
        long date = 0, time = 0;
        WFR_Now(state, date, time);
        rc = wf::update("EO_ROUTE_STEP", {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"STEP_ID", p.step}},
                        {{"EXIT_DATE", static_cast<int32_t>(date)}, {"EXIT_TIME", static_cast<int32_t>(time)}});
        if (rc == RC_NOT_FOUND) // the step row is gone: reported already
            rc = RC_OK;
    }
    if (rc == RC_OK || rc == RC_FAILED) {
        const Rc released = WFR_SetPacketState(p, WF_PKT_READY);
        if (released != RC_OK && rc == RC_OK)
            rc = released;
    }
    (void)WFR_RecordFailure(state, p);
    if (rc == RC_OK || FSQL_GetTransState() != TRANS_IDLE)
        (void)trans_end(RC_OK); // keep what could be written: the packet must come back
}

void S_FailPacket(const EoPacket &p)
{
    S_FailPacket(WFR_State(), p);
}

void WFR_Cycle(RouterState &state)
{
    if (state.cycle_running)
        return;
    state.cycle_running = true;
    state.last_count = 0;
    WFR_ReapWorkers(state);
    if (++state.cycle_counter >= 100) {
        S_FixFrozenEos();
        state.cycle_counter = 0;
    }
    std::vector<EoPacket> packets;
    const Rc read = S_ReadDB(packets);
    if (read == RC_OK || read == RC_NOT_FOUND)
        commit_reads(); // the read ends its snapshot
    else
        rollback_after_failure();
    for (EoPacket &p : packets) {
        ++state.last_count;
        const Rc rc = S_ProcessCurrentPacket(state, p);
        if (rc != RC_OK)
            S_FailPacket(state, p); // recorded; the other packets go on
        else
            WFR_ForgetFailures(state, p);
        WkFl_SetCurrentStep(nullptr);
        (void)EWFD_MsgSvc_Send(WFR_Host(state).c_str()); // a failed wake-up is logged by the mail layer
        WFR_EndOpenWork();
        if (state.safe_point && state.safe_point())
            break;
    }
    state.cycle_running = false;
}

void AWFD_MAIN_Listen()
{
    WFR_Cycle(WFR_State());
}

int WFR_LastCycleCount()
{
    return WFR_State().last_count;
}
