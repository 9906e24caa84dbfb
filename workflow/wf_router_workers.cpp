// workflow/wf_router_workers.cpp - worker records: a lock file per packet
// whose descriptor the worker inherits.
#include "workflow/wf_router_workers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "core/mess.h"
#include "core/result.h"
#include "workflow/wf_router.h"

// Ties each worker process to a lock file named after its packet, so that the state of the lock
// shows whether the worker lives. WFR_StartWorker locks the file and spawns the worker with the
// open descriptor; WFR_WorkerRunning probes the same file by trying to lock it. The set of child
// pids serves only to reap ended processes, so the probe also works for workers of an earlier
// router.
extern char **environ;

namespace {

std::set<pid_t> g_children;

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

// Two hex digits per byte, parts joined by '-', which is no hex digit: "A1", "R", "T" give
// "4131-52-54". An empty EO adds no leading dash: "52-54".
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

short WFR_StartWorker(const std::vector<std::string> &args, const std::string &key, int *pid)
{
    const std::string folder = records_folder();
    if (args.empty() || folder.empty())
        return static_cast<short>(
            mess_report("E-2195-WKFL-SPAWN", "RouteHost", 2, args.empty() ? "" : args[0].c_str(), "no record"));
    const std::string path = folder + key;
    // Without O_CLOEXEC: the worker inherits the locked descriptor.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    // The non-blocking lock refuses a second worker while the packet's first one still holds the
    // file.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        return static_cast<short>(
            mess_report("E-2195-WKFL-SPAWN", "RouteHost", 2, args[0].c_str(), std::strerror(err)));
    }
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A new session detaches the worker; the empty mask and default handlers keep it from
    // inheriting signals the router blocks or ignores.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    pid_t child = -1;
    // The flock belongs to the open file description, which the child shares, so closing fd here
    // unlocks only if the spawn failed.
    const int err = posix_spawnp(&child, args[0].c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    ::close(fd); // the child keeps the lock
    if (err != 0)
        return static_cast<short>(
            mess_report("E-2195-WKFL-SPAWN", "RouteHost", 2, args[0].c_str(), std::strerror(err)));
    g_children.insert(child);
    if (pid != nullptr)
        *pid = child;
    return RC_OK;
}

bool WFR_WorkerRunning(const std::string &key)
{
    WFR_ReapWorkers();
    const std::string folder = records_folder();
    if (folder.empty())
        return false;
    const int fd = ::open((folder + key).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A lock gained by this probe goes again with the close.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

void WFR_ReapWorkers()
{
    for (auto it = g_children.begin(); it != g_children.end();) {
        int st = 0;
        // Waits on known pids only, leaving the exit status of other children alone.
        if (::waitpid(*it, &st, WNOHANG) == *it)
            it = g_children.erase(it);
        else
            ++it;
    }
}
