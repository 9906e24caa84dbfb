// eo_group_meth_dbtest.cpp - the group and user methods of an order's user
// steps: group mode set by the leader and by another user (re-arrival with a
// wake-up mail), a step taken only in group mode, and the replacement of an
// absent user that keeps its frame open on a refused input.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/result.h"
#include "core/settings.h"
#include "db/session.h"
#include "db/setup.h"
#include "methods/common/gen_util.h"
#include "workflow/eo_methods/eo_group_meth.h"
#include "workflow/tests/eo_meth_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;
namespace fs = std::filesystem;

// Calls the group and user methods by name on step A of order EO1 and checks the traces they
// leave: the user step's row, the arrival stamp, the to-do list's rows and the mail files. SetUp
// gives every test the same start, with bob holding the step, a known arrival stamp and a step
// frame opened from a one-row list. A test then picks the acting user with as(), builds a context
// and wraps each call in its own transaction, so the checks read committed or rolled back data.
// The last test works on a frame of its own and also watches GEN_LastClose().
class EoGroupMethDb : public EoMethDb {
protected:
    void SetUp() override
    {
        EoMethDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The process id keeps runs going on at the same time out of each other's directory.
        maildir_ = fs::temp_directory_path() / ("vpdm_wake_" + std::to_string(::getpid()));
        // Removes what an earlier process with the same id may have left, since mails() counts
        // every file it finds.
        fs::remove_all(maildir_);
        host_ = GetCurrentHost();
        ASSERT_FALSE(host_.empty());
        // Makes a directory the mail address of this host, so a wake-up mail becomes a file that
        // can be counted.
        exec("UPDATE NETNODE SET WKFL_ADDRESS='" + maildir_.string() + "' WHERE NETNODE_KEY='" + host_ + "'");
        setup("GRP_MODE", "1");
        setup("MAIL_MODE", "1");
        setup("EMAIL_ENABLE", "1");
        exec("UPDATE EO SET STATUS=1 WHERE EO_ID='EO1'");
        packet("A", 1);
        // A recognisable stamp: a step left in place still shows 20260101, one sent again shows
        // another date.
        exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=20260101, ARRIVAL_TIME=90000 WHERE EO_ID='EO1' AND STEP_ID='A'");
        // The to-do list the step frame was opened from.
        todo_ = frame("MY_STEPS_FRM");
        list_ = object(todo_, "MY_STEPS_LIST",
                       {{"EO_ID", 30, "EO_ID", "EO_RT_USR_STP"},
                        {"ROUTE_ID", 30, "ROUTE_ID", "EO_RT_USR_STP"},
                        {"STEP_ID", 15, "STEP_ID", "EO_RT_USR_STP"},
                        {"GRP_ACTIVITY_FLAG", 2, "GRP_ACTIVITY_FLAG", "EO_RT_USR_STP", KDT_SHORT_TYPE}},
                       "EO_RT_USR_STP", 1);
        // The row number is kept because the step frame is opened from this very row, which a
        // method may then remove from the list.
        row_ = add_row(list_, {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"GRP_ACTIVITY_FLAG", "0"}});
        step_ = frame("STEP_FRM");
        (void)open(step_, todo_, list_, {row_});
    }
    void TearDown() override
    {
        fs::remove_all(maildir_);
        EoMethDb::TearDown();
    }
    void setup(const char *name, const char *value)
    {
        // Inserts the setting if it has no row yet and updates it otherwise, so a test can change
        // a value that SetUp has already set.
        if (sel(std::string("SELECT PREF_VALUE FROM SYS_CONFIG WHERE PREF_NAME='") + name + "'").empty())
            exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", name}, {"PREF_VALUE", value}}));
        else
            exec(std::string("UPDATE SYS_CONFIG SET PREF_VALUE='") + value + "' WHERE PREF_NAME='" + name + "'");
        STUP_Free();
    }
    Rows user_step()
    {
        // The columns are joined by bars, so an empty JUST_ARRIVED_FLAG leaves a trailing one, as
        // in bob|1|.
        return sel("SELECT USER_NAME, GRP_ACTIVITY_FLAG, JUST_ARRIVED_FLAG FROM EO_RT_USR_STP "
                   "WHERE EO_ID='EO1' AND STEP_ID='A'");
    }
    Rows arrival()
    {
        // The join with EO_RT_CUR_STP means that a step which is no longer current gives no row at
        // all, not just another state.
        return sel("SELECT ARRIVAL_DATE, PSTATE FROM EO_ROUTE_STEP S, EO_RT_CUR_STP C WHERE "
                   "S.EO_ID='EO1' AND S.STEP_ID='A' AND C.EO_ID=S.EO_ID AND C.STEP_ID=S.STEP_ID");
    }
    std::size_t mails()
    {
        const fs::path n = maildir_ / "new";
        // Without the subdirectory the count is 0; a directory_iterator on a missing path would
        // throw.
        return fs::exists(n) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(n), {})) : 0;
    }
    MethCtx step_ctx(const char *options, const char *method) { return ctx(step_, nullptr, options, method); }

    fs::path maildir_;
    std::string host_;
    FrmFrame *todo_ = nullptr, *step_ = nullptr;
    FrmObject *list_ = nullptr;
    int32_t row_ = -1;
};

constexpr const char *kKey = "FIELDS=EO_ID ROUTE_ID STEP_ID,EO_ID=EO1,ROUTE_ID=R1,STEP_ID=A,SRC_CL=GROUPS,CLOSE=0";

TEST_F(EoGroupMethDb, GroupModeByTheLeaderKeepsTheStepWhereItIs)
{
    as("bob");
    MethCtx m = step_ctx(kKey, "SetGrpMode");
    begin();
    ASSERT_EQ(METH_CallInternal("SetGrpMode", &m, 0), RC_OK);
    commit();
    // The user stays bob and the group flag goes from 0 to 1.
    EXPECT_EQ(user_step(), Rows{"bob|1|"});
    EXPECT_EQ(arrival(), Rows{"20260101|1"});
    EXPECT_EQ(frm_array_of(list_)->row_count, 1);
    EXPECT_EQ(mails(), 0u);
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoGroupMethDb, GroupModeByAnotherUserSendsTheStepToTheLeaderAgain)
{
    as("cy");
    MethCtx m = step_ctx(kKey, "SetGrpMode");
    begin();
    ASSERT_EQ(METH_CallInternal("SetGrpMode", &m, 0), RC_OK);
    commit();
    EXPECT_EQ(user_step(), Rows{"bob|1|"});
    // The leader's call leaves 20260101|1 here; for another user the stamp and the state are both
    // reset, and the list row and mail count below change with them.
    EXPECT_EQ(arrival(), Rows{"19800101|0"});
    EXPECT_EQ(frm_array_of(list_)->row_count, 0);
    EXPECT_EQ(mails(), 1u);
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoGroupMethDb, AStepIsTakenOnlyInGroupMode)
{
    setup("GRP_MODE", "0");
    as("bob");
    MethCtx m = step_ctx(kKey, "SetStpUser");
    begin();
    EXPECT_EQ(METH_CallInternal("SetStpUser", &m, 0), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"E-2020-WF-NO_GROUP-MODE"});
    EXPECT_EQ(user_step(), Rows{"bob|0|"});

    // GRP_MODE is still 0, so it is the step's own row, now with group flag 1, that lets the same
    // call succeed.
    exec("UPDATE EO_RT_USR_STP SET GRP_ACTIVITY_FLAG=1, USER_NAME='cy' WHERE EO_ID='EO1' AND STEP_ID='A'");
    begin();
    ASSERT_EQ(METH_CallInternal("SetStpUser", &m, 0), RC_OK);
    commit();
    // Taking the step moves it from cy to bob, turns the flag from 1 to -1 and marks it as just
    // arrived, while the arrival stamp stays and no mail goes out.
    EXPECT_EQ(user_step(), Rows{"bob|-1|*"});
    EXPECT_EQ(arrival(), Rows{"20260101|1"});
    EXPECT_EQ(mails(), 0u);
}

TEST_F(EoGroupMethDb, ReplacingAnAbsentUserKeepsTheFrameOpenOnARefusedInput)
{
    as("root");
    FrmFrame *f = frame("EO_CHANGE_USER");
    FrmObject *panel =
        object(f, "USERS_ATTRS_PNL",
               {{"ABSENT_USER", 20}, {"REPLACER", 20}, {"FUTURE_STEPS", 2, "", "", KDT_SHORT_TYPE}}, "", 0);
    set_panel(panel, "ABSENT_USER", "bob");
    // A single blank counts as no replacer.
    set_panel(panel, "REPLACER", " ");
    MethCtx m = ctx(f, panel, " ", "ChangeUser");
    // Cleared first, so that a close recorded earlier cannot pass for one made by this call.
    GEN_LastClose() = {};
    begin();
    EXPECT_EQ(METH_CallInternal("ChangeUser", &m, 0), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"E-0050-EO-CHANGE-USER"});
    // A null frame means that no close was recorded, so the user can correct the input.
    EXPECT_EQ(GEN_LastClose().frame, nullptr);
    EXPECT_EQ(user_step(), Rows{"bob|0|"});

    // The context is used again as it is: it points at the panel, where bob is still the absent
    // user and just the replacer changes.
    set_panel(panel, "REPLACER", "cy");
    begin();
    EXPECT_EQ(METH_CallInternal("ChangeUser", &m, 0), RC_OK);
    commit();
    EXPECT_EQ(GEN_LastClose().frame, f);
    EXPECT_EQ(GEN_LastClose().reply, 0);
    EXPECT_EQ(user_step(), Rows{"cy|0|"});
}

} // namespace
} // namespace wftest
