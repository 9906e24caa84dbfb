// cadbridge/cad_intrf.h - the credentials a session opens with, read from
// the newest records of an interface file.
#pragma once

#include "core/noncopyable.h"
#include <string>

namespace cad {

struct Credentials : NonCopyable {
    std::string user;
    std::string password; // the stored form; wiped by the destructor
    std::string project;
    bool has_user = false, has_password = false, has_project = false;
    Credentials() = default;
    ~Credentials();
};

// USER_NAME and PASSWORD of the last USER record, PROJECT_ID of the last
// PROJ record (the newest unload: writers append to the file); false when
// the file is not private to the caller or cannot be read.
bool read_session_credentials(const std::string &path, Credentials &out);

// Overwrites a secret before its memory goes.
void wipe(std::string &secret);

} // namespace cad
