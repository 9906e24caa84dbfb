// worker_common/interface_file.h - opening the interface file a program is
// handed: it must be a regular file of this process's user, closed to group
// and others, and a link is not followed.
#pragma once

#include <cstdio>
#include <string>

// The file open for reading; nullptr (reported with program as the area:
// E-0207-COMM-FILE-ERROPEN, or E-2131-WKFL-BAD_INTRF_FILE with the reason)
// otherwise.
FILE *worker_open_interface(const std::string &program, const std::string &path);
