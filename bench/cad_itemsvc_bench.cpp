// bench/cad_itemsvc_bench.cpp - the CAD bridge's item services (loaded with
// dlopen as an add-in loads it) against the same rows written directly
// through the API library.
//
//   BM_<Engine>CadGenDocTree       CAD_GenDocTree of a 3-level structure of
//                                  1,000 items (1 + 9 + 90 + 900).
//   BM_<Engine>CadGenDocTree_Ref   the same documents, datasets and links
//                                  inserted with PRL_InsertObj, each item's
//                                  rows committed on their own, as every
//                                  level of the generation commits.
//                                                          Target: at most 2x.
//   BM_<Engine>CadCopyItem         CAD_CopyItemDocDataset of an item with 20
//                                  documents of two 1 MiB datasets each.
//   BM_<Engine>CadCopyItem_Ref     the same rows inserted in one transaction
//                                  and the 40 files copied plainly, made
//                                  durable before the commit as the copy's
//                                  are.
//                                                          Target: at most 2x.
// Each run makes new objects (the generated-document list is process-wide,
// so each engine's run walks a structure of its own). PostgreSQL when PGHOST
// or PGPORT names a server (scripts/bench.sh starts a private cluster).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_sync.h"
#include "bench/cad_bench_world.h"

namespace {

namespace fs = std::filesystem;
using cadbench::Row;

// Seeding, the reference copy and the reference's clean-up all count with this, so the rows, the
// files and the deletions stay in step. At two datasets a document it gives 20 * 2 = 40 files a
// copy.
constexpr int kDocs = 20;
// 1 << 20 is 1,048,576 bytes, so one pass of a copy moves 40 MiB, and seeding writes 80 MiB for
// its two prefixes.
constexpr std::size_t kFileBytes = 1 << 20;

using cadbench::seed_row;

// VPDM_DIR is set while the fixture is made, so call this only from the seeding or after
// session(); before that the variable may be unset, and a std::string cannot be built from null.
std::string area_folder() { return std::string(std::getenv("VPDM_DIR")) + "/w1"; }

// Seeded rows go straight into the tables, so the open end of the effectivity is given as the
// stored number; kNewDoc hands the API library the word FOREVER instead.
const Row kEffective{{"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}, {"CREATE_DATE", "20000101"},
                     {"UPDATE_DATE", "20000101"}};

// Map insert leaves existing keys alone, so a value in r wins over the same name in more. Because
// r is taken by value, the shared constants stay unchanged.
Row with(Row r, const Row &more)
{
    r.insert(more.begin(), more.end());
    return r;
}

// An item tree under prefix: T, its 9 children, 10 under each, 10 under each.
bool item_tree(const std::string &prefix)
{
    // Writes 1 + 9 + 90 + 900 = 1,000 items and 999 links. Under "S" the keys run "ST", "S0" to
    // "S8", "S0-0" to "S8-9" and "S0-0-0" to "S8-9-9"; gen_doc_tree_ref builds the same keys
    // again, so the two must change together.
    bool ok = true;
    // After the first failure ok stays false and the remaining calls write nothing, though the
    // loops run to their end.
    auto item = [&](const std::string &key) {
        ok = ok && seed_row("ITEM", with({{"ITEM_KEY", key}, {"REVISION", "A"}, {"ITEM_NAME", key}, {"STATUS", "0"}},
                                    kEffective));
    };
    // Positions 0 to 9 become find numbers 10 to 100, so siblings under one parent never share
    // one.
    auto link = [&](const std::string &parent, const std::string &child, int position) {
        ok = ok && seed_row("ITEM_PS_DEF", with({{"PARENT_ITEM", parent}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", child},
                                            {"FIND_NO", std::to_string(10 * (position + 1))}, {"QUANTITY", "1"}, {"AS_REQUIRED", "0"}},
                                           kEffective));
    };
    const std::string top = prefix + "T";
    item(top);
    for (int a = 0; a < 9; ++a) {
        const std::string ka = prefix + std::to_string(a);
        item(ka);
        link(top, ka, a);
        for (int b = 0; b < 10; ++b) {
            const std::string kb = ka + "-" + std::to_string(b);
            item(kb);
            link(ka, kb, b);
            for (int c = 0; c < 10; ++c) {
                // For a = 0, b = 3, c = 7 this is "S0-3-7", linked under "S0-3" at find number 80.
                const std::string kc = kb + "-" + std::to_string(c);
                item(kc);
                link(kb, kc, c);
            }
        }
    }
    return ok;
}

// The source item of the copies under prefix: 20 documents, two datasets each.
bool copy_source(const std::string &prefix)
{
    // For prefix "S" the item is "SSRC", its documents "SD0" to "SD19" and their datasets "SD0S0"
    // to "SD19S1". Only rows are written here; seed() writes the files.
    const std::string item = prefix + "SRC";
    bool ok = seed_row("ITEM", with({{"ITEM_KEY", item}, {"REVISION", "A"}, {"ITEM_NAME", item}, {"STATUS", "0"}},
                               kEffective));
    for (int d = 0; ok && d < kDocs; ++d) {
        const std::string doc = prefix + "D" + std::to_string(d);
        ok = seed_row("DOC", with({{"DOC_KEY", doc}, {"REVISION", "A"}, {"DOC_NAME", doc}, {"STATUS", "0"},
                              {"APP_FORMAT_TYPE", "1"}},
                             kEffective)) &&
             seed_row("ITEM_DOC", {{"ITEM_KEY", item}, {"ITEM_REVISION", "A"}, {"DOC_KEY", doc}, {"DOC_REVISION", "A"}});
        for (int s = 0; ok && s < 2; ++s) {
            const std::string dset = doc + "S" + std::to_string(s);
            // DSET_NAME is the plain file name in W1's folder, such as "SD3S1.tcp". seed() and
            // copy_item_ref put the same name together on their own, so a change here must be made
            // there too.
            ok = seed_row("DATASET", with({{"DSET_KEY", dset}, {"REVISION", "1"}, {"DSET_NAME", dset + ".tcp"},
                                      {"FORMAT", "1"}, {"AREA_KEY", "W1"}},
                                     kEffective)) &&
                 seed_row("DOC_DATASET",
                     {{"DOC_KEY", doc}, {"REVISION", "A"}, {"DSET_KEY", dset}, {"DSET_REVISION", "1"}});
        }
    }
    return ok;
}

// Runs inside generate_base, after the common base rows and before the commit, so a false return
// leaves the database uncommitted. The engine flag is ignored: each database gets both prefixes.
bool seed(bool)
{
    bool ok = true;
    // exec stands before ok here, so each row is tried even after a failure and each error is
    // printed; the later steps stop at the first one.
    for (const std::string &r : objtest::base_class_rows({"ITEM", "ITEM_DOC", "ITEM_PS_DEF", "ITEM_PROJECT",
                                                          "DOC_PROJECT", "AREA", "AREA_NETNODE", "NETNODE", "EO",
                                                          "DOC_DOC", "CHECK_DOC"}))
        ok = cadbench::exec(r) && ok;
    // Changes a catalogue row of class DOC, which generate_base has inserted by now; the base does
    // the like for the FORMAT of DATASET.
    ok = ok && cadbench::exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'APP_FORMAT_TYPE' WHERE CLASS_ID = 'DOC' "
                              "AND ATTR_NAME = 'APP_FORMAT_TYPE'");
    // seed_row replaces ZZ_ID and DB_ZZ_ID with its own, so rows from several data files cannot
    // clash on their ids.
    for (auto &r : objtest::read_dat("zz_mask.dat"))
        ok = ok && seed_row("ZZ_MASK", {r.begin(), r.end()});
    for (auto &r : objtest::read_dat("zz_mask_serv.dat"))
        ok = ok && cadbench::exec(objtest::insert_of("ZZ_MASK_SERV", r));
    for (auto &r : objtest::read_dat("ident_links.dat"))
        ok = ok && seed_row("IDENT_LINKS", {r.begin(), r.end()});
    // generate_base has already written VERSION and BUILD with this program's own values; taking
    // them from the data file as well would give two rows for each.
    for (auto &r : objtest::read_dat("sys_config.dat"))
        if (r["PREF_NAME"] != "VERSION" && r["PREF_NAME"] != "BUILD")
            ok = ok && seed_row("SYS_CONFIG", {r.begin(), r.end()});
    // The complement of generate_base's filter: UNCH_DATE is in already, the other types follow
    // here.
    for (auto &r : objtest::read_dat("zz_udcdtype.dat"))
        if (r["TYPE_NAME"] != "UNCH_DATE")
            ok = ok && cadbench::exec(objtest::insert_of("ZZ_UDCDTYPE", r));
    // Ties area W1 to the real folder on node HOSTA, the node that session() names, so that
    // datasets with AREA_KEY W1 and the files written below meet.
    ok = ok && seed_row("NETNODE", {{"NETNODE_KEY", "HOSTA"}, {"NETNODE_NAME", "host a"}}) &&
         seed_row("AREA", {{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", area_folder()},
                      {"IS_REL_AREA", "0"}}) &&
         seed_row("BASE_CONFIG", {{"PROJECT_ID", "*"}, {"USER_NAME", "*"}, {"CLASS_ID", " "},
                             {"PREF_NAME", "WORKING_AREA"}, {"PREF_VALUE", "W1"}});
    for (const char *prefix : {"S", "Q"})
        ok = ok && item_tree(prefix) && copy_source(prefix);
    // The folder must exist before the streams open, as std::ofstream creates files but no
    // directories. Seeding a further database opens the same names again and truncates them, so
    // the files do not pile up.
    fs::create_directories(area_folder());
    const std::string bytes(kFileBytes, 'x');
    for (const char *prefix : {"S", "Q"})
        for (int d = 0; d < kDocs; ++d)
            for (int s = 0; s < 2; ++s)
                std::ofstream(area_folder() + "/" + prefix + "D" + std::to_string(d) + "S" + std::to_string(s) +
                              ".tcp")
                    << bytes;
    return ok;
}

// Seeds through seed() on top of the common base. Making the fixture also sets VPDM_DIR, on which
// area_folder() depends.
benchdb::Databases &world() { return cadbench::fixture("caditemsvc", seed); }

// Each benchmark calls this before its timed loop, which keeps seeding, connecting and logging in
// off the clock. While the engine stays the same, the open bridge session is reused; on false the
// caller must return without running.
bool session(benchmark::State &state, bool pg)
{
    setenv("VPDM_NETNODE", "HOSTA", 1);
    return cadbench::bridge_session(state, world(), pg);
}



// What the reference documents have in common, in the form the API library is given it.
const Row kNewDoc{{"STATUS", "0"}, {"APP_FORMAT_TYPE", "1"}, {"DATE_EFF_THRU", "FOREVER"}};

void gen_doc_tree(benchmark::State &state, bool pg)
{
    using GenDocTree = Status (*)(const char *, const char *, const char *, const char *, const char *, const char *,
                                  const char *, const char *, int32_t, const char *, const char *, const char *,
                                  const char *);
    // Looked up once per process. It is null when the bridge did not load, but session() returns
    // false in that case, before the pointer is called.
    static const auto gen = cadbench::bridge_fn<GenDocTree>("CAD_GenDocTree");
    if (!session(state, pg))
        return;
    // "QT" on PostgreSQL and "ST" on SQLite, the tops of the two trees that item_tree seeded.
    const std::string top = std::string(pg ? "Q" : "S") + "T";
    for (auto _ : state)
        if (gen(top.c_str(), "A", top.c_str(), nullptr, nullptr, "1", "W1", "P1", 0, "1", "2", "prt", "asm") != 1) {
            state.SkipWithError("CAD_GenDocTree failed");
            return;
        }
}

void gen_doc_tree_ref(benchmark::State &state, bool pg)
{
    if (!session(state, pg))
        return;
    // Makes document keys such as "RSD0" and dataset keys such as "RSS0", apart from the seeded
    // "SD0" and "SD0S0". The items themselves are the seeded ones.
    const std::string p = pg ? "RQ" : "RS";
    for (auto _ : state) {
        bool ok = true;
        // Starts at 0 in each pass, so a second pass would make the same keys again; the
        // registration below therefore asks for a single iteration.
        int n = 0;
        // Inserts one item's document, dataset and links, then commits them. Numbers follow the
        // depth-first walk: "ST" gets 0, "S0" 1, "S0-0" 2 and, after the 111 items under and
        // including "S0", "S1" gets 112. The && chain skips the commit when an insert fails. The
        // document key is returned for the children's DOC_PS rows, so a parent must be made before
        // its children.
        auto make = [&](const std::string &item, const std::string &parent_doc, bool assembly) {
            const std::string doc = p + "D" + std::to_string(n), dset = p + "S" + std::to_string(n);
            ++n;
            ok = ok &&
                 cadbench::api_insert("DOC", with({{"DOC_KEY", doc}, {"REVISION", "A"}, {"DOC_NAME", item + (assembly ? ".asm" : ".prt")}},
                                    kNewDoc)) &&
                 cadbench::api_insert("DATASET", {{"DSET_KEY", dset}, {"REVISION", "1"}, {"DSET_NAME", item + ".prt"},
                                    {"FORMAT", "1"}, {"AREA_KEY", "W1"}}) &&
                 cadbench::api_insert("ITEM_DOC", {{"ITEM_KEY", item}, {"ITEM_REVISION", "A"}, {"DOC_KEY", doc},
                                     {"DOC_REVISION", "A"}}) &&
                 cadbench::api_insert("DOC_DATASET", {{"DOC_KEY", doc}, {"REVISION", "A"}, {"DSET_KEY", dset},
                                        {"DSET_REVISION", "1"}}) &&
                 (parent_doc.empty() || cadbench::api_insert("DOC_PS", {{"DOC_KEY", parent_doc}, {"REVISION", "A"},
                                                          {"DOC_KEY1", doc}, {"REVISION1", "A"}})) &&
                 cadbench::api_commit();
            return doc;
        };
        const std::string s = pg ? "Q" : "S";
        const std::string top = make(s + "T", "", true);
        for (int a = 0; a < 9; ++a) {
            const std::string da = make(s + std::to_string(a), top, true);
            for (int b = 0; b < 10; ++b) {
                const std::string db = make(s + std::to_string(a) + "-" + std::to_string(b), da, true);
                for (int c = 0; c < 10; ++c)
                    make(s + std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c), db, false);
            }
        }
        // One check after the walk is enough, since make() inserts nothing more once ok is false.
        if (!ok) {
            state.SkipWithError("insert failed");
            return;
        }
    }
}

void copy_item(benchmark::State &state, bool pg)
{
    static const auto copy = cadbench::bridge_fn<Status (*)(char *, char *, char *, char *)>("CAD_CopyItemDocDataset");
    if (!session(state, pg))
        return;
    for (auto _ : state) {
        // The bridge takes writable char pointers, hence local arrays rather than literals; they
        // are set afresh in each pass because the call may write to them.
        char key[257], revision[10], new_key[257] = "", new_revision[10] = "";
        std::snprintf(key, sizeof key, "%sSRC", pg ? "Q" : "S");
        std::strcpy(revision, "A");
        if (copy(key, revision, new_key, new_revision) != 1) {
            state.SkipWithError("CAD_CopyItemDocDataset failed");
            return;
        }
        // Clearing away the copied files is not part of the measured work. The new rows stay in
        // the database.
        state.PauseTiming();
        // Names are gathered first and removed afterwards, because it is unspecified whether a
        // directory iterator notices entries deleted during the walk.
        std::vector<fs::path> made;
        // rfind with position 0 is a prefix test: it relies on the copied files being named after
        // the new item key. That key must not begin a seeded name such as "SD0S0.tcp", or the
        // sources of the next pass would go too.
        for (const auto &e : fs::directory_iterator(area_folder()))
            if (e.path().filename().string().rfind(new_key, 0) == 0)
                made.push_back(e.path());
        for (const fs::path &f : made)
            fs::remove(f);
        state.ResumeTiming();
    }
}

void copy_item_ref(benchmark::State &state, bool pg)
{
    if (!session(state, pg))
        return;
    const std::string s = pg ? "Q" : "S";
    // Lives outside the loop so that each pass gets an item of its own: "RS0", "RS1", "RS2" on
    // SQLite.
    int run = 0;
    for (auto _ : state) {
        const std::string item = "R" + s + std::to_string(run++);
        // STRING2 and STRING3 record the key and revision of the source item, here "SSRC" and "A".
        // kNewDoc is not used, as it would add the document's APP_FORMAT_TYPE to an item.
        bool ok = cadbench::api_insert("ITEM", with({{"ITEM_KEY", item}, {"REVISION", "A"}, {"ITEM_NAME", item}, {"STATUS", "0"},
                                       {"STRING2", s + "SRC"}, {"STRING3", "A"}},
                                      {{"DATE_EFF_THRU", "FOREVER"}}));
        for (int d = 0; ok && d < kDocs; ++d) {
            const std::string doc = item + "D" + std::to_string(d);
            ok = cadbench::api_insert("DOC", with({{"DOC_KEY", doc}, {"REVISION", "A"}, {"DOC_NAME", item}}, kNewDoc)) &&
                 cadbench::api_insert("ITEM_DOC", {{"ITEM_KEY", item}, {"ITEM_REVISION", "A"}, {"DOC_KEY", doc},
                                     {"DOC_REVISION", "A"}});
            for (int k = 0; ok && k < 2; ++k) {
                // In the first SQLite pass, d = 3 and k = 1 copy "SD3S1.tcp" to "RS0D3S1.tcp".
                const std::string dset = doc + "S" + std::to_string(k);
                const std::string source = area_folder() + "/" + s + "D" + std::to_string(d) + "S" +
                                           std::to_string(k) + ".tcp";
                std::error_code ec;
                // With the error code overload a failed copy returns false, which skips the rows
                // of that dataset and ends both loops. Overwriting lets a file left under the same
                // name be replaced instead of failing the copy.
                ok = fs::copy_file(source, area_folder() + "/" + dset + ".tcp", fs::copy_options::overwrite_existing,
                                   ec) &&
                     cadbench::api_insert("DATASET", {{"DSET_KEY", dset}, {"REVISION", "1"}, {"DSET_NAME", dset + ".tcp"},
                                        {"FORMAT", "1"}, {"AREA_KEY", "W1"}}) &&
                     cadbench::api_insert("DOC_DATASET",
                            {{"DOC_KEY", doc}, {"REVISION", "A"}, {"DSET_KEY", dset}, {"DSET_REVISION", "1"}});
            }
        }
        // The order matters: the files reach the disk before the rows that name them are
        // committed. One sync covers the 40 files, and it flushes whatever else is pending on that
        // file system too. A failure earlier in the chain means no commit.
        if (!ok || !benchsync::durable(area_folder()) || !cadbench::api_commit()) {
            state.SkipWithError("insert failed");
            return;
        }
        // Untimed as in copy_item, but the names are known here, so no folder scan is needed.
        state.PauseTiming();
        for (int d = 0; d < kDocs; ++d)
            for (int k = 0; k < 2; ++k)
                fs::remove(area_folder() + "/" + item + "D" + std::to_string(d) + "S" + std::to_string(k) + ".tcp");
        state.ResumeTiming();
    }
}

// The flag picks the engine and with it the prefix: false is SQLite and "S", true is PostgreSQL
// and "Q".
void BM_SqliteCadGenDocTree(benchmark::State &s) { gen_doc_tree(s, false); }
void BM_SqliteCadGenDocTree_Ref(benchmark::State &s) { gen_doc_tree_ref(s, false); }
void BM_SqliteCadCopyItem(benchmark::State &s) { copy_item(s, false); }
void BM_SqliteCadCopyItem_Ref(benchmark::State &s) { copy_item_ref(s, false); }
void BM_PgCadGenDocTree(benchmark::State &s) { gen_doc_tree(s, true); }
void BM_PgCadGenDocTree_Ref(benchmark::State &s) { gen_doc_tree_ref(s, true); }
void BM_PgCadCopyItem(benchmark::State &s) { copy_item(s, true); }
void BM_PgCadCopyItem_Ref(benchmark::State &s) { copy_item_ref(s, true); }
// One generation each: a second run of the same tree only links.
BENCHMARK(BM_SqliteCadGenDocTree)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteCadGenDocTree_Ref)->Unit(benchmark::kMillisecond)->Iterations(1);
// Repeating is possible here because each pass makes a new item; the reported time is the mean of
// the three.
BENCHMARK(BM_SqliteCadCopyItem)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteCadCopyItem_Ref)->Unit(benchmark::kMillisecond)->Iterations(3);
// The PostgreSQL runs follow the SQLite ones as a block, so in registration order the bridge
// changes engine just once. Without a PostgreSQL database they are skipped with an error by
// use_engine.
BENCHMARK(BM_PgCadGenDocTree)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgCadGenDocTree_Ref)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgCadCopyItem)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PgCadCopyItem_Ref)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
