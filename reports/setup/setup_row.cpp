// reports/setup/setup_row.cpp - reading and writing the setup row.
#include "reports/setup/setup_row.h"

#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {

// Reads and updates the single setup row, the one with primary key 1. Reading turns it into a map
// by upper-cased column name; writing builds one UPDATE from the given columns and runs it in a
// transaction, together with the caller's further writes. Column names become part of the SQL text
// and are therefore checked here, while values are bound as parameters.
bool plain_identifier(const std::string &name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

} // namespace

bool rw_read_setup_row(RwWorkDb &db, std::map<std::string, RwValue> *out, std::string *error)
{
    RwRows rows;
    if (!db.query("SELECT * FROM T01_DefaultValues_DV WHERE DV_PrimaryKey=1", {}, &rows)) {
        *error = db.error();
        return false;
    }
    out->clear();
    // Without a row the map stays empty and the read still succeeds, so callers see every column
    // as Null.
    if (!rows.empty())
        for (std::size_t c = 0; c < rows.columns.size(); ++c)
            (*out)[rw_upper(rows.columns[c])] = rows.rows[0][c];
    return true;
}

bool rw_write_setup_row(RwWorkDb &db, const RwSetupValues &values, long *number, std::string *error,
                        const RwSetupMore &more)
{
    std::string sql = "UPDATE T01_DefaultValues_DV SET ";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!plain_identifier(values[i].first)) {
            *number = SQLITE_MISUSE;
            *error = "Invalid column name: " + values[i].first;
            return false;
        }
        sql += (i > 0 ? ", " : "") + values[i].first + " = ?";
    }
    sql += " WHERE DV_PrimaryKey = 1";
    sqlite3 *h = db.handle();
    const auto fail = [&](sqlite3_stmt *st) {
        *number = sqlite3_extended_errcode(h);
        *error = sqlite3_errmsg(h);
        sqlite3_finalize(st);
        // Autocommit is off only inside a transaction, so a failed BEGIN causes no rollback.
        if (!sqlite3_get_autocommit(h))
            (void)sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (h == nullptr) {
        *number = SQLITE_MISUSE;
        *error = "The report database is not open";
        return false;
    }
    // An UPDATE without columns is not valid SQL.
    if (values.empty())
        return true;
    if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(nullptr);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return fail(st);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const int rc = values[i].second ? sqlite3_bind_text(st, at, values[i].second->c_str(), -1, SQLITE_TRANSIENT)
                                        : sqlite3_bind_null(st, at);
        if (rc != SQLITE_OK)
            return fail(st);
    }
    if (sqlite3_step(st) != SQLITE_DONE)
        return fail(st);
    sqlite3_finalize(st);
    // SQLite counts matched rows even when their values stay the same, so anything but 1 means the
    // row is absent.
    if (sqlite3_changes(h) != 1) {
        (void)sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        *number = SQLITE_NOTFOUND;
        *error = "The setup row is missing";
        return false;
    }
    // `more` runs inside the transaction and sets its own error; its failure undoes the UPDATE
    // too.
    if (more && !more(number, error)) {
        (void)sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(nullptr);
    return true;
}
