// metarec_lock_dbtest.cpp - the lock retry of the row access: a second
// session holds the write lock of ZZ_DICTIONARY past our lock wait of 1 s and
// lets go once a second attempt waits, so the first run of a statement meets
// the lock (6, everything rolled back) and a second run gets through. That second run may only
// happen when the rollback took nothing of the caller's with it.
#include "core/mdsc.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "meta/catalogue/grattr.h"
#include "meta/catalogue/metarec.h"
#include "meta/catalogue/tests/meta_db.h"

#include "testsupport/other_session.h"

#include <gtest/gtest.h>

using namespace metatest;

namespace {

class MetaLock : public MetaDb {
protected:
    void SetUp() override
    {
        MetaDb::SetUp();
        if (HasFatalFailure())
            return;
        // The seed went in through the engine directly, beside the SQL
        // layer's transaction state: commit it on the engine.
        ASSERT_EQ(0, esql_execute_immediate("CREATE TABLE T (X INTEGER NOT NULL)"));
        ASSERT_EQ(0, esql_execute_immediate("SET LOCK MODE TO WAIT 1"));
        ASSERT_EQ(0, esql_commit_work());
        ASSERT_EQ(0, esql_begin_work());
    }

    // Work of the caller's left pending in the transaction: on PostgreSQL a
    // row of T; on SQLite, where pending writes would hold the one write lock
    // themselves, a read in update mode.
    void leave_pending_work()
    {
        if (db_->is_pg()) {
            ASSERT_EQ(1, FSQL_exec_immediately("INSERT INTO T VALUES (1)", nullptr));
        } else {
            long n = 0;
            ASSERT_EQ(1, META_GetCount("T", nullptr, &n, 0, 2));
        }
        ASSERT_EQ(TRANS_CHANGES, FSQL_GetTransState());
    }

    // Runs work while the other session holds the lock of table; the other
    // session commits once a second attempt of ours waits for it (or work
    // has ended without one).
    template <class Work> short under_lock(const char *table, Work work)
    {
        OtherSession other(*db_);
        EXPECT_TRUE(other.lock(table));
        return other.release_at_wait(2, "COMMIT", work);
    }

    // Deletes the dictionary entry IT_ID under the other session's lock.
    short delete_under_lock(short endMode)
    {
        return under_lock("ZZ_DICTIONARY", [endMode] {
            MDscEl *where = nullptr;
            const char *name = "DICT_ENTRY";
            const short type = KDT_STR_TYPE, length = 15;
            MDscCreate(&where, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, &name, &type, &length);
            MDscSetValue(where, "DICT_ENTRY", 0, "IT_ID");
            const short rc = META_DeleteRecord("ZZ_DICTIONARY", where, endMode);
            MDscFree(where, 1);
            return rc;
        });
    }

    long rows_of(const char *table)
    {
        long n = -1;
        EXPECT_EQ(1, META_GetCount(table, nullptr, &n, 2, 2));
        return n;
    }
};

TEST_F(MetaLock, StatementRunsAgainWhenNothingWasPending)
{
    EXPECT_EQ(1, delete_under_lock(2));
    ASSERT_EQ(1, trans_commit());
    EXPECT_EQ(1, rows_of("ZZ_DICTIONARY"));
}

TEST_F(MetaLock, LockAfterPendingWorkIsNotHiddenByARerun)
{
    leave_pending_work();
    EXPECT_EQ(6, delete_under_lock(2));
    // Nothing went through: neither the caller's row nor the delete.
    EXPECT_EQ(0, rows_of("T"));
    EXPECT_EQ(2, rows_of("ZZ_DICTIONARY"));
}

TEST_F(MetaLock, GraphicAttributeMaintenanceKeepsTheRule)
{
    // Its own reruns around the row access follow the same rule.
    leave_pending_work();
    EXPECT_EQ(6, under_lock("ZZ_GR_ATTR", [] { return GrAttr_Del(7, 2); }));
    EXPECT_EQ(2, rows_of("ZZ_GR_ATTR"));
    EXPECT_EQ(1, under_lock("ZZ_GR_ATTR", [] { return GrAttr_Del(7, 2); }));
    ASSERT_EQ(1, trans_commit());
    EXPECT_EQ(1, rows_of("ZZ_GR_ATTR"));
}

TEST_F(MetaLock, CommitFirstSavesThePendingWorkAndAllowsTheRerun)
{
    leave_pending_work();
    EXPECT_EQ(1, delete_under_lock(1));
    EXPECT_EQ(db_->is_pg() ? 1 : 0, rows_of("T"));
    EXPECT_EQ(1, rows_of("ZZ_DICTIONARY"));
}

} // namespace
