// fsql_sqlda_test.cpp - the exchange of an area's integers for decimals
// around one client call.
#include "db/fsql_sqlda.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// More integer columns than the exchange keeps records for inline, among
// text columns: all of them are decimals of their values during the scope
// and get their own codes, lengths and places back at its end.
TEST(DecimalExchange, ManyIntegersAreExchangedAndRestored)
{
    constexpr int kColumns = 120;
    SQLDA *s = fsql_alloc_sqlda(kColumns, 33);
    ASSERT_NE(s, nullptr);
    std::vector<int32_t> longs(kColumns);
    std::vector<int16_t> shorts(kColumns);
    char text[] = "AB";
    for (int i = 0; i < kColumns; ++i) {
        EsqlVar &v = s->sqlvar[i];
        if (i % 3 == 0) {
            v.sqltype = FSQL_CODE_CHAR;
            v.sqllen = 2;
            v.sqldata = text;
        } else if (i % 3 == 1) {
            shorts[i] = static_cast<int16_t>(-i);
            v.sqltype = FSQL_CODE_SHORT;
            v.sqllen = 2;
            v.sqldata = reinterpret_cast<char *>(&shorts[i]);
        } else {
            longs[i] = 100000 * i;
            v.sqltype = FSQL_CODE_LONG;
            v.sqllen = 4;
            v.sqldata = reinterpret_cast<char *>(&longs[i]);
        }
    }
    {
        FsqlDecimalInput exchange(s);
        ASSERT_TRUE(exchange.ok());
        for (int i = 0; i < kColumns; ++i) {
            const EsqlVar &v = s->sqlvar[i];
            if (i % 3 == 0) {
                EXPECT_EQ(v.sqltype, FSQL_CODE_CHAR);
                EXPECT_EQ(v.sqldata, text);
                continue;
            }
            EXPECT_EQ(v.sqltype, FSQL_CODE_DECIMAL) << i;
            EXPECT_EQ(v.sqllen, i % 3 == 1 ? 1280 : 2560) << i;
            int32_t value = 0;
            ASSERT_EQ(esql_decimal_to_long(reinterpret_cast<const EsqlDecimal *>(v.sqldata), &value), 0);
            EXPECT_EQ(value, i % 3 == 1 ? -i : 100000 * i) << i;
        }
    }
    for (int i = 0; i < kColumns; ++i) {
        const EsqlVar &v = s->sqlvar[i];
        if (i % 3 == 1) {
            EXPECT_EQ(v.sqltype, FSQL_CODE_SHORT);
            EXPECT_EQ(v.sqllen, 2);
            EXPECT_EQ(v.sqldata, reinterpret_cast<char *>(&shorts[i]));
        } else if (i % 3 == 2) {
            EXPECT_EQ(v.sqltype, FSQL_CODE_LONG);
            EXPECT_EQ(v.sqllen, 4);
            EXPECT_EQ(v.sqldata, reinterpret_cast<char *>(&longs[i]));
        }
    }
    for (int i = 0; i < kColumns; ++i)
        s->sqlvar[i].sqldata = nullptr; // the values are the test's
    FSQL_FreeSQLDA(s);
}

} // namespace
