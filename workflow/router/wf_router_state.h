// workflow/router/wf_router_state.h - the router's state: everything one
// workflow service keeps between its cycles and during one packet's visit,
// in one object.
//
// The service's run (RouteHost's loop, the agent inside RouteDaemon) works on
// the state of its process, `WFR_State()`, through the entry points of
// wf_router.h; below them every function of the router that reads or changes
// the state is handed it by reference. Nothing of the router keeps state of
// its own beside it.
//
// Invariants:
//   (1) config, clock, runner and safe_point are set before the first cycle
//       and not changed while a cycle runs;
//   (2) cycle_running is true exactly while a cycle runs: a cycle asked for
//       meanwhile (a safe point that pumps the agent) returns at once;
//   (3) visit_clock is on only while one packet is visited; its first
//       reading stands for the whole visit;
//   (4) failures counts, per packet, the cycles in a row that failed it; a
//       packet that goes through, or is set aside, has no count;
//   (5) children holds every worker this router started that has not been
//       collected yet (each cycle collects the ended ones: no zombies).
// Everything runs on the router's one thread.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "workflow/router/wf_router.h"

// The server's clock as one packet's visit reads it: the first reading is
// kept until the visit ends. Its changes are one transaction, in which the
// PostgreSQL clock stands still anyway; one reading spares a round trip per
// stamp.
struct WfVisitClock {
    bool on = false, read = false;
    long date = 0, time = 0;
};

struct RouterState {
    WfRouterConfig config;
    WfClock clock;                   // empty: the server's clock
    WfMethodRunner runner;           // empty: the method engine
    std::function<bool()> safe_point; // asked between packets; true stops the cycle
    bool cycle_running = false;
    int cycle_counter = 0; // cycles since the last frozen-packet repair
    int last_count = 0;    // packets the last cycle processed
    bool step_context_loaded = false; // the site's loader of the workflow frame has run
    WfVisitClock visit_clock;
    std::map<std::string, int> failures; // packet -> its failures in a row
    std::set<pid_t> children;            // workers started and not yet collected
};

// The state of this process's workflow service.
[[nodiscard]] RouterState &WFR_State();

// The entry points of wf_router.h on a given state.
void WFR_Cycle(RouterState &state);
void WFR_Now(RouterState &state, long &date, long &time);
[[nodiscard]] Rc WFR_RunMethod(RouterState &state, const std::string &method, const std::string &options);
void WFR_RunExceptionHandler(RouterState &state);
[[nodiscard]] std::string WFR_Host(const RouterState &state);
[[nodiscard]] Rc S_ProcessCurrentPacket(RouterState &state, EoPacket &packet);
void S_FailPacket(RouterState &state, const EoPacket &packet);

// A packet that failed in a cycle: a log line and a history row naming it
// and its count of failures in a row; at the retry limit (WFR_RetryLimit) it
// is set aside: its STATUS becomes 2, so no cycle reads it until its order is
// resumed, with a history row, E-2196-WKFL-PACKET_SET_ASIDE, a log line and
// a notice to the order's owner (RESPONSIBLE, else AUTHOR). The count lives
// in state.failures (a restart begins it again). In the caller's
// transaction; the count so far.
int WFR_RecordFailure(RouterState &state, const EoPacket &packet);
// The packet went through: its count of failures begins again.
void WFR_ForgetFailures(RouterState &state, const EoPacket &packet);
