// retrieve_dbtest.cpp - objects by attribute values: all revisions of a key,
// patterns, the class named in the keys, the case-blind comparison and the
// firms of items.
#include <gtest/gtest.h>

#include <string>

#include "api/tests/apimeta_fixture.h"
#include "core/result.h"
#include "core/strutil.h"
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
