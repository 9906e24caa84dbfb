// programs/VeskZUV/tests/input_guitest.cpp - the desktop client driven only
// through real input events (mouse clicks at a widget, keys typed into the
// focused widget), as a person uses it: an item typed into Items > Add,
// renamed in its details and deleted after the question; a list sorted
// with its selection kept for the next action; Leave project with lists
// open, then a new log-in; the keys that open, close and confirm. Results
// are read from the database and from the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_load.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QTableView>
#include <QTimer>

namespace {

using namespace clienttest;

// Counts the ITEM records with this key, and with this value in column when one is named. A failed
// query gives -1, so a test that expects 0 after a delete can't pass because the database was out
// of reach.
int32_t stored(const std::string &key, const char *column = nullptr, const std::string &value = "")
{
    int32_t n = -1;
    // The number after &n says how many column and value pairs follow: two when a column is named,
    // one for the key alone. It has to be changed together with the pairs.
    const Rc rc = column ? count_records("ITEM", &n, 2, "ITEM_KEY", key.c_str(), column, value.c_str())
                         : count_records("ITEM", &n, 1, "ITEM_KEY", key.c_str());
    return rc == RC_OK ? n : -1;
}

// The text a field's widget shows.
std::string shown(KitDriver &ui, FrmFrame *frame, const char *object, const char *field)
{
    // qobject_cast gives null for a missing widget as well as for one of another type. Both come
    // back as "<no edit>", which shows up in the failed comparison instead of ending the test with
    // a crash.
    auto *edit = qobject_cast<QLineEdit *>(ui.widget(frame, object, field));
    return edit ? edit->text().trimmed().toStdString() : "<no edit>";
}

// The log-in typed key by key; Return presses OK, and a double-click
// chooses the project.
void log_in_by_keys(KitDriver &ui)
{
    // This only queues the answers; they run when run_client later opens the frames. The log-in
    // frame comes before the project choice, so its answer is queued first.
    ui.answer_modal([&](FrmFrame *login) {
        // The cursor waits in User; Tab goes on to Password.
        EXPECT_EQ(ui.widget(login, "LOGIN_ATTRIBUTES", "LOG"), ui.focused());
        ui.keys("admin");
        ui.key_press(Qt::Key_Tab);
        ui.keys("secret1");
        ui.key_press(Qt::Key_Return);
    });
    ui.answer_modal([&](FrmFrame *choose) { ui.double_click_row(choose, "PROJ_LOGIN_LIST", 0); });
}

// The suite's database is built once before its first test and removed after its last; the tests
// don't rebuild it themselves. The name given to build_demo differs from those of the other client
// suites.
class InputClient : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv-input"); }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace

TEST_F(InputClient, AnItemTypedIntoAddRenamedInDetailsAndDeletedAfterTheQuestion)
{
    KitDriver ui;
    log_in_by_keys(ui);
    const std::string key = "PN-900101";
    // The lambdas below run inside run_client and leave their results in these variables for the
    // checks after it. -1 is no count that a successful query returns, so a step that was not
    // reached fails its check.
    int32_t added = -1, renamed = -1, deleted = -1;
    std::string typed_key, question;
    bool single_click_opened = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        // The answer is queued before the click on ADD, because that click opens the frame the
        // answer is meant for. The same order holds for the other modal frames in these tests.
        ui.answer_modal([&](FrmFrame *add) {
            ui.click_and_type(add, "ITEM_ADD_PNL", "ITEM_KEY", key);
            ui.click_and_type(add, "ITEM_ADD_PNL", "ITEM_NAME", "Typed bracket");
            // The key is read back from the widget before OK, so the later comparison with key
            // covers what the typing left in the field, apart from what was stored.
            typed_key = shown(ui, add, "ITEM_ADD_PNL", "ITEM_KEY");
            ui.click(add, "ITEM_ADD_BTNS", "OK");
            if (add->closed == 0) // refused: the session goes on without the item
                ui.click(add, "ITEM_ADD_BTNS", "CANCEL");
        });
        ui.click(list, "ITEM_LIST_BTNS", "ADD");
        ui.settle();
        // Key and name must both match: 1 means the item was stored with the typed name, 0 that it
        // is missing or has another name.
        added = stored(key, "ITEM_NAME", "Typed bracket");
        ui.click(list, "ITEM_LIST_BTNS", "REFRESH");
        ui.settle();
        const int32_t row = row_with(list, "ITEM_LIST", "ITEM_KEY", key);
        if (row < 0) {
            // The return leaves only this lambda, so the client is told to exit first. run_client
            // can then end, and the checks after it report the steps left at -1.
            EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
            return;
        }

        // A single click selects and opens nothing; a double-click opens the details.
        ui.answer_modal([&](FrmFrame *details) {
            // The later count looks for exactly "Typed bracket, long", so the typed text has to
            // replace the old name. Text added to the end of "Typed bracket" would give 0.
            ui.click_and_type(details, "ITEM_DETAILS_PNL", "ITEM_NAME", "Typed bracket, long");
            ui.click(details, "ITEM_DETAILS_BTNS", "SAVE");
            ui.key_press(Qt::Key_Escape);
        });
        ui.click_row(list, "ITEM_LIST", row);
        ui.settle();
        // The details answer queued above is still pending if the single click opened nothing. A
        // count of 0 means a frame took it, so the fault is noted and a new answer is queued for
        // the double-click, which would otherwise find none.
        if (ui.pending_answers() == 0) {
            single_click_opened = true;
            ui.answer_modal([&](FrmFrame *details) { ui.close(details); });
        }
        ui.double_click_row(list, "ITEM_LIST", row);
        ui.settle();
        renamed = stored(key, "ITEM_NAME", "Typed bracket, long");

        // Delete asks first; Yes deletes.
        ui.click_row(list, "ITEM_LIST", row_with(list, "ITEM_LIST", "ITEM_KEY", key));
        // The question's text is kept before YES closes the frame. It is checked later for the
        // item's key, so that the user is asked about the item by name.
        ui.answer_modal([&](FrmFrame *ask) {
            question = panel_value(ask, "DEL_MULTI_PNL", "DEL_MULTI_TEXT");
            ui.click(ask, "DEL_MULTI_BTNS", "YES");
        });
        ui.click(list, "ITEM_LIST_BTNS", "DELETE");
        ui.settle();
        // Only the key is given here, so the count would also find the item under another name.
        // The expected 0 means that no record with this key is left.
        deleted = stored(key);
        // REFRESH is not pressed after the delete, so the list itself has to drop the row.
        // row_with gives a negative number when no row matches.
        EXPECT_EQ(-1, row_with(list, "ITEM_LIST", "ITEM_KEY", key));
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(key, typed_key);
    EXPECT_FALSE(single_click_opened);
    EXPECT_EQ(1, added);
    EXPECT_EQ(1, renamed);
    EXPECT_NE(std::string::npos, question.find(key)) << question;
    EXPECT_EQ(0, deleted);
    EXPECT_EQ(0u, ui.pending_answers());
    // A message code's first letter tells its kind, as in E-0248-COMM-NO_SELECTED_ROWS. One E code
    // during the session fails the test, even if the records came out right.
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
}

TEST_F(InputClient, SortingKeepsTheSelectionForTheNextAction)
{
    KitDriver ui;
    log_in(ui);
    std::string chosen_key, chosen_rev, details_key, details_rev;
    int32_t selected_after = -1;
    bool add_opened = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        const int32_t row = row_with(list, "ITEM_LIST", "ITEM_KEY", "PN-100001");
        ASSERT_GE(row, 0);
        // Key and revision are both noted before sorting, because the row number may change with
        // the order and the key alone does not tell one revision from another.
        chosen_key = cell(list, "ITEM_LIST", row, "ITEM_KEY");
        chosen_rev = cell(list, "ITEM_LIST", row, "REVISION");
        ui.click_row(list, "ITEM_LIST", row);
        // Ascending, then descending by the first column.
        ui.click_title(list, "ITEM_LIST", 0);
        ui.settle();

        // The second click on the same title reverses the order, so the selection has to survive
        // two rearrangements before it is read.
        ui.click_title(list, "ITEM_LIST", 0);
        ui.settle();
        FrmObject *rows = FRM_GetObjByID("ITEM_LIST", list);
        // Only a result of 0 or more is asked for, as the selected row may have moved. Whether it
        // is still the same item is settled by the details frame, which must show the noted key
        // and revision.
        selected_after = FRM_Fro_GetFirstSelectedElNum(rows);
        ui.answer_modal([&](FrmFrame *details) {
            details_key = panel_value(details, "ITEM_DETAILS_PNL", "ITEM_KEY");
            details_rev = panel_value(details, "ITEM_DETAILS_PNL", "REVISION");
            ui.click(details, "ITEM_DETAILS_BTNS", "CLOSE");
        });
        ui.click(list, "ITEM_LIST_BTNS", "DETAILS");
        ui.settle();
        // Add is opened after the sorted list has served Details, to see that the list still takes
        // a further action. Cancel leaves the database as it was.
        ui.answer_modal([&](FrmFrame *add) {
            add_opened = true;
            ui.click(add, "ITEM_ADD_BTNS", "CANCEL");
        });
        ui.click(list, "ITEM_LIST_BTNS", "ADD");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_GE(selected_after, 0);
    EXPECT_EQ(chosen_key, details_key);
    EXPECT_EQ(chosen_rev, details_rev);
    EXPECT_TRUE(add_opened);
    EXPECT_FALSE(seen("E-0248-COMM-NO_SELECTED_ROWS"));
    EXPECT_EQ(0u, ui.pending_answers());
}

TEST_F(InputClient, LeavingTheProjectWithListsOpenThenLoggingInAgain)
{
    KitDriver ui;
    log_in(ui);
    bool lists_gone = false, logged_in_again = false;
    std::string root_after;
    when_main_menu(ui, [&](FrmFrame *main) {
        ASSERT_NE(nullptr, open_list(ui, main, "ITEM"));
        ASSERT_NE(nullptr, open_list(ui, main, "DOC"));
        EXPECT_TRUE(ui.menu(main, {"File", "Leave project"}));
        ui.settle();
        // Both lists must be gone: one left open would still belong to the project that was left.
        // This is read before the new log-in, which could hide the difference.
        lists_gone = find("ITEM_LIST_FRM") == nullptr && find("DOC_LIST_FRM") == nullptr;
        FrmFrame *root = FRM_GetRootFrame();
        ASSERT_NE(nullptr, root);
        root_after = root->FRM_ID;
        ui.answer_modal([&](FrmFrame *login) {
            // Only the password is typed; the user field is left as the frame shows it. A user
            // field that came up empty would therefore stop this log-in.
            ui.click_and_type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
            ui.click(login, "LOGIN_BTNS", "OK");
        });
        ui.answer_modal([&](FrmFrame *choose) { ui.click(choose, "PROJECT_BTNS", "OK"); });
        // The second main menu gets its own handler, queued before New log-in is chosen. File >
        // Exit is chosen only in there, so the client's normal end depends on the second log-in
        // reaching the main menu.
        when_main_menu(ui, [&](FrmFrame *again) {
            logged_in_again = true;
            EXPECT_TRUE(ui.menu(again, {"File", "Exit"}));
        });
        EXPECT_TRUE(ui.menu(root, {"File", "New log-in"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_TRUE(lists_gone);
    EXPECT_EQ("MAIN_MENU", root_after);
    EXPECT_TRUE(logged_in_again);
    EXPECT_EQ(0u, ui.pending_answers());
}

// The windows a person meets first: the Items table takes most of its
// window and grows with it, its status line counts rows, its first columns
// are titled in words. With VPDM_KIT_SHOTS set, a picture of each window
// goes to that folder (the main menu, Items, Item details, Documents, the
// structure browser and the query).
TEST_F(InputClient, TheItemsTableFillsItsWindowAndGrowsWithIt)
{
    KitDriver ui;
    log_in(ui);
    const char *env = std::getenv("VPDM_KIT_SHOTS");
    const std::string shots = env != nullptr ? env : "";
    // With an empty folder name this does nothing, so the pictures are optional and the size
    // checks run the same way with or without them.
    auto shoot = [&](FrmFrame *frame, const char *name) {
        if (!shots.empty()) {
            EXPECT_TRUE(ui.shoot(frame, shots, name)) << name;
        }
    };
    // A default QSize is -1 by -1. If the browser or its tree is not found, the width check
    // compares -10 with -9 and fails, so a missing window is not passed over.
    QSize window, table, grown_window, grown_table, browser_window, browser_tree, grown_tree;
    bool name_in_view = false;
    std::string counts, first_titles;
    when_main_menu(ui, [&](FrmFrame *main) {
        shoot(main, "main_menu");
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        auto *w = static_cast<QWidget *>(list->window);
        auto *box = static_cast<QWidget *>(FRM_GetObjByID("ITEM_LIST", list)->widget);
        // The window is shown and settled before it is measured, because Qt gives widgets their
        // final layout sizes only once they are laid out for showing.
        w->show();
        ui.settle();
        window = w->size();
        table = box->size();
        if (auto *label = w->findChild<QLabel *>("qt_kit_counts"))
            counts = label->text().toStdString();
        auto *view = qobject_cast<QTableView *>(box);
        // The first six titles are joined with a bar after each, which is why the expected text
        // ends in a bar. Without a table view the loop is skipped and the text stays empty.
        for (int c = 0; view != nullptr && c < 6; ++c)
            first_titles += view->model()->headerData(c, Qt::Horizontal).toString().toStdString() + "|";
        shoot(list, "items");
        const int row = row_with(list, "ITEM_LIST", "ITEM_KEY", "PN-100002");
        ui.answer_modal([&](FrmFrame *details) {
            shoot(details, "item_details");
            // The fields are in view whole: no value is cut at the panel's edge.
            auto *panel = static_cast<QWidget *>(FRM_GetObjByID("ITEM_DETAILS_PNL", details)->widget);
            if (QWidget *name = ui.widget(details, "ITEM_DETAILS_PNL", "ITEM_NAME"); name != nullptr)
                name_in_view = name->mapTo(panel, QPoint(name->width(), 0)).x() <= panel->width();
            ui.key_press(Qt::Key_Escape);
        });
        ui.double_click_row(list, "ITEM_LIST", row);
        ui.settle();
        ui.answer_modal([&](FrmFrame *query) {
            shoot(query, "query");
            ui.press(query, "QUERY_BTNS", "CLOSE");
        });
        ui.click(list, "ITEM_LIST_BTNS", "QUERY");
        ui.settle();
        ui.click_row(list, "ITEM_LIST", row_with(list, "ITEM_LIST", "ITEM_KEY", "PN-100002"));
        ui.answer_modal([&](FrmFrame *levels) {
            ui.type(levels, "LEVEL_PNL", "VALUE_LEVEL", "3");
            ui.press(levels, "LEVEL_BTNS", "OK");
        });
        EXPECT_TRUE(ui.act(list, "STRUCTURE"));
        ui.settle();
        if (FrmFrame *browser = find("BROWSER")) {
            shoot(browser, "structure");
            auto *bw = static_cast<QWidget *>(browser->window);
            if (auto *tree = bw->findChild<QWidget *>("BROWS1")) {
                browser_window = bw->size();
                browser_tree = tree->size();
                // The tree is expected to take up the whole 100 by 80 added here, so the browser's
                // other parts must keep their width and height when the window is enlarged.
                bw->resize(browser_window + QSize(100, 80));
                ui.settle();
                grown_tree = tree->size();
            }
            ui.press(browser, "BROWSER_BTNS", "CLOSE");
            ui.settle();
        }
        w->resize(window + QSize(100, 80));
        ui.settle();
        // The window's new size is measured, not assumed, and the check compares the two growths.
        // It still holds if the window did not get exactly the size asked for.
        grown_window = w->size();
        grown_table = box->size();
        ui.click(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        if (FrmFrame *docs = open_list(ui, main, "DOC")) {
            shoot(docs, "documents");
            ui.click(docs, "DOC_LIST_BTNS", "CLOSE");
            ui.settle();
        }
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    // Most of the window is the table.
    EXPECT_GE(table.width() * 10, window.width() * 9) << table.width() << " of " << window.width();
    // Multiplying both sides keeps the comparison in whole numbers: 70 percent of a window 600
    // high is 420, so a table of 419 fails. The width needs 90 percent in the same way.
    EXPECT_GE(table.height() * 10, window.height() * 7) << table.height() << " of " << window.height();
    // It grows with the window.
    EXPECT_EQ(grown_table.width() - table.width(), grown_window.width() - window.width());
    EXPECT_EQ(grown_table.height() - table.height(), grown_window.height() - window.height());
    EXPECT_TRUE(name_in_view);
    // The structure browser's tree takes most of its window (as wide as its
    // tool bar) and grows with it.
    EXPECT_GE(browser_tree.width() * 10, browser_window.width() * 9)
        << browser_tree.width() << " of " << browser_window.width();
    EXPECT_GE(browser_tree.height() * 10, browser_window.height() * 7)
        << browser_tree.height() << " of " << browser_window.height();
    EXPECT_EQ(browser_tree + QSize(100, 80), grown_tree);
    EXPECT_NE(std::string::npos, counts.find(" rows, ")) << counts;
    EXPECT_NE(std::string::npos, counts.find(" selected")) << counts;
    EXPECT_EQ("Item number|Revision|Item name|Status|Product project|Item type|", first_titles);
}

// A query run with its window still open: the list behind it already holds
// the rows found, its status line counts them and its first row is in view.
TEST_F(InputClient, AQueryRunShowsItsCountAndFirstRowAtOnce)
{
    KitDriver ui;
    log_in(ui);
    std::string counts;
    int32_t found = -1, top_row = -1;
    std::string first_author;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        auto *w = static_cast<QWidget *>(list->window);
        auto *view = qobject_cast<QTableView *>(static_cast<QWidget *>(FRM_GetObjByID("ITEM_LIST", list)->widget));
        ASSERT_NE(nullptr, view);
        // The list starts scrolled to its end, so that finding row 0 at the top after the query
        // shows the view was moved back.
        view->scrollToBottom();
        ui.answer_modal([&](FrmFrame *query) {
            const int32_t author = row_with(query, "QUERY_ATTR_LBOX", "ATTR_NAME", "AUTHOR");
            ASSERT_GE(author, 0);
            // The value and the attribute are both set before ADD_COND, which makes the condition
            // from them; RUN comes after it so that the query has the condition.
            ui.click_and_type(query, "QUERY_COND_PNL", "VALUE", "jmarsh");
            ui.click_row(query, "QUERY_ATTR_LBOX", author);
            ui.click(query, "QUERY_BTNS", "ADD_COND");
            ui.click(query, "QUERY_BTNS", "RUN");
            ui.settle();
            // These values are read inside the query frame's answer, before it returns. Read after
            // the click on QUERY, they would not show that the list was filled while the query was
            // still open.
            found = rows_of(list, "ITEM_LIST");
            first_author = cell(list, "ITEM_LIST", 0, "AUTHOR");
            if (auto *label = w->findChild<QLabel *>("qt_kit_counts"))
                counts = label->text().toStdString();
            // rowAt(0) gives the row at the top edge of the visible area, or -1 when there is none
            // there, so an empty table can't pass for one that shows its first row.
            top_row = view->rowAt(0);
        });
        ui.click(list, "ITEM_LIST_BTNS", "QUERY");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    ASSERT_GT(found, 0);
    EXPECT_EQ("jmarsh", first_author);
    // The text up to the first comma must be the count with the right word: 1 gives "1 row", 3
    // gives "3 rows". The check above has already ruled out 0.
    EXPECT_EQ(std::to_string(found) + (found == 1 ? " row" : " rows"), counts.substr(0, counts.find(',')));
    EXPECT_EQ(0, top_row);
}

// Administration > Identifier masks lists the stored masks when it opens;
// Escape closes it.
TEST_F(InputClient, TheMaskListOpensFilled)
{
    KitDriver ui;
    log_in(ui);
    // These locals hide the helper functions of the same names for the rest of this test.
    int32_t shown = -1, stored = -1;
    bool closed = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        EXPECT_TRUE(ui.menu(main, {"Administration", "Identifier masks"}));
        ui.settle();
        FrmFrame *masks = find("ADM_MASK_FRM");
        ASSERT_NE(nullptr, masks);
        shown = rows_of(masks, "MASK_LBOX");
        // Keys go to the focused widget, so a row is clicked first to put the focus in this window
        // before Escape is pressed.
        ui.click_row(masks, "MASK_LBOX", 0);
        ui.key_press(Qt::Key_Escape);
        ui.settle();
        closed = find("ADM_MASK_FRM") == nullptr;
        (void)count_records("ZZ_MASK", &stored, 0);
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    // Asking for at least one stored mask keeps the comparison below from passing with an empty
    // table and an empty list.
    EXPECT_GT(stored, 0);
    EXPECT_EQ(stored, shown);
    EXPECT_TRUE(closed);
    for (const std::string &c : codes())
        EXPECT_NE('S', c[0]) << c;
}

// Administration > Setup preferences: its project and user both in view,
// the per-class lists titled in words; Identifier masks' Class button asks
// for a class, the classes with masks to choose from.
TEST_F(InputClient, TheAdministrationListsAreTitledAndTheClassButtonAsks)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> titles;
    bool user_in_view = false;
    std::string chooser_id;
    int32_t classes = -1;
    const char *env = std::getenv("VPDM_KIT_SHOTS");
    when_main_menu(ui, [&](FrmFrame *main) {
        EXPECT_TRUE(ui.menu(main, {"Administration", "Setup preferences"}));
        ui.settle();
        FrmFrame *setup = find("ADM_SETUP_FRM");
        ASSERT_NE(nullptr, setup);
        if (env != nullptr)
            ui.shoot(setup, env, "setup");
        auto *panel = static_cast<QWidget *>(FRM_GetObjByID("SETUP_USR", setup)->widget);
        if (QWidget *user = ui.widget(setup, "SETUP_USR", "USER_NAME"); user != nullptr && panel != nullptr)
            user_in_view = user->mapTo(panel, QPoint(0, user->height())).y() <= panel->height();
        for (const char *list :
             {"DEFAULT_OPTION_SIGN_LBOX", "SYS_GEN_VALUES_SIGN_LBOX", "DELETE_SIGN_LBOX", "EFFE_MODE_LBOX"}) {
            auto *view = qobject_cast<QTableView *>(static_cast<QWidget *>(FRM_GetObjByID(list, setup)->widget));
            // A list without a table view adds "<no view>", so there is still one entry for each
            // list and the comparison shows which one failed. The expected titles stand in the
            // order of this loop.
            titles.push_back(view != nullptr ? view->model()->headerData(0, Qt::Horizontal).toString().toStdString() +
                                     "|" + view->model()->headerData(1, Qt::Horizontal).toString().toStdString()
                                             : "<no view>");
        }
        ui.click(setup, "SETUP_BTNS", "CLOSE");
        ui.settle();

        EXPECT_TRUE(ui.menu(main, {"Administration", "Identifier masks"}));
        ui.settle();
        FrmFrame *masks = find("ADM_MASK_FRM");
        ASSERT_NE(nullptr, masks);
        ui.answer_modal([&](FrmFrame *choose) {
            // The frame's name and row count are copied out before it is closed. Closing without a
            // choice is enough here, as only the question and its classes are checked.
            chooser_id = choose->FRM_ID;
            classes = rows_of(choose, "GENERIC_SELECT_LBOX");
            ui.close(choose);
        });
        ui.click(masks, "MASK_BTNS", "CLASS");
        ui.settle();
        ui.click(masks, "MASK_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_TRUE(user_in_view);
    EXPECT_EQ((std::vector<std::string>{"Class|Method defaults", "Class|Keys from masks",
                                        "Class|Reference mode of deletes", "Class|Effectivity mode"}),
              titles);
    EXPECT_EQ("GENERIC_SELECT_FRM", chooser_id);
    EXPECT_GT(classes, 0);
    for (const std::string &c : codes())
        EXPECT_NE('S', c[0]) << c;
}
