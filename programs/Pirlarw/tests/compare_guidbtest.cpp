// compare_guidbtest.cpp - the compare-BOM report over a product database of
// each engine, driven by clicks and key presses: two revisions of one item
// set by the First and Second buttons, compared by a criterion chosen in its
// dialog, previewed and printed to a PDF printer; and the logistic refresh
// of the command line run by the launcher, which counts the pairs, writes
// the order's file, ends with message 25 and is minimised.
#include "programs/Pirlarw/launcher.h"
#include "programs/Pirlarw/selection_dialog.h"
#include "programs/Pirlarw/tests/report_window_fixture.h"
#include "reports/caches.h"
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/startup.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

namespace {

class CompareWindowTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Revision A of the conveyor and its successor B: C1 changes its
        // quantity, C2 goes, C3 comes, C4 stays.
        for (const char *rev : {"A", "B"})
            item("CONV-200", rev);
        for (const char *c : {"C1", "C2", "C3", "C4"})
            item(c, "A");
        link("CONV-200", "A", "C1", "10", "2");
        link("CONV-200", "A", "C2", "20", "1");
        link("CONV-200", "A", "C4", "40", "1");
        link("CONV-200", "B", "C1", "10", "3");
        link("CONV-200", "B", "C3", "30", "4");
        link("CONV-200", "B", "C4", "40", "1");
    }
    void TearDown() override
    {
        window_.reset();
        launcher_.reset();
        unsetenv("VPDM_LOGISTIC");
        ReportWindowFixture::TearDown();
    }
    void step_right()
    {
        QScrollBar *bar = window_->scroll(1);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    }

    std::unique_ptr<Launcher> launcher_;
    std::vector<std::string> pairs_; // the launcher's txtPair texts in turn
};

} // namespace

TEST_F(CompareWindowTest, TwoRevisionsSetByFirstAndSecondArePreviewedAndPrinted)
{
    MainWindow &w = open("RELATION=USER\nUSER_NAME=ann\nRELATION=ITEM\n"
                         "ITEM_KEY=CONV-200\nREVISION=A\nITEM_KEY=CONV-200\nREVISION=B\n");
    QTest::mouseClick(w.strip(1)->tabButton(6), Qt::LeftButton);
    ASSERT_EQ(w.strip(1)->currentIndex(), 6);
    for (int tab = 0; tab < w.strip(1)->count(); ++tab) {
        const QToolButton *b = w.strip(1)->tabButton(tab);
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
    }
    // The rows lie wholly inside the window, where a user can see and click them.
    for (const char *row : {"cmdItemCompareBOM(0)", "cmdItemCompareBOM(1)", "txtSetupITEMCBOM(8)"}) {
        QWidget *c = control(row);
        EXPECT_EQ(c->visibleRegion().boundingRect(), c->rect()) << row;
    }
    click("cmdItemCompareBOM(0)");
    step_right();
    click("cmdItemCompareBOM(1)");
    EXPECT_EQ(text("txtSetupITEMCBOM(3)") + "/" + text("txtSetupITEMCBOM(4)"), "CONV-200/A");
    EXPECT_EQ(text("txtSetupITEMCBOM(6)") + "/" + text("txtSetupITEMCBOM(7)"), "CONV-200/B");
    EXPECT_FALSE(text("txtSetupITEMCBOM(5)").empty());
    // Quantity chosen as the one criterion in its dialog: Remove All, then a
    // double-click.
    bool chosen = false;
    answer_select_dialog("Quantity", &chosen); // all are chosen at first
    click("cmdSetupItemCBOM(0)");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(text("txtSetupITEMCBOM(11)"), "Quantity");
    // Both tables (report type 0): the equal report, then the delta report.
    auto *type = control<QComboBox>("cmbSetupItemCBOM(1)");
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Home);
    ASSERT_EQ(type->currentIndex(), 0);
    shoot(&w, "reports_compare_tab");
    click("cmdPrint(1)");
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    EXPECT_EQ(preview_windows(), 2);
    EXPECT_EQ(work_table("SELECT A_Item_ID, A_Quantity, B_Item_ID, B_Quantity FROM Compare_BOM_Delta ORDER BY rowid"),
              "C1|2|C1|3\nC2|1|*****|~\n*****|~|C3|4\n");
    EXPECT_EQ(work_table("SELECT A_Item_ID FROM Compare_BOM_Equal"), "C4\n");
    // The same reports on the PDF printer, chosen in the print dialog.
    confirm_print_dialog();
    click("cmdPrint(0)");
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    const std::string equal = rw_pdf_text(pdf(1));
    const std::string delta = rw_pdf_text(pdf(2));
    EXPECT_NE(equal.find("C4"), std::string::npos) << equal;
    EXPECT_EQ(equal.find("C3"), std::string::npos) << equal;
    for (const char *seen : {"CONV-200", "C1", "C2", "C3", "*****"})
        EXPECT_NE(delta.find(seen), std::string::npos) << seen << "\n" << delta;
    shoot_pdf(pdf(2), "reports_compare_delta");
}

// The program as started by "Pirlarw quenlot_logistic ECO-7 /O ITEM /R
// COMBOM": the launcher over the hidden main window, which runs the refresh
// once at its activation; "Refresh Logistic" runs it again.
TEST_F(CompareWindowTest, TheLogisticRefreshOfTheCommandLineCountsThePairsAndMinimisesTheLauncher)
{
    for (const auto &[key, first, second] : {std::tuple{"CONV-200", "A", "B"}, std::tuple{"P", "9", "10"}}) {
        put("EO_ITEM", {{"EO_ID", "ECO-7"}, {"ITEM_KEY", key}, {"REVISION", first}});
        put("EO_ITEM", {{"EO_ID", "ECO-7"}, {"ITEM_KEY", key}, {"REVISION", second}});
    }
    item("P", "9", "20000101", "21000101", "1", "20240101");
    item("P", "10", "20000101", "21000101", "1", "20240201");
    link("P", "9", "C1", "10", "1");
    link("P", "10", "C1", "10", "2");
    const std::string out = folder() + "/logistic";
    std::filesystem::create_directories(out);
    setenv("VPDM_LOGISTIC", out.c_str(), 1);
    const RwCommandLine cl = mdlMain::ParseCommandLine("quenlot_logistic ECO-7 /O ITEM /R COMBOM");
    ASSERT_TRUE(cl.valid);
    rw().CurrentTitle = cl.title;
    write_intf("RELATION=USER\nUSER_NAME=ann\nRELATION=ITEM\nITEM_KEY=CONV-200\nREVISION=A\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    launcher_ = std::make_unique<Launcher>(QString::fromStdString(rw().CurrentTitle),
                                           QString::fromStdString(cl.first_caption));
    launcher_->show();
    launcher_->enter_launcher_mode();
    window_ = std::make_unique<MainWindow>();
    window_->view().add_window("frmLogo", launcher_.get());
    launcher_->on_preview = [this] { window_->print(1); };
    QObject::connect(launcher_->txtPair(), &QLineEdit::textChanged,
                     [this](const QString &t) { pairs_.push_back(t.toStdString()); });
    ASSERT_TRUE(window_->Activate());
    EXPECT_FALSE(window_->isVisible());
    // Each pair's equal lines first, then its differing ones.
    const std::string expected = "CONV-200,C4,1,0\nCONV-200,C1,2,1\nCONV-200,C2,1,-1\nCONV-200,C3,0,4\n"
                                 "P,C1,1,1\n";
    const auto check_run = [&](const char *run) {
        EXPECT_EQ(rw_read_file(out + "/ECOECO-7.IN"), expected) << run;
        ASSERT_FALSE(ui_.boxes.empty()) << run;
        EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(25)) << run;
        EXPECT_EQ(ui_.boxes.back().icon, RwIcon::Information) << run;
        EXPECT_EQ(ui_.boxes.size(), 1u) << run;
        EXPECT_EQ(pairs_, (std::vector<std::string>{"Read Pair: 1 of 2", "Read Pair: 2 of 2", ""})) << run;
        EXPECT_TRUE(launcher_->txtPair()->isHidden()) << run;
        EXPECT_TRUE(launcher_->txtRun()->isHidden()) << run;
        EXPECT_TRUE(launcher_->isMinimized()) << run;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator{}), 1)
            << run;
    };
    check_run("activation");
    // Restored by the user, the first button runs the refresh again.
    launcher_->showNormal();
    ASSERT_FALSE(launcher_->isMinimized());
    ui_.boxes.clear();
    pairs_.clear();
    EXPECT_EQ(launcher_->action(0)->text().toStdString(), "Refresh Logistic");
    QTest::mouseClick(launcher_->action(0), Qt::LeftButton);
    check_run("Refresh Logistic");
    shoot(launcher_.get(), "reports_launcher_logistic");
}
