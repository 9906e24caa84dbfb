// programs/Pirlarw/qt_ui.cpp - boxes and dialogs of the reports program.
#include "programs/Pirlarw/qt_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// "Name|pattern|Name|pattern" as a Qt filter list "Name (pattern);;...".
QString qt_filter(const std::string &filter)
{
    // Parts are taken in pairs and an unpaired last one is dropped. "Text|*.txt|All|*.*" becomes
    // "Text (*.txt);;All (*)". The pattern "*.*" is turned into "*" because it would match only
    // names containing a dot, not "Makefile".
    const QStringList parts = q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = parts[i + 1] == "*.*" ? "*" : parts[i + 1];
        out << parts[i] + " (" + pattern + ")";
    }
    return out.join(";;");
}

} // namespace

void QtUi::message(const std::string &text, const std::string &title, RwIcon icon)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(q(title));
    box.setText(q(text).replace("\r\n", "\n"));
    switch (icon) {
    case RwIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case RwIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case RwIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// Only Yes gives true. Closing the box or pressing Escape counts as No, the sole button with a
// rejecting role; no_default just decides which button Enter presses.
bool QtUi::ask_yes_no(const std::string &prompt, const std::string &title, bool no_default)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(q(title));
    box.setText(q(prompt).replace("\r\n", "\n"));
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(no_default ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// Offers existing files only, and returns an empty string when the user cancels.
std::string QtUi::select_file(const std::string &title, const std::string &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), q(title), QString(), qt_filter(filter)).toStdString();
}

// Returns the position in entries, or -1 for an empty list or a cancelled dialog.
int QtUi::choose(const std::string &title, const std::vector<std::string> &entries)
{
    QStringList names;
    for (const auto &e : entries)
        names << q(e);
    if (names.isEmpty())
        return -1;
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(QApplication::activeWindow(), q(title), "Data source:", names, 0, false, &ok);
    // The dialog hands back text, not a row, so equal entries all give the position of the first.
    return ok ? static_cast<int>(names.indexOf(chosen)) : -1;
}

// Qt keeps override cursors on a stack, so each call with true needs its own call with false
// before the normal cursor returns.
void QtUi::wait_cursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
