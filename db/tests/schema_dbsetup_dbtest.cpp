// db/tests/schema_dbsetup_dbtest.cpp — the set-up menu on the test's engine:
// create, report and drop a database, wrong answers, end of input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "db/tests/schema_run_program.h"
#include "platform/esql/esql.h"
#include "testsupport/scratch_db.h"

namespace {

class SchemaDbsetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = make_temp_folder("vpdm-dbsetup");
        ASSERT_FALSE(folder_.empty());
        pg_ = scratch_engine() == "pg";
        const char *host = std::getenv("PGHOST");
        if (pg_)
            env_ = {{"VPDM_DB_SERVER", host != nullptr ? host : "localhost"}};
        else
            env_ = {{"VPDM_DB_SERVER", ""}, {"VPDM_DB_DIR", folder_}};
        database_ = "vpdm_ds_" + std::to_string(getpid());
    }
    void TearDown() override { remove_folder(folder_); }

    // The connection name of a database that dbsetup made.
    std::string connectionName() const
    {
        return pg_ ? database_ + "@" + env_[0].second : folder_ + "/" + database_ + ".db";
    }
    bool databaseExists() const
    {
        if (esql_connect(connectionName().c_str()) != 0)
            return false;
        esql_disconnect();
        return true;
    }
    RunResult dbsetup(const std::string &input) { return runProgram("dbsetup", {}, folder_, input, env_); }

    std::string folder_;
    std::string database_;
    bool pg_ = false;
    std::vector<std::pair<std::string, std::string>> env_;
};

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(SchemaDbsetup, CreateReportAndDropADatabase)
{
    const std::string space = pg_ ? "pg_default" : "anyspace";
    const std::string create = "1\n2\n" + database_ + "\n" + space + "\n";
    // Wrong answers, a creation, the same again, a bad name, EXIT of the create
    // menu, the report, a refused drop; then the input ends. The pauses read
    // nothing from piped input.
    RunResult r = dbsetup("0\nfive\n" + create + create + "1\n2\nx;y\ns\n1\n3\n3\n2\n" + database_ + "\nn\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "Error in Your responce. You can enter only number from 1 to 4\n"));
    EXPECT_TRUE(contains(r.output, "\nDATABASE WAS CREATED SUCCESSFULLY\n\nPRESS ENTER TO CONTINUE"));
    // The second creation (refused, the database exists) and the bad name.
    size_t refused = 0;
    for (size_t at = 0; (at = r.output.find("HAS ACCURED DURING THE DATABASE CREATION", at)) != std::string::npos; ++at)
        ++refused;
    EXPECT_EQ(refused, 2u) << r.output;
    EXPECT_TRUE(contains(r.output, "\nERROR NUMBER -354 HAS ACCURED DURING THE DATABASE CREATION"));
    EXPECT_TRUE(contains(r.output, "DBSPACE NAME - " + (pg_ ? std::string("pg_default") : database_) + "\n"));
    EXPECT_FALSE(contains(r.output, "HAS BEEN DELETED"));
    EXPECT_TRUE(databaseExists());

    r = dbsetup("2\n" + database_ + "\ny\n4\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "\nDATABASE " + database_ + " HAS BEEN DELETED"));
    EXPECT_FALSE(databaseExists());

    r = dbsetup("2\n" + database_ + "\ny\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "HAS OCCURED DURING THE DELETE PROCESS"));
}

TEST_F(SchemaDbsetup, ServerThatDoesNotAnswer)
{
    if (pg_)
        env_.push_back({"PGPORT", "1"});
    else
        env_[1].second = folder_ + "/missing";
    const RunResult r = dbsetup("4\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output.rfind("ERROR NUMBER ", 0), 0u) << r.output;
}

} // namespace
