// folder_dbtest.cpp - the folder history and its PCB release data on both
// engines.
#include "reports/eo/folder_history.h"
#include "reports/eo/pcb_release.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/printers.h"
#include "reports/work_db.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

// Builds the folder history for a folder with three revisions, A, B and C, and compares the rows,
// their order and the printed PDF text with what the choices should give. The folder key contains
// a quote, so SQL that pasted it in would fail. PcbTest adds PCB items and releases on top and
// checks that each revision's rows carry one common set of PCB values. The helpers only put rows
// into the product tables; a test has to call the build before it reads the work table or prints.
class FolderTest : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The time stamps rise from A to C, which is what "later" and "earlier" go by. B alone has
        // status 7, and its rows show the approval date; A and C show the creation date.
        revision("A", "2024-01", "1");
        revision("B", "2024-02", "7");
        revision("C", "2024-03", "1");
    }
    void revision(const std::string &rev, const std::string &systime, const std::string &status,
                  const std::string &key = "F'1")
    {
        // The counter is static, so a revision put in later always has a higher ZZ_ID, also across
        // tests. GetItemMaxRelease takes the highest as the newest.
        static long id = 0;
        put("FOLDER", {{"ZZ_ID", std::to_string(++id)}, {"FOLDER_KEY", key}, {"REVISION", rev},
                       {"ZZ_SYSTIME", systime}, {"STATUS", status}, {"CREATE_DATE", "20240101"},
                       {"DATE_APPROVAL", "20240303"}, {"FOLDER_NAME", "Folder " + rev}});
    }
    void holds_doc(const std::string &rev, const std::string &doc)
    {
        // This puts in the document as well as its link, while holds_item makes the link only and
        // needs the item to be put in apart.
        put("DOC", {{"DOC_KEY", doc}, {"REVISION", "1"}, {"DOC_NAME", "Doc " + doc}, {"AUTHOR", "ann"}});
        put("FOLDER_DOC", {{"FOLDER_KEY", "F'1"}, {"FOLDER_REVISION", rev}, {"DOC_KEY", doc}, {"DOC_REVISION", "1"}});
    }
    void holds_item(const std::string &rev, const std::string &key, const std::string &folder = "F'1")
    {
        static long id = 0;
        put("FOLDER_ITEM", {{"ZZ_ID", std::to_string(++id)}, {"FOLDER_KEY", folder}, {"FOLDER_REVISION", rev},
                            {"ITEM_KEY", key}, {"ITEM_REVISION", "1"}});
    }
    std::string rows()
    {
        return work_table("SELECT trim(REVISION), DI_TYPE, trim(DI_KEY), seq, DATE_APPROVAL, trim(DI_EO_ID)"
                          " FROM R02_FolderHist ORDER BY rowid");
    }
};

TEST_F(FolderTest, RevisionsByVersionWithTheirDocumentsItemsAndLocations)
{
    holds_doc("B", "D1");
    holds_doc("B", "D2");
    item("I1", "1");
    holds_item("B", "I1");
    put("CHECK_DOC", {{"DOC_KEY_TO", "D1"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "0"}, {"EO_ID", "EO7"},
                      {"CHECKED_DATE", "20240301"}});
    for (const char *d : {"S1", "S2"}) {
        put("DATASET", {{"DSET_KEY", d}, {"REVISION", "1"}, {"DSET_NAME", std::string(d) + ".pdf"}});
        put("DOC_DATASET", {{"DOC_KEY", "D2"}, {"REVISION", "1"}, {"DSET_KEY", d}, {"DSET_REVISION", "1"}});
    }
    // The numbers are version 3, the chosen revision only; objects 0, documents and items;
    // locations 1; pcb 0.
    ASSERT_TRUE(mdlCrystalFolder::BuildFolderHistory("F'1", "B", 3, 0, 1, 0));
    const std::string approved = mdlConnectDbUtil::FormatZuvDate(std::string("20240303"));
    // D1 has no dataset but still takes seq 1, so D2 is 2 and both of its files carry 2 in
    // MRI_Datasets. The item row and the folder row get no number.
    EXPECT_EQ(rows(), "B|DOC|D1|1|" + approved + "|EO7\nB|DOC|D2|2|" + approved + "|\nB|ITEM|I1|~|" + approved +
                          "|\nB|~|~|~|" + approved + "|~\n");
    EXPECT_EQ(work_table("SELECT SEQ, rtrim(DataSet_Name) FROM MRI_Datasets ORDER BY DataSet_Name"),
              "2|S1.pdf\n2|S2.pdf\n");
    // All revisions, folder rows only: the revisions without documents or items too.
    ASSERT_TRUE(mdlCrystalFolder::BuildFolderHistory("F'1", "B", 0, 3, 0, 0));
    const std::string created = mdlConnectDbUtil::FormatZuvDate(std::string("20240101"));
    EXPECT_EQ(rows(), "A|~|~|~|" + created + "|~\nB|~|~|~|" + approved + "|~\nC|~|~|~|" + created + "|~\n");
    EXPECT_EQ(work_table("SELECT count(*) FROM MRI_Datasets"), "2\n") << "untouched without locations";
    // Later than B: B and C.
    ASSERT_TRUE(mdlCrystalFolder::BuildFolderHistory("F'1", "B", 1, 2, 0, 0));
    EXPECT_EQ(work_table("SELECT trim(REVISION), DI_TYPE FROM R02_FolderHist ORDER BY rowid"),
              "B|ITEM\nB|~\nC|~\n");
}

TEST_F(FolderTest, NoRowNamesTheFolderAndTheTextsFollowThePanel)
{
    // Revision Z does not exist, so no row is written, and the box names the folder and the
    // revision asked for.
    EXPECT_FALSE(mdlCrystalFolder::BuildFolderHistory("F'1", "Z", 3, 0, 0, 0));
    EXPECT_EQ(last_box(), "NO Data On Selected Folder: \r\nF'1 Revision: Z\r\nfor Criteria Selected");
    EXPECT_FALSE(mdlCrystalFolder::BuildFolderHistory("", "B", 0, 0, 0, 0));
    RwMemoryPanelView view;
    view.set("txtFolderDetail(0)", "F'1");
    view.set("txtFolderDetail(2)", "A");
    view.set("chkSetupFolderHist(0).checked", "1");
    RwObjectRun run{view};
    run.kind = 4;
    run.formulas.assign(11, std::string());
    // Revision A holds no documents or items in this test. Its own folder row is enough for the
    // branch to succeed.
    ASSERT_TRUE(rw_report_builder(4, 0)(run));
    EXPECT_EQ(run.formulas[0], " ");
    EXPECT_EQ(run.formulas[4], "0");
    EXPECT_EQ(run.formulas[7], "F'1");
    EXPECT_EQ(run.formulas[10], "1");
}

class PcbTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        if (HasFatalFailure())
            return;
        exec("ALTER TABLE FOLDER ADD RELEASE CHAR(10)");
        // The base SetUp has to put the revisions in first. Afterwards A has release R-A, B has
        // R-B and C has Null.
        exec("UPDATE FOLDER SET RELEASE = 'R-' || REVISION");
        exec("UPDATE FOLDER SET RELEASE = NULL WHERE REVISION = 'C'");
        rw().CustomizeCode = 1;
        // P and Q have product type 9 and so count as PCBs when the children are read. I1 and I2
        // are linked to P, I3 to Q.
        rw().BrivokPcb = 9;
        for (const char *p : {"P", "Q"})
            put("ITEM", {{"ITEM_KEY", p}, {"REVISION", "1"}, {"PRODUCT_TYPE", "9"}, {"ITEM_NAME", p}});
        for (const char *k : {"I1", "I2", "I3"})
            item(k, "1");
        link("I1", "1", "P", "1");
        link("I2", "1", "P", "1");
        link("I3", "1", "Q", "1");
    }
    void TearDown() override
    {
        // rw() is shared by all tests, so the variant is switched off again for those that follow.
        rw().CustomizeCode = 0;
        FolderTest::TearDown();
    }
    std::string pcb()
    {
        // DISTINCT leaves one line per revision only if all rows of that revision hold the same
        // values, so an update that missed a row would show up as an extra line.
        return work_table("SELECT DISTINCT trim(REVISION), REL_PCB, PCB_NO, MAX_REL, EO_ID FROM R02_FolderHist"
                          " ORDER BY 1");
    }
};

TEST_F(PcbTest, OnePcbPerRevisionTheLatestCheckAndANullRelease)
{
    holds_item("A", "I1");
    holds_item("A", "I2"); // both on P
    holds_item("B", "I1");
    holds_item("B", "I3"); // P and Q
    holds_item("C", "I2"); // release Null
    holds_item("A", "P");  // the folder revision that took in P
    // Both checks are on the same day, so the time decides: 6 is later than 5 and A takes NEW. B
    // holds I1 but not I2 and keeps OLD.
    put("CHECK_ITEM", {{"ITEM_KEY_TO", "I1"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "0"}, {"EO_ID", "OLD"},
                       {"CHECKED_DATE", "20240101"}, {"CHECKED_TIME", "5"}});
    put("CHECK_ITEM", {{"ITEM_KEY_TO", "I2"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "0"}, {"EO_ID", "NEW"},
                       {"CHECKED_DATE", "20240101"}, {"CHECKED_TIME", "6"}});
    ASSERT_TRUE(mdlCrystalFolder::BuildFolderHistory("F'1", "A", 0, 2, 0, 1));
    // I1's newest revision with a PCB is B, I2's is C, whose release is Null
    // and reads as "": the releases differ in A.
    EXPECT_EQ(pcb(), "A|R-A|P|???|NEW\nB|???|???|???|OLD\nC|R-A|P||NEW\n");
    // The variant's template prints them in each revision's heading.
    RwMemoryPanelView view;
    view.set("txtFolderDetail(0)", "F'1");
    std::vector<std::string> texts(11);
    mdlCrystalFolder::ReadFolderHistSetup(view, texts);
    const std::string text = print_pdf("FldH_bv.RPT", texts, "reports-folder-history-pcb");
    for (const char *seen : {"PCB release:", "R-A", "???", "NEW", "OLD"})
        EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
}

TEST_F(FolderTest, TheTemplatePrintsRevisionsDocumentsAndLocationsToAPdfFile)
{
    holds_doc("B", "D1");
    put("DATASET", {{"DSET_KEY", "S1"}, {"REVISION", "1"}, {"DSET_NAME", "layout.pdf"}});
    put("DOC_DATASET", {{"DOC_KEY", "D1"}, {"REVISION", "1"}, {"DSET_KEY", "S1"}, {"DSET_REVISION", "1"}});
    // Version 0 brings in A and C although B is the chosen revision, and locations 1 is what puts
    // layout.pdf into the report.
    ASSERT_TRUE(mdlCrystalFolder::BuildFolderHistory("F'1", "B", 0, 0, 1, 0));
    RwMemoryPanelView view;
    view.set("txtFolderDetail(0)", "F'1");
    std::vector<std::string> texts(11);
    mdlCrystalFolder::ReadFolderHistSetup(view, texts);
    const std::string text = print_pdf("FldHist.RPT", texts, "reports-folder-history");
    for (const char *seen : {"Folder: F'1", "Folder A", "Folder C", "D1", "Doc D1", "layout.pdf"})
        EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
}

TEST_F(PcbTest, EachRevisionsChosenEoPrintsItsCommentsOnce)
{
    // A and C hold I2, whose check belongs to NEW; B holds I1, whose check belongs to OLD.
    holds_item("A", "I2");
    holds_item("B", "I1");
    holds_item("C", "I2");
    put("CHECK_ITEM", {{"ITEM_KEY_TO", "I1"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "0"}, {"EO_ID", "OLD"},
                       {"CHECKED_DATE", "20240101"}});
    put("CHECK_ITEM", {{"ITEM_KEY_TO", "I2"}, {"REVISION_TO", "1"}, {"CHECK_TYPE", "0"}, {"EO_ID", "NEW"},
                       {"CHECKED_DATE", "20240102"}});
    const std::string area = folder() + "/area";
    ASSERT_EQ(::mkdir(area.c_str(), 0700), 0);
    std::ofstream(area + "/note.txt") << "Comment of the new order\n";
    put("AREA", {{"AREA_KEY", "L"}, {"AREA_NAME", area}, {"NETNODE_KEY", " "}});
    put("EO", {{"EO_ID", "NEW"}});
    put("EO_EXT_CMNT", {{"EO_ID", "NEW"}, {"DSET_KEY", "N1"}, {"REVISION", "1"}});
    put("DATASET", {{"DSET_KEY", "N1"}, {"REVISION", "1"}, {"DSET_NAME", "note.txt"}, {"AREA_KEY", "L"}});
    rw_test_app();
    rw_add_pdf_printer("PDF Test", folder());
    rw().PrintMode = 0;
    rw().PrinterDevice = "PDF Test";
    rw().ZuvVersion = 512;
    // Objects 3 writes folder rows only, yet the items are still read for the PCB data, so each
    // revision can choose its EO. The last argument turns the comment printing on.
    ASSERT_TRUE(mdlCrystalFolder::BuildFolderHistory("F'1", "A", 0, 3, 0, 1, true));
    // A and C chose NEW (printed once each); B chose OLD, which has no comments.
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-1.pdf").find("Comment of the new order"), std::string::npos);
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-2.pdf").find("Comment of the new order"), std::string::npos);
    // B's order prints nothing, so the two prints of NEW are the only files and no third PDF may
    // exist.
    EXPECT_FALSE(std::filesystem::exists(folder() + "/PDF Test-3.pdf"));
    rw_clear_pdf_printers();
}
