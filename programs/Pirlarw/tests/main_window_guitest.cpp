// main_window_guitest.cpp - the main window driven by mouse clicks and key
// presses: the first tab, the details panes, the frames per tab, command
// enabling, save, undo, refresh, compact, help, errors in handlers and the
// report-only start.
#include "programs/Pirlarw/main_window.h"
#include "reports/caches.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/setup_row.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <stdexcept>

namespace {

// Runs the main window over small interface files and checks what clicks and keys do to its panes,
// tabs, stored setup and message boxes. A test calls open(), which writes and reads the file, then
// builds, shows and activates the window; the helpers find controls by object name and click them.
// Message boxes and questions go through ui_, where tests queue answers and read what was shown.
// The window, the rw() state and the registered setup panels are shared, so settings the window
// depends on are made before it is built, and TearDown destroys the window first.
class MainWindowTest : public RwFixture {
protected:
    void SetUp() override
    {
        rw_test_app();
        RwFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure has to
        // be asked for here before going on.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        // No report is named, so the window starts normally; the report-only tests set their own
        // kind before building it.
        rw().CmdObjectKind = -1;
        rw().ErrorTrapping = true;
    }
    void TearDown() override
    {
        // The window goes before the panels and the fixture's state it works on.
        window_.reset();
        rw_clear_setup_panels();
        RwFixture::TearDown();
    }
    // The window over an interface file of that text, activated and shown.
    MainWindow &open(const std::string &intf, int user_type = 0)
    {
        // The user type is set after the file is read and before the window is built, so the
        // window starts with it.
        write_intf(intf);
        EXPECT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        rw().UserType = user_type; // as the product database gives it
        // The new window is built before the old one is destroyed, so for a moment both exist. A
        // reference from an earlier open() is dead afterwards.
        window_ = std::make_unique<MainWindow>();
        window_->show();
        EXPECT_TRUE(window_->Activate());
        return *window_;
    }
    // Searches all descendants by object name, with the index as part of the name, as in
    // "txtSetupItemCL(0)". A missing name is reported but does not stop the test.
    template <class W = QWidget>
    W *control(const char *name) const
    {
        W *w = window_->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString caption(const char *frame) const { return control<QGroupBox>(frame)->title(); }
    // Kind 0 is the row of tabMenu; the other kinds are the strips of reports inside its tabs.
    void click_tab(int kind, int tab) { QTest::mouseClick(window_->strip(kind)->tabButton(tab), Qt::LeftButton); }
    // A click on a scroll bar's right or left arrow.
    static void step(QScrollBar *bar, bool right)
    {
        // Three pixels from the end, at half height, lies on the arrow: on a bar 200 wide that is
        // x = 197 or x = 3.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(right ? bar->width() - 3 : 3, bar->height() / 2));
    }
    void click(const char *button) { QTest::mouseClick(control<QToolButton>(button), Qt::LeftButton); }
    std::string text(const char *box) const { return control<QLineEdit>(box)->text().toStdString(); }
    // Counts exact matches only, so a test can rule out one message while others may have been
    // shown.
    int boxes_with(const std::string &text) const
    {
        int n = 0;
        for (const ShownBox &b : ui_.boxes)
            n += b.text == text ? 1 : 0;
        return n;
    }
    // Reads the row from the database and not from the window, so it proves what was saved. Column
    // names are given in capitals; operator[] adds an empty value for an unknown name instead of
    // failing.
    std::string stored(RwWorkDb &db, const char *column)
    {
        std::map<std::string, RwValue> row;
        std::string error;
        EXPECT_TRUE(rw_read_setup_row(db, &row, &error)) << error;
        return rw_text(row[column]);
    }

    std::unique_ptr<MainWindow> window_;
};

// Each ITEM_KEY begins a new object, which makes three. Only the second has a status, so stepping
// to it shows a change in that box.
const char *const kThreeItems = "RELATION=USER\nUSER_NAME=quorel\nRELATION=ITEM\n"
                                "ITEM_KEY=P1\nITEM_NAME=First\nREVISION=A\n"
                                "ITEM_KEY=P2\nITEM_NAME=Second\nREVISION=B\nSTATUS_SDSC=Released\n"
                                "ITEM_KEY=P3\nITEM_NAME=Third\nREVISION=C\n";

} // namespace

TEST(QtComboList, FillingRaisesNothingAndChoosingRaisesOnce)
{
    rw_test_app();
    QComboBox combo;
    int changes = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
    QtComboList list(&combo);
    list.add("a");
    list.add("b");
    // A QComboBox makes its first entry current by itself; the list must undo that without raising
    // a change.
    EXPECT_EQ(list.selected(), -1);
    list.select(1);
    list.select(1);
    // The second select(1) finds the entry already current, so only the first one counts.
    EXPECT_EQ(changes, 1);
    list.clear();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.selected(), -1);
}

TEST_F(MainWindowTest, TheFirstTabFollowsTheObjectsOfTheFile)
{
    // With no objects the item tab opens, and a document goes before a folder. The counter runs
    // from 1, but an empty list shows 0/0.
    struct Case {
        const char *intf;
        int tab, strip_tab;
        const char *frame, *caption;
    } cases[] = {
        {"RELATION=USER\nUSER_NAME=x\n", 1, 10, "frmItemDetails", " Item Details  0/0 "},
        {"RELATION=DOC\nDOC_KEY=D1\nRELATION=FOLDER\nFOLDER_KEY=F1\n", 2, 1, "frmDocDetails", " Doc Details  1/1 "},
        {"RELATION=FOLDER\nFOLDER_KEY=F1\nFOLDER_NAME=Box\n", 4, 0, "frmFolderDetails", " Folder Details  1/1 "},
    };
    for (const Case &c : cases) {
        // Each pass replaces the window, so w holds for this pass only, and the box read after the
        // loop belongs to the last case.
        MainWindow &w = open(c.intf);
        EXPECT_EQ(w.tabMenu()->currentIndex(), c.tab) << c.intf;
        EXPECT_EQ(w.strip(c.tab)->currentIndex(), c.strip_tab) << c.intf;
        EXPECT_EQ(caption(c.frame).toStdString(), c.caption) << c.intf;
        // The general panel is filled whichever tab is first.
        EXPECT_TRUE(w.state().m_MainTabFilled[0]);
        EXPECT_EQ(control<QComboBox>("cmbSetupDetails(0)")->currentText().toStdString(), "First Language");
        EXPECT_TRUE(w.state().report_filled(c.tab, c.strip_tab));
    }
    EXPECT_EQ(text("txtFolderDetail(1)"), "Box");
}

// A fixed single border without a maximise box, centred on the screen
// when first shown.
TEST_F(MainWindowTest, TheWindowIsFixedAndCentred)
{
    MainWindow &w = open(kThreeItems);
    // Equal minimum and maximum sizes are what keeps the user from resizing it.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QPoint centre = w.screen()->geometry().center(), at = w.geometry().center();
    // Centres of even-sized rectangles are rounded, so two pixels of difference are allowed.
    EXPECT_LE(std::abs(at.x() - centre.x()), 2) << at.x() << " " << centre.x();
    EXPECT_LE(std::abs(at.y() - centre.y()), 2) << at.y() << " " << centre.y();
}

TEST_F(MainWindowTest, TheScrollBarStepsThroughTheItems)
{
    open(kThreeItems);
    EXPECT_EQ(caption("frmItemDetails").toStdString(), " Item Details  1/3 ");
    EXPECT_EQ(text("txtItemDetailPL(0)"), "P1");
    QScrollBar *bar = window_->scroll(1);
    step(bar, true);
    EXPECT_EQ(caption("frmItemDetails").toStdString(), " Item Details  2/3 ");
    EXPECT_EQ(text("txtItemDetailPL(1)"), "Second");
    EXPECT_EQ(text("txtItemDetailPL(4)"), "Released");
    // The first object again by the left arrow; at the start nothing moves.
    step(bar, false);
    // From 2/3 the first click reaches 1/3 and this one stays there.
    step(bar, false);
    EXPECT_EQ(caption("frmItemDetails").toStdString(), " Item Details  1/3 ");
    // The pane counts its objects from 1, as the caption does.
    EXPECT_EQ(window_->state().panes[1].shown, 1);
}

TEST_F(MainWindowTest, AFailingPendingFieldKeepsTheTabAndTheObject)
{
    MainWindow &w = open(kThreeItems);
    bool focused = false;
    // Leaves a field waiting for its check: "abc" is no whole number, so the next action must
    // refuse and call the second function to give the focus back. The check is used up by one
    // attempt, so it is set again before the scroll bar is tried.
    const auto pend = [&] {
        w.state().m_CheckKind = 1; // a whole number
        w.state().m_CheckedControl = RwCheckedField{[] { return std::string("abc"); }, [&] { focused = true; }};
    };
    pend();
    click_tab(1, 2);
    // Tab 10 is where a file with items starts. The refused tab is not filled either, so a later
    // visit still fills it.
    EXPECT_EQ(w.strip(1)->currentIndex(), 10);
    EXPECT_TRUE(focused);
    EXPECT_FALSE(ui_.boxes.empty());
    EXPECT_FALSE(w.state().m_ItemTabFilled[2]);
    // The scroll bar goes back to the object shown.
    pend();
    step(w.scroll(1), true);
    // The click had already moved the bar to 2; it has to return to 1 to agree with the caption.
    EXPECT_EQ(w.scroll(1)->value(), 1);
    EXPECT_EQ(caption("frmItemDetails").toStdString(), " Item Details  1/3 ");
    // Passed, the tab changes.
    click_tab(1, 2);
    EXPECT_EQ(w.strip(1)->currentIndex(), 2);
}

TEST_F(MainWindowTest, AReleasedDocumentShowsItsApprovalDate)
{
    // Both documents carry the same two dates and differ in status only. The odd capitals of the
    // first show that the status is compared without regard to case.
    open("RELATION=DOC\nDOC_KEY=D1\nSTATUS_SDSC=ReLeAsEd\nDATE_APPROVAL=3/15/2001\nCREATE_DATE=1/2/2000\n"
         "DOC_KEY=D2\nSTATUS_SDSC=Working\nDATE_APPROVAL=3/15/2001\nCREATE_DATE=1/2/2000\n");
    EXPECT_EQ(text("txtDocDetailPL(3)"), "3/15/2001");
    // D2 is not released, so the same box shows its creation date.
    step(window_->scroll(2), true);
    EXPECT_EQ(text("txtDocDetailPL(3)"), "1/2/2000");
}

TEST_F(MainWindowTest, FramesFollowTheTabs)
{
    MainWindow &w = open(kThreeItems);
    for (int tab = 0; tab < 11; ++tab) {
        click_tab(1, tab);
        // The additional frame belongs to these six tabs only, while the details frame is missing
        // on tab 3 alone.
        const bool bom = tab == 0 || tab == 1 || tab == 4 || tab == 5 || tab == 7 || tab == 10;
        EXPECT_EQ(w.view().visible("frmItemDetailsAdd", 0), bom) << tab;
        EXPECT_EQ(w.view().visible("frmItemDetails", 0), tab != 3) << tab;
    }
    click_tab(0, 0);
    EXPECT_FALSE(w.view().visible("frmItemDetails", 0));
    // The compare objects lie behind the compare panel.
    QWidget *compare = control("frmItemCompareBOM");
    // Qt paints siblings in the order of the children list, so the lower index lies behind.
    const QObjectList &siblings = compare->parentWidget()->children();
    EXPECT_LT(siblings.indexOf(compare), siblings.indexOf(control("frmSetupItemCBOM")));
    // Placed at the screen's resolution from twips.
    const int dpi = w.logicalDpiX();
    EXPECT_EQ(control("frmSetupItemPL")->geometry(), QRect(100 * dpi / 1440, 620 * dpi / 1440, 4550 * dpi / 1440,
                                                           3600 * dpi / 1440));
}

TEST_F(MainWindowTest, TitlesAreLockedForUsersBelowTypeTwo)
{
    // Type 1 is the last one below the limit. Two locked titles are tried against the as-built
    // one, which stays open.
    open(kThreeItems, 1);
    EXPECT_TRUE(control<QLineEdit>("txtSetupItemCL(0)")->isReadOnly());
    EXPECT_TRUE(control<QLineEdit>("txtSetupFolderHist(0)")->isReadOnly());
    EXPECT_FALSE(control<QLineEdit>("txtSetupItemASB(0)")->isReadOnly());
}

TEST_F(MainWindowTest, CustomerVariantFourHidesThePartsListWhenErrorsAreTrapped)
{
    // Set before the window is built; SetUp has already turned error trapping on. Only tab 0 goes,
    // and the view reports the same as the strip.
    rw().CustomizeCode = 4;
    MainWindow &w = open(kThreeItems);
    EXPECT_FALSE(w.strip(1)->isTabVisible(0));
    EXPECT_TRUE(w.strip(1)->isTabVisible(1));
    EXPECT_FALSE(w.view().visible("tabMenuItem.tab", 0));
}

TEST_F(MainWindowTest, OnlyTheSetupOwnerSavesTheGeneralTab)
{
    open("RELATION=USER\nUSER_NAME=other\n");
    click_tab(0, 0);
    for (const char *name : {"cmdSave", "cmdCancel", "cmdPrint(0)", "cmdPrint(1)", "cmdPrint(2)"})
        EXPECT_FALSE(control(name)->isEnabled()) << name;
    for (const char *name : {"mnuSave", "mnuUndo", "mnuPrint"})
        EXPECT_FALSE(control<QAction>(name)->isEnabled()) << name;
    // The shortcut is tried as well, since it could save without the button. Neither a success
    // message nor a changed column may result.
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(boxes_with("Succesfully Saved"), 0);
    EXPECT_EQ(stored(*rw().GlobalDb, "DV_COMPANYNAME"), "Company");
    // The lock is on the general tab, not on the user: on the next tab the same user may save.
    click_tab(0, 1);
    EXPECT_TRUE(control("cmdSave")->isEnabled());
    EXPECT_TRUE(control<QAction>("mnuSave")->isEnabled());
}

TEST_F(MainWindowTest, TheOwnerSavesAndUndoesTheGeneralSetup)
{
    open("RELATION=USER\nUSER_NAME=Quorel\n");
    click_tab(0, 0);
    QLineEdit *company = control<QLineEdit>("txtSetupDetails(0)");
    EXPECT_EQ(company->text().toStdString(), "Company");
    // Selected first, so that typing replaces the old name instead of adding to it.
    company->selectAll();
    QTest::keyClicks(company, "Acme Works");
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(last_box(), "Succesfully Saved");
    EXPECT_EQ(stored(*rw().GlobalDb, "DV_COMPANYNAME"), "Acme Works");
    // Nobody prints from the general tab.
    EXPECT_FALSE(control("cmdPrint(1)")->isEnabled());
    EXPECT_FALSE(control<QAction>("mnuPreview")->isEnabled());
    company->selectAll();
    QTest::keyClicks(company, "Changed");
    // Undo refills from the stored row, so it returns to the name just saved and not to the one
    // the window opened with.
    click("cmdCancel");
    EXPECT_EQ(company->text().toStdString(), "Acme Works");
}

TEST_F(MainWindowTest, SaveWritesTheCurrentPanelAndReportsOnlyASuccess)
{
    // Two panels storing their titles; the second one's save fails.
    const auto panel = [](const char *box, const char *column, bool fails) {
        // Builds a panel from a fill and a save function. Both capture by value, as they are
        // called long after this lambda has returned.
        return RwSetupPanel{[box, column](RwPanelView &v, frmStartState &, bool) {
                                std::map<std::string, RwValue> row;
                                std::string error;
                                (void)rw_read_setup_row(*rw().GlobalDb, &row, &error);
                                // The row's keys are in capitals while the column is named in
                                // mixed case, so the lookup needs rw_upper.
                                v.set_text(box, 0, rw_text(row[rw_upper(column)]));
                                return true;
                            },
                            [box, column, fails](RwPanelView &v) {
                                long number = 0;
                                std::string error;
                                // The failing save shows its own message and returns false, upon
                                // which the window must not report success.
                                if (fails) {
                                    mdlSysUtil::ShowMsg(rw_error_text(3021, "No current record"));
                                    return false;
                                }
                                return rw_write_setup_row(*rw().GlobalDb, {{column, v.text(box, 0)}}, &number, &error);
                            }};
    };
    // The columns must exist before the panels read them; they start without a value, which shows
    // as an empty box.
    ASSERT_TRUE(rw().GlobalDb->exec("ALTER TABLE T01_DefaultValues_DV ADD DV_ItemCLRepTitle; "
                                    "ALTER TABLE T01_DefaultValues_DV ADD DV_ItemHistRepTitle"));
    // Registered before open(), so the window finds them when it fills its tabs.
    rw_setup_panel(1, 3) = panel("txtSetupItemCL", "DV_ItemCLRepTitle", false);
    rw_setup_panel(1, 2) = panel("txtSetupItemHist", "DV_ItemHistRepTitle", true);
    open("RELATION=USER\nUSER_NAME=x\nRELATION=ITEM\nITEM_KEY=P1\n", 2);
    // Users of type 2 or more may type report titles; the as-built title is never locked.
    EXPECT_FALSE(control<QLineEdit>("txtSetupItemCL(0)")->isReadOnly());
    click_tab(1, 2);
    QTest::keyClicks(control<QLineEdit>("txtSetupItemHist(0)"), "History title");
    click_tab(1, 3);
    QTest::keyClicks(control<QLineEdit>("txtSetupItemCL(0)"), "Catalogue title");
    click("cmdSave");
    EXPECT_EQ(last_box(), "Succesfully Saved");
    EXPECT_EQ(stored(*rw().GlobalDb, "DV_ITEMCLREPTITLE"), "Catalogue title");
    // The history title was typed too, but its tab was not the current one, so nothing of it is
    // stored.
    EXPECT_EQ(stored(*rw().GlobalDb, "DV_ITEMHISTREPTITLE"), "");
    click_tab(1, 2);
    EXPECT_EQ(text("txtSetupItemHist(0)"), "History title"); // kept unsaved, not refilled
    ui_.boxes.clear();
    click("cmdSave");
    // Exactly one box: the panel's own message, with no success after it.
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(last_box(), "Error: 3021 , No current record");
    // Undo shows the stored values.
    click("cmdCancel");
    // The title was never stored, so undo empties the box.
    EXPECT_EQ(text("txtSetupItemHist(0)"), "");
}

TEST_F(MainWindowTest, AnErrorInAHandlerIsShownAndTheWindowGoesOn)
{
    int fills = 0;
    // Only the fill function is replaced: the first call throws, later ones succeed.
    rw_setup_panel(1, 5).fill = [&fills](RwPanelView &, frmStartState &, bool) -> bool {
        if (++fills == 1)
            throw std::runtime_error("Object variable not set");
        return true;
    };
    MainWindow &w = open(kThreeItems);
    click_tab(1, 5);
    // An exception without a number of its own is shown as error 5 with its text.
    EXPECT_EQ(last_box(), "Error: 5 , Object variable not set");
    EXPECT_EQ(w.strip(1)->currentIndex(), 5);
    // The tab has changed all the same, but it is not marked as filled, so the next visit tries
    // again.
    EXPECT_FALSE(w.state().m_ItemTabFilled[5]);
    // Another tab comes between, since clicking the current one changes nothing and would not fill
    // it.
    click_tab(1, 4);
    click_tab(1, 5);
    EXPECT_EQ(fills, 2);
    EXPECT_TRUE(w.state().m_ItemTabFilled[5]);
    EXPECT_TRUE(w.isVisible());
}

// The report-only preview runs from the activation and the launcher's
// button, outside any toolbar handler: its error is shown all the same.
TEST_F(MainWindowTest, AnErrorOfTheReportOnlyPreviewIsShown)
{
    rw().CmdObjectKind = 2;
    rw().CmdDocReport = 1;
    write_intf("RELATION=DOC\nDOC_KEY=D1\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    window_ = std::make_unique<MainWindow>();
    // Set before Activate(), which runs the preview. The window is not shown first, so open() is
    // not used here.
    window_->on_print = [](int) { throw std::runtime_error("Printer not ready"); };
    EXPECT_TRUE(window_->Activate());
    EXPECT_EQ(last_box(), "Error: 5 , Printer not ready");
    EXPECT_TRUE(window_->state().m_Activated);
    // The preview runs with AuthorizedObjects off; after the error it has to agree with the menu
    // entry again.
    EXPECT_EQ(rw().AuthorizedObjects, window_->findChild<QAction *>("mnuAuthObjects")->isChecked());
}

TEST_F(MainWindowTest, RefreshRereadsTheFileOnlyWhenAsked)
{
    MainWindow &w = open(kThreeItems);
    // Leaves the second object and a typed compare key behind, so that a refresh can be told from
    // none.
    step(w.scroll(1), true);
    control<QLineEdit>("txtSetupITEMCBOM(3)")->setText("P9");
    write_intf("RELATION=USER\nUSER_NAME=quorel\nRELATION=ITEM\nITEM_KEY=N1\nITEM_KEY=N2\nITEM_KEY=N3\nITEM_KEY=N4\n");
    ui_.answers = {false};
    click("cmdRefresh");
    EXPECT_EQ(ui_.questions.back(), "Do you want to refresh the Objects Details");
    // Answered with no, the window keeps its three objects although the file now holds four.
    EXPECT_EQ(caption("frmItemDetails").toStdString(), " Item Details  2/3 ");
    ui_.answers = {true};
    click("cmdRefresh");
    // Answered with yes, the count is the new one, the pane starts again at the first object and
    // the compare key is emptied.
    EXPECT_EQ(caption("frmItemDetails").toStdString(), " Item Details  1/4 ");
    EXPECT_EQ(text("txtItemDetailPL(0)"), "N1");
    EXPECT_EQ(text("txtSetupITEMCBOM(3)"), "");
}

TEST_F(MainWindowTest, AFileGoneBeforeRefreshKeepsTheObjectsAndRefusesPrinting)
{
    open(kThreeItems);
    // Removed after the window has read it, so only the refresh and the print meet the missing
    // file.
    ASSERT_EQ(::unlink((folder() + "/wrk/RepIntrf.dat").c_str()), 0);
    ui_.answers = {true};
    click("cmdRefresh");
    EXPECT_EQ(rw().IntfItemCount, 3);
    EXPECT_EQ(caption("frmItemDetails").toStdString(), " Item Details  1/3 ");
    click_tab(1, 2); // the item history needs the file
    // Clears what the refresh has shown, so the message checked below comes from the print.
    ui_.boxes.clear();
    click("cmdPrint(1)");
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(17));
}

TEST_F(MainWindowTest, CompactAsksWithNoAsTheDefault)
{
    open(kThreeItems);
    click("cmdCompactLocDB");
    EXPECT_EQ(ui_.questions.back(), "Do you want to compact Reports DB");
    // The question must offer No as its default, and no box may follow it here.
    EXPECT_TRUE(ui_.last_no_default);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MainWindowTest, AFailedCompactionKeepsTheProgramOnItsFile)
{
    open("RELATION=USER\nUSER_NAME=x\n");
    ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
    const std::string own = rw().LocalDbPath;
    // A directory of that name stands where the copy would be written, which makes the compaction
    // fail. The x is the user's name from the file.
    ASSERT_EQ(::mkdir((local_dir() + "/LocDB_x_REST.mdb").c_str(), 0700), 0); // the kept copy cannot be written
    ui_.answers = {true};
    click("cmdCompactLocDB");
    EXPECT_EQ(boxes_with("Succesfully compacted Reports DB"), 0);
    ASSERT_FALSE(ui_.boxes.empty());
    // rfind from position 0 tests the beginning of the text only; the rest depends on the failure.
    EXPECT_EQ(last_box().rfind("Error: ", 0), 0u) << last_box();
    EXPECT_TRUE(window_->isVisible());
    // The program must be left with an open database under the same path as before.
    ASSERT_TRUE(rw().LocalDb && rw().LocalDb->is_open());
    EXPECT_EQ(rw().LocalDbPath, own);
}

TEST_F(MainWindowTest, AStoredListPositionOutsideItsListSelectsTheFirstEntry)
{
    // One position lies past the end of its list and the other is NULL; both must give entry 0
    // without a message.
    ASSERT_TRUE(rw().GlobalDb->exec("UPDATE T01_DefaultValues_DV SET DV_SetupLanguage = 9, DV_ReportSize = NULL"));
    // The defaults are opened again after the update and before the window is built, so it starts
    // from the changed row.
    ASSERT_TRUE(mdlAccesDbUtil::OpenGlobalDefaults());
    open(kThreeItems);
    EXPECT_EQ(control<QComboBox>("cmbSetupDetails(0)")->currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>("cmbSetupDetails(1)")->currentIndex(), 0);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MainWindowTest, HelpOpensTheReportsTopicAndTheMenuTopicThirteen)
{
    MainWindow &w = open(kThreeItems);
    w.state().m_HelpContextId = "42";
    click("cmdHelp");
    EXPECT_EQ(w.helpContext(), "42");
    w.Help("13"); // what the menu entry runs
    EXPECT_EQ(w.helpContext(), "13");
    // Shortcuts reach only an active window. F1 gives 42 again, so the call with 13 did not
    // replace the report's own topic.
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(w.helpContext(), "42");
    EXPECT_TRUE(w.helpWindow()->isVisible());
}

// Under Xvfb with VPDM_KIT_SHOTS set: a picture of every tab of tabMenu.
TEST_F(MainWindowTest, PicturesOfTheTabs)
{
    const char *folder = std::getenv("VPDM_KIT_SHOTS");
    if (folder == nullptr || *folder == '\0')
        GTEST_SKIP() << "VPDM_KIT_SHOTS not set";
    MainWindow &w = open(kThreeItems);
    for (int tab = 0; tab < 5; ++tab) {
        click_tab(0, tab);
        // Gives reports_main_tab0.png to reports_main_tab4.png. The folder must exist, as save()
        // does not create it.
        const QString file = QString("%1/reports_main_tab%2.png").arg(folder).arg(tab);
        EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
    }
}

TEST_F(MainWindowTest, ReportOnlyModeFillsTheNamedReportBeforeItsPreview)
{
    // Kind 2 is the documents' tab and report 3 the tab of its strip that has to be filled.
    rw().CmdObjectKind = 2;
    rw().CmdDocReport = 3;
    // Each flag starts at the opposite of what is expected, so a preview that never ran fails the
    // test.
    bool filled_at_preview = false, print_all = false;
    bool authorized = true;
    write_intf("RELATION=DOC\nDOC_KEY=D1\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    window_ = std::make_unique<MainWindow>();
    window_->on_print = [&](int index) {
        // A failure here leaves only the callback, so the flags below keep their starting values
        // and the checks after it fail too.
        ASSERT_EQ(index, 1);
        filled_at_preview = window_->state().m_DocTabFilled[3];
        print_all = window_->mnuPrintAll()->isChecked();
        authorized = rw().AuthorizedObjects;
    };
    ASSERT_TRUE(window_->Activate());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(filled_at_preview);
    EXPECT_TRUE(print_all);
    EXPECT_FALSE(authorized);
    EXPECT_EQ(window_->strip(2)->currentIndex(), 3);
    // A second activation does nothing.
    filled_at_preview = false;
    // The flag was cleared just before; had the preview run again, it would be true.
    ASSERT_TRUE(window_->Activate());
    EXPECT_FALSE(filled_at_preview);
}
