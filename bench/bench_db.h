// bench/bench_db.h - the scratch databases a database benchmark runs on: an
// SQLite file in a scratch folder and, when PGPORT or PGHOST names a server,
// a PostgreSQL database of its own; both made once per program, seeded while
// connected through the SQL layer, and removed when the program ends.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>

#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"

namespace benchdb {

struct Databases {
    std::string folder = "/tmp"; // the scratch folder ("/tmp" when none could be made)
    std::string sqlite_file;     // the SQLite file in it
    std::string sqlite_name;     // "@" + sqlite_file, as the SQL layer names it
    std::string pg_database;     // empty without a server
    std::string pg_name;         // "database@host"
    bool sqlite_ok = false, pg_ok = false;
    std::string connected; // what the SQL layer is connected to
};

// A fresh folder /tmp/vpdm-<stem>.XXXXXX, or "/tmp" when none can be made.
inline std::string scratch_folder(const std::string &stem)
{
    std::string pattern = "/tmp/vpdm-" + stem + ".XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
}

// The settings of a benchmark without notifications, working in a fresh
// scratch folder /tmp/vpdm-<stem>.XXXXXX (VPDM_WRK_DIR).
inline void start(Databases &d, const std::string &stem)
{
    settings_init();
    settings_get()->notifications_on = 0;
    d.folder = scratch_folder(stem);
    setenv("VPDM_WRK_DIR", d.folder.c_str(), 1);
}

// Connects to an existing database, runs seed(pg) and disconnects.
inline bool seed_one(const std::string &name, bool pg, const std::function<bool(bool pg)> &seed)
{
    if (trans_connect(name.c_str()) != RC_OK) {
        std::fprintf(stderr, "cannot connect to %s\n", name.c_str());
        return false;
    }
    const bool ok = seed(pg);
    free_buffers();
    (void)trans_disconnect();
    if (!ok)
        std::fprintf(stderr, "%s generation failed: %s\n", pg ? "pg" : "sqlite", esql_ca()->sqlerrm);
    return ok;
}

// Creates one database, connects to it, runs seed(pg) and disconnects.
inline bool make_one(const std::string &name, bool pg, const std::function<bool(bool pg)> &seed)
{
    if (esql_create_database(pg ? name.c_str() : name.c_str() + 1) != 0) {
        std::fprintf(stderr, "cannot create %s\n", name.c_str());
        return false;
    }
    return seed_one(name, pg, seed);
}

// Names the SQLite file in d.folder and, when PGPORT or PGHOST names a
// server, the database "vpdm_<stem>_<pid>" there; true when there is one.
inline bool name_engines(Databases &d, const std::string &stem)
{
    d.sqlite_file = d.folder + "/bench.db";
    d.sqlite_name = "@" + d.sqlite_file;
    if (!std::getenv("PGPORT") && !std::getenv("PGHOST"))
        return false;
    const char *host = std::getenv("PGHOST");
    d.pg_database = "vpdm_" + stem + "_" + std::to_string(getpid());
    d.pg_name = d.pg_database + "@" + (host ? host : "");
    return true;
}

// Makes the databases name_engines names, each seeded by seed(pg).
inline void make_engines(Databases &d, const std::string &stem, const std::function<bool(bool pg)> &seed)
{
    const bool pg = name_engines(d, stem);
    d.sqlite_ok = make_one(d.sqlite_name, false, seed);
    if (pg)
        d.pg_ok = make_one(d.pg_name, true, seed);
}

// The program's databases, made by make on first call. The clean-up is
// registered once they are made, so that it runs before they are destroyed;
// at exit only the embedded-SQL client is still certain to be there: the
// folder goes first, then the connection through esql, then the server's
// database.
inline Databases &databases(const std::function<void(Databases &)> &make = {})
{
    static Databases d = [&] {
        Databases x;
        if (make)
            make(x);
        return x;
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            if (d.folder != "/tmp")
                std::filesystem::remove_all(d.folder, ec);
            if (!d.connected.empty())
                esql_disconnect();
            if (d.pg_ok)
                esql_drop_database(d.pg_name.c_str());
        });
        return true;
    }();
    (void)cleanup;
    return d;
}

// Connects the SQL layer to one engine's database: on a change of engine,
// release() first lets go of what belonged to the other one and connected()
// runs once the new connection stands. False (and the benchmark skipped)
// when that database is not there or cannot be reached.
inline bool use(benchmark::State &state, bool pg, const std::function<void()> &release = {},
                const std::function<bool()> &connected = {})
{
    Databases &d = databases();
    const std::string &name = pg ? d.pg_name : d.sqlite_name;
    if (!(pg ? d.pg_ok : d.sqlite_ok)) {
        state.SkipWithError("no database");
        return false;
    }
    if (d.connected != name) {
        if (!d.connected.empty())
            (void)trans_disconnect();
        d.connected.clear();
        free_buffers();
        if (release)
            release();
        if (trans_connect(name.c_str()) != RC_OK || (connected && !connected())) {
            state.SkipWithError("connect failed");
            return false;
        }
        d.connected = name;
    }
    return true;
}

} // namespace benchdb
