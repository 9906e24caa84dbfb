// gen_services_dbtest.cpp - generic services on frames built in memory: the
// answer of a question kept and tested, a field toggled between two values,
// fields greyed by name, the cursor row's selection tested and set, a
// condition evaluated without messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mess.h"
#include "core/settings.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_reply.h"
#include "methods/frame/gen_services_dlg.h"
#include "methods/frame/gen_services_fld.h"
#include "methods/tests/frames_db.h"

namespace {

// Runs the generic service methods on one frame with a two-field panel, and on lists added where a
// test needs rows. The question hook is replaced by a function that replies with this variable; it
// is a plain function pointer and can capture nothing, so a test sets the variable before it calls
// the method. SetUp saves the former hook and TearDown puts it back before the base class frees
// the frames.
int g_answer = MESS_REPLY_NO;

class GenServices : public gentest::FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // tested here before anything is built on the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        saved_ = display_qst_reply_int1;
        display_qst_reply_int1 = [](void *, int *reply, const MessLine *, int) {
            *reply = g_answer;
            return RC_OK;
        };
        f_ = frame("SVC_FRM");
        panel_ = object(f_, "UP_PNL", 0, "USER_PROJECT", {"USER_NAME", "PROJECT_ID"});
    }
    void TearDown() override
    {
        display_qst_reply_int1 = saved_;
        FramesDb::TearDown();
    }
    decltype(display_qst_reply_int1) saved_ = nullptr;
    FrmFrame *f_ = nullptr;
    FrmObject *panel_ = nullptr;
};

TEST_F(GenServices, QuestionSplitsItsCodeAndCutsLongArguments)
{
    std::string code;
    std::vector<std::string> args;
    // Blanks inside the code are dropped, the first comma ends it, and each later part is one
    // argument. The 60 letters come back as 49.
    ASSERT_TRUE(GSVC_SplitQuestion(" Q-0002-COMM- REFERENCES_EXIST,ITEM," + std::string(60, 'x'), code, args));
    EXPECT_EQ("Q-0002-COMM-REFERENCES_EXIST", code);
    EXPECT_EQ((std::vector<std::string>{"ITEM", std::string(49, 'x')}), args);
    // Nothing but a blank stands before the comma, so there is no code and the split fails.
    EXPECT_FALSE(GSVC_SplitQuestion(" ,a", code, args));
}

TEST_F(GenServices, QuestionReplyKeepsTheAnswerAndTestsTheWantedOne)
{
    // The result tells whether the answer equals REPLY, compared in any case; without REPLY even
    // CANCEL gives RC_OK. The answer is kept in both outcomes, so NO against REPLY=YES fails and
    // still leaves "NO".
    struct Case {
        int answer;
        const char *options;
        Rc result;
        const char *kept;
    };
    for (const Case &c : {Case{MESS_REPLY_NO, "MESS='Q-0001-COMM-ERR_ROW_PROCESS',REPLY=YES", RC_FAILED, "NO"},
                          Case{MESS_REPLY_NO, "MESS='Q-0001-COMM-ERR_ROW_PROCESS',REPLY=no", RC_OK, "NO"},
                          Case{MESS_REPLY_YES, "MESS='Q-0001-COMM-ERR_ROW_PROCESS',REPLY=YES", RC_OK, "YES"},
                          Case{MESS_REPLY_CANCEL, "MESS='Q-0001-COMM-ERR_ROW_PROCESS'", RC_OK, "CANCEL"}}) {
        g_answer = c.answer;
        MethCtx ctx = context(f_, panel_, "USER_PROJECT", c.options);
        EXPECT_EQ(c.result, METH_QuestionReply(&ctx, 1)) << c.options;
        const char *kept = nullptr;
        // Read from the frame's own set, which context() also hands to the method as its cld.
        ASSERT_EQ(RC_OK, DCOM_GetReply(f_->cld, nullptr, &kept));
        EXPECT_STREQ(c.kept, kept) << c.options;
    }
    // Without MESS there is no question to ask, so the call fails with a warning.
    MethCtx none = context(f_, panel_, "USER_PROJECT", "REPLY=YES");
    EXPECT_EQ(RC_FAILED, METH_QuestionReply(&none, 1));
    EXPECT_EQ(codes(), std::vector<std::string>{"W-3115-COMM-OPT_PARAM_NOT_DEF"});
}

TEST_F(GenServices, SwitchValuesAlternatesOrSetsTheOneValueGiven)
{
    struct Case {
        const char *start, *options, *after;
    };
    // With one value given, that value is set whatever was there. With both, VAL1 turns into VAL2
    // and anything else into VAL1, so "ann" gives "bob" while "bob" and "eve" give "ann".
    for (const Case &c :
         {Case{"bob", "FRM_FLD=USER_NAME,VAL1=ann", "ann"}, Case{"ann", "FRM_FLD=USER_NAME,VAL1=ann", "ann"},
          Case{"ann", "FRM_FLD=USER_NAME,VAL1=ann,VAL2=bob", "bob"},
          Case{"bob", "FRM_FLD=USER_NAME,VAL1=ann,VAL2=bob", "ann"},
          Case{"eve", "FRM_FLD=USER_NAME,VAL1=ann,VAL2=bob", "ann"}, Case{"", "FRM_FLD=USER_NAME,VAL2=bob", "bob"}}) {
        set(panel_, "USER_NAME", c.start);
        MethCtx ctx = context(f_, panel_, "USER_PROJECT", c.options);
        EXPECT_EQ(RC_OK, METH_Gen_SwitchValues(&ctx, 0)) << c.start << " " << c.options;
        EXPECT_EQ(c.after, value(panel_, "USER_NAME")) << c.start << " " << c.options;
    }
    // A row number past the rows changes nothing; missing values are refused.
    FrmObject *list = object(f_, "UP_LIST", 1, "USER_PROJECT", {"USER_NAME"});
    add_row(list, {{"USER_NAME", "ann"}});
    // Rows count from 0, so ROW_NO=1 is past the only row. Had this call written "bob", the next
    // one would have toggled it back to "ann", so the final "bob" covers both calls.
    MethCtx past = context(f_, list, "USER_PROJECT", "FRM_FLD=USER_NAME,VAL1=bob,ROW_NO=1");
    EXPECT_EQ(RC_OK, METH_Gen_SwitchValues(&past, 0));
    MethCtx all = context(f_, list, "USER_PROJECT", "FRM_FLD=USER_NAME,VAL1=ann,VAL2=bob,ROW_NO=all");
    EXPECT_EQ(RC_OK, METH_Gen_SwitchValues(&all, 1));
    EXPECT_EQ("bob", str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(list, "USER_NAME", 0))));
    MethCtx bare = context(f_, panel_, "USER_PROJECT", "FRM_FLD=USER_NAME");
    EXPECT_EQ(RC_FAILED, METH_Gen_SwitchValues(&bare, 0));
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3116-OBLIG_PRM_IS_ABSENT"});
}

TEST_F(GenServices, ChngVisibilityGreysTheNamedFieldsOnly)
{
    // The mode is read with blanks around it and takes the field from 2, as object() sets it, to
    // 1. The unknown name NO_SUCH does not make the call fail.
    MethCtx ctx = context(f_, panel_, "USER_PROJECT", "TO_MODE= grayout ,FLDS='USER_NAME NO_SUCH'");
    EXPECT_EQ(RC_OK, METH_Gen_ChangeVisibility(&ctx, 1));
    EXPECT_EQ(1, FRM_GetFldByID("USER_NAME", panel_)->visibility);
    EXPECT_EQ(2, FRM_GetFldByID("PROJECT_ID", panel_)->visibility);
    // Without TO_MODE the named field goes to 0 instead.
    MethCtx hide = context(f_, panel_, "USER_PROJECT", "FLDS=PROJECT_ID");
    EXPECT_EQ(RC_OK, METH_Gen_ChangeVisibility(&hide, 1));
    EXPECT_EQ(0, FRM_GetFldByID("PROJECT_ID", panel_)->visibility);
}

TEST_F(GenServices, SelectionOfTheCursorRowIsTestedAndSet)
{
    FrmObject *list = object(f_, "UP_LIST", 1, "USER_PROJECT", {"USER_NAME"});
    // add_row() leaves the row unselected by default, which the first two checks rely on.
    add_row(list, {{"USER_NAME", "ann"}});
    (void)ArraySetCurrent(frm_array_of(list), 0);
    MethCtx not_sel = context(f_, list, "USER_PROJECT", "IS_SELECTED=0");
    EXPECT_EQ(RC_OK, METH_GEN_ChkSlct(&not_sel, 1));
    MethCtx want_sel = context(f_, list, "USER_PROJECT", "IS_SELECTED=1");
    EXPECT_EQ(RC_FAILED, METH_GEN_ChkSlct(&want_sel, 1));
    MethCtx select = context(f_, list, "USER_PROJECT", "SELECT");
    EXPECT_EQ(RC_OK, METH_GEN_ChkSlct(&select, 1));
    // The same context that failed before the selection now passes.
    EXPECT_EQ(RC_OK, METH_GEN_ChkSlct(&want_sel, 1));
}

TEST_F(GenServices, CondNoErrShowsNothingAndPutsTheDisplayBack)
{
    // Both are taken before the call, because the method has to silence messages for a while and
    // must restore them even when the condition fails.
    auto *before = display_error_int;
    const short level = settings_get()->buffer_top;
    // The condition breaks off after the equals sign, so it cannot be evaluated.
    MethCtx bad = context(f_, panel_, "USER_PROJECT", "((1 =");
    EXPECT_EQ(RC_FAILED, METH_CondNoErr(&bad, 1));
    EXPECT_EQ(before, display_error_int);
    EXPECT_EQ(level, settings_get()->buffer_top) << "the message level is left";
    EXPECT_EQ(codes(), std::vector<std::string>{});
    MethCtx good = context(f_, panel_, "USER_PROJECT", "2 > 1");
    EXPECT_EQ(RC_OK, METH_CondNoErr(&good, 1));
}

} // namespace
