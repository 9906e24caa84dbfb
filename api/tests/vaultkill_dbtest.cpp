// vaultkill_dbtest.cpp - check-outs and check-ins of results through the
// library under end flag 1, killed with SIGKILL at random moments. Runs only
// when VPDM_KILL_ROUNDS is set (a short loop under the CTest label killloop,
// longer ones through api/tests/vaultkill.sh); otherwise it is skipped.
//
// 200 documents with a dataset each, in groups of five: each call checks one
// group out or in as one result. Each round forks a child that works through
// the groups until the parent kills it (the parent closes its connection
// before the fork and opens it again after the kill). The parent then settles
// the dead child's file journal, as the next vault run of a process would,
// and checks: every DATASET row names a file that is there and complete, no
// file in the areas is left that no row names, and the five documents of
// every group stand at the same revision and status (a call's objects are
// all changed or none).
//
// The kill moments come from a seed the loop prints first; VPDM_KILL_SEED
// set to it replays them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "api/api_common.h"
#include "api/api_query.h"
#include "api/tests/api_fixture.h"
#include "core/result.h"
#include "vault/cocommon.h"
#include "vault/rbjournal.h"
#include "vault/tests/checkout_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using namespace cotest;

constexpr int kDocs = 200;
constexpr int kGroup = 5;

std::string content_of(int i)
{
    return "drawing " + std::to_string(i) + std::string(2000 + 37 * i, 'x');
}

std::vector<std::string> split(const std::string &r)
{
    std::vector<std::string> p;
    std::size_t at = 0;
    for (std::size_t bar; (bar = r.find('|', at)) != std::string::npos; at = bar + 1)
        p.push_back(r.substr(at, bar - at));
    p.push_back(r.substr(at));
    return p;
}

class ApiVaultKill : public CheckOutDb {
protected:
    void SetUp() override
    {
        CheckOutDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const char *env = std::getenv("VPDM_KILL_ROUNDS");
        if (!env || std::atoi(env) < 1)
            GTEST_SKIP() << "set VPDM_KILL_ROUNDS to run";
        rounds_ = std::atoi(env);
        ProcSettings *s = settings_get();
        s->db_connected = 1;
        s->session_open = 1;
        s->api_mode = 1;
        api::reset_checkout_state();
        ASSERT_EQ(PRL_CreateQBLSelectSet(&sel_), 1);
        ASSERT_EQ(Set_Slct_tableNameStr(sel_, "DOC"), 1);
    }
    void TearDown() override
    {
        PRL_FreeQBLSelectSet(&sel_);
        api::reset_checkout_state();
        apitest::end_session();
        settings_get()->api_mode = 0;
        CheckOutDb::TearDown();
    }
    // A registered result of DOC rows (key, revision).
    ApiQueryHandle docs(const std::vector<std::pair<std::string, std::string>> &rows)
    {
        MDscOwner d;
        EXPECT_EQ(MDscAddEl(d.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr), RC_OK);
        Array *a = nullptr;
        if (ArrayCreateAdv(&a, d.d, 0, 1, nullptr, 0, 0) != RC_OK)
            return nullptr;
        for (const auto &[key, rev] : rows) {
            EXPECT_EQ(co::set_text(d.d, "DOC_KEY", key.c_str()), RC_OK);
            EXPECT_EQ(co::set_text(d.d, "REVISION", rev.c_str()), RC_OK);
            (void)ArrayAddRow(a, d.d, 0); // a row too few shows in the check
        }
        if (DAPI_QueryHandleRegistr(a, "DOC", 0) != RC_OK)
            return nullptr;
        return reinterpret_cast<ApiQueryHandle>(a);
    }
    // The latest revision and its status of every document, by key.
    std::map<std::string, std::string> latest()
    {
        std::map<std::string, std::string> out;
        for (const std::string &r : query("SELECT DOC_KEY, REVISION, STATUS FROM DOC ORDER BY DOC_KEY, REVISION")) {
            const std::vector<std::string> p = split(r);
            out[p[0]] = p[1] + "|" + p[2];
        }
        return out;
    }
    // One call for one group: check-out when released, check-in when in work.
    // 1, or the call's result; 0 when the group's documents disagree.
    int run_group(int g)
    {
        std::vector<std::pair<std::string, std::string>> rows;
        std::string state;
        for (int i = g * kGroup; i < (g + 1) * kGroup; ++i) {
            const std::string k = "K" + std::to_string(1000 + i);
            const std::vector<std::string> revs =
                query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = '" + k + "' ORDER BY REVISION DESC");
            if (revs.empty())
                return 0;
            const std::vector<std::string> p = split(revs[0]);
            if (!state.empty() && state != revs[0])
                return 0;
            state = revs[0];
            rows.emplace_back(k, p[0]);
        }
        if (rows.front().second >= "Y")
            return 1; // the revision mask ends at Z
        const bool released = split(state)[1] == "7";
        ApiQueryHandle q = docs(rows);
        const int rc = released ? PRL_CheckOut(sel_, q, 1) : PRL_CheckIn(sel_, q, 1);
        PRL_QueryClose(&q);
        return rc;
    }

    QBLSelectSet *sel_ = nullptr;
    int rounds_ = 0;
};

TEST_F(ApiVaultKill, EachCallAllOrNoneAndRowsNameCompleteFiles)
{
    for (int i = 0; i < kDocs; ++i) {
        const std::string k = "K" + std::to_string(1000 + i), ds = "DK" + std::to_string(i),
                          f = "k" + std::to_string(i);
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
    int journals = 0, checked_rows = 0;
    long calls_done = 0;
    for (int round = 0; round < rounds_; ++round) {
        SCOPED_TRACE(round);
        const std::string done_file = work_ + "/done";
        std::remove(done_file.c_str());
        (void)trans_rollback();
        ASSERT_EQ(trans_disconnect(), RC_OK);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (trans_connect(connection.c_str()) != RC_OK)
                ::_exit(4);
            long done = 0;
            for (int turn = 0;; ++turn) {
                const int g = (turn + round * 3) % (kDocs / kGroup);
                const int rc = run_group(g);
                if (rc != 1) {
                    if (FILE *f = std::fopen((work_ + "/child-codes").c_str(), "w")) {
                        for (const std::string &c : codes())
                            std::fprintf(f, "%s\n", c.c_str());
                        std::fprintf(f, "group %d rc %d\n", g, rc);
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
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + rng() % 400));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_EQ(trans_connect(connection.c_str()), RC_OK);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << WEXITSTATUS(status) << "\n"
                                         << read_file(work_ + "/child-codes");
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
                calls_done += n;
            std::fclose(f);
        }
        for (const auto &e : fs::directory_iterator(work_))
            journals += e.path().filename().string().rfind("vault-journal.", 0) == 0;
        (void)trans_rollback();
        ASSERT_EQ(FRB_RecoverJournals(OPEN_FLEXIBLE), RC_OK) << ::testing::PrintToString(codes());

        // Every row names a complete file; nothing else is left in the areas.
        std::set<std::string> named;
        for (const std::string &r : query("SELECT DSET_KEY, REVISION, DSET_NAME, AREA_KEY FROM DATASET")) {
            const std::vector<std::string> p = split(r);
            const std::string expected =
                p[0].rfind("DK", 0) == 0 ? content_of(std::atoi(p[0].c_str() + 2)) : std::string("released drawing");
            const std::string file =
                p[3] == "VREL" ? rel_ + p[2] + "." + std::to_string(std::atoi(p[1].c_str())) : path("w1", p[2].c_str());
            named.insert(file);
            EXPECT_TRUE(read_file(file) == expected) << r << " names a missing or partial file";
            ++checked_rows;
        }
        for (const std::string &dir : {rel_, root_ + "w1/"})
            for (const auto &e : fs::directory_iterator(dir))
                EXPECT_TRUE(named.count(e.path().string())) << "orphan " << e.path();
        // The documents of a group moved together.
        const std::map<std::string, std::string> states = latest();
        for (int g = 0; g < kDocs / kGroup; ++g)
            for (int i = g * kGroup + 1; i < (g + 1) * kGroup; ++i)
                EXPECT_EQ(states.at("K" + std::to_string(1000 + i)), states.at("K" + std::to_string(1000 + g * kGroup)))
                    << "group " << g << " split by a kill";
        if (HasFailure())
            break;
        (void)trans_rollback();
    }
    std::printf("kill loop (seed %u): %d rounds, %ld calls of five documents committed before the kills, %d kills "
                "inside a vault transaction (journal recovered), %d rows checked, no row naming a missing or partial "
                "file, no orphan, no group split\n",
                seed, rounds_, calls_done, journals, checked_rows);
}

} // namespace
