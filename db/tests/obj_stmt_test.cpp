// obj_stmt_test.cpp - value lists appended to a growing statement buffer.
#include "db/stmtbuild.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/mdsc.h"
#include "core/result.h"

namespace {

TEST(ValuesList, KindsSeparatorsAndGrowth)
{
    MDscEl *d = nullptr;
    ASSERT_EQ(MDscAddEl(&d, 1, "A", KDT_STR_TYPE, 4, 0, "x"), RC_OK);
    ASSERT_EQ(MDscAddEl(&d, 1, "ITEM:B", KDT_LONG_TYPE, 4, 0, nullptr), RC_OK);
    struct Case {
        short kind;
        const char *sep;
        const char *want;
    };
    const Case cases[] = {
        {VLIST_NAMES, ", ", "A, B"},
        {VLIST_MARKERS, ", ", "?, ?"},
        {VLIST_ASSIGN, " AND ", "A=? AND B=?"},
    };
    for (const Case &c : cases) {
        char *buf = nullptr;
        short used = 0, cap = 0;
        ASSERT_EQ(values_list_creation(&buf, d, c.sep, c.kind, &used, &cap, 256), RC_OK);
        EXPECT_STREQ(buf, c.want);
        EXPECT_EQ(used, static_cast<short>(std::string(c.want).size()));
        EXPECT_EQ(cap, 256);
        // a buffer that already holds text grows by the given step once full
        std::string big(253, 'x');
        std::memcpy(buf, big.c_str(), big.size() + 1);
        used = static_cast<short>(big.size());
        ASSERT_EQ(values_list_creation(&buf, d, c.sep, c.kind, &used, &cap, 128), RC_OK);
        EXPECT_EQ(cap, 384);
        EXPECT_EQ(std::string(buf), big + c.want);
        std::free(buf);
    }
    // nothing for no descriptor
    char *none = nullptr;
    short used = 0, cap = 0;
    EXPECT_EQ(values_list_creation(&none, nullptr, ", ", VLIST_NAMES, &used, &cap, 128), RC_OK);
    EXPECT_EQ(none, nullptr);
    MDscFree(d, 1);
}

} // namespace
