// testsupport/scratch_db.cpp — scratch databases for database tests.
//
// PostgreSQL databases get a name unique to the process and the object
// ("vpdm_t_<pid>_<n>") and are made and dropped through the same client
// operations the suite uses, so a test also covers them.
#include "testsupport/scratch_db.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "platform/esql/esql.h"

// Gives each database test its own folder and database on the engine the environment selects, and
// connects the fixtures to it. The ScratchDatabase constructor keeps a failure in error_, which
// ScratchDbTest::SetUp turns into a test failure before it connects. TearDown undoes the steps in
// reverse: disconnect, drop the database, remove the folder.
std::string scratch_engine()
{
    const char *e = std::getenv("VPDM_TEST_ENGINE");
    return e && *e ? e : "sqlite";
}

std::string make_temp_folder(const std::string &prefix)
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + ".XXXXXX";
    std::string buffer = pattern;
    // mkdtemp replaces the XXXXXX in place, so buffer holds the real path afterwards.
    if (!mkdtemp(buffer.data()))
        return {};
    return buffer;
}

void remove_folder(const std::string &path)
{
    // With an error code remove_all reports failure without throwing, which matters because a
    // destructor calls this.
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove_all(path, ec);
}

ScratchDatabase::ScratchDatabase() : engine_(scratch_engine())
{
    // Shared by all objects of the process, so two databases alive together get different names.
    static std::atomic<int> counter{0};
    folder_ = make_temp_folder("vpdm-test");
    if (folder_.empty()) {
        error_ = "cannot make a temporary folder";
        return;
    }
    if (engine_ == "pg") {
        name_ = "vpdm_t_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "@";
        if (const char *host = std::getenv("PGHOST"))
            name_ += host;
    } else {
        name_ = folder_ + "/scratch.db";
    }
    if (esql_create_database(name_.c_str()) != 0)
        error_ = "cannot create " + name_ + ": " + esql_ca()->sqlerrm;
}

ScratchDatabase::~ScratchDatabase()
{
    // A database that was not created is not dropped, but the folder still goes.
    if (error_.empty())
        esql_drop_database(name_.c_str());
    remove_folder(folder_);
}

void ScratchDbTest::SetUp()
{
    db_ = std::make_unique<ScratchDatabase>();
    ASSERT_EQ(db_->error(), "");
    ASSERT_EQ(esql_connect(db_->name().c_str()), 0) << esql_ca()->sqlerrm;
}

void ScratchDbWorkTest::SetUp()
{
    ScratchDbTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // checked before work is begun.
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_EQ(esql_begin_work(), 0) << esql_ca()->sqlerrm;
}

void ScratchDbTest::TearDown()
{
    if (esql_connected())
        esql_disconnect();
    db_.reset();
}
