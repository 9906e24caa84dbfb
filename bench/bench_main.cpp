// bench/bench_main.cpp - the main of every benchmark program: the benchmarks
// the command line selects, then the work registered with at_end.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bench/bench_at_end.h"

namespace {

std::vector<std::function<void()>> &at_end_list()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void benchworld::at_end(std::function<void()> fn)
{
    at_end_list().push_back(std::move(fn));
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto &list = at_end_list();
    while (!list.empty()) {
        const std::function<void()> fn = std::move(list.back());
        list.pop_back();
        fn();
    }
    return 0;
}
