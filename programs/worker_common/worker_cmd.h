// worker_cmd.h - running the command of a step and waiting for it.
//
// The command line is split into an argument vector (quotes group, as
// platform/proc splits) and started with posix_spawn: no shell ever sees
// it. Its exit status decides: 0 is success; any other status, or death by a
// signal, is a failure that is reported with the status, so that the step
// goes to exception handling rather than on as if it had worked.
#pragma once

#include "core/result.h"

#include <string>

#include <sys/types.h>

// Starts a command line split as above, detached or to be waited for: 0, or
// the errno why it could not start (ENOENT for a line without a word).
int worker_start(const std::string &command, bool detached, pid_t *pid);

// 1 the command ran and ended with 0; 3 it could not be started
// (E-2005-EXEC-ERROR) or ended otherwise (E-2130-WKFL-CMD_EXIT_STATUS with
// "status" or "signal", the number and the command). area names the program.
// On 3, *ending (when given) says how it ended, for the step's history:
// "ended with exit status N", "ended with signal N" or "could not be
// started: <reason>".
[[nodiscard]] Rc worker_run_and_wait(const std::string &command, const char *area, std::string *ending = nullptr);
