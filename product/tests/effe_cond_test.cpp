// effe_cond_test.cpp - the text tests of serial numbers and the literals a
// condition may carry.
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "product/effe_cond.h"
#include "product/effe_ctx.h"
#include "testsupport/mess_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(EffeText, NumericSerialNumbers)
{
    struct Case {
        const char *text;
        bool numeric;
        long long value;
    } cases[] = {
        {"0042", true, 42}, {"42  ", true, 42}, {"", true, 0},      {"0", true, 0},
        {" 42", false, 0},  {"4a", false, 0},   {"-1", false, 0},   {"+1", false, 0},
        {"99999999", true, 99999999},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EFFE_CheckNumeric(c.text), c.numeric) << "'" << c.text << "'";
        EXPECT_EQ(EFFE_Numeric(c.text), c.value) << "'" << c.text << "'";
    }
}

TEST(EffeText, LiteralsAreQuotedOrRefused)
{
    settings_init();
    mess_init(std::getenv("VPDM_DIR"));
    reported_codes();
    std::string out;
    ASSERT_EQ(effe::sql_literal("O'X", "Serial Effectivity", "END_ITEM", out), RC_OK);
    EXPECT_EQ(out, "'O''X'");
    // The statement layer reads & [ ] and \ itself; line ends have no place in a key.
    for (const char *bad : {"A&1", "A[B", "B]", "A\\B", "A\nB"})
        EXPECT_EQ(effe::sql_literal(bad, "Serial Effectivity", "END_ITEM", out), RC_FAILED) << bad;
    EXPECT_EQ(reported_codes().size(), 5u);
    // A date is written as a number, never as text.
    EXPECT_EQ(EFFE_DateCond("LNK", 20260101), "LNK.DATE_EFF_FROM <= 20260101 AND LNK.DATE_EFF_THRU > 20260101");
}

} // namespace
