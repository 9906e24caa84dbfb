// meth_run_dbtest.cpp - method runs end their transaction as the method says;
// what they committed is read back through a second connection.
#include "core/array.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "meta/catalogue/tests/meta_db.h"
#include "gui/frm_dispatch.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "db/session.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_subst.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_exec.h"
#include "meta/methods/meth_table.h"
#include "meta/methods/tests/meth_tables.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A second session that counts the committed rows of T.
long committed_rows(const ScratchDatabase &db)
{
    long count = -1;
    if (db.is_pg()) {
        const std::string name = db.name();
        PGconn *pg = PQconnectdb(("dbname=" + name.substr(0, name.find('@'))).c_str());
        PGresult *r = PQexec(pg, "SELECT COUNT(*) FROM T");
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            count = std::atol(PQgetvalue(r, 0, 0));
        PQclear(r);
        PQfinish(pg);
        return count;
    }
    sqlite3 *lite = nullptr;
    if (sqlite3_open(db.name().c_str(), &lite) == SQLITE_OK)
        sqlite3_exec(
            lite, "SELECT COUNT(*) FROM T",
            [](void *out, int, char **values, char **) {
                *static_cast<long *>(out) = std::atol(values[0]);
                return 0;
            },
            &count, nullptr);
    sqlite3_close(lite);
    return count;
}

int g_calls = 0;
std::string g_seen_options;

Rc add_row(MethCtx *ctx, uint16_t)
{
    ++g_calls;
    g_seen_options = ctx->options ? ctx->options : "<none>";
    return FSQL_exec_immediately("INSERT INTO T VALUES (1)", nullptr) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc add_row_and_fail(MethCtx *ctx, uint16_t group)
{
    (void)add_row(ctx, group);
    return RC_FAILED;
}

[[nodiscard]] Rc call_self(MethCtx *ctx, uint16_t)
{
    ++g_calls;
    MethCtx inner = *ctx;
    return METH_Execute(&inner);
}

// Inserts the same value twice into U, whose unique key is checked at commit.
[[nodiscard]] Rc add_duplicates(MethCtx *, uint16_t)
{
    for (int i = 0; i < 2; ++i)
        if (FSQL_exec_immediately("INSERT INTO U VALUES (1)", nullptr) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

std::vector<std::string> g_rows_seen;

// Records the NAME of the row it runs for; fails on the row "bad".
[[nodiscard]] Rc row_handler(MethCtx *ctx, uint16_t)
{
    std::string name;
    if (meth_ref_text("FRO.NAME", ctx, name) != RC_OK)
        return RC_FAILED;
    g_rows_seen.push_back(name);
    return name == "bad" ? RC_FAILED : RC_OK;
}

// Records its row like RowSeen; on the row "a" deletes, as its option DEL
// says, the last row ("c") or every row.
[[nodiscard]] Rc row_delete(MethCtx *ctx, uint16_t group)
{
    const Rc rc = row_handler(ctx, group);
    std::string what;
    if (g_rows_seen.back() == "a" && METH_GetOption(ctx, "DEL", what) == RC_OK) {
        if (what == "ALL")
            (void)FRM_Fro_ClearAll(ctx->target, 0);
        else
            (void)FRM_Fro_DeleteEl(ctx->target, 3);
    }
    return rc;
}

// Runs ADD with its own context (rows already collected), then fails.
[[nodiscard]] Rc nested_then_fail(MethCtx *ctx, uint16_t)
{
    MethCtx inner = *ctx;
    std::snprintf(inner.method_id, sizeof inner.method_id, "ADD");
    return METH_Execute(&inner) == RC_OK ? RC_FAILED : RC_OK;
}

// A group handler that moves on to the second selected row and reads it
// through the target (FRO) and through the frame (FRM).
[[nodiscard]] Rc group_refs(MethCtx *ctx, uint16_t group)
{
    if (!group || ctx->row_count < 2)
        return RC_FAILED;
    ctx->position = 1;
    std::string by_target;
    std::string by_frame;
    if (meth_ref_text("FRO.NAME", ctx, by_target) != RC_OK || meth_ref_text("FRM.LIST.NAME", ctx, by_frame) != RC_OK)
        return RC_FAILED;
    g_rows_seen.push_back(by_target);
    g_rows_seen.push_back(by_frame);
    return RC_OK;
}

class MethRun : public metatest::MetaDb {
protected:
    void SetUp() override
    {
        metatest::MetaDb::SetUp();
        if (HasFatalFailure())
            return;
        const char *const seed[] = {
            "CREATE TABLE T (X INTEGER NOT NULL)",
            "INSERT INTO ZZ_METHODS VALUES ('ADD', ' ', ' ', 1, 0, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('ADD', '*', ' ', 1, 'AddRow', 0, 0, ' ')",
            "INSERT INTO ZZ_METHODS VALUES ('FAIL', ' ', ' ', 1, 0, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('FAIL', '*', ' ', 1, 'AddFail', 0, 0, ' ')",
            "INSERT INTO ZZ_METHODS VALUES ('SELF', ' ', ' ', 1, 0, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('SELF', '*', ' ', 1, 'CallSelf', 0, 0, ' ')",
            // Per class: ITEM has its own rows, guarded by conditions.
            "INSERT INTO ZZ_METHODS VALUES ('PICK', ' ', ' ', 1, 0, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('PICK', 'item', 'C_FALSE', 1, 'AddFail', 0, 0, ' ')",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('PICK', 'ITEM', 'C_TRUE', 2, 'AddRow', 0, 0, '--')",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('PICK', '*', ' ', 1, 'AddFail', 0, 0, ' ')",
            "INSERT INTO ZZ_CONDITIONS VALUES ('C_FALSE', '1 == 2')",
            "INSERT INTO ZZ_CONDITIONS VALUES ('C_TRUE', '2 > 1')",
            // Composite: B runs only when A succeeded; C only when A failed.
            "INSERT INTO ZZ_METHODS VALUES ('COMP', ' ', ' ', 1, 0, 1, 0)",
            "INSERT INTO ZZ_SUBMETHODS VALUES ('COMP', 'FAIL', 1, 'A', ' ', ' ', 0)",
            "INSERT INTO ZZ_SUBMETHODS VALUES ('COMP', 'ADD', 2, 'B', 'A == 1', ' ', 0)",
            "INSERT INTO ZZ_SUBMETHODS VALUES ('COMP', 'ADD', 3, 'C', 'A == 0', 'K=&OPT.K', 0)",
            "INSERT INTO ZZ_METHOD_AUTH VALUES ('ADD', 'DOC', ' ', '1 == 0')",
            "INSERT INTO ZZ_METHODS VALUES ('ROWSTOP', ' ', ' ', 0, 1, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('ROWSTOP', '*', ' ', 1, 'RowSeen', 0, 0, ' ')",
            "INSERT INTO ZZ_METHODS VALUES ('ROWGOON', ' ', ' ', 0, 0, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('ROWGOON', '*', ' ', 1, 'RowSeen', 0, 0, ' ')",
            "INSERT INTO ZZ_METHODS VALUES ('ROWDEL', ' ', ' ', 0, 0, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('ROWDEL', '*', ' ', 1, 'RowDelete', 0, 0, ' ')",
            "INSERT INTO ZZ_METHODS VALUES ('NESTFAIL', ' ', ' ', 1, 0, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('NESTFAIL', '*', ' ', 1, 'NestedThenFail', 0, 0, ' ')",
            "INSERT INTO ZZ_METHODS VALUES ('GRPREF', ' ', ' ', 1, 0, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('GRPREF', '*', ' ', 1, 'GroupRefs', 0, 0, ' ')",
        };
        ASSERT_NO_FATAL_FAILURE(methtest::create_tables_with_rows(
            {"ZZ_METHODS", "ZZ_SUBMETHODS", "ZZ_MTHD_FUNC", "ZZ_CONDITIONS", "ZZ_METHOD_AUTH", "ZZ_ACTION_AUTH"},
            seed));
        ASSERT_EQ(0, esql_commit_work());
        (void)METH_RegisterHandler("AddRow", add_row);
        (void)METH_RegisterHandler("AddFail", add_row_and_fail);
        (void)METH_RegisterHandler("CallSelf", call_self);
        (void)METH_RegisterHandler("RowSeen", row_handler);
        (void)METH_RegisterHandler("GroupRefs", group_refs);
        (void)METH_RegisterHandler("NestedThenFail", nested_then_fail);
        (void)METH_RegisterHandler("RowDelete", row_delete);
        (void)METH_RegisterHandler("AddDuplicates", add_duplicates);
        g_rows_seen.clear();
        METH_FreeAll();
        CNDT_FreeAll();
        METH_AUTH_FreeAll();
        g_calls = 0;
        g_seen_options.clear();
    }
    void TearDown() override
    {
        METH_FreeAll();
        CNDT_FreeAll();
        METH_AUTH_FreeAll();
        metatest::MetaDb::TearDown();
    }
    // How often a code was reported since the last call.
    static long count_code(const char *code)
    {
        long n = 0;
        for (const std::string &c : codes())
            if (c.compare(0, 6, code, 6) == 0)
                ++n;
        return n;
    }
    Rc run(const char *method, const char *options = nullptr, const char *cls = nullptr)
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", method);
        ctx.options = options;
        ctx.class_name = cls;
        return METH_Execute(&ctx);
    }
    // A context that runs method on a list of a frame.
    static MethCtx on_list(const char *method, FrmFrame *frame, FrmObject *list)
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", method);
        ctx.frame = frame;
        ctx.target = list;
        return ctx;
    }
};

TEST_F(MethRun, CommitsOnSuccessAndRollsBackOnFailure)
{
    EXPECT_EQ(RC_OK, run("ADD"));
    EXPECT_EQ(1, committed_rows(*db_));
    EXPECT_EQ(RC_FAILED, run("FAIL"));
    EXPECT_EQ(1, committed_rows(*db_));
    EXPECT_EQ(RC_OK, run("ADD", "NO_END_TRNS")); // a group method always ends its transaction
    EXPECT_EQ(2, committed_rows(*db_));
}

// A run whose commit fails has stored nothing and must not answer success.
TEST_F(MethRun, ACommitThatFailsFailsTheRun)
{
    if (!db_->is_pg())
        GTEST_SKIP() << "SQLite checks no unique key at commit";
    const char *const seed[] = {
        "CREATE TABLE U (X INTEGER UNIQUE DEFERRABLE INITIALLY DEFERRED)",
        "INSERT INTO ZZ_METHODS VALUES ('DUP', ' ', ' ', 1, 0, 1, 0)",
        "INSERT INTO ZZ_MTHD_FUNC VALUES ('DUP', '*', ' ', 1, 'AddDuplicates', 0, 0, ' ')",
    };
    for (const char *sql : seed)
        ASSERT_EQ(RC_OK, FSQL_exec_immediately(sql, nullptr)) << sql;
    ASSERT_EQ(0, esql_commit_work());
    EXPECT_EQ(RC_FAILED, run("DUP"));
    EXPECT_EQ(RC_OK, run("ADD")); // the session goes on
    EXPECT_EQ(1, committed_rows(*db_));
}

TEST_F(MethRun, ANestedRunLeavesTheTransactionToTheOutermost)
{
    EXPECT_EQ(RC_FAILED, run("NESTFAIL"));
    EXPECT_EQ(1, g_calls);              // the nested ADD ran ...
    EXPECT_EQ(0, committed_rows(*db_)); // ... and went with the outer rollback
}

TEST_F(MethRun, UnknownMethodIsReported)
{
    EXPECT_EQ(RC_FAILED, run("NOPE"));
    EXPECT_EQ(1, count_code("E-0111-COMM-METHOD_NOT_FOUND"));
    EXPECT_EQ(0, g_calls);
}

TEST_F(MethRun, FunctionRowFollowsClassAndConditions)
{
    EXPECT_EQ(RC_OK, run("PICK", "A=1", "Item"));
    EXPECT_EQ("<none>", g_seen_options);       // "--" hands the handler no options
    EXPECT_EQ(RC_FAILED, run("PICK", nullptr, "DOC")); // the "*" row
    EXPECT_EQ(1, committed_rows(*db_));
}

TEST_F(MethRun, TheEventsOptionsReachTheHandlerSubstituted)
{
    // Options as a frame event gives them: references are resolved before the
    // handler sees them, as for a composite's steps.
    const std::string user = GetCurrentUser() ? GetCurrentUser() : "";
    EXPECT_EQ(RC_OK, run("ADD", "A=&USER,B=2"));
    EXPECT_EQ("A=" + user + ",B=2", g_seen_options);
    EXPECT_EQ(RC_OK, run("ADD", "--"));
    EXPECT_EQ("<none>", g_seen_options);
}

TEST_F(MethRun, CompositeRunsSubMethodsByAlias)
{
    EXPECT_EQ(RC_OK, run("COMP", "K=5"));
    EXPECT_EQ(2, g_calls); // FAIL, then C; B skipped
    EXPECT_EQ("K=5", g_seen_options);
    EXPECT_EQ(2, committed_rows(*db_)); // the last sub-method decides: FAIL's row is committed too
}

TEST_F(MethRun, MethodCallingItselfIsStopped)
{
    EXPECT_EQ(RC_FAILED, run("SELF"));
    EXPECT_EQ(1, g_calls);
    EXPECT_EQ(1, count_code("S-0440-TRANS-METADATA_CYCLE"));
}

TEST_F(MethRun, MethodRuleRefusesPerClass)
{
    EXPECT_EQ(RC_FAILED, run("ADD", nullptr, "DOC"));
    EXPECT_EQ(1, count_code("E-0033-AUTH-NOAUTH"));
    EXPECT_EQ(0, g_calls);
    EXPECT_EQ(RC_OK, run("ADD", nullptr, "ITEM"));
}

TEST_F(MethRun, ActionSwitchIsRestoredOnEveryPath)
{
    ASSERT_EQ(0, esql_execute_immediate("INSERT INTO ZZ_ACTION_AUTH VALUES (1, 'ITEM', ' ', '1 == 0')"));
    ASSERT_EQ(0, esql_commit_work());
    EXPECT_EQ(RC_FAILED, ECOM_AUTH_ObjChk("ITEM", 1, 1, nullptr, 1));
    auto internal_work = [](bool early) -> Rc {
        AuthChecksOff off;
        if (early)
            return RC_NOT_FOUND;
        return ECOM_AUTH_ObjChk("ITEM", 1, 1, nullptr, 1);
    };
    EXPECT_EQ(RC_NOT_FOUND, internal_work(true));
    EXPECT_EQ(1, Chk_Auth_Req());
    EXPECT_EQ(RC_OK, internal_work(false));
    EXPECT_EQ(1, Chk_Auth_Req());
    EXPECT_EQ(RC_OK, ECOM_AUTH_ObjChk("DOC", 1, 1, nullptr, 1));
}

// A frame with one list LIST (field NAME) of the rows a, skip, bad, c, of
// which a, bad and c are selected.
FrmFrame *list_frame()
{
    FrmFrame *frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(frame->FRM_ID, "ROWS");
    frame->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    FrmObject &list = frame->objects[frame->object_count++];
    std::strcpy(list.id, "LIST");
    list.kind = FRM_KIND_TABLE;
    list.max_rows = 10;
    list.frame = frame;
    list.fields = static_cast<FrmField *>(std::calloc(1, sizeof(FrmField)));
    FrmField &field = list.fields[list.field_count++];
    std::strcpy(field.id, "NAME");
    std::strcpy(field.name, "NAME");
    field.data_type = DataType::Str;
    field.data_length = 10;
    field.visibility = 2;
    field.owner = &list;
    EXPECT_EQ(RC_OK, FRM_CreateInternObject(frame, &list));
    for (const char *name : {"a", "skip", "bad", "c"}) {
        MDscEl *d = nullptr;
        (void)MDscAddEl(&d, 1, "NAME", KDT_STR_TYPE, 10, 0, name);
        EXPECT_EQ(RC_OK, FRM_Fro_AddEl(&list, d, 0, 0, 0));
        MDscFree(d, 1);
    }
    (void)FRM_UnsetAllRowMarks(&list, 1);
    for (int32_t row : {0, 2, 3})
        (void)FRM_SetRowMark(&list, row, 1, 1);
    return frame;
}

TEST_F(MethRun, RowMethodRunsPerSelectedRowAndStopsAsDefined)
{
    FrmFrame *frame = list_frame();
    FrmObject &list = frame->objects[0];

    const struct {
        const char *method;
        Rc result;
        std::vector<std::string> seen;
    } cases[] = {
        {"ROWSTOP", RC_FAILED, {"a", "bad"}},
        {"ROWGOON", RC_OK, {"a", "bad", "c"}},
    };
    for (const auto &c : cases) {
        g_rows_seen.clear();
        MethCtx ctx = on_list(c.method, frame, &list);
        EXPECT_EQ(c.result, METH_Execute(&ctx)) << c.method;
        EXPECT_EQ(c.seen, g_rows_seen) << c.method;
        EXPECT_EQ(0, ctx.row_count);
    }
    // A group handler that advances the position reads the selected row there
    // through FRO, and the list's current row through FRM.
    g_rows_seen.clear();
    MethCtx group = on_list("GRPREF", frame, &list);
    ASSERT_EQ(RC_OK, ArraySetCurrent(static_cast<Array *>(list.internal), 1));
    EXPECT_EQ(RC_OK, METH_Execute(&group));
    EXPECT_EQ((std::vector<std::string>{"bad", "skip"}), g_rows_seen);

    (void)FRM_UnsetAllRowMarks(&list, 1);
    MethCtx none = on_list("ROWGOON", frame, &list);
    EXPECT_EQ(RC_FAILED, METH_Execute(&none));
    EXPECT_EQ(1, count_code("E-0248-COMM-NO_SELECTED_ROWS"));
    (void)FRM_Free(0, frame, 1);
}

TEST_F(MethRun, RowsDeletedByTheHandlerAreSkippedAndAnEmptyListEndsTheRun)
{
    const struct {
        const char *options;
        std::vector<std::string> seen;
    } cases[] = {
        {"DEL=C", {"a", "bad"}}, // c is gone: skipped, and the run counts as done
        {"DEL=ALL", {"a"}},      // nothing left to run on
    };
    for (const auto &c : cases) {
        FrmFrame *frame = list_frame();
        g_rows_seen.clear();
        MethCtx ctx = on_list("ROWDEL", frame, &frame->objects[0]);
        ctx.options = c.options;
        EXPECT_EQ(RC_OK, METH_Execute(&ctx)) << c.options;
        EXPECT_EQ(c.seen, g_rows_seen) << c.options;
        (void)FRM_Free(0, frame, 1);
    }
}

TEST_F(MethRun, EventRunsTheFirstRowWhoseConditionHolds)
{
    FrmFrame frame{};
    std::snprintf(frame.FRM_ID, sizeof frame.FRM_ID, "F1");
    const struct {
        const char *conditions[3];
        Rc result;
        int calls;
    } cases[] = {
        {{"C_FALSE", "C_TRUE", "C_TRUE"}, RC_FAILED, 1}, // only the second row (FAIL) runs
        {{"C_FALSE", "C_UNKNOWN", "C_FALSE"}, RC_OK, 0}, // nothing holds, an unknown name is false
        {{"", "C_TRUE", "C_TRUE"}, RC_OK, 1},            // a row without condition always holds
    };
    for (const auto &c : cases) {
        FrmEvent events[4] = {};
        const char *methods[3] = {"ADD", "FAIL", "ADD"};
        for (int i = 0; i < 3; ++i) {
            events[i].event_type = FRM_EV_SELECT;
            std::snprintf(events[i].cond_name, sizeof events[i].cond_name, "%s", c.conditions[i]);
            std::snprintf(events[i].method_id, sizeof events[i].method_id, "%s", methods[i]);
        }
        events[3].event_type = FRM_EV_CANCEL;
        std::snprintf(events[3].method_id, sizeof events[3].method_id, "ADD");
        frame.events = events;
        frame.event_count = 4;
        g_calls = 0;
        short found = 0;
        EXPECT_EQ(c.result, GUI_Meth_CallByFrame(&frame, FRM_EV_SELECT, &found)) << c.conditions[0];
        EXPECT_EQ(1, found);
        EXPECT_EQ(c.calls, g_calls) << c.conditions[0];
    }
    frame.closed = 1;
    EXPECT_EQ(RC_FAILED, GUI_Meth_CallCancelEvent(&frame));
    frame.events = nullptr;
    frame.event_count = 0;
}

} // namespace
