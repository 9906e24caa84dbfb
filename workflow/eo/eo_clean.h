// workflow/eo/eo_clean.h - cleaning a rejected engineering order (EO) back to a
// restart step: every step from the restart step to the end of the route is
// reset as if the EO had never passed it (arrival and exit unset, RESPONSE 0,
// RETURN_CODE -999, JUST_ARRIVED_FLAG "*" on its user rows), the packets
// standing there are removed, the first workflow-context row of each event
// step on the way is removed, and a new packet is put on the restart step and,
// when that step lies inside a forked thread, on the first main-thread step
// reached after it. The EO and its packets then become active.
//
// When the restart step is the step right after the rejecting step, only the
// rejecting step's packet is freed (PSTATE 0) and its line made not run.
//
// The walks follow the map list (pairs of a step and the step after it,
// ordered by step, so a fork's two pairs stand together) and stop at a step
// met again on the same path with W-0533-WRKF-MAP_LOOP; a step reached a
// second time over a join is not walked again. A packet whose thread has
// ended (PSTATE 2) is never freed.
//
// Runs in the caller's transaction (workflow/route.h); the caller commits
// only on 1.
#pragma once

#include "core/result.h"

#include <set>
#include <string>
#include <vector>

struct Array;
struct MDscEl;

// key: a descriptor holding EO_ID and ROUTE_ID (E-3054-COMM-OBLIG_ATTR and 3
// otherwise, nothing written). 1, or the first failure; 3 with
// E-3054-COMM-OBLIG_ATTR when no workflow host is known (DEFAULT_WFD_HOST,
// else the current host).
[[nodiscard]] Rc DCOM_WRKF_CleanWF(const MDscEl *key, const char *eo, const char *route, const char *reject_step,
                                   const char *restart_step);

namespace wf {

// The state of one clean: the EO, its map list and what the walks met.
struct CleanRun {
    std::string eo, route;
    Array *map = nullptr;            // borrowed
    std::vector<std::string> events; // event steps met, in order
    std::set<std::string> cleaned;   // steps already reset
};

} // namespace wf

// Resets the steps from step to the end of the route. 1 (also when a walk
// ends at a missing row), or the failure.
[[nodiscard]] Rc clean_threads(wf::CleanRun &run, const std::string &step, std::set<std::string> path = {});
// Removes the packet of the step's thread standing at the step. 1, or the failure.
[[nodiscard]] Rc remove_current_step(wf::CleanRun &run, const std::string &step);
// Notes the step when it is an event step ("WkFl_InitEvent"). 1; 5 when the
// step has no tool row.
[[nodiscard]] Rc undo_event(wf::CleanRun &run, const std::string &step);
// From the restart step to the first main-thread step: a new packet (PSTATE
// 0, STATUS 1, the host) is inserted there on "MAINthread" unless that step
// is the restart step itself. 1 when a main-thread step was reached; 5 when
// none was; else the failure.
[[nodiscard]] Rc insert_join_stp_to_curr(wf::CleanRun &run, const std::string &restart, const std::string &host);
