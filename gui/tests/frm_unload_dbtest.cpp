// frm_unload_dbtest.cpp - selected rows of a list table read again from the
// database: class attributes from the stored objects, service values from the list.
#include "core/array.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/strutil.h"
#include "testsupport/obj_fixture.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Static storage lets the capture-free hook in SetUp reach the array a test chose. The pointer is
// borrowed: the array stays the table's own.
Array *&list_selection()
{
    static Array *selection = nullptr;
    return selection;
}

class FrmUnload : public objtest::ObjDbTest {
protected:
    void SetUp() override
    {
        objtest::ObjDbTest::SetUp();
        // A skip or fatal failure in the base only ends the base's SetUp, so it must be checked
        // here. frame_ then stays null, which TearDown allows for.
        if (IsSkipped() || HasFatalFailure())
            return;
        make_object(1, "");
        // Hands out a copy, so that freeing the unloaded result leaves the table's array intact.
        frm_kit().lbox_unload_selected = [](void *) -> Array * { return ArrayCopy(list_selection(), 0); };
    }
    // One frame object of OBJ_ITEM showing ITEM_NO and REV, with a widget.
    void make_object(int32_t kind, const char *templ)
    {
        // Tests call this again to change kind or template, so the previous frame goes first. It
        // was never put in the frame tree, hence FRM_Free and not FRM_Close.
        if (frame_ != nullptr)
            (void)FRM_Free(0, frame_, 1);
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        frame_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        frame_->object_count = 1;
        o_ = &frame_->objects[0];
        std::strcpy(o_->id, "LIST");
        std::strcpy(o_->templ_id, templ);
        std::strcpy(o_->base_class, "OBJ_ITEM");
        o_->kind = frm_obj_kind(kind);
        o_->max_rows = 10;
        o_->frame = frame_;
        // Only has to be non-null: the hooks set in these tests ignore the widget they are given.
        o_->widget = o_;
        o_->fields = static_cast<FrmField *>(std::calloc(2, sizeof(FrmField)));
        for (const char *name : {"ITEM_NO", "REV"}) {
            // field_count starts at 0 from calloc and serves as the index, ending at 2, the number
            // of fields allocated.
            FrmField &f = o_->fields[o_->field_count++];
            std::strcpy(f.id, name);
            std::strcpy(f.name, name);
            std::strcpy(f.cls, "OBJ_ITEM");
            f.data_type = DataType::Str;
            f.data_length = 20;
            f.owner = o_;
        }
        ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame_, o_));
    }
    void TearDown() override
    {
        // The hooks are shared by the whole process and would otherwise reach into later tests.
        frm_kit() = FrmKitHooks{};
        if (frame_ != nullptr)
            (void)FRM_Free(0, frame_, 1);
        objtest::ObjDbTest::TearDown();
    }
    FrmFrame *frame_ = nullptr;
    FrmObject *o_ = nullptr;
};

TEST_F(FrmUnload, SelectedRowsAreReadAgainFromTheDatabase)
{
    add_item("OBJ_ITEM", "A1", "1", "first");
    add_item("OBJ_ITEM", "B2", "1", "second");
    ASSERT_EQ(RC_OK, trans_commit());
    Array *a = frm_array_of(o_);
    for (const char *no : {"A1", "B2"}) {
        ASSERT_EQ(RC_OK, ArrayAddRow(a, ARRAY_ZERO_ROW, 0));
        // The row was appended, so the last index is the new one: 0 for A1, 1 for B2.
        const int32_t r = a->row_count - 1;
        (void)ArraySetValue(a, r, "ITEM_NO", no);
        (void)ArraySetValue(a, r, "REV", "1");
        (void)ArraySetCurrent(a, r);
        (void)FRM_SetRowID(o_, r);
        (void)FRM_SetRowMark(o_, r, 1, 1);
    }
    list_selection() = a;
    DataObj *out = nullptr;
    ASSERT_EQ(RC_OK, FRM_Fro_UnloadSelected(o_, &out, 1)) << ::testing::PrintToString(codes());
    ASSERT_NE(nullptr, out);
    ASSERT_EQ(OBJ_ARRAY, out->kind);
    Array *rows = static_cast<Array *>(out);
    ASSERT_EQ(2, rows->row_count);
    short field = 0;
    // The list has only ITEM_NO and REV, so a DESCRIPTION of second can come from the stored
    // object alone. The row count asserted above makes index 1 valid.
    std::string description = static_cast<const char *>(ArrayFindValue(rows, 1, "DESCRIPTION", &field));
    str_rtrim(description);
    EXPECT_EQ("second", description);
    // Row id and mark are not attributes of the item; they must be carried over from the list. The
    // row at index 1 has id 2.
    EXPECT_EQ(2, *static_cast<int32_t *>(ArrayFindValue(rows, 1, "ZZ_ROW_ID", &field)));
    EXPECT_EQ(1, *static_cast<short *>(ArrayFindValue(rows, 1, "ZZ_SEL_MARK", &field)));
    ObjFree(out, 1);

    // Mode 0 hands over the list's selection as it is.
    out = nullptr;
    ASSERT_EQ(RC_OK, FRM_Fro_UnloadSelected(o_, &out, 0));
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(2, static_cast<Array *>(out)->row_count);
    ObjFree(out, 1);
}

// A tree browser's panel stands for the node selected in the browser: that
// node, not the panel's values, is read again.
TEST_F(FrmUnload, ATreeBrowserUnloadsItsSelectedNode)
{
    add_item("OBJ_ITEM", "A1", "1", "first");
    add_item("OBJ_ITEM", "B2", "1", "second");
    ASSERT_EQ(RC_OK, trans_commit());
    // The same hook is set in both rounds, so only the template decides whether the node or the
    // panel's values are used.
    for (const char *templ : {"BROWSER", ""}) {
        // Kind 9 holds one set of values, so the result below is an entity and not an array.
        make_object(9, templ);
        (void)FRM_Fro_SetValueByID(o_, "ITEM_NO", "A1", 0, 0);
        (void)FRM_Fro_SetValueByID(o_, "REV", "1", 0, 0);
        // Names B2 while the panel holds A1, so the description read back tells which of the two
        // was used.
        frm_kit().brow_get_selected_node = [](void *, MDscEl **values) -> Rc {
            const char *names[] = {"ITEM_NO", "REV"};
            short types[] = {KDT_STR_TYPE, KDT_STR_TYPE};
            short lengths[] = {20, 20};
            void *block = nullptr;
            if (MDscCreate(values, 0, 1, &block, 2, names, types, lengths) != RC_OK)
                return RC_FAILED;
            (void)MDscSetValueN(*values, 0, 0, "B2");
            (void)MDscSetValueN(*values, 1, 0, "1");
            return RC_OK;
        };
        DataObj *out = nullptr;
        ASSERT_EQ(RC_OK, FRM_Fro_UnloadSelected(o_, &out, 1)) << templ << ::testing::PrintToString(codes());
        ASSERT_NE(nullptr, out);
        ASSERT_EQ(OBJ_ENTITY, out->kind);
        std::string description =
            static_cast<const char *>(MDscFindValue(static_cast<Entity *>(out)->descr, "DESCRIPTION", nullptr));
        str_rtrim(description);
        // BROWSER follows the node to B2, second; the empty template keeps to the panel's A1,
        // first.
        EXPECT_EQ(templ[0] != '\0' ? "second" : "first", description) << templ;
        ObjFree(out, 1);
    }
    // Without a browser widget there is no selected node to read.
    make_object(9, "BROWSER");
    // The hook from the loop is still installed, so the failure comes from the missing widget.
    o_->widget = nullptr;
    DataObj *out = nullptr;
    EXPECT_EQ(RC_FAILED, FRM_Fro_UnloadSelected(o_, &out, 1));
    EXPECT_EQ(nullptr, out);
    // Mode 0 keeps to the panel's own copy.
    ASSERT_EQ(RC_OK, FRM_Fro_UnloadSelected(o_, &out, 0));
    ASSERT_NE(nullptr, out);
    ObjFree(out, 1);
}

} // namespace
