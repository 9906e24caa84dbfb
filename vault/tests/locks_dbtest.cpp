// locks_dbtest.cpp - object locks: test, set, remove, and the deferred
// unlock block for the task runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/blockfile.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/session.h"
#include "db/tests/obj_fixture.h"
#include "vault/locks.h"
#include "vault/tests/vault_fixture.h"

namespace {

using namespace vaulttest;

// Fixture with a second lock class, T_LOCK, identified by the single field DOC_KEY, so unlock
// rights and the deferred block can be tested with a one-value key. DATASET_LOCK is locked by
// three fields.
class Locks : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be tested here before anything is seeded.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A lock class keyed by one field.
        seed({"INSERT INTO ZZ_CLASS_CTLG VALUES ('T_LOCK', 'T_LOCK', 0, 0)",
              "INSERT INTO ZZ_IDENTIFIERS VALUES (951, 1, 'T_LOCK', ' ', 0)",
              "INSERT INTO ZZ_KEYS_IN_ID VALUES (951, 1, 'DOC_KEY')",
              attr_row("T_LOCK", "DOC_KEY", " ", " ", 0, 0, 1, 20, 0, " ", 0, 0, 1),
              attr_row("T_LOCK", "LOCKED_BY", " ", " ", 0, 0, 1, 20, 0, " ", 0, 0, 2),
              attr_row("T_LOCK", "LOCKED_DATE", " ", " ", 0, 0, 11, 4, 0, " ", 0, 0, 3),
              attr_row("T_LOCK", "LOCKED_TIME", " ", " ", 0, 0, 12, 2, 0, " ", 0, 0, 4),
              "CREATE TABLE T_LOCK (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, DOC_KEY CHAR(20) "
              "NOT NULL, LOCKED_BY CHAR(20) NOT NULL, LOCKED_DATE DECIMAL(10,0) NOT NULL, LOCKED_TIME DECIMAL(5,0) "
              "NOT NULL)"});
    }
    void TearDown() override
    {
        // The flag lives in settings shared beyond this object. Left at 1, it would make later
        // unlocks write blocks instead of deleting rows. The close below covers a test that
        // stopped at an ASSERT before its own close.
        settings_get()->deferred_unlock = 0;
        (void)FBAS_CloseTaskRunIntrf();
        VaultDb::TearDown();
    }
    long rows(const char *cls) { return count(cls, nullptr); }
};

TEST_F(Locks, LockingTwiceWarnsAndKeepsOneRow)
{
    Dsc obj(strings({{"DSET_KEY", "D1"}, {"REVISION", "1"}, {"DSET_NAME", "A.DWG"}}, 15));
    // Starts at -1, so the 0 expected below proves that the call wrote the answer.
    short locked = -1;
    EXPECT_EQ(ECOM_IsDbObjLocked("DATASET_LOCK", obj, 0, &locked, 0, OPEN_FLEXIBLE), RC_OK);
    EXPECT_EQ(locked, 0);
    ASSERT_EQ(ECOM_LockDbObj("DATASET_LOCK", obj, 0, TRANS_END_COMMIT), RC_OK);
    // The message is only a warning (W-), yet the call returns RC_FAILED, so a caller can't take
    // the second lock for granted.
    EXPECT_EQ(ECOM_LockDbObj("DATASET_LOCK", obj, 0, TRANS_END_COMMIT), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-1039-OBJECT-ALREADYLOCKED"});
    EXPECT_EQ(rows("DATASET_LOCK"), 1);
    EXPECT_EQ(ECOM_IsDbObjLocked("DATASET_LOCK", obj, 0, &locked, 1, OPEN_FLEXIBLE), RC_OK);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(codes(), std::vector<std::string>{}); // quiet
}

TEST_F(Locks, OnlyTheLockerOrTheHighestTypeUnlocks)
{
    Dsc obj(strings({{"DOC_KEY", "K1"}}, 20));
    EXPECT_EQ(ECOM_UnLockDbObj("T_LOCK", obj, 0, TRANS_END_COMMIT), RC_OK); // no lock: nothing to do
    ASSERT_EQ(ECOM_LockDbObj("T_LOCK", obj, 0, TRANS_END_COMMIT), RC_OK);
    ASSERT_EQ(SetCurrentUser("bob", ""), RC_OK);
    // The lock was taken before the switch to bob, so he is not its owner: the call fails and the
    // row stays. The same call as root then deletes it.
    EXPECT_EQ(ECOM_UnLockDbObj("T_LOCK", obj, 0, TRANS_END_COMMIT), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0033-AUTH-NOAUTH"});
    EXPECT_EQ(rows("T_LOCK"), 1);
    ASSERT_EQ(SetCurrentUser("root", ""), RC_OK);
    EXPECT_EQ(ECOM_UnLockDbObj("T_LOCK", obj, 0, TRANS_END_COMMIT), RC_OK);
    EXPECT_EQ(rows("T_LOCK"), 0);
}

TEST_F(Locks, DeferredUnlockWritesOneBlockAndKeepsTheRow)
{
    Dsc obj(strings({{"DOC_KEY", "K1"}}, 20));
    // The part after the line end starts with ^*^, as the header line of a block does.
    Dsc forged(strings({{"DOC_KEY", "K2\n^*^CMD_ACT"}}, 20));
    ASSERT_EQ(ECOM_LockDbObj("T_LOCK", obj, 0, TRANS_END_COMMIT), RC_OK);
    // The object store refuses such a key; a row can still come from elsewhere.
    exec(std::string("INSERT INTO T_LOCK VALUES (77, 1, 'K2' || ") + (is_pg() ? "chr(10)" : "char(10)") +
         " || '^*^CMD_ACT', 'ann', 20010303, 905)");
    const std::string file = work_ + "/intrf.dat";
    ASSERT_NE(FBAS_OpenTaskRunIntrf(file.c_str()), nullptr);
    // From here an unlock writes to the open interface file and leaves the table alone.
    settings_get()->deferred_unlock = 1;
    EXPECT_EQ(ECOM_UnLockDbObj("T_LOCK", obj, 0, TRANS_END_COMMIT), RC_OK);
    // A key value with a line end would forge lines of its own: refused.
    EXPECT_EQ(ECOM_UnLockDbObj("T_LOCK", forged, 0, TRANS_END_COMMIT), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"});
    (void)FBAS_CloseTaskRunIntrf();
    // Read after the close, so the whole output is in the file. The block is a header line, the
    // class, the key value and an end line; the refused key left no partial block behind.
    EXPECT_EQ(read_file(file), "^*^UNLOCK\nT_LOCK\nK1\n'^'*'^'*'^'\n");
    // Both rows remain, the K1 lock and the inserted one, because a deferred unlock deletes
    // nothing itself.
    EXPECT_EQ(rows("T_LOCK"), 2);
}

} // namespace
