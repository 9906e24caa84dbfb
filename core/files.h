// core/files.h - file and directory services and path texts.
//
// Every failure of a platform call is reported here, once, as
// "E-3056-COMM-ERR_RETURNED" with the call ("PRL_stat", "PRL_rename" …), the
// path and the system's text; callers only pass the result on. Results:
// 1 done, 3 error, 5 not found (for copies and moves: refused). A missing path
// or out argument is "S-0249-COMM-PROGRAM_ERROR" with the operation as area.
//
// Paths use '/'; a path written with backslashes keeps them. The directory
// part of a path runs up to and including its last separator.
//
// Replacing a file never exposes a half-written target: copies are written
// to a temporary file in the target's folder, synced and renamed into place.
// A move renames where it can and otherwise copies (synced) before it removes
// the source. "The same file" means the same device and inode.
#pragma once

#include "core/result.h"

#include <cstdio>

constexpr int FILES_PATH_MAX = 260;

// Tests and modes.
Rc FBAS_CheckPathAccess(const char *path, int access_mode, short *flag);
Rc FBAS_FileExistCheck(const char *path, short *flag);
Rc FBAS_GetPathMode(const char *path, unsigned short *mode);
// Sets (mode has 0200) or clears the write permission; NULL mode: nothing.
Rc FBAS_ChangePathMode(const char *path, const unsigned short *mode);
int FBAS_SetModeByType(const char *path, int file_type);
int FBAS_SetModeByAccess(const char *path, unsigned short mode, const char *access);

// Copy, move, append, remove.
Rc FBAS_CopyFile(const char *target, const char *source, const unsigned short *mode, int overwrite);
Rc FBAS_MoveFile(const char *target, const char *source, int replace);
Rc PRL_copyfile(const char *source, const char *target);
Rc copyfile(const char *source, const char *target);
Rc PRL_addfile(const char *target, const char *source, const char *open_mode = "ab+");
Rc FBAS_RemoveFile(const char *path);
Rc FBAS_removeFileWait(const char *path);
// Retries the removal every `seconds` seconds, a bounded number of times.
Rc FBAS_RemoveFileWait(const char *path, int seconds);
constexpr int FILES_REMOVE_ATTEMPTS = 10;
int force_removefile(const char *path);
int removefile(const char *path);

// Opening and naming.
FILE *FBAS_OpenFile(const char *path, const char *open_mode);
// A new file (mode 0600, created exclusively) under a temporary name; path
// receives the name (at least FILES_PATH_MAX bytes).
Rc FBAS_OpenUniqueFile(char *path, FILE **stream, const char *open_mode);
Rc FBAS_FileNameGeneration(char *full_path, char *directory_out, char *file_out, const char *directory,
                           const char *file_name, int numbering, int short_names, int quiet);

// Directories and environment.
Rc FBAS_CreateDir(const char *path, const unsigned short *mode, short *existed, int quiet);
Rc FBAS_DeleteDir(const char *path, int quiet);
void make_dir_if_missing(const char *path);
Rc get_fdir(char *path); // room for 256 characters
Rc check_work_dir();
void init_path(char *path, const char *file_name, const char *env_name);

// Path texts (in place unless said otherwise).
void FBAS_AddDirSeparator(char *path);
int FBAS_AddDirSeparatorStyle(char *path); // 0 backslash, 1 '/', 2 nothing
void FBAS_AddPlatformSeparator(char *path, const char *platform);
void FBAS_StripDirSeparator(char *path);
void FBAS_KeepDirPart(char *path);
void FBAS_StripDirPart(char *path);
Rc FBAS_GetDirName(char *directory, const char *path);
Rc FBAS_GetLocalFName(char *file_name, const char *path);
