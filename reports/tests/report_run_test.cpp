// report_run_test.cpp - runs of the report engine to printers, previews and
// files, and the printing of word-processor files.
#include "platform/report/report_engine.h"
#include "reports/office.h"
#include "reports/printers.h"
#include "reports/report_run.h"
#include "reports/rw_state.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// The tests look for this template's texts. Page headers print formula 0, which is "Own title"
// unless a run supplies its own; the part key is printed only by group header GH1, and the part
// name only by the detail section.
const char *kHistory = "REPORT 1\nDATA R07_ItemHistory\nSORT ITEM_KEY\nGROUP1 ITEM_KEY\nFORMULA 0 \"Own title\"\n"
                       "SECTION PH\nTEXT 0 180 \"{Formula0}\"\nSECTION GH1\nFIELD 0 40 ITEM_KEY BOLD\n"
                       "SECTION DETAIL\nFIELD 10 80 ITEM_NAME\nEND\n";

} // namespace

// Each test gets a local database with two parts, the ItemHist template and a PDF printer that
// writes into the test's folder. PrintMode then steers RunReport: 0 prints, 1 opens a preview
// window in host_, 2 writes OutputFileName. Results are checked through the text of the PDF, the
// host's windows, the file's bytes or the last message box.
class ReportRunTest : public RwFixture {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is made, so this comes ahead of
        // everything else.
        rw_test_app();
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        rw().IntfUserName = "u";
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        ASSERT_TRUE(rw().LocalDb->exec("INSERT INTO R07_ItemHistory (ITEM_KEY, ITEM_NAME) VALUES ('P1', 'First part'),"
                                       " ('P2', 'Second part')"));
        // The temporary stream is closed at the end of the statement, so the template is complete
        // on disk before a run reads it.
        std::ofstream(rw().TemplateDir + "/ItemHist.rpt") << kHistory;
        rw().CurrentTitle = rw().AppTitle;
        rw_add_pdf_printer("PDF Test", folder());
    }
    void TearDown() override
    {
        rw_clear_pdf_printers();
        // The preview windows are closed while the data set up by the base class still exists.
        host_.close_all();
        RwFixture::TearDown();
    }
    RwReportHost host_;
};

TEST_F(ReportRunTest, MissingTemplateOrFolderIsNamed)
{
    rw().PrintMode = 1;
    EXPECT_FALSE(mdlCrystalUtil::RunReport(&host_, "None.rpt", "", {}, 0, {}, false));
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(18) + rw().TemplateDir + "/None.rpt");
    rw().TemplateDir = folder() + "/gone";
    EXPECT_FALSE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {}, 0, {}, false));
    // With the folder gone the template is missing too, but the message must name the folder (19)
    // and not the file (18).
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(19) + folder() + "/gone");
}

TEST_F(ReportRunTest, FormulaTextsArriveCutAndQuoted)
{
    // 300 letters become 250 plus the four characters " ***", 254 in all. A text of exactly 254 is
    // therefore still passed whole.
    EXPECT_EQ(rw_formula_text(std::string(300, 'a')), std::string(250, 'a') + " ***");
    EXPECT_EQ(rw_formula_text(std::string(254, 'a')), std::string(254, 'a'));
    // Each double quote turns into two single quotes, so a title cannot end the quoted formula
    // text early.
    EXPECT_EQ(rw_formula_text("say \"hi\""), "say ''hi''");
    rw().PrintMode = 0;
    rw().PrinterDevice = "PDF Test";
    rw().PrintCopies = 1;
    // The name differs from ItemHist.rpt in letter case only and must still find it.
    ASSERT_TRUE(mdlCrystalUtil::RunReport(&host_, "itemhist.RPT", "", {"Report of \"P\""}, 0, {}, false)) << last_box();
    // The PDF printer numbers its files by job, so the -1, -2 and -3 in this test depend on the
    // order of the successful runs.
    const std::string text = rw_pdf_text(folder() + "/PDF Test-1.pdf");
    EXPECT_NE(text.find("Report of ''P''"), std::string::npos) << text;
    // Page 1 as a picture for the display runs.
    if (const char *shots = std::getenv("VPDM_KIT_SHOTS"); shots != nullptr && *shots != '\0') {
        const std::string cmd = "mkdir -p '" + std::string(shots) + "' && pdftoppm -png -r 60 -f 1 -l 1 '" + folder() +
                                "/PDF Test-1.pdf' '" + std::string(shots) + "/reports-item-history' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    EXPECT_NE(text.find("Second part"), std::string::npos) << text;
    // Formula 0 empty: the template keeps its own texts.
    ASSERT_TRUE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {"", "x"}, 0, {}, false));
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-2.pdf").find("Own title"), std::string::npos);
    // Section formats switch group headers off.
    ASSERT_TRUE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {}, 1, {"GH1;F;X;X;X;X;X;X"}, false));
    // P1 is printed by GH1 alone, so its absence shows that the "F" in the section format
    // suppressed that header.
    EXPECT_EQ(rw_pdf_text(folder() + "/PDF Test-3.pdf").find("P1"), std::string::npos);
    // A printer that is gone: a message, no file.
    rw().PrinterDevice = "Gone";
    EXPECT_FALSE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {}, 0, {}, false));
    EXPECT_NE(last_box().find("Gone"), std::string::npos);
}

TEST_F(ReportRunTest, PreviewWindowsAreKeptNarrower)
{
    rw_set_screen_size(1000, 840);
    rw().PrintMode = 1;
    ASSERT_TRUE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {}, 0, {}, false));
    // The second run asks to keep the earlier window, so two are open. On the 1000 by 840 screen
    // the kept run's window is 60 narrower than the screen and 40 lower, 940 by 800.
    ASSERT_TRUE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {}, 0, {}, true, 2));
    ASSERT_EQ(host_.windows().size(), 2u);
    EXPECT_EQ(host_.windows()[0]->width(), 1000);
    EXPECT_EQ(host_.windows()[1]->width(), 940);
    EXPECT_EQ(host_.windows()[1]->height(), 800);
    EXPECT_EQ(host_.windows()[1]->windowTitle().toStdString(), "VeskZUV 5 REPORTS");
    // A new run without keeping closes the earlier windows.
    ASSERT_TRUE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {}, 0, {}, false));
    EXPECT_EQ(host_.windows().size(), 1u);
    // The screen size is a global setting and would otherwise reach later tests.
    rw_set_screen_size(0, 0);
}

TEST_F(ReportRunTest, APreviewDeletedAfterItsHostIsGone)
{
    rw().PrintMode = 1;
    {
        RwReportHost host;
        ASSERT_TRUE(mdlCrystalUtil::RunReport(&host, "ItemHist.rpt", "", {}, 0, {}, false));
    } // closed: deleted later, when the host no longer is
    // Deferred deletes wait for the event loop, which does not run in a test. Sending them by hand
    // destroys the window now, after its host, so its destruction must not reach back to the host.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "frmCrystal");
}

TEST_F(ReportRunTest, EveryFileTypeIsReadableAndAFailedRunKeepsTheOldFile)
{
    rw().PrintMode = 2;
    for (int16_t type = 0; type <= 3; ++type) {
        // The position in this array is the OutputFileType, so the order must stay in step with
        // it.
        static const char *const ext[] = {"txt", "doc", "rtf", "xls"};
        rw().OutputFileType = type;
        rw().OutputFileName = folder() + "/ItemHist." + ext[type];
        ASSERT_TRUE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {}, 0, {}, false)) << type << last_box();
        const std::string data = rw_read_file(rw().OutputFileName);
        ASSERT_FALSE(data.empty()) << type;
        if (type == 0) {
            EXPECT_NE(data.find("Second part"), std::string::npos);
        } else if (type == 2) {
            // rfind from position 0 can only match at the very start, which makes this a test of
            // the file's first characters.
            EXPECT_EQ(data.rfind("{\\rtf", 0), 0u);
        } else {
            EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xD0u) << type; // an OLE compound file
        }
    }
    // The template breaks: the old file stays as it was.
    rw().OutputFileType = 0;
    rw().OutputFileName = folder() + "/ItemHist.txt";
    const std::string before = rw_read_file(rw().OutputFileName);
    // The template now stops after its DATA line, with no sections and no END.
    std::ofstream(rw().TemplateDir + "/ItemHist.rpt", std::ios::trunc) << "REPORT 1\nDATA R07_ItemHistory\n";
    EXPECT_FALSE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {}, 0, {}, false));
    // Comparing the whole content catches a run that empties or partly rewrites the file before it
    // fails.
    EXPECT_EQ(rw_read_file(rw().OutputFileName), before);
}

TEST_F(ReportRunTest, OfficeConversionPastItsBoundOrMissingLeavesNoFile)
{
    const std::string slow = folder() + "/slow-soffice";
    std::ofstream(slow) << "#!/bin/sh\nsleep 30\n";
    ::chmod(slow.c_str(), 0700);
    setenv("VPDM_SOFFICE", slow.c_str(), 1);
    setenv("VPDM_SOFFICE_TIMEOUT", "1", 1);
    rw().PrintMode = 2;
    rw().OutputFileType = 1;
    rw().OutputFileName = folder() + "/out.doc";
    EXPECT_FALSE(mdlCrystalUtil::RunReport(&host_, "ItemHist.rpt", "", {}, 0, {}, false));
    EXPECT_NE(last_box().find("did not finish"), std::string::npos) << last_box();
    struct stat st {};
    // A failing stat means that the file does not exist: the abandoned conversion may not leave a
    // partial one.
    EXPECT_NE(::stat(rw().OutputFileName.c_str(), &st), 0);
    setenv("VPDM_SOFFICE", (folder() + "/no-soffice").c_str(), 1);
    std::ofstream(folder() + "/letter.odt") << "x";
    EXPECT_FALSE(mdlOLE::PrintFileWithWord(folder() + "/letter.odt"));
    EXPECT_EQ(last_box(), "Error: Can't find Word Application.");
    // The environment belongs to the whole process, so both variables are removed for the tests
    // that follow.
    unsetenv("VPDM_SOFFICE");
    unsetenv("VPDM_SOFFICE_TIMEOUT");
}

TEST_F(ReportRunTest, AWordProcessorFilePrintsOnAPdfPrinter)
{
    RptDocument doc;
    // One detail line is enough, since its text is searched for in the printed PDF. Building the
    // document here gives a real ODF file without needing a template.
    doc.body.push_back({"DETAIL", {{0, 100, "Comment of the order", false}}});
    std::string error;
    const std::string odt = folder() + "/comment.odt";
    ASSERT_TRUE(rpt_write_odf(doc, odt, &error)) << error;
    rw().PrintMode = 0;
    rw().PrinterDevice = "PDF Test";
    ASSERT_TRUE(mdlOLE::PrintFileWithWord(odt)) << last_box();
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-1.pdf").find("Comment of the order"), std::string::npos);
    // An empty name counts as success, while a named file that does not exist is a failure.
    EXPECT_TRUE(mdlOLE::PrintFileWithWord(""));
    EXPECT_FALSE(mdlOLE::PrintFileWithWord(folder() + "/none.odt"));
    EXPECT_EQ(rw().EoCommentStatus, 3);
}

TEST_F(ReportRunTest, EveryShippedTemplateReadsAndRunsOnTheTemplateDatabase)
{
    int templates = 0;
    for (const auto &name : {"Itempl.rpt", "History.rpt", "ItemIBOM.rpt", "EODetail.rpt", "FolderHist.rpt"}) {
        RptDocument doc;
        std::string error;
        // The layout is called directly, without a host or printer, so only reading the template
        // and its data is tested. EXPECT lets the loop go on and name every template that fails.
        EXPECT_TRUE(rpt_layout({rw().TemplateDir + "/" + name, rw().LocalDbPath, {}, {}}, &doc, &error)) << name << error;
        ++templates;
    }
    EXPECT_EQ(templates, 5);
}
