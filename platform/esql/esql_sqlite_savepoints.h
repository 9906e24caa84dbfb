// platform/esql/esql_sqlite_savepoints.h - the savepoint statements an SQLite
// connection keeps compiled. The object store sets and releases a savepoint
// of the same few names around every operation inside a caller's work;
// compiling "SAVEPOINT name" anew each time costs more than running it.
// A kept statement is stepped and reset at once, so none stays busy between
// operations.
#pragma once

#include <sqlite3.h>

#include <array>
#include <string>
#include <vector>

#include "platform/esql/esql.h"

class SqliteSavepointStatements {
public:
    explicit SqliteSavepointStatements(sqlite3 *db) : db_(db) {}
    ~SqliteSavepointStatements() { clear(); }
    SqliteSavepointStatements(const SqliteSavepointStatements &) = delete;
    SqliteSavepointStatements &operator=(const SqliteSavepointStatements &) = delete;

    // Runs the operation on the connection with the result code and the
    // connection's error (code and message) that sqlite3_exec of the
    // operation's text gives. The name is checked by the caller.
    int run(EsqlSavepointOp op, const std::string &name);

    // Finalizes every kept statement (before the connection closes, and
    // whenever the connection's other kept statements are dropped).
    void clear();

private:
    // Names beyond these are run as text: a caller that makes up new names
    // does not fill the connection with statements.
    static constexpr size_t kMaxNames = 16;
    struct Kept {
        std::string name;
        std::array<sqlite3_stmt *, 3> statements{}; // by EsqlSavepointOp
    };
    sqlite3_stmt **statement_of(EsqlSavepointOp op, const std::string &name);
    sqlite3 *db_;
    std::vector<Kept> kept_;
};
