// report_panels_test.cpp - the report setup panels filled from and saved to
// the user's setup row: Null rows, stored positions out of range, texts in
// number columns, the requester on the first showing, the forced-off
// boxes, and a Save that fails half-way.
#include "reports/caches.h"
#include "reports/rw_state.h"
#include "reports/setup/criteria.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/panel_pattern.h"
#include "reports/setup/report_panels.h"
#include "reports/setup/setup_row.h"
#include "reports/sys_util.h"
#include "reports/intf_file.h"
#include "reports/tests/rw_fixture.h"
#include "reports/tests/rw_list_view.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each test puts values into the user's setup row with store(), lets a panel fill view_ from it,
// changes the view where needed, saves, and reads the row back with stored(). view_ lives for the
// whole test, so what one fill or set_text left there stays until something overwrites it.
// Database, project data and defaults are reached through the global rw(), so a test changes them
// before the fill that should notice.
class ReportPanelsTest : public RwFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before the database is used.
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The interface file must exist before it is read, and the local database must be open
        // before the combo lists are loaded from it.
        write_intf("RELATION=USER\r\nUSER_NAME=u\r\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        rw().ProjectData.ProjDataLoaded = true;
        // Mode 0 leaves the effectivity boxes usable; BoxesForcedOffAreSavedOff switches to -1 for
        // the opposite case.
        rw().ProjectData.EffectMode = 0;
        rw_register_report_panels();
    }
    void TearDown() override
    {
        // The panels are registered globally, so they are removed before the base class tears down
        // what they work on.
        rw_clear_setup_panels();
        RwFixture::TearDown();
    }

    // An ASSERT in here ends only this helper; the calling test records the failure but runs on.
    void store(const RwSetupValues &values)
    {
        long number = 0;
        std::string error;
        ASSERT_TRUE(rw_write_setup_row(*rw().LocalDb, values, &number, &error)) << error;
    }
    std::map<std::string, RwValue> row()
    {
        std::map<std::string, RwValue> r;
        std::string error;
        EXPECT_TRUE(rw_read_setup_row(*rw().LocalDb, &r, &error)) << error;
        return r;
    }
    // The map's keys are upper case, hence rw_upper. A column the row lacks gives a default
    // RwValue instead of a failure, so a misspelt name is not reported here.
    std::string stored(const char *column) { return rw_text(row()[rw_upper(column)]); }
    // set_yn is false for the first showing of a panel and true for a refill such as Undo; the
    // requester text depends on it.
    bool fill(int kind, int tab, bool set_yn) { return rw_setup_panel(kind, tab).fill(view_, state_, set_yn); }
    bool save(int kind, int tab) { return rw_setup_panel(kind, tab).save(view_); }
    // The view keeps a box's state as text under the control's key plus ".checked", so callers
    // compare with "0" and "1", not with a bool.
    std::string checked(const char *control, int index) const
    {
        return view_.get(RwListPanelView::key(control, index) + ".checked");
    }

    RwListPanelView view_;
    frmStartState state_;
};

} // namespace

TEST_F(ReportPanelsTest, NullRowsShowTheDefaultsOfEveryPanel)
{
    // With nothing stored in the row, list 0 of each panel takes its position from this general
    // default, which is why every entry below expects {0, 1}. It is erased at the end to reach the
    // last fallback.
    rw().GlobalDefaults["DV_SETUPLANGUAGE"] = "1";
    // The 7 is planted so that the "1" expected for box 9 below proves that the fill replaced an
    // old text.
    view_.set_text("txtSetupItemSBOM", 9, "7");
    struct Expect {
        int kind, tab;
        const char *text, *list;
        std::vector<std::pair<int, int>> positions; // list index, position
        std::vector<std::pair<int, std::string>> texts;
    };
    // In positions, {0, 1} means list 0 stands at its second entry. The texts hold the number
    // boxes' defaults, "1" everywhere but on the document tree, whose box 2 must come up blank.
    const std::vector<Expect> panels{
        {1, 0, "txtSetupItemPL", "cmbSetupItemPL", {{0, 1}, {1, 0}, {2, 0}, {3, 0}}, {}},
        {2, 0, "txtSetupDocPL", "cmbSetupDocPL", {{0, 1}, {1, 0}, {2, 0}, {3, 0}}, {}},
        {1, 2, "txtSetupItemHist", "cmbSetupItemHist", {{0, 1}, {1, 0}, {2, 0}}, {}},
        {2, 2, "txtSetupDocHist", "cmbSetupDocHist", {{0, 1}, {1, 0}, {2, 0}}, {}},
        {3, 0, "txtSetupEODetailed", "cmbSetupEODetailed", {{0, 1}, {1, 0}, {2, 0}}, {}},
        {4, 0, "txtSetupFolderHist", "cmbSetupFolderHist", {{0, 1}, {1, 0}, {2, 0}}, {}},
        {1, 1, "txtSetupItemSBOME", "cmbSetupItemSBOME", {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {}},
        {1, 9, "txtSetupItemWU", "cmbSetupItemWU", {{0, 1}, {1, 0}, {2, 0}}, {}},
        {1, 6, "txtSetupITEMCBOM", "cmbSetupItemCBOM", {{0, 1}, {1, 0}, {2, 0}}, {{2, "1"}}},
        {1, 4, "txtSetupItemIBOM", "cmbSetupItemIBOM", {{0, 1}, {1, 0}, {2, 0}, {3, 0}}, {{2, "1"}}},
        {1, 5, "txtSetupItemMRI", "cmbSetupItemMRI", {{0, 1}, {1, 0}, {2, 0}}, {{2, "1"}}},
        {1, 7, "txtSetupItemSBOM", "cmbSetupItemSBOM", {{0, 1}, {1, 0}, {2, 0}}, {{9, "1"}}},
        {1, 8, "txtSetupItemASB", "cmbSetupItemASB", {{0, 1}, {1, 0}}, {{2, "1"}}},
        {1, 10, "txtSetupItemFN", "cmbSetupItemFN", {{0, 1}, {1, 0}}, {{2, "1"}}},
        {2, 3, "txtSetupDocTree", "cmbSetupDocTree", {{0, 1}, {1, 0}}, {{2, ""}}},
    };
    for (const Expect &p : panels) {
        // The old texts make the blank results meaningful: a fill that skipped Null columns would
        // leave them standing.
        view_.set_text(p.text, 0, "old title");
        view_.set_text(p.text, 1, "old requester");
        ASSERT_TRUE(fill(p.kind, p.tab, false)) << p.text;
        EXPECT_EQ(view_.text(p.text, 0), "") << p.text;
        EXPECT_EQ(view_.text(p.text, 1), "") << p.text;
        for (const auto &[index, position] : p.positions) {
            // The position must be below the count. Without this check an expected position 0
            // could pass on a list that was never given entries.
            EXPECT_GT(view_.count(p.list, index), position) << p.list << "(" << index << ") has no entries";
            EXPECT_EQ(view_.list_index(p.list, index), position) << p.list << "(" << index << ")";
        }
        for (const auto &[index, text] : p.texts)
            EXPECT_EQ(view_.text(p.text, index), text) << p.text << "(" << index << ")";
    }
    for (const auto &[box, index] : std::vector<std::pair<const char *, int>>{
             {"chkSetupDocPL", 0}, {"chkSetupDocPL", 1}, {"chkSetupItemHist", 2}, {"chkSetupEODetailed", 0},
             {"chkSetupFolderHist", 1}, {"chkSetupItemSBOME", 0}, {"chkSetupItemSBOME", 3}, {"chkSetupItemIBOM", 0},
             {"chkSetupItemMRI", 2}, {"chkSetupItemSBOM", 1}})
        EXPECT_EQ(checked(box, index), "0") << box << "(" << index << ")";
    // Effectivity and search key start checked where the project has a mode.
    EXPECT_EQ(checked("chkSetupItemSBOME", 1), "1");
    EXPECT_EQ(checked("chkSetupItemSBOME", 2), "1");
    EXPECT_EQ(checked("chkSetupItemIBOM", 1), "1");

    // Without a general language either, the first entry.
    rw().GlobalDefaults.erase("DV_SETUPLANGUAGE");
    ASSERT_TRUE(fill(1, 0, true));
    EXPECT_EQ(view_.list_index("cmbSetupItemPL", 0), 0);
}

TEST_F(ReportPanelsTest, TheRequesterShowsAfterUndoAndAtOnceOnTheDocumentTree)
{
    store({{"DV_ItemPLReqBy", "Ann"}, {"DV_DocTreeReqBy", "Bob"}, {"DV_ItemCBOMReqBy", "Cy"}});
    // The same stored row is shown twice on this panel, so the only difference between the blank
    // box and "Ann" is set_yn.
    ASSERT_TRUE(fill(1, 0, false));
    EXPECT_EQ(view_.text("txtSetupItemPL", 1), "");
    ASSERT_TRUE(fill(1, 0, true));
    EXPECT_EQ(view_.text("txtSetupItemPL", 1), "Ann");
    ASSERT_TRUE(fill(1, 6, false));
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 1), "");
    // The document tree is the exception and shows its requester even with set_yn false.
    ASSERT_TRUE(fill(2, 3, false));
    EXPECT_EQ(view_.text("txtSetupDocTree", 1), "Bob");
}

TEST_F(ReportPanelsTest, StoredValuesOutOfRangeOrOfTheWrongKindFallBack)
{
    // Every list, whether or not its rules check the range, takes entry 0
    // for a position it does not hold; -1 stays without a choice.
    store({{"DV_ItemIBOMSort", "5"},
           {"DV_ItemIBOMStatus", "99"},
           {"DV_ItemIBOMMakeBuy", "-5"},
           {"DV_ItemIBOMLanguage", "-1"},
           {"DV_ItemCBOMReportType", "42"},
           {"DV_ItemHistVer", "abc"},
           {"DV_ItemRemarksYN", "maybe"},
           {"DV_ItemResponsibleYN", "True"},
           {"DV_ItemIBOMLevels", std::string(40, '9')}});
    ASSERT_TRUE(fill(1, 4, true));
    // 5, 99 and -5 all lie outside their lists and become 0. Only -1 is kept among the negative
    // positions, because it means that nothing is chosen.
    EXPECT_EQ(view_.list_index("cmbSetupItemIBOM", 1), 0);
    EXPECT_EQ(view_.list_index("cmbSetupItemIBOM", 2), 0);
    EXPECT_EQ(view_.list_index("cmbSetupItemIBOM", 3), 0);
    EXPECT_EQ(view_.list_index("cmbSetupItemIBOM", 0), -1);
    // Forty nines fit no integer type, so the levels must travel as text from the row to the box
    // and back.
    EXPECT_EQ(view_.text("txtSetupItemIBOM", 2), std::string(40, '9'));
    ASSERT_TRUE(fill(1, 6, true));
    EXPECT_EQ(view_.list_index("cmbSetupItemCBOM", 1), 0);
    ASSERT_TRUE(fill(1, 2, true));
    // "abc" in a position column counts as entry 0. For the boxes, "maybe" reads as off and "True"
    // as on.
    EXPECT_EQ(view_.list_index("cmbSetupItemHist", 1), 0);
    EXPECT_EQ(checked("chkSetupItemHist", 2), "0");
    EXPECT_EQ(checked("chkSetupItemHist", 0), "1");
    // A list without a choice is saved as -1; the levels text as typed.
    ASSERT_TRUE(save(1, 4));
    EXPECT_EQ(stored("DV_ItemIBOMLanguage"), "-1");
    // The row held 5. Save writes the position the list shows, so the fallback made by the fill
    // replaces the bad value in the row.
    EXPECT_EQ(stored("DV_ItemIBOMSort"), "0");
    EXPECT_EQ(stored("DV_ItemIBOMLevels"), std::string(40, '9'));
}

TEST_F(ReportPanelsTest, SavesWriteThePanelsOwnColumnsOnly)
{
    // The three columns belong to three different panels, so a save that touches more than its own
    // columns shows up below.
    store({{"DV_ItemRemarksYN", "1"}, {"DV_ItemIBOMLevels", "4"}, {"DV_ItemSBOMFactor", "3"}});
    ASSERT_TRUE(fill(1, 2, true));
    EXPECT_EQ(checked("chkSetupItemHist", 2), "1");
    for (int i : {0, 1, 3})
        EXPECT_EQ(checked("chkSetupItemHist", i), "0") << i;
    ASSERT_TRUE(fill(2, 2, true));
    // The item remarks are on in the row, yet the document panel stays off, since it reads a
    // column of its own.
    EXPECT_EQ(checked("chkSetupDocHist", 2), "0");

    // Boxes 0 to 3 map to Responsible, ImpactAnalisys, Remarks and ReasonForChange. The states 1,
    // 0, 0, 1 are expected in that order, and an unchecked box is written as "0" rather than left
    // Null.
    view_.set_checked("chkSetupItemHist", 0, true);
    view_.set_checked("chkSetupItemHist", 2, false);
    view_.set_checked("chkSetupItemHist", 3, true);
    ASSERT_TRUE(save(1, 2));
    EXPECT_EQ(stored("DV_ItemResponsibleYN"), "1");
    EXPECT_EQ(stored("DV_ItemImpactAnalisysYN"), "0");
    EXPECT_EQ(stored("DV_ItemRemarksYN"), "0");
    EXPECT_EQ(stored("DV_ItemReasonForChangeYN"), "1");
    // The blank shows that the document column is still unset after the item panel's save.
    EXPECT_EQ(stored("DV_DocRemarksYN"), "");

    // The single-level BOM leaves the indented BOM's columns alone.
    ASSERT_TRUE(fill(1, 7, true));
    EXPECT_EQ(view_.text("txtSetupItemSBOM", 9), "3");
    view_.set_text("txtSetupItemSBOM", 9, "12");
    ASSERT_TRUE(save(1, 7));
    EXPECT_EQ(stored("DV_ItemSBOMFactor"), "12");
    EXPECT_EQ(stored("DV_ItemIBOMLevels"), "4");

    // Where-used writes under one spelling and reads under another.
    ASSERT_TRUE(fill(1, 9, true));
    view_.list("cmbSetupItemWU", 1)->select(1);
    ASSERT_TRUE(save(1, 9));
    EXPECT_EQ(stored("DV_ItemWUSort"), "1");
    // The list is moved away from the saved entry first, so getting 1 back proves that the refill
    // read it from the row and not from what the view still held.
    view_.list("cmbSetupItemWU", 1)->select(0);
    ASSERT_TRUE(fill(1, 9, true));
    EXPECT_EQ(view_.list_index("cmbSetupItemWU", 1), 1);
}

TEST_F(ReportPanelsTest, BoxesForcedOffAreSavedOff)
{
    // The boxes to be forced off are stored as on, so an "0" after the save can only come from the
    // panel.
    store({{"DV_ItemSBOMEEffectivity", "1"}, {"DV_ItemSBOMESearchKey", "1"}, {"DV_ItemIBOMEffectivity", "1"},
           {"DV_FolderHistEOComent", "1"}, {"DV_FolderHistPCB", "0"}, {"DV_ItemSBOMItemEff", "1"}});
    rw().ProjectData.EffectMode = -1;
    rw().CustomizeCode = 4;
    ASSERT_TRUE(fill(1, 1, true));
    EXPECT_EQ(checked("chkSetupItemSBOME", 1), "0");
    EXPECT_EQ(checked("chkSetupItemSBOME", 2), "0");
    EXPECT_FALSE(view_.enabled("chkSetupItemSBOME", 1));
    EXPECT_FALSE(view_.enabled("chkSetupItemSBOME", 2));
    // Save takes the boxes as shown, so forcing one off in the view also overwrites the stored
    // "1". Reading the row afterwards is what checks this.
    ASSERT_TRUE(save(1, 1));
    EXPECT_EQ(stored("DV_ItemSBOMEEffectivity"), "0");
    EXPECT_EQ(stored("DV_ItemSBOMESearchKey"), "0");
    ASSERT_TRUE(fill(1, 4, true));
    EXPECT_EQ(checked("chkSetupItemIBOM", 1), "0");
    EXPECT_FALSE(view_.enabled("chkSetupItemIBOM", 1));
    ASSERT_TRUE(fill(1, 7, true));
    // This box is hidden and also cleared, unlike the folder's hidden boxes below, which keep
    // their value.
    EXPECT_EQ(checked("chkSetupItemSBOM", 1), "0");
    EXPECT_FALSE(view_.visible("chkSetupItemSBOM", 1));

    // Without variant 1 the folder's two boxes are hidden, keep their
    // stored values and save them back.
    rw().CustomizeCode = 0;
    ASSERT_TRUE(fill(4, 0, true));
    EXPECT_FALSE(view_.visible("chkSetupFolderHist", 1));
    EXPECT_FALSE(view_.visible("chkSetupFolderHist", 2));
    EXPECT_EQ(checked("chkSetupFolderHist", 1), "1");
    ASSERT_TRUE(save(4, 0));
    EXPECT_EQ(stored("DV_FolderHistEOComent"), "1");
    EXPECT_EQ(stored("DV_FolderHistPCB"), "0");
    rw().CustomizeCode = 1;
    ASSERT_TRUE(fill(4, 0, true));
    EXPECT_TRUE(view_.visible("chkSetupFolderHist", 1));
}

TEST_F(ReportPanelsTest, ComparePanelDatesAreTodayAfterEveryFill)
{
    ASSERT_TRUE(fill(1, 6, false));
    // The first fill's own date serves as the reference, so the test needs no knowledge of the
    // date format. Boxes 5 and 8 must agree.
    const std::string today = view_.text("txtSetupITEMCBOM", 5);
    EXPECT_FALSE(today.empty());
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 8), today);
    // An old date is planted to show that a refill sets today again instead of keeping what was
    // typed.
    view_.set_text("txtSetupITEMCBOM", 5, "01.01.2001");
    ASSERT_TRUE(fill(1, 6, true));
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 5), today);
}

TEST_F(ReportPanelsTest, AFailedSaveShowsItsErrorAndKeepsTheRow)
{
    store({{"DV_DocPLRepTitle", "kept"}, {"DV_DocPLSort", "2"}});
    ASSERT_TRUE(fill(2, 0, true));
    view_.set_text("txtSetupDocPL", 0, "new");
    // Dropping a column this panel writes makes its save fail in the database. It has to come
    // after the fill, so that only the save meets the changed table.
    ASSERT_TRUE(rw().LocalDb->exec("ALTER TABLE T01_DefaultValues_DV DROP COLUMN DV_DocPLLatestParVerYN"));
    // Earlier messages are dropped so that the count of one below belongs to the save alone.
    ui_.boxes.clear();
    EXPECT_FALSE(save(2, 0));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find("Error: "), std::string::npos) << ui_.boxes[0].text;
    // The title was changed to "new" in the view, so "kept" shows that the failed save left no
    // part of its values behind.
    EXPECT_EQ(stored("DV_DocPLRepTitle"), "kept");
    EXPECT_EQ(stored("DV_DocPLSort"), "2");
}

TEST_F(ReportPanelsTest, PanelsWithCriteriaHandTheirBoxAndRowsToTheCriteriaLists)
{
    // The hooks below capture these locals by reference and are stored globally, so they must be
    // unset before the test returns.
    std::vector<std::string> filled;
    std::vector<std::string> saved;
    bool fail = false;
    rw_set_panel_criteria_hooks(
        {[&](RwPanelView &view, const PanelField &f) {
             // Each record reads control(index) group/combo list: "txtSetupITEMCBOM(11) 8/6" is
             // box 11 with criteria group 8 and combo list 6.
             filled.push_back(f.control + "(" + std::to_string(f.index) + ") " + std::to_string(f.group) + "/" +
                              std::to_string(f.combo_list));
             view.set_text(f.control, f.index, "None");
             return !fail;
         },
         [&](RwWorkDb &db, const RwSetupValues &values, const std::vector<PanelField> &criteria, long *number,
             std::string *error) {
             for (const PanelField &f : criteria)
                 saved.push_back(std::to_string(f.group) + "/" + std::to_string(f.combo_list));
             // For panels with criteria the save hook also writes the setup row. If it did not,
             // the levels "3" checked below would never be stored.
             return rw_write_setup_row(db, values, number, error);
         }});
    // The pairs hold tab first and kind second, the reverse of fill's arguments, and their order
    // fixes the order expected in filled.
    for (const auto &[tab, kind] : std::vector<std::pair<int, int>>{{6, 1}, {4, 1}, {5, 1}, {7, 1}, {3, 2}})
        ASSERT_TRUE(fill(kind, tab, true)) << kind << "/" << tab;
    EXPECT_EQ(filled, (std::vector<std::string>{"txtSetupITEMCBOM(11) 8/6", "txtSetupItemIBOM(8) 4/3",
                                                "txtSetupItemMRI(8) 5/3", "txtSetupItemSBOM(8) 7/3",
                                                "txtSetupDocTree(8) 3/3"}));
    view_.set_text("txtSetupITEMCBOM", 2, "3");
    ASSERT_TRUE(save(1, 6));
    EXPECT_EQ(saved, (std::vector<std::string>{"8/6"}));
    EXPECT_EQ(stored("DV_ItemCBOMLevels"), "3");
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 11), "None"); // the box stays as the criteria lists left it
    // Panels without criteria write their row alone.
    ASSERT_TRUE(save(1, 0));
    EXPECT_EQ(saved.size(), 1u);
    fail = true;
    // A false from the fill hook must come out as the result of the panel's own fill.
    EXPECT_FALSE(fill(1, 4, true));
    rw_set_panel_criteria_hooks({});
}

TEST_F(ReportPanelsTest, CriteriaBoxesSaveTheirRowsInTheChosenOrder)
{
    rw_connect_panel_criteria();
    // Lists a group's entry rows as "SubID:Description:ItemID " with a blank after each one. The
    // row with SubID 0 is left out, so an empty string means that no entries are stored.
    const auto rows = [](int group) {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(rw().LocalDb->handle(),
                                     "SELECT DV_SubID, DV_Description, DV_ItemID FROM T02_DefaultValues_DV "
                                     "WHERE DV_GroupID = ? AND DV_SubID <> 0 ORDER BY DV_SubID",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int(st, 1, group);
        std::string out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out += std::to_string(sqlite3_column_int(st, 0)) + ":" +
                   reinterpret_cast<const char *>(sqlite3_column_text(st, 1)) + ":" +
                   std::to_string(sqlite3_column_int(st, 2)) + " ";
        sqlite3_finalize(st);
        return out;
    };
    ASSERT_TRUE(fill(2, 3, true));
    RwSelection &tree = rw_criteria().DocTreeSelDb;
    // The selection is shared state that save picks up, so it is set after the fill. Author has
    // the lowest item number but stands second, which shows that the SubIDs 1 to 3 follow the
    // chosen order and not the item numbers.
    tree = {{{"Title", 4}, {"Author", 1}, {"Size", 7}}, 3, false, false};
    ASSERT_TRUE(save(2, 3));
    EXPECT_EQ(rows(3), "1:Title:4 2:Author:1 3:Size:7 ");
    tree.all = true; // All deletes the entry rows
    ASSERT_TRUE(save(2, 3));
    EXPECT_EQ(rows(3), "");
    // The compare criterion left at None stays None after Save and a refill.
    rw_criteria().CbomSelDb = {{}, -1, false, true};
    ASSERT_TRUE(save(1, 6));
    ASSERT_TRUE(fill(1, 6, true));
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 11), "None");
    EXPECT_TRUE(rw_criteria().CbomSelDb.none);
    // The criteria outlive the fixture, so they are reset to keep this selection out of later
    // tests.
    rw_reset_criteria();
}
