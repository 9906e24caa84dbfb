// bench/cad_save_bench.cpp - the CAD bridge's structure save (loaded with
// dlopen as an add-in loads it) against writing the same rows directly and
// copying the files plainly.
//
//   BM_<Engine>CadSaveNew        CAD_IntgSave of a new assembly of 500 parts,
//                                one 100 KiB file each.
//   BM_<Engine>CadSaveNew_Ref    the same DOC, DATASET, ITEM and link rows
//                                inserted with PRL_InsertObj in one
//                                transaction and the 501 files copied and
//                                made durable (the save must not leave an
//                                area file that a crash can lose): one
//                                sync of their file system.
//                                                          Target: at most 2x.
//   BM_<Engine>CadResave         CAD_IntgSave of the unchanged report again.
//                                Target: at most 2x the reference above.
// PostgreSQL when PGHOST or PGPORT names a server (scripts/bench.sh starts a
// private cluster).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/cad_bench_world.h"
#include "testsupport/table_rows.h"

namespace {

namespace fs = std::filesystem;
using cadbench::Row;

// With the top assembly this makes 501 objects and 501 files.
constexpr int kParts = 500;
// 102,400 bytes, so one save handles about 49 MiB of file data.
constexpr std::size_t kFileBytes = 100 << 10;

using cadbench::seed_row;

// VPDM_DIR must be set before the first call, as a std::string cannot be built from a null
// pointer.
std::string install() { return std::getenv("VPDM_DIR"); }
// The folder behind work area W1: seed() stores this path in the AREA row, and save_ref() copies
// its files here.
std::string area_folder() { return install() + "/w1"; }

bool seed(bool)
{
    bool ok = true;
    // The call stands before "&& ok", so every row is tried even after one has failed. The
    // statements further down test ok first and stop at the first failure.
    for (const std::string &r : objtest::base_class_rows({"ITEM", "ITEM_DOC", "ITEM_PS_DEF", "ITEM_PROJECT",
                                                          "DOC_PROJECT", "AREA", "AREA_NETNODE", "NETNODE", "EO",
                                                          "DOC_DOC", "CHECK_DOC", "DATASET_LOCK", "REF_DES_DEF"}))
        ok = cadbench::exec(r) && ok;
    // Ties the attribute to the type list of the same name, whose values 1 and 2 are given their
    // texts next. CAD_TC.ini below uses the same texts: "tca" leads to TC_Assembly and so to 2,
    // "tcp" to TC_Part and so to 1, the values that save_ref() writes directly.
    ok = ok && cadbench::exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'APP_FORMAT_TYPE' WHERE CLASS_ID = 'DOC' "
                              "AND ATTR_NAME = 'APP_FORMAT_TYPE'");
    // Parts and assemblies of "TC" are itemised: their type texts name the roles.
    ok = ok && cadbench::exec("UPDATE ZZ_UDCDTYPE SET SHORT_DESCR = 'TC_Part' WHERE TYPE_NAME = 'APP_FORMAT_TYPE' "
                              "AND VALUE_ID = 1") &&
         cadbench::exec("UPDATE ZZ_UDCDTYPE SET SHORT_DESCR = 'TC_Assembly' WHERE TYPE_NAME = 'APP_FORMAT_TYPE' AND "
                        "VALUE_ID = 2");
    for (auto &r : objtest::read_dat("zz_mask.dat"))
        ok = ok && seed_row("ZZ_MASK", {r.begin(), r.end()});
    // The lambda keeps the row in a local variable, so that begin and end belong to one and the
    // same container.
    ok = ok && seed_row("ZZ_MASK", [] {
             auto r = testrows::find_no_mask_row();
             return Row(r.begin(), r.end());
         }());
    for (auto &r : objtest::read_dat("zz_mask_serv.dat"))
        ok = ok && cadbench::exec(objtest::insert_of("ZZ_MASK_SERV", r));
    for (auto &r : objtest::read_dat("ident_links.dat"))
        ok = ok && seed_row("IDENT_LINKS", {r.begin(), r.end()});
    for (auto &r : objtest::read_dat("sys_config.dat"))
        if (r["PREF_NAME"] != "VERSION" && r["PREF_NAME"] != "BUILD")
            ok = ok && seed_row("SYS_CONFIG", {r.begin(), r.end()});
    for (auto &r : objtest::read_dat("zz_udcdtype.dat"))
        if (r["TYPE_NAME"] != "UNCH_DATE")
            ok = ok && cadbench::exec(objtest::insert_of("ZZ_UDCDTYPE", r));
    ok = ok && seed_row("ZZ_DFLT_VALS", {{"CLASS_ID", "DOC"}, {"ATTR_NAME", "APP_FORMAT_TYPE"}, {"INHERITED", "0"},
                                    {"VALUE", "1"}});
    // These rows depend on each other: W1 lies on node HOSTA, which session() names as the current
    // node, and the WORKING_AREA preference points every project and user ("*") to W1. A changed
    // name has to be changed in all of these places.
    ok = ok && seed_row("NETNODE", {{"NETNODE_KEY", "HOSTA"}, {"NETNODE_NAME", "host a"}}) &&
         seed_row("AREA", {{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", area_folder()},
                      {"IS_REL_AREA", "0"}}) &&
         seed_row("BASE_CONFIG", {{"PROJECT_ID", "*"}, {"USER_NAME", "*"}, {"CLASS_ID", " "},
                             {"PREF_NAME", "WORKING_AREA"}, {"PREF_VALUE", "W1"}});
    // The folder must exist before any run, since save_ref() copies into it and opens it without
    // creating it.
    fs::create_directories(area_folder());
    // The stream is a temporary, so the file is closed and complete when this statement ends.
    std::ofstream(install() + "/CAD_TC.ini")
        << "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\nCAD_FORMAT_NAME=TCF\nMAP_FILE_USAGE=Y\n[DOC APP FORMAT TYPES]\n"
           "tcp=TC_Part\ntca=TC_Assembly\ndefault=TC_Part\n[NEUTRAL FORMATS]\nstp=STEP\n[OTHER FORMATS]\ndxf=DXF\n";
    return ok;
}

benchdb::Databases &world() { return cadbench::fixture("cadsave", seed); }

bool session(benchmark::State &state, bool pg)
{
    // Set before the session is opened, and with overwrite on, so that a value inherited from the
    // environment cannot select a node other than the one seeded.
    setenv("VPDM_NETNODE", "HOSTA", 1);
    return cadbench::bridge_session(state, world(), pg);
}

// The session files and report of the assembly of one engine: "<p>top.tca"
// and the parts "<p>NNN.tcp".
std::string part(const std::string &p, int i) { return p + std::to_string(1000 + i) + ".tcp"; }

// Writes what the save reads: the files, and a report with one "name*path*PC" line per file
// followed by one "parent*child*H" line per link. With prefix "s" the parts run from s1000.tcp to
// s1499.tcp under stop.tca, which gives 501 file lines and 500 link lines.
bool write_assembly(benchmark::State &state, const std::string &p)
{
    static const auto session_dir = cadbench::bridge_fn<Status (*)(const char *, char *, int)>("CAD_GetSessionDir");
    // One byte more than the size passed on, which leaves room for a terminator in any case.
    char dir[261] = "";
    if (session_dir("TC", dir, 260) != 1) {
        state.SkipWithError("no session directory");
        return false;
    }
    fs::create_directories(dir);
    const std::string bytes(kFileBytes, 'x');
    // The report stays open through both loops and is flushed when the function returns, so it is
    // complete before CAD_IntgSave is called.
    std::ofstream report(std::string(dir) + "/cad_struct.rep");
    report << p << "top.tca*" << dir << "/" << p << "top.tca*PC\n";
    std::ofstream(std::string(dir) + "/" + p + "top.tca") << bytes;
    for (int i = 0; i < kParts; ++i) {
        std::ofstream(std::string(dir) + "/" + part(p, i)) << bytes;
        report << part(p, i) << "*" << dir << "/" << part(p, i) << "*PC\n";
    }
    // A loop of its own, so that every file has been named before the first link refers to it.
    for (int i = 0; i < kParts; ++i)
        report << p << "top.tca*" << part(p, i) << "*H\n";
    return true;
}

// With "again" set, nothing is written: the save works on the files and the report that the first
// save of the same engine left in the session directory, so it has to run after that one in the
// same set-up.
void save(benchmark::State &state, bool pg, bool again)
{
    static const auto intg_save = cadbench::bridge_fn<Status (*)(const char *, const char *)>("CAD_IntgSave");
    if (!session(state, pg))
        return;
    // Both engines share one install folder, so the prefix keeps their file names apart;
    // save_ref() uses "RQ" and "RS" for the same reason.
    const std::string p = pg ? "q" : "s";
    // Done ahead of the loop, so writing the session files is not timed.
    if (!again && !write_assembly(state, p))
        return;
    const std::string top = p + "top.tca";
    for (auto _ : state)
        if (intg_save("TC", top.c_str()) != 1) {
            state.SkipWithError("CAD_IntgSave failed");
            return;
        }
}


void save_ref(benchmark::State &state, bool pg)
{
    if (!session(state, pg))
        return;
    const std::string p = pg ? "RQ" : "RS";
    const std::string bytes(kFileBytes, 'x'), source = install() + "/ref_source.tcp";
    // One source file serves all 501 copies. It is written and closed before the timing starts.
    std::ofstream(source) << bytes;
    for (auto _ : state) {
        bool ok = true;
        // Inserts the five rows of one object and copies its file; object(7, "RS1007.tcp", "1")
        // makes DRS7, IRS7 and SRS7. The chain stops at the first failure and ok stays false, so
        // later calls do nothing. With an error code passed in, copy_file reports a failure as
        // false instead of throwing.
        auto object = [&](int n, const std::string &name, const char *type) {
            const std::string k = p + std::to_string(n);
            std::error_code ec;
            ok = ok &&
                 cadbench::api_insert("DOC", {{"DOC_KEY", "D" + k}, {"REVISION", "A"}, {"DOC_NAME", name}, {"STATUS", "0"},
                                {"APP_FORMAT_TYPE", type}, {"DATE_EFF_THRU", "FOREVER"}}) &&
                 cadbench::api_insert("ITEM", {{"ITEM_KEY", "I" + k}, {"REVISION", "A"}, {"ITEM_NAME", name}, {"STATUS", "0"},
                                 {"STRING5", "TC"}, {"INTEGER1", type}, {"DATE_EFF_THRU", "FOREVER"}}) &&
                 cadbench::api_insert("ITEM_DOC", {{"ITEM_KEY", "I" + k}, {"ITEM_REVISION", "A"}, {"DOC_KEY", "D" + k},
                                     {"DOC_REVISION", "A"}}) &&
                 cadbench::api_insert("DATASET", {{"DSET_KEY", "S" + k}, {"REVISION", "1"}, {"DSET_NAME", name}, {"FORMAT", "1"},
                                    {"AREA_KEY", "W1"}}) &&
                 cadbench::api_insert("DOC_DATASET", {{"DOC_KEY", "D" + k}, {"REVISION", "A"}, {"DSET_KEY", "S" + k},
                                        {"DSET_REVISION", "1"}}) &&
                 fs::copy_file(source, area_folder() + "/" + name, fs::copy_options::overwrite_existing, ec);
        };
        // The top assembly is number 0 and the parts are 1 to 500, so links can be built from the
        // numbers alone. In all, 501 objects with five rows and 500 parts with two links make
        // 3,505 rows.
        object(0, p + "top.tca", "2");
        for (int i = 1; i <= kParts; ++i) {
            object(i, part(p, i), "1");
            const std::string parent = p + "0", child = p + std::to_string(i);
            ok = ok &&
                 cadbench::api_insert("DOC_PS", {{"DOC_KEY", "D" + parent}, {"REVISION", "A"}, {"DOC_KEY1", "D" + child},
                                   {"REVISION1", "A"}}) &&
                 cadbench::api_insert("ITEM_PS_DEF", {{"PARENT_ITEM", "I" + parent}, {"PARENT_REVISION", "A"},
                                        {"CHILD_ITEM", "I" + child}, {"FIND_NO", std::to_string(i)},
                                        {"QUANTITY", "1"}, {"DATE_EFF_THRU", "FOREVER"}});
        }
        // syncfs accepts any descriptor on the file system, so the folder's own will do. It comes
        // before the commit, so the rows are not committed until their files have reached the
        // disk.
        const int folder = ::open(area_folder().c_str(), O_RDONLY | O_DIRECTORY);
        ok = ok && folder >= 0 && ::syncfs(folder) == 0;
        if (folder >= 0)
            ::close(folder);
        // The commit is attempted only if every insert, every copy and the sync succeeded.
        if (!ok || !cadbench::api_commit()) {
            state.SkipWithError("insert failed");
            return;
        }
    }
}

void BM_SqliteCadSaveNew(benchmark::State &s) { save(s, false, false); }
void BM_SqliteCadSaveNew_Ref(benchmark::State &s) { save_ref(s, false); }
void BM_SqliteCadResave(benchmark::State &s) { save(s, false, true); }
void BM_PgCadSaveNew(benchmark::State &s) { save(s, true, false); }
void BM_PgCadSaveNew_Ref(benchmark::State &s) { save_ref(s, true); }
void BM_PgCadResave(benchmark::State &s) { save(s, true, true); }
// One run each: the objects of a save are new only once.
BENCHMARK(BM_SqliteCadSaveNew)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteCadSaveNew_Ref)->Unit(benchmark::kMillisecond)->Iterations(1);
// Registered after the new save of its engine, because benchmarks run in the order of registration
// and this one needs what that save left behind.
BENCHMARK(BM_SqliteCadResave)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgCadSaveNew)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgCadSaveNew_Ref)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgCadResave)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Defines main(). Benchmarks register themselves during static initialisation, so other bench
// files linked into the same program need no main() of their own, and a second one would clash.
BENCHMARK_MAIN();
