// taskrun_dbtest.cpp - the task runner as a real process: which blocks run,
// when it connects, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/result.h"
#include "db/prl_session.h"
#include "programs/worker_common/tests/run_program.h"
#include "workflow/tests/eo_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace worker_test;

// Each test writes an interface file, starts the program on it, and judges the run by exit status,
// output and what is left on disk and in the database. SetUp gives bob a known password so that a
// connection block can log in as him.
class Taskrun : public wftest::EoDb {
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the database is used.
        EoDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string stored;
        ASSERT_EQ(prl_sess_stored_form("bob", "Right1pw", stored), RC_OK);
        std::string quoted;
        // The stored form may itself contain an apostrophe, which would end the SQL literal early,
        // so it is doubled.
        for (char c : stored)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        // An UPDATE adds no row: bob must already exist from the base fixture.
        exec("UPDATE USERS SET PASSWORD='" + quoted + "' WHERE USER_NAME='bob'");
        seed(objtest::base_class_rows({"DATASET_LOCK"}));
        file_ = work_ + "/task.dat";
        out_ = work_ + "/taskrun.out";
    }
    void write(const std::string &text, mode_t mode = 0600)
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the mode is set. Opening also truncates, so a test may call this again for a new file.
        std::ofstream(file_) << text;
        ::chmod(file_.c_str(), mode);
    }
    std::string connect_block(const char *password)
    {
        // The order is fixed: database, user, password, project, then the end line.
        return "^*^CNCT_DATA\n@" + db_->name() + "\nbob\n" + password + "\nP1\n'^'*'^'*'^'\n";
    }
    Outcome taskrun(std::vector<std::string> args = {})
    {
        // An empty list stands for the usual call on file_, so this helper cannot start the
        // program with no words at all.
        if (args.empty())
            args = {"-f", file_};
        args.insert(args.begin(), binary("taskrun"));
        return run(args, {}, out_);
    }
    std::string file_, out_;
};

TEST_F(Taskrun, ACommandBlockAloneRunsWithoutADatabase)
{
    const std::string mark = work_ + "/ran";
    write("^*^CMD_ACT\n/usr/bin/touch " + mark + "\n'^'*'^'*'^'\n");
    const Outcome r = taskrun();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(file_));
    // The command is started without waiting, so the mark may appear after the runner has ended.
    // Polling allows 50 times 20 ms, about one second.
    for (int i = 0; i < 50 && !fs::exists(mark); ++i)
        ::usleep(20000);
    EXPECT_TRUE(fs::exists(mark));
}

TEST_F(Taskrun, ADatabaseBlockBeforeTheConnectionStopsTheRun)
{
    const std::string victim = work_ + "/keep.txt";
    std::ofstream(victim) << "x";
    write("^*^UNLOCK\nDOC_LOCK\n1\n'^'*'^'*'^'\n^*^RT_FBAS_REMOVE_FILE\n" + victim + "\n'^'*'^'*'^'\n");
    const Outcome r = taskrun();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("S-0249"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(victim)); // no later block ran
    // A run that fails in a block still removes its file, unlike a refused file, which stays.
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(Taskrun, TwoDatabaseBlocksShareOneLogIn)
{
    // Both locks belong to bob, the user who logs in below.
    for (const char *dset : {"D1", "D2"})
        exec(row("DATASET_LOCK",
                 {{"DSET_KEY", dset},
                  {"REVISION", "A"},
                  {"LOCK_TYPE", "0"},
                  {"LOCKED_BY", "bob"},
                  {"LOCKED_DATE", "20260101"},
                  {"LOCKED_TIME", "0"}}));
    write(connect_block("Right1pw") + "^*^UNLOCK\nDATASET_LOCK\nD1\nA\n'^'*'^'*'^'\n" +
          "^*^UNLOCK\nDATASET_LOCK\nD2\nA\n'^'*'^'*'^'\n");
    const Outcome r = taskrun();
    EXPECT_EQ(r.status, 0) << r.output;
    // A second log-in would have been refused (S-0015) and stopped the run.
    EXPECT_EQ(r.output.find("S-0015"), std::string::npos) << r.output;
    EXPECT_TRUE(sel("SELECT DSET_KEY FROM DATASET_LOCK").empty());
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(Taskrun, AWrongPasswordLogsNobodyInAndIsNeverShown)
{
    exec(row("DATASET_LOCK",
             {{"DSET_KEY", "D1"},
              {"REVISION", "A"},
              {"LOCK_TYPE", "0"},
              {"LOCKED_BY", "bob"},
              {"LOCKED_DATE", "20260101"},
              {"LOCKED_TIME", "0"}}));
    const std::string victim = work_ + "/keep.txt";
    std::ofstream(victim) << "x";
    // The password is wrong but the block itself is well formed, so the failure comes when the
    // session opens at the UNLOCK block. The file removal after it needs no database and would
    // succeed if the run went on.
    write(connect_block("Wrong9pw") + "^*^UNLOCK\nDATASET_LOCK\nD1\nA\n'^'*'^'*'^'\n^*^RT_FBAS_REMOVE_FILE\n" + victim +
          "\n'^'*'^'*'^'\n");
    const Outcome r = taskrun();
    EXPECT_EQ(r.status, 1);
    // Finding the error code first proves there is output, so the search for the password below
    // cannot pass on an empty text.
    EXPECT_NE(r.output.find("E-0224"), std::string::npos) << "[" << r.output << "]";
    EXPECT_EQ(r.output.find("Wrong9pw"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_EQ(sel("SELECT DSET_KEY FROM DATASET_LOCK"), std::vector<std::string>{"D1"});
}

TEST_F(Taskrun, UsageAndRefusedFiles)
{
    // Even the help words end with status 1, the same as an unknown option or a stray word.
    for (const char *w : {"-h", "/h", "-?", "?", "-help", "-x", "stray"}) {
        SCOPED_TRACE(w);
        const Outcome r = taskrun({w});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("-f <interface file name>"), std::string::npos) << r.output;
    }
    EXPECT_EQ(taskrun({"-f"}).status, 1);

    // A file open to others is refused and left alone.
    const std::string victim = work_ + "/keep.txt";
    std::ofstream(victim) << "x";
    write("^*^RT_FBAS_REMOVE_FILE\n" + victim + "\n'^'*'^'*'^'\n", 0644);
    Outcome r = taskrun();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("E-2131"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(victim));
    // The refused file must survive, since the steps below reuse it.
    EXPECT_TRUE(fs::exists(file_));

    // A link is not followed.
    const std::string link = work_ + "/link.dat";
    ::chmod(file_.c_str(), 0600);
    fs::create_symlink(file_, link);
    // The target now has mode 0600, so the link itself is the only reason left to refuse.
    EXPECT_EQ(taskrun({"-f", link}).status, 1);
    EXPECT_TRUE(fs::exists(victim));

    // The same file, closed to others: the removal runs, a missing file counts as removed.
    r = taskrun();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(victim));
    // The successful run removed the interface file, so it is written again; the victim is already
    // gone by now.
    write("^*^RT_FBAS_REMOVE_FILE\n" + victim + "\n'^'*'^'*'^'\n");
    EXPECT_EQ(taskrun().status, 0);
}

} // namespace
