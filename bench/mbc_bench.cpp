// mbc_bench.cpp - one mass change replacing component Y by X under many
// parents of 20 links each, on the embedded engine and (with PGHOST set) on
// PostgreSQL.
//
// BM_MbcReplace/<engine>/<parents>: the perform loop over the change (each
// parent checked out as a new revision, its links copied, the link to Y
// re-pointed at X, checked in with one history row), committed once.
// BM_MbcReplace_Ref/<engine>/<parents>: the same change as plain SQL in one
// transaction, leaving the same rows: per parent the new revision row as
// checked in, the old one's effectivity ended, the links copied by
// INSERT ... SELECT, the link re-pointed, one history row; the change's and
// the rule's statuses.
//
// Targets: ours at most 2 times the reference; 2N parents at most 2.2 times
// as long as N (counter per_parent_ms). Parents: VPDM_BENCH_MBC_PARENTS
// (10000; the scaling pair runs N and 2N).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/session.h"
#include "db/setup.h"
#include "mbc/mbc_perform.h"
#include "mbc/mbc_state.h"
#include "meta/catalogue/catalogue.h"
#include "meta/objects/tests/base_rows.h"
#include "platform/esql/esql.h"
#include "vault/checkout.h"
#include "vault/copylinks.h"
#include "vault/rollback.h"
#include "vault/vaultset.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One link to Y plus nineteen to K1 ... K19. The seed loop uses k = 0 for Y, and the loop making
// the K items therefore starts at 1.
constexpr int kLinks = 20;

int parents_count()
{
    const char *n = std::getenv("VPDM_BENCH_MBC_PARENTS");
    // An unset and an empty variable both give the default.
    return n && *n ? std::atoi(n) : 10000;
}

using benchworld::exec;
using benchworld::row;

// INSERT ... SELECT copying the rows of a table that match where, with some
// columns given as expressions.
std::string copy_select(const char *table, const std::map<std::string, std::string> &exprs, const std::string &where)
{
    // A table the schema does not know gives an empty string instead of a statement.
    const SchemaTable *t = SCHEMA_FindTable(table);
    if (!t)
        return "";
    std::string cols, vals;
    // Both lists are built in one pass over the schema's columns, so names and values stay in
    // step. A column without an entry in exprs selects itself and is copied as it is. With
    // REVISION given as 'B', the column list has REVISION where the select list has 'B'.
    // Expressions are inserted as SQL, so the caller must quote text values.
    for (const SchemaColumn &c : t->columns) {
        cols += (cols.empty() ? "" : ", ") + std::string(c.name);
        auto it = exprs.find(c.name);
        vals += (vals.empty() ? "" : ", ") + (it != exprs.end() ? it->second : std::string(c.name));
    }
    return std::string("INSERT INTO ") + table + " (" + cols + ") SELECT " + vals + " FROM " + table + " WHERE " +
        where;
}

// A database with N parents P<i>/A, each linked to Y at find number 10 and
// to K1 ... K19, and the change C replacing Y by X under all of them.
struct World {
    std::string engine, dir, db;
    bool ok = false;
    // Holds the stage the constructor has reached, set before that stage is tried. After an early
    // return it tells run_one() where the setup stopped, while ok is still false.
    std::string why = "not made";
    int n;

    World(const std::string &e, int parents) : engine(e), n(parents)
    {
        // mkdtemp writes the final name over the X letters, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/vpdm-mbcbench.XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        benchworld::start_session(dir);
        if (engine == "pg") {
            const char *host = std::getenv("PGHOST");
            // The process id and the parent count keep the names of concurrent runs and of the N
            // and 2N worlds apart. Process 4242 with 10000 parents gives vpdm_mbcbench_4242_10000,
            // followed by @ and the host.
            db = "vpdm_mbcbench_" + std::to_string(getpid()) + "_" + std::to_string(n) + "@" + (host ? host : "");
        } else {
            db = dir + "/bench.db";
        }
        why = "database";
        // The connection is tried only after the database was created. A return from here on still
        // runs the destructor, because the constructor ends normally, so a half-made world is
        // cleaned up too.
        if (esql_create_database(db.c_str()) != 0 || trans_connect(("@" + db).c_str()) != RC_OK)
            return;
        why = "schema";
        if (SCHEMA_CreateAll(1) != RC_OK)
            return;
        // Holds SQL statements, which are collected first and executed together further down.
        std::vector<std::string> rows = benchworld::base_rows({"USERS",
                                                               "ITEM",
                                                               "DOC",
                                                               "FOLDER",
                                                               "DATASET",
                                                               "ITEM_DOC",
                                                               "EO",
                                                               "EO_ITEM",
                                                               "ITEM_PS_DEF",
                                                               "CHECK_ITEM",
                                                               "IDENT_LINKS",
                                                               "PROJECT",
                                                               "SYS_CONFIG",
                                                               "MBC",
                                                               "MBC_RULES",
                                                               "MBC_OBJECTS",
                                                               "MBC_RULES_OBJS",
                                                               "RULE_AFFC_OBJS",
                                                               "OBJECTS_KEYS",
                                                               "MBC_NEW_OBJECT",
                                                               "MBC_PROJECT",
                                                               "REF_DES_DEF",
                                                               "ALTR_LCL_DEF",
                                                               "ITEM_PROJECT",
                                                               "EO_RT_TOOL_PRM"});
        // Shared by the lambdas and the loops below and raised before use, so the rows made here
        // get distinct ids from 8000001 on. The fixed part takes 31 ids and a parent takes 25: 1
        // item, 20 links, 3 for its logical object and 1 affected object. 10000 parents thus end
        // at 8250031, well below the 50000000 where reference() starts.
        int next = 8000000;
        auto item = [&](const std::string &key) {
            rows.push_back(row("ITEM",
                               {{"ZZ_ID", std::to_string(++next)},
                                {"DB_ZZ_ID", "1"},
                                {"ITEM_KEY", key},
                                {"REVISION", "A"},
                                {"STATUS", "7"},
                                {"CREATE_DATE", "20200101"},
                                {"DATE_EFF_FROM", "20200102"},
                                {"DATE_EFF_THRU", "2147483647"},
                                {"PROJECT_ID", "P1"}}));
        };
        // Names an item by an object id, with its key and revision stored as separate ordered
        // rows. OBJ-P0 gets P0 with ORDER_NO 1 and A with ORDER_NO 2. The rule's tables refer to
        // the object id, so it must be spelt the same there.
        auto logical = [&](const std::string &oid, const std::string &key) {
            rows.push_back(row("MBC_OBJECTS",
                               {{"ZZ_ID", std::to_string(++next)},
                                {"DB_ZZ_ID", "1"},
                                {"MBC_ID", "C"},
                                {"OBJECT_CLASS", "ITEM"},
                                {"OBJECT_ID", oid}}));
            int order = 0;
            for (const std::string &v : {key, std::string("A")})
                rows.push_back(row("OBJECTS_KEYS",
                                   {{"ZZ_ID", std::to_string(++next)},
                                    {"DB_ZZ_ID", "1"},
                                    {"OBJECT_ID", oid},
                                    {"CLASS_KEY", v},
                                    {"ORDER_NO", std::to_string(++order)}}));
        };
        item("Y");
        item("X");
        for (int k = 1; k < kLinks; ++k)
            item("K" + std::to_string(k));
        rows.push_back(row("MBC",
                           {{"ZZ_ID", std::to_string(++next)},
                            {"DB_ZZ_ID", "1"},
                            {"MBC_ID", "C"},
                            {"EFFC_FROM_DATE", "-2147483647"},
                            {"EFFC_TO_DATE", "-2147483647"},
                            {"MBC_STATUS", "1"}}));
        logical("OBJ-Y", "Y");
        logical("OBJ-X", "X");
        rows.push_back(row("MBC_RULES",
                           {{"ZZ_ID", std::to_string(++next)},
                            {"DB_ZZ_ID", "1"},
                            {"MBC_ID", "C"},
                            {"POSITION_NUMBER", "1"},
                            {"RULE_LINK_TYPE", "101"},
                            {"RULE_ID", "R1"},
                            {"RULE_ORDER_NO", "10"},
                            {"RULE_EFF_FROM", "-2147483647"},
                            {"RULE_EFF_TO", "-2147483647"},
                            {"RULE_CLASS", "ITEM"},
                            {"ACTION_TYPE", "2"},
                            {"OPERATOR_TYPE", "0"},
                            {"RULE_STATUS", "1"}}));
        // Y and X enter the same rule and differ only in OBJECT_ID and REPLACEMENT: 0 for the
        // component taken out, 1 for the one put in.
        for (const auto &[oid, repl] : {std::pair{"OBJ-Y", "0"}, std::pair{"OBJ-X", "1"}})
            rows.push_back(row("MBC_RULES_OBJS",
                               {{"ZZ_ID", std::to_string(++next)},
                                {"DB_ZZ_ID", "1"},
                                {"MBC_ID", "C"},
                                {"POSITION_NUMBER", "1"},
                                {"RULE_LINK_TYPE", "101"},
                                {"OBJECT_ID", oid},
                                {"OBJ_NEW_OLD", "1"},
                                {"REPLACEMENT", repl}}));
        for (int i = 0; i < n; ++i) {
            const std::string p = "P" + std::to_string(i), oid = "OBJ-" + p;
            item(p);
            // Find numbers run from 10 for Y (k = 0) to 200 for K19 (k = 19), and POSITION repeats
            // them.
            for (int k = 0; k < kLinks; ++k)
                rows.push_back(row("ITEM_PS_DEF",
                                   {{"ZZ_ID", std::to_string(++next)},
                                    {"DB_ZZ_ID", "1"},
                                    {"PARENT_ITEM", p},
                                    {"PARENT_REVISION", "A"},
                                    {"CHILD_ITEM", k == 0 ? "Y" : "K" + std::to_string(k)},
                                    {"FIND_NO", std::to_string(10 * (k + 1))},
                                    {"POSITION", std::to_string(10 * (k + 1))},
                                    {"QUANTITY", "1"},
                                    {"DATE_EFF_FROM", "20200102"},
                                    {"DATE_EFF_THRU", "2147483647"}}));
            logical(oid, p);
            // MBC_ID, POSITION_NUMBER and RULE_LINK_TYPE repeat the values of the MBC_RULES row
            // above, which ties the parent to that rule.
            rows.push_back(row("RULE_AFFC_OBJS",
                               {{"ZZ_ID", std::to_string(++next)},
                                {"DB_ZZ_ID", "1"},
                                {"MBC_ID", "C"},
                                {"POSITION_NUMBER", "1"},
                                {"RULE_LINK_TYPE", "101"},
                                {"OBJECT_CLASS", "ITEM"},
                                {"OBJECT_ID", oid}}));
        }
        why = "seed";
        // Set before the first insert, as perform() and reference() also do before they write. The
        // whole seed is one transaction, committed after the loop.
        FSQL_SetTransState(TRANS_CHANGES);
        for (const std::string &r : rows)
            if (!exec(r)) {
                // The failing statement is cut to 120 characters to keep the message readable, and
                // the database's own error text follows.
                why = "seed: " + r.substr(0, 120) + ": " + esql_ca()->sqlerrm;
                return;
            }
        if (trans_commit() != RC_OK)
            return;
        why = "session";
        free_buffers();
        // The user and project are set once the seed is committed. The user is the one reference()
        // writes as AUTHOR and CHECKED_BY, and P1 is the project of the seeded items.
        if (SetCurrentUser("ann", "") != RC_OK || SetCurrentProject("P1") != RC_OK)
            return;
        // These calls take no arguments and so work on state outside this object. They run here
        // and again in the destructor, so that one world does not start with what another left.
        STUP_Free();
        FreeLinksArr();
        VAULT_Set_Question(0);
        // Reached only when all stages succeeded; run_one() does not use a world without it.
        ok = true;
    }
    // The order matters: disconnect first, then drop the database, then remove the directory,
    // which holds the database file for the embedded engine. The checks on the connection and on
    // db cover a constructor that returned early.
    ~World()
    {
        FreeLinksArr();
        STUP_Free();
        free_buffers();
        if (esql_connected())
            (void)trans_disconnect();
        if (!db.empty())
            esql_drop_database(db.c_str());
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the change through the perform loop and ends the transaction itself. The result is the
    // loop's own error if it failed, otherwise the result of ending the transaction, so a failed
    // commit also counts as a failure.
    [[nodiscard]] Rc perform()
    {
        // The change to perform is named here, by the "C" in the layout: the array gets one row
        // and no value is set in it afterwards. The array is built on layout.d and is freed before
        // layout goes out of scope.
        MDscOwner layout;
        (void)MDscAddEl(layout.out(), 1, "MBC_ID", KDT_STR_TYPE, 31, 0, "C");
        Array *changes = nullptr;
        (void)ArrayCreateAdv(&changes, layout.d, 0, 1, nullptr, 1, 0);
        (void)ArrayAddRow(changes, layout.d, 0);
        char **members = nullptr, **classes = nullptr;
        (void)VAULT_SET_GetDefaultNames(&members, &classes, 4);
        // One entry for each of the 4 names fetched above. Both sets are created from the same
        // arrays, so a change to the count has to reach all the calls that pass 4.
        const short kinds[4] = {1, 1, 1, 0}, key_only[4] = {0, 0, 0, 0};
        Set *set = nullptr, *fresh = nullptr;
        (void)VAULT_InitProcess("MBC_SET", 4, kinds, key_only, members, classes, &set);
        (void)VAULT_InitProcess("NEW_MBC_SET", 4, kinds, key_only, members, classes, &fresh);
        // The names serve both init calls and so can be freed only after the second one.
        VAULT_SET_FreeDefaultNames(members, classes);
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = MBC_Perform(set, fresh, "MBC", changes, 0, 2);
        // Called on failure too, with false, so the transaction is not left open. The sets and the
        // array are freed on either path as well.
        const Rc end = FRB_EndTransaction(rc == RC_OK);
        SetFree(set, 1);
        SetFree(fresh, 1);
        ArrayFree(changes, 1);
        return rc == RC_OK ? end : rc;
    }

    // The same change as plain statements in one transaction, leaving the
    // rows the perform loop leaves: per parent the new revision as checked in
    // (released, today's dates, the author), the old revision's effectivity
    // ended today, the links copied with the one to Y re-pointed at X (from
    // the rule's open date), one history row; the change's and the rule's
    // statuses once.
    bool reference()
    {
        FSQL_SetTransState(TRANS_CHANGES);
        // The clock is read once before the loop, so all rows of a run carry the same date and
        // time even if it passes midnight.
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        // tm_year counts from 1900 and tm_mon from 0, hence the additions. The date becomes one
        // number with the year in front, so later dates compare as larger.
        const std::string today = std::to_string((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
        // The date followed by the seconds since midnight, without padding: 14:30:15 adds 52215.
        // The quotes are part of the string because copy_select() inserts it as SQL.
        const std::string stamp = "'" + today + std::to_string(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) + "'";
        // Hours and minutes as one number: 14:30 gives 1430, 9:05 gives 905.
        const std::string hhmm = std::to_string(tm.tm_hour * 100 + tm.tm_min);
        int64_t next = 50000000;
        // On failure this keeps the statement's start and the error text, then rolls back. The
        // text is read before the rollback, since that is a further database call. A caller only
        // has to return false.
        auto run = [&](const std::string &s) {
            if (exec(s))
                return true;
            why = s.substr(0, 80) + ": " + esql_ca()->sqlerrm;
            (void)trans_rollback();
            return false;
        };
        for (int i = 0; i < n; ++i) {
            const std::string p = "'P" + std::to_string(i) + "'";
            const std::string base = std::to_string(next);
            // A parent moves the counter by 100. Its new revision uses the value before the step
            // and its history row the value after it plus 1: P0 gets 50000000 and 50000101, P1
            // gets 50000100 and 50000201.
            next += 100;
            // Takes the quotes off again, because row() is given plain values while the other
            // statements need the SQL literal: 'P7' becomes P7.
            const std::string key = p.substr(1, p.size() - 2);
            // The order carries meaning. The item is copied before its old revision is ended, so
            // revision B keeps the open DATE_EFF_THRU. The links are copied before the update,
            // which matches revision B alone, so revision A still points at Y. Adding 60000000 to
            // a link's id keeps the copies clear of the seeded ids: 8000033 becomes 68000033. Of
            // the 20 copied links, one is re-pointed.
            const std::vector<std::string> steps = {
                copy_select("ITEM",
                            {{"ZZ_ID", base},
                             {"REVISION", "'B'"},
                             {"PREV_REVISION", "'A'"},
                             {"STATUS", "7"},
                             {"CREATE_DATE", today},
                             {"DATE_APPROVAL", today},
                             {"ZZ_SYSTIME", stamp},
                             {"DATE_EFF_FROM", today},
                             {"TRANS_VESK", "1"},
                             {"AUTHOR", "'ann'"}},
                            "ITEM_KEY = " + p + " AND REVISION = 'A'"),
                "UPDATE ITEM SET DATE_EFF_THRU = " + today + " WHERE ITEM_KEY = " + p + " AND REVISION = 'A'",
                copy_select("ITEM_PS_DEF", {{"ZZ_ID", "ZZ_ID + 60000000"}, {"PARENT_REVISION", "'B'"}},
                            "PARENT_ITEM = " + p + " AND PARENT_REVISION = 'A'"),
                "UPDATE ITEM_PS_DEF SET CHILD_ITEM = 'X', DATE_EFF_FROM = -2147483647 WHERE PARENT_ITEM = " + p +
                    " AND PARENT_REVISION = 'B' AND CHILD_ITEM = 'Y'",
                row("CHECK_ITEM",
                    {{"ZZ_ID", std::to_string(next + 1)},
                     {"DB_ZZ_ID", "1"},
                     {"ITEM_KEY_FROM", key},
                     {"REVISION_FROM", "A"},
                     {"ITEM_KEY_TO", key},
                     {"REVISION_TO", "B"},
                     {"CHECKED_BY", "ann"},
                     {"CHECKED_DATE", today},
                     {"CHECKED_TIME", hhmm},
                     {"CHECK_TYPE", "0"}}),
            };
            for (const std::string &s : steps)
                if (!run(s))
                    return false;
        }
        // Run once after all parents. If the first update fails the second is not tried, and run()
        // has already rolled back.
        if (!run("UPDATE MBC SET MBC_STATUS = 5 WHERE MBC_ID = 'C'") ||
            !run("UPDATE MBC_RULES SET RULE_STATUS = 4 WHERE MBC_ID = 'C'"))
            return false;
        return trans_commit() == RC_OK;
    }
};

// Measures one engine and size, with ours choosing between perform() and reference(). Both change
// the seeded rows, so a round needs a world of its own, built before the clock is read and
// destroyed at the end of the loop body, after the time was reported.
void run_one(benchmark::State &state, const char *engine, bool ours)
{
    const int n = static_cast<int>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World w(engine, n);
        if (!w.ok) {
            state.SkipWithError(("the benchmark database could not be made: " + w.why).c_str());
            // SkipWithError only marks the run as failed and does not leave the function, so the
            // return is needed.
            return;
        }
        // This state is reached through a function and not through the world, so it is emptied
        // before a round to keep settings from an earlier one out.
        mbc_state().settings.clear();
        state.ResumeTiming();
        const auto start = Clock::now();
        const bool done = ours ? w.perform() == RC_OK : w.reference();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The benchmarks are registered with UseManualTime, so this value is what gets reported,
        // and creating or dropping the database does not count.
        state.SetIterationTime(seconds);
        if (!done) {
            state.SkipWithError(("the change failed: " + w.why).c_str());
            return;
        }
    }
    // Uses the time of the last round, which is the only one with Iterations(1). 25 seconds for
    // 10000 parents give 2.5. Since 2N parents may take 2.2 times as long as N, this figure may
    // grow by a factor of 1.1 at most.
    state.counters["per_parent_ms"] = seconds * 1000.0 / n;
}

void BM_MbcReplace(benchmark::State &state, const char *engine)
{
    run_one(state, engine, true);
}

void BM_MbcReplace_Ref(benchmark::State &state, const char *engine)
{
    run_one(state, engine, false);
}

void register_all()
{
    // The names are string literals, so the pointers handed to the registered benchmarks stay
    // valid after this vector is gone.
    std::vector<const char *> engines = {"sqlite"};
    // Being set is enough here, even to an empty value; World then uses an empty host after the @.
    if (std::getenv("PGHOST"))
        engines.push_back("pg");
    const int n = parents_count();
    for (const char *e : engines) {
        // For an engine the reference is registered before the measured loop, both with N and 2N.
        // One iteration is fixed because a further one would have to seed a whole new database.
        benchmark::RegisterBenchmark((std::string("BM_MbcReplace_Ref/") + e).c_str(), BM_MbcReplace_Ref, e)
            ->Arg(n)
            ->Arg(2 * n)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_MbcReplace/") + e).c_str(), BM_MbcReplace, e)
            ->Arg(n)
            ->Arg(2 * n)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

// Initialised before main() runs, so the benchmarks are already registered when the library starts
// them. The comma drops the void result and gives the constant its 0. The environment variables
// are read at this point too, so they must be set before the program starts.
const int registered = (register_all(), 0);

} // namespace
