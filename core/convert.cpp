// core/convert.cpp — FBAS_Conv_Value and the checked number readers.
//
// The conversion runs in two stages: the source is read into a small
// intermediate (a text, a 32-bit integer or a double) and the intermediate
// is written by the target's rules ("store by capacity", the text writer).
// The table of allowed pairs is the switch in convert_nonempty; every pair
// not listed there fails.
// Hot path (loaders set every value through here): a text source is read in
// place as a view, never copied; a number text is checked and read in one
// pass over it (from_chars for its value; only a text with blanks inside is
// squeezed into a stack buffer first); integer results are written with
// to_chars. Only rare paths (dates, angles, long
// formatted numbers) build strings.
#include "core/convert.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "core/result.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"

namespace {

bool is_int_type(short t)
{
    return t == KDT_SHORT_TYPE || t == KDT_DB_ID_TYPE || t == KDT_OBJECT_ID_TYPE || t == KDT_LONG_TYPE;
}
bool is_float_type(short t)
{
    return t == KDT_FLOAT_TYPE || t == KDT_DOUBLE_TYPE || t == KDT_CURRENCY_TYPE;
}

// ---- target writers --------------------------------------------------------

// The last step of every conversion into a text target.
// utf8_fit over a text that need not end in a NUL: never reads past the view.
int fit_view(std::string_view s, int max)
{
    if (max <= 0)
        return 0;
    if (static_cast<size_t>(max) >= s.size()) {
        // The whole view fits when no NUL ends it early.
        size_t nul = s.find('\0');
        return static_cast<int>(nul == std::string_view::npos ? s.size() : nul);
    }
    return utf8_fit(s.data(), max);
}

Rc write_text(void *target, short type, int cap, std::string_view s, bool from_text)
{
    int len = static_cast<int>(s.size());
    if (type == KDT_VARCHAR_TYPE) {
        if (cap > 0 && cap < 3)
            return RC_FAILED;
        int size = cap > 0 ? cap - 1 : len + 2;
        int room = size - 2;
        if (!from_text && len > room) {
            std::string stars(static_cast<size_t>(room), '*');
            varchar_set(target, size, room, stars.c_str());
            static_cast<char *>(target)[2 + room] = '\0';
            return RC_OK;
        }
        int keep = fit_view(s, room);
        varchar_set(target, size, keep, s.data());
        return RC_OK;
    }
    char *out = static_cast<char *>(target);
    if (cap > 0 && len > cap - 1) {
        if (from_text) {
            len = fit_view(s, cap - 1);
            std::memcpy(out, s.data(), static_cast<size_t>(len));
        } else {
            len = cap - 1;
            std::memset(out, '*', static_cast<size_t>(len));
        }
    } else {
        std::memcpy(out, s.data(), static_cast<size_t>(len));
    }
    out[len] = '\0';
    return RC_OK;
}

[[nodiscard]] Rc store_int(void *target, int cap, long long v)
{
    if (cap == 0 || cap == 2) {
        if (v < -32767 || v > 32767)
            return RC_FAILED;
        unaligned_store<int16_t>(target, static_cast<int16_t>(v));
        return RC_OK;
    }
    if (cap == 4) {
        if (v < -2147483647LL || v > 2147483647LL)
            return RC_FAILED;
        unaligned_store<int32_t>(target, static_cast<int32_t>(v));
        return RC_OK;
    }
    return RC_FAILED;
}

[[nodiscard]] Rc store_float(void *target, int cap, double v)
{
    if (!std::isfinite(v))
        return RC_FAILED;
    if (cap == 0 || cap == 4) {
        if (std::fabs(v) > 3.4028234663852886e38)
            return RC_FAILED;
        unaligned_store<float>(target, static_cast<float>(v));
        return RC_OK;
    }
    if (cap == 8) {
        unaligned_store<double>(target, v);
        return RC_OK;
    }
    return RC_FAILED;
}

// A date, time or time stamp in its own type: the capacity must be its size
// (or 0).
template <typename T>
[[nodiscard]] Rc store_exact(void *target, int cap, T v)
{
    if (cap != 0 && cap != static_cast<int>(sizeof(T)))
        return RC_FAILED;
    unaligned_store<T>(target, v);
    return RC_OK;
}

[[nodiscard]] Rc store_double(void *target, int cap, double v)
{
    if (cap != 0 && cap != 8)
        return RC_FAILED;
    if (!std::isfinite(v))
        return RC_FAILED;
    unaligned_store<double>(target, v);
    return RC_OK;
}

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0)
        return std::string();
    if (n < static_cast<int>(sizeof buf))
        return std::string(buf, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    va_start(ap, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    big.resize(static_cast<size_t>(n));
    return big;
}

// "%.*lf", then trailing zeros (and a bare point) removed when decimals were asked for.
std::string format_number(double v, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    std::string s = format("%.*f", decimals, v);
    if (decimals > 0 && s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

// Cuts fractional digits that do not fit: never integer digits.
void fit_number(std::string &s, int cap)
{
    if (cap <= 0)
        return;
    size_t room = static_cast<size_t>(cap - 1);
    size_t point = s.find('.');
    if (s.size() > room && point != std::string::npos)
        s.resize(std::max(room, point));
}

// ---- checked number reading ------------------------------------------------

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A number text as the readers see it: up to its first NUL, at most 80
// characters, blanks squeezed (str_squeeze_blanks). A text with blanks only
// around it is a view of the text itself; one with blanks inside is squeezed
// in the buffer on the stack.
struct Squeezed {
    char buf[81];
    std::string_view text;
};

// False when the text is longer than 80 characters.
bool squeeze_view(std::string_view text, Squeezed &out)
{
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (text.size() >= sizeof out.buf)
        return false;
    size_t first = 0, last = text.size();
    while (first < last && is_blank(text[first]))
        ++first;
    while (last > first && is_blank(text[last - 1]))
        --last;
    size_t i = first;
    while (i < last && !is_blank(text[i]))
        ++i;
    if (i == last) {
        out.text = text.substr(first, last - first);
        return true;
    }
    std::memcpy(out.buf, text.data(), text.size());
    out.buf[text.size()] = '\0';
    short len = str_squeeze_blanks(out.buf, 0, 0);
    out.text = std::string_view(out.buf, static_cast<size_t>(len));
    return true;
}

// The text a public reader is given: at most `length` characters up to the
// NUL (0: the default); false for a length out of range.
bool bounded_view(const char *text, short length, short deflt, std::string_view &out)
{
    if (length == 0)
        length = deflt;
    if (length < 0 || length > deflt)
        return false;
    if (text == nullptr)
        text = "";
    out = std::string_view(text, strnlen(text, static_cast<size_t>(length)));
    return true;
}

// The bound past which the readers stop adding digits: the value is then out
// of any 32-bit range whatever follows.
constexpr long long kHeld = 1LL << 32;

bool in_long_range(long long v)
{
    return v >= -2147483648LL && v <= 2147483647LL;
}

// A squeezed text read as the 32-bit reader takes it: digits, a sign in front,
// at most one point and one exponent mark; its value is that of the leading
// sign and digits (what strtoll reads there). False for any other text.
bool long_value(std::string_view s, long long &value)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && is_digit(s[i]); ++i)
        if (v < kHeld)
            v = v * 10 + (s[i] - '0');
    bool point = false, exponent = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            if (point)
                return false;
            point = true;
        } else if (c == 'e' || c == 'E') {
            if (exponent)
                return false;
            exponent = true;
        } else if (!is_digit(c)) {
            return false; // a sign past the front included
        }
    }
    value = negative ? -v : v;
    return true;
}

[[nodiscard]] Rc char_to_long(std::string_view text, int32_t *value)
{
    Squeezed sq;
    long long v = 0;
    if (!squeeze_view(text, sq) || !long_value(sq.text, v) || !in_long_range(v))
        return RC_FAILED;
    *value = static_cast<int32_t>(v);
    return RC_OK;
}

// A squeezed number text: a sign in front, digits with at most one point (the
// mantissa), then optionally an exponent mark and what the 32-bit reader
// takes. The mantissa, its point counted as a digit 0, and the exponent must
// each read as a 32-bit integer. A blank is allowed only at the exponent
// mark; the value is what strtod reads from the front (sign, mantissa, and
// the mark with its sign and digits when digits follow it).
[[nodiscard]] Rc char_to_double(std::string_view text, double *value)
{
    Squeezed sq;
    if (!squeeze_view(text, sq))
        return RC_FAILED;
    const std::string_view s = sq.text;
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const size_t number = !s.empty() && s[0] == '+' ? 1 : 0; // from_chars takes no plus sign
    long long mantissa = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (is_digit(c) || c == '.') {
            if (c == '.') {
                if (point)
                    return RC_FAILED;
                point = true;
            }
            if (mantissa < kHeld)
                mantissa = mantissa * 10 + (c == '.' ? 0 : c - '0');
        } else if (c == 'e' || c == 'E') {
            break;
        } else if (c == ' ' && i + 1 < s.size() && (s[i + 1] == 'e' || s[i + 1] == 'E')) {
            ++i; // the blank ends the mantissa and the reading
            break;
        } else {
            return RC_FAILED;
        }
    }
    if (!in_long_range(negative ? -mantissa : mantissa))
        return RC_FAILED;
    long long exponent = 0;
    if (i < s.size()) {
        // The exponent part, its blank in front dropped as its squeeze would.
        std::string_view part = s.substr(i + 1);
        if (!part.empty() && part[0] == ' ')
            part.remove_prefix(1);
        if (!long_value(part, exponent) || !in_long_range(exponent))
            return RC_FAILED;
    }
    double d = 0;
    const auto res = std::from_chars(s.data() + number, s.data() + s.size(), d);
    if (res.ec == std::errc::result_out_of_range) {
        // The mantissa is at most 80 characters of a 32-bit integer: only a
        // negative exponent takes it below the smallest double (strtod's
        // zero, signed), only a positive one past the largest.
        if (exponent > 0)
            return RC_FAILED;
        d = negative ? -0.0 : 0.0;
    } else if (res.ec != std::errc()) {
        return RC_FAILED;
    }
    if (!std::isfinite(d))
        return RC_FAILED;
    *value = d;
    return RC_OK;
}

// ---- angles ----------------------------------------------------------------

constexpr double kAngleFailed = -999999000.0;

double read_angle(std::string_view text)
{
    long long parts[3] = {0, 0, 0};
    int first = -1, next = 0;
    std::string num;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        if ((c >= '0' && c <= '9') || c == '+' || c == '-') {
            num += c;
            continue;
        }
        int unit = (c == 'g' || c == 'G') ? 0 : c == '\'' ? 1 : c == '"' ? 2 : -1;
        if (unit < 0 || num.empty() || unit < next)
            return kAngleFailed;
        int32_t v = 0;
        if (char_to_long(num, &v) != RC_OK)
            return kAngleFailed;
        parts[unit] = v;
        if (first < 0)
            first = unit;
        next = unit + 1;
        num.clear();
    }
    if (!num.empty() || first < 0)
        return kAngleFailed;
    bool negative = parts[first] < 0;
    parts[first] = std::llabs(parts[first]);
    for (int i = 1; i < 3; ++i) {
        if (std::llabs(parts[i]) > 60)
            return kAngleFailed;
        if (i != first && parts[i] < 0)
            return kAngleFailed;
    }
    long long deg = parts[0] % 360;
    double r = static_cast<double>((deg * 60 + parts[1]) * 60 + parts[2]);
    return negative ? -r : r;
}

std::string write_angle(double a)
{
    if (std::fabs(a) < 0.5)
        return "0g";
    long long s = static_cast<long long>(std::fabs(a) + 0.5);
    long long v[3] = {s / 3600, (s / 60) % 60, s % 60};
    int firstnz = 0, lastnz = 2;
    while (firstnz < 2 && v[firstnz] == 0)
        ++firstnz;
    while (lastnz > 0 && v[lastnz] == 0)
        --lastnz;
    std::string out = a < 0 ? "-" : "";
    for (int i = firstnz; i <= lastnz; ++i) {
        if (i == 0)
            out += format("%lldg", v[0]);
        else if (i == 1)
            out += format("%02lld'", v[1]);
        else
            out += format("%02lld\"", v[2]);
    }
    return out;
}

// ---- text into integers ----------------------------------------------------

// Integer reading of a text source: blanks, a sign, digits, blanks; decimal
// texts into Short/Long go through the double reader. Returns 1 and *value,
// or 3.
[[nodiscard]] Rc read_integer_text(std::string_view text, short target_type, long long *value)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t first_digit = i;
    long long v = 0;
    for (; i < n && is_digit(text[i]); ++i)
        if (i - first_digit < 10)
            v = v * 10 + (text[i] - '0');
    const size_t digits = i - first_digit;
    if (i < n && text[i] == '.') {
        if (target_type != KDT_SHORT_TYPE && target_type != KDT_LONG_TYPE)
            return RC_FAILED;
        double d = 0;
        if (char_to_double(text, &d) != RC_OK)
            return RC_FAILED;
        if (!(d >= -2147483647.0 && d <= 2147483647.0))
            return RC_FAILED;
        *value = static_cast<long long>(d);
        return RC_OK;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n || digits < 1 || digits > 10)
        return RC_FAILED;
    if (digits == 10 && text.compare(first_digit, 10, "2147483647") > 0)
        return RC_FAILED;
    // Within the range and the checked reader's bound of 80 characters: what
    // it would read from the text.
    if (n >= sizeof Squeezed::buf)
        return RC_FAILED;
    *value = negative ? -v : v;
    return RC_OK;
}

// ---- the empty marker as text ----------------------------------------------

std::string empty_marker_text(short type)
{
    switch (type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return "-32767";
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return "-2147483647";
    case KDT_FLOAT_TYPE:
        return format("%.0f", static_cast<double>(KDT_EMPTY_FLOAT));
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return format("%.0f", KDT_EMPTY_DOUBLE);
    default:
        return std::string();
    }
}

// A text source.
[[nodiscard]] Rc from_text(std::string_view stext, short st, void *trg, short tt, int cap)
{
    const bool target_text = type_is_text(tt);
    if (target_text)
        return write_text(trg, tt, cap, stext, true);
    if (is_int_type(tt)) {
        long long v = 0;
        if (read_integer_text(stext, tt, &v) != RC_OK)
            return RC_FAILED;
        return store_int(trg, cap, v);
    }
    if (tt == KDT_FLOAT_TYPE || tt == KDT_DOUBLE_TYPE) {
        double d = 0;
        if (char_to_double(stext, &d) != RC_OK)
            return RC_FAILED;
        return store_float(trg, cap, d);
    }
    if (tt == KDT_CURRENCY_TYPE) {
        size_t dollar = stext.find('$');
        std::string_view rest = dollar == std::string_view::npos ? stext : stext.substr(dollar + 1);
        double d = 0;
        if (char_to_double(rest, &d) != RC_OK)
            return RC_FAILED;
        return store_double(trg, cap, d);
    }
    if (tt == KDT_ANGLE_TYPE) {
        double d = 0;
        if (st == KDT_SQL_TYPE) {
            if (char_to_double(stext, &d) != RC_OK)
                return RC_FAILED;
            return store_float(trg, cap, d);
        }
        d = read_angle(stext);
        if (d == kAngleFailed)
            return RC_FAILED;
        return store_double(trg, cap, d);
    }
    if (tt == KDT_DATE_TYPE || tt == KDT_TIME_STAMP_TYPE) {
        if (cap != 0 && cap != 4)
            return RC_FAILED;
        int32_t v = 0;
        const std::string text(stext);
        Rc rc = tt == KDT_DATE_TYPE ? DATE_ToInternal(text.c_str(), &v) : TSTAMP_ToInternal(text.c_str(), &v);
        if (rc != RC_OK)
            return RC_FAILED;
        unaligned_store<int32_t>(trg, v);
        return RC_OK;
    }
    if (tt == KDT_TIME_TYPE) {
        if (cap != 0 && cap != 2)
            return RC_FAILED;
        int16_t v = 0;
        const std::string text(stext);
        if (TIME_ToInternal(text.c_str(), &v) != RC_OK)
            return RC_FAILED;
        unaligned_store<int16_t>(trg, v);
        return RC_OK;
    }
    return RC_FAILED;
}

// An integer source.
[[nodiscard]] Rc from_integer(const void *src, short st, void *trg, short tt, int cap)
{
    const bool target_text = type_is_text(tt);
    long long v = type_length(st, 0) == 2 ? unaligned_load<int16_t>(src) : unaligned_load<int32_t>(src);
    if (target_text) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        return write_text(trg, tt, cap, std::string_view(buf, static_cast<size_t>(res.ptr - buf)), false);
    }
    if (is_int_type(tt))
        return store_int(trg, cap, v);
    if (tt == KDT_FLOAT_TYPE || tt == KDT_DOUBLE_TYPE)
        return store_float(trg, cap, static_cast<double>(v));
    if (tt == KDT_CURRENCY_TYPE)
        return store_double(trg, cap, static_cast<double>(v));
    if ((tt == KDT_DATE_TYPE || tt == KDT_TIME_STAMP_TYPE) && st == KDT_LONG_TYPE)
        return store_exact<int32_t>(trg, cap, static_cast<int32_t>(v));
    if (tt == KDT_TIME_TYPE) {
        if (v < -32767 || v > 32767)
            return RC_FAILED;
        unaligned_store<int16_t>(trg, static_cast<int16_t>(v));
        return RC_OK;
    }
    return RC_FAILED;
}

// A floating source (float, double, currency).
[[nodiscard]] Rc from_float(const void *src, short st, int decimals, void *trg, short tt, int cap)
{
    const bool target_text = type_is_text(tt);
    double d = st == KDT_FLOAT_TYPE ? static_cast<double>(unaligned_load<float>(src)) : unaligned_load<double>(src);
    if (target_text) {
        std::string s;
        if (st == KDT_CURRENCY_TYPE && tt != KDT_SQL_TYPE)
            s = format("$%.2f", d);
        else
            s = format_number(d, st == KDT_CURRENCY_TYPE ? 2 : decimals);
        fit_number(s, cap);
        return write_text(trg, tt, cap, s, false);
    }
    if (tt == KDT_SHORT_TYPE || tt == KDT_LONG_TYPE) {
        if (!(d >= -2147483647.0 && d <= 2147483647.0))
            return RC_FAILED;
        return store_int(trg, cap, static_cast<long long>(d));
    }
    if (tt == KDT_FLOAT_TYPE || tt == KDT_DOUBLE_TYPE)
        return store_float(trg, cap, d);
    if (tt == KDT_CURRENCY_TYPE)
        return store_double(trg, cap, d);
    if (tt == KDT_ANGLE_TYPE && st != KDT_CURRENCY_TYPE)
        return store_double(trg, cap, d * CONV_ARCSEC_PER_RADIAN);
    return RC_FAILED;
}

// An angle (in arc seconds).
[[nodiscard]] Rc from_angle(const void *src, void *trg, short tt, int cap)
{
    const bool target_text = type_is_text(tt);
    double a = unaligned_load<double>(src);
    if (tt == KDT_SQL_TYPE)
        return write_text(trg, tt, cap, format("%e", a), false);
    if (target_text)
        return write_text(trg, tt, cap, write_angle(a), false);
    if (tt == KDT_FLOAT_TYPE || tt == KDT_DOUBLE_TYPE)
        return store_float(trg, cap, a * CONV_RADIAN_PER_ARCSEC);
    if (tt == KDT_ANGLE_TYPE)
        return store_double(trg, cap, a);
    return RC_FAILED;
}

// What a date and a time stamp (v) convert to alike: SQL text is the number,
// other text the external form, a Long the number. Empty for other targets.
std::optional<Rc> from_day_number(int32_t v, void (*to_external)(int32_t, char *), void *trg, short tt, int cap)
{
    if (tt == KDT_SQL_TYPE)
        return write_text(trg, tt, cap, format("%d", v), false);
    if (type_is_text(tt)) {
        char buf[64];
        to_external(v, buf);
        return write_text(trg, tt, cap, buf, false);
    }
    if (tt == KDT_LONG_TYPE)
        return store_int(trg, cap, v);
    return std::nullopt;
}

// A date.
[[nodiscard]] Rc from_date(const void *src, void *trg, short tt, int cap)
{
    int32_t v = unaligned_load<int32_t>(src);
    if (std::optional<Rc> rc = from_day_number(v, DATE_ToExternal, trg, tt, cap))
        return *rc;
    if (tt == KDT_DATE_TYPE || tt == KDT_TIME_STAMP_TYPE)
        return store_exact<int32_t>(trg, cap, tt == KDT_DATE_TYPE ? v : TSTAMP_FromDateTime(v, 0));
    return RC_FAILED;
}

// A time of day.
[[nodiscard]] Rc from_time(const void *src, void *trg, short tt, int cap)
{
    int16_t v = unaligned_load<int16_t>(src);
    if (tt == KDT_STR_TYPE || tt == KDT_VARCHAR_TYPE) {
        char buf[64];
        TIME_ToExternal(v, buf);
        return write_text(trg, tt, cap, buf, false);
    }
    if (tt == KDT_SHORT_TYPE || tt == KDT_LONG_TYPE)
        return store_int(trg, cap, v);
    if (tt == KDT_TIME_TYPE)
        return store_exact<int16_t>(trg, cap, v);
    if (tt == KDT_TIME_STAMP_TYPE) {
        return store_exact<int32_t>(trg, cap, TSTAMP_FromDateTime(DATE_Current(), v));
    }
    return RC_FAILED;
}

// A time stamp.
[[nodiscard]] Rc from_time_stamp(const void *src, void *trg, short tt, int cap)
{
    int32_t v = unaligned_load<int32_t>(src);
    if (std::optional<Rc> rc = from_day_number(v, TSTAMP_ToExternal, trg, tt, cap))
        return *rc;
    if (tt == KDT_DATE_TYPE)
        return store_exact<int32_t>(trg, cap, DATE_FromTimeStamp(v));
    if (tt == KDT_TIME_TYPE) {
        return store_exact<int16_t>(trg, cap, TIME_FromMinutes(v));
    }
    if (tt == KDT_TIME_STAMP_TYPE)
        return store_exact<int32_t>(trg, cap, v);
    return RC_FAILED;
}

[[nodiscard]] Rc convert_nonempty(const void *src, short st, std::string_view stext, int decimals, void *trg, short tt,
                                  int cap)
{
    if (type_is_text(st))
        return from_text(stext, st, trg, tt, cap);
    if (is_int_type(st))
        return from_integer(src, st, trg, tt, cap);
    if (is_float_type(st))
        return from_float(src, st, decimals, trg, tt, cap);
    if (st == KDT_ANGLE_TYPE)
        return from_angle(src, trg, tt, cap);
    if (st == KDT_DATE_TYPE)
        return from_date(src, trg, tt, cap);
    if (st == KDT_TIME_TYPE)
        return from_time(src, trg, tt, cap);
    if (st == KDT_TIME_STAMP_TYPE)
        return from_time_stamp(src, trg, tt, cap);
    return RC_FAILED;
}
} // namespace

Rc FBAS_Conv_Value(const void *source, short source_type, short source_length, short decimals, void *target,
                   short target_type, short target_length, short *status)
{
    if (status)
        *status = 0;
    int cap = type_length(target_type, target_length);
    // A text source is read in place (a view, no copy).
    std::string_view stext;
    bool empty = source == nullptr;
    if (!empty && type_is_text(source_type)) {
        if (source_type == KDT_VARCHAR_TYPE) {
            int len = get_short_unaligned(source);
            stext = std::string_view(varchar_text(source), static_cast<size_t>(len < 0 ? 0 : len));
        } else {
            // A given length bounds the read, so a fixed-width buffer without its
            // NUL is never read past.
            const char *s = static_cast<const char *>(source);
            size_t len = source_length > 0 ? strnlen(s, static_cast<size_t>(source_length)) : std::strlen(s);
            stext = std::string_view(s, len);
        }
        // A String of blanks only is empty; judged within the bound, never past it.
        empty = source_type == KDT_STR_TYPE ? stext.find_first_not_of(' ') == std::string_view::npos : stext.empty();
    } else if (!empty) {
        empty = IfEmpty(source_type, source);
    }
    if (empty) {
        if (status)
            *status = -1;
        if (target_type != KDT_SQL_TYPE) {
            ValueSetEmpty(target_type, target);
            return RC_OK;
        }
        if (source_type > KDT_TIME_STAMP_TYPE || source_type < 0)
            return RC_OK;
        (void)write_text(target, target_type, cap, empty_marker_text(source_type), false);
        return RC_OK;
    }
    if (source_type < 0 || source_type > KDT_TIME_STAMP_TYPE || target == nullptr) {
        if (status)
            *status = -1;
        return RC_FAILED;
    }
    Rc rc = convert_nonempty(source, source_type, stext, decimals, target, target_type, cap);
    if (rc != RC_OK && status)
        *status = -1;
    return rc;
}

Rc FBAS_Conv_CharToLong(const char *text, short length, int32_t *value)
{
    TraceScope trace("FBAS_Conv_CharToLong", 99);
    std::string_view view;
    return bounded_view(text, length, 80, view) ? char_to_long(view, value) : RC_FAILED;
}

Rc FBAS_Conv_CharToDouble(const char *text, short length, double *value)
{
    TraceScope trace("FBAS_Conv_CharToDouble", 99);
    std::string_view view;
    return bounded_view(text, length, 80, view) ? char_to_double(view, value) : RC_FAILED;
}

Rc FBAS_Conv_HexaToLong(const char *text, short length, int32_t *value)
{
    TraceScope trace("FBAS_Conv_HexaToLong", 99);
    std::string_view view;
    if (!bounded_view(text, length, 8, view))
        return RC_FAILED;
    Squeezed sq;
    if (!squeeze_view(view, sq))
        return RC_FAILED;
    const std::string_view s = sq.text;
    uint32_t v = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return RC_FAILED;
        v = v * 16 + static_cast<uint32_t>(digit);
    }
    *value = static_cast<int32_t>(v);
    return RC_OK;
}
