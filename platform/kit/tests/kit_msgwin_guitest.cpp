// kit_msgwin_guitest.cpp - the message window's kind and parts, its details
// button, and the database-name prompt, answered through a timer.
#include "gui/kit/kit_msgwin.h"
#include "platform/kit/tests/kit_app.h"

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks how message lines are split into a window kind, a user part and a system part, and then
// runs the real message window and database-name prompt. Those calls block until their dialog
// closes, so a test first queues an answer with when_shown and then makes the call; the answer
// runs inside the dialog's own event loop and has to close it. Results come back through locals
// captured by reference, which stay alive because the call is still running. The prompt remembers
// the last accepted name for the whole process, so the steps of its test depend on their order.
std::vector<MessLine> lines_of(std::initializer_list<const char *> texts)
{
    std::vector<MessLine> lines(texts.size());
    std::size_t i = 0;
    for (const char *t : texts) {
        std::memset(lines[i], 0, MESS_LINE_LEN);
        std::snprintf(lines[i], MESS_LINE_LEN, "%s", t);
        ++i;
    }
    return lines;
}

// Runs answer on the modal window as soon as it shows.
void when_shown(std::function<void(QDialog *)> answer)
{
    // A timer of zero fires once an event loop runs, which here is the loop of the dialog opened
    // after this call.
    QTimer::singleShot(0, [answer] {
        QDialog *dialog = GUI_Msg_ActiveWindow();
        ASSERT_NE(nullptr, dialog);
        answer(dialog);
    });
}

TEST(MessageWindow, KindAndPartsFollowTheMarkersAndCodes)
{
    struct Case {
        std::vector<MessLine> lines;
        const char *window;
        std::vector<std::string> user, system;
    };
    // With no user part, the system lines serve as both parts, and one E- line makes the window an
    // ERROR even behind a W- line. In the second case the marker is recognised in small letters
    // and with a trailing blank, and the S- code in the system part leaves the kind at MESSAGE.
    // Lines without markers all go to the user part.
    const Case cases[] = {
        {lines_of({"SYSTEM_MESSAGE", "W-1102-GUI-SET_GR_ATTR", "E-0507-GUI-LBOX_LOAD_FAILURE", "W-0001-X"}),
         "WIN_2:ERROR",
         {"W-1102-GUI-SET_GR_ATTR", "E-0507-GUI-LBOX_LOAD_FAILURE", "W-0001-X"},
         {"W-1102-GUI-SET_GR_ATTR", "E-0507-GUI-LBOX_LOAD_FAILURE", "W-0001-X"}},
        {lines_of({"user_message ", "Please try again.", "SYSTEM_MESSAGE", "S-0200-COMM-NOMEMORY detail"}),
         "WIN_2:MESSAGE",
         {"Please try again."},
         {"S-0200-COMM-NOMEMORY detail"}},
        {lines_of({"W-0042-X  Area", "a warning"}), "WIN_2:WARNING", {"W-0042-X  Area", "a warning"}, {}},
        {lines_of({"N-0001-Y  Area", "done"}), "WIN_2:MESSAGE", {"N-0001-Y  Area", "done"}, {}},
        {lines_of({"plain text"}), "WIN_2:MESSAGE", {"plain text"}, {}},
    };
    for (const Case &c : cases) {
        const GuiMsgLayout layout = GUI_Msg_Layout(c.lines.data(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(c.window, layout.window) << c.lines[0];
        EXPECT_EQ(c.user, layout.user) << c.lines[0];
        EXPECT_EQ(c.system, layout.system) << c.lines[0];
    }
}

std::string g_err_string;

TEST(MessageWindow, DetailsShowTheTechnicalPartAndOkCloses)
{
    auto lines =
        lines_of({"E-0001-A  Area", "USER_MESSAGE", "Something failed.", "SYSTEM_MESSAGE", "line one", "line two"});
    // The handler is shared by the process, so it is put back once the window has closed.
    auto *saved = display_err_string;
    display_err_string = [](const char *text) {
        g_err_string = text;
        return RC_OK;
    };
    // Shows that the answer really ran; the checks inside it would otherwise be skipped without a
    // failure.
    bool shown = false;
    when_shown([&shown](QDialog *dialog) {
        shown = true;
        EXPECT_EQ("ERROR", dialog->objectName().toStdString());
        auto *list = dialog->findChild<QListWidget *>("MESSAGE_LIST");
        ASSERT_NE(nullptr, list);
        // The E- line before the first marker decides the kind, as the object name shows, but is
        // not listed; "Something failed." is the one row.
        EXPECT_EQ(1, list->count());
        kit_test_screenshot(dialog, "message_window");
        // DETAILS passes the system lines to the handler, joined by line feeds, and leaves the
        // window open for the click on OK.
        dialog->findChild<QPushButton *>("DETAILS")->click();
        dialog->findChild<QPushButton *>("OK")->click();
    });
    GUI_Msg_Show(lines.data(), static_cast<int>(lines.size()));
    display_err_string = saved;
    EXPECT_TRUE(shown);
    EXPECT_EQ("line one\nline two", g_err_string);
}

// A line longer than the window is wide wraps onto further lines of its
// row instead of running off the window's edge.
TEST(MessageWindow, LongTextsWrapAtTheWindowsWidth)
{
    auto lines = lines_of({"W-0042-X  Area",
                           "A text much longer than the narrow message window is wide, so that "
                           "it needs three or more lines"});
    int rows_high = 0, line_high = 0;
    // Starts as true so that the last check fails if the answer never runs.
    bool scrolls = true;
    when_shown([&](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>("MESSAGE_LIST");
        ASSERT_NE(nullptr, list);
        dialog->resize(list->minimumWidth() + 40, 300);
        // The new width reaches the list's rows only after the layout events are handled, so this
        // comes before measuring.
        QApplication::processEvents();
        // Row 1 is the long text; row 0 holds the W- line.
        rows_high = list->visualItemRect(list->item(1)).height();
        line_high = list->fontMetrics().height();
        scrolls = list->horizontalScrollBar()->isVisible();
        dialog->findChild<QPushButton *>("OK")->click();
    });
    GUI_Msg_Show(lines.data(), static_cast<int>(lines.size()));
    EXPECT_GE(rows_high, 2 * line_high);
    EXPECT_FALSE(scrolls);
}

TEST(DatabasePrompt, CancelKeepsTheLastAcceptedNameAndLongNamesAreCut)
{
    // The first prompt of the process cancelled: an empty name.
    when_shown([](QDialog *dialog) { dialog->findChild<QPushButton *>("CANCEL")->click(); });
    char *name = GUI_AskDBName(nullptr);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("", name);
    // The returned name belongs to the caller and is released with std::free.
    std::free(name);

    when_shown([](QDialog *dialog) {
        auto *field = dialog->findChild<QLineEdit *>("NAME");
        field->setText("plant@server");
        kit_test_screenshot(dialog, "database_prompt");
        // Return in the field accepts the name, as OK does.
        emit field->returnPressed();
    });
    char *out = nullptr;
    name = GUI_AskDBName(&out);
    // Both are the same buffer, so it is freed once.
    EXPECT_EQ(name, out);
    EXPECT_STREQ("plant@server", name);
    std::free(name);

    // The text typed before was accepted, so cancelling now gives that name back instead of an
    // empty one.
    when_shown([](QDialog *dialog) { dialog->findChild<QPushButton *>("CANCEL")->click(); });
    name = GUI_AskDBName(nullptr);
    EXPECT_STREQ("plant@server", name);
    std::free(name);

    // An entry longer than the buffer is cut, never inside a character.
    when_shown([](QDialog *dialog) {
        // The d's alone fill the buffer up to its terminator, and each of the two letters after
        // them takes two bytes in UTF-8.
        dialog->findChild<QLineEdit *>("NAME")->setText(QString(GUI_DBNAME_MAX - 1, QLatin1Char('d')) +
                                                        QString::fromUtf8("\xc3\xa9\xc3\xa9"));
        dialog->findChild<QPushButton *>("OK")->click();
    });
    name = GUI_AskDBName(nullptr);
    // The cut falls right before the first two-byte letter, so what is left is the d's.
    EXPECT_EQ(GUI_DBNAME_MAX - 1, std::strlen(name));
    std::free(name);
}

} // namespace
