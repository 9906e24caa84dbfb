// programs/dbsetup/dbsetup_server.h — what the set-up menu does on each engine.
//
// The server is the one the environment names as the default: PostgreSQL
// when "VPDM_DB_SERVER" names a server (a pg_service.conf service or a host;
// PGPORT and PGUSER apply as usual), else the folder of the embedded
// databases ("VPDM_DB_DIR", else the installation's "db" folder).
//
//                     PostgreSQL                       SQLite
//   create database   CREATE DATABASE in the tablespace  a new database file in the
//                     named as dbspace; every user may   folder (the dbspace names
//                     connect (the server's default)     no separate storage)
//   delete database   DROP DATABASE                      the file and its journals removed
//   dbspace report    one entry per tablespace           one entry per database file
//
// In the report, "total" is what the space holds plus what its file system
// still has free, "free" is the unused pages inside the space plus that free
// room, both in the space's own page size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DbsetupServer {
    bool pg = false;
    std::string name; // PostgreSQL: the server; SQLite: the folder
};

struct DbspaceUse {
    std::string name;
    long totalPages = 0;
    long freePages = 0;
    float percentUsed = 0;
    bool freeKnown = false; // the file system's free room could be read
};

// The default server, and whether it answers: 0, or the status of the failed connection.
int32_t dbsetup_open_server(DbsetupServer *server);

// "CREATE DATABASE %s IN %s WITH BUFFERED LOG" on the engine: 0 or the status.
int32_t create_database(const DbsetupServer &server, const std::string &database, const std::string &dbspace);

// "DROP DATABASE %s": 0 or the status.
int32_t drop_database(const DbsetupServer &server, const std::string &database);

// The storage spaces of the server and how full they are.
std::vector<DbspaceUse> dbsetup_dbspaces(const DbsetupServer &server);
