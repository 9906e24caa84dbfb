// process.h - starting other programs, with and without waiting.
//
// Programs are started with posix_spawn from an argument vector, never
// through a shell: a command line is split into arguments first
// (platform/proc). With waiting, a windowed program keeps its events flowing
// through the modal-wait hook that the GUI layer sets (it disables the
// program's windows, dispatches events, ends the child when a window is asked
// to close, and re-activates the window that was active); without the hook
// the caller simply waits. The child's exit code is not read.
//
// Commands that contain "java" start the Java gateway; while one started by
// this process still runs, starting another asks Q-0012-MULT-UPDATE-ERP
// first (at most 99 such children are remembered, the oldest slot reused).
// When the answer is not yes nothing is started: the result is 5 and the
// error log gets a line saying so.
#pragma once

#include "core/result.h"

#include <sys/types.h>

#include <string>
#include <vector>

// Set by the GUI layer: waits for the child while the program's events flow;
// 1 when it ended, 3 on failure (reported). NULL: a plain wait.
extern Rc (*proc_modal_wait)(pid_t pid);

// Starts the command line. interpreter: only tests, when the command line is
// absent, that a command interpreter is available ("COMSPEC", else /bin/sh);
// a command is never run through it. no_wait: return once started.
// 1 started (and, with waiting, ended), 5 a gateway start declined, 3 failure
// (reported).
Rc run_Win32(const char *command_line, int interpreter, int no_wait);
// run_Win32 without the interpreter, with the error-file companions.
Rc call_system(const char *command_line, int no_wait);
// call_system on an argument vector (args[0] the program, PATH searched):
// nothing is split, so an argument may hold blanks and quotes.
Rc call_system_argv(const std::vector<std::string> &args, int no_wait);
// spawn_DOS with the error-file companions.
Rc SpawnProcess(const char *program, const char *const args[]);
// Starts the program detached (PATH searched) with the NULL-terminated
// argument vector (args[0] the program's name). 1, or 3 when it cannot start
// (E-2005-EXEC-ERROR) or the application interface file reports an error.
Rc spawn_DOS(const char *program, const char *const args[]);
// 1 when the application interface file exists and its first 50 bytes hold
// "ERROR" or "WARNING", else 0.
int check_error_in_respond_file();
// A process-unique temporary name with ".com" and with ".err" (buffers of at
// least 265 bytes). 1 or 3.
Rc create_com_err_file_names(char *command_file, char *error_file);
// 1 when the file is missing or empty; else its first 100 lines go to the
// error log and the error-text display, and the result is 3.
Rc display_from_file(const char *path);
