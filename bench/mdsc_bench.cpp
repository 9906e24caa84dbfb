// mdsc_bench.cpp — element lookup by name in a 60-element descriptor.
//
// BM_MDscFindValue looks every name of the descriptor up once per iteration
// (with the complex-name switches off: one scan, no allocation);
// BM_MDscFindValue_Ref does the same work as a plain loop of strcmp over the
// same names, the floor that the lookup is measured against.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/settings.h"

namespace {

constexpr int kElements = 60;

struct Fixture {
    std::vector<std::string> names;
    std::vector<const char *> pointers;
    MDscEl *dsc = nullptr;

    Fixture()
    {
        const char *stems[] = {"ZZ_ID", "DB_ZZ_ID", "ITEM_NO", "REVISION", "DESCRIPTION", "STATUS"};
        for (int i = 0; i < kElements; ++i) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%s_%02d", stems[i % 6], i);
            names.emplace_back(buf);
        }
        for (const auto &n : names)
            pointers.push_back(n.c_str());
        std::vector<short> types(kElements, KDT_STR_TYPE), lengths(kElements, 20);
        (void)MDscCreate(&dsc, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, kElements, pointers.data(),
                         types.data(), lengths.data());
        settings_get()->complex_names_exact = 0;
        settings_get()->complex_names_loose = 0;
    }
    ~Fixture() { MDscFree(dsc, 1); }
};

void BM_MDscFindValue(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        for (const char *name : f.pointers) {
            short index = -1;
            void *v = MDscFindValue(f.dsc, name, &index);
            benchmark::DoNotOptimize(v);
            benchmark::DoNotOptimize(index);
        }
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MDscFindValue);

void BM_MDscFindValue_Ref(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        for (const char *name : f.pointers) {
            int index = -1;
            for (int i = 0; i < kElements; ++i) {
                if (std::strcmp(f.dsc[i].name, name) == 0) {
                    index = i;
                    break;
                }
            }
            benchmark::DoNotOptimize(index);
        }
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MDscFindValue_Ref);

} // namespace
