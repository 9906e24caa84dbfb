// toolcond_test.cpp - the formats the Run tool dialogue reads back from the
// ADD_COND text of ToolAddCond: only "FORMAT=n" terms joined by " OR " are
// taken; anything else is refused, so no other text reaches a statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tool_run_frame.h"

TEST(ToolCondFormats, TakesOnlyFormatTerms)
{
    struct Case {
        const char *cond;
        bool ok;
        std::vector<int32_t> formats;
    };
    const Case cases[] = {
        {"FORMAT=7 OR FORMAT=3", true, {7, 3}},
        {"FORMAT=7 OR FORMAT=3 OR FORMAT=7", true, {7, 3}},
        {" format = 0 ", true, {0}},
        {"FORMAT=-2", true, {-2}},
        {"", true, {}},
        {"FORMAT=7 OR 1=1", false, {}},
        {"FORMAT=7; DELETE FROM TOOL", false, {}},
        {"FORMAT=7 OR", false, {}},
        {"FORMAT=", false, {}},
        {"DSET_KEY=7", false, {}},
        {"FORMAT=12345678901", false, {}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> formats;
        EXPECT_EQ(c.ok, tool_cond_formats(c.cond, formats)) << c.cond;
        if (c.ok) {
            EXPECT_EQ(c.formats, formats) << c.cond;
        }
    }
}
