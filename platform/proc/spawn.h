// spawn.h - starting programs from argument vectors with posix_spawn.
//
// No shell ever sees a command: a command text is split into arguments by
// proc_split_command and the vector is handed to posix_spawn. Errors come
// back as errno values; the caller reports them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Splits a command text into arguments: runs of blanks and tabs separate;
// "..." and '...' group (the quotes are dropped); outside single quotes a
// backslash takes the next character literally. 0, or EINVAL for an
// unclosed quote.
int proc_split_command(const std::string &command, std::vector<std::string> &args);

// The command text that proc_split_command splits back into exactly args:
// an argument that is empty or holds a blank, a quote or a backslash is
// written in single quotes (a single quote inside as '\''); others as they are.
std::string proc_join_command(const std::vector<std::string> &args);

// Starts args[0] with the arguments (PATH is searched when args[0] holds no
// "/"). detached: the child gets a session of its own and is collected later
// by proc_reap_detached. 0 and the child's id, or an errno value.
int proc_start(const std::vector<std::string> &args, bool detached, pid_t *pid);

// Waits until the child ends. 0, or an errno value.
int proc_wait(pid_t pid);

// Remembers a child that nobody waits for, so it is collected later.
void proc_forget(pid_t pid);

// Collects the detached children that have ended.
void proc_reap_detached();

// True while the child still runs (an ended detached child is collected).
bool proc_running(pid_t pid);
