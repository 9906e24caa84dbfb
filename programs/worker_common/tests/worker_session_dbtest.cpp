// worker_session_dbtest.cpp - the worker programs' session calls on a
// database the fixture has connected to.
#include <gtest/gtest.h>

#include "core/result.h"
#include "db/prl_session.h"
#include "programs/worker_common/worker_session.h"
#include "workflow/tests/eo_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

class WorkerSession : public wftest::EoDb {
protected:
    void SetUp() override
    {
        EoDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string stored, quoted;
        ASSERT_EQ(prl_sess_stored_form("bob", "Right1pw", stored), RC_OK);
        for (char c : stored)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        exec("UPDATE USERS SET PASSWORD='" + quoted + "' WHERE USER_NAME='bob'");
        prl_sess_set_logged_in(0);
        codes();
    }
    void TearDown() override
    {
        prl_sess_set_logged_in(0);
        EoDb::TearDown();
    }
};

TEST_F(WorkerSession, ConnectedTwiceOrWithNothingToConnectTo)
{
    ASSERT_EQ(PRL_IsConnected(0), 1);
    EXPECT_EQ(rc_from_number(PRL_Connect(("@" + db_->name()).c_str())), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0014-API-ALREADY_CONNECTED"});
    EXPECT_EQ(PRL_IsConnected(0), 1); // the open connection is untouched
    EXPECT_FALSE(sel("SELECT EO_ID FROM EO").empty());

    PRL_Disconnect();
    EXPECT_EQ(PRL_IsConnected(0), 0);
    PRL_Disconnect(); // nothing more to do
    EXPECT_EQ(PRL_Connect("   "), RC_FAILED);
    EXPECT_EQ(PRL_IsConnected(0), 0);
    EXPECT_EQ(PRL_Connect(("@" + db_->name()).c_str()), RC_OK);
    EXPECT_EQ(PRL_IsConnected(0), 1);
}

TEST_F(WorkerSession, LogInsAndLogOut)
{
    // The daemon log-in only warns about an unknown project.
    EXPECT_EQ(PRL_LoginDaemon("NOPROJ"), RC_OK);
    EXPECT_EQ(PRL_IsLoggedIn(0), 1);
    EXPECT_EQ(PRL_LoginDaemon(nullptr), RC_FAILED);
    EXPECT_EQ(PRL_Logout(), RC_OK);
    EXPECT_EQ(PRL_Logout(), RC_FAILED);
    auto c = codes();
    EXPECT_NE(std::find(c.begin(), c.end(), "W-0126-API-UNKNOWN-PROJECT"), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), "S-0015-API-LOGIN-ALREADY"), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), "S-0013-API-NOT_LOGIN"), c.end());

    struct Case {
        const char *user, *password, *project;
        short rc;
        const char *code;
    } cases[] = {
        {"bob", "Wrong9pw", "P1", 3, "E-0224-COMM-PASSWORD"},
        {"  ", "x", "P1", 3, "E-0100-API-USER_IS_OMITTED"},
        {"bob", nullptr, "P1", 3, "E-0101-API-PASSWORD_IS_OMITTED"},
        {"bob", "x", nullptr, 3, "E-0102-API-PROJECT_IS_OMITTED"},
        {"bob", "Right1pw  ", "P1", 1, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(PRL_Login(k.user, k.password, k.project), k.rc);
        EXPECT_EQ(PRL_IsLoggedIn(0), k.rc == 1 ? 1 : 0);
        c = codes();
        if (*k.code) {
            EXPECT_NE(std::find(c.begin(), c.end(), k.code), c.end());
        }
    }
}

} // namespace
