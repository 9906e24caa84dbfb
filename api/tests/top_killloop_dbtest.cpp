// top_killloop_dbtest.cpp - a mass change performed through the library
// (PRL_TOP_Perform, commit mode 1) killed with SIGKILL at random moments.
// Runs only when VPDM_KILL_ROUNDS is set (the short loop of the killloop
// label, api/tests/top_killloop.sh for longer ones); otherwise skipped.
//
// Each round forks a child that performs the change over 200 parents until
// the parent kills it, then checks what stayed: every parent has its new
// revision with the changed quantity and the change MBC_STATUS 5, or
// nothing changed. The parent then puts the structures back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "api/api_common.h"
#include "api/tests/api_fixture.h"
#include "core/settings.h"
#include "db/prl_session.h"
#include "mbc/tests/mbc_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using namespace mbctest;

// Holds an interrupted mass change to two allowed end states, judged from the database alone.
// SetUp commits the structures and stores the rule once, and all runs reuse both. One
// uninterrupted run is timed first, and its length bounds the random delay before each kill.
// put_back restores the starting rows after each run, so rounds do not build on each other.
constexpr int kParents = 200;

class TopKillLoop : public MbcDb {
protected:
    void SetUp() override
    {
        MbcDb::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked again here.
        if (IsSkipped() || HasFatalFailure())
            return;
        const char *env = std::getenv("VPDM_KILL_ROUNDS");
        // Text that is not a number reads as 0 and skips the test, just like an unset variable.
        if (!env || std::atoi(env) < 1)
            GTEST_SKIP() << "set VPDM_KILL_ROUNDS to run";
        rounds_ = std::atoi(env);
        item("Y");
        change("C");
        for (int i = 0; i < kParents; ++i) {
            const std::string p = "P" + std::to_string(i);
            item(p.c_str());
            ps(p.c_str(), "Y", "10", 1);
        }
        // Rows must be committed here, because start_child and put_back begin with a rollback.
        commit();
        settings_get()->db_connected = 1;
        prl_sess_set_logged_in(1);
        // The rule: the quantity of Y times 3 on every parent, stored
        // through the library.
        ApiDescrHandle rule = nullptr;
        // The checks count links with QUANTITY = 3, which a factor of 3 gives only from a starting
        // quantity of 1.
        for (const auto &[n, v] : std::vector<std::pair<const char *, const char *>>{{"MBC_ID", "C"},
                                                                                     {"ACTION_TYPE", "3"},
                                                                                     {"OPERATOR_TYPE", "2"},
                                                                                     {"QUANTITY", "3"},
                                                                                     {"RULE_CLASS", "ITEM"},
                                                                                     {"ITEM_KEY", "Y"},
                                                                                     {"REVISION", "A"}})
            ASSERT_EQ(PRL_DescrAddAttr(&rule, n, v), 1);
        ApiQueryHandle parents = nullptr;
        // One row for each of P0 to P199, naming revision A, the revision that put_back keeps.
        for (int i = 0; i < kParents; ++i) {
            ApiDescrHandle row = nullptr;
            ASSERT_EQ(PRL_DescrAddAttr(&row, "ITEM_KEY", ("P" + std::to_string(i)).c_str()), 1);
            ASSERT_EQ(PRL_DescrAddAttr(&row, "REVISION", "A"), 1);
            ASSERT_EQ(PRL_QueryAddRow(&parents, row), 1);
            PRL_DescrFree(&row);
        }
        // The rule has to outlast the rollbacks between runs. put_back never deletes it and only
        // resets its RULE_STATUS, so every run performs this same stored rule.
        ASSERT_EQ(PRL_TOP_InsertRule(rule, parents, nullptr, 1), 1) << ::testing::PrintToString(codes());
        PRL_DescrFree(&rule);
        PRL_QueryClose(&parents);
    }
    void TearDown() override
    {
        apitest::end_session();
        MbcDb::TearDown();
    }
    void put_back()
    {
        (void)trans_rollback();
        // Revision A marks the original rows, so whatever has another revision came from a run.
        // MBC_STATUS 1 is also the value the test expects of an untouched change.
        for (const char *s :
             {"DELETE FROM ITEM WHERE REVISION <> 'A'", "DELETE FROM ITEM_PS_DEF WHERE PARENT_REVISION <> 'A'",
              "DELETE FROM CHECK_ITEM", "UPDATE ITEM SET STATUS = 7", "UPDATE MBC SET MBC_STATUS = 1",
              "UPDATE MBC_RULES SET RULE_STATUS = 1"}) {
            FSQL_SetTransState(TRANS_CHANGES);
            const int32_t rc = esql_execute_immediate(s);
            // 100 means that no row matched, which is normal for the deletes after a round that
            // changed nothing.
            ASSERT_TRUE(rc == 0 || rc == 100) << s;
            commit();
        }
    }
    // Rolls back before the fork so that the child does not inherit a transaction in progress. The
    // parent gets the child's pid, or -1 if the fork failed.
    pid_t start_child()
    {
        (void)trans_rollback();
        const pid_t pid = ::fork();
        // The child must leave through _exit: returning would run the rest of the test a second
        // time in the copied process. Exit code 0 means the perform returned 1, and anything else
        // gives 3.
        if (pid == 0)
            ::_exit(PRL_TOP_Perform("C", 1) == 1 ? 0 : 3);
        return pid;
    }
    // Times a full perform and proves that it works unkilled; without that, rounds that all end
    // untouched would say nothing.
    int whole_run_ms()
    {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = start_child();
        int st = 0;
        ::waitpid(pid, &st, 0);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the unkilled run failed";
        EXPECT_EQ(query("SELECT COUNT(*) FROM ITEM_PS_DEF WHERE PARENT_REVISION = 'B' AND QUANTITY = 3"),
                  (std::vector<std::string>{std::to_string(kParents)}));
        put_back();
        return static_cast<int>(ms.count());
    }
    int rounds_ = 0;
};

TEST_F(TopKillLoop, APerformKilledAnywhereLeavesAllOrNothing)
{
    std::mt19937 rng(static_cast<unsigned>(std::time(nullptr)));
    // Ten percent is added so that some kills can come after the end: a run of 400 ms gives delays
    // from 0 to 440 ms.
    const int span = whole_run_ms() * 11 / 10;
    int whole = 0, none = 0;
    // Stops at the first failure, including one in the timed run, in which case no round starts.
    for (int r = 0; r < rounds_ && !HasFailure(); ++r) {
        SCOPED_TRACE(r);
        const pid_t pid = start_child();
        ASSERT_GE(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % static_cast<unsigned>(span + 1)));
        ::kill(pid, SIGKILL); // a child already done is reaped all the same
        // Waiting ensures the child is gone before the tables are read. Its status is not
        // examined, since both a normal exit and a death by signal are valid here.
        int st = 0;
        ::waitpid(pid, &st, 0);
        (void)trans_rollback();
        const auto revised = query("SELECT COUNT(*) FROM ITEM WHERE REVISION = 'B'");
        const auto links = query("SELECT COUNT(*) FROM ITEM_PS_DEF WHERE PARENT_REVISION = 'B' AND QUANTITY = 3");
        const std::string status = mbc_status("C");
        // The count of new revisions picks the case. A partial result such as 57 goes to the else
        // branch and fails there against 200.
        if (revised == std::vector<std::string>{"0"}) {
            EXPECT_EQ(links, (std::vector<std::string>{"0"}));
            EXPECT_EQ(status, "1");
            ++none;
        } else {
            EXPECT_EQ(revised, (std::vector<std::string>{std::to_string(kParents)}));
            EXPECT_EQ(links, (std::vector<std::string>{std::to_string(kParents)}));
            EXPECT_EQ(status, "5");
            ++whole;
        }
        put_back();
    }
    std::printf("perform kill loop: %d rounds, %d whole, %d untouched\n", rounds_, whole, none);
}

} // namespace
