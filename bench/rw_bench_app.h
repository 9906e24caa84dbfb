// bench/rw_bench_app.h - the offscreen QApplication of the reports
// program's benchmarks that fill or open windows, made at the first call.
#pragma once

#include <QApplication>

#include <cstdlib>

namespace rwbench {

inline QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_reports";
    static char *argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication a(argc, argv);
    return a;
}

} // namespace rwbench
