// bench/cad_vault_bench.cpp - check-out into the CAD session and check-in
// through the CAD bridge (libcadbridge.so, loaded with dlopen as a CAD add-in
// loads it) against the API library's vault operations called directly.
//
//   BM_<Engine>CadCheckOutIn      CAD_CheckOut (session_map 1: the files in
//                                 the session directory, the map file) of
//                                 100 released documents with one dataset of
//                                 1 MiB each, then CAD_CheckIn of each file.
//   BM_<Engine>CadCheckOutIn_Ref  PRL_CheckOut of each document,
//                                 PRL_FileGetLocal of its new dataset into
//                                 the session directory and PRL_CheckIn.
//                                                  Target: at most 1.3x.
// The release area is served by an in-process vault server; W1 is the work
// area on this node. Both run in the same session, one after the other,
// each check-out taking the revision the last check-in released.
// PostgreSQL when PGHOST or PGPORT names a server (scripts/bench.sh).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "bench/cad_bench_world.h"
#include "vaultsvc/vs_server.h"

namespace {

constexpr int kDocs = 100;
constexpr std::size_t kFileBytes = 1u << 20;

std::string key_of(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%03d", i);
    return buf;
}
std::string file_of(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "k%03d.tcp", i);
    return buf;
}

// The vault server and its release area, made before the databases.
struct Vault {
    std::string root = benchdb::scratch_folder("cadvault-srv");
    std::unique_ptr<VsServer> server;
    bool ok = false;
    Vault()
    {
        std::filesystem::create_directories(root + "/rel");
        VsSettings vs;
        vs.password = "Torv";
        vs.port = 0;
        vs.protocol = 0;
        vs.roots = {root};
        vs.sync_writes = false;
        std::string error;
        vs_resolve_settings(&vs, &error);
        server = std::make_unique<VsServer>(vs);
        ok = server->start(&error) == 0;
        const std::string file(kFileBytes, 'x');
        for (int i = 0; i < kDocs; ++i)
            std::ofstream(root + "/rel/" + file_of(i) + ".1", std::ios::binary) << file;
    }
    ~Vault()
    {
        if (server)
            server->stop();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Vault &vault()
{
    static Vault v;
    return v;
}

bool seed(bool)
{
    int id = 5000;
    auto put = [&](const char *table, std::map<std::string, std::string> values) {
        values["ZZ_ID"] = std::to_string(++id);
        values["DB_ZZ_ID"] = "1";
        return cadbench::exec(benchworld::row(table, values));
    };
    const std::string work = std::string(std::getenv("VPDM_DIR")) + "/w1";
    std::filesystem::create_directories(work);
    bool ok = cadbench::seed_vault_base(vault().root + "/rel/", work,
                                        vault().server ? vault().server->bound_port() : 0);
    for (int i = 0; i < kDocs; ++i) {
        const std::string key = key_of(i), dset = "D" + key;
        ok = ok && put("DOC", {{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", key}, {"STATUS", "7"}, {"DOC_TYPE", "0"},
                    {"APP_FORMAT_TYPE", "1"}, {"CREATE_DATE", "20200101"}, {"DATE_APPROVAL", "20200102"},
                    {"DATE_EFF_FROM", "20200102"}, {"DATE_EFF_THRU", "2147483647"}});
        ok = ok && put("DATASET", {{"DSET_KEY", dset}, {"REVISION", "001"}, {"DSET_NAME", file_of(i)}, {"FORMAT", "1"},
                        {"AREA_KEY", "VREL"}, {"PROJECT_ID", "P1"}});
        ok = ok && put("DOC_DATASET", {{"DOC_KEY", key}, {"REVISION", "A"}, {"DSET_KEY", dset}, {"DSET_REVISION", "001"}});
    }
    std::ofstream(std::string(std::getenv("VPDM_DIR")) + "/vault.password") << "Torv\n";
    std::filesystem::permissions(std::string(std::getenv("VPDM_DIR")) + "/vault.password",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return ok;
}

benchdb::Databases &world()
{
    (void)vault();
    return cadbench::fixture("cadvault", seed);
}

// The released revision of every document, by engine: each check-in
// releases the next letter.
std::map<bool, char> g_revision{{false, 'A'}, {true, 'A'}};

bool session(benchmark::State &state, bool pg)
{
    static const auto connect = cadbench::bridge_fn<Status (*)(const char *, const char *, const char *,
                                                               const char *, int32_t, short, const char *)>(
        "CAD_Connect");
    static const auto disconnect = cadbench::bridge_fn<void (*)()>("CAD_Disconnect");
    if (!vault().ok) {
        state.SkipWithError("no vault server");
        return false;
    }
    disconnect();
    if (!cadbench::use_engine(state, world(), pg))
        return false;
    setenv("VPDM_NETNODE", "HOSTA", 1);
    setenv("VPDM_WRK_DIR", world().folder.c_str(), 1);
    if (connect("ann", "annpw", "P1", "TC", 0, 0, "bench") != 1) {
        state.SkipWithError("CAD_Connect failed");
        return false;
    }
    return true;
}

void bridge(benchmark::State &state, bool pg)
{
    static const auto check_out =
        cadbench::bridge_fn<Status (*)(const char *, const char *, const char *, short)>("CAD_CheckOut");
    static const auto check_in = cadbench::bridge_fn<Status (*)(const char *, const char *)>("CAD_CheckIn");
    if (!session(state, pg))
        return;
    for (auto _ : state) {
        const std::string revision(1, g_revision[pg]);
        for (int i = 0; i < kDocs; ++i)
            if (check_out("TC", key_of(i).c_str(), revision.c_str(), 1) != 1) {
                state.SkipWithError("CAD_CheckOut failed");
                return;
            }
        for (int i = 0; i < kDocs; ++i)
            if (check_in("TC", file_of(i).c_str()) != 1) {
                state.SkipWithError("CAD_CheckIn failed");
                return;
            }
        ++g_revision[pg];
    }
}

// A document revision's rows (a registered result of class DOC), and the
// first row's attribute.
struct Rows {
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    ~Rows()
    {
        static const auto close = cadbench::api_fn<void (*)(ApiQueryHandle *)>("PRL_QueryClose");
        close(&q);
    }
    int get(const std::vector<std::pair<const char *, std::string>> &values)
    {
        static const auto add =
            cadbench::api_fn<int (*)(ApiDescrHandle *, const char *, const char *)>("PRL_DescrAddAttr");
        static const auto objects =
            cadbench::api_fn<int (*)(ApiDescrHandle, ApiQueryHandle *, ApiDescrHandle *)>("PRL_get_objects");
        static const auto free_d = cadbench::api_fn<void (*)(ApiDescrHandle *)>("PRL_DescrFree");
        ApiDescrHandle d = nullptr;
        for (const auto &[name, value] : values)
            add(&d, name, value.c_str());
        const int rc = objects(d, &q, &first);
        free_d(&d);
        return rc;
    }
    std::string text(const char *name) const
    {
        static const auto attr =
            cadbench::api_fn<int (*)(ApiDescrHandle, const char *, char *, short, short *)>("PRL_DescrGetAttr");
        char buf[257] = "";
        short needed = 0;
        attr(first, name, buf, sizeof buf, &needed);
        std::string s = buf;
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
};

void direct(benchmark::State &state, bool pg)
{
    static const auto create = cadbench::api_fn<int (*)(QBLSelectSet **)>("PRL_CreateQBLSelectSet");
    static const auto table = cadbench::api_fn<int (*)(QBLSelectSet *, const char *)>("Set_Slct_tableNameStr");
    static const auto free_set = cadbench::api_fn<void (*)(QBLSelectSet **)>("PRL_FreeQBLSelectSet");
    static const auto check_out =
        cadbench::api_fn<int (*)(QBLSelectSet *, ApiQueryHandle, short)>("PRL_CheckOut");
    static const auto check_in = cadbench::api_fn<int (*)(QBLSelectSet *, ApiQueryHandle, short)>("PRL_CheckIn");
    static const auto get_local =
        cadbench::api_fn<int (*)(const char *, ApiDescrHandle, short)>("PRL_FileGetLocal");
    if (!session(state, pg))
        return;
    const std::string folder = world().folder + "/direct";
    std::filesystem::create_directories(folder);
    QBLSelectSet *sel = nullptr;
    if (create(&sel) != 1 || table(sel, "DOC") != 1) {
        state.SkipWithError("no select set");
        return;
    }
    for (auto _ : state) {
        const std::string revision(1, g_revision[pg]), next(1, static_cast<char>(g_revision[pg] + 1));
        for (int i = 0; i < kDocs; ++i) {
            Rows doc, link, dset;
            if (doc.get({{"QUERY_CLASS", "DOC"}, {"DOC_KEY", key_of(i)}, {"REVISION", revision}}) != 1 ||
                check_out(sel, doc.q, 1) != 1 ||
                link.get({{"QUERY_CLASS", "DOC_DATASET"}, {"DOC_KEY", key_of(i)}, {"REVISION", next}}) != 1 ||
                dset.get({{"QUERY_CLASS", "DATASET"}, {"DSET_KEY", link.text("DSET_KEY")},
                          {"REVISION", link.text("DSET_REVISION")}}) != 1 ||
                get_local((folder + "/" + file_of(i)).c_str(), dset.first, 1) != 1) {
                state.SkipWithError("check-out failed");
                free_set(&sel);
                return;
            }
        }
        for (int i = 0; i < kDocs; ++i) {
            Rows doc;
            if (doc.get({{"QUERY_CLASS", "DOC"}, {"DOC_KEY", key_of(i)}, {"REVISION", next}}) != 1 ||
                check_in(sel, doc.q, 1) != 1) {
                state.SkipWithError("check-in failed");
                free_set(&sel);
                return;
            }
        }
        ++g_revision[pg];
    }
    free_set(&sel);
}

void BM_SqliteCadCheckOutIn(benchmark::State &s) { bridge(s, false); }
void BM_SqliteCadCheckOutIn_Ref(benchmark::State &s) { direct(s, false); }
void BM_PgCadCheckOutIn(benchmark::State &s) { bridge(s, true); }
void BM_PgCadCheckOutIn_Ref(benchmark::State &s) { direct(s, true); }
BENCHMARK(BM_SqliteCadCheckOutIn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteCadCheckOutIn_Ref)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PgCadCheckOutIn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PgCadCheckOutIn_Ref)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

