// db/fsql_connect_text.cpp - splitting a connection text into its parts.
#include "db/fsql_connect_text.h"

namespace fsql {

ConnectParts split_connect_text(const std::string &text)
{
    ConnectParts p;
    // A leading "@" always opens the form without login, so that a database
    // file path (which holds "/") can be named: "@/path/to/file.db".
    size_t slash = !text.empty() && text[0] == '@' ? std::string::npos : text.find('/');
    if (slash != std::string::npos) {
        p.has_login = true;
        p.user = text.substr(0, slash);
        size_t at = text.find('@', slash + 1);
        if (at == std::string::npos) {
            p.no_database = true;
            return p;
        }
        p.password = text.substr(slash + 1, at - slash - 1);
        p.database = text.substr(at + 1);
    } else {
        p.database = text.size() > 0 && text[0] == '@' ? text.substr(1) : text;
    }
    size_t at = p.database.find('@');
    if (at != std::string::npos)
        p.server = p.database.substr(at + 1);
    return p;
}

std::string connect_text_shown(const std::string &text)
{
    ConnectParts p = split_connect_text(text);
    if (!p.has_login || p.no_database)
        return text; // no "@" after the "/": a path, no password
    return p.user + "@" + p.database;
}

std::string connect_arg_take(char *arg)
{
    if (arg == nullptr)
        return std::string();
    std::string text = arg;
    ConnectParts p = split_connect_text(text);
    if (p.has_login && !p.no_database) {
        // The password runs from after the first "/" to the "@" that follows it.
        size_t from = text.find('/') + 1;
        for (size_t i = 0; i < p.password.size(); ++i)
            arg[from + i] = '*';
    }
    return text;
}

} // namespace fsql
