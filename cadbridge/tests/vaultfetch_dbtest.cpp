// vaultfetch_dbtest.cpp - the CAD bridge against a running vault through
// cadhost: a released document listed into the CAD session fetches its
// files through vdserver (a work-area file of the same name set aside and
// back byte for byte, nothing else left in the work area); a dataset copied
// from the vault into a work area; two host processes locking one dataset
// revision at once leave one lock row, held by one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cadbridge/tests/vault_fixture.h"

namespace {

using cadtest::CadVaultTest;
using cadtest::has_line;
using cadtest::read_text;
using cadtest::write_text;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

class CadVaultFetch : public CadVaultTest {
protected:
    std::string text(const Lines &out) { return testing::PrintToString(out); }
    static std::vector<std::string> names_in(const std::string &folder)
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CadVaultFetch, ListingFetchesTheReleasedFilesIntoTheSession)
{
    write_text(w1_ + "/r.tcp", std::string("own\0bytes", 9));
    const Lines out = session({"CAD_List TC R A open ann P1"});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "CAD_List -> 1") << text(out);
    EXPECT_EQ(read_text(session_dir() + "r.tcp"), "released part");
    EXPECT_EQ(read_text(session_dir() + "r.stp"), "released step");
    EXPECT_TRUE(has_line(out, "track 14 \"Open\" \"\"")) << text(out);
    // The fetch from the vault is reported for each released file.
    EXPECT_TRUE(has_line(out, "track 10 \"r.tcp\" \"\"")) << text(out);
    EXPECT_TRUE(has_line(out, "track 11 \"r.tcp\" \"\"")) << text(out);
    // The file that was there before is back; the fetch left nothing behind.
    EXPECT_EQ(read_text(w1_ + "/r.tcp"), std::string("own\0bytes", 9));
    EXPECT_EQ(names_in(w1_), std::vector<std::string>{"r.tcp"});
    // The vault's files are as they were.
    EXPECT_EQ(read_text(rel_ + "r.tcp.1"), "released part");
}

TEST_F(CadVaultFetch, CopyFromTheVaultPutsTheFileIntoTheArea)
{
    const Lines out = session({"CAD_CopyFromVault DR1 001 W2", "CAD_CopyFromVault DR1 009 W2"});
    EXPECT_EQ(out, (Lines{"CAD_CopyFromVault -> 1", "CAD_CopyFromVault -> 5"}));
    EXPECT_EQ(read_text(w2_ + "/r.tcp"), "released part");
    EXPECT_EQ(names_in(w2_), std::vector<std::string>{"r.tcp"});
    // The dataset row still names the vault.
    EXPECT_EQ(rows("SELECT AREA_KEY FROM DATASET WHERE DSET_KEY = 'DR1'"), std::vector<std::string>{"VREL"});
}

// Each round two host processes, ann and admin, lock the same revision at
// the same moment: both are answered 1 (a lock held by someone else is not
// taken and reported as held), and exactly one row names one of them.
TEST_F(CadVaultFetch, TwoHostsLockingOneRevisionLeaveOneRow)
{
    const std::string second = make_temp_folder("cadhost2");
    ASSERT_FALSE(second.empty());
    const std::vector<std::pair<std::string, std::string>> hosts = {{host_, "ann annpw"}, {second, "admin secret1"}};
    for (int round = 0; round < 4; ++round) {
        std::vector<cadtest::HostRun> runs(hosts.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < hosts.size(); ++i)
            threads.emplace_back([&, i] {
                const std::string user = hosts[i].second.substr(0, hosts[i].second.find(' '));
                runs[i] = cadtest::run_cadhost(hosts[i].first, {"CAD_Connect " + hosts[i].second + " P1 TC 0 0 app",
                                                                "CAD_LockDataset NULL DR1 001 " + user + " 1",
                                                                "CAD_Disconnect"});
            });
        for (std::thread &t : threads)
            t.join();
        for (const cadtest::HostRun &r : runs) {
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_EQ(cadtest::lines_of(r.out),
                      (Lines{"CAD_Connect -> 1", "CAD_LockDataset -> 1", "CAD_Disconnect -> done"}))
                << "round " << round << "\n" << r.out << r.err;
        }
        const std::vector<std::string> holders = rows("SELECT LOCKED_BY FROM DATASET_LOCK");
        ASSERT_EQ(holders.size(), 1u) << "round " << round;
        EXPECT_TRUE(holders[0] == "ann" || holders[0] == "admin") << holders[0];
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        exec("DELETE FROM DATASET_LOCK");
        commit_all();
        (void)trans_disconnect();
    }
    remove_folder(second);
}

} // namespace
