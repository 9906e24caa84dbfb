// tree_helpers_test.cpp - designator lists and texts, level texts, dates,
// joined texts, the revision rule and serial ranges.
#include "reports/structure/ibom_lookups.h"
#include "reports/structure/link_source.h"
#include "reports/structure/tree_helpers.h"

#include "reports/rw_state.h"

#include <gtest/gtest.h>

using namespace mdlCrystalItemTree;

// The expected values rest on two rules of the list code: trailing blanks do not count, and an
// element must match in full, so R1 is not found through AR1 or R10.
TEST(TreeHelpers, ListMembershipComparesWholeElements)
{
    struct Case {
        const char *element, *list;
        bool in;
    } cases[] = {{"R1 ", "R1 , R2 ", true},  {"R2 ", "R1 , R2 ", true}, {"R1", "R10, R1", true},
                 {"R1 ", "AR1 , C2 ", false}, {"1", "R1, R2", false},   {"R1", "", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsInList(c.element, c.list), c.in) << c.element << " in " << c.list;
    // The last element is the delicate case. Taking "R2 " from "R1 , R2 " leaves "R1 , " behind,
    // and the dangling separator has to go while the blank that belongs to "R1 " stays.
    struct Except {
        const char *list, *second, *result;
    } excepts[] = {{"R1 , R2 , R3 ", "R2 ", "R1 , R3 "}, {"R1 , R2 ", "R2 , R1 ", ""}, {"R1 , R2 ", "R2 ", "R1 "},
                   {"R5", "R5, R6", ""},                 {"", "R1", ""},              {"R1 ", "", "R1 "},
                   {"R1 , R10 ", "R10 ", "R1 "}};
    for (const Except &e : excepts)
        EXPECT_EQ(ListExcept(e.list, e.second), e.result) << e.list << " except " << e.second;
}

TEST(TreeHelpers, DesignatorsSplitAndSortByTextThenNumber)
{
    EXPECT_EQ(GetRefDesPrefix("R12 "), "R");
    EXPECT_EQ(GetRefDesNumber("R12 "), 12);
    // A side text after the number leaves no numeric tail: neither "12 Top" nor "2 Top" converts.
    // The whole element is then the text part and the number is 0.
    EXPECT_EQ(GetRefDesPrefix("R12 Top"), "R12 Top");
    EXPECT_EQ(GetRefDesNumber("R12 Top"), 0);
    // For "12 " the split after the 1 is refused because "1" is itself a number, so the element
    // stays whole.
    EXPECT_EQ(GetRefDesPrefix("12 "), "12 ");
    EXPECT_EQ(GetRefDesPrefix("X"), "X");
    // The cache key is the type name followed directly by the code, here side 1. The blanks around
    // Top check that the description is trimmed.
    rw().UdcTypes["UNCH_UP/DOWN1"].ShortDescr = " Top ";
    RwRows rows;
    rows.columns = {"DESIGNATION_KEY", "DESIGNATION_SIDE"};
    rows.rows = {{std::string("R10 "), std::nullopt}, {std::string("R2"), std::string("0")},
                 {std::string("C1"), std::string("1")}};
    // The Null side and the side 0, which has no entry, both give an empty description, so these
    // elements end in a blank. R2 stands before R10 because the numbers are compared as numbers.
    EXPECT_EQ(BuildRefDesText(rows), "C1 Top, R2 , R10 ");
    EXPECT_EQ(BuildRefDesText(RwRows{}), "");
    // The cache is global state of the program, so it is emptied for the tests that follow.
    rw().UdcTypes.clear();
}

TEST(TreeHelpers, LevelTextsDatesAndJoinedTexts)
{
    EXPECT_EQ(mdlitemUtil::LevelIndentText(1), "1");
    EXPECT_EQ(mdlitemUtil::LevelIndentText(3), "  3");
    EXPECT_EQ(mdlitemUtil::LevelIndentText(6), "     6");
    // From level 6 on the indent stays at five blanks and just the number grows.
    EXPECT_EQ(mdlitemUtil::LevelIndentText(7), "     7");
    EXPECT_EQ(mdlitemUtil::LevelIndentText(12), "     12");
    using namespace std::chrono;
    EXPECT_EQ(DateToZuvInt(year(2024) / December / 31), 20241231);
    EXPECT_EQ(DateToZuvInt(year(2025) / March / 5), 20250305);
    EXPECT_EQ(rw_joined_text({"A", "B"}), "A, B");
    // 255 characters is the longest text kept whole. One more is cut to 252 characters plus three
    // dots, which makes 255 again.
    const std::string exact(255, 'x'), over(256, 'x');
    EXPECT_EQ(rw_joined_text({exact}), exact);
    EXPECT_EQ(rw_joined_text({over}), std::string(252, 'x') + "...");
}

TEST(TreeHelpers, RevisionRuleAndSerialRanges)
{
    // Newest of status 0 gives way to the newest older one not 0 or 8.
    EXPECT_EQ(rw_choose_revision({{"1", "20240101", 7}, {"2", "20240201", 0}}), "1");
    EXPECT_EQ(rw_choose_revision({{"1", "20240101", 8}, {"2", "20240201", 0}}), "2");
    // A newest revision of status 8 stays chosen; it is status 0 that gives way.
    EXPECT_EQ(rw_choose_revision({{"1", "20240101", 1}, {"2", "20240201", 8}}), "2");
    EXPECT_EQ(rw_choose_revision({{"A", " ", 1}, {"B", " ", 1}}), "B");
    EXPECT_EQ(rw_choose_revision({}), "");
    std::optional<std::string> bad;
    EXPECT_TRUE(rw_serial_in_range("100", "100", "200"));
    // The bounds compare as numbers, so a leading zero and a trailing blank do not matter.
    EXPECT_TRUE(rw_serial_in_range("200", "0100 ", "200"));
    EXPECT_FALSE(rw_serial_in_range("201", "100", "200"));
    // These 27 digits exceed a 64-bit integer, so the comparison must not go through one.
    EXPECT_TRUE(rw_serial_in_range("123456789012345678901234567", "1", "999999999999999999999999999"));
    // A bound that is no number puts the serial out of range and is handed back through the last
    // argument.
    EXPECT_FALSE(rw_serial_in_range("100", "A100", "200", &bad));
    EXPECT_EQ(bad, "A100");
}
