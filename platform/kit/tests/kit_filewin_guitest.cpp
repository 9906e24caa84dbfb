// kit_filewin_guitest.cpp - the file window: a file or a directory chosen by
// typing its name into the kit's chooser, or nothing chosen (Esc).
#include "gui/kit/kit_widgets.h"
#include "platform/kit/tests/kit_app.h"

#include "core/result.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace {

// Presses the key in the name field until the dialog goes (a
// completer shown while typing may take the first key).
void press_until_gone(QPointer<QLineEdit> name, QPointer<QFileDialog> dialog, Qt::Key key, int left)
{
    if (!dialog || !dialog->isVisible() || !name)
        return;
    if (left == 0)
        return; // the watchdog ends it
    QTest::keyClick(name, key);
    QTimer::singleShot(30, [name, dialog, key, left] { press_until_gone(name, dialog, key, left - 1); });
}

int g_answer = 0; // which answer runs

// Rejects every dialog still open: the test fails, it does not hang.
void reject_all(const char *why)
{
    bool any = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) {
            d->reject();
            any = true;
        }
    if (any)
        ADD_FAILURE() << why;
}

// Once the chooser is up, types into its name field as a person does
// (click, select all, the keys) and ends with the key given.
void answer_chooser(const QString &typed, Qt::Key last)
{
    // The step holds itself only weakly: the pending timer keeps it alive.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [typed, last, self = std::weak_ptr(attempt)](int left) {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
        if (!name || !name->isVisible()) {
            if (left > 0)
                QTimer::singleShot(20, [again = self.lock(), left] { (*again)(left - 1); });
            return;
        }
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, typed);
        press_until_gone(name, dialog, last, 10);
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(250); });
    const int answer = ++g_answer;
    QTimer::singleShot(8000, [answer] {
        if (answer == g_answer)
            reject_all("the chooser did not take the name");
    });
}

std::string canonical(const QString &path)
{
    return QDir(path).canonicalPath().toStdString();
}

TEST(FileWindow, TheChosenFileOrDirectoryAndNothingChosen)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("parts/sub"));
    {
        QFile bolt(root.path() + "/parts/bolt.txt");
        ASSERT_TRUE(bolt.open(QIODevice::WriteOnly));
    }
    const QString parts = root.path() + "/parts";
    struct Case {
        const char *what;
        std::string start; // the directory handed in
        QString typed;
        Qt::Key last;
        short mode;
        Rc rc;
        std::string directory, file, path;
    };
    // Names are typed as they show in the start folder.
    const Case cases[] = {
        {"a file", parts.toStdString(), "bolt.txt", Qt::Key_Return, 1, RC_OK, canonical(parts), "bolt.txt",
         (parts + "/bolt.txt").toStdString()},
        {"a directory", root.path().toStdString(), "parts", Qt::Key_Return, 0, RC_OK, canonical(parts), "",
         parts.toStdString()},
        // The start folder loses its trailing blanks.
        {"a directory in the start folder", parts.toStdString() + "   ", "sub", Qt::Key_Return, 0, RC_OK,
         canonical(parts + "/sub"), "", ""},
        {"nothing", parts.toStdString(), "bolt", Qt::Key_Escape, 1, RC_FAILED, parts.toStdString(), "kept", ""},
    };
    for (const Case &c : cases) {
        std::string directory = c.start, file = "kept", path;
        answer_chooser(c.typed, c.last);
        EXPECT_EQ(c.rc, GUI_FileWinLoad(directory, file, path, "Choose", c.mode)) << c.what;
        EXPECT_EQ(c.rc == RC_OK ? c.directory : c.start, directory) << c.what;
        EXPECT_EQ(c.file, file) << c.what;
        if (!c.path.empty()) {
            EXPECT_EQ(c.path, path) << c.what;
        }
        EXPECT_EQ(nullptr, QApplication::activeModalWidget()) << c.what;
        ++g_answer;
    }
}

} // namespace
