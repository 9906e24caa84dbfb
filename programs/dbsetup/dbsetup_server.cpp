// programs/dbsetup/dbsetup_server.cpp — the set-up menu's actions on each engine.
//
// Names typed at the menu become part of statements and file names, so they
// are taken only as plain identifiers of at most 18 characters (-354, the
// server's status for a malformed database name, otherwise).
#include "programs/dbsetup/dbsetup_server.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/strutil.h"
#include "platform/esql/esql.h"

namespace {

constexpr int32_t kBadName = -354;
constexpr int32_t kNoServer = -908;
constexpr int32_t kCannotCreate = -330;
constexpr size_t kMaxName = 18;

bool goodName(const std::string &name)
{
    return name.size() <= kMaxName && esql_valid_identifier(name);
}

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Free room of the file system holding path, in bytes; false when unknown.
bool freeBytes(const std::string &path, double *bytes)
{
    struct statvfs fs {};
    if (path.empty() || statvfs(path.c_str(), &fs) != 0)
        return false;
    *bytes = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
    return true;
}

DbspaceUse makeUse(const std::string &name, double usedPages, double freeInside, double pageSize,
                   const std::string &path)
{
    DbspaceUse use;
    use.name = name;
    double fsPages = 0;
    double bytes = 0;
    if (freeBytes(path, &bytes)) {
        use.freeKnown = true;
        fsPages = bytes / pageSize;
    }
    const double total = usedPages + fsPages;
    const double free = freeInside + fsPages;
    use.totalPages = static_cast<long>(total);
    use.freePages = static_cast<long>(free);
    use.percentUsed = total > 0 ? static_cast<float>((total - free) / total * 100.0) : 0.0f;
    return use;
}

// ---- PostgreSQL ------------------------------------------------------------

std::string pgName(const DbsetupServer &server, const std::string &database)
{
    return database + "@" + server.name;
}

// Rows of texts of a query on the open connection (at most `columns` columns).
std::vector<std::vector<std::string>> pgRows(const char *text, int columns, const char *parameter = nullptr)
{
    std::vector<std::vector<std::string>> rows;
    EsqlId *statement = esql_lookup("dbsetup_query", ESQL_FOR_STATEMENT);
    EsqlId *cursor = esql_lookup("dbsetup_cursor", ESQL_FOR_CURSOR);
    if (esql_prepare(statement, text) != 0 || esql_declare(cursor, statement) != 0)
        return rows;

    std::vector<char> inText(kMaxName + 2, '\0');
    int16_t inIndicator = 0;
    EsqlVar inVar;
    EsqlSqlda in;
    if (parameter != nullptr) {
        std::strncpy(inText.data(), parameter, kMaxName + 1);
        inVar.sqltype = ESQL_CHAR;
        inVar.sqllen = static_cast<int32_t>(inText.size());
        inVar.sqldata = inText.data();
        inVar.sqlind = &inIndicator;
        in.sqld = 1;
        in.sqlvar = &inVar;
    }
    constexpr int32_t kWidth = 1025;
    std::vector<std::vector<char>> data(columns, std::vector<char>(kWidth, '\0'));
    std::vector<int16_t> indicators(columns, 0);
    std::vector<EsqlVar> vars(columns);
    for (int i = 0; i < columns; ++i) {
        vars[i].sqltype = ESQL_CHAR;
        vars[i].sqllen = kWidth;
        vars[i].sqldata = data[i].data();
        vars[i].sqlind = &indicators[i];
    }
    EsqlSqlda out;
    out.sqld = static_cast<int16_t>(columns);
    out.sqlvar = vars.data();
    if (esql_open(cursor, parameter != nullptr ? &in : nullptr) == 0) {
        while (esql_fetch(cursor, &out) == 0) {
            std::vector<std::string> row;
            for (int i = 0; i < columns; ++i) {
                std::string value = indicators[i] < 0 ? std::string() : std::string(data[i].data());
                str_rtrim(value);
                row.push_back(value);
            }
            rows.push_back(std::move(row));
        }
        esql_close(cursor);
    }
    esql_free(statement);
    return rows;
}

int32_t pgCreate(const DbsetupServer &server, const std::string &database, const std::string &dbspace)
{
    if (esql_connect(pgName(server, "postgres").c_str()) != 0)
        return esql_status();
    const std::string space = lower(dbspace);
    const bool spaceExists = !pgRows("SELECT spcname FROM pg_tablespace WHERE spcname = ?", 1, space.c_str()).empty();
    int32_t status = spaceExists ? 0 : kCannotCreate;
    if (status == 0)
        status = esql_create_database(pgName(server, database).c_str());
    if (status == 0 && space != "pg_default") {
        // Names were checked as plain identifiers above.
        const std::string move = "ALTER DATABASE " + lower(database) + " SET TABLESPACE " + space;
        status = esql_execute_immediate(move.c_str());
        if (status != 0)
            esql_drop_database(pgName(server, database).c_str());
    }
    esql_disconnect();
    return status;
}

std::vector<DbspaceUse> pgDbspaces(const DbsetupServer &server)
{
    std::vector<DbspaceUse> uses;
    if (esql_connect(pgName(server, "postgres").c_str()) != 0)
        return uses;
    std::string dataDirectory;
    for (const auto &row : pgRows("SELECT setting FROM pg_settings WHERE name = 'data_directory'", 1))
        dataDirectory = row[0];
    double blockSize = 8192;
    for (const auto &row : pgRows("SELECT setting FROM pg_settings WHERE name = 'block_size'", 1))
        blockSize = std::max(1.0, std::atof(row[0].c_str()));
    for (const auto &row : pgRows("SELECT spcname, CAST(pg_tablespace_size(oid) AS VARCHAR(30)), "
                                  "pg_tablespace_location(oid) FROM pg_tablespace ORDER BY spcname",
                                  3)) {
        std::string location = row[2];
        if (location.empty() && !dataDirectory.empty())
            location = dataDirectory + (row[0] == "pg_global" ? "/global" : "/base");
        uses.push_back(makeUse(row[0], std::atof(row[1].c_str()) / blockSize, 0, blockSize, location));
    }
    esql_disconnect();
    return uses;
}

// ---- SQLite ----------------------------------------------------------------

std::string sqliteFolder()
{
    if (const char *dir = std::getenv("VPDM_DB_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    const char *install = std::getenv("VPDM_DIR");
    return std::string(install != nullptr && *install != '\0' ? install : ".") + "/db";
}

std::string sqlitePath(const DbsetupServer &server, const std::string &database)
{
    return server.name + "/" + database + ".db";
}

std::vector<DbspaceUse> sqliteDbspaces(const DbsetupServer &server)
{
    std::vector<std::string> names;
    if (std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(server.name.c_str()), closedir); dir) {
        while (const dirent *entry = readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".db") == 0)
                names.push_back(name.substr(0, name.size() - 3));
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<DbspaceUse> uses;
    for (const std::string &name : names) {
        EsqlDatabaseSize size;
        if (esql_database_size(sqlitePath(server, name).c_str(), &size) == 0) {
            const double pageSize = std::max(1L, size.page_size);
            uses.push_back(makeUse(name, size.pages, size.free_pages, pageSize, server.name));
        }
    }
    return uses;
}

} // namespace

int32_t dbsetup_open_server(DbsetupServer *server)
{
    const char *pgServer = std::getenv("VPDM_DB_SERVER");
    if (pgServer != nullptr && *pgServer != '\0') {
        server->pg = true;
        server->name = pgServer;
        const int32_t status = esql_connect(pgName(*server, "postgres").c_str());
        if (status == 0)
            esql_disconnect();
        return status;
    }
    server->pg = false;
    server->name = sqliteFolder();
    struct stat info {};
    return stat(server->name.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : kNoServer;
}

int32_t create_database(const DbsetupServer &server, const std::string &database, const std::string &dbspace)
{
    if (!goodName(database) || !goodName(dbspace))
        return kBadName;
    if (server.pg)
        return pgCreate(server, database, dbspace);
    // One file per database; every user of the folder may open it.
    return esql_create_database(sqlitePath(server, database).c_str());
}

int32_t drop_database(const DbsetupServer &server, const std::string &database)
{
    if (!goodName(database))
        return kBadName;
    return esql_drop_database(server.pg ? pgName(server, database).c_str() : sqlitePath(server, database).c_str());
}

std::vector<DbspaceUse> dbsetup_dbspaces(const DbsetupServer &server)
{
    return server.pg ? pgDbspaces(server) : sqliteDbspaces(server);
}
