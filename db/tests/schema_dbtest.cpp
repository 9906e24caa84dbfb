// db/tests/schema_dbtest.cpp — the schema on a real database of either engine:
// what create builds, what delete drops, unique keys and the exit codes of
// the console tools.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "platform/esql/esql.h"
#include "db/tests/schema_run_program.h"
#include "testsupport/scratch_db.h"

namespace fs = std::filesystem;

namespace {

struct Counts {
    size_t tables = 0, columns = 0, indexes = 0, unique = 0;
};

// What the open database holds of the catalogue's tables.
Counts countSchema()
{
    Counts counts;
    for (const SchemaTable &table : SCHEMA_Tables()) {
        bool exists = false;
        EXPECT_EQ(esql_table_exists(table.name, &exists), 0) << table.name;
        if (!exists)
            continue;
        ++counts.tables;
        std::vector<EsqlColumnInfo> columns;
        EXPECT_EQ(esql_table_columns(table.name, &columns), 0) << table.name;
        counts.columns += columns.size();
        std::vector<EsqlIndexInfo> indexes;
        EXPECT_EQ(esql_table_indexes(table.name, &indexes), 0) << table.name;
        counts.indexes += indexes.size();
        for (const EsqlIndexInfo &index : indexes)
            counts.unique += index.unique;
    }
    return counts;
}

void expectWholeSchema()
{
    const Counts counts = countSchema();
    EXPECT_EQ(counts.tables, 202u);
    EXPECT_EQ(counts.columns, 1899u);
    EXPECT_EQ(counts.indexes, 417u);
    EXPECT_EQ(counts.unique, 372u); // the check-out and order history indexes are not unique
}

// Runs a statement with text parameters, the one at `nullAt` as NULL; returns its status.
int32_t run(const char *text, const std::vector<std::string> &values, int nullAt = -1)
{
    std::vector<std::vector<char>> data;
    std::vector<int16_t> indicators(values.size(), 0);
    if (nullAt >= 0)
        indicators[nullAt] = -1;
    std::vector<EsqlVar> vars(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        data.emplace_back(values[i].begin(), values[i].end());
        data.back().push_back('\0');
        vars[i].sqltype = ESQL_CHAR;
        vars[i].sqllen = static_cast<int32_t>(data.back().size());
        vars[i].sqldata = data.back().data();
        vars[i].sqlind = &indicators[i];
    }
    EsqlSqlda in;
    in.sqld = static_cast<int16_t>(vars.size());
    in.sqlvar = vars.data();
    return esql_execute_text(text, &in, nullptr);
}

// The rows of ZZ_MAX_ID, as "max:db" texts in order.
std::string maxIdRows()
{
    EsqlId *statement = esql_lookup("schema_maxid", ESQL_FOR_STATEMENT);
    EsqlId *cursor = esql_lookup("schema_maxid_c", ESQL_FOR_CURSOR);
    EXPECT_EQ(esql_prepare(statement, "SELECT MAX_OBJECT_ID, DATABASE_ID FROM ZZ_MAX_ID ORDER BY 1"), 0);
    EXPECT_EQ(esql_declare(cursor, statement), 0);
    int32_t maxId = 0;
    int16_t dbId = 0, ind[2] = {0, 0};
    EsqlVar vars[2];
    vars[0].sqltype = ESQL_INT;
    vars[0].sqllen = 4;
    vars[0].sqldata = reinterpret_cast<char *>(&maxId);
    vars[0].sqlind = &ind[0];
    vars[1].sqltype = ESQL_SMINT;
    vars[1].sqllen = 2;
    vars[1].sqldata = reinterpret_cast<char *>(&dbId);
    vars[1].sqlind = &ind[1];
    EsqlSqlda out;
    out.sqld = 2;
    out.sqlvar = vars;
    std::string rows;
    EXPECT_EQ(esql_open(cursor, nullptr), 0);
    while (esql_fetch(cursor, &out) == 0)
        rows += std::to_string(maxId) + ":" + std::to_string(dbId) + " ";
    esql_close(cursor);
    esql_free(statement);
    return rows;
}

// The first column of the first row of a query, as text.
std::string firstText(const char *query)
{
    EsqlId *statement = esql_lookup("schema_text", ESQL_FOR_STATEMENT);
    char data[65] = {};
    int16_t indicator = 0;
    EsqlVar var;
    var.sqltype = ESQL_CHAR;
    var.sqllen = sizeof data;
    var.sqldata = data;
    var.sqlind = &indicator;
    EsqlSqlda out;
    out.sqld = 1;
    out.sqlvar = &var;
    const bool ok = esql_prepare(statement, query) == 0 && esql_execute(statement, nullptr, &out) == 0;
    esql_free(statement);
    std::string text = ok ? data : "";
    str_rtrim(text);
    return text;
}

size_t countLines(const fs::path &path, const std::string &part)
{
    std::ifstream file(path);
    size_t count = 0;
    for (std::string line; std::getline(file, line);)
        count += line.find(part) != std::string::npos;
    return count;
}

// A name of the same engine for a database that does not exist.
std::string missingDatabase(const std::string &name)
{
    size_t at = name.find('@');
    if (at == std::string::npos)
        at = name.rfind(".db");
    return name.substr(0, at) + "_missing" + name.substr(at);
}

class Schema : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(db_.error(), "");
        folder_ = fs::path(db_.folder()) / "bin";
        fs::create_directories(folder_);
        const fs::path bin = fs::path(std::getenv("VPDM_BINARY_DIR")) / "bin";
        fs::copy_file(bin / "time.pro", folder_ / "time.pro");
        fs::copy_file(bin / "upper.pro", folder_ / "upper.pro");
    }
    void connect() { ASSERT_EQ(esql_connect(db_.name().c_str()), 0) << esql_ca()->sqlerrm; }
    void disconnect() { esql_disconnect(); }

    ScratchDatabase db_;
    fs::path folder_;
};

TEST_F(Schema, CreateAllSeedsTheIdentifierSourceAndDropAllRemovesEverything)
{
    connect();
    ASSERT_EQ(SCHEMA_CreateAll(5), RC_OK);
    expectWholeSchema();
    EXPECT_EQ(maxIdRows(), "1:5 ");
    // The server's clock routine, in the formats the system asks for.
    struct Clock {
        const char *format;
        size_t minDigits, maxDigits;
    };
    for (const Clock &c : {Clock{"YYYYMMDD", 8, 8}, Clock{"hh24miss", 6, 6}, Clock{"YYYYMMDDSSSSS", 9, 13}}) {
        const std::string query =
            std::string("SELECT trim(informix_sysdate(CURRENT,'") + c.format + "')) FROM ZZ_MAX_ID";
        const std::string text = firstText(query.c_str());
        EXPECT_TRUE(text.size() >= c.minDigits && text.size() <= c.maxDigits) << c.format << ": " << text;
        EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << c.format << ": " << text;
    }
    // Drawing an identifier: the serial continues above the seeded row.
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_MAX_ID VALUES (0, -1)"), 0);
    EXPECT_EQ(esql_ca()->sqlerrd[1], 2);
    ASSERT_EQ(SCHEMA_DropAll(), RC_OK);
    EXPECT_EQ(countSchema().tables, 0u);
    disconnect();
}

TEST_F(Schema, UniqueKeysIgnoreTrailingBlanks)
{
    connect();
    ASSERT_EQ(SCHEMA_CreateTable("sections"), RC_OK);
    const char *insert = "INSERT INTO SECTIONS VALUES (?, ?, ?, ?, ?, ?)";
    struct Case {
        const char *zzId;
        const char *sectionId;
        bool accepted;
    };
    const Case cases[] = {
        {"1", "P1", true},  {"2", "P1   ", false}, // same key once the blanks are ignored
        {"3", "p1", true},                         // keys compare with their case
        {"1", "P2", false},                        // same identity pair
        {"4", "P2", true},
    };
    for (const Case &c : cases) {
        const int32_t status = run(insert, {c.zzId, "1", "0", "name", c.sectionId, "officer"});
        if (c.accepted)
            EXPECT_EQ(status, 0) << c.zzId << " " << c.sectionId << ": " << esql_ca()->sqlerrm;
        else
            EXPECT_TRUE(status == -239 || status == -268) << c.zzId << " " << c.sectionId << ": " << status;
    }
    // No column takes NULL.
    for (int column = 0; column < 6; ++column)
        EXPECT_LT(run(insert, {"9", "1", "0", "name", "P9", "officer"}, column), 0) << column;
    EXPECT_EQ(SCHEMA_CreateTable("NO_SUCH_TABLE"), RC_NOT_FOUND);
    disconnect();
}

TEST_F(Schema, CreateAndDeletePrograms)
{
    const std::string name = db_.name();
    // Full creation in batch mode.
    RunResult r = runProgram("create", {name, "create.log", "5", "batch"}, folder_);
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    EXPECT_EQ(r.output.rfind("Creating tables in database " + name + ".\nConnected\n", 0), 0u);
    EXPECT_EQ(r.output.substr(r.output.size() - 13), "Disconnected\n");
    EXPECT_EQ(countLines(folder_ / "create.log", " is created"), 202u + 417u - 165u);
    connect();
    expectWholeSchema();
    EXPECT_EQ(maxIdRows(), "1:5 ");
    disconnect();

    // Again: every statement fails; batch mode goes on, and the exit code says so.
    r = runProgram("create", {name, "-", "5", "BATCH"}, folder_);
    EXPECT_EQ(r.exitCode, 20);
    EXPECT_NE(r.output.find("Do you want to continue? (y/n)  :y\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "-"));

    // Asked and refused: nothing dropped.
    r = runProgram("delete", {name, "delete.log"}, folder_, "n\n");
    EXPECT_EQ(r.exitCode, 1);
    connect();
    EXPECT_EQ(countSchema().tables, 202u);
    disconnect();

    // One table, then the rest in batch mode.
    r = runProgram("delete", {name, "delete.log", "item"}, folder_, "y\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(countLines(folder_ / "delete.log", "is deleted"), 1u);
    r = runProgram("delete", {name, "delete.log", "7", "batch"}, folder_);
    EXPECT_EQ(r.exitCode, 20); // ITEM was gone already
    EXPECT_EQ(countLines(folder_ / "delete.log", "is deleted"), 202u);
    EXPECT_EQ(countLines(folder_ / "delete.log", "Error No. "), 1u);
    connect();
    EXPECT_EQ(countSchema().tables, 0u);
    disconnect();

    // Interactive stop after a failed drop.
    r = runProgram("delete", {name, "delete.log", "ZZ_MAX_ID"}, folder_, "y\nno\n");
    EXPECT_EQ(r.exitCode, 20);
    EXPECT_NE(r.output.find("Do you want to continue? (y/n)  :Disconnected\n"), std::string::npos) << r.output;
}

TEST_F(Schema, ProgramsRefuseToStart)
{
    const std::string name = db_.name();
    const fs::path empty = fs::path(db_.folder()) / "empty";
    fs::create_directories(empty);
    struct Case {
        const char *program;
        std::vector<std::string> args;
        fs::path folder;
        std::string input;
    };
    const Case cases[] = {
        {"create", {name, "-", "5"}, empty, ""}, // no procedure files
        {"delete", {name, "-", "batch"}, empty, ""},
        {"create", {name, "-", "0"}, folder_, ""},                  // invalid id
        {"create", {name, "-"}, folder_, "abc\n"},                  // typed id that is no number
        {"create", {name, "-", "40000"}, folder_, ""},              // id beyond a short
        {"create", {missingDatabase(name), "-", "5"}, folder_, ""}, // no such database
        {"create", {std::string(100, 'd'), "-", "5"}, folder_, ""}, // names beyond their widths
        {"delete", {name, std::string(128, 'l'), "batch"}, folder_, ""},
        {"delete", {name, "-", std::string(60, 't'), "batch"}, folder_, ""},
    };
    for (const Case &c : cases) {
        const RunResult r = runProgram(c.program, c.args, c.folder, c.input);
        EXPECT_EQ(r.exitCode, 1) << c.program << " " << c.args.back() << "\n" << r.output;
    }
    connect();
    EXPECT_EQ(countSchema().tables, 0u);
    disconnect();
}

TEST_F(Schema, PromptsTakeTypedNamesWithoutTrailingBlanks)
{
    // Database and log typed at the prompts, the drop confirmed; every drop
    // fails on the empty database, and the end of input answers the question.
    const RunResult r = runProgram("delete", {}, folder_, db_.name() + " \t\r\ntyped.log  \ny\n");
    EXPECT_EQ(r.exitCode, 20);
    EXPECT_EQ(
        r.output.rfind("Enter name of the database (dbname): Enter name of the log file: Deleting tables of database " +
                           db_.name() + ".\n",
                       0),
        0u)
        << r.output.substr(0, 400);
    EXPECT_NE(r.output.find("Connected\n Dropping table ITEM... Error No. "), std::string::npos);
    EXPECT_EQ(countLines(folder_ / "typed.log", "Error No. "), 1u);
}

TEST_F(Schema, OneTableCreation)
{
    const RunResult r = runProgram("create", {db_.name(), "one.log", "item"}, folder_);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.rfind("Creating table item in database ", 0), 0u);
    connect();
    const Counts counts = countSchema();
    EXPECT_EQ(counts.tables, 1u);
    bool exists = true;
    EXPECT_EQ(esql_table_exists("ZZ_MAX_ID", &exists), 0);
    EXPECT_FALSE(exists);
    disconnect();
}

} // namespace
