// db/schema_server.h — the embedded-SQL calls of the schema tools.
//
// The tools talk to the server through the embedded-SQL interface directly,
// statement by statement, and test the status of each as the original client
// did (SQLCODE and the communication area's message). These wrappers keep
// that conversation in one place.
#pragma once

#include <string>

// Connects to the database by name (the interface decides the engine).
void SCHEMA_ServerConnect(const std::string &database);
void SCHEMA_ServerBegin();
void SCHEMA_ServerCommit();
void SCHEMA_ServerDisconnect();

// Executes a statement at once.
void SCHEMA_ServerExecute(const std::string &text);

// Executes a statement with one short-integer parameter; the status of the
// call (negative on an error).
int SCHEMA_ServerExecuteShort(const std::string &text, short value);

// Status of the last call: 0 ok, 100 no row, negative an error.
long SCHEMA_ServerStatus();

// The message that came with the last status (the object or text the server named).
std::string SCHEMA_ServerMessage();

// The engine of the open connection: "sqlite" or "pg".
std::string SCHEMA_ServerEngine();

// Sends the routine of each procedure file ("time.pro", "upper.pro" in the
// folder, the current one when empty) for the connected engine; a missing
// file is passed over and the results are not checked (a routine that exists
// already leaves the run going).
void SCHEMA_CreateProcedures(const std::string &folder = {});

// The statement check after each statement of the tools: reports a failed
// statement on the console and in the log; otherwise prints "Committing... ",
// commits and begins the next transaction, and prints "Done\n". After a failure
// it asks whether to go on (batch mode answers yes itself) when `mayGoOn`.
// Returns true when the run must stop; it then has committed and disconnected.
bool check_and_commit(bool mayGoOn);
