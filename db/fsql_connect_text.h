// db/fsql_connect_text.h - splitting a connection text into its parts.
//
// Forms, the same for every program: user/password@database[@server] (the
// password may be left out: "user/@database"), or database[@server] with an
// optional leading "@", where a database without "@server" that holds a "/"
// or ends in ".db" is a file path. The connected database name keeps
// "@server". A "/" with no "@" after it, or a text that starts with "@",
// carries no login, so "/path/file.db" and "@/path/file.db" name a file. A
// text without a database (empty, "user/pw@", "@@server") is refused with
// S-0017-COMM-NO_DATABASE, whose text lists these forms.
#pragma once

#include <cstdint>
#include <string>

namespace fsql {

struct ConnectParts {
    std::string user;
    std::string password;
    std::string database; // what the engine connects to, "@server" included
    std::string server;
    bool has_login = false;   // a "/" followed by an "@": user (and password) given
    bool no_database = false; // no database named
};

ConnectParts split_connect_text(const std::string &text);

// Connects the engine to the parts' database with their login and server
// (the password wiped from the engine's login record afterwards); the
// engine's status. Every program connects through here, so that all take
// the same texts. The caller refuses a login longer than the record's 18
// characters first.
int32_t connect_engine(const ConnectParts &parts);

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
