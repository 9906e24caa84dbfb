// privfile.h - opening the files the suite writes: logs, reports, outputs.
//
// A file the suite creates in a work folder is opened without following a
// symbolic link (O_NOFOLLOW: a link planted under its name makes the open
// fail, so neither the link's target is truncated or written nor its mode
// changed), must be a regular file (a FIFO or device under the name is
// refused before anything is written), and is created with mode 0600 (logs
// and outputs hold statements and row data). A file that exists keeps its
// mode. Truncation ("w") happens only after those checks.
//
// Temporary files for a later rename are made with private_temp_fopen: a
// unique name beside the final one (O_CREAT | O_EXCL), so two runs in one
// folder never share one.
//
// An output written whole (data files, local tables, the saved connection,
// record files, the trace) goes through private_output_open and
// private_commit: a new or regular file is written under a temporary name
// beside it, synced, renamed over it and its folder synced; a FIFO, device or
// socket standing under the name is opened without following links and
// written in place (it is never replaced by a regular file); a link is
// refused.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Opens path for writing: "w" truncates, "a" appends (both create). NULL
// with errno set on failure (ELOOP for a link, EINVAL for no regular file).
// Reports nothing.
FILE *private_fopen(const char *path, const char *mode);

// The same as a descriptor; flags: O_TRUNC or O_APPEND (O_WRONLY implied).
int private_open(const char *path, int flags);

// Creates "<final>.XXXXXX" beside final exclusively (0600) and opens it for
// writing; temp receives its name. NULL with errno set on failure.
FILE *private_temp_fopen(const std::string &final_path, std::string &temp);

// Opens final for a whole rewrite. temp receives the temporary file's name,
// or stays empty when final is a FIFO, device or socket written in place.
// The temporary file is made 0600, or with keep_mode the mode of the regular
// file it replaces. NULL with errno set on failure (ELOOP for a link, EISDIR
// for a folder).
FILE *private_output_open(const std::string &final_path, std::string &temp, bool keep_mode = false);

// Makes the output done: flushes and syncs the stream and closes it; with a
// temporary file, renames temp over final and syncs the folder. The stream
// is closed in every case; on failure temp is removed and false returned
// with errno set (a FIFO or device that cannot be synced is not a failure).
bool private_commit(FILE *stream, const std::string &temp, const std::string &final_path);

// One output of a set that replaces its files together: the stream and the
// temporary name that private_output_open gave, and the final name.
struct PrivateOutput {
    FILE *stream = nullptr;
    std::string temp, final_path;
};

// Makes a set of outputs done all or none. Every stream is flushed, synced
// and closed first; then each temporary file is renamed over its final name,
// in order, the file it replaces kept under a backup name beside it until
// every rename has succeeded. When one step fails, the files already
// replaced get their old files back (a final name that had none is removed
// again), every temporary and backup file is removed, and false is returned
// with errno set: the folder holds what it held before (a folder that cannot
// be synced after the renames is a failure too, the new files in place).
// Outputs written in
// place (temp empty: a FIFO or device) take no part in the renames. The
// streams are closed and the entries' temporary names cleared in every
// case; failed (when given) receives the final name whose step failed.
bool private_commit_all(std::vector<PrivateOutput> &outputs, std::string *failed = nullptr);

// Gives up an output: closes the stream and removes temp (if any).
void private_discard(FILE *stream, const std::string &temp);

// Syncs the folder that holds path (after a rename in it). False on failure.
bool private_sync_folder(const std::string &path);
