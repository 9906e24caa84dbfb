// programs/readdb/tests/readdb_fixture.h - a scratch database with a few
// plain tables, a work folder, and readdb run as a program in that folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/schema_create.h"
#include "db/tests/schema_run_program.h"
#include "platform/esql/esql.h"
#include "testsupport/scratch_db.h"

// Gives a test a throwaway database with ITEM, PART and ZZ_MAX_ID, a temporary work folder, and a
// way to run the program against both. SetUp commits and disconnects, so the program sees the
// tables through its own connection; scalar() connects when needed and disconnects after its
// query. A test that calls connect() for its own statements has to commit before the next run, or
// the program will not see them. Files go in through write() and come back through read(), with
// names relative to the work folder.
class ReaddbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        work_ = make_temp_folder("readdb");
        // Set before settings_init(), so the test process and the program, which gets the same
        // value from readdb(), work in one folder.
        setenv("VPDM_WRK_DIR", work_.c_str(), 1);
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        db_ = std::make_unique<ScratchDatabase>();
        ASSERT_TRUE(db_->error().empty()) << db_->error();
        connect();
        for (const char *ddl : {
                 "CREATE TABLE ITEM (ITEM_ID CHAR(20), DESCR CHAR(40), QTY DECIMAL(10,0), PRICE DOUBLE PRECISION, "
                 "STATUS DECIMAL(5,0))",
                 "CREATE UNIQUE INDEX ITEM_KEY ON ITEM (ITEM_ID)",
                 "CREATE TABLE PART (ZZ_ID DECIMAL(10,0), DB_ZZ_ID DECIMAL(5,0), PART_NO CHAR(20), NOTE CHAR(30))",
                 "CREATE UNIQUE INDEX PART_ZZ ON PART (ZZ_ID, DB_ZZ_ID)",
                 "CREATE UNIQUE INDEX PART_KEY ON PART (PART_NO)",
             })
            ASSERT_EQ(FSQL_exec_immediately(ddl, nullptr), RC_OK) << ddl;
        ASSERT_EQ(SCHEMA_CreateTable("ZZ_MAX_ID"), RC_OK);
        // The 7 comes back in the identity tests, as the DB_ZZ_ID of rows that got a drawn
        // identity.
        ASSERT_EQ(FSQL_exec_immediately("INSERT INTO ZZ_MAX_ID VALUES (1, 7)", nullptr), RC_OK);
        ASSERT_EQ(FSQL_exec_immediately("ALTER TABLE ZZ_MAX_ID MODIFY MAX_OBJECT_ID SERIAL", nullptr), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
        (void)trans_disconnect();
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can still be connected; the connection is
        // closed before the database object goes.
        if (esql_connected())
            (void)trans_disconnect();
        db_.reset();
        remove_folder(work_);
        unsetenv("VPDM_WRK_DIR");
    }
    void connect() { ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK) << esql_ca()->sqlerrm; }

    // Replaces an existing file. The temporary stream closes at the end of the statement, so the
    // text is complete on disk before a program is started.
    void write(const std::string &name, const std::string &text) { std::ofstream(work_ + "/" + name) << text; }
    // A missing file reads as an empty string, the same as an empty one; exists() tells the two
    // apart.
    std::string read(const std::string &name)
    {
        std::ifstream in(work_ + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string &name) { return std::filesystem::exists(work_ + "/" + name); }

    // Runs readdb with the job text (as "job.txt") and the given words.
    RunResult readdb(const std::string &job, const std::vector<std::string> &words, const std::string &input = "",
                     std::vector<std::pair<std::string, std::string>> env = {})
    {
        write("job.txt", job);
        std::vector<std::string> args{"@" + db_->name(), "job.txt"};
        args.insert(args.end(), words.begin(), words.end());
        env.emplace_back("VPDM_WRK_DIR", work_);
        return runProgram("readdb", args, work_, input, env);
    }

    // A number computed by the database (COUNT(*), SUM ...).
    long scalar(const std::string &select)
    {
        if (!esql_connected())
            connect();
        SelListEl sel[2] = {};
        sql_list_name(sel[0], "CONST_NAME", "I4");
        SqlCursor *c = nullptr;
        EXPECT_EQ(open_cursor_readonly(select.c_str(), sel, nullptr, 1, &c), RC_OK) << select;
        // Stays -1 when the cursor does not open, so a failed query cannot pass for a count of 0.
        int32_t v = -1;
        if (c != nullptr) {
            EXPECT_EQ(exec_fetch(&v, 4, c), RC_OK);
            FSQL_FreeCursorSQLDA(c, 1, 0);
            close_cursor(&c);
        }
        EXPECT_EQ(trans_commit(), RC_OK);
        (void)trans_disconnect();
        return v;
    }

    std::unique_ptr<ScratchDatabase> db_;
    std::string work_;
};
