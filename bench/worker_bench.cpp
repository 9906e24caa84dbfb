// bench/worker_bench.cpp - spawn to exit of the worker programs against a
// bare program doing the same database work.
//
//   BM_<Engine>Svcwrap          svcwrap on a taken packet, command /bin/true
//   BM_<Engine>RouteWorker      RouteWorker on a tool step whose tool (an
//                               external /bin/true) returns 1
//   BM_<Engine>Svcwrap_Ref,     this program started again with "--bare": it
//   BM_<Engine>RouteWorker_Ref  runs the command both workers run
//                               (/bin/true, started and waited for), connects
//                               through platform/esql, runs the two updates
//                               (packet PSTATE 0, line RETURN_CODE) and commits
// Target: at most 3x. PostgreSQL when PGHOST or PGPORT names a server.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_create.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"

extern char **environ;

namespace {

const std::string kTrue = "/bin/true";

bool exec(const std::string &text)
{
    if (esql_execute_immediate(text.c_str()) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), esql_ca()->sqlerrm);
    return false;
}

std::string self_path()
{
    char buf[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The programs lie in bin/ beside the benchmarks' bench/.
std::string program(const char *name)
{
    return std::filesystem::path(self_path()).parent_path().parent_path().string() + "/bin/" + name;
}

int run(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const char *out = std::getenv("VPDM_WORKER_BENCH_OUT");
    posix_spawn_file_actions_addopen(&fa, 1, out ? out : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (err != 0)
        return -1;
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool seed_catalogue()
{
    const std::string data = std::string(VPDM_BENCH_SOURCE_DIR) + "/data/base/";
    const std::set<std::string> classes = {"EO_RT_CUR_STP",
                                           "EO_ROUTE_LINE",
                                           "EO_HISTORY",
                                           "EO_RT_STP_DOC",
                                           "EO_RT_STP_ITEM",
                                           "EO_ROUTE_STEP",
                                           "EO_RT_TOOL_STP",
                                           "USERS",
                                           "NETNODE",
                                           "SYS_CONFIG",
                                           "EO",
                                           "PROJECT"};
    std::set<std::string> idents;
    struct File {
        const char *name, *table, *key;
    } files[] = {{"zz_class_ctlg.dat", "ZZ_CLASS_CTLG", "CLASS_ID"},
                 {"zz_class_attr.dat", "ZZ_CLASS_ATTR", "CLASS_ID"},
                 {"zz_identifiers.dat", "ZZ_IDENTIFIERS", "CLASS_ID"},
                 {"zz_keys_in_id.dat", "ZZ_KEYS_IN_ID", "IDENTIFIER_ID"}};
    for (const File &f : files) {
        std::ifstream in(data + f.name);
        std::string line;
        while (std::getline(in, line)) {
            auto row = benchrows::parse_line(line);
            const bool wanted = std::string(f.key) == "CLASS_ID" ? classes.count(row["CLASS_ID"]) > 0
                                                                 : idents.count(row["IDENTIFIER_ID"]) > 0;
            if (!wanted)
                continue;
            if (std::string(f.table) == "ZZ_IDENTIFIERS")
                idents.insert(row["IDENTIFIER_ID"]);
            if (!exec(benchrows::insert_row(f.table, row)))
                return false;
        }
    }
    return true;
}

bool generate()
{
    if (SCHEMA_CreateAll(1) != RC_OK || !seed_catalogue())
        return false;
    int id = 5000;
    auto row = [&](const char *table, std::map<std::string, std::string> v) {
        v["ZZ_ID"] = std::to_string(++id);
        v["DB_ZZ_ID"] = "1";
        return exec(benchrows::insert_row(table, v));
    };
    bool ok = row("USERS", {{"USER_NAME", "WF_DEMON"}, {"MAX_TYPE", "7"}}) &&
        row("EO", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STATUS", "1"}}) &&
        row("EO_ROUTE_STEP", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "T"}, {"STEP_TYPE", "5"}}) &&
        row("EO_RT_TOOL_STP", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "T"}, {"TOOL_NAME", "BENCHTOOL"}});
    for (const char *step : {"S", "T"}) {
        const std::string instr = std::string("00000") + (step[0] == 'S' ? "1" : "2");
        const std::string thread = std::string("TH") + step;
        ok = ok &&
            row("EO_ROUTE_LINE",
                {{"EO_ID", "EO1"},
                 {"ROUTE_ID", "R1"},
                 {"INSTR_ID", instr},
                 {"THREAD_ID", thread},
                 {"STEP_ID", step},
                 {"LINE_TYPE", "0"},
                 {"RETURN_CODE", "-999"}}) &&
            row("EO_RT_CUR_STP",
                {{"EO_ID", "EO1"},
                 {"ROUTE_ID", "R1"},
                 {"STEP_ID", step},
                 {"THREAD_ID", thread},
                 {"INSTR_ID", instr},
                 {"PSTATE", "1"},
                 {"STATUS", "1"}});
    }
    ok = ok && exec(benchrows::insert_row("ZZ_METHODS", {{"METHOD_ID", "BENCHTOOL"}, {"UNIFIED", "1"}})) &&
        exec(benchrows::insert_row("ZZ_MTHD_FUNC",
                                   {{"METHOD_ID", "BENCHTOOL"},
                                    {"CLASS_ID", "*"},
                                    {"ORDER_NO", "1"},
                                    {"FUNCTION_NAME", kTrue},
                                    {"EXTERNAL_FLAG", "1"},
                                    {"OPTIONS", "--"}}));
    FSQL_SetTransState(TRANS_CHANGES);
    return ok && trans_commit() == RC_OK;
}

struct Fixture {
    std::string folder, sqlite_name, pg_name;
    bool sqlite_ok = false, pg_ok = false;
};

bool make(const std::string &name, bool pg)
{
    if (esql_create_database(pg ? name.c_str() : name.c_str() + 1) != 0)
        return false;
    if (trans_connect(name.c_str()) != RC_OK)
        return false;
    const bool ok = generate();
    free_buffers();
    (void)trans_disconnect();
    return ok;
}

Fixture &fixture()
{
    static Fixture f = [] {
        Fixture x;
        settings_init();
        char pattern[] = "/tmp/vpdm-workerbench.XXXXXX";
        x.folder = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("VPDM_WRK_DIR", x.folder.c_str(), 1);
        setenv("VPDM_WF_DIR", x.folder.c_str(), 1);
        if (!std::getenv("VPDM_DIR"))
            setenv("VPDM_DIR", (std::string(VPDM_BENCH_SOURCE_DIR) + "/data").c_str(), 1);
        if (!std::getenv("VPDM_MESSAGES"))
            setenv("VPDM_MESSAGES", (std::string(VPDM_BENCH_SOURCE_DIR) + "/data/messages").c_str(), 1);
        x.sqlite_name = "@" + x.folder + "/bench.db";
        x.sqlite_ok = make(x.sqlite_name, false);
        if (std::getenv("PGPORT") || std::getenv("PGHOST")) {
            const char *host = std::getenv("PGHOST");
            x.pg_name = "vpdm_workerbench_" + std::to_string(getpid()) + "@" + (host ? host : "");
            x.pg_ok = make(x.pg_name, true);
        }
        return x;
    }();
    // Registered once the fixture is made, so that it runs before the
    // fixture is destroyed.
    static const bool cleanup = [] {
        std::atexit([] {
            Fixture &fx = fixture();
            std::error_code ec;
            if (fx.folder != "/tmp")
                std::filesystem::remove_all(fx.folder, ec);
            if (fx.pg_ok)
                esql_drop_database(fx.pg_name.c_str());
        });
        return true;
    }();
    (void)cleanup;
    return f;
}

const std::string &database(bool pg)
{
    Fixture &f = fixture();
    return pg ? f.pg_name : f.sqlite_name;
}

bool ready(benchmark::State &state, bool pg)
{
    Fixture &f = fixture();
    if (pg ? f.pg_ok : f.sqlite_ok)
        return true;
    state.SkipWithError(pg ? "no PostgreSQL server" : "no SQLite database");
    return false;
}

// Takes the packet again for the next round (outside the timing).
void retake(const std::string &db, const char *step)
{
    esql_connect(db.c_str() + (db[0] == '@' ? 1 : 0));
    esql_begin_work();
    esql_execute_immediate((std::string("UPDATE EO_RT_CUR_STP SET PSTATE=1 WHERE STEP_ID='") + step + "'").c_str());
    // A step's history rows are keyed to the second: a later round would repeat one.
    esql_execute_immediate("DELETE FROM EO_HISTORY");
    esql_commit_work();
    esql_disconnect();
}

void svcwrap(benchmark::State &state, bool pg)
{
    if (!ready(state, pg))
        return;
    const std::string db = database(pg);
    for (auto _ : state) {
        state.PauseTiming();
        retake(db, "S");
        state.ResumeTiming();
        if (run({program("svcwrap"), db, "EO1", "R1", "000001", "THS", kTrue}) != 1) {
            state.SkipWithError("svcwrap failed");
            return;
        }
    }
}

void route_worker(benchmark::State &state, bool pg)
{
    if (!ready(state, pg))
        return;
    const std::string db = database(pg);
    const std::string file = fixture().folder + "/wf.intrf";
    for (auto _ : state) {
        state.PauseTiming();
        retake(db, "T");
        {
            std::ofstream out(file);
            out << "^*^CNCT_DATA\n"
                << db << "\n\n^*^WF_STEP_ID\nEO1\nR1\nT\n000002\nTHT\n^*^WF_TOOL\nBENCHTOOL\n'^'*'^'*'^'\n";
        }
        chmod(file.c_str(), 0600);
        state.ResumeTiming();
        if (run({program("RouteWorker"), "-f", file}) != 1) {
            state.SkipWithError("RouteWorker failed");
            return;
        }
    }
}

void bare(benchmark::State &state, bool pg, const char *step)
{
    if (!ready(state, pg))
        return;
    const std::string db = database(pg);
    for (auto _ : state) {
        state.PauseTiming();
        retake(db, step);
        state.ResumeTiming();
        if (run({self_path(), "--bare", db, step}) != 0) {
            state.SkipWithError("the bare program failed");
            return;
        }
    }
}

void BM_SqliteSvcwrap(benchmark::State &s)
{
    svcwrap(s, false);
}
void BM_SqliteSvcwrap_Ref(benchmark::State &s)
{
    bare(s, false, "S");
}
void BM_SqliteRouteWorker(benchmark::State &s)
{
    route_worker(s, false);
}
void BM_SqliteRouteWorker_Ref(benchmark::State &s)
{
    bare(s, false, "T");
}
void BM_PgSvcwrap(benchmark::State &s)
{
    svcwrap(s, true);
}
void BM_PgSvcwrap_Ref(benchmark::State &s)
{
    bare(s, true, "S");
}
void BM_PgRouteWorker(benchmark::State &s)
{
    route_worker(s, true);
}
void BM_PgRouteWorker_Ref(benchmark::State &s)
{
    bare(s, true, "T");
}

BENCHMARK(BM_SqliteSvcwrap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteSvcwrap_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteRouteWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteRouteWorker_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgSvcwrap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgSvcwrap_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgRouteWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgRouteWorker_Ref)->Unit(benchmark::kMillisecond);

// The bare program: the command, connect, the two updates, commit. 0 on success.
int bare_main(const char *db, const char *step)
{
    if (run({kTrue}) != 0)
        return 1;
    if (esql_connect(db + (db[0] == '@' ? 1 : 0)) != 0 || esql_begin_work() != 0)
        return 1;
    const std::string s = step;
    const bool ok = esql_execute_immediate(("UPDATE EO_RT_CUR_STP SET PSTATE=0 WHERE EO_ID='EO1' AND ROUTE_ID='R1' "
                                            "AND THREAD_ID='TH" +
                                            s + "' AND PSTATE=1")
                                               .c_str()) == 0 &&
        esql_execute_immediate(("UPDATE EO_ROUTE_LINE SET RETURN_CODE=1 WHERE EO_ID='EO1' AND "
                                "ROUTE_ID='R1' AND STEP_ID='" +
                                s + "' AND LINE_TYPE=0")
                                   .c_str()) == 0;
    const bool committed = ok && esql_commit_work() == 0;
    esql_disconnect();
    return committed ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0)
        return bare_main(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
