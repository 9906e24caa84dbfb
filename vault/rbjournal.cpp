// vault/rbjournal.cpp - the file-rollback journal on disk and its recovery.
#include "vault/rbjournal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "meta/catalogue/metarec.h"
#include "vault/areas.h"
#include "vault/cocommon.h"
#include "vault/dsetfile.h"

namespace {

std::string g_folder;
int g_fd = -1;
std::string g_path;
bool g_recovered = false;

std::string folder()
{
    if (!g_folder.empty())
        return g_folder;
    const char *wrk = std::getenv("VPDM_WRK_DIR");
    std::string f = wrk && *wrk ? wrk : ".";
    if (f.back() != '/')
        f += '/';
    return f;
}

std::string host()
{
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0 || !*name)
        return "host";
    for (char *p = name; *p; ++p)
        if (*p == '/' || *p == '.')
            *p = '_';
    return name;
}

std::string prefix()
{
    return "vault-journal." + host() + ".";
}

bool clean(const std::string &v)
{
    return v.find_first_of("|\r\n") == std::string::npos;
}

void sync_folder(const std::string &dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

struct Noted {
    char kind;
    std::string key, rev, area, name;
};

// Whether a committed DATASET row names the file.
short named_by_row(const Noted &n, bool *named, short flags)
{
    MDscOwner where;
    if (MDscAddEl(where.out(), 1, "DSET_KEY", KDT_STR_TYPE, 15, 0, n.key.c_str()) != 1 ||
        MDscAddEl(where.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, n.rev.c_str()) != 1 ||
        MDscAddEl(where.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, n.area.c_str()) != 1 ||
        MDscAddEl(where.out(), 1, "DSET_NAME", KDT_STR_TYPE, 255, 0, n.name.c_str()) != 1)
        return 3;
    long count = 0;
    if (META_GetCount("DATASET", where.d, &count, flags, 0) != 1)
        return 3;
    *named = count > 0;
    return 1;
}

short settle(const Noted &n, short flags)
{
    bool named = true;
    if (named_by_row(n, &named, flags) != 1)
        return 3;
    if (named)
        return 1;
    MDscOwner d;
    if (co::full_record("DATASET", d) != 1 || co::set_text(d.d, "DSET_KEY", n.key.c_str()) != 1 ||
        co::set_text(d.d, "REVISION", n.rev.c_str()) != 1 || co::set_text(d.d, "AREA_KEY", n.area.c_str()) != 1 ||
        co::set_text(d.d, "DSET_NAME", n.name.c_str()) != 1)
        return 3;
    short exists = 0;
    if (ECOM_MDscFileExistCheck(d.d, &exists, flags, 1) != 1)
        return 3;
    return exists ? ECOM_MDscRemoveFile(d.d, flags, 0) : 1;
}

// The folder of a noted file when this host reaches it with file functions.
bool local_folder(const Noted &n, std::string *out, short flags)
{
    MDscOwner d;
    if (co::full_record("DATASET", d) != 1 || co::set_text(d.d, "AREA_KEY", n.area.c_str()) != 1)
        return false;
    AreaInfo area;
    if (vault_resolve_area(d.d, area, true, false, flags, 1) != 1 || area.kind == AREA_KIND_RELEASE)
        return false;
    *out = area.local_folder();
    return !out->empty();
}

// Removes what the dead process left under temporary names in the folder.
void sweep(const std::string &dir, const std::string &pid)
{
    const std::string copy = ".vpdmcopy" + pid + ".", priv = ".vpdm-" + pid + "-", get = ".vdca-get-" + pid + "-";
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return;
    std::vector<std::string> names;
    while (dirent *e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.rfind(copy, 0) == 0 || n.rfind(priv, 0) == 0 || n.rfind(get, 0) == 0)
            names.push_back(n);
    }
    ::closedir(d);
    for (const std::string &n : names) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(dir) / n, ec);
    }
}

} // namespace

void FRB_JournalFolder(const char *f)
{
    g_folder = f ? f : "";
    if (!g_folder.empty() && g_folder.back() != '/')
        g_folder += '/';
}

short FRB_JournalNote(const MDscEl *dset, char kind)
{
    TraceScope trace("FRB_JournalNote");
    if (!g_recovered) {
        g_recovered = true;
        FRB_RecoverJournals(2);
    }
    const std::string key = co::text(dset, "DSET_KEY"), rev = co::text(dset, "REVISION"),
                      area = co::text(dset, "AREA_KEY"), name = co::text(dset, "DSET_NAME");
    if (!clean(key) || !clean(rev) || !clean(area) || !clean(name))
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "FRB_JournalNote");
    if (g_fd < 0) {
        g_path = folder() + prefix() + std::to_string(::getpid());
        g_fd = ::open(g_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (g_fd < 0)
            return mess_report("E-3056-COMM-ERR_RETURNED", "FRB_JournalNote", 3, "open", g_path.c_str(),
                               std::strerror(errno));
        sync_folder(folder());
    }
    const std::string line = std::string(1, kind) + '|' + key + '|' + rev + '|' + area + '|' + name + '\n';
    if (::write(g_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()) || ::fsync(g_fd) != 0)
        return mess_report("E-3056-COMM-ERR_RETURNED", "FRB_JournalNote", 3, "write", g_path.c_str(),
                           std::strerror(errno));
    return 1;
}

void FRB_JournalEnd()
{
    if (g_fd < 0)
        return;
    ::close(g_fd);
    g_fd = -1;
    ::unlink(g_path.c_str());
    g_path.clear();
}

short FRB_RecoverJournals(short flags)
{
    TraceScope trace("FRB_RecoverJournals");
    g_recovered = true;
    const std::string dir = folder(), pre = prefix();
    std::vector<std::string> files;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (dirent *e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n.rfind(pre, 0) != 0)
                continue;
            const long pid = std::strtol(n.c_str() + pre.size(), nullptr, 10);
            if (pid <= 0 || pid == ::getpid())
                continue;
            if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
                continue; // still running
            files.push_back(dir + n);
        }
        ::closedir(d);
    }
    short result = 1;
    for (const std::string &path : files) {
        std::ifstream in(path);
        std::string line;
        short rc = 1;
        std::set<std::string> folders = {dir};
        while (rc == 1 && std::getline(in, line)) {
            std::vector<std::string> parts;
            std::size_t at = 0;
            for (;;) {
                const std::size_t bar = line.find('|', at);
                parts.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
                if (bar == std::string::npos)
                    break;
                at = bar + 1;
            }
            if (parts.size() != 5 || parts[0].size() != 1)
                continue; // a torn last line: its operation never ran
            const Noted n{parts[0][0], parts[1], parts[2], parts[3], parts[4]};
            rc = settle(n, flags);
            std::string f;
            if (rc == 1 && local_folder(n, &f, flags))
                folders.insert(f);
        }
        if (rc == 1) {
            const std::string pid = path.substr(path.rfind('.') + 1);
            for (const std::string &f : folders)
                sweep(f, pid);
            ::unlink(path.c_str());
        } else if (result == 1)
            result = rc;
    }
    return result;
}
