// cadbridge/cad_sync.cpp - synchronisation of the CAD program and the
// desktop client over process-id files in the folder "sync" of the
// integration directory ("sync" the owner, "VPDM" the desktop client started
// from the CAD program, a file named like the CAD system the CAD program),
// the process look-ups they need and a command runner.
//
// Processes come from procfs: the id and the command name ("comm", at most
// 15 characters, compared as it stands: no ".exe"). The desktop client is
// "VPDM_COMMAND", by default "VeskZUV". Programs are started with
// posix_spawnp from an argument vector, never through a shell. A pid file
// holds one positive decimal id; anything else reads as no id. A pid file
// is replaced whole, never rewritten in place.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "cadbridge/cad_internal.h"

extern char **environ;

namespace {

using cad::debug;

constexpr std::size_t kNameBytes = 16; // a command name and its terminator

struct Process {
    int pid = 0;
    std::string name;
};

std::string comm_of(const char *pid_dir)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/comm", pid_dir);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buf[kNameBytes + 1];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    std::string name(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    cad::trim_line_end(name);
    return name;
}

// Walks the running processes until visit returns true; that process or none.
template <class Visit> bool find_process(Visit visit, Process &found)
{
    DIR *d = ::opendir("/proc");
    if (d == nullptr)
        return false;
    bool hit = false;
    while (const dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if (*n < '1' || *n > '9')
            continue;
        char *end = nullptr;
        const long pid = std::strtol(n, &end, 10);
        if (*end != '\0')
            continue;
        Process p{static_cast<int>(pid), {}};
        if (visit(p, n)) {
            found = std::move(p);
            hit = true;
            break;
        }
    }
    ::closedir(d);
    return hit;
}

bool pid_of_name(const char *name, int &pid)
{
    Process p;
    const bool hit = find_process(
        [name](Process &candidate, const char *dir) {
            candidate.name = comm_of(dir);
            return !candidate.name.empty() && cad::equal_nocase(candidate.name, name);
        },
        p);
    pid = hit ? p.pid : -1;
    return hit;
}

// The command name of a running process; empty when there is none.
std::string name_of_pid(int pid)
{
    if (pid <= 0)
        return {};
    char dir[32];
    std::snprintf(dir, sizeof dir, "%d", pid);
    return comm_of(dir);
}

bool read_pid(const std::string &path, int &pid)
{
    pid = -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char buf[32];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buf[n] = '\0';
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(buf, &end, 10);
    while (*end == ' ' || *end == '\n' || *end == '\r' || *end == '\t')
        ++end;
    if (errno != 0 || end == buf || *end != '\0' || value <= 0 || value > 0x7fffffff) {
        debug("CAD_GetPidFromFile Error: (%s) holds no process id\n", path.c_str());
        return false;
    }
    pid = static_cast<int>(value);
    return true;
}

// The other program reads the file at any moment: the id is written into a
// new file beside it, which then takes its place whole, so that a reader
// finds the old id or the new one, never an empty file. A link in the
// file's place is refused, as is a folder.
bool write_pid(const std::string &path, int pid)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return false;
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%d", pid);
    const bool written = ::write(fd, buf, static_cast<std::size_t>(n)) == n;
    if (::close(fd) == 0 && written && ::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tmp.c_str());
    return false;
}

bool exists(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The synchronisation folder of a CAD system; the integration directory's
// result.
Status sync_folder(const char *vendor, std::string &folder)
{
    if (vendor == nullptr || !cad::plain_file_name(vendor))
        return 3;
    char dir[cad::kMaxPath + 1];
    const Status rc = CAD_GetIntegrationDir(vendor, dir, sizeof dir);
    if (rc != 1)
        return rc;
    folder = std::string(dir) + cad::kSep + "sync";
    return 1;
}

// Starts a program from its words and waits until it ends; false when it
// could not be started. on_start runs once it has started; the wait
// follows in any case, so that no ended child is left behind unreaped (it
// would still be listed under its name).
bool run_and_wait(const std::vector<std::string> &words, pid_t *started = nullptr,
                  void (*on_start)(pid_t, void *) = nullptr, void *context = nullptr)
{
    if (words.empty())
        return false;
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    if (started != nullptr)
        *started = pid;
    if (on_start != nullptr)
        on_start(pid, context);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

std::vector<std::string> words_of(std::string_view line)
{
    std::vector<std::string> out;
    cad::for_each_word(
        line, " \t", [] { return true; }, [&out](std::string_view word) { out.emplace_back(word); });
    return out;
}

std::string desktop_client()
{
    const char *v = std::getenv("VPDM_COMMAND");
    return v != nullptr && *v != '\0' ? v : "VeskZUV";
}

bool begins_nocase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && cad::equal_nocase(text.substr(0, prefix.size()), prefix);
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetPidFromFile(const char *path, int *pid)
{
    int value = -1;
    const bool ok = path != nullptr && read_pid(path, value);
    if (pid != nullptr)
        *pid = value;
    return ok ? 1 : 3;
}

CADBRIDGE_EXPORT Status CAD_SetPidToFile(const char *path, int pid)
{
    return path != nullptr && write_pid(path, pid) ? 1 : 3;
}

CADBRIDGE_EXPORT Status CAD_ProcessName2PID(const char *name, int *pid)
{
    int value = -1;
    const bool hit = name != nullptr && *name != '\0' && pid_of_name(name, value);
    if (pid != nullptr)
        *pid = value;
    return hit ? 1 : 3;
}

CADBRIDGE_EXPORT Status CAD_PID2ProcessName(int pid, char *name)
{
    const std::string found = name_of_pid(pid);
    if (name != nullptr)
        cad::put_field(name, kNameBytes, found);
    return found.empty() ? 3 : 1;
}

CADBRIDGE_EXPORT int CAD_ExecCmd(const char *command_line)
{
    return run_and_wait(words_of(cad::text_of(command_line))) ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_SetSync(const char *vendor, int pid)
{
    std::string folder;
    const Status rc = sync_folder(vendor, folder);
    if (rc != 1)
        return rc;
    return CAD_SetPidToFile((folder + "/sync").c_str(), pid);
}

CADBRIDGE_EXPORT Status CAD_VpdmSpawn(const char *vendor)
{
    std::string folder;
    const Status rc = sync_folder(vendor, folder);
    if (rc != 1)
        return rc;
    const std::string vpdm = folder + "/VPDM", program = desktop_client();
    int running = -1;
    if (pid_of_name(program.c_str(), running)) {
        int recorded = -1;
        if (read_pid(vpdm, recorded) && recorded == running)
            debug("Warrning ! Synchronized VeskZUV process already exists.\nInvocation refused.\n");
        return 3;
    }
    if (!exists(folder) && ::mkdir(folder.c_str(), 0700) != 0)
        return 3;
    struct Context {
        const std::string &file;
        bool written = false;
    } context{vpdm};
    // Without its record the desktop client still runs its course: the
    // call waits for it as for any other and then answers 3.
    auto record = [](pid_t pid, void *c) {
        auto *ctx = static_cast<Context *>(c);
        ctx->written = write_pid(ctx->file, pid);
        if (!ctx->written)
            cad::warn(("Error ! The file (" + ctx->file + ") is not accessible.\n").c_str());
    };
    if (!run_and_wait({program}, nullptr, record, &context) || !context.written)
        return 3;
    cad::remove_work_file(vpdm);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_ZuvOwnSync(const char *vendor)
{
    std::string folder;
    if (sync_folder(vendor, folder) != 1)
        return 1;
    if (!exists(folder)) {
        cad::make_folder(folder.c_str(), 0700);
        return 1;
    }
    const std::string sync = folder + "/sync", cad_file = folder + "/" + vendor;
    int owner = -1, client = -1;
    if (!read_pid(sync, owner) || !read_pid(folder + "/VPDM", client))
        return 1;
    if (owner == client)
        return 1;
    int cad_pid = -1;
    if (!read_pid(cad_file, cad_pid) || cad_pid != owner) {
        cad::remove_work_file(sync);
        return 1;
    }
    char command[cad::kField];
    const Status found = CAD_GetEnvFromInitFile(vendor, "CAD_COMMAND_NAME", command);
    if (found == 5) {
        cad::warn(
            (std::string("Error ! Unable to determine CAD_COMMAND_NAME for CAD vendor ") + vendor + ".\n").c_str());
        return 0;
    }
    if (found != 1) {
        cad::warn(
            (std::string("Error ! Problem with init file for CAD vendor (") + vendor + ") . Please contact DBA.\n")
                .c_str());
        return 0;
    }
    const std::string name = name_of_pid(owner);
    if (!name.empty() && begins_nocase(name, command))
        return 0;
    cad::remove_work_file(sync);
    cad::remove_work_file(cad_file);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_IsCadRunning(const char *vendor, int *pid)
{
    std::string folder;
    if (sync_folder(vendor, folder) != 1)
        return 1;
    int value = -1;
    auto answer = [pid](int id, Status rc) {
        if (pid != nullptr)
            *pid = id;
        return rc;
    };
    const std::string cad_file = folder + "/" + vendor;
    if (!read_pid(cad_file, value))
        return answer(-1, 0);
    const std::string name = name_of_pid(value);
    if (name.empty()) {
        cad::remove_work_file(cad_file);
        return answer(-1, 0);
    }
    std::string command;
    if (const char *env = std::getenv("CAD_COMMAND_NAME"); env != nullptr) {
        command = env;
    } else {
        char from_init[cad::kField];
        if (CAD_GetEnvFromInitFile(vendor, "CAD_COMMAND_NAME", from_init) != 1)
            return answer(-1, 0);
        command = from_init;
    }
    if (cad::starts_with(name, command))
        return answer(value, 1);
    return answer(-1, 0);
}

CADBRIDGE_EXPORT Status CAD_CadOwnSync(const char *vendor, int *pid) { return CAD_IsCadRunning(vendor, pid); }
