// adm_guard_dbtest.cpp - the administration entries open their frames only
// for a user of the administrator type: anybody else, and a session without
// a user, is refused with a coded message before anything opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/session.h"
#include "methods/admin/adm_guard.h"
#include "methods/tests/adm_frames.h"

namespace {

class AdminGuard : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        put("USERS", {{"ZZ_ID", "3"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "bob"}, {"MAX_TYPE", "3"}});
        put("USER_PROJECT",
            {{"ZZ_ID", "4"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "bob"}, {"PROJECT_ID", "P1"}, {"USER_TYPE", "3"}});
    }
    void TearDown() override
    {
        if (!IsSkipped())
            (void)SetCurrentUser("ann", "P1");
        AdmFrames::TearDown();
    }
};

TEST_F(AdminGuard, OnlyAnAdministratorGetsPastTheGuard)
{
    FrmFrame *main = frame("MAIN_MENU");
    struct Case {
        const char *user; // null: no user at all
        bool admitted;
    } cases[] = {{"ann", true}, {"bob", false}, {nullptr, false}};
    for (const Case &c : cases) {
        if (c.user != nullptr)
            ASSERT_EQ(SetCurrentUser(c.user, "P1"), RC_OK) << c.user;
        else
            ASSERT_EQ(SetCurrentNoUser(), RC_OK);
        codes();
        EXPECT_EQ(ADM_CheckAdministrator(), c.admitted ? RC_OK : RC_FAILED) << (c.user ? c.user : "no user");
        // The entry itself: refused before the frame is looked for; an
        // administrator reaches the frame load (this frame does not exist).
        MethCtx ctx = context(main, nullptr, nullptr, "FRAME=ADM_NO_SUCH_FRM");
        EXPECT_EQ(ADM_FrameOpen(&ctx, 0), RC_FAILED);
        const std::vector<std::string> got = codes();
        const bool refused = std::find(got.begin(), got.end(), "E-2123-COMM-ADMIN_ONLY") != got.end();
        EXPECT_EQ(refused, !c.admitted) << (c.user ? c.user : "no user");
    }
}

} // namespace
