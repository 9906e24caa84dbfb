// catalogue_guidbtest.cpp - the catalogue panels and the selection dialog
// over a product database of each engine, driven by clicks and key presses:
// projects chosen and saved, a save that fails part-way, the group-by
// entry hiding the range, the variants' extra fields, and the dialog's
// column limits, empty choices and moves.
#include "programs/Pirlarw/tests/gui_product_fixture.h"
#include "programs/Pirlarw/main_window.h"
#include "programs/Pirlarw/selection_dialog.h"
#include "programs/Pirlarw/tests/list_entries.h"
#include "reports/caches.h"
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/setup/catalogue_panels.h"
#include "reports/setup/criteria.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/field_rules.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <memory>

namespace {

using rwguitest::dclick;
using rwguitest::pick;

// Fixture for tests that drive the main window by clicks and keys. SetUp fills the product
// database and the process-wide state of rw() and rw_criteria(), open() builds the window, and the
// helpers find widgets by object name. Since that state outlives a window, TearDown resets the
// criteria, the hook and the panels.
class CatalogueTest : public GuiProductFixture {
protected:
    void SetUp() override
    {
        if (!open_product({"ITEM", "ITEM_PROJECT", "DOC", "DOC_PROJECT", "PROJECT", "USER_PROJECT", "ZZ_UDCDTYPE"}))
            return;
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        // Inserted out of order, so a sorted project list in the dialog cannot come from the order
        // of insertion.
        for (const char *p : {"P2", "P4", "P3", "P1"})
            put("PROJECT", {{"PROJECT_ID", p}});
        for (const auto &[id, text] : std::vector<std::pair<const char *, const char *>>{{"1", "Released"}, {"2", "Draft"}})
            put("ZZ_UDCDTYPE", {{"TYPE_NAME", "UNCH_STATUS"}, {"SHORT_DESCR", text}, {"VALUE_ID", id}, {"ORDER_NO", "1"}});
        write_intf("RELATION=USER\nUSER_NAME=ann\nRELATION=ITEM\nITEM_KEY=I1\nREVISION=A\n"
                   "RELATION=DOC\nDOC_KEY=D1\nREVISION=A\nRELATION=EO\nEO_ID=E1\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        rw().CmdObjectKind = -1;
        rw().ErrorTrapping = true;
        rw_reset_criteria();
        rw_register_catalogue_panels();
        // Opened before any window exists, because tests write default rows through LocalDb ahead
        // of open() and criteria_rows() reads them back.
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
    }
    void TearDown() override
    {
        // The window goes first, while the panels, criteria and databases it was working with
        // still exist.
        window_.reset();
        // The hook set by with_dialog() captures that call's locals by reference and stays set
        // after it returns, so it must not survive into another test.
        rw_set_select_dialog_hook({});
        rw_clear_setup_panels();
        rw_reset_criteria();
        RwProductFixture::TearDown();
    }
    // Must run before control(), text() or click_tab(), which use window_. The user type is set
    // ahead of Activate(). On a second call the new window would be built before the old one is
    // destroyed, so a test that imitates a restart resets window_ first.
    MainWindow &open(int user_type = 7)
    {
        window_ = std::make_unique<MainWindow>();
        rw().UserType = user_type;
        window_->show();
        // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(window_->Activate());
        return *window_;
    }
    // Searches all descendants for both object name and type; the index in a name such as
    // "txtSetupItemCL(4)" is plain text. A miss records a failure but does not stop the test, and
    // null is returned.
    template <class W = QWidget>
    W *control(QWidget *in, const QString &name) const
    {
        W *w = in->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template <class W = QWidget>
    W *control(const QString &name) const
    {
        return control<W>(window_.get(), name);
    }
    std::string text(const char *box) const { return control<QLineEdit>(box)->text().toStdString(); }
    // Strip 0 switches between the object kinds and strips 1, 2 and 3 hold the tabs of items,
    // documents and EOs. So click_tab(0, 2) followed by click_tab(2, 1) reaches the document
    // catalogue. A fresh window takes click_tab(1, 3) directly.
    void click_tab(int kind, int tab) { QTest::mouseClick(window_->strip(kind)->tabButton(tab), Qt::LeftButton); }
    void click(QWidget *in, const char *button) { QTest::mouseClick(control<QAbstractButton>(in, button), Qt::LeftButton); }
    // Keeps the list's row order, so comparing the result with a vector checks sorting as well as
    // content.
    static std::vector<std::string> entries(QListWidget *list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(rw_trim(list->item(i)->text().toStdString())); // project ids come blank-padded
        return out;
    }
    // Opens the dialog by the "..." button and runs `steps` in it.
    void with_dialog(const char *button, std::function<void(frmSelectList &)> steps)
    {
        // Proves that the dialog opened. Without it, a button that did nothing would skip the
        // expectations inside the steps and the test would still pass.
        bool ran = false;
        rw_set_select_dialog_hook([&](frmSelectList &d) {
            ran = true;
            steps(d);
            // Steps may end with the dialog still up, for example after a refused OK; cancelling
            // closes it and leaves the criteria as they were.
            if (d.isVisible())
                click(&d, "cmdCancel");
        });
        QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
        EXPECT_TRUE(ran) << button;
    }
    // Returns one string per stored row of a group, as main id/sub id/description/item id. The
    // first project chosen in group 2 reads "0/1/P1/NULL": the blank padding is trimmed and a null
    // item id is spelled out.
    std::vector<std::string> criteria_rows(int group)
    {
        RwRows r;
        EXPECT_TRUE(rw().LocalDb->query("SELECT DV_MainID, DV_SubID, DV_Description, DV_ItemID FROM "
                                        "T02_DefaultValues_DV WHERE DV_GroupID = ? ORDER BY DV_MainID, DV_SubID",
                                        {std::to_string(group)}, &r));
        std::vector<std::string> out;
        for (const auto &row : r.rows)
            out.push_back(rw_text(row[0]) + "/" + rw_text(row[1]) + "/" + rw_trim(rw_text(row[2])) + "/" +
                          (row[3] ? *row[3] : std::string("NULL")));
        return out;
    }
    // Counts exact matches over all boxes recorded since the list was last cleared, not just the
    // latest one.
    int boxes_with(const std::string &t) const
    {
        int n = 0;
        for (const ShownBox &b : ui_.boxes)
            n += b.text == t ? 1 : 0;
        return n;
    }

    std::unique_ptr<MainWindow> window_;
};

} // namespace

TEST_F(CatalogueTest, ProjectsChosenAndSavedComeBackSorted)
{
    open();
    click_tab(1, 3);
    EXPECT_EQ(text("txtSetupItemCL(4)"), "All");
    EXPECT_EQ(control<QLabel>("lblSetupItemCL(4)")->text().toStdString(), "From Item ID:");
    with_dialog("cmdSetupItemCL(0)", [&](frmSelectList &d) {
        click(&d, "cmdRemoveAll"); // every project was chosen ("All")
        EXPECT_EQ(d.windowTitle().toStdString(), "Select Projects");
        EXPECT_EQ(entries(d.lstDB()), (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
        // Added as P3, P1, P2 and expected as P1, P2, P3: the chosen list sorts by itself, and a
        // double-click adds just as cmdAdd does.
        pick(d.lstDB(), "P3");
        click(&d, "cmdAdd");
        pick(d.lstDB(), "P1");
        click(&d, "cmdAdd");
        dclick(d.lstDB(), "P2");
        EXPECT_EQ(entries(d.chosen()), (std::vector<std::string>{"P1", "P2", "P3"}));
        click(&d, "cmdOK");
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(text("txtSetupItemCL(4)"), "P1, P2, P3");
    // A row of another group, planted to show that saving this panel replaces the rows of group 2
    // and leaves group 1 alone.
    ASSERT_TRUE(rw().LocalDb->exec("INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, "
                                   "DV_Description) VALUES (0, 1, 1, 'other panel')"));
    QTest::mouseClick(control<QToolButton>("cmdSave"), Qt::LeftButton);
    EXPECT_EQ(last_box(), "Succesfully Saved");
    // Each main id is one selection of the panel. Sub id 0 is its header row and the chosen
    // entries count up from 1, so the three projects give 0/1 to 0/3, while the five untouched
    // selections store a header alone.
    EXPECT_EQ(criteria_rows(2), (std::vector<std::string>{"0/0//NULL", "0/1/P1/NULL", "0/2/P2/NULL", "0/3/P3/NULL",
                                                          "1/0//NULL", "2/0//NULL", "3/0//NULL", "4/0//NULL",
                                                          "5/0//NULL"}));
    EXPECT_EQ(criteria_rows(1), std::vector<std::string>{"0/1/other panel/NULL"});

    // A write failing part-way leaves everything stored as it was.
    const std::vector<std::string> before = criteria_rows(2);
    // The trigger refuses the second project, when other rows of the save can already be written.
    // ABORT undoes just the failing statement, so the old rows come back only if the whole save is
    // rolled back.
    ASSERT_TRUE(rw().LocalDb->exec("CREATE TRIGGER refuse_third BEFORE INSERT ON T02_DefaultValues_DV "
                                   "WHEN NEW.DV_SubID = 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The title is stored in T01, the selections in T02. Changing it shows that the failed save
    // leaves both tables untouched.
    QTest::keyClicks(control<QLineEdit>("txtSetupItemCL(0)"), "New title");
    // The box of the first, successful save is still recorded and would be counted below.
    ui_.boxes.clear();
    QTest::mouseClick(control<QToolButton>("cmdSave"), Qt::LeftButton);
    EXPECT_EQ(boxes_with("Succesfully Saved"), 0);
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(last_box().rfind("Error: ", 0), 0u) << last_box();
    EXPECT_EQ(criteria_rows(2), before);
    RwRows title;
    ASSERT_TRUE(rw().LocalDb->query("SELECT DV_ItemCLRepTitle FROM T01_DefaultValues_DV WHERE DV_PrimaryKey = 1", {},
                                    &title));
    EXPECT_EQ(rw_text(title.rows.at(0).at(0)), "");
}

TEST_F(CatalogueTest, AProjectTheUserNoLongerSeesIsLeftOutOnOkAndKeptOnCancel)
{
    // Stored before open() so that the panel loads it. The header row has neither All nor None
    // set, P2 carries its blank padding, and GONE has no row in PROJECT.
    ASSERT_TRUE(rw().LocalDb->exec("INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, DV_All, DV_None, "
                                   "DV_Description) VALUES (0, 2, 0, 0, 0, NULL), (0, 2, 1, 0, 0, 'P2             '), "
                                   "(0, 2, 2, 0, 0, 'GONE')"));
    open();
    click_tab(1, 3);
    EXPECT_EQ(text("txtSetupItemCL(4)"), "P2, GONE");
    with_dialog("cmdSetupItemCL(0)", [&](frmSelectList &d) {
        EXPECT_EQ(entries(d.chosen()), std::vector<std::string>{"P2"});
        click(&d, "cmdCancel");
    });
    EXPECT_EQ(text("txtSetupItemCL(4)"), "P2, GONE");
    // Opening the dialog dropped GONE from its own list only; after Cancel the criteria still
    // count two projects.
    EXPECT_EQ(rw_criteria().ItemSelDb[0].count, 2);
    // OK without any change still writes the dialog's list back, so the selection shrinks from
    // "P2, GONE" to "P2".
    with_dialog("cmdSetupItemCL(0)", [&](frmSelectList &d) { click(&d, "cmdOK"); });
    EXPECT_EQ(text("txtSetupItemCL(4)"), "P2");
}

TEST_F(CatalogueTest, TheDialogsLimitsAndEmptyChoices)
{
    open();
    click_tab(1, 3);
    // Seven optional columns are one too many for the item catalogue.
    with_dialog("cmdSetupItemCL(3)", [&](frmSelectList &d) {
        // Columns use the unsorted list, because the order in which they are added is kept; the
        // dialog shows one of its two lists at a time.
        EXPECT_TRUE(d.findChild<QListWidget *>("lstSelectNotSorted")->isVisible());
        EXPECT_FALSE(d.findChild<QListWidget *>("lstSelectSorted")->isVisible());
        click(&d, "cmdRemoveAll"); // every column was chosen ("All")
        for (const char *c : {"Status", "Author", "Unit", "Item Type", "Create Date", "Approval Date", "Search Key 1"})
            dclick(d.lstDB(), c);
        EXPECT_EQ(entries(d.chosen()).front(), "Status"); // the order of adding
        click(&d, "cmdOK");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(last_box(), "You can't select more then 6 optional columns!");
        // Taking the seventh column out leaves six, the most that OK accepts here.
        pick(d.chosen(), "Search Key 1");
        click(&d, "cmdRemove");
        click(&d, "cmdOK");
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(text("txtSetupItemCL(8)"), "Status, Author, Unit, Item Type, Create Date, Approval Date");
    // Nothing chosen: "None".
    with_dialog("cmdSetupItemCL(3)", [&](frmSelectList &d) {
        EXPECT_EQ(entries(d.chosen()).front(), "Status"); // reopened in the order chosen
        click(&d, "cmdRemoveAll");
        click(&d, "cmdOK");
    });
    EXPECT_EQ(text("txtSetupItemCL(8)"), "None");
    // An empty choice is held as -1, not as a count of 0.
    EXPECT_EQ(rw_criteria().ItemSelDb[3].count, -1);
    // Every status chosen: "All"; no project chosen: refused.
    with_dialog("cmdSetupItemCL(1)", [&](frmSelectList &d) {
        click(&d, "cmdAddAll");
        click(&d, "cmdOK");
    });
    EXPECT_EQ(text("txtSetupItemCL(5)"), "All");
    with_dialog("cmdSetupItemCL(0)", [&](frmSelectList &d) {
        click(&d, "cmdRemoveAll");
        ui_.boxes.clear();
        click(&d, "cmdOK");
        EXPECT_EQ(last_box(), "You must select at least one Project!");
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(text("txtSetupItemCL(4)"), "All");
}

TEST_F(CatalogueTest, GroupByAndVariantsShapeThePanels)
{
    // The variant must be set before the lists are loaded and the window is opened, as SetUp has
    // already loaded them once without it.
    rw().CustomizeCode = 3;
    ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists()); // the variant's language is read with the lists
    open();
    click_tab(1, 3);
    // The group-by entry "Project" (id 2) hides the range, "ID" shows it.
    auto *group = control<QComboBox>("cmbSetupItemCL(1)");
    ASSERT_EQ(group->currentText().toStdString(), "ID");
    QTest::mouseClick(control<QLineEdit>("txtSetupItemCL(2)"), Qt::LeftButton);
    group->setFocus(Qt::TabFocusReason);
    QTest::keyClick(group, Qt::Key_Down);
    EXPECT_EQ(group->currentText().toStdString(), "Project");
    EXPECT_FALSE(control<QLineEdit>("txtSetupItemCL(2)")->isVisible());
    EXPECT_FALSE(control<QLabel>("lblSetupItemCL(5)")->isVisible());
    QTest::keyClick(group, Qt::Key_Up);
    EXPECT_TRUE(control<QLineEdit>("txtSetupItemCL(3)")->isVisible());
    EXPECT_EQ(control<QLabel>("lblSetupItemCL(4)")->text().toStdString(), "From Item ID:");
    // isVisible() is also false for a widget on a tab that is not showing, so each panel is
    // brought to the front before its fields are checked.
    click_tab(0, 2);
    click_tab(2, 1);
    EXPECT_TRUE(control<QLineEdit>("txtSetupDocCL(13)")->isVisible());
    EXPECT_TRUE(control<QLabel>("lblSetupDocCL(16)")->isVisible());
    click_tab(0, 3);
    click_tab(3, 1);
    EXPECT_FALSE(control<QLineEdit>("txtSetupEOCL(9)")->isVisible());
}

TEST_F(CatalogueTest, TheEoPanelKeepsItsFirstIdAcrossARestart)
{
    rw().CustomizeCode = 2;
    ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
    open();
    click_tab(0, 3);
    click_tab(3, 1);
    EXPECT_TRUE(control<QLabel>("lblSetupEOCL(22)")->isVisible());
    EXPECT_EQ(control<QLabel>("lblSetupEOCL(22)")->text().toStdString(), "Change Aim:");
    QTest::keyClicks(control<QLineEdit>("txtSetupEOCL(2)"), "E100");
    QTest::keyClicks(control<QLineEdit>("txtSetupEOCL(3)"), "E900");
    QTest::mouseClick(control<QToolButton>("cmdSave"), Qt::LeftButton);
    EXPECT_EQ(last_box(), "Succesfully Saved");
    // Dropping both the window and the criteria in memory means that what the next window shows
    // must come from the saved defaults.
    window_.reset();
    rw_reset_criteria();
    open();
    click_tab(0, 3);
    click_tab(3, 1);
    EXPECT_EQ(text("txtSetupEOCL(2)"), "E100");
    // The second id was typed and saved along with the first, yet the reopened panel is expected
    // to show it empty.
    EXPECT_EQ(text("txtSetupEOCL(3)"), "");
}

TEST_F(CatalogueTest, PicturesOfTheCataloguesAndTheDialog)
{
    const char *folder = std::getenv("VPDM_KIT_SHOTS");
    // Pictures are written on request only; an unset or empty variable skips the test.
    if (folder == nullptr || *folder == '\0')
        GTEST_SKIP() << "VPDM_KIT_SHOTS not set";
    open();
    const std::pair<int, int> tabs[] = {{1, 3}, {2, 1}, {3, 1}};
    for (const auto &[kind, tab] : tabs) {
        click_tab(0, kind);
        click_tab(kind, tab);
        const QString file = QString("%1/reports_catalogue_%2.png").arg(folder).arg(kind);
        EXPECT_TRUE(window_->grab().save(file)) << file.toStdString();
    }
    // The loop ends on the EO panel, so the item panel has to be shown again before its button can
    // be clicked.
    click_tab(0, 1);
    click_tab(1, 3);
    with_dialog("cmdSetupItemCL(1)", [&](frmSelectList &d) {
        // Moving Draft out leaves an entry on both sides of the dialog for the picture;
        // with_dialog() then cancels the change.
        pick(d.chosen(), "Draft");
        click(&d, "cmdRemove");
        const QString file = QString("%1/reports_select_dialog.png").arg(folder);
        EXPECT_TRUE(d.grab().save(file)) << file.toStdString();
    });
}
