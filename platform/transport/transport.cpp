// platform/transport/transport.cpp - TCP and Unix-domain stream sockets.
#include "platform/transport/transport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Opens, accepts and connects TCP over IPv4 and Unix-domain stream sockets and moves whole buffers
// over them. A server listens and then accepts; a client connects, after resolving a host name
// where it has one; both then use the send and receive loops, with time limits if set. Functions
// that can fail return 0 or an error code and hand out a descriptor only on success, for the
// caller to close. IPv4 addresses and ports are passed in host byte order, and sockets are opened
// close-on-exec, so a program started by exec does not inherit them.
void set_nodelay(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool fill_unix_address(const std::string &path, sockaddr_un *addr)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // The path needs room for its terminating zero: with Linux's 108-byte sun_path, 107 characters
    // fit and 108 do not.
    if (path.empty() || path.size() >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

int fail_close(int fd)
{
    // Saved first because close may overwrite errno.
    int err = errno;
    close(fd);
    return err;
}

} // namespace

int tr_tcp_listen(int port, int backlog, int *fd, int *bound_port)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return errno;
    int one = 1;
    // Lets a restarted server bind its port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0)
        return fail_close(s);
    if (listen(s, backlog) < 0)
        return fail_close(s);
    // With port 0 the kernel picks a free port, and getsockname is how the caller learns which
    // one.
    if (bound_port) {
        socklen_t len = sizeof addr;
        if (getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len) < 0)
            return fail_close(s);
        *bound_port = ntohs(addr.sin_port);
    }
    *fd = s;
    return 0;
}

int tr_unix_listen(const std::string &path, int backlog, unsigned mode, long group, int *fd)
{
    sockaddr_un addr;
    if (!fill_unix_address(path, &addr))
        return ENAMETOOLONG;
    struct stat st;
    // lstat does not follow a symbolic link, so a link at this path is refused like an ordinary
    // file. An old socket file has to go because bind fails on an existing path.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return EEXIST; // never remove anything but a stale socket
        unlink(path.c_str());
    }
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return errno;
    // The socket file is created with the umask; narrow it first so that it
    // is never reachable with wider rights than asked for.
    mode_t old = umask(0177);
    int rc = bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    // The mask belongs to the whole process, so it is put back before the result is looked at.
    // umask leaves errno alone, so bind's error is still there for fail_close.
    umask(old);
    if (rc < 0)
        return fail_close(s);
    // The group is set while the file still has mode 0600, so the group rights in mode never apply
    // to the wrong group. A negative group skips this step, and the uid of -1 leaves the owner
    // unchanged.
    if (group >= 0 && chown(path.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(group)) < 0) {
        int err = errno;
        unlink(path.c_str());
        close(s);
        return err;
    }
    // Clients can connect only after listen, by which time group and mode are final. From bind
    // onwards the file is this call's own, so a failure removes it.
    if (chmod(path.c_str(), mode) < 0 || listen(s, backlog) < 0) {
        int err = errno;
        unlink(path.c_str());
        close(s);
        return err;
    }
    *fd = s;
    return 0;
}

int tr_accept(int listen_fd, int *fd, unsigned *peer_ipv4)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int s = accept4(listen_fd, reinterpret_cast<sockaddr *>(&addr), &len, SOCK_CLOEXEC);
    if (s < 0)
        return errno;
    if (peer_ipv4)
        *peer_ipv4 = 0;
    // Only TCP peers have an address to report and a Nagle delay to turn off; for a Unix-domain
    // peer *peer_ipv4 stays 0.
    if (addr.ss_family == AF_INET) {
        set_nodelay(s);
        if (peer_ipv4)
            *peer_ipv4 = ntohl(reinterpret_cast<sockaddr_in *>(&addr)->sin_addr.s_addr);
    }
    *fd = s;
    return 0;
}

int tr_tcp_connect(unsigned ipv4, int port, int *fd)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return errno;
    // Without this, small writes could be held back until earlier data is acknowledged.
    set_nodelay(s);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(ipv4);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    while (connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0) {
        if (errno != EINTR)
            return fail_close(s);
    }
    *fd = s;
    return 0;
}

int tr_unix_connect(const std::string &path, int *fd)
{
    sockaddr_un addr;
    if (!fill_unix_address(path, &addr))
        return ENAMETOOLONG;
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return errno;
    if (connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0)
        return fail_close(s);
    *fd = s;
    return 0;
}

int tr_resolve_ipv4(const char *host, unsigned *ipv4)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    // A failure here returns a getaddrinfo code (EAI_...), not an errno value, so it needs
    // gai_strerror for its text. When a host has several addresses, the first in the list is used.
    int rc = getaddrinfo(host, nullptr, &hints, &res);
    if (rc != 0)
        return rc;
    if (!res)
        return EAI_NONAME;
    *ipv4 = ntohl(reinterpret_cast<sockaddr_in *>(res->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(res);
    return 0;
}

int tr_set_timeouts(int fd, int millis)
{
    timeval tv{};
    // 1500 ms becomes 1 s and 500000 µs. Zero turns the limits off. A limit applies to each send
    // or recv call, not to a whole buffer, and when it expires the loops below return EAGAIN.
    tv.tv_sec = millis / 1000;
    tv.tv_usec = (millis % 1000) * 1000;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) < 0)
        return errno;
    if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) < 0)
        return errno;
    return 0;
}

int tr_send_all(int fd, const void *buf, std::size_t len)
{
    const char *p = static_cast<const char *>(buf);
    while (len > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE, which would end the process by default.
        ssize_t n = send(fd, p, len, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // send may take only part of the data: if 4 of 10 bytes go out, the next turn starts at
        // byte 4 with 6 left. After an error the caller is not told how much was sent.
        p += n;
        len -= static_cast<std::size_t>(n);
    }
    return 0;
}

int tr_recv_all(int fd, void *buf, std::size_t len)
{
    char *p = static_cast<char *>(buf);
    while (len > 0) {
        // Even with MSG_WAITALL a signal or a time limit can cut a read short, so the loop asks
        // for the rest.
        ssize_t n = recv(fd, p, len, MSG_WAITALL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Zero means that the peer closed its side before len bytes had arrived. It is reported as
        // an error so that a short buffer is not taken for a full one.
        if (n == 0)
            return ECONNRESET;
        p += n;
        len -= static_cast<std::size_t>(n);
    }
    return 0;
}

void tr_close(int fd)
{
    // A negative descriptor is ignored, so clean-up code may pass one that was never opened.
    if (fd >= 0)
        close(fd);
}
