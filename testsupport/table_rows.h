// table_rows.h - rows written and read as text by the database tests: an
// INSERT of a whole row from a few named values, and the rows a select
// yields as "a|b|c" lines, read through the Array layer or straight through
// the embedded-SQL client.
//
// Runs on the connection the SQL layer holds; a failure is a test failure
// (gtest), never thrown.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "platform/esql/esql.h"

namespace testrows {

// The one number a count select gives through the SQL layer's buffer
// select; -1 when it fails.
inline int32_t count_of(const char *text)
{
    SelListEl sel[2] = {};
    sql_list_name(sel[0], "CONST_NAME", "COUNT");
    int32_t n = -1;
    short rows = 0;
    EXPECT_EQ(FSQL_select_to_buffer(text, sel, nullptr, &n, &rows, 0, 1), RC_OK) << text;
    return n;
}

// The ZZ_MASK row of a four-digit find-number mask of the part-list links
// (ITEM_PS_DEF, FIND_NO), as named values for insert_row.
inline std::map<std::string, std::string> find_no_mask_row()
{
    return {{"ZZ_ID", "1"},        {"DB_ZZ_ID", "1"},       {"MASK_ID", "FIND_NO"},
            {"DEFAULT_SIGN", "1"}, {"READY_FLAG", "1"},     {"CLASS_NAME", "ITEM_PS_DEF"},
            {"PRIMARY_SIGN", "0"}, {"KEY_NAME", "FIND_NO"}, {"KEY_LENGTH", "4"},
            {"MASK", "????"},      {"ALP_MASK", "0..9"}};
}

// An INSERT of a whole row of table: the named columns take the given texts
// (quoted for text and timestamp columns), the others their empty value
// (a blank, 0, or 2000-01-01 for a timestamp).
inline std::string insert_row(const char *table, const std::map<std::string, std::string> &values)
{
    const SchemaTable *t = SCHEMA_FindTable(table);
    EXPECT_NE(t, nullptr) << table;
    if (t == nullptr)
        return "";
    std::string cols, vals;
    for (const SchemaColumn &c : t->columns) {
        cols += (cols.empty() ? "" : ", ") + std::string(c.name);
        auto it = values.find(c.name);
        std::string v;
        if (it != values.end()) {
            for (char ch : it->second)
                v += ch == '\'' ? std::string("''") : std::string(1, ch);
            v = c.type == SchemaType::Char || c.type == SchemaType::DateTime ? "'" + v + "'" : v;
        } else {
            v = c.type == SchemaType::Char ? "' '" : c.type == SchemaType::DateTime ? "'2000-01-01 00:00:00'" : "0";
        }
        vals += (vals.empty() ? "" : ", ") + v;
    }
    return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
}

// The rows a select yields, columns joined by "|", trailing blanks cut.
inline std::vector<std::string> select_rows(const std::string &select)
{
    std::vector<std::string> out;
    ArrayOwner rows;
    const Rc rc = ArraySelect(select.c_str(), nullptr, OPEN_FLEXIBLE, &rows.a, 0, 10, 0, nullptr, 0);
    Array *a = rows.a;
    EXPECT_TRUE(rc == RC_OK || rc == RC_NOT_FOUND) << select;
    for (int32_t r = 0; a != nullptr && r < a->row_count; ++r) {
        std::string line;
        MDscEl *d = ObjGetMDsc(a);
        for (short c = 0; d != nullptr && d[c].name != nullptr; ++c) {
            char buf[128] = "";
            const void *v = ArrayGetValue(a, r, c);
            short st = 0;
            if (v != nullptr && FBAS_Conv_Value(v, d[c].type, d[c].length, 0, buf, KDT_STR_TYPE, 100, &st) != RC_OK)
                ADD_FAILURE() << "column " << d[c].name << " of row " << r << " has no text form";
            line += (c ? "|" : "") + str_rtrimmed(buf);
        }
        out.push_back(line);
    }
    return out;
}

// The first columns of a query's rows as "v1|v2|..." (each fetched as text,
// numbers as the engine writes them, trailing blanks cut), in the order the
// query gives; straight through the embedded-SQL client.
inline std::vector<std::string> esql_rows(const std::string &select, int columns)
{
    std::vector<std::string> out;
    EsqlId *stmt = esql_lookup("testrows_probe", ESQL_FOR_STATEMENT);
    EsqlId *cur = esql_lookup("testrows_probe_c", ESQL_FOR_CURSOR);
    EXPECT_EQ(esql_prepare(stmt, select.c_str()), 0) << select << ": " << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_declare(cur, stmt), 0);
    EXPECT_EQ(esql_open(cur, nullptr), 0) << esql_ca()->sqlerrm;
    std::vector<std::array<char, 64>> data(static_cast<size_t>(columns));
    std::vector<int16_t> ind(static_cast<size_t>(columns));
    std::vector<EsqlVar> vars(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        vars[i].sqltype = ESQL_CHAR;
        vars[i].sqllen = 64;
        vars[i].sqldata = data[i].data();
        vars[i].sqlind = &ind[i];
    }
    EsqlSqlda sqlda;
    sqlda.sqld = static_cast<int16_t>(columns);
    sqlda.sqlvar = vars.data();
    while (esql_fetch(cur, &sqlda) == 0) {
        std::string line;
        for (int i = 0; i < columns; ++i)
            line += (i ? "|" : "") + str_rtrimmed(data[i].data());
        out.push_back(line);
    }
    esql_close(cur);
    esql_free(cur);
    esql_free(stmt);
    return out;
}

} // namespace testrows
