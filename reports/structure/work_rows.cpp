// reports/structure/work_rows.cpp - typed inserts into the local work tables.
#include "reports/structure/work_rows.h"

#include "reports/dispatcher.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void fail(RwWorkDb &db)
{
    throw RwBuildError(sqlite3_errcode(db.handle()), sqlite3_errmsg(db.handle()));
}

std::string quoted(const std::string &name)
{
    std::string q = "\"";
    for (const char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

} // namespace

RwWorkDb &rw_local_work_db()
{
    if (!rw().LocalDb || !rw().LocalDb->is_open())
        throw RwBuildError(3420, "The local report database is not open.");
    return *rw().LocalDb;
}

void rw_work_exec(RwWorkDb &db, const std::string &sql)
{
    if (!db.exec(sql))
        throw RwBuildError(db.code(), db.error());
}

WorkTableWriter::WorkTableWriter(RwWorkDb &db, const std::string &table, std::vector<std::string> columns)
    : db_(db), columns_(std::move(columns))
{
    std::string names, marks;
    for (const std::string &c : columns_) {
        names += (names.empty() ? "" : ", ") + quoted(c);
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql = "INSERT INTO " + quoted(table) + " (" + names + ") VALUES (" + marks + ")";
    if (sqlite3_prepare_v2(db_.handle(), sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
        fail(db_);
}

WorkTableWriter::~WorkTableWriter()
{
    sqlite3_finalize(statement_);
}

void WorkTableWriter::insert(const WorkRow &row)
{
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const auto it = row.find(columns_[i]);
        if (it == row.end())
            continue;
        const int at = static_cast<int>(i + 1);
        if (const auto *n = std::get_if<int64_t>(&it->second))
            sqlite3_bind_int64(statement_, at, *n);
        else if (const auto *d = std::get_if<double>(&it->second))
            sqlite3_bind_double(statement_, at, *d);
        else if (const auto *t = std::get_if<std::string>(&it->second))
            sqlite3_bind_text(statement_, at, t->c_str(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(statement_) != SQLITE_DONE)
        fail(db_);
}

WorkTransaction::WorkTransaction(RwWorkDb &db) : db_(db)
{
    rw_work_exec(db_, "BEGIN");
    open_ = true;
}

WorkTransaction::~WorkTransaction()
{
    if (open_)
        db_.exec("ROLLBACK");
}

void WorkTransaction::commit()
{
    rw_work_exec(db_, "COMMIT");
    open_ = false;
}
