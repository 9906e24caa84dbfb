// modf_query_dbtest.cpp - changes to every object a query selects: deleted
// or updated in one transaction, linked and unlinked pair by pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/tests/modf_fixture.h"
#include "testsupport/failing_commit.h"
#include "testsupport/table_rows.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

class ApiQueryModify : public ApiModfTest {
protected:
    void TearDown() override
    {
        for (QBLSelectSet *&s : sets_)
            PRL_FreeQBLSelectSet(&s);
        for (QBLCondArr *&c : conds_)
            PRL_FreeQBLCondArr(&c);
        ApiModfTest::TearDown();
    }
    // The objects of cls, those whose attr equals value when given, sorted by sort.
    QBLSelectSet *select(const char *cls, const char *attr = nullptr, const char *value = nullptr,
                         const char *sort = nullptr)
    {
        QBLSelectSet *s = nullptr;
        EXPECT_EQ(PRL_CreateQBLSelectSet(&s), 1);
        EXPECT_EQ(Set_Slct_tableNameStr(s, cls), 1);
        if (attr != nullptr) {
            QBLCondArr *c = nullptr;
            EXPECT_EQ(PRL_CreateQBLCondArr(&c), 1);
            EXPECT_EQ(PRL_AddQBLCondArrElem(&c, 0, "", attr, "=", value), 1);
            EXPECT_EQ(Set_Slct_condAr(s, c), 1);
            conds_.push_back(c);
        }
        if (sort != nullptr) {
            EXPECT_EQ(Set_Slct_sortFieldsMdscAr(s, descr({{sort, ""}})), 1);
        }
        sets_.push_back(s);
        return s;
    }
    void item(int id, const char *key, const char *rev = "A")
    {
        put("ITEM",
            {{"ZZ_ID", std::to_string(id)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", key},
             {"REVISION", rev},
             {"ITEM_NAME", "part"},
             {"DATE_EFF_THRU", "2147483647"}});
    }
    std::vector<QBLSelectSet *> sets_;
    std::vector<QBLCondArr *> conds_;
};

TEST_F(ApiQueryModify, SelectedObjectsAreDeletedOrChangedAllOrNone)
{
    for (const char *id : {"C1", "C2", "C3"})
        put("MBC", {{"ZZ_ID", std::to_string(60 + id[1] - '0')}, {"DB_ZZ_ID", "1"}, {"MBC_ID", id}});
    put("MBC_RULES", {{"ZZ_ID", "70"}, {"DB_ZZ_ID", "1"}, {"MBC_ID", "C2"}, {"POSITION_NUMBER", "1"}});
    EXPECT_EQ(PRL_DeleteObject(select("MBC", nullptr, nullptr, "MBC_ID"), 1), 3);
    const std::vector<std::string> got = api_codes();
    EXPECT_TRUE(has(got, "E-9192-RULES-ATTACHED")) << join(got);
    EXPECT_EQ(one("SELECT COUNT(*) FROM MBC"), "3");
    exec("DELETE FROM MBC_RULES");
    commit_all();
    EXPECT_EQ(PRL_DeleteObject(select("MBC", "MBC_ID", "C2"), 1), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT MBC_ID FROM MBC ORDER BY MBC_ID"), (std::vector<std::string>{"C1", "C3"}));

    item(11, "I1");
    item(12, "I2");
    EXPECT_EQ(PRL_UpdateObject(select("ITEM"), descr({{"ITEM_KEY", "X"}, {"REVISION", "B"}}), 1), 3);
    EXPECT_TRUE(has(api_codes(), "E-0423-API-ID_IN_UPD_FLD_DESCR"));
    EXPECT_EQ(PRL_UpdateObject(select("ITEM"), descr({{"ITEM_NAME", "bolt"}}), 1), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT ITEM_NAME FROM ITEM"), (std::vector<std::string>{"bolt", "bolt"}));
    EXPECT_EQ(PRL_DeleteObject(nullptr, 1), 3);
    EXPECT_TRUE(has(api_codes(), "S-0127-NO-CLASS-NAME"));
}

// The caller's pending work is committed first; when that fails, nothing is
// changed and the call fails.
TEST_F(ApiQueryModify, APendingCommitThatFailsFailsTheCall)
{
    if (!is_pg())
        GTEST_SKIP() << "SQLite checks no unique key at commit";
    put("MBC", {{"ZZ_ID", "61"}, {"DB_ZZ_ID", "1"}, {"MBC_ID", "C1"}});
    item(11, "I1");
    committest::pend_failing_commit();
    EXPECT_EQ(PRL_DeleteObject(select("MBC"), 1), 3);
    EXPECT_EQ(one("SELECT COUNT(*) FROM MBC"), "1");
    committest::pend_failing_commit();
    EXPECT_EQ(PRL_UpdateObject(select("ITEM"), descr({{"ITEM_NAME", "bolt"}}), 1), 3);
    EXPECT_EQ(rows("SELECT ITEM_NAME FROM ITEM"), std::vector<std::string>{"part"});
}

TEST_F(ApiQueryModify, SelectionsAreLinkedMemberByMember)
{
    // Document links as a link class of two document members.
    exec("UPDATE ZZ_IDENTIFIERS SET LINK_TYPE = 1 WHERE CLASS_ID = 'DOC_DOC'");
    for (const char *a : {"DOC_KEY", "REVISION"})
        for (int member = 1; member <= 2; ++member)
            exec(std::string("UPDATE ZZ_CLASS_ATTR SET CLASS_REFERENCE = 'DOC', ATTR_REFERENCE = '") + a +
                 "', ATTR_REF_GROUP = " + std::to_string(member) + " WHERE CLASS_ID = 'DOC_DOC' AND ATTR_NAME = '" + a +
                 (member == 2 ? "1" : "") + "'");
    commit_all();
    reset_caches();
    for (int i = 0; i < 2; ++i)
        put("DOC",
            {{"ZZ_ID", std::to_string(41 + i)},
             {"DB_ZZ_ID", "1"},
             {"DOC_KEY", i == 0 ? "D1" : "D2"},
             {"REVISION", i == 0 ? "A" : "B"},
             {"DATE_EFF_THRU", "2147483647"}});
    ASSERT_EQ(PRL_LinkObject(select("DOC", "DOC_KEY", "D1"), select("DOC", "DOC_KEY", "D2"), nullptr, nullptr), 1)
        << join(api_codes());
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION, DOC_KEY1, REVISION1 FROM DOC_DOC"),
              std::vector<std::string>{"D1|A|D2|B"});
    ASSERT_EQ(PRL_UnlinkObject(select("DOC", "DOC_KEY", "D1"), select("DOC", "DOC_KEY", "D2"), "DOC_DOC"), 1)
        << join(api_codes());
    EXPECT_EQ(one("SELECT COUNT(*) FROM DOC_DOC"), "0");

    // Structure links get the next find number each.
    put("ZZ_MASK", [] {
        auto r = testrows::find_no_mask_row();
        r["ZZ_ID"] = "990";
        return r;
    }());
    reset_caches();
    item(11, "P");
    item(12, "C1");
    item(13, "C2");
    ASSERT_EQ(PRL_LinkObject(select("ITEM", "ITEM_KEY", "P"), select("ITEM", "ITEM_KEY", "C1"), "ITEM_PS_DEF", nullptr),
              1)
        << join(api_codes());
    ASSERT_EQ(PRL_LinkObject(select("ITEM", "ITEM_KEY", "P"), select("ITEM", "ITEM_KEY", "C2"), nullptr, nullptr), 1)
        << join(api_codes());
    const std::vector<std::string> links =
        rows("SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO FROM ITEM_PS_DEF ORDER BY CHILD_ITEM");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].substr(0, 9), "P|A|C1|00");
    EXPECT_NE(links[0], links[1]);
}

} // namespace
