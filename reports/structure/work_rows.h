// reports/structure/work_rows.h - rows of a local work table written with
// typed values (whole numbers, doubles, texts, Null) in one transaction per
// run: a failed run leaves the table as it was before the run's rows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class RwWorkDb;
struct sqlite3_stmt;

using WorkValue = std::variant<std::monostate, int64_t, double, std::string>;
// One row by column name; columns left out are Null.
using WorkRow = std::map<std::string, WorkValue>;
// One row by column place, in the order of the writer's columns; a
// std::monostate is Null.
using WorkValues = std::vector<WorkValue>;

class WorkTableWriter {
public:
    // Prepares the insert of the given columns; failures throw RwBuildError.
    WorkTableWriter(RwWorkDb &db, const std::string &table, std::vector<std::string> columns);
    ~WorkTableWriter();
    WorkTableWriter(const WorkTableWriter &) = delete;
    WorkTableWriter &operator=(const WorkTableWriter &) = delete;
    void insert(const WorkRow &row);
    // A row with one value per column, in the writer's column order (which
    // the caller resolved once); throws std::invalid_argument on another count.
    void insert(const WorkValues &values);

private:
    RwWorkDb &db_;
    std::vector<std::string> columns_;
    std::vector<std::pair<std::string, std::size_t>> byName_; // sorted, with the column's place
    std::vector<char> boundBefore_;                           // the columns the last row bound
    sqlite3_stmt *statement_ = nullptr;
};

// BEGIN at construction; ROLLBACK unless commit() ran.
class WorkTransaction {
public:
    explicit WorkTransaction(RwWorkDb &db);
    ~WorkTransaction();
    WorkTransaction(const WorkTransaction &) = delete;
    WorkTransaction &operator=(const WorkTransaction &) = delete;
    void commit();

private:
    RwWorkDb &db_;
    bool open_ = false;
};

// An optional work-table column chosen by number and read from a product
// column: the product column, the work column, the user type of its short
// description ("" for the value as stored).
struct WorkSourceColumn {
    int32_t number;
    const char *source, *work, *type;
};

// The user's open local report database; not open: RwBuildError 3420.
RwWorkDb &rw_local_work_db();
// Runs a statement on the work database; failures throw RwBuildError.
void rw_work_exec(RwWorkDb &db, const std::string &sql);
