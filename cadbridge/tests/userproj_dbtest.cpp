// userproj_dbtest.cpp - the projects of a user through cadhost: every
// project for type 7, the assigned ones otherwise, an empty vector for a user
// without any; outside a session the call logs in as the workflow user with
// the installation's gateway password and leaves the process as it found it,
// also when that password cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"
#include "core/gatewaypw.h"

namespace {

using Lines = std::vector<std::string>;

class CadUserProjects : public cadtest::CadServicesTest {
protected:
    void SetUp() override
    {
        CadServicesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        add_user_with_password("bob", 3, "bobpw");
        add_project("P2", "Second project");
        commit_all();
        // The workflow user's password (the fixture's) is the gateway password.
        ASSERT_EQ(gateway_password_write(apitest::kGatewayPassword), RC_OK);
        reset_caches();
        (void)trans_disconnect();
    }
    // Every run traces into the host's folder.
    std::string trace_line() const { return "CAD_SetDebugInfo 0 " + host_ + "/trace.log"; }
};

TEST_F(CadUserProjects, InsideASessionTheSessionStays)
{
    EXPECT_EQ(connected({
                  trace_line(),
                  "CAD_GetUserPrjVector admin - - app",
                  "CAD_GetUserPrjVector ann NULL - app",
                  "CAD_GetUserPrjVector bob - - app",
                  "CAD_GetUserPrjVector ann - NULL app",
                  "CAD_GetUserPrjVector " + std::string(33, 'u') + " - - app",
                  "CAD_GetUserPrjVector NULL - - app",
                  "CAD_FreeUserPrjVector -",
              }),
              (Lines{"CAD_SetDebugInfo -> done",
                     "CAD_GetUserPrjVector -> 1 count 2 [\"P1\",\"P2\"] freed connected 1 logged-in 1",
                     "CAD_GetUserPrjVector -> 1 count -1 [\"P1\"] freed connected 1 logged-in 1",
                     "CAD_GetUserPrjVector -> 1 count 0 [] freed connected 1 logged-in 1",
                     "CAD_GetUserPrjVector -> 3 count 0 \"~\" connected 1 logged-in 1",
                     "CAD_GetUserPrjVector -> 3 count 0 NULL connected 1 logged-in 1",
                     "CAD_GetUserPrjVector -> 3 count 0 NULL connected 1 logged-in 1",
                     "CAD_FreeUserPrjVector -> done"}));
}

TEST_F(CadUserProjects, APatternUserNamesNoUserAndGetsNoProject)
{
    // The query's wildcards would match ann's and admin's assignments.
    EXPECT_EQ(connected({"CAD_GetUserPrjVector a* - - app", "CAD_GetUserPrjVector ?nn - - app",
                         "CAD_GetUserPrjVector ann - - app"}),
              (Lines{"CAD_GetUserPrjVector -> 1 count 0 [] freed connected 1 logged-in 1",
                     "CAD_GetUserPrjVector -> 1 count 0 [] freed connected 1 logged-in 1",
                     "CAD_GetUserPrjVector -> 1 count 1 [\"P1\"] freed connected 1 logged-in 1"}));
}

TEST_F(CadUserProjects, WithoutASessionTheWorkflowUserReadsAndLeaves)
{
    EXPECT_EQ(lines({trace_line(), "CAD_GetUserPrjVector ann - - app", "CAD_GetUserPrjVector admin - - app"}),
              (Lines{"CAD_SetDebugInfo -> done", "CAD_GetUserPrjVector -> 1 count 1 [\"P1\"] freed connected 0 logged-in 0",
                     "CAD_GetUserPrjVector -> 1 count 2 [\"P1\",\"P2\"] freed connected 0 logged-in 0"}));
    // The trace is written although the debug switch is off.
    const std::string log = cadtest::read_text(host_ + "/trace.log");
    EXPECT_NE(log.find("CAD_GetUserPrjVector Exit: return code (1)"), std::string::npos) << log;
    EXPECT_EQ(log.find(apitest::kGatewayPassword), std::string::npos);
}

TEST_F(CadUserProjects, WithoutAUsablePasswordFileNothingStaysOpen)
{
    const std::string file = install_ + "/gateway.password";
    ::chmod(file.c_str(), 0644);
    const Lines refused = lines({trace_line(), "CAD_GetUserPrjVector ann - - app"});
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.back(), "CAD_GetUserPrjVector -> 3 count 0 NULL connected 0 logged-in 0");
    std::filesystem::remove(file);
    const Lines missing = lines({trace_line(), "CAD_GetUserPrjVector ann - - app"});
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(missing.back(), "CAD_GetUserPrjVector -> 3 count 0 NULL connected 0 logged-in 0");
}

} // namespace
