// db/tests/schema_run_program.h — runs a console program of the suite for a test.
//
// The program runs in the given folder with the given text as its input;
// its output (standard output and error together) and exit code come back.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs a program of the suite in `folder` with the given input.
inline RunResult runProgram(const std::string &program, const std::vector<std::string> &args,
                            const std::filesystem::path &folder, const std::string &input = "",
                            const std::vector<std::pair<std::string, std::string>> &env = {})
{
    const std::string binary = std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/" + program;
    const std::filesystem::path inPath = folder / ".stdin", outPath = folder / ".stdout";
    std::ofstream(inPath) << input;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        for (const auto &[name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(binary.c_str()));
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream file(outPath);
    std::ostringstream text;
    text << file.rdbuf();
    result.output = text.str();
    return result;
}
