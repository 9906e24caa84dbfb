// bench/bench_at_end.h - work a benchmark program does when its benchmarks
// are done, inside main (bench_main.cpp): there the layers a benchmark world
// stands on are still whole, where an atexit handler or a static's
// destructor would run after some of their own objects are gone.
#pragma once

#include <functional>

namespace benchworld {

// Runs fn once the benchmarks are done, the last registered first.
void at_end(std::function<void()> fn);

} // namespace benchworld
