// effe_cond_test.cpp - the text tests of serial numbers and what of a typed
// value a condition's text may carry.
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "product/effe_cond.h"
#include "product/effe_ctx.h"
#include "testsupport/mess_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(EffeText, NumericSerialNumbers)
{
    struct Case {
        const char *text;
        bool numeric;
        long long value;
    } cases[] = {
        {"0042", true, 42}, {"42  ", true, 42}, {"", true, 0},
        {"0", true, 0},     {" 42", false, 0},  {"4a", false, 0},
        {"-1", false, 0},   {"+1", false, 0},   {"99999999", true, 99999999},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EFFE_CheckNumeric(c.text), c.numeric) << "'" << c.text << "'";
        EXPECT_EQ(EFFE_Numeric(c.text), c.value) << "'" << c.text << "'";
    }
}

TEST(EffeText, TypedValuesAreBoundNeverWritten)
{
    // Each value a condition compares with is bound by a marker of its own.
    std::vector<std::string> values;
    const std::string end_item = "O'X&1";
    const std::string cond = EFFE_SerialCond("LNK", "SRL_EFFCT_DEF", end_item, "0042", false, values);
    EXPECT_EQ(cond.find(end_item), std::string::npos) << cond;
    EXPECT_EQ(cond.find("42"), std::string::npos) << cond;
    EXPECT_EQ(values, (std::vector<std::string>{end_item, "42", "0042", "42", "0042"}));
    for (size_t k = 1; k <= values.size(); ++k)
        EXPECT_NE(cond.find("&" + std::to_string(k)), std::string::npos) << k;
    EXPECT_EQ(cond.find("&" + std::to_string(values.size() + 1)), std::string::npos);
    // The tree's negative branch binds the end item again; a text serial once an end.
    values.clear();
    const std::string tree = EFFE_SerialCond("ITEM_PS_DEF", "SRL_EFFCT_DEF", "A", "1' OR '1'='1", true, values);
    EXPECT_EQ(tree.find("OR '1'"), std::string::npos) << tree;
    EXPECT_EQ(values, (std::vector<std::string>{"A", "1' OR '1'='1", "1' OR '1'='1", "A"}));
    // A date is written as a number, never as text.
    EXPECT_EQ(EFFE_DateCond("LNK", 20260101), "LNK.DATE_EFF_FROM <= 20260101 AND LNK.DATE_EFF_THRU > 20260101");
}

} // namespace
