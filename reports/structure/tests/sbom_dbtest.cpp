// sbom_dbtest.cpp - the summarised BOM on both engines: totals along the
// paths times the factor, find-number lists, weight and cost texts, the
// item details, and a structure that contains itself.
#include "reports/structure/sbom.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

namespace {

std::string table(const std::string &sql)
{
    RwRows rows;
    EXPECT_TRUE(rw().LocalDb->query(sql, {}, &rows)) << rw().LocalDb->error();
    std::string out;
    for (const auto &row : rows.rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? "|" : "") + (row[c] ? *row[c] : std::string("~"));
        out += line + "\n";
    }
    return out;
}

} // namespace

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
    put("ITEM", {{"ITEM_KEY", "W"}, {"REVISION", "1"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "21000101"},
                 {"ITEM_NAME", "Weighed"}, {"WEIGHT", "0.25"}, {"COST", "1000.5"}, {"ITEM_TYPE", "2"}});
    link("A", "1", "B", "10", "2");
    link("A", "1", "C", "2", "1");
    link("B", "1", "C", "10", "3");
    link("A", "1", "N", "5", "-1"); // a negative quantity counts 0, also below it
    link("N", "1", "Z", "15", "4");
    link("B", "1", "W", "7", "3");
    request_.columns.chosen = {{18, "Find numbers"}};
    ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_));
    EXPECT_EQ(table("SELECT Item_Key, TotalQuantity, Find_No, MAKE_BUY, Weight, COST, Counter FROM R11_Item_SBOM"
                    " ORDER BY Counter"),
              "B|2.0|10|M|~|~|1\n"
              "C|7.0|10, 2|M|~|~|2\n"
              "N|0.0|5|M|~|~|3\n"
              "W|6.0|7||1.50|6,003.00|4\n"
              "Z|0.0|15|M|~|~|5\n");
    EXPECT_EQ(view_.text("txtRun", 0), "Write Item: 5 of 5");
    request_.factor = 10;
    request_.columns.chosen.clear();
    ASSERT_TRUE(mdlCrystalItemSBOM::RunSBOM(request_));
    EXPECT_EQ(table("SELECT Item_Key, TotalQuantity, Find_No FROM R11_Item_SBOM WHERE Item_Key IN ('B', 'C')"
                    " ORDER BY Counter"),
              "B|20.0|\nC|70.0|\n");
    EXPECT_EQ(table("SELECT count(*) FROM R11_Item_SBOM_Base"), "6\n");
}

TEST_F(SbomTest, FindNumberListsHoldEachWholeNumberOnceInTextOrder)
{
    StructureRows rows(1);
    for (const char *f : {"10", "2", "10", " ", "5", "15"}) {
        StructureRow r;
        r.ChildItem = std::string(f) == "5" || std::string(f) == "15" ? "Q" : "P";
        r.FindNo = f;
        rows.push_back(r);
    }
    const std::vector<std::string> lists = mdlCrystalItemSBOM::BuildFindNoLists(rows);
    std::vector<std::string> given;
    for (const std::string &l : lists)
        if (!l.empty())
            given.push_back(l);
    EXPECT_EQ(given, (std::vector<std::string>{"10, 2", "15, 5"}));
}

TEST_F(SbomTest, AStructureThatContainsItselfIsNamedAndNotBuilt)
{
    item("A", "1");
    item("B", "1");
    link("A", "1", "B", "1", "2");
    link("B", "1", "A", "1", "1");
    EXPECT_FALSE(mdlCrystalItemSBOM::RunSBOM(request_));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find("item A revision 1"), std::string::npos) << ui_.boxes[0].text;
    EXPECT_EQ(table("SELECT count(*) FROM R11_Item_SBOM"), "0\n");
}
