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
#include <QPushButton>
#include <QTest>

namespace {

struct Started {
    RwCommandLine cl;
    explicit Started(const char *line)
    {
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
    EXPECT_FALSE(launcher.action(0)->isVisible());
    launcher.enter_launcher_mode();
    EXPECT_EQ(launcher.windowTitle().toStdString(), "VeskZUV 5 REPORTS - Delta");
    EXPECT_EQ(launcher.action(0)->text().toStdString(), "Refresh Delta");
    EXPECT_EQ(launcher.action(1)->text().toStdString(), "Reports Generator");
    bool ended = false, main_shown = false;
    launcher.on_exit = [&] { ended = true; };
    launcher.on_main_window = [&] { main_shown = true; };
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
    main_window.on_print = [&](int index) { previews += index == 1 ? 1 : 0; };
    ASSERT_TRUE(main_window.Activate());
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(main_window.mnuPrintAll()->isChecked());
    EXPECT_EQ(main_window.tabMenu()->currentIndex(), 2);
    EXPECT_EQ(main_window.strip(2)->currentIndex(), 3);
    Launcher launcher(QString::fromStdString(rw().CurrentTitle), QString::fromStdString(s.cl.first_caption));
    launcher.show();
    launcher.enter_launcher_mode();
    EXPECT_EQ(launcher.action(0)->text().toStdString(), "Refresh Reports");
    launcher.on_main_window = [&] {
        main_window.mnuPrintAll()->setChecked(false);
        main_window.show();
    };
    QTest::mouseClick(launcher.action(1), Qt::LeftButton);
    EXPECT_TRUE(main_window.isVisible());
    EXPECT_FALSE(main_window.mnuPrintAll()->isChecked());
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
    EXPECT_TRUE(launcher.isMinimized() || launcher.isVisible());
}
