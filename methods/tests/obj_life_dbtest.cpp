// obj_life_dbtest.cpp - an item's life through the generic methods without
// windows: added with a key from its mask and its first revision, updated,
// refused on a concurrent change, deleted; keys given back after a failed
// insert; released revisions kept free of overlaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "methods/obj/obj_add.h"
#include "methods/obj/obj_delete.h"
#include "methods/obj/obj_update.h"
#include "methods/tests/frames_db.h"

namespace {

using gentest::FramesDb;

class ObjLife : public FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run_unattended();
        main_ = frame("ITEM_LIST");
        list_ = object(main_, "LIST", 1, "ITEM", {"ZZ_ID", "DB_ZZ_ID", "ITEM_KEY", "REVISION", "ITEM_NAME"});
        opener_ = context(main_, list_, "ITEM", "LNK_CL=ITEM_PROJECT");
    }
    void TearDown() override { FramesDb::TearDown(); }
    // An add frame opened from the list, initialised.
    FrmObject *add_frame(MethCtx *ctx)
    {
        FrmFrame *f = frame("ITEM_ADD", main_);
        FrmObject *p = object(f, "PNL", 0, "ITEM",
                              {"ITEM_KEY", "REVISION", "PREV_REVISION", "CREATE_DATE", "DATE_APPROVAL", "STATUS",
                               "DATE_EFF_FROM", "DATE_EFF_THRU", "ITEM_NAME"});
        opened_from(f, &opener_, list_);
        *ctx = context(f, p, "ITEM", "LNK_CL=ITEM_PROJECT");
        EXPECT_EQ(METH_Obj_InitAdd(ctx, 0), RC_OK);
        return p;
    }
    std::string current_key() { return rows("SELECT CURRENT_KEY FROM ZZ_MASK WHERE MASK_ID = 'ITEM_KEY'").at(0); }

    FrmFrame *main_ = nullptr;
    FrmObject *list_ = nullptr;
    MethCtx opener_{};
};

TEST_F(ObjLife, AddUpdateDeleteOfAnItemWithGeneratedKeyAndRevision)
{
    // Add: key from the mask, first revision from the revision mask.
    MethCtx add{};
    FrmObject *panel = add_frame(&add);
    const std::string key = value(panel, "ITEM_KEY");
    EXPECT_EQ(key, "PN-000000");
    EXPECT_EQ(current_key(), "PN-000000");
    EXPECT_EQ(value(panel, "REVISION"), "A");
    EXPECT_EQ(value(panel, "STATUS"), "0");
    set(panel, "ITEM_NAME", "bracket");
    ASSERT_EQ(METH_Obj_InsertDB(&add, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(GEN_LastClose().reply, 1);
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, ITEM_NAME, STATUS FROM ITEM"),
              std::vector<std::string>{"PN-000000|A|bracket|0"});
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT_ID FROM ITEM_PROJECT"), std::vector<std::string>{"PN-000000|P1"});
    ASSERT_EQ(list_->internal != nullptr, true);
    EXPECT_EQ(FRM_Fro_GetElNum(list_), 1);

    // A failed insert (the same key and revision again) gives the new key back.
    MethCtx again{};
    FrmObject *second = add_frame(&again);
    EXPECT_EQ(current_key(), "PN-000001");
    set(second, "ITEM_KEY", "PN-000000");
    EXPECT_EQ(METH_Obj_InsertDB(&again, 0), RC_DUPLICATE);
    EXPECT_EQ(current_key(), "PN-000000");
    EXPECT_EQ(value(second, "ITEM_KEY"), "PN-000000"); // the user's input stays
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"1"});
    codes();

    // Update from a details frame opened on the list row.
    int32_t row_id = 0;
    ASSERT_EQ(FRM_GetRowID(list_, 0, &row_id), RC_OK);
    opener_.row_ids = &row_id;
    opener_.row_count = 1;
    opener_.position = 0;
    FrmFrame *det = frame("ITEM_DET", main_);
    FrmObject *dp = object(det, "PNL", 0, "ITEM",
                           {"ZZ_ID", "DB_ZZ_ID", "ZZ_COUNTER", "ITEM_KEY", "REVISION", "ITEM_NAME", "STATUS"});
    opened_from(det, &opener_, list_);
    MethCtx show = context(det, dp, "ITEM");
    ASSERT_EQ(METH_Obj_InitDisplay(&show, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(value(dp, "ITEM_NAME"), "bracket");
    set(dp, "ITEM_NAME", "angle bracket");
    MethCtx upd = context(det, dp, "ITEM");
    ASSERT_EQ(METH_Obj_SingleUpdate(&upd, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT ITEM_NAME FROM ITEM"), std::vector<std::string>{"angle bracket"});
    EXPECT_EQ(value(list_, "ITEM_NAME"), "angle bracket");

    // A concurrent change meanwhile: the counter check refuses, nothing is stored.
    exec("UPDATE ITEM SET ZZ_COUNTER = ZZ_COUNTER + 5");
    set(dp, "ITEM_NAME", "late");
    EXPECT_NE(METH_Obj_SingleUpdate(&upd, 0), RC_OK);
    EXPECT_TRUE(has(codes(), "E-0003"));
    EXPECT_EQ(rows("SELECT ITEM_NAME FROM ITEM"), std::vector<std::string>{"angle bracket"});

    // Delete from the list: the item and its project link go, the row leaves the list.
    MethCtx del = context(main_, list_, "ITEM", "CLOSE=0");
    del.row_ids = &row_id;
    del.row_count = 1;
    del.position = 0;
    ASSERT_EQ(METH_Obj_DeleteDB(&del, 0), RC_OK) << testing::PrintToString(codes());
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM_PROJECT"), std::vector<std::string>{"0"});
    EXPECT_EQ(FRM_Fro_GetElNum(list_), 0);
}

TEST_F(ObjLife, AFailedLinkLeavesNothingHalfStored)
{
    // The project the new item is linked to is gone: the link refuses, the
    // item goes with it, the key goes back and the frame keeps the input.
    exec("DELETE FROM PROJECT");
    MethCtx add{};
    FrmObject *panel = add_frame(&add);
    set(panel, "ITEM_NAME", "orphan");
    EXPECT_NE(METH_Obj_InsertDB(&add, 0), RC_OK);
    EXPECT_FALSE(codes().empty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM_PROJECT"), std::vector<std::string>{"0"});
    EXPECT_EQ(current_key(), "");
    EXPECT_EQ(value(panel, "ITEM_NAME"), "orphan");
    EXPECT_EQ(GEN_LastClose().frame, nullptr);
}

TEST_F(ObjLife, AnOverlappingReleasedRevisionShortensTheOlderOne)
{
    set_setup("CONSIST_MODE", 0, nullptr);
    set_setup("CONSIST_FIX", 1, nullptr);
    item(1, "PN-000007", "A", 7, 20200101, 20200101, 20200101, 2147483647);
    MethCtx add{};
    FrmObject *panel = add_frame(&add);
    set(panel, "ITEM_KEY", "PN-000007");
    set(panel, "REVISION", "B");
    set(panel, "PREV_REVISION", "A");
    set(panel, "STATUS", "7");
    set_date(panel, "DATE_EFF_FROM", 20990101);
    ASSERT_EQ(METH_Obj_InsertDB(&add, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT REVISION, DATE_EFF_FROM, DATE_EFF_THRU FROM ITEM ORDER BY REVISION"),
              (std::vector<std::string>{"A|20200101|20990101", "B|20990101|2147483647"}));
    // The key the frame drew and did not use went back.
    EXPECT_EQ(current_key(), "");
}

} // namespace
