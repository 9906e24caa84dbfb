// workflow/router/wf_router_workers.cpp - worker records: a lock file per packet
// whose descriptor the worker inherits.
#include "workflow/router/wf_router_workers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/mess.h"
#include "core/result.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_router_state.h"

extern char **environ;

namespace {

constexpr const char *kRecordVariable = "VPDM_WORKER_RECORD";

std::string records_folder()
{
    std::string folder = WFR_Config().folder;
    if (folder.empty())
        return std::string();
    if (folder.back() != '/')
        folder += '/';
    folder += "workers";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    return folder + "/";
}

} // namespace

std::string WFR_WorkerKey(const std::string &eo, const std::string &route, const std::string &thread)
{
    static const char digits[] = "0123456789abcdef";
    std::string key;
    for (const std::string *part : {&eo, &route, &thread}) {
        if (!key.empty())
            key += '-';
        for (unsigned char c : *part) {
            key += digits[c >> 4];
            key += digits[c & 15];
        }
    }
    return key;
}

int WFR_PrepareWorker(const std::string &key)
{
    const std::string folder = records_folder();
    const std::string path = folder + key;
    // Without O_CLOEXEC: the worker inherits the locked descriptor.
    // Emptied only once locked: a record still locked is a live worker's.
    const int fd = folder.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        mess_report("E-2195-WKFL-SPAWN", "RouteHost", 2, path.c_str(), std::strerror(err));
        return -1;
    }
    return fd;
}

Rc WFR_StartWorker(RouterState &state, const std::vector<std::string> &args, int record_fd, int *pid)
{
    if (args.empty() || record_fd < 0) {
        if (record_fd >= 0)
            ::close(record_fd);
        return mess_report("E-2195-WKFL-SPAWN", "RouteHost", 2, args.empty() ? "" : args[0].c_str(), "no record");
    }
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The environment with the record's descriptor named.
    const std::string record = std::string(kRecordVariable) + "=" + std::to_string(record_fd);
    std::vector<char *> env;
    const std::size_t prefix = std::strlen(kRecordVariable) + 1;
    for (char **e = environ; e != nullptr && *e != nullptr; ++e)
        if (std::strncmp(*e, record.c_str(), prefix) != 0)
            env.push_back(*e);
    env.push_back(const_cast<char *>(record.c_str()));
    env.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    pid_t child = -1;
    const int err = posix_spawnp(&child, args[0].c_str(), nullptr, &attr, argv.data(), env.data());
    posix_spawnattr_destroy(&attr);
    ::close(record_fd); // the child keeps the lock
    if (err != 0)
        return mess_report("E-2195-WKFL-SPAWN", "RouteHost", 2, args[0].c_str(), std::strerror(err));
    state.children.insert(child);
    if (pid != nullptr)
        *pid = child;
    return RC_OK;
}

Rc WFR_MarkWorkerStarted()
{
    const char *named = std::getenv(kRecordVariable);
    if (named == nullptr)
        return RC_OK;
    char *end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    struct stat st {};
    const bool usable = end != named && *end == '\0' && fd >= 0 && fd <= INT32_MAX &&
        ::fstat(static_cast<int>(fd), &st) == 0 && S_ISREG(st.st_mode);
    ::unsetenv(kRecordVariable);
    if (!usable)
        return mess_report("E-2195-WKFL-SPAWN", "worker", 2, named, "no record");
    // The descriptor stays open: its lock tells the router the worker lives.
    static const char mark[] = "started\n";
    const int record = static_cast<int>(fd);
    if (::write(record, mark, sizeof mark - 1) != static_cast<ssize_t>(sizeof mark - 1) || ::fsync(record) != 0) {
        const int err = errno;
        return mess_report("E-2195-WKFL-SPAWN", "worker", 2, "record", std::strerror(err));
    }
    return RC_OK;
}

WfWorkerState WFR_WorkerState(const std::string &key)
{
    WFR_ReapWorkers(WFR_State());
    const std::string folder = records_folder();
    const int fd = folder.empty() ? -1 : ::open((folder + key).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return WfWorkerState::ended;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return WfWorkerState::running;
    }
    // Only the worker's own mark says the step may have begun.
    char mark[16] = {};
    const ssize_t n = ::read(fd, mark, sizeof mark - 1);
    ::close(fd);
    return n > 0 && std::strncmp(mark, "started", 7) == 0 ? WfWorkerState::ended : WfWorkerState::never_started;
}

void WFR_ForgetWorker(const std::string &key)
{
    const std::string folder = records_folder();
    if (!folder.empty())
        (void)::unlink((folder + key).c_str()); // a record that is gone already is fine
}

void WFR_ReapWorkers(RouterState &state)
{
    for (auto it = state.children.begin(); it != state.children.end();) {
        int st = 0;
        if (::waitpid(*it, &st, WNOHANG) == *it)
            it = state.children.erase(it);
        else
            ++it;
    }
}
