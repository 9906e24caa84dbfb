// vaultarea_dbtest.cpp - dataset files in release and pre-release areas,
// reached through a vdserver started on an ephemeral port, and the rollback
// of a set of moves that the server refuses halfway.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "vault/areas.h"
#include "vault/dsetfile.h"
#include "vault/rollback.h"
#include "vault/tests/vault_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace {

using namespace vaulttest;

// Areas of the server's host 127.0.0.1: VREL (release), VPRE (pre-release,
// reached from HOSTA under the same folder) and VBAD, a release area whose
// folder the server does not have.
class VaultAreas : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        start_server();
        rel_ = server_folder("rel");
        pre_ = server_folder("pre");
        near_ = server_folder("near");
        seed({"INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')",
              area_row(31, "VREL", "127.0.0.1", rel_, 1, true), area_row(32, "VPRE", "127.0.0.1", pre_, 2, true),
              area_row(33, "VBAD", "127.0.0.1", server_->root() + "/missing", 1, true),
              "INSERT INTO AREA_NETNODE VALUES (34, 1, 0, 'VPRE', 'HOSTA', '" + pre_ + "')",
              // a work area on the server's own host, which this host reaches too
              area_row(35, "NEAR", "127.0.0.1", near_, 0, true),
              "INSERT INTO AREA_NETNODE VALUES (36, 1, 0, 'NEAR', 'HOSTA', '" + near_ + "')"});
        use_server();
        ASSERT_EQ(STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("PRE_RELEASE_AREA", "VPRE", KDT_STR_TYPE, 31, nullptr), RC_OK);
    }
    void TearDown() override
    {
        FRB_SetFree();
        VaultDb::TearDown();
    }
    long datasets(const char *key) { return count("DATASET", strings({{"DSET_KEY", key}}, 15)); }

    std::string rel_, pre_, near_;
};

TEST_F(VaultAreas, CopyIntoTheReleaseAreaMakesTheGenerationAndRollbackRemovesIt)
{
    write_file(path("w1", "A.DWG"), "drawing");
    Dsc work(dataset("A", "3", "A.DWG", "W1")), rel(dataset("A", "3", "A.DWG", "VREL"));
    ASSERT_EQ(ECOM_MDscCopyFile(rel, work, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(rel_ + "A.DWG.3"), "drawing");
    short exists = 0;
    EXPECT_EQ(ECOM_MDscFileExistCheck(rel, &exists, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(exists, 1);
    // Fetched back under its generation name.
    const std::string local = work_ + "/fetched.dwg";
    EXPECT_EQ(ECOM_MDscGetLocalFile(local.c_str(), rel, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(local), "drawing");
    // An existing local file is kept without the switch and replaced whole with it.
    write_file(local, "mine");
    EXPECT_EQ(ECOM_MDscGetLocalFile(local.c_str(), rel, 0, OPEN_FLEXIBLE, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(read_file(local), "mine");
    EXPECT_EQ(ECOM_MDscGetLocalFile(local.c_str(), rel, 1, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(local), "drawing");
    EXPECT_EQ(ECOM_MDscCopyFile2Dir(work_.c_str(), rel, 1, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(work_ + "/A.DWG"), "drawing");
    // A work-area copy made from the release area on another host.
    Dsc back(dataset("A", "3", "A.DWG", "W2"));
    EXPECT_EQ(ECOM_MDscCopyFile(back, rel, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(path("w2", "A.DWG")), "drawing");
    for (const auto &e : fs::recursive_directory_iterator(work_)) // no private folder left behind
        EXPECT_EQ(e.path().filename().string().rfind(".vpdm-", 0), std::string::npos) << e.path();

    ASSERT_EQ(FRB_SetAdd(nullptr, rel, work, FRB_MODE_COPY), RC_OK);
    EXPECT_EQ(FRB_RollBack(), RC_OK);
    EXPECT_FALSE(fs::exists(rel_ + "A.DWG.3"));
    EXPECT_EQ(read_file(path("w1", "A.DWG")), "drawing");
    // Removing it again: a file already gone counts as removed.
    EXPECT_EQ(ECOM_MDscRemoveFile(rel, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(VaultAreas, PreReleaseFilesHaveNoSuffixAndGenerationsAreNotReplaced)
{
    const std::string local = work_ + "/local.dwg";
    write_file(local, "v1");
    Dsc pre(dataset("P", "3", "P.DWG", "VPRE")), rel(dataset("P", "3", "P.DWG", "VREL"));
    ASSERT_EQ(ECOM_MDscPutFromLocalFile(local.c_str(), pre, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(pre_ + "P.DWG"), "v1");
    write_file(local, "v2");
    EXPECT_EQ(ECOM_MDscPutFromLocalFile(local.c_str(), pre, 0, OPEN_FLEXIBLE, 0), RC_FAILED); // exists
    EXPECT_EQ(codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(ECOM_MDscPutFromLocalFile(local.c_str(), pre, 1, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(pre_ + "P.DWG"), "v2");

    ASSERT_EQ(ECOM_MDscPutFromLocalFile(local.c_str(), rel, 0, OPEN_FLEXIBLE, 0), RC_OK);
    write_file(local, "v3");
    // Even with replace a stored generation stays as it is.
    EXPECT_EQ(ECOM_MDscPutFromLocalFile(local.c_str(), rel, 1, OPEN_FLEXIBLE, 0), RC_FAILED);
    EXPECT_FALSE(codes().empty());
    EXPECT_EQ(read_file(rel_ + "P.DWG.3"), "v2");

    Dsc area(strings({{"AREA_KEY", "VPRE"}}, 30));
    short existed = -1, exists = -1;
    EXPECT_EQ(ECOM_MDscCreateDir(area, &existed, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(existed, 1);
    Dsc bad(strings({{"AREA_KEY", "VBAD"}}, 30));
    EXPECT_EQ(ECOM_MDscAreaCheckExist(bad, &exists, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0300-COMM-DIR_OPER_FAULT"});
}

TEST_F(VaultAreas, OnTheServersOwnHostTheServerCopiesAndMoves)
{
    write_file(near_ + "N.DWG", "first");
    Dsc work(dataset("N", "1", "N.DWG", "NEAR")), rel(dataset("N", "1", "N.DWG", "VREL"));
    ASSERT_EQ(ECOM_MDscCopyFile(rel, work, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(rel_ + "N.DWG.1"), "first");
    // Copied back over a changed work file: replaced whole, nothing left beside it.
    write_file(near_ + "N.DWG", "changed");
    EXPECT_EQ(ECOM_MDscCopyFile(work, rel, 0, OPEN_FLEXIBLE, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(read_file(near_ + "N.DWG"), "changed");
    ASSERT_EQ(ECOM_MDscCopyFile(work, rel, 1, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(near_ + "N.DWG"), "first");
    // Moved out: the generation leaves the area.
    ASSERT_EQ(std::remove((near_ + "N.DWG").c_str()), 0);
    ASSERT_EQ(ECOM_MDscMoveFile(work, rel, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(near_ + "N.DWG"), "first");
    EXPECT_FALSE(fs::exists(rel_ + "N.DWG.1"));
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(near_))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"N.DWG"});
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(VaultAreas, ARefusalHalfwayThroughMovesLeavesFilesAndRowsAsTheyWere)
{
    // Three datasets of revision 1 in W1; their revision 2 rows are written
    // and their files moved to the release area, the third into an area the
    // server cannot hold.
    const char *keys[] = {"M1", "M2", "M3"};
    const char *areas[] = {"VREL", "VREL", "VBAD"};
    for (int i = 0; i < 3; ++i) {
        store_dataset(801 + i, keys[i], "1", (std::string(keys[i]) + ".DWG").c_str(), "W1");
        write_file(path("w1", (std::string(keys[i]) + ".DWG").c_str()), keys[i]);
    }
    short failed = 0;
    for (int i = 0; i < 3 && !failed; ++i) {
        const std::string name = std::string(keys[i]) + ".DWG";
        store_dataset(811 + i, keys[i], "2", name.c_str(), areas[i], false);
        Dsc from(dataset(keys[i], "1", name.c_str(), "W1")), to(dataset(keys[i], "2", name.c_str(), areas[i]));
        if (ECOM_MDscMoveFile(to, from, 0, OPEN_FLEXIBLE, 0) != RC_OK) {
            failed = 1;
            break;
        }
        ASSERT_EQ(FRB_SetAdd(nullptr, to, from, FRB_MODE_MOVE_NEW), RC_OK);
        EXPECT_FALSE(fs::exists(path("w1", name.c_str())));
    }
    ASSERT_EQ(failed, 1);
    EXPECT_TRUE(fs::exists(rel_ + "M1.DWG.2"));
    EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
    // The refusal (with the paths and where the roots are set), and nothing
    // else: every undo succeeded.
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"E-0285-COMM-Vault-PATH", "E-0017-VAULT-VD_ERR_SRVR_INV_PATH",
                                        "E-0297-VAULT-ROOTS"}));
    for (const char *k : keys) {
        EXPECT_EQ(read_file(path("w1", (std::string(k) + ".DWG").c_str())), k) << k;
        EXPECT_EQ(datasets(k), 1) << k;
    }
    EXPECT_TRUE(fs::is_empty(rel_));
}

} // namespace
