// reports/items/work_rows.h - rows appended to a work table of the local
// report database through one prepared statement, with typed values (a
// number stays a number, so the stored queries compare and sort it as one),
// and the transaction a builder writes its work tables in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <optional>
#include <vector>

class RwWorkDb;
struct RwRows;
struct sqlite3_stmt;

using RwValue = std::optional<std::string>;
using RwCell = std::variant<std::monostate, std::string, long long, double>;

// A ZUV text as a number when it reads as one, else Null (an empty text too).
RwCell rw_number_cell(const std::string &text);

// A quantity as a number, one below 0 as 0.
RwCell rw_quantity_cell(const std::string &text);

// Columns of a result by name, each name looked up once: the value of the
// first column of that name (a link's before an item's), Null when absent.
class RwColumnIndex {
public:
    explicit RwColumnIndex(const RwRows &rows) : rows_(rows) {}
    const RwValue &operator()(std::size_t row, const std::string &name);

private:
    const RwRows &rows_;
    std::map<std::string, int> index_;
};

class RwTableAppender {
public:
    RwTableAppender(RwWorkDb &db, const std::string &table, const std::vector<std::string> &columns);
    ~RwTableAppender();
    RwTableAppender(const RwTableAppender &) = delete;
    RwTableAppender &operator=(const RwTableAppender &) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // One row, the cells in the order of the columns; false with error().
    bool append(const std::vector<RwCell> &cells);
    const std::string &error() const { return error_; }

private:
    RwWorkDb &db_;
    sqlite3_stmt *stmt_ = nullptr;
    std::string error_;
};

// BEGIN on construction, COMMIT when it ends: rows written before a failure
// stay, as they would one by one.
class RwWorkTransaction {
public:
    explicit RwWorkTransaction(RwWorkDb &db);
    ~RwWorkTransaction();
    RwWorkTransaction(const RwWorkTransaction &) = delete;
    RwWorkTransaction &operator=(const RwWorkTransaction &) = delete;

private:
    RwWorkDb &db_;
    bool open_ = false;
};

// The declared length of a text column ("VARCHAR(60)" gives 60); 0 when it
// has none.
int rw_declared_length(RwWorkDb &db, const std::string &table, const std::string &column);

// Runs one statement with "?" values bound by type; false with *error.
bool rw_work_exec(RwWorkDb &db, const std::string &sql, const std::vector<RwCell> &cells, std::string *error);
