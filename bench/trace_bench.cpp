// trace_bench.cpp - the cost of a traced call in the default mode (ring only).
//
// Push and pop run in nearly every function, so in modes N and E they must do
// no I/O, no allocation and no copy: a mode test, two stores and two index
// updates, inline. The reference does bounded copies of the names into a
// fixed ring inline (what a push cost before names were kept by pointer).
#include "core/trace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

void BM_TraceScope(benchmark::State &state)
{
    unsetenv("VPDM_DEBUG");
    trace_reset();
    for (auto _ : state) {
        TraceScope outer("BM_TraceScope_outer_function");
        TraceScope inner("BM_TraceScope_inner", TRACE_LEVEL_SMALL);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TraceScope);

void BM_TraceScope_Ref(benchmark::State &state)
{
    static char ring[60][99];
    const char *outer = "BM_TraceScope_outer_function";
    const char *inner = "BM_TraceScope_inner";
    benchmark::DoNotOptimize(outer);
    benchmark::DoNotOptimize(inner);
    int top = 0;
    auto push = [&](const char *name) {
        const std::size_t n = ::strnlen(name, 98);
        std::memcpy(ring[top], name, n);
        ring[top][n] = '\0';
        top = (top + 1) % 60;
    };
    for (auto _ : state) {
        push(outer);
        push(inner);
        benchmark::ClobberMemory();
        top = (top + 59) % 60;
        top = (top + 59) % 60;
    }
    benchmark::DoNotOptimize(top);
}
BENCHMARK(BM_TraceScope_Ref);

} // namespace
