// blockfile.h - block interface files and the application interface file name.
//
// Work handed to another program (the task runner, the route worker) travels
// in a text file of blocks:
//
//     ^*^NAME                 a header line: "^*^" and the block's name
//     value line ...          texts, or typed values converted to text
//     '^'*'^'*'^'             the end line
//
// Lines end with "\n" alone and never carry trailing blanks. One block
// interface file is written at a time (process-wide writer state):
//
//     none --open / first put--> open --put...--> open --close--> none
//
// after which the file belongs to the program started on it, which removes
// it once read (FBAS_ReadTaskRunIntrf does so).
//
// Safety: the run-tool interface file carries the connection text and the
// user's password. It is created exclusively with mode 0600 (in the work
// folder "VPDM_WRK_DIR" when no name is given); a given name that exists is
// used only when it is a plain file of our own (a name reserved with the
// temporary-name helpers), made private and never followed through a
// symbolic link. The password is
// written only in the keyed scrambled form (FBAS_PutPasswordToTaskRunIntrf,
// read back with FBAS_PasswordFromTaskRunIntrf).
#pragma once

#include "core/mdsc.h"
#include "core/result.h"

#include <string>
#include <vector>

constexpr const char *INTRF_BLOCK_HEAD = "^*^";
constexpr const char *INTRF_BLOCK_END = "'^'*'^'*'^'";
constexpr const char *INTRF_DEFAULT_NAME = "appl_wrk.dat";
constexpr int INTRF_NAME_MAX = 260;
constexpr int INTRF_LINE_MAX = 4095;
// Size of the buffer the password is scrambled in: up to 64 characters.
constexpr int INTRF_PASSWORD_BUFFER = 129;

// Opens a new block interface file (the given name, else a new process-unique
// name in the work folder). The name, or NULL on failure (reported).
const char *FBAS_OpenTaskRunIntrf(const char *name);
// Cuts the trailing blanks of text (in place) and writes it as a line,
// opening a file first when none is open. 1 or 3.
Rc FBAS_PutToTaskRunIntrf(char *text);
// Converts a typed value to text (with that many decimals) and writes it as
// a line. 1 or 3.
Rc FBAS_PutKDTTypeToTaskRunIntrf(const void *value, short type, short precision);
// Writes the header line (when given) and every element's value as a line
// (an empty value as an empty line). 1 or 3.
Rc FBAS_PutMDscToRTIntrf(const char *header, const MDscEl *descr);
// Writes the password as its scrambled digits. 1 or 3.
Rc FBAS_PutPasswordToTaskRunIntrf(const char *password);
// Closes the file and forgets its name. 1, or 3 when closing fails.
Rc FBAS_CloseTaskRunIntrf();
// The current file's name, or NULL.
const char *FBAS_GetTaskRunIntrf();

// The password written by FBAS_PutPasswordToTaskRunIntrf, from its line.
std::string FBAS_PasswordFromTaskRunIntrf(const char *line);

// One block as read back.
struct IntrfBlock {
    std::string name;               // without "^*^"
    std::vector<std::string> lines; // value lines, end line excluded
};
// Reads every block of a block interface file and removes the file (also
// when it is malformed). Lines outside blocks are skipped. 1; 5 when there is
// no file; 3 for a line over 4095 characters or a block without its end line.
Rc FBAS_ReadTaskRunIntrf(const char *path, std::vector<IntrfBlock> *blocks);

// The application interface file's name into name (room for 261 characters).
char *get_intrf_name(char *name);
// Removes the file that get_intrf_name names.
void remove_interface_file();
