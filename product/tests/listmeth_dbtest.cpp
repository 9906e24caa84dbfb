// listmeth_dbtest.cpp - the opener's selected row as the frame's current
// object, and the save of a life cycle's ordered lines, on frames built in
// memory.
#include "core/result.h"
#include "product/listmeth.h"
#include "product/tests/tree_fixture.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include "core/entity.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "testsupport/frame_objects.h"

namespace {

using treetest::TreeDbTest;

using FieldSpec = testframe::Field;

// Each test gets two seeded life cycles and a frame built in memory with three tables. Input goes
// in through line() and owner(), run() calls a method by its script name and ends the transaction,
// and stored() reads back what reached the database. Messages pile up until codes() hands them out
// and empties the store, so a check on codes() covers what has happened since the previous call.
class ListMethods : public TreeDbTest {
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        // A fatal failure or skip in the base SetUp only leaves that function, so it has to be
        // checked here. frame_ is then still null, and TearDown skips the frame.
        if (IsSkipped() || HasFatalFailure())
            return;
        // VPDM_SOURCE_DIR must be set, because a std::string cannot be built from the null that
        // getenv returns for an unknown name.
        const std::string dir = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/base/";
        const std::set<std::string> classes = {"LF_CYC_WF_STS", "LF_CYC_ASGN"};
        std::set<std::string> idents;
        for (const auto &row : read(dir + "zz_identifiers.dat"))
            if (classes.count(row.at("CLASS_ID"))) {
                // The key rows are picked by IDENTIFIER_ID alone, so the identifiers of the two
                // classes are collected here before the next loop filters on them.
                idents.insert(row.at("IDENTIFIER_ID"));
                exec(treetest::insert_row("ZZ_IDENTIFIERS", row));
            }
        for (const auto &row : read(dir + "zz_keys_in_id.dat"))
            if (idents.count(row.at("IDENTIFIER_ID")))
                exec(treetest::insert_row("ZZ_KEYS_IN_ID", row));
        for (const auto &[file, table] :
             {std::pair{"zz_class_ctlg.dat", "ZZ_CLASS_CTLG"}, std::pair{"zz_class_attr.dat", "ZZ_CLASS_ATTR"}})
            for (const auto &row : read(dir + file))
                if (classes.count(row.at("CLASS_ID")))
                    exec(treetest::insert_row(table, row));
        // The lines of a life cycle refer to their owner.
        exec("UPDATE ZZ_CLASS_ATTR SET CLASS_REFERENCE = 'LF_CYC_ASGN', ATTR_REFERENCE = 'LIFE_CYCLE_ID' "
             "WHERE CLASS_ID = 'LF_CYC_WF_STS' AND ATTR_NAME = 'LIFE_CYCLE_ID'");
        // The counter goes up before use, so the lines get the ids 801 to 804. LC2 has a single
        // line and is never saved by a test: it is there to show that saving LC1 leaves other life
        // cycles alone.
        int id = 800;
        for (const auto &[lc, order, status] : std::vector<std::tuple<const char *, int, int>>{
                 {"LC1", 0, 10}, {"LC1", 1, 11}, {"LC1", 2, 12}, {"LC2", 0, 20}})
            exec(treetest::insert_row("LF_CYC_WF_STS",
                                      {{"ZZ_ID", std::to_string(++id)},
                                       {"DB_ZZ_ID", "1"},
                                       {"LIFE_CYCLE_ID", lc},
                                       {"ORDER_ID", std::to_string(order)},
                                       {"WRKF_STATUS_ID", std::to_string(status)}}));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        // Metadata rows were added and changed above, so anything cached earlier must go before a
        // method reads the classes. The codes() call after it drops messages from the set-up,
        // since the tests compare whole message lists.
        reset_caches();
        codes();
        ASSERT_EQ(LIFE_RegisterMethods(), RC_OK);
        // calloc leaves every pointer and count of the frame at zero, so only the members a test
        // needs are filled in. The frame is given back through FRM_Free in TearDown.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "LIFE");
        // There is room for three objects, one for each add() below. A fourth add() needs a larger
        // count here.
        frame_->objects = static_cast<FrmObject *>(std::calloc(3, sizeof(FrmObject)));
        add("LINES", "LF_CYC_WF_STS", {{"WRKF_STATUS_ID", KDT_SHORT_TYPE, 2}, {"LIFE_CYCLE_ID", KDT_STR_TYPE, 32}});
        add("OWNERS", "LF_CYC_ASGN", {{"LIFE_CYCLE_ID", KDT_STR_TYPE, 32}});
        add("ITEMS", "ITEM", {{"ITEM_KEY", KDT_STR_TYPE, 38}, {"REVISION", KDT_STR_TYPE, 6}});
        frame_->invoking_obj = obj("OWNERS");
    }
    void TearDown() override
    {
        if (frame_) {
            // invoking_obj points at one of the frame's own objects, and invocation_ctx may point
            // at a MethCtx local to a test body that has already ended. Both are cleared so that
            // FRM_Free does not meet them.
            frame_->invoking_obj = nullptr;
            frame_->invocation_ctx = nullptr;
            (void)FRM_Free(0, frame_, 1);
        }
        TreeDbTest::TearDown();
    }
    void add(const char *id, const char *cls, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o =
            testframe::fill_object(frame_, id, fields, {.kind = FRM_KIND_TABLE, .max_rows = 50, .base_class = cls});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    // Calls a method the way a script would, by name, with no options and no row selection of its
    // own. Rows selected by the user come from frame_->invocation_ctx instead. The name must have
    // been registered, which SetUp does with LIFE_RegisterMethods.
    Rc run(const char *script, const char *target, uint16_t group = 0)
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = obj(target);
        ctx.options = "";
        ctx.position = -1;
        MethHandler handler = METH_FindFunctionAddress(script);
        EXPECT_NE(handler, nullptr) << script;
        FSQL_SetTransState(TRANS_CHANGES);
        // An unknown script has already failed the expectation above. The error code then sends it
        // down the rollback path instead of calling through a null pointer.
        const Rc rc = handler ? handler(&ctx, group) : rc_from_number(-1);
        // A successful method is committed so that stored() sees its result. Any other code is
        // rolled back, so a refused call leaves nothing behind for the next step of the test.
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        return rc;
    }
    // Only the status is given. The order number and the life cycle are left out on purpose: the
    // save has to take them from the row's place in the list and from the current LF_CYC_ASGN
    // object.
    void line(int16_t status)
    {
        MDscOwner row;
        (void)MDscAddEl(row.out(), 1, "WRKF_STATUS_ID", KDT_SHORT_TYPE, 2, 0, &status);
        ASSERT_EQ(FRM_Tbl_AddRow(obj("LINES"), row.d, 0, 0, 0), RC_OK);
    }
    // Makes the life cycle the frame's current object of class LF_CYC_ASGN, which is where the
    // save looks for its owner. Without this call the save ends with E-3052.
    void owner(const char *lc)
    {
        MDscEl *d = nullptr;
        (void)MDscAddEl(&d, 1, "LIFE_CYCLE_ID", KDT_STR_TYPE, 32, 0, lc);
        Entity *e = EntityCreate("LF_CYC_ASGN", &d, 1);
        ASSERT_EQ(FRM_CurrObjSet(frame_, "LF_CYC_ASGN", e), RC_OK);
        ObjFree(e, 1);
    }
    // "order:status" of the stored lines of a life cycle, by order.
    std::vector<std::string> stored(const char *lc)
    {
        MDscOwner key, sel;
        (void)MDscAddEl(key.out(), 1, "LIFE_CYCLE_ID", KDT_STR_TYPE, 32, 0, lc);
        // The key above carries a value and so limits the rows. These two elements have a null
        // value and only name the columns to fetch.
        for (const char *c : {"ORDER_ID", "WRKF_STATUS_ID"})
            (void)MDscAddEl(sel.out(), 1, c, KDT_SHORT_TYPE, 2, 0, nullptr);
        Array *rows = nullptr;
        const Rc rc = ETRN_SelectFromClass("LF_CYC_WF_STS", key.d, sel.d, OPEN_FLEXIBLE, &rows, nullptr, 0, 8, 0,
                                           nullptr, 8, nullptr, TRANS_END_NO_ROLLBACK);
        // Finding nothing is a normal answer here: a life cycle saved with an empty list has no
        // lines, and the result is an empty vector.
        EXPECT_TRUE(rc == RC_OK || rc == RC_NOT_FOUND);
        std::vector<std::string> out;
        const auto orders = column(rows, "ORDER_ID"), statuses = column(rows, "WRKF_STATUS_ID");
        for (size_t i = 0; i < orders.size(); ++i)
            out.push_back(orders[i] + ":" + statuses[i]);
        // The sort compares text, so "10:5" would come before "2:7". The order is right for the
        // orders 0 to 9, which is enough for these tests.
        std::sort(out.begin(), out.end());
        free_array(rows);
        EXPECT_EQ(trans_commit(), RC_OK);
        return out;
    }

    FrmFrame *frame_ = nullptr;
};

// LC1 starts as 0:10, 1:11, 2:12 and the list holds 12, 13, 10. After the save 12 has moved to
// order 0, 13 is new at 1, 10 has moved to 2 and 11 is gone, so the old lines are replaced and not
// added to.
TEST_F(ListMethods, LifeCycleLinesAreReplacedInListOrder)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(run("LifeSaveLink", "LINES"), RC_FAILED); // no owner yet
    EXPECT_EQ(codes(), V{"E-3052-COMM-NO_CURR_OBJ_CLASS"});
    owner("LC1");
    for (int16_t s : {12, 13, 10})
        line(s);
    EXPECT_EQ(run("LifeSaveLink", "LINES"), RC_OK);
    EXPECT_EQ(stored("LC1"), (V{"0:12", "1:13", "2:10"}));
    EXPECT_EQ(stored("LC2"), V{"0:20"});
    EXPECT_EQ(frame_->closed, 1);

    // A successful save sets closed to 1. It is reset so that the second save has to set it again.
    frame_->closed = 0;
    // An empty list is a valid save: it removes all lines of LC1 and still closes the frame, while
    // the line of LC2 stays.
    ASSERT_EQ(FRM_Fro_ClearAll(obj("LINES"), 0), RC_OK);
    EXPECT_EQ(run("LifeSaveLink", "LINES"), RC_OK);
    EXPECT_EQ(stored("LC1"), V{});
    EXPECT_EQ(stored("LC2"), V{"0:20"});
    EXPECT_EQ(frame_->closed, 1);
    EXPECT_EQ(codes(), V{});
}

// The rows hold the items B and C, and the opener's context says which are selected. The method
// must be called once for the whole selection (group 1) with exactly one row in it; both refusals
// have to leave the frame without a current ITEM.
TEST_F(ListMethods, TheOneSelectedRowBecomesTheCurrentObject)
{
    FrmObject *items = obj("ITEMS");
    for (const char *key : {"B", "C"}) {
        MDscOwner row;
        (void)MDscAddEl(row.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, key);
        (void)MDscAddEl(row.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
        ASSERT_EQ(FRM_Tbl_AddRow(items, row.d, 0, 0, 0), RC_OK);
    }
    // The selection is a list of row ids, not row indexes, so the ids are looked up by index
    // first.
    int32_t ids[2] = {};
    ASSERT_EQ(FRM_GetRowID(items, 0, &ids[0]), RC_OK);
    ASSERT_EQ(FRM_GetRowID(items, 1, &ids[1]), RC_OK);
    MethCtx opener{};
    opener.target = items;
    opener.row_ids = ids;
    opener.position = -1;
    // The method gets its selection through this pointer. The opener is a local variable, so
    // changing its row_count or ids below changes what the next run sees.
    frame_->invocation_ctx = &opener;

    // Once per row instead of once for the selection: refused.
    opener.row_count = 1;
    EXPECT_EQ(run("SetSelectCurr", "ITEMS", 0), RC_FAILED);
    EXPECT_EQ(codes().size(), 1u); // the group-mode message
    EXPECT_EQ(FRM_CurrObjGet(frame_, "ITEM", 1), nullptr);
    // Two selected rows: refused.
    opener.row_count = 2;
    EXPECT_EQ(run("SetSelectCurr", "ITEMS", 1), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3120-COMM-MUST_ONE_SELECTED"});
    EXPECT_EQ(FRM_CurrObjGet(frame_, "ITEM", 1), nullptr);
    // The second row alone.
    ids[0] = ids[1];
    opener.row_count = 1;
    ASSERT_EQ(run("SetSelectCurr", "ITEMS", 1), RC_OK);
    DataObj *current = FRM_CurrObjGet(frame_, "ITEM", 1);
    ASSERT_NE(current, nullptr);
    short idx = -1;
    const void *key = MDscFindValue(ObjGetMDsc(current), "ITEM_KEY", &idx);
    ASSERT_NE(key, nullptr);
    // Values are trimmed on the right before comparing, so padding in the stored key does not
    // matter.
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(key)), "C");
    // The position moved from -1 to 0. It counts within the selected row ids and not within the
    // table, where item C is row 1.
    EXPECT_EQ(opener.position, 0);
}

} // namespace
