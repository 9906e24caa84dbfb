// ibom_dbtest.cpp - the indented BOM into Item_Tree on both engines: the
// rows and their order, the make/buy filter, the look-ups, the level cap,
// a failing look-up, and the dispatcher's branch with its header texts.
#include "reports/structure/ibom.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/report_run.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

#include <memory>
#include <string>


// The tests run the indented BOM on a small structure and compare the Item_Tree table it writes,
// read back as text. SetUp builds top T with the bought part P1, which holds M1 and M2, and the
// made part M3, and prepares the request. Each test then changes items, look-up tables or settings
// and runs again; a setting stays in request_ for later runs of the same test until it is changed
// back. The later tests go through the dispatcher and the print command, which take their input
// from view_ instead.
class IbomTest : public StructureFixture {
protected:
    // Item_Tree in seq order: the chosen columns.
    std::string item_tree(const char *columns = "seq, Level, Find_No, Item_ID, Version, Quantity, \"M/B\", Description")
    {
        // Each row becomes one line with "|" between the columns, and a Null shows as "~", so it
        // can be told from an empty text.
        return work_table(std::string("SELECT ") + columns + " FROM Item_Tree ORDER BY seq");
    }
    void SetUp() override
    {
        StructureFixture::SetUp();
        // A fatal assertion in the base SetUp just leaves that method. Without this check the
        // items would be added to tables that may not be there.
        if (HasFatalFailure())
            return;
        item("T", "A");
        item("P1", "A", "20000101", "21000101", "1", " ", "1"); // bought
        item("M1", "A");
        // Revision B, unlike the others, so that the Version column proves that the child's own
        // revision is written and not its parent's.
        item("M2", "B");
        item("M3", "A");
        link("T", "A", "P1", "10", "2");
        link("P1", "A", "M1", "1", "0.5");
        link("P1", "A", "M2", "2", "3");
        link("T", "A", "M3", "20", "4");
        // Deeper than the two levels of the structure, so the limit cuts nothing unless a test
        // lowers it.
        request_.levels = 9;
        request_.item = {"T", "A", "", ""};
        request_.bomDate = 20250101;
        request_.view = &view_;
    }
    IbomRequest request_;
    RwMemoryPanelView view_;
};

TEST_F(IbomTest, PositionsInStructureOrderWithLevelTextsAndTheMakeBuyFilter)
{
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    // Without sorting by find number the siblings go by key, so M3 comes before P1 despite its
    // higher find number. The quantities are those of the single link, not multiplied down: M1
    // keeps 0.5 under two P1.
    EXPECT_EQ(item_tree(), "1|1|20  |M3|A|4.0|M|Name of M3\n"
                           "2|1|10  |P1|A|2.0|P|Name of P1\n"
                           "3| 2|1   |M1|A|0.5|M|Name of M1\n"
                           "4| 2|2   |M2|B|3.0|M|Name of M2\n");
    EXPECT_EQ(view_.text("txtRun", 0), "Write Item: 4 of 4");
    // The top item's links, then per level one read of the revisions with their item rows and links.
    const std::unique_ptr<StructureSource> source = rw_product_structure_source({false, {}, request_.bomDate}, false);
    // The source is made for the date of the request and counts its queries, so it is handed in
    // for this one run and taken out again before the date changes below.
    request_.source = source.get();
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    EXPECT_EQ(source->queries(), 3);
    request_.source = nullptr;
    // Make only: the bought parent has no row, its made children keep their levels.
    request_.makeBuy = MakeBuyFilter::Make;
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    // seq is counted over the rows written, so the left out P1 leaves no gap, while M1 and M2
    // still say level 2.
    EXPECT_EQ(item_tree("seq, Level, Item_ID"), "1|1|M3\n2| 2|M1\n3| 2|M2\n");
    request_.makeBuy = MakeBuyFilter::Buy;
    request_.levels = 1;
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    EXPECT_EQ(item_tree("seq, Item_ID"), "1|P1\n");
    // Nothing in force: false and an empty table.
    request_.bomDate = 19990101;
    // An empty result also clears the table, so the P1 row of the run before is gone.
    EXPECT_FALSE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    EXPECT_EQ(item_tree(), "");
}

TEST_F(IbomTest, ModeSixWritesTheSiteLinkColumnsAndSortsByAssemblyWhereTheLinkTableHasThem)
{
    CustomizeMode mode(6);
    // Sorting by find number turns into sorting by assembly once the link table has the site
    // columns; until then it keeps its plain meaning.
    request_.sortByFindNo = true;
    const char *columns = "seq, Item_ID, VJ_BALLOON_NO, VJ_ASSEMBLY, VJ_LINK_TEXT";
    // The product schema's links: the rows of the other modes, the columns empty.
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    EXPECT_EQ(item_tree(columns), "1|P1|||\n2|M1|||\n3|M2|||\n4|M3|||\n");
    add_site_link_columns();
    // The assemblies run against the find numbers on both levels: M3 has A and P1 has B, M2 has X
    // and M1 has Y. The order below can therefore only come from the assembly.
    site_link("T", "P1", "2", "B", "bought");
    site_link("T", "M3", "1", "A", "~");
    site_link("P1", "M1", "9", "Y", "one");
    site_link("P1", "M2", "8", "X", "two");
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    EXPECT_EQ(item_tree(columns), "1|M3|1|A|\n2|P1|2|B|bought\n3|M2|8|X|two\n4|M1|9|Y|one\n");
    // Other modes write none of them.
    rw().CustomizeCode = 0;
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    // Null here, whereas mode 6 writes empty texts even when the link table lacks the columns.
    EXPECT_EQ(item_tree(columns), "1|P1|~|~|~\n2|M1|~|~|~\n3|M2|~|~|~\n4|M3|~|~|~\n");
}

TEST_F(IbomTest, LookUpsFillTheirColumnsFromTheRowsOwnLink)
{
    // The key is the name of the type followed by its code, so side 1 of a designator finds the
    // text "Top". Side 0 has no entry and leaves just the blank after the designator.
    rw().UdcTypes["UNCH_UP/DOWN1"].ShortDescr = "Top";
    for (const char *d : {"R10", "R2", "C1"})
        put("REF_DES_DEF", {{"PARENT_ITEM", "P1"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "M1"}, {"FIND_NO", "1"},
                            {"DESIGNATION_KEY", d}, {"DESIGNATION_LOAD", "1"},
                            {"DESIGNATION_SIDE", std::string(d) == "C1" ? "1" : "0"}});
    // A designator of another link of M1 stays out.
    put("REF_DES_DEF", {{"PARENT_ITEM", "T"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "M1"}, {"FIND_NO", "1"},
                        {"DESIGNATION_KEY", "Q9"}, {"DESIGNATION_LOAD", "1"}});
    // Each entry has 12 characters and ", " adds 2, so 30 entries need 418, more than the column
    // takes. The text is cut to 255: 18 entries with separators make 252, and "..." fills the
    // rest, which is why it ends in "Z, ...".
    for (int i = 0; i < 30; ++i)
        put("ALTR_GLOBAL", {{"ZZ_ID", std::to_string(i + 1)}, {"ITEM_KEY", "M3"},
                            {"ALTERNATE_ITEM", "ALT-" + std::to_string(1000 + i) + "-XYZ"}});
    put("ALTR_LCL_DEF", {{"PARENT_ITEM", "P1"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "M2"}, {"FIND_NO", "2"},
                         {"ALTERNATE_ITEM", "L2"}});
    // Entered after L2 but expected before it: the alternates are sorted, not listed in the order
    // of entry.
    put("ALTR_LCL_DEF", {{"ZZ_ID", "2"}, {"PARENT_ITEM", "P1"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "M2"},
                         {"FIND_NO", "2"}, {"ALTERNATE_ITEM", "L1"}});
    put("CHECK_ITEM", {{"ITEM_KEY_TO", "M2"}, {"REVISION_TO", "B"}, {"EO_ID", "EO-7"}, {"CHECK_TYPE", "0"},
                       {"CHECKED_DATE", "20240305"}});
    request_.switches.RefDes = true;
    // Each pair is a column number and its caption. Reference designators come from a switch of
    // their own instead of this list.
    request_.columns.chosen = {{2, "Alternates"}, {1, "Local"}, {3, "EO"}};
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    const std::string rows = item_tree("Item_ID, Reference_Designation, Alternate_ItemsL, rtrim(EO_ID), length(Alternate_Items),"
                                       " substr(Alternate_Items, 250)");
    // R2 comes before R10, which plain text order would turn round. Rows without designators hold
    // an empty text, while the other look-ups leave Null where they find nothing.
    EXPECT_EQ(rows, "M3||~|~|255|Z, ...\n"
                    "P1||~|~|~|~\n"
                    "M1|C1 Top, R2 , R10 |~|~|~|~\n"
                    "M2||L1, L2|EO-7|~|~\n");
    // The type texts live in the state behind rw() and not in the fixture object, so they are
    // removed here to keep them from later tests.
    rw().UdcTypes.clear();
}

TEST_F(IbomTest, KeywordsOfEachPositionsItemGroupedByClass)
{
    rw().UdcTypes["KEYWORD_CLASS1"].ShortDescr = "Alpha";
    rw().UdcTypes["KEYWORD_CLASS2"].ShortDescr = "Beta";
    for (const auto &[k, c] : std::vector<std::pair<std::string, std::string>>{{"B1", "2"}, {"A2", "1"}, {"A1", "1"}})
        put("KEY_GLOSS", {{"KEYWORD", k}, {"KEYWORD_CLASS", c}});
    // The keywords are entered in mixed order, to show the sorting by class and then by keyword.
    // M'X is in no structure, so its keyword may not turn up on any row.
    for (const auto &[i, k] : std::vector<std::pair<std::string, std::string>>{
             {"M1", "B1"}, {"M1", "A2"}, {"M3", "B1"}, {"M1", "A1"}, {"M'X", "A1"}})
        put("ITEM_KEYWORD", {{"ITEM_KEY", i}, {"KEYWORD", k}});
    // M1 under a second parent: its keywords on both rows.
    link("M3", "A", "M1", "5");
    // Line breaks shown as "/".
    const std::string lines = "M3|B1|Beta\n"
                              "M1|A1/A2/----------/B1|Alpha//----------/Beta\n"
                              "P1||\n"
                              "M1|A1/A2/----------/B1|Alpha//----------/Beta\n"
                              "M2||\n";
    // Both columns hold several lines that match one to one. The class text stands at the first
    // keyword of its class and the next line stays empty: A1 and A2 face "Alpha" and "", and a
    // dashed line parts the classes in both.
    const char *columns = "Item_ID, replace(KEYWORD, char(13) || char(10), '/'),"
                          " replace(KEYWORD_DESCR, char(13) || char(10), '/')";
    // Either number asks for both columns; without it they stay Null.
    for (const int32_t number : {9, 10}) {
        request_.columns.chosen = {{number, "Keywords"}};
        ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
        EXPECT_EQ(item_tree(columns), lines) << number;
    }
    request_.columns.chosen = {{8, "Other"}};
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    // count() skips Null but not empty texts, so 0 proves that nothing was written, unlike the
    // empty texts of P1 above.
    EXPECT_EQ(item_tree("count(KEYWORD) + count(KEYWORD_DESCR)"), "0\n");
    rw().UdcTypes.clear();
}

TEST_F(IbomTest, ADeepStructureStopsAtTheLevelCap)
{
    // A chain of 301 items, each the only child of the one before, so every level adds exactly one
    // row and the number of rows equals the depth.
    item("D0", "A");
    for (int i = 1; i <= 300; ++i) {
        item("D" + std::to_string(i), "A");
        link("D" + std::to_string(i - 1), "A", "D" + std::to_string(i), "1");
    }
    request_.item = {"D0", "A", "", ""};
    request_.levels = 255;
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    // The last row is number 255 at level 255, and the rest of the chain is left out without an
    // error. Its level text has just five blanks in front, so the indent doesn't keep growing with
    // the level.
    EXPECT_EQ(item_tree("count(*), max(seq), (SELECT Level FROM Item_Tree WHERE seq = 255)"), "255|255|     255\n");
    EXPECT_EQ(view_.text("txtRun", 0), "Write Item: 255 of 255");
}

TEST_F(IbomTest, AFailingLookUpIsReportedAndLeavesTheEarlierRun)
{
    // A good run first, so that there are rows which the failing runs below could damage.
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    const std::string before = item_tree();
    // Alternates are looked up in this table, so choosing column 2 makes the run fail after the
    // structure itself could be read.
    exec("DROP TABLE ALTR_GLOBAL");
    request_.columns.chosen = {{2, "Alternates"}};
    std::string failure;
    try {
        mdlCrystalItemIBOM::RunIndentedBOM(request_);
        ADD_FAILURE() << "no failure";
    } catch (const RwBuildError &e) {
        // The number and the text are joined the way the message box shows them, so the same
        // string serves to check the trapped run below.
        failure = std::to_string(e.number) + " " + e.what();
    }
    // The earlier rows are still there in full. This differs from a run that finds nothing, which
    // empties the table.
    EXPECT_EQ(item_tree(), before);
    // Trapping its errors, the builder shows the number and the description
    // itself and reports no rows.
    rw().ErrorTrapping = true;
    EXPECT_FALSE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    EXPECT_EQ(last_box(), failure);
    EXPECT_EQ(item_tree(), before);
}

TEST_F(IbomTest, TheDispatchersBranchReadsThePanelAndFillsTheHeaderTexts)
{
    view_.set("txtSetupItemIBOM(2)", "9");
    view_.set("txtSetupItemIBOM(3)", "2025-01-01");
    view_.set("cmbSetupItemIBOM(1).index", "1"); // by find number
    view_.set("cmbSetupItemIBOM(3).index", "2"); // make only
    view_.set("chkSetupItemIBOM(0).checked", "1");
    view_.set("txtItemDetailPL(0)", "T");
    view_.set("txtItemDetailPL(2)", "A");
    view_.set("IbomColumns(0)", "Keywords");
    // The caption is in the entry itself and the column number in its .data value; the number
    // decides what is looked up.
    view_.set("IbomColumns(0).data", "9");
    view_.set("IbomColumns(1)", "EO");
    view_.set("IbomColumns(1).data", "4");
    RwObjectRun run{view_};
    run.kind = 1;
    run.tab = 4;
    run.item = {"T", "A", "", ""};
    run.bom_date = "2025-01-01";
    run.levels = 9;
    // The builder fills the header texts by position, so the list gets its full 24 places before
    // the call.
    run.formulas.assign(24, std::string());
    ASSERT_TRUE(rw_report_builder(1, 4)(run));
    // Bought P1 has find number 10 and is left out, but its children still come at its place,
    // ahead of M3 with 20.
    EXPECT_EQ(item_tree("seq, Item_ID"), "1|M1\n2|M2\n3|M3\n"); // by find number
    EXPECT_EQ(run.formulas[0], " ");
    EXPECT_EQ(run.formulas[7], "T");
    EXPECT_EQ(run.formulas[10], "9");
    // One group per chosen column, "oc" with the column number and "no" with its place in the
    // list: Keywords is 9 at place 0, EO is 4 at place 1.
    EXPECT_EQ(run.formulas[19], "oc9no0oc4no1");
    EXPECT_EQ(run.formulas[20], "0");
    EXPECT_EQ(run.formulas[22], "1");
}

TEST_F(IbomTest, TheTransferStatusKeepsTheTypeListsText)
{
    rw().ZuvVersion = 513;
    // The two trailing blanks are there on purpose: the column has to show the text of the type
    // list untrimmed.
    rw().UdcTypes["UNCH_TRANS_STS2"].ShortDescr = "Sent  ";
    put("ITM_TRNS_HIST", {{"ITEM_KEY", "M1"}, {"REVISION", "A"}, {"STATUS", "2"}});
    request_.columns.chosen = {{6, "Transfer"}};
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    // Items without a transfer get an empty text here and not Null.
    EXPECT_EQ(item_tree("Item_ID, ITEM_TRANS_TO_VESK"), "M3|\nP1|\nM1|Sent  \nM2|\n");
    rw().UdcTypes.clear();
}

TEST_F(IbomTest, TheTemplatePrintsEveryPositionWithItsLevelToAPdfFile)
{
    ASSERT_TRUE(mdlCrystalItemIBOM::RunIndentedBOM(request_));
    std::vector<std::string> texts(24);
    view_.set("txtItemDetailPL(0)", "T");
    // Fills the header texts from the panel, which is why the item number has to be set in the
    // view before this call.
    mdlCrystalItemIBOM::ReadIBOMSetup(view_, {}, texts);
    const std::string text = print_pdf("itembm.rpt", texts, "reports-indented-bom");
    // Just the presence of each text is checked, not its place on the page. " 2" is a level text
    // with its indent, so it shows that the blanks survive printing.
    for (const char *seen : {"Item: T", "M3", "P1", "Name of M1", "M2", " 2"})
        EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
}

TEST_F(IbomTest, ThePrintDispatcherCapsTheLevelsPreviewsAndNamesAnEmptyResult)
{
    rw_test_app();
    // Tab 1 with item tab 4 chooses the same report as rw_report_builder(1, 4) does.
    view_.set("tabMenu", "1");
    view_.set("tabMenuItem", "4");
    view_.set("scrItemDetails", "1");
    view_.set("txtItemDetailPL(0)", "T");
    view_.set("txtItemDetailPL(2)", "A");
    view_.set("txtSetupItemIBOM(2)", "300");
    view_.set("txtSetupItemIBOM(3)", "2025-01-01");
    rw().ErrorTrapping = true;
    RwReportHost host;
    frmStart::cmdPrint_Click(view_, 1, &host);
    // The lowered value is written back to the panel, so the user sees the limit that was really
    // used.
    EXPECT_EQ(view_.text("txtSetupItemIBOM", 2), "255");
    EXPECT_EQ(item_tree("count(*)"), "4\n");
    EXPECT_EQ(host.windows().size(), 1u);
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    host.close_all();
    view_.set("txtItemDetailPL(0)", "M3"); // a part without children
    // M3 has no links below it, so the run ends with a message, and the four rows of the first
    // print are gone.
    frmStart::cmdPrint_Click(view_, 1, &host);
    EXPECT_EQ(last_box(), "No Data found for Criteria Selected.");
    EXPECT_EQ(item_tree("count(*)"), "0\n");
    host.close_all();
}

TEST_F(IbomTest, ALevelsTextThatIsNoNumberStopsTheObjectWithTheConversionError)
{
    rw_test_app();
    view_.set("tabMenu", "1");
    view_.set("scrItemDetails", "1");
    view_.set("txtItemDetailPL(0)", "T");
    view_.set("txtItemDetailPL(2)", "A");
    view_.set("txtSetupItemIBOM(3)", "2025-01-01");
    // The other tabs get valid input for their remaining fields, so that the levels text is the
    // one thing that can stop them.
    view_.set("cmbSetupItemMRI(2).data", "4");
    view_.set("cmbSetupItemASB(2)", "1");
    for (int i : {3, 6})
        view_.set("txtSetupITEMCBOM(" + std::to_string(i) + ")", "T");
    for (int i : {4, 7})
        view_.set("txtSetupITEMCBOM(" + std::to_string(i) + ")", "A");
    for (int i : {5, 8})
        view_.set("txtSetupITEMCBOM(" + std::to_string(i) + ")", "2025-01-01");
    rw().ErrorTrapping = true;
    struct Case {
        const char *tab, *box, *text;
    } cases[] = {
        {"4", "txtSetupItemIBOM(2)", "abc"}, {"4", "txtSetupItemIBOM(2)", "-"}, {"4", "txtSetupItemIBOM(2)", "2x"},
        {"4", "txtSetupItemIBOM(2)", "1e2"}, {"5", "txtSetupItemMRI(2)", "x"},  {"6", "txtSetupITEMCBOM(2)", "x"},
        {"8", "txtSetupItemASB(2)", "x"},    {"10", "txtSetupItemFN(2)", "x"},
    };
    RwReportHost host;
    for (const Case &c : cases) {
        view_.set("tabMenuItem", c.tab);
        view_.set(c.box, c.text);
        // Cleared for each case, so that one box means the conversion error alone, with no message
        // about missing data after it.
        ui_.boxes.clear();
        frmStart::cmdPrint_Click(view_, 1, &host);
        EXPECT_EQ(last_box(), "Error: 13 , Type mismatch") << c.tab << " " << c.text;
        EXPECT_EQ(ui_.boxes.size(), 1u) << c.tab << " " << c.text;
        EXPECT_TRUE(host.windows().empty()) << c.tab << " " << c.text;
        host.close_all();
    }
    // A number with blanks and a fraction converts.
    view_.set("tabMenuItem", "4");
    view_.set("txtSetupItemIBOM(2)", " 1.5 ");
    frmStart::cmdPrint_Click(view_, 1, &host);
    // M3 and P1 are the first level. Rounding 1.5 up to 2 would have given all four rows.
    EXPECT_EQ(item_tree("count(*)"), "2\n"); // one level
    EXPECT_EQ(host.windows().size(), 1u) << last_box();
    host.close_all();
}
