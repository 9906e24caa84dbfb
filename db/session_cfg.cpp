// db/session_cfg.cpp - the configuration file "veskpdm.cfg" that keeps the
// saved database connection (see db/session.h).
//
// The file is a text record file of layout 2 holding one record with the one
// field DATABASE: the line "DATABASE=" followed by the connection text
// scrambled into hexadecimal digits. A reader skips empty lines and "#"
// comment lines and takes the first record (its lines up to the next empty
// line). The file holds a secret: it is created with mode 0600 as a
// temporary file in the same folder and renamed over the old one.
#include "db/session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/files.h"
#include "core/mess.h"
#include "core/scramble.h"
#include "core/trace.h"

namespace {

constexpr const char *kField = "DATABASE";

short cfg_path(std::string *path)
{
    char dir[512] = {};
    if (get_fdir(dir) != 1) return 3;
    std::string p = dir;
    if (!p.empty() && p.back() != '/') p += '/';
    *path = p + SESSION_CFG_FILE;
    return 1;
}

short report_call(const char *call, const std::string &path)
{
    return static_cast<short>(mess_report("E-3056-COMM-ERR_RETURNED", "Session", 3, call, path.c_str(), std::strerror(errno)));
}

} // namespace

short get_db_connection(char **result)
{
    TraceScope trace("get_db_connection");
    std::string path;
    if (cfg_path(&path) != 1) return 3;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 5;
    std::string line;
    bool in_record = false;
    bool any_field = false;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        bool blank = line.find_first_not_of(' ') == std::string::npos;
        if (!line.empty() && line[0] == '#') continue;
        if (blank) {
            if (in_record) break;
            continue;
        }
        in_record = true;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        any_field = true;
        if (line.compare(0, eq, kField) != 0) continue;
        std::string value = line.substr(eq + 1);
        std::vector<char> buf(value.begin(), value.end());
        buf.push_back('\0');
        pswd_unscramble(buf.data(), static_cast<int>(buf.size()));
        std::string text = buf.data();
        while (!text.empty() && text.back() == ' ') text.pop_back();
        char *copy = static_cast<char *>(std::malloc(text.size() + 1));
        if (copy == nullptr) return static_cast<short>(mess_report("S-0200-COMM-NOMEMORY", "Session"));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        *result = copy;
        return 1;
    }
    return in_record && any_field ? 1 : 5;
}

short save_db_connection(const char *connect_text)
{
    TraceScope trace("save_db_connection");
    std::string path;
    if (cfg_path(&path) != 1) return 3;
    std::string text = connect_text != nullptr ? connect_text : "";
    // A String of twice the text's length plus one receives the text and is scrambled in place.
    std::vector<char> buf(2 * text.size() + 2, '\0');
    std::memcpy(buf.data(), text.c_str(), text.size());
    pswd_scramble(buf.data(), static_cast<int>(buf.size()));
    std::string record = std::string(kField) + "=" + buf.data() + "\n";

    std::string tmp = path + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return report_call("mkstemp", tmp);
    fchmod(fd, 0600);
    const char *p = record.data();
    size_t left = record.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            short rc = report_call("write", name.data());
            close(fd);
            unlink(name.data());
            return rc;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        short rc = report_call("close", name.data());
        unlink(name.data());
        return rc;
    }
    if (std::rename(name.data(), path.c_str()) != 0) {
        short rc = report_call("rename", path);
        unlink(name.data());
        return rc;
    }
    return 1;
}
