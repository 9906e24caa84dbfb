// qbl_dbtest.cpp - the query-based tool: the documents linked to the items
// selected in a list, found by a query by links under the tool frame, the tie
// it adds to the query, and the move of its results into the tool frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "meta/methods/meth_params.h"
#include "methods/query/query_meth.h"
#include "tools/qbl_tool.h"
#include "tools/tests/intrf_fixture.h"

namespace {

using namespace intrftest;

class QueryTool : public IntrfDb {
protected:
    void SetUp() override
    {
        IntrfDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *doc : {"D1", "D2"})
            exec(treetest::insert_row("DOC",
                                      {{"ZZ_ID", std::to_string(800 + doc[1])},
                                       {"DB_ZZ_ID", "1"},
                                       {"DOC_KEY", doc},
                                       {"REVISION", "A"},
                                       {"STATUS", "7"}}));
        int id = 900;
        for (const auto &[item, doc] :
             std::vector<std::pair<const char *, const char *>>{{"A", "D1"}, {"B", "D1"}, {"B", "D2"}})
            exec(treetest::insert_row("ITEM_DOC",
                                      {{"ZZ_ID", std::to_string(++id)},
                                       {"DB_ZZ_ID", "1"},
                                       {"ITEM_KEY", item},
                                       {"ITEM_REVISION", "A"},
                                       {"DOC_KEY", doc},
                                       {"DOC_REVISION", "A"}}));
        ASSERT_EQ(trans_commit(), RC_OK);
        ASSERT_EQ(QUER_RegisterMethods(), RC_OK);
        items_ = add("ITEMS",
                     {{"ITEM_KEY", 32, KDT_STR_TYPE, nullptr, "ITEM"}, {"REVISION", 6, KDT_STR_TYPE, nullptr, "ITEM"}},
                     FRM_KIND_TABLE, "ITEM");
        row(items_, {{"ITEM_KEY", "A"}, {"REVISION", "A"}});
        row(items_, {{"ITEM_KEY", "B"}, {"REVISION", "A"}});
        // The tool frame, open beside the list's frame.
        tool_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(tool_->FRM_ID, "DFLT_TOOL_FRAME");
        tool_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        tool_->cld = SetCreate("TOOL");
        tool_->parent = frame_;
        frame_->first_child = tool_;
        FrmFrame *saved = frame_;
        frame_ = tool_;
        docs_ = add("DOCS",
                    {{"DOC_KEY", 32, KDT_STR_TYPE, nullptr, "DOC", "DOC"},
                     {"REVISION", 6, KDT_STR_TYPE, nullptr, "DOC", "DOC"}},
                    FRM_KIND_TABLE, "DOC");
        docs_->max_rows = 20;
        frame_ = saved;
    }
    void TearDown() override
    {
        if (tool_ != nullptr) {
            frame_->first_child = nullptr;
            Set *cld = tool_->cld;
            tool_->cld = nullptr;
            (void)FRM_Free(0, tool_, 1);
            SetFree(cld, 1);
        }
        IntrfDb::TearDown();
    }
    std::vector<std::string> docs()
    {
        std::vector<std::string> out;
        Array *a = static_cast<Array *>(docs_->internal);
        for (int32_t r = 0; r < a->row_count; ++r)
            out.push_back(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(docs_, "DOC_KEY", r))));
        return out;
    }
    FrmFrame *tool_ = nullptr;
    FrmObject *items_ = nullptr;
    FrmObject *docs_ = nullptr;
};

TEST_F(QueryTool, TheDocumentsOfTheSelectedItemsAreFound)
{
    const std::string opt = "FRM_OBJ=DOCS,TITLE=Docs,LNK_CL=ITEM_DOC,TRG=M2,LNK=L,M1=ITEM,M2=DOC";
    ASSERT_EQ(run("TOOLExecQBL", "ITEMS", opt, 1, {1}), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(docs(), std::vector<std::string>{"D1"});
    (void)FRM_Tbl_DeleteAll(docs_, 0);
    ASSERT_EQ(run("TOOLExecQBL", "ITEMS", opt, 1, {2}), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(docs(), (std::vector<std::string>{"D1", "D2"}));
    // No result list named: 5.
    EXPECT_EQ(run("TOOLExecQBL", "ITEMS", "TITLE=Docs,LNK_CL=ITEM_DOC,TRG=M2", 1, {1}), RC_NOT_FOUND);
}

// ACT_OBJ names a list of the tool frame whose rows (all of them, whatever
// the caller selected) tie the query; TRG_FRAME names the frame, opened
// from the tool frame, whose list takes the results and stays open, moved
// under the calling frame.
TEST_F(QueryTool, AnActiveListOfTheToolFrameTiesTheQueryAndATargetFrameKeepsTheResults)
{
    FrmFrame *saved = frame_;
    frame_ = tool_;
    FrmObject *act = add("ACT",
                         {{"ITEM_KEY", 32, KDT_STR_TYPE, nullptr, "ITEM"}, {"REVISION", 6, KDT_STR_TYPE, nullptr, "ITEM"}},
                         FRM_KIND_TABLE, "ITEM");
    row(act, {{"ITEM_KEY", "B"}, {"REVISION", "A"}});
    // The target frame, open from the tool frame.
    FrmFrame *target = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(target->FRM_ID, "QRY_FRAME");
    target->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    target->cld = SetCreate("QRY");
    target->parent = tool_;
    tool_->first_child = target;
    frame_ = target;
    FrmObject *found = add("FOUND",
                           {{"DOC_KEY", 32, KDT_STR_TYPE, nullptr, "DOC", "DOC"},
                            {"REVISION", 6, KDT_STR_TYPE, nullptr, "DOC", "DOC"}},
                           FRM_KIND_TABLE, "DOC");
    found->max_rows = 20;
    frame_ = saved;
    struct FreeTarget {
        FrmFrame *tool, *target;
        ~FreeTarget()
        {
            (void)FRM_DelTree(0, target);
            if (tool->first_child == target)
                tool->first_child = nullptr;
            Set *cld = target->cld;
            target->cld = nullptr;
            (void)FRM_Free(0, target, 1);
            SetFree(cld, 1);
        }
    } free_target{tool_, target};

    const std::string query = "FRM_OBJ=FOUND,TITLE=Docs,LNK_CL=ITEM_DOC,TRG=M2,LNK=L,M1=ITEM,M2=DOC";
    // Item A is selected in the caller's list; the active list holds B.
    ASSERT_EQ(run("TOOLExecQBL", "ITEMS", "ACT_OBJ=ACT,TRG_FRAME=QRY_FRAME," + query, 1, {1}), RC_OK)
        << testing::PrintToString(codes());
    std::vector<std::string> keys;
    Array *a = static_cast<Array *>(found->internal);
    for (int32_t r = 0; a != nullptr && r < a->row_count; ++r)
        keys.push_back(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(found, "DOC_KEY", r))));
    EXPECT_EQ(keys, (std::vector<std::string>{"D1", "D2"}));
    EXPECT_EQ(target->parent, frame_); // kept with its results, under the calling frame
    EXPECT_EQ(tool_->first_child, nullptr);
    EXPECT_EQ(target->closed, 0);
    EXPECT_TRUE(docs().empty());             // the tool frame's own list is not touched

    // An active list without rows finds nothing; one the tool frame lacks fails.
    (void)FRM_Tbl_DeleteAll(act, 0);
    EXPECT_EQ(run("TOOLExecQBL", "ITEMS", "ACT_OBJ=ACT,TRG_FRAME=QRY_FRAME," + query, 1, {1}), RC_NOT_FOUND);
    EXPECT_EQ(run("TOOLExecQBL", "ITEMS", "ACT_OBJ=NO_SUCH,TRG_FRAME=QRY_FRAME," + query, 1, {1}), RC_FAILED);
}

} // namespace

namespace {

using namespace intrftest;

class QueryTie : public IntrfDb {
protected:
    // The QUERY entity's ADD_FROM and ADD_COND after the tie was added.
    std::pair<std::string, std::string> tie(FrmObject *active, const char *name, const char *qualifier, short aliases,
                                            const char *old_cond, Rc *rc)
    {
        Set *cld = SetCreate("Q");
        MDscEl *q = nullptr;
        (void)MDscAddEl(&q, 1, "LNK_CL", KDT_STR_TYPE, 16, 0, "ITEM_DOC");
        if (old_cond != nullptr)
            (void)MDscAddEl(&q, 1, "ADD_COND", KDT_STR_TYPE, 64, 0, old_cond);
        EXPECT_EQ(ECOM_AddEntToClientData(cld, q, "QUERY"), RC_OK);
        MethCtx ctx{};
        ctx.cld = cld;
        *rc = S_Tool_CreateSpecCondition(&ctx, active, name, qualifier, aliases);
        const MDscEl *d = static_cast<Entity *>(SetGetAddressByName(cld, "QUERY"))->descr;
        auto text = [&](const char *n) {
            const void *v = MDscFindValue(d, n, nullptr);
            return v != nullptr ? std::string(static_cast<const char *>(v)) : std::string("<none>");
        };
        auto out = std::make_pair(text("ADD_FROM"), text("ADD_COND"));
        SetFree(cld, 1);
        return out;
    }
};

TEST_F(QueryTie, TheTieIsTheObjectIdElseTheKeysElseEveryField)
{
    FrmObject *ids = add("IDS",
                         {{"ZZ_ID", 4, KDT_LONG_TYPE, nullptr, "ITEM"},
                          {"DB_ZZ_ID", 2, KDT_SHORT_TYPE, nullptr, "ITEM"},
                          {"ITEM_KEY", 32, KDT_STR_TYPE, nullptr, "ITEM"},
                          {"F_REV", 6, KDT_STR_TYPE, "REVISION", "ITEM"}},
                         FRM_KIND_TABLE, "ITEM");
    FrmObject *no_rev = add(
        "NOREV",
        {{"ITEM_KEY", 32, KDT_STR_TYPE, nullptr, "ITEM", "IT"}, {"ITEM_NAME", 32, KDT_STR_TYPE, nullptr, "ITEM", "IT"}},
        FRM_KIND_TABLE, "ITEM");
    FrmObject *unbound = add("UNBOUND", {{"ITEM_KEY", 32, KDT_STR_TYPE, nullptr, "ITEM"}}, FRM_KIND_TABLE, "");
    struct Case {
        const char *name;
        FrmObject *active;
        const char *cls;
        const char *qualifier;
        short aliases;
        const char *old_cond;
        Rc rc;
        std::string from, cond;
    };
    const std::vector<Case> cases = {
        {"object id", ids, nullptr, nullptr, 0, nullptr, RC_OK, "ITEM",
         "ITEM.ZZ_ID = &PFO.ZZ_ID AND ITEM.DB_ZZ_ID = &PFO.DB_ZZ_ID"},
        {"keys with parent and son", ids, nullptr, nullptr, 1, nullptr, RC_OK, "<none>",
         "ITEM.ITEM_KEY = &PFO.ITEM_KEY AND ITEM.REVISION = &PFO.F_REV"},
        {"all fields, qualified, after a condition", no_rev, "IT", "Q", 0, "X=1", RC_OK, "ITEM Q",
         "X=1 AND Q.ITEM_KEY = &PFO.ITEM_KEY AND Q.ITEM_NAME = &PFO.ITEM_NAME"},
        {"a class the object lacks", ids, "DOC", nullptr, 0, nullptr, RC_NOT_FOUND, "<none>", "<none>"},
        {"a qualifier without a class", unbound, nullptr, "Q", 0, nullptr, RC_FAILED, "<none>", "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rc rc = RC_DB_ERROR;
        const auto [from, cond] = tie(c.active, c.cls, c.qualifier, c.aliases, c.old_cond, &rc);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(cond, c.cond);
    }
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0101-COMM-CLASS_NOT_SPECIFIED"});
}

TEST_F(QueryTie, AnObjectFoundTwiceMovesOnce)
{
    FrmObject *kept = add("DOCS", {{"DOC_KEY", 32, KDT_STR_TYPE, nullptr, "DOC"}}, FRM_KIND_TABLE, "DOC");
    row(kept, {{"DOC_KEY", "D2"}});
    FrmFrame *query = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(query->FRM_ID, "DFLT_TOOL_FRAME");
    query->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    FrmFrame *tool = frame_;
    frame_ = query;
    FrmObject *found = add("DOCS", {{"DOC_KEY", 32, KDT_STR_TYPE, nullptr, "DOC"}}, FRM_KIND_TABLE, "DOC");
    for (const char *d : {"D1", "D2", "D1"})
        row(found, {{"DOC_KEY", d}});
    frame_ = tool;
    ASSERT_EQ(S_Tool_MoveObject(tool, query, found, 0), RC_OK);
    std::vector<std::string> keys;
    Array *a = static_cast<Array *>(kept->internal);
    std::vector<int32_t> row_ids;
    for (int32_t r = 0; r < a->row_count; ++r) {
        keys.push_back(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(kept, "DOC_KEY", r))));
        int32_t id = 0;
        (void)FRM_GetRowID(kept, r, &id);
        row_ids.push_back(id);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"D2", "D1"}));
    EXPECT_NE(row_ids[0], row_ids[1]);
    EXPECT_EQ(static_cast<Array *>(found->internal)->row_count, 0);
    (void)FRM_Free(0, query, 1);
}

} // namespace
