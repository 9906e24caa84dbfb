// workflow/router/wf_router_lock.h - one router per host: an exclusive lock on
// "router.lock" in the workflow folder, held as long as the process runs.
#pragma once

#include "core/result.h"

#include <string>

// Takes the lock. 1; 3 after E-2193-WKFL-ROUTER_RUNNING when another router
// holds it (or the file cannot be made).
[[nodiscard]] Rc WFR_TakeHostLock(const std::string &folder);
// Releases it (also at exit, by the system).
void WFR_ReleaseHostLock();

// The workflow folder must be a directory of mode 0700 owned by this
// process's user. 1; 3 after E-2194-WKFL-BAD_FOLDER.
[[nodiscard]] Rc WFR_CheckFolder(const std::string &folder);
