// modf_kept_dbtest.cpp - what the modifying exports keep of a class between
// calls (that it is known, its key attributes, its main identifier) goes
// when the metadata is read again; names are upper-cased as the locale has
// it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "api/api_qengine.h"
#include "core/strutil.h"
#include "api/tests/modf_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

class ApiKept : public ApiModfTest {
protected:
    // Metadata rows changed, then read again.
    void change(const std::string &sql)
    {
        exec(sql);
        commit_all();
        reset_caches();
    }
};

TEST_F(ApiKept, InsertsAndKeysReadTheClassAgainAfterAMetadataChange)
{
    // A placeholder on a key of the main identifier without a mask.
    EXPECT_EQ(PRL_InsertObj("AREA", descr({{"AREA_KEY", "&7"}}), 1), 3);
    EXPECT_TRUE(has(api_codes(), "W-1013-COMM-FINDNOMASK"));
    change("DELETE FROM ZZ_KEYS_IN_ID WHERE IDENTIFIER_ID IN "
           "(SELECT IDENTIFIER_ID FROM ZZ_IDENTIFIERS WHERE CLASS_ID = 'AREA')");
    (void)PRL_InsertObj("AREA", descr({{"AREA_KEY", "&7"}}), 1);
    EXPECT_FALSE(has(api_codes(), "W-1013-COMM-FINDNOMASK"));

    change("DELETE FROM ZZ_CLASS_CTLG WHERE CLASS_ID = 'AREA'");
    EXPECT_EQ(PRL_InsertObj("AREA", descr({{"AREA_KEY", "A1"}}), 1), 3);
    EXPECT_TRUE(has(api_codes(), "S-0222-COMM-CLASS_IS_NOT_KNOWN"));

    char buf[64] = "";
    int32_t need = 0;
    ASSERT_EQ(PRL_SysIDGener("ITEM", "ITEM_KEY", buf, sizeof buf, &need), 1) << join(api_codes());
    change("DELETE FROM ZZ_CLASS_ATTR WHERE CLASS_ID = 'ITEM' AND ATTR_NAME = 'ITEM_KEY'");
    EXPECT_EQ(PRL_SysIDGener("ITEM", "ITEM_KEY", buf, sizeof buf, &need), 3);
    EXPECT_TRUE(has(api_codes(), "E-0125-COMM-WRONG_ATTR_NAME"));
}

TEST_F(ApiKept, InsertsOfOneShapeStoreEachTheirOwnValuesARefusedOneBetweenThem)
{
    // Keys, revisions and names of one length: one working copy and one
    // link row shape for the first three.
    ASSERT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "K1"}, {"REVISION", "A"}, {"ITEM_NAME", "n1"}}), 1), 1)
        << join(api_codes());
    EXPECT_NE(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "K1"}, {"REVISION", "A"}, {"ITEM_NAME", "n2"}}), 1), 1);
    api_codes();
    ASSERT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "k2"}, {"REVISION", "b"}, {"ITEM_NAME", "n3"}}), 1), 1)
        << join(api_codes());
    ASSERT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "&1"}, {"REVISION", "A"}, {"ITEM_NAME", "n4"}}), 1), 1)
        << join(api_codes());
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, ITEM_NAME, DATE_EFF_THRU FROM ITEM ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"K1|A|n1|2147483647", "K2|B|n3|2147483647", "PN-000000|A|n4|2147483647"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT_ID, ZZ_OWNER FROM ITEM_PROJECT ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"K1|P1|1", "K2|P1|1", "PN-000000|P1|1"}));
}

TEST(ApiUpper, ChangesEachCharacterAsTheLocaleDoes)
{
    for (int c = 1; c < 256; ++c) {
        const std::string text(1, static_cast<char>(c));
        EXPECT_EQ(api::upper("a" + text), "A" + std::string(1, static_cast<char>(std::toupper(c)))) << c;
        // The trimmed forms give what upper gives of the trimmed text.
        for (const std::string &t : {text, "x" + text + "  ", text + " y"}) {
            const std::string expected = api::upper(str_rtrimmed(t.c_str()));
            EXPECT_EQ(api::upper_trimmed(t.c_str()), expected) << c;
            if (api::is_upper_trimmed(t)) {
                EXPECT_EQ(expected, t) << c;
            }
        }
    }
    EXPECT_EQ(api::upper_trimmed(nullptr), "");
    EXPECT_TRUE(api::is_upper_trimmed(""));
    EXPECT_TRUE(api::is_upper_trimmed("ITEM_KEY2"));
    EXPECT_FALSE(api::is_upper_trimmed("ITEM_KEY "));
    EXPECT_FALSE(api::is_upper_trimmed("Item_key"));
}

} // namespace
