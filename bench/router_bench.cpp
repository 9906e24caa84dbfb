// bench/router_bench.cpp - EOs moved by the router per second.
//
//   BM_<Engine>Router       10,000 EOs, each at "step_BEGIN" of a route
//                           begin > event (built-in "WkFl_InitEvent") > end,
//                           taken to their close by router cycles
//                           (AWFD_MAIN_Listen); items/s = EOs closed
//   BM_<Engine>Router_Ref   the statements those cycles issue, run bare
//                           through platform/esql: per packet visit the
//                           reads of line, EO and step, the taken packet,
//                           the stamps, the move, the event row, the close
//                           with its history row
// Target: at most 2x. PostgreSQL when PGHOST or PGPORT names a server.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "bench/bench_rows.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_create.h"
#include "db/setup.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "workflow/router/wf_router.h"

namespace {

// Times 10,000 orders on their way through a three-step route, once by the real router and once by
// hand-written statements that follow the same four visits. fixture() builds one database per
// engine on first use, with schema and catalogue but no orders, and both kinds of run share it.
// Each run connects, reseeds the orders with the clock stopped, does its timed work and
// disconnects. Reseeding is needed because a run closes its orders and deletes their packets. Row
// ids come from one counter that goes on across seeds, runs and engines.
constexpr int kOrders = 10000;

// Runs one statement without parameters and turns its status into a bool, so that callers can
// chain statements with && and stop at the first failure. The DELETEs of the first seeding, which
// find empty tables, rely on 100 counting as success. The failing text goes to stderr, since the
// callers report only a general message.
bool exec(const std::string &text)
{
    const int status = esql_execute_immediate(text.c_str());
    if (status == 0 || status == 100) // 100: nothing matched, as the router also meets it
        return true;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), esql_ca()->sqlerrm);
    return false;
}

// Loads only the catalogue rows of the classes listed here. The first three files are filtered by
// CLASS_ID. The fourth is filtered by IDENTIFIER_ID, against the set gathered while the third was
// read, so zz_identifiers.dat must stay before zz_keys_in_id.dat; the other way round, idents
// would still be empty and no key row would be loaded.
bool seed_catalogue()
{
    const std::string data = std::string(VPDM_BENCH_SOURCE_DIR) + "/data/base/";
    const std::set<std::string> classes = {"EO_RT_CUR_STP",
                                           "EO_ROUTE_LINE",
                                           "EO_ROUTE_STEP",
                                           "EO_RT_TOOL_STP",
                                           "EO_RT_TOOL_PRM",
                                           "ZODUVA_TOOL",
                                           "EO_CONTEXT",
                                           "USERS",
                                           "NETNODE",
                                           "SYS_CONFIG",
                                           "EO",
                                           "EO_HISTORY",
                                           "PROJECT",
                                           "EO_RT_USR_STP",
                                           "EO_RT_SYST_STP",
                                           "EO_RT_TRNS_STP"};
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
            // Reached only for a row that passed the class filter, so idents holds the identifiers
            // of the wanted classes and no others.
            if (std::string(f.table) == "ZZ_IDENTIFIERS")
                idents.insert(row["IDENTIFIER_ID"]);
            if (!exec(benchrows::insert_row(f.table, row)))
                return false;
        }
    }
    return true;
}

// Incremented before use, so the first id given out is 100001. Both row() and bare_visit() draw
// from it, which keeps the rows they insert apart.
int g_id = 100000;

// Takes the map by value because it adds the two id columns to its own copy; a ZZ_ID or DB_ZZ_ID
// set by the caller would be overwritten.
bool row(const char *table, std::map<std::string, std::string> v)
{
    v["ZZ_ID"] = std::to_string(++g_id);
    v["DB_ZZ_ID"] = "1";
    return exec(benchrows::insert_row(table, v));
}

// The orders, each at its begin step, ready.
bool seed_orders(bool pg)
{
    // EO_HISTORY and EO_CONTEXT are emptied too, although nothing is seeded there: the runs
    // themselves insert into them. Each order then gets 1 EO, 3 steps, 4 lines, 1 tool row and 1
    // packet, so 10 rows an order and 100,000 in one seeding.
    bool ok = exec("DELETE FROM EO") && exec("DELETE FROM EO_HISTORY") && exec("DELETE FROM EO_ROUTE_STEP") &&
        exec("DELETE FROM EO_ROUTE_LINE") && exec("DELETE FROM EO_RT_TOOL_STP") && exec("DELETE FROM EO_RT_CUR_STP") &&
        exec("DELETE FROM EO_CONTEXT");
    for (int i = 0; ok && i < kOrders; ++i) {
        const std::string eo = "E" + std::to_string(i);
        ok = row("EO", {{"EO_ID", eo}, {"ROUTE_ID", "R"}, {"STATUS", "1"}, {"EXCEPTION", "1"}});
        // The route as a chain of instructions: i1 leads to i2, i2 to i3, i3 to i4, and i4 points
        // to itself. The last entry has no step, so it yields a route line but no step row. The
        // visits in router_ref() use the same step and instruction names and must change with this
        // table.
        const struct {
            const char *step, *type, *instr, *next, *line_type;
        } lines[] = {{"step_BEGIN", "4", "i1", "i2", "0"},
                     {"EV", "5", "i2", "i3", "0"},
                     {"step_END", "6", "i3", "i4", "0"},
                     {"", "", "i4", "i4", "1"}};
        for (const auto &l : lines) {
            if (*l.step)
                ok = ok &&
                    row("EO_ROUTE_STEP",
                        {{"EO_ID", eo},
                         {"ROUTE_ID", "R"},
                         {"STEP_ID", l.step},
                         {"STEP_TYPE", l.type},
                         {"ARRIVAL_DATE", "19800101"},
                         {"ARRIVAL_TIME", "10000"},
                         {"EXIT_DATE", "19810101"},
                         {"EXIT_TIME", "10000"}});
            ok = ok &&
                row("EO_ROUTE_LINE",
                    {{"EO_ID", eo},
                     {"ROUTE_ID", "R"},
                     {"INSTR_ID", l.instr},
                     {"THREAD_ID", "MAINthread"},
                     {"STEP_ID", l.step},
                     {"NEXT_INSTR_ID", l.next},
                     {"LINE_TYPE", l.line_type},
                     {"RETURN_CODE", "-999"}});
        }
        // The tool row ties the event to step EV under the name i2, the name bare_visit() also
        // writes as PARAM_NAME. The packet starts on step_BEGIN at i1 with PSTATE 0 and STATUS 1,
        // the pair that the reference's count and its taking UPDATE look for.
        ok = ok &&
            row("EO_RT_TOOL_STP",
                {{"EO_ID", eo},
                 {"ROUTE_ID", "R"},
                 {"STEP_ID", "EV"},
                 {"TOOL_KEY", "WkFl_InitEvent"},
                 {"TOOL_OPTN", "NAME=i2"}}) &&
            row("EO_RT_CUR_STP",
                {{"EO_ID", eo},
                 {"ROUTE_ID", "R"},
                 {"STEP_ID", "step_BEGIN"},
                 {"THREAD_ID", "MAINthread"},
                 {"INSTR_ID", "i1"},
                 {"NETNODE_KEY", "BENCH"},
                 {"PSTATE", "0"},
                 {"STATUS", "1"}});
    }
    // The rows went in through exec(), which does not touch the transaction state, so it is set by
    // hand before the commit.
    FSQL_SetTransState(TRANS_CHANGES);
    // The statistics a maintained database has, for the planner: without
    // them PostgreSQL reads a packet by its state, which every order shares.
    return ok && trans_commit() == RC_OK && (!pg || exec("ANALYZE"));
}

// What the runs need to know of the databases. The two flags are separate, so a missing server
// skips the PostgreSQL runs and leaves the SQLite ones alone.
struct Fixture {
    std::string folder, sqlite_name, pg_name;
    bool sqlite_ok = false, pg_ok = false;
};

// Creates and fills one database, then disconnects, so that each run opens its own connection. A
// false result ends up in the fixture's flag and turns into a skipped run in connect().
bool make(const std::string &name, bool pg)
{
    // The SQLite name carries a leading "@" for trans_connect, while the create call gets the bare
    // path: "@/tmp/x/bench.db" is created as "/tmp/x/bench.db". The PostgreSQL name is passed
    // whole to both.
    if (esql_create_database(pg ? name.c_str() : name.c_str() + 1) != 0)
        return false;
    if (trans_connect(name.c_str()) != RC_OK)
        return false;
    const bool ok = SCHEMA_CreateAll(1) == RC_OK && seed_catalogue() && trans_commit() == RC_OK;
    free_buffers();
    (void)trans_disconnect();
    return ok;
}

// Builds everything on the first call and returns the same object afterwards, so the cost of
// schema and catalogue is paid once per process and outside the timed loops.
Fixture &fixture()
{
    static Fixture f = [] {
        Fixture x;
        settings_init();
        settings_get()->notifications_on = 0;
        // mkdtemp replaces the six X in place, so this has to be a writable array and not a
        // pointer to a literal. If it fails, /tmp itself becomes the folder.
        char pattern[] = "/tmp/vpdm-routerbench.XXXXXX";
        x.folder = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("VPDM_WRK_DIR", x.folder.c_str(), 1);
        // The work folder above is always replaced, but these two keep a value the user has
        // already set and fall back to the source tree otherwise.
        if (!std::getenv("VPDM_DIR"))
            setenv("VPDM_DIR", (std::string(VPDM_BENCH_SOURCE_DIR) + "/data").c_str(), 1);
        if (!std::getenv("VPDM_MESSAGES"))
            setenv("VPDM_MESSAGES", (std::string(VPDM_BENCH_SOURCE_DIR) + "/data/messages").c_str(), 1);
        x.sqlite_name = "@" + x.folder + "/bench.db";
        x.sqlite_ok = make(x.sqlite_name, false);
        if (std::getenv("PGPORT") || std::getenv("PGHOST")) {
            const char *host = std::getenv("PGHOST");
            // The process id keeps the databases of two simultaneous runs apart. With only PGPORT
            // set, nothing follows the "@": process 4711 gives "vpdm_routerbench_4711@".
            x.pg_name = "vpdm_routerbench_" + std::to_string(getpid()) + "@" + (host ? host : "");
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
            // Without this test, a failed mkdtemp would make the cleanup delete the whole of /tmp.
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

// On false the run is already marked as skipped and there is no connection, so the caller returns
// at once and does not call disconnect().
bool connect(benchmark::State &state, bool pg)
{
    Fixture &f = fixture();
    if (!(pg ? f.pg_ok : f.sqlite_ok)) {
        state.SkipWithError(pg ? "no PostgreSQL server" : "no SQLite database");
        return false;
    }
    if (trans_connect((pg ? f.pg_name : f.sqlite_name).c_str()) != RC_OK) {
        state.SkipWithError("cannot connect");
        return false;
    }
    return true;
}

void disconnect()
{
    free_buffers();
    (void)trans_disconnect();
}

// Measures the real router. Only the four listening cycles are timed; seeding and STUP_Free()
// happen while the clock is stopped.
void router(benchmark::State &state, bool pg)
{
    if (!connect(state, pg))
        return;
    WfRouterConfig config;
    config.folder = fixture().folder;
    // The same value as the NETNODE_KEY that seed_orders() writes into every packet.
    config.host = "BENCH";
    WFR_Configure(config);
    for (auto _ : state) {
        state.PauseTiming();
        if (!seed_orders(pg)) {
            state.SkipWithError("seed failed");
            break;
        }
        STUP_Free();
        state.ResumeTiming();
        // Four cycles take an order from its begin to its close.
        for (int cycle = 0; cycle < 4; ++cycle)
            AWFD_MAIN_Listen();
    }
    state.SetItemsProcessed(state.iterations() * kOrders);
    // Puts a default configuration back, so the folder and host set above do not stay in force for
    // later code in this process.
    WFR_Configure(WfRouterConfig{});
    disconnect();
}

// The bare statements leave the session's transaction state alone: the
// commit is marked due, so that it really commits, as the router's does.
bool commit()
{
    FSQL_SetTransState(TRANS_CHANGES);
    return trans_commit() == RC_OK;
}

// The same statements, bare: literal values, one commit per packet visit.
bool bare_visit(const std::string &eo, const char *step, const char *instr, const char *next_step,
                const char *next_instr, bool event, bool end)
{
    const std::string key = "EO_ID='" + eo + "' AND ROUTE_ID='R'";
    // The part common to all four visits. The first UPDATE takes the packet by moving PSTATE from
    // 0 to 1, so a packet must have been left at 0 by the visit before. As everything is chained
    // with &&, a failed statement also keeps the commit at the end from being reached.
    bool ok = exec("SELECT * FROM EO_ROUTE_LINE WHERE " + key + " AND INSTR_ID='" + instr + "'") &&
        exec("SELECT * FROM EO WHERE EO_ID='" + eo + "'") &&
        exec("UPDATE EO_RT_CUR_STP SET PSTATE=1 WHERE " + key +
             " AND THREAD_ID='MAINthread' AND PSTATE=0 AND STATUS=1") &&
        exec("SELECT * FROM EO_ROUTE_STEP WHERE " + key + " AND STEP_ID='" + step + "'") &&
        exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=20260101, ARRIVAL_TIME=120000 WHERE " + key + " AND STEP_ID='" +
             step + "'");
    // The second visit raises the event and goes no further. The packet returns to PSTATE 0 still
    // on EV at i2, so the next cycle meets the same step again. Leaving here also means that EV
    // gets its exit stamp on the third visit, not on this one.
    if (event)
        return ok && exec("SELECT * FROM EO_RT_TOOL_STP WHERE " + key + " AND STEP_ID='EV'") &&
            exec("UPDATE EO_RT_CUR_STP SET PSTATE=0 WHERE " + key + " AND THREAD_ID='MAINthread'") &&
            exec("INSERT INTO EO_CONTEXT (ZZ_ID, DB_ZZ_ID, EO_ID, ROUTE_ID, THREAD_ID, INSTR_ID, STEP_ID, CLASS_NAME, "
                 "ATTR_NAME, ATTR_TYPE, PARAM_NAME, PARAM_VALUE) VALUES (" +
                 std::to_string(++g_id) + ", 1, '" + eo +
                 "', 'R', 'EO_GLOBAL', 'i2', 'EV', ' ', ' ', ' ', 'i2', '1')") &&
            exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=1 WHERE " + key + " AND INSTR_ID='i2'") && commit();
    ok = ok &&
        exec("UPDATE EO_ROUTE_STEP SET EXIT_DATE=20260101, EXIT_TIME=120001 WHERE " + key + " AND STEP_ID='" + step +
             "'") &&
        exec("SELECT * FROM EO_ROUTE_LINE WHERE " + key + " AND INSTR_ID='" + next_instr + "'");
    // Moves the packet on and makes it ready for the next cycle: the first visit puts it on EV at
    // i2, the third on step_END at i3.
    if (!end)
        return ok &&
            exec("UPDATE EO_RT_CUR_STP SET STEP_ID='" + std::string(next_step) + "', INSTR_ID='" + next_instr +
                 "', PSTATE=0 WHERE " + key + " AND THREAD_ID='MAINthread'") &&
            commit();
    // The last visit closes the order. The SELECT looks for threads not yet at PSTATE 2; with one
    // thread per order it finds none, and exec() accepts that. The history row is written before
    // the packet is deleted, and the context row removed here is the one the second visit
    // inserted.
    return ok && exec("UPDATE EO_RT_CUR_STP SET PSTATE=2 WHERE " + key + " AND THREAD_ID='MAINthread'") &&
        exec("SELECT THREAD_ID FROM EO_RT_CUR_STP WHERE " + key + " AND PSTATE<>2") &&
        exec("UPDATE EO_RT_CUR_STP SET STATUS=0 WHERE " + key) && exec("SELECT * FROM EO WHERE EO_ID='" + eo + "'") &&
        exec("UPDATE EO SET STATUS=2 WHERE " + key) &&
        exec("INSERT INTO EO_HISTORY (ZZ_ID, DB_ZZ_ID, EO_ID, ROUTE_ID, STEP_ID, STEP_DETAILS, GROUP_NAME, RESPONSE, "
             "STEP_TYPE, USER_NAME, RESPONSE_DATE, RESPONSE_TIME, REJECT_TO, ACTIVITY_DESCR, RESUME_STEP_ID, OBJ_KEY, "
             "REVISION, RESPONSE_OBJ) VALUES (" +
             std::to_string(++g_id) + ", 1, '" + eo +
             "', 'R', 'step_END', ' ', ' ', 13, 6, ' ', 20260101, 120001, ' ', ' ', ' ', ' ', ' ', 0)") &&
        exec("DELETE FROM EO_CONTEXT WHERE EO_ID='" + eo + "'") &&
        exec("DELETE FROM EO_RT_CUR_STP WHERE EO_ID='" + eo + "'") && commit();
}

// Measures the bare statements under the same conditions as router(): same fixture, same seeding
// with the clock stopped, same item count. The visits are played for all orders before the next
// one starts, not order by order.
void router_ref(benchmark::State &state, bool pg)
{
    if (!connect(state, pg))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        if (!seed_orders(pg)) {
            state.SkipWithError("seed failed");
            break;
        }
        state.ResumeTiming();
        bool ok = true;
        // Cycle by cycle, as the router goes: the ready packets, then each visit.
        const struct {
            // The event visit leaves both next fields empty because bare_visit() returns before it
            // reads them. The end visit gives only i4, whose line is read although the packet does
            // not move there.
            const char *step, *instr, *next_step, *next_instr;
            bool event, end;
        } visits[] = {{"step_BEGIN", "i1", "EV", "i2", false, false},
                      {"EV", "i2", "", "", true, false},
                      {"EV", "i2", "step_END", "i3", false, false},
                      {"step_END", "i3", "", "i4", false, true}};
        for (const auto &v : visits) {
            ok = ok &&
                // (a count: a bare statement of one row, no cursor)
                exec("SELECT COUNT(*) FROM EO_RT_CUR_STP WHERE PSTATE=0 AND STATUS=1 AND NETNODE_KEY='BENCH'") &&
                commit();
            // The visits issue 8, 9, 8 and 15 statements, so 40 an order and 400,000 in all, with
            // one commit per visit. The loop stops at the first order that fails.
            for (int i = 0; ok && i < kOrders; ++i)
                ok = bare_visit("E" + std::to_string(i), v.step, v.instr, v.next_step, v.next_instr, v.event, v.end);
        }
        if (!ok) {
            state.SkipWithError("bare statements failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kOrders);
    disconnect();
}

void BM_SqliteRouter(benchmark::State &state)
{
    router(state, false);
}
void BM_SqliteRouter_Ref(benchmark::State &state)
{
    router_ref(state, false);
}
void BM_PgRouter(benchmark::State &state)
{
    router(state, true);
}
void BM_PgRouter_Ref(benchmark::State &state)
{
    router_ref(state, true);
}

// The count is fixed at one because an iteration already covers 10,000 orders and needs a full
// reseeding; left open, the library could repeat both until it had enough time measured.
BENCHMARK(BM_SqliteRouter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteRouter_Ref)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgRouter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgRouter_Ref)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
