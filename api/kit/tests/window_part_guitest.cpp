// window_part_guitest.cpp - the windows of the API library's window part,
// answered with real clicks and key presses: what each window lists, and
// the answer and reply code each button or key gives back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "api/api_window.h"

namespace {

// Runs the window part through the function table vpdmapi_window_part() hands out, the way a host
// would. SetUp checks the table's version before it calls open, and TearDown closes the part after
// each test. The question, text and message calls block until their window is answered, so a test
// must queue its answer with when_shown first; a timer then delivers it from the window's own
// event loop. The notification window does not block and is looked up among the top-level widgets
// instead.
class WindowPart : public ::testing::Test {
protected:
    static const ApiWindowPart *part() { return vpdmapi_window_part(); }

    void SetUp() override
    {
        ASSERT_EQ(part()->version, kApiWindowVersion);
        ASSERT_EQ(part()->open(), 1);
        std::snprintf(lines_[0], sizeof lines_[0], "Q-0001-X  Area");
        std::snprintf(lines_[1], sizeof lines_[1], "Delete the selected rows?");
    }
    void TearDown() override { part()->close(); }

    // Answers the next modal window, once it is shown, with the given steps.
    static void when_shown(std::function<void(QDialog *)> answer)
    {
        // On the heap and captured by value with the answer: when_shown returns before the modal
        // call starts, so nothing here may refer to its locals.
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, answer] {
            // Ticks before the window is up find no modal widget and are ignored; the timer tries
            // again 10 ms later.
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            // Stopped before the answer runs, so that a later tick cannot answer a second time.
            // deleteLater, because the timer is still emitting the signal that runs this lambda.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        });
        poll->start(10);
    }

    static void click(QDialog *dialog, const char *button)
    {
        auto *b = dialog->findChild<QPushButton *>(button);
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static std::vector<std::string> rows(QWidget *window, const char *list_name)
    {
        // A missing list gives no rows, so the comparison in the test fails instead of a null
        // pointer being used.
        std::vector<std::string> out;
        if (auto *list = window->findChild<QListWidget *>(list_name))
            for (int i = 0; i < list->count(); ++i)
                out.push_back(list->item(i)->text().toStdString());
        return out;
    }

    static std::vector<std::string> buttons(QDialog *dialog)
    {
        // Children are found in the order they were created, which is the button order, so the
        // tests compare the order too.
        std::vector<std::string> out;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            out.push_back(b->objectName().toStdString());
        return out;
    }

    ApiWindowLine lines_[2] = {};
};

TEST_F(WindowPart, AQuestionListsItsLinesAndIsConfirmedOnlyByOk)
{
    std::string name;
    std::vector<std::string> shown;
    when_shown([&](QDialog *d) {
        name = d->objectName().toStdString();
        // Read before the click: the dialog lives on the stack of ask and is gone once ask
        // returns. Capturing by reference is fine, as ask blocks while the lambda runs.
        shown = rows(d, "QUESTION_LBOX");
        click(d, "OK");
    });
    EXPECT_EQ(part()->ask(lines_, 2), 1);
    EXPECT_EQ(name, "GENERIC_QUESTION_FRM");
    EXPECT_EQ(shown, (std::vector<std::string>{"Q-0001-X  Area", "Delete the selected rows?"}));

    when_shown([](QDialog *d) { click(d, "CANCEL"); });
    EXPECT_EQ(part()->ask(lines_, 2), 0);
    // Escape rejects the dialog, which gives the same 0 as CANCEL.
    when_shown([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(part()->ask(lines_, 2), 0);
}

TEST_F(WindowPart, AReplyQuestionOffersTheRepliesItsFrameNames)
{
    struct Case {
        const char *frame_id;
        const char *window;
        std::vector<std::string> offered;
        const char *pressed;
        int reply;
    };
    // The window always takes the id it was handed as its name, even where the replies fall back
    // to the default; null and "" take the default id as well. The reply is the code from the
    // reply table, not the button's position: CONTINUE is the third button and gives 4.
    const Case cases[] = {
        {nullptr, "YES_NO_CANCEL_QUESTION_FRM", {"YES", "NO", "CANCEL"}, "NO", 2},
        {"", "YES_NO_CANCEL_QUESTION_FRM", {"YES", "NO", "CANCEL"}, "YES", 0},
        {"YES_ALL_CANCEL_QUESTION_FRM", "YES_ALL_CANCEL_QUESTION_FRM", {"YES", "ALL", "CANCEL"}, "ALL", 1},
        {"YES_NO_CONTINUE_QUESTION_FRM", "YES_NO_CONTINUE_QUESTION_FRM", {"YES", "NO", "CONTINUE"}, "CONTINUE", 4},
        // Another word, or no question frame: the three default replies.
        {"YES_MAYBE_QUESTION_FRM", "YES_MAYBE_QUESTION_FRM", {"YES", "NO", "CANCEL"}, "CANCEL", 3},
        {"SITE_FRM", "SITE_FRM", {"YES", "NO", "CANCEL"}, "YES", 0},
    };
    for (const Case &c : cases) {
        std::string window;
        std::vector<std::string> offered, shown;
        when_shown([&](QDialog *d) {
            window = d->objectName().toStdString();
            offered = buttons(d);
            shown = rows(d, "QUESTION_LBOX");
            click(d, c.pressed);
        });
        // -1 is no reply code, so a reply that was never written shows up.
        int reply = -1;
        EXPECT_EQ(part()->ask_reply(c.frame_id, &reply, lines_, 2), 1) << c.window;
        EXPECT_EQ(reply, c.reply) << c.window;
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(offered, c.offered) << c.window;
        EXPECT_EQ(shown.size(), 2u) << c.window;
    }
    // Closed without a reply: nothing answered, the reply left alone.
    when_shown([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    int reply = -1;
    EXPECT_EQ(part()->ask_reply(nullptr, &reply, lines_, 2), 0);
    EXPECT_EQ(reply, -1);
}

TEST_F(WindowPart, TheTextAndMessageWindowsShowWhatTheyAreHandedUntilOk)
{
    std::string text;
    when_shown([&](QDialog *d) {
        // Looked up with a check, so a missing view leaves the text empty and the comparison below
        // fails.
        if (auto *view = d->findChild<QPlainTextEdit *>("ERR_DSCR"))
            text = view->toPlainText().toStdString();
        click(d, "OK");
    });
    part()->show_text("first line\nsecond line");
    EXPECT_EQ(text, "first line\nsecond line");

    ApiWindowLine error[2] = {};
    std::snprintf(error[0], sizeof error[0], "E-0101-COMM-CLASS_NOT_SPECIFIED  Method Select");
    std::snprintf(error[1], sizeof error[1], "No class given.");
    std::string window;
    std::vector<std::string> shown;
    when_shown([&](QDialog *d) {
        window = d->objectName().toStdString();
        shown = rows(d, "MESSAGE_LIST");
        click(d, "OK");
    });
    // This window comes from GUI_Msg_Show, not from window_dialogs.cpp; the poll needs it to be a
    // modal QDialog like the others.
    part()->show_message(error, 2);
    EXPECT_EQ(window, "ERROR");
    EXPECT_EQ(shown, (std::vector<std::string>{error[0], error[1]}));
}

TEST_F(WindowPart, NotificationsReplaceTheListOfAWindowThatStaysOpenUntilThePartCloses)
{
    // Searched anew at each use, since the window can be deleted between two calls; a hidden one
    // counts as none.
    auto online = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == "GENERIC_NOTIFICATION_FRM" && top->isVisible())
                return top;
        return static_cast<QWidget *>(nullptr);
    };
    EXPECT_EQ(part()->notify(lines_, 2), 1);
    ASSERT_NE(online(), nullptr);
    EXPECT_EQ(rows(online(), "NOTIFIC_LBOX").size(), 2u);
    // One line after two: the old list must be cleared, not added to.
    EXPECT_EQ(part()->notify(lines_, 1), 1);
    EXPECT_EQ(rows(online(), "NOTIFIC_LBOX"), (std::vector<std::string>{"Q-0001-X  Area"}));
    // Closed by the user: the next notification opens it again.
    QTest::keyClick(online(), Qt::Key_Escape);
    QApplication::processEvents();
    // processEvents does not run deferred deletions outside an event loop, so they are sent by
    // hand; only then is the closed window really gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(online(), nullptr);
    EXPECT_EQ(part()->notify(lines_, 2), 1);
    ASSERT_NE(online(), nullptr);
    part()->focus();
    // TearDown closes once more after this, so closing with no window left must do nothing.
    part()->close();
    EXPECT_EQ(online(), nullptr);
}

} // namespace

// Under the leak checker: the font library keeps its caches for the life of
// the process.
extern "C" const char *__lsan_default_suppressions()
{
    // The leak checker looks this function up by name, hence the C linkage.
    return "leak:libfontconfig\n";
}
