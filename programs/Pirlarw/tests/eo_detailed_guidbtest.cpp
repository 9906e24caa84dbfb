// eo_detailed_guidbtest.cpp - the EO detailed report over a product
// database of each engine, driven by clicks: with "Print Comment Details"
// checked, the order's comment file is printed on the print dialog's
// printer before the report is previewed, or printed after it.
#include "programs/Pirlarw/tests/report_window_fixture.h"
#include "reports/rw_state.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTextBrowser>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class EoDetailedWindowTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        put("EO", {{"EO_ID", "E1"}, {"EO_TYPE", "2"}, {"STATUS", "1"}, {"AUTHOR", "ann"}, {"ROUTE_ID", "R"},
                   {"RESPONSIBLE", "ann"}, {"CREATE_DATE", "20240105"}});
        put("USERS", {{"USER_NAME", "ann"}, {"FULL_NAME", "Ann Author"}});
        put("DOC", {{"DOC_KEY", "D1"}, {"REVISION", "1"}, {"DOC_NAME", "Wiring plan"}});
        put("EO_DOC", {{"EO_ID", "E1"}, {"DOC_KEY", "D1"}, {"REVISION", "1"}});
        put("CHECK_DOC", {{"EO_ID", "E1"}, {"DOC_KEY_TO", "D1"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "0"},
                          {"CHECKED_DATE", "20240110"}});
        // One comment whose file lies in a local area.
        const std::string area = folder() + "/area";
        ASSERT_EQ(::mkdir(area.c_str(), 0700), 0);
        std::ofstream(area + "/remark.txt") << "Check the belt tension first\n";
        put("AREA", {{"AREA_KEY", "L"}, {"AREA_NAME", area}, {"NETNODE_KEY", " "}});
        put("EO_EXT_CMNT", {{"ZZ_ID", "1"}, {"EO_ID", "E1"}, {"DSET_KEY", "C1"}, {"REVISION", "1"}});
        put("DATASET", {{"DSET_KEY", "C1"}, {"REVISION", "1"}, {"DSET_NAME", "remark.txt"}, {"AREA_KEY", "L"}});
        rw().ZuvVersion = 512;
    }
    // The window on the EO detailed tab with "Print Comment Details"
    // checked by a click; txtRun's texts are kept in runs_.
    MainWindow &open_checked()
    {
        MainWindow &w = open("RELATION=USER\nUSER_NAME=ann\nRELATION=EO\nEO_ID=E1\nDESCRIPTION=Belt change\n");
        click_tab(0, 3);
        click_tab(3, 0);
        auto *check = control<QCheckBox>("chkSetupEODetailed(0)");
        EXPECT_FALSE(check->isChecked());
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        EXPECT_TRUE(check->isChecked());
        QObject::connect(w.txtRun(), &QLineEdit::textChanged,
                         [this](const QString &t) { runs_.push_back(t.toStdString()); });
        return w;
    }
    bool ran(const std::string &text) const
    {
        for (const std::string &r : runs_)
            if (r == text)
                return true;
        return false;
    }
    std::string log() const { return rw_read_file(folder() + "/wrk/eoComm.log"); }

    std::vector<std::string> runs_;
};

} // namespace

TEST_F(EoDetailedWindowTest, PreviewPrintsTheCommentOnThePrinterThenShowsTheReport)
{
    MainWindow &w = open_checked();
    EXPECT_EQ(text("txtEoDetail(0)"), "E1");
    shoot(&w, "reports_eo_detailed_tab");
    click("cmdPrint(1)");
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    EXPECT_TRUE(ran("Print EO Comments..."));
    EXPECT_NE(rw_pdf_text(pdf(1)).find("Check the belt tension first"), std::string::npos) << rw_pdf_text(pdf(1));
    EXPECT_EQ(rw_read_file(pdf(2)), "") << "the report goes to the preview, not to the printer";
    EXPECT_EQ(preview_windows(), 1);
    EXPECT_NE(log().find("Comment No. 1 Printing Done\r\n"), std::string::npos) << log();
    EXPECT_EQ(rw().EoCommentStatus, 2);
}

TEST_F(EoDetailedWindowTest, PrintingPutsTheCommentBeforeTheReportOnThePrinter)
{
    open_checked();
    confirm_print_dialog();
    click("cmdPrint(0)");
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    EXPECT_NE(rw_pdf_text(pdf(1)).find("Check the belt tension first"), std::string::npos) << rw_pdf_text(pdf(1));
    const std::string report = rw_pdf_text(pdf(2));
    for (const char *seen : {"EO: E1", "DOC ID", "D1", "Wiring plan", "IN"})
        EXPECT_NE(report.find(seen), std::string::npos) << seen << "\n" << report;
    EXPECT_EQ(report.find("belt tension"), std::string::npos) << report;
    shoot_pdf(pdf(2), "reports_eo_detailed");
}

// Closing the window ends the program: its report viewers and its help go
// with it, so that no window is left to keep the program running.
TEST_F(EoDetailedWindowTest, ClosingTheWindowClosesItsPreviewAndHelp)
{
    MainWindow &w = open("RELATION=USER\nUSER_NAME=ann\nRELATION=EO\nEO_ID=E1\nDESCRIPTION=Belt change\n");
    click_tab(0, 3);
    click_tab(3, 0);
    click("cmdPrint(1)");
    ASSERT_EQ(preview_windows(), 1) << last_box();
    click("cmdHelp");
    ASSERT_TRUE(w.helpWindow()->isVisible());
    w.activateWindow();
    click("cmdExit");
    EXPECT_EQ(preview_windows(), 0);
    EXPECT_FALSE(w.helpWindow()->isVisible());
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();
}
