// bench/cad_struct_bench.cpp - the CAD bridge's structure report parser and
// its part count (libcadbridge.so, loaded with dlopen as a CAD add-in loads
// it) against doing the same work plainly.
//
//   BM_CadParseReport/L       CAD_AllocateParseStruct, CAD_ParseStructFile
//                             and CAD_FreeParseStruct of a report of L lines
//                             in the session directory of "TC": L/4 file
//                             lines ("PC", each file on disk), 3L/4 "RD"
//                             lines, three for each parent and child pair.
//   BM_CadParseReport_Ref/L   reading the same file and splitting each line
//                             into its fields plainly, and checking that the
//                             file of each file line exists (the parser must:
//                             a missing file is recorded or stops the parse)
//                             by one listing of each folder into a set.
//                             Target: at most 3x at 20,000 lines; 40,000
//                             lines at most 2.2 times as long as 20,000
//                             (the counter "growth" of the 40,000 run);
//                             the time per line at 20,000 lines at most
//                             1.25 times that at 2,000 (the counter
//                             "per_line_vs_2000" of the 20,000 run).
//   BM_<Engine>CadPartCount      CAD_GetPartCount of a five-level structure
//                                of 10,010 ITEM_PS_DEF lines (a root, 10,
//                                100 and 1,000 assemblies, 2,000 parts; the
//                                assemblies of a level share their children)
//   BM_<Engine>CadPartCount_Ref  one WITH RECURSIVE select over ITEM_PS_DEF
//                                giving the same count, raw on the engine.
//                                Target: at most 3x.
// PostgreSQL when PGHOST or PGPORT names a server (scripts/bench.sh).
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/cad_bench_world.h"
#include "platform/esql/esql.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool seed_items(bool);

// The program's databases (the items of the part count) and folder.
benchdb::Databases &world() { return cadbench::fixture("cadstruct", seed_items); }

// ---- the parser -----------------------------------------------------------

struct Bridge {
    CadDsetFormats formats{nullptr, {0, nullptr}, {0, nullptr}};
    CadFormatList types{0, nullptr};
    bool ok = false;
};

// The init file of the test CAD system (formats and types), without its
// debug log, and the session root; the formats and types read once, in a
// session on SQLite (they are value ids of the database).
Bridge &bridge(benchmark::State &state)
{
    static Bridge b = [&state] {
        Bridge made;
        benchdb::Databases &d = world();
        std::ifstream demo(VPDM_BENCH_SOURCE_DIR "/data/demo/cad_tc/CAD_TC.ini");
        std::string ini((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
        const auto logs = ini.find("VPDM_CAD_LOGS=Y");
        if (logs != std::string::npos)
            ini.replace(logs, 15, "VPDM_CAD_LOGS=N");
        std::ofstream(d.folder + "/CAD_TC.ini") << ini;
        setenv("VPDM_WRK_DIR", d.folder.c_str(), 1);
        fs::create_directories(d.folder + "/Session/TC");
        if (!cadbench::bridge_session(state, d, false))
            return made;
        const auto alloc_formats = cadbench::bridge_fn<Status (*)(const char *, CadDsetFormats *)>("CAD_AllocDsetFormats");
        const auto get_formats = cadbench::bridge_fn<Status (*)(const char *, CadDsetFormats)>("CAD_GetDsetFormats");
        const auto alloc_types =
            cadbench::bridge_fn<Status (*)(const char *, CadFormatList *)>("CAD_AllocDocAppFormatTypes");
        const auto get_types =
            cadbench::bridge_fn<Status (*)(const char *, CadFormatList)>("CAD_GetDocAppFormatTypeRecords");
        made.ok = alloc_formats && alloc_formats("TC", &made.formats) == 1 && get_formats("TC", made.formats) == 1 &&
            alloc_types("TC", &made.types) == 1 && get_types("TC", made.types) == 1;
        return made;
    }();
    return b;
}

std::string report_path() { return world().folder + "/Session/TC/cad_struct.rep"; }

constexpr int kMostLines = 40000;

// The name of file i of a report of the given number of files.
std::string file_name(int files, int i)
{
    char buf[32];
    if (i < files / 20)
        std::snprintf(buf, sizeof buf, "a%05d.tca", i);
    else
        std::snprintf(buf, sizeof buf, "p%05d.tcp", i);
    return buf;
}

// The report of the given number of lines, and the files it names. The
// files of every report are made before the first is read, so that each
// run, ours or the reference, finds the same folder.
void write_report(int lines)
{
    const std::string parts = world().folder + "/parts";
    static const bool made = [&parts] {
        fs::create_directories(parts);
        for (const int files : {2000 / 4, 20000 / 4, kMostLines / 4})
            for (int i = 0; i < files; ++i)
                if (const std::string file = parts + "/" + file_name(files, i); !fs::exists(file))
                    std::ofstream{file};
        return true;
    }();
    (void)made;
    const int files = lines / 4, assemblies = files / 20, pairs = (lines - files) / 3;
    auto name = [files](int i) { return file_name(files, i); };
    std::ofstream out(report_path());
    for (int i = 0; i < files; ++i)
        out << name(i) << '*' << parts << "/" << name(i) << "*PC\n";
    const int children = files - assemblies;
    for (int pair = 0; pair < pairs; ++pair) {
        const std::string parent = name(pair % assemblies), child = name(assemblies + pair % children);
        for (int k = 1; k <= 3; ++k)
            out << parent << '*' << child << "*RD*U_R&" << (pair % 97) * 3 + k << '\n';
    }
}

std::map<int, double> g_parse_seconds;

void BM_CadParseReport(benchmark::State &state)
{
    static const auto alloc = cadbench::bridge_fn<Status (*)(const char *, ParsedStructRep *)>("CAD_AllocateParseStruct");
    static const auto parse =
        cadbench::bridge_fn<Status (*)(const char *, ParsedStructRep *, CadDsetFormats, int32_t,
                                       const CadFormatRecord *)>("CAD_ParseStructFile");
    static const auto release =
        cadbench::bridge_fn<void (*)(ParsedStructRep *, CadDsetFormats)>("CAD_FreeParseStruct");
    Bridge &b = bridge(state);
    if (!b.ok) {
        state.SkipWithError("no formats");
        return;
    }
    const int lines = static_cast<int>(state.range(0));
    write_report(lines);
    double best = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ParsedStructRep rep{};
        const bool ok = alloc("TC", &rep) == 1 && parse("TC", &rep, b.formats, b.types.count, b.types.records) == 1 &&
            rep.fileCount == lines / 4;
        release(&rep, b.formats);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!ok) {
            state.SkipWithError("the parse failed");
            return;
        }
        state.SetIterationTime(s);
        best = best == 0 || s < best ? s : best;
    }
    g_parse_seconds[lines] = best;
    if (g_parse_seconds.count(lines / 2) != 0)
        state.counters["growth"] = best / g_parse_seconds[lines / 2];
    if (lines == 20000 && g_parse_seconds.count(2000) != 0)
        state.counters["per_line_vs_2000"] = best / lines / (g_parse_seconds[2000] / 2000);
}

void BM_CadParseReport_Ref(benchmark::State &state)
{
    (void)bridge(state);
    const int lines = static_cast<int>(state.range(0));
    write_report(lines);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::ifstream in(report_path());
        std::vector<std::vector<std::string>> records;
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::size_t start = 0;
            while (start <= line.size()) {
                const std::size_t star = line.find('*', start);
                fields.push_back(line.substr(start, star == std::string::npos ? std::string::npos : star - start));
                if (star == std::string::npos)
                    break;
                start = star + 1;
            }
            records.push_back(std::move(fields));
        }
        // Every file line's file must exist: each folder listed once.
        std::unordered_map<std::string, std::unordered_set<std::string>> folders;
        std::size_t missing = 0;
        for (const std::vector<std::string> &r : records) {
            if (r.size() < 3 || (r[2] != "P" && r[2] != "PO" && r[2] != "PC" && r[2] != "POC"))
                continue;
            const std::size_t slash = r[1].rfind('/');
            const auto [at, fresh] = folders.try_emplace(r[1].substr(0, slash));
            if (fresh)
                if (DIR *d = ::opendir(at->first.c_str())) {
                    while (const dirent *e = ::readdir(d))
                        at->second.insert(e->d_name);
                    ::closedir(d);
                }
            missing += at->second.count(r[1].substr(slash + 1)) == 0;
        }
        benchmark::DoNotOptimize(records.data());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (static_cast<int>(records.size()) != lines || missing != 0) {
            state.SkipWithError("the report was not read whole");
            return;
        }
    }
}

#define CAD_PARSE_BENCH(fn)                                                                                            \
    BENCHMARK(fn)->Arg(2000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)
CAD_PARSE_BENCH(BM_CadParseReport_Ref);
CAD_PARSE_BENCH(BM_CadParseReport);

// ---- the part count -------------------------------------------------------

// The levels of the structure below the root and how many children each
// item of the level above takes from them.
constexpr int kLevel[] = {10, 100, 1000, 2000};
constexpr int kChildren[] = {10, 10, 19, 8};

std::string item_key(int level, int i)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "L%d-%05d", level, i);
    return buf;
}

bool seed_items(bool)
{
    bool ok = true;
    for (const std::string &r : objtest::base_class_rows({"ITEM", "ITEM_PS_DEF"}))
        ok = cadbench::exec(r) && ok;
    // The document types of the test CAD system (the parser's).
    ok = ok && cadbench::exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'APP_FORMAT_TYPE' WHERE CLASS_ID = 'DOC' "
                              "AND ATTR_NAME = 'APP_FORMAT_TYPE'");
    auto item = [&](const std::string &key) {
        ok = ok && cadbench::seed_row("ITEM", {{"ITEM_KEY", key}, {"REVISION", "A"}, {"STATUS", "7"},
                                               {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}});
    };
    item(item_key(0, 0));
    for (int level = 1; level <= 4; ++level)
        for (int i = 0; i < kLevel[level - 1]; ++i)
            item(item_key(level, i));
    // Parent i of a level takes children i * 7 + j * 13 of the next (modulo
    // its size): neighbours share most of theirs.
    for (int level = 0; level < 4; ++level) {
        const int parents = level == 0 ? 1 : kLevel[level - 1];
        for (int i = 0; i < parents; ++i)
            for (int j = 0; j < kChildren[level]; ++j)
                ok = ok && cadbench::seed_row("ITEM_PS_DEF",
                                              {{"PARENT_ITEM", item_key(level, i)}, {"PARENT_REVISION", "A"},
                                               {"CHILD_ITEM", item_key(level + 1, (i * 7 + j * 13) % kLevel[level])},
                                               {"QUANTITY", j % 3 == 0 ? "2" : "1"}, {"FIND_NO", std::to_string(j + 1)},
                                               {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}});
    }
    return ok;
}

int32_t g_count[2] = {-1, -1};

void part_count(benchmark::State &state, bool pg)
{
    static const auto count_of =
        cadbench::bridge_fn<Status (*)(const char *, const char *, int32_t *)>("CAD_GetPartCount");
    if (!cadbench::bridge_session(state, world(), pg))
        return;
    const std::string root = item_key(0, 0);
    for (auto _ : state) {
        int32_t n = 0;
        const auto t0 = Clock::now();
        const Status rc = count_of(root.c_str(), "A", &n);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (rc != 1 || (g_count[pg] >= 0 && n != g_count[pg])) {
            state.SkipWithError("the count failed or differs from the select's");
            return;
        }
    }
}

// The count by hand: every path from the root with the product of its
// quantities, each item counting once per path.
void part_count_ref(benchmark::State &state, bool pg)
{
    (void)world();
    if (!benchdb::use(state, pg))
        return;
    // Every item has the one revision, in force: the child's ITEM row is
    // its revision.
    const std::string sql =
        "WITH RECURSIVE tree(item, revision, factor) AS (SELECT ITEM_KEY, REVISION, 1 FROM ITEM WHERE ITEM_KEY = '" +
        item_key(0, 0) +
        "' AND REVISION = 'A' UNION ALL SELECT c.ITEM_KEY, c.REVISION, tree.factor * CAST(l.QUANTITY AS INTEGER) "
        "FROM tree JOIN ITEM_PS_DEF l ON l.PARENT_ITEM = tree.item AND l.PARENT_REVISION = tree.revision JOIN ITEM c "
        "ON c.ITEM_KEY = l.CHILD_ITEM) SELECT SUM(factor) FROM tree";
    for (auto _ : state) {
        const auto t0 = Clock::now();
        EsqlId *stmt = esql_lookup("partcount_ref", ESQL_FOR_STATEMENT);
        EsqlId *cur = esql_lookup("partcount_ref_c", ESQL_FOR_CURSOR);
        char total[64] = "";
        int16_t ind = 0;
        EsqlVar var{};
        var.sqltype = ESQL_CHAR;
        var.sqllen = sizeof total;
        var.sqldata = total;
        var.sqlind = &ind;
        EsqlSqlda out;
        out.sqld = 1;
        out.sqlvar = &var;
        const bool ok = esql_prepare(stmt, sql.c_str()) == 0 && esql_declare(cur, stmt) == 0 &&
            esql_open(cur, nullptr) == 0 && esql_fetch(cur, &out) == 0;
        const std::string why = ok ? "" : std::string("the select failed: ") + esql_ca()->sqlerrm;
        esql_close(cur);
        esql_free(cur);
        esql_free(stmt);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!ok) {
            state.SkipWithError(why.c_str());
            return;
        }
        g_count[pg] = static_cast<int32_t>(std::atol(total));
    }
    state.counters["count"] = g_count[pg];
}

void BM_SqliteCadPartCount_Ref(benchmark::State &s) { part_count_ref(s, false); }
void BM_SqliteCadPartCount(benchmark::State &s) { part_count(s, false); }
void BM_PgCadPartCount_Ref(benchmark::State &s) { part_count_ref(s, true); }
void BM_PgCadPartCount(benchmark::State &s) { part_count(s, true); }
#define CAD_COUNT_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)
CAD_COUNT_BENCH(BM_SqliteCadPartCount_Ref);
CAD_COUNT_BENCH(BM_SqliteCadPartCount);
CAD_COUNT_BENCH(BM_PgCadPartCount_Ref);
CAD_COUNT_BENCH(BM_PgCadPartCount);

} // namespace
