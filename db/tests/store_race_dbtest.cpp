// store_race_dbtest.cpp - a second session against the object store: two
// writers of one counter, and a lock that the store waits out by retrying.
// The other session holds the row (PostgreSQL) or the write lock (SQLite).
#include <gtest/gtest.h>

#include <chrono>

#include "core/result.h"
#include "db/fsql_cursor.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "db/tests/store_ops.h"
#include "testsupport/other_session.h"

using namespace storetest;

namespace {

class StoreRace : public StoreOpsTest {};

TEST_F(StoreRace, OfTwoWritersWithOneCounterOnlyOneSucceeds)
{
    ASSERT_EQ(add_item("K1"), RC_OK);
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    // The other writer has read counter 0 too and is writing counter 1.
    ASSERT_TRUE(other.begin());
    ASSERT_TRUE(other.run("UPDATE ST_ITEM SET ZZ_COUNTER = 1, DESCR = 'other' WHERE ZZ_COUNTER = 0"));
    short read = 0;
    MDscOwner key(item_key("K1")), values(strings({{"DESCR", "mine"}}));
    ASSERT_EQ(MDscAddEl(&values.d, 1, "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 0, &read), RC_OK);
    // The other writer commits once our update waits for it.
    Rc result = other.release_at_wait(1, "COMMIT", [&] {
        return ETRN_UpdateObj("ST_ITEM", 0, key.d, values.d, UPD_REF_REFUSE, TRANS_END_COMMIT, 1);
    });
    EXPECT_EQ(result, RC_CONFLICT);
    EXPECT_TRUE(has(codes(), "E-0003"));
    EXPECT_EQ(store::el_long(values.d, "ZZ_COUNTER", -1), 0);
    (void)trans_rollback();
    EXPECT_EQ(rows("SELECT DESCR, ZZ_COUNTER FROM ST_ITEM", 2), std::vector<std::string>{"other|1"});
}

TEST_F(StoreRace, ALockIsRetriedUnlessTheEndModeIs0)
{
    ASSERT_EQ(add_item("K1"), RC_OK);
    (void)FSQL_exec_immed_no_stat(" SET LOCK MODE TO WAIT 1", nullptr);
    ASSERT_EQ(trans_commit(), RC_OK);
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.begin());
    ASSERT_TRUE(other.run(db_->is_pg() ? "LOCK TABLE ST_ITEM_IX IN EXCLUSIVE MODE"
                                       : "UPDATE ST_ITEM_IX SET ZZ_CLASS_ID = 'ST_ITEM'"));

    // End mode 0: one attempt, then the deadlock message.
    MDscOwner first(strings({{"ITEM_NO", "K2"}, {"REV", "A"}, {"NOTE", "n"}}));
    EXPECT_EQ(ETRN_InsertObj("ST_ITEM", first.d, 0, TRANS_END_CALLER, 1, 0, 0), RC_LOCKED);
    EXPECT_TRUE(has(codes(), "E-0001"));

    // Inside the caller's pending work the rollback took that work too: the
    // caller gets the 6 at once, with end mode 2 as well.
    if (db_->is_pg()) {
        ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_DICTIONARY VALUES ('PENDING', 'x')"), 0);
        FSQL_SetTransState(TRANS_CHANGES);
        MDscOwner nested(strings({{"ITEM_NO", "K4"}, {"REV", "A"}, {"NOTE", "n"}}));
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ETRN_InsertObj("ST_ITEM", nested.d, 0, TRANS_END_NO_ROLLBACK, 1, 0, 0), RC_LOCKED);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ZZ_DICTIONARY WHERE DICT_ENTRY = 'PENDING'", 1),
                  std::vector<std::string>{"0"});
        codes();
    }

    // End mode 1: the lock goes away during the retries (once the second
    // attempt waits for it).
    MDscOwner second(strings({{"ITEM_NO", "K3"}, {"REV", "A"}, {"NOTE", "n"}}));
    Rc result = other.release_at_wait(
        2, "ROLLBACK", [&] { return ETRN_InsertObj("ST_ITEM", second.d, 0, TRANS_END_COMMIT, 1, 0, 0); });
    EXPECT_EQ(result, RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(items(), (std::vector<std::string>{"K1", "K3"}));
    EXPECT_EQ(rows("SELECT ITEM_NO FROM ST_ITEM ORDER BY ITEM_NO", 1), (std::vector<std::string>{"K1", "K3"}));
}

} // namespace
