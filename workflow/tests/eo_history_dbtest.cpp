// eo_history_dbtest.cpp - answers to attached objects and the EO's history,
// a user's steps handed to another user, and the package attached to steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/mdsc_owner.h"
#include "core/result.h"
#include "db/fsql_sqlda.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_ctx.h"
#include "testsupport/descr_builder.h"
#include "testsupport/frame_objects.h"
#include "testsupport/prepared_count.h"
#include "core/array.h"
#include "core/mdsc_edit.h"
#include "gui/frm_obj.h"
#include "gui/frm_desc.h"
#include "workflow/eo/eo_attach.h"
#include "workflow/eo/eo_history.h"
#include "workflow/eo/eo_replace_user.h"
#include "workflow/route.h"
#include "workflow/tests/eo_fixture.h"
#include "workflow/wf_db.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;

class EoHistoryDb : public EoDb {
protected:
    std::string doc(const char *step, const char *key, const char *response, const char *date = "0",
                    const char *time = "0")
    {
        return row("EO_RT_STP_DOC",
                   {{"EO_ID", "EO1"},
                    {"ROUTE_ID", "R1"},
                    {"STEP_ID", step},
                    {"DOC_KEY", key},
                    {"REVISION", "A"},
                    {"RESPONSE", response},
                    {"RESPONSE_DATE", date},
                    {"RESPONSE_TIME", time}});
    }
    [[nodiscard]] Rc history(const char *options, const char *step, short code, const char *classes)
    {
        MethCtx ctx{};
        std::strcpy(ctx.method_id, "Test");
        ctx.options = options;
        begin();
        const Rc rc = DCOM_WRKF_AddHistory(&ctx, "EO_HISTORY", "EO1", "R1", step, code, classes);
        if (rc == RC_OK)
            commit();
        else
            (void)trans_rollback();
        return rc;
    }
};

TEST_F(EoHistoryDb, ResponsesOfAttachedObjects)
{
    rows({doc("A", "D1", "1", "20260101", "235959"), doc("A", "D2", "1", "20260102", "080000"),
          doc("A", "D3", "1", "20260102", "090000"), doc("B", "D4", "1", "20260103", "100000"),
          row("EO_RT_STP_ITEM",
              {{"EO_ID", "EO1"},
               {"ROUTE_ID", "R1"},
               {"STEP_ID", "A"},
               {"ITEM_KEY", "I1"},
               {"REVISION", "A"},
               {"RESPONSE", "0"}})});
    TestDescr key({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}}, {}, 30);
    // The later day's latest time, not the latest time of any day.
    MDscEl *ident = nullptr;
    ASSERT_EQ(DCOM_WRKF_GetObjIDLastResponse(key.d, "EO_RT_STP_DOC", &ident), RC_OK);
    MDscOwner hold(ident);
    const auto *zz = static_cast<const int32_t *>(MDscFindValue(ident, "ZZ_ID", nullptr));
    ASSERT_NE(zz, nullptr);
    EXPECT_EQ(sel("SELECT DOC_KEY FROM EO_RT_STP_DOC WHERE ZZ_ID=" + std::to_string(*zz)), Rows{"D3"});
    TestDescr none({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "C"}}, {}, 30);
    EXPECT_EQ(DCOM_WRKF_GetObjIDLastResponse(none.d, "EO_RT_STP_DOC", &ident), RC_NOT_FOUND);

    // Every document answered, one item not: only the items' message.
    EXPECT_EQ(DCOM_WRKF_BlankResponse(key.d), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"W-0526-WRKF-ATTACH_ITEMS"});
    short flag = -1;
    EXPECT_EQ(DCOM_WRKF_CheckPendingObjsResponse(none.d, "EO_RT_STP_ITEM", "RESPONSE", 0, &flag), RC_OK);
    EXPECT_EQ(flag, 1);
    // Names from options reach no statement unless the catalogue knows them.
    EXPECT_EQ(DCOM_WRKF_CheckPendingObjsResponse(key.d, "EO_RT_STP_DOC", "RESPONSE=0 OR 1", 0, &flag), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"S-0404-TRANS-INVATTRIBUTE"});
    EXPECT_NE(DCOM_WRKF_CheckPendingObjsResponse(key.d, "EO_RT_STP_DOC x", "RESPONSE", 0, &flag), RC_OK);
    codes();

    begin();
    EXPECT_EQ(DCOM_WRKF_UpdateResponse("EO_RT_STP_DOC", key.d), RC_OK);
    EXPECT_EQ(DCOM_WRKF_UpdateResponse("EO_RT_STP_DOC", none.d), RC_NOT_FOUND);
    commit();
    EXPECT_EQ(sel("SELECT DOC_KEY, RESPONSE FROM EO_RT_STP_DOC ORDER BY DOC_KEY"),
              (Rows{"D1|3", "D2|3", "D3|3", "D4|1"}));
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoHistoryDb, HistoryRows)
{
    rows({doc("A", "D1", "1"), doc("A", "D2", "3"), doc("A", "D3", "0"), doc("B", "D9", "1")});
    const char *opts = "FIELDS=EO_ID ROUTE_ID,EO_ID=EO1,ROUTE_ID=R1,DATE_FIELD=RESPONSE_DATE,"
                       "TIME_FIELD=RESPONSE_TIME";
    ASSERT_EQ(history(opts, "A", 7, "EO_RT_STP_DOC EO_RT_STP_ITEM"), RC_OK);
    EXPECT_EQ(sel("SELECT STEP_ID, OBJ_KEY, REVISION, RESPONSE_OBJ, RESPONSE, STEP_TYPE, STEP_DETAILS, GROUP_NAME, "
                  "USER_NAME FROM EO_HISTORY ORDER BY OBJ_KEY"),
              (Rows{"A|D1|A|1|7|1|bob|G1|ann", "A|D2|A|3|7|1|bob|G1|ann", "A|D3|A|0|7|1|bob|G1|ann"}));
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_HISTORY WHERE RESPONSE_DATE>20000101 AND RESPONSE_TIME>=0"), Rows{"3"});
    exec("DELETE FROM EO_HISTORY");

    struct Case {
        std::string options;
        const char *step;
        short code;
        Rows rows;
    } cases[] = {
        // An object named by the options: one row, the attached ones not read.
        {std::string(opts) + ",OBJ_KEY=X1,REVISION=B", "A", 7, {"A|X1|B|0|7|1|bob"}},
        // The end: no response of the objects.
        {"FIELDS=EO_ID ROUTE_ID STEP_ID,EO_ID=EO1,ROUTE_ID=R1,STEP_ID=A,DATE_FIELD=RESPONSE_DATE,TIME_FIELD=RESPONSE_TIME",
         "step_END",
         13,
         {"step_END|D1|A|0|13|6|"}},
        // A rejection names whom it goes to; a tool step its tool.
        {std::string(opts) + ",REJECT_TO=cy,ACTIVITY_DESCR=Wrong drawing", "C", 3, {"|||0|3|5|WkFl_ExtrToVESK"}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(history(c.options.c_str(), c.step, c.code, c.code == 13 ? "EO_RT_STP_DOC" : nullptr), RC_OK) << c.options;
        auto got = sel("SELECT STEP_ID, OBJ_KEY, REVISION, RESPONSE_OBJ, RESPONSE, STEP_TYPE, STEP_DETAILS FROM "
                       "EO_HISTORY ORDER BY OBJ_KEY");
        if (c.code == 13)
            got.resize(1);
        EXPECT_EQ(got, c.rows) << c.options;
        exec("DELETE FROM EO_HISTORY");
    }
    EXPECT_EQ(codes(), Rows{});
}

// A step's history with its reads read ahead (DCOM_WRKF_AddHistoryOfStep)
// writes the rows of the plain history, with its result and messages: a
// tool step expected as one; a user step expected as a tool step, whose
// user is read by its own select; a user step with attached documents,
// whose history rows are written before the items are read, so that the
// items' select read ahead is dropped by the first of those writes and runs
// again; a class the read refuses is reported as the plain history reports
// it. The server's clock and the history class's defaults (a group name
// here) go ahead with them: the rows carry the default and the
// transaction's date and time. On PostgreSQL a select read ahead and taken
// runs once at the server; SQLite reads nothing ahead.
TEST_F(EoHistoryDb, AStepsHistoryWithItsReadsReadAheadWritesThePlainRows)
{
    rows({doc("A", "D1", "1"), doc("A", "D2", "3")});
    exec(testrows::insert_row("ZZ_DFLT_VALS",
                              {{"CLASS_ID", "EO_HISTORY"}, {"ATTR_NAME", "GROUP_NAME"}, {"INHERITED", "0"},
                               {"VALUE", "DG"}}));
    commit();
    // One history in a connection of its own (nothing kept prepared from
    // another): its result, rows and messages, and on PostgreSQL the runs
    // at the server of the step type's, the tool's, the user's, the
    // documents' and the items' selects.
    auto history_of = [&](const char *step, short expected, bool ahead, std::vector<int> *runs,
                          const char *classes = "EO_RT_STP_DOC EO_RT_STP_ITEM") {
        EXPECT_EQ(trans_disconnect(), RC_OK);
        free_buffers(); // the class defaults are read again
        EXPECT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK) << esql_ca()->sqlerrm;
        const std::string options = std::string("FIELDS=EO_ID ROUTE_ID STEP_ID,EO_ID=EO1,ROUTE_ID=R1,STEP_ID=") +
            step + ",DATE_FIELD=RESPONSE_DATE,TIME_FIELD=RESPONSE_TIME";
        MethCtx ctx{};
        std::strcpy(ctx.method_id, "Test");
        ctx.options = options.c_str();
        begin();
        const Rc rc = ahead ? DCOM_WRKF_AddHistoryOfStep(&ctx, "EO_HISTORY", "EO1", "R1", step, 1, classes, expected)
                            : DCOM_WRKF_AddHistory(&ctx, "EO_HISTORY", "EO1", "R1", step, 1, classes);
        if (runs != nullptr && is_pg())
            for (const char *head : {"SELECT STEP_TYPE FROM EO_ROUTE_STEP WHERE %", "SELECT TRG.% FROM EO_RT_TOOL_STP TRG %",
                                     "SELECT TRG.% FROM EO_RT_USR_STP TRG %", "SELECT TRG.% FROM EO_RT_STP_DOC TRG %",
                                     "SELECT TRG.% FROM EO_RT_STP_ITEM TRG %", "SELECT LOCALTIMESTAMP(0)",
                                     "SELECT * FROM ZZ_DFLT_VALS WHERE %"})
                runs->push_back(preparedtest::prepared_runs(std::string("statement LIKE '") + head + "'"));
        if (rc == RC_OK && is_pg()) {
            // Each row's date and time: the transaction's clock, by a select of its own.
            const std::vector<std::string> now =
                sel("SELECT CURRENT YEAR TO SECOND FROM EO_ROUTE_STEP WHERE STEP_ID='" + std::string(step) + "'");
            EXPECT_EQ(now.size(), 1u);
            std::string digits;
            for (char c : now.empty() ? std::string() : now[0])
                if (c >= '0' && c <= '9')
                    digits += c;
            const std::string stamp = digits.substr(0, 8) + "|" + std::to_string(std::atol(digits.substr(8).c_str()));
            for (const std::string &r : sel("SELECT RESPONSE_DATE, RESPONSE_TIME FROM EO_HISTORY"))
                EXPECT_EQ(r, stamp);
        }
        if (rc == RC_OK)
            commit();
        else
            (void)trans_rollback();
        std::string out = std::to_string(rc_number(rc));
        for (const std::string &r : sel("SELECT STEP_ID, OBJ_KEY, REVISION, RESPONSE_OBJ, RESPONSE, STEP_TYPE, "
                                        "STEP_DETAILS, GROUP_NAME, USER_NAME FROM EO_HISTORY ORDER BY OBJ_KEY"))
            out += "|" + r;
        for (const std::string &code : codes())
            out += "|" + code;
        if (rc == RC_OK) { // rows written
            exec("DELETE FROM EO_HISTORY");
            commit();
        }
        return out;
    };
    const std::string plain_tool = history_of("C", WF_STEP_UNASSIGNED, false, nullptr),
                      plain_user = history_of("A", WF_STEP_UNASSIGNED, false, nullptr),
                      plain_unknown = history_of("C", WF_STEP_UNASSIGNED, false, nullptr, "NO_SUCH_CLASS");
    ASSERT_EQ(plain_tool, "1|C|||0|1|5|WkFl_ExtrToVESK|DG|ann");
    ASSERT_EQ(plain_user, "1|A|D1|A|1|1|1|bob|G1|ann|A|D2|A|3|1|1|bob|G1|ann");
    ASSERT_EQ(plain_unknown.rfind("1|", 0), std::string::npos) << plain_unknown; // the class refused
    // A class its read refuses is reported once, as the plain history reports it.
    EXPECT_EQ(history_of("C", WF_STEP_TOOL, true, nullptr, "NO_SUCH_CLASS"), plain_unknown);
    struct Case {
        const char *step;
        short expected;
        const std::string &plain;
        std::vector<int> runs; // on PostgreSQL: step type, tool, user, documents, items, clock, defaults
    } const cases[] = {
        {"C", WF_STEP_TOOL, plain_tool, {1, 1, 0, 1, 1, 1, 1}},
        {"A", WF_STEP_TOOL, plain_user, {1, 1, 1, 1, 2, 1, 1}},
        {"A", WF_STEP_USER, plain_user, {1, 0, 1, 1, 2, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.expected));
        std::vector<int> runs;
        EXPECT_EQ(history_of(c.step, c.expected, true, &runs), c.plain);
        if (is_pg()) {
            EXPECT_EQ(runs, c.runs);
        }
    }
}

// Codes 11 and 12 write one row per object selected in the calling frame,
// each made the frame object's current row as it is written.
TEST_F(EoHistoryDb, SelectedObjectsOfTheCallingFrameEachBecomeCurrent)
{
    seed(objtest::base_class_rows({"DOC"}));
    testframe::Frames frames;
    FrmFrame *f = frames.add("F");
    FrmObject &docs = testframe::fill_object<testframe::Column>(
        f, "DOCS", {{"DOC_KEY", 32, "DOC_KEY", "DOC"}, {"REVISION", 6, "REVISION", "DOC"}},
        {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = "DOC"});
    ASSERT_EQ(FRM_CreateInternObject(f, &docs), RC_OK);
    for (const char *key : {"D1", "D2", "D3"}) {
        MDscOwner r;
        ASSERT_EQ(MDscAddEl(r.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, key), RC_OK);
        ASSERT_EQ(MDscAddEl(r.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A"), RC_OK);
        ASSERT_EQ(FRM_Fro_AddEl(&docs, r.get(), 0, 0, 0), RC_OK);
    }
    ASSERT_EQ(FRM_SetRowMark(&docs, 0, 1, 1), RC_OK); // selected
    ASSERT_EQ(FRM_SetRowMark(&docs, 2, 1, 1), RC_OK);
    Array *a = static_cast<Array *>(docs.internal);
    ASSERT_EQ(ArraySetCurrent(a, 1), RC_OK);

    MethCtx ctx{};
    std::strcpy(ctx.method_id, "Test");
    ctx.options = "FIELDS=EO_ID ROUTE_ID,EO_ID=EO1,ROUTE_ID=R1";
    ctx.frame = f;
    ctx.target = &docs;
    begin();
    ASSERT_EQ(DCOM_WRKF_AddHistory(&ctx, "EO_HISTORY", "EO1", "R1", "A", 12, nullptr), RC_OK)
        << ::testing::PrintToString(codes());
    commit();
    EXPECT_EQ(sel("SELECT OBJ_KEY, REVISION, RESPONSE FROM EO_HISTORY ORDER BY OBJ_KEY"), (Rows{"D1|A|12", "D3|A|12"}));
    int32_t current = -1;
    ArrayGetCurrent(a, &current, nullptr);
    EXPECT_EQ(current, 2); // the last row written
}

TEST_F(EoHistoryDb, EventsOfOneStepInTheSameSecondAreAllKept)
{
    // Two object-less rows of the step with one time stamp, then two comments.
    const wf::Fields event = {{"EO_ID", "EO1"},          {"ROUTE_ID", "R1"},           {"STEP_ID", "B"},
                              {"RESPONSE", 2},           {"RESPONSE_DATE", 20240105}, {"RESPONSE_TIME", 101500},
                              {"ACTIVITY_DESCR", "first"}};
    begin();
    ASSERT_EQ(wf::insert("EO_HISTORY", event), RC_OK);
    wf::Fields second = event;
    second.back() = {"ACTIVITY_DESCR", "second"};
    ASSERT_EQ(wf::insert("EO_HISTORY", second), RC_OK);
    for (const char *comment : {"third", "fourth"})
        ASSERT_EQ(DCOM_WRKF_AddComment("EO1", "R1", "B", WF_HISTORY_STEP_FAILED, "System command", comment), RC_OK);
    commit();
    EXPECT_EQ(sel("SELECT ACTIVITY_DESCR FROM EO_HISTORY WHERE STEP_ID='B' ORDER BY ACTIVITY_DESCR"),
              (Rows{"first", "fourth", "second", "third"}));
    EXPECT_EQ(sel("SELECT DISTINCT STEP_TYPE, STEP_DETAILS, USER_NAME FROM EO_HISTORY WHERE ACTIVITY_DESCR IN "
                  "('third','fourth')"),
              Rows{"2|System command|ann"});
    // A comment longer than its column is fitted to it.
    begin();
    ASSERT_EQ(DCOM_WRKF_AddComment("EO1", "R1", "B", WF_HISTORY_STEP_FAILED, "", std::string(300, 'x')), RC_OK);
    commit();
    short type = 0, width = 0;
    ASSERT_EQ(get_db_attribute_type("EO_HISTORY", "ACTIVITY_DESCR", &type, &width), RC_OK);
    ASSERT_LT(width, 300);
    EXPECT_EQ(sel("SELECT LENGTH(ACTIVITY_DESCR) FROM EO_HISTORY WHERE ACTIVITY_DESCR LIKE 'xx%'"),
              Rows{std::to_string(width)});
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoHistoryDb, AUsersStepsHandedToAnother)
{
    packet("A", 1);
    const Rows before = sel("SELECT STEP_ID, USER_NAME FROM EO_RT_USR_STP ORDER BY STEP_ID");
    struct Refused {
        const char *as, *absent, *replacer, *code;
    } refused[] = {
        {"cy", "bob", "ann", "W-2014-COMM-USER-NO-AUTH"},   {"root", "", "ann", "E-0048-EO-CHANGE-USER"},
        {"root", "nobody", "ann", "E-0049-EO-CHANGE-USER"}, {"root", "bob", " ", "E-0050-EO-CHANGE-USER"},
        {"root", "bob", "nobody", "E-0051-EO-CHANGE-USER"}, {"root", "ann", "bob", "W-0052-EO-CHANGE-USER"},
    };
    for (const Refused &r : refused) {
        as(r.as);
        begin();
        EXPECT_EQ(ECOM_ToDoListChangeUser(r.absent, r.replacer, 1), RC_FAILED) << r.code;
        (void)trans_rollback();
        EXPECT_EQ(codes(), Rows{r.code});
        EXPECT_EQ(sel("SELECT STEP_ID, USER_NAME FROM EO_RT_USR_STP ORDER BY STEP_ID"), before);
        EXPECT_EQ(sel("SELECT EO_ID FROM EO_HISTORY"), Rows{});
    }

    // A is current and not yet arrived: found twice, moved once; N is future.
    as("root");
    begin();
    ASSERT_EQ(ECOM_ToDoListChangeUser("bob", "cy", 1), RC_OK);
    commit();
    EXPECT_EQ(sel("SELECT STEP_ID, USER_NAME FROM EO_RT_USR_STP ORDER BY STEP_ID"), (Rows{"A|cy", "N|cy"}));
    EXPECT_EQ(sel("SELECT STEP_ID, STEP_DETAILS, RESPONSE, STEP_TYPE, USER_NAME, ACTIVITY_DESCR, RESPONSE_OBJ "
                  "FROM EO_HISTORY ORDER BY STEP_ID"),
              (Rows{"A|Replace user|8|1|root| Replace bob by cy.|0", "N|Replace user|8|1|root| Replace bob by cy.|0"}));
    EXPECT_EQ(packets(), Rows{"A|MAINthread|1|1"});

    // Without the future steps only the current one moves.
    exec("DELETE FROM EO_HISTORY");
    begin();
    ASSERT_EQ(ECOM_ToDoListChangeUser("cy", "bob", 0), RC_OK);
    commit();
    EXPECT_EQ(sel("SELECT STEP_ID, USER_NAME FROM EO_RT_USR_STP ORDER BY STEP_ID"), (Rows{"A|bob", "N|cy"}));
    EXPECT_EQ(sel("SELECT STEP_ID FROM EO_HISTORY"), Rows{"A"});
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoHistoryDb, PackageAttachedToTheStepsThatWorkOnIt)
{
    rows({row("EO_DOC", {{"EO_ID", "EO1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}),
          row("EO_DOC", {{"EO_ID", "EO1"}, {"DOC_KEY", "D2"}, {"REVISION", "B"}}),
          row("EO_ITEM", {{"EO_ID", "EO1"}, {"ITEM_KEY", "I1"}, {"REVISION", "A"}})});
    const Rows docs{"A|D1|A", "A|D2|B", "D|D1|A", "D|D2|B", "N|D1|A", "N|D2|B"}; // never on the extract C
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(AttachAllObjectsToAllSteps("EO1", "DOC", nullptr, nullptr), RC_OK);
        EXPECT_EQ(sel("SELECT STEP_ID, DOC_KEY, REVISION FROM EO_RT_STP_DOC ORDER BY STEP_ID, DOC_KEY"), docs);
    }
    ASSERT_EQ(AttachAllObjectsToAllSteps("EO1", "ITEM", nullptr, nullptr), RC_OK);
    EXPECT_EQ(sel("SELECT STEP_ID FROM EO_RT_STP_ITEM ORDER BY STEP_ID"), (Rows{"A", "C", "D", "N"}));
    // An explicit list; a blank first key reads the package instead.
    const char *keys[] = {"I7", nullptr}, *revs[] = {"C", nullptr};
    ASSERT_EQ(AttachAllObjectsToAllSteps("EO1", "ITEM", keys, revs), RC_OK);
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_RT_STP_ITEM WHERE ITEM_KEY='I7' AND REVISION='C'"), Rows{"4"});
    const char *blank[] = {" ", nullptr};
    ASSERT_EQ(AttachAllObjectsToAllSteps("EO1", "ITEM", blank, revs), RC_OK);
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_RT_STP_ITEM"), Rows{"8"});
    EXPECT_EQ(codes(), Rows{});

    // Who may attach, by the EO's status.
    struct Case {
        const char *user, *status;
        Rc rc;
    } cases[] = {{"eve", "1", RC_FAILED}, {"eve", "0", RC_OK},      {"eve", "3", RC_OK},
                 {"cy", "4", RC_OK},      {"root", "2", RC_FAILED}, {"root", "6", RC_FAILED}};
    for (const Case &c : cases) {
        exec(std::string("UPDATE EO SET STATUS=") + c.status + " WHERE EO_ID='EO1'");
        as(c.user);
        EXPECT_EQ(AttachAllObjectsToAllSteps("EO1", "DOC", nullptr, nullptr), c.rc) << c.user << c.status;
        EXPECT_EQ(codes(), c.rc == RC_OK ? Rows{} : Rows{"W-2014-COMM-USER-NO-AUTH"}) << c.user << c.status;
    }
    as("root");
    exec("UPDATE EO SET STATUS=0 WHERE EO_ID='EO1'");
    EXPECT_EQ(AttachAllObjectsToAllSteps("NOSUCH", "DOC", nullptr, nullptr), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-0040-WF-PROGRESS"});
    exec("DELETE FROM EO_DOC");
    EXPECT_EQ(AttachAllObjectsToAllSteps("EO1", "DOC", nullptr, nullptr), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-0041-WF-PROGRESS"});
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_RT_STP_DOC"), Rows{"6"});
}

} // namespace
} // namespace wftest
