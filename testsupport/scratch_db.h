// testsupport/scratch_db.h — an empty scratch database for a database test.
//
// The engine comes from VPDM_TEST_ENGINE: "sqlite" (the default) makes a
// database file in a fresh temporary folder; "pg" makes a fresh database in
// the private cluster that scripts/pg-cluster.sh started (PGHOST, PGPORT,
// PGUSER from the environment). The database is dropped, and the folder
// removed, when the object goes; disconnect before that.
//
//   ScratchDatabase db;                    // or derive from ScratchDbTest
//   ASSERT_EQ(esql_connect(db.name().c_str()), 0);
#pragma once

#include "core/noncopyable.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

class ScratchDatabase : NonCopyable {
public:
    ScratchDatabase();
    ~ScratchDatabase();

    // The connection name for esql_connect / trans_connect.
    const std::string &name() const { return name_; }
    // "sqlite" or "pg".
    const std::string &engine() const { return engine_; }
    bool is_pg() const { return engine_ == "pg"; }
    // A temporary folder owned by this object (also on pg).
    const std::string &folder() const { return folder_; }
    // Empty when the database was made; else why not.
    const std::string &error() const { return error_; }

private:
    std::string engine_;
    std::string name_;
    std::string folder_;
    std::string error_;
};

// The engine named by VPDM_TEST_ENGINE ("sqlite" when unset).
std::string scratch_engine();

// A test fixture that makes a scratch database and connects to it through
// esql_connect; TearDown disconnects (when still connected) and drops it.
class ScratchDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ScratchDatabase &db() { return *db_; }

private:
    std::unique_ptr<ScratchDatabase> db_;
};

// ScratchDbTest with a transaction begun on the connection (esql_begin_work).
class ScratchDbWorkTest : public ScratchDbTest {
protected:
    void SetUp() override;
};

// Makes a new temporary folder under TMPDIR (or /tmp); empty on failure.
std::string make_temp_folder(const std::string &prefix);
// Removes a folder and everything below it.
void remove_folder(const std::string &path);
