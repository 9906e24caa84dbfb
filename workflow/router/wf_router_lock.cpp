// workflow/router/wf_router_lock.cpp - the host's router lock and the folder check.
#include "workflow/router/wf_router_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/mess.h"
#include "core/private_check.h"
#include "core/result.h"

namespace {

// Keeps one router per host through an flock on an open descriptor: the lock lasts while g_lock_fd
// stays open, and -1 means that it is not held.
int g_lock_fd = -1;

} // namespace

Rc WFR_TakeHostLock(const std::string &folder)
{
    if (g_lock_fd >= 0)
        return RC_OK;
    const std::string path = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + "router.lock";
    // O_CLOEXEC keeps the descriptor out of the programs the router starts; an inherited copy
    // would hold the lock even after the router has ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return mess_report("E-2193-WKFL-ROUTER_RUNNING", "RouteHost", 1, path.c_str());
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return mess_report("E-2193-WKFL-ROUTER_RUNNING", "RouteHost", 1, path.c_str());
    }
    g_lock_fd = fd;
    return RC_OK;
}

void WFR_ReleaseHostLock()
{
    if (g_lock_fd >= 0)
        ::close(g_lock_fd);
    g_lock_fd = -1;
}

Rc WFR_CheckFolder(const std::string &folder)
{
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is judged as a link.
    if (::lstat(folder.c_str(), &st) != 0 || private_fault(st, PrivateKind::Folder) != nullptr)
        return mess_report("E-2194-WKFL-BAD_FOLDER", "RouteHost", 1, folder.c_str());
    return RC_OK;
}
