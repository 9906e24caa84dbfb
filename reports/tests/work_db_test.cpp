// work_db_test.cpp - finding, opening, compacting and clearing the report
// work databases.
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Exercises the work database functions against real files, steering them through the shared rw()
// state: a test sets GlobalDbPath, LocalDbPath or IntfUserName, calls an open function, then looks
// at the handles, the stored settings and the files on disk. Opening the local database rewrites
// LocalDbPath to the user's own file, so tests that start over put the template path back first.
// The last test runs compaction in a separate process and kills it.
extern char **environ;

using namespace mdlAccesDbUtil;

namespace {

// The mask keeps the sticky bit along with the permissions, so a shared folder can be compared
// with 01777. A path that stat cannot read gives 0, which matches none of the modes expected here.
unsigned mode_of(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool exists(const std::string &path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

class WorkDbTest : public RwFixture {};

TEST_F(WorkDbTest, GlobalDatabaseFoundPresetSettingOrDialog)
{
    // The setting must already hold the real path, because the next open has only that to go by
    // once the preset is spoilt.
    EXPECT_EQ(ReportsRegistry::Get("AccessDB", "ReportMDB"), rw().GlobalDbPath);
    const std::string real = rw().GlobalDbPath;
    CloseGlobalDb();
    // The preset is gone: the setting is taken.
    rw().GlobalDbPath = folder() + "/nowhere/PR_ZuvReport_DB.MDB";
    ASSERT_TRUE(OpenGlobalDb());
    EXPECT_EQ(rw().GlobalDbPath, real);
    CloseGlobalDb();
    // Neither: the dialog; another name comes back, a lower-case name is taken.
    ReportsRegistry::Save("AccessDB", "ReportMDB", "");
    // This name lacks the "v", so the check of the ending refuses it and the dialog is shown
    // again. The second name differs from the expected one only in case, which the check ignores.
    const std::string lower = folder() + "/pr_zureport_db.mdb";
    const std::string lower_ok = folder() + "/pr_zuvreport_db.mdb";
    // A hard link gives the same database a second name. A symbolic link would not do, because
    // RwWorkDb::open passes SQLITE_OPEN_NOFOLLOW.
    ASSERT_EQ(::link(real.c_str(), lower_ok.c_str()), 0);
    rw().GlobalDbPath = folder() + "/nowhere/PR_ZuvReport_DB.MDB";
    ui_.files = {lower, lower_ok};
    ASSERT_TRUE(OpenGlobalDb());
    EXPECT_EQ(ui_.file_titles.size(), 2u);
    EXPECT_EQ(ui_.file_titles[0], "Select Global Report Database ...");
    EXPECT_EQ(rw().GlobalDbPath, lower_ok);
    CloseGlobalDb();
    // The successful open stored lower_ok as the setting, so it has to be emptied again before the
    // run in which no source yields a file.
    ReportsRegistry::Save("AccessDB", "ReportMDB", "");
    rw().GlobalDbPath = folder() + "/nowhere/PR_ZuvReport_DB.MDB";
    EXPECT_FALSE(OpenGlobalDb());
}

TEST_F(WorkDbTest, FirstStartCopiesTheTemplateToTheUsersPrivateFile)
{
    rw().IntfUserName = "u";
    // Kept aside because OpenLocalDb replaces LocalDbPath with the path of the user's file.
    const std::string tpl = rw().LocalDbPath;
    ASSERT_TRUE(OpenLocalDb());
    const std::string own = local_dir() + "/LocDB_u.mdb";
    EXPECT_EQ(rw().LocalDbPath, own);
    EXPECT_EQ(mode_of(own), 0600u);
    EXPECT_EQ(mode_of(local_dir()), 01777u);
    // The setting remembers the path the call started from, which is the template, and not the
    // user's file.
    EXPECT_EQ(ReportsRegistry::Get("AccessDB", "ReportLocMDB"), tpl);
    ASSERT_TRUE(rw().LocalDb->exec("UPDATE T01_DefaultValues_DV SET DV_ItemPLRepTitle = 'mine'"));
    CloseLocalDb();
    // The second start opens the user's file as it was left.
    rw().LocalDbPath = tpl;
    // The user's file exists by now, so the copy step is skipped; a second copy would bring back
    // the template's title.
    ASSERT_TRUE(OpenLocalDb());
    RwRows rows;
    ASSERT_TRUE(rw().LocalDb->query("SELECT DV_ItemPLRepTitle FROM T01_DefaultValues_DV", {}, &rows));
    EXPECT_EQ(rw_text(rows.rows.at(0).at(0)), "mine");
}

TEST_F(WorkDbTest, AUserNameThatLeavesTheFolderNamesNoFile)
{
    const std::string tpl = rw().LocalDbPath;
    for (const char *user : {"../x", "a/b", "a\\b", "..", ""}) {
        rw().LocalDbPath = tpl;
        rw().IntfUserName = user;
        EXPECT_FALSE(OpenLocalDb()) << user;
        EXPECT_FALSE(rw().LocalDb) << user;
    }
    EXPECT_FALSE(exists(report_dir() + "/LocDB_.mdb"));
    EXPECT_FALSE(exists(local_dir() + "/LocDB_../x.mdb"));
    rw().LocalDbPath = tpl;
    // The explicit length of 3 keeps the NUL inside the name. Built from a plain C string it would
    // end up as "a", which is an acceptable name.
    rw().IntfUserName = std::string("a\0b", 3);
    EXPECT_FALSE(OpenLocalDb());
}

TEST_F(WorkDbTest, NoLocalTemplateFailsWithoutWriting)
{
    // The starting path is checked before the user's file name is formed, so a missing template
    // ends the call with nothing copied.
    rw().LocalDbPath = local_dir() + "/missing.MDB";
    rw().IntfUserName = "u";
    EXPECT_FALSE(OpenLocalDb());
    EXPECT_FALSE(exists(local_dir() + "/LocDB_u.mdb"));
}

TEST_F(WorkDbTest, ABrokenUserFileIsRepairedOnceAndTheStartFails)
{
    rw().IntfUserName = "u";
    const std::string own = local_dir() + "/LocDB_u.mdb";
    {
        // Because this file exists, the template is not copied over it. Opening fails at the first
        // read, OpenLocalDb then calls CompactLocalDb, and that fails on the same read before it
        // has made a temporary file.
        std::ofstream out(own, std::ios::trunc);
        out << "this is no database";
    }
    ::chmod(own.c_str(), 0600);
    EXPECT_FALSE(OpenLocalDb());
    EXPECT_FALSE(rw().LocalDb);
    // The failed repair reported itself and left the file as it was.
    EXPECT_NE(last_box().find("Error: "), std::string::npos);
    EXPECT_EQ(contents(own), "this is no database");
}

TEST_F(WorkDbTest, CompactionKeepsACopyNamedAfterTheUsersFile)
{
    rw().IntfUserName = "u";
    ASSERT_TRUE(OpenLocalDb());
    // A marker row that must come through the rewrite and be readable from the reopened handle.
    ASSERT_TRUE(rw().LocalDb->exec("INSERT INTO R07_ItemHistory (ITEM_KEY) VALUES ('K')"));
    ASSERT_TRUE(CompactLocalDb());
    ASSERT_TRUE(rw().LocalDb);
    EXPECT_EQ(mode_of(local_dir() + "/LocDB_u_REST.mdb"), 0600u);
    EXPECT_EQ(mode_of(local_dir() + "/LocDB_u.mdb"), 0600u);
    // The kept copy takes its name from LocalDbPath, which names the user's file after opening. A
    // copy named after the template would be shared by all users of the folder.
    EXPECT_FALSE(exists(local_dir() + "/PR_ZuvReportLoc_DB_REST.mdb"));
    RwRows rows;
    ASSERT_TRUE(rw().LocalDb->query("SELECT ITEM_KEY FROM R07_ItemHistory", {}, &rows));
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(WorkDbTest, ClearReportTablesSkipsAnAbsentTable)
{
    rw().IntfUserName = "u";
    ASSERT_TRUE(OpenLocalDb());
    // MRI stands before the dropped tables in the list and R14_Item_FN is its last entry, so both
    // being empty shows that the loop went on past the failures. R15_ItemWU_T is not in the list
    // and keeps its row.
    ASSERT_TRUE(rw().LocalDb->exec("DROP TABLE R02_FolderHistory; DROP TABLE R06_StoreDocTree;"
                                   "INSERT INTO MRI (SEQ) VALUES (1); INSERT INTO R14_Item_FN (seq) VALUES (1);"
                                   "INSERT INTO R15_ItemWU_T (ITEM_KEY) VALUES ('kept')"));
    ClearReportTables();
    RwRows rows;
    ASSERT_TRUE(rw().LocalDb->query("SELECT (SELECT count(*) FROM MRI), (SELECT count(*) FROM R14_Item_FN),"
                                    " (SELECT count(*) FROM R15_ItemWU_T)",
                                    {}, &rows));
    EXPECT_EQ(rw_text(rows.rows[0][0]), "0");
    EXPECT_EQ(rw_text(rows.rows[0][1]), "0");
    EXPECT_EQ(rw_text(rows.rows[0][2]), "1");
}

TEST_F(WorkDbTest, DedupVendorManufKeepsDistinctSevenColumnRows)
{
    rw().IntfUserName = "u";
    ASSERT_TRUE(OpenLocalDb());
    // Five rows with three distinct contents: the 'A' row with 'md' occurs three times, while the
    // 'other' row and the 'B' row each differ from it in one column.
    ASSERT_TRUE(rw().LocalDb->exec(
        "INSERT INTO ITM_VND_MNF (ITEM_KEY, VENDOR_ID, VENDOR_DESCRIPTION, MANUF_ID, VENDOR_CAT_NO, MANUF_CAT_NO,"
        " MANUF_DESCRIPTION) VALUES ('A','V','vd','M','1','2','md'), ('A','V','vd','M','1','2','md'),"
        " ('A','V','vd','M','1','2','other'), ('B','V','vd','M','1','2','md'), ('A','V','vd','M','1','2','md')"));
    std::string error;
    ASSERT_TRUE(DedupVendorManuf(&error)) << error;
    RwRows rows;
    ASSERT_TRUE(rw().LocalDb->query("SELECT ITEM_KEY, MANUF_DESCRIPTION FROM ITM_VND_MNF ORDER BY 1, 2", {}, &rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rw_text(rows.rows[0][1]), "md");
    EXPECT_EQ(rw_text(rows.rows[1][1]), "other");
    EXPECT_EQ(rw_text(rows.rows[2][0]), "B");
    // A failing step goes to the caller and leaves the table as it was.
    ASSERT_TRUE(rw().LocalDb->exec("DROP TABLE ITM_VND_MNF_tmp"));
    // Without the scratch table the first statement inside the savepoint fails, so the three rows
    // must still be there.
    EXPECT_FALSE(DedupVendorManuf(&error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(rw().LocalDb->query("SELECT count(*) FROM ITM_VND_MNF", {}, &rows));
    EXPECT_EQ(rw_text(rows.rows[0][0]), "3");
}

// Compaction killed at random moments: the user's file always opens whole
// and another user's file is never touched. Rounds from VPDM_KILL_ROUNDS
// (the killloop label runs 20); skipped without it.
TEST_F(WorkDbTest, KillLoopDuringCompaction)
{
    const char *r = std::getenv("VPDM_KILL_ROUNDS");
    if (r == nullptr)
        GTEST_SKIP() << "VPDM_KILL_ROUNDS not set";
    const int rounds = std::atoi(r);
    const std::string tpl = rw().LocalDbPath;
    for (const char *user : {"v", "u"}) {
        rw().LocalDbPath = tpl;
        rw().IntfUserName = user;
        ASSERT_TRUE(OpenLocalDb());
        // Fills 3000 rows with names of 200 characters, about 600 KB, so that a compaction takes
        // long enough for a kill to land inside it.
        ASSERT_TRUE(rw().LocalDb->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000)"
                                       " INSERT INTO R07_ItemHistory (ITEM_KEY, ITEM_NAME) SELECT 'K' || i,"
                                       " printf('%.200c', 'x') FROM n"));
        CloseLocalDb();
    }
    const std::string own = local_dir() + "/LocDB_u.mdb";
    const std::string other = local_dir() + "/LocDB_v.mdb";
    // Taken after both handles are closed; each round compares the other user's file with these
    // bytes.
    const std::string other_before = contents(other);
    const std::string script = folder() + "/loop.rw";
    {
        // The inner block closes the stream, so the whole script is on disk before the first child
        // reads it.
        std::ofstream out(script);
        out << "set GlobalDbPath " << rw().GlobalDbPath << "\nopendb global\nset LocalDbPath " << tpl
            << "\nset IntfUserName u\nopendb local\ncompactloop 0\n";
    }
    const std::string rwcall = std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/rwcall";
    // The fixed seed gives the same series of delays on every run, although where a kill lands
    // still depends on the machine.
    std::mt19937 random(12345);
    for (int round = 0; round < rounds; ++round) {
        pid_t pid = 0;
        const char *argv[] = {rwcall.c_str(), script.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&pid, rwcall.c_str(), &actions, nullptr, const_cast<char **>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Waits 20 to 319 milliseconds, so kills fall at different points between start-up and
        // repeated compaction.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 300));
        ::kill(pid, SIGKILL);
        // Waiting reaps the child and makes sure it has ended before its file is opened here.
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Declared inside the loop so that the handle is closed before the next child starts
        // replacing the file.
        RwWorkDb db;
        ASSERT_TRUE(db.open(own)) << "round " << round << ": " << db.error();
        RwRows rows;
        ASSERT_TRUE(db.query("PRAGMA integrity_check", {}, &rows)) << round;
        EXPECT_EQ(rw_text(rows.rows.at(0).at(0)), "ok") << round;
        ASSERT_TRUE(db.query("SELECT count(*) FROM R07_ItemHistory", {}, &rows)) << round;
        EXPECT_EQ(rw_text(rows.rows.at(0).at(0)), "3000") << round;
        EXPECT_EQ(mode_of(own), 0600u) << round;
        ASSERT_EQ(contents(other), other_before) << round;
    }
}
