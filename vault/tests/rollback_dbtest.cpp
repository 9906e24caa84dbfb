// rollback_dbtest.cpp - the file-rollback journal: recorded copies and moves
// undone in order, removals held until the commit, and rows and files that
// agree after a failed transaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "vault/dsetfile.h"
#include "vault/rollback.h"
#include "vault/tests/vault_fixture.h"

namespace {

using namespace vaulttest;

class Rollback : public VaultDb {
protected:
    void TearDown() override
    {
        FRB_SetFree();
        VaultDb::TearDown();
    }
    long datasets(const char *key) { return count("DATASET", strings({{"DSET_KEY", key}}, 15)); }
};

TEST_F(Rollback, RecordedCopiesAndMovesAreUndoneInOrder)
{
    EXPECT_EQ(FRB_RollBack(), RC_OK); // nothing recorded
    write_file(path("w1", "A.DWG"), "a");
    write_file(path("w1", "B.DWG"), "b");
    write_file(path("w1", "C.DWG"), "c");
    Dsc a1(dataset("A", "1", "A.DWG", "W1")), a2(dataset("A", "2", "A.DWG", "W2"));
    Dsc b1(dataset("B", "1", "B.DWG", "W1")), b2(dataset("B", "2", "B.DWG", "W2"));
    Dsc c1(dataset("C", "1", "C.DWG", "W1")), c2(dataset("C", "2", "C.DWG", "W2"));
    Dsc s1(dataset("S", "1", "S.DWG", "W1", "ST1")), s2(dataset("S", "2", "S.DWG", "W2"));
    ASSERT_EQ(ECOM_MDscCopyFile(a2, a1, 0, OPEN_FLEXIBLE, 0), RC_OK);
    ASSERT_EQ(FRB_SetAdd(nullptr, a2, a1, FRB_MODE_COPY), RC_OK);
    ASSERT_EQ(ECOM_MDscCopyFile(b2, b1, 0, OPEN_FLEXIBLE, 0), RC_OK);
    ASSERT_EQ(FRB_SetAdd(nullptr, b2, b1, FRB_MODE_COPY), RC_OK);
    // A move in the same transaction is recorded beside the copies.
    ASSERT_EQ(ECOM_MDscMoveFile(c2, c1, 0, OPEN_FLEXIBLE, 0), RC_OK);
    ASSERT_EQ(FRB_SetAdd(nullptr, c2, c1, FRB_MODE_MOVE_NEW), RC_OK);
    // A file of a storage is not the layer's to undo.
    write_file(path("w2", "S.DWG"), "s");
    ASSERT_EQ(FRB_SetAdd(nullptr, s2, s1, FRB_MODE_COPY), RC_OK);
    write_file(path("w1", "C.DWG"), "stale"); // the move back overwrites what is there

    ASSERT_NE(FRB_SetGet(), nullptr);
    EXPECT_EQ(FRB_RollBack(), RC_OK);
    EXPECT_EQ(FRB_SetGet(), nullptr);
    EXPECT_EQ(read_file(path("w2", "A.DWG")), "<missing>");
    EXPECT_EQ(read_file(path("w2", "B.DWG")), "<missing>");
    EXPECT_EQ(read_file(path("w2", "C.DWG")), "<missing>");
    EXPECT_EQ(read_file(path("w1", "C.DWG")), "c");
    EXPECT_EQ(read_file(path("w1", "A.DWG")), "a");
    EXPECT_EQ(read_file(path("w2", "S.DWG")), "s");
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(Rollback, AFailedUndoStopsTheRollbackAndIsReported)
{
    write_file(path("w1", "A.DWG"), "a");
    Dsc a1(dataset("A", "1", "A.DWG", "W1")), a2(dataset("A", "2", "A.DWG", "W2"));
    ASSERT_EQ(ECOM_MDscMoveFile(a2, a1, 0, OPEN_FLEXIBLE, 0), RC_OK);
    ASSERT_EQ(FRB_SetAdd(nullptr, a2, a1, FRB_MODE_MOVE), RC_OK);
    std::remove(path("w2", "A.DWG").c_str()); // the moved file vanished
    EXPECT_EQ(FRB_EndTransaction(false), RC_FAILED);
    const std::vector<std::string> got = codes();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "E-1036-COMM-FILE_RB_FAILURE");
    EXPECT_EQ(FRB_SetGet(), nullptr);
}

TEST_F(Rollback, RowsAndFilesAgreeAfterAFailedTransaction)
{
    // A new revision's row with its file moved from the old one's area,
    // and the old revision's file queued for removal.
    write_file(path("w1", "A.DWG"), "rev1");
    write_file(path("w1", "OLD.DWG"), "old");
    Dsc a1(dataset("A", "1", "A.DWG", "W1")), a2(dataset("A", "2", "A.DWG", "W2"));
    Dsc old(dataset("O", "1", "OLD.DWG", "W1"));
    for (bool success : {false, true}) {
        store_dataset(701, "A", "2", "A.DWG", "W2", false);
        ASSERT_EQ(ECOM_MDscMoveFile(a2, a1, 0, OPEN_FLEXIBLE, 0), RC_OK);
        ASSERT_EQ(FRB_SetAdd(nullptr, a2, a1, FRB_MODE_MOVE_NEW), RC_OK);
        ASSERT_EQ(FRB_RemoveAfterCommit(old), RC_OK);
        EXPECT_EQ(read_file(path("w1", "OLD.DWG")), "old"); // not before the commit
        EXPECT_EQ(FRB_EndTransaction(success), RC_OK) << success;
        EXPECT_EQ(FRB_PendingRemovals(), 0);
        if (!success) {
            EXPECT_EQ(datasets("A"), 0);
            EXPECT_EQ(read_file(path("w1", "A.DWG")), "rev1");
            EXPECT_EQ(read_file(path("w2", "A.DWG")), "<missing>");
            EXPECT_EQ(read_file(path("w1", "OLD.DWG")), "old");
        } else {
            EXPECT_EQ(datasets("A"), 1);
            EXPECT_EQ(read_file(path("w2", "A.DWG")), "rev1");
            EXPECT_EQ(read_file(path("w1", "OLD.DWG")), "<missing>");
        }
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
