// taskrun_window_guitest.cpp - with a display the task runner shows its
// errors in the kit's error window, which the user closes with OK; without
// one (VPDM_HEADLESS) no window opens and the run ends on its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "platform/kit/kit.h"
#include "programs/taskrun/taskrun.h"

namespace {

// The text of the error window once it is up; it is then closed with a
// click on its OK button, as a user closes it.
struct ErrorWindowWatch {
    std::string text;
    bool seen = false;
    void arm()
    {
        QTimer::singleShot(20, [this] { look(); });
    }
    void look()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            arm();
            return;
        }
        seen = true;
        if (auto *list = dialog->findChild<QListWidget *>("MESSAGE_LIST"))
            for (int i = 0; i < list->count(); ++i)
                text += list->item(i)->text().toStdString() + "\n";
        if (auto *ok = dialog->findChild<QPushButton *>("OK"))
            QTest::mouseClick(ok, Qt::LeftButton);
    }
};

int run_taskrun(const char *file)
{
    std::string program = "taskrun", f = "-f", name = file;
    char *argv[] = {program.data(), f.data(), name.data(), nullptr};
    return taskrun_main(3, argv);
}

TEST(TaskRunWindow, WithADisplayAnErrorShowsInTheErrorWindowUntilOk)
{
    setenv("DISPLAY", ":0", 0); // a display to show it on (the offscreen platform draws it)
    unsetenv("VPDM_HEADLESS");
    GUI_OpenInterface("Zez_OVI", "zezOVI.dat");
    ASSERT_EQ(GUI_KitOpened(), 1);
    ErrorWindowWatch watch;
    watch.arm();
    EXPECT_EQ(run_taskrun("/nonexistent/vpdm-taskrun-intrf"), TASKRUN_FAILED);
    EXPECT_TRUE(watch.seen);
    EXPECT_NE(watch.text.find("vpdm-taskrun-intrf"), std::string::npos) << watch.text;

    // Headless: the same failure ends the run at once (a window would wait
    // for its OK for ever).
    setenv("VPDM_HEADLESS", "1", 1);
    EXPECT_EQ(run_taskrun("/nonexistent/vpdm-taskrun-intrf"), TASKRUN_FAILED);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    unsetenv("VPDM_HEADLESS");
}

} // namespace

// Under the leak checker: the font library keeps its caches for the life of
// the process (the kit driver says the same where a test links it).
extern "C" __attribute__((weak)) const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
