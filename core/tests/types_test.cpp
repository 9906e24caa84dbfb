// types_test.cpp — empty and zero values, alignment, lengths and Varchar access.
#include <gtest/gtest.h>

#include <cstring>

#include "testsupport/mess_capture.h"
#include "core/types.h"

namespace {

// Pins down the rules per type code: which values count as empty, what setting to empty or zero
// writes, and how long and how aligned a value is. It also covers Varchar access at odd addresses
// and cutting UTF-8 text by bytes. Most checks write a value with one helper and read it back with
// another.
TEST(Types, EmptinessTable)
{
    // The empty Short is -32767; the lowest value, -32768, is an ordinary number.
    int16_t s_min = -32768, s_empty = -32767, zero16 = 0;
    int32_t l_empty = -2147483647, zero32 = 0;
    float f_empty = static_cast<float>(-1.234e32);
    // Differs from the empty marker in the eighth digit and must not count as empty, so a wide
    // tolerance would fail here.
    double d_near = -1.2340001e32, d_empty = -1.234e32;
    // Zero is empty for the two id types but a real value for Long and Date. A blank text is empty
    // as Str, while an empty SQL text is not, and a null pointer is empty.
    struct Case {
        short type;
        const void *value;
        short empty;
    } cases[] = {
        {KDT_STR_TYPE, "   ", 1},
        {KDT_STR_TYPE, "0", 0},
        {KDT_STR_TYPE, "", 1},
        {KDT_SHORT_TYPE, &s_min, 0},
        {KDT_SHORT_TYPE, &s_empty, 1},
        {KDT_DB_ID_TYPE, &zero16, 1},
        {KDT_DB_ID_TYPE, &s_empty, 1},
        {KDT_OBJECT_ID_TYPE, &zero32, 1},
        {KDT_OBJECT_ID_TYPE, &l_empty, 1},
        {KDT_LONG_TYPE, &zero32, 0},
        {KDT_DATE_TYPE, &zero32, 0},
        {KDT_TIME_STAMP_TYPE, &l_empty, 1},
        {KDT_FLOAT_TYPE, &f_empty, 1},
        {KDT_DOUBLE_TYPE, &d_near, 0},
        {KDT_DOUBLE_TYPE, &d_empty, 1},
        {KDT_SQL_TYPE, "", 0},
        {KDT_TYPES_NO_ALIGN4, &zero32, 0},
        {KDT_LONG_TYPE, nullptr, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.empty, IfEmpty(c.type, c.value)) << "type " << c.type;
}

TEST(Types, SetEmptyAndZeroRoundTrip)
{
    for (short t = KDT_STR_TYPE; t <= KDT_TIME_STAMP_TYPE; ++t) {
        alignas(8) unsigned char buf[16];
        // The filler is not an empty value, so the check passes through what ValueSetEmpty writes
        // and not through leftover bytes. The alignment lets one buffer serve all types of the
        // loop.
        std::memset(buf, 0x5a, sizeof buf);
        ValueSetEmpty(t, buf);
        EXPECT_EQ(1, IfEmpty(t, buf)) << "type " << t;
    }
    // The zero of a time stamp is its empty value; the zero of a date is not empty.
    int32_t v = 5;
    ValueSetZero(KDT_TIME_STAMP_TYPE, &v);
    EXPECT_EQ(-2147483647, v);
    ValueSetZero(KDT_DATE_TYPE, &v);
    EXPECT_EQ(0, IfEmpty(KDT_DATE_TYPE, &v));
    // Codes without value rules leave the buffer alone.
    unsigned char raw[4] = {1, 2, 3, 4};
    ValueSetEmpty(KDT_SQL_TYPE, raw);
    ValueSetEmpty(KDT_TYPES_NO_ALIGN4, raw);
    EXPECT_EQ(1, raw[0]);
    EXPECT_EQ(4, raw[3]);
}

TEST(Types, LengthAndAlignment)
{
    EXPECT_EQ(2, type_length(KDT_SHORT_TYPE, 0));
    // Fixed-size types ignore the given length, even -1, while Str returns it unchanged.
    EXPECT_EQ(8, type_length(KDT_DOUBLE_TYPE, -1));
    EXPECT_EQ(0, type_length(KDT_STR_TYPE, 0));
    EXPECT_EQ(12, type_length(KDT_STR_TYPE, 12));
    EXPECT_EQ(0, type_length(KDT_POINTER_TYPE, 0));
    EXPECT_EQ(8, type_alignment(KDT_ANGLE_TYPE));
    EXPECT_EQ(4, type_alignment(KDT_TYPES_NO_ALIGN4));
    EXPECT_EQ(1, type_alignment(KDT_VARCHAR_TYPE));
    EXPECT_STREQ("Long", type_display_name(KDT_LONG_TYPE));
    EXPECT_STREQ("KDT_DATA_TYPES_NUM", type_display_name(KDT_DATA_TYPES_NUM));
}

TEST(Types, VarcharAtOddAddressAndClipping)
{
    reported_codes();
    unsigned char buf[16] = {};
    void *v = buf + 1; // odd address
    // The capacity of 10 includes the two-byte length, so 8 of the 20 characters are kept. This
    // clipping reports nothing, as the single code at the end shows.
    varchar_set(v, 10, 20, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(8, get_short_unaligned(v));
    EXPECT_EQ(0, std::memcmp(varchar_text(v), "ABCDEFGH", 8));
    EXPECT_EQ(0, IfEmpty(KDT_VARCHAR_TYPE, v));
    ValueSetEmpty(KDT_VARCHAR_TYPE, v);
    EXPECT_EQ(0, get_short_unaligned(v));
    EXPECT_EQ(1, IfEmpty(KDT_VARCHAR_TYPE, v));
    // One byte cannot hold even the length field, which is reported as an invalid Varchar.
    varchar_set(v, 1, 3, "abc");
    EXPECT_EQ(std::vector<std::string>{"S-0212-COMM-INVALID_VARCHAR"}, reported_codes());
}

TEST(Types, Utf8CutKeepsWholeCharacters)
{
    const char *s = "a\xc3\xa9z"; // a, e-acute (2 bytes), z
    // A limit of 2 would split the two-byte character, so the cut falls back to 1. A limit beyond
    // the end gives the full 4 bytes.
    EXPECT_EQ(1, utf8_fit(s, 2));
    EXPECT_EQ(3, utf8_fit(s, 3));
    EXPECT_EQ(4, utf8_fit(s, 10));
}

} // namespace
