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
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The file a first start writes; the password line is added to it.
const char *const default_text = "[VDServer]\n"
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

const char *const section_name = "[VDServer]";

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

// The values of the server's section of a settings text (the last of a
// repeated key).
std::map<std::string, std::string> section_values(const std::string &text)
{
    std::map<std::string, std::string> values;
    std::istringstream in(text);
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
        if (eq == std::string::npos || section != section_name)
            continue;
        values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return values;
}

// A password of letters and digits from the kernel's random source; "" when
// it gives none.
std::string generated_password()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr unsigned kSize = sizeof alphabet - 1;
    std::string password;
    while (password.size() < VS_GENERATED_PASSWORD_LENGTH) {
        unsigned char bytes[32];
        const ssize_t got = getrandom(bytes, sizeof bytes, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return "";
        }
        for (ssize_t i = 0; i < got && password.size() < VS_GENERATED_PASSWORD_LENGTH; ++i)
            if (bytes[i] < 256 / kSize * kSize) // no letter more likely than another
                password += alphabet[bytes[i] % kSize];
    }
    return password;
}

// text with its server section's password set: the section's password lines
// replaced by one, or one added behind the section's head (and the section
// added when the text has none).
std::string with_password(const std::string &text, const std::string &password)
{
    std::istringstream in(text);
    std::string out, line, section;
    bool placed = false;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (!t.empty() && t[0] == '[') {
            section = t;
            out += line + "\n";
            if (section == section_name && !placed) {
                out += "Password=" + password + "\n";
                placed = true;
            }
            continue;
        }
        const std::size_t eq = t.find('=');
        if (section == section_name && eq != std::string::npos && trim(t.substr(0, eq)) == "Password")
            continue; // the one written behind the head stands for it
        out += line + "\n";
    }
    if (!placed)
        out += std::string(section_name) + "\nPassword=" + password + "\n";
    return out;
}

// Writes text to fd (made 0600), synced and closed. False with errno set.
bool write_private(int fd, const std::string &text)
{
    bool ok = fchmod(fd, 0600) == 0;
    for (std::size_t at = 0; ok && at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        at += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && fsync(fd) == 0;
    const int err = errno;
    ok = close(fd) == 0 && ok;
    if (!ok && err != 0)
        errno = err;
    return ok;
}

// Replaces the file at path whole with text: a temporary file beside it
// (0600), synced, renamed over it, the folder synced. A folder the server
// may not write in (a settings file of its own in /etc/vpdm) has the file
// rewritten in place instead. 0, or 3 with *error.
int write_settings_file(const std::string &path, const std::string &text, std::string *error)
{
    std::vector<char> temp(path.begin(), path.end());
    for (char c : std::string(".XXXXXX"))
        temp.push_back(c);
    temp.push_back('\0');
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        const int own = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
        if (own >= 0 && write_private(own, text))
            return 0;
    }
    if (fd < 0) {
        *error = "Cannot write the settings file " + path + ": " + std::strerror(errno);
        return 3;
    }
    bool ok = write_private(fd, text);
    ok = ok && rename(temp.data(), path.c_str()) == 0;
    const int err = errno;
    if (!ok) {
        unlink(temp.data());
        *error = "Cannot write the settings file " + path + ": " + std::strerror(err);
        return 3;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // The rename is durable only once the folder is synced; a file system
    // that cannot sync folders (EINVAL) keeps it as well as it can.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        const bool synced = fsync(dir) == 0 || errno == EINVAL;
        const int sync_err = errno;
        close(dir);
        if (!synced) {
            *error = "Cannot write the settings file " + path + ": " + std::strerror(sync_err);
            return 3;
        }
    }
    return 0;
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
    return 0;
}

int VS_ReadSettings(const std::string &path, VsSettings *s, std::string *error)
{
    struct stat st {};
    std::string text;
    const bool exists = stat(path.c_str(), &st) == 0;
    if (!exists) {
        if (errno != ENOENT) {
            *error = "Cannot read the settings file " + path + ": " + std::strerror(errno);
            return 3;
        }
        text = default_text;
    } else {
        std::ifstream in(path);
        if (!in) {
            *error = "Cannot read the settings file " + path;
            return 3;
        }
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    const bool open_to_others = exists && (st.st_mode & 077) != 0;
    std::map<std::string, std::string> values = section_values(text);
    if (values["Password"].empty()) {
        // No password shipped: the first start makes one and keeps it in the file.
        const std::string password = generated_password();
        if (password.empty()) {
            *error = std::string("Cannot generate a password for the settings file: ") + std::strerror(errno);
            return 3;
        }
        text = with_password(text, password);
        if (write_settings_file(path, text, error) != 0)
            return 3;
        values["Password"] = password;
        s->notices.push_back("The vault server generated its password and wrote it into " + path +
                             " (mode 0600); give the same text to the clients (vault.password)");
    } else if (open_to_others) {
        s->warnings.push_back("The settings file " + path +
                              " holds the password but is readable by others; make it mode 0600");
    }

    auto get = [&](const char *key, const char *dflt) {
        auto it = values.find(key);
        return it == values.end() ? std::string(dflt) : it->second;
    };
    s->password = get("Password", "");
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
