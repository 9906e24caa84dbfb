// report_panels_guitest.cpp - the report panels of the main window driven
// by clicks and keys: fill on the first showing and Undo, Save into the
// user's setup row, the captions in either language, the Tab key's cycle
// and the help key per report.
#include "programs/Pirlarw/main_window.h"
#include "programs/Pirlarw/tab_strip.h"
#include "reports/caches.h"
#include "reports/intf_file.h"
#include "reports/mainwindow/captions.h"
#include "reports/mainwindow/tab_order.h"
#include "reports/rw_state.h"
#include "reports/setup/field_rules.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/report_panels.h"
#include "reports/setup/setup_row.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Drives a real MainWindow with mouse and key events and checks what its report panels show and
// what cmdSave puts in the user's database row. Tests call open(), which prepares an interface
// file and a local database when none is open, then click tabs by kind: 0 is the main strip, 1 to
// 4 are the strips below it. Controls are found by object name, as in "txtSetupItemPL(1)". The
// settings live in the global rw(), so tests change them before the window is built, and TearDown
// destroys the window before the panels and the base fixture go.
const char *const kItemAndDoc = "RELATION=USER\nUSER_NAME=%s\nRELATION=ITEM\nITEM_KEY=P1\nREVISION=A\n"
                                "ITEM_KEY=P2\nREVISION=B\nRELATION=DOC\nDOC_KEY=D1\nRELATION=EO\nEO_ID=E1\n"
                                "RELATION=FOLDER\nFOLDER_KEY=F1\n";

// The fixture owns one window through window_. open() builds the new window before the assignment
// destroys the old one, so a test that opens twice resets window_ first to keep the two from
// living side by side.
class ReportPanelsGuiTest : public RwFixture {
protected:
    void SetUp() override
    {
        rw_test_app();
        RwFixture::SetUp();
        // An ASSERT that fails in the base class only leaves the base SetUp, so the failure has to
        // be asked for here before the rest builds on it.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        rw().CmdObjectKind = -1;
        rw().ErrorTrapping = true;
        rw().ProjectData.ProjDataLoaded = true;
        rw().ProjectData.EffectMode = 0;
        rw_register_report_panels();
    }
    void TearDown() override
    {
        // The window goes first, while the panels and the database it works with are still there.
        window_.reset();
        rw_clear_setup_panels();
        RwFixture::TearDown();
    }
    // The interface file of that user and the user's report database.
    void prepare(const std::string &user = "quorel")
    {
        // The pattern never goes through printf: the one "%s" in it is found and its two
        // characters are replaced, so "quorel" gives the line USER_NAME=quorel.
        std::string intf = kItemAndDoc;
        intf.replace(intf.find("%s"), 2, user);
        write_intf(intf);
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
    }
    MainWindow &open(const std::string &user = "quorel")
    {
        // The user name counts only when no local database is open. A test that wants another user
        // in the same run must call prepare() itself first, or open() keeps the interface file
        // already read.
        if (!rw().LocalDb || !rw().LocalDb->is_open())
            prepare(user);
        window_ = std::make_unique<MainWindow>();
        window_->show();
        // The checks here are EXPECT and not ASSERT because an ASSERT returns without a value,
        // which a function returning a reference can't do.
        EXPECT_TRUE(window_->Activate());
        window_->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // keyboard tests send their keys to that widget, so the wait has to come before any key.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return *window_;
    }
    template <class W = QWidget>
    W *control(const std::string &name) const
    {
        // The lookup goes through all descendants and needs both the type W and the name to fit. A
        // name that isn't found fails the test without stopping it, and null is handed back.
        W *w = window_->findChild<W *>(QString::fromStdString(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A strip of kind 1 to 4 has to be on screen to take a click, so other kinds are chosen first
    // with click_tab(0, kind). The window opens on kind 1, which is why item tests go straight to
    // click_tab(1, tab).
    void click_tab(int kind, int tab) { QTest::mouseClick(window_->strip(kind)->tabButton(tab), Qt::LeftButton); }
    void click(const std::string &name) { QTest::mouseClick(control(name), Qt::LeftButton); }
    std::string text(const std::string &box) const { return control<QLineEdit>(box)->text().toStdString(); }
    // Writes the row directly, past the window, so a test can tell stored values from those a
    // panel shows. The local database must be open already.
    void store(const RwSetupValues &values)
    {
        long number = 0;
        std::string error;
        ASSERT_TRUE(rw_write_setup_row(*rw().LocalDb, values, &number, &error)) << error;
    }
    std::string stored(const char *column)
    {
        std::map<std::string, RwValue> row;
        std::string error;
        EXPECT_TRUE(rw_read_setup_row(*rw().LocalDb, &row, &error)) << error;
        // The row is looked up by the upper-case column name, so callers may write it in mixed
        // case as "DV_ItemPLSort".
        return rw_text(row[rw_upper(column)]);
    }
    // The names of the controls the Tab key reaches from cmdExit until it
    // comes back there.
    std::vector<std::string> cycle()
    {
        // The list starts with cmdExit at index 0 and leaves out the visit that closes the cycle,
        // so its size is the number of different stops when none repeats.
        control("cmdExit")->setFocus(Qt::TabFocusReason);
        std::vector<std::string> names{"cmdExit"};
        // The bound ends the loop when focus sticks or circles without meeting cmdExit; 80 is more
        // than the longest cycle expected here.
        for (int i = 0; i < 80; ++i) {
            // The focused widget is asked for anew on each turn, since the key before has moved
            // the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const std::string name = QApplication::focusWidget()->objectName().toStdString();
            if (name == "cmdExit")
                return names;
            names.push_back(name);
        }
        ADD_FAILURE() << "the Tab key never came back to cmdExit";
        return names;
    }

    std::unique_ptr<MainWindow> window_;
};

// The text a control of the window shows for a caption row.
std::string shown(MainWindow &w, const RwCaptionRow &row)
{
    // A caption row names its control in one of three ways, tried in turn: a tab strip, where the
    // index picks the tab button; a "mnu" name, which is a menu or an action; anything else, which
    // the view looks up by name and index.
    const std::string name = row.control;
    for (int kind = 0; kind <= 4; ++kind)
        if (w.strip(kind)->objectName().toStdString() == name)
            return w.strip(kind)->tabButton(row.index)->text().toStdString();
    // A menu that opens is a QMenu with a title and a plain entry is a QAction with a text, so
    // both are tried. When neither exists, the returned text names the missing control in the
    // failed comparison.
    if (name.starts_with("mnu")) {
        if (auto *menu = w.findChild<QMenu *>(QString::fromStdString(name)))
            return menu->title().toStdString();
        if (auto *action = w.findChild<QAction *>(QString::fromStdString(name)))
            return action->text().toStdString();
        return "(no menu " + name + ")";
    }
    return w.view().text(name, row.index);
}

} // namespace

// Follows one row through three panels. The parts lists of items and documents come up with an
// empty requester although "Ann" and "Bob" are stored, while the document tree shows "Cy" at once.
// Saving a panel must change its own columns only.
TEST_F(ReportPanelsGuiTest, FirstShowingHidesTheRequesterUndoShowsItSaveStoresThePanel)
{
    // Called ahead of open() because store() needs the database; open() then finds it open and
    // doesn't prepare again.
    prepare();
    store({{"DV_ItemPLRepTitle", "Stored title"}, {"DV_ItemPLReqBy", "Ann"}, {"DV_DocPLReqBy", "Bob"},
           {"DV_DocTreeReqBy", "Cy"}});
    open();
    click_tab(1, 0);
    EXPECT_EQ(text("txtSetupItemPL(0)"), "Stored title");
    EXPECT_EQ(text("txtSetupItemPL(1)"), "");
    QTest::keyClicks(control("txtSetupItemPL(1)"), "Dee");
    auto *sort = control<QComboBox>("cmbSetupItemPL(1)");
    ASSERT_GE(sort->count(), 2);
    sort->setFocus(Qt::TabFocusReason);
    // One Down moves the list from entry 0 to entry 1, and the "1" read back later is that index
    // in the DV_ItemPLSort column.
    QTest::keyClick(sort, Qt::Key_Down);
    EXPECT_EQ(sort->currentIndex(), 1);
    click("cmdSave");
    EXPECT_EQ(last_box(), "Succesfully Saved");
    EXPECT_EQ(stored("DV_ItemPLReqBy"), "Dee");
    EXPECT_EQ(stored("DV_ItemPLSort"), "1");
    EXPECT_EQ(stored("DV_DocPLReqBy"), "Bob"); // the other panel untouched

    // The document parts list: its check boxes by clicks.
    click_tab(0, 2);
    click_tab(2, 0);
    EXPECT_EQ(text("txtSetupDocPL(1)"), "");
    // This is the Undo button: it fills the panel from the stored row again, this time with the
    // requester that the first showing left empty.
    click("cmdCancel");
    EXPECT_EQ(text("txtSetupDocPL(1)"), "Bob");
    // Each click toggles its box once, so a stored "1" in both columns also tells that the boxes
    // started unchecked.
    click("chkSetupDocPL(0)");
    click("chkSetupDocPL(1)");
    click("cmdSave");
    EXPECT_EQ(stored("DV_DocPLActiveParVerYN"), "1");
    EXPECT_EQ(stored("DV_DocPLLatestParVerYN"), "1");

    // The document tree shows its stored requester at once.
    click_tab(2, 3);
    EXPECT_EQ(text("txtSetupDocTree(1)"), "Cy");
}

// SecondLanguage is on here while LoadLabels is off: the built-in captions must win whatever the
// language, and for both values of CustomizeCode.
TEST_F(ReportPanelsGuiTest, WithoutLabelsEveryControlShowsItsBuiltInCaption)
{
    for (int variant : {0, 3}) {
        rw().CustomizeCode = variant;
        rw().SecondLanguage = true;
        rw().LoadLabels = false;
        MainWindow &w = open();
        for (const RwCaptionRow &row : rw_caption_table())
            EXPECT_EQ(shown(w, row), row.builtin) << row.control << "(" << row.index << ") variant " << variant;
        // The window is dropped before the next variant is set, so the captions of the second
        // round come from a window built under it.
        window_.reset();
    }
}

// Gives messages 1 to 306 the made-up texts "en" and "xx" plus their number, so a caption such as
// "xx209" tells both the language used and the message it came from.
TEST_F(ReportPanelsGuiTest, WithLabelsTheCaptionsComeFromTheMessagesLanguage)
{
    rw().LoadLabels = true;
    rw().SecondLanguage = true;
    rw().CommonMsgText = "Missing";
    rw().SysMessages.clear();
    // Message 155 is left out and the others get part 0 only, which makes two kinds of gap: an
    // unknown number, shown as "Missing 155", and a known number asked for with a part it lacks.
    for (int id = 1; id <= 306; ++id)
        if (id != 155)
            rw().SysMessages.push_back({id, 0, "en" + std::to_string(id), "xx" + std::to_string(id)});
    MainWindow &w = open();
    EXPECT_EQ(w.strip(1)->tabButton(3)->text().toStdString(), "Missing 155");
    EXPECT_EQ(w.strip(2)->tabButton(1)->text().toStdString(), "Missing 155");
    EXPECT_EQ(w.strip(3)->tabButton(1)->text().toStdString(), "Missing 155");
    // Tabs 1, 3 and 4 of the main strip show their message in capitals and tab 2 shows it as
    // stored, so the case differences in these four lines are deliberate expectations.
    EXPECT_EQ(w.tabMenu()->tabButton(1)->text().toStdString(), "XX303");
    EXPECT_EQ(w.tabMenu()->tabButton(2)->text().toStdString(), "xx151");
    EXPECT_EQ(w.tabMenu()->tabButton(3)->text().toStdString(), "XX305");
    EXPECT_EQ(w.tabMenu()->tabButton(4)->text().toStdString(), "XX306");
    EXPECT_EQ(w.view().text("lblSetupItemPL", 0), "xx209");
    EXPECT_EQ(w.view().text("lblSetupFolderHistory", 4), "xx270");
    EXPECT_EQ(w.view().text("chkSetupDocHist", 2), "xx224");
    EXPECT_EQ(w.findChild<QMenu *>("mnuFile")->title().toStdString(), "xx180");
    EXPECT_EQ(w.view().text("lblItemCompareBOM", 1), "Missing 1"); // message 1 has no part 1
    // The catalogue panels' labels take theirs too.
    for (const auto &[label, text] : std::vector<std::pair<std::string, std::string>>{
             {"lblSetupItemCL(0)", "xx209"}, {"lblSetupItemCL(3)", "xx226"}, {"lblSetupItemCL(16)", "xx230"},
             {"lblSetupDocCL(2)", "xx200"}, {"lblSetupDocCL(10)", "xx268"}, {"lblSetupDocCL(14)", "xx230"},
             {"lblSetupEOCL(7)", "xx230"}, {"lblSetupEOCL(23)", "xx233"}, {"lblSetupEOCL(26)", "xx276"},
             {"lblSetupEOCL(27)", "xx238"}})
        EXPECT_EQ(control<QLabel>(label)->text().toStdString(), text) << label;
}

// The label a catalogue panel shows to the left of a box, on screen.
std::string label_left_of(QWidget *box)
{
    // The search covers the forms of the whole top-level window, so a box is found whatever panel
    // it sits in.
    for (QFormLayout *form : box->window()->findChildren<QFormLayout *>())
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            if (field == nullptr || label == nullptr)
                continue;
            // A form row holds either the box itself or a layout with several widgets. In such a
            // line only the first widget counts as the one the label names; a box further along
            // gives "(no label)".
            bool holds = field->widget() == box;
            if (QLayout *line = field->layout(); line != nullptr && line->count() > 0)
                holds = holds || line->itemAt(0)->widget() == box;
            if (holds)
                if (auto *l = qobject_cast<QLabel *>(label->widget()))
                    return l->objectName().toStdString() + " " + l->text().toStdString();
        }
    return "(no label)";
}

// A label rendered on white, so that two labels can be compared by what
// they show.
QImage rendered(QLabel *label)
{
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Passing DrawChildren alone leaves out the window background that render() draws by default,
    // so the white fill stays and the pictures of two labels differ only by what the labels draw.
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(ReportPanelsGuiTest, CatalogueLabelsNameTheirBoxesAndShowOneAmpersand)
{
    MainWindow &w = open();
    // Boxes and labels are numbered apart, so neither index follows from the other: box 4 of
    // txtSetupItemCL belongs to label 7, box 13 to label 16 and box 11 to label 6.
    const struct {
        int tab_kind, tab;
        const char *box, *label;
    } rows[] = {
        {1, 3, "txtSetupItemCL(4)", "lblSetupItemCL(7) Project:"},
        {1, 3, "txtSetupItemCL(6)", "lblSetupItemCL(10) Item Type:"},
        {1, 3, "txtSetupItemCL(13)", "lblSetupItemCL(16) From date:"},
        {1, 3, "txtSetupItemCL(11)", "lblSetupItemCL(6) Search Key1:"},
        {2, 1, "txtSetupDocCL(0)", "lblSetupDocCL(0) Report title:"},
        {2, 1, "cmbSetupDocCL(3)", "lblSetupDocCL(6) Date type:"},
        {2, 1, "txtSetupDocCL(6)", "lblSetupDocCL(10) Doc Type:"},
        {3, 1, "txtSetupEOCL(4)", "lblSetupEOCL(23) Project:"},
        {3, 1, "txtSetupEOCL(5)", "lblSetupEOCL(25) Status:"},
        {3, 1, "txtSetupEOCL(6)", "lblSetupEOCL(26) EO Type:"},
        {3, 1, "txtSetupEOCL(7)", "lblSetupEOCL(24) Description:"},
        {3, 1, "txtSetupEOCL(11)", "lblSetupEOCL(7) From date:"},
        {3, 1, "txtSetupEOCL(10)", "lblSetupEOCL(21) Keyword:"},
        {3, 1, "txtSetupEOCL(8)", "lblSetupEOCL(27) Columns:"},
    };
    for (const auto &r : rows) {
        click_tab(0, r.tab_kind);
        click_tab(r.tab_kind, r.tab);
        EXPECT_EQ(label_left_of(control(r.box)), r.label) << r.box;
    }
    // "Group && Sort:" shows as "Group & Sort:", as the parts list's
    // "Ref.Des. && Alt.:" does.
    for (const auto &[kind, tab, name] : {std::tuple{1, 3, "lblSetupItemCL(3)"}, std::tuple{2, 1, "lblSetupDocCL(3)"},
                                          std::tuple{3, 1, "lblSetupEOCL(3)"}, std::tuple{1, 0, "lblSetupItemPL(5)"}}) {
        click_tab(0, kind);
        click_tab(kind, tab);
        auto *label = control<QLabel>(name);
        // The comparison label holds the text with one ampersand, "Group & Sort:". It has no
        // buddy, so QLabel draws that ampersand as it stands. Font, palette, alignment and size
        // are copied because any difference in them would change pixels and fail the comparison.
        QLabel single(QString(label->text()).replace("&&", "&"));
        single.setTextFormat(Qt::PlainText);
        single.setFont(label->font());
        single.setPalette(label->palette());
        single.setAlignment(label->alignment());
        single.resize(label->size());
        EXPECT_TRUE(rendered(label) == rendered(&single)) << name;
    }
    (void)w;
}

TEST_F(ReportPanelsGuiTest, TheTabKeyCyclesThroughTheCurrentReportOnly)
{
    MainWindow &w = open();
    click_tab(1, 6);
    const std::vector<std::string> compare = cycle();
    ASSERT_GT(compare.size(), 12u);
    // Indexes 0 to 9 are cmdExit and the stops after it, 10 is the main strip and 11 the item
    // strip; the report's own controls start at 12, hence the size asked for above.
    EXPECT_EQ(compare[10], "tabMenu");
    EXPECT_EQ(compare[11], "tabMenuItem");
    EXPECT_EQ(compare.back(), "cmbSetupItemCBOM(2)");
    for (const char *hidden : {"txtSetupItemIBOM(3)", "txtSetupItemIBOM(4)", "cmbDbItemDetailAdd(0)",
                               "cmbDbItemDetailAdd(1)", "chkSetupITEMCBOM(0)", "txtItemDetailPL(0)"})
        EXPECT_EQ(std::count(compare.begin(), compare.end(), hidden), 0) << hidden;
    const std::vector<std::string> first_row{"cmdItemCompareBOM(0)", "txtSetupITEMCBOM(3)", "txtSetupITEMCBOM(4)",
                                             "txtSetupITEMCBOM(5)", "txtSetupITEMCBOM(9)", "cmdItemCompareBOM(1)"};
    // Looks for the six names as one unbroken run, so a stop slipped in between them fails just as
    // a wrong order does.
    const auto at = std::search(compare.begin(), compare.end(), first_row.begin(), first_row.end());
    EXPECT_NE(at, compare.end()) << "the First row in its order";

    // The parts list: the strip, its controls and the scroll bar; the
    // reference designators are disabled by the revision at entry 0.
    click_tab(1, 0);
    const std::vector<std::string> pl = cycle();
    EXPECT_FALSE(control("cmbSetupItemPL(3)")->isEnabled());
    const std::vector<std::string> pl_tail{"tabMenuItem",       "txtSetupItemPL(0)", "txtSetupItemPL(1)",
                                           "cmbSetupItemPL(0)", "cmbSetupItemPL(1)", "cmbSetupItemPL(2)",
                                           "scrItemDetails"};
    // 11 stops up to and including tabMenu plus the 7 of the tail make 18. The disabled
    // cmbSetupItemPL(3) would make it 19.
    ASSERT_EQ(pl.size(), 11 + pl_tail.size());
    EXPECT_TRUE(std::equal(pl_tail.begin(), pl_tail.end(), pl.begin() + 11));
    (void)w;
}

TEST_F(ReportPanelsGuiTest, EveryPanelIsReachedByTheKeyboard)
{
    MainWindow &w = open();
    click_tab(1, 0);
    control("cmdExit")->setFocus(Qt::TabFocusReason);
    // Eleven Tabs lead from cmdExit at index 0 to the item strip at index 11, the same place the
    // cycle test finds it.
    for (int i = 0; i < 11; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.strip(1));
    for (int tab = 1; tab <= 10; ++tab) {
        QTest::keyClick(w.strip(1), Qt::Key_Right);
        EXPECT_EQ(w.strip(1)->currentIndex(), tab);
        // Moving by key has to fill the panel as a click does, not only move the mark on the
        // strip.
        EXPECT_TRUE(w.state().m_ItemTabFilled[static_cast<std::size_t>(tab)]) << tab;
    }
    QTest::keyClick(w.strip(1), Qt::Key_Right); // the last tab stays
    EXPECT_EQ(w.strip(1)->currentIndex(), 10);
    // The main strip moves between the object kinds the same way.
    w.tabMenu()->setFocus(Qt::TabFocusReason);
    // The main strip stands at 1 for items: Right makes it 2, then two Lefts go by 1 to 0.
    QTest::keyClick(w.tabMenu(), Qt::Key_Right);
    EXPECT_EQ(w.tabMenu()->currentIndex(), 2);
    QTest::keyClick(w.tabMenu(), Qt::Key_Left);
    QTest::keyClick(w.tabMenu(), Qt::Key_Left);
    EXPECT_EQ(w.tabMenu()->currentIndex(), 0);
}

// Every report's keyboard cycle, as the Tab key walks it: the report's own
// stops, each a control the window has, in their order, the hidden and the
// disabled ones passed over, and nothing else of the window in between.
TEST_F(ReportPanelsGuiTest, EveryReportsTabCycleIsItsOwnStopsInOrder)
{
    MainWindow &w = open();
    // The Tab key from cmdExit back to it; a checked box on the way first
    // gets a value that passes its check, typed, as the user must.
    const auto walk = [&] {
        control("cmdExit")->setFocus(Qt::TabFocusReason);
        std::vector<std::string> names{"cmdExit"};
        for (int i = 0; i < 80; ++i) {
            QWidget *at = QApplication::focusWidget();
            const std::string name = at->objectName().toStdString();
            const auto open = name.find('(');
            // Indexed names are cut at the bracket: "txtSetupItemPL(1)" gives the name
            // "txtSetupItemPL" and the number 1. Boxes without a bracket are not asked about.
            if (auto *box = qobject_cast<QLineEdit *>(at); box != nullptr && open != std::string::npos) {
                const int16_t check = frmStart::SetupCheckKind(name.substr(0, open), std::stoi(name.substr(open + 1)));
                if (check != 0) {
                    box->selectAll();
                    QTest::keyClick(box, Qt::Key_Delete);
                    // Check kind 1 gets the number "5" and the other non-zero kinds get a date in
                    // the short form the program itself writes, so the text fits whatever that
                    // form is.
                    QTest::keyClicks(box, check == 1 ? "5" : QString::fromStdString(rw_short_date_of(20240101)));
                }
            }
            QTest::keyClick(at, Qt::Key_Tab);
            const std::string next = QApplication::focusWidget()->objectName().toStdString();
            if (next == "cmdExit")
                return names;
            names.push_back(next);
        }
        ADD_FAILURE() << "the Tab key never came back to cmdExit";
        return names;
    };
    // Number of tabs walked per kind. Kind 0, the general tab, has no strip of its own and counts
    // as one, which is why only the other kinds get a second click.
    const std::array<int, 5> reports{1, 11, 4, 2, 1};
    for (int kind = 0; kind <= 4; ++kind) {
        for (int tab = 0; tab < reports[static_cast<std::size_t>(kind)]; ++tab) {
            click_tab(0, kind);
            if (kind != 0)
                click_tab(kind, tab);
            std::vector<std::string> expected;
            for (const auto &[name, index] : mdlFormUtil::TabStopsFor(kind, tab).stops) {
                // Stops are listed with an index even for a control that has none: the indexed
                // name is tried first, and for index 0 the bare name after it, so ("cmdExit", 0)
                // finds cmdExit.
                const std::string indexed = name + "(" + std::to_string(index) + ")";
                QWidget *c = w.findChild<QWidget *>(QString::fromStdString(indexed));
                if (c == nullptr && index == 0)
                    c = w.findChild<QWidget *>(QString::fromStdString(name));
                ASSERT_NE(c, nullptr) << kind << "/" << tab << ": no control " << indexed;
                // The window's present state decides what is expected. Since walk() starts its
                // list with cmdExit, the table of stops has to start there too.
                if (c->isVisible() && c->isEnabled())
                    expected.push_back(c->objectName().toStdString());
            }
            EXPECT_EQ(walk(), expected) << kind << "/" << tab << " " << last_box();
        }
    }
}

TEST_F(ReportPanelsGuiTest, OnTheGeneralTabAnotherUsersDisabledControlsAreSkipped)
{
    open();
    click_tab(0, 0);
    const std::vector<std::string> owner = cycle();
    const std::vector<std::string> setup{"tabMenu", "cmbSetupDetails(0)", "cmbSetupDetails(1)",
                                         "cmbDbSetupDetails(0)", "txtSetupDetails(0)"};
    // Nobody prints from the general tab: its print buttons are passed over.
    ASSERT_EQ(owner.size(), 12u);
    EXPECT_TRUE(std::equal(setup.begin(), setup.end(), owner.begin() + 7));
    window_.reset();

    // The database of the first user is still open, so open() alone would keep that user;
    // prepare() has to write and read the new interface file first.
    prepare("somebody");
    open("somebody");
    click_tab(0, 0);
    const std::vector<std::string> general = cycle();
    for (const char *skipped : {"cmbSetupDetails(0)", "cmbSetupDetails(1)", "cmbDbSetupDetails(0)", "txtSetupDetails(0)"})
        EXPECT_EQ(std::count(general.begin(), general.end(), skipped), 0) << skipped;
    // With the four setup controls skipped, nothing is left between the main strip and cmdExit.
    EXPECT_EQ(general.back(), "tabMenu");
}

TEST_F(ReportPanelsGuiTest, TheHelpKeyOpensTheReportsContext)
{
    MainWindow &w = open();
    struct Case {
        int kind, tab;
        const char *context;
    };
    // The context goes with the report and not with the object kind alone: tab 0 of items and
    // documents share "543", and their tab 2 share "524".
    for (const Case &c : {Case{1, 0, "543"}, Case{2, 0, "543"}, Case{1, 2, "524"}, Case{2, 2, "524"},
                          Case{3, 0, "534"}, Case{4, 0, "527"}, Case{0, 0, "11"}}) {
        click_tab(0, c.kind);
        if (c.kind != 0)
            click_tab(c.kind, c.tab);
        QTest::keyClick(&w, Qt::Key_F1);
        EXPECT_EQ(w.helpContext(), c.context) << c.kind << "/" << c.tab;
        w.activateWindow();
    }
}

// Each row of a tab strip shares its own width out: every tab holds its
// caption with a margin, the tabs that need no more than an even share are
// all one width, and a long caption in one row (the item strip's "Find No.
// Warning") does not widen the tab above it.
TEST_F(ReportPanelsGuiTest, EachRowOfTabsSharesItsWidthEvenly)
{
    MainWindow &w = open();
    w.show();
    for (int kind = 0; kind <= 4; ++kind) {
        if (kind != 0)
            click_tab(0, kind);
        // Lets pending layout work finish, since positions and widths are read right after.
        QApplication::processEvents();
        RwTabStrip *strip = w.strip(kind);
        // Buttons with the same y form one row, so the rows are found from the layout itself and
        // hidden tabs don't count.
        std::map<int, std::vector<QToolButton *>> rows;
        for (int i = 0; i < strip->count(); ++i)
            if (strip->isTabVisible(i))
                rows[strip->tabButton(i)->y()].push_back(strip->tabButton(i));
        for (const auto &[y, tabs] : rows) {
            int narrowest = tabs.front()->width();
            for (QToolButton *t : tabs) {
                EXPECT_GE(t->width(), t->fontMetrics().horizontalAdvance(t->text()) + 16)
                    << kind << ": " << t->text().toStdString();
                narrowest = std::min(narrowest, t->width());
            }
            for (QToolButton *t : tabs) {
                const int caption = t->fontMetrics().horizontalAdvance(t->text()) + 16;
                // With a narrowest tab of 80, a tab needing 50 may be 81 wide at most, while one
                // needing 120 is exempt since it can't fit an even share. The one pixel allows for
                // a width that doesn't divide evenly.
                if (caption < narrowest) {
                    EXPECT_LE(t->width() - narrowest, 1) << kind << ": " << t->text().toStdString();
                }
            }
            EXPECT_LE(tabs.back()->geometry().right(), strip->width()) << kind << " row at " << y;
        }
    }
    QToolButton *history = w.strip(1)->tabButton(2), *find_number = w.strip(1)->tabButton(10);
    // The two tabs must stand in different rows, or the comparison of their widths would tell
    // nothing about rows being laid out apart.
    ASSERT_NE(history->y(), find_number->y());
    EXPECT_LT(history->width(), find_number->width());
}

// Under Xvfb with VPDM_KIT_SHOTS set: a picture of each of the 18 report tabs.
TEST_F(ReportPanelsGuiTest, PicturesOfTheReportTabs)
{
    const char *folder = std::getenv("VPDM_KIT_SHOTS");
    // A variable that is set but empty counts as not set.
    if (folder == nullptr || *folder == '\0')
        GTEST_SKIP() << "VPDM_KIT_SHOTS not set";
    std::filesystem::create_directories(folder);
    MainWindow &w = open();
    // Kind 0 is only a placeholder, as the loop starts at 1; the others add up to 18. The files
    // are numbered by kind and tab, so the first is reports_panel_1_0.png.
    const int tabs[5] = {0, 11, 4, 2, 1};
    for (int kind = 1; kind <= 4; ++kind) {
        click_tab(0, kind);
        for (int tab = 0; tab < tabs[kind]; ++tab) {
            click_tab(kind, tab);
            const QString file = QString("%1/reports_panel_%2_%3.png").arg(folder).arg(kind).arg(tab);
            EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
        }
    }
}

// Every control shown on every tab lies whole inside its frame and the
// window, clear of the frame's other controls, with its caption whole: no
// row of a panel, a details pane or the compare rows is cut off or hidden.
TEST_F(ReportPanelsGuiTest, EveryShownControlFitsItsFrameAndTheWindow)
{
    MainWindow &w = open();
    w.show();
    // A control is cut off when any widget it lies in does not hold it whole.
    const auto check = [&w](const std::string &where) {
        QApplication::processEvents();
        for (QGroupBox *frame : w.findChildren<QGroupBox *>()) {
            if (!frame->isVisible())
                continue;
            // Direct children only: a group box inside another is measured here as one control,
            // and its contents when the outer loop comes to that inner box.
            for (QWidget *c : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!c->isVisible())
                    continue;
                // Qt's own rule: a minimum height set on the control wins over its hint.
                const int least = c->minimumHeight() > 0 ? c->minimumHeight() : c->minimumSizeHint().height();
                EXPECT_GE(c->height(), least) << where << ": " << c->objectName().toStdString() << " squeezed in "
                                              << frame->objectName().toStdString();
                // Each control has a position relative to its own parent, so everything is mapped
                // to window coordinates before it is compared.
                const QRect rect(c->mapTo(&w, QPoint(0, 0)), c->size());
                // Climbs through all parents, because a control can fit its frame and still be
                // clipped by something further out. The window itself ends the climb and is
                // checked after it.
                for (QWidget *holder = c->parentWidget(); holder != nullptr && holder != &w;
                     holder = holder->parentWidget()) {
                    const QRect held(holder->mapTo(&w, QPoint(0, 0)), holder->size());
                    EXPECT_TRUE(held.contains(rect)) << where << ": " << c->objectName().toStdString()
                                                     << " cut off by " << holder->objectName().toStdString();
                }
                EXPECT_TRUE(w.rect().contains(rect)) << where << ": " << c->objectName().toStdString();
                // A caption shows whole: its control is as wide as its text.
                if (qobject_cast<QLabel *>(c) != nullptr || qobject_cast<QCheckBox *>(c) != nullptr) {
                    EXPECT_GE(c->width(), c->sizeHint().width())
                        << where << ": " << c->objectName().toStdString() << " caption cut off";
                }
            }
            // No two controls of a frame lie over each other.
            const QList<QWidget *> controls = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            for (qsizetype a = 0; a < controls.size(); ++a) {
                // Starting at a + 1 takes each pair once and never a control with itself.
                for (qsizetype b = a + 1; b < controls.size(); ++b) {
                    if (controls[a]->isVisible() && controls[b]->isVisible()) {
                        // Siblings share the frame's coordinates, so no mapping is needed.
                        // Rectangles that only touch don't intersect: one covering x 0 to 9 and
                        // one from x 10 pass.
                        EXPECT_FALSE(controls[a]->geometry().intersects(controls[b]->geometry()))
                            << where << ": " << controls[a]->objectName().toStdString() << " overlaps "
                            << controls[b]->objectName().toStdString();
                    }
                }
            }
        }
    };
    const int tabs[5] = {0, 11, 4, 2, 1};
    click_tab(0, 0);
    check("general");
    for (int kind = 1; kind <= 4; ++kind) {
        click_tab(0, kind);
        for (int tab = 0; tab < tabs[kind]; ++tab) {
            click_tab(kind, tab);
            check(std::to_string(kind) + "/" + std::to_string(tab));
        }
    }
}
