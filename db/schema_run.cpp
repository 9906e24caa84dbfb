// db/schema_run.cpp — the opening, connecting and closing steps of the
// console schema tools.
#include "db/schema_run.h"

#include "db/fsql_connect_text.h"
#include "db/schema_server.h"
#include "db/schema_tool.h"

// Brackets a console tool's own work: the start step settles the database and log names, the
// connect step opens a transaction, and the finish step commits, disconnects and turns the shared
// failed flag into an exit code.
bool SCHEMA_RunStart(int argc, char **argv, std::string &database)
{
    SchemaToolState &state = SCHEMA_ToolState();
    if (!SCHEMA_ProcedureFilesPresent())
        return false;

    // The password leaves the argument (and so the process list) at once.
    database = argc > 1 ? fsql::connect_arg_take(argv[1]) : SCHEMA_PromptLine("Enter name of the database (dbname): ");
    if (SCHEMA_NameTooLong(database, SCHEMA_MAX_DATABASE_NAME, "database name"))
        return false;
    state.logFile = argc > 2 ? argv[2] : SCHEMA_PromptLine("Enter name of the log file: ");
    if (SCHEMA_NameTooLong(state.logFile, SCHEMA_MAX_LOG_NAME, "log file name"))
        return false;
    // Reached only once both names have passed, so a refused run leaves an earlier log untouched.
    SCHEMA_LogReset();
    return true;
}

bool SCHEMA_RunConnect(const std::string &database)
{
    SCHEMA_ServerConnect(database);
    // The begin runs only after a clean connect, so the next status test catches a failure of
    // either call.
    if (SCHEMA_ServerStatus() == 0)
        SCHEMA_ServerBegin();
    if (SCHEMA_ServerStatus() != 0) {
        SCHEMA_Print(SCHEMA_ErrorText(SCHEMA_ServerStatus(), SCHEMA_ServerMessage()));
        SCHEMA_ServerDisconnect();
        return false;
    }
    SCHEMA_Print("Connected\n");
    SCHEMA_CreateProcedures();
    SCHEMA_ServerExecute(" SET LOCK MODE TO WAIT 30");
    return true;
}

int SCHEMA_RunFinish()
{
    SCHEMA_Print("Disconnected\n");
    SCHEMA_ServerCommit();
    SCHEMA_ServerDisconnect();
    // The flag stays set when the user chose to go on after an error.
    return SCHEMA_ToolState().failed ? SCHEMA_EXIT_STATEMENT_FAILED : SCHEMA_EXIT_DONE;
}
