// vaultsvc/vs_activate.cpp - operation 9: a command line run from an
// argument vector (split here, never through a shell) and waited for.
#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "vaultsvc/vs_server.h"

extern char **environ;

bool vs_split_command(const std::string &line, std::vector<std::string> *args)
{
    args->clear();
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '\\' && quote == '"' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                word += line[++i];
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            in_word = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            in_word = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (in_word)
                args->push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quote)
        return false;
    if (in_word)
        args->push_back(word);
    return !args->empty();
}

int vs_activate(const VsSettings &s, const char *command)
{
    if (!s.allow_activate)
        return VST_APP_NOT_ACTIVATED;
    std::vector<std::string> args;
    if (!vs_split_command(command ? command : "", &args))
        return VST_APP_NOT_ACTIVATED;
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        VS_ReportError("posix_spawnp", args[0], err);
        return VST_APP_NOT_ACTIVATED;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            VS_ReportError("waitpid", args[0], errno);
            return VST_APP_NOT_ACTIVATED;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? VST_OK : VST_APP_NOT_ACTIVATED;
}
