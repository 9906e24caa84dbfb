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

#include "db/fsql_connect_text.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "db/schema_run.h"
#include "db/schema_server.h"
#include "db/schema_tool.h"

int main(int argc, char **argv)
{
    SchemaToolState &state = SCHEMA_ToolState();
    std::string database;
    if (!SCHEMA_RunStart(argc, argv, database))
        return SCHEMA_EXIT_NOT_STARTED;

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
        std::printf("Deleting table %s of database %s.\n", oneTable.c_str(),
                    fsql::connect_text_shown(database).c_str());
    else
        std::printf("Deleting tables of database %s.\n", fsql::connect_text_shown(database).c_str());

    if (!state.batch) {
        SCHEMA_Print(oneTable.empty()
                         ? "All tables of the database and their data will be lost. Do you want to continue? (y/n)  :"
                         : "The table and its data will be lost. Do you want to continue? (y/n)  :");
        std::string answer;
        SCHEMA_ReadLine(answer);
        if (!SCHEMA_IsYes(answer))
            return SCHEMA_EXIT_NOT_STARTED;
    }

    if (!SCHEMA_RunConnect(database))
        return SCHEMA_EXIT_NOT_STARTED;

    for (const SchemaTable &table : SCHEMA_Tables()) {
        if (!oneTable.empty() && !SCHEMA_EqualsIgnoringCase(oneTable, table.name))
            continue;
        SCHEMA_Print(std::string(" Dropping table ") + table.name + "... ");
        SCHEMA_ServerExecute(SCHEMA_DropTableText(table));
        if (check_and_commit(true))
            return SCHEMA_EXIT_STATEMENT_FAILED;
        SCHEMA_LogAppend(std::string("Table \"") + table.name + "\" is deleted\n");
    }

    return SCHEMA_RunFinish();
}
