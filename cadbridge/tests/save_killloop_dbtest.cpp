// save_killloop_dbtest.cpp - a structure save killed at random moments: an
// assembly of 50 parts (one more new part every round) is saved by cadhost,
// which is killed (SIGKILL) after a random part of the last full save's
// time; a full save follows. Then every file has one document and dataset,
// every part one item, every structure relation one document link and one
// product-structure link, and every area file is complete. Runs only with
// VPDM_CAD_KILL_ROUNDS set (the label killloop does).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cadbridge/tests/save_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class CadSaveKillLoop : public cadtest::CadSave {
protected:
    void SetUp() override
    {
        const char *env = std::getenv("VPDM_CAD_KILL_ROUNDS");
        if (env == nullptr || std::atoi(env) < 1)
            GTEST_SKIP() << "set VPDM_CAD_KILL_ROUNDS to run";
        rounds_ = std::atoi(env);
        CadSave::SetUp();
    }
    static std::string part(int i) { return "p" + std::to_string(100 + i) + ".tcp"; }
    // The report of the assembly with parts 0 .. count-1.
    void assembly(int count)
    {
        Lines files{"top.tca"}, relations;
        for (int i = 0; i < count; ++i) {
            cadtest::write_text(session_ + "/" + part(i), std::string(2000 + i, 'x'));
            files.push_back(part(i));
            relations.push_back("top.tca*" + part(i) + "*H");
        }
        report(files, relations);
    }
    // A save in cadhost killed after the delay (none: run to its end).
    void killed_save(std::chrono::microseconds delay)
    {
        const std::string script = host_ + "/kill.txt";
        cadtest::write_text(script, "CAD_Connect ann annpw P1 TC 0 0 app\n@env VPDM_NETNODE HOSTA\nCAD_IntgSave TC "
                                    "top.tca\nCAD_Disconnect\n");
        const std::string bin = cadtest::cadhost_bin(), lib = cadtest::cadbridge_library();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            (void)::dup2(null, 1);
            (void)::dup2(null, 2);
            ::execl(bin.c_str(), bin.c_str(), "-l", lib.c_str(), script.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(delay);
        (void)::kill(pid, SIGKILL);
        int status = 0;
        (void)::waitpid(pid, &status, 0);
    }
    // The names of a query's rows, with their count.
    static std::multiset<std::string> names(const std::string &line)
    {
        std::multiset<std::string> out;
        for (std::size_t at = line.find('['); at != std::string::npos; at = line.find('[', at + 1))
            out.insert(line.substr(at + 1, line.find(']', at) - at - 1));
        return out;
    }
    int rounds_ = 0;
};

TEST_F(CadSaveKillLoop, AKilledSaveIsCompletedByTheNextOne)
{
    std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
    auto full = std::chrono::microseconds(400000);
    int parts = 50;
    for (int round = 0; round < rounds_; ++round) {
        assembly(parts);
        std::uniform_int_distribution<long> at(0, static_cast<long>(full.count()));
        killed_save(std::chrono::microseconds(at(random)));
        const auto start = std::chrono::steady_clock::now();
        const Lines out = connected({"@env VPDM_NETNODE HOSTA", "CAD_IntgSave TC top.tca"});
        full = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_FALSE(out.empty());
        ASSERT_EQ(out.back(), "CAD_IntgSave -> 1") << "round " << round;
        const Lines rows = connected(
            {"@show DOC_NAME", "CAD_ExecuteQueryByData DOC_NAME doc NULL \"\" DOC_NAME NULL -", "@show DSET_NAME",
             "CAD_ExecuteQueryByData DSET_NAME dataset NULL \"\" DSET_NAME NULL -", "@show ITEM_NAME",
             "CAD_ExecuteQueryByData ITEM_NAME item NULL \"\" ITEM_NAME NULL -", "@show DOC_KEY1",
             "CAD_ExecuteQueryByData DOC_KEY1 doc_ps NULL \"\" DOC_KEY1 NULL -", "@show CHILD_ITEM",
             "CAD_ExecuteQueryByData CHILD_ITEM item_ps_def NULL \"\" CHILD_ITEM NULL -"});
        ASSERT_EQ(rows.size(), 5u);
        std::multiset<std::string> files{"top.tca"};
        for (int i = 0; i < parts; ++i)
            files.insert(part(i));
        EXPECT_EQ(names(rows[0]), files) << "round " << round;
        EXPECT_EQ(names(rows[1]), files) << "round " << round;
        EXPECT_EQ(names(rows[2]), files) << "round " << round;
        for (const std::size_t links : {3u, 4u}) { // one link per relation
            const std::multiset<std::string> children = names(rows[links]);
            EXPECT_EQ(children.size(), static_cast<std::size_t>(parts)) << "round " << round;
            EXPECT_EQ(std::set<std::string>(children.begin(), children.end()).size(), children.size())
                << "round " << round;
        }
        for (int i = 0; i < parts; ++i)
            ASSERT_EQ(cadtest::read_text(area_ + "/" + part(i)), std::string(2000 + i, 'x')) << "round " << round;
        if (HasFailure())
            return;
        ++parts; // the next round also creates
    }
}

} // namespace
