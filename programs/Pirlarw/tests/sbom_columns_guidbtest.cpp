// sbom_columns_guidbtest.cpp - an optional column of the summarised BOM
// chosen in its selection dialog by clicks, over a product database of each
// engine: the choice shows in the panel's box, and the preview's run fills
// that column of the work table (and only when it is chosen).
#include "programs/Pirlarw/selection_dialog.h"
#include "programs/Pirlarw/tests/report_window_fixture.h"

#include <gtest/gtest.h>

namespace {

class SbomColumnsWindowTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // B at two find numbers under the top item, C at one.
        for (const char *key : {"TOP", "B", "C"})
            item(key, "A");
        link("TOP", "A", "B", "10");
        link("TOP", "A", "B", "20");
        link("TOP", "A", "C", "30");
    }
    // The columns' dialog answered with the entry (none when empty).
    bool choose_column(const char *entry)
    {
        bool chosen = false;
        answer_select_dialog(entry, &chosen);
        click("cmdSetupItemSBOM(3)");
        rw_set_select_dialog_hook({});
        return chosen;
    }
};

} // namespace

TEST_F(SbomColumnsWindowTest, AColumnChosenInTheDialogReachesTheWorkTable)
{
    open("RELATION=USER\nUSER_NAME=ann\nRELATION=ITEM\nITEM_KEY=TOP\nREVISION=A\n");
    click_tab(1, 7);
    ASSERT_TRUE(choose_column("Find Numbers"));
    EXPECT_EQ(text("txtSetupItemSBOM(8)"), "Find Numbers");
    click("cmdPrint(1)");
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    EXPECT_EQ(work_table("SELECT Item_Key, TotalQuantity, Find_No FROM R11_Item_SBOM ORDER BY Item_Key"),
              "B|2.0|10, 20\nC|1.0|30\n");
    // None chosen: the run leaves the column empty.
    ASSERT_TRUE(choose_column(""));
    EXPECT_EQ(text("txtSetupItemSBOM(8)"), "None");
    click("cmdPrint(1)");
    EXPECT_EQ(work_table("SELECT Item_Key, Find_No FROM R11_Item_SBOM ORDER BY Item_Key"), "B|\nC|\n");
}
