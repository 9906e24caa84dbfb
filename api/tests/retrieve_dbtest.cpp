// retrieve_dbtest.cpp - objects by attribute values: all revisions of a key,
// patterns, the class named in the keys, the case-blind comparison and the
// firms of items.
#include <gtest/gtest.h>

#include <string>

#include "api/tests/apimeta_fixture.h"
#include "core/result.h"
#include "core/strutil.h"
#include "meta/catalogue/catalogue.h"
#include "meta/query/qauth.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiMetaTest;

class ApiRetrieve : public ApiMetaTest {
protected:
    // "KEY/REV" of every row from the first.
    static std::string keys(ApiQueryHandle q)
    {
        std::string out;
        for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
            char k[40] = {}, v[8] = {};
            PRL_DescrGetAttr(r, "ITEM_KEY", k, sizeof k, nullptr);
            PRL_DescrGetAttr(r, "REVISION", v, sizeof v, nullptr);
            out += str_rtrimmed(k) + "/" + str_rtrimmed(v) + " ";
        }
        return out;
    }
};

TEST_F(ApiRetrieve, ObjectsByKeyValuesAndPatterns)
{
    log_in("admin", "secret1");
    struct Case {
        const char *key;
        int rc;
        const char *rows;
    } cases[] = {
        {"AB1", 1, "AB1/A AB1/B "},
        {"AB*", 1, "AB1/A AB1/B AB2/A "},
        {"?B1", 1, "AB1/A AB1/B XB1/A "},
        {"ZZ9", 5, ""},
    };
    for (const Case &c : cases) {
        ApiDescrHandle k = nullptr;
        ASSERT_EQ(PRL_DescrAddAttr(&k, "QUERY_CLASS", "ITEM"), 1);
        ASSERT_EQ(PRL_DescrAddAttr(&k, "ITEM_KEY", c.key), 1);
        ApiQueryHandle q = nullptr;
        ApiDescrHandle first = nullptr;
        EXPECT_EQ(PRL_get_objects(k, &q, &first), c.rc) << c.key << " " << join(api_codes());
        // The first row, before the walk moves on.
        if (c.rc == 1) {
            char id[16] = {}, rev[8] = {};
            EXPECT_EQ(PRL_DescrGetAttr(first, "ZZ_ID", id, sizeof id, nullptr), 1);
            EXPECT_EQ(PRL_DescrGetAttr(first, "REVISION", rev, sizeof rev, nullptr), 1);
            EXPECT_EQ(str_rtrimmed(rev), "A");
        } else {
            EXPECT_EQ(q, nullptr);
        }
        EXPECT_EQ(keys(q), c.rows) << c.key;
        PRL_QueryClose(&q);
        PRL_DescrFree(&k);
    }
}

// The select a retrieval keeps for its shape never outlives what its text
// follows from: the class's query-authorisation rule, the class metadata,
// the user logged in; the rows are read anew on every call.
TEST_F(ApiRetrieve, AKeptSelectFollowsRulesMetadataAndSession)
{
    log_in("admin", "secret1");
    const auto rows = [](const char *key, short auth = 1) {
        ApiDescrHandle k = nullptr;
        PRL_DescrAddAttr(&k, "QUERY_CLASS", "ITEM");
        PRL_DescrAddAttr(&k, "ITEM_KEY", key);
        ApiQueryHandle q = nullptr;
        ApiDescrHandle first = nullptr;
        const int rc = PRL_get_object_auth(k, &q, &first, auth);
        std::string out = rc == 1 ? keys(q) : std::to_string(rc);
        PRL_QueryClose(&q);
        PRL_DescrFree(&k);
        return out;
    };
    const auto rule = [this](const char *from, const char *where) {
        FSQL_SetTransState(TRANS_CHANGES);
        (void)esql_execute_immediate("DELETE FROM ZZ_QUERY_AUTH WHERE CLASS_ID = 'ITEM'"); // none the first time
        if (from != nullptr)
            exec(std::string("INSERT INTO ZZ_QUERY_AUTH VALUES ('ITEM', '") + from + "', '" + where + "')");
        commit_all();
        DQUR_FreeQueryRsrcAll();
    };
    const std::string all = "AB1/A AB1/B AB2/A ";
    EXPECT_EQ(rows("AB*"), all);
    EXPECT_EQ(rows("AB*"), all);
    // A rule joining an empty table, then one with a condition, then none.
    rule("ITEM_PROJECT IP", " ");
    EXPECT_EQ(rows("AB*"), "5") << join(api_codes());
    rule(" ", "TRG.REVISION = ''A''");
    EXPECT_EQ(rows("AB*"), "AB1/A AB2/A ") << join(api_codes());
    rule(nullptr, nullptr);
    EXPECT_EQ(rows("AB*"), all);
    // Rows stored since are found: the kept select reads anew.
    exec(item_row("AB3", "A", "Pin"));
    commit_all();
    EXPECT_EQ(rows("AB*"), all + "AB3/A ");
    // The default order read anew with the class metadata.
    exec("UPDATE ZZ_CLASS_ATTR SET ORDERED_BY_DEFAULT = 3 - ORDERED_BY_DEFAULT WHERE CLASS_ID = 'ITEM' AND "
         "ATTR_NAME IN ('ITEM_KEY', 'REVISION')");
    commit_all();
    free_buffers();
    EXPECT_EQ(rows("AB*"), "AB1/A AB2/A AB3/A AB1/B ");
    // Left out for an administrator only: another user's session has the rule.
    rule("ITEM_PROJECT IP", " ");
    EXPECT_EQ(rows("AB1", 0), "AB1/A AB1/B ");
    PRL_Logout();
    ASSERT_EQ(PRL_Login("ann", "annpw", "P1"), RC_OK);
    EXPECT_EQ(rows("AB1", 0), "5");
}

TEST_F(ApiRetrieve, RefusedKeysAndHandles)
{
    log_in("admin", "secret1");
    ApiDescrHandle k = nullptr;
    ASSERT_EQ(PRL_DescrAddAttr(&k, "ITEM_KEY", "AB1"), 1);
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    EXPECT_EQ(PRL_get_objects(k, &q, &first), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0101-COMM-CLASS_NOT_SPECIFIED"});
    ASSERT_EQ(PRL_get_item(k, &q, &first), 1) << join(api_codes());
    const ApiQueryHandle held = q;
    EXPECT_EQ(PRL_get_item(k, &q, &first), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
    EXPECT_EQ(q, held);
    PRL_QueryClose(&q);
    ASSERT_EQ(PRL_DescrAddAttr(&k, "NO_ATTR", "x"), 1);
    EXPECT_EQ(PRL_get_item(k, &q, &first), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0125-COMM-WRONG_ATTR_NAME"});
    EXPECT_EQ(q, nullptr);
    PRL_DescrFree(&k);
    EXPECT_EQ(PRL_get_dflt_area(nullptr, nullptr, nullptr), 3);
}

TEST_F(ApiRetrieve, CaseBlindComparisonIgnoresCaseAndTrailingBlanks)
{
    log_in("admin", "secret1");
    ApiDescrHandle c = nullptr;
    ASSERT_EQ(PRL_DescrAddAttr(&c, "ITEM_NAME", "bolt m8"), 1);
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    ASSERT_EQ(PRL_get_obj_caseblind("ITEM", c, &q, &first), 1) << join(api_codes());
    EXPECT_EQ(keys(q), "AB1/A AB1/B ");
    EXPECT_NE(first, nullptr);
    PRL_QueryClose(&q);
    PRL_DescrSetAttr(c, "ITEM_NAME", "washer");
    EXPECT_EQ(PRL_get_obj_caseblind("ITEM", c, &q, &first), 5);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(first, nullptr);
    PRL_DescrFree(&c);
}

TEST_F(ApiRetrieve, FirmConditionsNameColumnsOfTheirTablesAndAreBound)
{
    log_in("admin", "secret1");
    ApiDescrHandle c = nullptr;
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    ASSERT_EQ(PRL_DescrAddAttr(&c, "ITEM_KEY", "AB1' OR '1'='1"), 1);
    EXPECT_EQ(PRL_get_item_firms(c, &q, &first), 5) << join(api_codes());
    ASSERT_EQ(PRL_DescrAddAttr(&c, "1=1 OR ITEM_KEY", "x"), 1);
    EXPECT_EQ(PRL_get_item_firms(c, &q, &first), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0125-COMM-WRONG_ATTR_NAME"});
    EXPECT_EQ(q, nullptr);
    PRL_DescrFree(&c);
}

} // namespace

namespace {

class ApiRetrieveAuth : public apitest::ApiMetaTest {
protected:
    void SetUp() override
    {
        ApiMetaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        exec("INSERT INTO ZZ_QUERY_AUTH VALUES ('ITEM', ' ', 'TRG.REVISION = ''A''')");
        commit_all();
        reset_caches();
        (void)trans_disconnect();
    }
    // Rows of AB1 with the authorisation switch.
    int32_t rows_of_ab1(short auth)
    {
        ApiDescrHandle k = nullptr;
        PRL_DescrAddAttr(&k, "QUERY_CLASS", "ITEM");
        PRL_DescrAddAttr(&k, "ITEM_KEY", "AB1");
        ApiQueryHandle q = nullptr;
        ApiDescrHandle first = nullptr;
        int32_t count = 0;
        if (PRL_get_object_auth(k, &q, &first, auth) == 1)
            PRL_QueryGetCount(q, &count);
        PRL_QueryClose(&q);
        PRL_DescrFree(&k);
        return count;
    }
};

TEST_F(ApiRetrieveAuth, OnlyAnAdministratorLeavesTheQueryAuthorisationOut)
{
    log_in("admin", "secret1");
    EXPECT_EQ(rows_of_ab1(1), 1) << join(api_codes());
    EXPECT_EQ(rows_of_ab1(0), 2) << join(api_codes());
    PRL_Logout();
    ASSERT_EQ(PRL_Login("ann", "annpw", "P1"), RC_OK);
    EXPECT_EQ(rows_of_ab1(0), 1) << join(api_codes());
}

} // namespace
