// platform/esql/esql_sqlite_savepoints.cpp - see esql_sqlite_savepoints.h.
#include "platform/esql/esql_sqlite_savepoints.h"

#include "platform/esql/esql_engine.h"

// Runs savepoint operations through statements compiled on first use and kept by name and
// operation. The slot found here may still be null; run fills it, then steps and resets the
// statement.
sqlite3_stmt **SqliteSavepointStatements::statement_of(EsqlSavepointOp op, const std::string &name)
{
    for (Kept &k : kept_)
        if (k.name == name)
            return &k.statements[static_cast<size_t>(op)];
    // With 16 names kept, a 17th gets null and run compiles its text at every call.
    if (kept_.size() >= kMaxNames)
        return nullptr;
    kept_.push_back(Kept{name, {}});
    // Points into the vector, so it holds only until the next push_back or clear.
    return &kept_.back().statements[static_cast<size_t>(op)];
}

int SqliteSavepointStatements::run(EsqlSavepointOp op, const std::string &name)
{
    sqlite3_stmt **stmt = statement_of(op, name);
    if (!stmt)
        return sqlite3_exec(db_, EsqlSavepoints::text(op, name).c_str(), nullptr, nullptr, nullptr);
    if (!*stmt) {
        const std::string text = EsqlSavepoints::text(op, name);
        const int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                          stmt, nullptr);
        if (rc != SQLITE_OK) {
            *stmt = nullptr;
            return rc;
        }
    }
    // As sqlite3_exec ends its statement: a failed step's code and message
    // are the ones the reset leaves on the connection.
    if (sqlite3_step(*stmt) == SQLITE_DONE) {
        sqlite3_reset(*stmt);
        return SQLITE_OK;
    }
    return sqlite3_reset(*stmt);
}

void SqliteSavepointStatements::clear()
{
    // Slots never compiled are null, which sqlite3_finalize ignores.
    for (Kept &k : kept_)
        for (sqlite3_stmt *s : k.statements)
            sqlite3_finalize(s);
    // Drops the finalized pointers, so a later run compiles anew.
    kept_.clear();
}
