// item_db.h - a scratch database with the whole schema and the base metadata
// of the item, document and project classes, their key masks (revisions
// start at "A"), the project P1 and the current user "ann" (type 7) in P1.
//
// Rows are added with put(): every column the test does not name gets its
// empty value (0, blank, the epoch for time stamps).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/strutil.h"
#include "db/fsql_arraysel.h"
#include "db/schema_catalog.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/objects/tests/base_rows.h"
#include "meta/objects/tests/seeded_db.h"

namespace itemtest {

using namespace objtest;

class ItemDb : public SeededDb {
protected:
    void SetUp() override
    {
        SeededDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::vector<std::string> rows =
            base_class_rows({"ITEM", "DOC", "PROJECT", "ITEM_PROJECT", "DOC_PROJECT", "USERS", "USER_PROJECT", "ITEM_DOC"});
        int id = 100;
        for (auto &r : read_dat("zz_mask.dat")) {
            if (r["KEY_NAME"] == "REVISION") r["CURRENT_KEY"] = "A";
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            rows.push_back(row("ZZ_MASK", std::map<std::string, std::string>(r.begin(), r.end())));
        }
        for (auto &r : read_dat("zz_mask_serv.dat")) rows.push_back(insert_of("ZZ_MASK_SERV", r));
        rows.push_back(row("PROJECT", {{"ZZ_ID", "1"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P1"}, {"PROJECT_NAME", "p"}}));
        rows.push_back(row("USERS", {{"ZZ_ID", "2"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "ann"}, {"MAX_TYPE", "7"}}));
        seed(rows);
        ASSERT_EQ(SetCurrentUser("ann", "P1"), 1);
        ASSERT_EQ(SetCurrentProject("P1"), 1);
    }
    void TearDown() override
    {
        STUP_Free();
        SeededDb::TearDown();
    }

    // An INSERT of a whole row of table: named columns take the given texts.
    static std::string row(const char *table, const std::map<std::string, std::string> &values)
    {
        const SchemaTable *t = SCHEMA_FindTable(table);
        EXPECT_NE(t, nullptr) << table;
        if (t == nullptr) return "";
        std::string cols, vals;
        for (const SchemaColumn &c : t->columns) {
            cols += (cols.empty() ? "" : ", ") + std::string(c.name);
            auto it = values.find(c.name);
            std::string v;
            if (it != values.end()) {
                for (char ch : it->second) v += ch == '\'' ? std::string("''") : std::string(1, ch);
                v = c.type == SchemaType::Char || c.type == SchemaType::DateTime ? "'" + v + "'" : v;
            } else {
                v = c.type == SchemaType::Char       ? "' '"
                    : c.type == SchemaType::DateTime ? "'2000-01-01 00:00:00'"
                                                     : "0";
            }
            vals += (vals.empty() ? "" : ", ") + v;
        }
        return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
    }
    // The rows a select yields, columns joined by "|", trailing blanks cut.
    std::vector<std::string> rows(const std::string &select)
    {
        std::vector<std::string> out;
        Array *a = nullptr;
        const short rc = ArraySelect(select.c_str(), nullptr, OPEN_FLEXIBLE, &a, 0, 10, 0, nullptr, 0);
        EXPECT_TRUE(rc == 1 || rc == 5) << select;
        for (int32_t r = 0; a != nullptr && r < a->row_count; ++r) {
            std::string line;
            MDscEl *d = ObjGetMDsc(a);
            for (short c = 0; d != nullptr && d[c].name != nullptr; ++c) {
                char buf[128] = "";
                const void *v = ArrayGetValue(a, r, c);
                short st = 0;
                if (v != nullptr) FBAS_Conv_Value(v, d[c].type, d[c].length, 0, buf, KDT_STR_TYPE, 100, &st);
                line += (c ? "|" : "") + str_rtrimmed(buf);
            }
            out.push_back(line);
        }
        if (a != nullptr) ArrayFree(a, 1);
        trans_commit();
        return out;
    }
    // Whether a code beginning with prefix is among got.
    static bool has(const std::vector<std::string> &got, const char *prefix)
    {
        for (const std::string &g : got)
            if (g.rfind(prefix, 0) == 0) return true;
        return false;
    }
    void put(const char *table, const std::map<std::string, std::string> &values) { exec(row(table, values)); }
    // A stored revision of an item.
    void item(int id, const char *key, const char *rev, int status = 0, int created = 20200101, int approved = 0,
              int from = 0, int thru = 2147483647)
    {
        put("ITEM", {{"ZZ_ID", std::to_string(id)}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", key}, {"REVISION", rev},
                     {"STATUS", std::to_string(status)}, {"CREATE_DATE", std::to_string(created)},
                     {"DATE_APPROVAL", std::to_string(approved)}, {"DATE_EFF_FROM", std::to_string(from)},
                     {"DATE_EFF_THRU", std::to_string(thru)}, {"ZZ_SYSTIME", std::to_string(id)}});
    }
    void set_setup(const char *name, short value, const char *cls = "ITEM")
    {
        ASSERT_EQ(STUP_SetValue(name, &value, KDT_SHORT_TYPE, 2, cls), 1) << name;
    }
};

} // namespace itemtest
