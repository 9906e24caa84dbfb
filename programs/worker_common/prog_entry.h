// prog_entry.h - the program entry of the windowed programs (RouteDaemon,
// RouteWorker, taskrun): the command line is joined and split again at
// blanks only, so the main routine sees the words the way these programs
// have always been handed their command line.
//
// Splitting: leading blanks are skipped, a run of blanks separates two
// words, tabs and double quotes are ordinary characters (a quoted text with
// a blank becomes two words, each keeping its quote). Word 0 is the
// program's full path (/proc/self/exe), not what the caller typed. Paths
// with blanks therefore travel with "?" in place of each blank.
//
// At most 126 words after the path: a longer line is refused (the program
// prints its usage and ends with 3), never cut.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

inline constexpr int PROG_MAX_WORDS = 126;

// The running program's full path; argv0 when the system cannot tell.
std::string prog_module_path(const char *argv0);

// Joins argv[1..argc-1] with single blanks (the command line as one text).
std::string prog_join_args(int argc, char **argv);

// Splits text at blanks into words after module (words[0] = module).
// 1, or 3 when the text holds more than PROG_MAX_WORDS words (words then
// holds the module alone).
[[nodiscard]] Rc prog_split_command_line(const std::string &module, const std::string &text,
                                         std::vector<std::string> &words);

// The main routine of a windowed program: the argument count and vector
// built by the splitter (argv[argc] is null).
using ProgMain = int (*)(int argc, char **argv);

// Builds the argument vector, runs main_routine and returns its result as
// the exit status. Too many words: the usage text is printed to standard
// output with the program path for %s and the result is 3.
int prog_entry(int argc, char **argv, ProgMain main_routine, const char *usage_format);
