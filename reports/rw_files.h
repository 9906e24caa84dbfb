// reports/rw_files.h - file steps of the reports program that must survive
// a crash: private temporary files, durable renames, copies.
#pragma once

#include <string>

// Makes an empty file of a unique name "<folder>.<base>.XXXXXX" (mode 0600)
// beside target; "" with errno set on failure.
std::string rw_temp_beside(const std::string &target);
// fsync of a file by path; false on failure.
bool rw_sync_file(const std::string &path);
// Renames from over to and syncs the folder; false with errno on failure.
bool rw_durable_rename(const std::string &from, const std::string &to);
// Copies a file into a new temporary beside target (0600), syncs it and
// renames it over target; false with *error on failure (target unchanged).
bool rw_copy_file(const std::string &from, const std::string &to, std::string *error);
// The folder of the running program with its closing "/".
std::string rw_program_dir();
