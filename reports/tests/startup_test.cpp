// startup_test.cpp - the command line, the customer options and the
// start-up steps.
#include "reports/caches.h"
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/startup.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <fstream>
#include <sys/stat.h>

using mdlMain::ParseCommandLine;

// Checks the start of the program in three stages: parsing the command line, loading the customer
// options from the defaults table of the global database, and running the start-up steps up to the
// first that fails. Parsing leaves part of its result in the returned RwCommandLine and part in
// the shared state behind rw(), so both are compared. The option checks change the table, open the
// defaults again and only then load the customization. Message boxes collect in ui_.boxes, which
// is cleared where a later check must see only its own box.
class StartupTest : public RwFixture {
protected:
    void SetUp() override
    {
        RwFixture::SetUp();
        mdlIntfFileUtil::InitTitles();
    }
};

TEST_F(StartupTest, CommandLines)
{
    // The numbers are the state expected after parsing, with -1 for a choice not made: "-o doc -r
    // tree" gives kind 2 and document report 3 and leaves the other reports at -1. A refused line
    // can still leave its kind behind, as "/o item" does with kind 1.
    struct Case {
        const char *line;
        bool valid;
        int kind, item, doc, eo, folder;
        bool trapping;
    } cases[] = {
        {"", true, -1, -1, -1, -1, -1, true},
        {"errno", true, -1, -1, -1, -1, -1, false},
        {"/oITEM", true, -1, -1, -1, -1, -1, true},
        {"-o doc -r tree", true, 2, -1, 3, -1, -1, true},
        {"/O ITEM /R SumBOM /wrk/RepIntrf.dat", true, 1, 7, -1, -1, -1, true},
        {"  /o eo /r detailed ErrNo", true, 3, -1, -1, 0, -1, false},
        {"/o folder /r history", true, 4, -1, -1, -1, 0, true},
        {"/o item", false, 1, -1, -1, -1, -1, true},
        {"/r pl", false, -1, -1, -1, -1, -1, true},
        {"/o part /r pl", false, -1, -1, -1, -1, -1, true},
        {"/o eo /r pl", false, 3, -1, -1, -1, -1, true},
    };
    for (const Case &c : cases) {
        ui_.boxes.clear();
        // The state is not reset between cases, so the parser itself must set back what an earlier
        // line left: after "errno" turned trapping off, "/oITEM" expects it on again.
        const RwCommandLine cl = ParseCommandLine(c.line);
        EXPECT_EQ(cl.valid, c.valid) << c.line;
        EXPECT_EQ(rw().CmdObjectKind, c.kind) << c.line;
        EXPECT_EQ(rw().CmdItemReport, c.item) << c.line;
        EXPECT_EQ(rw().CmdDocReport, c.doc) << c.line;
        EXPECT_EQ(rw().CmdEoReport, c.eo) << c.line;
        EXPECT_EQ(rw().CmdFolderReport, c.folder) << c.line;
        EXPECT_EQ(rw().ErrorTrapping, c.trapping) << c.line;
        EXPECT_EQ(ui_.boxes.size(), c.valid ? 0u : 1u) << c.line;
    }
    // The failure text lists the reports of the object given, here the two of EO, because PL is
    // not among them.
    EXPECT_EQ(ParseCommandLine("/o eo /r pl").failure,
              "Invalid command - line parameter.\r\nAfter /R or -R must be:\r\nDetailed or Catalog\r\n"
              "VeskZUV 5 REPORTS was not completed succesfuly");
    EXPECT_EQ(bars(ParseCommandLine("/o item").failure),
              "Invalid command - line parameter.|Don't defined Report parameter: /R|VeskZUV 5 REPORTS was not completed succesfuly");
    // With /O left out, the complaint is about the object, even though a report is named.
    EXPECT_NE(ParseCommandLine("/r pl").failure.find("Don't defined Object parameter: /O"), std::string::npos);
    EXPECT_NE(ParseCommandLine("/o part /r pl").failure.find("After /O or -O must be:\r\nITEM or DOC or EO or FOLDER"),
              std::string::npos);
}

TEST_F(StartupTest, CustomerRefreshWordsCountOnlyWithComBom)
{
    RwCommandLine cl = ParseCommandLine("/o item /r combom quenlot_delta");
    EXPECT_EQ(cl.title, "VeskZUV 5 REPORTS - Delta");
    EXPECT_EQ(cl.first_caption, "Refresh Delta");
    // Delta wins over Logistic even when it comes second on the line.
    cl = ParseCommandLine("/o item /r combom quenlot_logistic quenlot_delta");
    EXPECT_EQ(cl.title, "VeskZUV 5 REPORTS - Delta");
    cl = ParseCommandLine("/o item /r combom QUENLOT_LOGISTIC");
    EXPECT_EQ(cl.title, "VeskZUV 5 REPORTS - Logistic");
    EXPECT_EQ(cl.first_caption, "Refresh Logistic");
    // With another report than ComBom the same word is ignored, and the plain titles come back.
    cl = ParseCommandLine("/o item /r pl quenlot_delta");
    EXPECT_EQ(cl.title, "VeskZUV 5 REPORTS");
    EXPECT_EQ(cl.first_caption, "Refresh Reports");
}

TEST_F(StartupTest, CustomerOptions)
{
    // The update text is spliced into the SET list below. Codes 3 and 4 select the second caption;
    // the second language alone does not, as the row with language 1 and code 0 shows. Code 3
    // selects the second common text even with the language flag off. A code of 9 ends as 0.
    struct Case {
        const char *update;
        bool second;
        int code;
        const char *caption;
        const char *common;
    } cases[] = {
        {"DV_SetupLanguage = 0, DV_Customize = 0", false, 0, "Effectivity Date", "first"},
        {"DV_SetupLanguage = 1, DV_Customize = 0", true, 0, "Effectivity Date", "second"},
        {"DV_SetupLanguage = 1, DV_Customize = 4", true, 4, "Tokef", "second"},
        {"DV_SetupLanguage = 0, DV_Customize = 3", false, 3, "Tokef", "second"},
        {"DV_SetupLanguage = NULL, DV_Customize = 9", false, 0, "Effectivity Date", "first"},
        {"DV_SetupLanguage = 0, DV_Customize = 1, DV_Brivok_PCB = 2", false, 1, "Effectivity Date", "first"},
    };
    for (const Case &c : cases) {
        // Cleared so that a language or code loaded by the previous case cannot pass for the
        // result of this one.
        rw().SecondLanguage = false;
        rw().CustomizeCode = 0;
        ASSERT_TRUE(rw().GlobalDb->exec(std::string("UPDATE T01_DefaultValues_DV SET DV_EffectivitySecondLanguage = 'Tokef',"
                                                    " DV_CommonMsg = 'first', DV_CommonMsgSecondLanguage = 'second', ") +
                                        c.update));
        ASSERT_TRUE(mdlAccesDbUtil::OpenGlobalDefaults());
        ASSERT_TRUE(mdlCustomization::LoadCustomization()) << c.update << last_box();
        EXPECT_EQ(rw().SecondLanguage, c.second) << c.update;
        EXPECT_EQ(rw().CustomizeCode, c.code) << c.update;
        EXPECT_EQ(rw().EffectivityCaption, c.caption) << c.update;
        EXPECT_EQ(rw().CommonMsgText, c.common) << c.update;
    }
    // Only the last case sets this column, so it is checked once, after the loop.
    EXPECT_EQ(rw().BrivokPcb, 2);
    // A Null text: the error, and False.
    ASSERT_TRUE(rw().GlobalDb->exec("UPDATE T01_DefaultValues_DV SET DV_CommonMsg = NULL"));
    ASSERT_TRUE(mdlAccesDbUtil::OpenGlobalDefaults());
    EXPECT_FALSE(mdlCustomization::LoadCustomization());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(last_box().rfind("Error: ", 0), 0u);
}

TEST_F(StartupTest, AFailingStepEndsTheStartUpWithItsMessage)
{
    mdlAccesDbUtil::CloseAll();
    // No configuration file: message 31, everything closed.
    EXPECT_FALSE(mdlMain::RunStartupSteps());
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(31));
    EXPECT_FALSE(rw().GlobalDb);
    // A global database that cannot be found: its message.
    setenv("VPDM_DIR", (folder() + "/elsewhere").c_str(), 1);
    // With no saved path and VPDM_DIR pointing to a folder this test does not create, the search
    // for the database has to fail.
    ReportsRegistry::Save("AccessDB", "ReportMDB", "");
    // Drops the box of the first failure, so the text compared below comes from the second run.
    ui_.boxes.clear();
    EXPECT_FALSE(mdlMain::RunStartupSteps());
    EXPECT_EQ(last_box(), "Problem With Location( Path ) of Access Global DB: PR_ZuvReport_DB.MDB");
}
