// workflow/router/wf_router_log.h - the log-line writer of the workflow service
// ("WFD_Mail.log", "FrozenEOs.dat"): up to five texts, with or without a
// time stamp, appended to a file of the work folder (the router's workflow
// folder, which the service also makes "VPDM_WRK_DIR"; else "VPDM_WRK_DIR"). A file that cannot be opened loses the
// entry.
#pragma once

#include <initializer_list>
#include <string>

void EWFD_WriteLog(const char *file, std::initializer_list<std::string> texts, bool time_stamp);
// The path of a file of the work folder ("" when there is no folder).
[[nodiscard]] std::string WFR_WorkPath(const char *file);
