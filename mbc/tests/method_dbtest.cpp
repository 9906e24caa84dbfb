// method_dbtest.cpp - the run method on a list of changes: which rows it
// performs, the rows written back, and the one transaction it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/result.h"
#include "core/set.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_load.h"
#include "gui/frm_rows.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "mbc/mbc_method.h"
#include "mbc/mbc_register.h"
#include "mbc/mbc_tool.h"
#include "mbc/tests/mbc_fixture.h"
#include "testsupport/frame_objects.h"

namespace {

using namespace mbctest;

using Col = testframe::Column;

// Each test starts from the same three changes and a frame whose list shows them in three
// different states, so the status a change ends with tells whether its row was taken. The statuses
// are read twice, from the table and from the list, because performing a change and writing its
// row back are separate results.
class RunMethod : public MbcDb {
protected:
    // Changes C, D and E, each adding 2 to Y under its own parent.
    void SetUp() override
    {
        MbcDb::SetUp();
        // A skip or fatal assertion in the base SetUp only returns from that function, so it has
        // to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(MBC_RegisterMethods(), RC_OK);
        const int16_t no_dialog = 0;
        ASSERT_EQ(STUP_SetValue("TOP_AUTHSETUP", &no_dialog, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        item("Y");
        // The parents differ while Y is shared: performing C gives PC a revision B and leaves PD
        // and PE at A, so revisions() shows which change ran. The link starts at quantity 1, which
        // the rule takes to 3.
        for (const char *c : {"C", "D", "E"}) {
            const std::string parent = std::string("P") + c;
            item(parent.c_str());
            ps(parent.c_str(), "Y", "10", 1);
            change(c);
            logical(c, std::string("OBJ-P") + c, "ITEM", {parent, "A"});
            logical(c, std::string("OBJ-Y") + c, "ITEM", {"Y", "A"});
            rule(c, {"1", 10, 3, 0, 2, {{std::string("OBJ-Y") + c, 1, 0}}, {std::string("OBJ-P") + c}});
        }
        frame_ = testframe::new_frame("MBC_LIST_FRM");
        FrmObject &o = testframe::fill_object(
            frame_, "MBC_LIST",
            {Col{"MBC_ID", 30, "MBC_ID", "MBC"}, Col{"MBC_STATUS", 2, "MBC_STATUS", "MBC", KDT_SHORT_TYPE}},
            {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = "MBC"});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
        // Set before the first add_row, which appends through list_.
        list_ = &o;
        // C selected, D selected but deleted from the list, E not selected.
        add_row("C", true);
        add_row("D", true);
        // Row 1 is D, so this has to follow its add_row. Mark 0 holds the deletion (3) and mark 1
        // the selection, so D stays selected as well.
        ASSERT_EQ(FRM_SetRowMark(list_, 1, 0, 3), RC_OK);
        add_row("E", false);
    }
    // Runs after a skipped or failed SetUp too, when frame_ may still be null.
    void TearDown() override
    {
        if (frame_)
            (void)FRM_Free(0, frame_, 1);
        MbcDb::TearDown();
    }
    void add_row(const char *id, bool selected)
    {
        MDscOwner d;
        ASSERT_EQ(MDscAddEl(d.out(), 1, "MBC_ID", KDT_STR_TYPE, 30, 0, id), RC_OK);
        const int16_t status = 1;
        ASSERT_EQ(MDscAddEl(d.out(), 1, "MBC_STATUS", KDT_SHORT_TYPE, 2, 0, &status), RC_OK);
        ASSERT_EQ(FRM_Fro_AddEl(list_, d.d, 0, selected ? 1 : 0, 0), RC_OK);
        // The row just appended is the last one, hence row_count - 1.
        ASSERT_EQ(FRM_SetRowMark(list_, frm_array_of(list_)->row_count - 1, 1, selected ? 1 : 0), RC_OK);
    }
    // Builds the call from the list's current marks, so a test changes marks before calling it.
    // The identifiers of all selected rows are passed, the deleted D among them: leaving D out is
    // up to the method. The vector outlives the call, and its address is taken only once it has
    // stopped growing.
    Rc run(const char *options)
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", "MBC_Perform");
        ctx.frame = frame_;
        ctx.target = list_;
        ctx.options = options;
        ctx.position = -1;
        std::vector<int32_t> ids;
        Array *a = frm_array_of(list_);
        for (int32_t i = 0; i < a->row_count; ++i)
            if (FRM_GetRowMark(list_, i, 1) == 1) {
                int32_t id = 0;
                EXPECT_EQ(FRM_GetRowID(list_, i, &id), RC_OK);
                ids.push_back(id);
            }
        ctx.row_ids = ids.empty() ? nullptr : ids.data();
        ctx.row_count = static_cast<short>(ids.size());
        return METH_MBC_Perform(&ctx, 1);
    }
    // Gives each list row as identifier and status, "C|5" for example, the form all_statuses()
    // returns, so both can be compared with the same expected values.
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        Array *a = frm_array_of(list_);
        for (int32_t i = 0; i < a->row_count; ++i) {
            MDscOwner r;
            EXPECT_EQ(co::row_copy(a, i, r), RC_OK);
            out.push_back(co::text(r.d, "MBC_ID") + "|" + std::to_string(co::get_short(r.d, "MBC_STATUS", -1)));
        }
        return out;
    }
    std::vector<std::string> all_statuses() { return query("SELECT MBC_ID, MBC_STATUS FROM MBC ORDER BY MBC_ID"); }
    FrmFrame *frame_ = nullptr;
    FrmObject *list_ = nullptr;
};

TEST_F(RunMethod, OnlyTheSelectedRowNotMarkedDeletedIsPerformedAndShown)
{
    ASSERT_EQ(run("FRM_OBJ=MBC_LIST,MBC_INTERACTIVE,REFRESH_OBJ"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(all_statuses(), (std::vector<std::string>{"C|5", "D|1", "E|1"}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"C|5", "D|1", "E|1"}));
    EXPECT_EQ(revisions("PC"), (std::vector<std::string>{"A|7", "B|7"}));
    EXPECT_EQ(revisions("PD"), (std::vector<std::string>{"A|7"}));
}

// E is performed although its identifier is not among the row_ids passed; D stays at status 1 even
// though its identifier is.
TEST_F(RunMethod, EveryRowButTheDeletedOneWithSelectedParNo)
{
    ASSERT_EQ(run("FRM_OBJ=MBC_LIST,MBC_INTERACTIVE,MBC_SELECTED_PAR=No"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(all_statuses(), (std::vector<std::string>{"C|5", "D|1", "E|5"}));
}

TEST_F(RunMethod, SeveralChangesWithoutInteractionPerformNothing)
{
    // Selects E as well. C and E are then two undeleted selected rows; without this, C alone would
    // remain once D is left out.
    ASSERT_EQ(FRM_SetRowMark(list_, 2, 1, 1), RC_OK);
    EXPECT_EQ(run("FRM_OBJ=MBC_LIST"), RC_FAILED);
    EXPECT_EQ(all_statuses(), (std::vector<std::string>{"C|1", "D|1", "E|1"}));
    EXPECT_EQ(revisions("PC"), (std::vector<std::string>{"A|7"}));
}

// The semicolon makes the class name malformed. The whole run is refused, so even the selected C
// keeps status 1.
TEST_F(RunMethod, AMalformedClassOptionIsRefused)
{
    EXPECT_EQ(run("FRM_OBJ=MBC_LIST,MBC_CLASS_NAME=MBC;DROP"), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"}));
    EXPECT_EQ(all_statuses(), (std::vector<std::string>{"C|1", "D|1", "E|1"}));
}

// The workflow service's run of an order's mass-change step (the route
// worker gives the tool no workflow context of its own): the history rows of
// the new revisions name the order, and nothing of the run stays in the
// client data.
TEST_F(RunMethod, TheToolStepOfAnOrderWritesTheOrderIntoTheHistory)
{
    add_user("WF_DEMON", "7");
    order_with_change("EO-1", "1", "C");
    as_user("WF_DEMON");
    // The context gets the same set as the frame, so the test can look into it after the run.
    frame_->cld = SetCreate("CLD");
    MethCtx ctx{};
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", "WkFl_TOP");
    ctx.frame = frame_;
    ctx.cld = frame_->cld;
    // The change is named here alone: the zeroed context has no target list and no row
    // identifiers.
    ctx.options = "MBC_ID='C'";
    ctx.position = -1;
    EXPECT_EQ(METH_WkFl_TOP(&ctx, 1), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(all_statuses(), (std::vector<std::string>{"C|5", "D|1", "E|1"}));
    // A single history row also shows that no parent but PC was revised.
    EXPECT_EQ(query("SELECT ITEM_KEY_FROM, REVISION_FROM, REVISION_TO, CHECKED_BY, EO_ID FROM CHECK_ITEM"),
              std::vector<std::string>{"PC|A|B|WF_DEMON|EO-1"});
    EXPECT_EQ(SetGetAddressByName(frame_->cld, "WKFL_CTXT"), nullptr);
    SetFree(frame_->cld, 1);
    // Cleared so that the frame TearDown frees no longer points to the set released above.
    frame_->cld = nullptr;
}

} // namespace
