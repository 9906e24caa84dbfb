// db/schema_run.h — the opening, connecting and closing steps that the console
// schema tools (create, delete) take alike around their own work.
//
// Each step prints what the tools print and leaves the run state of
// schema_tool.h as the tools expect; a step that fails has said why on the
// console, and the program ends with SCHEMA_EXIT_NOT_STARTED.
#pragma once

#include <string>

// The procedure files must lie beside the program; the database and the log
// file come from the first two arguments or are asked for, each refused when
// too long; the log then starts empty. False when the run does not start.
bool SCHEMA_RunStart(int argc, char **argv, std::string &database);

// Connects to the database and begins a transaction, sends the procedures and
// sets the lock wait. False, after printing the server's error and
// disconnecting, when there is no connection.
bool SCHEMA_RunConnect(const std::string &database);

// Prints "Disconnected", commits and disconnects; the exit code of the run
// (SCHEMA_EXIT_STATEMENT_FAILED when some statement failed on the way).
int SCHEMA_RunFinish();
