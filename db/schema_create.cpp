// db/schema_create.cpp — creating and dropping the schema on an open connection.
#include "db/schema_create.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/mess.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "db/schema_server.h"
#include "db/schema_tool.h"
#include "platform/esql/esql.h"

namespace {

constexpr const char *kArea = "Database schema";

// Runs the statements in the transaction of the connection (beginning one
// when none is open) and commits it; on the first failure rolls back and
// reports it. Either way a transaction is open again afterwards. 1 or 3.
Rc runStatements(const std::vector<std::string> &statements, short seedId)
{
    esql_begin_work();
    auto fail = [](const std::string &text) {
        const std::string status = std::to_string(esql_status());
        const std::string object = esql_ca()->sqlerrm;
        esql_rollback_work();
        esql_begin_work();
        return mess_report("E-7100-SCHEMA-STMT_FAILED", kArea, 3, text.c_str(), status.c_str(), object.c_str());
    };
    for (const std::string &text : statements)
        if (esql_execute_immediate(text.c_str()) < 0)
            return fail(text);
    if (seedId >= 1) {
        if (SCHEMA_ServerExecuteShort(SCHEMA_SEED_ROW_TEXT, seedId) < 0)
            return fail(SCHEMA_SEED_ROW_TEXT);
        if (esql_execute_immediate(SCHEMA_SEED_SERIAL_TEXT) < 0)
            return fail(SCHEMA_SEED_SERIAL_TEXT);
    }
    if (esql_commit_work() != 0)
        return fail("COMMIT WORK");
    esql_begin_work();
    return RC_OK;
}

void appendTable(const SchemaTable &table, std::vector<std::string> &statements)
{
    statements.push_back(SCHEMA_CreateTableText(table));
    for (const SchemaIndex &index : table.indexes)
        statements.push_back(SCHEMA_CreateIndexText(table, index));
}

} // namespace

Rc SCHEMA_CreateAll(short databaseId)
{
    // The server routines come first, from the installation folder or its bin.
    if (const char *install = std::getenv("VPDM_DIR"); install != nullptr && *install != '\0') {
        const std::string folder = install;
        esql_begin_work();
        SCHEMA_CreateProcedures(SCHEMA_FindFileIgnoringCase("time.pro", folder).empty() ? folder + "/bin" : folder);
    }
    std::vector<std::string> statements;
    for (const SchemaTable &table : SCHEMA_Tables())
        appendTable(table, statements);
    return runStatements(statements, databaseId);
}

Rc SCHEMA_CreateTable(const char *name)
{
    const SchemaTable *table = SCHEMA_FindTable(name);
    if (table == nullptr)
        return RC_NOT_FOUND;
    std::vector<std::string> statements;
    appendTable(*table, statements);
    return runStatements(statements, 0);
}

Rc SCHEMA_DropAll()
{
    std::vector<std::string> statements;
    for (const SchemaTable &table : SCHEMA_Tables()) {
        bool exists = false;
        if (esql_table_exists(table.name, &exists) < 0) {
            const std::string status = std::to_string(esql_status());
            return mess_report("E-7100-SCHEMA-STMT_FAILED", kArea, 3, table.name, status.c_str(), esql_ca()->sqlerrm);
        }
        if (exists)
            statements.push_back(SCHEMA_DropTableText(table));
    }
    return runStatements(statements, 0);
}
