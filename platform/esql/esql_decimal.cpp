// platform/esql/esql_decimal.cpp — decimal buffers and their conversions.
//
// A decimal travels as its decimal text (at most 19 characters) behind a
// state word, or as a whole number held in binary (state 2); the layer above
// exchanges its integers for decimals around every call, so these
// conversions must be exact for the 16- and 32-bit range.
#include "platform/esql/esql.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void set_text(EsqlDecimal *dec, const char *text)
{
    dec->state = 1;
    std::snprintf(dec->text, sizeof dec->text, "%s", text);
}

// A decimal that holds a plain integer; false for anything else.
bool plain(const EsqlDecimal *dec, int64_t *value)
{
    if (dec->state == ESQL_DECIMAL_WHOLE) {
        std::memcpy(value, dec->text, sizeof *value);
        return true;
    }
    const char *p = dec->text;
    const char *end = p + strnlen(p, sizeof dec->text);
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (p == end || end - p > 18)
        return false;
    int64_t v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    return true;
}

// The value of a decimal as a double; false when it holds no number.
bool parse(const EsqlDecimal *dec, double *value)
{
    char buffer[sizeof dec->text + 1];
    std::memcpy(buffer, dec->text, sizeof dec->text);
    buffer[sizeof dec->text] = '\0';
    char *end = nullptr;
    errno = 0;
    *value = std::strtod(buffer, &end);
    if (end == buffer || errno == ERANGE)
        return false;
    while (*end == ' ')
        ++end;
    return *end == '\0';
}

} // namespace

int esql_decimal_from_short(int16_t value, EsqlDecimal *dec)
{
    return esql_decimal_from_long(value, dec);
}

int esql_decimal_from_long(int32_t value, EsqlDecimal *dec)
{
    // Digits from the end; the text is short enough for any 32-bit value.
    char digits[12];
    int n = 0;
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    dec->state = 1;
    int length = 0;
    if (value < 0)
        dec->text[length++] = '-';
    while (n)
        dec->text[length++] = digits[--n];
    dec->text[length] = '\0';
    return 0;
}

int esql_decimal_from_double(double value, EsqlDecimal *dec)
{
    if (!std::isfinite(value))
        return -1213;
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    if (std::strlen(text) >= sizeof dec->text)
        return -1200;
    set_text(dec, text);
    return 0;
}

int esql_decimal_to_double(const EsqlDecimal *dec, double *value)
{
    if (dec->state == 0) {
        *value = -1.234e32;
        return 0;
    }
    if (int64_t whole = 0; dec->state == ESQL_DECIMAL_WHOLE && plain(dec, &whole)) {
        *value = static_cast<double>(whole);
        return 0;
    }
    return parse(dec, value) ? 0 : -1213;
}

namespace {

// A decimal as a whole number of Int's range, whose lowest value -Max is the
// empty one (an empty decimal gives it): the fraction cut off, -1200 out of
// range, -1213 no number.
template <class Int>
int decimal_to_int(const EsqlDecimal *dec, Int *value)
{
    constexpr Int kMax = std::numeric_limits<Int>::max();
    if (dec->state == 0) {
        *value = -kMax;
        return 0;
    }
    int64_t i = 0;
    if (plain(dec, &i)) {
        if (i < -static_cast<int64_t>(kMax) || i > kMax)
            return -1200;
        *value = static_cast<Int>(i);
        return 0;
    }
    double d;
    if (!parse(dec, &d))
        return -1213;
    d = std::trunc(d);
    if (d < -static_cast<double>(kMax) || d > static_cast<double>(kMax))
        return -1200;
    *value = static_cast<Int>(d);
    return 0;
}

} // namespace

int esql_decimal_to_long(const EsqlDecimal *dec, int32_t *value)
{
    return decimal_to_int(dec, value);
}

int esql_decimal_to_short(const EsqlDecimal *dec, int16_t *value)
{
    return decimal_to_int(dec, value);
}
