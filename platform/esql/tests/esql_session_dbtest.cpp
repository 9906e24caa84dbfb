// platform/esql/tests/esql_session_dbtest.cpp — our connection next to a
// second session on the same database (raw engine calls): lock waits, the
// lazily started transaction, and a connection that the server ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/esql/esql.h"
#include "platform/esql/tests/esql_test_util.h"
#include "testsupport/other_session.h"
#include "testsupport/scratch_db.h"

namespace {

// Sets our esql connection against a second session that locks, writes or ends backends, and
// checks the status and the data our side then sees. Each test of this fixture starts with table
// s1 holding the row k = 1, v = 0, a lock wait of 1 second and a transaction begun but not used.
// The table and row are made before that transaction, so the other session can see them and a
// rollback does not remove them. The server name test at the end stands apart, with its own
// database and changed environment variables.
class EsqlSession : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(esql_execute_immediate("CREATE TABLE s1 (k DECIMAL(5,0), v DECIMAL(5,0))"), 0);
        ASSERT_EQ(esql_execute_immediate("INSERT INTO s1 VALUES (1, 0)"), 0);
        ASSERT_EQ(esql_execute_immediate("SET LOCK MODE TO WAIT 1"), 0);
        ASSERT_EQ(esql_begin_work(), 0);
    }
};

TEST_F(EsqlSession, LockWaitEndsWithALockStatusAndTheTransactionGoesOn)
{
    OtherSession other(db());
    ASSERT_TRUE(other.lock("s1"));
    // The other session still holds its lock, so this update can only wait out its second and
    // fail; either of two lock statuses is accepted.
    const int32_t status = esql_execute_immediate("UPDATE s1 SET v = 1 WHERE k = 1");
    EXPECT_TRUE(status == -263 || status == -143) << status << " " << esql_ca()->sqlerrm;
    ASSERT_TRUE(other.exec("COMMIT"));
    EXPECT_EQ(esql_rollback_work(), 0);
    // A new transaction on the same connection shows that the failed wait did no lasting harm: the
    // same row can now be written.
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(esql_execute_immediate("UPDATE s1 SET v = 2 WHERE k = 1"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_commit_work(), 0);
}

TEST_F(EsqlSession, AnIdleTransactionHoldsNoLock)
{
    // Begun but not yet used: the other session writes at once.
    OtherSession other(db());
    // If beginning our transaction had already taken a lock, the lock or the write of the other
    // session could not go through here.
    ASSERT_TRUE(other.lock("s1"));
    ASSERT_TRUE(other.exec("UPDATE s1 SET v = 5 WHERE k = 1"));
    ASSERT_TRUE(other.exec("COMMIT"));
    TestArea out;
    out.out(ESQL_SMINT, 2);
    ASSERT_EQ(esql_execute_text("SELECT v FROM s1 WHERE k = 1", nullptr, out.area()), 0);
    // Our transaction reads for the first time after the other session's commit, so it finds 5 and
    // not the 0 from the set-up.
    EXPECT_EQ(out.small_at(0), 5);
}

TEST_F(EsqlSession, AWriteAfterReadsWaitsForAnotherWriter)
{
    TestArea out;
    out.out(ESQL_SMINT, 2);
    // This read makes the transaction active before the other writer comes, so the later update
    // has to go from reading to writing.
    ASSERT_EQ(esql_execute_text("SELECT v FROM s1 WHERE k = 1", nullptr, out.area()), 0);
    // The wait of 1 second from the set-up is made longer, leaving the other session time to
    // commit while our update waits.
    ASSERT_EQ(esql_execute_immediate("SET LOCK MODE TO WAIT 10"), 0);
    // The other writer holds its lock until our write waits for it, then commits.
    OtherSession other(db());
    ASSERT_TRUE(other.lock("s1"));
    ASSERT_TRUE(other.exec("UPDATE s1 SET v = 7 WHERE k = 1"));
    const int32_t status = other.release_at_wait(
        1, "COMMIT", [] { return esql_execute_immediate("UPDATE s1 SET v = v + 1 WHERE k = 1"); });
    EXPECT_EQ(status, 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_execute_text("SELECT v FROM s1 WHERE k = 1", nullptr, out.area()), 0);
    // The update must add to the value committed while it waited: 0 becomes 7 in the other
    // session, then 7 + 1 = 8. Adding to the 0 read earlier would give 1.
    EXPECT_EQ(out.small_at(0), 8);
}

TEST_F(EsqlSession, SessionSettingsOutliveARollback)
{
    if (!db().is_pg())
        GTEST_SKIP() << "SQLite keeps its busy timeout outside transactions";
    ASSERT_EQ(esql_execute_immediate("UPDATE s1 SET v = 3 WHERE k = 1"), 0);
    // PostgreSQL undoes a plain SET when its transaction rolls back, so the wait set here, after a
    // write, has to be kept some other way to pass the check below.
    ASSERT_EQ(esql_execute_immediate("SET LOCK MODE TO WAIT 7"), 0);
    ASSERT_EQ(esql_rollback_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    TestArea out;
    out.out(ESQL_CHAR, 11);
    ASSERT_EQ(esql_execute_text("SELECT current_setting('lock_timeout')", nullptr, out.area()), 0);
    // The CHAR buffer of 11 bytes comes back as ten characters, so "7s" is followed by eight
    // blanks.
    EXPECT_EQ(out.text_at(0), "7s        ");
}

// The lock wait goes to the server with the statement after it; whatever
// becomes of that statement, the wait holds for the rest of the session.
TEST_F(EsqlSession, ALockWaitHoldsWhateverBecomesOfTheStatementAfterIt)
{
    if (!db().is_pg())
        GTEST_SKIP() << "SQLite keeps its busy timeout outside transactions";
    struct Case {
        const char *name;
        bool in_transaction;
        // Looked at only when in_transaction is also true.
        bool changed; // the transaction has written before the wait is set
        std::function<void()> after; // what follows SET LOCK MODE TO WAIT 7
    };
    // Builds a step that expects any status but 0. The lambda keeps only the pointer, so the text
    // must outlive the case list, as string literals do.
    auto fails = [](const char *text) { return [text] { EXPECT_NE(esql_execute_immediate(text), 0) << text; }; };
    const Case cases[] = {
        {"a failing read begins and ends the transaction", true, false, fails("SELECT 1 / 0 FROM s1")},
        {"a failing read on its own", false, false, fails("SELECT 1 / 0 FROM s1")},
        {"a statement the server cannot prepare", false, false, fails("SELECT nosuch FROM s1")},
        {"a failing write in a changed transaction", true, true,
         [fails] {
             fails("INSERT INTO s1 VALUES (1 / 0, 0)")();
             // PostgreSQL refuses further statements in a failed transaction, so it is rolled back
             // before the check of the setting can run.
             EXPECT_EQ(esql_rollback_work(), 0);
         }},
        // A write new to the connection goes with its prepare.
        {"a new write failing as it runs, first in its transaction", true, false,
         fails("UPDATE s1 SET v = 1 / (v - v) WHERE k = 1")},
        {"a new write the server cannot prepare, first in its transaction", true, false,
         fails("UPDATE s1 SET nosuch = 1")},
        {"a new write failing as it runs after a read", true, false,
         [fails] {
             EXPECT_EQ(esql_execute_immediate("SELECT v FROM s1 WHERE k = 1"), 0);
             // v - v is 0 only once a row is read, so the statement prepares well and fails as it
             // runs. The 2 keeps its text different from the earlier case's, so it is again new to
             // the connection.
             fails("UPDATE s1 SET v = 2 / (v - v) WHERE k = 1")();
         }},
        {"a new write the server cannot prepare after a read", true, false,
         [fails] {
             EXPECT_EQ(esql_execute_immediate("SELECT v FROM s1 WHERE k = 1"), 0);
             fails("UPDATE s1 SET nosuch = 2")();
         }},
        {"a commit before any statement", true, false, [] { EXPECT_EQ(esql_commit_work(), 0); }},
        {"a rollback before any statement", true, true, [] { EXPECT_EQ(esql_rollback_work(), 0); }},
        {"a savepoint set after it and rolled back to", true, false,
         [] {
             EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "sp"), 0) << esql_ca()->sqlerrm;
             EXPECT_EQ(esql_execute_immediate("UPDATE s1 SET v = 4"), 0);
             // Going back to the savepoint undoes the update but must not take the wait with it,
             // though the wait may have reached the server only after it was set.
             EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "sp"), 0) << esql_ca()->sqlerrm;
             EXPECT_EQ(esql_rollback_work(), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the transaction of the set-up or of the case before. It must give 0 even when none
        // is open, as after the commit case.
        EXPECT_EQ(esql_rollback_work(), 0);
        // Going back to 1 keeps a 7 left by the case before from passing the check.
        ASSERT_EQ(esql_execute_immediate("SET LOCK MODE TO WAIT 1"), 0);
        // Outside a transaction this stands on its own; it resets v and gives the wait of 1 a
        // statement to travel with.
        ASSERT_EQ(esql_execute_immediate("UPDATE s1 SET v = 0"), 0) << esql_ca()->sqlerrm;
        if (c.in_transaction) {
            ASSERT_EQ(esql_begin_work(), 0);
            if (c.changed) {
                ASSERT_EQ(esql_execute_immediate("UPDATE s1 SET v = 2"), 0);
            }
        }
        ASSERT_EQ(esql_execute_immediate("SET LOCK MODE TO WAIT 7"), 0);
        c.after();
        TestArea out;
        out.out(ESQL_CHAR, 11);
        ASSERT_EQ(esql_execute_text("SELECT current_setting('lock_timeout')", nullptr, out.area()), 0)
            << esql_ca()->sqlerrm;
        EXPECT_EQ(out.text_at(0), "7s        ");
    }
    OtherSession other(db());
    ASSERT_TRUE(other.lock("s1"));
    ASSERT_EQ(esql_execute_immediate("SET LOCK MODE TO NOT WAIT"), 0);
    // The very next statement runs under the new wait.
    const int32_t status = esql_execute_immediate("UPDATE s1 SET v = 1 WHERE k = 1");
    EXPECT_TRUE(status == -263 || status == -143) << status << " " << esql_ca()->sqlerrm;
    ASSERT_TRUE(other.exec("COMMIT"));
}

TEST_F(EsqlSession, ALostConnectionIsReported)
{
    if (!db().is_pg())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    TestArea out;
    out.out(ESQL_INT, 4);
    ASSERT_EQ(esql_execute_text("SELECT pg_backend_pid()", nullptr, out.area()), 0);
    OtherSession other(db());
    // The backend number was read over our own connection, so the other session ends exactly the
    // backend that serves us.
    ASSERT_TRUE(other.exec("SELECT pg_terminate_backend(" + std::to_string(out.int_at(0)) + ")"));
    TestArea key;
    key.small(1);
    const int32_t status = esql_execute_text("UPDATE s1 SET v = 1 WHERE k = ?", key.area(), nullptr);
    EXPECT_TRUE(status == -908 || status == -1012) << status << " " << esql_ca()->sqlerrm;
    EXPECT_FALSE(esql_connected());
    // The next statement must fail for want of a connection; nothing connects again by itself.
    EXPECT_EQ(esql_execute_immediate("UPDATE s1 SET v = 1"), -349);

    // A statement that ends its own backend, after its prepare succeeded.
    ASSERT_EQ(esql_connect(db().name().c_str()), 0);
    EXPECT_EQ(esql_execute_text("SELECT pg_terminate_backend(pg_backend_pid())", nullptr, out.area()), -908);
    EXPECT_FALSE(esql_connected());
}

} // namespace

namespace {

TEST(EsqlServer, AServerNameIsAServiceWhenOneOfThatNameExists)
{
    ScratchDatabase db;
    ASSERT_EQ(db.error(), "");
    if (!db.is_pg())
        GTEST_SKIP() << "an embedded database has no server";
    const char *port = std::getenv("PGPORT");
    const char *host = std::getenv("PGHOST");
    ASSERT_TRUE(port && host);
    const std::string file = db.folder() + "/pg_service.conf";
    FILE *f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fprintf(f, "[vpdmtest]\nhost=%s\nport=%s\n", host, port);
    std::fclose(f);
    const char *saved_file = std::getenv("PGSERVICEFILE");
    // Copied because the pointer from getenv need not stay valid once PGHOST is removed.
    const std::string saved_host = host;
    setenv("PGSERVICEFILE", file.c_str(), 1);
    unsetenv("PGHOST"); // only the service says where the server is
    // Keeps the part before the '@', as "x" from "x@y"; without an '@', find gives npos and the
    // whole name is kept.
    const std::string database = db.name().substr(0, db.name().find('@'));
    // From the first changed variable on, the checks are EXPECT and not ASSERT, so a failure still
    // reaches the lines that restore the environment for later tests in this process.
    EXPECT_EQ(esql_connect((database + "@vpdmtest").c_str()), 0) << esql_ca()->sqlerrm;
    esql_disconnect();
    // An unknown name is a host name.
    EXPECT_EQ(esql_connect((database + "@no-such-host.invalid").c_str()), -908);
    setenv("PGHOST", saved_host.c_str(), 1);
    if (saved_file)
        setenv("PGSERVICEFILE", saved_file, 1);
    else
        unsetenv("PGSERVICEFILE");
}

} // namespace
