// reports/structure/work_rows.cpp - typed inserts into the local work tables.
#include "reports/structure/work_rows.h"

#include "reports/dispatcher.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The code and text are those of the connection's latest failure, so this must run before another
// call on the same connection replaces them.
[[noreturn]] void fail(RwWorkDb &db)
{
    throw RwBuildError(sqlite3_errcode(db.handle()), sqlite3_errmsg(db.handle()));
}

// A quote inside a name is doubled, as SQL asks: a"b becomes "a""b". Names with blanks or reserved
// words work as well.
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
    // A database object that was never made and one that is closed give the same error, so callers
    // need no check of their own.
    if (!rw().LocalDb || !rw().LocalDb->is_open())
        throw RwBuildError(3420, "The local report database is not open.");
    return *rw().LocalDb;
}

void rw_work_exec(RwWorkDb &db, const std::string &sql)
{
    if (!db.exec(sql))
        throw RwBuildError(db.code(), db.error());
}

// The writer keeps a reference to the database, which must therefore outlive it.
WorkTableWriter::WorkTableWriter(RwWorkDb &db, const std::string &table, std::vector<std::string> columns)
    : db_(db), columns_(std::move(columns))
{
    std::string names, marks;
    for (const std::string &c : columns_) {
        names += (names.empty() ? "" : ", ") + quoted(c);
        marks += marks.empty() ? "?" : ", ?";
    }
    // Each name takes its place along before the sort. The order then matches that of the WorkRow
    // map, which lets insert walk both side by side.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        byName_.emplace_back(columns_[i], i);
    std::sort(byName_.begin(), byName_.end());
    boundBefore_.assign(columns_.size(), 0);
    const std::string sql = "INSERT INTO " + quoted(table) + " (" + names + ") VALUES (" + marks + ")";
    // A failed prepare leaves the statement null, so nothing is lost although the destructor does
    // not run after a throwing constructor.
    if (sqlite3_prepare_v2(db_.handle(), sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
        fail(db_);
}

WorkTableWriter::~WorkTableWriter()
{
    sqlite3_finalize(statement_);
}

void WorkTableWriter::insert(const WorkRow &row)
{
    // A reset makes the statement ready to run again but keeps its bindings, which is why the
    // columns of the row before are tracked.
    sqlite3_reset(statement_);
    // The row and the columns both by name: one walk binds what the row holds.
    std::vector<char> bound(columns_.size(), 0);
    auto value = row.begin();
    for (const auto &[name, index] : byName_) {
        // Names in the row that the writer has no column for are passed over without an error.
        while (value != row.end() && value->first < name)
            ++value;
        if (value == row.end())
            break;
        if (value->first != name)
            continue;
        // SQLite counts its parameters from 1.
        const int at = static_cast<int>(index + 1);
        // The texts stay alive until the step below; a column the next row
        // lacks is set to Null there, so no binding outlives its text.
        if (const auto *n = std::get_if<int64_t>(&value->second))
            sqlite3_bind_int64(statement_, at, *n);
        else if (const auto *d = std::get_if<double>(&value->second))
            sqlite3_bind_double(statement_, at, *d);
        else if (const auto *t = std::get_if<std::string>(&value->second))
            sqlite3_bind_text(statement_, at, t->c_str(), static_cast<int>(t->size()), SQLITE_STATIC);
        else
            continue;
        bound[index] = 1;
    }
    // If one row sets A and B and the next just A, B is set to Null here; otherwise it would
    // repeat the earlier row's value.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (boundBefore_[i] && !bound[i])
            sqlite3_bind_null(statement_, static_cast<int>(i + 1));
    boundBefore_ = std::move(bound);
    const int rc = sqlite3_step(statement_);
    // The reset comes before the check so that a failed insert does not leave the statement
    // active. SQLite keeps the step's error code through it, so fail still reports the right one.
    sqlite3_reset(statement_);
    if (rc != SQLITE_DONE)
        fail(db_);
}

void WorkTableWriter::insert(const WorkValues &values)
{
    // The count is checked before the statement is touched, so a refused row leaves the writer
    // usable.
    if (values.size() != columns_.size())
        throw std::invalid_argument("a work row of " + std::to_string(values.size()) + " values for " +
                                    std::to_string(columns_.size()) + " columns");
    sqlite3_reset(statement_);
    // Every place is bound, so nothing bound for an earlier row is left over;
    // the texts stay alive until the step below.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        const WorkValue &value = values[i];
        if (const auto *t = std::get_if<std::string>(&value))
            sqlite3_bind_text(statement_, at, t->c_str(), static_cast<int>(t->size()), SQLITE_STATIC);
        else if (const auto *n = std::get_if<int64_t>(&value))
            sqlite3_bind_int64(statement_, at, *n);
        else if (const auto *d = std::get_if<double>(&value))
            sqlite3_bind_double(statement_, at, *d);
        else
            sqlite3_bind_null(statement_, at);
    }
    // All places count as bound, Nulls included, so a following insert by name clears the columns
    // its row lacks.
    boundBefore_.assign(columns_.size(), 1);
    const int rc = sqlite3_step(statement_);
    sqlite3_reset(statement_);
    if (rc != SQLITE_DONE)
        fail(db_);
}

WorkTransaction::WorkTransaction(RwWorkDb &db) : db_(db)
{
    // SQLite refuses BEGIN inside an open transaction, so two of these cannot nest on one
    // connection. If it throws, the destructor does not run and nothing is rolled back.
    rw_work_exec(db_, "BEGIN");
    open_ = true;
}

WorkTransaction::~WorkTransaction()
{
    // This calls exec directly because rw_work_exec can throw, and an exception leaving a
    // destructor ends the program.
    if (open_)
        db_.exec("ROLLBACK");
}

void WorkTransaction::commit()
{
    // If COMMIT throws, open_ is still true and the destructor rolls back.
    rw_work_exec(db_, "COMMIT");
    open_ = false;
}
