// select_test_test.cpp - the selection test of the report builders.
#include "reports/select_test.h"

#include <gtest/gtest.h>

TEST(SelectionTest, CodesAndRanges)
{
    const RwSelection chosen{{{"seven", 7}, {"nine", 9}, {"ten", 10}}, 3, false, false};
    struct Case {
        int16_t count;
        long low;
        std::optional<long> high;
        bool in;
    } cases[] = {
        {3, 7, std::nullopt, true}, {3, 8, std::nullopt, false}, {3, 8, 9, true},  {3, 10, std::nullopt, true},
        {2, 10, std::nullopt, false}, // only the first count rows count
        {0, 7, std::nullopt, false},  {-1, 7, std::nullopt, false}, {3, 11, 20, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mdlCrystalDoc::IsInSelection(chosen, c.count, c.low, c.high), c.in)
            << c.count << " " << c.low << " " << c.high.value_or(-1);
    const RwSelection seven_and_ten{{{"seven", 7}, {"ten", 10}}, 2, false, false};
    EXPECT_FALSE(mdlCrystalDoc::IsInSelection(seven_and_ten, 2, 8, 9));
    // A count larger than the filled table reads only what is there.
    EXPECT_FALSE(mdlCrystalDoc::IsInSelection(RwSelection{}, 5, 1));
}
