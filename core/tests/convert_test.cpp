// convert_test.cpp — FBAS_Conv_Value across type pairs and the checked text readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/dates.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/types.h"

namespace {

// Converts one value to text with the source length given as 0, and returns "<fail>" when the
// conversion is refused, so a test can compare a single string. The cap argument is the target's
// capacity in bytes.
std::string to_text(const void *v, short type, short decimals, short cap, short target = KDT_STR_TYPE, Rc *rc = nullptr)
{
    char out[256];
    // Filled with a visible character, so that a text left without its NUL does not pass by luck
    // on zeroed memory.
    std::memset(out, '#', sizeof out);
    short status = 0;
    Rc r = FBAS_Conv_Value(v, type, 0, decimals, out, target, cap, &status);
    if (rc)
        *rc = r;
    if (r != RC_OK)
        return "<fail>";
    // A Varchar carries its length in front and need not end in a NUL, so the string is built from
    // that length. The length is read unaligned because out is a plain char array.
    if (target == KDT_VARCHAR_TYPE)
        return std::string(varchar_text(out), get_short_unaligned(out));
    return out;
}

TEST(Convert, EmptyValuesStayEmpty)
{
    // The empty marker of a Long is an ordinary number, -2147483647. A String target turns it into
    // "" with status -1, but an SQL target gets the digits.
    int32_t empty = KDT_EMPTY_LONG;
    char out[32] = "x";
    short status = 0;
    EXPECT_EQ(RC_OK, FBAS_Conv_Value(&empty, KDT_LONG_TYPE, 0, 0, out, KDT_STR_TYPE, 20, &status));
    EXPECT_STREQ("", out);
    EXPECT_EQ(-1, status);
    EXPECT_EQ("-2147483647", to_text(&empty, KDT_LONG_TYPE, 0, 20, KDT_SQL_TYPE));
    // Starts at 5 so that the check proves blanks store the empty marker, not just leave the
    // element as it was.
    int16_t s = 5;
    EXPECT_EQ(RC_OK, FBAS_Conv_Value("   ", KDT_STR_TYPE, 0, 0, &s, KDT_SHORT_TYPE, 0, &status));
    EXPECT_EQ(KDT_EMPTY_SHORT, s);
}

TEST(Convert, TextIntoIntegers)
{
    // The value column counts only where ok is true. 40000 is over the 16-bit limit of 32767 but
    // fits a Long, and 2147483648 is one past the 32-bit limit. A fraction is cut off for a Long,
    // 12.7 giving 12, but refused for an object id.
    struct Case {
        const char *text;
        short type;
        short cap;
        bool ok;
        long value;
    } cases[] = {
        {"  42 ", KDT_SHORT_TYPE, 2, true, 42},
        {"4 2", KDT_SHORT_TYPE, 2, false, 0},
        {"+-4", KDT_SHORT_TYPE, 2, false, 0},
        {"40000", KDT_SHORT_TYPE, 2, false, 0},
        {"40000", KDT_LONG_TYPE, 4, true, 40000},
        {"2147483648", KDT_LONG_TYPE, 4, false, 0},
        {"-2147483647", KDT_LONG_TYPE, 4, true, -2147483647L},
        {"12.7", KDT_LONG_TYPE, 4, true, 12},
        {"12.7", KDT_OBJECT_ID_TYPE, 4, false, 0},
        {"-5", KDT_LONG_TYPE, 4, true, -5},
        {"99999999999", KDT_LONG_TYPE, 4, false, 0},
    };
    for (const auto &c : cases) {
        // Aligned for the widest integer read back below, since the same bytes are viewed as 16 or
        // 32 bits depending on cap.
        alignas(4) unsigned char buf[8] = {};
        Rc rc = FBAS_Conv_Value(c.text, KDT_STR_TYPE, 0, 0, buf, c.type, c.cap, nullptr);
        EXPECT_EQ(c.ok ? RC_OK : RC_FAILED, rc) << c.text;
        if (!c.ok || rc != RC_OK)
            continue;
        long v = c.cap == 2 ? *reinterpret_cast<int16_t *>(buf) : *reinterpret_cast<int32_t *>(buf);
        EXPECT_EQ(c.value, v) << c.text;
    }
}

TEST(Convert, NumbersIntoText)
{
    // Trailing zeros are dropped, so 3.10 with two decimals gives "3.1". The capacity includes the
    // NUL: 12.3456 in 6 bytes loses decimals until five characters are left, "12.34", cut and not
    // rounded. When the whole part and its decimals cannot be made to fit, as with 1234.5 in 4
    // bytes, stars fill the space instead of a shortened, wrong number.
    double d310 = 3.10, d1234 = 1234.5, d12 = 12.3456, cur = 12.5;
    EXPECT_EQ("3.1", to_text(&d310, KDT_DOUBLE_TYPE, 2, 10));
    EXPECT_EQ("3", to_text(&d310, KDT_DOUBLE_TYPE, 0, 10));
    EXPECT_EQ("***", to_text(&d1234, KDT_DOUBLE_TYPE, 2, 4));
    EXPECT_EQ("12.34", to_text(&d12, KDT_DOUBLE_TYPE, 4, 6));
    // A currency shows its sign and two decimals in a String, but goes to SQL as a bare number.
    EXPECT_EQ("$12.50", to_text(&cur, KDT_CURRENCY_TYPE, 0, 20));
    EXPECT_EQ("12.5", to_text(&cur, KDT_CURRENCY_TYPE, 0, 20, KDT_SQL_TYPE));
    int32_t big = 123456;
    EXPECT_EQ("***", to_text(&big, KDT_LONG_TYPE, 0, 4));
    EXPECT_EQ("123456", to_text(&big, KDT_LONG_TYPE, 0, 20, KDT_VARCHAR_TYPE));
    // A Varchar's capacity also covers its two length bytes. Of 5 bytes that leaves 3, and one
    // more is kept back, so two stars appear where a String of 4 bytes shows three.
    EXPECT_EQ("**", to_text(&big, KDT_LONG_TYPE, 0, 5, KDT_VARCHAR_TYPE));
    float f = 2.5f;
    // A capacity of 0 sets no limit here: the three characters come through whole.
    EXPECT_EQ("2.5", to_text(&f, KDT_FLOAT_TYPE, 6, 0));
}

TEST(Convert, TextIntoTextCutsWholeCharacters)
{
    // Capacity 3 leaves two bytes for text. In the next case the accented letter takes two bytes
    // itself, so after "A" only half of it would fit and it is left out entirely.
    EXPECT_EQ("AB", to_text("ABCD", KDT_STR_TYPE, 0, 3));
    EXPECT_EQ("A", to_text("A\xc3\xa9Z", KDT_STR_TYPE, 0, 3)); // no half e-acute
    EXPECT_EQ("ABC", to_text("ABCDEF", KDT_STR_TYPE, 0, 6, KDT_VARCHAR_TYPE));
    const char fixed[4] = {'W', 'X', 'Y', 'Z'}; // no NUL: the given length bounds the read
    char out[8];
    // The source length 3 stops the read before "Z". With length 0 the text would have to end in a
    // NUL, which this array lacks.
    ASSERT_EQ(RC_OK, FBAS_Conv_Value(fixed, KDT_SQL_TYPE, 3, 0, out, KDT_STR_TYPE, 8, nullptr));
    EXPECT_STREQ("WXY", out);
    unsigned char vc[8];
    varchar_set(vc, sizeof vc, 3, "xyz");
    EXPECT_EQ("xyz", to_text(vc, KDT_VARCHAR_TYPE, 0, 10));
}

TEST(Convert, CurrencyAndAngles)
{
    // Currency text is read from after the "$", whatever stands before it, so "EUR$3" gives 3.
    // Angles are held in seconds: 12g30' is 12 * 3600 + 30 * 60 = 45000. The units must come from
    // large to small, so "30'12g" is refused.
    double v = 0;
    EXPECT_EQ(RC_OK, FBAS_Conv_Value("$12.50", KDT_STR_TYPE, 0, 0, &v, KDT_CURRENCY_TYPE, 0, nullptr));
    EXPECT_DOUBLE_EQ(12.5, v);
    EXPECT_EQ(RC_OK, FBAS_Conv_Value("EUR$3", KDT_STR_TYPE, 0, 0, &v, KDT_CURRENCY_TYPE, 0, nullptr));
    EXPECT_DOUBLE_EQ(3, v);
    EXPECT_EQ(RC_OK, FBAS_Conv_Value("12g30'", KDT_STR_TYPE, 0, 0, &v, KDT_ANGLE_TYPE, 0, nullptr));
    EXPECT_DOUBLE_EQ(45000, v);
    EXPECT_EQ(RC_FAILED, FBAS_Conv_Value("30'12g", KDT_STR_TYPE, 0, 0, &v, KDT_ANGLE_TYPE, 0, nullptr));
    // Zero parts at the end are dropped, but a zero between two parts is written: 3605 is one
    // degree and five seconds and shows its 00 minutes, while -3600 is just "-1g".
    double a = 3605, neg = -3600, a45 = 45000;
    EXPECT_EQ("1g00'05\"", to_text(&a, KDT_ANGLE_TYPE, 0, 20));
    EXPECT_EQ("-1g", to_text(&neg, KDT_ANGLE_TYPE, 0, 20));
    EXPECT_EQ("12g30'", to_text(&a45, KDT_ANGLE_TYPE, 0, 20));
    double one = 1.0;
    EXPECT_EQ(RC_OK, FBAS_Conv_Value(&one, KDT_DOUBLE_TYPE, 0, 0, &v, KDT_ANGLE_TYPE, 0, nullptr));
    EXPECT_DOUBLE_EQ(206270.88970237147, v);
    // A plain double is accepted as an angle, but a currency is not, although both are held as
    // doubles.
    EXPECT_EQ(RC_FAILED, FBAS_Conv_Value(&a, KDT_CURRENCY_TYPE, 0, 0, &v, KDT_ANGLE_TYPE, 0, nullptr));
}

TEST(Convert, DatesTimesAndStamps)
{
    // Emptied so that the expected "02.01.90" does not depend on a template set earlier; the
    // settings are shared by the process.
    settings_get()->date_template[0] = '\0';
    // Dates are integers of the form yyyymmdd, and stamps count minutes from the start of 1
    // January 1990. 2 January is therefore one day in, 24 * 60 = 1440.
    int32_t date = 19900102, stamp = 0;
    EXPECT_EQ(RC_OK, FBAS_Conv_Value(&date, KDT_DATE_TYPE, 0, 0, &stamp, KDT_TIME_STAMP_TYPE, 0, nullptr));
    EXPECT_EQ(1440, stamp);
    // Two days and one minute, 2881, lead to 3 January: the minutes left over are dropped when a
    // stamp becomes a date.
    stamp = 1441 + 1440;
    int32_t back = 0;
    EXPECT_EQ(RC_OK, FBAS_Conv_Value(&stamp, KDT_TIME_STAMP_TYPE, 0, 0, &back, KDT_DATE_TYPE, 0, nullptr));
    EXPECT_EQ(19900103, back);
    // Times are held as hhmm, so 1230 is half past twelve. They can be written to a String, but
    // the SQL target refuses them.
    int16_t time = 1230;
    char out[32];
    EXPECT_EQ(RC_FAILED, FBAS_Conv_Value(&time, KDT_TIME_TYPE, 0, 0, out, KDT_SQL_TYPE, 20, nullptr));
    EXPECT_EQ("12:30", to_text(&time, KDT_TIME_TYPE, 0, 20));
    EXPECT_EQ("02.01.90", to_text(&date, KDT_DATE_TYPE, 0, 20));
    EXPECT_EQ("19900102", to_text(&date, KDT_DATE_TYPE, 0, 20, KDT_SQL_TYPE));
    // This marker date has a word of its own in a String and is not laid out as day, month and
    // year.
    int32_t forever = KDT_DATE_FOREVER;
    EXPECT_EQ("FOREVER", to_text(&forever, KDT_DATE_TYPE, 0, 20));
    // Floating values never become dates.
    double d = 3;
    EXPECT_EQ(RC_FAILED, FBAS_Conv_Value(&d, KDT_DOUBLE_TYPE, 0, 0, &back, KDT_DATE_TYPE, 0, nullptr));
}

TEST(Convert, TextSourcesAreReadWithinTheirBounds)
{
    // Varchar and length-bounded sources have no NUL after the text: the
    // readers must stop at the bound. Number texts longer than 80 characters
    // fail; mantissa and exponent must each read as a 32-bit integer.
    struct Case {
        // Blanks count towards the length limit although they are skipped in reading: 78 of them
        // and "42" make exactly 80 characters and pass, while one more blank fails. A lone "$" has
        // no number after it and is refused, not read as zero.
        std::string text;
        short type;
        bool ok;
        double value;
    } cases[] = {
        {std::string(78, ' ') + "42", KDT_LONG_TYPE, true, 42},
        {std::string(79, ' ') + "42", KDT_LONG_TYPE, false, 0},
        {std::string(78, ' ') + "42", KDT_DOUBLE_TYPE, true, 42},
        {std::string(79, ' ') + "42", KDT_DOUBLE_TYPE, false, 0},
        {"12345678901.5", KDT_DOUBLE_TYPE, false, 0},
        {"1e-99999999999", KDT_DOUBLE_TYPE, false, 0},
        {"-.5", KDT_DOUBLE_TYPE, true, -0.5},
        {"$", KDT_CURRENCY_TYPE, false, 0},
        {"$ 7.25", KDT_CURRENCY_TYPE, true, 7.25},
    };
    for (const auto &c : cases) {
        // Each text goes through all three kinds of text source, since each has to find the end of
        // its text and must give the same result.
        for (short st : {KDT_STR_TYPE, KDT_VARCHAR_TYPE, KDT_SQL_TYPE}) {
            // The text followed by digits that are not part of it, and no NUL.
            std::vector<char> src(c.text.size() + 2 + 8, '9');
            // Stays 0 for a Varchar, whose length is inside the value. The other two kinds need
            // it, as no NUL follows their text. A reader that ran past the bound would take in the
            // nines, making 42 into 429 or more.
            short length = 0;
            if (st == KDT_VARCHAR_TYPE) {
                varchar_set(src.data(), static_cast<int>(src.size()), static_cast<int>(c.text.size()), c.text.data());
            } else {
                std::memcpy(src.data(), c.text.data(), c.text.size());
                length = static_cast<short>(c.text.size());
            }
            // Aligned for a double, the larger of the types read back from these bytes.
            alignas(8) unsigned char out[8] = {};
            const Rc rc = FBAS_Conv_Value(src.data(), st, length, 0, out, c.type, 0, nullptr);
            EXPECT_EQ(c.ok ? RC_OK : RC_FAILED, rc) << "'" << c.text << "' type " << st;
            if (rc != RC_OK || !c.ok)
                continue;
            const double v =
                c.type == KDT_LONG_TYPE ? *reinterpret_cast<int32_t *>(out) : *reinterpret_cast<double *>(out);
            EXPECT_DOUBLE_EQ(c.value, v) << "'" << c.text << "' type " << st;
        }
    }
    // A bounded String of blanks is empty, whatever follows the bound.
    const char blanks[6] = {' ', ' ', ' ', ' ', 'X', 'Y'};
    // The bound of 4 leaves "X" and "Y" out, so only blanks are seen. The 5 has to be replaced by
    // the empty marker, with status -1.
    int32_t l = 5;
    short status = 0;
    EXPECT_EQ(RC_OK, FBAS_Conv_Value(blanks, KDT_STR_TYPE, 4, 0, &l, KDT_LONG_TYPE, 4, &status));
    EXPECT_EQ(-1, status);
    EXPECT_EQ(KDT_EMPTY_LONG, l);
    // Text into text from a Varchar: the cut is made inside the source's length.
    std::vector<char> vc(2 + 6, 'Q');
    // The text is four bytes long, two of them for the last letter. A capacity of 4 leaves room
    // for three, which would split that letter, so "ab" remains; a capacity of 5 takes it all.
    varchar_set(vc.data(), static_cast<int>(vc.size()), 4, "ab\xc3\xa9");
    EXPECT_EQ("ab", to_text(vc.data(), KDT_VARCHAR_TYPE, 0, 4));
    EXPECT_EQ("ab\xc3\xa9", to_text(vc.data(), KDT_VARCHAR_TYPE, 0, 5));
}

TEST(Convert, CheckedReaders)
{
    // Hexadecimal digits are read in either case: 1aF is 256 + 160 + 15 = 431. Eight digits fill
    // all 32 bits, so FFFFFFFF comes out as -1, and a ninth digit is refused.
    int32_t v = 7;
    double d = 0;
    EXPECT_EQ(RC_OK, FBAS_Conv_HexaToLong("1aF", 0, &v));
    EXPECT_EQ(431, v);
    EXPECT_EQ(RC_OK, FBAS_Conv_HexaToLong("FFFFFFFF", 0, &v));
    EXPECT_EQ(-1, v);
    EXPECT_EQ(RC_FAILED, FBAS_Conv_HexaToLong("123456789", 9, &v));
    EXPECT_EQ(RC_OK, FBAS_Conv_CharToLong("12.9", 0, &v));
    EXPECT_EQ(12, v);
    // An empty text is the number 0 to this reader, whereas FBAS_Conv_Value stores the empty
    // marker for a blank text.
    EXPECT_EQ(RC_OK, FBAS_Conv_CharToLong("", 0, &v));
    EXPECT_EQ(0, v);
    EXPECT_EQ(RC_FAILED, FBAS_Conv_CharToLong("1-2", 0, &v));
    EXPECT_EQ(RC_OK, FBAS_Conv_CharToDouble(" 1.5e3 ", 0, &d));
    EXPECT_DOUBLE_EQ(1500, d);
    EXPECT_EQ(RC_FAILED, FBAS_Conv_CharToDouble("1.2.3", 0, &d));
    EXPECT_EQ(RC_FAILED, FBAS_Conv_CharToDouble("1e999", 0, &d));
}

// The number readers at their edges: signs, blanks, points, exponent marks,
// the 32-bit limits of mantissa and exponent, overflow and underflow. Doubles
// are compared bit for bit (the sign of zero included).
TEST(Convert, NumberTextsAtTheEdges)
{
    // NaN can stand for "refused" because no text here is expected to read as NaN; even "nan" is
    // refused. It has to be tested with isnan, as NaN never equals itself.
    const double fail = std::nan("");
    // The smallest positive double, about 4.94e-324. 5e-324 rounds to it, while 2e-324 is under
    // half of it and rounds to zero.
    const double min_denormal = std::ldexp(1.0, -1074);
    // The point takes up a place in the mantissa's 32-bit check. So 2147484.47 counts as ten
    // places starting with 2147484, which is over 2147483647, and fails, though its digits alone
    // would fit. At the top of the range 1797693134e299 lies just under the largest double and
    // 1797693135e299 just over it.
    struct Case {
        const char *text;
        double value; // NaN: refused
    } doubles[] = {
        {"31415.25", 31415.25},
        {"+2.5", 2.5},
        {"-0", -0.0},
        {"5.", 5},
        {"-.5", -0.5},
        {"0.1", 0.1},
        {"0.3", 0.3},
        {"", fail},
        {".", fail},
        {"-", fail},
        {"+-1", fail},
        {"1-2", fail},
        {"1.2.3", fail},
        {"1,5", fail},
        {"0x10", fail},
        {"inf", fail},
        {"nan", fail},
        {"1e5", 1e5},
        {"1E+5", 1e5},
        {"2.5e-3", 2.5e-3},
        {"1.e2", 100},
        // An exponent mark without digits after it: the number before it.
        {"1e", 1},
        {"1e+", 1},
        {"1e.5", 1},
        // What follows the exponent's digits is checked but not read.
        {"1e5e3", 1e5},
        {"1e5.5", 1e5},
        {"1e5e3e", fail},
        {"1e5.5.5", fail},
        {"1e5-", fail},
        {"e5", fail},
        {".e5", fail},
        {"-e5", fail},
        // Mantissa (its point taken for a digit) and exponent are 32-bit integers.
        {"2147483647", 2147483647.0},
        {"-2147483648", -2147483648.0},
        {"2147483648", fail},
        {"2147483.47", 2147483.47},
        {"2147484.47", fail},
        {"-2147483.64", -2147483.64},
        {"21474837.4", fail},
        {"0.000000001", 1e-9},
        {"00000000000000000000000000000000000000000000000000000000000000000000000000000005", 5},
        {"1e2147483647", fail},
        {"1e2147483648", fail},
        {"0e2147483647", 0},
        {"1e-2147483648", 0},
        {"1e-2147483649", fail},
        // Overflow is refused; underflow reads as zero (or the nearest denormal).
        {"1797693134e299", 1797693134e299},
        {"1797693135e299", fail},
        {"1e999", fail},
        {"-1e999", fail},
        {"1e-400", 0},
        {"-1e-400", -0.0},
        {"5e-324", min_denormal},
        {"2e-324", 0},
        {"1e-310", 1e-310},
        // Blanks around the number go; inside it only before a point or at the
        // exponent mark, where the reading stops.
        {" 1.5 ", 1.5},
        {"\t-2.5\r\n", -2.5},
        {"1 .5", 1.5},
        {"1  .5", 1.5},
        {"1. 5", fail},
        {"1 5", fail},
        {"- 1", fail},
        {"1 e5", 1},
        {"1e 5", 1},
        {"1 e 5", 1},
        {"1e5 5", fail},
        {"1e 5e3", 1},
        {" .e5", fail},
    };
    for (const auto &c : doubles) {
        // The 42 shows whether a refused text left the target untouched, which callers may rely
        // on.
        double d = 42;
        const Rc rc = FBAS_Conv_CharToDouble(c.text, 0, &d);
        if (std::isnan(c.value)) {
            EXPECT_EQ(RC_FAILED, rc) << "'" << c.text << "'";
            EXPECT_EQ(42, d) << "'" << c.text << "'";
            continue;
        }
        ASSERT_EQ(RC_OK, rc) << "'" << c.text << "'";
        // Compared as bytes because == holds -0.0 and 0.0 equal, which would hide a lost sign.
        EXPECT_EQ(0, std::memcmp(&c.value, &d, sizeof d)) << "'" << c.text << "' read as " << d;
        // The same text into a Double element reads alike (a text of blanks
        // is an empty value there, never a number).
        double e = 42;
        ASSERT_EQ(RC_OK, FBAS_Conv_Value(c.text, KDT_STR_TYPE, 0, 0, &e, KDT_DOUBLE_TYPE, 8, nullptr)) << c.text;
        EXPECT_EQ(0, std::memcmp(&c.value, &e, sizeof e)) << "'" << c.text << "' read as " << e;
    }

    // This reader stops at a point or exponent mark, so 12.9 gives 12 and 1e5 gives 1, yet what
    // follows is still checked: 1e5e3 fails. A lone "." or "-" reads as 0 here, although the
    // double reader refuses both. The full 32-bit range is allowed, -2147483648 included.
    struct LongCase {
        const char *text;
        bool ok;
        int32_t value;
    } longs[] = {
        {"+7", true, 7},
        {" 42 ", true, 42},
        {"-2147483648", true, INT32_MIN},
        {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"12.9", true, 12},
        {"-12.9", true, -12},
        {"1e5", true, 1},
        {"1e5e3", false, 0},
        {".", true, 0},
        {"-", true, 0},
        {"4 2", false, 0},
        {"1 .5", true, 1},
        {"0x1", false, 0},
    };
    for (const auto &c : longs) {
        int32_t v = 42;
        EXPECT_EQ(c.ok ? RC_OK : RC_FAILED, FBAS_Conv_CharToLong(c.text, 0, &v)) << "'" << c.text << "'";
        // A refused text must leave the 42 in place.
        EXPECT_EQ(c.ok ? c.value : 42, v) << "'" << c.text << "'";
    }

    // Texts into integer elements: only blanks (no tabs) around the digits, at
    // most ten of them; a point sends the text through the double reader.
    struct IntCase {
        // Integer elements take a narrower range than the reader above: -32768 and -2147483648 are
        // refused. The digit limit counts leading zeros, so ten digits ending in 5 pass and eleven
        // fail. An exponent works only together with a point: 12.5e1 gives 125 through the double
        // reader, but 1e3 is refused. The range is checked after the fraction is cut, so 32767.9
        // passes and 32768.0 does not.
        const char *text;
        short type;
        bool ok;
        int32_t value;
    } ints[] = {
        {"-32767", KDT_SHORT_TYPE, true, -32767},
        {"32767", KDT_SHORT_TYPE, true, 32767},
        {"-32768", KDT_SHORT_TYPE, false, 0},
        {"+12", KDT_SHORT_TYPE, true, 12},
        {"\t5", KDT_SHORT_TYPE, false, 0},
        {"32767.9", KDT_SHORT_TYPE, true, 32767},
        {"32768.0", KDT_SHORT_TYPE, false, 0},
        {"-12.7", KDT_SHORT_TYPE, true, -12},
        {"1234567", KDT_LONG_TYPE, true, 1234567},
        {"  -2147483647  ", KDT_LONG_TYPE, true, -2147483647},
        {"-2147483648", KDT_LONG_TYPE, false, 0},
        {"0000000005", KDT_LONG_TYPE, true, 5},
        {"00000000005", KDT_LONG_TYPE, false, 0},
        {"1e3", KDT_LONG_TYPE, false, 0},
        {"12.5e1", KDT_LONG_TYPE, true, 125},
        {"5 .", KDT_LONG_TYPE, false, 0},
        {"+", KDT_LONG_TYPE, false, 0},
        {"- 5", KDT_LONG_TYPE, false, 0},
    };
    for (const auto &c : ints) {
        alignas(4) unsigned char buf[4] = {};
        // The capacity matches the element's width and later selects how the bytes are read back.
        const short cap = c.type == KDT_SHORT_TYPE ? 2 : 4;
        const Rc rc = FBAS_Conv_Value(c.text, KDT_STR_TYPE, 0, 0, buf, c.type, cap, nullptr);
        ASSERT_EQ(c.ok ? RC_OK : RC_FAILED, rc) << "'" << c.text << "'";
        if (c.ok) {
            const int32_t v = cap == 2 ? *reinterpret_cast<int16_t *>(buf) : *reinterpret_cast<int32_t *>(buf);
            EXPECT_EQ(c.value, v) << "'" << c.text << "'";
        }
    }
}

} // namespace
