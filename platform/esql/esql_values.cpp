// platform/esql/esql_values.cpp — values between descriptor areas and engines.
//
// Input: a column of an input area becomes an EsqlValue (text of a fixed-text
// column without its trailing blanks; integers; floats; decimals as their
// number). Output: a value is written in the column's type: fixed text is cut
// at a UTF-8 character boundary and blank-padded to sqllen-1 bytes; integers
// are range-checked; NULL sets the indicator and writes the empty value.
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/esql/esql_engine.h"

namespace {

// Longest prefix of at most `limit` bytes that does not end inside a UTF-8 character.
size_t utf8_cut(const char *text, size_t size, size_t limit)
{
    if (size <= limit)
        return size;
    size_t cut = limit;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// A plain decimal integer ("-123"); false for anything else.
bool plain_integer(const char *text, size_t size, int64_t *out)
{
    size_t i = 0;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == size || size - i > 18)
        return false;
    int64_t value = 0;
    for (; i < size; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    *out = negative ? -value : value;
    return true;
}

// Decimal digits of an integer into buffer (at least 21 bytes); returns the length.
size_t integer_text(int64_t value, char *buffer)
{
    char digits[24];
    size_t n = 0;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    size_t length = 0;
    if (value < 0)
        buffer[length++] = '-';
    while (n)
        buffer[length++] = digits[--n];
    buffer[length] = '\0';
    return length;
}

int32_t parse_integer(const EsqlValue &v, int64_t *out)
{
    switch (v.kind) {
    case EsqlValue::Integer:
        *out = v.integer;
        return 0;
    case EsqlValue::Real:
        if (!std::isfinite(v.real) || std::fabs(v.real) > 9.2e18)
            return -1215;
        *out = static_cast<int64_t>(std::llround(std::trunc(v.real)));
        return 0;
    case EsqlValue::Text: {
        if (plain_integer(v.text, v.size, out))
            return 0;
        std::string s(v.text, v.size);
        char *end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        while (end && *end == ' ')
            ++end;
        if (s.empty() || !end || *end)
            return -1213;
        *out = static_cast<int64_t>(std::trunc(d));
        return 0;
    }
    case EsqlValue::Null:
        break;
    }
    return 0;
}

int32_t parse_real(const EsqlValue &v, double *out)
{
    switch (v.kind) {
    case EsqlValue::Integer:
        *out = static_cast<double>(v.integer);
        return 0;
    case EsqlValue::Real:
        *out = v.real;
        return 0;
    case EsqlValue::Text: {
        std::string s(v.text, v.size);
        char *end = nullptr;
        *out = std::strtod(s.c_str(), &end);
        while (end && *end == ' ')
            ++end;
        return s.empty() || !end || *end ? -1213 : 0;
    }
    case EsqlValue::Null:
        break;
    }
    return 0;
}

// The length of a text without its trailing blanks; the padding of a
// fixed-width column is stepped over eight blanks at a time.
size_t without_trailing_blanks(const char *text, size_t n)
{
    static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (n >= sizeof kBlanks && std::memcmp(text + n - sizeof kBlanks, kBlanks, sizeof kBlanks) == 0)
        n -= sizeof kBlanks;
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return n;
}

// A failure with its text (a column name may be null). Out of line, so that
// the readers and writers of values build no text on their way through.
[[gnu::cold, gnu::noinline]] int32_t fail(int32_t code, const char *text)
{
    return esql_set_error(code, text != nullptr ? text : "");
}

[[gnu::cold, gnu::noinline]] int32_t fail_type(int32_t code, const char *what, int16_t type)
{
    return esql_set_error(code, what + std::to_string(type));
}

// The text of a number for a text column: an integer as printf's "%lld",
// a float as its "%.15g", the same bytes. Under a locale whose decimal
// point is not '.', floats are left to printf itself, which follows it.
size_t number_text(const EsqlValue &v, char (&buffer)[40])
{
    if (v.kind == EsqlValue::Integer)
        return integer_text(v.integer, buffer);
    const char *point = std::localeconv()->decimal_point;
    if (point[0] == '.' && point[1] == '\0') {
        const std::to_chars_result r =
            std::to_chars(buffer, buffer + sizeof buffer - 1, v.real, std::chars_format::general, 15);
        *r.ptr = '\0';
        return static_cast<size_t>(r.ptr - buffer);
    }
    return static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%.15g", v.real));
}

void write_text(EsqlVar *var, const char *text, size_t size, bool pad)
{
    if (var->sqllen <= 0)
        return;
    size_t room = static_cast<size_t>(var->sqllen) - 1;
    size_t n = utf8_cut(text, size, room);
    std::memcpy(var->sqldata, text, n);
    if (pad) {
        std::memset(var->sqldata + n, ' ', room - n);
        var->sqldata[room] = '\0';
    } else {
        var->sqldata[n] = '\0';
    }
}

} // namespace

int32_t esql_input_value(const EsqlVar &var, EsqlValue *value)
{
    *value = EsqlValue{};
    if ((var.sqlind && *var.sqlind < 0) || !var.sqldata)
        return 0;
    switch (var.sqltype) {
    case ESQL_CHAR:
    case ESQL_DATETIME: {
        size_t n = var.sqllen > 0 ? strnlen(var.sqldata, static_cast<size_t>(var.sqllen)) : std::strlen(var.sqldata);
        if (var.sqltype == ESQL_CHAR)
            n = without_trailing_blanks(var.sqldata, n);
        value->kind = EsqlValue::Text;
        value->text = var.sqldata;
        value->size = n;
        return 0;
    }
    case ESQL_VARCHAR: {
        int16_t n;
        std::memcpy(&n, var.sqldata, sizeof n);
        if (n < 0)
            n = 0;
        value->kind = EsqlValue::Text;
        value->text = var.sqldata + 2;
        value->size = static_cast<size_t>(n);
        return 0;
    }
    case ESQL_SMINT: {
        int16_t n;
        std::memcpy(&n, var.sqldata, sizeof n);
        value->kind = EsqlValue::Integer;
        value->integer = n;
        return 0;
    }
    case ESQL_INT:
    case ESQL_SERIAL:
    case ESQL_DATE: {
        int32_t n;
        std::memcpy(&n, var.sqldata, sizeof n);
        value->kind = EsqlValue::Integer;
        value->integer = n;
        return 0;
    }
    case ESQL_FLOAT:
        if (var.sqllen == 4) {
            float f;
            std::memcpy(&f, var.sqldata, sizeof f);
            value->real = f;
        } else {
            std::memcpy(&value->real, var.sqldata, sizeof value->real);
        }
        value->kind = EsqlValue::Real;
        return 0;
    case ESQL_SMFLOAT: {
        float f;
        std::memcpy(&f, var.sqldata, sizeof f);
        value->kind = EsqlValue::Real;
        value->real = f;
        return 0;
    }
    case ESQL_DECIMAL: {
        EsqlDecimal dec;
        std::memcpy(&dec, var.sqldata, sizeof dec);
        if (dec.state == ESQL_DECIMAL_NULL)
            return 0;
        // Integers stay integers, so they compare and store exactly.
        if (dec.state == ESQL_DECIMAL_WHOLE) {
            std::memcpy(&value->integer, dec.text, sizeof value->integer);
            value->kind = EsqlValue::Integer;
            return 0;
        }
        if (plain_integer(dec.text, strnlen(dec.text, sizeof dec.text), &value->integer)) {
            value->kind = EsqlValue::Integer;
            return 0;
        }
        double d;
        if (esql_decimal_to_double(&dec, &d) != 0)
            return fail(-1213, "decimal input");
        value->kind = EsqlValue::Real;
        value->real = d;
        return 0;
    }
    default:
        break;
    }
    return fail_type(-1211, "unknown input type ", var.sqltype);
}

size_t esql_input_span(const EsqlVar &var)
{
    switch (var.sqltype) {
    case ESQL_CHAR:
    case ESQL_DATETIME: {
        if (var.sqllen <= 0)
            return 0;
        const size_t length = static_cast<size_t>(var.sqllen);
        return std::min(strnlen(var.sqldata, length) + 1, length);
    }
    case ESQL_SMINT:
        return sizeof(int16_t);
    case ESQL_INT:
    case ESQL_SERIAL:
    case ESQL_DATE:
        return sizeof(int32_t);
    case ESQL_FLOAT:
        return var.sqllen == 4 ? sizeof(float) : sizeof(double);
    case ESQL_SMFLOAT:
        return sizeof(float);
    case ESQL_DECIMAL:
        return sizeof(EsqlDecimal);
    default:
        break;
    }
    return 0;
}

int32_t esql_output_value(EsqlVar *var, const EsqlValue &v)
{
    if (!var->sqldata)
        return 0;
    const bool null = v.kind == EsqlValue::Null;
    if (var->sqlind)
        *var->sqlind = null ? -1 : 0;
    char number[40];
    switch (var->sqltype) {
    case ESQL_CHAR:
    case ESQL_DATETIME:
        if (null) {
            write_text(var, "", 0, var->sqltype == ESQL_CHAR);
        } else if (v.kind == EsqlValue::Text) {
            write_text(var, v.text, v.size, var->sqltype == ESQL_CHAR);
        } else {
            write_text(var, number, number_text(v, number), var->sqltype == ESQL_CHAR);
        }
        return 0;
    case ESQL_VARCHAR: {
        size_t room = var->sqllen > 2 ? static_cast<size_t>(var->sqllen) - 2 : 0;
        const char *text = "";
        size_t size = 0;
        if (v.kind == EsqlValue::Text) {
            text = v.text;
            size = v.size;
        } else if (!null) {
            size = number_text(v, number);
            text = number;
        }
        size_t n = utf8_cut(text, size, room);
        int16_t length = static_cast<int16_t>(n);
        std::memcpy(var->sqldata, &length, sizeof length);
        std::memcpy(var->sqldata + 2, text, n);
        return 0;
    }
    case ESQL_SMINT: {
        int64_t i = -32767;
        if (!null) {
            if (int32_t rc = parse_integer(v, &i))
                return fail(rc, var->sqlname);
            if (i < -32767 || i > 32767)
                return fail(-1214, var->sqlname);
        }
        int16_t s = static_cast<int16_t>(i);
        std::memcpy(var->sqldata, &s, sizeof s);
        return 0;
    }
    case ESQL_INT:
    case ESQL_SERIAL:
    case ESQL_DATE: {
        int64_t i = -2147483647;
        if (!null) {
            if (int32_t rc = parse_integer(v, &i))
                return fail(rc, var->sqlname);
            if (i < -2147483647 || i > 2147483647)
                return fail(-1215, var->sqlname);
        }
        int32_t l = static_cast<int32_t>(i);
        std::memcpy(var->sqldata, &l, sizeof l);
        return 0;
    }
    case ESQL_FLOAT:
    case ESQL_SMFLOAT: {
        double d = -1.234e32;
        if (!null)
            if (int32_t rc = parse_real(v, &d))
                return fail(rc, var->sqlname);
        if (var->sqltype == ESQL_SMFLOAT || var->sqllen == 4) {
            float f = static_cast<float>(d);
            std::memcpy(var->sqldata, &f, sizeof f);
        } else {
            std::memcpy(var->sqldata, &d, sizeof d);
        }
        return 0;
    }
    case ESQL_DECIMAL: {
        EsqlDecimal dec{};
        if (!null) {
            int64_t i = 0;
            if (v.kind == EsqlValue::Integer || (v.kind == EsqlValue::Text && plain_integer(v.text, v.size, &i))) {
                // A whole number is handed over as such (state 2): its
                // reader takes it without parsing a text, and no 64-bit
                // value is too long for the decimal.
                const int64_t whole = v.kind == EsqlValue::Integer ? v.integer : i;
                dec.state = ESQL_DECIMAL_WHOLE;
                std::memcpy(dec.text, &whole, sizeof whole);
            } else {
                double d;
                if (int32_t rc = parse_real(v, &d))
                    return fail(rc, var->sqlname);
                if (d == std::trunc(d) && std::fabs(d) < 1e18) {
                    dec.state = 1;
                    integer_text(static_cast<int64_t>(d), dec.text);
                } else if (esql_decimal_from_double(d, &dec) != 0) {
                    return fail(-1226, var->sqlname);
                }
            }
        }
        std::memcpy(var->sqldata, &dec, sizeof dec);
        return 0;
    }
    default:
        break;
    }
    return fail_type(-1211, "unknown output type ", var->sqltype);
}
