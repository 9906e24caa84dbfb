// core/typedval.cpp — comparison of typed values of one or two types,
// arithmetic on typed values and the numbered text comparison.
//
// The common-type table is used in the direction given (it is not
// symmetric). Conversions go through FBAS_Conv_Value into local buffers; a
// text produced for comparison holds at most 127 characters.
#include "core/typedval.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/convert.h"
#include "core/dates.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"

namespace {

// Orders two values whose types are known only at run time, and computes with them.
// FieldCompareDiffType looks up a common type for the pair, settles empty values, converts into
// stack buffers where the types differ, and leaves the verdict to FieldCompareSameType or a
// Varchar routine. arithmetica works the other way round: the result type alone picks the working
// types, both operands are converted to them, and overflow is checked before a narrowing store. No
// state is kept between calls.
template <typename T>
[[nodiscard]] short cmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Reduces the int from str_cmp_trimmed to -1, 0 or 1, so that a text comparison cannot yield
// -32767, the code for values that cannot be compared.
[[nodiscard]] short sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

constexpr short X = -1;   // cannot be compared
constexpr short T14 = 14; // convert the text side to the other side's type

// kCommon[left][right]
const short kCommon[14][14] = {
    {0, 1, 1, T14, 4, 5, T14, T14, T14, T14, T14, 11, 12, 13},
    {0, 1, 1, T14, 4, 5, T14, T14, T14, T14, T14, 11, 12, 13},
    {0, 1, 2, T14, 4, 5, T14, T14, T14, T14, T14, 11, 12, 13},
    {T14, T14, T14, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
    {T14, T14, T14, 3, 4, X, 6, X, X, X, X, X, X, X},
    {X, 5, 5, 3, X, 5, 6, X, X, X, X, X, X, X},
    {T14, T14, T14, 6, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
    {T14, T14, T14, 7, X, X, 7, 7, 8, 9, 10, X, X, X},
    {T14, T14, T14, 8, X, X, 8, 8, 8, X, 8, X, X, X},
    {T14, T14, T14, 9, X, X, 9, 9, X, 9, 9, X, X, X},
    {T14, T14, T14, 10, X, X, 10, 10, 8, 9, 10, T14, T14, T14},
    {11, 11, 11, 11, X, X, 11, X, X, X, X, 11, X, 11},
    {12, 12, 12, 12, X, X, 12, X, X, X, X, X, 12, X},
    {13, 13, 13, 13, X, X, 13, X, X, X, X, 11, X, 13},
};

// Character i of a blank-padded Varchar / text, as a signed byte.
// A length prefix is trusted only as far as room (the text bytes the value's
// buffer holds): a prefix read from a file may claim anything.
int varchar_length(const void *v, int room = 32767)
{
    // A negative prefix counts as length 0 and a large one is cut to room: a prefix of 300 with
    // room 40 gives 40.
    int len = get_short_unaligned(v);
    return len < 0 ? 0 : std::min(len, room);
}

signed char varchar_at(const void *v, int i, int room = 32767)
{
    // Positions past the end read as blanks, which makes "AB" equal to "AB  ". Bytes from 0x80 up
    // are negative as signed char and so sort before ASCII, whatever the sign of the platform's
    // char.
    return i < varchar_length(v, room) ? static_cast<signed char>(varchar_text(v)[i]) : ' ';
}

[[nodiscard]] short compare_varchars(const void *l, const void *r, int room = 32767)
{
    // The loop runs to the longer length because the tail still counts against blanks: "AB"
    // followed by a tab (9) sorts before plain "AB", whose padding is 32.
    int n = std::max<int>(varchar_length(l, room), varchar_length(r, room));
    for (int i = 0; i < n; ++i) {
        signed char a = varchar_at(l, i, room), b = varchar_at(r, i, room);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

// A Varchar against a NUL-terminated text, both padded with blanks.
[[nodiscard]] short compare_varchar_text(const void *v, const char *text)
{
    // The raw prefix may be negative here: max then picks tl, and varchar_at supplies blanks for
    // the whole Varchar side.
    int vl = get_short_unaligned(v);
    int tl = static_cast<int>(std::strlen(text));
    int n = std::max(vl, tl);
    for (int i = 0; i < n; ++i) {
        signed char a = varchar_at(v, i);
        signed char b = i < tl ? static_cast<signed char>(text[i]) : ' ';
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

// Room for any converted value: 127 characters of text plus a Varchar prefix.
struct ValueBuf {
    // Aligned to 8 so that the same bytes can hold a double as well as a text.
    alignas(8) unsigned char bytes[136];
};

bool convert(const void *src, short src_type, ValueBuf &buf, short type, short length, short decimals)
{
    // Cleared first, so bytes the conversion does not write read as 0, which also terminates a
    // short text.
    std::memset(buf.bytes, 0, sizeof buf.bytes);
    return FBAS_Conv_Value(src, src_type, 0, decimals, buf.bytes, type, length, nullptr) == RC_OK;
}

// Step 5: comparison in a common text type.
[[nodiscard]] short compare_as_text(const void *l, short lt, const void *r, short rt, short common)
{
    bool lt_text = type_is_text(lt), rt_text = type_is_text(rt);
    if (lt_text && rt_text) {
        bool lv = lt == KDT_VARCHAR_TYPE, rv = rt == KDT_VARCHAR_TYPE;
        // Both sides have the same layout here, either two Varchars or two NUL-terminated texts.
        // Mixed pairs are compared in place below, so the 127-character limit of ValueBuf does not
        // touch them.
        if (lv == rv)
            return FieldCompareSameType(l, r, lv ? KDT_VARCHAR_TYPE : common);
        if (lv)
            return compare_varchar_text(l, static_cast<const char *>(r));
        // The operands are swapped to fit the parameter order, so the sign is turned back. The
        // helper returns only -1, 0 or 1, so negating is exact.
        return static_cast<short>(-compare_varchar_text(r, static_cast<const char *>(l)));
    }
    ValueBuf buf;
    // A non-text side arrives here only after the text side failed to convert to its type; common
    // is then the text side's own type.
    if (!lt_text) {
        if (!convert(l, lt, buf, common, 128, 4))
            return -32767;
        return FieldCompareSameType(buf.bytes, r, common);
    }
    if (!convert(r, rt, buf, common, 128, 4))
        return -32767;
    return FieldCompareSameType(l, buf.bytes, common);
}

// Step 4: both sides converted to a non-text common type.
[[nodiscard]] short compare_in(const void *l, short lt, const void *r, short rt, short common)
{
    ValueBuf lb, rb;
    // Each side is used where it lies unless its type differs from common. Common is one of the
    // two types for each pair routed here, so at most one conversion runs.
    const void *lv = l;
    const void *rv = r;
    if (lt != common) {
        if (!convert(l, lt, lb, common, 0, 0))
            return -32767;
        lv = lb.bytes;
    }
    if (rt != common) {
        if (!convert(r, rt, rb, common, 0, 0))
            return -32767;
        rv = rb.bytes;
    }
    return FieldCompareSameType(lv, rv, common);
}

} // namespace

short FieldCompareSameType(const void *left, const void *right, short type)
{
    // Must come before the numeric comparisons: the empty Short is -32767, yet -32768 is an
    // ordinary value and would otherwise sort below it. Null pointers also end here, before any
    // load.
    short le = IfEmpty(type, left), re = IfEmpty(type, right);
    if (le || re)
        return le && re ? 0 : (le ? -1 : 1);
    switch (type) {
    case KDT_SQL_TYPE:
    case KDT_STR_TYPE:
        return sign(str_cmp_trimmed(static_cast<const char *>(left), static_cast<const char *>(right)));
    case KDT_VARCHAR_TYPE:
        return compare_varchars(left, right);
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return cmp(unaligned_load<int16_t>(left), unaligned_load<int16_t>(right));
    case KDT_FLOAT_TYPE:
        return cmp(unaligned_load<float>(left), unaligned_load<float>(right));
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return cmp(unaligned_load<double>(left), unaligned_load<double>(right));
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        // Dates compare correctly as plain integers because YYYYMMDD puts the year first: 20240131
        // is less than 20240201. HHMM times above work alike, 959 before 1000.
        return cmp(unaligned_load<int32_t>(left), unaligned_load<int32_t>(right));
    default:
        return 1;
    }
}

short FieldCompareVarcharsWithin(const void *left, const void *right, int room)
{
    // With room 0 two non-empty Varchars compare as equal, since no text byte may be read.
    if (room < 0)
        room = 0;
    short le = IfEmpty(KDT_VARCHAR_TYPE, left), re = IfEmpty(KDT_VARCHAR_TYPE, right);
    if (le || re)
        return le && re ? 0 : (le ? -1 : 1);
    return compare_varchars(left, right, room);
}

short FieldCompareDiffType(const void *left, short left_type, const void *right, short right_type)
{
    TraceScope trace("FieldCompareDiffType", 99);
    // Guards the table index: kCommon covers codes 0 to 13 only.
    if (left_type < 0 || left_type > KDT_TIME_STAMP_TYPE || right_type < 0 || right_type > KDT_TIME_STAMP_TYPE)
        return -32767;
    // The order of the operands matters: Short against ObjectId gives 5, ObjectId against Short
    // gives 3. Swapping the arguments and negating the result is therefore not equivalent.
    short common = kCommon[left_type][right_type];
    if (common == X)
        return -32767;
    // Tested after the table, so a pair that cannot be compared gives -32767 even when both values
    // are empty. Each value is judged by its own type's marker, before a conversion could change
    // it.
    short le = IfEmpty(left_type, left), re = IfEmpty(right_type, right);
    if (le || re)
        return le && re ? 0 : (le ? -1 : 1);
    bool lt_text = type_is_text(left_type), rt_text = type_is_text(right_type);
    if (common == T14) {
        ValueBuf buf;
        if (rt_text && !lt_text) {
            if (convert(right, right_type, buf, left_type, 0, 0))
                return FieldCompareSameType(left, buf.bytes, left_type);
            // The text does not convert to the left type, so the left value will be turned into
            // text instead.
            common = right_type;
        } else if (lt_text && !rt_text) {
            if (convert(left, left_type, buf, right_type, 0, 0))
                return FieldCompareSameType(buf.bytes, right, right_type);
            common = left_type;
        } else {
            // Neither side is text here: the table leads to this branch only for a Double on the
            // left and a Date, Time or time stamp on the right. If the Double does not convert,
            // compare_in converts the right side to Double.
            if (convert(left, left_type, buf, right_type, 0, 0))
                return FieldCompareSameType(buf.bytes, right, right_type);
            common = left_type;
        }
    }
    if (type_is_text(common))
        return compare_as_text(left, left_type, right, right_type, common);
    // There is no text fallback on this path: a text that does not convert to a Date gives -32767,
    // while against a Long it would have been compared as text.
    return compare_in(left, left_type, right, right_type, common);
}

short str_cmp_numbered(const char *left, const char *right)
{
    if (left == nullptr)
        left = "";
    if (right == nullptr)
        right = "";
    // The first digit splits each text into a prefix and a number. REV2 and REV10 share the prefix
    // REV, and 2 against 10 gives -1.
    const char *ld = std::strpbrk(left, "0123456789");
    const char *rd = std::strpbrk(right, "0123456789");
    // The prefixes are copied because str_cmp_trimmed gets no length and needs a terminated text.
    std::string lp(left, ld ? static_cast<size_t>(ld - left) : std::strlen(left));
    std::string rp(right, rd ? static_cast<size_t>(rd - right) : std::strlen(right));
    short c = sign(str_cmp_trimmed(lp.c_str(), rp.c_str()));
    if (c != 0)
        return c;
    if (!ld || !rd)
        return ld ? 1 : (rd ? -1 : 0);
    // atol stops at the first non-digit, so leading zeros and whatever follows the number do not
    // count: REV2A, REV02 and REV2 are all equal.
    return cmp(std::atol(ld), std::atol(rd));
}

// ---- arithmetic ------------------------------------------------------------

namespace {

constexpr const char *kArithArea = "Basic Functions";

// Returns RC_FAILED so that a caller can report and leave in one statement.
Rc report(const char *code)
{
    mess_report(code, kArithArea, 0);
    return RC_FAILED;
}

// Integer result within [lo, hi], else the overflow is reported.
template <typename T>
[[nodiscard]] Rc store_checked(void *result, long long v)
{
    // The check is made on the long long before narrowing: 300 * 200 = 60000 is refused for a
    // 16-bit result, and result stays unwritten.
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return report("E-3015-COMM-INV_RESULT_TYPE");
    unaligned_store<T>(result, static_cast<T>(v));
    return RC_OK;
}

// One of + - * / in the arithmetic of T (long long for the integer types,
// double for the floating ones); a zero divisor is refused.
template <typename T>
[[nodiscard]] Rc arithmetic_op(T a, T b, char op, T *out)
{
    switch (op) {
    case '+':
        *out = a + b;
        return RC_OK;
    case '-':
        *out = a - b;
        return RC_OK;
    case '*':
        *out = a * b;
        return RC_OK;
    case '/':
        // Covers integers and floating values alike, so an integer division by zero is never
        // executed.
        if (b == T{})
            return report("E-3014-COMM-DIVISION_BY_0");
        *out = a / b;
        return RC_OK;
    default:
        return report("E-3013-COMM-INV_OPERANDS");
    }
}

} // namespace

Rc arithmetica(const void *left, short left_type, const void *right, short right_type, void *result, short result_type,
               short result_length, const char *op_text)
{
    TraceScope trace("arithmetica", 50);
    // A null operator text becomes '\0', which the operator checks further down refuse.
    char op = op_text ? op_text[0] : '\0';
    // No value on either side: no value as the result.
    if (IfEmpty(left_type, left) || IfEmpty(right_type, right) ||
        (type_is_text(left_type) && static_cast<const char *>(left)[0] == '\0' && left_type != KDT_VARCHAR_TYPE) ||
        (type_is_text(right_type) && static_cast<const char *>(right)[0] == '\0' && right_type != KDT_VARCHAR_TYPE)) {
        // Decided before the operator or divisor is looked at, so an empty operand gives RC_OK
        // even with a zero divisor. The extra first-byte test is there for KDT_SQL_TYPE, which
        // IfEmpty calls empty only for a null pointer.
        ValueSetEmpty(result_type, result);
        return RC_OK;
    }
    short lt, rt;
    // The operand types have no say here: 7.0 / 2.0 into a Long is computed as 7 / 2 and gives 3.
    // For the date types the right side is a Long count, of days for a Date and of minutes for the
    // other two.
    switch (result_type) {
    case KDT_SHORT_TYPE:
        lt = rt = KDT_SHORT_TYPE;
        break;
    case KDT_LONG_TYPE:
        lt = rt = KDT_LONG_TYPE;
        break;
    case KDT_FLOAT_TYPE:
        lt = rt = KDT_FLOAT_TYPE;
        break;
    case KDT_DOUBLE_TYPE:
        lt = rt = KDT_DOUBLE_TYPE;
        break;
    case KDT_DATE_TYPE:
        lt = KDT_DATE_TYPE;
        rt = KDT_LONG_TYPE;
        break;
    case KDT_TIME_TYPE:
        lt = KDT_TIME_TYPE;
        rt = KDT_LONG_TYPE;
        break;
    case KDT_TIME_STAMP_TYPE:
        lt = KDT_TIME_STAMP_TYPE;
        rt = KDT_LONG_TYPE;
        break;
    default:
        // Currency, Angle, identifier and text results are computed as Double and converted at the
        // end.
        lt = rt = KDT_DOUBLE_TYPE;
        break;
    }
    alignas(8) unsigned char a[8] = {}, b[8] = {};
    if (FBAS_Conv_Value(left, left_type, 0, 0, a, lt, 0, nullptr) != RC_OK ||
        FBAS_Conv_Value(right, right_type, 0, 0, b, rt, 0, nullptr) != RC_OK)
        return report("E-3013-COMM-INV_OPERANDS");
    const bool dated = lt == KDT_DATE_TYPE || lt == KDT_TIME_TYPE || lt == KDT_TIME_STAMP_TYPE;
    if (dated && op == '*')
        return report("E-3032-COMM-IMPOSS_MULT");
    if (dated && op == '/')
        return report("E-3033-COMM-IMPOSS_DIVIDE");
    // Past this point a dated operation is + or -, which is why sign_ may treat everything but '-'
    // as plus.
    if (dated && op != '+' && op != '-')
        return report("E-3013-COMM-INV_OPERANDS");
    long long sign_ = op == '-' ? -1 : 1;
    long long v = 0;
    switch (lt) {
    case KDT_SHORT_TYPE:
        if (arithmetic_op<long long>(unaligned_load<int16_t>(a), unaligned_load<int16_t>(b), op, &v) != RC_OK)
            return RC_FAILED;
        return store_checked<int16_t>(result, v);
    case KDT_LONG_TYPE:
        // Two 32-bit operands cannot overflow long long: the largest product is 2 to the power 62.
        if (arithmetic_op<long long>(unaligned_load<int32_t>(a), unaligned_load<int32_t>(b), op, &v) != RC_OK)
            return RC_FAILED;
        return store_checked<int32_t>(result, v);
    case KDT_FLOAT_TYPE: {
        double d = 0;
        if (arithmetic_op<double>(unaligned_load<float>(a), unaligned_load<float>(b), op, &d) != RC_OK)
            return RC_FAILED;
        // The sum or product is formed in double and tested after narrowing: 1e30 * 1e30 is finite
        // as a double but not as a float.
        if (!std::isfinite(static_cast<float>(d)))
            return report("E-3015-COMM-INV_RESULT_TYPE");
        unaligned_store<float>(result, static_cast<float>(d));
        return RC_OK;
    }
    case KDT_DATE_TYPE: {
        // Going through minutes lets the calendar functions carry over month ends: 19900101 is
        // minute 0, and adding 31 days gives 44640, which is 19900201.
        long long stamp = static_cast<long long>(TSTAMP_FromDateTime(unaligned_load<int32_t>(a), 0)) +
            sign_ * static_cast<long long>(unaligned_load<int32_t>(b)) * 1440;
        if (stamp < -2147483647LL || stamp > 2147483647LL)
            return report("E-3015-COMM-INV_RESULT_TYPE");
        unaligned_store<int32_t>(result, DATE_FromTimeStamp(static_cast<int32_t>(stamp)));
        return RC_OK;
    }
    case KDT_TIME_TYPE: {
        long long stamp = static_cast<long long>(TSTAMP_FromDateTime(DATE_Current(), unaligned_load<int16_t>(a))) +
            sign_ * static_cast<long long>(unaligned_load<int32_t>(b));
        // Wraps around midnight and drops the day: 23:30 plus 45 is 1455, which leaves 15, or
        // 00:15. Adding 1440 before the second remainder keeps a negative stamp in 0..1439.
        long long minute = ((stamp % 1440) + 1440) % 1440;
        unaligned_store<int16_t>(result, TIME_FromMinutes(static_cast<int32_t>(minute)));
        return RC_OK;
    }
    case KDT_TIME_STAMP_TYPE:
        v = static_cast<long long>(unaligned_load<int32_t>(a)) +
            sign_ * static_cast<long long>(unaligned_load<int32_t>(b));
        return store_checked<int32_t>(result, v);
    default: {
        double d = 0;
        if (arithmetic_op<double>(unaligned_load<double>(a), unaligned_load<double>(b), op, &d) != RC_OK)
            return RC_FAILED;
        if (!std::isfinite(d))
            return report("E-3015-COMM-INV_RESULT_TYPE");
        if (result_type == KDT_DOUBLE_TYPE) {
            unaligned_store<double>(result, d);
            return RC_OK;
        }
        // result_length matters only on this path; the value is converted with 4 decimals.
        if (FBAS_Conv_Value(&d, KDT_DOUBLE_TYPE, 0, 4, result, result_type, result_length, nullptr) != RC_OK)
            return report("E-3015-COMM-INV_RESULT_TYPE");
        return RC_OK;
    }
    }
}
