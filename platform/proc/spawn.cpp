// spawn.cpp - starting programs from argument vectors with posix_spawn.
#include "platform/proc/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char **environ;

namespace {

std::vector<pid_t> g_detached; // started without waiting, not yet collected

} // namespace

int proc_split_command(const std::string &command, std::vector<std::string> &args)
{
    args.clear();
    std::string current;
    bool in_word = false;
    char quote = 0;
    for (size_t i = 0; i < command.size(); ++i) {
        char c = command[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else if (c == '\\' && quote == '"' && i + 1 < command.size()) {
                current += command[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (in_word) {
                args.push_back(current);
                current.clear();
                in_word = false;
            }
            continue;
        }
        in_word = true;
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '\\' && i + 1 < command.size()) {
            current += command[++i];
        } else {
            current += c;
        }
    }
    if (quote)
        return EINVAL;
    if (in_word)
        args.push_back(current);
    return 0;
}

std::string proc_join_command(const std::vector<std::string> &args)
{
    std::string command;
    for (const std::string &a : args) {
        if (!command.empty())
            command += ' ';
        if (!a.empty() && a.find_first_of(" \t\n\r\"'\\") == std::string::npos) {
            command += a;
            continue;
        }
        command += '\'';
        for (char c : a) {
            if (c == '\'')
                command += "'\\''";
            else
                command += c;
        }
        command += '\'';
    }
    return command;
}

int proc_start(const std::vector<std::string> &args, bool detached, pid_t *pid)
{
    proc_reap_detached();
    if (args.empty() || args[0].empty())
        return EINVAL;
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
#ifdef POSIX_SPAWN_SETSID
    if (detached)
        flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attr, flags);

    pid_t child = 0;
    int rc = args[0].find('/') == std::string::npos
        ? posix_spawnp(&child, argv[0], nullptr, &attr, argv.data(), environ)
        : posix_spawn(&child, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return rc;
    if (detached)
        g_detached.push_back(child);
    if (pid)
        *pid = child;
    return 0;
}

int proc_wait(pid_t pid)
{
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid)
            break;
        if (r < 0 && errno == EINTR)
            continue;
        return r < 0 ? errno : ECHILD;
    }
    g_detached.erase(std::remove(g_detached.begin(), g_detached.end(), pid), g_detached.end());
    return 0;
}

void proc_forget(pid_t pid)
{
    if (std::find(g_detached.begin(), g_detached.end(), pid) == g_detached.end())
        g_detached.push_back(pid);
}

void proc_reap_detached()
{
    g_detached.erase(std::remove_if(g_detached.begin(), g_detached.end(),
                                    [](pid_t pid) {
                                        int status;
                                        pid_t r = ::waitpid(pid, &status, WNOHANG);
                                        return r == pid || (r < 0 && errno == ECHILD);
                                    }),
                     g_detached.end());
}

bool proc_running(pid_t pid)
{
    if (pid <= 0)
        return false;
    int status;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        g_detached.erase(std::remove(g_detached.begin(), g_detached.end(), pid), g_detached.end());
        return false;
    }
    if (r == 0)
        return true;
    // Not our child (or already collected): ask the system.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}
