// fsql_ddl_dbtest.cpp - identities, class tables and indexes, server clock,
// transaction log, on both engines.
#include "testsupport/fsql_fixture.h"

#include <cstdint>
#include <ctime>
#include <set>
#include <string>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_ddl.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"
#include "testsupport/table_rows.h"

namespace {

// The local day as one number, year, month and day in decimal places: 5 March 2024 gives 2024 *
// 10000 + 3 * 100 + 5 = 20240305. The offset moves it by whole days, -1 being yesterday.
int32_t local_date(int day_offset)
{
    std::time_t t = std::time(nullptr) + day_offset * 86400;
    std::tm tm{};
    localtime_r(&t, &tm);
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// Tests that draw identities call counter_of_database first, inside ASSERT_NO_FATAL_FAILURE,
// because a failing ASSERT in the helper returns only from the helper.
class FsqlDdl : public FsqlDbTest {
protected:
    // The identity counter, its first row naming the database, committed.
    void counter_of_database(int db)
    {
        ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE ZZ_MAX_ID (MAX_OBJECT_ID SERIAL NOT NULL, DATABASE_ID "
                                        "DECIMAL(5,0) NOT NULL)",
                                        nullptr),
                  RC_OK);
        // The seed row takes number 1 itself, which is why the tests expect drawn identities above
        // 1.
        const std::string seed = "INSERT INTO ZZ_MAX_ID VALUES (1, " + std::to_string(db) + ")";
        ASSERT_EQ(FSQL_exec_immediately(seed.c_str(), nullptr), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
    }
};

TEST_F(FsqlDdl, IdentitiesIncreaseAndAreNeverDrawnAgain)
{
    ASSERT_NO_FATAL_FAILURE(counter_of_database(7));
    ObjectId a{}, b{}, c{};
    ASSERT_EQ(FSQL_NewObjID(&a), RC_OK);
    ASSERT_EQ(FSQL_NewObjID(&b), RC_OK);
    EXPECT_GT(a.ZZ_ID, 1);
    EXPECT_GT(b.ZZ_ID, a.ZZ_ID);
    EXPECT_EQ(a.DB_ZZ_ID, 7);
    EXPECT_EQ(b.DB_ZZ_ID, 7);
    // Each FSQL_NewObjID leaves a row marked -1 in the counter table, so two draws give two such
    // rows beside the seed.
    EXPECT_EQ(testrows::count_of("SELECT COUNT(*) FROM ZZ_MAX_ID WHERE DATABASE_ID = -1"), 2);
    ASSERT_EQ(trans_commit(), RC_OK);
    // A later process clears the rows and draws on after them.
    fsql_forget_db_id();
    EXPECT_EQ(FSQL_GetDB_ID(), 7);
    ASSERT_EQ(FSQL_NewObjID(&c), RC_OK);
    EXPECT_GT(c.ZZ_ID, b.ZZ_ID);
    // The seed and the row of c. Had the rows of a and b not been cleared, there would be four.
    // That c is still greater than b shows that clearing them does not set the counter back.
    EXPECT_EQ(testrows::count_of("SELECT COUNT(*) FROM ZZ_MAX_ID"), 2);
    ASSERT_EQ(trans_commit(), RC_OK);
}

TEST_F(FsqlDdl, IdentitiesTakenForRowsAreNeverHandedOutTwice)
{
    ASSERT_NO_FATAL_FAILURE(counter_of_database(7));
    // Taken and drawn in turn, across commits and rollbacks: none that a
    // committed transaction kept is handed out again, none twice within one.
    std::set<int32_t> kept, open;
    int32_t last_taken = 0;
    for (int round = 0; round < 150; ++round) {
        ObjectId id{};
        // Rounds 0, 3, 6 and so on draw with FSQL_NewObjID and the two rounds after each take with
        // FSQL_TakeObjID, so both ways keep alternating within one transaction.
        const bool take = round % 3 != 0;
        ASSERT_EQ(take ? FSQL_TakeObjID(&id) : FSQL_NewObjID(&id), RC_OK) << round;
        EXPECT_EQ(id.DB_ZZ_ID, 7);
        EXPECT_GT(id.ZZ_ID, 1);
        EXPECT_FALSE(kept.count(id.ZZ_ID)) << id.ZZ_ID << " kept before, again in round " << round;
        // The insert reports false when the number was already handed out in the transaction still
        // open.
        EXPECT_TRUE(open.insert(id.ZZ_ID).second) << id.ZZ_ID << " again in round " << round;
        if (take) {
            // Only taken numbers are held to a rising order; drawn ones need only be new.
            EXPECT_GT(id.ZZ_ID, last_taken);
            last_taken = id.ZZ_ID;
        }
        if (round == 40 || round == 90) {
            ASSERT_EQ(trans_commit(), RC_OK);
            // merge leaves behind what kept already holds, so open is cleared separately.
            kept.merge(open);
            open.clear();
        } else if (round == 60 || round == 120) {
            (void)trans_rollback();
            open.clear();
            // Numbers of a transaction rolled back may be handed out again, so they are forgotten
            // and the rising order starts anew. After a commit last_taken stays, and the order
            // must go on.
            last_taken = 0;
        }
    }
    ASSERT_EQ(trans_commit(), RC_OK);
}

TEST_F(FsqlDdl, MissingDatabaseNumberIsReported)
{
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE ZZ_MAX_ID (MAX_OBJECT_ID SERIAL NOT NULL, DATABASE_ID DECIMAL(5,0) "
                                    "NOT NULL)",
                                    nullptr),
              RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    // The table exists but has no first row to name the database: the answer is -1 with one
    // message, and the transaction can still be committed.
    EXPECT_EQ(FSQL_GetDB_ID(), -1);
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0406-TRANS-INVOBJIDTABLE"});
}

TEST_F(FsqlDdl, ClassTablesAndIndexes)
{
    const char *names[] = {"CODE", "QTY", "PRICE", "DUE"};
    short types[] = {KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_DOUBLE_TYPE, KDT_DATE_TYPE};
    // Only the text column needs a length here; the numbers and the date are given 0.
    short lengths[] = {20, 0, 0, 0};
    MDscEl *dsc = nullptr;
    ASSERT_EQ(MDscCreate(&dsc, 0, 0, nullptr, 4, const_cast<char **>(names), types, lengths), RC_OK);
    ASSERT_EQ(FSQL_CreateTableByMDsc(dsc, "CT", 1), RC_OK);
    // Fails because the table exists by now; the next call fails because of the blank in the table
    // name.
    EXPECT_EQ(FSQL_CreateTableByMDsc(dsc, "CT", 1), RC_FAILED);
    EXPECT_EQ(FSQL_CreateTableByMDsc(dsc, "C T", 1), RC_FAILED);
    MDscFree(dsc, 1);
    SQLDA *d = FSQL_GetDescription("CT");
    ASSERT_NE(d, nullptr);
    // The four elements plus the identity pair, which the table gets in front of them without the
    // descriptor naming it.
    ASSERT_EQ(d->sqld, 6);
    const char *want_names[] = {"ZZ_ID", "DB_ZZ_ID", "CODE", "QTY", "PRICE", "DUE"};
    // A date column is described with the same code as ZZ_ID, and a short one with that of
    // DB_ZZ_ID.
    const int16_t want_codes[] = {4, 2, 0, 2, 3, 4};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(d->sqlvar[i].sqlname, want_names[i]);
        EXPECT_EQ(d->sqlvar[i].sqltype, want_codes[i]) << want_names[i];
    }
    // Room for a name of 32 characters and its terminator.
    char cols[2][33] = {"CODE", "QTY"};
    FsqlIndexRec idx{"CT_IDX", 1, cols, 2};
    EXPECT_EQ(FSQL_CreateIndexForClass("CT", &idx, 1), RC_OK);
    // Committed before the next index is tried, so that the table and CT_IDX stand whatever its
    // failure does to the open transaction.
    ASSERT_EQ(trans_commit(), RC_OK);
    char bad_cols[1][33] = {"NO_SUCH"};
    FsqlIndexRec bad{"CT_BAD", 0, bad_cols, 1};
    EXPECT_NE(FSQL_CreateIndexForClass("CT", &bad, 1), RC_OK); // the failure's mapped result

    short n = 0;
    char **columns = nullptr;
    ASSERT_EQ(FSQL_GetIndex("CT", 1, &n, &columns), RC_OK);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(columns[0], "CODE");
    EXPECT_STREQ(columns[1], "QTY");
    std::free(columns);
    EXPECT_EQ(FSQL_GetIndex("NOPE", 1, &n, &columns), RC_OK);
    EXPECT_EQ(n, 0);

    char **index_names = nullptr;
    short *unique = nullptr;
    ASSERT_EQ(FSQL_CountIndex("CT", &index_names, &unique, &n), RC_OK);
    // Only CT_IDX was asked for; the other index came with the table from FSQL_CreateTableByMDsc.
    // Both are unique, and the failed CT_BAD is not among them.
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(unique[i], 1) << index_names[i];
        // Here the caller frees every name and then both lists, whereas the column list of
        // FSQL_GetIndex is given back with a single free.
        std::free(index_names[i]);
    }
    std::free(index_names);
    std::free(unique);
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE PLAIN (A CHAR(2))", nullptr), RC_OK);
    // A table without an index is reported as not found here, while FSQL_GetIndex answers RC_OK
    // with a count of 0 for an unknown table.
    EXPECT_EQ(FSQL_CountIndex("PLAIN", &index_names, &unique, &n), RC_NOT_FOUND);
}

TEST_F(FsqlDdl, ServerClockGivesTodayAndTheTimeInSixDigits)
{
    char *date = nullptr, *time = nullptr;
    ASSERT_EQ(FSQL_GetServerDateTime(&date, &time), RC_OK);
    EXPECT_EQ(std::atol(date), local_date(0));
    EXPECT_EQ(std::strlen(time), 6u);
    char *stamp = FSQL_COMM_Get_SysTime();
    ASSERT_NE(stamp, nullptr);
    // The stamp begins with the eight digits of the date. It is freed by the caller, unlike the
    // date and time texts above.
    EXPECT_EQ(std::strlen(stamp), 13u);
    EXPECT_EQ(std::string(stamp, 8), std::to_string(local_date(0)));
    std::free(stamp);
    // Read after read (most within one second of the clock), the date and
    // time are the first 14 digits of the clock's text as it stood.
    for (int i = 0; i < 50; ++i) {
        std::string before, after;
        ASSERT_EQ(esql_server_clock(&before), 0);
        ASSERT_EQ(FSQL_GetServerDateTime(&date, &time), RC_OK);
        ASSERT_EQ(esql_server_clock(&after), 0);
        // Equal readings on both sides mean that the clock's text did not change while the date
        // and time were read, so these must match it exactly. Other rounds prove nothing and are
        // passed over.
        if (before != after)
            continue; // the clock moved on in between
        // Dropping the separators turns 2024-01-02 03:04:05 into 20240102030405: eight digits of
        // date and six of time. Anything finer than seconds is cut off by the 14.
        std::string digits;
        for (char c : before)
            if (c >= '0' && c <= '9')
                digits += c;
        EXPECT_EQ(std::string(date) + time, digits.substr(0, 14)) << before;
    }
    (void)trans_disconnect(); // no connection: the local clock answers
    ASSERT_EQ(FSQL_GetServerDateTime(&date, &time), RC_OK);
    EXPECT_EQ(std::atol(date), local_date(0));
}

TEST_F(FsqlDdl, TransactionLogAndChangeTest)
{
    ASSERT_EQ(
        FSQL_exec_immediately("CREATE TABLE ZZ_TRANS_LOG (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT "
                              "NULL, OPERATION DECIMAL(5,0) NOT NULL, CLASS_ID CHAR(32) NOT NULL, TIME_STAMP "
                              "DATETIME YEAR TO SECOND NOT NULL, USER_NAME CHAR(20) NOT NULL)",
                              nullptr),
        RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    ObjectId id{5, 7};
    ASSERT_EQ(FSQL_TransLogPut(&id, "ITEM", 0, "bob", TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(FSQL_GetTransState(), TRANS_CHANGES); // end mode 0 leaves it open
    ASSERT_EQ(trans_commit(), RC_OK);
    struct Case {
        int32_t date;
        const char *cls;
        int32_t zz;
        int16_t db;
        short want;
    };
    // The log holds one entry, for object 5 of database 7 in class ITEM, made today. Identity 0, 0
    // asks for any object of the class. Object 6, or object 5 of database 8, finds nothing, and
    // neither does a search that starts tomorrow.
    const Case cases[] = {
        {local_date(-1), "ITEM", 0, 0, 1}, {local_date(-1), "ITEM", 5, 7, 1}, {local_date(-1), "ITEM", 6, 0, 0},
        {local_date(-1), "ITEM", 5, 8, 0}, {local_date(-1), "DOC", 0, 0, 0},  {local_date(-1), "IT'EM", 0, 0, 0},
        {local_date(1), "ITEM", 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FSQL_COMM_Get_ChangeInObj(c.date, 0, c.cls, c.zz, c.db), c.want)
            << c.cls << " " << c.date << " " << c.zz;
    EXPECT_EQ(trans_commit(), RC_OK);
    // IT'EM is among the cases, so an empty list also shows that a quote in the class name causes
    // no SQL error.
    EXPECT_TRUE(codes().empty());
}

} // namespace
