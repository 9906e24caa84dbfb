// vaultsvc/vdclient_internal.h - the client library's routines behind its
// exports (not exported from libVDClient.so).
#pragma once

#include <string>

constexpr const char *VDCA_DEFAULT_SOCKET = "/run/vdserver/vdserver.sock";

// Builds, sends and completes one request; the status (vdclient.h).
int VDCA_Request(int op, const char *source, const char *target, const char *server, const char *port,
                 const char *password, short protocol);

// The folder and the name joined: a '/' between them unless the folder is
// empty or already ends in a separator.
std::string VDCA_JoinPath(const char *dir, const std::string &name);
// Removes a local file: 0, -1 when it is missing (and for other failures),
// -2 when access is denied. The exports turn every failure into 24.
int VDCA_RemoveLocal(const std::string &path);
// Copies a local file through a temporary file beside the target, so the
// target is either untouched or complete: 0, 22 when either file cannot be
// opened, 14 on a failed read, 13 on a failed write.
int VDCA_CopyLocalFile(const std::string &source, const std::string &target);

// The IPv4 address of a TCP server text: four dotted numbers when its fourth
// character is '.', else the first address the host name resolves to. 0 or 103.
int VDCA_ResolveHost(const char *server, unsigned *ipv4);
// Opens the connection of one request on its transport into *fd: 0, 102
// when no socket can be had, 103 for an address that does not resolve, 104
// when the server does not answer.
int VDCA_Connect(const char *server, const char *port, short protocol, int *fd);
// The client's half of one exchange on an open connection: sends the
// request, carries the local file of operations 10, 11 and 12, and returns
// the final status (104 for a broken connection, 14 for a failed local read).
int VDCA_Exchange(int sock, int op, const unsigned char *request, int local_fd, bool *read_error);

// Exactly 20 lower-case hexadecimal digits (network and node number).
bool vdca_parse_ipx_address(const char *text);
// The Unix socket a local-transport server text names: the text itself when
// it holds a '/', else "VPDM_VS_SOCKET", else VDCA_DEFAULT_SOCKET.
std::string vdca_local_socket_path(const char *server);
