// cbom_dbtest.cpp - the compare-BOM report on both engines: merged
// positions in the work tables, the level limit, the report types and the
// query setter, the printed report, and the logistic refresh's file.
#include "reports/compare/cbom.h"
#include "reports/compare/customer_export.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/report_run.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/setup/field_rules.h"
#include "reports/startup.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Checks the compare-BOM report and the customer refreshes against small structures stored in the
// test database. CompareBomTest mostly calls the builder directly on parents T and U and reads the
// work tables back as text, while two of its tests go on to the printed report and the print
// dispatcher. LogisticRefreshTest sets a command line and a title, runs the whole refresh, and
// looks at the file or table it leaves. Both fixtures build on StructureFixture and add their own
// items before each test.
class CompareBomTest : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so this one has to stop by
        // itself.
        if (HasFatalFailure())
            return;
        item("T", "A");
        item("U", "A");
        item("C", "A");
        item("D", "A");
        // T holds C twice, with quantities 1 and 2, and U holds it once with 3. Merged by item the
        // quantities agree, so C can differ only in its designators: R1 and R2 against R2 and R4.
        // D exists under T alone.
        link("T", "A", "C", "10", "1");
        link("T", "A", "C", "20", "2");
        link("T", "A", "D", "30", "1");
        link("U", "A", "C", "10", "3");
        refdes("T", "C", "10", "R1");
        refdes("T", "C", "20", "R2");
        refdes("U", "C", "10", "R2");
        refdes("U", "C", "10", "R4");
        request_.ReportType = 0;
        request_.LevelLimit = 9;
        request_.FirstItem = {"T", "A", ""};
        request_.SecondItem = {"U", "A", ""};
        request_.FirstDate = request_.SecondDate = 20250101;
        request_.Criteria.Quantity = request_.Criteria.Ref_Des = true;
    }
    void refdes(const std::string &parent, const std::string &child, const std::string &find, const std::string &d)
    {
        // The load flag is 1 because designators are read with the condition DESIGNATION_LOAD = 1.
        put("REF_DES_DEF", {{"PARENT_ITEM", parent}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", child},
                            {"FIND_NO", find}, {"DESIGNATION_KEY", d}, {"DESIGNATION_LOAD", "1"}});
    }
    std::string delta(const char *columns = "Level, A_Item_ID, A_Find_No, A_Quantity, A_Ref_Des, B_Item_ID, "
                                            "B_Find_No, B_Quantity, B_Ref_Des")
    {
        // Ordering by rowid returns the lines as they were inserted, so the expected texts also
        // check the builder's order.
        return work_table(std::string("SELECT ") + columns + " FROM Compare_BOM_Delta ORDER BY rowid");
    }
    CompareRequest request_;
};

TEST_F(CompareBomTest, BothSidesMergeByItemIntoDeltaRowsWithTheDesignatorDifference)
{
    ASSERT_TRUE(mdlCrystalItemCBOM::BuildCompareBOM(request_));
    // R2 is on both sides and drops out, leaving R1 against R4. D has no partner, which shows as
    // ***** with ~ in the other columns of that side.
    EXPECT_EQ(delta(), "1|C|10, 20|3|R1 |C|10|3|R4 \n"
                       "1|D|30|1||*****|~|~|~\n");
    EXPECT_EQ(work_table("SELECT COUNT(*) FROM Compare_BOM_Equal"), "0\n");
    // Without designators as a criterion the merged line is equal.
    request_.Criteria.Ref_Des = false;
    ASSERT_TRUE(mdlCrystalItemCBOM::BuildCompareBOM(request_));
    // The equal line keeps the full designator lists; only a difference line is reduced to what
    // differs.
    EXPECT_EQ(work_table("SELECT A_Item_ID, A_Ref_Des, B_Ref_Des FROM Compare_BOM_Equal"), "C|R1 , R2 |R2 , R4 \n");
    // Level limit 0: nothing read, false, the tables keep their rows.
    request_.LevelLimit = 0;
    EXPECT_FALSE(mdlCrystalItemCBOM::BuildCompareBOM(request_));
    // The one row is D from the build before, where C had moved to the equal table.
    EXPECT_EQ(work_table("SELECT COUNT(*) FROM Compare_BOM_Delta"), "1\n");
}

TEST_F(CompareBomTest, ModeSixComparesTheSiteLinkColumnsWhereTheLinkTableHasThem)
{
    CustomizeMode mode(6);
    // Clears quantity and designators as criteria, so that only the assembly set next can make C
    // differ.
    request_.Criteria = {};
    request_.Criteria.VJ_ASSEMBLY = true;
    const char *columns = "Level, A_Item_ID, A_VJ_BALLOON_NO, A_VJ_ASSEMBLY, B_Item_ID, B_VJ_BALLOON_NO, B_VJ_ASSEMBLY";
    // The product schema's links: the columns empty, only the item missing on one side differs.
    ASSERT_TRUE(mdlCrystalItemCBOM::BuildCompareBOM(request_));
    EXPECT_EQ(delta(columns), "1|D|||*****|~|~\n");
    add_site_link_columns();
    site_link("T", "C", "1", "X", "t");
    site_link("U", "C", "1", "Y", "u");
    // The balloon and assembly are part of the line's key: C of another assembly is another line.
    ASSERT_TRUE(mdlCrystalItemCBOM::BuildCompareBOM(request_));
    // Balloon 1 is the same on both sides, but assembly X is not Y, so C appears once as a line of
    // T alone and once as a line of U alone. The line found only in the second structure comes
    // last.
    EXPECT_EQ(delta(columns), "1|C|1|X|*****|~|~\n1|D|||*****|~|~\n1|*****|~|~|C|1|Y\n");
}

TEST_F(CompareBomTest, EqualStructuresGiveNoDeltaAndTheQuerySetterPrintsEqualDesignatorsOnce)
{
    // Comparing T with itself leaves no difference: the delta-only type 1 reports false, while
    // type 2 has equal lines to give.
    request_.SecondItem = {"T", "A", ""};
    request_.ReportType = 1;
    EXPECT_FALSE(mdlCrystalItemCBOM::BuildCompareBOM(request_));
    request_.ReportType = 2;
    ASSERT_TRUE(mdlCrystalItemCBOM::BuildCompareBOM(request_));
    mdlCrystalItemCBOM::SetCompareQuery("E");
    // The stored query leaves B_Ref_Des empty where it matches A_Ref_Des. D has no designators, so
    // both are empty.
    EXPECT_EQ(work_table("SELECT A_Item_ID, A_Ref_Des, B_Ref_Des FROM Compare_BOM"), "C|R1 , R2 |\nD||\n");
}

TEST_F(CompareBomTest, AStructureDeeperThanTheLimitStopsAtLevel255)
{
    item("L0", "A");
    // The chain is 257 links deep, two more than the limit, so L256 and L257 must not appear.
    for (int i = 1; i <= 257; ++i) {
        item("L" + std::to_string(i), "A");
        link("L" + std::to_string(i - 1), "A", "L" + std::to_string(i), "1");
    }
    request_.FirstItem = {"L0", "A", ""};
    request_.LevelLimit = 255;
    ASSERT_TRUE(mdlCrystalItemCBOM::BuildCompareBOM(request_));
    // One row per level from 1 to 255. The filter keeps lines without a second side, which leaves
    // out C of U.
    EXPECT_EQ(work_table("SELECT MAX(Level), COUNT(*) FROM Compare_BOM_Delta WHERE B_Item_ID = '*****'"), "255|255\n");
}

TEST_F(CompareBomTest, TheDispatchersBranchFillsTheHeaderTextsAndTheReportPrints)
{
    ASSERT_TRUE(mdlCrystalItemCBOM::BuildCompareBOM(request_));
    RwMemoryPanelView view;
    view.set("txtSetupITEMCBOM(0)", "Comparison");
    // These are the panel's fields, not the report's text numbers: field 3 arrives in text 6 and
    // field 6 in text 9.
    for (const auto &[i, v] : std::map<int, std::string>{{3, "T"}, {4, "A"}, {5, "01/01/2025"}, {6, "U"}, {7, "A"},
                                                         {8, "01/01/2025"}, {9, "5"}, {10, "6"}, {11, "Quantity"}})
        view.set("txtSetupITEMCBOM(" + std::to_string(i) + ")", v);
    std::vector<std::string> texts;
    mdlCrystalItemCBOM::ReadCBOMSetup(view, texts, "D");
    ASSERT_EQ(texts.size(), 23U);
    EXPECT_EQ(texts[0], " ");
    EXPECT_EQ(texts[2], "Comparison");
    // Joining five texts checks them in one comparison: T, U, 5, 6 and Quantity.
    EXPECT_EQ(texts[6] + texts[9] + texts[12] + texts[13] + texts[16], "TU56Quantity");
    EXPECT_EQ(texts[17], "Name of T");
    // Has to be set before printing, since the report reads its lines through the stored query.
    mdlCrystalItemCBOM::SetCompareQuery("D");
    const std::string text = print_pdf("combom.rpt", texts, "compare_bom");
    EXPECT_NE(text.find("10, 20"), std::string::npos) << text;
    EXPECT_NE(text.find("*****"), std::string::npos) << text;
    EXPECT_NE(text.find("Comparison"), std::string::npos) << text;
}

TEST_F(CompareBomTest, ThePrintDispatcherPreviewsTheEqualReportThenTheDeltaReport)
{
    rw_test_app();
    RwMemoryPanelView view;
    view.set("tabMenu", "1");
    view.set("tabMenuItem", "6");
    for (const auto &[i, v] : std::map<int, std::string>{{2, "9"}, {3, "T"}, {4, "A"}, {5, "2025-01-01"}, {6, "U"},
                                                         {7, "A"}, {8, "2025-01-01"}})
        view.set("txtSetupITEMCBOM(" + std::to_string(i) + ")", v);
    // Quantity is the only criterion, so C is equal with 3 on both sides and D is the only
    // difference.
    view.set("CbomCriteria(0)", "Quantity");
    view.set("CbomCriteria(0).data", "3");
    view.set("cmbSetupItemCBOM(1).index", "0"); // both tables
    view.set("cmbSetupItemCBOM(2).index", "0"); // by item
    rw().ErrorTrapping = true;
    rw().CurrentTitle = rw().AppTitle;
    RwReportHost host;
    frmStart::cmdPrint_Click(view, 1, &host);
    EXPECT_EQ(host.windows().size(), 2u) << last_box();
    // Compare_BOM holds the delta lines because that report was prepared second and its query is
    // the one left in place.
    EXPECT_EQ(work_table("SELECT A_Item_ID FROM Compare_BOM"), "D\n");
    EXPECT_EQ(work_table("SELECT A_Item_ID FROM Compare_BOM_Equal"), "C\n");
    // Without closing both windows here, the later check for no windows would fail whatever the
    // second print did.
    host.close_all();
    // The second structure equal to the first, delta only: message 24, nothing shown.
    view.set("txtSetupITEMCBOM(6)", "T");
    view.set("cmbSetupItemCBOM(1).index", "1");
    frmStart::cmdPrint_Click(view, 1, &host);
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(24));
    EXPECT_TRUE(host.windows().empty());
}

// Prepares order ECO-7 with one item in two revisions, one in a single revision and one in three.
// Only X, with exactly two, makes a pair, so Y and Z must leave no trace in the results.
class LogisticRefreshTest : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *k : {"C1", "C2", "C3"})
            item(k, "A");
        pair("ECO-7", "X", "A", "20240101", "B", "20240201");
        item_row("ECO-7", "Y", "A", "20240101");
        for (const char *r : {"A", "B", "C"})
            item_row("ECO-7", "Z", r, std::string("2024010") + (*r == 'A' ? "1" : *r == 'B' ? "2" : "3"));
        // From revision A to B, C1 goes from 2 to 3, C2 disappears and C3 is new with 4, which
        // covers a change, a removal and an addition.
        link("X", "A", "C1", "10", "2");
        link("X", "A", "C2", "20", "1");
        link("X", "B", "C1", "10", "3");
        link("X", "B", "C3", "30", "4");
        // Runs before the next line takes the logistic title, which tells the refresh its mode.
        mdlIntfFileUtil::InitTitles();
        rw().CurrentTitle = rw().TitleLogistic;
        rw().CommandLine = "quenlot_logistic ECO-7 /O ITEM /R COMBOM";
        // A folder of its own lets the tests count its entries and so notice a leftover temporary
        // file.
        out_ = folder() + "/logistic";
        std::filesystem::create_directories(out_);
        setenv("VPDM_LOGISTIC", out_.c_str(), 1);
        view_.set("mnuPrintAll", "1");
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so the variable would otherwise reach the
        // tests that follow.
        unsetenv("VPDM_LOGISTIC");
        rw().CurrentTitle = rw().AppTitle;
        StructureFixture::TearDown();
    }
    // The time stamp goes into the ITEM row and decides which revision of a pair is older; the
    // EO_ITEM row ties the revision to the order.
    void item_row(const std::string &eo, const std::string &key, const std::string &rev, const std::string &systime)
    {
        item(key, rev, "20000101", "21000101", "1", systime);
        put("EO_ITEM", {{"EO_ID", eo}, {"ITEM_KEY", key}, {"REVISION", rev}});
    }
    // First and second give only the order of insertion. Which revision is compared first follows
    // from t1 and t2.
    void pair(const std::string &eo, const std::string &key, const std::string &first, const std::string &t1,
              const std::string &second, const std::string &t2)
    {
        item_row(eo, key, first, t1);
        item_row(eo, key, second, t2);
    }
    void refresh() { mdlCustomization::RunCustomerRefresh(view_, nullptr, ""); }
    // The prefix is put before the whole id, so ECO-7 gives ECOECO-7.IN.
    std::string file(const std::string &id = "ECO-7") { return rw_read_file(out_ + "/ECO" + id + ".IN"); }
    std::string out_;
    RwMemoryPanelView view_;
};

TEST_F(LogisticRefreshTest, OnePairGivesItsQuantityChangesAndReplacesTheOldFile)
{
    {
        // The old content must be gone afterwards, which shows that the file is replaced and not
        // appended to.
        std::FILE *f = std::fopen((out_ + "/ECOECO-7.IN").c_str(), "w");
        std::fputs("old\n", f);
        std::fclose(f);
    }
    refresh();
    // Each line holds parent, child, first quantity and change: C1 2 to 3 is +1, C2 1 to 0 is -1,
    // and C3 0 to 4 is +4.
    EXPECT_EQ(file(), "X,C1,2,1\nX,C2,1,-1\nX,C3,0,4\n");
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(25));
    // Readable as any file the program writes, not private to its user.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((out_ + "/ECOECO-7.IN").c_str(), &st), 0);
    // A rename keeps the mode of the temporary file, so a private 0600 would show here. With a
    // mask of 022 the expected mode is 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    // The two revisions of X; Y and Z are not counted.
    EXPECT_EQ(rw().IntfItemCount, 2);
    // The finished file is the only entry, so the temporary one is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_), std::filesystem::directory_iterator{}), 1);
}

TEST_F(LogisticRefreshTest, PairsInOrderOlderRevisionFirstQuotedKeysAndTheIdAsTyped)
{
    for (const char *k : {"P", "O'X"}) {
        // As text 10 sorts before 9, and it is inserted first as well, so only the time stamps can
        // put 9 first. The change is then 2 - 1 = 1, not -1.
        pair("eco-8", k, "10", "20240301", "9", "20240201"); // 9 is the older revision
        link(k, "9", "C1", "10", "1");
        link(k, "10", "C1", "10", "2");
    }
    // A decimal change is written as the quantities' texts give it.
    pair("eco-8", "Q", "A", "20240101", "B", "20240201");
    link("Q", "A", "C1", "10", "0.1");
    // Plain double subtraction of 0.1 from 0.3 gives slightly less than 0.2, so the exact 0.2 in
    // the file checks the decimal handling.
    link("Q", "B", "C1", "10", "0.3");
    // A revision the order names that is not in ITEM: no lines, no name,
    // the short description of status -1 (none).
    item_row("eco-8", "W", "A", "20240101");
    put("EO_ITEM", {{"EO_ID", "eco-8"}, {"ITEM_KEY", "W"}, {"REVISION", "Q"}});
    // The program word is accepted in capitals, while the id keeps its lower case, also in the
    // file name.
    rw().CommandLine = "QUENLOT_LOGISTIC eco-8 /O ITEM /R COMBOM";
    refresh();
    // Pairs are numbered in key order, two items each: O'X has 1 and 2, P 3 and 4, Q 5 and 6, W 7
    // and 8. Revision Q of W has no time stamp and still comes before A, so it counts as the older
    // one.
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM7", "REVISION"), "Q");
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM7", "ITEM_NAME"), "");
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM7", "STATUS_SDSC"), "");
    EXPECT_EQ(file("eco-8"), "O'X,C1,1,1\nP,C1,1,1\nQ,C1,0.1,0.2\n");
    EXPECT_EQ(rw().IntfItemCount, 8);
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM3", "REVISION"), "9");
}

TEST_F(LogisticRefreshTest, RevisionsWithoutAnEndAreComparedToday)
{
    // -2147483647 in DATE_EFF_THRU is no bound: the rows take today's date.
    for (const char *r : {"A", "B"}) {
        item("V", r, "20000101", "-2147483647", "1", *r == 'A' ? "20240101" : "20240201");
        put("EO_ITEM", {{"EO_ID", "ECO-9"}, {"ITEM_KEY", "V"}, {"REVISION", r}});
    }
    link("V", "A", "C1", "10", "1");
    link("V", "B", "C1", "10", "5");
    rw().CommandLine = "quenlot_logistic ECO-9 /O ITEM /R COMBOM";
    refresh();
    // Quantity 1 becomes 5, a change of 4; finding the links at all shows that a usable date was
    // chosen.
    EXPECT_EQ(file("ECO-9"), "V,C1,1,4\n");
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 5), frmStart::GetRelevantDate("V", "B"));
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 8), frmStart::GetRelevantDate("V", "B"));
    // Two empty texts would also satisfy the comparisons above, so this rules that case out.
    EXPECT_FALSE(view_.text("txtSetupITEMCBOM", 8).empty());
}

TEST_F(LogisticRefreshTest, BadCommandLinesAndAFailedReplacementKeepTheOldFile)
{
    const struct {
        const char *line;
        // An empty id, a program word placed after the options, and an order without pairs each
        // end in a different message.
        std::string box;
    } cases[] = {{"quenlot_logistic  /O ITEM /R COMBOM", mdlAccesDbUtil::GetSysMessage(23)},
                 {"/O ITEM /R COMBOM quenlot_logistic ECO-7", "5 Invalid procedure call or argument"},
                 {"quenlot_logistic NONE /O ITEM /R COMBOM", mdlAccesDbUtil::GetSysMessage(24)}};
    for (const auto &c : cases) {
        rw().CommandLine = c.line;
        refresh();
        EXPECT_EQ(last_box(), c.box) << c.line;
    }
    // The target cannot be replaced: message 26, nothing of the run is left.
    std::filesystem::create_directories(out_ + "/ECOECO-7.IN/keep");
    rw().CommandLine = "quenlot_logistic ECO-7 /O ITEM /R COMBOM";
    refresh();
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(26));
    EXPECT_TRUE(std::filesystem::is_directory(out_ + "/ECOECO-7.IN/keep"));
    // Only the blocking directory remains, so the temporary file was removed after the failed
    // rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_), std::filesystem::directory_iterator{}), 1);
    // Unset: message 39 and the work folder.
    unsetenv("VPDM_LOGISTIC");
    refresh();
    // Message 39 is the last box but one, because the run goes on after it and ends with a box of
    // its own.
    EXPECT_EQ(ui_.boxes.at(ui_.boxes.size() - 2).text, mdlAccesDbUtil::GetSysMessage(39));
    EXPECT_EQ(rw_read_file(std::string(std::getenv("VPDM_WRK_DIR")) + "/ECOECO-7.IN"), "X,C1,2,1\nX,C2,1,-1\nX,C3,0,4\n");
}

TEST_F(LogisticRefreshTest, TheDeltaRefreshComparesLevelOneIntoTheDeltaTableOnly)
{
    // Puts C2 on level two below C1. It must not add a line, since the delta refresh compares the
    // first level only.
    link("C1", "A", "C2", "1", "1");
    rw().CurrentTitle = rw().TitleDelta;
    rw().CommandLine = "quenlot_delta ECO-7 /O ITEM /R COMBOM";
    refresh();
    // C1 differs in quantity, 2 against 3, while C2 and C3 each exist on one side only.
    EXPECT_EQ(work_table("SELECT Level, A_Item_ID, B_Item_ID FROM Compare_BOM_Delta ORDER BY rowid"),
              "1|C1|C1\n1|C2|*****\n1|*****|C3\n");
    // The panel still holds the pair compared last: the first item's key in field 3 and the newer
    // revision in field 7.
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 3), "X");
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 7), "B");
}

} // namespace
