// perform_dbtest.cpp - mass changes performed on stored structures: the new
// revision of a parent with every rule's change, the rule and change
// statuses under the commit modes, and the refusals that leave everything
// as it was.
#include <gtest/gtest.h>

#include "mbc/tests/mbc_fixture.h"

namespace {

using namespace mbctest;

class Perform : public MbcDb {
protected:
    // P/A has Y at find numbers 10 (quantity 1) and 20 (3) and Z at 30.
    void SetUp() override
    {
        MbcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        item("P", "A", 7, "C");
        for (const char *k : {"Y", "Z", "X", "W"})
            item(k);
        ps("P", "Y", "10", 1);
        ps("P", "Y", "20", 3);
        ps("P", "Z", "30", 1);
        change("C");
        logical("C", "OBJ-P", "ITEM", {"P", "A"});
        logical("C", "OBJ-Y", "ITEM", {"Y", "A"});
        logical("C", "OBJ-X", "ITEM", {"X", "A"});
        logical("C", "OBJ-W", "ITEM", {"W", "A"});
    }
};

TEST_F(Perform, TwoRulesOnOneParentMakeOneNewRevisionWithBothChanges)
{
    // Stored with the higher order first: order 10 runs first.
    rule("C", {"2", 20, 0, 4, 1, {{"OBJ-X", 1, 0}}, {"OBJ-P"}});
    rule("C", {"1", 10, 3, 0, 2, {{"OBJ-Y", 1, 0}}, {"OBJ-P"}});
    ASSERT_EQ(perform({"C"}), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7", "B|7"}));
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"Y|10|3|10", "Y|20|5|20", "Z|30|1|30", "X|40|1|40"}));
    EXPECT_EQ(links("P", "A"), (std::vector<std::string>{"Y|10|1|10", "Y|20|3|20", "Z|30|1|30"}));
    EXPECT_EQ(statuses("C"), (std::vector<std::string>{"1|4", "2|4"}));
    EXPECT_EQ(mbc_status("C"), "5");
    EXPECT_EQ(query("SELECT COMPLETED_DATE FROM MBC WHERE MBC_ID = 'C'"),
              (std::vector<std::string>{std::to_string(DATE_Current())}));
    EXPECT_EQ(query("SELECT REVISION, MBC_ID FROM ITEM WHERE ITEM_KEY = 'P' ORDER BY REVISION"),
              (std::vector<std::string>{"A|", "B|"}));
    EXPECT_EQ(query("SELECT ITEM_KEY_FROM, REVISION_FROM, REVISION_TO FROM CHECK_ITEM"),
              (std::vector<std::string>{"P|A|B"}));
}

} // namespace
