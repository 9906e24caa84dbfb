// killloop_dbtest.cpp - check-outs and check-ins killed with SIGKILL at
// random moments. Runs only when VPDM_KILL_ROUNDS is set (a short loop under
// the CTest label killloop, longer ones through tests/killloop.sh); otherwise
// it is skipped.
//
// Each round forks a child that checks documents out and in, one committed
// run each, until the parent kills it. No process forks while it holds a
// database connection: the parent closes its own before the fork, the child
// opens one of its own, and the parent opens its again after the kill. In
// every other round the parent also kills the vault server (SIGKILL) at a
// random moment and starts it again a little later: the child's runs fail
// while it is away (their undo too, so their journals are kept) and succeed
// again once it is back. The parent then recovers the dead child's journals,
// as the next vault run of a process would, and checks: every DATASET row
// names a file that is there and complete, and no file in the working or
// release area is left that no row names.
//
// The kill moments come from a seed the loop prints first; VPDM_KILL_SEED
// set to it replays them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/result.h"
#include "vault/rbjournal.h"
#include "vault/tests/checkout_fixture.h"

namespace {

using namespace cotest;

constexpr int kDocs = 40;

std::string content_of(int i)
{
    return "drawing " + std::to_string(i) + std::string(4000 + 97 * i, 'x');
}

class KillLoop : public CheckOutDb {
protected:
    void TearDown() override
    {
        FRB_JournalFolder(nullptr); // the work folder goes with the test
        CheckOutDb::TearDown();
    }
};

TEST_F(KillLoop, RowsNameCompleteFilesAfterEveryKill)
{
    const char *env = std::getenv("VPDM_KILL_ROUNDS");
    if (!env || std::atoi(env) < 1)
        GTEST_SKIP() << "set VPDM_KILL_ROUNDS to run";
    const int rounds = std::atoi(env);
    for (int i = 0; i < kDocs; ++i) {
        const std::string k = "K" + std::to_string(i), ds = "DK" + std::to_string(i), f = "k" + std::to_string(i);
        // Identities far above those the runs draw.
        doc(8000000 + i, k.c_str(), "A", 7, 0);
        dataset_row(8100000 + i, ds.c_str(), "001", (f + ".dwg").c_str(), "VREL");
        link(8200000 + i, k.c_str(), "A", ds.c_str(), "001");
        write_file(rel_ + f + ".dwg.1", content_of(i));
    }
    FRB_JournalFolder(work_.c_str());
    const char *seed_text = std::getenv("VPDM_KILL_SEED");
    const unsigned seed = seed_text != nullptr && *seed_text != '\0'
                              ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10))
                              : std::random_device{}();
    std::printf("kill loop seed %u (VPDM_KILL_SEED=%u replays it)\n", seed, seed);
    std::fflush(stdout);
    SCOPED_TRACE("kill loop seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string connection = "@" + db_->name();
    int killed_in_run = 0, recovered = 0, checked_rows = 0, server_kills = 0;
    long runs_done = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const std::string done_file = work_ + "/done";
        std::remove(done_file.c_str());
        (void)trans_rollback(); // no lock of the parent's reads stands in the child's way
        ASSERT_EQ(trans_disconnect(), RC_OK);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child: its own connection, then documents in turn, each
            // checked out then in; the current revision of each is read from
            // the database.
            if (trans_connect(connection.c_str()) != RC_OK)
                ::_exit(4);
            long done = 0;
            for (int turn = 0;; ++turn) {
                const std::string k = "K" + std::to_string((turn + round * 7) % kDocs);
                const std::vector<std::string> revs =
                    query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = '" + k + "' ORDER BY REVISION DESC");
                if (revs.empty())
                    ::_exit(2);
                const std::string rev = revs[0].substr(0, revs[0].find('|'));
                const bool released = revs[0].substr(revs[0].find('|') + 1) == "7";
                if (rev >= "Y")
                    continue; // the revision mask ends at Z
                start_run();
                const Rc rc = released ? check_out(k.c_str(), rev.c_str()) : check_in(k.c_str(), rev.c_str());
                const Rc ended = finish(rc == RC_OK);
                if (ended != RC_OK || rc != RC_OK) {
                    // A server that is away fails the run (and its undo):
                    // expected while the parent has it stopped; anything
                    // else ends the child.
                    const std::vector<std::string> reported = codes();
                    bool lost = false;
                    for (const std::string &c : reported)
                        lost =
                            lost || c.rfind("E-0279", 0) == 0 || c.rfind("E-01", 0) == 0 || c.rfind("E-1036", 0) == 0;
                    if (lost) {
                        (void)trans_rollback();
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        continue;
                    }
                    if (FILE *f = std::fopen((work_ + "/child-codes").c_str(), "w")) {
                        for (const std::string &c : reported)
                            std::fprintf(f, "%s\n", c.c_str());
                        std::fprintf(f, "%s %s rc %d\n", k.c_str(), rev.c_str(), rc_number(rc));
                        (void)trans_rollback();
                        for (const std::string &r :
                             query("SELECT DOC_KEY, REVISION, STATUS FROM DOC WHERE DOC_KEY = '" + k + "'"))
                            std::fprintf(f, "doc %s\n", r.c_str());
                        for (const std::string &r : query("SELECT * FROM DOC_DATASET WHERE DOC_KEY = '" + k + "'"))
                            std::fprintf(f, "link %s\n", r.c_str());
                        for (const std::string &r :
                             query("SELECT DSET_KEY, REVISION, AREA_KEY FROM DATASET WHERE DSET_KEY = 'D" + k + "'"))
                            std::fprintf(f, "dset %s\n", r.c_str());
                        for (const std::string &r : query("SELECT * FROM CHECK_DOC WHERE DOC_KEY_FROM = '" + k + "'"))
                            std::fprintf(f, "hist %s\n", r.c_str());
                        std::fclose(f);
                    }
                    ::_exit(3);
                }
                if (FILE *f = std::fopen(done_file.c_str(), "w")) {
                    std::fprintf(f, "%ld\n", ++done);
                    std::fclose(f);
                }
            }
        }
        const bool server_too = round % 2 == 1;
        if (server_too) {
            std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 300));
            server_->stop(SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 200));
            ASSERT_TRUE(server_->restart()) << "the vault server did not come back";
            ++server_kills;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + rng() % 400));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_EQ(trans_connect(connection.c_str()), RC_OK);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << WEXITSTATUS(status) << "\n"
                                         << read_file(work_ + "/child-codes");
        // The server drops the transfer the child broke off (it notices the
        // closed connection): the recovery runs once the server is done.
        for (int wait = 0; wait < 1000; ++wait) {
            bool busy = false;
            for (const auto &e : fs::directory_iterator(rel_))
                busy = busy || e.path().filename().string().find(".vdsrv-") != std::string::npos;
            if (!busy)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (FILE *f = std::fopen(done_file.c_str(), "r")) {
            long n = 0;
            if (std::fscanf(f, "%ld", &n) == 1)
                runs_done += n;
            std::fclose(f);
        }
        // The journal the child left, settled as the next run would.
        bool had_journal = false;
        for (const auto &e : fs::directory_iterator(work_))
            if (e.path().filename().string().rfind("vault-journal.", 0) == 0)
                had_journal = true;
        killed_in_run += had_journal;
        (void)trans_rollback();
        ASSERT_EQ(FRB_RecoverJournals(OPEN_FLEXIBLE), RC_OK) << ::testing::PrintToString(codes());
        recovered += had_journal;

        // Every row names a complete file.
        std::set<std::string> named;
        for (const std::string &r : query("SELECT DSET_KEY, REVISION, DSET_NAME, AREA_KEY FROM DATASET")) {
            std::vector<std::string> p;
            std::size_t at = 0;
            for (std::size_t bar; (bar = r.find('|', at)) != std::string::npos; at = bar + 1)
                p.push_back(r.substr(at, bar - at));
            p.push_back(r.substr(at));
            const std::string expected =
                p[0].rfind("DK", 0) == 0 ? content_of(std::atoi(p[0].c_str() + 2)) : std::string("released drawing");
            const std::string file =
                p[3] == "VREL" ? rel_ + p[2] + "." + std::to_string(std::atoi(p[1].c_str())) : path("w1", p[2].c_str());
            named.insert(file);
            EXPECT_TRUE(read_file(file) == expected) << r << " names a missing or partial file";
            ++checked_rows;
        }
        // Nothing else is left in the areas.
        for (const std::string &dir : {rel_, root_ + "w1/"})
            for (const auto &e : fs::directory_iterator(dir))
                EXPECT_TRUE(named.count(e.path().string())) << "orphan " << e.path();
        if (HasFailure())
            break;
        (void)trans_rollback();
    }
    std::printf("kill loop (seed %u): %d rounds, %d vault server kills, %ld committed runs before the kills, %d kills inside a "
                "vault transaction (journal recovered), %d rows checked, 0 rows naming a missing or partial file, "
                "0 orphans\n",
                seed, rounds, server_kills, runs_done, killed_in_run, checked_rows);
    (void)recovered;
}

} // namespace
