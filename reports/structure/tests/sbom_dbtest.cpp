// sbom_dbtest.cpp - the summarised BOM on both engines: totals along the
// paths times the factor, find-number lists, weight and cost texts, the
// item details, and a structure that contains itself.
#include "reports/structure/sbom.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "reports/caches.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <tuple>


// Builds small structures, runs the summarised BOM over them and compares the work tables and
// printed texts with literal results. The report has one row per item below the top, with the
// quantities of every path to that item added up. RunSBOM writes these rows to R11_Item_SBOM;
// SetSBOMQuery then numbers them in Counter and sets up R11_Item_SBOM_Q, so it follows the run.
// ReadSBOMSetup fills the header and heading texts a template prints. Modes kept in rw() are
// shared state, so tests that change CustomizeCode or ZuvVersion set them back at the end.
class SbomTest : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        if (HasFatalFailure())
            return;
        request_.item = {"A", "1", "", ""};
        request_.bomDate = 20250101;
        request_.view = &view_;
    }
    SbomRequest request_;
    RwMemoryPanelView view_;
};

TEST_F(SbomTest, TotalsMultiplyAlongThePathAndByTheFactor)
{
    for (const char *k : {"A", "B", "C", "N", "Z"})
        item(k, "1");
    // W is stored directly because item() sets neither weight nor cost. Two B with three W each
    // give 6, so the weight is 6 times 0.25 = 1.50 and the cost 6 times 1000.5 = 6,003.00. Item
    // type 2 leaves its make/buy text empty, while the others get M.
    put("ITEM", {{"ITEM_KEY", "W"}, {"REVISION", "1"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "21000101"},
                 {"ITEM_NAME", "Weighed"}, {"WEIGHT", "0.25"}, {"COST", "1000.5"}, {"ITEM_TYPE", "2"}});
    link("A", "1", "B", "10", "2");
    link("A", "1", "C", "2", "1");
    // Gives C a second path: 1 directly plus 2 times 3 through B makes 7. Its find numbers are 2
    // and 10, listed as text with 10 first.
    link("B", "1", "C", "10", "3");
    link("A", "1", "N", "5", "-1"); // a negative quantity counts 0, also below it
    link("N", "1", "Z", "15", "4");
    link("B", "1", "W", "7", "3");
    // Column 18 makes the run fill Find_No. The later run with the columns cleared leaves that
    // text empty.
    request_.columns.chosen = {{18, "Find numbers"}};
    ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_));
    mdlCrystalItemSBOM::SetSBOMQuery(1, 1, request_.columns);
    EXPECT_EQ(work_table("SELECT Item_Key, R11_Item_SBOM_Q.TotalQuantity, R11_Item_SBOM.Find_No, R11_Item_SBOM_Q.MAKE_BUY, R11_Item_SBOM.Weight, R11_Item_SBOM.COST, R11_Item_SBOM_Q.Counter"
                    " FROM R11_Item_SBOM_Q JOIN R11_Item_SBOM USING (Item_Key)"),
              "B|2.0|10|M|~|~|1\n"
              "C|7.0|10, 2|M|~|~|2\n"
              "N|0.0|5|M|~|~|3\n"
              "W|6.0|7||1.50|6,003.00|4\n"
              "Z|0.0|15|M|~|~|5\n");
    // The five are B, C, N, W and Z; the top item A is not counted.
    EXPECT_EQ(view_.text("txtRun", 0), "Write Item: 5 of 5");
    // The factor multiplies the finished totals: B goes from 2 to 20 and C from 7 to 70.
    request_.factor = 10;
    request_.columns.chosen.clear();
    ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_));
    EXPECT_EQ(work_table("SELECT Item_Key, TotalQuantity, Find_No FROM R11_Item_SBOM WHERE Item_Key IN ('B', 'C')"
                    " ORDER BY Item_Key"),
              "B|20.0|\nC|70.0|\n");
    // Make only, by make/buy then key: the others are not numbered and not returned.
    mdlCrystalItemSBOM::SetSBOMQuery(2, 2, request_.columns);
    EXPECT_EQ(work_table("SELECT Counter, Item_Key, oc0, ocd7 FROM R11_Item_SBOM_Q"), "1|B||\n2|C||\n3|N||\n4|Z||\n");
    // W is left out of the make-only query, and its Counter is NULL rather than a number kept from
    // an earlier query.
    EXPECT_EQ(work_table("SELECT Counter FROM R11_Item_SBOM WHERE Item_Key = 'W'"), "~\n");
    // The base table keeps each place of use. C stands there twice, under A and under B, which
    // gives 6 rows for 5 items.
    EXPECT_EQ(work_table("SELECT count(*) FROM R11_Item_SBOM_Base"), "6\n");
}

TEST_F(SbomTest, FindNumberListsHoldEachWholeNumberOnceInTextOrder)
{
    // Starts with one default row, so the rows under test begin at index 1.
    StructureRows rows(1);
    // P gets a repeated 10 and a blank, Q gets 5 and 15. The second pair matters because 5 is part
    // of the text 15: once 15 is in the list, a plain substring search would take 5 as already
    // present.
    for (const char *f : {"10", "2", "10", " ", "5", "15"}) {
        StructureRow r;
        r.ChildItem = std::string(f) == "5" || std::string(f) == "15" ? "Q" : "P";
        r.FindNo = f;
        rows.push_back(r);
    }
    const std::vector<std::string> lists = mdlCrystalItemSBOM::BuildFindNoLists(rows);
    std::vector<std::string> given;
    // Empty entries are skipped, so the test fixes the content and order of the lists but not the
    // index at which each is stored.
    for (const std::string &l : lists)
        if (!l.empty())
            given.push_back(l);
    // The blank and the second 10 are gone, and the order is that of text, not of numbers: 10
    // before 2, 15 before 5.
    EXPECT_EQ(given, (std::vector<std::string>{"10, 2", "15, 5"}));
}

TEST_F(SbomTest, KeywordsOfEachItemGroupedByClassWithEitherCode)
{
    // The key is KEYWORD_CLASS followed by the class value of the keyword, so class 1 is shown as
    // Alpha and class 2 as Beta.
    rw().UdcTypes["KEYWORD_CLASS1"].ShortDescr = "Alpha";
    rw().UdcTypes["KEYWORD_CLASS2"].ShortDescr = "Beta";
    for (const auto &[k, c] : std::vector<std::pair<std::string, std::string>>{{"B1", "2"}, {"A2", "1"}, {"A1", "1"}})
        put("KEY_GLOSS", {{"KEYWORD", k}, {"KEYWORD_CLASS", c}});
    // Stored in the reverse of the expected order, so the sorting by class and keyword has to come
    // from the report.
    for (const auto &[i, k] : std::vector<std::pair<std::string, std::string>>{{"B", "B1"}, {"B", "A2"}, {"B", "A1"}})
        put("ITEM_KEYWORD", {{"ITEM_KEY", i}, {"KEYWORD", k}});
    for (const char *k : {"A", "B", "C"})
        item(k, "1");
    link("A", "1", "B", "10");
    link("A", "1", "C", "20");
    // Line breaks shown as "/".
    const char *columns = "SELECT Item_Key, replace(KEYWORD, char(13) || char(10), '/'),"
                          " replace(KEYWORD_DESCR, char(13) || char(10), '/') FROM R11_Item_SBOM ORDER BY Item_Key";
    for (const int32_t code : {19, 20}) {
        request_.columns.chosen = {{code, "Keywords"}};
        ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_));
        // Both texts have the same number of lines and can be printed side by side. Alpha stands
        // beside A1, an empty line beside A2, a dash line separates the classes in both, and Beta
        // stands beside B1. C has no keywords and gets empty texts.
        EXPECT_EQ(work_table(columns), "B|A1/A2/----------/B1|Alpha//----------/Beta\nC||\n") << code;
    }
    request_.columns.chosen = {{18, "Find numbers"}};
    ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_));
    // With neither code chosen the columns stay NULL, unlike the empty text C got above, where
    // keywords were asked for and none found.
    EXPECT_EQ(work_table(columns), "B|~|~\nC|~|~\n");
    rw().UdcTypes.clear();
}

TEST_F(SbomTest, AStructureThatContainsItselfIsNamedAndNotBuilt)
{
    item("A", "1");
    item("B", "1");
    link("A", "1", "B", "1", "2");
    link("B", "1", "A", "1", "1");
    // ErrorTrapping is off here, yet the loop is reported by a message box and a false result, not
    // by an exception.
    EXPECT_FALSE(mdlCrystalItemSBOM::RunSBOM(request_));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find("item A revision 1"), std::string::npos) << ui_.boxes[0].text;
    EXPECT_EQ(work_table("SELECT count(*) FROM R11_Item_SBOM"), "0\n");
}

TEST_F(SbomTest, OptionalColumnsFillTheirSlotsAndNameColumnsOfTheWorkTables)
{
    ASSERT_TRUE(mdlAccesDbUtil::OpenGlobalDb());
    ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
    // Every field of the optional columns (of this report, the indented BOM
    // and the MRI) names a column of a work table.
    const std::pair<int16_t, std::vector<int>> lists[] = {
        {30, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {20, {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16}},
        {22, {4, 5, 12, 13, 14, 15, 16}}};
    for (const auto &[list, codes] : lists)
        for (const int code : codes) {
            const std::string field = mdlAccesDbUtil::GetComboListField(list, code);
            const auto dot = field.find('.');
            // A field has to read table.column. Without a dot, dot + 1 would wrap to 0 and the
            // whole text would be taken as the column name.
            ASSERT_NE(dot, std::string::npos) << list << " " << code << " " << field;
            EXPECT_EQ(work_table("SELECT count(*) FROM pragma_table_info('" + field.substr(0, dot) +
                                 "') WHERE lower(name) = lower('" + field.substr(dot + 1) + "')"),
                      "1\n")
                << list << " " << code << " " << field;
        }
    item("A", "1");
    item("B", "1");
    link("A", "1", "B", "1", "2");
    put("ITM_VND_MNF", {{"ITEM_KEY", "B"}, {"VENDOR_ID", "V1"}});
    // A second vendor for the same item, so that B has to appear once per vendor in the query.
    put("ITM_VND_MNF", {{"ZZ_ID", "2"}, {"ITEM_KEY", "B"}, {"VENDOR_ID", "V2"}});
    request_.columns.chosen = {{1, "Weight"}, {3, "Vendor"}, {18, "Find numbers"}};
    ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_));
    mdlCrystalItemSBOM::SetSBOMQuery(1, 1, request_.columns);
    // Each chosen column takes the next position, and a position has two fields, oc and ocd, of
    // which one is used. Weight lands in oc0, NULL as B has none, the vendor in ocd1 and the find
    // number in oc2. Positions not chosen are empty text. Sorting by ocd1 fixes the order of the
    // two B rows.
    EXPECT_EQ(work_table("SELECT Item_Key, oc0, ocd0, oc1, rtrim(ocd1), oc2, ocd2, oc3, ocd7 FROM R11_Item_SBOM_Q ORDER BY ocd1"),
              "B|~|||V1|1|||\nB|~|||V2|1|||\n");
    std::vector<std::string> texts(28);
    mdlCrystalItemSBOM::ReadSBOMSetup(view_, request_.columns, false, texts);
    EXPECT_EQ(texts[0], " ");
    // The headings start at slot 20 in the order of choice and are in capitals, so Weight becomes
    // WEIGHT. Three columns were chosen, so slot 23, the fourth heading, stays empty.
    EXPECT_EQ(texts[20], "WEIGHT");
    EXPECT_EQ(texts[21], "VENDOR");
    EXPECT_EQ(texts[23], "");
}

TEST_F(SbomTest, TheTemplatePrintsEveryItemWithItsTotalToAPdfFile)
{
    for (const char *k : {"A", "B", "C"})
        item(k, "1");
    link("A", "1", "B", "10", "2");
    link("A", "1", "C", "2", "1");
    link("B", "1", "C", "10", "3");
    ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_));
    mdlCrystalItemSBOM::SetSBOMQuery(1, 1, request_.columns);
    std::vector<std::string> texts(28);
    view_.set("txtItemDetailPL(0)", "A");
    view_.set("txtSetupItemSBOM(9)", "1");
    mdlCrystalItemSBOM::ReadSBOMSetup(view_, request_.columns, false, texts);
    const std::string text = print_pdf("itemsb4.rpt", texts, "reports-summarized-bom");
    // The 7 is the total of C over both of its paths, 1 + 2 times 3.
    for (const char *seen : {"Item: A", "Name of B", "Name of C", "7"})
        EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
}

// The templates of the second language and of customer variants 2 and 4
// print every row with the columns their mode adds, and their headings.
TEST_F(SbomTest, TheLanguageAndCustomerTemplatesPrintEveryItem)
{
    // The top item gets its own reference and search key texts because the mode 2 template prints
    // them in the header, not in a row.
    put("ITEM", {{"ITEM_KEY", "A"}, {"REVISION", "1"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "21000101"},
                 {"STATUS", "1"}, {"ITEM_TYPE", "0"}, {"ENG_ITEM_REF", "Top ref"}, {"SEARCH_KEY2", "Top key"}});
    // Every field has its own prefix followed by the item key, so a text found in the PDF tells
    // which column and which item it came from.
    for (const char *k : {"B", "C"})
        put("ITEM", {{"ITEM_KEY", k}, {"REVISION", "1"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "21000101"},
                     {"STATUS", "1"}, {"ITEM_TYPE", "0"}, {"ITEM_NAME", std::string("Name of ") + k},
                     {"ENG_ITEM_REF", std::string("ER-") + k}, {"SEARCH_KEY1", std::string("SKA-") + k},
                     {"SEARCH_KEY2", std::string("SKB-") + k}, {"STRING5", std::string("S5-") + k}});
    link("A", "1", "B", "10", "2");
    link("A", "1", "C", "2", "1");
    link("B", "1", "C", "10", "3");
    const struct Case {
        int mode;
        bool secondLanguage;
        const char *name;
        std::vector<std::string> seen;
    } cases[] = {
        {0, true, "itemsb_h.rpt", {"Item: A", "Name of B", "Name of C", "7"}},
        {0, true, "l_itemsb_h.rpt", {"Item: A", "Name of B", "Name of C", "7"}},
        {2, false, "itemsbqn.rpt", {"Item: A", "Name of B", "7", "ER-B", "ER-C", "SKB-B", "SKB-C", "Eng. ref: Top ref",
                                    "Search key 2: Top key"}},
        {4, false, "itemsb_wv.rpt", {"Item: A", "B", "C", "7", "S5-B", "S5-C", "SKA-B", "SKA-C", "String 5"}},
    };
    for (const Case &c : cases) {
        // Set ahead of the run, so that the build, the stored query, the header texts and the
        // template all work in the same mode.
        rw().CustomizeCode = c.mode;
        ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_)) << c.name;
        mdlCrystalItemSBOM::SetSBOMQuery(1, 1, request_.columns);
        std::vector<std::string> texts(28);
        view_.set("txtItemDetailPL(0)", "A");
        view_.set("txtItemDetailPL(2)", "1");
        view_.set("txtSetupItemSBOM(9)", "1");
        mdlCrystalItemSBOM::ReadSBOMSetup(view_, request_.columns, c.secondLanguage, texts);
        const std::string text = print_pdf(c.name, texts, std::string("reports-summarized-bom-") + c.name);
        for (const std::string &seen : c.seen)
            EXPECT_NE(text.find(seen), std::string::npos) << c.name << ": " << seen << "\n" << text;
    }
    rw().CustomizeCode = 0;
}

TEST_F(SbomTest, CounterNumbersMoreRowsThanASixteenBitNumberHolds)
{
    // Writes 40000 rows straight into the work table, since only the numbering is under test. The
    // keys are padded to five digits, so their text order equals the order of i.
    ASSERT_TRUE(rw().LocalDb->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)"
                                   " INSERT INTO R11_Item_SBOM (Item_Key, MAKE_BUY) SELECT printf('K%05d', i), 'M' FROM n"))
        << rw().LocalDb->error();
    mdlCrystalItemSBOM::SetSBOMQuery(1, 2, {});
    EXPECT_EQ(work_table("SELECT count(*), max(Counter), min(Counter) FROM R11_Item_SBOM_Q"), "40000|40000|1\n");
    // 32768 is the first value beyond a signed 16-bit number. Row i has key K plus i, so Counter
    // 32768 must belong to K32768.
    EXPECT_EQ(work_table("SELECT Item_Key FROM R11_Item_SBOM WHERE Counter = 32768"), "K32768\n");
}

TEST_F(SbomTest, TheScrambledConfigurationAddsTheTransferStatusToTheHeader)
{
    // The fixture's connect() list does not include this table, so it is created here from the
    // schema catalog.
    exec(SCHEMA_CreateTableText(*SCHEMA_FindTable("ZZ_UDCDTYPE")));
    put("ITM_TRNS_HIST", {{"ITEM_KEY", "A"}, {"REVISION", "1"}, {"STATUS", "2"}});
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "UNCH_TRANS_STS"}, {"VALUE_ID", "2"}, {"SHORT_DESCR", "Sent"}});
    // Comes after the row is stored, because the loaded list is what turns status 2 into Sent.
    ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
    const int16_t saved = rw().ZuvVersion;
    // The plain configuration leaves the text empty; the scrambled one shows
    // the status, or "no" for a revision without a transfer.
    for (const auto &[version, revision, expected] :
         {std::tuple{int16_t{512}, "1", ""}, std::tuple{int16_t{513}, "1", "Sent"}, std::tuple{int16_t{513}, "2", "no"}}) {
        rw().ZuvVersion = version;
        view_.set("txtItemDetailPL(0)", "A");
        view_.set("txtItemDetailPL(2)", revision);
        std::vector<std::string> texts(28);
        mdlCrystalItemSBOM::ReadSBOMSetup(view_, {}, false, texts);
        EXPECT_EQ(rw_trim(texts[13]), expected) << version << " " << revision;
    }
    rw().ZuvVersion = saved;
}

TEST_F(SbomTest, AFactorBeyondAWholeNumberIsAnOverflowAndBuildsNothing)
{
    item("A", "1");
    item("B", "1");
    link("A", "1", "B", "10", "2");
    // Leaves B with a total of 2, against which the refused factors below are checked.
    ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_));
    view_.set("txtItemDetailPL(0)", "A");
    view_.set("txtItemDetailPL(2)", "1");
    RwObjectRun run(view_);
    run.item = {"A", "1", "", ""};
    run.bom_date = "2025-01-01";
    run.formulas.assign(28, std::string());
    // 3000000000 would wrap to a negative factor; the earlier run's rows stay.
    for (const auto &[factor, number] : {std::pair{"3000000000", 6}, std::pair{"2x", 13}}) {
        view_.set("txtSetupItemSBOM(9)", factor);
        try {
            (void)mdlCrystalItemSBOM::PrintSBOM(run);
            ADD_FAILURE() << factor << " was taken";
        } catch (const RwBuildError &e) {
            // A number too large for the factor ends in error 6, a text that is not a number in
            // error 13.
            EXPECT_EQ(e.number, number) << factor << ": " << e.what();
        }
        // The factor has to be checked before the work table is emptied; otherwise a refused print
        // would destroy these rows.
        EXPECT_EQ(work_table("SELECT Item_Key, TotalQuantity FROM R11_Item_SBOM"), "B|2.0\n") << factor;
    }
    // The largest 32-bit factor is still accepted. Twice that is 4294967294, which no longer fits
    // 32 bits, so the total has to be held in a wider type than the factor.
    view_.set("txtSetupItemSBOM(9)", "2147483647");
    ASSERT_TRUE(mdlCrystalItemSBOM::PrintSBOM(run));
    EXPECT_EQ(work_table("SELECT Item_Key, TotalQuantity FROM R11_Item_SBOM"), "B|4294967294.0\n");
}
