// platform/transport/transport.h - stream transports of the vault service:
// TCP over IPv4 (TCP_NODELAY on every connection) and Unix-domain stream
// sockets, in place of the original's TCP, SPX and named pipe.
//
// Plain POSIX, no dependency on the rest of the suite, so that the vault
// client library can be built from it on its own. Results are errno values
// (0 success); descriptors are owned by the caller (tr_close).
#pragma once

#include <cstddef>
#include <string>

// Listening sockets. tcp: every local IPv4 address, port (0: ephemeral, the
// chosen port is written to *bound_port). unix: the path is removed first when
// it is a socket, created with the given mode and, when group >= 0, that group.
int tr_tcp_listen(int port, int backlog, int *fd, int *bound_port);
int tr_unix_listen(const std::string &path, int backlog, unsigned mode, long group, int *fd);

// Accepts one connection (close-on-exec, TCP_NODELAY for TCP); peer_ipv4 gets
// the peer's IPv4 address in host order (0 for Unix sockets).
int tr_accept(int listen_fd, int *fd, unsigned *peer_ipv4);

// Connecting. tr_tcp_connect takes an address in host order.
int tr_tcp_connect(unsigned ipv4, int port, int *fd);
int tr_unix_connect(const std::string &path, int *fd);
// Looks a host name up (first IPv4 address, host order). 0 or an EAI_ code.
int tr_resolve_ipv4(const char *host, unsigned *ipv4);

// Send and receive timeouts of a connection in milliseconds (0: none).
int tr_set_timeouts(int fd, int millis);

// Sends all bytes (one send call in the usual case). 0 or errno.
int tr_send_all(int fd, const void *buf, std::size_t len);
// Receives exactly len bytes; a connection closed early gives ECONNRESET.
int tr_recv_all(int fd, void *buf, std::size_t len);

void tr_close(int fd);
