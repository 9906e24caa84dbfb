// programs/create/main.cpp — builds the whole schema in an existing database.
//
//   create [database [log-file [id-or-table [batch [batch]]]]]
//
// Missing leading arguments are asked for on the console. A third argument
// that begins with a digit is the database's internal id (1 to 32767), which
// the seeding of ZZ_MAX_ID writes after the last table; any other third
// argument names the one table to create again (no seeding then). "batch" as
// fourth or fifth argument answers every continue-question with yes.
//
// Every statement is followed by the statement check, which commits it on its
// own, so a run that stops leaves everything before the stop in place.
//
// Exit codes: 0 done; 1 not started (procedure file missing, invalid id,
// name too long, no connection); 20 a statement failed, whether the run
// stopped there or went on to the end.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/fsql_connect_text.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "db/schema_run.h"
#include "db/schema_server.h"
#include "db/schema_tool.h"

namespace {

// The id as a decimal number, or 0 when the text is no number. A number that
// does not fit a short is returned as it is, for the caller to refuse.
long readId(const std::string &text)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    long id = std::strtol(begin, &end, 10);
    if (end == begin)
        return 0;
    if (errno == ERANGE)
        return id > 0 ? LONG_MAX : LONG_MIN;
    return id;
}

// The statements of one table: the table, its identity index, the log entry
// of the table, and its further indexes. False when the run must stop.
bool createTable(const SchemaTable &table)
{
    SCHEMA_Print(std::string(" Creating table ") + table.name + "... ");
    SCHEMA_ServerExecute(SCHEMA_CreateTableText(table));
    if (check_and_commit(true) || check_and_commit(true))
        return false;

    const SchemaIndex *identity = SCHEMA_IdentityIndex(table);
    if (identity != nullptr) {
        SCHEMA_Print(std::string("  Creating index for table ") + table.name + "... ");
        SCHEMA_ServerExecute(SCHEMA_CreateIndexText(table, *identity));
        if (check_and_commit(true))
            return false;
    }
    SCHEMA_LogAppend(std::string("Table \"") + table.name + "\" is created\n");

    for (const SchemaIndex &index : table.indexes) {
        if (&index == identity)
            continue;
        SCHEMA_Print(std::string("  Creating index for table ") + table.name + "... ");
        SCHEMA_ServerExecute(SCHEMA_CreateIndexText(table, index));
        if (check_and_commit(true))
            return false;
        SCHEMA_LogAppend(std::string("Index \"") + index.name + "\" for table \"" + table.name + "\" is created\n");
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    SchemaToolState &state = SCHEMA_ToolState();
    std::string database;
    if (!SCHEMA_RunStart(argc, argv, database))
        return SCHEMA_EXIT_NOT_STARTED;

    std::string oneTable;
    long id = -1;
    if (argc > 3 && argv[3][0] != '\0' && !std::isdigit(static_cast<unsigned char>(argv[3][0]))) {
        oneTable = argv[3];
        if (SCHEMA_NameTooLong(oneTable, SCHEMA_MAX_TABLE_NAME, "table name"))
            return SCHEMA_EXIT_NOT_STARTED;
    } else {
        id =
            readId(argc > 3 ? argv[3]
                            : SCHEMA_PromptLine("Enter internal ID of the database (it is a number greater then 0): "));
        if (id < 1 || id > SHRT_MAX) {
            std::printf("Invalid internal ID: %ld\n", id);
            return SCHEMA_EXIT_NOT_STARTED;
        }
    }

    if (id >= 1)
        std::printf("Creating tables in database %s.\n", fsql::connect_text_shown(database).c_str());
    else
        std::printf("Creating table %s in database %s.\n", oneTable.c_str(),
                    fsql::connect_text_shown(database).c_str());
    for (int i = 4; i <= 5 && i < argc; ++i)
        if (SCHEMA_EqualsIgnoringCase(argv[i], "batch"))
            state.batch = true;

    if (!SCHEMA_RunConnect(database))
        return SCHEMA_EXIT_NOT_STARTED;

    for (const SchemaTable &table : SCHEMA_Tables()) {
        if (!oneTable.empty() && !SCHEMA_EqualsIgnoringCase(oneTable, table.name))
            continue;
        if (!createTable(table))
            return SCHEMA_EXIT_STATEMENT_FAILED;
    }

    if (id >= 1) {
        SCHEMA_ServerExecuteShort(SCHEMA_SEED_ROW_TEXT, static_cast<short>(id));
        if (SCHEMA_ServerStatus() >= 0)
            SCHEMA_ServerExecute(SCHEMA_SEED_SERIAL_TEXT);
    }
    if (check_and_commit(true))
        return SCHEMA_EXIT_STATEMENT_FAILED;

    return SCHEMA_RunFinish();
}
