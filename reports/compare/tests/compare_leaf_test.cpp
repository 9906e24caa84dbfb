// compare_leaf_test.cpp - merging lines into compared positions, the leaf
// key, equality, and the delta and equal rows in the local work database.
#include "reports/compare/compare_leaf.h"

#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/structure/work_rows.h"
#include "reports/compare/tests/local_db_fixture.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <memory>
#include <tuple>

namespace {

// Merges hand-made lines into a collection of compared positions and checks the keys, joined
// values, equality and work rows that come out. MergeItem takes a side for each line: 0 fills A of
// a leaf, 1 fills B, and lines with the same key meet in one leaf. Where rows matter, write runs a
// delta pass and then an equal pass over the same leaves, and rows reads the tables back as text.
// The customisation mode in rw() is shared by the key and the row writer, so it has to be set
// before the merge.
std::unique_ptr<CItem_Details> line(const std::string &item, const std::string &find, double qty,
                                    const std::string &refDes = "")
{
    auto d = std::make_unique<CItem_Details>();
    d->Item_ID = item;
    d->Version = "A";
    d->Find_No = find;
    d->Quantity = qty;
    d->Ref_Des = refDes;
    return d;
}

class CompareLeafTest : public LocalDbFixture {
protected:
    void SetUp() override
    {
        LocalDbFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // body would go on with an installation that is half set up.
        if (HasFatalFailure())
            return;
        // Tests below switch this mode to 2 or 6; the plain keys such as 1%%C%% need it at 0.
        rw().CustomizeCode = 0;
    }
    // Flattens a result for one comparison: columns joined by a bar, Null as a tilde, a line feed
    // after each row. An empty text and Null thus stay apart, as in "1||D" against "~".
    std::string rows(const std::string &sql)
    {
        RwRows r;
        EXPECT_TRUE(rw().LocalDb->query(sql, {}, &r)) << rw().LocalDb->error();
        std::string out;
        for (const auto &row : r.rows) {
            for (std::size_t c = 0; c < row.size(); ++c)
                out += (c ? "|" : "") + (row[c] ? *row[c] : std::string("~"));
            out += "\n";
        }
        return out;
    }
    // Writes the delta pass, then the equal pass.
    void write(const colBOM &bom, const CompareCriteria &c)
    {
        RwWorkDb &db = *rw().LocalDb;
        {
            // The block ends the delta writer's life before the equal writer is made on the same
            // database.
            CompareTableWriter delta(db, "Compare_BOM_Delta");
            for (const auto &leaf : bom.NewEnum())
                leaf->WriteDeltaRow(delta, c);
        }
        CompareTableWriter equal(db, "Compare_BOM_Equal");
        for (const auto &leaf : bom.NewEnum())
            leaf->WriteEqualRow(equal, c);
    }
};

// Side A of C sums 1 and 2 to 3, which equals the 3 of side B, so the quantity alone would make
// the position equal. Only the designators make it a delta: A holds R1 and R2, B holds R2 and R4,
// and the shared R2 is left out of the written row.
TEST_F(CompareLeafTest, MergeByItemJoinsFindNumbersSumsQuantitiesAndWritesTheDesignatorDifference)
{
    colBOM bom;
    CompareCriteria c;
    c.Quantity = c.Ref_Des = true;
    bom.MergeItem(line("C", "10", 1, "R1 "), 1, 0, "T", "", c, CompareBy::Item);
    bom.MergeItem(line("C", "20", 2, "R2 "), 1, 0, "T", "", c, CompareBy::Item);
    bom.MergeItem(line("D", "30", 1), 1, 0, "T", "", c, CompareBy::Item);
    // Side B names another parent, U instead of T. At level 1 the key holds no parent, so this
    // line still meets C of side A under 1%%C%%.
    bom.MergeItem(line("C", "10", 3, "R2 , R4 "), 1, 1, "U", "", c, CompareBy::Item);
    bom.MergeItem(line("E", "40", 1), 2, 1, "C", "Name of C", c, CompareBy::Item);
    ASSERT_EQ(bom.Count(), 3);
    const CLeaf &leaf = bom.Item("1%%C%%");
    EXPECT_EQ(leaf.A->Find_No, "10, 20");
    EXPECT_EQ(leaf.A->Quantity, 3);
    EXPECT_EQ(leaf.A->Ref_Des, "R1 , R2 ");
    EXPECT_EQ(leaf.Parent, "%ROOT%");
    // Positions count from 1 in the order their keys first appeared: C, D, E.
    EXPECT_EQ(&bom.Item(3), &bom.Item("2%%E%%C%%"));
    EXPECT_THROW(bom.Item("1%%X%%"), std::out_of_range);
    write(bom, c);
    // A position found on one side only gets ***** as the item of the other side and Null in its
    // remaining columns.
    EXPECT_EQ(rows("SELECT Level, Parent_Item, A_Item_ID, A_Find_No, A_Quantity, A_Ref_Des, B_Item_ID, B_Quantity, "
                   "B_Ref_Des, B_Version FROM Compare_BOM_Delta"),
              "1||C|10, 20|3|R1 |C|3|R4 |A\n"
              "1||D|30|1||*****|~|~|~\n"
              "2|C|*****|~|~|~|E|1||A\n");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Compare_BOM_Equal"), "0\n");
}

// Lines L and M share find number 20, so their items join as "L, M" and their quantities sum to
// 12345678 + 7654322 = 20000000, which must be written with all its digits and no exponent.
TEST_F(CompareLeafTest, QuantitiesCompareAsNumbersAndKeepTheirDigits)
{
    colBOM bom;
    CompareCriteria c;
    c.Quantity = true;
    bom.MergeItem(line("C", "10", 2), 1, 0, "T", "", c, CompareBy::FindNo);
    bom.MergeItem(line("C", "10", 2.0), 1, 1, "U", "", c, CompareBy::FindNo);
    bom.MergeItem(line("L", "20", 12345678), 1, 0, "T", "", c, CompareBy::FindNo);
    bom.MergeItem(line("M", "20", 7654322), 1, 0, "T", "", c, CompareBy::FindNo);
    // Decimal quantities sum as their texts say: 0.1 and 0.2 make 0.3.
    bom.MergeItem(line("N", "30", 0.1), 1, 0, "T", "", c, CompareBy::Item);
    bom.MergeItem(line("N", "30", 0.2), 1, 0, "T", "", c, CompareBy::Item);
    // Adding 0.1 and 0.2 as doubles gives 0.30000000000000004, which differs from this 0.3 and
    // would move the position to the delta table.
    bom.MergeItem(line("N", "30", 0.3), 1, 1, "U", "", c, CompareBy::Item);
    EXPECT_TRUE(bom.Item(1).IsEqual(c));
    EXPECT_TRUE(bom.Item(3).IsEqual(c));
    EXPECT_EQ(bom.Item(2).A->Item_ID, "L, M");
    write(bom, c);
    EXPECT_EQ(rows("SELECT A_Item_ID, A_Quantity FROM Compare_BOM_Delta"), "L, M|20000000\n");
    EXPECT_EQ(rows("SELECT A_Quantity, B_Quantity FROM Compare_BOM_Equal"), "2|2\n0.3|0.3\n");
    EXPECT_EQ(rw_number_text(1.5), "1.5");
    // Negative zero must lose its sign in the text.
    EXPECT_EQ(rw_number_text(-0.0), "0");
}

// Joining an empty find number to 255 characters would exceed 255, so the result is cut to 252
// characters and three dots. The 255 characters of D have nothing joined to them and stay whole.
// The quantity -1 of D is written as 0.
TEST_F(CompareLeafTest, LongFindNumbersAreCutAndEmptyDesignatorsJoinAsThePartSays)
{
    colBOM bom;
    CompareCriteria none;
    bom.MergeItem(line("C", std::string(255, 'f'), 1, "R1"), 1, 0, "T", "", none, CompareBy::Item);
    bom.MergeItem(line("C", "", 1, ""), 1, 0, "T", "", none, CompareBy::Item);
    bom.MergeItem(line("D", std::string(255, 'g'), -1), 1, 0, "T", "", none, CompareBy::Item);
    // The separator is added even when the second designator is empty.
    EXPECT_EQ(bom.Item(1).A->Ref_Des, "R1, ");
    write(bom, none);
    EXPECT_EQ(rows("SELECT LENGTH(A_Find_No), SUBSTR(A_Find_No, 250), A_Quantity FROM Compare_BOM_Delta"),
              "255|fff...|2\n255|gggggg|0\n");
}

// Version, find number and quantity all differ here, yet without criteria the leaf counts as equal
// because both lines share the item key.
TEST_F(CompareLeafTest, WithoutCriteriaOnlyTheItemKeyDecidesAndModeSixKeysByBalloon)
{
    colBOM bom;
    CompareCriteria none;
    auto a = line("C", "10", 1, "R1, R2");
    auto b = line("C", "20", 5, "R2, R1");
    b->Version = "B";
    bom.MergeItem(std::move(a), 1, 0, "T", "", none, CompareBy::Item);
    bom.MergeItem(std::move(b), 1, 1, "U", "", none, CompareBy::Item);
    EXPECT_TRUE(bom.Item(1).IsEqual(none));
    CompareCriteria refDes;
    refDes.Ref_Des = true;
    // The same designators in another order are unequal once Ref_Des is a criterion.
    EXPECT_FALSE(bom.Item(1).IsEqual(refDes));
    auto x = line("C", "10", 1);
    x->VJ_BALLOON_NO = "7";
    // Below level 1 the parent ends the key, and outside mode 6 the balloon number plays no part.
    EXPECT_EQ(rw_compare_leaf_key(*x, 2, "P-100", CompareBy::FindNo), "2%%10%%P-100%%");
    rw().CustomizeCode = 6;
    // Level 1 leaves P-100 out; mode 6 puts the balloon number at the end.
    EXPECT_EQ(rw_compare_leaf_key(*x, 1, "P-100", CompareBy::FindNo), "1%%10%%7");
}

} // namespace

namespace {

// The side columns a customisation adds land in their own columns on both
// sides, and the others stay Null.
TEST_F(CompareLeafTest, CustomisedSideColumnsAreWrittenOnBothSides)
{
    // Mode 2 fills the search key and item reference columns, mode 6 the balloon and assembly
    // columns. The first row is C on both sides, the second D on side B only, so all of D's A
    // columns but the item are Null.
    const struct {
        int code;
        const char *expected;
    } cases[] = {
        {2, "1|T|C|S2|E2|~|~|C|S2|E2|~|~|As R.\n1|T|*****|~|~|~|~|D|S2|E2|~|~|As R.\n"},
        {6, "1|T|C|~|~|7|V|C|~|~|7|V|As R.\n1|T|*****|~|~|~|~|D|~|~|7|V|As R.\n"},
    };
    for (const auto &c : cases) {
        rw().CustomizeCode = c.code;
        // Both cases share one database, so the rows of the first must go before the second is
        // read.
        ASSERT_TRUE(rw().LocalDb->exec("DELETE FROM Compare_BOM_Delta; DELETE FROM Compare_BOM_Equal"));
        colBOM bom;
        CompareCriteria quantity;
        quantity.Quantity = true;
        // C has quantity 1 on side A and 2 on side B, which makes it a delta row under the
        // quantity criterion.
        for (const auto &[item, qty, side] : {std::tuple{"C", 1.0, 0}, std::tuple{"C", 2.0, 1}, std::tuple{"D", 1.0, 1}}) {
            auto d = line(item, "10", qty);
            d->SEARCH_KEY2 = "S2";
            d->ENG_ITEM_REF = "E2";
            // The blanks around "7 " and " V" are there to be trimmed: the expected rows hold 7
            // and V.
            d->VJ_BALLOON_NO = "7 ";
            d->VJ_ASSEMBLY = " V";
            d->AS_REQUIRED = true;
            bom.MergeItem(std::move(d), 2, side, "T", "Top", quantity, CompareBy::Item);
        }
        write(bom, quantity);
        EXPECT_EQ(rows("SELECT Level - 1, Parent_Item, A_Item_ID, A_SEARCH_KEY2, A_ENG_ITEM_REF, A_VJ_BALLOON_NO, "
                       "A_VJ_ASSEMBLY, B_Item_ID, B_SEARCH_KEY2, B_ENG_ITEM_REF, B_VJ_BALLOON_NO, B_VJ_ASSEMBLY, "
                       "B_AS_REQ FROM Compare_BOM_Delta ORDER BY B_Item_ID"),
                  c.expected)
            << c.code;
    }
}

} // namespace
