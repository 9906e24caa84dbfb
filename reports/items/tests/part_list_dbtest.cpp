// part_list_dbtest.cpp - the parts-list builder, its stages and stored
// queries, and the keyword text, over product data on both engines.
#include "reports/items/history.h"
#include "reports/items/item_reports.h"
#include "reports/items/part_list.h"
#include "reports/items/part_list_queries.h"
#include "reports/items/part_list_stages.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/panel_view.h"
#include "reports/printers.h"
#include "reports/report_run.h"
#include "reports/product_query.h"
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/select_test.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"
#include "testsupport/scratch_db.h"

#include <map>
#include <memory>
#include <tuple>

using mdlCrystalItem::BuildPartList;
using mdlCrystalItem::PartListArgs;

namespace {

// Runs the parts-list builder, its later stages, the stored queries and the printed reports
// against a small product database and compares the results with expected text. join_rows turns a
// result into one string, columns parted by | and NULL shown as ~, so one comparison covers rows,
// order and the difference between NULL and empty. Tests start from the items that fill() puts in,
// add rows of their own and build; many then store a query over the tables just built and read or
// print it. That order matters: a stored query shows what the last build left behind.
std::string join_rows(const RwRows &rows)
{
    std::string out;
    for (const auto &r : rows.rows) {
        for (std::size_t c = 0; c < r.size(); ++c)
            out += (c ? "|" : "") + (r[c] ? *r[c] : std::string("~"));
        out += "\n";
    }
    return out;
}

} // namespace

// Gives each test the product tables, the loaded type descriptions and an open local database. The
// report host and the printer are made when a test first prints.
class PartListTest : public RwProductFixture {
protected:
    void SetUp() override
    {
        RwFixture::SetUp();
        // A failed ASSERT in a called function ends that function alone, so without this test the
        // set-up would go on after its base had failed.
        if (HasFatalFailure())
            return;
        connect({"ITEM", "ITEM_PS_DEF", "ITEM_DOC", "DOC", "REF_DES_DEF", "ALTR_GLOBAL", "ALTR_LCL_DEF", "SRL_EFFCT_DEF",
                 "ITM_VND_MNF", "VENDORS", "ITEM_KEYWORD", "DOC_KEYWORD", "KEY_GLOSS", "ZZ_UDCDTYPE", "PROJ_CONFIG",
                 "CHECK_ITEM", "CHECK_DOC", "EO", "ITM_TRNS_HIST"});
        if (HasFatalFailure())
            return;
        rw().IntfUserName = "u";
        rw().IntfProjectId = "P";
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        // The rows come before LoadUdcTypes, which takes up the ZZ_UDCDTYPE rows that fill()
        // writes. The other way round, status 7 would have no description Released.
        fill();
        ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
    }
    void TearDown() override
    {
        // A test that did not print has no host. Where there is one, its reports are closed and
        // the PDF printers removed before the base class takes down the rest.
        if (host_) {
            host_->close_all();
            rw_clear_pdf_printers();
        }
        host_.reset();
        RwProductFixture::TearDown();
    }

    // Puts in one revision, effective from 20000101 to 2147483647, which the extended BOM shows as
    // Forever. The stamp becomes ZZ_SYSTIME, by which the newest of several revisions is found,
    // and the default status 7 reads Released in the expected rows.
    void item(const std::string &key, const std::string &rev, const std::string &stamp, const std::string &status = "7",
              const std::string &type = "1")
    {
        put("ITEM", {{"ITEM_KEY", key}, {"REVISION", rev}, {"DATE_EFF_FROM", "20000101"},
                     {"DATE_EFF_THRU", "2147483647"}, {"STATUS", status}, {"ZZ_SYSTIME", stamp},
                     {"ITEM_NAME", "Name of " + key}, {"ITEM_TYPE", type}, {"SEARCH_KEY1", "SK-" + key}});
    }
    // The link names a child item but no child revision, so C1 with its two revisions turns into
    // two lines when all revisions are kept.
    void link(const std::string &parent, const std::string &rev, const std::string &child, const std::string &find,
              const std::string &qty)
    {
        put("ITEM_PS_DEF", {{"PARENT_ITEM", parent}, {"PARENT_REVISION", rev}, {"CHILD_ITEM", child},
                            {"FIND_NO", find}, {"QUANTITY", qty}, {"DATE_EFF_FROM", "20000101"},
                            {"DATE_EFF_THRU", "2147483647"}});
    }
    // The fixture item A/1: C1 in two revisions, C2 with quantity -1 and two
    // master documents, C3 with designators R1 to R4 and R10; a document D/1
    // linked to A/1 and A/2.
    void fill()
    {
        // A/2 carries the later stamp, which makes it the latest parent revision in the document
        // parts list. Its one child C4 then tells which parent was chosen.
        item("A", "1", "200101010000", "7", "0");
        item("A", "2", "200201010000", "7", "0");
        item("C1", "1", "200101010000");
        item("C1", "2", "200301010000");
        item("C2", "1", "200101010000");
        item("C3", "1", "200101010000");
        item("C4", "1", "200101010000");
        link("A", "1", "C1", "10", "2");
        link("A", "1", "C2", "20", "-1");
        link("A", "1", "C3", "30", "5");
        link("A", "2", "C4", "10", "1");
        // C2 gets two documents of type 5, the type args() asks for, and C3 gets one. That gives
        // the three cases of DOC_KEY: * for several, the key itself for one, NULL for none.
        for (const char *doc : {"M1", "M2"}) {
            put("DOC", {{"DOC_KEY", doc}, {"REVISION", "1"}, {"DOC_TYPE", "5"}});
            put("ITEM_DOC", {{"ITEM_KEY", "C2"}, {"ITEM_REVISION", "1"}, {"DOC_KEY", doc}, {"DOC_REVISION", "1"}});
        }
        put("DOC", {{"DOC_KEY", "M3"}, {"REVISION", "1"}, {"DOC_TYPE", "5"}});
        put("ITEM_DOC", {{"ITEM_KEY", "C3"}, {"ITEM_REVISION", "1"}, {"DOC_KEY", "M3"}, {"DOC_REVISION", "1"}});
        for (const char *rev : {"1", "2"})
            put("ITEM_DOC", {{"ITEM_KEY", "A"}, {"ITEM_REVISION", rev}, {"DOC_KEY", "D"}, {"DOC_REVISION", "1"}});
        // Stored out of order, one with blanks around it.
        for (const char *d : {"R10", "R3", " R1 ", "R4", "R2"})
            put("REF_DES_DEF", {{"PARENT_ITEM", "A"}, {"PARENT_REVISION", "1"}, {"CHILD_ITEM", "C3"},
                                {"FIND_NO", "30"}, {"DESIGNATION_KEY", d}, {"DESIGNATION_SIDE", "1"},
                                {"QUANTITY", std::string(d) == "R4" ? "-2" : "1"}});
        put("ZZ_UDCDTYPE", {{"TYPE_NAME", "UNCH_UP/DOWN"}, {"VALUE_ID", "1"}, {"SHORT_DESCR", "TOP"}});
        put("ZZ_UDCDTYPE", {{"TYPE_NAME", "UNCH_STATUS"}, {"VALUE_ID", "7"}, {"SHORT_DESCR", "Released"}});
        put("ZZ_UDCDTYPE", {{"TYPE_NAME", "KEYWORD_CLASS"}, {"VALUE_ID", "1"}, {"SHORT_DESCR", "Alpha"}});
        put("ZZ_UDCDTYPE", {{"TYPE_NAME", "KEYWORD_CLASS"}, {"VALUE_ID", "2"}, {"SHORT_DESCR", "Beta"}});
        for (const char *alt : {"G2", "G1"})
            put("ALTR_GLOBAL", {{"ITEM_KEY", "C1"}, {"ALTERNATE_ITEM", alt}});
        put("ALTR_LCL_DEF", {{"PARENT_ITEM", "A"}, {"PARENT_REVISION", "1"}, {"CHILD_ITEM", "C2"}, {"FIND_NO", "20"},
                             {"ALTERNATE_ITEM", "L1"}});
        for (const char *from : {"1", "50"})
            put("SRL_EFFCT_DEF", {{"PARENT_ITEM", "A"}, {"PARENT_REVISION", "1"}, {"CHILD_ITEM", "C1"},
                                  {"FIND_NO", "10"}, {"SERIAL_FROM", from}, {"SERIAL_THRU", "99"}, {"END_ITEM", "E"}});
        put("VENDORS", {{"FIRM_ID", "V1"}, {"DESCRIPTION", "Vendor one"}});
        put("ITM_VND_MNF", {{"ITEM_KEY", "C1"}, {"VENDOR_ID", "V1"}, {"MANUF_ID", "M"}});
        // V9 has no row in VENDORS, the case in which a supplier has to appear without a
        // description.
        put("ITM_VND_MNF", {{"ITEM_KEY", "C1"}, {"VENDOR_ID", "V9"}, {"MANUF_ID", "M"}});
    }

    RwRows local(const std::string &sql)
    {
        RwRows rows;
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. A
        // failed query gives empty rows, so a test that expects an empty table still fails through
        // this line.
        EXPECT_TRUE(rw().LocalDb->query(sql, {}, &rows)) << sql << " " << rw().LocalDb->error();
        return rows;
    }
    std::string table(const std::string &sql) { return join_rows(local(sql)); }

    // Runs a template to the PDF printer "PDF Test"; the text of its job file
    // ("" when the run failed). Page 1 goes to VPDM_KIT_SHOTS when set.
    std::string print_pdf(const std::string &name, const std::vector<std::string> &formulas)
    {
        start_printer();
        if (!mdlCrystalUtil::RunReport(host_.get(), name, "", formulas, 0, {}, false))
            return {};
        // The number in the file name counts the finished jobs of this test, so it has to move in
        // step with the printer's own numbering. A failed run returns before it is raised.
        const std::string pdf = folder() + "/PDF Test-" + std::to_string(++jobs_) + ".pdf";
        if (const char *shots = std::getenv("VPDM_KIT_SHOTS"); shots && *shots)
            (void)std::system(("mkdir -p '" + std::string(shots) + "' && pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" +
                               shots + "/reports-" + name.substr(0, name.find('.')) + "' 2>/dev/null")
                                  .c_str());
        return rw_pdf_text(pdf);
    }
    void start_printer()
    {
        if (host_)
            return;
        rw_test_app();
        rw_add_pdf_printer("PDF Test", folder());
        host_ = std::make_unique<RwReportHost>();
        rw().PrintMode = 0;
        rw().PrinterDevice = "PDF Test";
    }

    // The base case of the tests: A/1 with master documents of type 5. WithEffectivity is on
    // throughout, yet serial ranges are written just when the effect mode is 1 as well.
    PartListArgs args(int16_t status_mode, int16_t option)
    {
        PartListArgs a;
        a.ObjectKey = "A";
        a.ObjectRevision = "1";
        a.StatusMode = status_mode;
        a.LinkOption = option;
        a.MasterDocType = 5;
        a.WithEffectivity = 1;
        a.WithSearchKey1 = 1;
        return a;
    }

    std::unique_ptr<RwReportHost> host_;
    int jobs_ = 0;
};

// Status mode 0 keeps both revisions of C1, so three links give four lines. The stored quantity -1
// of C2 is written as 0, its two master documents as *, and C1 without a document as NULL.
TEST_F(PartListTest, MainStageWritesEveryRevisionQuantityZeroAndMasterDocuments)
{
    ASSERT_TRUE(BuildPartList(args(0, 0)));
    EXPECT_EQ(table("SELECT CHILD_ITEM, REVISION, FIND_NO, QUANTITY, DOC_KEY, MAKE_BUY, STATUS_DESCR, SEARCH_KEY1"
                    " FROM R01_ItemPartList ORDER BY CHILD_ITEM, REVISION"),
              "C1|1|10|2|~|P|Released|SK-C1\n"
              "C1|2|10|2|~|P|Released|SK-C1\n"
              "C2|1|20|0|*|P|Released|SK-C2\n"
              "C3|1|30|5|M3|P|Released|SK-C3\n");
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    // Status modes 2 and up keep the newest revision of each link.
    ASSERT_TRUE(BuildPartList(args(2, 0)));
    EXPECT_EQ(table("SELECT CHILD_ITEM, REVISION FROM R01_ItemPartList ORDER BY CHILD_ITEM"), "C1|2\nC2|1\nC3|1\n");
}

// The transfer status column depends on ZuvVersion. Before 513 is set it is NULL in all rows; with
// it the history row of C1/1 gives Sent, and the items without a history row get an empty text,
// not NULL.
TEST_F(PartListTest, TransferStatusWithTheScrambledConfiguration)
{
    put("ITM_TRNS_HIST", {{"ITEM_KEY", "C1"}, {"REVISION", "1"}, {"STATUS", "2"}});
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "UNCH_TRANS_STS"}, {"VALUE_ID", "2"}, {"SHORT_DESCR", "Sent"}});
    // The types were loaded in SetUp, so the row just added is not known until they are loaded
    // again.
    ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
    ASSERT_TRUE(BuildPartList(args(0, 0)));
    EXPECT_EQ(table("SELECT DISTINCT ITEM_TRANS_TO_VESK FROM R01_ItemPartList"), "~\n");
    rw().ZuvVersion = 513;
    ASSERT_TRUE(BuildPartList(args(0, 0)));
    EXPECT_EQ(table("SELECT CHILD_ITEM, REVISION, ITEM_TRANS_TO_VESK FROM R01_ItemPartList ORDER BY 1, 2"),
              "C1|1|Sent\nC1|2|\nC2|1|\nC3|1|\n");
    std::vector<std::string> formulas(24);
    RwMemoryPanelView view;
    view.set("txtItemDetailPL(0)", "A");
    view.set("txtItemDetailPL(2)", "1");
    mdlCrystalItem::ReadItemSBOMESetup(view, &formulas);
    EXPECT_EQ(formulas[20], "no");
    EXPECT_EQ(formulas[12] + formulas[19] + formulas[21], "NONE");
}

// A date too short to be one is taken as today, when all four lines of A/1 are in effect. A text
// that is no date shows message 13, and the table is empty although the build before had filled
// it.
TEST_F(PartListTest, BomDatesShortMeansTodayAndNoDateRunsNothing)
{
    PartListArgs a = args(1, 0);
    a.BomDate = "12345";
    ASSERT_TRUE(BuildPartList(a));
    EXPECT_EQ(local("SELECT * FROM R01_ItemPartList").size(), 4u);
    a.BomDate = "not a date";
    EXPECT_FALSE(BuildPartList(a));
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(13));
    EXPECT_TRUE(local("SELECT * FROM R01_ItemPartList").empty());
}

// C1 is itself a child with no links below it. The build returns false with the message, and the
// work tables of the later stages are empty as well. An unknown source kind also returns false but
// shows nothing, which is why the boxes are cleared in between.
TEST_F(PartListTest, NoChildrenShowsTheNoDataMessage)
{
    PartListArgs a = args(0, 1);
    a.ObjectKey = "C1";
    EXPECT_FALSE(BuildPartList(a));
    EXPECT_EQ(bars(last_box()), "NO Data On Selected Item: |C1 Revision: 1|for Criteria Selected");
    for (const char *t : {"R01_ItemPartList", "R01_ItemPartListRefDes", "R01_ItemPartListRefDesBuild",
                          "R01_ItemPartListSerialEffect", "ITM_VND_MNF"})
        EXPECT_TRUE(local(std::string("SELECT * FROM ") + t).empty()) << t;
    a.SourceKind = "X";
    ui_.boxes.clear();
    EXPECT_FALSE(BuildPartList(a));
    EXPECT_TRUE(ui_.boxes.empty());
}

// The keys are stored as R10, R3, R1 in blanks, R4, R2. Trimmed and split into R and a number they
// come out with R10 last, where a sort by plain text would put it second. The quantity -2 of R4
// becomes 0.
TEST_F(PartListTest, DesignatorsSortNumericallyAndJoinIntoOneLine)
{
    ASSERT_TRUE(BuildPartList(args(0, 1)));
    EXPECT_EQ(table("SELECT DESIGNATION_KEY, Designation_Text, Designation_Number, QUANTITY, DESIGNATION_SIDE"
                    " FROM R01_ItemPartListRefDes ORDER BY Designation_Text, Designation_Number"),
              "R1|R|1|1|TOP\nR2|R|2|1|TOP\nR3|R|3|1|TOP\nR4|R|4|0|TOP\nR10|R|10|1|TOP\n");
    // W is 60: the list fits on one line.
    EXPECT_EQ(table("SELECT CHILD_ITEM, Designation_Line, Designation_List FROM R01_ItemPartListRefDesBuild"),
              "C3|1|R1 TOP, R2 TOP, R3 TOP, R4 TOP, R10 TOP\n");
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
}

TEST_F(PartListTest, LinesFollowTheDeclaredWidth)
{
    ASSERT_TRUE(rw().LocalDb->exec("DROP TABLE R01_ItemPartListRefDesBuild; CREATE TABLE R01_ItemPartListRefDesBuild"
                                   " (Designation_List VARCHAR(14), PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, REVISION,"
                                   " FIND_NO, Designation_Line)"));
    ASSERT_TRUE(BuildPartList(args(0, 1)));
    // "R1 TOP, R2 TOP" is exactly 14 long: one line.
    EXPECT_EQ(table("SELECT Designation_Line, Designation_List FROM R01_ItemPartListRefDesBuild ORDER BY 1"),
              "1|R1 TOP, R2 TOP\n2|R3 TOP, R4 TOP\n3|R10 TOP\n");
    // An entry longer than the width stands alone, with no empty line.
    EXPECT_EQ(rw_join_lines({"A", "LONGER THAN FOUR", "B"}, 4),
              (std::vector<std::string>{"A", "LONGER THAN FOUR", "B"}));
    // Here the overlong entry comes first, the case in which an empty line could slip in ahead of
    // it.
    EXPECT_EQ(rw_join_lines({"LONGER THAN FOUR", "B"}, 4), (std::vector<std::string>{"LONGER THAN FOUR", "B"}));
}

// C1 has global alternates and gives one line for each of its revisions, both from the same sorted
// list although G2 was stored first. C2 and C3 have none and give no row. The build with option 7
// then leaves the one local alternate, which belongs to the link from A/1 to C2 at find number 20.
TEST_F(PartListTest, GlobalAndLocalAlternates)
{
    ASSERT_TRUE(BuildPartList(args(0, 4)));
    EXPECT_EQ(table("SELECT CHILD_ITEM, REVISION, Designation_List FROM R01_ItemPartListRefDesBuild ORDER BY 2"),
              "C1|1|G1, G2\nC1|2|G1, G2\n");
    ASSERT_TRUE(BuildPartList(args(0, 7)));
    EXPECT_EQ(table("SELECT CHILD_ITEM, Designation_List FROM R01_ItemPartListRefDesBuild"), "C2|L1\n");
    EXPECT_TRUE(local("SELECT * FROM R01_ItemPartListRefDes").empty());
}

TEST_F(PartListTest, SerialRangesSuppliersAndParentDates)
{
    // Serial ranges are written in effect mode 1. This preference belongs to project P, the
    // project set in SetUp, and asks for that mode.
    put("PROJ_CONFIG", {{"PROJECT_ID", "P"}, {"PREF_NAME", "EFFE_MODE"}, {"PREF_VALUE", "1"}});
    // Status mode 2 keeps one revision of C1, so its two serial ranges give two rows; with both
    // revisions there would be four.
    PartListArgs a = args(2, 0);
    a.WithSupplierDetails = 1;
    ASSERT_TRUE(BuildPartList(a));
    EXPECT_EQ(table("SELECT CHILD_ITEM, FIND_NO, SERIAL_FROM, SERIAL_THRU, END_ITEM FROM R01_ItemPartListSerialEffect"
                    " ORDER BY SERIAL_FROM"),
              "C1|10|1|99|E\nC1|10|50|99|E\n");
    EXPECT_EQ(table("SELECT ITEM_KEY, VENDOR_ID, VENDOR_DESCRIPTION FROM ITM_VND_MNF ORDER BY VENDOR_ID"),
              "C1|V1|Vendor one\nC1|V9|~\n");
    // The document parts list: the children of A/1 and A/2; a parent
    // revision gone from ITEM keeps empty dates and the build succeeds.
    ASSERT_EQ(esql_execute_immediate("DELETE FROM ITEM WHERE ITEM_KEY = 'A' AND REVISION = '2'"), 0);
    // The link from A/2 to C4 is still there, so C4 is listed, but update_parents finds no product
    // row for A/2 and leaves its two dates NULL.
    PartListArgs d = args(0, 0);
    d.ObjectKey = "D";
    d.SourceKind = "D";
    d.WithParentEffectivity = 1;
    ASSERT_TRUE(BuildPartList(d));
    EXPECT_EQ(table("SELECT PARENT_REVISION, CHILD_ITEM, PARENT_DATE_EFF_FROM, PARENT_DATE_EFF_THRU FROM"
                    " R01_ItemPartList ORDER BY PARENT_REVISION, CHILD_ITEM, REVISION"),
              "1|C1|20000101|2147483647\n1|C1|20000101|2147483647\n1|C2|20000101|2147483647\n"
              "1|C3|20000101|2147483647\n2|C4|~|~\n");
}

// The new table lacks QUANTITY, so the designator query fails. A/1 is the one parent revision and
// is queried once, hence the count of 1. The build still succeeds, and as no designator was
// written the line stage is left out. The second build counts from zero again.
TEST_F(PartListTest, ADesignatorTableWithoutQuantityIsSkippedWithOneWarning)
{
    ASSERT_EQ(esql_execute_immediate("DROP TABLE REF_DES_DEF"), 0);
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE REF_DES_DEF (PARENT_ITEM CHAR(38), PARENT_REVISION CHAR(6),"
                                     " CHILD_ITEM CHAR(38), FIND_NO CHAR(4), DESIGNATION_KEY CHAR(16),"
                                     " DESIGNATION_SIDE SMALLINT)"),
              0);
    ASSERT_TRUE(BuildPartList(args(0, 1)));
    EXPECT_TRUE(local("SELECT * FROM R01_ItemPartListRefDes").empty());
    EXPECT_TRUE(local("SELECT * FROM R01_ItemPartListRefDesBuild").empty());
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "1 step(s) of the parts list failed and were skipped: rows may be missing.");
    EXPECT_EQ(ui_.boxes[0].icon, RwIcon::Warning);
    // The text is the message catalogue's, in the language chosen.
    for (auto &m : rw().SysMessages)
        if (m.id == 41)
            m.text = " Schritt(e) ausgelassen.";
    ui_.boxes.clear();
    ASSERT_TRUE(BuildPartList(args(0, 1)));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "1 Schritt(e) ausgelassen.");
}

// The stages bind the parent key as a value; pasted between quotes, Q'1 would end the literal
// early. Both revisions of C1 are listed, hence the two equal rows.
TEST_F(PartListTest, AKeyWithAQuoteIsFound)
{
    item("Q'1", "1", "200101010000");
    link("Q'1", "1", "C1", "10", "1");
    PartListArgs a = args(0, 1);
    a.ObjectKey = "Q'1";
    ASSERT_TRUE(BuildPartList(a));
    EXPECT_EQ(table("SELECT PARENT_ITEM, CHILD_ITEM FROM R01_ItemPartList ORDER BY REVISION"), "Q'1|C1\nQ'1|C1\n");
}

// The build runs once with link option 1, and each case stores another query over the same tables.
// Option 0 gives lines without a list, 1 and 7 all lines with the list where there is one, 2 and 5
// the lines that have none, 3 and 6 those that have one. In this data that is C3 alone.
TEST_F(PartListTest, StoredQueriesByOptionAndSort)
{
    ASSERT_TRUE(BuildPartList(args(2, 1)));
    // Lines of the query by option group and sort code.
    struct Case {
        int16_t option, sort;
        const char *query, *rows;
    } cases[] = {
        {0, 1, "R01_PartList_Q", "C1|~|10\nC2|~|20\nC3|~|30\n"},
        {0, 2, "R01_PartList_Q", "C1|~|10\nC2|~|20\nC3|~|30\n"},
        {1, 1, "R01_PartList_Q", "C1|~|10\nC2|~|20\nC3|R1 TOP, R2 TOP, R3 TOP, R4 TOP, R10 TOP|30\n"},
        {2, 1, "R01_PartList_Q", "C1|~|10\nC2|~|20\n"},
        {3, 1, "R01_PartList_Q", "C3|R1 TOP, R2 TOP, R3 TOP, R4 TOP, R10 TOP|30\n"},
        {5, 2, "R01_PartList_Q", "C1|~|10\nC2|~|20\n"},
        {6, 2, "R01_PartList_Q", "C3|R1 TOP, R2 TOP, R3 TOP, R4 TOP, R10 TOP|30\n"},
        {7, 2, "R01_PartList_Q", "C1|~|10\nC2|~|20\nC3|R1 TOP, R2 TOP, R3 TOP, R4 TOP, R10 TOP|30\n"},
    };
    for (const Case &c : cases) {
        std::string error;
        ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(c.sort, c.option, 0, 0, &error)) << error;
        EXPECT_EQ(table(std::string("SELECT CHILD_ITEM, Designation_List, FIND_NO FROM ") + c.query), c.rows)
            << c.option << " " << c.sort;
    }
    // Sort 3 with designators: one row per designator, in designator order.
    ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(3, 3, 0, 0));
    EXPECT_EQ(table("SELECT DESIGNATION_KEY FROM R01_PartListRefDesSort_Q"), "R1\nR2\nR3\nR4\nR10\n");
    // Sort codes 4 and 5 and the unknown ones compose valid queries for every option.
    for (int16_t option = 0; option <= 7; ++option)
        for (int16_t sort : {0, 1, 2, 3, 4, 5, 6})
            EXPECT_TRUE(mdlCrystalItem::SetPartListQueries(sort, option, 1, 1)) << option << " " << sort;
}

TEST_F(PartListTest, StoredQueryTextsOfTheEdgeCases)
{
    using mdlCrystalItem::PartListSql;
    EXPECT_EQ(PartListSql(3, 0, 0).find("ORDER BY"), std::string::npos);
    // Option 3 names the line table beside the links in a comma join, which drops a link without a
    // matching line. That is how the query comes to show designator lines alone.
    const std::string d = PartListSql(1, 3, 0);
    EXPECT_EQ(d.find("R01_ItemPartList.DISPOSITION"), std::string::npos);
    EXPECT_NE(d.find(" From R01_ItemPartList, R01_ItemPartListRefDesBuild Where"), std::string::npos);
    EXPECT_NE(d.find(" ORDER BY R01_ItemPartList.PARENT_ITEM, R01_ItemPartList.PARENT_REVISION,"
                     " R01_ItemPartList.CHILD_ITEM, R01_ItemPartList.REVISION;"),
              std::string::npos);
    EXPECT_EQ(PartListSql(1, 8, 0), "");
    // A text the engine rejects keeps the stored query as it was.
    const std::string before = table("SELECT sql FROM sqlite_master WHERE name = 'R031_ItemBomRD'");
    std::string error;
    EXPECT_FALSE(rw_set_stored_query("R031_ItemBomRD", "SELECT FROM nowhere", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(table("SELECT sql FROM sqlite_master WHERE name = 'R031_ItemBomRD'"), before);
    // Parent active: the Is Null condition goes on in the AND form; option 0 opens WHERE.
    const std::string today = std::to_string(rw_today_digits());
    // The range is half open: a parent whose start date is today is active, one whose end date is
    // today is not.
    EXPECT_NE(PartListSql(1, 2, 1).find("Is Null)) AND   R01_ItemPartList.PARENT_DATE_EFF_FROM <= " + today),
              std::string::npos);
    EXPECT_NE(PartListSql(1, 0, 1).find(" FROM R01_ItemPartList WHERE R01_ItemPartList.PARENT_DATE_EFF_FROM <= " +
                                        today + " AND   R01_ItemPartList.PARENT_DATE_EFF_THRU > " + today +
                                        " ORDER BY R01_ItemPartList.PARENT_ITEM,"),
              std::string::npos);
    // Option 1, sort 3, parent latest: the temporary query gets the
    // designator rows, the sorted one joins the latest parents, and the
    // plain query keeps its text.
    ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(1, 0, 0, 0));
    // Sort 1 has stored the plain view, so there is a text that the next call could overwrite.
    // With sort 3 that call writes the designator views and has to leave this one alone.
    const std::string plain = table("SELECT sql FROM sqlite_master WHERE name = 'R01_PartList_Q'");
    ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(3, 1, 0, 1));
    EXPECT_EQ(table("SELECT sql FROM sqlite_master WHERE name = 'R01_PartList_Q'"), plain);
    EXPECT_NE(table("SELECT sql FROM sqlite_master WHERE name = 'R01_PartListRefDesSort_Q'")
                  .find("From  R01_PartListRefDesSortTemp_Q, R01_PartListParentLatestRev_Q"),
              std::string::npos);
    EXPECT_NE(table("SELECT sql FROM sqlite_master WHERE name = 'R01_PartListRefDesSortTemp_Q'")
                  .find("R01_ItemPartListRefDes.QUANTITY as REF_QTY"),
              std::string::npos);
}

// D is linked to A/1 and A/2, and the parent stamps make A/2, from 2002, the latest. Joined with
// that view the query keeps C4, the child of A/2, and drops the children of A/1.
TEST_F(PartListTest, TheLatestParentRevisionOfTheDocumentPartsList)
{
    PartListArgs d = args(0, 1);
    d.ObjectKey = "D";
    d.SourceKind = "D";
    ASSERT_TRUE(BuildPartList(d));
    ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(1, 1, 0, 1));
    EXPECT_EQ(table("SELECT PARENT_ITEM, PARENT_REVISION FROM R01_PartListParentLatestRev_Q"), "A|2\n");
    EXPECT_EQ(table("SELECT CHILD_ITEM FROM R01_PartList_Q"), "C4\n");
    std::string error;
    ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(3, 1, 0, 1, &error)) << error;
    // C4 has no designators, yet the designator-sorted query keeps its line, with a NULL key.
    EXPECT_EQ(table("SELECT CHILD_ITEM, DESIGNATION_KEY FROM R01_PartListRefDesSort_Q"), "C4|~\n");
}

// The counts follow from C3 being the one line with a list: 3 for all lines, 2 for those without,
// 1 for those with. Options 4 to 6 repeat the counts of 1 to 3, and 0 and 7 show all lines.
TEST_F(PartListTest, ExtendedBomQueries)
{
    ASSERT_TRUE(BuildPartList(args(2, 1)));
    const struct {
        int16_t option;
        std::size_t rows;
    } cases[] = {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {4, 3}, {5, 2}, {6, 1}, {7, 3}};
    for (const auto &c : cases) {
        ASSERT_TRUE(mdlCrystalItem::SetRefDesQuery(c.option));
        EXPECT_EQ(local("SELECT CHILD_ITEM, Designation_List FROM R031_ItemBomRD").size(), c.rows) << c.option;
    }
}

// Keywords come out grouped by class, with a line of dashes between classes. The class text stands
// beside the first keyword of its class, so Alpha is followed by an empty line for A2 and the two
// texts stay level.
TEST_F(PartListTest, KeywordTexts)
{
    for (const auto &[k, c] : std::map<std::string, std::string>{{"A1", "1"}, {"A2", "1"}, {"B1", "2"}}) {
        put("KEY_GLOSS", {{"KEYWORD", k}, {"KEYWORD_CLASS", c}});
        put("ITEM_KEYWORD", {{"ITEM_KEY", "K'1"}, {"KEYWORD", k}});
    }
    std::string keywords, classes;
    bool skip = false;
    mdlCrystalDoc::GetKeywordsText("K'1", 3, &keywords, &classes, {}, &skip);
    EXPECT_EQ(bars(keywords), "A1|A2|----------|B1");
    EXPECT_EQ(bars(classes), "Alpha||----------|Beta");
    EXPECT_FALSE(skip);
    // Keywords only; classes only.
    mdlCrystalDoc::GetKeywordsText("K'1", 3, &keywords, &classes, {true, false, true, false, true}, &skip);
    EXPECT_EQ(bars(keywords), "A1|A2|B1");
    EXPECT_EQ(classes, "");
    mdlCrystalDoc::GetKeywordsText("K'1", 3, &keywords, &classes, {false, true, true, false, true}, &skip);
    EXPECT_EQ(bars(classes), "Alpha|Beta");
    // The class filter of the item catalogue: nothing of class 3 chosen.
    rw_keyword_class_selection(2) = {{{"Gamma", 3}}, 1, false, false};
    // Gamma, class 3, is the one class chosen, while K'1 has keywords of classes 1 and 2. Nothing
    // is left to show, and skip tells the caller so.
    mdlCrystalDoc::GetKeywordsText("K'1", 2, &keywords, &classes, {true, true, false, false, false}, &skip);
    EXPECT_TRUE(skip);
    // Cleared by hand before the next call, so that a true from the last one cannot stand in for
    // its result.
    skip = false;
    mdlCrystalDoc::GetKeywordsText("K'1", 2, &keywords, &classes, {true, true, false, true, false}, &skip);
    EXPECT_TRUE(skip);
    EXPECT_EQ(keywords, "");
    skip = false;
    // An item without keywords is not the same as one without keywords of the chosen class: here
    // both texts are empty and skip stays false.
    mdlCrystalDoc::GetKeywordsText("none", 3, &keywords, &classes, {}, &skip);
    EXPECT_FALSE(skip);
    EXPECT_EQ(keywords + classes, "");
    // The selection is shared state outside this fixture; left filled, it could filter the
    // keywords of other tests in the same process.
    rw_keyword_class_selection(2) = {};
    // 300 characters come back as 250 and " ***".
    EXPECT_EQ(rw_cut_254(std::string(300, 'x')), std::string(250, 'x') + " ***");
    // 254 characters are the longest text shown to come back whole. A cut one has the same length:
    // 250 and the four of the mark.
    EXPECT_EQ(rw_cut_254(std::string(254, 'x')), std::string(254, 'x'));
}

// Calls the builders through the table that rw_item_report_builders fills, with a panel view as
// the source of the settings. A builder has to fill the work tables, store the queries and set the
// formulas, and the checks cover the formulas and the stored query.
TEST_F(PartListTest, TheDispatcherBuildsThePartsListsAndTheirFormulas)
{
    RwMemoryPanelView view;
    view.set("cmbSetupItemPL(1).data", "3");
    view.set("cmbSetupItemPL(1).index", "2");
    view.set("cmbSetupItemPL(3).index", "1");
    view.set("cmbDbSetupDetails(0).data", "-1");
    view.set("txtSetupItemPL(0)", "Title");
    RwObjectRun run{view};
    run.item = {"A", "1", "", ""};
    run.master_doc_type = -1;
    run.formulas.assign(15, "");
    std::map<std::pair<int, int>, RwBuilder> table;
    rw_item_report_builders(table);
    const RwBuilder &item_list = table[{1, 0}];
    // No status mode is set in the view, and both revisions of C1 are kept. With C2 that makes
    // three lines without designators, and C3 adds five, hence the eight rows below.
    ASSERT_TRUE(item_list(run));
    EXPECT_EQ(run.formulas[0], " ");
    EXPECT_EQ(run.formulas[2], "Title");
    EXPECT_EQ(run.formulas[5], "FIND");
    EXPECT_EQ(run.formulas[11], " ");
    // Every line, repeated for each designator of C3.
    EXPECT_EQ(local("SELECT * FROM R01_PartListRefDesSort_Q").size(), 8u);
    // The document tab: position 2 is the designator sort.
    RwMemoryPanelView doc;
    doc.set("cmbSetupDocPL(1).index", "2");
    doc.set("cmbSetupDocPL(3).index", "7");
    doc.set("chkSetupDocPL(1).checked", "1");
    RwObjectRun drun{doc};
    drun.item = {"D", "1", "", ""};
    drun.formulas.assign(15, "");
    const RwBuilder &doc_list = table[{2, 0}];
    ASSERT_TRUE(doc_list(drun));
    EXPECT_EQ(drun.formulas[11], "MASTER DOC");
    EXPECT_EQ(drun.formulas[13], "2");
    // Local alternates at position 2: the designator-sorted query, joined with the latest parents.
    EXPECT_EQ(this->table("SELECT CHILD_ITEM FROM R01_PartListRefDesSort_Q"), "C4\n");
    // Asked with count and not with [], which would add an empty builder under that key.
    EXPECT_EQ(table.count(std::make_pair(1, 3)), 0u);
}

// Takes the extended BOM from the builder at 1, 1. List position 4 of the fourth box selects the
// global alternates, so Designation_List holds G1, G2 for C1 instead of designators. Status mode 2
// leaves one line for each child.
TEST_F(PartListTest, TheExtendedBomBuildsItsOptionsAndFormulas)
{
    put("PROJ_CONFIG", {{"PROJECT_ID", "P"}, {"PREF_NAME", "EFFE_MODE"}, {"PREF_VALUE", "0"}});
    put("KEY_GLOSS", {{"KEYWORD", "K1"}, {"KEYWORD_CLASS", "1"}});
    put("ITEM_KEYWORD", {{"ITEM_KEY", "C1"}, {"KEYWORD", "K1"}});
    RwMemoryPanelView view;
    view.set("cmbSetupItemSBOME(1).index", "0");
    view.set("cmbSetupItemSBOME(2).index", "1"); // status mode 2
    view.set("cmbSetupItemSBOME(3).index", "0");
    view.set("cmbSetupItemSBOME(4).index", "4");
    for (int i : {0, 1, 3})
        view.set("chkSetupItemSBOME(" + std::to_string(i) + ").checked", "1");
    RwObjectRun run{view};
    run.item = {"A", "1", "", ""};
    run.formulas.assign(24, "");
    std::map<std::pair<int, int>, RwBuilder> table;
    rw_item_report_builders(table);
    const RwBuilder &bom = table[{1, 1}];
    ASSERT_TRUE(bom(run));
    EXPECT_EQ(run.formulas[5], "ITEM");
    EXPECT_EQ(run.formulas[12] + run.formulas[13] + run.formulas[14], "DATEDATENONE");
    EXPECT_EQ(run.formulas[16] + run.formulas[17] + run.formulas[18], "11");
    // SEARCH_KEY1 is NULL although the items have one, while an item without keywords gets empty
    // texts, so ~ and nothing between the bars are different results here. The end date 2147483647
    // is shown as Forever.
    EXPECT_EQ(this->table("SELECT CHILD_ITEM, SEARCH_KEY1, KEYWORD, KEYWORD_DESCR, DATE_EFF_THRU, Designation_List"
                          " FROM R031_ItemBomRD ORDER BY CHILD_ITEM"),
              "C1|~|K1|Alpha|Forever|G1, G2\nC2|~|||Forever|~\nC3|~|||Forever|~\n");
    EXPECT_EQ(local("SELECT * FROM ITM_VND_MNF").size(), 2u);
    // Printed, by the standard template, its second language's and customer
    // variant 2's with the requested-by line, and under customer variant 4's
    // own heading by that variant's templates.
    run.formulas[3] = "Requested by Ann";
    for (const char *name :
         {"BomSL.rpt", "BomSL_H.rpt", "BomSL_qn.rpt", "BomSL_wv.rpt", "BomSL_wv1.rpt", "BomSL_wv2.rpt"}) {
        const std::string text = print_pdf(name, run.formulas);
        for (const char *e : {"C1", "C2", "C3", "G1, G2", "10", "20", "30"})
            EXPECT_NE(text.find(e), std::string::npos) << name << ": " << e << "\n" << text << last_box();
        // The three BomSL_wv templates have the heading and the others must not, so the check
        // below compares two truth values and covers both directions. The requested-by line is
        // looked for in the others alone.
        const bool variant4 = std::string(name).starts_with("BomSL_wv");
        EXPECT_EQ(text.find("Extended single-level BOM") != std::string::npos, variant4) << name << "\n" << text;
        if (!variant4) {
            EXPECT_NE(text.find("Requested by Ann"), std::string::npos) << name << "\n" << text;
        }
    }
}

// Each case builds again with status mode 2 and stores its queries before printing, as the
// templates read those views. Sort 2 goes with the templates of joined lines and sort 3 with those
// of one row per designator, so R1 TOP, R2 TOP is looked for in the former alone.
TEST_F(PartListTest, PrintedToAPdfFile)
{
    struct Case {
        int16_t option, sort;
        const char *name;
        std::vector<std::string> expected;
    } cases[] = {
        {1, 2, "Itempl.rpt", {"C1", "C2", "C3", "10", "20", "30", "R1 TOP, R2 TOP", "R10 TOP"}},
        {1, 3, "ItemPlRd.rpt", {"R1", "R10", "TOP", "C3", "30"}},
        {1, 2, "DocPl.rpt", {"C1", "C2", "C3", "10", "20", "30", "R1 TOP, R2 TOP", "R10 TOP"}},
        {1, 3, "DocPlRd.rpt", {"R1", "R10", "TOP", "C3", "30"}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(BuildPartList(args(2, c.option)));
        ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(c.sort, c.option));
        std::vector<std::string> formulas(15);
        RwMemoryPanelView view;
        view.set("txtSetupDetails(0)", "Company X");
        view.set("txtSetupItemPL(1)", "Requested by Ann");
        mdlCrystalItem::ReadItemPLSetup(view, &formulas);
        const std::string text = print_pdf(c.name, formulas);
        for (const std::string &e : c.expected)
            EXPECT_NE(text.find(e), std::string::npos) << c.name << ": " << e << "\n" << text << last_box();
        EXPECT_NE(text.find("Company X"), std::string::npos) << text;
        EXPECT_NE(text.find("Requested by Ann"), std::string::npos) << text;
    }
}

// C0 is first by item and last by find number 40, so the two orders can be told apart. In the
// fixture's own data both sorts give C1, C2, C3.
TEST_F(PartListTest, TheItemPartsListPrintsInTheSortChosen)
{
    item("C0", "1", "200101010000");
    link("A", "1", "C0", "40", "1");
    ASSERT_TRUE(BuildPartList(args(2, 0)));
    std::vector<std::string> formulas(15);
    RwMemoryPanelView view;
    mdlCrystalItem::ReadItemPLSetup(view, &formulas);
    // Sort code 1 by item, 2 by find number.
    for (const auto &[sort, first, last] : std::vector<std::tuple<int16_t, std::string, std::string>>{
             {1, "C0", "C3"}, {2, "C1", "C0"}}) {
        ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(sort, 0));
        const std::string text = print_pdf("Itempl.rpt", formulas);
        ASSERT_NE(text.find(first), std::string::npos) << text << last_box();
        EXPECT_LT(text.find(first), text.find(last)) << sort << "\n" << text;
    }
}

// Here the order is chosen by formula 5 and not by the stored query, which is set once ahead of
// the loop and stays the same for both runs.
TEST_F(PartListTest, TheExtendedBomPrintsByItemOrByFindNumber)
{
    item("C0", "1", "200101010000");
    link("A", "1", "C0", "40", "1");
    ASSERT_TRUE(BuildPartList(args(2, 0)));
    ASSERT_TRUE(mdlCrystalItem::SetRefDesQuery(0));
    std::vector<std::string> formulas(24);
    formulas[0] = " ";
    for (const auto &[word, first, last] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"ITEM", "C0", "C3"}, {"FIND", "C1", "C0"}}) {
        formulas[5] = word;
        const std::string text = print_pdf("BomSL.rpt", formulas);
        ASSERT_NE(text.find(first), std::string::npos) << text << last_box();
        EXPECT_LT(text.find(first), text.find(last)) << word << "\n" << text;
    }
}

TEST_F(PartListTest, TheDocumentPartsListPrintsParentByParentInTheSortChosen)
{
    item("C5", "1", "200101010000");
    // B gets no row in ITEM; the link and the document entry are enough to list its child. Find
    // number 15 lies between those of A's children, so C5 printed after C3 at 30 shows that the
    // parent ranks above the find number.
    link("B", "1", "C5", "15", "1");
    put("ITEM_DOC", {{"ITEM_KEY", "B"}, {"ITEM_REVISION", "1"}, {"DOC_KEY", "D"}, {"DOC_REVISION", "1"}});
    PartListArgs a = args(2, 0);
    a.ObjectKey = "D";
    a.SourceKind = "D";
    ASSERT_TRUE(BuildPartList(a));
    std::vector<std::string> formulas(15);
    RwMemoryPanelView view;
    mdlCrystalDoc::ReadDocPLSetup(view, &formulas);
    auto at = [](const std::string &text, const char *what) { return text.find(what); };
    // By parent and child; by find number within each parent item (A's two
    // revisions share a group), B's child after all of A's.
    ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(1, 0));
    std::string text = print_pdf("DocPl.rpt", formulas);
    EXPECT_LT(at(text, "C3"), at(text, "C4")) << text << last_box();
    EXPECT_LT(at(text, "C4"), at(text, "C5")) << text;
    ASSERT_TRUE(mdlCrystalItem::SetPartListQueries(2, 0));
    text = print_pdf("DocPl.rpt", formulas);
    // C4 of A/2 at find number 10 comes ahead of C2 of A/1 at 20, which it would not if the two
    // revisions were sorted apart.
    EXPECT_LT(at(text, "C4"), at(text, "C2")) << text;
    EXPECT_LT(at(text, "C3"), at(text, "C5")) << text;
    std::size_t parents = 0;
    for (std::size_t p = at(text, "Parent:"); p != std::string::npos; p = text.find("Parent:", p + 1))
        ++parents;
    EXPECT_EQ(parents, 2u) << text;
}

// The records go in as January 2003, March 2002 and November 2002, so neither their stored order
// nor the check type gives the expected sequence. The dates are searched in the form FormatZuvDate
// gives them, since the stored digits need not be what the page shows.
TEST_F(PartListTest, TheHistoryPrintsARevisionsCheckRecordsByDate)
{
    item("H", "A", "200101010000");
    for (const auto &[type, date] : std::vector<std::pair<std::string, std::string>>{
             {"0", "20030110"}, {"1", "20020304"}, {"0", "20021105"}})
        put("CHECK_ITEM", {{"ITEM_KEY_FROM", "H"}, {"REVISION_FROM", "A"}, {"ITEM_KEY_TO", "H"}, {"REVISION_TO", "A"},
                           {"CHECK_TYPE", type}, {"CHECKED_DATE", date}});
    ASSERT_TRUE(mdlCrystalItem::BuildHistory("H", "A", 0, 1, "0000", "I"));
    std::vector<std::string> formulas(14);
    RwMemoryPanelView view;
    mdlCrystalItem::ReadHistorySetup(view, &formulas, "I");
    const std::string text = print_pdf("ItHist.RPT", formulas);
    std::vector<std::size_t> at;
    for (const char *date : {"20020304", "20021105", "20030110"}) {
        at.push_back(text.find(rw_text(mdlConnectDbUtil::FormatZuvDate(std::string(date)))));
        ASSERT_NE(at.back(), std::string::npos) << date << "\n" << text << last_box();
    }
    EXPECT_LT(at[0], at[1]) << text;
    EXPECT_LT(at[1], at[2]) << text;
}

// B and C share the stamp 200201010000 and A is older. The EO E1 exists and GONE does not, which
// gives one record with EO data and one whose EO columns stay NULL.
TEST_F(PartListTest, HistoryOfRevisionsCheckRecordsAndTheirEos)
{
    item("H", "A", "200101010000");
    item("H", "B", "200201010000");
    item("H", "C", "200201010000");
    auto check = [this](const char *rev, const char *type, const char *eo) {
        put("CHECK_ITEM", {{"ITEM_KEY_FROM", "H"}, {"REVISION_FROM", rev}, {"ITEM_KEY_TO", "H"}, {"REVISION_TO", rev},
                           {"CHECK_TYPE", type}, {"EO_ID", eo}, {"CHECKED_DATE", "20020304"}});
    };
    check("A", "0", "E1");
    check("A", "1", "E1");
    check("B", "0", "GONE");
    put("EO", {{"EO_ID", "E1"}, {"DESCRIPTION", "First change"}, {"STATUS", "3"}, {"RESPONSIBLE", "Resp"},
               {"IMPACT_ANALYSIS", "Impact"}, {"REMARKS", "Rem"}, {"REASON_FOR_CHANGE", "Why"}});
    // Window 0, view 0: check-ins only, the EO's columns as the options ask.
    ASSERT_TRUE(mdlCrystalItem::BuildHistory("H", "B", 0, 0, "1020", "I"));
    // View 0 leaves out A's record of check type 1. With the options 1020 the description and the
    // RESPONSIBLE text of E1 are filled, and the other three texts stay NULL although E1 has them.
    EXPECT_EQ(table("SELECT ITEM_REVISION, Check_Desc, EO_ID, EO_DESCRIPTION, EO_RESPONSIBLE, EO_IMPACT_ANALYSIS,"
                    " EO_REMARKS, EO_REASON_FOR_CHANGE, ITEM_Status_Descr FROM R07_ItemHistory ORDER BY 1"),
              "A|IN|E1|First change|Resp|~|~|~|Released\nB|IN|~|~|~|~|~|~|Released\n");
    // View 1, window 3: the records of the revisions of B's time stamp and a row for each of them.
    ASSERT_TRUE(mdlCrystalItem::BuildHistory("H", "B", 3, 1, "0000", "I"));
    // Window 3 takes in C, which has B's stamp, and leaves out A. B and C each give a row of their
    // own with a NULL check, and B's check record adds the row IN.
    EXPECT_EQ(table("SELECT ITEM_REVISION, Check_Desc FROM R07_ItemHistory ORDER BY 1, 2"), "B|~\nB|IN\nC|~\n");
    // Printed.
    std::vector<std::string> formulas(14);
    RwMemoryPanelView view;
    view.set("txtItemDetailPL(0)", "H");
    view.set("txtSetupItemHist(1)", "Requested by Ann");
    mdlCrystalItem::ReadHistorySetup(view, &formulas, "I");
    EXPECT_EQ(formulas[0], " ");
    EXPECT_EQ(formulas[4], "ITEM");
    const std::string text = print_pdf("ItHist.RPT", formulas);
    for (const char *e : {"H", "B", "C", "Name of H", "IN", "Requested by Ann"})
        EXPECT_NE(text.find(e), std::string::npos) << e << "\n" << text << last_box();
    // Another kind: emptied, False, no message.
    ui_.boxes.clear();
    EXPECT_FALSE(mdlCrystalItem::BuildHistory("H", "B", 0, 0, "0000", "X"));
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_TRUE(local("SELECT * FROM R07_ItemHistory").empty());
    // No data for a document with blanks around its key.
    EXPECT_FALSE(mdlCrystalItem::BuildHistory(" D9 ", "1 ", 0, 0, "0000", "D"));
    // The key and the revision go in with blanks around them and stand trimmed in the message.
    EXPECT_EQ(bars(last_box()), "NO Data On Selected Document: |D9 Revision: 1|for Criteria Selected");
}

// Goes the whole way from the interface file through cmdPrint_Click to the PDF, once for item A
// and once for document M1. Hooks stand in for the print dialog and, on the second click, for the
// choice of the template.
TEST_F(PartListTest, ThePrintCommandRunsTheItemPartsListAndTheDocumentHistory)
{
    start_printer();
    write_intf("RELATION=USER\r\nUSER_NAME=u\r\nRELATION=ITEM\r\nITEM_KEY=A\r\nREVISION=1\r\n"
               "RELATION=DOC\r\nDOC_KEY=M1\r\nREVISION=1\r\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    rw().ErrorTrapping = true;
    rw().CurrentTitle = rw().AppTitle;
    rw_set_print_dialog([] {
        rw().PrintConfirmed = true;
        rw().PrinterDevice = "PDF Test";
    });
    put("CHECK_DOC", {{"DOC_KEY_FROM", "M1"}, {"REVISION_FROM", "1"}, {"DOC_KEY_TO", "M1"}, {"REVISION_TO", "1"},
                      {"CHECK_TYPE", "0"}, {"EO_ID", "E7"}});
    put("EO", {{"EO_ID", "E7"}, {"DESCRIPTION", "Document change"}});
    RwMemoryPanelView view;
    view.set("tabMenu", "1");
    view.set("tabMenuItem", "0");
    view.set("txtItemDetailPL(0)", "A");
    view.set("txtItemDetailPL(2)", "1");
    view.set("cmbSetupItemPL(1).data", "2");
    view.set("cmbSetupItemPL(3).index", "1");
    view.set("cmbDbSetupDetails(0).data", "5");
    frmStart::cmdPrint_Click(view, 0, host_.get());
    // The file name is written out because print_pdf and its counter are not used here: the first
    // click makes job 1, the second job 2.
    std::string text = rw_pdf_text(folder() + "/PDF Test-1.pdf");
    for (const char *e : {"C1", "C2", "C3", "10", "20", "30", "R1 TOP, R2 TOP"})
        EXPECT_NE(text.find(e), std::string::npos) << e << "\n" << text;
    view.set("tabMenu", "2");
    view.set("tabMenuDoc", "2");
    view.set("txtDocDetailPL(0)", "M1");
    view.set("txtDocDetailPL(2)", "1");
    rw_set_report_name([](RwPanelView &) { return std::string("ItHist.RPT"); });
    frmStart::cmdPrint_Click(view, 0, host_.get());
    rw_set_report_name(nullptr);
    text = rw_pdf_text(folder() + "/PDF Test-2.pdf");
    for (const char *e : {"M1", "IN", "E7", "Document change"})
        EXPECT_NE(text.find(e), std::string::npos) << e << "\n" << text;
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    // Both hooks live outside the fixture; one left set would answer for tests that run later in
    // the same process.
    rw_set_print_dialog(nullptr);
}
