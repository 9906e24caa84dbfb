// worker_cmd.cpp - a step's command started from an argument vector and
// waited for, its exit status read.
#include "programs/worker_common/worker_cmd.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "platform/proc/spawn.h"

int worker_start(const std::string &command, bool detached, pid_t *pid)
{
    std::vector<std::string> args;
    int err = proc_split_command(command, args);
    if (err == 0 && args.empty())
        err = ENOENT;
    return err != 0 ? err : proc_start(args, detached, pid);
}

Rc worker_run_and_wait(const std::string &command, const char *area, std::string *ending)
{
    auto ended = [ending](const std::string &how) {
        if (ending != nullptr)
            *ending = how;
    };
    pid_t pid = 0;
    const int err = worker_start(command, false, &pid);
    if (err != 0) {
        ended(std::string("could not be started: ") + std::strerror(err));
        return mess_report("E-2005-EXEC-ERROR", area, 2, command.c_str(), std::strerror(err));
    }
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done < 0) {
        const int wait_error = errno;
        ended(std::string("could not be waited for: ") + std::strerror(wait_error));
        return mess_report("E-2005-EXEC-ERROR", area, 2, command.c_str(), std::strerror(wait_error));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return RC_OK;
    const bool signalled = WIFSIGNALED(status);
    const std::string number = std::to_string(signalled ? WTERMSIG(status) : WEXITSTATUS(status));
    ended(std::string(signalled ? "ended with signal " : "ended with exit status ") + number);
    return mess_report("E-2130-WKFL-CMD_EXIT_STATUS", area, 3, signalled ? "signal" : "status", number.c_str(),
                       command.c_str());
}
