// killloop_dbtest.cpp - copies and deletes of 1,000 objects under commit
// mode 1 killed with SIGKILL at random moments. Runs only when
// VPDM_KILL_ROUNDS is set (api/tests/killloop.sh); otherwise it is skipped.
//
// Each round forks a child that copies every item (or deletes them all
// through a query selection) until the parent kills it; then either every
// copy is stored or none, every item is gone or all are there, and the
// project links follow their items.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "api/tests/modf_fixture.h"
#include "platform/esql/esql.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

constexpr int kItems = 1000;

class ApiKillLoop : public ApiModfTest {
protected:
    void SetUp() override
    {
        ApiModfTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const char *env = std::getenv("VPDM_KILL_ROUNDS");
        if (!env || std::atoi(env) < 1)
            GTEST_SKIP() << "set VPDM_KILL_ROUNDS to run";
        rounds_ = std::atoi(env);
        put_back();
    }
    // The 1,000 items with their project links, nothing else.
    void put_back()
    {
        (void)trans_rollback();
        for (const char *s : {"DELETE FROM ITEM", "DELETE FROM ITEM_PROJECT",
                              "UPDATE ZZ_MASK SET CURRENT_KEY = ' ' WHERE MASK_ID = 'ITEM_KEY'"}) {
            FSQL_SetTransState(TRANS_CHANGES);
            const int32_t rc = esql_execute_immediate(s);
            ASSERT_TRUE(rc == 0 || rc == 100) << s;
        }
        for (int i = 0; i < kItems; ++i) {
            const std::string key = "K" + std::to_string(10000 + i);
            exec(testrows::insert_row("ITEM",
                                      {{"ZZ_ID", std::to_string(100000 + i)},
                                       {"DB_ZZ_ID", "1"},
                                       {"ITEM_KEY", key},
                                       {"REVISION", "A"},
                                       {"DATE_EFF_THRU", "2147483647"}}));
            exec(testrows::insert_row(
                "ITEM_PROJECT",
                {{"ZZ_ID", std::to_string(200000 + i)}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", key}, {"PROJECT_ID", "P1"}}));
        }
        commit_all();
    }
    // The child's work: 1 copies every item, 0 deletes every item.
    static int work(int copy)
    {
        if (copy) {
            ApiDescrHandle d = nullptr;
            PRL_DescrAddAttr(&d, "REVISION", "A");
            const int rc = PRL_CopyObject("ITEM", d, 0);
            PRL_DescrFree(&d);
            return rc;
        }
        QBLSelectSet *s = nullptr;
        PRL_CreateQBLSelectSet(&s);
        Set_Slct_tableNameStr(s, "ITEM");
        const int rc = PRL_DeleteObject(s, 1);
        PRL_FreeQBLSelectSet(&s);
        return rc;
    }
    int run_ms(int copy, int kill_after_ms)
    {
        (void)trans_rollback();
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(work(copy) == 1 ? 0 : 3);
        int st = 0;
        if (kill_after_ms >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
            ::kill(pid, SIGKILL); // a child already done is reaped all the same
            ::waitpid(pid, &st, 0);
        } else {
            ::waitpid(pid, &st, 0);
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the unkilled run failed";
        }
        (void)trans_rollback();
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    }
    int rounds_ = 0;
};

TEST_F(ApiKillLoop, CopiesAndDeletesKilledAnywhereLeaveAllOrNothing)
{
    std::mt19937 rng(static_cast<unsigned>(std::time(nullptr)));
    int span[2] = {};
    for (int copy = 0; copy < 2; ++copy) {
        span[copy] = run_ms(copy, -1) * 11 / 10;
        put_back();
    }
    int whole = 0, none = 0;
    for (int r = 0; r < rounds_ && !HasFailure(); ++r) {
        SCOPED_TRACE(r);
        const int copy = r % 2;
        run_ms(copy, static_cast<int>(rng() % static_cast<unsigned>(span[copy] + 1)));
        const int items = std::stoi(one("SELECT COUNT(*) FROM ITEM"));
        const int links = std::stoi(one("SELECT COUNT(*) FROM ITEM_PROJECT"));
        const int done = copy ? 2 * kItems : 0;
        EXPECT_TRUE(items == kItems || items == done) << items;
        EXPECT_EQ(links, items);
        (items == kItems ? none : whole)++;
        put_back();
    }
    std::printf("api kill loop: %d rounds, %d whole, %d untouched\n", rounds_, whole, none);
}

} // namespace
