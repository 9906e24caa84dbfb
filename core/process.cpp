// process.cpp - starting other programs, with and without waiting.
#include "core/process.h"

#include "core/blockfile.h"
#include "core/errlog.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/syserr.h"
#include "core/tmpname.h"
#include "core/trace.h"
#include "platform/proc/spawn.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Starts child programs from argument vectors and turns the outcome into an Rc. A command line is
// split in run_Win32, and both it and call_system_argv end in start_args, which asks about a
// running Java child, starts the process, then returns at once, hands the pid to proc_modal_wait
// or waits itself. call_system, call_system_argv and SpawnProcess wrap their start in
// with_companions, which makes two temporary names first and shows and removes the error file
// afterwards. The hook and the table of Java pids are plain process-wide variables without a lock.
Rc (*proc_modal_wait)(pid_t pid) = nullptr;

namespace {

constexpr int kJavaSlots = 99;
// Zero marks a slot not used yet. The pid of a child that ended stays here until it is
// overwritten, so java_running has to ask proc_running about each entry.
pid_t g_java[kJavaSlots] = {};
int g_java_count = 0;

bool java_running()
{
    for (int i = 0; i < kJavaSlots; ++i)
        if (g_java[i] > 0 && proc_running(g_java[i]))
            return true;
    return false;
}

void remember_java(pid_t pid)
{
    // g_java_count is the next slot to fill, not a total: the 100th Java child wraps to slot 0 and
    // replaces the first pid.
    if (g_java_count >= kJavaSlots)
        g_java_count = 0;
    g_java[g_java_count++] = pid;
}

std::string trimmed_right(const char *text)
{
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

bool file_exists(const char *path)
{
    struct stat st;
    // Only a regular file counts, so a folder named by COMSPEC is reported as no interpreter.
    return path && *path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

namespace {
Rc start_args(const std::vector<std::string> &args, const std::string &command, int no_wait);
template <typename Start>
Rc with_companions(Start start);
} // namespace

Rc run_Win32(const char *command_line, int interpreter, int no_wait)
{
    TraceScope trace("run_Win32");
    const std::string command = trimmed_right(command_line);
    if (interpreter && command.empty()) {
        const char *comspec = std::getenv("COMSPEC");
        return file_exists((comspec && *comspec) ? comspec : "/bin/sh") ? RC_OK : RC_FAILED;
    }
    if (command.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "run_Win32");

    std::vector<std::string> args;
    // The empty test also covers a split that succeeds but yields no argument, because start_args
    // reads args[0].
    if (proc_split_command(command, args) != 0 || args.empty()) {
        errno = EINVAL;
        FBAS_ReportSysError("CreateProcess", command.c_str());
        return RC_FAILED;
    }
    return start_args(args, command, no_wait);
}

Rc call_system_argv(const std::vector<std::string> &args, int no_wait)
{
    TraceScope trace("call_system_argv");
    if (args.empty() || args[0].empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "call_system_argv");
    // The joined text serves the "java" test and the error reports only; the child gets args
    // itself, so blanks inside an argument are harmless.
    std::string command;
    for (const std::string &a : args)
        command += (command.empty() ? "" : " ") + a;
    return with_companions([&] { return start_args(args, command, no_wait); });
}

namespace {

Rc start_args(const std::vector<std::string> &args, const std::string &command, int no_wait)
{
    // A plain, case-sensitive search of the whole command: a path or argument such as
    // /tmp/java.log counts as well as the program name.
    const bool java = command.find("java") != std::string::npos;
    if (java && java_running()) {
        if (display_question("Q-0012-MULT-UPDATE-ERP", "run_Win32") != RC_OK) {
            // The user keeps the gateway that runs: nothing was started.
            errlog_write(("A Java gateway started by this program still runs; not started: " + args[0]).c_str());
            return RC_NOT_FOUND;
        }
    }
    pid_t pid = 0;
    // The result is an error number, so it is passed on explicitly and errno is not consulted.
    int rc = proc_start(args, no_wait != 0, &pid);
    if (rc != 0) {
        FBAS_ReportErrorNumber("CreateProcess", command.c_str(), rc);
        return RC_FAILED;
    }
    if (java)
        remember_java(pid);
    if (no_wait)
        return RC_OK;
    if (proc_modal_wait)
        return proc_modal_wait(pid);
    rc = proc_wait(pid);
    if (rc != 0) {
        FBAS_ReportErrorNumber("waitpid", command.c_str(), rc);
        return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

Rc create_com_err_file_names(char *command_file, char *error_file)
{
    TraceScope trace("create_com_err_file_names");
    if (!command_file || !error_file)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "create_com_err_file_names");
    char base[TMPNAME_MAX];
    if (!FBAS_tmpnamProcUnique(base))
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "create_com_err_file_names");
    // The base name's own file reserved the name; the companions extend it.
    ::unlink(base);
    // The suffix adds four characters, so TMPNAME_MAX + 5 bytes hold the longest base, the suffix
    // and the terminator. The sizes of the caller's buffers are not passed in and must be at least
    // this.
    std::snprintf(command_file, TMPNAME_MAX + 5, "%s.com", base);
    std::snprintf(error_file, TMPNAME_MAX + 5, "%s.err", base);
    return RC_OK;
}

Rc display_from_file(const char *path)
{
    TraceScope trace("display_from_file");
    std::FILE *f = path ? std::fopen(path, "r") : nullptr;
    if (!f)
        return RC_OK;
    std::string text;
    char line[256];
    int count = 0;
    while (count < 100 && std::fgets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        // fgets delivers at most 255 characters. Of a 300-character line the first 255 are kept,
        // whole is false, and the loop below reads the rest away so that it does not count as
        // another line.
        bool whole = n > 0 && line[n - 1] == '\n';
        std::string kept;
        // Drops control characters, tabs and the line end included; one line end is put back
        // afterwards.
        for (size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(line[i]) >= 32)
                kept += line[i];
        text += kept + "\n";
        ++count;
        if (!whole) { // skip the rest of an over-long line
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        }
    }
    std::fclose(f);
    if (count == 0)
        return RC_OK;
    errlog_write(text.c_str());
    if (display_err_string)
        (void)display_err_string(text.c_str());
    return RC_FAILED;
}

namespace {

// Runs start() between making and removing the companion files.
template <typename Start>
Rc with_companions(Start start)
{
    char command_file[TMPNAME_MAX + 5], error_file[TMPNAME_MAX + 5];
    if (create_com_err_file_names(command_file, error_file) != RC_OK)
        return RC_FAILED;
    // The result of start is what the caller gets. Text found in the error file is logged and
    // displayed but does not turn a success into a failure.
    Rc rc = start();
    (void)display_from_file(error_file);
    ::unlink(command_file);
    ::unlink(error_file);
    return rc;
}

} // namespace

Rc call_system(const char *command_line, int no_wait)
{
    TraceScope trace("call_system");
    return with_companions([&] { return run_Win32(command_line, 0, no_wait); });
}

Rc SpawnProcess(const char *program, const char *const args[])
{
    TraceScope trace("SpawnProcess");
    return with_companions([&] { return spawn_DOS(program, args); });
}

Rc spawn_DOS(const char *program, const char *const args[])
{
    TraceScope trace("spawn_DOS");
    if (!program || !*program)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "spawn_DOS");
    std::vector<std::string> argv;
    argv.emplace_back(program);
    // The program already stands as argv[0], so the copy begins at args + 1. The test of args[0]
    // keeps an empty vector from being read beyond its terminating NULL.
    if (args && args[0])
        for (const char *const *a = args + 1; *a; ++a)
            argv.emplace_back(*a);
    pid_t pid = 0;
    int rc = proc_start(argv, true, &pid);
    if (rc != 0)
        return mess_report("E-2005-EXEC-ERROR", "spawn", 2, program, std::strerror(rc));
    return check_error_in_respond_file() ? RC_FAILED : RC_OK;
}

int check_error_in_respond_file()
{
    TraceScope trace("check_error_in_respond_file");
    char name[INTRF_NAME_MAX + 1];
    get_intrf_name(name);
    std::FILE *f = name[0] ? std::fopen(name, "rb") : nullptr;
    if (!f)
        return 0;
    char head[51] = {};
    size_t n = std::fread(head, 1, 50, f);
    std::fclose(f);
    // Built with the count that was read, so a zero byte in the file does not end the search
    // early.
    std::string text(head, n);
    return text.find("ERROR") != std::string::npos || text.find("WARNING") != std::string::npos ? 1 : 0;
}
