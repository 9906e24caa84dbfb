// table_rows.h - rows written and read as text by the database tests: an
// INSERT of a whole row from a few named values, and the rows a select
// yields as "a|b|c" lines.
//
// Runs on the connection the SQL layer holds; a failure is a test failure
// (gtest), never thrown.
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

namespace testrows {

// An INSERT of a whole row of table: the named columns take the given texts
// (quoted for text and timestamp columns), the others their empty value
// (a blank, 0, or 2000-01-01 for a timestamp).
inline std::string insert_row(const char *table, const std::map<std::string, std::string> &values)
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
inline std::vector<std::string> select_rows(const std::string &select)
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
    return out;
}

} // namespace testrows
