// db/fsql_connect_text.h - splitting a connection text into its parts.
//
// Forms: user/password@database[@server], or database[@server] with an
// optional leading "@". The connected database name keeps "@server". A text
// that starts with "@" never carries a login, so "@/path/file.db" names a file.
#pragma once

#include <string>

namespace fsql {

struct ConnectParts {
    std::string user;
    std::string password;
    std::string database; // what the engine connects to, "@server" included
    std::string server;
    bool has_login = false;   // a "/" was present: user (and password) given
    bool no_database = false; // "/" without a following "@"
};

ConnectParts split_connect_text(const std::string &text);

// The text to show for a connection text: its parts without the password
// ("user@database", "database"); built from the parsed parts, so no part of a
// password shows, whatever characters it holds. A text with no "@" after its
// "/" carries no password (it is a path, or a login without a database) and
// shows as it is.
std::string connect_text_shown(const std::string &text);

// Takes a connection text from a program argument: returns it whole and
// overwrites its password in place with '*', so the process list and
// /proc/<pid>/cmdline show no password for the rest of the run. A text
// without a password comes back unchanged. The password can be left out
// ("user/@database" or "database"): the PostgreSQL engine then takes it from
// PGPASSWORD, ~/.pgpass or a service file, as libpq does.
std::string connect_arg_take(char *arg);

} // namespace fsql
