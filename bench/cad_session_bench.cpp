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
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "bench/cad_bench_world.h"

namespace {

constexpr int kNames = 1000;
constexpr int kVersions = 10;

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
    static const auto purge = cadbench::bridge_fn<Status (*)(const char *, const char *)>("purge_dir");
    if (purge == nullptr) {
        state.SkipWithError("no bridge");
        return;
    }
    const std::string folder = purge_folder();
    for (auto _ : state) {
        state.PauseTiming();
        make_files(folder);
        state.ResumeTiming();
        if (purge(folder.c_str(), "") != 1)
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

void cad_connect(benchmark::State &state, bool pg)
{
    static const auto connect =
        cadbench::bridge_fn<Status (*)(const char *, const char *, const char *, const char *, int32_t, short,
                                       const char *)>("CAD_Connect");
    static const auto disconnect = cadbench::bridge_fn<void (*)()>("CAD_Disconnect");
    if (!cadbench::use_engine(state, cadbench::fixture("cadsession"), pg))
        return;
    for (auto _ : state) {
        if (connect("ann", "annpw", "P1", "TC", 0, 0, "bench") != 1) {
            state.SkipWithError("CAD_Connect failed");
            break;
        }
        disconnect();
    }
}

void api_connect(benchmark::State &state, bool pg)
{
    static const auto connect = cadbench::api_fn<int (*)(const char *)>("PRL_ConnectDefault");
    static const auto login = cadbench::api_fn<int (*)(const char *, const char *, const char *)>("PRL_Login");
    static const auto disconnect = cadbench::api_fn<void (*)()>("PRL_Disconnect");
    if (!cadbench::use_engine(state, cadbench::fixture("cadsession"), pg))
        return;
    for (auto _ : state) {
        if (connect("bench") != 1 || login("ann", "annpw", "P1") != 1) {
            state.SkipWithError("log-in failed");
            break;
        }
        disconnect();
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
