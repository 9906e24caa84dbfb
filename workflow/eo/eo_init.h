// workflow/eo/eo_init.h - starting an engineering order (EO) on its own copy of
// a route: the checks, the first packets on the workflow host, the reset of
// the copy's run state and the EO made active.
//
// A second initiation starts over: every packet and workflow-context row of
// the EO goes before the new packets are written, so no thread of an earlier
// run runs again. Responses already given to attached documents and items
// are reset in place (RESPONSE 0, no response date and time): the attached
// tables hold one row per step and object revision, and the answers stay in
// the EO's history.
//
// Runs in the caller's transaction (workflow/route.h).
#pragma once

#include "core/result.h"

#include <string>

// 1 when the EO is initiated; 3 after W-0512-WRKF-NO_FLOWCHART (no copy of
// the route, or no EO id), W-0511-WRKF-INIT_MAP_NOT_COMPLT (the copy's map
// is not complete), E-0005-TRANS-REFERENCE_NOT_FOUND (a step names a user
// that does not exist), E-3054-COMM-OBLIG_ATTR (no workflow host); 3 without
// a message when no thread leaves the begin instruction; else the failure.
[[nodiscard]] Rc DCOM_WRKF_InitEO(const char *eo, const char *route);
// Every line RETURN_CODE -999, every step the unset arrival and exit, every
// user step JUST_ARRIVED_FLAG "*" and, when the copy has user steps, the
// answered attached documents and items pending again.
[[nodiscard]] Rc set_default_values_for_initiated_eo(const char *route, const char *eo);

namespace wf {
// The host whose workflow service takes new packets: the setup value
// DEFAULT_WFD_HOST (looked up for cls), else the current host. 1; 3 when
// neither names one (*host empty, nothing reported).
[[nodiscard]] Rc workflow_host(const char *cls, std::string &host);
} // namespace wf
