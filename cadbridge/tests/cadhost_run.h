// cadhost_run.h - runs the test CAD host on a script and hands back what it
// printed, for the tests of the CAD bridge.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/scratch_db.h"

namespace cadtest {

struct HostRun {
    int status = -1;       // exit status of cadhost
    std::string out, err;  // its standard output and error
};

inline std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The host and the library: the build's, or those that VPDM_CADHOST and
// VPDM_CADBRIDGE name (a sanitized pair, for instance).
inline std::string cadhost_bin()
{
    const char *v = std::getenv("VPDM_CADHOST");
    return v != nullptr && *v != '\0' ? v : CADHOST_BIN;
}
inline std::string cadbridge_library()
{
    const char *v = std::getenv("VPDM_CADBRIDGE");
    return v != nullptr && *v != '\0' ? v : CADBRIDGE_LIBRARY;
}

// Runs the script's lines in a fresh cadhost process (the test's
// environment is inherited); folder receives the script and the error text.
inline HostRun run_cadhost(const std::string &folder, const std::vector<std::string> &lines)
{
    const std::string script = folder + "/script.txt", err = folder + "/cadhost.err";
    std::string text;
    for (const std::string &l : lines)
        text += l + "\n";
    write_text(script, text);
    const std::string cmd =
        "'" + cadhost_bin() + "' -l '" + cadbridge_library() + "' '" + script + "' 2>'" + err + "'";
    HostRun r;
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = read_text(err);
    return r;
}

// The output lines of a run.
inline std::vector<std::string> lines_of(const std::string &out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string l;
    while (std::getline(in, l))
        lines.push_back(l);
    return lines;
}

} // namespace cadtest
