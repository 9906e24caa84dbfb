// erp_killloop_dbtest.cpp - synchronisations with the ERP killed with SIGKILL
// in the middle, each followed by a full one: the run after a kill turns the
// broken run's confirmations back and ends with the ERP's list exactly, and
// no item is left marked IN_HOUSE 2.
//
// The child is this test program again, run on the same database with the
// filter ErpSyncChild.* and VPDM_ERP_SYNC_DB naming the database; without
// that variable the child test does nothing. VPDM_KILL_ROUNDS raises the
// number of rounds (10 by default).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/result.h"
#include "core/settings.h"
#include "db/session.h"
#include "tools/erp_import.h"
#include "tools/tests/erp_fixture.h"

extern char **environ;

namespace {

using namespace erptest;

constexpr int kListed = 60;

std::string key_of(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%03d", i);
    return buf;
}

class ErpKillLoop : public ErpDb {
protected:
    void list_in_erp()
    {
        erp("DELETE FROM deliver");
        for (int i = 0; i < kListed; ++i)
            deliver("readStandardItems", "ITEM_KEY=" + key_of(i) + "\nITEM_NAME=Standard " + key_of(i));
    }
    pid_t start_child()
    {
        setenv("VPDM_ERP_SYNC_DB", db_->name().c_str(), 1);
        const std::string out = work_ + "/child.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        char self[] = "/proc/self/exe";
        char filter[] = "--gtest_filter=ErpSyncChild.*";
        char *argv[] = {self, filter, nullptr};
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        unsetenv("VPDM_ERP_SYNC_DB");
        return rc == 0 ? pid : -1;
    }
    long marked_two()
    {
        const std::vector<std::string> n = rows("SELECT COUNT(*) FROM ITEM WHERE IN_HOUSE = 2");
        return n.empty() ? -1 : std::atol(n[0].c_str());
    }
};

TEST_F(ErpKillLoop, EverySynchronisationAfterAKillEndsWithTheErpsListAndNoMarks)
{
    const char *env = std::getenv("VPDM_KILL_ROUNDS");
    const int rounds = env && std::atoi(env) > 0 ? std::atoi(env) : 10;
    for (int i = 0; i < 40; ++i)
        item(key_of(i), {{"REVISION", "VESKST"}, {"IN_HOUSE", "1"}});
    item("Z1", {{"REVISION", "VESKST"}, {"IN_HOUSE", "1"}});
    std::mt19937 rng(static_cast<unsigned>(std::time(nullptr)));
    int killed_midway = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        list_in_erp();
        (void)trans_rollback(); // no read of ours stands in the child's way
        const pid_t pid = start_child();
        ASSERT_GT(pid, 0);
        // Kill once the child has confirmed some items, a little later each time.
        for (int wait = 0; wait < 400 && marked_two() <= 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 60));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status) && marked_two() > 0)
            ++killed_midway;
        // The next synchronisation starts from what the killed one left.
        list_in_erp();
        (void)DLL_end_vesk_interface();
        ASSERT_EQ(DCOM_ImportUpdatedItems(nullptr, 1), RC_OK);
        EXPECT_EQ(marked_two(), 0);
        std::vector<std::string> expected;
        for (int i = 0; i < kListed; ++i)
            expected.push_back(key_of(i) + "|1");
        EXPECT_EQ(rows("SELECT ITEM_KEY, IN_HOUSE FROM ITEM WHERE REVISION = 'VESKST' ORDER BY ITEM_KEY"), expected);
    }
    EXPECT_GT(killed_midway, 0) << "no kill landed in the middle of a synchronisation";
}

// The child: synchronisations in a loop on the parent's database until killed.
TEST(ErpSyncChild, SynchronisesUntilKilled)
{
    const char *name = std::getenv("VPDM_ERP_SYNC_DB");
    if (!name || !*name)
        GTEST_SKIP() << "run by ErpKillLoop";
    settings_init();
    ASSERT_EQ(mess_init(std::getenv("VPDM_DIR")), RC_OK);
    ASSERT_EQ(trans_connect((std::string("@") + name).c_str()), RC_OK);
    ASSERT_EQ(SetCurrentUser("ann", "P1"), RC_OK);
    for (;;)
        (void)DCOM_ImportUpdatedItems(nullptr, 1);
}

} // namespace
