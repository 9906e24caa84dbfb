// asbuilt_replace_dbtest.cpp - a node of an as-built tree given another item
// (a deviation, a prescribed alternative) and the choice of a free unit's
// serial number, with the choose-from-list dialog answered by the test.
//
// The tree is A/A1 built from the tree fixture: A +- B (D, E), C #0 #1 #2 (D).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "product/asbuilt_methods.h"
#include "product/asbuilt_replace.h"
#include "product/tests/asbuilt_fixture.h"
#include "testsupport/frame_objects.h"
#include "testsupport/table_rows.h"

namespace {

using namespace treetest;

// The options of the browser methods (the re-keying copies structures by them).
const char *const kAlt = "ALT_GLOB=ALTR_GLOBAL,LOCAL_BASE=ALTR_LCL,BASE=ITEM_PS,SER_BASE=SRL_EFFCT,TYPE_SUFFIX=def";

// What the dialog was offered and what it answers.
struct Dialog {
    std::vector<std::string> offered; // first column of each preset row
    std::string cls;
    std::vector<std::pair<std::string, std::string>> answer; // column, value of the chosen row
    bool cancel = false;
};
Dialog *g_dialog = nullptr;
MDscEl *g_selected = nullptr; // the node the browser shows as selected

Array *answer_dialog(const char *, const char *, int32_t, Array *preset, MDscEl *layout, MDscEl *, MDscEl *,
                     const char *class_name, short, const char *, const char *, const char *, MethCtx *, short,
                     short *result)
{
    Dialog &d = *g_dialog;
    d.cls = class_name ? class_name : "";
    d.offered.clear();
    for (int32_t r = 0; preset != nullptr && r < preset->row_count; ++r) {
        short idx = -1;
        const void *v = ArrayFindValue(preset, r, ArrayGetMDsc(preset)[0].name, &idx);
        d.offered.push_back(v ? str_rtrimmed(static_cast<const char *>(v)) : "");
    }
    if (d.cancel)
        return nullptr;
    MDscEl *row = nullptr;
    for (const auto &[name, value] : d.answer)
        (void)MDscAddEl(&row, 1, name.c_str(), KDT_STR_TYPE, 40, 0, value.c_str());
    Array *out = nullptr;
    (void)ArrayCreateAdv(&out, row, 0, 1, nullptr, 0, 0);
    (void)ArrayAddRow(out, row, 0);
    MDscFree(row, 1);
    (void)layout;
    *result = 1;
    return out;
}

[[nodiscard]] Rc selected_hook(void *, MDscEl **values)
{
    return MDscCreateMDsc(values, 1, 1, nullptr, g_selected) == RC_OK && MDscCopyValues(*values, g_selected, 0) == RC_OK
        ? RC_OK
        : RC_FAILED;
}

class AsBuiltReplace : public AsBuiltDbTest {
protected:
    FrmFrame *frame_ = nullptr;
    Dialog dialog_;
    int browser_widget_ = 0;

    void SetUp() override
    {
        AsBuiltDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_dialog = &dialog_;
        saved_chooser_ = built_chooser();
        built_chooser() = &answer_dialog;
        saved_hook_ = frm_kit().brow_get_selected_node;
        frm_kit().brow_get_selected_node = &selected_hook;
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "AS_BUILT_BROWSER");
        frame_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        FrmObject &o = frame_->objects[frame_->object_count++];
        std::strcpy(o.id, "BROWSER");
        std::strcpy(o.base_class, "AS_BUILT");
        o.frame = frame_;
        o.widget = &browser_widget_;
        ASSERT_EQ(fill("A", "A1"), RC_OK) << ::testing::PrintToString(codes());
        codes();
    }
    void TearDown() override
    {
        if (frame_) {
            frame_->objects[0].widget = nullptr;
            (void)FRM_Free(0, frame_, 1);
        }
        built_chooser() = saved_chooser_;
        frm_kit().brow_get_selected_node = saved_hook_;
        MDscFree(g_selected, 1);
        g_selected = nullptr;
        g_dialog = nullptr;
        AsBuiltDbTest::TearDown();
    }

    // "ZZ_ID" of the first node of the item below the root.
    static long node_of(const std::string &item)
    {
        const std::vector<std::string> r =
            rows("SELECT ZZ_ID FROM AS_BUILT WHERE CHILD_ITEM='" + item + "' AND REF_TO_LINK<>0 ORDER BY ZZ_ID", 1);
        return r.empty() ? 0 : std::stol(r[0]);
    }
    static std::string node(long id)
    {
        const std::vector<std::string> r = rows(
            "SELECT CHILD_ITEM, CHILD_REVISION, ALTERNATE_ITEM, DEV FROM AS_BUILT WHERE ZZ_ID=" + std::to_string(id),
            4);
        return r.empty() ? "" : r[0];
    }
    static std::vector<std::string> children(long id)
    {
        return rows("SELECT CHILD_ITEM FROM AS_BUILT WHERE REF_TO_LINK=" + std::to_string(id) + " ORDER BY CHILD_ITEM",
                    1);
    }
    void select(long id)
    {
        MDscFree(g_selected, 1);
        g_selected = nullptr;
        const int32_t zz = static_cast<int32_t>(id);
        const int16_t db = 1;
        (void)MDscAddEl(&g_selected, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &zz);
        (void)MDscAddEl(&g_selected, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &db);
    }
    Rc run(Rc (*method)(MethCtx *, uint16_t), const char *options = "")
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = &frame_->objects[0];
        ctx.options = options;
        ctx.position = -1;
        const Rc rc = method(&ctx, 0);
        reset_caches();
        return rc;
    }

    BuiltChooser saved_chooser_ = nullptr;
    Rc (*saved_hook_)(void *, MDscEl **) = nullptr;
};

TEST_F(AsBuiltReplace, ADeviationKeepsThePrescribedItemAndMarksTheNode)
{
    const long b = node_of("B");
    ASSERT_NE(b, 0);
    select(b);

    // An item that is not yet defined (B/B is in work) is refused; the
    // prescribed-item write goes with the rollback.
    dialog_.answer = {{"ITEM_KEY", "B"}, {"REVISION", "B"}};
    EXPECT_EQ(run(&BUILT_Deviation, kAlt), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1041-BUILT-ITEM_UNDEFINED"});
    EXPECT_EQ(node(b), "B|A||-32767"); // DEV empty: never replaced

    dialog_.answer = {{"ITEM_KEY", "E"}, {"REVISION", "A"}};
    ASSERT_EQ(run(&BUILT_Deviation, kAlt), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(dialog_.cls, "ITEM");
    EXPECT_EQ(node(b), "E|A|B|1");
    EXPECT_EQ(children(b), std::vector<std::string>{}); // E has no structure

    // Back to the prescribed item: DEV 0, the prescribed item stays.
    dialog_.answer = {{"ITEM_KEY", "B"}, {"REVISION", "A"}};
    ASSERT_EQ(run(&BUILT_Deviation, kAlt), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(node(b), "B|A|B|0");
    EXPECT_EQ(children(b), (std::vector<std::string>{"D", "E"}));

    // A cancelled choice changes nothing.
    dialog_.cancel = true;
    EXPECT_EQ(run(&BUILT_Deviation, kAlt), RC_FAILED);
    EXPECT_EQ(node(b), "B|A|B|0");
}

TEST_F(AsBuiltReplace, AnAlternativeIsChosenAmongThePrescribedItemsAlternativesAndItself)
{
    const long b = node_of("B");
    select(b);
    EXPECT_EQ(run(&BUILT_Alternate, kAlt), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1026-ALTERNATE-NOT-FOUND"});
    EXPECT_EQ(node(b), "B|A||-32767"); // DEV empty: never replaced

    // A global alternative E and a local one D (on this link of A), both
    // once, and the prescribed item last.
    exec(insert_row("ALTR_GLOBAL", {{"ZZ_ID", "951"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "B"}, {"ALTERNATE_ITEM", "E"}}));
    for (const auto &[id, alt] : {std::pair{"952", "D"}, std::pair{"953", "E"}})
        exec(insert_row("ALTR_LCL_DEF",
                        {{"ZZ_ID", id},
                         {"DB_ZZ_ID", "1"},
                         {"PARENT_ITEM", "A"},
                         {"PARENT_REVISION", "A"},
                         {"CHILD_ITEM", "B"},
                         {"FIND_NO", "0010"},
                         {"ALTERNATE_ITEM", alt}}));
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(trans_commit(), RC_OK);
    dialog_.answer = {{"ITEM_KEY", "D"}, {"REVISION", "A"}};
    ASSERT_EQ(run(&BUILT_Alternate, kAlt), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(dialog_.offered, (std::vector<std::string>{"E", "D", "B"}));
    EXPECT_EQ(dialog_.cls, "ALTR_GLOBAL");
    EXPECT_EQ(node(b), "D|A|B|-32767");

    // The node is now D, but its prescribed item is still B.
    dialog_.answer = {{"ITEM_KEY", "B"}};
    ASSERT_EQ(run(&BUILT_Alternate, kAlt), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(dialog_.offered, (std::vector<std::string>{"E", "D", "B"}));
    EXPECT_EQ(node(b), "B|A|B|-32767");

    // A node that is gone.
    select(99999);
    EXPECT_EQ(run(&BUILT_Alternate, kAlt), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-6016-TOP-OBJECT_NOT_EXIST"});
}

TEST_F(AsBuiltReplace, AFreeSerialIsChosenAmongTheUnitsOfTheItem)
{
    ASSERT_EQ(fill("C", "S2"), RC_OK);
    exec("UPDATE AS_BUILT SET SERIAL_NO='S7' WHERE CHILD_ITEM='C' AND ALT_QUANTITY=1 AND REF_TO_LINK<>0");
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(trans_commit(), RC_OK);
    // A node frame over the unit being edited: item, revision, serial.
    FrmObject &panel = frame_->objects[0];
    const testframe::Field node_fields[] = {
        {"CHILD_ITEM", KDT_STR_TYPE, 38}, {"CHILD_REVISION", KDT_STR_TYPE, 6}, {"SERIAL_NO", KDT_STR_TYPE, 30}};
    panel.fields = static_cast<FrmField *>(std::calloc(3, sizeof(FrmField)));
    for (const auto &s : node_fields) {
        FrmField &f = panel.fields[panel.field_count++];
        std::strcpy(f.id, s.id);
        std::strcpy(f.name, s.id);
        std::strcpy(f.cls, "AS_BUILT");
        f.data_type = data_type_of(s.type);
        f.data_length = s.length;
        f.visibility = 2;
        f.owner = &panel;
    }
    panel.widget = nullptr;
    ASSERT_EQ(FRM_CreateInternObject(frame_, &panel), RC_OK);
    (void)FRM_Pnl_SetValueByID("CHILD_ITEM", &panel, "C", 0);
    (void)FRM_Pnl_SetValueByID("CHILD_REVISION", &panel, "A", 0);

    dialog_.answer = {{"SERIAL_NO", "S2"}};
    ASSERT_EQ(run(&BUILT_SelectFreeSer, "ROOT=Y"), RC_OK);
    EXPECT_EQ(dialog_.offered, std::vector<std::string>{"S2"});
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(FRM_Pnl_GetValueByID("SERIAL_NO", &panel))), "S2");

    ASSERT_EQ(run(&BUILT_SelectFreeSer), RC_OK);
    std::sort(dialog_.offered.begin(), dialog_.offered.end());
    EXPECT_EQ(dialog_.offered, (std::vector<std::string>{"S2", "S7"}));

    // No unit of the item: 3 without a message and without a dialog.
    (void)FRM_Pnl_SetValueByID("CHILD_ITEM", &panel, "E", 0);
    dialog_.offered = {"untouched"};
    EXPECT_EQ(run(&BUILT_SelectFreeSer, "ROOT=Y"), RC_FAILED);
    EXPECT_EQ(dialog_.offered, std::vector<std::string>{"untouched"});
    EXPECT_TRUE(codes().empty());
}

} // namespace
