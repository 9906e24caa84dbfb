// db/schema_tool.h — what the console schema tools (create, delete) share:
// the run state, console prompts, the creation/removal log, the procedure
// files and the statement check `check_and_commit`.
//
// State (process-wide, one run per process):
//   log file   the log's name; a name beginning with '-' means no log
//   batch      every continue-question is answered with yes
//   failed     some statement failed during the run, also when the run went
//              on after it; the programs then end with a non-zero exit code
//
// Log entries are appended by opening the file, writing and closing it, so
// the log is complete up to the last finished step even when the run is cut
// off; an entry that cannot be written is skipped.
#pragma once

#include <string>
#include <string_view>

struct SchemaToolState {
    std::string logFile;
    bool batch = false;
    bool failed = false;
};

SchemaToolState &SCHEMA_ToolState();

// Exit codes of create and delete.
enum : int {
    SCHEMA_EXIT_DONE = 0,
    SCHEMA_EXIT_NOT_STARTED = 1,
    SCHEMA_EXIT_STATEMENT_FAILED = 20,
};

// Longest names the tools take.
inline constexpr size_t SCHEMA_MAX_DATABASE_NAME = 99;
inline constexpr size_t SCHEMA_MAX_LOG_NAME = 127;
inline constexpr size_t SCHEMA_MAX_TABLE_NAME = 59;

// True, after saying so on the console, when the name is longer than the limit.
bool SCHEMA_NameTooLong(const std::string &name, size_t limit, const char *what);

// Prints the text as it is and flushes, so a prompt shows before input is read.
void SCHEMA_Print(std::string_view text);

// Reads one line from the console without its line end; false at end of input.
bool SCHEMA_ReadLine(std::string &line);

// Prints the prompt and reads a line, cutting trailing blanks, tabs, carriage
// returns and line feeds. End of input gives an empty text.
std::string SCHEMA_PromptLine(const char *prompt);

// The first character is 'y' or 'Y'.
bool SCHEMA_IsYes(std::string_view answer);

// Equal ignoring case, by the system's case-insensitive comparison.
bool SCHEMA_EqualsIgnoringCase(const std::string &a, const std::string &b);

// Removes the log file at the start of a run, unless the log is switched off.
void SCHEMA_LogReset();

// Appends one entry to the log, unless the log is switched off.
void SCHEMA_LogAppend(std::string_view entry);

// The path of a file of the folder (the current one when empty) whose name
// equals `name` ignoring case ("Time.pro" finds "time.pro"); empty when none.
std::string SCHEMA_FindFileIgnoringCase(std::string_view name, const std::string &folder = {});

// Checks that both procedure files are in the current folder; prints the
// missing-files message when one is not.
bool SCHEMA_ProcedureFilesPresent();

// The statement that a procedure file holds for the engine: the lines after
// "-- engine: NAME" up to the next such line or the end, without comment
// lines and surrounding blank space; empty when the section holds no statement.
std::string SCHEMA_ProcedureSection(std::string_view fileText, std::string_view engine);

// The error entry "Error No. %ld\n%s\n".
std::string SCHEMA_ErrorText(long code, std::string_view message);
