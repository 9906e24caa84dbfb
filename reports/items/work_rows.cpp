// reports/items/work_rows.cpp - typed appends to the work tables.
#include "reports/items/work_rows.h"

#include "reports/rw_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <sqlite3.h>

#include <cstdlib>

namespace {

// Turns texts into typed cells and writes them to the local SQLite work tables. RwTableAppender
// keeps one prepared INSERT for many rows, while rw_work_exec prepares, runs and finalizes a
// statement on each call; both pass their cells to bind_cells, which picks the sqlite3 bind call
// from the type the cell holds. A RwWorkTransaction that lives around the appends groups them into
// one commit. Failures come back as false with an error text, not as exceptions.
void bind_cells(sqlite3_stmt *st, const std::vector<RwCell> &cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // SQLite numbers its parameters from 1, the vector its cells from 0.
        const int at = static_cast<int>(i + 1);
        if (const auto *s = std::get_if<std::string>(&cells[i]))
            sqlite3_bind_text(st, at, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else if (const auto *n = std::get_if<long long>(&cells[i]))
            sqlite3_bind_int64(st, at, *n);
        else if (const auto *d = std::get_if<double>(&cells[i]))
            sqlite3_bind_double(st, at, *d);
        else
            sqlite3_bind_null(st, at);
    }
}

} // namespace

RwCell rw_number_cell(const std::string &text)
{
    const std::string t = rw_trim(text);
    if (t.empty())
        return {};
    char *end = nullptr;
    // The end pointer decides the type: "12" is used up here and stays a whole number, while
    // "12.5" stops at the point and is read again as a double below.
    const long long whole = std::strtoll(t.c_str(), &end, 10);
    if (*end == '\0')
        return whole;
    const double real = std::strtod(t.c_str(), &end);
    if (*end == '\0')
        return real;
    return {};
}

const RwValue &RwColumnIndex::operator()(std::size_t row, const std::string &name)
{
    // One shared Null, so that an absent column can be returned by reference too.
    static const RwValue null;
    auto it = index_.find(name);
    // The position is stored even when negative, so a missing name is not searched for again.
    if (it == index_.end())
        it = index_.emplace(name, rows_.column(name)).first;
    return it->second < 0 ? null : rows_.rows[row][static_cast<std::size_t>(it->second)];
}

RwCell rw_quantity_cell(const std::string &text)
{
    RwCell quantity = rw_number_cell(text);
    // Each alternative is tested apart: -2.5 and -3 both become the whole number 0, and a Null
    // cell matches neither test and stays Null.
    if (const auto *q = std::get_if<double>(&quantity); q && *q < 0)
        return 0LL;
    if (const auto *q = std::get_if<long long>(&quantity); q && *q < 0)
        return 0LL;
    return quantity;
}

RwTableAppender::RwTableAppender(RwWorkDb &db, const std::string &table, const std::vector<std::string> &columns)
    : db_(db)
{
    std::string names, marks;
    for (const std::string &c : columns) {
        names += (names.empty() ? "" : ", ") + c;
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    if (db_.handle() == nullptr || sqlite3_prepare_v2(db_.handle(), sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
        error_ = db_.handle() ? sqlite3_errmsg(db_.handle()) : "database not open";
        stmt_ = nullptr;
    }
}

RwTableAppender::~RwTableAppender()
{
    sqlite3_finalize(stmt_);
}

bool RwTableAppender::append(const std::vector<RwCell> &cells)
{
    if (stmt_ == nullptr)
        return false;
    // A stepped statement must be reset before it takes new values; clearing the bindings keeps
    // the previous row's values out of a row with fewer cells.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    bind_cells(stmt_, cells);
    if (sqlite3_step(stmt_) != SQLITE_DONE) {
        error_ = sqlite3_errmsg(db_.handle());
        return false;
    }
    return true;
}

RwWorkTransaction::RwWorkTransaction(RwWorkDb &db) : db_(db)
{
    open_ = db_.exec("BEGIN");
}

RwWorkTransaction::~RwWorkTransaction()
{
    // Commits only what this object began. SQLite refuses a BEGIN inside an open transaction, so
    // an inner object leaves the commit to the outer one.
    if (open_)
        (void)db_.exec("COMMIT");
}

int rw_declared_length(RwWorkDb &db, const std::string &table, const std::string &column)
{
    RwRows rows;
    if (!db.query("SELECT type FROM pragma_table_info(?) WHERE name = ?", {table, column}, &rows) || rows.empty())
        return 0;
    const std::string type = rw_text(rows.rows[0][0]);
    const auto open = type.find('(');
    // atoi stops at the first character that is no digit, so "DECIMAL(10,2)" gives 10.
    return open == std::string::npos ? 0 : std::atoi(type.c_str() + open + 1);
}

bool rw_work_exec(RwWorkDb &db, const std::string &sql, const std::vector<RwCell> &cells, std::string *error)
{
    sqlite3_stmt *st = nullptr;
    if (db.handle() == nullptr || sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        *error = db.handle() ? sqlite3_errmsg(db.handle()) : "database not open";
        return false;
    }
    bind_cells(st, cells);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    // The message is read before the finalize, since a later call on the connection may replace
    // it.
    if (!ok)
        *error = sqlite3_errmsg(db.handle());
    sqlite3_finalize(st);
    return ok;
}
