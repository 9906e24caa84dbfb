// programs/VeskZUV/tests/client_guitest.cpp - the desktop client driven as a
// user would, over a demo database made by the suite's own programs: log-in
// with a wrong and then the right password, project choice, each class list
// from the main menu and its details, a password change, a new log-in and
// the exit; an item added, edited and deleted from its list frame, an item
// copied with its links and the delete walk refusing it; the exit
// codes of the program; the host's NETNODE_OS row.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "gui/kit/kit_lbox.h"
#include "methods/client/login.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/demo_db.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractItemView>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

using namespace clienttest;

std::string bin(const char *name)
{
    return testdemo::program(name);
}

using testdemo::run;

// Counts the ITEM rows with this key, narrowed by a second column when one is given. The number
// passed to count_records tells how many column and value pairs follow it, so the two calls pass 2
// and 1. A failed count comes back as -1, which keeps it apart from 0, a count that worked and
// found nothing.
int32_t item_rows(const std::string &key, const char *column = nullptr, const std::string &value = "")
{
    int32_t n = -1;
    const Rc rc = column ? count_records("ITEM", &n, 2, "ITEM_KEY", key.c_str(), column, value.c_str())
                         : count_records("ITEM", &n, 1, "ITEM_KEY", key.c_str());
    return rc == RC_OK ? n : -1;
}

// The demo database is built once before the first test of the suite and removed after the last,
// so the tests share one build. The tests that add objects use keys of their own; keep that up in
// a new test, or its counts by key may take in rows another test has stored.
class Client : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv"); }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace

TEST_F(Client, FullSessionFromLogInToExit)
{
    // Answers are queued before run_client() starts the client, because that call comes back only
    // when the client has ended. The handlers then run from inside it, when their frames appear:
    // the log-in first, then the project choice, then the main menu.
    KitDriver ui;
    // First log-in: a wrong password, then the right one.
    ui.answer_modal([&](FrmFrame *login) {
        EXPECT_EQ("", panel_value(login, "LOGIN_ATTRIBUTES", "LOG")); // nobody to pre-fill yet
        ui.type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "wrong");
        ui.press(login, "LOGIN_BTNS", "OK");
        EXPECT_TRUE(seen("E-0224-COMM-PASSWORD"));
        // The wrong password has left the log-in frame open with the user name still in it, so the
        // second try needs the password alone.
        ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.press(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&](FrmFrame *choose) {
        EXPECT_EQ(1, rows_of(choose, "PROJ_LOGIN_LIST")); // the demo project
        ui.press(choose, "PROJECT_BTNS", "OK");
    });
    // The class name is the stem of the names the loop builds: ITEM gives the button M_ITEM_B, the
    // frame ITEM_LIST_FRM, the list ITEM_LIST, the panel ITEM_DETAILS_PNL and the button rows
    // ITEM_LIST_BTNS and ITEM_DETAILS_BTNS. A class added to the table must follow this pattern;
    // key is the details field that must not be empty.
    struct ClassCase {
        const char *cls;
        const char *key;
    };
    const std::vector<ClassCase> classes = {{"ITEM", "ITEM_KEY"},      {"DOC", "DOC_KEY"},     {"DATASET", "DSET_KEY"},
                                            {"PROJECT", "PROJECT_ID"}, {"USERS", "USER_NAME"}, {"EO", "EO_ID"}};
    // Filled by the details handlers and checked after the run. An ASSERT inside a handler returns
    // from that lambda alone, so the checks at the end of the test are what show whether the whole
    // walk took place.
    std::vector<std::string> details_keys;
    std::string stored_password;
    bool relogin_shown = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        for (const ClassCase &c : classes) {
            const std::string button = std::string("M_") + c.cls + "_B";
            ui.press(main, "MAIN_MENU_BTNS", button.c_str());
            ui.settle();
            const std::string list_frm = std::string(c.cls) + "_LIST_FRM";
            FrmFrame *list = find(list_frm.c_str());
            ASSERT_NE(nullptr, list) << list_frm;
            const std::string list_obj = std::string(c.cls) + "_LIST";
            // The rows may arrive after the frame does, so wait up to 20 rounds for the first one.
            // The bound turns a list that stays empty into a failed check below instead of an
            // endless loop.
            for (int i = 0; i < 20 && rows_of(list, list_obj.c_str()) <= 0; ++i)
                ui.settle();
            EXPECT_GT(rows_of(list, list_obj.c_str()), 0) << c.cls;
            const std::string pnl = std::string(c.cls) + "_DETAILS_PNL";
            // Queued before DETAILS is pressed, since the press opens the frame this handler
            // answers. The panel name and the class are captured by value, so the handler does not
            // hang on variables that last for one turn of the loop.
            ui.answer_modal([&, pnl, c](FrmFrame *details) {
                details_keys.push_back(panel_value(details, pnl.c_str(), c.key));
                if (std::strcmp(c.cls, "USERS") == 0) {
                    // The password frame opens on top of the details frame, so its answer is
                    // queued from within the details handler, just before the PASSWORD button is
                    // pressed.
                    ui.answer_modal([&](FrmFrame *pw) {
                        ui.type(pw, "PASSWORD_ATTR", "NEW_PSW", "newpw12");
                        // The confirmation differs from the new password in its last digit. The
                        // frame must report that and stay open, so that correcting the
                        // confirmation alone is enough for the second OK.
                        ui.type(pw, "PASSWORD_ATTR", "CONF_PSW", "newpw13");
                        ui.press(pw, "PASSWORD_BTNS", "OK");
                        EXPECT_TRUE(seen("E-0271-COMM-UPDATE_PASSWORD"));
                        ui.type(pw, "PASSWORD_ATTR", "CONF_PSW", "newpw12");
                        ui.press(pw, "PASSWORD_BTNS", "OK");
                    });
                    ui.press(details, "USERS_DETAILS_BTNS", "PASSWORD");
                    // The panel shows the password in its stored form, which LOGIN_StoredForm
                    // works out from the user name and the plain password. The expected value is
                    // therefore computed for the user shown in this frame and not compared with
                    // newpw12 itself.
                    std::string user = panel_value(details, pnl.c_str(), "USER_NAME");
                    EXPECT_EQ(RC_OK, LOGIN_StoredForm(user.c_str(), "newpw12", stored_password));
                    // The stored form may end in a blank, which the panel's text does not keep.
                    EXPECT_EQ(trimmed(stored_password.c_str()), panel_value(details, pnl.c_str(), "PASSWORD"));
                    EXPECT_EQ(0, settings_get()->checking_password);
                }
                // The details are left with CLOSE and not saved, for USERS as well, and the later
                // log-in as admin goes on using secret1.
                ui.press(details, (std::string(c.cls) + "_DETAILS_BTNS").c_str(), "CLOSE");
            });
            ui.press(list, (std::string(c.cls) + "_LIST_BTNS").c_str(), "DETAILS");
            ui.settle();
            ui.press(list, (std::string(c.cls) + "_LIST_BTNS").c_str(), "CLOSE");
            ui.settle();
        }
        // A new log-in: the log-in frame again, pre-filled with the user.
        ui.answer_modal([&](FrmFrame *login) {
            relogin_shown = true;
            EXPECT_EQ("admin", panel_value(login, "LOGIN_ATTRIBUTES", "LOG"));
            ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
            ui.press(login, "LOGIN_BTNS", "OK");
        });
        ui.answer_modal([&](FrmFrame *choose) { ui.press(choose, "PROJECT_BTNS", "OK"); });
        // The main menu that follows the new log-in gets its own handler, which ends the client.
        // Without it the second session would have nobody to leave it.
        when_main_menu(ui, [&](FrmFrame *again) { EXPECT_TRUE(ui.menu(again, {"File", "Exit"})); });
        // Chosen last, because the menu entry sets off the log-in, the project choice and the next
        // main menu, and the answers to these three have to be waiting by then.
        EXPECT_TRUE(ui.menu(main, {"File", "New log-in"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_TRUE(relogin_shown);
    // An ASSERT, because the loop below indexes details_keys by the position of the class; with
    // fewer keys than classes it would read past the end.
    ASSERT_EQ(classes.size(), details_keys.size());
    for (std::size_t i = 0; i < classes.size(); ++i)
        EXPECT_FALSE(details_keys[i].empty()) << classes[i].cls;
    // No answer left over means that the frames the test prepared for did appear. A handler that
    // was never called would otherwise take its checks with it unnoticed.
    EXPECT_EQ(0u, ui.pending_answers());

    // The host's operating system was recorded.
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    // With no column and value pairs the count covers the whole table. One row is expected
    // although the session above logged in twice, so the second log-in must not add another row
    // for the host.
    int32_t n = 0;
    EXPECT_EQ(RC_OK, count_records("NETNODE_OS", &n, 0));
    EXPECT_EQ(1, n);
    (void)trans_disconnect();
}

TEST_F(Client, ItemAddedEditedAndDeletedFromItsList)
{
    KitDriver ui;
    log_in(ui);
    std::string key, revision;
    // The counts start at -1, while the checks after the run expect 1 or 0 from the first four, so
    // a step that was not reached shows up as a failure there.
    int32_t added = -1, edited = -1, old_name = -1, deleted = -1, listed_after_delete = -1;
    bool add_shown = false, details_shown = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        const int32_t before = rows_of(list, "ITEM_LIST");

        // Add: the demo's keys are typed (no masks); the revision comes from the revision mechanism.
        ui.answer_modal([&](FrmFrame *add) {
            add_shown = true;
            key = "PN-900001";
            // Read before anything is typed, so this is the value the frame itself offers. The
            // check after the run expects A, the first revision.
            revision = panel_value(add, "ITEM_ADD_PNL", "REVISION");
            ui.type(add, "ITEM_ADD_PNL", "ITEM_KEY", key);
            ui.type(add, "ITEM_ADD_PNL", "ITEM_NAME", "Guide rail");
            ui.press(add, "ITEM_ADD_BTNS", "OK");
        });
        ui.press(list, "ITEM_LIST_BTNS", "ADD");
        ui.settle();
        // The key is set inside the add handler, so an empty key here means that the add frame did
        // not open and the steps below would have nothing to work on.
        ASSERT_FALSE(key.empty());
        added = item_rows(key);
        ui.press(list, "ITEM_LIST_BTNS", "REFRESH");
        ui.settle();
        EXPECT_EQ(before + 1, rows_of(list, "ITEM_LIST"));
        // The place of the new row depends on the order of the list, so it is looked up by its key
        // and not taken to be the last one.
        const int32_t row = row_with(list, "ITEM_LIST", "ITEM_KEY", key);
        ASSERT_GE(row, 0);

        // Edit in the details frame and save.
        select_only(ui, list, "ITEM_LIST", row);
        ui.answer_modal([&](FrmFrame *details) {
            details_shown = true;
            EXPECT_EQ(key, panel_value(details, "ITEM_DETAILS_PNL", "ITEM_KEY"));
            EXPECT_EQ("Guide rail", panel_value(details, "ITEM_DETAILS_PNL", "ITEM_NAME"));
            ui.type(details, "ITEM_DETAILS_PNL", "ITEM_NAME", "Guide rail, long");
            ui.press(details, "ITEM_DETAILS_BTNS", "SAVE");
        });
        ui.press(list, "ITEM_LIST_BTNS", "DETAILS");
        ui.settle();
        // The two counts belong together: one row with the new name and none with the old one show
        // that SAVE changed the stored row and did not add a second one beside it.
        edited = item_rows(key, "ITEM_NAME", "Guide rail, long");
        old_name = item_rows(key, "ITEM_NAME", "Guide rail");

        // Delete the current row of the list after the question: the row goes from the list too.
        select_only(ui, list, "ITEM_LIST", row_with(list, "ITEM_LIST", "ITEM_KEY", key));
        ui.answer_modal([&](FrmFrame *ask) { ui.press(ask, "DEL_MULTI_BTNS", "YES"); });
        ui.press(list, "ITEM_LIST_BTNS", "DELETE");
        ui.settle();
        // Both sides are checked without a Refresh: the stored row must be gone and the open list
        // must have dropped its line, for which row_with gives -1.
        deleted = item_rows(key);
        listed_after_delete = row_with(list, "ITEM_LIST", "ITEM_KEY", key);
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_TRUE(add_shown);
    EXPECT_TRUE(details_shown);
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ("A", revision);
    EXPECT_EQ(1, added);
    EXPECT_EQ(1, edited);
    EXPECT_EQ(0, old_name);
    EXPECT_EQ(0, deleted);
    EXPECT_EQ(-1, listed_after_delete);
    // A message code starts with its severity letter, as in E-0224-COMM-PASSWORD or
    // W-0012-AUTH-TOOMANYATTEMPTS. The loop therefore fails on an error message and lets a warning
    // pass.
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;

    // The counts in the handlers ran while the client had its database connection open. After the
    // exit the test has to connect by itself, and a count of 0 now shows that the delete outlived
    // the session.
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    EXPECT_EQ(0, item_rows(key));
    (void)trans_disconnect();
}

// An item added from its list is listed at once in key order with the project it was added in (stored as its owner, as the
// API stores a new item), and the Delete key deletes it again without a Refresh, after a question that names it and
// answers No unless told otherwise.
TEST_F(Client, AnAddedItemIsListedInOrderAndDeletedWithTheDeleteKey)
{
    KitDriver ui;
    log_in(ui);
    // Compared as text, this key falls after PN-100150 and before PN-100151, in spite of its extra
    // digit. It therefore belongs among keys of the PN-100... kind, and a list that just appended
    // the new row would be likely to fail the order checks.
    const std::string key = "PN-1001505";
    int32_t before = -1, after_add = -1, after_delete = -1, stored_after_add = -1, stored_after_delete = -1;
    std::string previous, next, question, project, shown_project, offered_project;
    std::vector<std::string> owners, owners_after_delete, stored_project;
    bool no_is_default = false, question_fits = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        project = trimmed(GetCurrentProject());
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        before = rows_of(list, "ITEM_LIST");
        ui.answer_modal([&](FrmFrame *add) {
            // The project field may be drawn as a combo box or as a plain edit field. qobject_cast
            // gives null for the wrong kind, so the second branch is tried next; if neither fits,
            // offered_project stays empty and the comparison with the current project fails.
            if (auto *box = qobject_cast<QComboBox *>(ui.widget(add, "ITEM_ADD_PNL", "VESK_PROJECT")))
                offered_project = box->currentText().trimmed().toStdString();
            else if (auto *edit = qobject_cast<QLineEdit *>(ui.widget(add, "ITEM_ADD_PNL", "VESK_PROJECT")))
                offered_project = edit->text().trimmed().toStdString();
            ui.click_and_type(add, "ITEM_ADD_PNL", "ITEM_KEY", key);
            ui.click_and_type(add, "ITEM_ADD_PNL", "ITEM_NAME", "Guide rail");
            ui.click(add, "ITEM_ADD_BTNS", "OK");
        });
        ui.click(list, "ITEM_LIST_BTNS", "ADD");
        ui.settle();
        stored_after_add = item_rows(key);
        // select_rows gives one string per row with the columns joined by a bar. For a project
        // CONV-200 the expected row is CONV-200|1: the link to the project, marked as owner.
        // Comparing the whole vector also catches a second link.
        owners = testrows::select_rows("SELECT PROJECT_ID, ZZ_OWNER FROM ITEM_PROJECT WHERE ITEM_KEY = '" + key + "'");
        stored_project = testrows::select_rows("SELECT VESK_PROJECT FROM ITEM WHERE ITEM_KEY = '" + key + "'");
        // No Refresh is pressed between the add and this count, so the list must have taken in the
        // new row by itself.
        after_add = rows_of(list, "ITEM_LIST");
        const int32_t row = row_with(list, "ITEM_LIST", "ITEM_KEY", key);
        ASSERT_GE(row, 0);
        // The neighbours show whether the row was put in key order. An empty text for a missing
        // neighbour passes both checks: it sorts before the key as the previous one, and it is
        // allowed for as the next one.
        previous = cell(list, "ITEM_LIST", row - 1, "ITEM_KEY");
        next = cell(list, "ITEM_LIST", row + 1, "ITEM_KEY");
        // Reads what the widget displays, finding the column by its heading, whereas
        // stored_project comes from the table. The two together show that the project was both
        // stored and put on the screen.
        if (KitListBox *box = kit_lbox_of(FRM_GetObjByID("ITEM_LIST", list)->widget))
            for (int c = 0; c < box->model()->columnCount(); ++c)
                if (box->model()->headerData(c, Qt::Horizontal).toString() == "Product project")
                    shown_project = box->model()->index(row, c).data().toString().trimmed().toStdString();
        select_only(ui, list, "ITEM_LIST", row);
        ui.answer_modal([&](FrmFrame *ask) {
            question = panel_value(ask, "DEL_MULTI_PNL", "DEL_MULTI_TEXT");
            // Pictures are taken when VPDM_KIT_SHOTS names a folder; unset and empty both mean
            // none.
            if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
                EXPECT_TRUE(ui.shoot(ask, folder, "delete_question"));
            }
            if (auto *no = qobject_cast<QPushButton *>(ui.widget(ask, "DEL_MULTI_BTNS", "NO")))
                no_is_default = no->isDefault();
            // The question fits if its lines together are lower than the visible area and the
            // widest is narrower than it. With 3 lines of 15 pixels the area must be at least 46
            // high, as 45 < 45 fails. The text is split at its own line breaks, so a line that the
            // widget wraps counts once in the height; the width check catches that case.
            if (auto *text = qobject_cast<QPlainTextEdit *>(ui.widget(ask, "DEL_MULTI_PNL", "DEL_MULTI_TEXT"))) {
                const QStringList lines = text->toPlainText().split(QLatin1Char('\n'));
                question_fits = lines.size() * text->fontMetrics().lineSpacing() < text->viewport()->height();
                for (const QString &l : lines)
                    question_fits = question_fits && text->fontMetrics().horizontalAdvance(l) < text->viewport()->width();
            }
            ui.click(ask, "DEL_MULTI_BTNS", "YES");
        });
        ui.key_press(Qt::Key_Delete);
        QTest::qWait(200); // a shortcut presses its button as a click does, animated
        ui.settle();
        stored_after_delete = item_rows(key);
        // The owner link is asked for again, because the delete has to take it along and not leave
        // a link to an item that is gone.
        owners_after_delete =
            testrows::select_rows("SELECT PROJECT_ID FROM ITEM_PROJECT WHERE ITEM_KEY = '" + key + "'");
        after_delete = rows_of(list, "ITEM_LIST");
        close_and_exit(ui, main, list, "ITEM_LIST_BTNS");
    });
    expect_clean_run(ui);
    EXPECT_EQ(1, stored_after_add);
    ASSERT_FALSE(project.empty());
    EXPECT_EQ(project, offered_project);
    EXPECT_EQ(std::vector<std::string>{project}, stored_project);
    EXPECT_EQ(project, shown_project);
    EXPECT_EQ(std::vector<std::string>{project + "|1"}, owners);
    EXPECT_EQ(std::vector<std::string>{}, owners_after_delete);
    EXPECT_EQ(before + 1, after_add);
    EXPECT_LE(previous, key);
    EXPECT_TRUE(next.empty() || key <= next) << next;
    EXPECT_NE(std::string::npos, question.find(key)) << question;
    // The question must name the object by its key, but must not show the quoted class name ITEM
    // to the user.
    EXPECT_EQ(std::string::npos, question.find("\"ITEM\"")) << question;
    EXPECT_TRUE(no_is_default);
    EXPECT_TRUE(question_fits) << question;
    EXPECT_EQ(0, stored_after_delete);
    EXPECT_EQ(before, after_delete);
}

// The chosen row stays where it is on the screen while the user works on it: through a Refresh (F5), its pop-up
// menu and its details opened with Return and closed again.
TEST_F(Client, TheChosenRowStaysWhereItIsOnTheScreen)
{
    KitDriver ui;
    log_in(ui);
    int32_t chosen = -1;
    int first_top = -1;
    std::vector<std::pair<int32_t, int>> after; // the current row and its top, after each step
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        auto *view = qobject_cast<QAbstractItemView *>(static_cast<QWidget *>(FRM_GetObjByID("ITEM_LIST", list)->widget));
        ASSERT_NE(nullptr, view);
        // The row number alone would not notice a scrolled list: the same row could be drawn
        // higher or lower. The top of its rectangle, measured in the visible area, changes with
        // the scroll position.
        const auto place = [&] {
            const QModelIndex at = view->currentIndex();
            return std::pair<int32_t, int>{at.row(), view->visualRect(at).top()};
        };
        // Down the list by pages, as a person looks for a row.
        select_only(ui, list, "ITEM_LIST", 0);
        // Paging scrolls the list, and the step up leaves the current row one above the row that
        // the paging reached. A Refresh that rebuilt the list and merely brought the row back into
        // view could then put it at another height.
        for (int i = 0; i < 3; ++i)
            ui.key_press(Qt::Key_PageDown);
        ui.key_press(Qt::Key_Up);
        ui.settle();
        // The list must really be scrolled. At the top position a list that lost its scroll
        // position on the way would still pass the comparisons below.
        ASSERT_GT(view->verticalScrollBar()->value(), 0);
        std::tie(chosen, first_top) = place();

        ui.key_press(Qt::Key_F5);
        QTest::qWait(200);
        ui.settle();
        after.push_back(place());

        ui.answer_popup("");
        ui.right_click_row(list, "ITEM_LIST", chosen);
        ui.settle();
        after.push_back(place());

        // Return opens the details of the current row as a modal frame, so the handler that closes
        // it is queued before the key is sent.
        ui.answer_modal([&](FrmFrame *details) { ui.press(details, "ITEM_DETAILS_BTNS", "CLOSE"); });
        ui.key_press(Qt::Key_Return);
        ui.settle();
        after.push_back(place());

        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    ASSERT_GT(chosen, 0);
    // The steps are compared with the first position and not with one another, so a small shift at
    // one step cannot be hidden by the next.
    for (const auto &[row, top] : after) {
        EXPECT_EQ(chosen, row);
        EXPECT_EQ(first_top, top);
    }
}

// The keys of a list column, in list order.
std::vector<std::string> column_of(FrmFrame *frame, const char *object, const char *field)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < rows_of(frame, object); ++r)
        out.push_back(cell(frame, object, r, field));
    return out;
}

TEST_F(Client, RowsMenuOfAClassListSelectsAndSorts)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> before, after;
    int32_t selected = -1, rows = -1, key_rows = -1, key_row = -1;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        rows = rows_of(list, "ITEM_LIST");
        // A picture of the class list for the reviewer (under Xvfb in the test command).
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
            EXPECT_TRUE(ui.shoot(list, folder, "item_list"));
            EXPECT_TRUE(ui.shoot(main, folder, "main_menu"));
        }
        EXPECT_TRUE(ui.menu(list, {"Rows", "Select all"}));
        ui.settle();
        // The size of the selection is worked out from its two ends: with rows 0 to 11 selected it
        // is 11 - 0 + 1 = 12. It equals the row count when the selection reaches from the first
        // row to the last.
        selected = FRM_Fro_GetLastSelectedElNum(FRM_GetObjByID("ITEM_LIST", list)) -
            FRM_Fro_GetFirstSelectedElNum(FRM_GetObjByID("ITEM_LIST", list)) + 1;
        before = column_of(list, "ITEM_LIST", "ITEM_KEY");
        // The sort frame: the item number first, descending.
        ui.answer_modal([&](FrmFrame *sort) {
            key_rows = rows_of(sort, "SORT_LBOX");
            key_row = row_with(sort, "SORT_LBOX", "FIELD_NAME", "ITEM_KEY");
            // Each UP moves the chosen field one place, so a field at row 3 needs three presses to
            // reach row 0. The row is then looked up again, and the check after the run expects 0.
            // A field that is not found leaves -1, which fails the same check.
            if (key_row > 0) { // the item number becomes the first key
                select_only(ui, sort, "SORT_LBOX", key_row);
                for (int32_t i = 0; i < key_row; ++i) {
                    ui.press(sort, "SORT_BTNS", "UP");
                    ui.settle();
                }
                key_row = row_with(sort, "SORT_LBOX", "FIELD_NAME", "ITEM_KEY");
            }
            // DESC works on the selected line, so the first one is selected again here. This also
            // covers the case in which the item number stood first from the start and the block
            // above was skipped.
            select_only(ui, sort, "SORT_LBOX", 0);
            ui.press(sort, "SORT_BTNS", "DESC");
            ui.press(sort, "SORT_BTNS", "SORT");
        });
        EXPECT_TRUE(ui.menu(list, {"Rows", "Sort..."}));
        ui.settle();
        after = column_of(list, "ITEM_LIST", "ITEM_KEY");
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    ASSERT_GT(rows, 1);
    EXPECT_EQ(rows, selected);
    EXPECT_GT(key_rows, 1);
    EXPECT_EQ(0, key_row);
    // The expected order is made from the keys read before the sort, so the test does not depend
    // on which items the demo holds. Several revisions of an item give equal keys, and as keys
    // alone are compared, the order among those is not checked.
    std::vector<std::string> expected = before;
    std::stable_sort(expected.begin(), expected.end(), std::greater<>());
    EXPECT_EQ(expected, after);
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
}

TEST_F(Client, ExitWithClassListsStillOpenEndsCleanly)
{
    KitDriver ui;
    log_in(ui);
    when_main_menu(ui, [&](FrmFrame *main) {
        for (const char *button : {"M_ITEM_B", "M_DOC_B"}) {
            ui.press(main, "MAIN_MENU_BTNS", button);
            ui.settle();
        }
        // EXPECT lets the handler go on after a failure, so the exit below is still chosen and the
        // client comes to an end.
        EXPECT_NE(nullptr, find("ITEM_LIST_FRM"));
        EXPECT_NE(nullptr, find("DOC_LIST_FRM"));
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    // Neither list was closed by the test, so the exit itself has to take their frames down; no
    // root frame may be left afterwards.
    EXPECT_EQ(nullptr, FRM_GetRootFrame());
}

// The Folders list sits beside Items and Documents: opened from its main
// menu button it shows the demo's two folders; a folder added through its
// add frame (the revision from the mask) is stored and listed.
TEST_F(Client, FolderListBesideItemsAndDocumentsAddsAFolder)
{
    KitDriver ui;
    log_in(ui);
    int32_t before = -1, stored = -1, listed = -1;
    std::string revision;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "FOLDER");
        ASSERT_NE(nullptr, list);
        before = rows_of(list, "FOLDER_LIST");
        ui.answer_modal([&](FrmFrame *add) {
            revision = panel_value(add, "FOLDER_ADD_PNL", "REVISION");
            ui.type(add, "FOLDER_ADD_PNL", "FOLDER_KEY", "FLD-900003");
            ui.type(add, "FOLDER_ADD_PNL", "FOLDER_NAME", "Conveyor drawings");
            ui.press(add, "FOLDER_ADD_BTNS", "OK");
        });
        ui.press(list, "FOLDER_LIST_BTNS", "ADD");
        ui.settle();
        (void)count_records("FOLDER", &stored, 2, "FOLDER_KEY", "FLD-900003", "FOLDER_NAME", "Conveyor drawings");
        ui.press(list, "FOLDER_LIST_BTNS", "REFRESH");
        ui.settle();
        listed = row_with(list, "FOLDER_LIST", "FOLDER_KEY", "FLD-900003");
        ui.press(list, "FOLDER_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    // The exact count relies on the two folders of the demo. The other test that adds a folder
    // deletes it again; a new test that left one behind in the shared database could upset this
    // number.
    EXPECT_EQ(2, before);
    EXPECT_EQ("A", revision); // the first revision from the folder revision mask
    EXPECT_EQ(1, stored);
    EXPECT_GE(listed, 0);
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
}

// A document added in its list belongs to the project it was added in, as
// an item does: its owner link to the current project is stored with it.
TEST_F(Client, ADocumentAddedInItsListGetsTheCurrentProjectAsOwner)
{
    KitDriver ui;
    log_in(ui);
    const std::string key = "DOC-900101";
    std::string project;
    std::vector<std::string> owners;
    int32_t stored = -1;
    when_main_menu(ui, [&](FrmFrame *main) {
        project = trimmed(GetCurrentProject());
        FrmFrame *list = open_list(ui, main, "DOC");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *add) {
            ui.click_and_type(add, "DOC_ADD_PNL", "DOC_KEY", key);
            ui.click_and_type(add, "DOC_ADD_PNL", "DOC_NAME", "Owned by the project");
            ui.click(add, "DOC_ADD_BTNS", "OK");
        });
        ui.click(list, "DOC_LIST_BTNS", "ADD");
        ui.settle();
        (void)count_records("DOC", &stored, 1, "DOC_KEY", key.c_str());
        // The link is read from DOC_PROJECT right after the add, while the client is still
        // running, so it must have been stored together with the document and not at the exit.
        owners = testrows::select_rows("SELECT PROJECT_ID, ZZ_OWNER FROM DOC_PROJECT WHERE DOC_KEY = '" + key + "'");
        close_and_exit(ui, main, list, "DOC_LIST_BTNS");
    });
    expect_clean_run(ui);
    ASSERT_FALSE(project.empty());
    EXPECT_EQ(1, stored);
    EXPECT_EQ(std::vector<std::string>{project + "|1"}, owners);
}

// An object added in the document or folder list shows on the screen at once, in key order and as the chosen row,
// with its owner link to the current project; a click on it and Delete remove exactly that object, not the row that
// was current before the add, and its owner link with it.
TEST_F(Client, AnObjectAddedInItsListShowsAndIsTheOneDeleted)
{
    struct AddCase {
        const char *cls;
        const char *key_field;
        const char *name_field;
        const char *key;
        const char *before_it; // the listed key the new one sorts after
        const char *owner_link;
    };
    // Each new key is an existing key with a 5 appended: DOC-2000135 starts with DOC-200013, so as
    // text it sorts after it and before DOC-200014. That fixes the expected previous row exactly.
    const std::vector<AddCase> cases = {
        {"DOC", "DOC_KEY", "DOC_NAME", "DOC-2000135", "DOC-200013", "DOC_PROJECT"},
        {"FOLDER", "FOLDER_KEY", "FOLDER_NAME", "FLD-9000015", "FLD-900001", "FOLDER_PROJECT"}};
    // Every case is a client session of its own, with its own driver, log-in and exit, so nothing
    // chosen in the document list carries over to the folder list.
    for (const AddCase &c : cases) {
        SCOPED_TRACE(c.cls);
        const std::string cls = c.cls, list_obj = cls + "_LIST", buttons = cls + "_LIST_BTNS";
        // The queries are built from one stem. For DOC, count_key becomes SELECT COUNT(*) FROM DOC
        // WHERE DOC_KEY = 'DOC-2000135'.
        const std::string count_all = "SELECT COUNT(*) FROM " + cls;
        const std::string count_key = count_all + " WHERE " + c.key_field + " = '" + c.key + "'";
        const std::string count_before_it = count_all + " WHERE " + c.key_field + " = '" + c.before_it + "'";
        const std::string owners_of = std::string("SELECT PROJECT_ID, ZZ_OWNER FROM ") + c.owner_link + " WHERE " +
                                      c.key_field + " = '" + c.key + "'";
        std::string project;
        std::vector<std::string> owners_after_add, owners_after_delete;
        std::vector<std::string> stored_before;
        KitDriver ui;
        log_in(ui);
        // current_after_add starts at -2 because Qt gives -1 as the row of an invalid index, which
        // means no current row. As row starts at -1, a run that stopped early gives -1 against -2
        // and fails, where equal starting values would have matched.
        int shown_before = -1, shown_after_add = -1, shown_after_delete = -1, current_after_add = -2;
        int32_t row = -1;
        std::string previous, shown_key;
        std::vector<std::string> stored_after_add, stored_after_delete, key_after_delete, before_it_after_delete;
        when_main_menu(ui, [&](FrmFrame *main) {
            project = trimmed(GetCurrentProject());
            FrmFrame *list = open_list(ui, main, c.cls);
            ASSERT_NE(nullptr, list);
            // The box is the widget on the screen. Its model tells what the user sees, while
            // rows_of, row_with and cell go through the frame's list object; the test uses both
            // views so that they cannot drift apart unnoticed.
            KitListBox *box = kit_lbox_of(FRM_GetObjByID(list_obj.c_str(), list)->widget);
            ASSERT_NE(nullptr, box);
            // The row current before the add is another one: Delete must not fall back on it.
            select_only(ui, list, list_obj.c_str(), 0);
            shown_before = box->model()->rowCount();
            stored_before = testrows::select_rows(count_all);
            ui.answer_modal([&](FrmFrame *add) {
                ui.click_and_type(add, (cls + "_ADD_PNL").c_str(), c.key_field, c.key);
                ui.click_and_type(add, (cls + "_ADD_PNL").c_str(), c.name_field, "Added in its list");
                ui.click(add, (cls + "_ADD_BTNS").c_str(), "OK");
            });
            ui.click(list, buttons.c_str(), "ADD");
            ui.settle();
            stored_after_add = testrows::select_rows(count_key);
            owners_after_add = testrows::select_rows(owners_of);
            shown_after_add = box->model()->rowCount();
            row = row_with(list, list_obj.c_str(), c.key_field, c.key);
            ASSERT_GE(row, 0);
            previous = cell(list, list_obj.c_str(), row - 1, c.key_field);
            // Read before the test selects anything again, so this is the row that the add itself
            // has made current.
            current_after_add = box->currentIndex().row();
            // Looks for the key in the displayed cells of the new row, whatever column it is in,
            // so the loop serves both classes without knowing their headings.
            for (int col = 0; col < box->model()->columnCount(); ++col)
                if (box->model()->index(row, col).data().toString().trimmed().toStdString() == c.key)
                    shown_key = c.key;
            select_only(ui, list, list_obj.c_str(), row);
            ui.answer_modal([&](FrmFrame *ask) { ui.click(ask, "DEL_MULTI_BTNS", "YES"); });
            ui.click(list, buttons.c_str(), "DELETE");
            ui.settle();
            // The total alone would not tell which object went: deleting DOC-200013 in place of
            // DOC-2000135 brings it back to the old number too. So the new key must count 0 and
            // its neighbour must still count 1.
            stored_after_delete = testrows::select_rows(count_all);
            key_after_delete = testrows::select_rows(count_key);
            before_it_after_delete = testrows::select_rows(count_before_it);
            owners_after_delete = testrows::select_rows(owners_of);
            shown_after_delete = box->model()->rowCount();
            close_and_exit(ui, main, list, buttons.c_str());
        });
        expect_clean_run(ui);
        EXPECT_EQ(std::vector<std::string>{"1"}, stored_after_add);
        EXPECT_EQ(shown_before + 1, shown_after_add);
        EXPECT_EQ(c.before_it, previous);
        EXPECT_EQ(row, current_after_add);
        EXPECT_EQ(c.key, shown_key);
        EXPECT_EQ(std::vector<std::string>{"0"}, key_after_delete);
        EXPECT_EQ(std::vector<std::string>{"1"}, before_it_after_delete);
        EXPECT_EQ(stored_before, stored_after_delete);
        EXPECT_EQ(shown_before, shown_after_delete);
        ASSERT_FALSE(project.empty());
        EXPECT_EQ(std::vector<std::string>{project + "|1"}, owners_after_add);
        EXPECT_EQ(std::vector<std::string>{}, owners_after_delete);
    }
}

TEST_F(Client, NewRevisionOfAnItemFromItsListTakesTheFollowingRevision)
{
    KitDriver ui;
    log_in(ui);
    const std::string key = "PN-900002";
    std::string shown_key, shown_rev, shown_prev, shown_name;
    int32_t first = -1, second = -1, from_a = -1, all = -1;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *add) {
            ui.type(add, "ITEM_ADD_PNL", "ITEM_KEY", key);
            ui.type(add, "ITEM_ADD_PNL", "ITEM_NAME", "Bracket");
            ui.press(add, "ITEM_ADD_BTNS", "OK");
        });
        ui.press(list, "ITEM_LIST_BTNS", "ADD");
        ui.settle();
        first = item_rows(key, "REVISION", "A");
        ui.press(list, "ITEM_LIST_BTNS", "REFRESH");
        ui.settle();
        const int32_t row = row_with(list, "ITEM_LIST", "ITEM_KEY", key);
        ASSERT_GE(row, 0);

        // The add frame opens as the following revision of the chosen row.
        select_only(ui, list, "ITEM_LIST", row);
        // Nothing is typed in this frame. The key, the name and both revisions that get stored are
        // the ones it offers for the selected row, which is why they are read before OK.
        ui.answer_modal([&](FrmFrame *add) {
            shown_key = panel_value(add, "ITEM_ADD_PNL", "ITEM_KEY");
            shown_rev = panel_value(add, "ITEM_ADD_PNL", "REVISION");
            shown_prev = panel_value(add, "ITEM_ADD_PNL", "PREV_REVISION");
            shown_name = panel_value(add, "ITEM_ADD_PNL", "ITEM_NAME");
            ui.press(add, "ITEM_ADD_BTNS", "OK");
        });
        // The new revision is started through the list's action NEW_REV and not through a button.
        EXPECT_TRUE(ui.act(list, "NEW_REV"));
        ui.settle();
        // One row with revision B, one that names A as its predecessor and two rows for the key in
        // total show that revision A was kept beside the new one.
        second = item_rows(key, "REVISION", "B");
        from_a = item_rows(key, "PREV_REVISION", "A");
        all = item_rows(key);
        ui.press(list, "ITEM_LIST_BTNS", "REFRESH");
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(1, first);
    EXPECT_EQ(key, shown_key);
    EXPECT_EQ("B", shown_rev);
    EXPECT_EQ("A", shown_prev);
    EXPECT_EQ("Bracket", shown_name);
    EXPECT_EQ(1, second);
    EXPECT_EQ(1, from_a);
    EXPECT_EQ(2, all);
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
}

TEST_F(Client, ItemCopiedWithItsLinksAndTheDeleteWalkRefusesItWhileReferenced)
{
    KitDriver ui;
    log_in(ui);
    const std::string copy = "PN-900100";
    int32_t copied = -1, links = -1, source_links = -1, after_walk = -1, links_after_walk = -1;
    std::string question;
    // Static, so that the lambda below can add to it without capturing it; that lambda is put into
    // display_error_int and has an empty capture list.
    static std::string said; // what the messages say, whole
    when_main_menu(ui, [&](FrmFrame *main) {
        // Collects the full text of each message and then hands it on to capture_display, so the
        // message is still handled there. The text is needed because the checks below look at the
        // wording, which a code alone does not show.
        display_error_int = [](const MessLine *lines, int count) {
            for (int i = 0; i < count; ++i)
                said += std::string(lines[i]) + "\n";
            return capture_display(lines, count);
        };
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        // The source must have document links for this test to mean something; the check that
        // source_links is above 0 makes sure of it, as 0 copied links would otherwise equal 0
        // source links.
        const int32_t source = row_with(list, "ITEM_LIST", "ITEM_KEY", "PN-100002");
        ASSERT_GE(source, 0);
        select_only(ui, list, "ITEM_LIST", source);
        ui.answer_modal([&](FrmFrame *frm) {
            ui.type(frm, "ITEM_COPY_PNL", "ITEM_KEY", copy);
            ui.press(frm, "ITEM_COPY_BTNS", "OK");
        });
        EXPECT_TRUE(ui.act(list, "COPY"));
        ui.settle();
        copied = item_rows(copy);
        (void)count_records("ITEM_DOC", &links, 1, "ITEM_KEY", copy.c_str());
        (void)count_records("ITEM_DOC", &source_links, 1, "ITEM_KEY", "PN-100002");

        ui.press(list, "ITEM_LIST_BTNS", "REFRESH");
        ui.settle();
        const int32_t row = row_with(list, "ITEM_LIST", "ITEM_KEY", copy);
        ASSERT_GE(row, 0);
        select_only(ui, list, "ITEM_LIST", row);
        // The DELETE button opens the same DEL_MULTI frame as in the other tests, but here it is
        // answered with ALL. Even that answer must not remove a copy that its document links refer
        // to.
        ui.answer_modal([&](FrmFrame *walk) {
            question = panel_value(walk, "DEL_MULTI_PNL", "DEL_MULTI_TEXT");
            ui.press(walk, "DEL_MULTI_BTNS", "ALL");
        });
        ui.press(list, "ITEM_LIST_BTNS", "DELETE");
        ui.settle();
        after_walk = item_rows(copy);
        (void)count_records("ITEM_DOC", &links_after_walk, 1, "ITEM_KEY", copy.c_str());
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_GT(copied, 0);
    EXPECT_GT(source_links, 0);
    EXPECT_EQ(source_links, links);
    EXPECT_NE(std::string::npos, question.find(copy)) << question;
    // The copy's document links refer to it: the walk refuses it and keeps both.
    EXPECT_TRUE(seen("E-0007-TRANS-REFERENCED_OBJ"));
    // The referring class named by its title.
    EXPECT_NE(std::string::npos, said.find("referenced by objects of Item document")) << said;
    // The user is to read the title of the referring class, Item document, and not the table name
    // ITEM_DOC.
    EXPECT_EQ(std::string::npos, said.find("ITEM_DOC")) << said;
    EXPECT_EQ(1, after_walk);
    // A refused delete must leave things as they were: the copy is still stored and has as many
    // document links as before the walk.
    EXPECT_EQ(links, links_after_walk);
}

// The documents of an item from its list: the link frame takes the chosen
// row as its source and lists every document linked to it.
TEST_F(Client, DocumentsOfAnItemAreListedInItsLinkFrame)
{
    KitDriver ui;
    log_in(ui);
    int32_t linked = -1, shown = -1;
    std::string title;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        const int32_t source = row_with(list, "ITEM_LIST", "ITEM_KEY", "PN-100002");
        ASSERT_GE(source, 0);
        select_only(ui, list, "ITEM_LIST", source);
        EXPECT_TRUE(ui.act(list, "L_DOCS"));
        ui.settle();
        FrmFrame *docs = find("IDL_LNK");
        EXPECT_NE(nullptr, docs) << testing::PrintToString(codes());
        // Waits for the rows as in the first test, but skips the wait when the link frame was not
        // found.
        for (int i = 0; docs != nullptr && i < 20 && rows_of(docs, "IDL_LIST") <= 0; ++i)
            ui.settle();
        shown = rows_of(docs, "IDL_LIST");
        title = panel_value(docs, "IDL_TIT", "DSGN_FLD");
        (void)count_records("ITEM_DOC", &linked, 1, "ITEM_KEY", "PN-100002");
        if (docs != nullptr) {
            // The link frame is closed before the list it was opened from, and then the client is
            // left through the menu.
            ui.press(docs, "IDL_BTNS", "CLOSE");
            ui.settle();
        }
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    // Guards the comparison that follows: without a linked document an empty link frame would look
    // right.
    EXPECT_GT(linked, 0);
    EXPECT_EQ(linked, shown) << testing::PrintToString(codes());
    EXPECT_NE(std::string::npos, title.find("PN-100002")) << title;
}

TEST_F(Client, ThreeFailedLogInsEndTheClientWithAFailure)
{
    KitDriver ui;
    ui.answer_modal([&](FrmFrame *login) {
        // An unknown user counts like a wrong password and gets the same message.
        for (const char *user : {"nobody", "admin", "admin"}) {
            ui.type(login, "LOGIN_ATTRIBUTES", "LOG", user);
            ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "bad");
            ui.press(login, "LOGIN_BTNS", "OK");
        }
    });
    // ClientMain takes writable argument strings, so the words are char arrays and not literals.
    // It is called directly, with the connection as the sole argument, so the user has to come
    // from the log-in frame.
    char prog[] = "VeskZUV", db[] = "demo";
    char *argv[] = {prog, db, nullptr};
    // Failed log-ins end the client with 2. A normal end gives 0, and a database that cannot be
    // reached gives 1, as the program test at the end checks.
    EXPECT_EQ(2, ClientMain(2, argv));
    EXPECT_TRUE(seen("W-0012-AUTH-TOOMANYATTEMPTS"));
    // The unknown user nobody must not bring up a message of its own, since that would tell which
    // user names exist.
    EXPECT_FALSE(seen("E-0206-COMM-USER-LOGIN"));
    int wrong = 0;
    // Three tries give two password messages: the third brings the too-many-attempts warning
    // instead. A comparison adds 1 when it is true, so the loop counts the matching codes.
    for (const std::string &c : codes())
        wrong += c == "E-0224-COMM-PASSWORD";
    EXPECT_EQ(2, wrong);
}

TEST(ClientArgs, SwitchesConnectionAndPasswordBlanked)
{
    struct Case {
        std::vector<std::string> words;
        std::string connection, user, password, project;
    };
    // The cases fix the rules of the parser: -P noproject gives an empty project, while a missing
    // -P gives NOVALUE; -user works like -u; the unknown switch -x is passed over without taking
    // the next word; of the two bare words a and b the last becomes the connection; and a -u at
    // the very end, with no value after it, leaves the user empty.
    const std::vector<Case> cases = {
        {{"demo", "-u", "ann", "-p", "pw", "-P", "noproject"}, "demo", "ann", "pw", ""},
        {{"-x", "other", "-user", "bob"}, "other", "bob", "", "NOVALUE"},
        {{"a", "b", "-P", "CONV-200", "-u"}, "b", "", "", "CONV-200"},
    };
    for (const Case &c : cases) {
        // ParseParams changes the words it is given, so it works on a copy and the table stays as
        // written. argv points into the strings of store, so store must not grow or be reassigned
        // while argv is in use.
        std::vector<std::string> store = c.words;
        std::vector<char *> argv = {const_cast<char *>("VeskZUV")};
        for (std::string &w : store)
            argv.push_back(w.data());
        const ClientArgs a = ParseParams(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(c.connection, a.connection);
        EXPECT_EQ(c.user, a.user);
        EXPECT_EQ(c.password, a.password);
        EXPECT_EQ(c.project, a.project);
        // Looks at the words after the parsing: the password must have been overwritten in place,
        // so that it can no longer be read from the arguments, while a.password still holds it.
        for (std::string &w : store)
            EXPECT_EQ(std::string::npos, w.find("pw")) << "password left in argv";
    }
}

TEST_F(Client, ProgramExitCodes)
{
    // The common start of both commands: change into the demo directory, where ok.out and bad.out
    // are then written, run Qt without a display and point the program at the demo database. The
    // quotes keep a directory name with blanks in one piece.
    const std::string env = "cd '" + dir() + "' && QT_QPA_PLATFORM=offscreen VPDM_DB_DIR='" + dir() + "' ";
    // Command-line log-in and project: straight to the main menu, pictured, ended normally.
    EXPECT_EQ(0,
              run(env + "VPDM_PASSWORD=secret1 VPDM_SCREENSHOT='" + dir() + "/menu.png' '" + bin("VeskZUV") +
                  "' demo -u admin -P CONV-200 >ok.out 2>&1"));
    // The exit code alone does not show that the main menu was reached, so the picture must exist
    // and must not be empty. The run after this one gets a database path that does not exist and
    // has to end with 1, the code for a failed connection.
    EXPECT_EQ(0, run("test -s '" + dir() + "/menu.png'"));
    // A database that cannot be reached.
    EXPECT_EQ(1,
              run(env + "VPDM_SCREENSHOT='" + dir() + "/x.png' '" + bin("VeskZUV") +
                  "' '/nonexistent/dir/none.db' -u admin >bad.out 2>&1"));
}
