// optional_columns_guidbtest.cpp - an optional column of the summarised BOM,
// the indented BOM and the MRI chosen in its selection dialog by clicks, over
// a product database of each engine: the choice shows in the panel's box, and
// the preview's run fills that column of the work table (and only when it is
// chosen).
#include "programs/Pirlarw/selection_dialog.h"
#include "programs/Pirlarw/tests/report_window_fixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

class OptionalColumnsWindowTest : public ReportWindowFixture {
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
    // The panel's columns chosen in its dialog by clicks on the entry (none
    // when empty) and shown in its box, then the preview: the rows the select
    // reads from the work tables after it.
    std::string preview_with(const std::string &entry, const std::string &panel, const std::string &select)
    {
        bool chosen = false;
        answer_select_dialog(entry, &chosen);
        click(("cmdSetup" + panel + "(3)").c_str());
        rw_set_select_dialog_hook({});
        EXPECT_TRUE(chosen) << entry;
        EXPECT_EQ(text(("txtSetup" + panel + "(8)").c_str()), entry.empty() ? "None" : entry);
        click("cmdPrint(1)");
        EXPECT_TRUE(ui_.boxes.empty()) << last_box();
        return work_table(select);
    }
    // The text typed into a box over what it holds, then Tab.
    void type_into(const char *box, const char *typed)
    {
        auto *edit = control<QLineEdit>(box);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_EQ(edit->text().toStdString(), typed) << last_box();
    }
};

} // namespace

TEST_F(OptionalColumnsWindowTest, ASummarisedBomColumnChosenInTheDialogReachesTheWorkTable)
{
    open("RELATION=USER\nUSER_NAME=ann\nRELATION=ITEM\nITEM_KEY=TOP\nREVISION=A\n");
    click_tab(1, 7);
    const char *findNumbers = "SELECT Item_Key, TotalQuantity, Find_No FROM R11_Item_SBOM ORDER BY Item_Key";
    EXPECT_EQ(preview_with("Find Numbers", "ItemSBOM", findNumbers), "B|2.0|10, 20\nC|1.0|30\n");
    // None chosen: the run leaves the column empty.
    EXPECT_EQ(preview_with("", "ItemSBOM", findNumbers), "B|2.0|\nC|1.0|\n");
}

TEST_F(OptionalColumnsWindowTest, AnIndentedBomColumnChosenInTheDialogReachesTheWorkTable)
{
    put("KEY_GLOSS", {{"KEYWORD", "K1"}, {"KEYWORD_CLASS", "1"}});
    put("ITEM_KEYWORD", {{"ITEM_KEY", "B"}, {"KEYWORD", "K1"}});
    open("RELATION=USER\nUSER_NAME=ann\nRELATION=ITEM\nITEM_KEY=TOP\nREVISION=A\n");
    click_tab(1, 4);
    type_into("txtSetupItemIBOM(2)", "9");
    auto *status = control<QComboBox>("cmbSetupItemIBOM(2)");
    status->setFocus();
    QTest::keyClick(status, Qt::Key_End);
    ASSERT_EQ(status->currentText().toStdString(), "All");
    const char *keywords = "SELECT Item_ID, rtrim(Find_No), KEYWORD FROM Item_Tree ORDER BY seq";
    EXPECT_EQ(preview_with("Keywords", "ItemIBOM", keywords), "B|10|K1\nB|20|K1\nC|30|\n");
    EXPECT_EQ(preview_with("", "ItemIBOM", keywords), "B|10|~\nB|20|~\nC|30|~\n");
}

TEST_F(OptionalColumnsWindowTest, AnMriColumnChosenInTheDialogReachesTheWorkTable)
{
    put("DOC",
        {{"DOC_KEY", "D1"},
         {"REVISION", "1"},
         {"DOC_NAME", "Doc D1"},
         {"DATE_EFF_FROM", "20000101"},
         {"DATE_EFF_THRU", "21000101"}});
    put("ITEM_DOC", {{"ITEM_KEY", "C"}, {"ITEM_REVISION", "A"}, {"DOC_KEY", "D1"}, {"DOC_REVISION", "1"}});
    put("DATASET",
        {{"DSET_KEY", "S1"},
         {"REVISION", "1"},
         {"DSET_NAME", "d1.pdf"},
         {"AREA_KEY", " "},
         {"STORAGE_ID", " "},
         {"PAGE_NO", "0"}});
    put("DOC_DATASET", {{"DOC_KEY", "D1"}, {"REVISION", "1"}, {"DSET_KEY", "S1"}, {"DSET_REVISION", "1"}});
    open("RELATION=USER\nUSER_NAME=ann\nRELATION=ITEM\nITEM_KEY=TOP\nREVISION=A\n");
    click_tab(1, 5);
    const char *datasets =
        "SELECT MRI.Item_Key, rtrim(MRI.Doc_Key), rtrim(DataSet_Name) FROM MRI_Datasets JOIN MRI USING (SEQ)";
    EXPECT_EQ(preview_with("Datasets", "ItemMRI", datasets), "C|D1|d1.pdf\n");
    EXPECT_EQ(preview_with("", "ItemMRI", datasets), "");
}
