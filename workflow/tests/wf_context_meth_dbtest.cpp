// wf_context_meth_dbtest.cpp - the context methods on a real database: the
// step's context into the client data and its parameters into the frame,
// options kept in the client data, the area key check, the branch to a
// label, the exception step's hand-over, and the transport's wake-up that
// goes only once the move has committed.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "db/fsql_ddl.h"
#include "db/fsql_describe.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/udtp.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "testsupport/prepared_count.h"
#include "workflow/tests/router_fixture.h"
#include "workflow/router/wf_branch.h"
#include "workflow/router/wf_context_meth.h"
#include "workflow/router/wf_step.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_worker_link.h"

namespace {

namespace fs = std::filesystem;
using wftest::RouterDb;
using Rows = std::vector<std::string>;

class ContextMeth : public RouterDb {
protected:
    void SetUp() override
    {
        RouterDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(objtest::base_class_rows({"AREA", "AREA_NETNODE"}));
        commit();
        frame_ = WkFl_ContextFrame();
        ASSERT_NE(frame_, nullptr);
        (void)SetDelElByName(frame_->cld, "WKFL_CTXT"); // another test's packet
        step("C");
    }
    void TearDown() override
    {
        WkFl_SetCurrentStep(nullptr);
        WkFl_SetWorkflowFrame(nullptr);
        if (frame_ != nullptr)
            (void)SetDelElByName(frame_->cld, "WKFL_CTXT");
        RouterDb::TearDown();
    }
    void step(const std::string &s)
    {
        key_ = WkFlStepKey{"EO1", "R1", s, thread(s), instr(s)};
        WkFl_SetCurrentStep(&key_);
    }
    Rc run(Rc (*method)(MethCtx *, uint16_t), const char *options)
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = WkFl_ContextObject();
        ctx.cld = frame_->cld;
        ctx.options = options;
        ctx.position = -1;
        return method(&ctx, 0);
    }
    Entity *entity(const char *name) { return static_cast<Entity *>(SetGetAddressByName(frame_->cld, name)); }
    std::string ctxt(const char *field)
    {
        Entity *e = entity("WKFL_CTXT");
        return e == nullptr ? "-" : wf::value_text(e->descr, field);
    }

    FrmFrame *frame_ = nullptr;
    WkFlStepKey key_;
};

TEST_F(ContextMeth, TheStepsContextAndItsParametersAreLoadedIntoTheFrame)
{
    for (auto [thread, name, value] :
         {std::tuple{"MAINthread", "COUNT", "5"}, std::tuple{"EO_GLOBAL", "X", "1"}, std::tuple{"T9", "Y", "2"}})
        exec(row("EO_CONTEXT",
                 {{"EO_ID", "EO1"},
                  {"ROUTE_ID", "R1"},
                  {"THREAD_ID", thread},
                  {"PARAM_NAME", name},
                  {"PARAM_VALUE", value}}));
    exec("UPDATE EO SET RESPONSIBLE='cy' WHERE EO_ID='EO1'");
    commit();

    // Before any context: the parameters have no thread to load for.
    codes();
    EXPECT_EQ(run(METH_WkFl_LoadEoCtxt, "FRO_ID=WF_CTXT_PRMT"), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"S-0258-COMM-INV_INTER_OBJ"});
    EXPECT_EQ(WkFl_WorkflowFrame(), frame_); // the first run remembers its frame

    ASSERT_EQ(run(METH_WkFl_LoadCLD, ""), RC_OK);
    EXPECT_EQ(ctxt("STEP_ID"), "C");
    EXPECT_EQ(ctxt("INSTR_ID"), instr("C"));
    EXPECT_EQ(ctxt("THREAD_ID"), "MAINthread");
    EXPECT_EQ(ctxt("PROJECT_ID"), "P1");
    EXPECT_EQ(ctxt("RESPONSIBLE"), "cy");
    short idx = -1;
    EXPECT_EQ(MDscFindValue(entity("WKFL_CTXT")->descr, "ZZ_ID", &idx), nullptr); // cut to the context's fields
    EXPECT_NE(MDscFindValue(entity("WKFL_CTXT")->descr, "RETURN_CODE", &idx), nullptr);
    EXPECT_NE(S_GetWkflCtxtArray(), nullptr);

    // A second load replaces the first.
    step("D");
    ASSERT_EQ(run(METH_WkFl_LoadCLD, ""), RC_OK);
    EXPECT_EQ(ctxt("STEP_ID"), "D");
    int contexts = 0;
    for (int i = 0; DataObj *o = SetGetAddressByNo(frame_->cld, i); ++i)
        contexts += std::string(o->name) == "WKFL_CTXT";
    EXPECT_EQ(contexts, 1);

    // The parameters of the thread and of the whole EO, not another thread's.
    EXPECT_EQ(run(METH_WkFl_LoadEoCtxt, "FRO_ID=WF_GLBL_CTXT"), RC_OK);
    ASSERT_EQ(run(METH_WkFl_LoadEoCtxt, "FRO_ID=WF_CTXT_PRMT"), RC_OK);
    auto *rows = static_cast<Array *>(WkFl_ContextObject()->internal);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->row_count, 2);
    EXPECT_EQ(wf::cell(rows, 0, wf::field_index(rows, "PARAM_NAME")), "COUNT");
    EXPECT_EQ(wf::cell(rows, 1, wf::field_index(rows, "PARAM_VALUE")), "1");

    codes();
    for (const char *options : {"FRO_ID=OTHER", ""})
        EXPECT_EQ(run(METH_WkFl_LoadEoCtxt, options), RC_FAILED) << options;
    EXPECT_EQ(codes(), (Rows{"S-0411-TRANS-MNDT_FLD_IS_EMPTY", "S-0411-TRANS-MNDT_FLD_IS_EMPTY"}));
    MethCtx ctx{};
    ctx.frame = frame_;
    ctx.cld = frame_->cld;
    EXPECT_EQ(S_CTXT_LoadParams("NO_SUCH_OBJECT", &ctx), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-0123-COMM-UNDEF_FRAME"});

    // A step whose line is gone has no context.
    key_.instr = "ZZZZZ";
    WkFl_SetCurrentStep(&key_);
    EXPECT_EQ(run(METH_WkFl_LoadCLD, ""), RC_FAILED);
    EXPECT_EQ(ctxt("STEP_ID"), "D"); // the former one stays
}

// A process that starts over on another database frees the context frame:
// the next one is new, as at the first call, with nothing of the former
// step's context or parameters, and no longer the workflow frame.
TEST_F(ContextMeth, AFreedContextFrameComesBackAsNew)
{
    const auto parameter_rows = [] {
        const DataObj *o = WkFl_ContextObject()->internal;
        return o == nullptr ? -2 : o->kind != OBJ_ARRAY ? -1 : static_cast<const Array *>(o)->row_count;
    };
    WkFl_FreeContextFrame();
    frame_ = WkFl_ContextFrame();
    ASSERT_NE(frame_, nullptr);
    const int32_t fresh_rows = parameter_rows();
    exec(row("EO_CONTEXT",
             {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"THREAD_ID", "EO_GLOBAL"}, {"PARAM_NAME", "X"}, {"PARAM_VALUE", "1"}}));
    commit();
    ASSERT_EQ(run(METH_WkFl_LoadCLD, ""), RC_OK);
    ASSERT_EQ(run(METH_WkFl_LoadEoCtxt, "FRO_ID=WF_CTXT_PRMT"), RC_OK);
    ASSERT_EQ(parameter_rows(), 1);
    ASSERT_EQ(WkFl_WorkflowFrame(), frame_);

    WkFl_FreeContextFrame();
    EXPECT_EQ(WkFl_WorkflowFrame(), nullptr);
    frame_ = WkFl_ContextFrame();
    ASSERT_NE(frame_, nullptr);
    EXPECT_EQ(entity("WKFL_CTXT"), nullptr);
    EXPECT_EQ(parameter_rows(), fresh_rows);
    EXPECT_EQ(std::string(WkFl_ContextObject()->id), "WF_CTXT_PRMT");
    WkFl_FreeContextFrame(); // twice is nothing
    frame_ = WkFl_ContextFrame();
    EXPECT_NE(frame_, nullptr);
}

TEST_F(ContextMeth, OptionsAreKeptInTheClientData)
{
    const struct {
        const char *options;
        const char *entity;
        Rows values; // "NAME=VALUE" of the entity
    } cases[] = {
        {"A=1,B='x,y'", "T", {"A=1", "B=x,y"}},
        {"FRO_ID=P,C=3", "P", {"FRO_ID=P", "C=3"}},
        {"", "T", {}},
    };
    for (const auto &c : cases) {
        (void)SetDelElByName(frame_->cld, c.entity);
        ASSERT_EQ(run(METH_LoadPrmtrToCld, c.options), RC_OK) << c.options;
        Entity *e = entity(c.entity);
        ASSERT_NE(e, nullptr) << c.options;
        Rows got;
        for (const MDscEl *el = e->descr; el != nullptr && el->name != nullptr; ++el)
            got.push_back(std::string(el->name) + "=" + wf::value_text(e->descr, el->name));
        EXPECT_EQ(got, c.values) << c.options;
    }
    // Loaded again: replaced, not added.
    ASSERT_EQ(run(METH_LoadPrmtrToCld, "A=2"), RC_OK);
    EXPECT_EQ(wf::value_text(entity("T")->descr, "A"), "2");
    (void)SetDelElByName(frame_->cld, "T");
    (void)SetDelElByName(frame_->cld, "P");
}

TEST_F(ContextMeth, AnAreaKeyMustNameAnAreaOfThisHost)
{
    const std::string host = wf::trim(GetCurrentHost());
    ASSERT_FALSE(host.empty());
    for (auto [key, node] : {std::pair<const char *, std::string>{"ANY", " "},
                             {"HERE", host},
                             {"THERE", "OTHERHOST"},
                             {"AWAY", "OTHERHOST"}})
        exec(row("AREA", {{"AREA_KEY", key}, {"NETNODE_KEY", node}, {"AREA_NAME", std::string("/vault/") + key}}));
    exec(row("AREA_NETNODE", {{"AREA_KEY", "THERE"}, {"NETNODE_KEY", host}, {"AREA_NAME", "/local/there"}}));
    commit();
    const struct {
        const char *options;
        Rc result;
        Rows messages;
    } cases[] = {
        {"AREA_KEY=ANY", RC_OK, {}},
        {"AREA_KEY=HERE", RC_OK, {}},
        {"AREA_KEY=THERE", RC_OK, {}}, // another host's area with a local copy
        {"AREA_KEY=AWAY", RC_NOT_FOUND, {"E-3101-UNKNOWN_DEST_AREA"}},
        {"AREA_KEY=NONE", RC_NOT_FOUND, {"E-3101-UNKNOWN_DEST_AREA"}},
        {"AREA_KEY=", RC_NOT_FOUND, {"S-0255-COMM-NOPARAM-AVAIL"}},
        {"X=1", RC_NOT_FOUND, {}},
    };
    for (const auto &c : cases) {
        codes();
        EXPECT_EQ(run(METH_ValidateArea, c.options), c.result) << c.options;
        EXPECT_EQ(codes(), c.messages) << c.options;
        commit();
    }
}

TEST_F(ContextMeth, ABranchJumpsToItsLabelOnlyWhenItsConditionHolds)
{
    exec(row("EO_ROUTE_LABEL", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"LABEL_ID", "L1"}, {"INSTR_ID", instr("A")}}));
    exec(row("EO_ROUTE_LABEL", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"LABEL_ID", "GONE"}, {"INSTR_ID", "99999"}}));
    exec(row("EO_CONTEXT",
             {{"EO_ID", "EO1"},
              {"ROUTE_ID", "R1"},
              {"THREAD_ID", "EO_GLOBAL"},
              {"PARAM_NAME", "DONE"},
              {"PARAM_VALUE", "1"}}));
    put("EO1", "C", 1);
    ASSERT_EQ(run(METH_WkFl_LoadCLD, ""), RC_OK);
    const std::string before = stamps("EO1", "C");
    const struct {
        const char *options;
        Rc result;
        Rows messages;
    } refused[] = {
        {"COND=0,LABEL_ID=L1", rc_from_number(8), {}},
        {"COND=&EVN.NOTYET,LABEL_ID=L1", rc_from_number(8), {}},
        {"COND=1*,LABEL_ID=L1", rc_from_number(8), {"E-0119-COMM-SYNTAX_IN_CONDITION"}},
        {"LABEL_ID=L1", RC_FAILED, {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"COND=1", RC_FAILED, {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"COND=1,LABEL_ID=NOPE", RC_FAILED, {"S-3108-WKFL-UNKNOWN_LABEL"}},
        {"COND=1,LABEL_ID=GONE", RC_FAILED, {"S-3109-WKFL-INVALID_LINE_NUMBER"}},
    };
    for (const auto &c : refused) {
        codes();
        EXPECT_EQ(run(METH_WkFl_GotoLine, c.options), c.result) << c.options;
        EXPECT_EQ(codes(), c.messages) << c.options;
        (void)trans_rollback();
        EXPECT_EQ(at("EO1"), "C|1") << c.options; // nothing moved
        EXPECT_EQ(stamps("EO1", "C"), before) << c.options;
    }

    // Back to A: the packet and the context follow, A's line remembers the branch.
    ASSERT_EQ(run(METH_WkFl_GotoLine, "COND=&EVN.DONE,LABEL_ID=L1"), RC_OK);
    commit();
    EXPECT_EQ(at("EO1"), "A|1"); // the worker releases it
    EXPECT_EQ(sel("SELECT PREV_INSTR_ID FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND INSTR_ID='" + instr("A") + "'"),
              Rows{instr("C")});
    EXPECT_NE(stamps("EO1", "C"), before); // C's exit stamped
    EXPECT_EQ(ctxt("STEP_ID"), "A");
    EXPECT_EQ(ctxt("INSTR_ID"), instr("A"));
}

TEST_F(ContextMeth, AnExceptionStepGoesToTheResponsibleUser)
{
    const std::string select = "SELECT USER_NAME FROM EO_RT_USR_STP WHERE EO_ID='EO1' AND STEP_ID='A'";
    ASSERT_EQ(sel(select), Rows{"bob"});
    ASSERT_EQ(run(METH_WkFl_LoadCLD, ""), RC_OK);
    codes();
    EXPECT_EQ(run(METH_SetExcptnDstntn, "EO_ID=EO1,ROUTE_ID=R1,STEP_ID=A"), RC_FAILED); // no RESPONSIBLE
    EXPECT_EQ(run(METH_SetExcptnDstntn, "EO_ID=EO1,ROUTE_ID=R1"), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"S-0411-TRANS-MNDT_FLD_IS_EMPTY"});
    (void)trans_rollback();
    exec("UPDATE EO SET RESPONSIBLE='cy' WHERE EO_ID='EO1'");
    commit();
    EXPECT_EQ(run(METH_SetExcptnDstntn, "EO_ID=EO1,ROUTE_ID=R1,STEP_ID=A"), RC_OK);
    commit();
    EXPECT_EQ(sel(select), Rows{"cy"});
}

TEST_F(ContextMeth, ATransportWakesItsHostOnlyOnceTheMoveHasCommitted)
{
    const std::string box_b = work_ + "/mail-b";
    exec(row("NETNODE", {{"NETNODE_KEY", "WFHOST"}, {"NETNODE_NAME", "WFHOST"}, {"WKFL_ADDRESS", work_ + "/mail-a"}}));
    exec(row("NETNODE", {{"NETNODE_KEY", "HOSTB"}, {"NETNODE_NAME", "HOSTB"}, {"WKFL_ADDRESS", box_b}}));
    exec(row("NETNODE", {{"NETNODE_KEY", "HOSTC"}, {"NETNODE_NAME", "HOSTC"}}));
    exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "EMAIL_ENABLE"}, {"PREF_VALUE", "1"}}));
    exec("UPDATE EO_ROUTE_STEP SET STEP_TYPE=3 WHERE EO_ID='EO1' AND STEP_ID='D'");
    exec(row("EO_RT_TRNS_STP", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "D"}, {"NETNODE_KEY", "HOSTB"}}));
    commit();
    STUP_Free();
    auto mails = [&box_b] {
        int n = 0;
        if (fs::exists(box_b + "/new"))
            for ([[maybe_unused]] const auto &e : fs::directory_iterator(box_b + "/new"))
                ++n;
        return n;
    };

    // The step's start alone wakes nobody; taken back, nobody ever is.
    put("EO1", "D");
    EoPacket p;
    p.eo = "EO1";
    p.route = "R1";
    p.step = "D";
    p.thread = "MAINthread";
    p.instr = instr("D");
    WfSpawn spawn;
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(S_ProcessTransportPacket(p, spawn), RC_OK);
    EXPECT_EQ(spawn.wake_host, "HOSTB");
    EXPECT_EQ(mails(), 0);
    (void)trans_rollback();
    EXPECT_EQ(mails(), 0);
    EXPECT_EQ(sel("SELECT NETNODE_KEY FROM EO_RT_CUR_STP WHERE EO_ID='EO1'"), Rows{"WFHOST"});

    // The cycle: moved and committed, then woken.
    cycle();
    EXPECT_EQ(sel("SELECT NETNODE_KEY FROM EO_RT_CUR_STP WHERE EO_ID='EO1'"), Rows{"HOSTB"});
    EXPECT_EQ(mails(), 1);

    // A host that cannot be woken fails the packet before anything commits.
    exec("DELETE FROM EO_RT_CUR_STP");
    exec("UPDATE EO_RT_TRNS_STP SET NETNODE_KEY='HOSTC' WHERE EO_ID='EO1' AND STEP_ID='D'");
    exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=-999");
    commit();
    put("EO1", "D");
    codes();
    cycle();
    EXPECT_EQ(codes(), Rows{"E-6010-COMM-EMAIL_ADDRS_FAIL"});
    EXPECT_EQ(sel("SELECT NETNODE_KEY, STEP_ID FROM EO_RT_CUR_STP WHERE EO_ID='EO1'"), Rows{"WFHOST|D"});
    EXPECT_EQ(code("EO1", "D"), "3");
    EXPECT_EQ(mails(), 1);
}


// What a worker's start reads ahead with its log-in's reads: the date
// template's type, the check for the context's loader, the tool's rule and
// the context load's reads of the step's line and EO. On PostgreSQL each
// goes to the server once and the calls that open them give what they give
// without it, messages and all, also for a user the log-in does not know and
// for a step without a line; a rule read ahead for another tool than the
// one checked, or a line for another step, makes the check or the load run
// its own select. SQLite reads nothing ahead.
TEST_F(ContextMeth, AWorkersStartReadAheadWithItsLogInGivesThePlainAnswers)
{
    exec(testrows::insert_row("ZZ_METHOD_AUTH",
                              {{"METHOD_ID", "TOOLX"}, {"CLASS_ID", "*"}, {"ALIAS_LIST", " "}, {"AUTH_COND", "1=1"}}));
    commit();
    // A start as a new process begins it, then what the worker does after
    // its log-in; its answers joined by '|', then its messages.
    auto start = [&](const char *user, const char *ahead_for, const WkFlStepKey &current,
                     const WkFlStepKey *ahead_step) {
        WkFl_SetCurrentStep(&current);
        METH_AUTH_FreeAll();
        UDTP_FreeAll();
        STUP_Free();
        (void)SetDelElByName(frame_->cld, "WKFL_CTXT");
        EXPECT_EQ(trans_disconnect(), RC_OK);
        EXPECT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK) << esql_ca()->sqlerrm;
        FSQL_DescribeTables({"ZZ_MAX_ID", "BASE_CONFIG", "PROJ_CONFIG", "SYS_CONFIG", "CBOM_CONFIG", "ZZ_UDCDTYPE",
                             "ZZ_METHODS", "ZZ_METHOD_AUTH"});
        fsql_forget_db_id();
        codes();
        if (ahead_for != nullptr)
            SESS_SetReadAfterLogIn([ahead_for, ahead_step] { return WkFl_WorkerStartSelects(ahead_for, ahead_step); });
        (void)prl_sess_set_user(user, "");
        (void)prl_sess_set_project("");
        prl_sess_enter(PrlDates::locale);
        SESS_SetReadAfterLogIn(nullptr);
        prl_sess_set_logged_in(0);
        std::string answers = settings_get()->date_template;
        answers += "|" + std::to_string(rc_number(WkFl_LoadStepContext()));
        for (const char *field : {"STEP_ID", "INSTR_ID", "RETURN_CODE", "PROJECT_ID"})
            answers += "|" + ctxt(field);
        std::string alias, condition;
        answers += "|" + std::to_string(rc_number(METH_AUTH_GetAccess("TOOLX", "", alias, condition)));
        answers += "|" + alias + "|" + condition;
        for (const std::string &code : codes())
            answers += "|" + code;
        return answers;
    };
    auto runs = [](const char *head) {
        return preparedtest::prepared_runs(std::string("statement LIKE '") + head + " WHERE %'");
    };
    const char *const heads[] = {"SELECT COUNT(*) FROM ZZ_UDCDTYPE", "SELECT METHOD_ID FROM ZZ_METHODS",
                                 "SELECT * FROM ZZ_METHOD_AUTH", "SELECT TRG.% FROM EO_ROUTE_LINE TRG",
                                 "SELECT TRG.% FROM EO TRG"};

    const WkFlStepKey here = key_, other{"EO1", "R1", "D", thread("D"), instr("D")},
                      lineless{"EO1", "R1", "C", thread("C"), "999999"};
    const std::string plain = start("WF_DEMON", nullptr, here, nullptr),
                      plain_unknown = start("NOBODY", nullptr, here, nullptr),
                      plain_lineless = start("WF_DEMON", nullptr, lineless, nullptr);
    ASSERT_NE(plain.find("|1=1"), std::string::npos) << plain;
    ASSERT_NE(plain.find("|1|C|" + instr("C") + "|"), std::string::npos) << plain;
    ASSERT_NE(plain_unknown.find("W-0125-API-INVALID-USER"), std::string::npos) << plain_unknown;
    ASSERT_NE(plain_lineless.find("|3|-|-|-|-|"), std::string::npos) << plain_lineless;
    struct Case {
        const char *user, *ahead_for;
        const WkFlStepKey &current;
        const WkFlStepKey *ahead_step;
        const std::string &plain;
        // The runs on PostgreSQL of the rule's select (2 when read for another
        // tool), the line's (2 when read for another step) and the EO's
        // (none when the line is missing).
        int rule_runs, line_runs, eo_runs;
    } const cases[] = {
        {"WF_DEMON", "TOOLX", here, &here, plain, 1, 1, 1},
        {"WF_DEMON", "OTHER", here, &here, plain, 2, 1, 1},
        {"WF_DEMON", "TOOLX", here, &other, plain, 1, 2, 1},
        {"WF_DEMON", "TOOLX", here, nullptr, plain, 1, 1, 1},
        {"NOBODY", "TOOLX", here, &here, plain_unknown, 1, 1, 1},
        {"WF_DEMON", "TOOLX", lineless, &lineless, plain_lineless, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.ahead_for + " " + c.current.instr + " " +
                     (c.ahead_step != nullptr ? c.ahead_step->instr : "-"));
        EXPECT_EQ(start(c.user, c.ahead_for, c.current, c.ahead_step), c.plain);
        if (is_pg()) {
            EXPECT_EQ(runs(heads[0]), 1);
            EXPECT_EQ(runs(heads[1]), 1);
            EXPECT_EQ(runs(heads[2]), c.rule_runs);
            EXPECT_EQ(runs(heads[3]), c.line_runs);
            EXPECT_EQ(runs(heads[4]), c.eo_runs);
        }
    }
    WkFl_SetCurrentStep(&key_);
}

} // namespace
