// vaultsvc/vs_settings.h - the vault server's settings file.
//
// An INI file (section "[VDServer]") in place of the original's registry key.
// A missing file is created with the defaults at mode 0600; a missing value
// takes its default. There is no default password: a file without one (or
// with an empty one) gets a random password of 11 letters and digits written
// into it at the first start (the file rewritten whole at mode 0600, its
// other lines kept), and the start says which file holds it. A file that
// others may read is warned about at start. The password is never logged.
//
//   Password=              the password every request must carry (<= 11)
//   Port=4800              TCP port (0: an ephemeral port)
//   Protocol=0             0 TCP, 2 Unix-domain socket (1, SPX, is refused)
//   Socket=/run/vdserver/vdserver.sock   the socket of protocol 2
//   Group=                 group of the socket (mode 0660) and of vault files
//   Roots=                 folders requests may touch, separated by ':'
//   IoTimeout=60           seconds a connection may stay silent
//   StopWait=10            seconds a stop waits for running requests
//   AllowActivate=0        1 lets operation 9 run command lines
//   WorldAccess=0          1 gives "everyone" rights to other users too
//   SyncWrites=1           fsync stored files before their final status
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The length of a generated password (the most the request's field holds).
constexpr std::size_t VS_GENERATED_PASSWORD_LENGTH = 11;

struct VsSettings {
    std::string password;
    int port = 4800;
    int protocol = 0;
    std::string socket_path = "/run/vdserver/vdserver.sock";
    std::string group;
    long group_id = -1;             // resolved from group; -1 none
    std::vector<std::string> roots; // resolved (realpath), without trailing '/'
    int io_timeout = 60;
    int stop_wait = 10;
    bool allow_activate = false;
    bool world_access = false;
    bool sync_writes = true;
    std::vector<std::string> warnings; // said at start (never holding the password)
    std::vector<std::string> notices;  // likewise, not faults (where a generated password went)
};

// Reads (creating when missing) the settings file, giving it a generated
// password when it holds none. 0, or 3 with *error set.
int VS_ReadSettings(const std::string &path, VsSettings *settings, std::string *error);
// Resolves group and roots of settings filled by hand (tests). 0 or 3.
int vs_resolve_settings(VsSettings *settings, std::string *error);
// The default settings path: "VPDM_DIR"/vdserver.ini, else /etc/vpdm/vdserver.ini.
std::string vs_default_settings_path();
