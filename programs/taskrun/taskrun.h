// taskrun.h - the task runner: performs the blocks of a run-tool interface
// file in file order, stops at the first that fails, removes the file.
//
// taskrun -f <interface file>
//
// Blocks: "^*^CNCT_DATA" (connection, user, password, project), "^*^CMD_ACT"
// (a command started without waiting, no database), "^*^UNLOCK",
// "^*^RT_MDSC_CHANGE_FILE_MODE_OWNER", "^*^RT_MDSC_REMOVE_FILE",
// "^*^RT_FBAS_REMOVE_FILE"; each ends with the end line "'^'*'^'*'^'". The
// session opens at the first database block and serves the rest.
//
// The file carries a password: it is read only when it is a regular file of
// this process's user, closed to group and others, opened without
// following links; the password is never logged or shown. Lines are read
// whole; only their line feed (and a carriage return) is removed.
#pragma once

#include "core/result.h"

inline constexpr int TASKRUN_OK = 0;
inline constexpr int TASKRUN_FAILED = 1;

// The whole run on the split words (argv[0] the program path); the result
// is the exit status.
int taskrun_main(int argc, char **argv);
