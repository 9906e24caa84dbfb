// workflow/route.h - the route tables, their codes and the shape of a map:
// the contract every route-map operation of workflow/ keeps.
//
// A route exists twice with one shape: the template (ROUTE, ROUTE_LINE,
// ROUTE_STEP and the per-type tables) and an engineering order's own copy
// (the EO forms, whose rows carry EO_ID before ROUTE_ID). Every operation
// takes the route id and an EO id that may be absent (null, or blank) and
// picks the template or the EO tables in one place, `wf_tables`.
//
// Shape of a map (what every edit keeps; workflow/tests/map_shape.h checks it):
//   (1) the begin line "iBEGIN" carries "step_BEGIN" (type 4) on "MAINthread"
//       and names itself as PREV; no other line does;
//   (2) the main thread ends with "iEND" carrying "step_END" (type 6) and the
//       end line "_x_END" (LINE_TYPE 1, NEXT itself, no step);
//   (3) along a thread each line's NEXT names the next line and that line's
//       PREV names it back (a line entering a join is the exception);
//   (4) a fork ("WkFl_Fork" tool step) continues its own thread; its option
//       names the one thread it starts and that thread's first instruction,
//       whose PREV is the fork's instruction;
//   (5) every thread ends in a type-6 step and an end line;
//   (6) a join turns the end step of one thread into an event step
//       ("WkFl_InitEvent") whose NEXT is the join step ("WkFl_WaitUntil")
//       placed after a second event step on the other thread; the joined
//       thread's end line stays, still naming the event step as PREV;
//   (7) instruction, thread and engine-made step ids come from the key masks
//       of the line table (keys INSTR_ID, THREAD_ID, STEP_ID).
//
// Transactions: nothing in workflow/ commits or rolls back. Every write goes
// through the object store with the end mode that leaves a success pending
// and a failure open, inside the caller's transaction; on any result other
// than 1 the caller rolls back (the lines list it passed may then be partly
// changed and is discarded). Internal writes switch the object authorisation
// checks off and restore the caller's setting on every path.
//
// Results: 1 success, 3 failure already reported, 5 not found (where an
// operation says so), other codes of the object store passed up (4
// duplicate, 6 lock). A caller reports nothing again.
//
// Process-wide state: none of its own beyond the selection source of the map
// widget (workflow/layout/graph_select.h) and the current-step edit mode
// (workflow/map/step_query.h).
#pragma once

#include <cstdint>

// Step types (STEP_TYPE).
inline constexpr short WF_STEP_UNASSIGNED = 0;
inline constexpr short WF_STEP_USER = 1;
inline constexpr short WF_STEP_SYSTEM = 2;
inline constexpr short WF_STEP_TRANSPORT = 3;
inline constexpr short WF_STEP_BEGIN = 4;
inline constexpr short WF_STEP_TOOL = 5;
inline constexpr short WF_STEP_END = 6;

// Line types (LINE_TYPE).
inline constexpr short WF_LINE_STEP = 0;
inline constexpr short WF_LINE_END = 1;

// Map status (STATUS of ROUTE / EO_ROUTE).
inline constexpr short WF_MAP_EMPTY = 0;
inline constexpr short WF_MAP_INCOMPLETE = 1;
inline constexpr short WF_MAP_COMPLETE = 2;

// EO status (STATUS of EO). The enumerators read as plain names, but a bare
// number no longer passes for a status: numbers cross only where a row is
// read or written (eo_status / to_stored).
enum class EoStatus : short {
    WF_EO_NEW = 0,
    WF_EO_ACTIVE = 1,
    WF_EO_COMPLETED = 2,
    WF_EO_REJECTED = 3,
    WF_EO_SUSPENDED = 4,
    WF_EO_REJECTED_EXCEPTION = 5,
    WF_EO_FINALLY_REJECTED = 6
};
using enum EoStatus;

// Processing state of a packet (PSTATE of EO_RT_CUR_STP): ready for the
// router of its host, in process (held at its step), its thread ended. A
// packet whose thread has ended is never taken or freed again.
enum class PacketState : short { WF_PKT_READY = 0, WF_PKT_IN_PROCESS = 1, WF_PKT_ENDED = 2 };
using enum PacketState;

// Status of a packet (STATUS of EO_RT_CUR_STP); only active packets move.
enum class PacketStatus : short {
    WF_PKT_COMPLETED = 0,
    WF_PKT_ACTIVE = 1,
    WF_PKT_SUSPENDED = 2,
    WF_PKT_REJECTED = 3,
    WF_PKT_REJECTED_EXCEPTION = 4
};
using enum PacketStatus;

// The kinds a stored number names, and back. A stored number outside the
// named ones is kept as it is (it then matches no enumerator).
constexpr EoStatus wf_eo_status(int32_t stored)
{
    return static_cast<EoStatus>(stored);
}
constexpr PacketState wf_packet_state(int32_t stored)
{
    return static_cast<PacketState>(stored);
}
constexpr short to_stored(EoStatus status)
{
    return static_cast<short>(status);
}
constexpr short to_stored(PacketState state)
{
    return static_cast<short>(state);
}
constexpr short to_stored(PacketStatus status)
{
    return static_cast<short>(status);
}

// RETURN_CODE of a line that has not run; unset arrival and exit of a step.
inline constexpr short WF_NOT_RUN = -999;
inline constexpr int32_t WF_UNSET_ARRIVAL_DATE = 19800101;
inline constexpr int32_t WF_UNSET_EXIT_DATE = 19810101;
inline constexpr int32_t WF_UNSET_TIME = 10000;

// A response that rejects.
inline constexpr short WF_RESPONSE_REJECT = 3;

// Fixed ids of every map.
inline constexpr const char *WF_BEGIN_INSTR = "iBEGIN";
inline constexpr const char *WF_END_INSTR = "iEND";
inline constexpr const char *WF_END_LINE = "_x_END";
inline constexpr const char *WF_BEGIN_STEP = "step_BEGIN";
inline constexpr const char *WF_END_STEP = "step_END";
inline constexpr const char *WF_MAIN_THREAD = "MAINthread";

// Built-in tools that shape the map.
inline constexpr const char *WF_TOOL_FORK = "WkFl_Fork";
inline constexpr const char *WF_TOOL_JOIN = "WkFl_WaitUntil";
inline constexpr const char *WF_TOOL_EVENT = "WkFl_InitEvent";

// The route of an exception EO.
inline constexpr const char *WF_REJECT_ROUTE = "REJECT";

// The tables of one form of a route: the template's (no EO id) or an EO's.
struct WfTables {
    const char *route; // ROUTE / EO_ROUTE
    const char *line;  // ROUTE_LINE / EO_ROUTE_LINE
    const char *step;  // ROUTE_STEP / EO_ROUTE_STEP
    const char *user;  // RT_USR_STP / EO_RT_USR_STP
    const char *sys;   // RT_SYS_STP / EO_RT_SYST_STP
    const char *trns;  // RT_TRNS_STP / EO_RT_TRNS_STP
    const char *tool;  // RT_TOOL_STP / EO_RT_TOOL_STP
    const char *prm;   // RT_TOOL_PRM / EO_RT_TOOL_PRM
    const char *doc;   // ROUTE_STEP_DOC / EO_RT_STP_DOC
    const char *item;  // ROUTE_STP_ITEM / EO_RT_STP_ITEM
};

// True when eo names an EO (not null, not blank).
bool wf_is_eo(const char *eo);
// The tables of the template (eo absent) or of the EO form.
const WfTables &wf_tables(const char *eo);
// The attribute table of a step type among t; null for any other type.
inline const char *wf_step_table(const WfTables &t, short type)
{
    switch (type) {
    case WF_STEP_USER:
        return t.user;
    case WF_STEP_SYSTEM:
        return t.sys;
    case WF_STEP_TRANSPORT:
        return t.trns;
    case WF_STEP_TOOL:
        return t.tool;
    default:
        return nullptr;
    }
}
