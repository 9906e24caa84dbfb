// killloop_dbtest.cpp - mass changes killed with SIGKILL at random moments.
// Runs only when VPDM_KILL_ROUNDS is set (mbc/tests/killloop.sh); otherwise
// it is skipped.
//
// Each round forks a child that performs the change over 500 parents (each
// with a document and its dataset file in the release area) until the parent
// kills it, then checks what stayed: without TOP_COMMIT every parent has
// exactly one new revision and the change MBC_STATUS 5, or nothing changed;
// with TOP_COMMIT 0 what stayed are whole rules. Every DATASET row names a
// complete file. The parent then puts the structures back for the next round.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/result.h"
#include "vault/rbjournal.h"
#include "mbc/tests/mbc_fixture.h"

namespace {

using namespace mbctest;

constexpr int kParents = 500;

class KillLoop : public MbcDb {
protected:
    void SetUp() override
    {
        MbcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const char *env = std::getenv("VPDM_KILL_ROUNDS");
        if (!env || std::atoi(env) < 1)
            GTEST_SKIP() << "set VPDM_KILL_ROUNDS to run";
        rounds_ = std::atoi(env);
        item("Y");
        change("C");
        logical("C", "OBJ-Y", "ITEM", {"Y", "A"});
        std::vector<std::string> parents;
        for (int i = 0; i < kParents; ++i) {
            const std::string p = "P" + std::to_string(i), d = "MD" + std::to_string(i), ds = "MDS" + std::to_string(i);
            item(p.c_str());
            ps(p.c_str(), "Y", "10", 1);
            doc(8300000 + i, d.c_str(), "A", 7, 0);
            dataset_row(8400000 + i, ds.c_str(), "001", (d + ".dwg").c_str(), "VREL");
            link(8500000 + i, d.c_str(), "A", ds.c_str(), "001");
            put("ITEM_DOC",
                {{"ZZ_ID", next_id()},
                 {"DB_ZZ_ID", "1"},
                 {"ITEM_KEY", p},
                 {"ITEM_REVISION", "A"},
                 {"DOC_KEY", d},
                 {"DOC_REVISION", "A"}});
            write_file(rel_ + d + ".dwg.1", "drawing " + d);
            logical("C", "OBJ-" + p, "ITEM", {p, "A"});
            parents.push_back("OBJ-" + p);
        }
        rule("C", {"1", 10, 3, 0, 1, {{"OBJ-Y", 1, 0}}, parents});
        rule("C", {"2", 20, 3, 0, 2, {{"OBJ-Y", 1, 0}}, parents});
        FRB_JournalFolder(work_.c_str());
    }
    void TearDown() override
    {
        FRB_JournalFolder(nullptr); // the work folder goes with the test
        MbcDb::TearDown();
    }
    // Revisions B and what they hold go; A is released again with its links.
    void put_back()
    {
        (void)trans_rollback();
        for (const char *s :
             {"DELETE FROM ITEM WHERE REVISION <> 'A'", "DELETE FROM ITEM_PS_DEF WHERE PARENT_REVISION <> 'A'",
              "DELETE FROM ITEM_DOC WHERE ITEM_REVISION <> 'A'", "DELETE FROM CHECK_ITEM", "UPDATE ITEM SET STATUS = 7",
              "UPDATE MBC SET MBC_STATUS = 1", "UPDATE MBC_RULES SET RULE_STATUS = 1"}) {
            FSQL_SetTransState(TRANS_CHANGES);
            const int32_t rc = esql_execute_immediate(s);
            ASSERT_TRUE(rc == 0 || rc == 100) << s;
            commit();
        }
    }
    // How long a whole run takes here (the child left to finish), in ms.
    int whole_run_ms(short commit_mode)
    {
        (void)trans_rollback();
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (commit_mode >= 0)
                choose(commit_mode);
            ::_exit(perform({"C"}) == RC_OK ? 0 : 3);
        }
        int st = 0;
        ::waitpid(pid, &st, 0);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the unkilled run failed";
        put_back();
        return static_cast<int>(ms.count());
    }
    // One round: the child performs until killed at a moment within the
    // length of a whole run; the quantities the parents' new revisions hold
    // and the change's status.
    void round(std::mt19937 &rng, int span_ms, short commit_mode, std::map<std::string, int> &held, std::string &status)
    {
        (void)trans_rollback();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (commit_mode >= 0)
                choose(commit_mode);
            const Rc rc = perform({"C"});
            ::_exit(rc == RC_OK ? 0 : 3);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % static_cast<unsigned>(span_ms + 1)));
        ::kill(pid, SIGKILL); // a child already done is reaped all the same
        int st = 0;
        ::waitpid(pid, &st, 0);
        (void)trans_rollback();
        ASSERT_EQ(FRB_RecoverJournals(OPEN_FLEXIBLE), RC_OK) << ::testing::PrintToString(codes());
        held.clear();
        for (const std::string &r : query("SELECT PARENT_ITEM, QUANTITY FROM ITEM_PS_DEF WHERE PARENT_REVISION = 'B'"))
            ++held[r.substr(r.find('|') + 1)];
        for (const std::string &r : query("SELECT ITEM_KEY, COUNT(*) FROM ITEM GROUP BY ITEM_KEY"))
            EXPECT_TRUE(r.substr(r.find('|') + 1) == "1" || r.substr(r.find('|') + 1) == "2") << r;
        status = mbc_status("C");
        for (const std::string &r :
             query("SELECT DSET_KEY, REVISION, DSET_NAME FROM DATASET WHERE DSET_KEY LIKE 'MDS%'")) {
            const std::string name = r.substr(r.rfind('|') + 1);
            EXPECT_EQ(read_file(rel_ + name + ".1"), "drawing " + name.substr(0, name.find('.'))) << r;
        }
    }
    int rounds_ = 0;
};

TEST_F(KillLoop, ARunKilledAnywhereLeavesAllOrNothing)
{
    std::mt19937 rng(static_cast<unsigned>(std::time(nullptr)));
    int whole = 0, none = 0;
    const int span = whole_run_ms(-1) * 11 / 10;
    for (int r = 0; r < rounds_ && !HasFailure(); ++r) {
        SCOPED_TRACE(r);
        std::map<std::string, int> held;
        std::string status;
        round(rng, span, -1, held, status);
        const int changed = held.empty() ? 0 : held.begin()->second;
        if (changed == 0) {
            EXPECT_EQ(status, "1");
            ++none;
        } else {
            // Both rules on every parent: 1 + 1 + 2.
            EXPECT_EQ(held, (std::map<std::string, int>{{"4", kParents}}));
            EXPECT_EQ(status, "5");
            ++whole;
        }
        put_back();
    }
    std::printf("kill loop without commits: %d rounds, %d whole, %d untouched\n", rounds_, whole, none);
}

TEST_F(KillLoop, CommitsPerRuleKeepWholeRules)
{
    std::mt19937 rng(static_cast<unsigned>(std::time(nullptr)) + 1);
    std::map<std::string, int> seen;
    const int span = whole_run_ms(0) * 11 / 10;
    for (int r = 0; r < rounds_ && !HasFailure(); ++r) {
        SCOPED_TRACE(r);
        std::map<std::string, int> held;
        std::string status;
        round(rng, span, 0, held, status);
        // None, the first rule on every parent (1 + 1), or both (1 + 1 + 2).
        EXPECT_TRUE(held.empty() || held == (std::map<std::string, int>{{"2", kParents}}) ||
                    held == (std::map<std::string, int>{{"4", kParents}}))
            << ::testing::PrintToString(held);
        ++seen[held.empty() ? "none" : held.begin()->first];
        put_back();
    }
    std::printf("kill loop with commits per rule: %d rounds, %d none, %d first rule, %d both\n", rounds_, seen["none"],
                seen["2"], seen["4"]);
}

} // namespace
