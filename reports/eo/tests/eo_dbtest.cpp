// eo_dbtest.cpp - the EO look-ups, the EO detailed report and the printing
// of an EO's comment files on both engines.
#include "reports/eo/eo_comments.h"
#include "reports/eo/eo_detailed.h"
#include "reports/structure/eo_lookups.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/printers.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include "reports/api_binding.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

// Runs the EO look-ups, the detailed report and the comment printing on rows that each test puts
// into the product tables, then checks the work tables, message boxes, log and PDF text they
// leave. The shared set-up holds one order, E1, and a user whose name contains a quote, so SQL
// built by pasting names in would fail. A second fixture adds a release area, whose files are
// copied through the stub library and steered by environment variables. Tests that print to PDF
// register the test printer first and clear it when done.
class EoTest : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the rows below would go into a fixture that is not ready.
        if (HasFatalFailure())
            return;
        put("EO", {{"EO_ID", "E1"}, {"EO_TYPE", "2"}, {"STATUS", "1"}, {"AUTHOR", "ann"}, {"ROUTE_ID", "R"},
                   {"RESPONSIBLE", "o'neil"}, {"CREATE_DATE", "20240105"}});
        put("USERS", {{"USER_NAME", "o'neil"}, {"FULL_NAME", "  Pat O'Neil  "}});
    }
    std::string read_log()
    {
        // Read as binary so the "\r\n" line ends stay as written and can be compared exactly. A
        // log that was not written reads as "".
        std::ifstream in(folder() + "/wrk/eoComm.log", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The program set to print on the test PDF printer, at that database
    // generation.
    void print_to_pdf(int16_t generation)
    {
        rw_test_app();
        rw_add_pdf_printer("PDF Test", folder());
        rw().PrintMode = 0;
        rw().PrinterDevice = "PDF Test";
        // The generation selects the path look-up: the log shows EoCommentsGetPath512 at 512 and
        // EoCommentsGetPath513 at 513.
        rw().ZuvVersion = generation;
    }
    // A comment of E1 whose file lies in a local area.
    void comment(int n, const std::string &name, const std::string &area)
    {
        // One number gives both the row's ZZ_ID and the dataset key. comment(2, ...) makes dataset
        // C2, the key by which the stub library finds EO_STUB_NAME_C2.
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
    // GetUserFullName trims its result but GetProjectName does not. The name is therefore compared
    // trimmed, and its length is checked apart: more than the 5 characters of "Alpha" means the
    // padding is still there.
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
    // D1 gets two checks, type 0 and type 1, and D2 none. With 1 as the last number each check
    // becomes a row of its own, and D2 and the item still get one row without check data, so four
    // rows are expected.
    put("CHECK_DOC", {{"EO_ID", "E1"}, {"DOC_KEY_TO", "D1"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "0"},
                      {"CHECKED_DATE", "20240110"}});
    put("CHECK_DOC", {{"EO_ID", "E1"}, {"DOC_KEY_TO", "D1"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "1"}});
    // The id is passed by reference and comes back trimmed, which the next check relies on.
    std::string id = "  E1 ";
    ASSERT_TRUE(mdlCrystalEO::BuildEODetailedData(id, 0, 1, "The order"));
    EXPECT_EQ(id, "E1");
    const char *rows = "SELECT EO_ID, DI_TYPE, trim(DI_KEY), CHECK_TYPE, Check_Desc FROM R09_EoDetailed_Data ORDER BY rowid";
    EXPECT_EQ(work_table(rows), "E1|DOC ID|D1|0|IN\nE1|DOC ID|D1|1|OUT\nE1|DOC ID|D2|~|~\nE1|ITEM ID|I1|~|~\n");
    EXPECT_EQ(work_table("SELECT EO_ID, EO_DESCRIPTION, EO_TYPE, RESPONSIBLE_FULL_NAME, STEP_ID, STEP_USER"
                         " FROM R09_EoDetailed_Details"),
              "E1|The order|2|o'neil - Pat O'Neil|~|~\n");
    // With 0 instead of 1 only D1's type 0 check is left: its OUT row, D2 and the item all drop
    // out. The four rows of the first run are gone as well, so a run replaces the table and does
    // not add to it.
    ASSERT_TRUE(mdlCrystalEO::BuildEODetailedData(id, 0, 0));
    EXPECT_EQ(work_table(rows), "E1|DOC ID|D1|0|IN\n");
    // An EO with items only, documents chosen; and no choice at all.
    exec("DELETE FROM EO_DOC");
    // An empty choice still counts as success and gives one "No Data" row, so the report has
    // something to show. Choice 1 keeps the type "DOC ID" in that row; choice -1, which selects
    // nothing, leaves the type blank.
    ASSERT_TRUE(mdlCrystalEO::BuildEODetailedData(id, 1, 1));
    EXPECT_EQ(work_table(rows), "E1|DOC ID|No Data|~|~\n");
    ASSERT_TRUE(mdlCrystalEO::BuildEODetailedData(id, -1, 1));
    EXPECT_EQ(work_table(rows), "E1||No Data|~|~\n");
}

TEST_F(EoTest, TheCurrentStepTheTypeByGenerationAndAMissingOrder)
{
    put("EO_RT_CUR_STP", {{"EO_ID", "E1"}, {"ROUTE_ID", "R"}, {"STEP_ID", "S2"}, {"PSTATE", "1"}});
    // Two users share step S2, but the details hold a single row. The expected text names o'neil,
    // who has the lower ZZ_ID, and ann does not appear.
    put("EO_RT_USR_STP", {{"ZZ_ID", "1"}, {"EO_ID", "E1"}, {"STEP_ID", "S2"}, {"USER_NAME", "o'neil"}});
    put("EO_RT_USR_STP", {{"ZZ_ID", "2"}, {"EO_ID", "E1"}, {"STEP_ID", "S2"}, {"USER_NAME", "ann"}});
    // Type 2 has a description under both keys, so the result shows which key was read: 512 takes
    // the one with the UNCH_ prefix, 513 the other.
    rw().UdcTypes["UNCH_EO_TYPE2"].ShortDescr = "Plain type";
    rw().UdcTypes["EO_TYPE2"].ShortDescr = "Scrambled type";
    for (const auto &[generation, expected] : {std::pair{512, "Plain type"}, std::pair{513, "Scrambled type"}}) {
        rw().ZuvVersion = static_cast<int16_t>(generation);
        std::string id = "E1";
        ASSERT_TRUE(mdlCrystalEO::BuildEODetailedDetails(id));
        EXPECT_EQ(work_table("SELECT EO_TYPE_DESCR, trim(STEP_ID), STEP_USER FROM R09_EoDetailed_Details"),
                  std::string(expected) + "|S2|o'neil - Pat O'Neil\n");
    }
    // The loop above left a details row for E1. The count of 0 shows that a missing order does not
    // leave the previous order's row behind for the report to print.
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
    // A blank NETNODE_KEY makes the area local: the log shows an empty host, and the path is just
    // the area name, a slash and the file name.
    put("AREA", {{"AREA_KEY", "L"}, {"AREA_NAME", area}, {"NETNODE_KEY", " "}});
    comment(1, "first.txt", "L");
    comment(2, "second.txt", "L");
    print_to_pdf(512);
    // Set only so that the search for "secret" further down would find it if a log line carried
    // the password.
    rw().IntfPswd = "secret-password";
    // The leading blank is deliberate. The first log line shows the id as it was passed in,
    // "EO_ID= E1", while the rows are still found under E1.
    std::string id = " E1";
    ASSERT_TRUE(mdlCrystalEO::EoDetailedCreateRep_EoComments(id));
    // In these tests status 2 goes with every comment printed, 3 with at least one that failed,
    // and 1 with an order that has no comment rows.
    EXPECT_EQ(rw().EoCommentStatus, 2);
    // The log is built up in full and compared as one text, so the order of the steps, the indent
    // of the path look-up and the line ends are all fixed. A new or reworded log line must be
    // added here too.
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
    // Only the owner may read or write the log; group and others get no rights.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read_log().find("secret"), std::string::npos);
    // Each comment becomes a print job of its own, numbered in print order, so the first file must
    // be in PDF 1 and the second in PDF 2.
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-1.pdf").find("First comment"), std::string::npos);
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-2.pdf").find("Second comment"), std::string::npos);
    rw_clear_pdf_printers();
}

TEST_F(EoTest, AMissingAreaLinkFailsThatCommentAndTheNextStillPrints)
{
    const std::string area = folder() + "/area";
    ASSERT_EQ(::mkdir(area.c_str(), 0700), 0);
    std::ofstream(area + "/second.txt") << "Second comment of the order\n";
    // Area R names another host and has no AREA_NETNODE row, so comment 1 gets no path. Area L
    // names HERE and the workstation is "here": the two match without regard to case, and L counts
    // as local.
    put("AREA", {{"AREA_KEY", "R"}, {"AREA_NAME", "/remote"}, {"NETNODE_KEY", "far"}});
    put("AREA", {{"AREA_KEY", "L"}, {"AREA_NAME", area}, {"NETNODE_KEY", "HERE"}});
    setenv("VPDM_NETNODE", "here", 1);
    comment(1, "first.txt", "R");
    comment(2, "second.txt", "L");
    comment(3, "gone.txt", "L"); // no such file
    print_to_pdf(512);
    std::string id = "E1";
    // The call returns true although two of the three comments fail. The failures show only in the
    // status and the log.
    ASSERT_TRUE(mdlCrystalEO::EoDetailedCreateRep_EoComments(id));
    unsetenv("VPDM_NETNODE");
    EXPECT_EQ(rw().EoCommentStatus, 3);
    const std::string log = read_log();
    EXPECT_NE(log.find("    Faild to Select Area-Host link\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Comment No. 1 Got Path: FAILED\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Comment No. 2 Printing Done\r\n"), std::string::npos) << log;
    // The path of gone.txt is put together from the database rows alone, so the missing file is
    // noticed only when it is printed, not in the path look-up.
    EXPECT_NE(log.find("Comment No. 3 Printing Failed\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Comment No. 3 Printing Done"), std::string::npos) << log;
    EXPECT_NE(ui_.boxes.front().text.find("with Host ID: far"), std::string::npos);
    // A comment that fails uses up no PDF number: the second comment is the first to print and
    // lands in PDF 1.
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
    // Kind 3 selects the EO detailed branch, which fills the texts by index, so the list is given
    // its 15 entries before the call.
    run.kind = 3;
    run.formulas.assign(15, std::string());
    ASSERT_TRUE(rw_report_builder(3, 0)(run));
    EXPECT_EQ(run.formulas[0], " ");
    EXPECT_EQ(run.formulas[7], "E1");
    EXPECT_EQ(run.formulas[13], "1"); // asked for, no comment rows
    EXPECT_EQ(view.text("txtRun", 0), "Ready");
    // Without comment rows the log holds just the enter and exit lines. Text 13 above carries the
    // status of this walk, so the walk has to run before the texts are read.
    EXPECT_EQ(read_log(), "Enter EoDetailedCreateRep_EoComments(). EO_ID=E1\r\nExit EoDetailedCreateRep_EoComments().\r\n");
}

// Generation 513: release-area files come out of the vault through the API
// library (a stand-in recording its calls).
class EoReleaseAreaTest : public EoTest {
protected:
    void SetUp() override
    {
        EoTest::SetUp();
        if (HasFatalFailure())
            return;
        // Set in SetUp because the first copy of a released file opens the session through this
        // library, so the stub has to be in place before a test body runs.
        rw_api_set_library(EO_API_STUB);
        calls_ = folder() + "/calls.txt";
        setenv("EO_STUB_CALLS", calls_.c_str(), 1);
        // Only C1 and C2 have a name to copy to; for another key the stub refuses the copy.
        setenv("EO_STUB_NAME_C1", "one.txt", 1);
        setenv("EO_STUB_NAME_C2", "two.txt", 1);
        // IS_REL_AREA sends the files of this area through the vault copy, so the host "far" needs
        // no AREA_NETNODE link here.
        put("AREA", {{"AREA_KEY", "REL"}, {"AREA_NAME", "/vault/rel"}, {"NETNODE_KEY", "far"}, {"IS_REL_AREA", "1"}});
        rw().IntfUserName = "u";
        print_to_pdf(513);
    }
    void TearDown() override
    {
        rw_clear_pdf_printers();
        rw_api_set_library("");
        // The environment belongs to the whole process. EO_STUB_CONNECT is cleared here as well,
        // although only one test sets it, so a test that stops at an ASSERT leaves nothing to the
        // next one.
        for (const char *v : {"EO_STUB_CALLS", "EO_STUB_NAME_C1", "EO_STUB_NAME_C2", "EO_STUB_CONNECT"})
            unsetenv(v);
        EoTest::TearDown();
    }
    std::string calls()
    {
        std::ifstream in(calls_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> work_folder()
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(folder() + "/wrk"))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before two listings are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string calls_;
};

TEST_F(EoReleaseAreaTest, OneSessionForTheCopiesEachPrintedThenRemoved)
{
    comment(1, "one.txt", "REL");
    comment(2, "two.txt", "REL");
    // This name leads out of the folder. The expected calls hold no copy of C3, so it is turned
    // down before the library is asked.
    comment(3, "../evil.txt", "REL");
    // It has the name that the copy of C1 gets, so a copy made straight into wrk would overwrite
    // it.
    std::ofstream(folder() + "/wrk/one.txt") << "the user's own file\n";
    const std::vector<std::string> before = work_folder();
    std::string id = "E1";
    ASSERT_TRUE(mdlCrystalEO::EoDetailedCreateRep_EoComments(id));
    // The session is opened by the first copy and shared by the second: one connect and one login,
    // then logout before disconnect once the comments are done.
    EXPECT_EQ(calls(), "connect\nlogin u\ncopy C1 1 1 1\ncopy C2 1 1 1\nlogout\ndisconnect\n");
    const std::string log = read_log();
    for (const char *line : {"    Trying to Connect and Login. u;", "Comment No. 1 Printing Done\r\n"
                                                                      "Comment No. 1 Copy of Released File Successfully Removed\r\n",
                             "Comment No. 2 Copy of Released File Successfully Removed\r\n",
                             "    CopyVaultFile Faild\r\n", "Comment No. 3 Got Path: FAILED\r\n",
                             "VpdmApi Logout\r\nExit EoDetailedCreateRep_EoComments().\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The inner find gives the first hit, which the loop above has proved to be there. The outer
    // one starts a character later and must find no second connect.
    EXPECT_EQ(log.find("Trying to Connect", log.find("Trying to Connect") + 1), std::string::npos) << log;
    EXPECT_EQ(rw().EoCommentStatus, 3);
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-1.pdf").find("Released comment C1"), std::string::npos);
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-2.pdf").find("Released comment C2"), std::string::npos);
    // The user's file of the copy's name is untouched; no copy or folder is left.
    std::ifstream own(folder() + "/wrk/one.txt");
    std::string text;
    std::getline(own, text);
    EXPECT_EQ(text, "the user's own file");
    // The log is the only new name allowed in the work folder. It is added only if it was not
    // there before, so it is not counted twice.
    std::vector<std::string> after = before;
    if (std::find(after.begin(), after.end(), "eoComm.log") == after.end())
        after.push_back("eoComm.log");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(work_folder(), after);
}

TEST_F(EoReleaseAreaTest, AFailedConnectIsLoggedAndTheNextCopyTriesAgain)
{
    setenv("EO_STUB_CONNECT", "fail", 1);
    comment(1, "one.txt", "REL");
    comment(2, "two.txt", "REL");
    std::string id = "E1";
    ASSERT_TRUE(mdlCrystalEO::EoDetailedCreateRep_EoComments(id));
    // Each comment makes its own attempt, as a failed connect is not remembered. No login, logout
    // or disconnect follows, because no session was opened.
    EXPECT_EQ(calls(), "connect\nconnect\n");
    EXPECT_NE(read_log().find("    Enter CopyVaultFile(). DSET_KEY=C1, DSET_REV=1, DSET_NAME=one.txt\r\n"
                              "    Trying to Connect and Login. u;\r\n"
                              "    Faild to Connect or Login\r\n"
                              "    CopyVaultFile Faild\r\n"
                              "    Faild to Copy File from Vault\r\n"),
              std::string::npos)
        << read_log();
    EXPECT_EQ(read_log().find("VpdmApi Logout"), std::string::npos);
    EXPECT_EQ(rw().EoCommentStatus, 3);
}

TEST_F(EoTest, TheTemplatePrintsTheOrdersDocumentsToAPdfFile)
{
    put("DOC", {{"DOC_KEY", "D1"}, {"REVISION", "1"}, {"DOC_NAME", "Wiring plan"}});
    put("EO_DOC", {{"EO_ID", "E1"}, {"DOC_KEY", "D1"}, {"REVISION", "1"}});
    put("CHECK_DOC", {{"EO_ID", "E1"}, {"DOC_KEY_TO", "D1"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "0"},
                      {"CHECKED_DATE", "20240110"}});
    put("EO_RT_CUR_STP", {{"EO_ID", "E1"}, {"ROUTE_ID", "R"}, {"STEP_ID", "Review"}, {"PSTATE", "1"}});
    put("EO_RT_USR_STP", {{"EO_ID", "E1"}, {"STEP_ID", "Review"}, {"USER_NAME", "o'neil"}});
    std::string id = "E1";
    // The template prints from the work tables, so they must be filled before print_pdf runs. The
    // text passed here is the only source of "New wiring".
    ASSERT_TRUE(mdlCrystalEO::BuildEODetailedData(id, 0, 1, "New wiring"));
    RwMemoryPanelView view;
    view.set("txtEoDetail(0)", "E1");
    std::vector<std::string> texts(15);
    mdlCrystalEO::ReadEODetailedSetup(view, texts);
    const std::string text = print_pdf("EoDet.RPT", texts, "reports-eo-detailed");
    // The header row of the order (description, responsible, current step
    // and its user), then the documents.
    for (const char *seen : {"EO: E1", "New wiring", "Review", "o'neil - Pat O'Neil", "DOC ID", "D1", "Wiring plan", "IN"})
        EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
}

TEST_F(EoTest, ABlankFullNameAndAMissingOfficeSuiteAreHandled)
{
    // A name of blanks alone trims to "", the same answer as for an unknown user.
    put("USERS", {{"USER_NAME", "blank"}, {"FULL_NAME", "   "}});
    EXPECT_EQ(mdlCrystalEO::GetUserFullName("blank"), "");
    const std::string area = folder() + "/area";
    ASSERT_EQ(::mkdir(area.c_str(), 0700), 0);
    std::ofstream(area + "/first.txt") << "First comment\n";
    put("AREA", {{"AREA_KEY", "L"}, {"AREA_NAME", area}, {"NETNODE_KEY", " "}});
    comment(1, "first.txt", "L");
    // The path points to a program that does not exist, so the comment cannot be printed. The call
    // still returns true; status 3, the log line and the box report it.
    setenv("VPDM_SOFFICE", (folder() + "/no-soffice").c_str(), 1);
    rw().ZuvVersion = 512;
    std::string id = "E1";
    EXPECT_TRUE(mdlCrystalEO::EoDetailedCreateRep_EoComments(id));
    unsetenv("VPDM_SOFFICE");
    EXPECT_NE(read_log().find("Comment No. 1 Printing Failed\r\n"), std::string::npos) << read_log();
    EXPECT_EQ(rw().EoCommentStatus, 3);
    EXPECT_EQ(last_box(), "Error: Can't find Word Application.");
}

TEST_F(EoTest, TheNewerGenerationReadsRemoteAreasThroughTheFixedNetNode)
{
    const std::string area = folder() + "/area";
    ASSERT_EQ(::mkdir(area.c_str(), 0700), 0);
    std::ofstream(area + "/first.txt") << "First comment of the order\n";
    put("AREA", {{"AREA_KEY", "R"}, {"AREA_NAME", "/remote"}, {"NETNODE_KEY", "far"}, {"IS_REL_AREA", "0"}});
    put("AREA", {{"AREA_KEY", "Q"}, {"AREA_NAME", "/remote2"}, {"NETNODE_KEY", "far"}});
    put("AREA_NETNODE", {{"AREA_KEY", "R"}, {"NETNODE_KEY", "Vesk_1"}, {"AREA_NAME", area}});
    // Both areas get a link for this workstation that leads to "/wrong", and only R also has the
    // fixed one. A look-up by VPDM_NETNODE would put "/wrong" into the log, which the test rules
    // out.
    for (const char *a : {"R", "Q"})
        put("AREA_NETNODE", {{"AREA_KEY", a}, {"NETNODE_KEY", "here"}, {"AREA_NAME", "/wrong"}});
    setenv("VPDM_NETNODE", "here", 1);
    comment(1, "first.txt", "R");
    comment(2, "second.txt", "Q");
    print_to_pdf(513);
    std::string id = "E1";
    ASSERT_TRUE(mdlCrystalEO::EoDetailedCreateRep_EoComments(id));
    unsetenv("VPDM_NETNODE");
    const std::string log = read_log();
    // The workstation's own link is never used; a missing fixed link is logged only.
    EXPECT_NE(log.find("Comment No. 1 Got Path: " + area + "/first.txt\r\nComment No. 1 Printing Done\r\n"),
              std::string::npos) << log;
    EXPECT_NE(log.find("    Faild to get Area-Host link\r\n    Exit EoCommentsGetPath513()\r\n"
                       "Comment No. 2 Got Path: FAILED\r\n"),
              std::string::npos) << log;
    EXPECT_EQ(log.find("/wrong"), std::string::npos) << log;
    // At 512 a missing link also shows a box with the host id; here there must be none.
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    EXPECT_EQ(rw().EoCommentStatus, 3);
    rw_clear_pdf_printers();
}
