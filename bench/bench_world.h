// bench/bench_world.h - what the benchmarks that build a whole working
// database per run share: the unattended session's settings, the base rows
// (class catalogue, masks, identifier links, system configuration, user
// types, the user "ann" and the project "P1") and whole-row INSERTs.
#pragma once

#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/settings.h"
#include "db/schema_catalog.h"
#include "meta/objects/tests/base_rows.h"
#include "platform/esql/esql.h"

namespace benchworld {

// The source tree, as the build names it (a file's own name may be relative
// to the build folder, which does not hold wherever the program starts).
inline std::string source_dir()
{
    return VPDM_BENCH_SOURCE_DIR;
}

inline bool exec(const std::string &text)
{
    return esql_execute_immediate(text.c_str()) == 0;
}

// An INSERT of a whole row: unnamed columns take their empty value.
inline std::string row(const char *table, const std::map<std::string, std::string> &values)
{
    const SchemaTable *t = SCHEMA_FindTable(table);
    if (!t)
        return "";
    std::string cols, vals;
    for (const SchemaColumn &c : t->columns) {
        cols += (cols.empty() ? "" : ", ") + std::string(c.name);
        auto it = values.find(c.name);
        std::string v = it != values.end() ? it->second : (c.type == SchemaType::Char ? " " : "0");
        if (c.type == SchemaType::DateTime && it == values.end())
            v = "2000-01-01 00:00:00";
        vals += (vals.empty() ? "" : ", ") +
            (c.type == SchemaType::Char || c.type == SchemaType::DateTime ? "'" + v + "'" : v);
    }
    return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
}

// An unattended session on node HOSTA working in dir, with the messages of
// this source tree.
inline void start_session(const std::string &dir)
{
    setenv("VPDM_WRK_DIR", dir.c_str(), 1);
    setenv("VPDM_SOURCE_DIR", source_dir().c_str(), 1);
    setenv("VPDM_MESSAGES", (source_dir() + "/data/messages").c_str(), 1);
    setenv("VPDM_NETNODE", "HOSTA", 1);
    settings_init();
    (void)mess_init(nullptr);
    settings_get()->notifications_on = 0;
    settings_get()->interactive = 0;
    settings_get()->unattended = 1;
}

// The base rows of the named classes, with the user "ann" and the project
// "P1" (both at fixed ids below the seeded rows).
inline std::vector<std::string> base_rows(const std::set<std::string> &classes)
{
    std::vector<std::string> rows = objtest::base_class_rows(classes);
    int id = 9000000;
    for (const char *file : {"zz_mask.dat", "ident_links.dat", "sys_config.dat"}) {
        const std::string table = file == std::string("zz_mask.dat") ? "ZZ_MASK"
            : file == std::string("ident_links.dat")                 ? "IDENT_LINKS"
                                                                     : "SYS_CONFIG";
        for (auto &r : objtest::read_dat(file)) {
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            rows.push_back(objtest::insert_of(table.c_str(), r));
        }
    }
    for (auto &r : objtest::read_dat("zz_udcdtype.dat"))
        rows.push_back(objtest::insert_of("ZZ_UDCDTYPE", r));
    rows.push_back(row(
        "USERS", {{"ZZ_ID", "977"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "ann"}, {"MAX_TYPE", "3"}, {"PASSWORD", "pw"}}));
    rows.push_back(row("PROJECT", {{"ZZ_ID", "978"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P1"}, {"PROJECT_NAME", "p"}}));
    return rows;
}

// A released item revision A of the bench structures (effective from 2000 on).
inline std::map<std::string, std::string> released_item(const std::string &key)
{
    return {{"ITEM_KEY", key},
            {"REVISION", "A"},
            {"STATUS", "7"},
            {"ITEM_NAME", "Bench item"},
            {"ZZ_SYSTIME", "20000101000000"},
            {"DATE_EFF_FROM", "20000101"},
            {"DATE_EFF_THRU", "2147483647"}};
}

// A part-list link of quantity 1 from parent revision A to child at a
// four-digit find number.
inline std::map<std::string, std::string> part_link(const std::string &parent, const std::string &child, int find)
{
    char f[16];
    std::snprintf(f, sizeof f, "%04d", find);
    return {{"PARENT_ITEM", parent}, {"PARENT_REVISION", "A"},      {"CHILD_ITEM", child},          {"FIND_NO", f},
            {"QUANTITY", "1"},       {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}};
}

} // namespace benchworld
