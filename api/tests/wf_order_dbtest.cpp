// wf_order_dbtest.cpp - an order moved through the library on a vdserver:
// created, its document attached with the lock, initiated (area, protected
// copy, lock, packets, history, wake-up mail), answered and finished by the
// step's user; a rejection into an exception order settled by resuming or
// by the final rejection; refused initiations; who may move a step; the
// package attachments and their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "api/tests/wfapi_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using namespace wfapitest;

// Adds nothing to WfApiDb; it only gives these tests a suite of their own. They lean on the data
// that WfApiDb supplies: route R1 with bob's user step A and the system step B, and document D1
// revision A, whose dataset DS1 has its file a.dwg in work area W1.
class ApiWfOrder : public WfApiDb {};

// Follows one order through the tables at each stage. The rows of packets() read step, PSTATE,
// STATUS: PSTATE is 0 while the packet is the router's to move and 1 while it waits at its step.
// The rows of history() read step, response.
TEST_F(ApiWfOrder, AScriptedOrderRunsToItsUserStepAndOnToTheRouter)
{
    add_eo("EO1");
    EXPECT_EQ(one("SELECT STATUS FROM EO WHERE EO_ID='EO1'"), "0");
    ASSERT_EQ(PRL_lnk_eo_doc(descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 1), 1)
        << ::testing::PrintToString(codes());
    // The step-level link makes the EO_RT_STP_DOC row of step A, which is where the answer to the
    // document is kept. Without it there would be nothing for step A's user to answer below.
    ASSERT_EQ(
        PRL_lnk_eo_step_doc(
            descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 1),
        1)
        << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    // Not running yet: the rows only.
    EXPECT_EQ(one("SELECT LOCK_TYPE FROM EO_DOC WHERE EO_ID='EO1'"), "0");
    EXPECT_EQ(one("SELECT EO_ID FROM DOC WHERE DOC_KEY='D1'"), "");

    ASSERT_EQ(PRL_WF_initiate_eo(descr({{"EO_ID", "EO1"}})), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT STATUS FROM EO WHERE EO_ID='EO1'"), "1");
    // The packet stands at A already, not at step_BEGIN: the initiation passes the begin step
    // itself and records it in the history checked below. PSTATE 0 leaves it to the router to
    // deliver the packet to A.
    EXPECT_EQ(packets("EO1"), (Rows{"A|0|1"}));
    EXPECT_EQ(one("SELECT IS_REL_AREA FROM AREA WHERE AREA_KEY='EO1'"), "2");
    EXPECT_EQ(read_file(pre_ + "EO1/a.dwg"), "drawing one");
    EXPECT_TRUE(read_only(pre_ + "EO1/a.dwg"));
    // The dataset row now names the order's area, while ORIG_AREA_KEY keeps W1, the work area the
    // file came from. A detach or a final rejection later has to end with the dataset in W1 again.
    EXPECT_EQ(one("SELECT AREA_KEY, ORIG_AREA_KEY FROM DATASET WHERE DSET_KEY='DS1'"), "EO1|W1");
    EXPECT_EQ(one("SELECT EO_ID FROM DOC WHERE DOC_KEY='D1'"), "EO1");
    EXPECT_EQ(history("EO1"), (Rows{"step_BEGIN|0"}));
    EXPECT_EQ(mails(), 1);

    // The router carries the packet to the user step A.
    router_moves("EO1", "R1", "A");
    const std::vector<std::pair<const char *, std::string>> step_a = {
        {"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}};
    // Takes the extra attributes by value and puts the three step keys in front, so each call
    // yields a fresh descriptor and step_a stays as it is.
    auto with = [&](std::vector<std::pair<const char *, std::string>> more) {
        more.insert(more.begin(), step_a.begin(), step_a.end());
        return descr(more);
    };
    // Makes sure that the step's document starts unanswered, so that the refusal that follows has
    // the missing answer as its cause.
    ASSERT_EQ(one("SELECT RESPONSE FROM EO_RT_STP_DOC WHERE EO_ID='EO1' AND STEP_ID='A'"), "0");
    // Unanswered: the step is not finished.
    EXPECT_EQ(PRL_WF_step_done(with({})), 3);
    EXPECT_EQ(codes(), Codes{"W-0503-WRKF-ATTACH_DOCS"});
    ASSERT_EQ(PRL_WF_set_doc_response(with({{"DOC_KEY", "D1"}, {"REVISION", "A"}}), 1), 1)
        << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_WF_step_done(with({})), 1) << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    // Finishing does not move the packet to B. It stays at A with PSTATE back at 0, so the next
    // move is the router's; what the call itself adds is the history row A|1 and a second mail.
    EXPECT_EQ(packets("EO1"), (Rows{"A|0|1"}));
    EXPECT_EQ(history("EO1"), (Rows{"step_BEGIN|0", "A|1"}));
    EXPECT_EQ(mails(), 2);

    // The answers given for the document, with each step's user.
    ApiQueryHandle q = nullptr;
    // No STEP_ID is given: the call gathers the document's answers from the whole order. Only step
    // A has the document, hence the single row.
    ASSERT_EQ(PRL_WF_get_doc_response(
                  descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), &q),
              1);
    int32_t n = 0;
    ASSERT_EQ(PRL_QueryGetCount(q, &n), 1);
    ASSERT_EQ(n, 1);
    char user[32] = {}, response[8] = {};
    // The row handle belongs to the result q, so both attributes are copied into local buffers
    // before q is closed.
    ApiDescrHandle r = PRL_GoFirst(q);
    PRL_DescrGetAttr(r, "USER_NAME", user, sizeof user, nullptr);
    PRL_DescrGetAttr(r, "RESPONSE", response, sizeof response, nullptr);
    EXPECT_EQ(str_rtrimmed(user), "bob");
    EXPECT_EQ(str_rtrimmed(response), "1");
    PRL_QueryClose(&q);
    // The router then carries the order on (system step B, its end): that
    // is the workflow service's, not the library's.
}

// A rejection does not end the order. It is set to STATUS 3 and a second order on route REJECT is
// started, pointing back through EXCEPTION_EO. The calls that settle the matter take the
// descriptor of that exception order, yet they act on EO1.
TEST_F(ApiWfOrder, ARejectedDocumentRejectsTheStepAndTheExceptionOrderSettlesIt)
{
    initiated("EO1");
    router_moves("EO1", "R1", "A");
    ASSERT_EQ(
        PRL_WF_set_doc_response(
            descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 3),
        1);
    // The same call that finishes an accepted step: the answer 3 on the document is what turns it
    // into a rejection. No REJECT_TO is given, so the order's RESPONSIBLE, cy, becomes the
    // receiver.
    ASSERT_EQ(PRL_WF_step_done(descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}})), 1)
        << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(one("SELECT STATUS, REJECT_BY, REJECT_TO FROM EO WHERE EO_ID='EO1'"), "3|bob|cy");
    // The library chooses the id of the exception order, so it is looked up by its reference to
    // EO1. The assertion after it stops the test here if there is none, as every later query and
    // descriptor is built on this id.
    const std::string exc = one("SELECT EO_ID FROM EO WHERE EXCEPTION_EO='EO1'");
    ASSERT_NE(exc, "<none>");
    EXPECT_EQ(one("SELECT ROUTE_ID, STATUS FROM EO WHERE EO_ID='" + exc + "'"), "REJECT|1");
    // The exception order's user step goes to the order's RESPONSIBLE.
    EXPECT_EQ(one("SELECT USER_NAME FROM EO_RT_USR_STP WHERE EO_ID='" + exc + "' AND STEP_ID='USER'"), "cy");
    EXPECT_EQ(one("SELECT RESPONSE FROM EO_ROUTE_STEP WHERE EO_ID='EO1' AND STEP_ID='A'"), "3");
    EXPECT_EQ(history("EO1").back(), "A|3");

    // The exception order is already running, but its packet must reach step USER like any other
    // before the settling calls are tried there.
    router_moves(exc.c_str(), "REJECT", "USER");
    ApiDescrHandle settle = descr({{"EO_ID", exc}, {"ROUTE_ID", "REJECT"}, {"STEP_ID", "USER"}});
    // Where the rejected order may resume, and to whom a rejection may go.
    ApiQueryHandle q = nullptr;
    ASSERT_EQ(PRL_StepsToResume(settle, &q), 1) << ::testing::PrintToString(codes());
    int32_t n = 0;
    ASSERT_EQ(PRL_QueryGetCount(q, &n), 1);
    EXPECT_GT(n, 0);
    PRL_QueryClose(&q);
    // The slot q can be used again because the previous result was closed; calls that fill a slot
    // may refuse one that still holds a result.
    ASSERT_EQ(PRL_WF_get_user_assign_reject(settle, &q), 1) << ::testing::PrintToString(codes());
    Rows users;
    for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
        char u[32] = {};
        PRL_DescrGetAttr(r, "USER_NAME", u, sizeof u, nullptr);
        users.push_back(str_rtrimmed(u));
    }
    PRL_QueryClose(&q);
    EXPECT_NE(std::find(users.begin(), users.end(), "root"), users.end());
    EXPECT_NE(std::find(users.begin(), users.end(), "WF_DEMON"), users.end());
    // The exception order is not finished as an ordinary step.
    EXPECT_EQ(PRL_WF_is_reject_step(settle, 0), 1);
    EXPECT_EQ(codes(), Codes{});
    // cy is the user of the exception step, so the refusal of step_done comes from the kind of
    // order and not from a lack of authority.
    as("cy");
    EXPECT_EQ(PRL_WF_step_done(settle), 3);
    EXPECT_EQ(codes(), Codes{"E-0418-WF-API-REJECT_EO"});
    // Resumed at A.
    EXPECT_EQ(PRL_WF_step_resume(settle), 3);
    EXPECT_EQ(codes(), Codes{"S-0411-TRANS-MNDT_FLD_IS_EMPTY"});
    // (The history keeps one object-less row of a step a second: the
    // rejection's row is made older.)
    exec("UPDATE EO_HISTORY SET RESPONSE_DATE=20000101 WHERE EO_ID='EO1'");
    // held_.back() is the descriptor behind settle, since no other descr() call has come in
    // between; a new one placed before this line would get the attribute instead. The handle is
    // passed by address and can change, so settle is read again afterwards.
    ASSERT_EQ(PRL_DescrAddAttr(&held_.back()->h, "RESUME_STEP", "A"), 1);
    settle = held_.back()->h;
    ASSERT_EQ(PRL_WF_step_resume(settle), 1) << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    // The resumption is written to the history of the rejected order EO1, as response 4 with the
    // chosen step. The exception order only has its own packet handed back to the router at USER.
    EXPECT_EQ(history("EO1").back(), "A|4");
    EXPECT_EQ(one("SELECT RESUME_STEP_ID FROM EO_HISTORY WHERE EO_ID='EO1' AND RESPONSE=4"), "A");
    EXPECT_EQ(packets(exc.c_str()), (Rows{"USER|0|1"}));
}

// The other way to settle a rejection. The database part happens in the caller's transaction,
// while the area's files go only with the commit, so that a rollback would still find them in
// place.
TEST_F(ApiWfOrder, TheFinalRejectionEndsTheOrderAndRemovesItsAreaOnCommit)
{
    initiated("EO1");
    router_moves("EO1", "R1", "A");
    // Rejects the step directly, with no answer to the document needed. REJECT_TO takes the place
    // of the default receiver: the exception step goes to dan and not to the RESPONSIBLE.
    ASSERT_EQ(PRL_WF_step_reject(descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"REJECT_TO", "dan"}})),
              1)
        << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    const std::string exc = one("SELECT EO_ID FROM EO WHERE EXCEPTION_EO='EO1'");
    EXPECT_EQ(one("SELECT USER_NAME FROM EO_RT_USR_STP WHERE EO_ID='" + exc + "' AND STEP_ID='USER'"), "dan");
    router_moves(exc.c_str(), "REJECT", "USER");
    as("dan");
    // The descriptor names the exception order, but the order that ends is EO1: the checks after
    // the commit find it with STATUS 6, without packets and without its area.
    ASSERT_EQ(PRL_WF_step_fullReject(descr({{"EO_ID", exc}, {"ROUTE_ID", "REJECT"}, {"STEP_ID", "USER"}})), 1)
        << ::testing::PrintToString(codes());
    // Until the caller commits, the area and its files are there.
    EXPECT_TRUE(fs::exists(pre_ + "EO1/a.dwg"));
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(one("SELECT STATUS FROM EO WHERE EO_ID='EO1'"), "6");
    EXPECT_EQ(packets("EO1"), Rows{});
    // The dataset row has to point to W1 again by the time the area is gone, or it would name a
    // file that no longer exists.
    EXPECT_EQ(one("SELECT AREA_KEY FROM DATASET WHERE DSET_KEY='DS1'"), "W1");
    EXPECT_EQ(read_file(path("w1", "a.dwg")), "drawing one");
    EXPECT_EQ(one("SELECT AREA_KEY FROM AREA WHERE AREA_KEY='EO1'"), "<none>");
    EXPECT_FALSE(fs::exists(pre_ + "EO1/a.dwg"));
    EXPECT_EQ(one("SELECT EO_ID FROM DOC WHERE DOC_KEY='D1'"), "");
}

// Two kinds of failure: a refusal before anything is written, and a failure late in the work, when
// the area already exists on disk. The second needs more than a database rollback, since the
// directory is not part of the transaction.
TEST_F(ApiWfOrder, AnInitiationThatCannotFinishLeavesNothing)
{
    // Running already: refused, nothing written.
    initiated("EO1");
    const Rows before = state_of("EO1");
    const int mails_before = mails();
    // The descriptor claims STATUS 0, as if the order had not been started. The refusal shows that
    // the status stored in the EO row decides, not the one the caller passes.
    EXPECT_EQ(PRL_WF_initiate_eo(descr({{"EO_ID", "EO1"}, {"STATUS", "0"}})), 3);
    EXPECT_EQ(codes(), Codes{"W-2019-WF-EO-NOT-UNDEFINE"});
    EXPECT_EQ(state_of("EO1"), before);
    EXPECT_EQ(mails(), mails_before);

    // A wake-up mail that cannot be sent rolls the initiation back and
    // removes the order's area.
    add_eo("EO2");
    // D1 is held by the running EO1 at this point, so it is attached here with 0 in place of the
    // lock's 1.
    ASSERT_EQ(PRL_lnk_eo_doc(descr({{"EO_ID", "EO2"}, {"ROUTE_ID", "R1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 0),
              1);
    // The attachment is committed before the failing call, so that a rollback inside the
    // initiation cannot take it along and the comparison with eo2 concerns the initiation alone.
    ASSERT_EQ(PRL_CommitDB(), 1);
    // No directory can be created under /proc, not even by root, so sending the mail fails
    // whatever rights the test runs with.
    exec("UPDATE NETNODE SET WKFL_ADDRESS='/proc/no-such-maildir' WHERE NETNODE_KEY='HOSTA'");
    const Rows eo2 = state_of("EO2");
    EXPECT_EQ(PRL_WF_initiate_eo(descr({{"EO_ID", "EO2"}})), 3);
    EXPECT_EQ(codes(), Codes{"E-6009-COMM-EMAIL_SEND_FAIL"});
    EXPECT_EQ(state_of("EO2"), eo2);
    EXPECT_EQ(one("SELECT AREA_KEY FROM AREA WHERE AREA_KEY='EO2'"), "<none>");
    // The directory itself must be gone, not only the drawing in it.
    EXPECT_FALSE(fs::exists(pre_ + "EO2"));
}

// Each refused or permitted call is made on the same step, and only the acting user changes
// between them, set by as().
TEST_F(ApiWfOrder, OnlyTheStepsUserTheResponsibleAndTheAdministratorsMoveAStep)
{
    initiated("EO1");
    router_moves("EO1", "R1", "A");
    // The answer is written straight into the table. Were it left at 0, step_done would have a
    // second reason to be refused, and the test could not tell it from the missing authority.
    exec("UPDATE EO_RT_STP_DOC SET RESPONSE=1 WHERE EO_ID='EO1'");
    const std::vector<std::pair<const char *, std::string>> a = {
        {"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}};
    as("dan");
    const Rows before = state_of("EO1");
    EXPECT_EQ(PRL_WF_step_done(descr(a)), 3);
    EXPECT_EQ(PRL_WF_step_reject(descr(a)), 3);
    EXPECT_EQ(PRL_WF_SkipStep(descr(a)), 3);
    EXPECT_EQ(PRL_WF_SuspendEO(descr({{"EO_ID", "EO1"}})), 3);
    EXPECT_EQ(
        PRL_WF_set_doc_response(
            descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 2),
        3);
    // Codes pile up until codes() reads and clears them, so one check covers all five calls above:
    // one entry for each, and nothing besides.
    EXPECT_EQ(codes(), Codes(5, "E-0033-AUTH-NOAUTH"));
    ASSERT_EQ(PRL_RollBackDB(), 1);
    EXPECT_EQ(state_of("EO1"), before);
    // The order's RESPONSIBLE, the workflow user and an administrator may.
    for (const char *user : {"cy", "WF_DEMON", "root"}) {
        SCOPED_TRACE(user);
        as(user);
        // Answering a document can be repeated by one user after another, because it leaves the
        // packet where it is. Finishing the step would hand it to the router, and the next user
        // would have no step to act on.
        EXPECT_EQ(
            PRL_WF_set_doc_response(
                descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}),
                2),
            1)
            << ::testing::PrintToString(codes());
    }
    // A member of the step's group while the group holds it.
    exec("UPDATE EO_RT_USR_STP SET USER_NAME='bob', GROUP_NAME='G1', GRP_ACTIVITY_FLAG=1 WHERE EO_ID='EO1' AND "
         "STEP_ID='A'");
    as("cy");
    EXPECT_EQ(PRL_WF_SkipStep(descr(a)), 1) << ::testing::PrintToString(codes());
    // A skipped step gets response 10 in the history, apart from the 1 of a finished and the 3 of
    // a rejected one. The rollback after it takes the skip back, so that the order can be
    // suspended at A.
    EXPECT_EQ(history("EO1").back(), "A|10");
    ASSERT_EQ(PRL_RollBackDB(), 1);
    // Suspended and resumed by the RESPONSIBLE.
    ASSERT_EQ(PRL_WF_SuspendEO(descr({{"EO_ID", "EO1"}})), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT STATUS FROM EO WHERE EO_ID='EO1'"), "4");
    // Suspending changes only the packet's STATUS, from 1 to 2. Step and PSTATE stay, which is how
    // the order can later go on exactly where it stood.
    EXPECT_EQ(packets("EO1"), (Rows{"A|1|2"}));
    // A second suspension is refused because the order is no longer running. The first one is
    // still uncommitted and survives the refusal: ResumeEO finds the order suspended right after.
    EXPECT_EQ(PRL_WF_SuspendEO(descr({{"EO_ID", "EO1"}})), 3);
    EXPECT_EQ(codes(), Codes{"W-2016-WF-EO-STATUS"});
    ASSERT_EQ(PRL_WF_ResumeEO(descr({{"EO_ID", "EO1"}})), 1) << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(packets("EO1"), (Rows{"A|1|1"}));
}

// Every case runs against the same order waiting at A, as bob, the step's own user, so authority
// is not what refuses the call.
TEST_F(ApiWfOrder, BadInputIsRefusedWithItsCodeAndWritesNothing)
{
    initiated("EO1");
    router_moves("EO1", "R1", "A");
    const Rows before = state_of("EO1");
    struct Case {
        const char *name;
        // A callable and not a result: descriptor and call are made only when the loop reaches the
        // case, so each case starts from the rolled-back state and leaves its codes to be read
        // there.
        std::function<int()> call;
        Codes codes;
    };
    // Forty characters, more than the DOC_KEY column takes. The key must be refused and not cut to
    // fit, as a shortened key could match another document.
    const std::string long_key(40, 'K');
    const std::vector<Case> cases = {
        {"no descriptor", [] { return PRL_WF_step_done(nullptr); }, {"S-0208-COMM-INVPARAM"}},
        {"no descriptor to initiate", [] { return PRL_WF_initiate_eo(nullptr); }, {"S-0208-COMM-INVPARAM"}},
        {"no EO_ID",
         [&] {
             return PRL_WF_step_done(descr({{"ROUTE_ID", "R1"}, {"STEP_ID", "A"}}));
         },
         {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"no STEP_ID",
         [&] {
             return PRL_WF_step_reject(descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}}));
         },
         {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"no ROUTE_ID to answer",
         [&] {
             return PRL_WF_set_doc_response(
                 descr({{"EO_ID", "EO1"}, {"STEP_ID", "A"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 1);
         },
         {"E-0301-COMM"}},
        {"a step that is not current",
         [&] {
             // B is a step of route R1, but the packet is at A: a step must be current, not merely
             // exist, to be finished.
             return PRL_WF_step_done(descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "B"}}));
         },
         {"W-0413-WRKF-NO_CUR_STEP_SELECTED"}},
        {"a response outside 0 to 3",
         [&] {
             // The one case with an empty code list: 4 is refused through the return value only,
             // so a caller cannot count on finding a code for every 3.
             return PRL_WF_set_doc_response(
                 descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}),
                 4);
         },
         {}},
        {"an unknown user to reject to",
         [&] {
             return PRL_WF_step_reject(
                 descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"REJECT_TO", "nobody"}}));
         },
         {"E-0005-TRANS-REFERENCE_NOT_FOUND"}},
        {"a key longer than its column",
         [&] {
             return PRL_WF_set_doc_response(descr({{"EO_ID", "EO1"},
                                                   {"ROUTE_ID", "R1"},
                                                   {"STEP_ID", "A"},
                                                   {"DOC_KEY", long_key},
                                                   {"REVISION", "A"}}),
                                            1);
         },
         {"S-0218-COMM-TOO_LONG_STRING"}},
        {"an attribute the table lacks",
         [&] {
             // An attribute that is no column of the table makes the whole call fail; it is not
             // silently dropped.
             return PRL_WF_set_doc_response(descr({{"EO_ID", "EO1"},
                                                   {"ROUTE_ID", "R1"},
                                                   {"STEP_ID", "A"},
                                                   {"DOC_KEY", "D1"},
                                                   {"REVISION", "A"},
                                                   {"COLOUR", "red"}}),
                                            1);
         },
         {"S-0259-COMM-IDENT_IS_ABSENT"}},
    };
    // A new case needs only an entry in the table, provided that the call returns 3. The rollback
    // keeps a case from passing on an open transaction to the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 3);
        EXPECT_EQ(codes(), c.codes);
        ASSERT_EQ(PRL_RollBackDB(), 1);
        EXPECT_EQ(state_of("EO1"), before);
    }
}

// There are two levels of attachment: EO_DOC for the order and EO_RT_STP_DOC for its steps. The
// document's hold, DOC.EO_ID, is separate from both and comes only with the initiation.
TEST_F(ApiWfOrder, PackageAttachmentsFollowTheLockAndTheSteps)
{
    add_eo("EO1");
    const std::vector<std::pair<const char *, std::string>> d1 = {
        {"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}};
    ASSERT_EQ(PRL_lnk_eo_doc(descr(d1), 1), 1);
    // A duplicate has a return value of its own, 4, so a caller can tell it from the ordinary
    // refusal 3.
    EXPECT_EQ(PRL_lnk_eo_doc(descr(d1), 1), 4);
    EXPECT_EQ(codes(), Codes{"S-0402-TRANS-DUPLICATEDKEY"});
    // At step level beside the order-level row; not at a system step.
    auto at = [&](const char *step) {
        auto v = d1;
        v.push_back({"STEP_ID", step});
        return descr(v);
    };
    EXPECT_EQ(PRL_lnk_eo_step_doc(at("A"), 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(PRL_lnk_eo_step_doc(at("B"), 1), 3);
    EXPECT_EQ(codes(), Codes{"W-0523-WRKF-STEP_TYPE_WRONG"});
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(sel("SELECT STEP_ID FROM EO_RT_STP_DOC WHERE EO_ID='EO1'"), Rows{"A"});
    // The step-level detach removes the named step's row only.
    exec(row("EO_RT_STP_DOC",
             {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "X"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}));
    // The row for step X was put in by hand for the same document. A detach that matched on order
    // and document but not on STEP_ID would take it too.
    ASSERT_EQ(PRL_unl_eo_step_doc(at("A")), 1) << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(sel("SELECT STEP_ID FROM EO_RT_STP_DOC WHERE EO_ID='EO1'"), Rows{"X"});
    EXPECT_EQ(sel("SELECT DOC_KEY FROM EO_DOC WHERE EO_ID='EO1'"), Rows{"D1"});
    // Not held by an order: nothing to copy.
    EXPECT_EQ(PRL_Copy_Datasets_To_Work(descr({{"DOC_KEY", "D1"}, {"REVISION", "A"}})), 3);
    EXPECT_EQ(codes(), Codes{"E-0416-API-NO_DATASETS_TO_COPY"});
    // An object type without keys is refused. Its code is not compared, only cleared by the next
    // line, so that the check after the unknown document sees that call's code alone.
    EXPECT_EQ(LPDM_lnk_object_to_all_steps("EO1", "ITEM", nullptr, nullptr), 3);
    codes();
    const char *key = "NOPE", *rev = "A";
    // Well-formed input that names no existing document gives 5 here, not the 3 of refused
    // parameters.
    EXPECT_EQ(LPDM_lnk_object_to_all_steps("EO1", "DOC", &key, &rev), 5);
    EXPECT_EQ(codes(), Codes{"E-0419-WF-API-ATTACH_ALL"});

    // Detached from another order's package, the document keeps EO1's hold.
    add_eo("EO2");
    ASSERT_EQ(PRL_lnk_eo_doc(descr({{"EO_ID", "EO2"}, {"ROUTE_ID", "R1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 0),
              1);
    ASSERT_EQ(PRL_CommitDB(), 1);
    // EO1 has not been initiated, so its hold is set by hand. The detach from EO2 may clear
    // DOC.EO_ID only where it names EO2 itself; otherwise it would release a document that another
    // order is working on.
    exec("UPDATE DOC SET EO_ID='EO1' WHERE DOC_KEY='D1'");
    ASSERT_EQ(PRL_unl_eo_doc(descr({{"EO_ID", "EO2"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}})), 1);
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(one("SELECT EO_ID FROM DOC WHERE DOC_KEY='D1'"), "EO1");
    EXPECT_EQ(sel("SELECT EO_ID FROM EO_DOC WHERE DOC_KEY='D1'"), Rows{"EO1"});
    exec("UPDATE DOC SET EO_ID=' ' WHERE DOC_KEY='D1'");

    // Initiated: the document is held and its copy is in the area; the
    // order-level detach copies back, clears the hold and removes the rows.
    ASSERT_EQ(PRL_WF_initiate_eo(descr({{"EO_ID", "EO1"}})), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT EO_ID FROM DOC WHERE DOC_KEY='D1'"), "EO1");
    // Without a STEP_ID the whole attachment goes: the EO_DOC row and the rows of all steps,
    // including the one for X left from above.
    ASSERT_EQ(PRL_unl_eo_doc(descr({{"EO_ID", "EO1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}})), 1)
        << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(one("SELECT EO_ID FROM DOC WHERE DOC_KEY='D1'"), "");
    EXPECT_EQ(one("SELECT AREA_KEY FROM DATASET WHERE DSET_KEY='DS1'"), "W1");
    EXPECT_EQ(sel("SELECT DOC_KEY FROM EO_DOC WHERE EO_ID='EO1'"), Rows{});
    EXPECT_EQ(sel("SELECT DOC_KEY FROM EO_RT_STP_DOC WHERE EO_ID='EO1'"), Rows{});
}

// DOC.EO_ID naming EO1 is what sends a newly linked dataset into the order's area instead of
// leaving it in W1.
TEST_F(ApiWfOrder, DatasetsAndCommentsFollowTheOrdersLock)
{
    initiated("EO1");
    store_dataset(52, "DS2", "1", "b.dwg", "W1");
    // The dataset row and its file are made separately. Both must be there before the link, since
    // linking carries the file itself into the area.
    write_file(path("w1", "b.dwg"), "drawing two");
    store_dataset(53, "C1", "1", "c.txt", "W1");
    write_file(path("w1", "c.txt"), "a remark");
    // A dataset linked to a held document goes into the order's area.
    const std::vector<std::pair<const char *, std::string>> link = {
        {"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DSET_KEY", "DS2"}, {"DSET_REVISION", "1"}};
    ASSERT_EQ(PRL_lnk_doc_dset(descr(link)), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT AREA_KEY, ORIG_AREA_KEY FROM DATASET WHERE DSET_KEY='DS2'"), "EO1|W1");
    EXPECT_EQ(read_file(pre_ + "EO1/b.dwg"), "drawing two");
    // Unlinked: back to work first.
    ASSERT_EQ(PRL_unl_doc_dset(descr(link)), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT AREA_KEY FROM DATASET WHERE DSET_KEY='DS2'"), "W1");
    EXPECT_EQ(one("SELECT DSET_KEY FROM DOC_DATASET WHERE DSET_KEY='DS2'"), "<none>");
    EXPECT_EQ(PRL_lnk_doc_dset(nullptr), 3);
    EXPECT_EQ(codes(), Codes{"S-0208-COMM-INVPARAM"});

    // A comment of a running order moves into its area.
    const std::vector<std::pair<const char *, std::string>> comment = {
        {"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"DSET_KEY", "C1"}, {"REVISION", "1"}};
    ASSERT_EQ(PRL_lnk_eo_comment(descr(comment)), 1) << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    // The descriptor names no user; the comment is recorded under the one who is logged on.
    EXPECT_EQ(one("SELECT USER_NAME FROM EO_EXT_CMNT WHERE EO_ID='EO1'"), "bob");
    EXPECT_EQ(one("SELECT AREA_KEY FROM DATASET WHERE DSET_KEY='C1'"), "EO1");
    EXPECT_EQ(read_file(pre_ + "EO1/c.txt"), "a remark");
    ASSERT_EQ(PRL_unl_eo_comment(descr({{"EO_ID", "EO1"}, {"DSET_KEY", "C1"}, {"REVISION", "1"}})), 1)
        << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(one("SELECT EO_ID FROM EO_EXT_CMNT WHERE EO_ID='EO1'"), "<none>");
    // Unlike DS2, which went back to W1 when unlinked, a comment's dataset is deleted together
    // with its link.
    EXPECT_EQ(one("SELECT DSET_KEY FROM DATASET WHERE DSET_KEY='C1'"), "<none>");

    // The step's attachments and the order's package.
    ApiQueryHandle q = nullptr;
    ASSERT_EQ(PRL_WF_get_doc_attach(descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}}), &q), 1);
    int32_t n = 0;
    ASSERT_EQ(PRL_QueryGetCount(q, &n), 1);
    // Only D1 is attached to step A. The datasets linked and unlinked above do not count as
    // documents of the step.
    EXPECT_EQ(n, 1);
    PRL_QueryClose(&q);
    ASSERT_EQ(PRL_WF_get_doc_package(descr({{"EO_ID", "EO1"}}), &q), 1);
    PRL_QueryClose(&q);
    // No item was attached: the call returns 5 and leaves the slot null, so there is no result to
    // close.
    EXPECT_EQ(PRL_WF_get_item_attach(descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}}), &q), 5);
    EXPECT_EQ(q, nullptr);
}

} // namespace
