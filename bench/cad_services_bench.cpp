// bench/cad_services_bench.cpp - the CAD bridge's peripheral services
// (loaded with dlopen as an add-in loads it) against the reads and scans
// they stand on.
//
//   BM_<Engine>CadImpact       CAD_Impact of a document with 500 child
//                              documents of two datasets each (the report's
//                              display switched off by the init file).
//   BM_<Engine>CadImpact_Ref   the same link, document, dataset and lock
//                              reads made directly through the API library.
//                                                      Target: at most 1.5x.
//   BM_CadProcessName2PID      CAD_ProcessName2PID of a name no process has,
//                              among 1,000 further running processes.
//   BM_CadProcessName2PID_Ref  one plain procfs scan reading every process's
//                              command name.           Target: at most 2x.
// PostgreSQL when PGHOST or PGPORT names a server (scripts/bench.sh starts a
// private cluster); the databases are dropped at exit.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/cad_bench_world.h"

namespace {

constexpr int kLinked = 500;
constexpr int kProcesses = 1000;

std::string child_of(int i)
{
    char k[16];
    std::snprintf(k, sizeof k, "IC%04d", i);
    return k;
}

// The document IMPACT A (file "impact.tcp") with 500 children, each with
// the datasets "<key>.tcp" and "<key>.dxf".
bool seed(bool)
{
    bool ok = true;
    for (const std::string &r : objtest::base_class_rows({"DATASET_LOCK", "DOC_DOC"}))
        ok = cadbench::exec(r) && ok;
    int id = 200000;
    auto doc = [&id](const std::string &key) {
        return benchworld::row("DOC", {{"ZZ_ID", std::to_string(++id)}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", key},
                                       {"REVISION", "A"}, {"DOC_NAME", "name " + key}, {"STATUS", "0"},
                                       {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}});
    };
    auto dset = [&id](const std::string &doc_key, const std::string &key, const std::string &name) {
        return cadbench::exec(benchworld::row("DATASET", {{"ZZ_ID", std::to_string(++id)},
                                                          {"DB_ZZ_ID", "1"},
                                                          {"DSET_KEY", key},
                                                          {"REVISION", "1"},
                                                          {"DSET_NAME", name},
                                                          {"FORMAT", "1"}})) &&
               cadbench::exec(benchworld::row("DOC_DATASET", {{"ZZ_ID", std::to_string(++id)},
                                                              {"DB_ZZ_ID", "1"},
                                                              {"DOC_KEY", doc_key},
                                                              {"REVISION", "A"},
                                                              {"DSET_KEY", key},
                                                              {"DSET_REVISION", "1"}}));
    };
    ok = ok && cadbench::exec(doc("IMPACT")) && dset("IMPACT", "IS0", "impact.tcp");
    for (int i = 0; ok && i < kLinked; ++i) {
        const std::string child = child_of(i);
        ok = cadbench::exec(doc(child)) && dset(child, child + "P", child + ".tcp") &&
             dset(child, child + "X", child + ".dxf") &&
             cadbench::exec(benchworld::row("DOC_PS", {{"ZZ_ID", std::to_string(++id)},
                                                       {"DB_ZZ_ID", "1"},
                                                       {"DOC_KEY", "IMPACT"},
                                                       {"REVISION", "A"},
                                                       {"DOC_KEY1", child},
                                                       {"REVISION1", "A"}}));
    }
    return ok;
}

benchdb::Databases &world() { return cadbench::fixture("cadservices", seed); }

// Connected through the bridge with the test system "TB": "TC" with the
// display switched off, so that the report costs its reads only.
bool session(benchmark::State &state, bool pg)
{
    std::ofstream(world().folder + "/CAD_TB.ini")
        << "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\nCAD_FORMAT_NAME=TCF\nVPDM_CAD_GUI=N\n";
    return cadbench::bridge_session(state, world(), pg, "TB");
}

void impact(benchmark::State &state, bool pg)
{
    static const auto report = cadbench::bridge_fn<Status (*)(const char *, const char *, const char *)>("CAD_Impact");
    if (!session(state, pg))
        return;
    for (auto _ : state)
        if (report("TB", "impact.tcp", nullptr) != 1) {
            state.SkipWithError("CAD_Impact failed");
            return;
        }
}

// The reads of the report made directly: the children, and per child its
// revisions, its effective revision and that revision's row, its dataset
// links, each dataset and its lock.
void impact_reads(benchmark::State &state, bool pg)
{
    static const auto add = cadbench::api_fn<int (*)(ApiDescrHandle *, const char *, const char *)>("PRL_DescrAddAttr");
    static const auto get = cadbench::api_fn<int (*)(ApiDescrHandle, ApiQueryHandle *, ApiDescrHandle *)>("PRL_get_objects");
    static const auto sons =
        cadbench::api_fn<int (*)(ApiDescrHandle, ApiQueryHandle *, ApiDescrHandle *)>("PRL_get_doc_sons");
    static const auto count = cadbench::api_fn<int (*)(ApiQueryHandle, int32_t *)>("PRL_QueryGetCount");
    static const auto go = cadbench::api_fn<ApiDescrHandle (*)(ApiQueryHandle, int32_t)>("PRL_GoNum");
    static const auto attr =
        cadbench::api_fn<int (*)(ApiDescrHandle, const char *, char *, short, short *)>("PRL_DescrGetAttr");
    static const auto free_d = cadbench::api_fn<void (*)(ApiDescrHandle *)>("PRL_DescrFree");
    static const auto close = cadbench::api_fn<void (*)(ApiQueryHandle *)>("PRL_QueryClose");
    static const auto effective =
        cadbench::api_fn<int (*)(const char *, ApiDescrHandle, char *, int32_t, int32_t *)>("PRL_GetEffectiveRevision");
    if (!session(state, pg))
        return;
    auto query = [&](std::initializer_list<std::pair<const char *, const char *>> values, ApiQueryHandle &q,
                     ApiDescrHandle &first) {
        ApiDescrHandle d = nullptr;
        for (const auto &[n, v] : values)
            add(&d, n, v);
        const int rc = get(d, &q, &first);
        free_d(&d);
        return rc;
    };
    for (auto _ : state) {
        ApiDescrHandle d = nullptr, first = nullptr;
        ApiQueryHandle children = nullptr;
        add(&d, "DOC_KEY", "IMPACT");
        add(&d, "REVISION", "A");
        int32_t n = 0;
        if (sons(d, &children, &first) != 1 || count(children, &n) != 1 || n != kLinked) {
            state.SkipWithError("PRL_get_doc_sons failed");
            return;
        }
        free_d(&d);
        char key[257], rev[16], dkey[257], drev[16], buf[257];
        short needed = 0;
        for (int32_t i = 0; i < n; ++i) {
            ApiDescrHandle row = go(children, i);
            attr(row, "DOC_KEY", key, sizeof key, &needed);
            attr(row, "REVISION", rev, sizeof rev, &needed);
            ApiQueryHandle revisions = nullptr, links = nullptr;
            ApiDescrHandle r = nullptr;
            (void)query({{"QUERY_CLASS", "DOC"}, {"DOC_KEY", key}}, revisions, r);
            close(&revisions);
            ApiDescrHandle k = nullptr;
            add(&k, "DOC_KEY", key);
            int32_t length = 0;
            (void)effective("DOC", k, rev, sizeof rev, &length);
            free_d(&k);
            ApiQueryHandle row_q = nullptr;
            (void)query({{"QUERY_CLASS", "DOC"}, {"DOC_KEY", key}, {"REVISION", rev}}, row_q, r);
            close(&row_q);
            int32_t m = 0;
            if (query({{"QUERY_CLASS", "DOC_DATASET"}, {"DOC_KEY", key}, {"REVISION", rev}}, links, r) == 1)
                (void)count(links, &m);
            for (int32_t j = 0; j < m; ++j) {
                ApiDescrHandle l = go(links, j);
                attr(l, "DSET_KEY", dkey, sizeof dkey, &needed);
                attr(l, "DSET_REVISION", drev, sizeof drev, &needed);
                ApiQueryHandle dset = nullptr, lock = nullptr;
                if (query({{"QUERY_CLASS", "DATASET"}, {"DSET_KEY", dkey}, {"REVISION", drev}}, dset, r) == 1)
                    attr(r, "DSET_NAME", buf, sizeof buf, &needed);
                (void)query({{"QUERY_CLASS", "DATASET_LOCK"}, {"DSET_KEY", dkey}, {"REVISION", drev}}, lock, r);
                close(&dset);
                close(&lock);
            }
            close(&links);
        }
        close(&children);
    }
}

// 1,000 processes that wait until they are ended, for the run of the program.
bool many_processes()
{
    static std::vector<pid_t> children;
    static const bool started = [] {
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t p = ::fork();
            if (p == 0) {
                ::pause();
                ::_exit(0);
            }
            if (p < 0)
                return false;
            children.push_back(p);
        }
        std::atexit([] {
            for (pid_t p : children)
                ::kill(p, SIGKILL);
            for (pid_t p : children)
                (void)::waitpid(p, nullptr, 0);
        });
        return true;
    }();
    return started;
}

void name_to_pid(benchmark::State &state)
{
    static const auto find = cadbench::bridge_fn<Status (*)(const char *, int *)>("CAD_ProcessName2PID");
    if (find == nullptr || !many_processes()) {
        state.SkipWithError("no bridge or no processes");
        return;
    }
    int pid = 0;
    for (auto _ : state)
        if (find("NoSuchProgram", &pid) != 3) {
            state.SkipWithError("found a process of that name");
            return;
        }
}

void procfs_scan(benchmark::State &state)
{
    if (!many_processes()) {
        state.SkipWithError("no processes");
        return;
    }
    for (auto _ : state) {
        DIR *d = ::opendir("/proc");
        int found = 0;
        while (const dirent *e = d != nullptr ? ::readdir(d) : nullptr) {
            if (e->d_name[0] < '1' || e->d_name[0] > '9')
                continue;
            char path[300], comm[32];
            std::snprintf(path, sizeof path, "/proc/%s/comm", e->d_name);
            const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            const ssize_t n = ::read(fd, comm, sizeof comm - 1);
            ::close(fd);
            comm[n > 0 ? n - 1 : 0] = '\0';
            found += ::strcasecmp(comm, "NoSuchProgram") == 0;
        }
        if (d != nullptr)
            ::closedir(d);
        benchmark::DoNotOptimize(found);
    }
}

void BM_SqliteCadImpact(benchmark::State &s) { impact(s, false); }
void BM_SqliteCadImpact_Ref(benchmark::State &s) { impact_reads(s, false); }
void BM_PgCadImpact(benchmark::State &s) { impact(s, true); }
void BM_PgCadImpact_Ref(benchmark::State &s) { impact_reads(s, true); }
void BM_CadProcessName2PID(benchmark::State &s) { name_to_pid(s); }
void BM_CadProcessName2PID_Ref(benchmark::State &s) { procfs_scan(s); }
BENCHMARK(BM_SqliteCadImpact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCadImpact_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgCadImpact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgCadImpact_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CadProcessName2PID)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CadProcessName2PID_Ref)->Unit(benchmark::kMillisecond);

} // namespace
