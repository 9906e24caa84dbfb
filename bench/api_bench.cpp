// api_bench.cpp — walking a registered result through the API library.
//
// BM_ApiWalk walks a result of 100,000 rows with PRL_GoFirst / PRL_GoNext
// and reads three attributes of every row with PRL_DescrGetAttr (two texts
// and a number, as text); BM_ApiWalk_Ref walks the same Array with the
// core's own row functions (make each row current and bind the row descriptor to it, find the
// three values by name, copy the texts and convert the number). Target: at
// most 2x.
//
// BM_ApiRegistry/N walks the same result while N other results are
// registered; BM_ApiRegistry_Ref/N does the same walk with 10 other results
// registered. The registry is a hash map, so the ratio stays within 1.10
// however many results a long-lived host keeps open.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "api/api_query.h"
#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/settings.h"
#include "core/types.h"
#include "testsupport/api_numbers.h"

namespace {

constexpr int kRows = 100000;

Array *make_result(int rows)
{
    MDscEl *layout = nullptr;
    (void)MDscAddEl(&layout, 1, "ITEM_KEY", KDT_STR_TYPE, 20, 0, "");
    (void)MDscAddEl(&layout, 1, "TITLE", KDT_STR_TYPE, 40, 0, "");
    (void)MDscAddEl(&layout, 1, "QTY", KDT_LONG_TYPE, 4, 0, nullptr);
    Array *a = nullptr;
    (void)ArrayCreateAdv(&a, layout, 0, 0, nullptr, 0, 0);
    char key[24];
    for (int32_t i = 0; i < rows; ++i) {
        std::snprintf(key, sizeof key, "P-%07d", i);
        (void)MDscSetValue(layout, "ITEM_KEY", 0, key);
        (void)MDscSetValue(layout, "TITLE", 0, "Bracket, left, galvanised");
        (void)MDscSetValue(layout, "QTY", 0, &i);
        (void)ArrayAddRow(a, layout, 1);
    }
    ArrayMDscToBase(a);
    MDscFree(layout, 1);
    return a;
}

struct Results {
    Array *walked = nullptr;
    std::vector<Array *> others;
    explicit Results(int others_count)
    {
        settings_get()->session_open = 1; // the walking exports need a log-in only
        walked = make_result(kRows);
        (void)DAPI_QueryHandleRegistr(walked, nullptr, 0);
        for (int i = 0; i < others_count; ++i) {
            others.push_back(make_result(1));
            (void)DAPI_QueryHandleRegistr(others.back(), nullptr, 0);
        }
    }
    ~Results()
    {
        for (Array *a : others) {
            (void)DAPI_QueryHandleUnRegistr(a->descr);
            ArrayFree(a, 1);
        }
        (void)DAPI_QueryHandleUnRegistr(walked->descr);
        ArrayMDscToBase(walked);
        ArrayFree(walked, 1);
        settings_get()->session_open = 0;
    }
};

void walk_api(benchmark::State &state, Array *result)
{
    auto handle = reinterpret_cast<ApiQueryHandle>(result);
    char key[24], title[48], qty[16];
    for (auto _ : state) {
        long n = 0;
        for (ApiDescrHandle r = PRL_GoFirst(handle); r != nullptr; r = PRL_GoNext(handle)) {
            PRL_DescrGetAttr(r, "ITEM_KEY", key, sizeof key, nullptr);
            PRL_DescrGetAttr(r, "TITLE", title, sizeof title, nullptr);
            PRL_DescrGetAttr(r, "QTY", qty, sizeof qty, nullptr);
            ++n;
        }
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(key);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ApiWalk(benchmark::State &state)
{
    Results results(0);
    walk_api(state, results.walked);
}
BENCHMARK(BM_ApiWalk)->Unit(benchmark::kMillisecond);

void BM_ApiWalk_Ref(benchmark::State &state)
{
    Results results(0);
    Array *a = results.walked;
    char key[24], title[48], qty[16];
    for (auto _ : state) {
        long n = 0;
        for (int32_t i = 0; i < a->row_count; ++i) {
            ArrayMDscToBase(a);
            (void)ArraySetCurrent(a, i);
            (void)ArrayMDscToCurRow(a);
            const MDscEl *d = a->descr;
            std::snprintf(key, sizeof key, "%s", static_cast<const char *>(MDscFindValue(d, "ITEM_KEY", nullptr)));
            std::snprintf(title, sizeof title, "%s", static_cast<const char *>(MDscFindValue(d, "TITLE", nullptr)));
            short status = 0;
            (void)FBAS_Conv_Value(MDscFindValue(d, "QTY", nullptr), KDT_LONG_TYPE, 4, 0, qty, KDT_STR_TYPE, sizeof qty,
                                  &status);
            ++n;
        }
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(key);
    }
    ArrayMDscToBase(a);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ApiWalk_Ref)->Unit(benchmark::kMillisecond);

void BM_ApiRegistry(benchmark::State &state)
{
    Results results(static_cast<int>(state.range(0)));
    walk_api(state, results.walked);
}
BENCHMARK(BM_ApiRegistry)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ApiRegistry_Ref(benchmark::State &state)
{
    Results results(10);
    walk_api(state, results.walked);
}
BENCHMARK(BM_ApiRegistry_Ref)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
