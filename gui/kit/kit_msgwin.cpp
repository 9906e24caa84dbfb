// gui/kit/kit_msgwin.cpp - the message window and the database-name prompt.
#include "gui/kit/kit_msgwin.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Points at the dialog whose exec() is running, and is null at other times. Only ActiveWindow
// writes it.
QDialog *g_active = nullptr;
std::string g_dbname; // the name accepted last in this process

// Keeps g_active right when dialogs nest: if a second dialog opens while one is shown, its guard
// puts the first one back on closing. Guards must therefore end in the reverse order of their
// creation, which local variables ensure.
struct ActiveWindow {
    explicit ActiveWindow(QDialog *dialog) : saved(g_active) { g_active = dialog; }
    ~ActiveWindow() { g_active = saved; }
    QDialog *saved;
};

std::string line_text(const MessLine &line)
{
    // The bound matters for a line that fills its whole record without a terminator; the text then
    // ends at MESS_LINE_LEN.
    return std::string(line, strnlen(line, MESS_LINE_LEN));
}

bool is_marker(const std::string &text, const char *marker)
{
    // Only trailing blanks are dropped, so "User_Message  " matches but " USER_MESSAGE" does not.
    std::string t = text;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.pop_back();
    if (t.size() != std::strlen(marker))
        return false;
    // Only the text is upper-cased, so callers must pass the marker in capitals. The cast keeps
    // bytes above 127 from reaching toupper as negative values, which is undefined.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(t[i])) != marker[i])
            return false;
    return true;
}

// Cuts a UTF-8 text to at most max bytes without splitting a character.
std::string cut_utf8(std::string text, std::size_t max)
{
    if (text.size() <= max)
        return text;
    // text[end] is the first byte to be dropped. If it is a continuation byte (10xxxxxx), the cut
    // would fall inside a character, so end moves back to that character's lead byte. With "é" (C3
    // A9) and max 1, text[1] is A9, end becomes 0 and the result is empty.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

// A dialog's widgets one below the other, its buttons in a row at the right
// under them.
void lay_out(QDialog &dialog, std::initializer_list<QWidget *> widgets, std::initializer_list<QWidget *> buttons)
{
    // The row is created without a parent; addLayout below hands it to the box, which belongs to
    // the dialog.
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    auto *box = new QVBoxLayout(&dialog);
    for (QWidget *widget : widgets)
        box->addWidget(widget);
    box->addLayout(row);
}

} // namespace

GuiMsgLayout GUI_Msg_Layout(const MessLine *lines, int count)
{
    GuiMsgLayout layout;
    std::vector<std::string> text;
    for (int i = 0; i < count; ++i)
        text.push_back(line_text(lines[i]));
    // The kind of the message: its first code.
    char kind = '\0';
    // A leading SYSTEM_MESSAGE marker has no code itself, so the lines after it are searched for
    // one, a letter followed by '-'.
    if (!text.empty() && is_marker(text[0], "SYSTEM_MESSAGE")) {
        for (std::size_t i = 1; i < text.size(); ++i)
            if (text[i].size() > 1 && text[i][1] == '-') {
                // E or S ends the search at once, while another letter stays only until a later
                // coded line replaces it: "W-1", "E-2" gives E.
                kind = text[i][0];
                if (kind == 'S' || kind == 'E')
                    break;
            }
    } else if (!text.empty() && text[0].size() > 1 && text[0][1] == '-') {
        kind = text[0][0];
    }
    layout.window = kind == 'E' || kind == 'S' ? "WIN_2:ERROR" : kind == 'W' ? "WIN_2:WARNING" : "WIN_2:MESSAGE";

    bool any_user = false;
    for (const std::string &t : text)
        any_user = any_user || is_marker(t, "USER_MESSAGE");
    // User part: from a USER_MESSAGE marker to the next SYSTEM_MESSAGE one;
    // system part: from a SYSTEM_MESSAGE marker to the next USER_MESSAGE one.
    bool in_user = false, in_system = false;
    // Markers switch the part and are not stored. Lines ahead of the first marker belong to
    // neither part here.
    for (const std::string &t : text) {
        if (is_marker(t, "USER_MESSAGE")) {
            in_user = true;
            in_system = false;
            continue;
        }
        if (is_marker(t, "SYSTEM_MESSAGE")) {
            in_user = false;
            in_system = true;
            continue;
        }
        if (in_user)
            layout.user.push_back(t);
        if (in_system)
            layout.system.push_back(t);
    }
    // Without a user marker the whole message is listed and nothing waits
    // behind the details button.
    if (!any_user)
        for (const std::string &t : text)
            if (!is_marker(t, "SYSTEM_MESSAGE"))
                layout.user.push_back(t);
    return layout;
}

void GUI_Msg_Show(const MessLine *lines, int count)
{
    const GuiMsgLayout layout = GUI_Msg_Layout(lines, count);
    QDialog dialog(QApplication::activeWindow());
    // The object name is what follows the colon, so "WIN_2:ERROR" gives "ERROR".
    dialog.setObjectName(QString::fromStdString(layout.window.substr(layout.window.find(':') + 1)));
    dialog.setWindowTitle(layout.window == "WIN_2:ERROR"         ? QObject::tr("Error")
                              : layout.window == "WIN_2:WARNING" ? QObject::tr("Warning")
                                                                 : QObject::tr("Message"));
    // Children in the window's order: OK, the message list, (unused),
    // details, and the hidden list of the technical part.
    auto *ok = new QPushButton(QObject::tr("OK"), &dialog);
    ok->setObjectName("OK");
    auto *list = new QListWidget(&dialog);
    list->setObjectName("MESSAGE_LIST");
    auto *spare = new QLabel(&dialog);
    spare->hide();
    auto *details = new QPushButton(QObject::tr("Details"), &dialog);
    details->setObjectName("DETAILS");
    // Never put into the layout: it only stores the technical lines for the details handler, and
    // as a child it is freed with the dialog.
    auto *hidden = new QListWidget(&dialog);
    hidden->setObjectName("SYSTEM_LIST");
    hidden->hide();
    for (const std::string &t : layout.user)
        list->addItem(QString::fromUtf8(t.c_str()));
    for (const std::string &t : layout.system)
        hidden->addItem(QString::fromUtf8(t.c_str()));
    list->setMinimumWidth(list->fontMetrics().horizontalAdvance(QString(80, QLatin1Char('x'))) / 2);
    // Long texts wrap at the list's width instead of running off it.
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    lay_out(dialog, {list}, {ok, details});
    ok->setDefault(true);
    // Capturing the dialog by reference holds because exec() below returns before this function's
    // locals go away.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    QObject::connect(details, &QPushButton::clicked, &dialog, [hidden] {
        // An empty list or an empty first line means there is nothing to hand over, so the click
        // does nothing.
        if (hidden->count() == 0 || hidden->item(0)->text().isEmpty())
            return;
        std::string text;
        for (int i = 0; i < hidden->count(); ++i) {
            // Newlines go between lines only: "a" and "b" become "a\nb".
            if (i > 0)
                text += '\n';
            text += hidden->item(i)->text().toStdString();
        }
        if (display_err_string != nullptr)
            (void)display_err_string(text.c_str());
    });
    // Declared after the dialog, so it is destroyed first and g_active never points at a destroyed
    // dialog.
    ActiveWindow active(&dialog);
    dialog.exec();
}

char *GUI_AskDBName(char **out)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("DBNAME");
    dialog.setWindowTitle(QObject::tr("Database"));
    auto *label = new QLabel(QObject::tr("Database name:"), &dialog);
    auto *name = new QLineEdit(&dialog);
    name->setObjectName("NAME");
    auto *ok = new QPushButton(QObject::tr("OK"), &dialog);
    ok->setObjectName("OK");
    auto *cancel = new QPushButton(QObject::tr("Cancel"), &dialog);
    cancel->setObjectName("CANCEL");
    lay_out(dialog, {label, name}, {ok, cancel});
    // Shared by the Enter key and the OK button. This is the only place that changes g_dbname, so
    // cancelling or closing the window leaves the earlier name in force.
    auto accept = [&dialog, name] {
        g_dbname = cut_utf8(name->text().toStdString(), GUI_DBNAME_MAX);
        dialog.done(1);
    };
    QObject::connect(name, &QLineEdit::returnPressed, &dialog, accept);
    QObject::connect(ok, &QPushButton::clicked, &dialog, accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(0); });
    name->setFocus();
    ActiveWindow active(&dialog);
    dialog.exec();
    // The result of exec() is not consulted: after a cancel the caller still gets the last
    // accepted name, or an empty string if none was accepted yet. Null comes back only when malloc
    // fails, and *out is then null too.
    char *copy = static_cast<char *>(std::malloc(g_dbname.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, g_dbname.c_str(), g_dbname.size() + 1);
    if (out != nullptr)
        *out = copy;
    return copy;
}

QDialog *GUI_Msg_ActiveWindow()
{
    // The dialog lives on the stack of the function showing it, so callers must not delete the
    // pointer or keep it after the window closes.
    return g_active;
}
