// vaultsvc/vs_settings.cpp - reading and first writing of the server's settings.
#include "vaultsvc/vs_settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const default_text = "[VDServer]\n"
                                 "Password=Torv\n"
                                 "Port=4800\n"
                                 "Protocol=0\n"
                                 "Socket=/run/vdserver/vdserver.sock\n"
                                 "Group=\n"
                                 "Roots=\n"
                                 "IoTimeout=60\n"
                                 "StopWait=10\n"
                                 "AllowActivate=0\n"
                                 "WorldAccess=0\n"
                                 "SyncWrites=1\n";

std::string trim(const std::string &s)
{
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool to_int(const std::string &text, int lo, int hi, int *out)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi)
        return false;
    *out = static_cast<int>(v);
    return true;
}

} // namespace

std::string vs_default_settings_path()
{
    const char *dir = std::getenv("VPDM_DIR");
    if (dir && *dir)
        return std::string(dir) + "/vdserver.ini";
    return "/etc/vpdm/vdserver.ini";
}

int vs_resolve_settings(VsSettings *s, std::string *error)
{
    s->group_id = -1;
    if (!s->group.empty()) {
        struct group *g = getgrnam(s->group.c_str());
        if (!g) {
            *error = "Unknown group \"" + s->group + "\" in the settings";
            return 3;
        }
        s->group_id = g->gr_gid;
    }
    std::vector<std::string> resolved;
    for (const std::string &root : s->roots) {
        if (root.empty())
            continue;
        char buf[PATH_MAX];
        if (root[0] != '/' || !realpath(root.c_str(), buf)) {
            s->warnings.push_back("Root \"" + root + "\" is not an existing absolute folder; it is ignored");
            continue;
        }
        std::string r = buf;
        while (r.size() > 1 && r.back() == '/')
            r.pop_back();
        resolved.push_back(r);
    }
    s->roots = resolved;
    if (s->roots.empty())
        s->warnings.push_back("No vault roots are set: every request for a path is refused");
    if (s->password == VS_DEFAULT_PASSWORD)
        s->warnings.push_back("The vault server runs with the default password; set Password in its settings");
    return 0;
}

int vs_load_settings(const std::string &path, VsSettings *s, std::string *error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            *error = "Cannot read the settings file " + path + ": " + std::strerror(errno);
            return 3;
        }
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            *error = "Cannot create the settings file " + path + ": " + std::strerror(errno);
            return 3;
        }
        ssize_t want = static_cast<ssize_t>(std::strlen(default_text));
        bool ok = write(fd, default_text, static_cast<std::size_t>(want)) == want;
        if (close(fd) != 0)
            ok = false;
        if (!ok) {
            *error = "Cannot write the settings file " + path;
            return 3;
        }
    } else if (st.st_mode & 077) {
        s->warnings.push_back("The settings file " + path +
                              " holds the password but is readable by others; make it mode 0600");
    }

    std::ifstream in(path);
    if (!in) {
        *error = "Cannot read the settings file " + path;
        return 3;
    }
    std::map<std::string, std::string> values;
    std::string line, section;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            section = line;
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string::npos || section != "[VDServer]")
            continue;
        values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }

    auto get = [&](const char *key, const char *dflt) {
        auto it = values.find(key);
        return it == values.end() ? std::string(dflt) : it->second;
    };
    s->password = get("Password", VS_DEFAULT_PASSWORD);
    if (s->password.size() > 11) {
        *error = "Failed to get password from settings (longer than 11 characters)";
        return 3;
    }
    std::string port = get("Port", "4800");
    if (port.empty())
        port = "4800";
    if (!to_int(port, 0, 65535, &s->port)) {
        *error = "Failed to get port from settings";
        return 3;
    }
    if (!to_int(get("Protocol", "0"), 0, 9, &s->protocol)) {
        *error = "Failed to get protocol from settings";
        return 3;
    }
    s->socket_path = get("Socket", "/run/vdserver/vdserver.sock");
    s->group = get("Group", "");
    s->roots.clear();
    std::stringstream roots(get("Roots", ""));
    for (std::string r; std::getline(roots, r, ':');)
        if (!trim(r).empty())
            s->roots.push_back(trim(r));
    int flag = 0;
    if (!to_int(get("IoTimeout", "60"), 0, 86400, &s->io_timeout) ||
        !to_int(get("StopWait", "10"), 0, 3600, &s->stop_wait)) {
        *error = "IoTimeout and StopWait must be numbers of seconds";
        return 3;
    }
    if (!to_int(get("AllowActivate", "0"), 0, 1, &flag))
        return *error = "AllowActivate must be 0 or 1", 3;
    s->allow_activate = flag == 1;
    if (!to_int(get("WorldAccess", "0"), 0, 1, &flag))
        return *error = "WorldAccess must be 0 or 1", 3;
    s->world_access = flag == 1;
    if (!to_int(get("SyncWrites", "1"), 0, 1, &flag))
        return *error = "SyncWrites must be 0 or 1", 3;
    s->sync_writes = flag == 1;
    return vs_resolve_settings(s, error);
}
