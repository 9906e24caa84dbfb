// run_program.h - starts a program of the suite as a real process for the
// worker programs' tests: argument vector, extra environment, output
// collected, exit status returned.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace worker_test {

inline std::string binary(const char *name)
{
    return std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/" + name;
}

struct Outcome {
    int status = -1; // exit status; 128 + signal when killed
    std::string output;
};

// Starts the program; env entries "NAME=value" are added (an entry "NAME="
// with nothing after it removes NAME). Output of both streams goes to out.
inline pid_t start(const std::vector<std::string> &args, const std::map<std::string, std::string> &env,
                   const std::string &out)
{
    std::map<std::string, std::string> all;
    for (char **e = environ; *e; ++e) {
        std::string kv = *e;
        const auto eq = kv.find('=');
        if (eq != std::string::npos)
            all[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto &[k, v] : env) {
        if (v == "\x01")
            all.erase(k);
        else
            all[k] = v;
    }
    std::vector<std::string> envs;
    for (const auto &[k, v] : all)
        envs.push_back(k + "=" + v);
    std::vector<char *> argv, envp;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (auto &e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

inline int wait_for(pid_t pid)
{
    int st = 0;
    if (pid <= 0 || waitpid(pid, &st, 0) != pid)
        return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

inline std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline Outcome run(const std::vector<std::string> &args, const std::map<std::string, std::string> &env,
               const std::string &out)
{
    Outcome r;
    r.status = wait_for(start(args, env, out));
    r.output = slurp(out);
    return r;
}

// The value that removes a variable from the child's environment.
inline const std::string unset = "\x01";

} // namespace worker_test
