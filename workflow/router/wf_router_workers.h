// workflow/router/wf_router_workers.h - the router's record of the workers it
// started: one lock file per packet in "workers/" of the workflow folder,
// locked by the router and inherited by the worker, so the lock lasts
// exactly as long as the worker process. A restarted router tells from the
// lock whether a started system or tool step still has its worker.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct RouterState;

// The record's name of a packet (its EO, route and thread, hex-coded so no
// id becomes a path part).
[[nodiscard]] std::string WFR_WorkerKey(const std::string &eo, const std::string &route, const std::string &thread);

// Makes (or empties) the packet's record and locks it, before the start
// that hands the packet to a worker commits. The record's descriptor, or -1
// after E-2195-WKFL-SPAWN.
[[nodiscard]] int WFR_PrepareWorker(const std::string &key);

// After that commit: starts args[0] (PATH searched) detached with the
// record's lock inherited and its descriptor named in the environment
// variable VPDM_WORKER_RECORD, and closes the router's descriptor. 1 and
// *pid (kept among the state's children until collected); 3 after
// E-2195-WKFL-SPAWN.
[[nodiscard]] Rc WFR_StartWorker(RouterState &state, const std::vector<std::string> &args, int record_fd, int *pid);

// The worker's first act: marks its record "started" before it does any of
// the step's work, so that a restarted router tells a step that may have run
// from one that never began. Nothing when the worker was not started by a
// router (no VPDM_WORKER_RECORD); 3 after E-2195-WKFL-SPAWN when the mark
// cannot be written (the worker must then not run the step). The variable
// is removed, so the commands the worker runs leave the record alone.
[[nodiscard]] Rc WFR_MarkWorkerStarted();

// What became of the worker of a started step (the service's ended workers
// collected first).
enum class WfWorkerState {
    running,       // its lock is held
    never_started, // the record was made but no worker began the step (the router stopped)
    ended,         // its worker began the step and ended (or no record at all)
};
[[nodiscard]] WfWorkerState WFR_WorkerState(const std::string &key);

// The step is finished: its record goes.
void WFR_ForgetWorker(const std::string &key);

// Collects the state's ended workers (no zombies).
void WFR_ReapWorkers(RouterState &state);
