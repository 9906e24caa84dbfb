// array_bench.cpp - appending and sorting a million rows of (String(38),
// Long, Double) in an own-buffer Array, against the same rows in a
// std::vector sorted with std::sort.
#include "core/array.h"
#include "core/mdsc.h"
#include "core/types.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int32_t kRows = 1000000;

// key holds the 38 characters that make_layout declares for KEY, and the terminating null.
struct Input {
    char key[39];
    int32_t n;
    double x;
};

const std::vector<Input> &inputs()
{
    // Built once, on the first call, and shared, so both benchmarks work on the same rows; the
    // fixed seed repeats them from run to run.
    static const std::vector<Input> rows = [] {
        std::vector<Input> v(kRows);
        std::mt19937 rng(42);
        for (int32_t i = 0; i < kRows; ++i) {
            std::snprintf(v[i].key, sizeof v[i].key, "PART-%08u-%06u", static_cast<unsigned>(rng() % 100000000u),
                          static_cast<unsigned>(rng() % 1000000u));
            v[i].n = static_cast<int32_t>(rng());
            v[i].x = i * 0.25;
        }
        return v;
    }();
    return rows;
}

MDsc make_layout(short values)
{
    // KEY, N, X is also the order in which the reference's comparator looks at the fields, so the
    // two have to change together.
    const char *names[] = {"KEY", "N", "X"};
    short types[] = {KDT_STR_TYPE, KDT_LONG_TYPE, KDT_DOUBLE_TYPE};
    short lengths[] = {38, 0, 0};
    MDsc d = nullptr;
    (void)MDscCreate(&d, 1, values, nullptr, 3, const_cast<char **>(names), types, lengths);
    return d;
}

void BM_ArrayAppendSort(benchmark::State &state)
{
    const auto &in = inputs();
    MDsc source = make_layout(0); // values borrowed from the input rows
    MDsc keys = make_layout(0);
    for (auto _ : state) {
        Array *a = nullptr;
        (void)ArrayCreateAdv(&a, source, 0, 0, nullptr, kRows, 0);
        // One descriptor serves all rows: it is set to each input row in turn, before ArrayAddRow
        // is called with it.
        for (const Input &r : in) {
            (void)MDscSetValueN(source, 0, 1, r.key);
            (void)MDscSetValueN(source, 1, 1, &r.n);
            (void)MDscSetValueN(source, 2, 1, &r.x);
            (void)ArrayAddRow(a, source, 1);
        }
        (void)ArraySort(a, keys, nullptr);
        benchmark::DoNotOptimize(a->first);
        // Freed on the clock, just as the reference's vector is destroyed within its own pass.
        ArrayFree(a, 1);
    }
    MDscFree(keys, 1);
    MDscFree(source, 1);
}
BENCHMARK(BM_ArrayAppendSort)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArrayAppendSort_Ref(benchmark::State &state)
{
    const auto &in = inputs();
    for (auto _ : state) {
        std::vector<Input> v;
        // Room for all rows is taken up front, so the time holds no regrowth.
        v.reserve(kRows);
        for (const Input &r : in)
            v.push_back(r);
        // n counts only between equal keys, and x only when n is equal too.
        std::sort(v.begin(), v.end(), [](const Input &l, const Input &r) {
            if (int c = std::strcmp(l.key, r.key))
                return c < 0;
            if (l.n != r.n)
                return l.n < r.n;
            return l.x < r.x;
        });
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_ArrayAppendSort_Ref)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
