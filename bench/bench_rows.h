// bench/bench_rows.h - what the database benchmarks share to seed their rows
// from the base data: one "NAME='value',..." line of a data file as a map,
// and the INSERT of a whole row of a table from a few named values.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "db/schema_catalog.h"

namespace benchrows {

// One "NAME='value',..." line of a data file ('' stands for a quote).
inline std::map<std::string, std::string> parse_line(const std::string &line)
{
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        size_t eq = line.find("='", i);
        if (eq == std::string::npos)
            break;
        std::string name = line.substr(i, eq - i), value;
        size_t j = eq + 2;
        while (j < line.size()) {
            if (line[j] == '\'') {
                if (j + 1 < line.size() && line[j + 1] == '\'') {
                    value += '\'';
                    j += 2;
                    continue;
                }
                break;
            }
            value += line[j++];
        }
        out[name] = value;
        i = j + 2;
    }
    return out;
}

// An INSERT of every column of table: the given values, else blank / 0.
inline std::string insert_row(const char *table, const std::map<std::string, std::string> &values)
{
    const SchemaTable *t = SCHEMA_FindTable(table);
    std::string cols, vals;
    for (const SchemaColumn &c : t->columns) {
        if (!cols.empty())
            cols += ", ", vals += ", ";
        cols += c.name;
        auto it = values.find(c.name);
        const bool text = c.type == SchemaType::Char;
        std::string v = it != values.end() ? it->second : (text ? " " : "0");
        if (text) {
            std::string q = "'";
            for (char ch : v.empty() ? std::string(" ") : v)
                q += ch == '\'' ? std::string("''") : std::string(1, ch);
            v = q + "'";
        }
        vals += v;
    }
    return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
}

// INSERT ... SELECT of n rows of table: the given expressions over x (0 to
// n - 1), else blank or 0; PostgreSQL counts with generate_series, SQLite
// with a recursive CTE.
inline std::string generated(const char *table, int n, const std::map<std::string, std::string> &exprs, bool pg)
{
    const SchemaTable *t = SCHEMA_FindTable(table);
    std::string cols, vals;
    for (const SchemaColumn &c : t->columns) {
        cols += (cols.empty() ? "" : ", ") + std::string(c.name);
        auto it = exprs.find(c.name);
        vals += (vals.empty() ? "" : ", ") +
            (it != exprs.end()                ? it->second
                 : c.type == SchemaType::Char ? std::string("' '")
                                              : std::string("0"));
    }
    const std::string last = std::to_string(n - 1);
    return pg ? "INSERT INTO " + std::string(table) + " (" + cols + ") SELECT " + vals + " FROM generate_series(0, " +
            last + ") AS g(x)"
              : "INSERT INTO " + std::string(table) + " (" + cols +
            ") WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < " + last + ") SELECT " + vals +
            " FROM c";
}

// The key "P-0000000" + x of a generated row, as each engine writes it.
inline std::string item_key_expr(bool pg, const char *x = "x")
{
    return pg ? "'P-' || lpad((" + std::string(x) + ")::text, 7, '0')" : "printf('P-%07d', " + std::string(x) + ")";
}

// n released ITEM rows P-0000000 ... (revision A, effective for ever), their
// ZZ_ID from first_id on.
inline std::string generated_items(int n, bool pg, int first_id = 1)
{
    return generated("ITEM", n,
                     {{"ZZ_ID", "x + " + std::to_string(first_id)},
                      {"DB_ZZ_ID", "1"},
                      {"ITEM_KEY", item_key_expr(pg)},
                      {"REVISION", "'A'"},
                      {"ITEM_NAME", "'Bracket, left, galvanised'"},
                      {"STATUS", "7"},
                      {"DATE_EFF_THRU", "2147483647"}},
                     pg);
}

} // namespace benchrows
