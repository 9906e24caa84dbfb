// ownerrows_dbtest.cpp - a list filled with the rows that refer to the
// frame's current owner (the part-list links of an item of the tree
// fixture: A has B and C, B has D and E), and the end-item panel kept for
// the as-built build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "product/asbuilt_methods.h"
#include "product/asbuilt_panel.h"
#include "product/ownerrows.h"
#include "product/tests/tree_fixture.h"
#include "product/tree_util.h"
#include "testsupport/frame_objects.h"
#include "testsupport/table_rows.h"

namespace {

using treetest::TreeDbTest;
using FieldSpec = testframe::Field;

class OwnerRows : public TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override
    {
        static const std::set<std::string> c = [] {
            std::set<std::string> s = treetest::seeded_classes();
            for (const char *x : {"SRL_EFFCT_DEF", "ALTR_LCL_DEF", "ALTR_GLOBAL"})
                s.insert(x);
            return s;
        }();
        return c;
    }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "OWNER");
        frame_->objects = static_cast<FrmObject *>(std::calloc(3, sizeof(FrmObject)));
        frame_->cld = SetCreate("CLD");
        add("ITEMS", 1, "ITEM", {{"ITEM_KEY", KDT_STR_TYPE, 38}, {"REVISION", KDT_STR_TYPE, 6}});
        add("LINKS", 1, "ITEM_PS_DEF",
            {{"PARENT_ITEM", KDT_STR_TYPE, 38}, {"CHILD_ITEM", KDT_STR_TYPE, 38}, {"FIND_NO", KDT_STR_TYPE, 4}});
        add("END_ITEM", 0, "AS_BUILT",
            {{"PROJECT_ID", KDT_STR_TYPE, 15},
             {"ITEM_KEY", KDT_STR_TYPE, 38},
             {"REVISION", KDT_STR_TYPE, 6},
             {"SERIAL_NO", KDT_STR_TYPE, 30},
             {"LOT_NO", KDT_STR_TYPE, 30},
             {"EFFECTIVE_DATE", KDT_DATE_TYPE, 4},
             {"MAX_LVL", KDT_SHORT_TYPE, 2}});
        frame_->invoking_obj = FRM_GetObjByID("ITEMS", frame_);
    }
    void TearDown() override
    {
        if (frame_) {
            frame_->invoking_obj = nullptr;
            (void)FRM_Free(0, frame_, 1);
        }
        TreeDbTest::TearDown();
    }
    void add(const char *id, int kind, const char *cls, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o =
            testframe::fill_object(frame_, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 50, .base_class = cls});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    }
    void owner(const char *key)
    {
        MDscEl *d = nullptr;
        (void)MDscAddEl(&d, 1, "ITEM_KEY", KDT_STR_TYPE, 39, 0, key);
        (void)MDscAddEl(&d, 1, "REVISION", KDT_STR_TYPE, 7, 0, "A");
        Entity *e = EntityCreate("ITEM", &d, 1);
        ASSERT_EQ(FRM_CurrObjSet(frame_, "ITEM", e), RC_OK);
        ObjFree(e, 1);
    }
    Rc run(Rc (*method)(MethCtx *, uint16_t), const char *target)
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = FRM_GetObjByID(target, frame_);
        ctx.cld = frame_->cld;
        ctx.options = "";
        ctx.position = -1;
        const Rc rc = method(&ctx, 0);
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        return rc;
    }
    std::vector<std::string> children()
    {
        std::vector<std::string> out;
        Array *a = frm_array_of(FRM_GetObjByID("LINKS", frame_));
        for (int32_t r = 0; r < a->row_count; ++r) {
            short idx = -1;
            const void *v = ArrayFindValue(a, r, "CHILD_ITEM", &idx);
            out.push_back(v ? str_rtrimmed(static_cast<const char *>(v)) : "");
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    FrmFrame *frame_ = nullptr;
};

TEST_F(OwnerRows, TheListShowsTheLinksOfTheCurrentOwnerOnly)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(run(&LIST_OwnerRowsLoad, "LINKS"), RC_FAILED);
    EXPECT_EQ(codes(), V{"E-3052-COMM-NO_CURR_OBJ_CLASS"});
    owner("A");
    ASSERT_EQ(run(&LIST_OwnerRowsLoad, "LINKS"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(children(), (V{"B", "C"}));
    owner("B");
    ASSERT_EQ(run(&LIST_OwnerRowsLoad, "LINKS"), RC_OK);
    EXPECT_EQ(children(), (V{"D", "E"})); // replaced, not added
    owner("D");
    ASSERT_EQ(run(&LIST_OwnerRowsLoad, "LINKS"), RC_OK);
    EXPECT_EQ(children(), V{});
}

TEST_F(OwnerRows, TheKeptEndItemPanelBuildsTheUnitsTree)
{
    FrmObject *panel = FRM_GetObjByID("END_ITEM", frame_);
    const int32_t date = 20200101;
    const int16_t levels = 2;
    (void)FRM_Pnl_SetValueByID("ITEM_KEY", panel, "B", 0);
    (void)FRM_Pnl_SetValueByID("SERIAL_NO", panel, "S1", 0);
    (void)FRM_Pnl_SetValueByID("EFFECTIVE_DATE", panel, &date, 0);
    (void)FRM_Pnl_SetValueByID("MAX_LVL", panel, &levels, 0);
    ASSERT_EQ(run(&BUILT_KeepPanel, "END_ITEM"), RC_OK);
    MethCtx ctx{};
    ctx.frame = frame_;
    ctx.target = panel;
    ctx.cld = frame_->cld;
    ctx.options = "CLASS=AS_BUILT,LNK_CL=ITEM_PS,SER_BASE=SRL_EFFCT,ALT_GLOB=ALTR_GLOBAL,LOCAL_BASE=ALTR_LCL,"
                  "TYPE_SUFFIX=def";
    ctx.position = -1;
    ASSERT_EQ(BUILT_FillAsBuiltTbl(&ctx, 0), RC_OK) << ::testing::PrintToString(codes());
    std::vector<std::string> nodes =
        testrows::esql_rows("SELECT CHILD_ITEM, CHILD_REVISION, SERIAL_NO FROM AS_BUILT ORDER BY CHILD_ITEM", 3);
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(nodes, (std::vector<std::string>{"B|A|S1", "D|A|", "E|A|"}));
}

} // namespace
