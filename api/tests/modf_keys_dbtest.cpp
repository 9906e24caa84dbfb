// modf_keys_dbtest.cpp - keys from the masks through the library: saved in
// the caller's transaction, computed without saving, given back, and the
// insertion of objects whose keys are placeholders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/tests/modf_fixture.h"
#include "core/dates.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

class ApiKeys : public ApiModfTest {
protected:
    std::string gen(const char *cls = "ITEM", const char *attr = "ITEM_KEY")
    {
        char buf[64] = "";
        int32_t need = 0;
        EXPECT_EQ(PRL_SysIDGener(cls, attr, buf, sizeof buf, &need), 1) << join(api_codes());
        return buf;
    }
};

TEST_F(ApiKeys, SavedKeysFollowTheTransactionAndUnsavedOnesChangeNothing)
{
    const std::string first = gen(), second = gen();
    EXPECT_EQ(first, "PN-000000");
    EXPECT_EQ(second, "PN-000001");
    ASSERT_EQ(PRL_RollBackDB(), 1);
    EXPECT_EQ(gen(), first);
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(mask_key("ITEM_KEY"), first);

    // Computed only: the same key twice, the mask as it was.
    char key[64] = "", id[16] = "", prev[64] = "";
    int32_t need = 0;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(LPDM_SysIDGenEx("ITEM", "ITEM_KEY", key, id, prev, sizeof key, &need, 0), 1);
        EXPECT_STREQ(key, "PN-000001");
        EXPECT_STREQ(id, "ITEM_KEY");
        EXPECT_STREQ(prev, "PN-000000");
    }
    EXPECT_EQ(mask_key("ITEM_KEY"), first);

    // A key given back after a later one was issued leaves the mask alone;
    // the latest one given back restores the previous key.
    ASSERT_EQ(LPDM_SysIDGenEx("ITEM", "ITEM_KEY", key, id, prev, sizeof key, &need, 1), 1);
    const std::string issued = key, before = prev;
    EXPECT_EQ(gen(), "PN-000002");
    EXPECT_EQ(LPDM_UnSaveGenID(id, before.c_str(), issued.c_str(), 1), 1);
    EXPECT_EQ(mask_key("ITEM_KEY"), "PN-000002");
    EXPECT_EQ(LPDM_UnSaveGenID("ITEM_KEY", "PN-000001", "PN-000002", 1), 1);
    EXPECT_EQ(mask_key("ITEM_KEY"), "PN-000001");

    // Revisions are never saved; the first revision is the mask's start.
    EXPECT_EQ(gen("ITEM", "REVISION"), "A");
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(mask_key("ITEM_REV"), "A");
    char last[64] = "";
    short sneed = 0;
    EXPECT_EQ(DAPI_Modf_GetLastGeneratedSysID("ITEM", "ITEM_KEY", sizeof last, &sneed, last), 1);
    EXPECT_STREQ(last, "PN-000001");
    EXPECT_EQ(PRL_SysIDGetStartSec("ITEM", "ITEM_KEY", last, sizeof last, &sneed, nullptr), 1);
    EXPECT_STREQ(last, "PN-000002");
    EXPECT_EQ(mask_key("ITEM_KEY"), "PN-000001");

    // A short buffer gets the cut key and the whole length.
    char small[4] = "";
    ASSERT_EQ(PRL_SysIDGener("ITEM", "ITEM_KEY", small, sizeof small, &need), 1);
    EXPECT_STREQ(small, "PN-");
    EXPECT_EQ(need, 10);
}

TEST_F(ApiKeys, AMaskDefinitionIsTriedWithoutStoringAnything)
{
    ApiDescrHandle out = nullptr;
    ASSERT_EQ(PRL_TestMask("ITEM", "ITEM_KEY", "PN-??????", "0..9", "", "", "PN-000041", "", nullptr, &out), 1)
        << join(api_codes());
    char buf[64] = "";
    short need = 0;
    ASSERT_EQ(PRL_DescrGetAttr(out, "TEST_MASK", buf, sizeof buf, &need), 1);
    EXPECT_STREQ(buf, "PN-000042");
    PRL_DescrFree(&out);
    EXPECT_EQ(PRL_TestMask("ITEM", "ITEM_KEY", "PN-??????", "", "", "", "", "", nullptr, &out), 3);
    EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM"));
    EXPECT_EQ(mask_key("ITEM_KEY"), "");
}

TEST_F(ApiKeys, AnItemInsertedWithAPlaceholderGetsTheMasksKeyAndItsProjectLink)
{
    ApiDescrHandle d =
        descr({{"ITEM_KEY", "&1"}, {"REVISION", "a"}, {"CREATE_DATE", "01.01.99"}, {"DATE_EFF_THRU", " "}});
    ASSERT_EQ(PRL_InsertObj("ITEM", d, 1), 1) << join(api_codes());
    EXPECT_EQ(sysid("&1"), "PN-000000");
    EXPECT_EQ(one("SELECT ITEM_KEY, REVISION, DATE_EFF_THRU FROM ITEM"), "PN-000000|A|2147483647");
    EXPECT_EQ(one("SELECT CREATE_DATE FROM ITEM"), std::to_string(DATE_Current()));
    EXPECT_EQ(one("SELECT ITEM_KEY, PROJECT_ID, ZZ_OWNER FROM ITEM_PROJECT"), "PN-000000|P1|1");
    EXPECT_EQ(mask_key("ITEM_KEY"), "PN-000000");

    // The same placeholder again: the list keeps the later key.
    ASSERT_EQ(PRL_add_item(descr({{"ITEM_KEY", "&1"}, {"REVISION", "A"}})), 1) << join(api_codes());
    EXPECT_EQ(sysid("&1"), "PN-000001");
    EXPECT_EQ(sysid("&2"), "<none>");
    DAPI_Modf_ReleaseInternalSysID();
    EXPECT_EQ(sysid("&1"), "<none>");
}

TEST_F(ApiKeys, InsertsOneAfterAnotherPassOverKeysStoredBetweenThem)
{
    // One transaction: the mask stays held from the first key on.
    auto insert = [&](const char *key) {
        EXPECT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", key}, {"REVISION", "A"}}), 2), 1) << join(api_codes());
        return sysid("&1");
    };
    EXPECT_EQ(insert("&1"), "PN-000000");
    EXPECT_EQ(insert("&1"), "PN-000001");
    // A row stored by other means, and one stored by the library with its
    // key given, both where the next generated keys would fall.
    exec(testrows::insert_row("ITEM", {{"ZZ_ID", "900"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "PN-000002"},
                                       {"REVISION", "A"}}));
    EXPECT_EQ(insert("&1"), "PN-000003");
    insert("PN-000004");
    EXPECT_EQ(insert("&1"), "PN-000005");
    EXPECT_EQ(insert("&1"), "PN-000006");
    ASSERT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(one("SELECT COUNT(*) FROM ITEM"), "7");
    EXPECT_EQ(one("SELECT COUNT(*) FROM ITEM_PROJECT"), "6");
    EXPECT_EQ(mask_key("ITEM_KEY"), "PN-000006");
}

TEST_F(ApiKeys, RefusedInsertsStoreNothingAndLeaveTheMasks)
{
    const std::string long_name(300, 'n');
    struct Case {
        const char *what;
        const char *cls;
        std::vector<std::pair<const char *, const char *>> values;
        short mode;
        int rc;
        const char *code;
    } cases[] = {
        {"system identifier",
         "ITEM",
         {{"ITEM_KEY", "&1"}, {"REVISION", "A"}, {"ZZ_ID", ""}},
         1,
         3,
         "S-0605-TRANS-OBJECTIDININSERT"},
        {"null class", nullptr, {{"ITEM_KEY", "&1"}}, 1, 3, "S-0208-COMM-INVPARAM"},
        {"commit mode", "ITEM", {{"ITEM_KEY", "&1"}}, 5, 3, "S-0208-COMM-INVPARAM"},
        {"unknown class", "NO_SUCH", {{"ITEM_KEY", "&1"}}, 1, 3, "S-0222-COMM-CLASS_IS_NOT_KNOWN"},
        {"foreign attribute", "ITEM", {{"ITEM_KEY", "&1"}, {"DOC_KEY", "D"}}, 1, 3, "E-0125-COMM-WRONG_ATTR_NAME"},
        {"too long",
         "ITEM",
         {{"ITEM_KEY", "&1"}, {"ITEM_NAME", long_name.c_str()}},
         1,
         3,
         "S-0218-COMM-TOO_LONG_STRING"},
        {"placeholder without mask", "AREA", {{"AREA_KEY", "&7"}}, 1, 3, "W-1013-COMM-FINDNOMASK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PRL_InsertObj(c.cls, descr(c.values), c.mode), c.rc);
        EXPECT_TRUE(has(api_codes(), c.code));
        EXPECT_EQ(PRL_InsertObj("ITEM", nullptr, 1), 3);
        api_codes();
        EXPECT_EQ(one("SELECT COUNT(*) FROM ITEM"), "0");
        EXPECT_EQ(one("SELECT COUNT(*) FROM AREA"), "0");
        EXPECT_EQ(mask_key("ITEM_KEY"), "");
        EXPECT_EQ(sysid("&1"), "<none>");
    }
}

} // namespace
