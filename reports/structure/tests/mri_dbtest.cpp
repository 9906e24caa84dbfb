// mri_dbtest.cpp - the MRI report on both engines: item and folder
// documents each once, the datasets of the linked dataset revisions, the
// releasing check, the orders of the explosions, the options and sections,
// the stored query and the printed report.
#include "reports/structure/mri.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/structure/tree_helpers.h"
#include "reports/work_db.h"

// Builds the MRI report for item A revision 1 as of 2025-01-01 and compares the work tables,
// options and printed text with literal results. SetUp fills a request and stores items A, B and
// C; each test adds links, documents and datasets through the helpers, then calls RunMRI and reads
// the MRI table back with mri(). SetMRIQuery comes after a run, because R06_MRI_Q joins what the
// run left in MRI and MRI_Datasets. The request is a member, so an option changed for one run also
// holds for the later runs of the same test.
class MriTest : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // rows below would be written to a database that may not be connected.
        if (HasFatalFailure())
            return;
        request_.item = {"A", "1", "", ""};
        request_.bomDate = 20250101;
        // Deeper than any structure built here, so the level limit cuts nothing until a test
        // lowers it.
        request_.levels = 255;
        request_.view = &view_;
        for (const char *k : {"A", "B", "C"})
            item(k, "1");
    }
    // The default dates run from 2000 to 2100, so a document is in force on the BOM date unless a
    // test narrows them.
    void doc(const std::string &key, const std::string &rev, const std::string &from = "20000101",
             const std::string &thru = "21000101")
    {
        put("DOC", {{"DOC_KEY", key}, {"REVISION", rev}, {"DOC_NAME", "Doc " + key}, {"DATE_EFF_FROM", from},
                    {"DATE_EFF_THRU", thru}, {"AUTHOR", "ann"}});
    }
    void item_doc(const std::string &item, const std::string &doc, const std::string &rev = "1")
    {
        put("ITEM_DOC", {{"ITEM_KEY", item}, {"ITEM_REVISION", "1"}, {"DOC_KEY", doc}, {"DOC_REVISION", rev}});
    }
    // Stores one dataset revision and links it to revision 1 of the document. An empty doc skips
    // the link and leaves a revision no document refers to. Area and storage default to a single
    // blank, not to an empty text.
    void dataset(const std::string &doc, const std::string &key, const std::string &rev, const std::string &name,
                 const std::string &area = " ", const std::string &storage = " ", const std::string &page = "0")
    {
        put("DATASET", {{"DSET_KEY", key}, {"REVISION", rev}, {"DSET_NAME", name}, {"AREA_KEY", area},
                        {"STORAGE_ID", storage}, {"PAGE_NO", page}});
        if (!doc.empty())
            put("DOC_DATASET", {{"DOC_KEY", doc}, {"REVISION", "1"}, {"DSET_KEY", key}, {"DSET_REVISION", rev}});
    }
    // The column text goes into the SELECT unchanged, so expressions such as trim(EO_ID) can be
    // passed. Sorting by SEQ makes the expected text check the order of the explosion as well as
    // its content.
    std::string mri(const std::string &columns = "SEQ, Item_Key, Level, Doc_Key")
    {
        return work_table("SELECT " + columns + " FROM MRI ORDER BY SEQ");
    }
    MriRequest request_;
    RwMemoryPanelView view_;
};

TEST_F(MriTest, FolderDocumentsDatasetsAndTheReleasingCheck)
{
    link("A", "1", "B", "10");
    doc("D1", "1");
    doc("D2", "1");
    item_doc("A", "D1");
    put("FOLDER_ITEM", {{"FOLDER_KEY", "F"}, {"FOLDER_REVISION", "1"}, {"ITEM_KEY", "A"}, {"ITEM_REVISION", "1"}});
    put("FOLDER", {{"FOLDER_KEY", "F"}, {"REVISION", "1"}, {"FOLDER_NAME", "Folder F"}});
    // D1 can be reached from A both directly and through folder F, D2 through F only. The run
    // therefore has a duplicate to drop, and the direct link has to win.
    for (const char *d : {"D1", "D2"})
        put("FOLDER_DOC", {{"FOLDER_KEY", "F"}, {"FOLDER_REVISION", "1"}, {"DOC_KEY", d}, {"DOC_REVISION", "1"}});
    // Three dataset revisions linked to D1; the other revision of S1 is not.
    put("AREA", {{"AREA_KEY", "AR"}, {"AREA_NAME", "Release"}});
    put("STORTREE", {{"STORAGE_ID", "17"}, {"STORAGE_NAME", "Cabinet A"}});
    dataset("D1", "S1", "1", "one.txt", "AR", " ", "2");
    // Shares the key S1 with a linked dataset, so a lookup that matched DSET_KEY without
    // DSET_REVISION would bring in one-later.txt.
    dataset("", "S1", "2", "one-later.txt", "AR");
    dataset("D1", "S2", "1", "two.txt", " ", "17");
    dataset("D1", "S3", "1", "three.txt");
    // A check that only starts from D1/1 comes first; the releasing one targets it.
    put("CHECK_DOC", {{"ZZ_ID", "1"}, {"DOC_KEY_FROM", "D1"}, {"REVISION_FROM", "1"}, {"DOC_KEY_TO", "D1"},
                      {"REVISION_TO", "2"}, {"EO_ID", "LATER"}, {"CHECK_TYPE", "0"}, {"CHECKED_DATE", "20240101"}});
    put("CHECK_DOC", {{"ZZ_ID", "2"}, {"DOC_KEY_FROM", "D0"}, {"REVISION_FROM", "1"}, {"DOC_KEY_TO", "D1"},
                      {"REVISION_TO", "1"}, {"EO_ID", "EO1"}, {"CHECK_TYPE", "0"}, {"CHECKED_DATE", "20240202"}});
    request_.folderDocMode = FolderDocMode::GroupedByFolder;
    request_.columns.chosen = {{4, "Datasets"}};
    ASSERT_TRUE(mdlCrystalItemMRI::RunMRI(request_));
    // D1 from the item link only, D2 from the folder, B with no documents.
    EXPECT_EQ(mri("SEQ, Item_Key, Level, Doc_Key, trim(EO_ID), trim(folder_key), trim(FOLDER_NAME)"),
              "0|A|0|D1|EO1|~|~\n1|A|0|D2|~|F|Folder F\n2|B|1|~|~|~|~\n");
    // S2 has a storage id instead of an area: its row carries the id 17 in AREA_NAME and the
    // storage name, with a leading blank, in place of two.txt. That blank also sorts it first.
    // Page 2 is shown, page 0 becomes empty text.
    EXPECT_EQ(work_table("SELECT SEQ, AREA_NAME, rtrim(DataSet_Name), PAGE_NO FROM MRI_Datasets ORDER BY DataSet_Name"),
              "0|17| Cabinet A|\n0|Release|one.txt|2\n0||three.txt|\n");
    EXPECT_EQ(mdlCrystalItemMRI::GetDocDatasetsText("D1", "1"), "Release one.txt\r\n17 Cabinet A\r\nthree.txt");
    mdlCrystalItemMRI::SetMRIQuery(1);
    // The item text joins key, level and revision with double underscores, so A at level 0 in
    // revision 1 is A__0__1; the document text joins key and revision. SEQ 0 appears once per
    // dataset, and LIMIT 1 takes one of those rows.
    EXPECT_EQ(work_table("SELECT SEQ, item, doc FROM R06_MRI_Q WHERE SEQ = 0 LIMIT 1"), "0|A__0__1|D1__1\n");
    // SEQ 0 is repeated for its three datasets, SEQ 1 and 2 have none and come once each: 3 + 1 +
    // 1 = 5.
    EXPECT_EQ(work_table("SELECT count(*) FROM R06_MRI_Q"), "5\n");
    // The joined texts treat an empty column as empty text: B's item-only row
    // still groups under its own document text.
    EXPECT_EQ(work_table("SELECT item, doc FROM R06_MRI_Q WHERE SEQ = 2"), "B__1__1|__\n");
    EXPECT_EQ(view_.text("txtRun", 0), "Write Item: 1 of 1");
    // A second run starts again at 0, without the datasets when they are not chosen.
    request_.columns = {};
    // D2 drops out in this mode, since only folder F leads to it.
    request_.folderDocMode = FolderDocMode::ItemDocs;
    ASSERT_TRUE(mdlCrystalItemMRI::RunMRI(request_));
    EXPECT_EQ(mri(), "0|A|0|D1\n1|B|1|~\n");
    EXPECT_EQ(work_table("SELECT count(*) FROM MRI_Datasets"), "0\n");
}

TEST_F(MriTest, TheExplosionOrderAndTheDocumentDates)
{
    link("A", "1", "B", "10");
    link("A", "1", "C", "20");
    item("D", "1");
    // D has the lowest find number, 5, but find numbers order only the children of one parent.
    // Depth first D follows B; level by level it comes after C.
    link("B", "1", "D", "5");
    doc("OLD", "1", "20000101", "20250101"); // out of force on the BOM date
    // Both ranges touch the BOM date. The from date is inclusive and the thru date exclusive, so
    // of the two documents just NEW is in force on 20250101.
    doc("NEW", "1", "20250101", "21000101");
    item_doc("B", "OLD");
    item_doc("B", "NEW");
    ASSERT_TRUE(mdlCrystalItemMRI::RunMRI(request_));
    EXPECT_EQ(mri(), "0|A|0|~\n1|B|1|NEW\n2|D|2|~\n3|C|1|~\n");
    request_.sortPosition = 1; // level by level
    ASSERT_TRUE(mdlCrystalItemMRI::RunMRI(request_));
    EXPECT_EQ(mri(), "0|A|0|~\n1|B|1|NEW\n2|C|1|~\n3|D|2|~\n");
    request_.levels = 1;
    // With the filter off B shows both documents, NEW before OLD although OLD was linked first.
    // The single level keeps B and C and cuts D.
    request_.documentDateFilter = false;
    ASSERT_TRUE(mdlCrystalItemMRI::RunMRI(request_));
    EXPECT_EQ(mri(), "0|A|0|~\n1|B|1|NEW\n2|B|1|OLD\n3|C|1|~\n");
    // Zero levels still writes the top item itself.
    request_.levels = 0;
    ASSERT_TRUE(mdlCrystalItemMRI::RunMRI(request_));
    EXPECT_EQ(mri(), "0|A|0|~\n");
}

TEST_F(MriTest, AStructureThatContainsItselfWritesNothing)
{
    link("A", "1", "B", "10");
    ASSERT_TRUE(mdlCrystalItemMRI::RunMRI(request_)); // an earlier run
    link("B", "1", "A", "10");
    // Depth-first and level-by-level explosion must both notice the loop A, B, A.
    for (int32_t sort : {0, 1}) {
        request_.sortPosition = sort;
        rw().ErrorTrapping = true;
        EXPECT_FALSE(mdlCrystalItemMRI::RunMRI(request_)) << sort;
        EXPECT_NE(last_box().find("A"), std::string::npos) << last_box();
    }
    // These are the rows of the run made before the loop was added. A run that emptied the table
    // before finding the loop would leave nothing here.
    EXPECT_EQ(mri(), "0|A|0|~\n1|B|1|~\n");
}

TEST_F(MriTest, AFailingReadIsShownByNumberAndDescriptionAndLeavesTheEarlierRun)
{
    link("A", "1", "B", "10");
    ASSERT_TRUE(mdlCrystalItemMRI::RunMRI(request_));
    exec("DROP TABLE FOLDER_ITEM");
    // The folder mode makes the run read FOLDER_ITEM, the table just dropped.
    request_.folderDocMode = FolderDocMode::FolderDocs;
    std::string failure;
    // SetUp turned ErrorTrapping off, so the failure arrives as an exception. Below, with trapping
    // on, the same failure has to become a false result and a message box with the same number and
    // description.
    try {
        mdlCrystalItemMRI::RunMRI(request_);
        ADD_FAILURE() << "no failure";
    } catch (const RwBuildError &e) {
        failure = std::to_string(e.number) + " " + e.what();
    }
    rw().ErrorTrapping = true;
    EXPECT_FALSE(mdlCrystalItemMRI::RunMRI(request_));
    EXPECT_EQ(last_box(), failure);
    EXPECT_EQ(failure.rfind("Error: ", 0), std::string::npos) << failure;
    EXPECT_EQ(mri(), "0|A|0|~\n1|B|1|~\n");
}

TEST_F(MriTest, TheBranchReadsThePanelAndFillsOptionsAndSections)
{
    struct Case {
        const char *levelsType, *levels, *incFolder, *docsOnly, *expect10, *expect24, *section0;
    };
    // Levels type 3 gives one level, type 4 takes the typed number, here 7, and type 1 gives All.
    // Formula 24 is 1 in the middle case alone, where both boxes are checked. The first section is
    // on only when the documents-only box is clear.
    for (const Case &c : {Case{"3", "", "0", "1", "1", "0", "GH1;F;X;X;X;X;X;X"},
                          Case{"4", "7", "1", "1", "7", "1", "GH1;F;X;X;X;X;X;X"},
                          Case{"1", "", "1", "0", "All", "0", "GH1;T;X;X;X;X;X;X"}}) {
        view_.set("cmbSetupItemMRI(2).data", c.levelsType);
        view_.set("txtSetupItemMRI(2)", c.levels);
        view_.set("chkSetupItemMRI(0).checked", c.incFolder);
        view_.set("chkSetupItemMRI(1).checked", c.docsOnly);
        view_.set("cmbSetupItemMRI(1).data", "3");
        view_.set("txtItemDetailPL(0)", "A");
        view_.set("txtItemDetailPL(2)", "1");
        view_.set("MriColumnsNone(0).checked", "1");
        RwObjectRun run{view_};
        run.kind = 1;
        run.tab = 5;
        run.item = {"A", "1", "", ""};
        run.bom_date = "2025-01-01";
        // The checks below read formula 24 and section 4, so both lists get their full size before
        // the builder runs.
        run.formulas.assign(26, std::string());
        run.sections.assign(5, std::string());
        // The builder is looked up by kind 1 and tab 5, the same pair as in run, so this also
        // tests that the dispatcher knows the MRI report.
        ASSERT_TRUE(rw_report_builder(1, 5)(run)) << c.levelsType;
        EXPECT_EQ(run.formulas[0], " ");
        EXPECT_EQ(run.formulas[7], "A");
        EXPECT_EQ(run.formulas[10], c.expect10);
        EXPECT_EQ(run.formulas[19], "0");
        EXPECT_EQ(run.formulas[24], c.expect24);
        EXPECT_EQ(run.sections[0], c.section0);
        EXPECT_EQ(run.sections[4], "DETAIL;T;X;X;X;X;X;X");
    }
    EXPECT_EQ(mdlCrystalItemMRI::MriQueryText(3).find("ORDER BY"), std::string::npos);
}

TEST_F(MriTest, TheTemplatePrintsTheDocumentsAndDatasetsToAPdfFile)
{
    link("A", "1", "B", "10");
    doc("D1", "1");
    item_doc("B", "D1");
    dataset("D1", "S1", "1", "drawing.pdf");
    request_.columns.chosen = {{5, "Datasets"}};
    ASSERT_TRUE(mdlCrystalItemMRI::RunMRI(request_));
    // Has to stand between the run and the printing: it derives the stored query from the rows
    // RunMRI has just written.
    mdlCrystalItemMRI::SetMRIQuery(1);
    std::vector<std::string> options(26), sections(5);
    view_.set("txtItemDetailPL(0)", "A");
    mdlCrystalItemMRI::ReadMRISetup(view_, request_.columns, {}, options, sections);
    const std::string text = print_pdf("itemri.rpt", options, "reports-mri");
    for (const char *seen : {"Item: A", "Name of B", "D1", "Doc D1", "drawing.pdf"})
        EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
}
