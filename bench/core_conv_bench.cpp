// core_conv_bench.cpp — value conversion as a loader drives it.
//
// One iteration converts a row of eight values the way a loaded row is set:
// texts into Long, Short, Double and String elements, and Long, Short and
// Double values into texts (a descriptor element of type String).
// BM_ConvValue calls FBAS_Conv_Value for each; BM_ConvValue_Ref does the same
// work with strtol/strtod/snprintf/memcpy and the same checks (below), the
// floor it is measured against.
// BM_SetValueType sets the four text values into a descriptor row through
// MDscSetValueTypeN (trace, checks, conversion); its reference stores them
// with the plain calls, making the checks the conversion must make: the
// whole text read (blanks around it allowed), no range error, the value in
// the element's range; a double's text of digits with one point and an
// exponent, mantissa and exponent each a 32-bit integer, finite.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/convert.h"
#include "core/mdsc.h"
#include "core/types.h"

namespace {

const char *const kLong = "1234567";
const char *const kShort = "-42";
const char *const kDouble = "31415.25";
const char *const kText = "Bracket, welded, left side";

struct Targets {
    int32_t l = 0;
    int16_t s = 0;
    double d = 0;
    char text[41] = {};
    char ltext[21] = {};
    char stext[21] = {};
    char dtext[41] = {};
};

// An integer text checked plainly with strtol: read to its end but for
// trailing blanks, no range error, within [lo, hi].
bool ref_integer(const char *text, long lo, long hi, long &out)
{
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || v < lo || v > hi)
        return false;
    while (*end == ' ')
        ++end;
    if (*end != '\0')
        return false;
    out = v;
    return true;
}

// A double's text checked plainly: a sign, digits with at most one point
// (taken for a digit, the whole a 32-bit integer), an exponent that strtol
// reads within 32 bits, trailing blanks; then strtod, its end and a finite
// value.
bool ref_double(const char *text, double &out)
{
    const char *p = text;
    while (*p == ' ')
        ++p;
    const char *start = p;
    if (*p == '+' || *p == '-')
        ++p;
    long long mantissa = 0;
    bool point = false;
    for (; (*p >= '0' && *p <= '9') || *p == '.'; ++p) {
        if (*p == '.') {
            if (point)
                return false;
            point = true;
        }
        mantissa = mantissa * 10 + (*p == '.' ? 0 : *p - '0');
        if (mantissa > 2147483648LL)
            return false;
    }
    if (*p == 'e' || *p == 'E') {
        char *end = nullptr;
        errno = 0;
        const long e = std::strtol(p + 1, &end, 10);
        if (errno == ERANGE || e < INT32_MIN || e > INT32_MAX)
            return false;
        p = end;
    }
    while (*p == ' ')
        ++p;
    if (*p != '\0')
        return false;
    char *end = nullptr;
    const double d = std::strtod(start, &end);
    if (end == start || !std::isfinite(d))
        return false;
    out = d;
    return true;
}

void BM_ConvValue(benchmark::State &state)
{
    Targets t;
    const int32_t lv = 7654321;
    const int16_t sv = -1234;
    const double dv = 2.5e3 + 0.125;
    short st = 0;
    for (auto _ : state) {
        (void)FBAS_Conv_Value(kLong, KDT_STR_TYPE, 0, 6, &t.l, KDT_LONG_TYPE, 4, &st);
        (void)FBAS_Conv_Value(kShort, KDT_STR_TYPE, 0, 6, &t.s, KDT_SHORT_TYPE, 2, &st);
        (void)FBAS_Conv_Value(kDouble, KDT_STR_TYPE, 0, 6, &t.d, KDT_DOUBLE_TYPE, 8, &st);
        (void)FBAS_Conv_Value(kText, KDT_STR_TYPE, 0, 6, t.text, KDT_STR_TYPE, sizeof t.text, &st);
        (void)FBAS_Conv_Value(&lv, KDT_LONG_TYPE, 0, 6, t.ltext, KDT_STR_TYPE, sizeof t.ltext, &st);
        (void)FBAS_Conv_Value(&sv, KDT_SHORT_TYPE, 0, 6, t.stext, KDT_STR_TYPE, sizeof t.stext, &st);
        (void)FBAS_Conv_Value(&dv, KDT_DOUBLE_TYPE, 0, 6, t.dtext, KDT_STR_TYPE, sizeof t.dtext, &st);
        (void)FBAS_Conv_Value(&lv, KDT_LONG_TYPE, 0, 6, &t.d, KDT_DOUBLE_TYPE, 8, &st);
        benchmark::DoNotOptimize(t);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_ConvValue);

void BM_ConvValue_Ref(benchmark::State &state)
{
    Targets t;
    const int32_t lv = 7654321;
    const int16_t sv = -1234;
    const double dv = 2.5e3 + 0.125;
    const char *texts[4] = {kLong, kShort, kDouble, kText};
    benchmark::DoNotOptimize(texts);
    for (auto _ : state) {
        long v = 0;
        if (ref_integer(texts[0], -2147483647L, 2147483647L, v))
            t.l = static_cast<int32_t>(v);
        if (ref_integer(texts[1], -32767, 32767, v))
            t.s = static_cast<int16_t>(v);
        (void)ref_double(texts[2], t.d);
        std::size_t n = ::strnlen(texts[3], sizeof t.text - 1);
        std::memcpy(t.text, texts[3], n);
        t.text[n] = '\0';
        std::snprintf(t.ltext, sizeof t.ltext, "%d", lv);
        std::snprintf(t.stext, sizeof t.stext, "%d", sv);
        // Six decimals, the trailing zeros (and a bare point) dropped.
        int len = std::snprintf(t.dtext, sizeof t.dtext, "%.6f", dv);
        while (len > 0 && t.dtext[len - 1] == '0')
            --len;
        if (len > 0 && t.dtext[len - 1] == '.')
            --len;
        t.dtext[len] = '\0';
        t.d = static_cast<double>(lv);
        benchmark::DoNotOptimize(t);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_ConvValue_Ref);

struct Row {
    MDscEl *dsc = nullptr;
    Row()
    {
        const char *names[] = {"ZZ_ID", "DB_ZZ_ID", "WEIGHT", "DESCRIPTION"};
        short types[] = {KDT_LONG_TYPE, KDT_SHORT_TYPE, KDT_DOUBLE_TYPE, KDT_STR_TYPE};
        short lengths[] = {4, 2, 8, 40};
        (void)MDscCreate(&dsc, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 4, names, types, lengths);
    }
    ~Row() { MDscFree(dsc, 1); }
};

void BM_SetValueType(benchmark::State &state)
{
    Row r;
    for (auto _ : state) {
        (void)MDscSetValueTypeN(r.dsc, 0, KDT_STR_TYPE, 0, kLong);
        (void)MDscSetValueTypeN(r.dsc, 1, KDT_STR_TYPE, 0, kShort);
        (void)MDscSetValueTypeN(r.dsc, 2, KDT_STR_TYPE, 0, kDouble);
        (void)MDscSetValueTypeN(r.dsc, 3, KDT_STR_TYPE, 0, kText);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_SetValueType);

void BM_SetValueType_Ref(benchmark::State &state)
{
    Row r;
    const char *texts[4] = {kLong, kShort, kDouble, kText};
    benchmark::DoNotOptimize(texts);
    for (auto _ : state) {
        long v = 0;
        if (ref_integer(texts[0], -2147483647L, 2147483647L, v)) {
            const int32_t l = static_cast<int32_t>(v);
            std::memcpy(r.dsc[0].value, &l, sizeof l);
        }
        if (ref_integer(texts[1], -32767, 32767, v)) {
            const int16_t s = static_cast<int16_t>(v);
            std::memcpy(r.dsc[1].value, &s, sizeof s);
        }
        double d = 0;
        if (ref_double(texts[2], d))
            std::memcpy(r.dsc[2].value, &d, sizeof d);
        char *out = static_cast<char *>(r.dsc[3].value);
        std::size_t n = ::strnlen(texts[3], 40);
        std::memcpy(out, texts[3], n);
        out[n] = '\0';
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_SetValueType_Ref);

} // namespace
