// setup_dbtest.cpp - setup values of any project and user: the default rows
// of project "*", the copy of the defaults before a project's first own
// value, the value checks, type value texts, and who may write what.
#include <gtest/gtest.h>

#include <string>

#include "api/tests/apimeta_fixture.h"
#include "testsupport/failing_commit.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiMetaTest;

// Checks reading and writing of setup values through the library against a real database. Each
// test logs in first, because the user decides what may be written and the project becomes the
// current one, then calls the library and compares its answer with the stored PROJ_CONFIG or
// BASE_CONFIG rows. An answer of 1 is success. Reading the codes empties their list, so a check
// sees just the messages since the previous read.
class ApiSetup : public ApiMetaTest {};

TEST_F(ApiSetup, AProjectWithoutRowsReadsTheDefaultsAndGetsACopyOfThemOnItsFirstWrite)
{
    log_in("admin", "secret1", "P1");
    char buf[64] = {};
    short len = 0;
    // P2 has no rows here, so the 7 comes from the row of project "*". The length given back is 1:
    // the terminating null is not counted.
    ASSERT_EQ(LPDM_Get_Setup_value("P2", nullptr, "MAX_ROWS", nullptr, buf, sizeof buf, &len, 0), 1)
        << join(api_codes());
    EXPECT_STREQ(buf, "7");
    EXPECT_EQ(len, 1);

    ASSERT_EQ(LPDM_Set_Setup_value("P2", nullptr, "MAX_ROWS", nullptr, "5", 0, 0, 1), 1) << join(api_codes());
    const apisql::Rows p2 =
        rows_of("SELECT PREF_NAME, PREF_VALUE, CLASS_ID FROM PROJ_CONFIG WHERE PROJECT_ID = 'P2' ORDER BY PREF_NAME");
    // A write of one value leaves three rows: MAX_ROWS holds the new 5, while NOTE and STATE_PREF
    // are copied with their defaults. Without the copy, P2's own rows would hide the defaults it
    // never wrote.
    const apisql::Rows expected{{"MAX_ROWS", "5", "*"}, {"NOTE", "abc", "*"}, {"STATE_PREF", "2", "*"}};
    EXPECT_EQ(p2, expected);
    ASSERT_EQ(LPDM_Get_Setup_value("P2", nullptr, "MAX_ROWS", nullptr, buf, sizeof buf, &len, 0), 1);
    EXPECT_STREQ(buf, "5");
    // The default itself must keep its 7, since other projects without rows still read it.
    EXPECT_EQ(rows_of("SELECT PREF_VALUE FROM PROJ_CONFIG WHERE PROJECT_ID = '*' AND PREF_NAME = 'MAX_ROWS'"),
              (apisql::Rows{{"7"}}));

    // A value id reads as its description with the switch on.
    ASSERT_EQ(LPDM_Get_Setup_value("P2", nullptr, "STATE_PREF", nullptr, buf, sizeof buf, &len, 1), 1)
        << join(api_codes());
    EXPECT_STREQ(buf, "Released");
    // Written by its description: stored as its id.
    ASSERT_EQ(LPDM_Set_Setup_value("P2", nullptr, "STATE_PREF", nullptr, "Open", 0, 1, 1), 1) << join(api_codes());
    EXPECT_EQ(rows_of("SELECT PREF_VALUE FROM PROJ_CONFIG WHERE PROJECT_ID = 'P2' AND PREF_NAME = 'STATE_PREF'"),
              (apisql::Rows{{"1"}}));
}

// A write whose commit fails has stored nothing and must not answer success.
TEST_F(ApiSetup, AWriteWhoseCommitFailsFails)
{
    // The failing commit rests on a unique key that is checked only at commit, so the test runs on
    // PostgreSQL alone.
    if (!is_pg())
        GTEST_SKIP() << "SQLite checks no unique key at commit";
    log_in("admin", "secret1", "P1");
    committest::pend_failing_commit();
    EXPECT_EQ(LPDM_Set_Setup_value("P1", nullptr, "MAX_ROWS", nullptr, "5", 0, 0, 1), 3);
    EXPECT_EQ(rows_of("SELECT PREF_VALUE FROM PROJ_CONFIG WHERE PROJECT_ID = 'P1' AND PREF_NAME = 'MAX_ROWS'"),
              apisql::Rows{});
    // The same write now succeeds, so the failure was used up by one commit and left the session
    // usable.
    ASSERT_EQ(LPDM_Set_Setup_value("P1", nullptr, "MAX_ROWS", nullptr, "5", 0, 0, 1), 1) << join(api_codes());
}

TEST_F(ApiSetup, ValuesThatDoNotFitTheSettingAreRefusedAndNothingIsWritten)
{
    log_in("admin", "secret1", "P1");
    // With to_id 0 the value is taken as an id, with 1 as a description to be turned into one. An
    // empty code means that only the refusal is checked, not its message.
    struct Case {
        const char *name, *value;
        short to_id;
        const char *code;
    } cases[] = {
        {"MAX_ROWS", "abc", 0, "E-0015-WRONG-VALUE_ENTERED"},
        {"STATE_PREF", "9", 0, "E-0229-COMM-UDTYPE_IS_ABSENT"},
        {"STATE_PREF", "Closed", 1, "S-0513-TRANS-UDTP_TYPE_NOT_FOUND"},
        {"NO_SUCH", "1", 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_NE(LPDM_Set_Setup_value("P2", nullptr, c.name, nullptr, c.value, 0, c.to_id, 1), 1) << c.name;
        const std::vector<std::string> got = api_codes();
        if (*c.code) {
            EXPECT_TRUE(has(got, c.code)) << c.name << ": " << join(got);
        }
    }
    // A refused write must not leave the copied defaults behind either.
    EXPECT_TRUE(rows_of("SELECT PREF_NAME FROM PROJ_CONFIG WHERE PROJECT_ID = 'P2'").empty());
}

TEST_F(ApiSetup, OnlyAnAdministratorWritesSiteAndProjectValuesOrAnotherUsersRows)
{
    log_in("ann", "annpw", "P1");
    // A null user with BASE_PREF means the caller's own row, which ann may write; MAX_ROWS belongs
    // to the project and the second case names somebody else's row.
    struct Case {
        const char *project, *user, *name;
        int rc;
    } cases[] = {
        {"P1", nullptr, "MAX_ROWS", 3},
        {"P1", "admin", "BASE_PREF", 3},
        {"P1", nullptr, "BASE_PREF", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LPDM_Set_Setup_value(c.project, c.user, c.name, nullptr, "9", 0, 0, 1), c.rc) << c.name;
        const std::vector<std::string> got = api_codes();
        // Compares both ways: the code must be there when the answer is 3 and absent when it is 1.
        EXPECT_EQ(has(got, "E-0033-AUTH-NOAUTH"), c.rc == 3) << c.name << ": " << join(got);
    }
    EXPECT_TRUE(rows_of("SELECT PREF_NAME FROM PROJ_CONFIG WHERE PROJECT_ID = 'P1'").empty());
    EXPECT_EQ(rows_of("SELECT USER_NAME, PREF_VALUE FROM BASE_CONFIG WHERE PROJECT_ID = 'P1'"),
              (apisql::Rows{{"ann", "9"}}));
    // The loaded value of the current project and user follows the write.
    char buf[16] = {};
    short len = 0;
    // This call names neither project nor user, so it answers from the loaded values; a stale one
    // would not show the 9.
    ASSERT_EQ(PRL_Get_Setup_val("BASE_PREF", nullptr, buf, sizeof buf, &len), 1);
    EXPECT_STREQ(buf, "9");
}

TEST_F(ApiSetup, AllValuesOfAKindComeAsAResultWithTheirDescriptions)
{
    log_in("admin", "secret1", "P1");
    ApiQueryHandle q = nullptr;
    ASSERT_EQ(LPDM_Get_multiple_setup_values("P2", nullptr, 1, &q, 1), 1) << join(api_codes());
    int32_t count = 0;
    ASSERT_EQ(PRL_QueryGetCount(q, &count), 1);
    EXPECT_EQ(count, 3);
    char value[64] = {};
    // The last row is STATE_PREF, whose stored 2 comes back as its description because the final
    // argument of the query call was 1.
    ApiDescrHandle row = PRL_GoLast(q);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(PRL_DescrGetAttr(row, "PREF_VALUE", value, sizeof value, nullptr), 1);
    EXPECT_STREQ(value, "Released");
    PRL_QueryClose(&q);
    EXPECT_EQ(q, nullptr);
}

} // namespace
