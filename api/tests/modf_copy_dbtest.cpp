// modf_copy_dbtest.cpp - copies of stored objects through the library: new
// keys from the masks readable by placeholder, given keys, the link rows
// that reference the source, and copies that leave nothing behind when one
// of them fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/tests/modf_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

class ApiCopy : public ApiModfTest {
protected:
    void SetUp() override
    {
        ApiModfTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        put("ITEM",
            {{"ZZ_ID", "11"},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", "I1"},
             {"REVISION", "C"},
             {"ITEM_NAME", "bracket"},
             {"EO_ID", "EO-9"},
             {"DATE_EFF_THRU", "2147483647"}});
        put("ITEM_PROJECT", {{"ZZ_ID", "12"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "I1"}, {"PROJECT_ID", "P1"}});
        put("DOC",
            {{"ZZ_ID", "13"},
             {"DB_ZZ_ID", "1"},
             {"DOC_KEY", "D1"},
             {"REVISION", "A"},
             {"DATE_EFF_THRU", "2147483647"}});
        put("ITEM_DOC",
            {{"ZZ_ID", "14"},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", "I1"},
             {"ITEM_REVISION", "C"},
             {"DOC_KEY", "D1"},
             {"DOC_REVISION", "A"}});
    }
};

TEST_F(ApiCopy, ACopyGetsTheNextKeyAndTheFirstRevisionAndItsLinks)
{
    ASSERT_EQ(PRL_CopyObject("ITEM", descr({{"ITEM_KEY", "I1"}, {"REVISION", "C"}}), 1), 1) << join(api_codes());
    EXPECT_EQ(sysid("&1"), "PN-000000");
    EXPECT_EQ(sysid("&2"), "A");
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, ITEM_NAME FROM ITEM ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"I1|C|bracket", "PN-000000|A|bracket"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, ITEM_REVISION, DOC_KEY FROM ITEM_DOC ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"I1|C|D1", "PN-000000|A|D1"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT_ID FROM ITEM_PROJECT ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"I1|P1", "PN-000000|P1"}));

    // Nothing matches: nothing copied, and that is no failure.
    EXPECT_EQ(PRL_CopyObject("ITEM", descr({{"ITEM_KEY", "NONE"}}), 0), 1);
    EXPECT_EQ(one("SELECT COUNT(*) FROM ITEM"), "2");
}

TEST_F(ApiCopy, GivenValuesOverrideTheKeysAndTheOrderIsNotTakenOver)
{
    ASSERT_EQ(PRL_CopyObjectEx("ITEM", descr({{"ITEM_KEY", "I1"}}), descr({{"ITEM_KEY", "MINE"}}), 0, 1), 1)
        << join(api_codes());
    EXPECT_EQ(one("SELECT ITEM_KEY, REVISION, EO_ID FROM ITEM WHERE ITEM_KEY = 'MINE'"), "MINE|A|");
    EXPECT_EQ(mask_key("ITEM_KEY"), "");
    EXPECT_EQ(one("SELECT COUNT(*) FROM ITEM_DOC"), "1");

    // The same key again: a duplicate, and under mode 1 nothing of the call stays.
    EXPECT_EQ(PRL_CopyObjectEx("ITEM", descr({{"ITEM_KEY", "I1"}}), descr({{"ITEM_KEY", "MINE"}}), 1, 1), 4);
    EXPECT_EQ(one("SELECT COUNT(*) FROM ITEM"), "2");
    EXPECT_EQ(PRL_CopyObjectEx("ITEM", descr({{"ITEM_KEY", "I1"}}), nullptr, 0, 7), 3);
    EXPECT_EQ(PRL_CopyObject(nullptr, descr({{"ITEM_KEY", "I1"}}), 0), 3);
    EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM"));
}

} // namespace
