// bench/cad_session_bench.cpp - the CAD bridge (libcadbridge.so, loaded with
// dlopen as a CAD add-in loads it) against the work done directly.
//
//   BM_CadPurge          purge_dir over 10,000 versioned files (1,000 names
//                        x 10 versions): 9,000 files removed.
//   BM_CadPurge_Ref      one listing of the same folder and unlink() of the
//                        same 9,000 files.          Target: at most 2x.
//   BM_<Engine>CadConnect      CAD_Connect (the test CAD system "TC": init
//                        file, format check, date template) and
//                        CAD_Disconnect.
//   BM_<Engine>CadConnect_Ref  PRL_ConnectDefault, PRL_Login and
//                        PRL_Disconnect of the same API library.
//                                                   Target: at most 1.2x.
// The files are made again before each purge with the timer paused.
// PostgreSQL when PGHOST or PGPORT names a server (scripts/bench.sh starts a
// private cluster); the databases are dropped at exit.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_db.h"
#include "bench/bench_world.h"
#include "cadbridge/cadbridge.h"
#include "core/keyfile.h"
#include "core/prodinfo.h"
#include "db/prl_session.h"
#include "db/schema_create.h"
#include "db/session.h"

namespace {

constexpr int kNames = 1000;
constexpr int kVersions = 10;

struct Bridge {
    void *lib = nullptr, *api = nullptr;
    Status (*purge)(const char *, const char *) = nullptr;
    Status (*connect)(const char *, const char *, const char *, const char *, int32_t, short, const char *) = nullptr;
    void (*disconnect)() = nullptr;
    int (*api_connect)(const char *) = nullptr;
    int (*api_login)(const char *, const char *, const char *) = nullptr;
    void (*api_disconnect)() = nullptr;
    bool ok() const { return purge && connect && disconnect && api_connect && api_login && api_disconnect; }
};

Bridge &bridge()
{
    static Bridge b = [] {
        Bridge x;
        x.lib = dlopen(CADBRIDGE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        x.api = dlopen(VPDMAPI_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (x.lib == nullptr || x.api == nullptr)
            return x;
        x.purge = reinterpret_cast<decltype(x.purge)>(dlsym(x.lib, "purge_dir"));
        x.connect = reinterpret_cast<decltype(x.connect)>(dlsym(x.lib, "CAD_Connect"));
        x.disconnect = reinterpret_cast<decltype(x.disconnect)>(dlsym(x.lib, "CAD_Disconnect"));
        x.api_connect = reinterpret_cast<decltype(x.api_connect)>(dlsym(x.api, "PRL_ConnectDefault"));
        x.api_login = reinterpret_cast<decltype(x.api_login)>(dlsym(x.api, "PRL_Login"));
        x.api_disconnect = reinterpret_cast<decltype(x.api_disconnect)>(dlsym(x.api, "PRL_Disconnect"));
        return x;
    }();
    return b;
}

std::string purge_folder()
{
    static const std::string folder = benchdb::scratch_folder("cadpurge");
    return folder;
}

// 1,000 names of 10 versions each, made in an order that mixes versions.
void make_files(const std::string &folder)
{
    for (int v = kVersions; v >= 1; v -= 2)
        for (int n = 0; n < kNames; ++n)
            for (int w : {v, v - 1}) {
                const std::string path = folder + "/part" + std::to_string(n) + ".prt." + std::to_string(w);
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd >= 0)
                    ::close(fd);
            }
}

void BM_CadPurge(benchmark::State &state)
{
    if (!bridge().ok()) {
        state.SkipWithError("no bridge");
        return;
    }
    const std::string folder = purge_folder();
    for (auto _ : state) {
        state.PauseTiming();
        make_files(folder);
        state.ResumeTiming();
        if (bridge().purge(folder.c_str(), "") != 1)
            state.SkipWithError("purge failed");
    }
}
BENCHMARK(BM_CadPurge)->Unit(benchmark::kMillisecond);

void BM_CadPurge_Ref(benchmark::State &state)
{
    const std::string folder = purge_folder();
    const std::string keep = "." + std::to_string(kVersions);
    for (auto _ : state) {
        state.PauseTiming();
        make_files(folder);
        state.ResumeTiming();
        DIR *d = ::opendir(folder.c_str());
        while (const dirent *e = d ? ::readdir(d) : nullptr) {
            const std::string name = e->d_name;
            if (name.size() > keep.size() && name.find(".prt.") != std::string::npos &&
                name.compare(name.size() - keep.size(), keep.size(), keep) != 0)
                ::unlink((folder + "/" + name).c_str());
        }
        if (d != nullptr)
            ::closedir(d);
    }
}
BENCHMARK(BM_CadPurge_Ref)->Unit(benchmark::kMillisecond);

bool exec(const std::string &text)
{
    const int rc = esql_execute_immediate(text.c_str());
    if (rc == 0)
        return true;
    std::fprintf(stderr, "%s: %d %s\n", text.c_str(), rc, esql_ca()->sqlerrm);
    return false;
}

// The session classes, the user ann (password "annpw") in P1, DATASET.FORMAT
// naming the formats of "TC", and the site's date order.
bool generate(bool)
{
    if (SCHEMA_CreateAll(1) != RC_OK)
        return false;
    bool ok = true;
    const auto base = objtest::base_class_rows({"USERS", "USER_PROJECT", "PROJECT", "BASE_CONFIG", "DATASET"});
    for (const std::string &r : base)
        ok = exec(r) && ok;
    ok = ok && exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'DSET_FORMAT' WHERE CLASS_ID = 'DATASET' "
                                "AND ATTR_NAME = 'FORMAT'");
    for (auto &r : objtest::read_dat("../demo/cad_tc/zz_udcdtype.dat"))
        ok = ok && exec(objtest::insert_of("ZZ_UDCDTYPE", r));
    for (auto &r : objtest::read_dat("zz_udcdtype.dat"))
        if (r["TYPE_NAME"] == "UNCH_DATE")
            ok = ok && exec(objtest::insert_of("ZZ_UDCDTYPE", r));
    std::string stored;
    ok = ok && prl_sess_stored_form("ann", "annpw", stored) == RC_OK;
    std::string quoted;
    for (char c : stored)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    ok = ok &&
        exec(benchworld::row("USERS", {{"ZZ_ID", "977"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "ann"},
                                                   {"MAX_TYPE", "3"}, {"PASSWORD", quoted}})) &&
        exec(benchworld::row("PROJECT", {{"ZZ_ID", "978"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P1"}})) &&
        exec(benchworld::row("USER_PROJECT", {{"ZZ_ID", "979"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "ann"},
                                                          {"PROJECT_ID", "P1"}, {"USER_TYPE", "3"}})) &&
        exec(benchworld::row("SYS_CONFIG", {{"ZZ_ID", "980"}, {"DB_ZZ_ID", "1"}, {"PREF_NAME", "VERSION"},
                                                        {"PREF_VALUE", get_product_version()}})) &&
        exec(benchworld::row("SYS_CONFIG", {{"ZZ_ID", "981"}, {"DB_ZZ_ID", "1"}, {"PREF_NAME", "BUILD"},
                                                        {"PREF_VALUE", get_product_build_no()}}));
    FSQL_SetTransState(TRANS_CHANGES);
    return ok && trans_commit() == RC_OK;
}

benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "cadsession");
        benchworld::start_session(x.folder);
        setenv("VPDM_SOURCE_DIR", VPDM_BENCH_SOURCE_DIR, 1);
        setenv("VPDM_MESSAGES", VPDM_BENCH_SOURCE_DIR "/data/messages", 1);
        setenv("VPDM_HEADLESS", "1", 1);
        setenv("VPDM_DIR", x.folder.c_str(), 1);
        if (std::getenv("VPDM_KEY_FILE") == nullptr)
            setenv("VPDM_KEY_FILE", (x.folder + "/bench.key").c_str(), 1);
        (void)keyfile_create();
        std::ofstream(x.folder + "/CAD_TC.ini") << "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\nCAD_FORMAT_NAME=TCF\n";
        benchdb::make_engines(x, "cadsession", generate);
    });
}

// The saved connection of the installation names the engine's database;
// the SQL layer of this program lets go of it, so that only the API library
// holds a connection.
bool use_engine(benchmark::State &state, bool pg)
{
    benchdb::Databases &d = fixture();
    if (!bridge().ok() || !(pg ? d.pg_ok : d.sqlite_ok)) {
        state.SkipWithError("no bridge or no database");
        return false;
    }
    if (!d.connected.empty()) {
        (void)trans_disconnect();
        d.connected.clear();
    }
    return save_db_connection((pg ? d.pg_name : d.sqlite_name).c_str()) == RC_OK;
}

void cad_connect(benchmark::State &state, bool pg)
{
    if (!use_engine(state, pg))
        return;
    for (auto _ : state) {
        if (bridge().connect("ann", "annpw", "P1", "TC", 0, 0, "bench") != 1) {
            state.SkipWithError("CAD_Connect failed");
            break;
        }
        bridge().disconnect();
    }
}

void api_connect(benchmark::State &state, bool pg)
{
    if (!use_engine(state, pg))
        return;
    for (auto _ : state) {
        if (bridge().api_connect("bench") != 1 || bridge().api_login("ann", "annpw", "P1") != 1) {
            state.SkipWithError("log-in failed");
            break;
        }
        bridge().api_disconnect();
    }
}

void BM_SqliteCadConnect(benchmark::State &s) { cad_connect(s, false); }
void BM_SqliteCadConnect_Ref(benchmark::State &s) { api_connect(s, false); }
void BM_PgCadConnect(benchmark::State &s) { cad_connect(s, true); }
void BM_PgCadConnect_Ref(benchmark::State &s) { api_connect(s, true); }
BENCHMARK(BM_SqliteCadConnect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCadConnect_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgCadConnect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgCadConnect_Ref)->Unit(benchmark::kMillisecond);

} // namespace
