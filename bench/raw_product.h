// bench/raw_product.h - the report benchmarks' references reading the
// product database with the engine's own client, beside the SQL layer: the
// SQLite file opened read-only through sqlite3, the PostgreSQL database
// through libpq (PGHOST, PGPORT, PGUSER from the environment), and the
// local work table written through sqlite3 by one prepared insert.
#pragma once

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_db.h"

namespace rawproduct {

// One row of a select: the columns' texts ("" for Null).
using Row = std::vector<const char *>;

class Connection {
public:
    Connection(const benchdb::Databases &d, bool pg) : pg_(pg)
    {
        if (pg_)
            conn_ = PQconnectdb(("dbname=" + d.pg_database).c_str());
        else if (sqlite3_open_v2(d.sqlite_file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw sqlite3: %s\n", sqlite3_errmsg(db_));
    }
    ~Connection()
    {
        if (conn_ != nullptr)
            PQfinish(conn_);
        sqlite3_close(db_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs a select with text parameters ("?" on both engines, renumbered
    // for PostgreSQL) and hands over each row; false on failure (printed).
    bool each(const std::string &sql, const std::vector<std::string> &params, const std::function<void(const Row &)> &f)
    {
        return pg_ ? each_pg(sql, params, f) : each_sqlite(sql, params, f);
    }

private:
    bool each_sqlite(const std::string &sql, const std::vector<std::string> &params,
                     const std::function<void(const Row &)> &f)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw sqlite3: %s\n", sqlite3_errmsg(db_));
            return false;
        }
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].c_str(), static_cast<int>(params[i].size()),
                              SQLITE_STATIC);
        const int n = sqlite3_column_count(st);
        Row row(static_cast<std::size_t>(n));
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                const unsigned char *t = sqlite3_column_text(st, c);
                row[static_cast<std::size_t>(c)] = t != nullptr ? reinterpret_cast<const char *>(t) : "";
            }
            f(row);
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

    bool each_pg(const std::string &sql, const std::vector<std::string> &params,
                 const std::function<void(const Row &)> &f)
    {
        std::string text;
        int mark = 0;
        for (const char c : sql)
            text += c == '?' ? "$" + std::to_string(++mark) : std::string(1, c);
        std::vector<const char *> values;
        for (const std::string &p : params)
            values.push_back(p.c_str());
        PGresult *r = PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            std::fprintf(stderr, "raw libpq: %s\n", PQerrorMessage(conn_));
        const int n = ok ? PQnfields(r) : 0;
        Row row(static_cast<std::size_t>(n));
        for (int i = 0; ok && i < PQntuples(r); ++i) {
            for (int c = 0; c < n; ++c)
                row[static_cast<std::size_t>(c)] = PQgetvalue(r, i, c);
            f(row);
        }
        PQclear(r);
        return ok;
    }

    bool pg_;
    sqlite3 *db_ = nullptr;
    PGconn *conn_ = nullptr;
};

// The pieces of the references' recursive selects over the links l of
// ITEM_PS_DEF: a link's sort key in the path (child key, then find number,
// padded to their widths, so that the path orders siblings as the builders
// do), the join of the child's ITEM revisions i in force at the date, and
// the link's own test of the date.
struct RecursivePieces {
    std::string key, joined, in_force;
};
inline RecursivePieces recursive_pieces(int32_t date)
{
    const std::string d = std::to_string(date);
    return {"substr(l.CHILD_ITEM || '" + std::string(38, ' ') + "', 1, 38) || substr(l.FIND_NO || '" +
                std::string(4, ' ') + "', 1, 4)",
            " JOIN ITEM i ON i.ITEM_KEY = l.CHILD_ITEM AND i.DATE_EFF_FROM <= " + d + " AND i.DATE_EFF_THRU > " + d,
            " AND l.DATE_EFF_FROM <= " + d + " AND l.DATE_EFF_THRU > " + d};
}

// A prepared insert into a local work table; bind() then step().
class Insert {
public:
    Insert(sqlite3 *db, const std::string &table, const std::vector<std::string> &columns) : db_(db)
    {
        std::string names, marks;
        for (const std::string &c : columns) {
            names += (names.empty() ? "\"" : ", \"") + c + "\"";
            marks += marks.empty() ? "?" : ", ?";
        }
        const std::string sql = "INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw insert: %s\n", sqlite3_errmsg(db_));
    }
    ~Insert() { sqlite3_finalize(st_); }
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;
    void text(int at, const std::string &v) { sqlite3_bind_text(st_, at, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    void number(int at, double v) { sqlite3_bind_double(st_, at, v); }
    void whole(int at, long long v) { sqlite3_bind_int64(st_, at, v); }
    bool step()
    {
        const bool ok = sqlite3_step(st_) == SQLITE_DONE;
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return ok;
    }

private:
    sqlite3 *db_;
    sqlite3_stmt *st_ = nullptr;
};

} // namespace rawproduct
