// typedval_test.cpp — comparison of typed values and arithmetic on them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dates.h"
#include "testsupport/mess_capture.h"
#include "core/typedval.h"
#include "core/types.h"

namespace {

// Checks comparison and arithmetic on values passed as a pointer plus a type code. Comparisons
// give -1, 0 or 1, and -32767 for a pair of types that cannot be compared. Arithmetic returns a
// result code, writes into a typed output and reports failures as messages. The tests read these
// with reported_codes, which also clears the list, so each reading holds just the codes since the
// one before.
TEST(TypedValues, CompareSameType)
{
    // The empty Long sorts below a real value such as 5 and equals itself.
    int32_t empty = KDT_EMPTY_LONG, five = 5;
    EXPECT_EQ(0, FieldCompareSameType("AB", "AB  ", KDT_STR_TYPE));
    EXPECT_EQ(-1, FieldCompareSameType(&empty, &five, KDT_LONG_TYPE));
    EXPECT_EQ(1, FieldCompareSameType(&five, &empty, KDT_LONG_TYPE));
    EXPECT_EQ(0, FieldCompareSameType(&empty, &empty, KDT_LONG_TYPE));
    unsigned char a[8], b[8];
    // The stored lengths differ, 2 against 4, yet the values are equal: trailing blanks do not
    // count in a Varchar either.
    varchar_set(a, sizeof a, 2, "AB");
    varchar_set(b, sizeof b, 4, "AB  ");
    EXPECT_EQ(0, FieldCompareSameType(a, b, KDT_VARCHAR_TYPE));
    varchar_set(b, sizeof b, 3, "AB!");
    EXPECT_EQ(-1, FieldCompareSameType(a, b, KDT_VARCHAR_TYPE)); // padding blank before "!"
}

TEST(TypedValues, CompareDifferentTypes)
{
    int32_t nine = 9, date = 19990101;
    float f = 1.0f;
    double d = 20.0;
    // Compared as text, "10" would sort before "9", so the result 1 shows that a numeric text is
    // converted first. "abc" has no number, and there the letter sorts after the digit "9".
    EXPECT_EQ(1, FieldCompareDiffType("10", KDT_STR_TYPE, &nine, KDT_LONG_TYPE));  // as Long
    EXPECT_EQ(1, FieldCompareDiffType("abc", KDT_STR_TYPE, &nine, KDT_LONG_TYPE)); // as text
    EXPECT_EQ(-1, FieldCompareDiffType(&nine, KDT_LONG_TYPE, "10", KDT_STR_TYPE));
    EXPECT_EQ(-32767, FieldCompareDiffType(&f, KDT_FLOAT_TYPE, &date, KDT_DATE_TYPE));
    EXPECT_EQ(-32767, FieldCompareDiffType(&nine, KDT_OBJECT_ID_TYPE, "9", KDT_SQL_TYPE));
    // For this pair the order of the operands matters: with the SQL text on the left the values
    // compare as equal, while the reverse order above gives -32767.
    EXPECT_EQ(0, FieldCompareDiffType("9", KDT_SQL_TYPE, &nine, KDT_OBJECT_ID_TYPE));
    EXPECT_EQ(1, FieldCompareDiffType(&d, KDT_DOUBLE_TYPE, &nine, KDT_LONG_TYPE));
    unsigned char v[8];
    varchar_set(v, sizeof v, 2, "AB");
    EXPECT_EQ(0, FieldCompareDiffType(v, KDT_VARCHAR_TYPE, "AB ", KDT_STR_TYPE));
    EXPECT_EQ(1, FieldCompareDiffType("AC", KDT_STR_TYPE, v, KDT_VARCHAR_TYPE));
    EXPECT_EQ(-32767, FieldCompareDiffType(&nine, KDT_POINTER_TYPE, &nine, KDT_LONG_TYPE));
}

TEST(TypedValues, NumberedTexts)
{
    // Digits count as a number, so 2 comes before 10 although the character "2" sorts after "1". A
    // text that merely lacks the number comes first, and a difference in the letters outweighs the
    // numbers.
    EXPECT_EQ(-1, str_cmp_numbered("REV2", "REV10"));
    EXPECT_EQ(-1, str_cmp_numbered("REV", "REV1"));
    EXPECT_EQ(0, str_cmp_numbered("REV7", "REV7"));
    EXPECT_EQ(1, str_cmp_numbered("B1", "A2"));
}

class Arithmetic : public ::testing::Test {
protected:
    // Throws away codes left by earlier tests, because the tests below compare the complete list.
    void SetUp() override { reported_codes(); }
};

TEST_F(Arithmetic, IntegersAndFloats)
{
    int16_t seven = 7, two = 2, zero = 0, r16 = 0;
    // Integer division drops the fraction: 7 / 2 gives 3.
    EXPECT_EQ(RC_OK, arithmetica(&seven, KDT_SHORT_TYPE, &two, KDT_SHORT_TYPE, &r16, KDT_SHORT_TYPE, 0, "/"));
    EXPECT_EQ(3, r16);
    EXPECT_EQ(RC_FAILED, arithmetica(&seven, KDT_SHORT_TYPE, &zero, KDT_SHORT_TYPE, &r16, KDT_SHORT_TYPE, 0, "/"));
    EXPECT_EQ(std::vector<std::string>{"E-3014-COMM-DIVISION_BY_0"}, reported_codes());
    int32_t three = 3;
    double half = 0.5;
    char text[32] = {};
    // The 20 is the length for the text result and stays within the 32 bytes of the buffer. The
    // fixed-size results in these tests pass 0.
    EXPECT_EQ(RC_OK, arithmetica(&three, KDT_LONG_TYPE, &half, KDT_DOUBLE_TYPE, text, KDT_STR_TYPE, 20, "+"));
    EXPECT_STREQ("3.5", text);
    float f = 0;
    EXPECT_EQ(RC_OK, arithmetica("1.5", KDT_STR_TYPE, &three, KDT_LONG_TYPE, &f, KDT_FLOAT_TYPE, 0, "*"));
    EXPECT_FLOAT_EQ(4.5f, f);
}

TEST_F(Arithmetic, EmptyOperandsGiveEmptyResults)
{
    int32_t empty = KDT_EMPTY_LONG, one = 1, r = 0;
    // An empty operand makes the result empty; its marker is not used as a number. As r starts at
    // 0, a result left unwritten would fail the check.
    EXPECT_EQ(RC_OK, arithmetica(&empty, KDT_LONG_TYPE, &one, KDT_LONG_TYPE, &r, KDT_LONG_TYPE, 0, "+"));
    EXPECT_EQ(KDT_EMPTY_LONG, r);
    double d = 0;
    EXPECT_EQ(RC_OK, arithmetica(&one, KDT_LONG_TYPE, "", KDT_STR_TYPE, &d, KDT_DOUBLE_TYPE, 0, "*"));
    EXPECT_EQ(1, IfEmpty(KDT_DOUBLE_TYPE, &d));
}

TEST_F(Arithmetic, OverflowIsReported)
{
    // The result type sets the range, not the operands: 30000 + 30000 fits a Long but not a Short.
    // 65536 * 65536 is 4294967296, whose low 32 bits are zero, so a check made after wrapping
    // would miss it.
    struct {
        int32_t a, b;
        const char *op;
        short type;
    } cases[] = {
        {2147483000, 1000, "+", KDT_LONG_TYPE},       {-2147483000, 1000, "-", KDT_LONG_TYPE},
        {65536, 65536, "*", KDT_LONG_TYPE},           {30000, 30000, "+", KDT_SHORT_TYPE},
        {2147483000, 1000, "+", KDT_TIME_STAMP_TYPE},
    };
    for (const auto &c : cases) {
        // The 77 is a marker: a failed calculation must leave the output as it was.
        int32_t out = 77;
        EXPECT_EQ(RC_FAILED, arithmetica(&c.a, KDT_LONG_TYPE, &c.b, KDT_LONG_TYPE, &out, c.type, 0, c.op))
            << c.a << c.op << c.b;
        EXPECT_EQ(77, out);
    }
    EXPECT_EQ(std::vector<std::string>(5, "E-3015-COMM-INV_RESULT_TYPE"), reported_codes());
}

TEST_F(Arithmetic, DatesAndTimes)
{
    int32_t date = 20240228, days = 2, out = 0;
    // 2024 is a leap year, so two days after 28 February pass through the 29th and end on 1 March.
    EXPECT_EQ(RC_OK, arithmetica(&date, KDT_DATE_TYPE, &days, KDT_LONG_TYPE, &out, KDT_DATE_TYPE, 0, "+"));
    EXPECT_EQ(20240301, out);
    EXPECT_EQ(RC_OK, arithmetica(&date, KDT_DATE_TYPE, &days, KDT_LONG_TYPE, &out, KDT_DATE_TYPE, 0, "-"));
    EXPECT_EQ(20240226, out);
    // Times are held as hours * 100 + minutes. 23:30 plus 45 minutes passes midnight and gives
    // 00:15, stored as 15.
    int16_t time = 2330, t = 0;
    int32_t mins = 45;
    EXPECT_EQ(RC_OK, arithmetica(&time, KDT_TIME_TYPE, &mins, KDT_LONG_TYPE, &t, KDT_TIME_TYPE, 0, "+"));
    EXPECT_EQ(15, t);
    EXPECT_EQ(RC_FAILED, arithmetica(&date, KDT_DATE_TYPE, &days, KDT_LONG_TYPE, &out, KDT_DATE_TYPE, 0, "*"));
    EXPECT_EQ(RC_FAILED, arithmetica(&date, KDT_DATE_TYPE, &days, KDT_LONG_TYPE, &out, KDT_DATE_TYPE, 0, "/"));
    // The outer parentheses keep the macro from splitting the list at its comma. Codes come in the
    // order of the calls.
    EXPECT_EQ((std::vector<std::string>{"E-3032-COMM-IMPOSS_MULT", "E-3033-COMM-IMPOSS_DIVIDE"}), reported_codes());
    EXPECT_EQ(RC_FAILED, arithmetica("abc", KDT_STR_TYPE, &days, KDT_LONG_TYPE, &out, KDT_LONG_TYPE, 0, "+"));
    EXPECT_EQ(std::vector<std::string>{"E-3013-COMM-INV_OPERANDS"}, reported_codes());
}

} // namespace
