// item_reports_dbtest.cpp - the as-built, find-number and where-used
// reports on both engines: their work tables, progress texts, messages,
// header texts and printed reports.
#include "reports/compare/item_reports.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/structure/explode.h"
#include "reports/work_db.h"

#include <chrono>

namespace {

// Fills the product tables with small structures, builds the as-built, find-number and where-used
// work tables from them, and compares rows, progress texts and message boxes with fixed texts. The
// memory panel view serves both directions: builders write their progress to txtRun, and the setup
// readers take its fields into the header texts that print_pdf needs. A build therefore comes
// before the setup and the print. For where-used, SetWhereUsedQuery must also come before
// R15_ItemWU is read, as it chooses what that query shows of R15_ItemWU_T.
class ItemReportsTest : public StructureFixture {
protected:
    RwMemoryPanelView view_;
};

// The tree is U over K, M, N and O, with L under K. SEQ must run depth first, so L comes between K
// and M, and its level is written with a leading blank. U itself gets no row, hence five rows from
// six links. The deviation -1 of K becomes Null, the quantity -3 of L becomes 0.
TEST_F(ItemReportsTest, AsBuiltRowsKeepTheTreeOrderWithNullForANegativeDeviation)
{
    for (const char *k : {"U", "K", "L", "M", "N", "O"})
        item(k, "A");
    // REF_TO_LINK holds the ZZ_ID of the row above, and 0 marks the top: L has 2 and so hangs
    // under K.
    auto built = [&](const char *id, const char *ref, const char *child, const char *find, const char *qty,
                     const char *dev) {
        put("AS_BUILT", {{"ZZ_ID", id}, {"DB_ZZ_ID", "0"}, {"REF_TO_LINK", ref}, {"DB_REF_TO_LINK", "0"},
                         {"CHILD_ITEM", child}, {"CHILD_REVISION", "A"}, {"SERIAL_NO", "S1"}, {"FIND_NO", find},
                         {"QUANTITY", qty}, {"DEV", dev}});
    };
    built("1", "0", "U", "0", "1", "0");
    built("2", "1", "K", "10", "2", "-1");
    built("3", "2", "L", "20", "-3", "0");
    built("4", "1", "M", "30", "1", "2");
    built("5", "1", "N", "40", "1", "0");
    built("6", "1", "O", "50", "1", "0");
    ASSERT_TRUE(mdlCrystalItemASB::BuildAsBuilt(9, {"U", "A", "", "S1"}, false, &view_));
    EXPECT_EQ(work_table("SELECT SEQ, Level, Item_ID, Quantity, DEV FROM R13_Item_ASB ORDER BY SEQ"),
              "1|1|K|2.0|~\n2| 2|L|0.0|0\n3|1|M|1.0|2\n4|1|N|1.0|0\n5|1|O|1.0|0\n");
    EXPECT_EQ(view_.text("txtRun", 0), "Write Item: 5");
    // Levels 0, or a unit without children: false, the old rows stay.
    EXPECT_FALSE(mdlCrystalItemASB::BuildAsBuilt(0, {"U", "A", "", "S1"}, false, &view_));
    EXPECT_FALSE(mdlCrystalItemASB::BuildAsBuilt(9, {"U", "A", "", "S9"}, false, &view_));
    EXPECT_EQ(work_table("SELECT COUNT(*) FROM R13_Item_ASB"), "5\n");
    std::vector<std::string> texts;
    view_.set("cmbSetupItemASB(2)", "S1");
    view_.set("txtItemDetailPL(0)", "U");
    mdlCrystalItemASB::ReadASBSetup(view_, texts);
    ASSERT_EQ(texts.size(), 18U);
    // Joined into one text, the four entries must show the serial number twice with the item key
    // between.
    EXPECT_EQ(texts[0] + texts[6] + texts[7] + texts[17], " S1US1");
    const std::string text = print_pdf("itemas.rpt", texts, "as_built");
    EXPECT_NE(text.find("S/N: S1"), std::string::npos) << text;
    EXPECT_NE(text.find("K"), std::string::npos) << text;
}

// A loop in the as-built links must end the build with a message that names the repeated item, and
// must leave the work table as the last good build wrote it.
TEST_F(ItemReportsTest, AsBuiltLinkMetAgainBelowItselfStopsTheTreeWithAMessage)
{
    for (const char *k : {"U", "K", "B", "V"})
        item(k, "A");
    auto built = [&](const char *id, const char *ref, const char *child, const char *serial) {
        put("AS_BUILT", {{"ZZ_ID", id}, {"DB_ZZ_ID", "0"}, {"REF_TO_LINK", ref}, {"DB_REF_TO_LINK", "0"},
                         {"CHILD_ITEM", child}, {"CHILD_REVISION", "A"}, {"SERIAL_NO", serial}, {"FIND_NO", "10"},
                         {"QUANTITY", "1"}, {"DEV", "0"}});
    };
    built("1", "0", "U", "S1");
    built("2", "1", "K", "S1");
    // This build runs before the looping links exist, so that there is a row K whose survival can
    // be checked at the end.
    ASSERT_TRUE(mdlCrystalItemASB::BuildAsBuilt(9, {"U", "A", "", "S1"}, false, &view_));
    // A top whose identity is 0 hangs under itself; a link stored twice
    // (3 under 2 and again under 3) reads itself below itself.
    built("0", "0", "B", "S2");
    // Link 3 puts V under K first; the next row, with 3 as both its own identity and its parent,
    // puts V under V.
    built("3", "2", "V", "S1");
    built("3", "3", "V", "S1");
    for (const ItemRef &unit : {ItemRef{"B", "A", "", "S2"}, ItemRef{"U", "A", "", "S1"}}) {
        // With a million levels allowed, the depth limit cannot be what ends the walk; the loop
        // itself has to be noticed.
        EXPECT_FALSE(mdlCrystalItemASB::BuildAsBuilt(1000000, unit, false, &view_)) << unit.ItemKey;
        EXPECT_EQ(last_box(), rw_cycle_message(unit.ItemKey == "B" ? "B" : "V", "A"));
    }
    // The rows of the last complete tree stay; one level reads no loop.
    EXPECT_EQ(work_table("SELECT Item_ID FROM R13_Item_ASB ORDER BY SEQ"), "K\n");
    EXPECT_TRUE(mdlCrystalItemASB::BuildAsBuilt(1, {"B", "A", "", "S2"}, false, &view_));
}

// Only children that stand more than once under the parent are listed: C has find numbers 10 and
// 20 and gives two rows, D has only 30 and gives none.
TEST_F(ItemReportsTest, FindNumbersOfARepeatedChildGiveOneRowEachAndTheEmptyReportItsMessage)
{
    item("T", "A", "20000101", "21000101", "7");
    // The last argument 2 comes out as a Null MAKE_BUY, whereas the where-used test gets P from 1
    // and M when the argument is left out.
    item("C", "A", "20000101", "21000101", "7", " ", "2");
    item("D", "A", "20000101", "21000101", "7");
    link("T", "A", "C", "10", "1");
    link("T", "A", "C", "20", "2");
    link("T", "A", "D", "30", "1");
    // The designator is stored for find number 20, so it may appear in the second row only, not in
    // each row of C.
    put("REF_DES_DEF", {{"PARENT_ITEM", "T"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "C"}, {"FIND_NO", "20"},
                        {"DESIGNATION_KEY", "R7"}, {"DESIGNATION_LOAD", "1"}});
    ASSERT_TRUE(mdlCrystalItemFN::RunFindNumber(9, 0, {"T", "A", "", ""}, 20250101, false, {}, true, &view_));
    EXPECT_EQ(work_table("SELECT seq, Level, TRIM(Find_No), Item_ID, Quantity, MAKE_BUY, Reference_Designation "
                         "FROM R14_Item_FN ORDER BY seq"),
              "1|1|10|C|1.0|~|\n2|1|20|C|2.0|~|R7 \n");
    EXPECT_EQ(view_.text("txtRun", 0), "Write Item: 2 of 2");
    // D alone: no repeated child, an emptied table and the message in formula 11.
    EXPECT_FALSE(mdlCrystalItemFN::RunFindNumber(9, 0, {"D", "A", "", ""}, 20250101, false, {}, true, &view_));
    EXPECT_EQ(work_table("SELECT COUNT(*) FROM R14_Item_FN"), "0\n");
    std::vector<std::string> texts;
    // The message is handed in by the caller; ReadFNSetup puts it at index 11 of the header texts.
    mdlCrystalItemFN::ReadFNSetup(view_, texts, mdlCrystalItemFN::NoRepeatMessage("D", "A"));
    ASSERT_EQ(texts.size(), 24U);
    EXPECT_EQ(texts[11], "No more than one find number was found for all Children Items of Parent D - A.");
    const std::string text = print_pdf("itemfn.rpt", texts, "find_number");
    EXPECT_NE(text.find("Children Items of Parent D - A."), std::string::npos) << text;
}

// C stands twice under T and twice under itself, so the rule that drops single children never cuts
// the loop short.
TEST_F(ItemReportsTest, FindNumbersOfAChildRepeatedBelowItselfStopWithoutTheEmptyReport)
{
    item("T", "A", "20000101", "21000101", "7");
    item("C", "A", "20000101", "21000101", "7");
    link("T", "A", "C", "10", "1");
    link("T", "A", "C", "20", "1");
    link("C", "A", "C", "10", "1");
    link("C", "A", "C", "20", "1");
    // Here the run goes through the object the dispatcher uses, which takes the date as text,
    // "2025-01-01", where RunFindNumber takes the number 20250101.
    RwObjectRun run(view_);
    run.item = {"T", "A", "", ""};
    run.bom_date = "2025-01-01";
    run.levels = 255;
    EXPECT_FALSE(mdlCrystalItemFN::PrintFindNumber(run));
    // The explosion named C; no "no repeated child" message, and the
    // dispatcher prints nothing for a stopped run.
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(last_box(), rw_cycle_message("C", "A"));
    EXPECT_EQ(work_table("SELECT COUNT(*) FROM R14_Item_FN"), "0\n");
}

// Revisions of P are ordered by their dates and not by their names: 2 of March 2024, 3 of
// February, 1 of January. Q follows with its own group although its date is the oldest.
TEST_F(ItemReportsTest, WhereUsedListsParentRevisionsNewestFirstAndTheChoiceDropsEndedLinks)
{
    const int32_t today = 20250615;
    item("C", "A");
    item("P", "1", "20000101", "21000101", "7", "20240101");
    item("P", "2", "20000101", "21000101", "7", "20240301");
    item("P", "3", "20000101", "21000101", "0", "20240201", "1");
    item("Q", "A", "20000101", "21000101", "7", "20230101");
    link("P", "1", "C", "10", "1");
    // The quantity -2 is listed as 0.
    link("P", "2", "C", "10", "-2");
    link("P", "3", "C", "20", "1", "20000101", "20250615"); // ends today
    link("Q", "A", "C", "5", "1");
    ASSERT_TRUE(mdlCrystalItemWU::BuildWhereUsed("C", "A", 0, today));
    EXPECT_EQ(work_table("SELECT TRIM(ITEM_KEY), TRIM(REVISION), TRIM(CHILD_FIND_NO), QUANTITY, MAKE_BUY FROM R15_ItemWU_T "
                         "ORDER BY rowid"),
              "P|2|10|0.0|M\nP|3|20|1.0|P\nP|1|10|1.0|M\nQ|A|5|1.0|M\n");
    // Choice 1 drops the link of P 3, whose end date equals today, so the end day itself no longer
    // counts as in effect. Choice 0 above lists it.
    ASSERT_TRUE(mdlCrystalItemWU::BuildWhereUsed("C", "A", 1, today));
    EXPECT_EQ(work_table("SELECT TRIM(ITEM_KEY), TRIM(REVISION) FROM R15_ItemWU_T ORDER BY rowid"), "P|2\nP|1\nQ|A\n");
    mdlCrystalItemWU::SetWhereUsedQuery(1);
    EXPECT_EQ(work_table("SELECT TRIM(CHILD_FIND_NO) FROM R15_ItemWU"), "10\n10\n5\n");
    // No link: the no-data message and false.
    EXPECT_FALSE(mdlCrystalItemWU::BuildWhereUsed("P", "1", 0, today));
    EXPECT_EQ(last_box(), "NO Data On Selected Item: \r\nP Revision: 1\r\nfor Criteria Selected");
    // The rows of C are built again so that the print does not rest on what the run for P left
    // behind.
    ASSERT_TRUE(mdlCrystalItemWU::BuildWhereUsed("C", "A", 0, today));
    mdlCrystalItemWU::SetWhereUsedQuery(0);
    std::vector<std::string> texts;
    view_.set("txtItemDetailPL(0)", "C");
    mdlCrystalItemWU::ReadWUSetup(view_, texts);
    ASSERT_EQ(texts.size(), 15U);
    const std::string text = print_pdf("itemwu.rpt", texts, "where_used");
    EXPECT_NE(text.find("Q"), std::string::npos) << text;
    EXPECT_NE(text.find("Item: C"), std::string::npos) << text;
}

TEST_F(ItemReportsTest, WhereUsedInModeSixTakesTheSiteLinkColumnsWhereTheLinkTableHasThem)
{
    item("C", "A");
    item("P", "1", "20000101", "21000101", "7", "20240101");
    item("Q", "A", "20000101", "21000101", "7", "20230101");
    link("P", "1", "C", "10");
    link("Q", "A", "C", "5");
    // This object lives to the end of the test, so both builds run in mode 6.
    CustomizeMode mode(6);
    const char *rows = "SELECT TRIM(ITEM_KEY), TRIM(CHILD_FIND_NO), VJ_BALLOON_NO, VJ_ASSEMBLY FROM R15_ItemWU_T "
                       "ORDER BY rowid";
    // The product schema's links: the rows as in the other modes, the columns empty.
    ASSERT_TRUE(mdlCrystalItemWU::BuildWhereUsed("C", "A", 0, 20250101));
    // The columns are empty texts here and not Null, which would show as a tilde.
    EXPECT_EQ(work_table(rows), "P|10||\nQ|5||\n");
    // The columns are added between two builds of the same test, so the second build must look at
    // the link table again; an answer remembered from the first would leave them empty.
    add_site_link_columns();
    site_link("P", "C", "4", "S", "p");
    site_link("Q", "C", "2", "R", "q");
    ASSERT_TRUE(mdlCrystalItemWU::BuildWhereUsed("C", "A", 0, 20250101));
    EXPECT_EQ(work_table(rows), "P|10|4|S\nQ|5|2|R\n");
    mdlCrystalItemWU::SetWhereUsedQuery(1);
    // The work table holds P before Q, yet choice 1 lists Q first; in these rows Q has the lower
    // balloon number, 2 against 4.
    EXPECT_EQ(work_table("SELECT TRIM(ITEM_KEY) FROM R15_ItemWU"), "Q\nP\n");
    // The choice lasts beyond the call that sets it, so it is put back to 0.
    mdlCrystalItemWU::SetWhereUsedQuery(0);
}

// Item C has two history rows: revision A with status 1 and revision 1 with status 2. The parent P
// also has a revision 1, so a lookup by the parent's revision would give Held in one row; both
// rows must say Sent, the status of C revision A.
TEST_F(ItemReportsTest, WhereUsedTransferStatusIsTheReportedRevisionsOwn)
{
    rw().ZuvVersion = 513;
    // The status code is the end of the key: status 1 finds UNCH_TRANS_STS1 and its text Sent.
    rw().UdcTypes["UNCH_TRANS_STS1"].ShortDescr = "Sent";
    rw().UdcTypes["UNCH_TRANS_STS2"].ShortDescr = "Held";
    item("C", "A");
    item("P", "1");
    item("P", "2");
    link("P", "1", "C", "10");
    link("P", "2", "C", "10");
    put("ITM_TRNS_HIST", {{"ITEM_KEY", "C"}, {"REVISION", "A"}, {"STATUS", "1"}});
    put("ITM_TRNS_HIST", {{"ITEM_KEY", "C"}, {"REVISION", "1"}, {"STATUS", "2"}});
    ASSERT_TRUE(mdlCrystalItemWU::BuildWhereUsed("C", "A", 0, 20250101));
    EXPECT_EQ(work_table("SELECT ITEM_TRANS_TO_VESK FROM R15_ItemWU_T"), "Sent\nSent\n");
    rw().ZuvVersion = 512;
}

} // namespace
