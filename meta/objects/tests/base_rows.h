// base_rows.h - the base metadata rows (data/base) of a few classes, as
// INSERT statements, for tests that need real classes such as AREA or
// ZZ_MASK in the catalogue.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace objtest {

// "NAME='value',NAME='value'" lines of a base data file.
inline std::vector<std::map<std::string, std::string>> read_dat(const std::string &file)
{
    std::vector<std::map<std::string, std::string>> rows;
    // VPDM_SOURCE_DIR must be set, as a path cannot be built from a null pointer. A file that
    // cannot be opened simply gives no rows.
    std::ifstream in(std::filesystem::path(std::getenv("VPDM_SOURCE_DIR")) / "data" / "base" / file);
    std::string line;
    while (std::getline(in, line)) {
        std::map<std::string, std::string> row;
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t eq = line.find("='", at);
            if (eq == std::string::npos)
                break;
            std::string value;
            std::size_t p = eq + 2;
            for (; p < line.size(); ++p) {
                // A doubled quote stands for one quote inside the value; a single one ends it.
                if (line[p] == '\'' && p + 1 < line.size() && line[p + 1] == '\'') {
                    value += '\'';
                    ++p;
                } else if (line[p] == '\'') {
                    break;
                } else {
                    value += line[p];
                }
            }
            row[line.substr(at, eq - at)] = value;
            // For A='x',B='y' the first value closes at position 4, so the next name starts at 6.
            // After the last pair this lies beyond the line and ends the loop.
            at = p + 2; // past "',"
        }
        rows.push_back(row);
    }
    return rows;
}

// The reverse of read_dat: quotes are doubled again. Every value is written as a quoted text,
// numbers too, which leaves the conversion to the database. Columns are named, so the map's
// alphabetical order does no harm.
inline std::string insert_of(const char *table, const std::map<std::string, std::string> &row)
{
    std::string cols, vals;
    for (const auto &[k, v] : row) {
        cols += (cols.empty() ? "" : ", ") + k;
        std::string q;
        for (char c : v)
            q += c == '\'' ? std::string("''") : std::string(1, c);
        vals += (vals.empty() ? "'" : ", '") + q + "'";
    }
    return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
}

// The base metadata rows of the given classes.
inline std::vector<std::string> base_class_rows(const std::set<std::string> &classes)
{
    // The key rows are chosen by identifier, not by class, so the identifiers file has to be read
    // before them to collect the ids of the wanted classes.
    std::vector<std::string> out;
    std::set<std::string> idents;
    for (auto &r : read_dat("zz_class_ctlg.dat"))
        if (classes.count(r["CLASS_ID"]))
            out.push_back(insert_of("ZZ_CLASS_CTLG", r));
    for (auto &r : read_dat("zz_class_attr.dat"))
        if (classes.count(r["CLASS_ID"]))
            out.push_back(insert_of("ZZ_CLASS_ATTR", r));
    for (auto &r : read_dat("zz_identifiers.dat"))
        if (classes.count(r["CLASS_ID"])) {
            idents.insert(r["IDENTIFIER_ID"]);
            out.push_back(insert_of("ZZ_IDENTIFIERS", r));
        }
    for (auto &r : read_dat("zz_keys_in_id.dat"))
        if (idents.count(r["IDENTIFIER_ID"]))
            out.push_back(insert_of("ZZ_KEYS_IN_ID", r));
    return out;
}

} // namespace objtest
