// vaultsvc/vdclient_internal.h - the client library's routines behind its
// exports (not exported from libVDClient.so).
#pragma once

#include <string>

constexpr const char *VDCA_DEFAULT_SOCKET = "/run/vdserver/vdserver.sock";

// Builds, sends and completes one request; the status (vdclient.h).
int VDCA_Request(int op, const char *source, const char *target, const char *server, const char *port,
                 const char *password, short protocol);

// Exactly 20 lower-case hexadecimal digits (network and node number).
bool vdca_parse_ipx_address(const char *text);
// The Unix socket a local-transport server text names: the text itself when
// it holds a '/', else "VPDM_VS_SOCKET", else VDCA_DEFAULT_SOCKET.
std::string vdca_local_socket_path(const char *server);
