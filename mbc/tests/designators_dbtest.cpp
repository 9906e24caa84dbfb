// designators_dbtest.cpp - rules on reference designators and rules limited
// to designation keys: the designators removed or renamed on the new
// revision, and the quantities of the links they sit on.
#include <gtest/gtest.h>

#include "mbc/tests/mbc_fixture.h"
#include "core/result.h"

namespace {

using namespace mbctest;

// Performs rules that act on a reference designator, or on a parent narrowed to some of its
// designation keys, and checks the links and designators of the resulting revision B. The fixture
// stores change C with its logical objects; a test then adds links and designators under a parent,
// gives the change a rule and calls perform(). Results are read back as rows joined with '|', so a
// link's quantity can be held against its designators. Logical objects have to exist before a
// rule, which names its objects and parents by their ids.
class Designators : public MbcDb {
protected:
    void SetUp() override
    {
        MbcDb::SetUp();
        // A skip or fatal failure in the base SetUp() leaves only that function, so it is tested
        // again before rows are written.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *k : {"P", "Q", "Y"})
            item(k);
        change("C");
        logical("C", "OBJ-P", "ITEM", {"P", "A"});
        logical("C", "OBJ-Q", "ITEM", {"Q", "A"});
        logical("C", "OBJ-Y", "ITEM", {"Y", "A"});
        // A designator's logical object has its key alone, while an item's has key and revision.
        logical("C", "OBJ-R5", "REFERENCE_DESIGNATION", {"R5"});
        logical("C", "OBJ-R7", "REFERENCE_DESIGNATION", {"R7"});
    }
    std::vector<std::string> designators(const char *parent, const char *rev)
    {
        return query(std::string("SELECT CHILD_ITEM, FIND_NO, DESIGNATION_KEY, DESIGNATION_LOAD, DESIGNATION_SIDE, "
                                 "QUANTITY FROM REF_DES_DEF WHERE PARENT_ITEM = '") +
                     parent + "' AND PARENT_REVISION = '" + rev + "' ORDER BY DESIGNATION_KEY");
    }
};

TEST_F(Designators, RemovingADesignatorTakesOneFromItsLinkDownToOne)
{
    ps("P", "Y", "10", 3);
    designator("P", "Y", "10", "R5");
    designator("P", "Y", "10", "R6");
    ps("Q", "Y", "10", 1);
    designator("Q", "Y", "10", "R5");
    // Action 1 removes R5 from P and Q. The 1 and the table name after the parents make it a rule
    // on references instead of items.
    RuleSpec r{"1", 10, 1, 4, 0, {{"OBJ-R5", 1, 0}}, {"OBJ-P", "OBJ-Q"}, 1, "REF_DES_DEF"};
    rule("C", r);
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    // The quantity is lowered, not recounted from the designators: 3 - 1 = 2, although R6 is the
    // one row left.
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"Y|10|2|10"}));
    EXPECT_EQ(designators("P", "B"), (std::vector<std::string>{"Y|10|R6|0|0|1"}));
    // 1 - 1 would be 0, but the link stays at 1 and survives without a designator.
    EXPECT_EQ(links("Q", "B"), (std::vector<std::string>{"Y|10|1|10"}));
    EXPECT_EQ(designators("Q", "B"), std::vector<std::string>{});
    EXPECT_EQ(designators("P", "A"), (std::vector<std::string>{"Y|10|R5|0|0|1", "Y|10|R6|0|0|1"}));
}

TEST_F(Designators, RenamingADesignatorKeepsItsPlaceWithANewIdentity)
{
    ps("P", "Y", "10", 2);
    // Load 2 and side 1 differ from the default 0, so losing them in the rename would show.
    designator("P", "Y", "10", "R5", 2, 1);
    const std::vector<std::string> before = query("SELECT ZZ_ID FROM REF_DES_DEF");
    // The last number of each object tells its role: 0 for the replaced R5, 1 for the replacing
    // R7.
    RuleSpec r{"1", 10, 2, 4, 0, {{"OBJ-R5", 1, 0}, {"OBJ-R7", 1, 1}}, {"OBJ-P"}, 1, "REFERENCE_DESIGNATION"};
    rule("C", r);
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(designators("P", "B"), (std::vector<std::string>{"Y|10|R7|2|1|1"}));
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"Y|10|2|10"}));
    const std::vector<std::string> id =
        query("SELECT ZZ_ID FROM REF_DES_DEF WHERE PARENT_REVISION = 'B' AND DESIGNATION_KEY = 'R7'");
    ASSERT_EQ(id.size(), 1u);
    // One designator existed before the change, so before holds the id of R5 on revision A; R7 on
    // B needs a row id of its own.
    EXPECT_NE(id.front(), before.front());
}

TEST_F(Designators, AParentWithoutTheDesignatorFailsValidation)
{
    ps("P", "Y", "10", 3);
    designator("P", "Y", "10", "R6");
    rule("C", {"1", 10, 1, 4, 0, {{"OBJ-R5", 1, 0}}, {"OBJ-P"}, 1, "REF_DES_DEF"});
    EXPECT_EQ(perform({"C"}), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-6102-TOP-REFERENCE_NOT_EXIST", "E-5005-MBC-RULE_IN_VALID"}));
    // Revision A alone remains: a rule that fails validation leaves no half-made revision B.
    EXPECT_EQ(query("SELECT REVISION FROM ITEM WHERE ITEM_KEY = 'P'"), (std::vector<std::string>{"A"}));
}

// A remove rule whose parent is limited to designation keys removes those
// designators and reduces the link by their quantities.
TEST_F(Designators, RemovingDesignatorsByKeyReducesOrDeletesTheLink)
{
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> links;
        std::vector<std::string> left;
    };
    // Each designator counts 1 against the quantity of 4: two keys leave 4 - 2 = 2, four keys
    // leave 0 and the link goes, unlike the link above that stops at 1.
    const Case cases[] = {
        {{"R1", "R2"}, {"Y|10|2|10"}, {"R3", "R4"}},
        {{"R1", "R2", "R3", "R4"}, {}, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        // The number is raised after the trace took it, so trace 0 belongs to PK1 and D1.
        const std::string parent = "PK" + std::to_string(++n);
        item(parent.c_str());
        ps(parent.c_str(), "Y", "10", 4);
        for (const char *k : {"R1", "R2", "R3", "R4"})
            designator(parent.c_str(), "Y", "10", k);
        const std::string change_id = "D" + std::to_string(n), obj = "OBJ-" + parent;
        change(change_id);
        std::vector<std::pair<int, std::string>> positions;
        for (const std::string &k : c.keys)
            positions.emplace_back(2000 + static_cast<int>(positions.size()), k);
        // The keys sit at positions 2000, 2001 and so on, beside the item's own key and revision.
        logical(change_id, obj, "ITEM", {parent, "A"}, positions);
        // Change C already uses the id OBJ-Y, so each case makes its own: OBJ-YD1, then OBJ-YD2.
        logical(change_id, "OBJ-Y" + change_id, "ITEM", {"Y", "A"});
        rule(change_id, {"1", 10, 1, 4, 0, {{"OBJ-Y" + change_id, 1, 0}}, {obj}});
        ASSERT_EQ(perform({change_id}), RC_OK) << ::testing::PrintToString(codes());
        EXPECT_EQ(links(parent.c_str(), "B"), c.links);
        EXPECT_EQ(query("SELECT DESIGNATION_KEY FROM REF_DES_DEF WHERE PARENT_ITEM = '" + parent +
                        "' AND PARENT_REVISION = 'B' ORDER BY DESIGNATION_KEY"),
                  c.left);
    }
}

// A replace limited to designation keys moves those designators, group by
// find number, to new links to the replacing item (each starting empty), and
// their quantities with them.
TEST_F(Designators, ReplacingByKeyMovesTheDesignatorsToNewLinks)
{
    item("X");
    ps("P", "Y", "10", 2);
    designator("P", "Y", "10", "R1");
    designator("P", "Y", "10", "R2");
    ps("P", "Y", "20", 1);
    designator("P", "Y", "20", "R3");
    logical("C", "OBJ-X", "ITEM", {"X", "A"});
    // A second logical object of P, limited to R1 and R3; the rule names this one, so R2 stays on
    // Y.
    logical("C", "OBJ-PK", "ITEM", {"P", "A"}, {{2000, "R1"}, {2001, "R3"}});
    rule("C", {"1", 10, 2, 0, 0, {{"OBJ-Y", 1, 0}, {"OBJ-X", 1, 1}}, {"OBJ-PK"}});
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    // Find number 10 keeps 2 - 1 = 1 for R2, and 20 disappears with its one designator. The new
    // links take 30 and 40, continuing in tens after the highest number, 20.
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"Y|10|1|10", "X|30|1|30", "X|40|1|40"}));
    EXPECT_EQ(designators("P", "B"), (std::vector<std::string>{"X|30|R1|0|0|1", "Y|10|R2|0|0|1", "X|40|R3|0|0|1"}));
}

} // namespace
