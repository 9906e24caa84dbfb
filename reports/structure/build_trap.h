// reports/structure/build_trap.h - the failure box of a structure build that
// traps its own run-time errors.
#pragma once

#include <exception>
#include <functional>

// Shows a trapped failure as its error number, one blank and its description
// (number 0 for a failure that carries none).
void rw_show_build_failure(const std::exception &failure);

// Runs build. With error trapping on, a failure is shown by
// rw_show_build_failure, *trapped (when given) is set and the result is
// false; with it off, the failure passes to the caller.
bool rw_trapped_build(const std::function<bool()> &build, bool *trapped = nullptr);
