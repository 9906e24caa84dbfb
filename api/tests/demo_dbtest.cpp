// demo_dbtest.cpp - the example program, built from the header and the
// library alone, runs against a scratch database of each engine.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/tests/api_fixture.h"

namespace {

using apitest::ApiDbTest;

class ApiDemo : public ApiDbTest {
protected:
    // Runs the example; its exit status and output.
    int run(const std::string &args, std::string *output)
    {
        // The shell splits this command, so callers must quote their own arguments. Standard error
        // is merged in because the tests look for messages there too.
        const std::string cmd = std::string("'") + VPDMAPI_DEMO + "' " + args + " 2>&1";
        FILE *p = popen(cmd.c_str(), "r");
        if (p == nullptr)
            return -1;
        char line[512];
        // Appends to the caller's text; a line longer than the buffer arrives in pieces and is
        // joined again.
        while (std::fgets(line, sizeof line, p))
            *output += line;
        const int status = pclose(p);
        // An example ended by a signal gives -1, which no real exit status can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(ApiDemo, TheExampleLogsInWalksItsRowsAndPrintsItsMessages)
{
    const std::string db = "'" + connect_text_ + "'";
    std::string out;
    // The child process inherits the password through the environment, so it stays off the command
    // line.
    setenv("VPDM_PASSWORD", "secret1", 1);
    EXPECT_EQ(run(db + " admin", &out), 0) << out;
    EXPECT_NE(out.find("logged in as admin (type 7)"), std::string::npos) << out;
    EXPECT_NE(out.find("2 rows"), std::string::npos) << out;
    EXPECT_NE(out.find("  P-200  Mounting plate, long"), std::string::npos) << out;
    EXPECT_NE(out.find("  apidemo done."), std::string::npos) << out;
    EXPECT_EQ(out.find("secret1"), std::string::npos);

    // run only appends, so the first output must go.
    out.clear();
    setenv("VPDM_PASSWORD", "wrong", 1);
    EXPECT_EQ(run(db + " admin", &out), 2) << out;
    EXPECT_NE(out.find("E-0224-COMM-PASSWORD"), std::string::npos) << out;
    unsetenv("VPDM_PASSWORD");
}

} // namespace
