// workflow/router/wf_router.h - the router of the workflow service: one cycle over
// the ready packets of this host, each started or finished by its step's
// type, and the repair of packets that nobody works on any more.
//
// Transactions: the router owns its transaction. The changes of one start
// (lock, arrival, deadline, a built-in tool's own writes, release, return
// code) commit together, and so do those of one finish (return code, exit,
// move or thread end). A worker program (svcwrap, RouteWorker) is started
// only after the start that hands it its packet has committed.
//
// The packet lock is a compare-and-set: a packet is taken only when its row
// changes from PSTATE 0 and STATUS 1 to PSTATE 1, so two routers never start
// one step twice; and one router per host holds the lock file
// "router.lock" in the workflow folder (wf_router_lock.h).
//
// State: the router's settings (below), its clock and method runner, the
// cycle counter, the cycle-running guard, the failure counts and the started
// workers are one RouterState (wf_router_state.h); the functions here work on
// the state of this process's service. Everything runs on the router's one
// thread.
#pragma once

#include "core/result.h"
#include "workflow/route.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Array;

// A packet (a row of EO_RT_CUR_STP, one per thread of a running EO) as the
// router processes it: its key and what the router reads of its line and of
// its EO.
struct EoPacket {
    std::string eo, route, step, instr, thread;
    std::string next_instr;
    short return_code = -999;
    std::string project;
    EoStatus eo_status = WF_EO_NEW;
    short exception = 0;
};

// The packet of row i of a select of EO_ID, ROUTE_ID, STEP_ID, INSTR_ID and
// THREAD_ID from EO_RT_CUR_STP, in that order.
[[nodiscard]] EoPacket WFR_PacketOfRow(Array *rows, int32_t i);

// Settings of the router of this process; set once before the first cycle.
struct WfRouterConfig {
    // The database connection handed to svcwrap and RouteWorker, without its
    // password ("user/@database" or "database").
    std::string connection;
    // This host's key; empty: the session's host (VPDM_NETNODE, else the
    // computer's name).
    std::string host;
    // The workflow folder (interface files, worker records, logs).
    std::string folder;
    // Programs started for system and tool steps (searched on PATH when they
    // hold no "/").
    std::string svcwrap = "svcwrap";
    std::string routeworker = "RouteWorker";
};
void WFR_Configure(const WfRouterConfig &config);
const WfRouterConfig &WFR_Config();
// This host's key as the router uses it.
[[nodiscard]] std::string WFR_Host();

// The clock of the time stamps: date YYYYMMDD and time HHMMSS. The default
// reads the database server's clock (the local clock when that fails).
using WfClock = std::function<void(long &date, long &time)>;
void WFR_SetClock(WfClock clock);
void WFR_Now(long &date, long &time);

// Runs a script method for the router (method, options); the default is
// InvokePIRLAMethod for a method the catalogue defines or a registered
// handler, and 1 for one it does not know (reported once as a notice).
using WfMethodRunner = std::function<Rc(const std::string &method, const std::string &options)>;
void WFR_SetMethodRunner(WfMethodRunner runner);
[[nodiscard]] Rc WFR_RunMethod(const std::string &method, const std::string &options);
// Hands the current EO to its exception handling ("WkflEoExptnHdlr", no
// options). The handler reports its own failures; the router goes on.
void WFR_RunExceptionHandler();

// Ends what is left open where the router goes on either way: rc 1 commits,
// another rolls back. A failed commit is reported (and rolled back) there.
// Nothing when no transaction is open.
void WFR_EndOpenWork(Rc rc = RC_OK);

// One cycle: every 100th cycle first the frozen-packet repair, then the
// ready packets of this host one by one; a packet that fails is recorded and
// the cycle goes on with the next. A call while a cycle runs returns at once.
void AWFD_MAIN_Listen();
// Asked between packets (everything committed): true ends the cycle there
// (a stop); the check may also wait there (a pause).
void WFR_SetSafePoint(std::function<bool()> check);
// Number of packets the last cycle processed (a failed one included).
[[nodiscard]] int WFR_LastCycleCount();

// This host's ready packets (PSTATE 0, STATUS 1), in the database's order.
// 1 some, 5 none, else the failure.
[[nodiscard]] Rc S_ReadDB(std::vector<EoPacket> &packets);

// Processes one packet inside the router's transaction; the caller commits
// or, on a failure, rolls back and fails the packet (S_FailPacket).
[[nodiscard]] Rc S_ProcessCurrentPacket(EoPacket &packet);
// A failed packet: return code 3 on its line, its step's exit stamped,
// PSTATE 0, the failure recorded (WFR_RecordFailure of wf_router_state.h);
// committed.
void S_FailPacket(const EoPacket &packet);

// The setup value WKFL_RETRY_LIMIT, else (unset or not a positive number) 10.
[[nodiscard]] int WFR_RetryLimit();

// 1 started in this visit (finish it), 5 not started (start it), 3 the step
// row is missing (S-3103-WKFL-INVALID_STEP_ID).
[[nodiscard]] Rc S_Is_PacketCompleted(const EoPacket &packet);

// The compare-and-set lock: PSTATE 0 -> 1 of an active packet. 1 taken; 5
// taken by someone else, or ended, or not active; else the failure.
[[nodiscard]] Rc WFR_TakePacket(const EoPacket &packet);
// Any PSTATE but 2 -> state. 1; 3 (no message) when the thread has ended.
[[nodiscard]] Rc WFR_SetPacketState(const EoPacket &packet, PacketState state);

[[nodiscard]] Rc AWFD_UpdateEoRouteStep_ArrivalTimeStamp(const std::string &eo, const std::string &route,
                                                         const std::string &step);
[[nodiscard]] Rc AWFD_UpdateEoRouteStep_ExitTimeStamp(const std::string &eo, const std::string &route,
                                                      const std::string &step);

// The repair of packets that nobody works on (run at start and every
// hundredth cycle): a packet in process at a step that counts as not
// started is released; a started system or tool step whose worker has ended
// without releasing it is released with return code 3 (never run twice); a
// user step, or one whose worker still runs, is left alone. Lines go to
// "FrozenEOs.dat" in the workflow folder. Commits.
void S_FixFrozenEos();

// EOs of STATUS 1 whose packets on this host have all ended are closed
// again (a close that a stop or a failure cut short). Commits.
void WFR_ReclosePendingEos();

// Step exit and the next packet (wf_router_exit.cpp).
[[nodiscard]] Rc S_ExitCurrentStep(EoPacket &packet);
void S_ComputeNextPacket(EoPacket &packet);
[[nodiscard]] Rc S_AccomplishedEo(const std::string &eo, const std::string &route);

// Start of a step by type (wf_router_steps.cpp). A program to start after
// the commit is left in *spawn (argument vector, empty when none).
struct WfSpawn {
    std::vector<std::string> args;
    std::string packet_key; // the worker record's name
    std::string interface_file;
    int record_fd = -1;    // the worker record, locked until the worker has it
    std::string wake_host; // a host to wake up once the step's changes have committed
};
[[nodiscard]] Rc S_ProcessUserPacket(const EoPacket &packet);
void S_MailToUserOnStep(const EoPacket &packet);
[[nodiscard]] Rc S_ProcessSystemPacket(const EoPacket &packet, WfSpawn &spawn);
[[nodiscard]] Rc S_ProcessToolPacket(EoPacket &packet, WfSpawn &spawn);
// Hands the packet to the transport step's host; the host to wake up goes
// into spawn.wake_host, woken only after the move has committed.
[[nodiscard]] Rc S_ProcessTransportPacket(const EoPacket &packet, WfSpawn &spawn);

// The tool step's row and option string. 1; 3 after E-3104 or a missing row.
[[nodiscard]] Rc S_GetCurrentTool(const EoPacket &packet, std::string &tool, std::string &options);
// "LOG_FILE" values get the EO id built in.
[[nodiscard]] std::string S_AddEoIdToFileName(const std::string &file, const std::string &eo);
// The step wrapper's argument vector for a system step: svcwrap, the
// connection text without its password, EO_ID, ROUTE_ID, INSTR_ID, THREAD_ID
// and the command. 1; 3 after E-2191-WKFL-STEP_ARG_TOO_LONG when a part
// is longer than 124 characters.
[[nodiscard]] Rc SvcWrapCmdLine(const EoPacket &packet, const std::string &command, std::vector<std::string> &args);
// The text of the workflow interface file for the tool: the blocks
// "^*^CNCT_DATA" (connection without its password, the current project),
// "^*^WF_STEP_ID" (EO_ID, ROUTE_ID, STEP_ID, INSTR_ID, THREAD_ID) and
// "^*^WF_TOOL" (tool, options), then "'^'*'^'*'^'"; each line without
// trailing blanks and ended by a line feed.
[[nodiscard]] std::string WorkflowIntrfFile(const EoPacket &packet, const std::string &tool, const std::string &options);
// Writes the workflow interface file (0600, O_EXCL, a random name in the
// workflow folder) for the tool; its path in *path. 1 or 3.
[[nodiscard]] Rc S_WF_PutCnctDataToWorker(const EoPacket &packet, const std::string &tool, const std::string &options,
                                          std::string &path);
// The command of a system step as svcwrap takes it: the text split into
// arguments first, then the first "&EO_ID" and the first "&STEP_ID" of the
// arguments replaced by the values, each value inside its argument whatever
// it holds (quotes, blanks), then joined so that svcwrap's split gives back
// exactly those arguments. 1; 3 after E-2005-EXEC-ERROR when the text itself
// leaves a quote open.
[[nodiscard]] Rc WFR_SystemCommand(const std::string &text, const std::string &eo, const std::string &step,
                                   std::string &command);

// The approval deadline of a user step: now (date YYYYMMDD, time HHMMSS)
// plus duration in unit (0 hours, 1 days, 2 weeks, 3 months). Out: the
// deadline date and time HHMM.
void WFR_Deadline(long date, long time, long duration, short unit, long &deadline_date, long &deadline_time);
