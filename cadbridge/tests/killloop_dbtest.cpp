// killloop_dbtest.cpp - check-out into the CAD session and check-in of a
// 20-document tree through cadhost, killed with SIGKILL at random moments.
// Runs only when VPDM_KILL_ROUNDS is set (a short loop under the CTest label
// killloop); otherwise it is skipped.
//
// Top document T holds 19 children (structure links); each document has one
// dataset in the release area. Each round starts cadhost on one call - the
// check-out of T's released revision into the session, or the check-in of
// T's session file when T is in work - and kills it after a random delay.
// The test then finishes the dead process's file journal, as the next vault
// run does, and checks: every document is checked out or not (its latest
// revision released, or in work after one under change), every DATASET row
// names a file that is there, and every line of the map file "cad_rev.dat"
// is whole. The kill moments come from a seed the loop prints first;
// VPDM_KILL_SEED set to it replays them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "cadbridge/tests/vault_fixture.h"
#include "db/setup.h"
#include "vault/rbjournal.h"

namespace {

using cadtest::CadVaultTest;
using cadtest::read_text;
using cadtest::Row;
using cadtest::write_text;
namespace fs = std::filesystem;

constexpr int kDocs = 20;

std::vector<std::string> split(const std::string &row)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t bar; (bar = row.find('|', at)) != std::string::npos; at = bar + 1)
        out.push_back(row.substr(at, bar - at));
    out.push_back(row.substr(at));
    return out;
}

class CadKillLoop : public CadVaultTest {
protected:
    void SetUp() override
    {
        const char *env = std::getenv("VPDM_KILL_ROUNDS");
        if (env == nullptr || *env == '\0')
            GTEST_SKIP() << "set VPDM_KILL_ROUNDS to run";
        rounds_ = std::atoi(env);
        CadVaultTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::pair<const char *, Row>> rows;
        for (int i = 0; i < kDocs; ++i) {
            const std::string key = i == 0 ? "T" : "C" + std::to_string(i), dset = "D" + key;
            const std::string name = "t" + std::to_string(i) + ".tcp";
            names_.push_back(key);
            auto doc = released("");
            doc.second["DOC_KEY"] = key;
            rows.push_back(doc);
            rows.push_back({"DATASET", Row{{"DSET_KEY", dset}, {"REVISION", "001"}, {"DSET_NAME", name},
                                           {"FORMAT", "1"}, {"AREA_KEY", "VREL"}, {"PROJECT_ID", "P1"}}});
            rows.push_back({"DOC_DATASET", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DSET_KEY", dset},
                                               {"DSET_REVISION", "001"}}});
            if (i > 0)
                rows.push_back({"DOC_PS", Row{{"DOC_KEY", "T"}, {"REVISION", "A"}, {"DOC_KEY1", key},
                                              {"REVISION1", "A"}}});
            write_text(rel_ + name + ".1", "content of " + name);
        }
        seed_rows(rows);
    }
    // The latest revision and status of a document.
    std::vector<std::string> latest(const std::string &key)
    {
        const std::vector<std::string> revs =
            rows("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = '" + key + "' ORDER BY REVISION DESC");
        return revs.empty() ? std::vector<std::string>{} : split(revs[0]);
    }
    // Starts cadhost on the script; its process id.
    pid_t start(const std::vector<std::string> &lines)
    {
        std::string text;
        for (const std::string &l : lines)
            text += l + "\n";
        const std::string script = host_ + "/kill-script.txt";
        write_text(script, text);
        const std::string host = cadtest::cadhost_bin(), lib = cadtest::cadbridge_library(), out = host_ + "/kill.out";
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (std::freopen(out.c_str(), "w", stdout) == nullptr || std::freopen(out.c_str(), "a", stderr) == nullptr)
                ::_exit(5);
            ::execl(host.c_str(), host.c_str(), "-l", lib.c_str(), script.c_str(), static_cast<char *>(nullptr));
            ::_exit(6);
        }
        return pid;
    }
    int rounds_ = 0;
    std::vector<std::string> names_;
};

TEST_F(CadKillLoop, EveryDocumentIsCheckedOutOrNotAndNoRowNamesAMissingFile)
{
    const char *seed_text = std::getenv("VPDM_KILL_SEED");
    const unsigned seed = seed_text != nullptr && *seed_text != '\0'
                              ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10))
                              : std::random_device{}();
    std::printf("kill loop seed %u (VPDM_KILL_SEED=%u replays it)\n", seed, seed);
    std::fflush(stdout);
    SCOPED_TRACE("kill loop seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int outs = 0, ins = 0, killed = 0;
    for (int round = 0; round < rounds_; ++round) {
        SCOPED_TRACE(round);
        const std::vector<std::string> top = latest("T");
        ASSERT_EQ(top.size(), 2u);
        const bool in_work = top[1] == "0";
        const std::string call = in_work ? "CAD_CheckIn TC t0.tcp" : "CAD_CheckOut TC T " + top[0] + " 1";
        (in_work ? ins : outs)++;
        const pid_t pid = start({"@env VPDM_NETNODE HOSTA", "@env VPDM_WRK_DIR " + wrk_,
                                 "CAD_Connect ann annpw P1 TC 0 0 app", call, "CAD_Disconnect"});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 200));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        // The server finishes or drops a transfer the dead client began.
        for (int wait = 0; wait < 500; ++wait) {
            bool busy = false;
            for (const auto &e : fs::directory_iterator(rel_))
                busy = busy || e.path().filename().string().find(".vdsrv-") != std::string::npos;
            if (!busy)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // What the next vault run does first: finish the dead one's journal.
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        ASSERT_EQ(SetCurrentProject("P1"), RC_OK);
        STUP_Free();
        const std::string port = std::to_string(server_->port());
        const int16_t tcp = 0;
        ASSERT_EQ(STUP_SetValue("PORT", port.c_str(), KDT_STR_TYPE, 33, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("PROTOCOL", &tcp, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("WORKING_AREA", "W1", KDT_STR_TYPE, 31, nullptr), RC_OK);
        setenv("VPDM_NETNODE", "HOSTA", 1);
        FRB_JournalFolder(wrk_.c_str());
        {
            std::string journals;
            for (const auto &e : fs::directory_iterator(wrk_))
                if (e.path().filename().string().rfind("vault-journal.", 0) == 0)
                    journals += e.path().string() + ":\n" + read_text(e.path().string()) + "\n";
            EXPECT_EQ(FRB_RecoverJournals(OPEN_FLEXIBLE), RC_OK) << join(api_codes()) << journals;
        }
        commit_all();
        (void)trans_disconnect();
        unsetenv("VPDM_NETNODE");

        for (const std::string &key : names_) {
            const std::vector<std::string> revs =
                rows("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = '" + key + "' ORDER BY REVISION DESC");
            ASSERT_FALSE(revs.empty()) << key;
            const std::string status = split(revs[0])[1];
            if (status == "0")
                EXPECT_TRUE(revs.size() >= 2 && split(revs[1])[1] == "8") << key << " " << testing::PrintToString(revs);
            else
                EXPECT_EQ(status, "7") << key << " " << testing::PrintToString(revs);
        }
        for (const std::string &r : rows("SELECT DSET_KEY, REVISION, DSET_NAME, AREA_KEY FROM DATASET")) {
            const std::vector<std::string> p = split(r);
            const std::string file =
                p[3] == "VREL" ? rel_ + p[2] + "." + std::to_string(std::atoi(p[1].c_str())) : w1_ + "/" + p[2];
            EXPECT_TRUE(fs::exists(file)) << r << " names a missing file";
        }
        std::ifstream map(session_dir() + "cad_rev.dat");
        for (std::string line; std::getline(map, line);)
            EXPECT_EQ(std::count(line.begin(), line.end(), '*'), 2) << "a broken map line: " << line;
        if (HasFailure()) {
            ADD_FAILURE() << read_text(host_ + "/kill.out");
            break;
        }
    }
    std::printf("%d rounds: %d check-outs, %d check-ins started, %d killed before their end\n", rounds_, outs, ins,
                killed);
}

} // namespace
