// cadbridge/cad_intrf.cpp - readers of the interface file of a CAD session
// ("cad_wrk.dat" in the integration directory, "proe_wrk.dat" in
// "VPDM_PROE_DIR"): records opened by "RELATION=<title>" lines, fields as
// NAME=VALUE lines.
//
// The file carries a user's name and stored password form, so it is read
// only when it is private to the caller (cad::open_private_file). The
// exported readers keep their first-match rules; the session-opening reads
// take the last USER and PROJ records. Values longer than 255 characters are
// not cut: they are not found. No value is ever written to the debug log.
#include "cadbridge/cad_intrf.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "cadbridge/cad_internal.h"

namespace cad {

namespace {

constexpr std::string_view kRelation = "RELATION=";

// The lines of a private file, line ends removed; over-long lines dropped.
bool private_lines(const std::string &path, std::vector<std::string> &lines)
{
    FILE *f = open_private_file(path);
    if (f == nullptr)
        return false;
    std::string line;
    bool long_line = false;
    while (read_line(f, line, long_line)) {
        if (long_line)
            continue;
        trim_line_end(line);
        lines.push_back(line);
    }
    std::fclose(f);
    return true;
}

bool fits(const std::string &value)
{
    if (value.size() <= kMaxLine)
        return true;
    debug("interface file value of %zu characters not taken\n", value.size());
    return false;
}

// The rule of get_param_from_interfacefile over the lines.
Status scan_value(const std::vector<std::string> &lines, std::string_view title, std::string_view name,
                  std::string &value)
{
    std::size_t at = 0;
    if (!title.empty()) {
        const std::string record = std::string(kRelation) + std::string(title);
        while (at < lines.size() && !starts_with(lines[at], record))
            ++at;
        if (at == lines.size())
            return 0;
        ++at;
    }
    bool found = false;
    for (; at < lines.size(); ++at) {
        const std::string &l = lines[at];
        if (!title.empty() && starts_with(l, kRelation))
            break;
        if (!starts_with(l, name))
            continue;
        std::size_t from = name.size();
        if (name.back() != '=' && from < l.size())
            ++from;
        const std::string v = rtrim(std::string_view(l).substr(std::min(from, l.size())));
        if (!found || !v.empty()) {
            value = v;
            found = true;
        }
        if (!v.empty())
            break;
    }
    return found ? 1 : 0;
}

} // namespace

void wipe(std::string &secret)
{
    volatile char *p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        p[i] = '\0';
    secret.clear();
}

Credentials::~Credentials() { wipe(password); }

bool read_session_credentials(const std::string &path, Credentials &out)
{
    std::vector<std::string> lines;
    if (!private_lines(path, lines))
        return false;
    std::string title;
    bool user_seen = false, proj_seen = false;
    for (const std::string &l : lines) {
        if (starts_with(l, kRelation)) {
            title = rtrim(std::string_view(l).substr(kRelation.size()));
            // A newer record replaces what an older one of its title gave.
            if (title == "USER") {
                user_seen = true;
                out.has_user = out.has_password = false;
                out.user.clear();
                wipe(out.password);
            } else if (title == "PROJ") {
                proj_seen = true;
                out.has_project = false;
                out.project.clear();
            }
            continue;
        }
        const std::size_t eq = l.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string_view field = std::string_view(l).substr(0, eq);
        std::string value = rtrim(std::string_view(l).substr(eq + 1));
        if (value.size() > kMaxLine)
            continue;
        if (title == "USER" && field == "USER_NAME" && !out.has_user) {
            out.user = value;
            out.has_user = true;
        } else if (title == "USER" && field == "PASSWORD" && !out.has_password) {
            out.password = value;
            out.has_password = true;
        } else if (title == "PROJ" && field == "PROJECT_ID" && !out.has_project) {
            out.project = value;
            out.has_project = true;
        }
        wipe(value);
    }
    for (std::string &l : lines)
        wipe(l);
    return user_seen && proj_seen;
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_GetParamFromInterfaceFile(const char *vendor, const char *title, const char *name,
                                                      char *out, int size)
{
    std::string path;
    std::vector<std::string> lines;
    if (title == nullptr || name == nullptr || !cad::interface_file_name(vendor, path) ||
        !cad::private_lines(path, lines))
        return 3;
    const std::string record = std::string(cad::kRelation) + title;
    const std::string prefix = std::string(name) + "=";
    std::size_t at = 0;
    while (at < lines.size() && !cad::starts_with(lines[at], record))
        ++at;
    Status rc = 3;
    for (++at; at < lines.size(); ++at) {
        if (cad::starts_with(lines[at], cad::kRelation))
            break;
        if (cad::starts_with(lines[at], prefix)) {
            rc = cad::copy_out(std::string_view(lines[at]).substr(prefix.size()), out, size) ? 1 : 3;
            break;
        }
    }
    for (std::string &l : lines)
        cad::wipe(l);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_GetUserName(const char *vendor, char *out, int size)
{
    return CAD_GetParamFromInterfaceFile(vendor, "USER", "USER_NAME", out, size);
}

CADBRIDGE_EXPORT Status CAD_GetPassword(const char *vendor, char *out, int size)
{
    return CAD_GetParamFromInterfaceFile(vendor, "USER", "PASSWORD", out, size);
}

CADBRIDGE_EXPORT Status CAD_GetProjectId(const char *vendor, char *out, int size)
{
    return CAD_GetParamFromInterfaceFile(vendor, "PROJ", "PROJECT_ID", out, size);
}

CADBRIDGE_EXPORT Status get_param_from_interfacefile(const char *file, const char *title, const char *name, char *out)
{
    std::vector<std::string> lines;
    if (file == nullptr || name == nullptr || *name == '\0' || out == nullptr || !cad::private_lines(file, lines))
        return 0;
    std::string value;
    Status rc = cad::scan_value(lines, cad::text_of(title), name, value);
    if (rc == 1 && !cad::fits(value))
        rc = 0;
    if (rc == 1)
        std::memcpy(out, value.c_str(), value.size() + 1);
    cad::wipe(value);
    for (std::string &l : lines)
        cad::wipe(l);
    return rc;
}

CADBRIDGE_EXPORT Status get_intrf_connection_data(const char *file, char *user, char *password, char *project)
{
    if (get_param_from_interfacefile(file, "", "USER_NAME", user) != 1 ||
        get_param_from_interfacefile(file, "", "PASSWORD", password) != 1 ||
        get_param_from_interfacefile(file, "", "PROJECT_ID", project) != 1)
        return 3;
    return 1;
}

CADBRIDGE_EXPORT Status GetParamFromInterfaceFile(const char *title, const char *name, char *out)
{
    std::string dir;
    if (!cad::env_folder("VPDM_PROE_DIR", dir)) {
        cad::warn("Error ! VPDM_PROE_DIR environment variable is not set.\n");
        return 0;
    }
    std::vector<std::string> lines;
    if (name == nullptr || out == nullptr || dir.empty() || !cad::private_lines(dir + "/proe_wrk.dat", lines))
        return 0;
    const std::string record = std::string(cad::kRelation) + cad::cstr(title);
    std::size_t at = 0;
    while (at < lines.size() && !cad::starts_with(lines[at], record))
        ++at;
    Status rc = 0;
    for (++at; at < lines.size(); ++at) {
        const std::string &l = lines[at];
        if (cad::starts_with(l, cad::kRelation))
            break;
        if (!cad::starts_with(l, name))
            continue;
        std::size_t from = std::strlen(name);
        if (from > 0 && name[from - 1] != '=' && from < l.size())
            ++from;
        const std::string v = cad::rtrim(std::string_view(l).substr(std::min(from, l.size())));
        if (cad::fits(v)) {
            std::memcpy(out, v.c_str(), v.size() + 1);
            rc = 1;
        }
        break;
    }
    for (std::string &l : lines)
        cad::wipe(l);
    return rc;
}

CADBRIDGE_EXPORT Status GetUser(const char *vendor, char *user, char *password)
{
    std::string path;
    if (!cad::interface_file_name(vendor, path))
        return 0;
    get_param_from_interfacefile(path.c_str(), "", "USER_NAME", user); // the password's read is the result
    return get_param_from_interfacefile(path.c_str(), "", "PASSWORD", password);
}

namespace {

FILE *&attribute_file()
{
    static FILE *f = nullptr;
    return f;
}

} // namespace

CADBRIDGE_EXPORT Status FindAttribute(const char *file, const char *name, char *out, short close_file)
{
    FILE *&kept = attribute_file();
    if (file != nullptr && *file != '\0') {
        if (kept != nullptr)
            std::fclose(kept);
        kept = std::fopen(file, "r");
        if (kept == nullptr) {
            PutMessage((std::string("The file ") + file + " does not exist").c_str(), 0);
            return 3;
        }
    }
    if (kept == nullptr || name == nullptr || out == nullptr)
        return 3;
    *out = '\0';
    std::rewind(kept);
    std::string line;
    bool long_line = false;
    Status rc = 0;
    while (rc == 0 && cad::read_line(kept, line, long_line)) {
        cad::trim_line_end(line);
        const std::size_t eq = line.find('=');
        if (line.size() > 99 || eq == std::string::npos || !cad::starts_with(line.substr(0, eq), name))
            continue;
        const std::string v = cad::rtrim(std::string_view(line).substr(eq + 1));
        std::memcpy(out, v.c_str(), v.size() + 1);
        if (!v.empty() || cad::starts_with(name, "PROJECT_ID"))
            rc = 1;
    }
    if (close_file == 1) {
        std::fclose(kept);
        kept = nullptr;
    }
    return rc;
}
