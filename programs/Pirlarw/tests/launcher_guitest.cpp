// launcher_guitest.cpp - the launcher driven by mouse clicks: its captions
// from the command line, Exit From Reports, Reports Generator.
#include "programs/Pirlarw/launcher.h"
#include "programs/Pirlarw/main_window.h"
#include "reports/rw_state.h"
#include "reports/startup.h"
#include "reports/tests/rw_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace {

// Drives the launcher by mouse clicks and checks its captions, its callbacks and the titles in the
// global rw() state. Started prepares that state: it resets it, sets the default titles, parses
// the command line and puts the parsed title into CurrentTitle. The tests then build a Launcher
// from CurrentTitle and first_caption, show it and enter launcher mode. Started is declared before
// the windows, so they are destroyed first and its destructor resets the state after them.
struct Started {
    RwCommandLine cl;
    explicit Started(const char *line)
    {
        // The reset comes before the titles, or it would undo them. CurrentTitle is written twice:
        // the default for the time of parsing, then the title the line asks for.
        rw_test_app();
        rw_reset();
        rw().AppTitle = kRwAppTitle;
        rw().CurrentTitle = rw().AppTitle;
        mdlIntfFileUtil::InitTitles();
        cl = mdlMain::ParseCommandLine(line);
        rw().CurrentTitle = cl.title;
    }
    ~Started() { rw_reset(); }
};

} // namespace

TEST(Launcher, ACustomerRefreshShowsItsTitleAndExitEnds)
{
    Started s("/o item /r combom quenlot_delta");
    ASSERT_TRUE(s.cl.valid);
    Launcher launcher(QString::fromStdString(rw().CurrentTitle), QString::fromStdString(s.cl.first_caption));
    launcher.show();
    // A child widget counts as invisible while its window is hidden, so this check says something
    // only after show().
    EXPECT_FALSE(launcher.action(0)->isVisible());
    launcher.enter_launcher_mode();
    EXPECT_EQ(launcher.windowTitle().toStdString(), "VeskZUV 5 REPORTS - Delta");
    EXPECT_EQ(launcher.action(0)->text().toStdString(), "Refresh Delta");
    EXPECT_EQ(launcher.action(1)->text().toStdString(), "Reports Generator");
    bool ended = false, main_shown = false;
    launcher.on_exit = [&] { ended = true; };
    launcher.on_main_window = [&] { main_shown = true; };
    // The fourth button calls on_exit alone and hides the launcher; the main window callback stays
    // silent.
    QTest::mouseClick(launcher.action(3), Qt::LeftButton);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(main_shown);
    EXPECT_FALSE(launcher.isVisible());
}

TEST(Launcher, ReportsGeneratorOpensTheMainWindow)
{
    Started s("/o doc /r tree");
    MainWindow main_window;
    int previews = 0;
    // Set before Activate(), which runs the preview itself. Only calls with index 1 are counted.
    main_window.on_print = [&](int index) { previews += index == 1 ? 1 : 0; };
    ASSERT_TRUE(main_window.Activate());
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(main_window.mnuPrintAll()->isChecked());
    // "/o doc /r tree" opens tab 2 of tabMenu and tab 3 of its strip.
    EXPECT_EQ(main_window.tabMenu()->currentIndex(), 2);
    EXPECT_EQ(main_window.strip(2)->currentIndex(), 3);
    Launcher launcher(QString::fromStdString(rw().CurrentTitle), QString::fromStdString(s.cl.first_caption));
    launcher.show();
    launcher.enter_launcher_mode();
    EXPECT_EQ(launcher.action(0)->text().toStdString(), "Refresh Reports");
    // Showing the main window and unchecking Print All are done by this callback, not by the
    // launcher.
    launcher.on_main_window = [&] {
        main_window.mnuPrintAll()->setChecked(false);
        main_window.show();
    };
    QTest::mouseClick(launcher.action(1), Qt::LeftButton);
    EXPECT_TRUE(main_window.isVisible());
    EXPECT_FALSE(main_window.mnuPrintAll()->isChecked());
    // The click also drops the report named on the command line: the object kind goes back to -1
    // and the title loses any suffix.
    EXPECT_EQ(rw().CmdObjectKind, -1);
    EXPECT_EQ(rw().CurrentTitle, "VeskZUV 5 REPORTS");
    EXPECT_EQ(main_window.windowTitle().toStdString(), "VeskZUV 5 REPORTS");
}

TEST(Launcher, MinimizeKeepsTheLauncher)
{
    Started s("/o eo /r catalog");
    Launcher launcher(QString::fromStdString(rw().CurrentTitle), "Refresh Reports");
    launcher.show();
    launcher.enter_launcher_mode();
    bool preview = false;
    launcher.on_preview = [&] { preview = true; };
    QTest::mouseClick(launcher.action(0), Qt::LeftButton);
    EXPECT_TRUE(preview);
    QTest::mouseClick(launcher.action(2), Qt::LeftButton);
    // Whether a window reports itself minimised depends on the platform, so either state passes; a
    // launcher that was hidden or closed fails.
    EXPECT_TRUE(launcher.isMinimized() || launcher.isVisible());
}

// Each customer refresh word gives its pair of window title and first
// button, only for the compare report of items; the delta word wins.
TEST(Launcher, TheCustomerRefreshWordsGiveTheirTitleAndButton)
{
    // The second line is in capitals with the refresh word ahead of the switches, so neither case
    // nor order matters. The last two name another report or object and keep the plain captions.
    const struct {
        const char *line, *title, *button;
    } cases[] = {
        {"/o item /r combom quenlot_delta", "VeskZUV 5 REPORTS - Delta", "Refresh Delta"},
        {"QUENLOT_LOGISTIC ECO-7 /O ITEM /R COMBOM", "VeskZUV 5 REPORTS - Logistic", "Refresh Logistic"},
        {"quenlot_logistic E1 /o item /r combom quenlot_delta", "VeskZUV 5 REPORTS - Delta", "Refresh Delta"},
        {"/o item /r pl quenlot_logistic", "VeskZUV 5 REPORTS", "Refresh Reports"},
        {"/o doc /r tree quenlot_delta", "VeskZUV 5 REPORTS", "Refresh Reports"},
    };
    for (const auto &c : cases) {
        // Built anew in each pass, so no title carries over from the line before.
        Started s(c.line);
        ASSERT_TRUE(s.cl.valid) << c.line;
        Launcher launcher(QString::fromStdString(rw().CurrentTitle), QString::fromStdString(s.cl.first_caption));
        launcher.show();
        launcher.enter_launcher_mode();
        EXPECT_EQ(launcher.windowTitle().toStdString(), c.title) << c.line;
        EXPECT_EQ(launcher.action(0)->text().toStdString(), c.button) << c.line;
        // Every caption fits its button, whichever font stands in for the design's.
        for (int i = 0; i < 4; ++i) {
            const QPushButton *b = launcher.action(i);
            EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
        }
        // Back in main-window mode the program has its own title again.
        QTest::mouseClick(launcher.action(1), Qt::LeftButton);
        EXPECT_EQ(rw().CurrentTitle, "VeskZUV 5 REPORTS") << c.line;
    }
}

// Under Xvfb with VPDM_KIT_SHOTS set: a picture of the launcher.
TEST(Launcher, PictureOfTheLauncher)
{
    const char *folder = std::getenv("VPDM_KIT_SHOTS");
    // An empty value counts as unset.
    if (folder == nullptr || *folder == '\0')
        GTEST_SKIP() << "VPDM_KIT_SHOTS not set";
    Started s("/o item /r combom quenlot_delta");
    Launcher launcher(QString::fromStdString(rw().CurrentTitle), QString::fromStdString(s.cl.first_caption));
    launcher.show();
    launcher.enter_launcher_mode();
    // mkpath also succeeds when the folder exists already. With /tmp/shots the picture becomes
    // /tmp/shots/reports_launcher.png.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QString("%1/reports_launcher.png").arg(folder);
    EXPECT_TRUE(launcher.grab().save(file)) << file.toStdString();
}
