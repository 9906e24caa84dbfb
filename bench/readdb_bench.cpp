// bench/readdb_bench.cpp — readdb LOAD against each engine's own bulk path.
//
// One data file of READDB_BENCH_ROWS rows (1,000,000 by default; key CHAR(20),
// description CHAR(40), quantity DECIMAL(10,0)) is loaded into an empty plain
// table. BM_<Engine>Load runs the readdb program (format S, SYSTEM
// transactions, a commit every 32000 rows); its reference BM_<Engine>Load_Ref
// loads the same rows as CSV with the engine's own tool: sqlite3's ".import"
// and psql's "\copy" (COPY). The table is emptied outside the timing. The
// PostgreSQL pair needs PGHOST/PGPORT (scripts/bench.sh starts a private
// cluster) and is skipped without them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/esql/esql.h"

// POSIX leaves the declaration of environ to the program. run passes its entries on to the child
// process.
extern char **environ;

namespace {

// Set up once by fixture() and shared by all four benchmarks. The PostgreSQL database has two
// spellings: pg_database is the bare name that psql takes, pg_name has @ and the host added for
// esql and readdb.
struct Fixture {
    std::string folder;
    std::string sqlite_name;
    std::string pg_database;
    std::string pg_name;
    bool pg_ok = false;
    long rows = 1000000;
    std::string readdb;
};

int32_t create_table(const std::string &name, bool create_database)
{
    if (create_database && esql_create_database(name.c_str()) != 0)
        return esql_status();
    if (esql_connect(name.c_str()) != 0)
        return esql_status();
    esql_begin_work();
    esql_execute_immediate(
        "CREATE TABLE load_t (k CHAR(20) NOT NULL, descr CHAR(40) NOT NULL, qty DECIMAL(10,0) NOT NULL)");
    // The commit's result is kept before disconnecting, so the caller learns whether the table was
    // really made.
    int32_t rc = esql_commit_work();
    esql_disconnect();
    return rc;
}

// Opens and closes its own connection, so this process holds none on the table while the child
// process loads it.
void empty_table(const std::string &name)
{
    if (esql_connect(name.c_str()) != 0)
        return;
    esql_begin_work();
    esql_execute_immediate("DELETE FROM load_t");
    esql_commit_work();
    esql_disconnect();
}

// Runs a program found through PATH and waits for it. The result is its exit code, or -1 if it
// could not be started or did not exit normally. No shell is involved, so arguments with blanks or
// quotes need no escaping; only standard output is discarded, and error messages stay visible.
int run(const std::vector<std::string> &args, const std::vector<std::string> &extra_env = {})
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The copy provides writable strings for envp. envp stores bare pointers, so env_store must
    // stay unchanged until the spawn.
    std::vector<std::string> env_store(extra_env);
    std::vector<char *> envp;
    for (char **e = environ; *e != nullptr; ++e)
        envp.push_back(*e);
    for (std::string &e : env_store)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Declared early because fixture registers it and its body calls fixture in turn.
void cleanup();

Fixture &fixture()
{
    // Built on the first call, which each benchmark makes before its timing loop, so files and
    // databases are made once and are not measured.
    static Fixture f = [] {
        Fixture x;
        if (const char *n = std::getenv("READDB_BENCH_ROWS"))
            x.rows = std::atol(n);
        // mkdtemp writes the final name into the array, which is why it is not a pointer to a
        // literal. If it fails, /tmp itself is used, and cleanup leaves that folder in place.
        char pattern[] = "/tmp/vpdm-readdb-bench.XXXXXX";
        x.folder = mkdtemp(pattern) ? pattern : "/tmp";
        // The program is looked up relative to this executable: build/bench/readdb_bench leads to
        // build/bin/readdb.
        x.readdb =
            (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "readdb").string();
        x.sqlite_name = x.folder + "/bench.db";
        if (create_table(x.sqlite_name, true) != 0)
            std::fprintf(stderr, "sqlite set-up failed: %s\n", esql_ca()->sqlerrm);
        if (std::getenv("PGPORT") || std::getenv("PGHOST")) {
            // The process id keeps runs at the same time from sharing a database.
            x.pg_database = "vpdm_rdbench_" + std::to_string(getpid());
            const char *host = std::getenv("PGHOST");
            x.pg_name = x.pg_database + "@" + (host ? host : "");
            x.pg_ok = create_table(x.pg_name, true) == 0;
            if (!x.pg_ok)
                std::fprintf(stderr, "pg set-up failed: %s\n", esql_ca()->sqlerrm);
        }
        std::ofstream dmp(x.folder + "/rows.dmp"), csv(x.folder + "/rows.csv");
        char line[128];
        for (long i = 0; i < x.rows; ++i) {
            // Both files carry the same rows. Row 1234 has key K000001234 and quantity 234, quoted
            // here and plain in the CSV.
            std::snprintf(line, sizeof line, "'K%09ld','description of row %ld','%ld'\n", i, i, i % 1000);
            dmp << line;
            std::snprintf(line, sizeof line, "K%09ld,description of row %ld,%ld\n", i, i, i % 1000);
            csv << line;
        }
        // The temporary stream is closed at the end of the statement, so the job file is complete
        // on disk. The job assigns the data file's fields 1, 2 and 3 to the columns.
        std::ofstream(x.folder + "/job.txt") << "$TABLE=LOAD_T, $FILE=" << x.folder
                                             << "/rows.dmp, $FORMAT=S, $TRANSACTION=SYSTEM, K=1, DESCR=2, QTY=3;\n";
        return x;
    }();
    // Registered after f is complete. Exit handlers run in reverse order, so cleanup runs before f
    // is destroyed and can still use it.
    static bool registered = std::atexit(cleanup) == 0;
    (void)registered;
    return f;
}

void cleanup()
{
    Fixture &f = fixture();
    if (f.pg_ok)
        esql_drop_database(f.pg_name.c_str());
    std::error_code ec;
    if (f.folder != "/tmp")
        std::filesystem::remove_all(f.folder, ec);
}

void load_with_readdb(benchmark::State &state, const std::string &name)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        empty_table(name);
        state.ResumeTiming();
        int rc = run({f.readdb, "@" + name, f.folder + "/job.txt", "LOAD", "BATCH"},
                     {"VPDM_MAX_TRANS=32000", "RDB_TRACE=n", "VPDM_DIR=" + f.folder});
        if (rc != 0)
            state.SkipWithError("readdb failed");
    }
    state.SetItemsProcessed(state.iterations() * f.rows);
}

void BM_SqliteLoad(benchmark::State &state)
{
    load_with_readdb(state, fixture().sqlite_name);
}

void BM_SqliteLoad_Ref(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        empty_table(f.sqlite_name);
        state.ResumeTiming();
        // The -cmd option is carried out before the final argument, so CSV mode is already on when
        // .import reads the file.
        int rc = run({"sqlite3", f.sqlite_name, "-cmd", ".mode csv", ".import " + f.folder + "/rows.csv load_t"});
        if (rc != 0)
            state.SkipWithError("sqlite3 .import failed");
    }
    state.SetItemsProcessed(state.iterations() * f.rows);
}

void BM_PgLoad(benchmark::State &state)
{
    if (!fixture().pg_ok) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    load_with_readdb(state, fixture().pg_name);
}

void BM_PgLoad_Ref(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.pg_ok) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        empty_table(f.pg_name);
        state.ResumeTiming();
        // With \copy, psql reads the file itself and the server needs no access to the folder. The
        // host and port come from the inherited environment.
        int rc = run({"psql", "-q", "-d", f.pg_database, "-c", "\\copy load_t from '" + f.folder + "/rows.csv' csv"});
        if (rc != 0)
            state.SkipWithError("psql \\copy failed");
    }
    state.SetItemsProcessed(state.iterations() * f.rows);
}

} // namespace

// One iteration is one complete load. Real time is needed because the work happens in child
// processes, whose CPU time does not count for this one.
BENCHMARK(BM_SqliteLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SqliteLoad_Ref)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PgLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PgLoad_Ref)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
