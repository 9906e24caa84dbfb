// calc_db_dbtest.cpp - the calculator's database built-ins and the session's
// current net node on a scratch database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/from_db.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "db/calc_db.h"
#include "db/session.h"
#include "db/tests/session_fixture.h"
#include "gui/currobj.h"

namespace {

using sessiontest::SessionDbTest;
using sessiontest::trimmed;

// Seeds what the tests look up: two users, a project with its supervisor, one NETNODE row, and the
// dictionary rows that the session needs to store a further NETNODE row by itself.
class CalcDb : public SessionDbTest {
protected:
    void SetUp() override
    {
        SessionDbTest::SetUp();
        // A skip or fatal failure returns only from the base SetUp, so it has to be asked for
        // here; otherwise the statements below would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        add_user("ann", 3);
        add_user("boss", 7);
        add_project("P1", "First project");
        exec("UPDATE PROJECT SET SUPERVISOR = 'boss' WHERE PROJECT_ID = 'P1'");
        // Key and name differ on purpose (NN1, HostB), so that a look-up by the one can be told
        // from a look-up by the other.
        exec("INSERT INTO NETNODE VALUES (1, 1, 0, 'NN1', 'HostB', 'the second host', ' ')");
        for (const std::string &row : sessiontest::class_rows("NETNODE", 1046, {"NETNODE_KEY"}))
            exec(row);
        // Storing a NETNODE row depends on this attribute and its default of 0; the last test
        // deletes the attribute row to make that insert fail.
        exec("INSERT INTO ZZ_CLASS_ATTR VALUES ('NETNODE', 'ZZ_COUNTER', ' ', ' ', 0, 0, 3, 2, 0, ' ', ' ', ' ', 0, 0, "
             "0, 0, 0, 0, 0, 0)");
        exec("INSERT INTO ZZ_DFLT_VALS VALUES ('NETNODE', 'ZZ_COUNTER', 0, '0')");
        // Committed so that a rollback in the code under test cannot take the seed rows with it.
        commit_all();
        reset_caches();
    }
    // The number of conditions is taken from columns alone, so values must hold at least as many
    // entries.
    [[nodiscard]] Rc count(const char *table, std::vector<const char *> columns, std::vector<const char *> values,
                           int *n)
    {
        return FSQL_CalcCount(table, columns.data(), values.data(), static_cast<int>(columns.size()), n);
    }
};

TEST_F(CalcDb, CountBindsItsValuesAndAcceptsOnlyExistingNames)
{
    // Nothing in this test sets the two hooks: they must already point at the database functions.
    EXPECT_EQ(from_db_calc_count, &FSQL_CalcCount);
    EXPECT_EQ(from_db_project_supervisor, &FSQL_ProjectSupervisor);
    // A null code means that no message may be reported. A count of 0 is a success, while the
    // failing cases leave -1, the value n starts with.
    struct Case {
        const char *table;
        std::vector<const char *> columns, values;
        Rc rc;
        int count;
        const char *code;
    } cases[] = {
        {"USERS", {"USER_NAME"}, {"ann"}, RC_OK, 1, nullptr},
        {"users", {"user_name", "MAX_TYPE"}, {"boss", "7"}, RC_OK, 1, nullptr},
        {"USERS", {"USER_NAME", "MAX_TYPE"}, {"boss", "3"}, RC_OK, 0, nullptr},
        {"USERS", {"USER_NAME"}, {"ann' OR '1'='1"}, RC_OK, 0, nullptr},
        {"NO_SUCH_TABLE", {"USER_NAME"}, {"ann"}, RC_FAILED, -1, "S-0222"},
        {"USERS", {"NO_SUCH_COLUMN"}, {"ann"}, RC_FAILED, -1, "S-0003"},
        {"USERS WHERE 1=1 OR", {"USER_NAME"}, {"ann"}, RC_FAILED, -1, "S-0208"},
        {"USERS", {"USER_NAME=USER_NAME OR USER_NAME"}, {"ann"}, RC_FAILED, -1, "S-0208"},
    };
    for (const Case &c : cases) {
        int n = -1;
        EXPECT_EQ(count(c.table, c.columns, c.values, &n), c.rc) << c.table << " " << c.values[0];
        EXPECT_EQ(n, c.count) << c.table << " " << c.values[0];
        // Taking the codes also empties the list: the four failing cases stand in a row and each
        // must find exactly one message, its own.
        std::vector<std::string> got = codes();
        if (c.code)
            EXPECT_TRUE(got.size() == 1 && got[0].rfind(c.code, 0) == 0) << testing::PrintToString(got);
        else
            EXPECT_TRUE(got.empty()) << testing::PrintToString(got);
    }
    // After the refused names an ordinary count still works, so a failure leaves nothing behind
    // that disturbs the next call.
    int n = -1;
    EXPECT_EQ(count("USERS", {"USER_NAME"}, {"ann"}, &n), RC_OK);
    EXPECT_EQ(n, 1);
}

TEST_F(CalcDb, SupervisorOfAProject)
{
    char supervisor[8] = "x";
    EXPECT_EQ(FSQL_ProjectSupervisor("P1", supervisor, sizeof supervisor), RC_OK);
    EXPECT_EQ(trimmed(supervisor), "boss");
    // The quotes are part of the value looked for. Put into the statement's text, the condition
    // would be true for P1 and give boss.
    EXPECT_EQ(FSQL_ProjectSupervisor("P1' OR '1'='1", supervisor, sizeof supervisor), RC_NOT_FOUND);
    EXPECT_EQ(FSQL_ProjectSupervisor("PX", supervisor, sizeof supervisor), RC_NOT_FOUND);
    // The buffer held boss after the first call, so an empty text here shows that a project not
    // found clears it.
    EXPECT_STREQ(supervisor, "");
    EXPECT_TRUE(codes().empty());
}

TEST_F(CalcDb, CurrentNetNodeIsTheHostsRowOrStoredForIt)
{
    // The order of the cases matters: the third stores the row that the fourth must find. Its key
    // stays HostNew although the host is given as hostnew.
    struct Case {
        const char *host, *key, *name, *descr;
    } cases[] = {
        {"hostb", "NN1", "HostB", "the second host"}, // by name, in other case
        {"nn1", "NN1", "HostB", "the second host"},   // by key
        {"HostNew", "HostNew", "HostNew", "HostNew"}, // stored for the host
        {"hostnew", "HostNew", "HostNew", "HostNew"}, // a later session finds that row
    };
    for (const Case &c : cases) {
        setenv("VPDM_NETNODE", c.host, 1);
        // The session keeps its net node, so it must be dropped here before the new host name can
        // take effect.
        FRM_CurrObjFreeGlobal();
        MDscEl *d = nullptr;
        ASSERT_EQ(ECOM_GetCurNND(&d, 1), RC_OK) << c.host;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(trimmed(static_cast<char *>(MDscFindValue(d, "NETNODE_KEY", nullptr))), c.key);
        EXPECT_EQ(trimmed(static_cast<char *>(MDscFindValue(d, "NETNODE_NAME", nullptr))), c.name);
        EXPECT_EQ(trimmed(static_cast<char *>(MDscFindValue(d, "DESCRIPTION", nullptr))), c.descr);
        // The current host is the row's key, not the text of the variable: hostb gives NN1.
        EXPECT_EQ(GetCurrentHost(), std::string(c.key));
        // Kept for the session: another host name changes nothing now.
        setenv("VPDM_NETNODE", "other", 1);
        MDscEl *again = nullptr;
        ASSERT_EQ(ECOM_GetCurNND(&again, 1), RC_OK);
        // The same pointer comes back, not an equal copy; the session owns the descriptor, so the
        // test does not free it.
        EXPECT_EQ(again, d);
    }
    int n = -1;
    EXPECT_EQ(count("NETNODE", {"NETNODE_KEY"}, {"HostNew"}, &n), RC_OK);
    // One row after the third and fourth cases proves that the fourth found the stored row and did
    // not add a second.
    EXPECT_EQ(n, 1);
    // The environment belongs to the whole process, so the variable and the kept node are removed
    // before another test runs.
    unsetenv("VPDM_NETNODE");
    FRM_CurrObjFreeGlobal();
    const std::vector<std::string> left = codes();
    EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
}

TEST_F(CalcDb, AHostRowThatCannotBeStoredIsWarnedAndTheSessionGoesOn)
{
    // Without its counter attribute the NETNODE insert fails (NOT NULL).
    exec("DELETE FROM ZZ_CLASS_ATTR WHERE CLASS_ID = 'NETNODE' AND ATTR_NAME = 'ZZ_COUNTER'");
    commit_all();
    reset_caches();
    // Drops the messages gathered so far, so that the list checked below holds only those of the
    // net node call.
    codes();
    setenv("VPDM_NETNODE", "Lonely", 1);
    FRM_CurrObjFreeGlobal();
    MDscEl *d = nullptr;
    ASSERT_EQ(ECOM_GetCurNND(&d, 1), RC_OK);
    EXPECT_EQ(trimmed(static_cast<char *>(MDscFindValue(d, "NETNODE_KEY", nullptr))), "Lonely");
    EXPECT_EQ(GetCurrentHost(), std::string("Lonely"));
    const std::vector<std::string> got = codes();
    ASSERT_FALSE(got.empty());
    // Only the last message is compared, as the failed insert may report messages of its own
    // before the warning.
    EXPECT_EQ(got.back(), "W-0127-COMM-UNKNOWN-HOST");
    unsetenv("VPDM_NETNODE");
    FRM_CurrObjFreeGlobal();
}

} // namespace
