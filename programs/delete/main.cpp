// programs/delete/main.cpp — drops the tables of the schema again.
//
//   delete [database [log-file [table-or-batch [batch]]]]
//
// Missing leading arguments are asked for on the console. A third argument
// "batch" switches batch mode on; one that begins with a digit (where create
// takes the database id) is ignored; any other names the one table to drop.
// "batch" as fourth argument switches batch mode on as well.
//
// Outside batch mode the program asks once before it drops anything. The
// tables are dropped in the order in which create makes them, one statement
// each, every drop committed on its own by the statement check.
//
// Exit codes: 0 done; 1 not started (procedure file missing, name too long,
// the question answered no, no connection); 20 a statement failed, whether
// the run stopped there or went on to the end.
#include <cctype>
#include <cstdio>
#include <string>

#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "db/schema_server.h"
#include "db/schema_tool.h"

int main(int argc, char** argv)
{
    SchemaToolState& state = SCHEMA_ToolState();
    if (!SCHEMA_ProcedureFilesPresent())
        return SCHEMA_EXIT_NOT_STARTED;

    const std::string database = argc > 1 ? argv[1] : SCHEMA_PromptLine("Enter name of the database (dbname): ");
    if (SCHEMA_NameTooLong(database, SCHEMA_MAX_DATABASE_NAME, "database name"))
        return SCHEMA_EXIT_NOT_STARTED;
    state.logFile = argc > 2 ? argv[2] : SCHEMA_PromptLine("Enter name of the log file: ");
    if (SCHEMA_NameTooLong(state.logFile, SCHEMA_MAX_LOG_NAME, "log file name"))
        return SCHEMA_EXIT_NOT_STARTED;
    SCHEMA_LogReset();

    std::string oneTable;
    bool oneTableMode = false;
    if (argc > 3 && !std::isdigit(static_cast<unsigned char>(argv[3][0]))) {
        oneTable = argv[3];
        oneTableMode = true;
        if (!oneTable.empty() && SCHEMA_EqualsIgnoringCase(oneTable, "batch")) {
            state.batch = true;
            oneTableMode = false;
            oneTable.clear();
        }
        if (SCHEMA_NameTooLong(oneTable, SCHEMA_MAX_TABLE_NAME, "table name"))
            return SCHEMA_EXIT_NOT_STARTED;
    }
    if (argc > 4 && SCHEMA_EqualsIgnoringCase(argv[4], "batch"))
        state.batch = true;

    if (oneTableMode)
        std::printf("Deleting table %s of database %s.\n", oneTable.c_str(), database.c_str());
    else
        std::printf("Deleting tables of database %s.\n", database.c_str());

    if (!state.batch) {
        SCHEMA_Print(oneTable.empty()
                         ? "All tables of the database and their data will be lost. Do you want to continue? (y/n)  :"
                         : "The table and its data will be lost. Do you want to continue? (y/n)  :");
        std::string answer;
        SCHEMA_ReadLine(answer);
        if (!SCHEMA_IsYes(answer))
            return SCHEMA_EXIT_NOT_STARTED;
    }

    SCHEMA_ServerConnect(database);
    if (SCHEMA_ServerStatus() == 0)
        SCHEMA_ServerBegin();
    if (SCHEMA_ServerStatus() != 0) {
        SCHEMA_Print(SCHEMA_ErrorText(SCHEMA_ServerStatus(), SCHEMA_ServerMessage()));
        SCHEMA_ServerDisconnect();
        return SCHEMA_EXIT_NOT_STARTED;
    }
    SCHEMA_Print("Connected\n");
    SCHEMA_CreateProcedures();
    SCHEMA_ServerExecute(" SET LOCK MODE TO WAIT 30");

    for (const SchemaTable& table : SCHEMA_Tables()) {
        if (!oneTable.empty() && !SCHEMA_EqualsIgnoringCase(oneTable, table.name))
            continue;
        SCHEMA_Print(std::string(" Dropping table ") + table.name + "... ");
        SCHEMA_ServerExecute(SCHEMA_DropTableText(table));
        if (check_and_commit(true))
            return SCHEMA_EXIT_STATEMENT_FAILED;
        SCHEMA_LogAppend(std::string("Table \"") + table.name + "\" is deleted\n");
    }

    SCHEMA_Print("Disconnected\n");
    SCHEMA_ServerCommit();
    SCHEMA_ServerDisconnect();
    return state.failed ? SCHEMA_EXIT_STATEMENT_FAILED : SCHEMA_EXIT_DONE;
}
