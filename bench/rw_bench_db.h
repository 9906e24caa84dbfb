// bench/rw_bench_db.h - the scratch product databases of the reports
// program's benchmarks: an SQLite file in a scratch folder and, when PGPORT
// or PGHOST names a server, a PostgreSQL database of its own, both filled
// once through esql (the reports program's own connection) and removed,
// with the report databases in the folder, when the program ends.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "platform/esql/esql.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

namespace rwbench {

struct Databases {
    std::string folder, sqlite_name, pg_name;
    bool sqlite_ok = false, pg_ok = false;
    bool extra_ok = true; // what the program's own preparation made
    std::string connected;
};

// The databases of this program, made at the first call: fill seeds one
// (0 when it worked), prepare then runs once with the folder.
inline Databases &databases(const std::string &stem = {}, const std::function<int32_t(const std::string &)> &fill = {},
                            const std::function<bool(const std::string &)> &prepare = {})
{
    static Databases d = [&] {
        Databases x;
        std::string pattern = "/tmp/vpdm-" + stem + ".XXXXXX";
        x.folder = mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
        x.sqlite_name = x.folder + "/bench.db";
        x.sqlite_ok = fill(x.sqlite_name) == 0;
        if (std::getenv("PGPORT") || std::getenv("PGHOST")) {
            const char *host = std::getenv("PGHOST");
            x.pg_name = "vpdm_" + stem + "_" + std::to_string(getpid()) + "@" + (host ? host : "");
            x.pg_ok = fill(x.pg_name) == 0;
        }
        setenv("XDG_CONFIG_HOME", x.folder.c_str(), 1);
        if (prepare)
            x.extra_ok = prepare(x.folder);
        return x;
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            Databases &dx = databases();
            mdlAccesDbUtil::CloseAll();
            if (!dx.connected.empty())
                esql_disconnect();
            if (dx.pg_ok)
                esql_drop_database(dx.pg_name.c_str());
            std::error_code ec;
            if (dx.folder != "/tmp")
                std::filesystem::remove_all(dx.folder, ec);
        });
        return true;
    }();
    (void)cleanup;
    return d;
}

// The report databases made in the folder and the global one opened (the
// combo lists and messages of the windows).
inline bool open_global_report_db(const std::string &folder)
{
    const std::string report = folder + "/REPORT";
    if (rw_make_report_dbs(report, std::string(VPDM_BENCH_SOURCE_DIR) + "/data/reports")) {
        rw().GlobalDbPath = report + "/GlobalDB/PR_ZuvReport_DB.MDB";
        (void)mdlAccesDbUtil::OpenGlobalDb();
    }
    return true;
}

// Connects esql to the engine's database (SQLite, or PostgreSQL when pg);
// false with the state skipped when it is not there.
inline bool use(benchmark::State &state, bool pg)
{
    Databases &d = databases();
    const std::string &name = pg ? d.pg_name : d.sqlite_name;
    if (!(pg ? d.pg_ok : d.sqlite_ok) || !d.extra_ok) {
        state.SkipWithError("no database");
        return false;
    }
    if (d.connected != name) {
        if (!d.connected.empty())
            esql_disconnect();
        d.connected.clear();
        if (esql_connect(name.c_str()) != 0) {
            state.SkipWithError("cannot connect");
            return false;
        }
        d.connected = name;
    }
    rw().ZuvConnection = true;
    return true;
}

} // namespace rwbench
