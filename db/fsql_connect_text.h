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
    std::string database;   // what the engine connects to, "@server" included
    std::string server;
    bool has_login = false; // a "/" was present: user (and password) given
    bool no_database = false; // "/" without a following "@"
};

ConnectParts split_connect_text(const std::string &text);

}  // namespace fsql
