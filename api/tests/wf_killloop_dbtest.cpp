// wf_killloop_dbtest.cpp - the initiation of an order with 50 locked
// documents killed with SIGKILL at random moments. Runs only when
// VPDM_WF_KILL_ROUNDS is set (the short loop of the killloop label, or
// api/tests/wf_killloop.sh); otherwise it is skipped.
//
// After each round the order is either initiated with its area and every
// file there, or as it was before; in both cases every dataset row names a
// file that exists (an area file that no row names may be left behind).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "api/tests/wfapi_fixture.h"
#include "platform/esql/esql.h"
#include "testsupport/api_numbers.h"

namespace {

using namespace wfapitest;

constexpr int kDocs = 50;

std::string numbered(const char *prefix, int i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%03d", prefix, i);
    return buf;
}

class ApiWfKillLoop : public WfApiDb {
protected:
    void SetUp() override
    {
        WfApiDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const char *env = std::getenv("VPDM_WF_KILL_ROUNDS");
        if (env == nullptr || std::atoi(env) < 1)
            GTEST_SKIP() << "set VPDM_WF_KILL_ROUNDS to run";
        rounds_ = std::atoi(env);
        std::vector<std::string> rows;
        for (int i = 0; i < kDocs; ++i) {
            const std::string doc = numbered("D", i), dset = numbered("S", i);
            rows.push_back(row("DOC", {{"DOC_KEY", doc}, {"REVISION", "A"}, {"STATUS", "0"}, {"EO_ID", " "}}));
            rows.push_back(
                row("DOC_DATASET", {{"DOC_KEY", doc}, {"REVISION", "A"}, {"DSET_KEY", dset}, {"DSET_REVISION", "1"}}));
            write_file(path("w1", (dset + ".dwg").c_str()), "file " + dset);
        }
        seed(rows);
        for (int i = 0; i < kDocs; ++i) {
            const std::string dset = numbered("S", i);
            store_dataset(6000 + i, dset.c_str(), "1", (dset + ".dwg").c_str(), "W1");
        }
        add_eo("EOK");
        for (int i = 0; i < kDocs; ++i)
            ASSERT_EQ(
                PRL_lnk_eo_doc(
                    descr({{"EO_ID", "EOK"}, {"ROUTE_ID", "R1"}, {"DOC_KEY", numbered("D", i)}, {"REVISION", "A"}}), 1),
                1);
        ASSERT_EQ(PRL_CommitDB(), 1);
        codes();
    }

    // The order as before its initiation.
    void put_back()
    {
        (void)trans_rollback();
        for (const char *s :
             {"DELETE FROM EO_RT_CUR_STP", "DELETE FROM EO_HISTORY",
              "DELETE FROM AREA_NETNODE WHERE "
              "AREA_KEY='EOK'",
              "DELETE FROM AREA WHERE AREA_KEY='EOK'", "UPDATE DATASET SET AREA_KEY='W1', ORIG_AREA_KEY=' '",
              "UPDATE DOC SET EO_ID=' '", "UPDATE EO SET STATUS=0 WHERE EO_ID='EOK'"}) {
            FSQL_SetTransState(TRANS_CHANGES);
            const int32_t rc = esql_execute_immediate(s);
            ASSERT_TRUE(rc == 0 || rc == 100) << s;
        }
        commit();
        std::error_code ec;
        fs::permissions(pre_ + "EOK", fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::directory_iterator(pre_ + "EOK", ec); !ec && it != fs::directory_iterator(); ++it)
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(pre_ + "EOK", ec);
    }
    int run_ms(int kill_after_ms)
    {
        (void)trans_rollback();
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ApiDescrHandle d = nullptr;
            PRL_DescrAddAttr(&d, "EO_ID", "EOK");
            const int rc = PRL_WF_initiate_eo(d);
            ::_exit(rc == 1 ? 0 : 3);
        }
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
    // Every dataset row's file, where its area says it is.
    void expect_files_named_exist()
    {
        for (const std::string &r : sel("SELECT DSET_NAME, AREA_KEY FROM DATASET")) {
            const std::string name = r.substr(0, r.find('|')), area = r.substr(r.find('|') + 1);
            const std::string file = area == "W1" ? path("w1", name.c_str()) : pre_ + area + "/" + name;
            EXPECT_TRUE(fs::exists(file)) << file;
        }
    }
    int rounds_ = 0;
};

TEST_F(ApiWfKillLoop, AnInitiationKilledAnywhereLeavesTheOrderWholeOrAsBefore)
{
    // Up to half as long again as a whole run: some rounds end before the kill.
    const int span = run_ms(-1) * 3 / 2 + 1;
    ASSERT_EQ(one("SELECT STATUS FROM EO WHERE EO_ID='EOK'"), "1");
    put_back();
    std::mt19937 rng(static_cast<unsigned>(std::time(nullptr)));
    int whole = 0, none = 0;
    for (int r = 0; r < rounds_ && !HasFailure(); ++r) {
        SCOPED_TRACE(r);
        run_ms(static_cast<int>(rng() % static_cast<unsigned>(span)));
        const std::string status = one("SELECT STATUS FROM EO WHERE EO_ID='EOK'");
        const std::string held = one("SELECT COUNT(*) FROM DOC WHERE EO_ID='EOK'");
        const std::string in_area = one("SELECT COUNT(*) FROM DATASET WHERE AREA_KEY='EOK'");
        const std::string area = one("SELECT COUNT(*) FROM AREA WHERE AREA_KEY='EOK'");
        const std::string packets = one("SELECT COUNT(*) FROM EO_RT_CUR_STP WHERE EO_ID='EOK'");
        if (status == "1") {
            EXPECT_EQ(held, std::to_string(kDocs));
            EXPECT_EQ(in_area, std::to_string(kDocs));
            EXPECT_EQ(area, "1");
            EXPECT_EQ(packets, "1");
            ++whole;
        } else {
            EXPECT_EQ(status, "0");
            EXPECT_EQ(held, "0");
            EXPECT_EQ(in_area, "0");
            EXPECT_EQ(area, "0");
            EXPECT_EQ(packets, "0");
            ++none;
        }
        expect_files_named_exist();
        put_back();
    }
    std::printf("order kill loop: %d rounds, %d initiated, %d untouched\n", rounds_, whole, none);
}

} // namespace
