// db/fsql_connect_text.cpp - splitting a connection text into its parts.
#include "db/fsql_connect_text.h"

#include <cstdio>
#include <cstring>

#include "platform/esql/esql.h"

namespace fsql {

ConnectParts split_connect_text(const std::string &text)
{
    ConnectParts p;
    // A leading "@" always opens the form without login, so that a database
    // file path (which holds "/") can be named: "@/path/to/file.db".
    // A "/" with no "@" after it is a database file path ("/path/file.db").
    size_t slash = !text.empty() && text[0] == '@' ? std::string::npos : text.find('/');
    const size_t login_end = slash != std::string::npos ? text.find('@', slash + 1) : std::string::npos;
    if (login_end != std::string::npos) {
        p.has_login = true;
        p.user = text.substr(0, slash);
        p.password = text.substr(slash + 1, login_end - slash - 1);
        p.database = text.substr(login_end + 1);
    } else {
        p.database = text.size() > 0 && text[0] == '@' ? text.substr(1) : text;
    }
    size_t at = p.database.find('@');
    if (at != std::string::npos)
        p.server = p.database.substr(at + 1);
    p.no_database = p.database.empty() || at == 0;
    return p;
}

namespace {

void copy_field(char *dst, size_t size, const std::string &src)
{
    std::memset(dst, 0, size);
    std::snprintf(dst, size, "%s", src.c_str());
}

} // namespace

int32_t connect_engine(const ConnectParts &parts)
{
    EsqlLogin *login = esql_login();
    if (parts.has_login) {
        copy_field(login->user, sizeof login->user, parts.user);
        copy_field(login->password, sizeof login->password, parts.password);
    }
    if (!parts.server.empty())
        copy_field(login->server, sizeof login->server, parts.server);
    const int32_t status = esql_connect(parts.database.c_str());
    std::memset(login->password, 0, sizeof login->password);
    return status;
}

std::string connect_text_shown(const std::string &text)
{
    ConnectParts p = split_connect_text(text);
    if (!p.has_login)
        return text; // no "@" after a "/": a path, no password
    return p.user + "@" + p.database;
}

std::string connect_arg_take(char *arg)
{
    if (arg == nullptr)
        return std::string();
    std::string text = arg;
    ConnectParts p = split_connect_text(text);
    if (p.has_login) {
        // The password runs from after the first "/" to the "@" that follows it.
        size_t from = text.find('/') + 1;
        for (size_t i = 0; i < p.password.size(); ++i)
            arg[from + i] = '*';
    }
    return text;
}

} // namespace fsql
