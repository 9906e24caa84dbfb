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
#include <unordered_set>
#include <unistd.h>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "meta/catalogue/metarec.h"
#include "methods/from_vault.h"
#include "vault/areas.h"
#include "vault/cocommon.h"
#include "vault/dsetfile.h"
#include "vault/rollback.h"

namespace {

std::string g_folder;
int g_fd = -1;
std::string g_path;
std::unordered_set<std::string> g_lines; // the lines of the open journal
int g_batches = 0;                       // open batches (nested ones join)
bool g_unsynced = false;                 // lines written since the last fsync
bool g_folder_unsynced = false;          // the journal made in a batch, its folder not yet synced
bool g_recovery_due = true; // at the first transaction, and while a kept journal waits
unsigned g_kept = 0;        // journals of this process kept after a failed undo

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
    // A move (kind M): the row the file came from.
    std::string from_key, from_rev, from_area, from_name;
};

// Whether a committed DATASET row names the file.
[[nodiscard]] Rc named_by_row(const std::string &key, const std::string &rev, const std::string &area,
                              const std::string &name, bool *named, short flags)
{
    MDscOwner where;
    if (MDscAddEl(where.out(), 1, "DSET_KEY", KDT_STR_TYPE, 15, 0, key.c_str()) != RC_OK ||
        MDscAddEl(where.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev.c_str()) != RC_OK ||
        MDscAddEl(where.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, area.c_str()) != RC_OK ||
        MDscAddEl(where.out(), 1, "DSET_NAME", KDT_STR_TYPE, 255, 0, name.c_str()) != RC_OK)
        return RC_FAILED;
    long count = 0;
    if (META_GetCount("DATASET", where.d, &count, flags, 0) != RC_OK)
        return RC_FAILED;
    *named = count > 0;
    return RC_OK;
}

[[nodiscard]] Rc dataset_of(const std::string &key, const std::string &rev, const std::string &area,
                            const std::string &name, MDscOwner &d)
{
    if (co::full_record("DATASET", d) != RC_OK || co::set_text(d.d, "DSET_KEY", key.c_str()) != RC_OK ||
        co::set_text(d.d, "REVISION", rev.c_str()) != RC_OK || co::set_text(d.d, "AREA_KEY", area.c_str()) != RC_OK ||
        co::set_text(d.d, "DSET_NAME", name.c_str()) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// A file no row names goes; a moved one goes back where its row still names
// it (the file that row names is missing: it is this one).
[[nodiscard]] Rc settle(const Noted &n, short flags)
{
    bool named = true;
    if (named_by_row(n.key, n.rev, n.area, n.name, &named, flags) != RC_OK)
        return RC_FAILED;
    if (named)
        return RC_OK;
    MDscOwner d;
    if (dataset_of(n.key, n.rev, n.area, n.name, d) != RC_OK)
        return RC_FAILED;
    short exists = 0;
    if (ECOM_MDscFileExistCheck(d.d, &exists, flags, 1) != RC_OK)
        return RC_FAILED;
    if (!exists)
        return RC_OK;
    if (n.kind == 'M') {
        bool source_named = false;
        if (named_by_row(n.from_key, n.from_rev, n.from_area, n.from_name, &source_named, flags) != RC_OK)
            return RC_FAILED;
        MDscOwner from;
        if (dataset_of(n.from_key, n.from_rev, n.from_area, n.from_name, from) != RC_OK)
            return RC_FAILED;
        short source_there = 1;
        if (source_named && ECOM_MDscFileExistCheck(from.d, &source_there, flags, 1) != RC_OK)
            return RC_FAILED;
        if (source_named && !source_there)
            return ECOM_MDscMoveFile(from.d, d.d, 0, flags, 0);
    }
    return ECOM_MDscRemoveFile(d.d, flags, 0);
}

// The folder of a noted file when this host reaches it with file functions.
bool local_folder(const Noted &n, std::string *out, short flags)
{
    MDscOwner d;
    if (co::full_record("DATASET", d) != RC_OK || co::set_text(d.d, "AREA_KEY", n.area.c_str()) != RC_OK)
        return false;
    AreaInfo area;
    if (vault_resolve_area(d.d, area, true, false, flags, 1) != RC_OK || area.kind == AREA_KIND_RELEASE)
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

Rc FRB_JournalNote(const MDscEl *dset, char kind, const MDscEl *from)
{
    TraceScope trace("FRB_JournalNote");
    if (g_recovery_due && g_fd < 0)
        frb_settle_journals(2);
    std::vector<std::string> values = {co::text(dset, "DSET_KEY"), co::text(dset, "REVISION"),
                                       co::text(dset, "AREA_KEY"), co::text(dset, "DSET_NAME")};
    if (from != nullptr && kind == 'P') {
        kind = 'M';
        for (const char *field : {"DSET_KEY", "REVISION", "AREA_KEY", "DSET_NAME"})
            values.push_back(co::text(from, field));
    }
    std::string line(1, kind);
    for (const std::string &v : values) {
        if (!clean(v))
            return mess_report("S-0249-COMM-PROGRAM_ERROR", "FRB_JournalNote");
        line += '|' + v;
    }
    line += '\n';
    // A file noted once in this journal is settled however often it is noted.
    if (g_fd >= 0 && g_lines.count(line))
        return RC_OK;
    if (g_fd < 0) {
        g_path = folder() + prefix() + std::to_string(::getpid());
        g_fd = ::open(g_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (g_fd < 0)
            return mess_report("E-3056-COMM-ERR_RETURNED", "FRB_JournalNote", 3, "open", g_path.c_str(),
                               std::strerror(errno));
        // Inside a batch the new name reaches the disk with the batch's sync,
        // after the lines (one commit of the file system for both).
        if (g_batches > 0)
            g_folder_unsynced = true;
        else
            sync_folder(folder());
    }
    if (::write(g_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return mess_report("E-3056-COMM-ERR_RETURNED", "FRB_JournalNote", 3, "write", g_path.c_str(),
                           std::strerror(errno));
    g_lines.insert(line);
    g_unsynced = true;
    // Inside a batch the line is in the file (it outlives this process) and
    // reaches the disk with the batch's sync.
    return g_batches > 0 ? RC_OK : FRB_JournalSync();
}

Rc FRB_JournalSync()
{
    if (g_fd < 0 || (!g_unsynced && !g_folder_unsynced))
        return RC_OK;
    if (g_unsynced && ::fsync(g_fd) != 0)
        return mess_report("E-3056-COMM-ERR_RETURNED", "FRB_JournalNote", 3, "write", g_path.c_str(),
                           std::strerror(errno));
    g_unsynced = false;
    if (g_folder_unsynced)
        sync_folder(folder());
    g_folder_unsynced = false;
    return RC_OK;
}

FrbJournalBatch::FrbJournalBatch()
{
    ++g_batches;
}

FrbJournalBatch::~FrbJournalBatch()
{
    // Lines the batch wrote go to the disk before anything after it runs.
    if (--g_batches == 0)
        (void)FRB_JournalSync();
}

Rc FrbJournalBatch::sync()
{
    return FRB_JournalSync();
}

void FRB_JournalKeep(bool placed_only)
{
    if (g_fd < 0)
        return;
    // What is kept is settled by the recovery: it must be on the disk.
    (void)FRB_JournalSync();
    ::close(g_fd);
    g_fd = -1;
    g_lines.clear();
    g_unsynced = false;
    if (placed_only) {
        // The removals owed were dropped with the transaction: only the
        // files it may have placed are left to settle.
        std::ifstream in(g_path);
        std::string kept_lines, line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != 'R')
                kept_lines += line + '\n';
        in.close();
        if (kept_lines.empty()) {
            ::unlink(g_path.c_str());
            g_path.clear();
            return;
        }
        const std::string part = g_path + ".part";
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        const bool written = fd >= 0 &&
            ::write(fd, kept_lines.data(), kept_lines.size()) == static_cast<ssize_t>(kept_lines.size()) &&
            ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        // When the shorter copy cannot be made, the whole journal is kept.
        if (!written || ::rename(part.c_str(), g_path.c_str()) != 0)
            ::unlink(part.c_str());
    }
    // Under a name of its own, so that the next transaction starts a new
    // journal; the recovery finishes it.
    const std::string kept = g_path + "." + std::to_string(++g_kept);
    if (::rename(g_path.c_str(), kept.c_str()) == 0)
        sync_folder(folder());
    g_path.clear();
    g_recovery_due = true;
}

bool FRB_JournalsWaiting()
{
    return g_recovery_due;
}

void FRB_JournalEnd()
{
    if (g_fd < 0)
        return;
    ::close(g_fd);
    g_fd = -1;
    g_lines.clear();
    g_unsynced = false;
    g_folder_unsynced = false;
    ::unlink(g_path.c_str());
    g_path.clear();
}

void frb_settle_journals(short flags)
{
    (void)FRB_RecoverJournals(flags); // a journal not settled stays for the next try
}

Rc FRB_RecoverJournals(short flags)
{
    TraceScope trace("FRB_RecoverJournals");
    const std::string dir = folder(), pre = prefix();
    // The journals of dead processes of this host, and those this process
    // kept after a failed undo ("<pid>.<n>"); never the open one.
    std::vector<std::pair<std::string, std::string>> files; // path, pid
    if (DIR *d = ::opendir(dir.c_str())) {
        while (dirent *e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n.rfind(pre, 0) != 0)
                continue;
            char *end = nullptr;
            const long pid = std::strtol(n.c_str() + pre.size(), &end, 10);
            if (pid <= 0 || (*end != '\0' && *end != '.'))
                continue;
            if (dir + n == g_path)
                continue; // this process's open journal
            if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
                continue; // still running
            files.emplace_back(dir + n, std::to_string(pid));
        }
        ::closedir(d);
    }
    Rc result = RC_OK;
    for (const auto &[path, pid] : files) {
        std::ifstream in(path);
        std::string line;
        Rc rc = RC_OK;
        std::set<std::string> folders = {dir};
        while (rc == RC_OK && std::getline(in, line)) {
            std::vector<std::string> parts;
            std::size_t at = 0;
            for (;;) {
                const std::size_t bar = line.find('|', at);
                parts.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
                if (bar == std::string::npos)
                    break;
                at = bar + 1;
            }
            if ((parts.size() != 5 && parts.size() != 9) || parts[0].size() != 1 ||
                (parts[0][0] == 'M') != (parts.size() == 9))
                continue; // a torn last line: its operation never ran
            Noted n;
            n.kind = parts[0][0];
            n.key = parts[1];
            n.rev = parts[2];
            n.area = parts[3];
            n.name = parts[4];
            if (parts.size() == 9) {
                n.from_key = parts[5];
                n.from_rev = parts[6];
                n.from_area = parts[7];
                n.from_name = parts[8];
            }
            rc = settle(n, flags);
            std::string f;
            if (rc == RC_OK && local_folder(n, &f, flags))
                folders.insert(f);
        }
        if (rc == RC_OK) {
            for (const std::string &f : folders)
                sweep(f, pid);
            ::unlink(path.c_str());
        } else if (result == RC_OK)
            result = rc;
    }
    g_recovery_due = result != RC_OK;
    return result;
}
