// api/kit/window_dialogs.cpp - the questions, the message text window and
// the notification window of the API library's window part.
#include "api/kit/window_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Builds the part's windows from the lines and texts it is handed. The questions and the text
// window are dialogs on the stack: a list or text view and the buttons go to run_modal, which
// blocks until a button ends the dialog with its answer, 0 being kept for a refusal or a closed
// window. The notification window is a single modeless dialog on the heap, held in g_online,
// refilled by notify and ended by the user or by close_windows. A QApplication must exist before
// any of these calls.
constexpr std::size_t kLineLen = sizeof(ApiWindowLine);

// The code is what the caller of ask_reply receives. It must not be negative, since the dialog
// answers with code + 1 and 0 or less means no reply.
struct Reply {
    const char *word; // in the frame id and the button's name
    const char *title;
    int code;
};

constexpr std::array<Reply, 5> kReplies = {{
    {"YES", "Yes", 0},
    {"ALL", "All", 1},
    {"NO", "No", 2},
    {"CANCEL", "Cancel", 3},
    {"CONTINUE", "Continue", 4},
}};

constexpr const char *kDefaultQuestion = "YES_NO_CANCEL_QUESTION_FRM";
constexpr std::string_view kQuestionSuffix = "_QUESTION_FRM";

// An exact match, case included; null for an unknown word.
const Reply *reply_named(const std::string &word)
{
    for (const Reply &r : kReplies)
        if (word == r.word)
            return &r;
    return nullptr;
}

// The replies of a question frame id, in button order.
std::vector<const Reply *> question_replies(const std::string &frame_id)
{
    // The pointers lead into the constant table, so they stay valid after the return.
    std::vector<const Reply *> replies;
    std::string_view id = frame_id;
    // The size test comes first, as the subtraction would wrap for a shorter id. An id that is
    // just the suffix names no word and is left to the default.
    if (id.size() > kQuestionSuffix.size() && id.substr(id.size() - kQuestionSuffix.size()) == kQuestionSuffix) {
        // "YES_ALL_CANCEL_QUESTION_FRM" has 27 characters; without the 13 of the suffix
        // "YES_ALL_CANCEL" is left, which splits into YES, ALL and CANCEL.
        std::istringstream words(std::string(id.substr(0, id.size() - kQuestionSuffix.size())));
        for (std::string word; std::getline(words, word, '_');) {
            const Reply *r = reply_named(word);
            if (r == nullptr) {
                // One unknown word discards the replies already found: for YES_MAYBE, YES is
                // dropped again and the default three are offered.
                replies.clear();
                break;
            }
            replies.push_back(r);
        }
    }
    if (replies.empty())
        for (const char *word : {"YES", "NO", "CANCEL"})
            replies.push_back(reply_named(word));
    return replies;
}

QString line_text(const ApiWindowLine &line)
{
    // A line that fills its whole array without a terminating zero is read up to the array's end
    // and no further.
    return QString::fromUtf8(line, static_cast<qsizetype>(strnlen(line, kLineLen)));
}

QListWidget *message_list(const char *name, const ApiWindowLine *lines, int count, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    // Half the width of a full line of x; longer lines wrap, as there is no horizontal scroll bar.
    list->setMinimumWidth(list->fontMetrics().horizontalAdvance(QString(static_cast<qsizetype>(kLineLen), 'x')) / 2);
    for (int i = 0; lines != nullptr && i < count; ++i)
        list->addItem(line_text(lines[i]));
    return list;
}

QPushButton *button(const char *name, const QString &title, QDialog *dialog, int answer)
{
    auto *b = new QPushButton(title, dialog);
    b->setObjectName(name);
    // Otherwise a focused button would take the Enter key from the default button that run_modal
    // sets.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, dialog, [dialog, answer] { dialog->done(answer); });
    return b;
}

// A modal window: the content above, the buttons in a row below; the first
// button is the default one. Its answer (0 when it was closed otherwise).
int run_modal(QDialog &dialog, QWidget *content, const std::vector<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    auto *box = new QVBoxLayout(&dialog);
    box->addWidget(content);
    box->addLayout(row);
    if (!buttons.empty())
        buttons.front()->setDefault(true);
    // The value given to done() by the clicked button; Escape and the close box reject the dialog,
    // which gives 0.
    return dialog.exec();
}

// Becomes null by itself when Qt deletes the dialog, so a window closed by the user leaves no
// dangling pointer.
QPointer<QDialog> g_online; // the notification window, while it is open

} // namespace

namespace apiwin {

int ask(const ApiWindowLine *lines, int count)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("GENERIC_QUESTION_FRM");
    dialog.setWindowTitle(QObject::tr("Question"));
    // The list and the buttons are children of the dialog and are deleted with it when this
    // function returns.
    QListWidget *list = message_list("QUESTION_LBOX", lines, count, &dialog);
    const int answer = run_modal(dialog, list,
                                 {button("OK", QObject::tr("OK"), &dialog, 1),
                                  button("CANCEL", QObject::tr("Cancel"), &dialog, 0)});
    return answer == 1 ? 1 : 0;
}

int ask_reply(const char *frame_id, int *reply, const ApiWindowLine *lines, int count)
{
    const std::string id = frame_id != nullptr && *frame_id != '\0' ? frame_id : kDefaultQuestion;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QString::fromStdString(id));
    dialog.setWindowTitle(QObject::tr("Question"));
    QListWidget *list = message_list("QUESTION_LBOX", lines, count, &dialog);
    // A button's answer is its reply code plus one: 0 stays "closed".
    std::vector<QPushButton *> buttons;
    for (const Reply *r : question_replies(id))
        buttons.push_back(button(r->word, QObject::tr(r->title), &dialog, r->code + 1));
    const int answer = run_modal(dialog, list, buttons);
    if (answer <= 0)
        return 0;
    // The reply may be null when only the fact of an answer matters. NO has code 2, its button
    // answers 3, and 2 is handed back; without an answer the reply is not touched.
    if (reply != nullptr)
        *reply = answer - 1;
    return 1;
}

void show_text(const char *text)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("MESS_ERRORS");
    dialog.setWindowTitle(QObject::tr("Messages"));
    auto *view = new QPlainTextEdit(QString::fromUtf8(text != nullptr ? text : ""), &dialog);
    view->setObjectName("ERR_DSCR");
    view->setReadOnly(true);
    // Each line of the text stays one line; long ones are scrolled.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    (void)run_modal(dialog, view, {button("OK", QObject::tr("OK"), &dialog, 1)});
}

// Returns without waiting for the user. Each call replaces the whole list, so null lines or a
// count of 0 empty it.
int notify(const ApiWindowLine *lines, int count)
{
    if (g_online == nullptr) {
        g_online = new QDialog(nullptr);
        g_online->setObjectName("GENERIC_NOTIFICATION_FRM");
        g_online->setWindowTitle(QObject::tr("Notifications"));
        g_online->setAttribute(Qt::WA_DeleteOnClose);
        auto *box = new QVBoxLayout(g_online);
        box->addWidget(message_list("NOTIFIC_LBOX", nullptr, 0, g_online));
    }
    auto *list = g_online->findChild<QListWidget *>("NOTIFIC_LBOX");
    list->clear();
    for (int i = 0; lines != nullptr && i < count; ++i)
        list->addItem(line_text(lines[i]));
    // Also brings back a window the user had minimized.
    g_online->showNormal();
    g_online->raise();
    // The change shows at once, whether or not the host runs an event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 1;
}

void focus()
{
    // Acts only while the notification window has the focus; it then passes it to the first other
    // visible top-level window, if there is one.
    if (g_online == nullptr || QApplication::activeWindow() != g_online)
        return;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != g_online && top->isVisible() && top->isWindow()) {
            top->activateWindow();
            top->raise();
            return;
        }
}

void close_windows()
{
    // Deleting null does nothing, so this may be called with no window open and more than once.
    delete g_online.data();
}

} // namespace apiwin
