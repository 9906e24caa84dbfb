// metarec_lock_dbtest.cpp - the lock retry of the row access: a second
// session holds the write lock of ZZ_DICTIONARY past our lock wait of 1 s and
// lets go once a second attempt waits, so the first run of a statement meets
// the lock (6, everything rolled back) and a second run gets through. That second run may only
// happen when the rollback took nothing of the caller's with it.
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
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
            ASSERT_EQ(RC_OK, FSQL_exec_immediately("INSERT INTO T VALUES (1)", nullptr));
        } else {
            long n = 0;
            ASSERT_EQ(RC_OK, META_GetCount("T", nullptr, &n, 0, 2));
        }
        ASSERT_EQ(TRANS_CHANGES, FSQL_GetTransState());
    }

    // Runs work while the other session holds the lock of table; the other
    // session commits once a second attempt of ours waits for it (or work
    // has ended without one).
    template <class Work>
    [[nodiscard]] Rc under_lock(const char *table, Work work)
    {
        OtherSession other(*db_);
        EXPECT_TRUE(other.lock(table));
        return other.release_at_wait(2, "COMMIT", work);
    }

    // Deletes the dictionary entry IT_ID under the other session's lock.
    [[nodiscard]] Rc delete_under_lock(short endMode)
    {
        return under_lock("ZZ_DICTIONARY", [endMode] {
            MDscEl *where = nullptr;
            const char *name = "DICT_ENTRY";
            const short type = KDT_STR_TYPE, length = 15;
            (void)MDscCreate(&where, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, &name, &type, &length);
            (void)MDscSetValue(where, "DICT_ENTRY", 0, "IT_ID");
            const Rc rc = META_DeleteRecord("ZZ_DICTIONARY", where, endMode);
            MDscFree(where, 1);
            return rc;
        });
    }

    long rows_of(const char *table)
    {
        long n = -1;
        EXPECT_EQ(RC_OK, META_GetCount(table, nullptr, &n, 2, 2));
        return n;
    }
};

TEST_F(MetaLock, StatementRunsAgainWhenNothingWasPending)
{
    EXPECT_EQ(RC_OK, delete_under_lock(2));
    ASSERT_EQ(RC_OK, trans_commit());
    EXPECT_EQ(1, rows_of("ZZ_DICTIONARY"));
}

TEST_F(MetaLock, LockAfterPendingWorkIsNotHiddenByARerun)
{
    leave_pending_work();
    EXPECT_EQ(RC_LOCKED, delete_under_lock(2));
    // Nothing went through: neither the caller's row nor the delete.
    EXPECT_EQ(0, rows_of("T"));
    EXPECT_EQ(2, rows_of("ZZ_DICTIONARY"));
}

TEST_F(MetaLock, GraphicAttributeMaintenanceKeepsTheRule)
{
    // Its own reruns around the row access follow the same rule.
    leave_pending_work();
    EXPECT_EQ(RC_LOCKED, under_lock("ZZ_GR_ATTR", [] { return GrAttr_Del(7, 2); }));
    EXPECT_EQ(2, rows_of("ZZ_GR_ATTR"));
    EXPECT_EQ(RC_OK, under_lock("ZZ_GR_ATTR", [] { return GrAttr_Del(7, 2); }));
    ASSERT_EQ(RC_OK, trans_commit());
    EXPECT_EQ(1, rows_of("ZZ_GR_ATTR"));
}

TEST_F(MetaLock, CommitFirstSavesThePendingWorkAndAllowsTheRerun)
{
    leave_pending_work();
    EXPECT_EQ(RC_OK, delete_under_lock(1));
    EXPECT_EQ(db_->is_pg() ? 1 : 0, rows_of("T"));
    EXPECT_EQ(1, rows_of("ZZ_DICTIONARY"));
}

// An update by values while another session changes the same row and
// commits: a change to another column stays beside ours; a row that is gone
// or no longer matches is a modify conflict, never "not found".
TEST_F(MetaLock, UpdateByValuesMeetsAConcurrentChangeOfTheRow)
{
    struct {
        const char *other;
        Rc rc;
        long ours;   // rows holding our VALUE afterwards
        long theirs; // rows holding the other session's INHERITED=5 afterwards
    } cases[] = {
        {"UPDATE ZZ_DFLT_VALS SET INHERITED=5 WHERE ATTR_NAME='UNIT'", RC_OK, 1, 1},
        {"DELETE FROM ZZ_DFLT_VALS WHERE ATTR_NAME='UNIT'", RC_CONFLICT, 0, 0},
        {"UPDATE ZZ_DFLT_VALS SET ATTR_NAME='UNITS', INHERITED=5 WHERE ATTR_NAME='UNIT'", RC_CONFLICT, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.other);
        ASSERT_EQ(0, esql_execute_immediate("DELETE FROM ZZ_DFLT_VALS"));
        ASSERT_EQ(0, esql_execute_immediate("INSERT INTO ZZ_DFLT_VALS VALUES ('ITEM', 'UNIT', 0, '2')"));
        ASSERT_EQ(0, esql_execute_immediate("INSERT INTO ZZ_DFLT_VALS VALUES ('ITEM', 'REV_DATE', 1, '20240131')"));
        ASSERT_EQ(0, esql_commit_work());
        ASSERT_EQ(0, esql_begin_work());
        codes();

        MDscOwner where, values;
        const char *whereNames[] = {"CLASS_ID", "ATTR_NAME"};
        const short textTypes[] = {KDT_STR_TYPE, KDT_STR_TYPE}, lengths[] = {32, 32};
        (void)MDscCreate(&where.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 2, whereNames, textTypes, lengths);
        (void)MDscSetValue(where.d, "CLASS_ID", 0, "ITEM");
        (void)MDscSetValue(where.d, "ATTR_NAME", 0, "UNIT");
        const char *valueName = "VALUE";
        (void)MDscCreate(&values.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, &valueName, textTypes, lengths);
        (void)MDscSetValue(values.d, "VALUE", 0, "ours");

        OtherSession other(*db_);
        ASSERT_TRUE(other.exec(db_->is_pg() ? "BEGIN" : "BEGIN IMMEDIATE"));
        ASSERT_TRUE(other.exec(c.other));
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            other.exec("COMMIT");
        });
        const Rc rc = META_DB_UpdateRecord("ZZ_DFLT_VALS", where.d, values.d, 1);
        release.join();
        EXPECT_EQ(c.rc, rc);
        if (c.rc == RC_CONFLICT) {
            EXPECT_EQ(std::vector<std::string>{"E-0003-TRANS-MODIFYCONFLICT"}, codes());
        }

        long n = -1;
        ASSERT_EQ(RC_OK, META_GetCount("ZZ_DFLT_VALS", values.d, &n, 2, 2));
        EXPECT_EQ(c.ours, n);
        MDscOwner inherited;
        const char *inhName = "INHERITED";
        const short inhType = KDT_SHORT_TYPE, inhLength = 2;
        (void)MDscCreate(&inherited.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, &inhName, &inhType,
                         &inhLength);
        const int16_t five = 5;
        (void)MDscSetValue(inherited.d, "INHERITED", 0, &five);
        ASSERT_EQ(RC_OK, META_GetCount("ZZ_DFLT_VALS", inherited.d, &n, 2, 2));
        EXPECT_EQ(c.theirs, n);
        (void)trans_rollback();
    }
}

} // namespace
