// core/files_internal.h - reporting helpers shared by the files_*.cpp and paths.cpp.
#pragma once

#include "core/result.h"

#include <string>
#include <sys/types.h>

// Reports "E-3056-COMM-ERR_RETURNED" (area "File functions") for a failed
// call on a path with the system's text of err (plus an extra text), clears
// errno and gives 3.
Reported files_report_call(const char *call, const std::string &path, int err, const char *extra = nullptr);
// Reports "S-0249-COMM-PROGRAM_ERROR" with the operation as area; gives 3.
Reported files_report_missing(const char *operation);
// Directory part of a path (up to and including its last separator).
std::string files_dir_part(const std::string &path);
// The mode FBAS_ChangePathMode gives a file of mode now: only the write
// permission changes, owner-write in mode making the file writable by its
// owner, any other mode making it read-only.
mode_t files_changed_mode(mode_t now, unsigned short mode);
