// db/schema_server.cpp — the embedded-SQL calls of the schema tools, and
// their statement check.
#include "db/schema_server.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "db/fsql_connect_text.h"
#include "db/schema_tool.h"
#include "platform/esql/esql.h"

// Passes the schema tools' requests to the embedded-SQL interface, mostly without returning an
// outcome. Callers read the status and message of the last call instead, so they must do it before
// making another. The statement check at the end relies on the same order: it judges whichever
// call came just before it.
void SCHEMA_ServerConnect(const std::string &database)
{
    // The same connection texts as every program of the suite.
    (void)fsql::connect_engine(fsql::split_connect_text(database));
}

void SCHEMA_ServerBegin()
{
    esql_begin_work();
}

void SCHEMA_ServerCommit()
{
    esql_commit_work();
}

void SCHEMA_ServerDisconnect()
{
    if (esql_connected())
        esql_disconnect();
}

void SCHEMA_ServerExecute(const std::string &text)
{
    esql_execute_immediate(text.c_str());
}

int SCHEMA_ServerExecuteShort(const std::string &text, short value)
{
    // The descriptor only points at these locals, which therefore have to outlive the execute call
    // below. An indicator of 0 marks the value as not null.
    int16_t data = value;
    int16_t indicator = 0;
    EsqlVar var;
    var.sqltype = ESQL_SMINT;
    var.sqllen = sizeof data;
    var.sqldata = reinterpret_cast<char *>(&data);
    var.sqlind = &indicator;
    EsqlSqlda in;
    in.sqld = 1;
    in.sqlvar = &var;
    return esql_execute_text(text.c_str(), &in, nullptr);
}

long SCHEMA_ServerStatus()
{
    return esql_status();
}

std::string SCHEMA_ServerMessage()
{
    return esql_ca()->sqlerrm;
}

std::string SCHEMA_ServerEngine()
{
    return esql_engine_name();
}

void SCHEMA_CreateProcedures(const std::string &folder)
{
    for (const char *name : {"time.pro", "upper.pro"}) {
        const std::string path = SCHEMA_FindFileIgnoringCase(name, folder);
        if (path.empty())
            continue;
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const std::string routine = SCHEMA_ProcedureSection(text.str(), SCHEMA_ServerEngine());
        // A file without a section for the connected engine yields an empty text, and nothing is
        // sent.
        if (!routine.empty())
            esql_execute_immediate(routine.c_str());
    }
}

bool check_and_commit(bool mayGoOn)
{
    SchemaToolState &state = SCHEMA_ToolState();
    auto report = [] {
        const std::string entry = SCHEMA_ErrorText(esql_status(), esql_ca()->sqlerrm);
        SCHEMA_LogAppend(entry);
        SCHEMA_Print(entry);
    };

    bool failure = false;
    // Only negative codes count as failure here; 100, no row, goes on to the commit.
    if (esql_status() < 0) {
        report();
        failure = true;
    } else {
        SCHEMA_Print("Committing... ");
        if (esql_commit_work() == 0)
            esql_begin_work();
        // Covers both calls above: a failed commit skips the begin and leaves its own status,
        // otherwise the begin's status is tested.
        if (esql_status() != 0) {
            report();
            failure = true;
        } else {
            SCHEMA_Print("Done\n");
        }
    }

    if (failure) {
        // Set before the question, so going on clears only the local result and the run's exit
        // code still shows the failure.
        state.failed = true;
        if (mayGoOn) {
            SCHEMA_Print("Do you want to continue? (y/n)  :");
            if (state.batch) {
                SCHEMA_Print("y\n");
                failure = false;
            } else {
                std::string answer;
                SCHEMA_ReadLine(answer);
                failure = !SCHEMA_IsYes(answer);
            }
        }
    }
    if (failure) {
        SCHEMA_Print("Disconnected\n");
        esql_commit_work();
        SCHEMA_ServerDisconnect();
    }
    return failure;
}
