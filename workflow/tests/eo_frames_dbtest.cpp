// eo_frames_dbtest.cpp - the EO operations that read frame objects: history
// rows of the objects selected in a list, and the order's history listed in
// the frame opened from its details panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/mdsc_edit.h"
#include "core/result.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "testsupport/frame_objects.h"
#include "workflow/eo/eo_history.h"
#include "workflow/eo_methods/eo_history_list.h"
#include "workflow/tests/eo_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;

using Col = testframe::Column;

// Fills frame objects held in memory with rows and checks what the history operations write to
// EO_HISTORY or load from it. A frame comes from frame(), gets a table object from object() and
// its rows from add_row(), and a MethCtx then points the operation at that frame and target. The
// first test goes from selected rows to the table, inside a transaction that the test itself
// begins and ends. The second goes the other way, from the table to the rows of a list.
class EoFramesDb : public EoDb {
protected:
    void SetUp() override
    {
        EoDb::SetUp();
        // A fatal failure or skip in the base SetUp returns from that function only, so it has to
        // be looked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(EOHI_RegisterMethods(), RC_OK);
        seed(base_class_rows({"ITEM"}));
    }
    void TearDown() override
    {
        // Pointers returned by frame() and object() must not be used after this; the frames go
        // before the base fixture does, the reverse of SetUp.
        frames_.free_all();
        EoDb::TearDown();
    }
    FrmFrame *frame(const char *id) { return frames_.add(id); }
    FrmObject *object(FrmFrame *f, const char *id, std::initializer_list<Col> cols, const char *cls)
    {
        FrmObject &o = testframe::fill_object(f, id, cols, {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = cls});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns a pointer.
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    void add_row(FrmObject *list, std::initializer_list<std::pair<const char *, const char *>> values, bool selected)
    {
        // All the values go into one descriptor, and a column that is not named is simply left out
        // of it; the I4 row below relies on this to lack a revision.
        MDscOwner d;
        for (auto [name, value] : values)
            ASSERT_EQ(MDscAddEl(d.out(), 1, name, KDT_STR_TYPE, 40, 0, value), RC_OK);
        // The selection is given with the row and then marked again on the last row, which is
        // taken to be the one just added.
        ASSERT_EQ(FRM_Fro_AddEl(list, d.d, 0, selected ? 1 : 0, 0), RC_OK);
        (void)FRM_SetRowMark(list, frm_array_of(list)->row_count - 1, 1, selected ? 1 : 0);
    }
    testframe::Frames frames_;
};

TEST_F(EoFramesDb, HistoryRowsOfTheSelectedObjects)
{
    FrmFrame *f = frame("ITEM_LIST_FRM");
    FrmObject *list =
        object(f, "ITEM_LIST", {{"ITEM_KEY", 38, "ITEM_KEY", "ITEM"}, {"REVISION", 6, "REVISION", "ITEM"}}, "ITEM");
    add_row(list, {{"ITEM_KEY", "I1"}, {"REVISION", "A"}}, true);
    add_row(list, {{"ITEM_KEY", "I2"}, {"REVISION", "B"}}, false);
    add_row(list, {{"ITEM_KEY", "I3"}, {"REVISION", "C"}}, true);
    MethCtx ctx{};
    std::strcpy(ctx.method_id, "Test");
    ctx.options = "FIELDS=EO_ID ROUTE_ID,EO_ID=EO1,ROUTE_ID=R1,DATE_FIELD=RESPONSE_DATE,TIME_FIELD=RESPONSE_TIME";
    ctx.frame = f;
    ctx.target = list;
    begin();
    // No classes are passed, and the keys expected below occur nowhere but in the list's rows.
    ASSERT_EQ(DCOM_WRKF_AddHistory(&ctx, "EO_HISTORY", "EO1", "R1", "A", 11, nullptr), RC_OK);
    commit();
    // I2 was added unselected, so two of the three rows arrive. Step A and code 11 come from the
    // call, the key and revision from each list row.
    EXPECT_EQ(sel("SELECT STEP_ID, OBJ_KEY, REVISION, RESPONSE FROM EO_HISTORY ORDER BY OBJ_KEY"),
              (Rows{"A|I1|A|11", "A|I3|C|11"}));
    EXPECT_EQ(codes(), Rows{});

    // A selected row without its revision: refused, nothing kept.
    exec("DELETE FROM EO_HISTORY");
    add_row(list, {{"ITEM_KEY", "I4"}}, true);
    begin();
    // I1 and I3 are still selected and complete, yet one incomplete row makes the whole call fail.
    EXPECT_EQ(DCOM_WRKF_AddHistory(&ctx, "EO_HISTORY", "EO1", "R1", "A", 12, nullptr), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"S-0259-COMM-IDENT_IS_ABSENT"});
    // Read after the rollback, so it shows the state the caller is left with, not whether rows
    // were written before the failure.
    EXPECT_EQ(sel("SELECT OBJ_KEY FROM EO_HISTORY"), Rows{});
}

TEST_F(EoFramesDb, TheHistoryListShowsTheOrderItWasOpenedFrom)
{
    auto history = [&](const char *eo, const char *step, const char *response) {
        return row("EO_HISTORY",
                   {{"EO_ID", eo},
                    {"ROUTE_ID", "R1"},
                    {"STEP_ID", step},
                    {"RESPONSE", response},
                    {"RESPONSE_DATE", "20260101"},
                    {"RESPONSE_TIME", "120000"}});
    };
    // The EO2 row has the same step and response as the first EO1 row, so nothing but the order's
    // key can keep it out of the list.
    rows({history("EO1", "A", "6"), history("EO1", "N", "3"), history("EO2", "A", "6")});
    FrmFrame *details = frame("EO_DETAILS");
    FrmObject *panel = object(details, "EO_DETAILS_PNL", {{"EO_ID", 30, "EO_ID", "EO"}}, "EO");
    add_row(panel, {{"EO_ID", "EO1"}}, true);
    FrmFrame *hist = frame("EO_HISTORY_FRM");
    FrmObject *list = object(hist, "EO_HIST_LIST",
                             {{"EO_ID", 30, "EO_ID", "EO_HISTORY"},
                              {"STEP_ID", 15, "STEP_ID", "EO_HISTORY"},
                              {"RESPONSE", 2, "RESPONSE", "EO_HISTORY", KDT_SHORT_TYPE}},
                             "EO_HISTORY");
    MethCtx ctx{};
    std::strcpy(ctx.method_id, "EOHistLoad");
    ctx.frame = hist;
    ctx.target = list;
    // Opened without an order: nothing to list.
    EXPECT_EQ(METH_CallInternal("EOHistLoad", &ctx, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-3054-COMM-OBLIG_ATTR"});

    // This link is all that changes between the refused call and the next one, so the order EO1 is
    // found through the panel's row.
    hist->invoking_obj = panel;
    ASSERT_EQ(METH_CallInternal("EOHistLoad", &ctx, 0), RC_OK);
    Array *a = frm_array_of(list);
    ASSERT_NE(a, nullptr);
    Rows shown;
    for (int32_t i = 0; i < a->row_count; ++i) {
        MDscOwner r;
        ASSERT_EQ(FRM_MDscCopyClFromRow(r.out(), MDSC_NAMES_EACH, nullptr, list, "EO_HISTORY", 0, i), RC_OK);
        shown.push_back(wf::value_text(r.d, "EO_ID") + "|" + wf::value_text(r.d, "STEP_ID"));
    }
    // Sorted because the order of the rows in the list is not part of what is checked.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (Rows{"EO1|A", "EO1|N"}));
    // Refreshed: the same rows, not twice.
    ASSERT_EQ(METH_CallInternal("EOHistLoad", &ctx, 0), RC_OK);
    // Loading replaces the list's rows; appending would give 4.
    EXPECT_EQ(frm_array_of(list)->row_count, 2);
    EXPECT_EQ(codes(), Rows{});
}

} // namespace
} // namespace wftest
