// programs/adduser/adduser.h - adds a user of the highest user type to a
// database, with the password in its stored form.
#pragma once

#include "core/result.h"

// The longest password the stored form holds: the USERS.PASSWORD column keeps
// the substituted form, one character per character.
inline constexpr int ADDUSER_MAX_PASSWORD = 12;

// Inserts the USERS row of name (OS log-in name the same, MAX_TYPE 7: every
// project) through the object store on the open connection and commits it.
// The password is checked (printable, at most ADDUSER_MAX_PASSWORD
// characters) and stored scrambled. 1 done; 4 the user exists already; 3 a
// failure, reported.
[[nodiscard]] Rc adduser_insert(const char *name, const char *full_name, const char *password);

// Replaces the stored password of the existing user name (checked as above)
// and commits. 1 done; 5 no such user; 3 a failure, reported.
[[nodiscard]] Rc adduser_set_password(const char *name, const char *password);
