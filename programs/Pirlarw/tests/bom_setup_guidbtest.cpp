// bom_setup_guidbtest.cpp - the structure-effectivity values of the "Bom
// Setup" frame kept per interface-file item, typed and chosen by key
// presses and clicks over a product database of each engine, and the
// relevant date of a revision.
#include "programs/Pirlarw/tests/gui_product_fixture.h"
#include "programs/Pirlarw/main_window.h"
#include "reports/caches.h"
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/setup/field_rules.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/report_panels.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_list_panel_view.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <tuple>
#include <memory>

namespace {

// Checks the BOM date, serial number and end item that the item pane keeps for each interface-file
// item. SetUp stores items with differing effectivity dates and fixes today's date, so that the
// expected dates are constants. Most tests call open() with an effectivity mode, which writes the
// interface file, shows the main window and goes to the tab of the frame; mode 1 enables the
// serial fields and mode 0 disables them. The others call the fill functions directly on an
// in-memory panel view. Additional product rows and report panels are put in place before the
// window opens.
class BomSetupTest : public GuiProductFixture {
protected:
    void SetUp() override
    {
        if (!open_product({"ITEM", "ITEM_PROJECT", "DOC", "DOC_PROJECT", "PROJ_CONFIG", "PROJECT", "AS_BUILT"}))
            return;
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        // Today is fixed at 15 March 2024; the dates expected below follow from it, and TearDown
        // has to release it.
        rw_pin_setup_today(20240315);
        // I1 to I4 differ in their date bounds and are traced in the first test. E1 and E2 carry
        // the end-item flag, so they alone fill the end-item lists.
        const struct {
            const char *key, *rev, *from, *thru, *end_item;
        } items[] = {
            {"I1", "A", "20240101", "2147483647", "0"}, {"I2", "A", "20240701", "2147483647", "0"},
            {"I3", "A", "20230101", "20240301", "0"},   {"I4", "A", "20230101", "-2147483647", "0"},
            {"E1", "A", "20200101", "2147483647", "1"}, {"E2", "A", "20200101", "2147483647", "1"},
        };
        for (const auto &i : items)
            put("ITEM", {{"ITEM_KEY", i.key}, {"REVISION", i.rev}, {"ITEM_NAME", std::string("Name ") + i.key},
                         {"DATE_EFF_FROM", i.from}, {"DATE_EFF_THRU", i.thru}, {"END_ITEM_FLG", i.end_item},
                         {"STATUS", "1"}, {"CREATE_DATE", "20200101"}});
        rw().CmdObjectKind = -1;
        rw().ErrorTrapping = true;
    }
    // The window goes first, while the panels and the data it was built on still exist. Releasing
    // the fixed date keeps it from reaching tests that run later in the same process.
    void TearDown() override
    {
        window_.reset();
        rw_clear_setup_panels();
        rw_pin_setup_today(std::nullopt);
        RwProductFixture::TearDown();
    }
    MainWindow &open(const char *mode)
    {
        // The mode is read from the project's configuration, so this row must be stored before the
        // window is activated.
        put("PROJ_CONFIG", {{"PROJECT_ID", "PC"}, {"PREF_NAME", "EFFE_MODE"}, {"PREF_VALUE", mode}});
        // I1 and I2 become the records ITEM1 and ITEM2, and the scroll bar steps through them in
        // this order.
        write_intf("RELATION=USER\nUSER_NAME=ann\nRELATION=PROJ\nPROJECT_ID=PC\nRELATION=ITEM\n"
                   "ITEM_KEY=I1\nREVISION=A\nITEM_KEY=I2\nREVISION=A\n");
        EXPECT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        window_ = std::make_unique<MainWindow>();
        window_->show();
        EXPECT_TRUE(window_->Activate());
        // Tab 4 of the item strip shows the frame with the txtSetupItemIBOM boxes.
        QTest::mouseClick(window_->strip(1)->tabButton(4), Qt::LeftButton);
        return *window_;
    }
    template <class W = QWidget>
    W *control(const char *name) const
    {
        W *w = window_->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string text(const char *box) const { return control<QLineEdit>(box)->text().toStdString(); }
    void type(const char *box, const char *t)
    {
        auto *b = control<QLineEdit>(box);
        // The click gives the box the focus. The old text is then removed by a key press rather
        // than by setText, so the box sees what it would see from a user.
        QTest::mouseClick(b, Qt::LeftButton);
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        QTest::keyClicks(b, t);
    }
    // The details scroll bar's right or left arrow.
    void step(bool right)
    {
        QScrollBar *bar = window_->scroll(1);
        // Three pixels inside either end of the bar is within its arrow button, so one click moves
        // by one item.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(right ? bar->width() - 3 : 3, bar->height() / 2));
    }

    std::unique_ptr<MainWindow> window_;
};

} // namespace

TEST_F(BomSetupTest, TheRelevantDateComparesTheBoundsAsNumbers)
{
    // With today at 20240315: I1 is in effect and gives today; I2 starts later and gives its
    // start, 20240701; I3 ended on 20240301 and gives the day before that, 20240229 in a leap
    // year. The negative upper bound of I4 does not count as an end that has passed, so it gives
    // today. NONE is not stored and gives an empty text.
    const struct {
        const char *key;
        long want; // 0: empty
    } cases[] = {{"I1", 20240315}, {"I2", 20240701}, {"I3", 20240229}, {"I4", 20240315}, {"NONE", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(frmStart::GetRelevantDate(c.key, "A"), c.want == 0 ? "" : rw_short_date_of(c.want)) << c.key;
    // An item that is not found is no error: the empty date comes without a message box.
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(BomSetupTest, EachItemKeepsItsBomDateSerialNumberAndEndItem)
{
    open("1");
    ASSERT_EQ(window_->state().panes[1].shown, 1);
    EXPECT_TRUE(control("txtSetupItemIBOM(4)")->isEnabled());
    auto *end_item = control<QComboBox>("cmbDbItemDetailAdd(0)");
    ASSERT_TRUE(end_item->isEnabled());
    // Only E1 and E2 have the end-item flag; I1 to I4 must stay out of the list.
    ASSERT_EQ(end_item->count(), 2);
    EXPECT_EQ(end_item->itemText(0).toStdString(), "E1 - Name E1");
    // Before anything is typed the box shows the relevant date of I1, which is today.
    EXPECT_EQ(text("txtSetupItemIBOM(3)"), rw_short_date_of(20240315));
    type("txtSetupItemIBOM(3)", "01/01/2020");
    type("txtSetupItemIBOM(4)", "77");
    QTest::keyClick(control("txtSetupItemIBOM(4)"), Qt::Key_Tab); // on to the end-item list
    // Shows that the Tab key leads from the serial number to the end-item list, so that the next
    // key press reaches that list.
    ASSERT_TRUE(end_item->hasFocus());
    QTest::keyClick(end_item, Qt::Key_Down);
    EXPECT_EQ(end_item->currentIndex(), 1);
    step(true);
    ASSERT_EQ(window_->state().panes[1].shown, 2);
    // I2 starts with its own relevant date, an empty serial number and the first end item; nothing
    // typed for I1 carries over.
    EXPECT_EQ(text("txtSetupItemIBOM(3)"), rw_short_date_of(20240701));
    EXPECT_EQ(text("txtSetupItemIBOM(4)"), "");
    EXPECT_EQ(end_item->currentIndex(), 0);
    step(false);
    ASSERT_EQ(window_->state().panes[1].shown, 1);
    // Back on I1 the typed date replaces the relevant date, so a kept value goes before the
    // calculated one.
    EXPECT_EQ(text("txtSetupItemIBOM(3)"), "01/01/2020");
    EXPECT_EQ(text("txtSetupItemIBOM(4)"), "77");
    EXPECT_EQ(end_item->currentIndex(), 1);
}

// The position kept for an item comes back when the item is shown again:
// none chosen (-1) as none, one the list does not hold as its first entry.
TEST_F(BomSetupTest, TheKeptEndItemPositionIsSelectedAgain)
{
    open("1");
    RwListPanelView view;
    // Box 0 holds the key and box 2 the revision of the item; the fill reads them from the view,
    // as it would from the window.
    view.set_text("txtItemDetailPL", 0, "I1");
    view.set_text("txtItemDetailPL", 2, "A");
    frmStartState state;
    const struct {
        // The list has the positions 0 and 1. Nothing kept, a position past the end such as 2, a
        // negative one other than -1, and text that is no number all fall back to 0.
        const char *kept;
        int selected;
    } cases[] = {{"", 0}, {"1", 1}, {"-1", -1}, {"2", 0}, {"-2", 0}, {"E2", 0}};
    for (const auto &c : cases) {
        // The value is stored in ITEM1, the record of position 1, which the fill is called with.
        ASSERT_TRUE(mdlIntfFileUtil::SetIntfValue("ITEM1", "MY_ITEM_ENDITEM", c.kept));
        frmStart::FillDetailsItemAdd(view, state, 1);
        const RwMemoryList &end_items = view.lists["cmbDbItemDetailAdd(0)"];
        // The view is reused in every round, so a count of 2 also shows that a fill replaces the
        // entries instead of adding to them.
        ASSERT_EQ(end_items.count(), 2) << last_box();
        EXPECT_EQ(end_items.selected(), c.selected) << c.kept;
    }
}

// A refresh that leaves no items empties every box of the item pane, the
// date and project the product database gave the item shown before too, and
// the "Bom Setup" frame forgets the BOM date and serial number typed for it.
TEST_F(BomSetupTest, AFileWithoutItemsEmptiesTheWholePane)
{
    // Stored before the window opens, so that the first showing of I1 already finds its project.
    put("ITEM_PROJECT", {{"ITEM_KEY", "I1"}, {"PROJECT_ID", "PC"}, {"ZZ_OWNER", "1"}});
    open("1");
    ASSERT_FALSE(text("txtItemDetailPL(3)").empty());
    EXPECT_EQ(text("txtItemDetailPL(5)"), "PC"); // the fixed-width id without its padding
    type("txtSetupItemIBOM(3)", "01/01/2020");
    type("txtSetupItemIBOM(4)", "77");
    // The new file names a document and no item, so the refresh leaves the item pane with nothing
    // to show.
    write_intf("RELATION=USER\nUSER_NAME=ann\nRELATION=PROJ\nPROJECT_ID=PC\nRELATION=DOC\nDOC_KEY=D1\n");
    // The refresh asks a yes-or-no question; this is the prepared answer yes.
    ui_.answers = {true};
    QTest::mouseClick(control("cmdRefresh"), Qt::LeftButton);
    // The item tab is made current again before its boxes are read, whichever tab the refresh has
    // left in front.
    QTest::mouseClick(window_->tabMenu()->tabButton(1), Qt::LeftButton);
    ASSERT_EQ(window_->tabMenu()->currentIndex(), 1);
    EXPECT_EQ(control<QGroupBox>("frmItemDetails")->title().toStdString(), " Item Details  0/0 ");
    for (int box = 0; box <= 5; ++box)
        EXPECT_EQ(text(("txtItemDetailPL(" + std::to_string(box) + ")").c_str()), "") << box;
    EXPECT_EQ(text("txtSetupItemIBOM(3)"), rw_short_date_of(20240315)); // today, as for an item not found
    EXPECT_EQ(text("txtSetupItemIBOM(4)"), "");
}

// The document pane's project, like the item's, is the link table's
// fixed-width id without its padding, and is kept so for the next showing.
TEST_F(BomSetupTest, TheDocumentPaneShowsItsProjectUnpadded)
{
    put("DOC", {{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DOC_NAME", "Plan"}});
    put("DOC_PROJECT", {{"DOC_KEY", "D1"}, {"PROJECT_ID", "PC"}});
    write_intf("RELATION=USER\nUSER_NAME=ann\nRELATION=DOC\nDOC_KEY=D1\nREVISION=A\n");
    // No window is opened here: reading the file creates the record DOC1, and the fill works on
    // the in-memory view.
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    RwListPanelView view;
    view.set_text("txtDocDetailPL", 0, "D1");
    view.set_text("txtDocDetailPL", 2, "A");
    frmStart::FillDetailsDocAdd(view, 1);
    EXPECT_EQ(view.text("txtDocDetailPL", 5), "PC") << last_box();
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("DOC1", "MY_DOC_PROJECTID"), "PC");
}

// On the as-built tab each item brought in by the scroll bar refills the
// serial-number list with its own serial numbers.
TEST_F(BomSetupTest, SteppingOnTheAsBuiltTabRefillsTheSerialNumbers)
{
    // I1 has one serial number and I2 has two, so the list differs in length and content after
    // each step.
    for (const auto &[id, serial, item] :
         {std::tuple{"1", "S-11", "I1"}, std::tuple{"2", "S-21", "I2"}, std::tuple{"3", "S-22", "I2"}})
        put("AS_BUILT", {{"ZZ_ID", id}, {"SERIAL_NO", serial}, {"CHILD_ITEM", item}, {"CHILD_REVISION", "A"}});
    // The report panels are registered before open() builds the window.
    rw_register_report_panels();
    open("1");
    ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb()); // the panels' stored settings
    QTest::mouseClick(window_->strip(1)->tabButton(8), Qt::LeftButton);
    ASSERT_EQ(window_->strip(1)->currentIndex(), 8);
    auto *serials = control<QComboBox>("cmbSetupItemASB(2)");
    // Joins the entries in list order, without padding, so one comparison checks number, order and
    // content.
    const auto listed = [serials] {
        std::string all;
        for (int i = 0; i < serials->count(); ++i)
            all += (i > 0 ? "," : "") + rw_trim(serials->itemText(i).toStdString());
        return all;
    };
    // Going forward and back shows that the list is replaced each time: S-11 must not remain
    // beside the numbers of I2, nor they beside S-11.
    step(true);
    ASSERT_EQ(window_->state().panes[1].shown, 2);
    EXPECT_EQ(listed(), "S-21,S-22") << last_box();
    step(false);
    ASSERT_EQ(window_->state().panes[1].shown, 1);
    EXPECT_EQ(listed(), "S-11") << last_box();
}

TEST_F(BomSetupTest, OtherModesDisableAndEmptyTheSerialFields)
{
    rw_register_report_panels();
    open("0");
    ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb()); // the panels' stored settings
    EXPECT_FALSE(control("txtSetupItemIBOM(4)")->isEnabled());
    EXPECT_FALSE(control("cmbDbItemDetailAdd(0)")->isEnabled());
    // The end items exist in the database in this mode too, so the empty list comes from the mode
    // and not from a lack of data.
    EXPECT_EQ(control<QComboBox>("cmbDbItemDetailAdd(0)")->count(), 0);
    QTest::mouseClick(window_->strip(1)->tabButton(6), Qt::LeftButton); // the compare rows
    // The two compared sides have an end-item list each, and both follow the mode.
    for (const char *list : {"cmbDbItemDetailAdd(1)", "cmbDbItemDetailAdd(2)"}) {
        EXPECT_FALSE(control(list)->isEnabled()) << list;
        EXPECT_EQ(control<QComboBox>(list)->count(), 0) << list;
    }
}

TEST_F(BomSetupTest, TheCompareRowsListTheEndItemsInSerialMode)
{
    rw_register_report_panels();
    open("1");
    ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb()); // the panels' stored settings
    QTest::mouseClick(window_->strip(1)->tabButton(6), Qt::LeftButton);
    ASSERT_EQ(window_->strip(1)->currentIndex(), 6);
    for (const char *list : {"cmbDbItemDetailAdd(1)", "cmbDbItemDetailAdd(2)"}) {
        auto *end_items = control<QComboBox>(list);
        // The count is asserted before the entries are read, so a failed fill stops here with its
        // last message.
        ASSERT_EQ(end_items->count(), 2) << list << " " << last_box();
        EXPECT_EQ(end_items->itemText(0).toStdString(), "E1 - Name E1") << list;
        EXPECT_EQ(end_items->itemText(1).toStdString(), "E2 - Name E2") << list;
        EXPECT_EQ(end_items->currentIndex(), 0) << list;
    }
    // Both BOM dates start at today.
    EXPECT_EQ(text("txtSetupITEMCBOM(5)"), rw_short_date_of(20240315));
    EXPECT_EQ(text("txtSetupITEMCBOM(8)"), rw_short_date_of(20240315));
}

TEST_F(BomSetupTest, TheAsBuiltSerialNumbersAreThoseOfTheItemShown)
{
    // S-2 is stored before S-1 and must stay before it, so the list is not in ascending order. The
    // row with an empty serial number is left out, and S-9 belongs to I2.
    for (const auto &[id, serial, item] : {std::tuple{"1", "S-2", "I1"}, std::tuple{"2", "S-1", "I1"},
                                          std::tuple{"3", "", "I1"}, std::tuple{"4", "S-9", "I2"}})
        put("AS_BUILT", {{"ZZ_ID", id}, {"SERIAL_NO", serial}, {"CHILD_ITEM", item}, {"CHILD_REVISION", "A"}});
    RwListPanelView view;
    // The trailing blank stands for a padded key; it must still find the rows stored for I1.
    view.set_text("txtItemDetailPL", 0, "I1 ");
    view.set_text("txtItemDetailPL", 2, "A");
    frmStart::FillASB_SerialNumber(view);
    const RwMemoryList &serials = view.lists["cmbSetupItemASB(2)"];
    ASSERT_EQ(serials.count(), 2) << last_box();
    EXPECT_EQ(rw_trim(serials.text(0)) + "," + rw_trim(serials.text(1)), "S-2,S-1");
    EXPECT_EQ(serials.selected(), 0);
    // No version: the list keeps what it holds.
    view.set_text("txtItemDetailPL", 2, " ");
    // A blank version ends the fill before the list is touched, so the two entries from the first
    // call remain.
    frmStart::FillASB_SerialNumber(view);
    EXPECT_EQ(view.lists["cmbSetupItemASB(2)"].count(), 2);
}
