// keyfile.h - the installation key: 32 random bytes that protect stored secrets.
//
// The key lives in a file of its own, "VPDM_KEY_FILE" when that is set, else
// "scramble.key" in the installation folder ("VPDM_DIR", else the current
// folder). The file holds the key as 64 hexadecimal digits on its first line.
// It is made once at installation (keyfile_create: mode 0600, never over an
// existing file or link) and must stay readable by its owner only: a key file
// that group or others may read or write is refused, as is a link or anything
// but a regular file. No key is built into the programs: without the file
// every use of the key fails with a coded message naming the file.
#pragma once

#include "core/result.h"

#include <string>

constexpr const char *KEYFILE_NAME = "scramble.key";
constexpr int KEYFILE_KEY_BYTES = 32;

// The path of the key file in force.
std::string keyfile_path();

// Reads the key file into key (32 bytes). 1, else reported and 3.
Rc keyfile_read(std::string &key);

// Creates the key file with a fresh random key when it does not exist.
// 1 created, 2 there already (left as it is), 3 failed (reported).
Rc keyfile_create();

// 1 when the file at path (not followed if a link) is a regular file that
// group and others can neither read nor write; else reports
// E-3061-COMM-FILE_NOT_PRIVATE naming it and returns 3. A missing file is 1
// (the caller reports what is missing).
Rc keyfile_check_private(const std::string &path);
