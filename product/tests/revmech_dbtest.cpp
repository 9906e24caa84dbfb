// revmech_dbtest.cpp - revision identifiers: start, following (generated,
// asked, answered for the programming interface), the mechanism test, first
// and last revision, the revision fields of a new object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/dates.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/objdesc.h"
#include "core/strutil.h"
#include "mbc/mbc_trans.h"
#include "product/revmech.h"
#include "product/tests/item_db.h"
#include "testsupport/failing_commit.h"

namespace {

using itemtest::ItemDb;

// The answers a test's prompt gives, in turn; what it was asked.
struct Prompt {
    // Each pair is a button and the text typed with it, used up from the front; once the list is
    // empty, test_prompt answers with button 0.
    std::vector<std::pair<short, std::string>> answers;
    std::vector<std::string> proposals;
    std::vector<bool> third_offered;
};
// The hook gets no context argument, so test_prompt reaches the running test's Prompt through this
// pointer. SetUp has to set it before it installs the hook.
Prompt *g_prompt = nullptr;

// value works both ways: on entry it holds the proposed identifier, on return the typed one. Each
// call is recorded before it is answered, so the size of proposals is the number of questions
// asked.
[[nodiscard]] Rc test_prompt(const char *, char *value, short size, const char *third, short *button)
{
    g_prompt->proposals.push_back(value);
    g_prompt->third_offered.push_back(third != nullptr);
    // Button 0 is cancel, with value left as proposed. It also means that a question a test did
    // not expect makes the call fail instead of being asked for ever.
    if (g_prompt->answers.empty()) {
        *button = 0;
        return RC_OK;
    }
    // This has to be a copy: the erase on the next line destroys the front element, and a
    // reference to its text would dangle.
    auto [b, text] = g_prompt->answers.front();
    g_prompt->answers.erase(g_prompt->answers.begin());
    *button = b;
    std::snprintf(value, static_cast<std::size_t>(size), "%s", text.c_str());
    return RC_OK;
}

class RevMech : public ItemDb {
protected:
    void SetUp() override
    {
        ItemDb::SetUp();
        // A skip or fatal failure inside ItemDb::SetUp only returns from that function, so it must
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        g_prompt = &prompt_;
        VRS_REV_SetPromptHook(&test_prompt);
        VRS_REV_ResetAutoAnswer();
    }
    void TearDown() override
    {
        VRS_REV_SetPromptHook(nullptr);
        VRS_REV_ResetAutoAnswer();
        // The Array is created by the tested code through settings->rev_answers, but the fixture
        // owns it. It stays null in tests that collect no questions.
        if (answers_ != nullptr)
            ArrayFree(answers_, 1);
        ItemDb::TearDown();
    }
    // The following identifier of key/rev; "" on failure (result in rc).
    std::string follow(const char *key, const char *rev, Rc *rc = nullptr)
    {
        // The result descriptor starts with an empty PREV_REVISION element, which the call fills;
        // REVISION is read from it afterwards. On failure prev_ keeps its earlier value.
        MDscOwner cur, result;
        (void)MDscAddEl(&cur.d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, key);
        (void)MDscAddEl(&cur.d, 1, "REVISION", KDT_STR_TYPE, 6, 0, rev);
        (void)MDscAddEl(&result.d, 1, "PREV_REVISION", KDT_STR_TYPE, 6, 0, "");
        const Rc r = VRS_REV_GetFollowRevID("ITEM", "P1", cur.d, &result.d, 0, 0);
        if (rc != nullptr)
            *rc = r;
        if (r != RC_OK)
            return "";
        short i = -1;
        std::string out = str_rtrimmed(static_cast<const char *>(MDscFindValue(result.d, "REVISION", &i)));
        prev_ = str_rtrimmed(static_cast<const char *>(MDscFindValue(result.d, "PREV_REVISION", &i)));
        return out;
    }
    Prompt prompt_;
    Array *answers_ = nullptr;
    std::string prev_;
};

TEST_F(RevMech, OnlyClassesWithAllFiveAttributesAreRevisioned)
{
    // The start value -1 is neither answer, so a call that leaves the flag unset cannot pass as 0
    // or 1.
    short has = -1;
    ASSERT_EQ(DVRS_REV_IfRevMechClass("ITEM", &has), RC_OK);
    EXPECT_EQ(has, 1);
    ASSERT_EQ(DVRS_REV_IfRevMechClass("PROJECT", &has), RC_OK);
    EXPECT_EQ(has, 0);
    EXPECT_NE(DVRS_REV_IfRevMechClass("NO_SUCH", &has), RC_OK);
    // The field name is given with trailing blanks and must still be recognised as a revision
    // field.
    EXPECT_EQ(DVRS_REV_MDscMayUpdRevField("STATUS  "), 0);
    EXPECT_EQ(DVRS_REV_MDscMayUpdRevField("DESCRIPTION"), 1);
}

TEST_F(RevMech, StartIdentifierIsTheMasksCurrentKeyAndLeavesItAlone)
{
    MDscOwner d;
    ASSERT_EQ(DVRS_REV_GetStartRevID("ITEM", "P1", &d.d, 1), RC_OK);
    short i = -1;
    EXPECT_STREQ(static_cast<const char *>(MDscFindValue(d.d, "REVISION", &i)), "A");
    // CURRENT_KEY is still A after the call, even with the commit flag set, so asking for a start
    // identifier uses nothing up.
    EXPECT_EQ(rows("SELECT CURRENT_KEY FROM ZZ_MASK WHERE MASK_ID = 'ITEM_REV'"), std::vector<std::string>{"A"});

    exec("DELETE FROM ZZ_MASK WHERE MASK_ID = 'DOC_REV'");
    MDscOwner none;
    EXPECT_EQ(DVRS_REV_GetStartRevID("DOC", "P1", &none.d, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-1019-VERS-NO_REVISION_MASK"));
}

// With the commit flag the caller's pending work is committed first: when
// that commit fails, the call fails.
TEST_F(RevMech, ACommitThatFailsFailsTheCall)
{
    if (!is_pg())
        GTEST_SKIP() << "SQLite checks no unique key at commit";
    committest::pend_failing_commit();
    MDscOwner d;
    EXPECT_NE(DVRS_REV_GetStartRevID("ITEM", "P1", &d.d, 1), RC_OK);
    // The same call now succeeds, which shows that the failed commit left no pending work behind
    // to fail again.
    EXPECT_EQ(DVRS_REV_GetStartRevID("ITEM", "P1", &d.d, 1), RC_OK); // the session goes on
}

TEST_F(RevMech, FollowingIdentifierPassesOverUsedOnesAndKeepsTheKeyAsText)
{
    item(1, "K1", "A");
    item(2, "K1", "B");
    item(3, "K1", "C");
    item(4, "O'K", "A");
    // After B the mask gives C, which item 3 already uses, so D is the first free one. From C the
    // next step gives D directly.
    EXPECT_EQ(follow("K1", "B"), "D");
    EXPECT_EQ(prev_, "B");
    EXPECT_EQ(follow("K1", "C"), "D");
    // The quote in the key must reach the lookup as text. Only A exists for this key, so B is
    // free.
    EXPECT_EQ(follow("O'K", "A"), "B");
    EXPECT_TRUE(prompt_.proposals.empty()); // SYS_GEN_VALUES_SIGN 0: taken as generated
}

TEST_F(RevMech, ProposedIdentifiersAreAskedUntilTheThirdButton)
{
    item(1, "K1", "A");
    item(2, "K1", "B");
    set_setup("SYS_GEN_VALUES_SIGN", 2);
    // A lower-case answer is stored upper-case; an answer in use is refused and asked again.
    prompt_.answers = {{1, "b"}, {1, "x"}};
    EXPECT_EQ(follow("K1", "A"), "X");
    EXPECT_TRUE(has(codes(), "E-9005-REVISION_EXIST"));
    // From A, B is in use, so C is proposed first. The answer "b" becomes B, is refused as
    // existing and comes back as the second proposal; "x" is then stored as X.
    EXPECT_EQ(prompt_.proposals, (std::vector<std::string>{"C", "B"}));
    // The third button: this and later identifiers are taken without asking.
    prompt_ = {};
    // Assigning to prompt_ refills the same object, so g_prompt stays valid.
    prompt_.answers = {{2, "C"}};
    EXPECT_EQ(follow("K1", "B"), "C");
    EXPECT_EQ(prompt_.third_offered, std::vector<bool>{true});
    // No scripted answer is left, so a question here would be cancelled and give "". Getting C
    // with still one proposal recorded proves that nobody was asked.
    EXPECT_EQ(follow("K1", "B"), "C");
    EXPECT_EQ(prompt_.proposals.size(), 1u);
    // Cancel.
    VRS_REV_ResetAutoAnswer();
    prompt_ = {};
    Rc rc = RC_DB_ERROR;
    EXPECT_EQ(follow("K1", "B", &rc), "");
    EXPECT_EQ(rc, RC_FAILED);
    // Inside a mass change's own transaction nobody is asked.
    MBC_Set_Trns(1);
    // The automatic answer was reset above and the prompt is empty, so C can only come from the
    // transaction flag suppressing the question.
    EXPECT_EQ(follow("K1", "B"), "C");
    MBC_Set_Trns(0);
}

TEST_F(RevMech, TheWorkflowUserIsNeverAsked)
{
    set_setup("SYS_GEN_VALUES_SIGN", 2);
    put("USERS", {{"ZZ_ID", "9"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "WF_DEMON"}, {"MAX_TYPE", "7"}});
    ASSERT_EQ(SetCurrentUser("WF_DEMON", "P1"), RC_OK);
    // Written again after the change of user, so that the test does not depend on SetCurrentUser
    // keeping the value.
    set_setup("SYS_GEN_VALUES_SIGN", 2);
    Rc rc = RC_DB_ERROR;
    follow("K1", "A", &rc);
    // Unlike in a mass change, the generated identifier is not taken silently: the call fails
    // without a question.
    EXPECT_EQ(rc, RC_FAILED);
    EXPECT_TRUE(prompt_.proposals.empty());
}

TEST_F(RevMech, TheInterfaceGetsAnswersPlaceholdersAndRegistrations)
{
    ProcSettings *s = settings_get();
    s->api_mode = 1;
    // The address of the pointer is handed over, so that the collecting call can create the Array
    // itself.
    s->rev_answers = &answers_;
    exec("DELETE FROM ZZ_MASK WHERE MASK_ID = 'ITEM_REV'"); // nothing can be generated
    // Collect: a question row and the placeholder.
    s->rev_answer_mode = 1;
    // With the mask gone generation fails, and in mode 1 that failure turns into a placeholder
    // plus one question row for the caller to fill in.
    EXPECT_EQ(follow("K1", "A"), "QQQQQ");
    EXPECT_EQ(s->rev_placeholder_used, 1);
    ASSERT_NE(answers_, nullptr);
    ASSERT_EQ(answers_->row_count, 1);
    short f = -1;
    EXPECT_STREQ(static_cast<const char *>(ArrayFindValue(answers_, 0, "KEY", &f)), "K1");
    // Answer: the caller's answer, upper-cased in the Array too.
    (void)ArraySetValue(answers_, 0, "NEW_REVISION", "b2");
    // Mode 2 reads the Array filled in mode 1, so the two steps must run in this order on the same
    // row.
    s->rev_answer_mode = 2;
    EXPECT_EQ(follow("K1", "A"), "B2");
    EXPECT_STREQ(static_cast<const char *>(ArrayFindValue(answers_, 0, "NEW_REVISION", &f)), "B2");
    // Without collecting, the failure stands.
    s->rev_answer_mode = 0;
    Rc rc = RC_DB_ERROR;
    follow("K1", "A", &rc);
    EXPECT_EQ(rc, RC_FAILED);
    codes();
    // A registered new revision wins once over the generated one.
    exec(row("ZZ_MASK",
             {{"ZZ_ID", "200"},
              {"DB_ZZ_ID", "1"},
              {"MASK_ID", "ITEM_REV"},
              {"DEFAULT_SIGN", "1"},
              {"READY_FLAG", "1"},
              {"CLASS_NAME", "ITEM"},
              {"KEY_NAME", "REVISION"},
              {"KEY_LENGTH", "6"},
              {"MASK", "?"},
              {"ALP_MASK", "A..Z"},
              {"CURRENT_KEY", "A"}}));
    // The registration names the old revision A and its successor R7. It is used up by one call:
    // the first follow gives R7 and clears the flag, the second gets B from the mask again.
    s->new_rev_pending = 1;
    std::snprintf(s->new_rev_old, sizeof s->new_rev_old, "A");
    std::snprintf(s->new_rev_new, sizeof s->new_rev_new, "R7");
    EXPECT_EQ(follow("K1", "A"), "R7");
    EXPECT_EQ(s->new_rev_pending, 0);
    EXPECT_EQ(follow("K1", "A"), "B");
}

TEST_F(RevMech, FirstAndLastRevisionByDate)
{
    item(1, "K1", "A", 7, 20200101, 20200301);
    item(2, "K1", "B", 7, 20210101, 20210301);
    item(3, "K1", "C", 0, 20220101, 0);
    item(4, "K2", "A", 0, 20190101, 0);
    MDscOwner keys;
    (void)MDscAddEl(&keys.d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "K1");
    for (bool first : {true, false}) {
        MDscOwner result;
        RevFirstLastArgs args{"ITEM", keys.d, &result.d, 0};
        ASSERT_EQ(first ? VRS_REV_GetFirstRevID(&args) : VRS_REV_GetLastRevID(&args), RC_OK);
        short i = -1;
        // C starts latest, in 2022, yet B is the last revision: C was created with 0 where A and B
        // have 7, and it is passed over here.
        EXPECT_EQ(str_rtrimmed(static_cast<const char *>(MDscFindValue(result.d, "REVISION", &i))), first ? "A" : "B");
    }
    MDscOwner empty_key, result;
    (void)MDscAddEl(&empty_key.d, 1, "DESCRIPTION", KDT_STR_TYPE, 10, 0, "x");
    // The key descriptor holds only DESCRIPTION and no ITEM_KEY, so there is no object to search
    // for and the call must fail with a message.
    RevFirstLastArgs args{"ITEM", empty_key.d, &result.d, 2};
    EXPECT_EQ(VRS_REV_GetFirstRevID(&args), RC_FAILED);
    EXPECT_TRUE(has(codes(), "S-0255-COMM-NOPARAM-AVAIL"));
}

TEST_F(RevMech, NewObjectDescriptorGetsItsRevisionFields)
{
    MDscOwner d;
    ASSERT_EQ(MDscCreateDBObj(&d.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 0, "ITEM"), RC_OK);
    ASSERT_EQ(DVRS_REV_MDscInitRevFields("ITEM", &d.d, "P1", 0), RC_OK);
    short i = -1;
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(MDscFindValue(d.d, "REVISION", &i))), "A");
    int32_t created = 0;
    // The descriptor returns an untyped pointer; copying the four bytes avoids relying on its
    // alignment.
    std::memcpy(&created, MDscFindValue(d.d, "CREATE_DATE", &i), 4);
    EXPECT_EQ(created, DATE_Current());
}

} // namespace
