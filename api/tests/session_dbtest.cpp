// session_dbtest.cpp - connecting, logging in and out, the session getters,
// the "api.log" trace and the display hooks of a process without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "api/tests/api_fixture.h"
#include "core/console.h"
#include "core/result.h"
#include "db/session.h"
#include "testsupport/scratch_db.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiDbTest;
using apitest::kGatewayPassword;

class ApiSession : public ApiDbTest {};

TEST_F(ApiSession, ASecondConnectKeepsTheFirstConnection)
{
    ASSERT_EQ(connect(), 1);
    EXPECT_EQ(api_codes(), std::vector<std::string>{});
    EXPECT_EQ(connect(), 12);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0014-API-ALREADY_CONNECTED"});
    // A blank text on a connected process is refused and the connection stays.
    EXPECT_EQ(PRL_Connect("   ", "tests"), RC_FAILED);
    EXPECT_EQ(api_codes(), (std::vector<std::string>{"S-0014-API-ALREADY_CONNECTED", "S-0122-API-INVALID-DATABASE"}));
    EXPECT_EQ(PRL_IsConnected(0), 1);
    EXPECT_EQ(PRL_Login("VPDM_GATEWAY", kGatewayPassword, nullptr), RC_OK) << join(api_codes());
}

TEST_F(ApiSession, RefusedConnectsLeaveTheProcessUnconnected)
{
    EXPECT_EQ(PRL_Connect(nullptr, "tests"), RC_FAILED);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0122-API-INVALID-DATABASE"});
    EXPECT_EQ(PRL_IsConnected(0), 0);
    EXPECT_EQ(PRL_Connect("   ", nullptr), RC_FAILED);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0122-API-INVALID-DATABASE"});
    EXPECT_EQ(PRL_IsConnected(0), 0);

    // Catalogues that cannot be loaded.
    const std::string empty = make_temp_folder("apimsg");
    const std::string saved = std::getenv("VPDM_MESSAGES");
    mess_free();
    setenv("VPDM_MESSAGES", empty.c_str(), 1);
    EXPECT_EQ(connect(), 11);
    setenv("VPDM_MESSAGES", saved.c_str(), 1);
    EXPECT_EQ(PRL_IsConnected(0), 0);
    remove_folder(empty);
    api_codes();

    // No saved connection in the configuration file.
    const std::string inst = make_temp_folder("apiinst");
    const std::string saved_dir = std::getenv("VPDM_DIR");
    setenv("VPDM_DIR", inst.c_str(), 1);
    EXPECT_EQ(PRL_Set_DefaultConnection(""), 1);
    EXPECT_EQ(PRL_ConnectDefault("tests"), 10);
    setenv("VPDM_DIR", saved_dir.c_str(), 1);
    remove_folder(inst);
    EXPECT_TRUE(has(api_codes(), "S-0019-API-NO_CONFIG"));
    EXPECT_EQ(PRL_IsConnected(0), 0);
}

TEST_F(ApiSession, TheGatewayLogsInAsTheWorkflowUser)
{
    ASSERT_EQ(connect(), 1);
    ASSERT_EQ(PRL_Login("VPDM_GATEWAY", kGatewayPassword, nullptr), RC_OK) << join(api_codes());
    char buf[64] = "x";
    int32_t needed = 0;
    EXPECT_EQ(PRL_GetCurrentUser(buf, sizeof buf, &needed), 1);
    EXPECT_STREQ(buf, "WF_DEMON");
    EXPECT_EQ(needed, 9);
    std::strcpy(buf, "x");
    EXPECT_EQ(PRL_GetCurrentUser(buf, 1, &needed), 1);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(needed, 9);
    needed = 0;
    EXPECT_EQ(PRL_GetCurrentUser(nullptr, 0, &needed), 1);
    EXPECT_EQ(needed, 9);
    EXPECT_EQ(PRL_GetDateFormat(buf, sizeof buf, nullptr), 1);
    EXPECT_STREQ(buf, "DD.MM.YY");
    EXPECT_EQ(PRL_GetCurrentUserType(), 7);
    EXPECT_EQ(PRL_GetCurrentProject(buf, sizeof buf, &needed), 1);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(api_codes(), std::vector<std::string>{});

    // Another user's password is verified without changing the session.
    EXPECT_EQ(PRL_VerifyLogin("ann", "annpw"), 1);
    EXPECT_EQ(PRL_VerifyLogin("ann", "wrong"), 3);
    EXPECT_EQ(PRL_GetCurrentUser(buf, sizeof buf, nullptr), 1);
    EXPECT_STREQ(buf, "WF_DEMON");
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0224-COMM-PASSWORD"});

    EXPECT_EQ(PRL_ChangeProject("P1"), 1);
    EXPECT_EQ(PRL_GetCurrentProject(buf, sizeof buf, nullptr), 1);
    EXPECT_STREQ(buf, "P1");
    EXPECT_EQ(PRL_ChangeProject("NOWHERE"), 3);
    EXPECT_TRUE(has(api_codes(), "W-0126-API-UNKNOWN-PROJECT"));

    EXPECT_EQ(PRL_Logout(), RC_OK);
    EXPECT_EQ(PRL_Logout(), RC_FAILED);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0013-API-NOT_LOGIN"});
    EXPECT_EQ(PRL_GetCurrentUser(buf, sizeof buf, &needed), 3);
}

TEST_F(ApiSession, RefusedLogIns)
{
    // Without a connection every check runs and reports.
    EXPECT_EQ(PRL_Login("ann", nullptr, nullptr), RC_FAILED);
    EXPECT_EQ(api_codes(), (std::vector<std::string>{"E-0101-API-PASSWORD_IS_OMITTED", "S-0012-API-NOT_CONNECTED"}));
    EXPECT_EQ(PRL_IsLoggedIn(0), 0);

    ASSERT_EQ(connect(), 1);
    struct Case {
        const char *user, *password, *project, *code;
    } cases[] = {
        {"ann", "wrong", "P1", "E-0224-COMM-PASSWORD"},
        {"ann", "", "P1", "E-0224-COMM-PASSWORD"}, // an empty password is checked, not missing
        {"ann", "annpw-but-longer", "P1", "S-0208-COMM-INVPARAM"},
        {"nobody", "annpw", "", "W-0125-API-INVALID-USER"},
        {"ann", "annpw", "NOWHERE", "W-0126-API-UNKNOWN-PROJECT"},
        {"   ", "annpw", "", "E-0100-API-USER_IS_OMITTED"},
        {"a-user-name-longer-than-its-column", "annpw", "", "S-0208-COMM-INVPARAM"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PRL_Login(c.user, c.password, c.project), RC_FAILED) << c.user << "/" << c.password;
        EXPECT_TRUE(has(api_codes(), c.code)) << c.user << "/" << c.password;
        EXPECT_EQ(PRL_IsLoggedIn(0), 0);
    }
    ASSERT_EQ(PRL_Login("ann", "annpw", "P1"), RC_OK) << join(api_codes());
    EXPECT_EQ(PRL_GetCurrentUserType(), 3);
    EXPECT_EQ(PRL_Login("admin", "secret1", nullptr), RC_FAILED);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0015-API-LOGIN-ALREADY"});
    char buf[32];
    EXPECT_EQ(PRL_GetCurrentUser(buf, sizeof buf, nullptr), 1);
    EXPECT_STREQ(buf, "ann");
}

TEST_F(ApiSession, TheTraceNamesStepsButNeverThePasswordOrTheConnectText)
{
    const std::string log = work_ + "/api.log";
    for (const char *setting : {"yes", "y"}) {
        std::remove(log.c_str());
        setenv("VPDM_SPEC_DEBUG", setting, 1);
        ASSERT_EQ(connect(), 1);
        ASSERT_EQ(PRL_Login("VPDM_GATEWAY", kGatewayPassword, nullptr), RC_OK);
        PRL_Disconnect();
        std::ifstream in(log);
        std::string line, all;
        bool first = true;
        while (std::getline(in, line)) {
            if (first) {
                EXPECT_EQ(line.rfind("PRL_Connect() line 1", 0), 0u) << line;
            }
            first = false;
            all += line + "\n";
        }
        if (std::string(setting) == "yes") {
            EXPECT_EQ(all, "");
            continue;
        }
        EXPECT_FALSE(first) << "no trace lines";
        EXPECT_NE(all.find("PRL_Login() line 3 setting user WF_DEMON"), std::string::npos) << all;
        EXPECT_EQ(all.find(kGatewayPassword), std::string::npos);
        EXPECT_EQ(all.find(db_->name()), std::string::npos);
    }
}

Rc host_error(const MessLine *, int)
{
    return RC_OK;
}
void host_focus() {}

TEST_F(ApiSession, TheHostsOwnHooksAreKeptAndComeBackOnDisconnect)
{
    const char *display = std::getenv("DISPLAY"), *wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string saved = display != nullptr ? display : "", saved_wayland = wayland != nullptr ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("VPDM_HEADLESS");
    display_error_int = host_error;
    get_focus_int = host_focus;

    // A refused connect leaves them as they were.
    EXPECT_EQ(PRL_Connect("  ", "tests"), RC_FAILED);
    EXPECT_EQ(display_error_int, &host_error);
    EXPECT_EQ(display_qst_reply_int1, nullptr);

    ASSERT_EQ(connect(), 1);
    EXPECT_EQ(display_error_int, &host_error);
    EXPECT_EQ(get_focus_int, &host_focus);
    // The hooks the host left empty: the library's, never the console's.
    ASSERT_NE(display_qst_reply_int1, nullptr);
    EXPECT_NE(display_qst_reply_int1, &uif_display_qst_reply);
    EXPECT_NE(display_qst_int, &uif_display_qst);
    // Whatever the console holds, nobody answers.
    FILE *in = fmemopen(const_cast<char *>("y\ny\n"), 4, "r");
    FILE *out = std::fopen("/dev/null", "w");
    console_set_streams(in, out);
    ASSERT_EQ(PRL_MsgPutIntoBuffer("Proceed?"), 1);
    int32_t answer = -1;
    EXPECT_EQ(PRL_MsgCommonQuestion(&answer), 1);
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(std::fgetc(in), 'y') << "the question read the console";
    console_set_streams(nullptr, nullptr);
    std::fclose(in);
    std::fclose(out);

    PRL_Disconnect();
    EXPECT_EQ(display_error_int, &host_error);
    EXPECT_EQ(get_focus_int, &host_focus);
    EXPECT_EQ(display_qst_reply_int1, nullptr);
    EXPECT_EQ(display_not_int, nullptr);
    // The next connect starts from the host's hooks again.
    ASSERT_EQ(connect(), 1);
    EXPECT_EQ(display_error_int, &host_error);
    PRL_Disconnect();
    EXPECT_EQ(display_error_int, &host_error);
    EXPECT_EQ(display_qst_reply_int1, nullptr);
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
    if (!saved_wayland.empty())
        setenv("WAYLAND_DISPLAY", saved_wayland.c_str(), 1);
}

} // namespace
