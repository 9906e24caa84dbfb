// bench/cad_bench_world.h - what the CAD bridge's benchmarks share: the
// bridge loaded with dlopen as a CAD add-in loads it (and through it the API
// library), and a database per engine with the session classes, the user
// "ann" (password "annpw") in project P1, the classes of the look-ups and the
// formats of the test CAD system "TC"; the installation folder holds the
// saved connection and "CAD_TC.ini".
#pragma once

// The display hooks are the shared code's in this program (core/mess.h).
#ifndef VPDMAPI_INTERNAL_BUILD
#define VPDMAPI_INTERNAL_BUILD
#endif

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "bench/bench_db.h"
#include "bench/bench_world.h"
#include "cadbridge/cadbridge.h"
#include "core/keyfile.h"
#include "core/prodinfo.h"
#include "db/prl_session.h"
#include "db/schema_create.h"
#include "db/session.h"

namespace cadbench {

// A function of the bridge or of the API library it loaded.
inline void *library(bool api)
{
    static void *lib = dlopen(CADBRIDGE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    static void *vpdmapi = lib ? dlopen(VPDMAPI_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD) : nullptr;
    return api ? vpdmapi : lib;
}
template <class F> F bridge_fn(const char *name)
{
    void *l = library(false);
    return l ? reinterpret_cast<F>(dlsym(l, name)) : nullptr;
}
template <class F> F api_fn(const char *name)
{
    void *l = library(true);
    return l ? reinterpret_cast<F>(dlsym(l, name)) : nullptr;
}

inline bool exec(const std::string &text)
{
    const int rc = esql_execute_immediate(text.c_str());
    if (rc == 0)
        return true;
    std::fprintf(stderr, "%s: %d %s\n", text.c_str(), rc, esql_ca()->sqlerrm);
    return false;
}

// The base of every CAD benchmark database; seed adds the benchmark's rows.
inline bool generate_base(bool pg, const std::function<bool(bool)> &seed)
{
    if (SCHEMA_CreateAll(1) != RC_OK)
        return false;
    bool ok = true;
    const auto base = objtest::base_class_rows(
        {"USERS", "USER_PROJECT", "PROJECT", "BASE_CONFIG", "DATASET", "DOC", "DOC_PS", "DOC_DATASET"});
    for (const std::string &r : base)
        ok = exec(r) && ok;
    ok = ok && exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'DSET_FORMAT' WHERE CLASS_ID = 'DATASET' "
                    "AND ATTR_NAME = 'FORMAT'");
    for (auto &r : objtest::read_dat("../demo/cad_tc/zz_udcdtype.dat"))
        ok = ok && exec(objtest::insert_of("ZZ_UDCDTYPE", r));
    for (auto &r : objtest::read_dat("zz_udcdtype.dat"))
        if (r["TYPE_NAME"] == "UNCH_DATE")
            ok = ok && exec(objtest::insert_of("ZZ_UDCDTYPE", r));
    std::string stored;
    ok = ok && prl_sess_stored_form("ann", "annpw", stored) == RC_OK;
    std::string quoted;
    for (char c : stored)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    ok = ok &&
        exec(benchworld::row("USERS", {{"ZZ_ID", "977"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "ann"}, {"MAX_TYPE", "3"},
                                       {"PASSWORD", quoted}})) &&
        exec(benchworld::row("PROJECT", {{"ZZ_ID", "978"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P1"}})) &&
        exec(benchworld::row("USER_PROJECT", {{"ZZ_ID", "979"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "ann"},
                                              {"PROJECT_ID", "P1"}, {"USER_TYPE", "3"}})) &&
        exec(benchworld::row("SYS_CONFIG", {{"ZZ_ID", "980"}, {"DB_ZZ_ID", "1"}, {"PREF_NAME", "VERSION"},
                                            {"PREF_VALUE", get_product_version()}})) &&
        exec(benchworld::row("SYS_CONFIG", {{"ZZ_ID", "981"}, {"DB_ZZ_ID", "1"}, {"PREF_NAME", "BUILD"},
                                            {"PREF_VALUE", get_product_build_no()}}));
    ok = ok && (!seed || seed(pg));
    FSQL_SetTransState(TRANS_CHANGES);
    return ok && trans_commit() == RC_OK;
}

// The program's databases under the stem, seeded by seed(pg) after the base.
inline benchdb::Databases &fixture(const char *stem, const std::function<bool(bool)> &seed = {})
{
    return benchdb::databases([stem, seed](benchdb::Databases &x) {
        benchdb::start(x, stem);
        benchworld::start_session(x.folder);
        setenv("VPDM_SOURCE_DIR", VPDM_BENCH_SOURCE_DIR, 1);
        setenv("VPDM_MESSAGES", VPDM_BENCH_SOURCE_DIR "/data/messages", 1);
        setenv("VPDM_HEADLESS", "1", 1);
        setenv("VPDM_DIR", x.folder.c_str(), 1);
        if (std::getenv("VPDM_KEY_FILE") == nullptr)
            setenv("VPDM_KEY_FILE", (x.folder + "/bench.key").c_str(), 1);
        (void)keyfile_create();
        std::ofstream(x.folder + "/CAD_TC.ini") << "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\nCAD_FORMAT_NAME=TCF\n";
        benchdb::make_engines(x, stem, [seed](bool pg) { return generate_base(pg, seed); });
    });
}

// The saved connection names the engine's database; the SQL layer of this
// program lets go of it, so that only the API library holds a connection.
inline bool use_engine(benchmark::State &state, benchdb::Databases &d, bool pg)
{
    if (library(false) == nullptr || library(true) == nullptr || !(pg ? d.pg_ok : d.sqlite_ok)) {
        state.SkipWithError("no bridge or no database");
        return false;
    }
    if (!d.connected.empty()) {
        (void)trans_disconnect();
        d.connected.clear();
    }
    return save_db_connection((pg ? d.pg_name : d.sqlite_name).c_str()) == RC_OK;
}

// Connected and logged in through the bridge as "ann" in P1 for the CAD
// system vendor ("TC" unless told), as an add-in works; a change of engine
// disconnects first.
inline bool bridge_session(benchmark::State &state, benchdb::Databases &d, bool pg, const char *vendor = "TC")
{
    static const auto connect = bridge_fn<Status (*)(const char *, const char *, const char *, const char *, int32_t,
                                                     short, const char *)>("CAD_Connect");
    static const auto disconnect = bridge_fn<void (*)()>("CAD_Disconnect");
    static int engine = -1;
    if (engine == (pg ? 1 : 0))
        return true;
    if (engine >= 0)
        disconnect();
    engine = -1;
    if (!use_engine(state, d, pg))
        return false;
    if (connect("ann", "annpw", "P1", vendor, 0, 0, "bench") != 1) {
        state.SkipWithError("CAD_Connect failed");
        return false;
    }
    engine = pg ? 1 : 0;
    return true;
}

} // namespace cadbench

namespace cadbench {

using Row = std::map<std::string, std::string>;

// A whole row of a table written directly (seeding), with a fresh ZZ_ID.
inline bool seed_row(const char *table, Row values)
{
    static int id = 200000;
    values["ZZ_ID"] = std::to_string(++id);
    values["DB_ZZ_ID"] = "1";
    return exec(benchworld::row(table, {values.begin(), values.end()}));
}

// An insert through the API library with the transaction left open.
inline bool api_insert(const char *cls, const Row &values)
{
    static const auto add = api_fn<int (*)(ApiDescrHandle *, const char *, const char *)>("PRL_DescrAddAttr");
    static const auto ins = api_fn<int (*)(const char *, ApiDescrHandle, short)>("PRL_InsertObj");
    static const auto free_d = api_fn<void (*)(ApiDescrHandle *)>("PRL_DescrFree");
    ApiDescrHandle d = nullptr;
    for (const auto &[name, value] : values)
        add(&d, name.c_str(), value.c_str());
    const int rc = ins(cls, d, 2);
    free_d(&d);
    return rc == 1;
}

inline bool api_commit()
{
    static const auto commit_db = api_fn<int (*)()>("PRL_CommitDB");
    return commit_db() == 1;
}

} // namespace cadbench

namespace cadbench {

// What the vault operations of the bridge need beyond the base: their
// classes, the link rules, key masks, site setup values and types of the
// base data; the nodes HOSTA (this host) and 127.0.0.1 (the vault server),
// the release area VREL (release) on the server and the work area W1 (work)
// on this node, and the settings that lead there (the server on port, TCP).
inline bool seed_vault_base(const std::string &release, const std::string &work, int port)
{
    bool ok = true;
    for (const std::string &r : objtest::base_class_rows(
             {"CHECK_DOC", "CHECK_ITEM", "CHECK_FOLDER", "EO_DOC", "EO_ITEM", "FOLDER_PS", "DATASET_LOCK",
              "IDENT_LINKS", "SYS_CONFIG", "FOLDER", "TREE_TYPE", "AREA", "AREA_NETNODE", "NETNODE", "ITEM",
              "ITEM_DOC", "DOC_PROJECT", "EO", "ITEM_PS_DEF", "DOC_DOC", "ITEM_PROJECT"}))
        ok = exec(r) && ok;
    for (const auto &[dat, table] : {std::pair{"ident_links.dat", "IDENT_LINKS"}, std::pair{"zz_mask.dat", "ZZ_MASK"},
                                     std::pair{"sys_config.dat", "SYS_CONFIG"}})
        for (auto &r : objtest::read_dat(dat))
            if (std::string(table) != "SYS_CONFIG" || (r["PREF_NAME"] != "VERSION" && r["PREF_NAME"] != "BUILD"))
                ok = ok && seed_row(table, {r.begin(), r.end()});
    for (auto &r : objtest::read_dat("zz_mask_serv.dat"))
        ok = ok && exec(objtest::insert_of("ZZ_MASK_SERV", r));
    for (auto &r : objtest::read_dat("zz_udcdtype.dat"))
        if (r["TYPE_NAME"] != "UNCH_DATE")
            ok = ok && exec(objtest::insert_of("ZZ_UDCDTYPE", r));
    auto setting = [&](const char *name, const std::string &value) {
        ok = ok && seed_row("BASE_CONFIG", {{"PROJECT_ID", "*"}, {"USER_NAME", "*"}, {"CLASS_ID", " "},
                                            {"PREF_NAME", name}, {"PREF_VALUE", value}});
    };
    ok = ok && seed_row("NETNODE", {{"NETNODE_KEY", "127.0.0.1"}, {"NETNODE_NAME", "vault server"}}) &&
        seed_row("NETNODE", {{"NETNODE_KEY", "HOSTA"}, {"NETNODE_NAME", "host a"}}) &&
        seed_row("AREA", {{"AREA_KEY", "VREL"}, {"NETNODE_KEY", "127.0.0.1"}, {"AREA_NAME", release},
                          {"IS_REL_AREA", "1"}}) &&
        seed_row("AREA", {{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", work}, {"IS_REL_AREA", "0"}});
    setting("RELEASE_AREA", "VREL");
    setting("WORKING_AREA", "W1");
    setting("PORT", std::to_string(port));
    setting("PROTOCOL", "0");
    return ok;
}

} // namespace cadbench
