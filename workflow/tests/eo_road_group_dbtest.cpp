// eo_road_group_dbtest.cpp - the group checks on a user step's panel: the
// leader taken as the step's user, a user who is no member taken out of the
// group, a group without a row or a group step without a group refused; the
// rights of a group step's group on the project.
#include <gtest/gtest.h>

#include "core/result.h"
#include "workflow/eo_methods/eo_group_meth.h"
#include "workflow/tests/eo_meth_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;

// Runs the panel methods SetLeader and CheckGroupStep through METH_CallInternal against database
// rows. SetUp adds group G2, whose leader and one added member is eve, beside the G1 that the
// cases expect to be there already. Each case fills a step panel with group, flag and user, calls
// the method with an option string and compares the return code and the message codes. The
// SetLeader cases also read back the two names left on the panel.
class EoRoadGroupDb : public EoMethDb {
protected:
    void SetUp() override
    {
        EoMethDb::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // tested here before rows are inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // G2's leader has no right on P1.
        rows({row("GROUPS", {{"GROUP_NAME", "G2"}, {"LEADER", "eve"}}),
              row("USER_GROUP", {{"USER_NAME", "eve"}, {"GROUP_NAME", "G2"}})});
    }
    // The step's panel with the three values.
    FrmObject *step_panel(const char *group, const char *flag, const char *user)
    {
        FrmFrame *f = frame("STEP_GROUP_FRM");
        FrmObject *p = object(f, "STEP_GROUP_PNL",
                              {{"GROUP_NAME", 20, "GROUP_NAME", "EO_RT_USR_STP"},
                               {"GRP_ACTIVITY_FLAG", 2, "GRP_ACTIVITY_FLAG", "EO_RT_USR_STP", KDT_SHORT_TYPE},
                               {"USER_NAME", 20, "USER_NAME", "EO_RT_USR_STP"}},
                              "EO_RT_USR_STP", 0);
        set_panel(p, "GROUP_NAME", group);
        if (*flag != '\0') {
            // The field is declared KDT_SHORT_TYPE, so its value goes in as a pointer to a short
            // and not as text.
            const short v = static_cast<short>(std::atoi(flag));
            EXPECT_EQ(FRM_Pnl_SetValueByID("GRP_ACTIVITY_FLAG", p, &v, 0), RC_OK);
        }
        set_panel(p, "USER_NAME", user);
        return p;
    }
    // Reads a field back as plain text: a null value counts as empty and trailing blanks are cut,
    // so a padded "G1   " equals "G1".
    static std::string shown(FrmObject *p, const char *field)
    {
        const auto *v = static_cast<const char *>(FRM_Pnl_GetValueByID(field, p));
        std::string s = v != nullptr ? v : "";
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
};

TEST_F(EoRoadGroupDb, TheLeaderOrAMemberIsTheGroupStepsUser)
{
    struct Case {
        const char *what, *options, *group, *flag, *user;
        Rc rc;
        const char *group_after, *user_after;
        Rows codes;
    };
    const char *both = "SRC_CL=GROUPS,LNK_CL=USER_GROUP";
    // With flag 1 and G1, eve on the panel is replaced by the leader bob; with flag 0 she stays
    // and the group is emptied instead, without a message. An empty group in group mode fails only
    // when UP is among the options.
    const Case cases[] = {
        {"a member of the group", both, "G1", "0", "bob", RC_OK, "G1", "bob", {}},
        {"no member: out of the group", both, "G1", "0", "eve", RC_NOT_FOUND, "", "eve", {}},
        {"group mode: the leader", both, "G1", "1", "eve", RC_OK, "G1", "bob", {}},
        {"a group without a row", both, "GX", "1", "eve", RC_NOT_FOUND, "GX", "eve", {"E-2018-WF-LEADER_GROUP"}},
        {"group mode without a group, going up",
         "UP,SRC_CL=GROUPS,LNK_CL=USER_GROUP",
         "",
         "1",
         "eve",
         RC_FAILED,
         "",
         "eve",
         {"E-2019-WF-GROUP-MODE"}},
        {"group mode without a group", both, "", "1", "eve", RC_OK, "", "eve", {}},
        {"no link class: only shown again", "SRC_CL=GROUPS", "G1", "1", "eve", RC_OK, "G1", "eve", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrmObject *p = step_panel(c.group, c.flag, c.user);
        MethCtx m = ctx(p->frame, p, c.options, "SetLeader");
        EXPECT_EQ(METH_CallInternal("SetLeader", &m, 0), c.rc);
        EXPECT_EQ(shown(p, "GROUP_NAME"), c.group_after);
        EXPECT_EQ(shown(p, "USER_NAME"), c.user_after);
        EXPECT_EQ(codes(), c.codes);
    }
}

TEST_F(EoRoadGroupDb, AGroupStepNeedsItsLeaderAndAMemberOnTheProject)
{
    struct Case {
        const char *what, *options, *group, *flag;
        Rc rc;
        Rows codes;
    };
    // The panel decides whether anything is checked: G2 passes with flag 0 and fails with flag 1
    // under the same options, and an empty panel group passes although the options name G2.
    const Case cases[] = {
        {"a single user's step is not checked", "GROUP_NAME=G2,PROJECT_ID=P1", "G2", "0", RC_OK, {}},
        {"no group on the panel", "GROUP_NAME=G2,PROJECT_ID=P1", "", "1", RC_OK, {}},
        {"leader and member on the project", "GROUP_NAME=G1,PROJECT_ID=P1", "G1", "1", RC_OK, {}},
        {"the leader not on the project",
         "GROUP_NAME=G2,PROJECT_ID=P1",
         "G2",
         "1",
         RC_FAILED,
         {"W-0520-WRKF-GROUP_NO_AUTH"}},
        {"no project",
         "GROUP_NAME=G1",
         "G1",
         "1",
         RC_FAILED,
         {"E-0129-COMM-WRONG_METH_OPTION", "W-0520-WRKF-GROUP_NO_AUTH"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrmObject *p = step_panel(c.group, c.flag, "bob");
        MethCtx m = ctx(p->frame, p, c.options, "CheckGroupStep");
        EXPECT_EQ(METH_CallInternal("CheckGroupStep", &m, 0), c.rc);
        // A refusal expecting one code keeps just the last one received. The case without a
        // project expects two, so it is compared whole, order included.
        Rows got = codes();
        // The leader's refusal may come with the check's own message before W-0520.
        if (c.rc == RC_FAILED && c.codes.size() == 1 && got.size() > 1)
            got.erase(got.begin(), got.end() - 1);
        EXPECT_EQ(got, c.codes);
    }
}

} // namespace
} // namespace wftest
