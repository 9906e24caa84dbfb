// core/guard.cpp - the single-application guard over Unix-domain sockets.
//
// State (process-wide): the listening socket and its path, the conversation
// list (connected sockets to the other instances) and the count reached by
// the last broadcast. FIOB_IPC_Initiate runs once per process; a second call
// returns 1 without doing anything.
#include "core/guard.h"
#include "core/private_check.h"
#include "core/result.h"

#include "core/mess.h"
#include "core/trace.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Lets the running instances of one user find each other through sockets in a private folder.
// FIOB_IPC_Initiate takes a file lock, connects to the sockets that answer, opens its own
// listening socket and only then fills g_guard; the broadcast, the getters and FIOB_IPC_Terminate
// work from that state. Accepting connections is left to the holder of the listening descriptor.
// The state has no lock of its own, so calls from several threads need one outside.
struct GuardState {
    bool initiated = false;
    int listen_fd = -1;
    std::string socket_path;
    // Holds connections to instances that started earlier; one that starts later connects to our
    // listening socket and does not appear here. FIOB_IPC_Terminate closes the descriptors.
    std::vector<int> conversations;
    int reached = 0;
};

GuardState g_guard;

// Registered format number of the service's notices.
constexpr unsigned kFormat = 0xC0DE;

bool make_address(const std::string &path, sockaddr_un *addr)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // The terminating zero must fit too: with the 108 bytes of sun_path on Linux, 107 characters
    // is the longest path.
    if (path.size() >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The private folder must be ours alone: a real directory, owned by us, with
// no access for others.
bool private_dir_ok(const std::string &dir)
{
    ::mkdir(dir.c_str(), 0700);
    // The result of mkdir is not needed, because an existing folder is the usual case and a
    // missing one fails here. lstat looks at the name itself, so a link to a folder is seen as a
    // link.
    struct stat st;
    return ::lstat(dir.c_str(), &st) == 0 && private_fault(st, PrivateKind::Folder) == nullptr;
}

int connect_to(const std::string &path)
{
    sockaddr_un addr;
    if (!make_address(path, &addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Connects to every live instance in the folder; removes sockets that no
// process listens on any more.
std::vector<int> find_instances(const std::string &dir)
{
    std::vector<int> found;
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return found;
    const std::string prefix = std::string(IPC_SERVICE_NAME) + ".";
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        // The lock file shares the prefix but is no socket. Linux refuses a connect to a plain
        // file, so without this test the lock would be removed like a dead socket.
        if (name.compare(0, prefix.size(), prefix) != 0 || name == prefix + "lock")
            continue;
        const std::string path = dir + "/" + name;
        const int fd = connect_to(path);
        if (fd >= 0)
            found.push_back(fd);
        else if (errno == ECONNREFUSED || errno == ENOENT)
            ::unlink(path.c_str());
    }
    ::closedir(d);
    return found;
}

int listen_at(const std::string &path)
{
    sockaddr_un addr;
    if (!make_address(path, &addr))
        return -1;
    ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Between bind and listen a connect is refused, which find_instances would take for a dead
    // instance. The caller's lock keeps other instances from scanning at that moment.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string ipc_socket_dir()
{
    if (const char *run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        return std::string(run) + "/vpdm";
    return "/tmp/vpdm-" + std::to_string(::getuid());
}

Rc FIOB_IPC_Initiate()
{
    TraceScope trace("FIOB_IPC_Initiate");
    if (g_guard.initiated)
        return RC_OK;
    const std::string dir = ipc_socket_dir();
    if (!private_dir_ok(dir))
        return RC_FAILED;

    // Scan and register under one lock, so that instances starting together
    // see each other.
    const std::string lock_path = dir + "/" + IPC_SERVICE_NAME + ".lock";
    const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0)
        return RC_FAILED;
    // A signal can end the wait with EINTR; the lock is then asked for again.
    while (::flock(lock_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::vector<int> others = find_instances(dir);
    // Our own socket does not exist yet, so the list holds other instances only: one is accepted,
    // two make this process the third and end it.
    if (others.size() > 1) {
        for (int fd : others)
            ::close(fd);
        ::close(lock_fd);
        mess_report("E-3137-COMM-TOO_MNY_APPS", "", 0);
        mess_show_trans_messages();
        std::exit(1);
    }
    const std::string own = dir + "/" + IPC_SERVICE_NAME + "." + std::to_string(::getpid());
    // Listening must start before the lock is released, or the next instance could scan the folder
    // without finding this one.
    const int listen_fd = listen_at(own);
    ::close(lock_fd); // releases the lock
    if (listen_fd < 0) {
        for (int fd : others)
            ::close(fd);
        return RC_FAILED;
    }
    g_guard.initiated = true;
    g_guard.listen_fd = listen_fd;
    g_guard.socket_path = own;
    g_guard.conversations = std::move(others);
    // The broadcast reads g_guard, so the state has to be filled before this call.
    if (!g_guard.conversations.empty())
        FIOB_IPC_Broadcast(nullptr, 0, 0, IPC_ADVSTART);
    return RC_OK;
}

void FIOB_IPC_Broadcast(const void *data, std::size_t size, unsigned, unsigned transaction)
{
    TraceScope trace("FIOB_IPC_Broadcast");
    // A start notice without data is 12 bytes long: 1, 0xC0DE and 0.
    const std::uint32_t header[3] = {transaction, kFormat, static_cast<std::uint32_t>(size)};
    std::string frame(reinterpret_cast<const char *>(header), sizeof header);
    if (data && size)
        frame.append(static_cast<const char *>(data), size);
    g_guard.reached = 0;
    // Only a frame sent whole counts as reached. MSG_NOSIGNAL turns a closed peer into an error
    // instead of SIGPIPE, and such a peer stays in the list.
    for (int fd : g_guard.conversations)
        if (::send(fd, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()))
            ++g_guard.reached;
}

const char *FIOB_IPC_GetServiceHsz()
{
    return IPC_SERVICE_NAME;
}

const std::vector<int> *FIOB_IPC_GetConvList()
{
    return g_guard.conversations.empty() ? nullptr : &g_guard.conversations;
}

unsigned FIOB_IPC_GetFormat()
{
    return kFormat;
}

unsigned long FIOB_IPC_GetInstance()
{
    return g_guard.initiated ? static_cast<unsigned long>(::getpid()) : 0;
}

int FIOB_IPC_GetReached()
{
    return g_guard.reached;
}

int FIOB_IPC_GetListenFd()
{
    return g_guard.listen_fd;
}

void FIOB_IPC_Terminate()
{
    for (int fd : g_guard.conversations)
        ::close(fd);
    g_guard.conversations.clear();
    if (g_guard.listen_fd >= 0) {
        ::close(g_guard.listen_fd);
        ::unlink(g_guard.socket_path.c_str());
    }
    // The fresh state makes a second call harmless and lets FIOB_IPC_Initiate run again.
    g_guard = GuardState{};
}
