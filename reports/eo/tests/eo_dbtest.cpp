// eo_dbtest.cpp - the EO look-ups, the EO detailed report and the printing
// of an EO's comment files on both engines.
#include "reports/eo/eo_comments.h"
#include "reports/eo/eo_detailed.h"
#include "reports/eo/eo_lookups.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/printers.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

class EoTest : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        if (HasFatalFailure())
            return;
        put("EO", {{"EO_ID", "E1"}, {"EO_TYPE", "2"}, {"STATUS", "1"}, {"AUTHOR", "ann"}, {"ROUTE_ID", "R"},
                   {"RESPONSIBLE", "o'neil"}, {"CREATE_DATE", "20240105"}});
        put("USERS", {{"USER_NAME", "o'neil"}, {"FULL_NAME", "  Pat O'Neil  "}});
    }
    std::string read_log()
    {
        std::ifstream in(folder() + "/wrk/eoComm.log", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A comment of E1 whose file lies in a local area.
    void comment(int n, const std::string &name, const std::string &area)
    {
        put("EO_EXT_CMNT", {{"ZZ_ID", std::to_string(n)}, {"EO_ID", "E1"}, {"DSET_KEY", "C" + std::to_string(n)},
                            {"REVISION", "1"}});
        put("DATASET", {{"DSET_KEY", "C" + std::to_string(n)}, {"REVISION", "1"}, {"DSET_NAME", name},
                        {"AREA_KEY", area}});
    }
};

TEST_F(EoTest, LookUpsFindQuotedNamesTrimFullNamesAndKeepProjectPadding)
{
    put("PROJECT", {{"PROJECT_ID", "P1"}, {"PROJECT_NAME", "Alpha"}});
    EXPECT_EQ(mdlCrystalEO::GetUserFullName("o'neil"), "Pat O'Neil");
    EXPECT_EQ(mdlCrystalEO::GetUserFullName("nobody"), "");
    const std::string project = mdlCrystalEO::GetProjectName("P1");
    EXPECT_EQ(rw_trim(project), "Alpha");
    EXPECT_GT(project.size(), 5u) << "padded as stored";
    EXPECT_EQ(mdlCrystalEO::GetProjectName(""), "");
}

TEST_F(EoTest, DetailedRowsByObjectChoiceAndView)
{
    for (const char *d : {"D1", "D2"}) {
        put("DOC", {{"DOC_KEY", d}, {"REVISION", "1"}, {"DOC_NAME", std::string("Doc ") + d}});
        put("EO_DOC", {{"EO_ID", "E1"}, {"DOC_KEY", d}, {"REVISION", "1"}});
    }
    item("I1", "1");
    put("EO_ITEM", {{"EO_ID", "E1"}, {"ITEM_KEY", "I1"}, {"REVISION", "1"}});
    put("CHECK_DOC", {{"EO_ID", "E1"}, {"DOC_KEY_TO", "D1"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "0"},
                      {"CHECKED_DATE", "20240110"}});
    put("CHECK_DOC", {{"EO_ID", "E1"}, {"DOC_KEY_TO", "D1"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "1"}});
    std::string id = "  E1 ";
    ASSERT_TRUE(mdlCrystalEO::BuildEODetailedData(id, 0, 1, "The order"));
    EXPECT_EQ(id, "E1");
    const char *rows = "SELECT EO_ID, DI_TYPE, trim(DI_KEY), CHECK_TYPE, Check_Desc FROM R09_EoDetailed_Data ORDER BY rowid";
    EXPECT_EQ(work_table(rows), "E1|DOC ID|D1|0|IN\nE1|DOC ID|D1|1|OUT\nE1|DOC ID|D2|~|~\nE1|ITEM ID|I1|~|~\n");
    EXPECT_EQ(work_table("SELECT EO_ID, EO_DESCRIPTION, EO_TYPE, RESPONSIBLE_FULL_NAME, STEP_ID, STEP_USER"
                         " FROM R09_EoDetailed_Details"),
              "E1|The order|2|o'neil - Pat O'Neil|~|~\n");
    ASSERT_TRUE(mdlCrystalEO::BuildEODetailedData(id, 0, 0));
    EXPECT_EQ(work_table(rows), "E1|DOC ID|D1|0|IN\n");
    // An EO with items only, documents chosen; and no choice at all.
    exec("DELETE FROM EO_DOC");
    ASSERT_TRUE(mdlCrystalEO::BuildEODetailedData(id, 1, 1));
    EXPECT_EQ(work_table(rows), "E1|DOC ID|No Data|~|~\n");
    ASSERT_TRUE(mdlCrystalEO::BuildEODetailedData(id, -1, 1));
    EXPECT_EQ(work_table(rows), "E1||No Data|~|~\n");
}

TEST_F(EoTest, TheCurrentStepTheTypeByGenerationAndAMissingOrder)
{
    put("EO_RT_CUR_STP", {{"EO_ID", "E1"}, {"ROUTE_ID", "R"}, {"STEP_ID", "S2"}, {"PSTATE", "1"}});
    put("EO_RT_USR_STP", {{"ZZ_ID", "1"}, {"EO_ID", "E1"}, {"STEP_ID", "S2"}, {"USER_NAME", "o'neil"}});
    put("EO_RT_USR_STP", {{"ZZ_ID", "2"}, {"EO_ID", "E1"}, {"STEP_ID", "S2"}, {"USER_NAME", "ann"}});
    rw().UdcTypes["UNCH_EO_TYPE2"].ShortDescr = "Plain type";
    rw().UdcTypes["EO_TYPE2"].ShortDescr = "Scrambled type";
    for (const auto &[generation, expected] : {std::pair{512, "Plain type"}, std::pair{513, "Scrambled type"}}) {
        rw().ZuvVersion = static_cast<int16_t>(generation);
        std::string id = "E1";
        ASSERT_TRUE(mdlCrystalEO::BuildEODetailedDetails(id));
        EXPECT_EQ(work_table("SELECT EO_TYPE_DESCR, trim(STEP_ID), STEP_USER FROM R09_EoDetailed_Details"),
                  std::string(expected) + "|S2|o'neil - Pat O'Neil\n");
    }
    std::string missing = "E9";
    EXPECT_FALSE(mdlCrystalEO::BuildEODetailedData(missing, 0, 1));
    EXPECT_EQ(last_box(), "EO: E9\r\nDoes Not Exist");
    EXPECT_EQ(work_table("SELECT count(*) FROM R09_EoDetailed_Details"), "0\n");
}

TEST_F(EoTest, CommentFilesInLocalAreasPrintInOrderWithTheirLog)
{
    const std::string area = folder() + "/area";
    ASSERT_EQ(::mkdir(area.c_str(), 0700), 0);
    std::ofstream(area + "/first.txt") << "First comment of the order\n";
    std::ofstream(area + "/second.txt") << "Second comment of the order\n";
    put("AREA", {{"AREA_KEY", "L"}, {"AREA_NAME", area}, {"NETNODE_KEY", " "}});
    comment(1, "first.txt", "L");
    comment(2, "second.txt", "L");
    rw_test_app();
    rw_add_pdf_printer("PDF Test", folder());
    rw().PrintMode = 0;
    rw().PrinterDevice = "PDF Test";
    rw().ZuvVersion = 512;
    rw().IntfPswd = "secret-password";
    std::string id = " E1";
    ASSERT_TRUE(mdlCrystalEO::EoDetailedCreateRep_EoComments(id));
    EXPECT_EQ(rw().EoCommentStatus, 2);
    std::string expected = "Enter EoDetailedCreateRep_EoComments(). EO_ID= E1\r\n"
                           "Select EO Comments from Database Successfully\r\n";
    int n = 0;
    for (const char *name : {"first.txt", "second.txt"}) {
        const std::string i = std::to_string(++n);
        expected += "Comment No. " + i + " Trying to get path (Version 512)\r\n"
                    "    Enter EoCommentsGetPath512(). DSET_KEY=C" + i + "\r\n"
                    "    Select Dataset details Successfully. File Name: " + name + ", Area Key: L\r\n"
                    "    Select Area details Successfully. Host: , Path: " + area + "\r\n"
                    "    Local Area, Return " + area + "/" + name + "\r\n"
                    "    Exit EoCommentsGetPath512()\r\n"
                    "Comment No. " + i + " Got Path: " + area + "/" + name + "\r\n"
                    "Comment No. " + i + " Printing Done\r\n";
    }
    expected += "Exit EoDetailedCreateRep_EoComments().\r\n";
    EXPECT_EQ(read_log(), expected);
    struct stat st {};
    ASSERT_EQ(::stat((folder() + "/wrk/eoComm.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read_log().find("secret"), std::string::npos);
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-1.pdf").find("First comment"), std::string::npos);
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-2.pdf").find("Second comment"), std::string::npos);
    rw_clear_pdf_printers();
}

TEST_F(EoTest, AMissingAreaLinkFailsThatCommentAndTheNextStillPrints)
{
    const std::string area = folder() + "/area";
    ASSERT_EQ(::mkdir(area.c_str(), 0700), 0);
    std::ofstream(area + "/second.txt") << "Second comment of the order\n";
    put("AREA", {{"AREA_KEY", "R"}, {"AREA_NAME", "/remote"}, {"NETNODE_KEY", "far"}});
    put("AREA", {{"AREA_KEY", "L"}, {"AREA_NAME", area}, {"NETNODE_KEY", "HERE"}});
    setenv("VPDM_NETNODE", "here", 1);
    comment(1, "first.txt", "R");
    comment(2, "second.txt", "L");
    comment(3, "gone.txt", "L"); // no such file
    rw_test_app();
    rw_add_pdf_printer("PDF Test", folder());
    rw().PrintMode = 0;
    rw().PrinterDevice = "PDF Test";
    rw().ZuvVersion = 512;
    std::string id = "E1";
    ASSERT_TRUE(mdlCrystalEO::EoDetailedCreateRep_EoComments(id));
    unsetenv("VPDM_NETNODE");
    EXPECT_EQ(rw().EoCommentStatus, 3);
    const std::string log = read_log();
    EXPECT_NE(log.find("    Faild to Select Area-Host link\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Comment No. 1 Got Path: FAILED\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Comment No. 2 Printing Done\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Comment No. 3 Printing Failed\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Comment No. 3 Printing Done"), std::string::npos) << log;
    EXPECT_NE(ui_.boxes.front().text.find("with Host ID: far"), std::string::npos);
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-1.pdf").find("Second comment"), std::string::npos);
    rw_clear_pdf_printers();
}

TEST_F(EoTest, TheBranchPrintsCommentsBeforeTheTextsAndCarriesTheirStatus)
{
    RwMemoryPanelView view;
    view.set("txtEoDetail(0)", "E1");
    view.set("txtRun(0)", "Ready");
    view.set("chkSetupEODetailed(0).checked", "1");
    view.set("cmbSetupEODetailed(1).index", "0");
    view.set("cmbSetupEODetailed(2).index", "1");
    RwObjectRun run{view};
    run.kind = 3;
    run.formulas.assign(15, std::string());
    ASSERT_TRUE(rw_report_builder(3, 0)(run));
    EXPECT_EQ(run.formulas[0], " ");
    EXPECT_EQ(run.formulas[7], "E1");
    EXPECT_EQ(run.formulas[13], "1"); // asked for, no comment rows
    EXPECT_EQ(view.text("txtRun", 0), "Ready");
    EXPECT_EQ(read_log(), "Enter EoDetailedCreateRep_EoComments(). EO_ID=E1\r\nExit EoDetailedCreateRep_EoComments().\r\n");
}
