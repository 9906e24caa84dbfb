// workflow/wf_router_workers.h - the router's record of the workers it
// started: one lock file per packet in "workers/" of the workflow folder,
// locked by the router and inherited by the worker, so the lock lasts
// exactly as long as the worker process. A restarted router tells from the
// lock whether a started system or tool step still has its worker.
#pragma once

#include <string>
#include <vector>

// The record's name of a packet (its EO, route and thread, hex-coded so no
// id becomes a path part).
[[nodiscard]] std::string WFR_WorkerKey(const std::string &eo, const std::string &route, const std::string &thread);

// Starts args[0] (PATH searched) detached, holding the packet's record lock
// for its whole life. 1 and *pid; 3 after E-2195-WKFL-SPAWN.
[[nodiscard]] short WFR_StartWorker(const std::vector<std::string> &args, const std::string &key, int *pid);

// True while a worker started for the packet still runs (its lock is held).
[[nodiscard]] bool WFR_WorkerRunning(const std::string &key);

// Collects ended workers (no zombies).
void WFR_ReapWorkers();
