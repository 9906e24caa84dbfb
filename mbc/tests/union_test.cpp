// union_test.cpp - the union of two descriptors (mbc::union_of_into): each
// name once, in the order met, with the first descriptor's value; a name
// counts as met when the finished descriptor would find it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/types.h"
#include "mbc/mbc_util.h"

namespace {

// Text elements of the given names, each holding its name followed by tag.
MDscOwner texts(const std::vector<const char *> &names, const std::string &tag)
{
    MDscOwner d;
    for (const char *n : names) {
        const std::string value = std::string(n) + tag;
        EXPECT_EQ(MDscAddEl(d.out(), 1, n, KDT_STR_TYPE, 30, 0, value.c_str()), RC_OK);
    }
    return d;
}

std::vector<std::string> names_and_values(const MDscEl *d)
{
    std::vector<std::string> out;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        out.push_back(std::string(d[i].name) + "=" + mbc::text(d, d[i].name));
    return out;
}

class Union : public ::testing::Test {
protected:
    void TearDown() override
    {
        settings_get()->complex_names_exact = 0;
        settings_get()->complex_names_loose = 0;
    }
};

TEST_F(Union, EachNameOnceWithTheFirstValue)
{
    struct Case {
        const char *what;
        std::vector<const char *> first, second;
        short complex_exact;
        std::vector<std::string> want;
    } cases[] = {
        {"second adds its new names",
         {"ITEM_KEY", "REVISION"},
         {"REVISION", "FIND_NO"},
         0,
         {"ITEM_KEY=ITEM_KEY1", "REVISION=REVISION1", "FIND_NO=FIND_NO2"}},
        {"a name twice in one descriptor", {"ITEM_KEY", "ITEM_KEY"}, {}, 0, {"ITEM_KEY=ITEM_KEY1"}},
        {"prefixes of one another stay apart",
         {"ITEM", "ITEM_KEY"},
         {"ITEM_KEY_X", "ITEM"},
         0,
         {"ITEM=ITEM1", "ITEM_KEY=ITEM_KEY1", "ITEM_KEY_X=ITEM_KEY_X2"}},
        {"no first descriptor", {}, {"FIND_NO"}, 0, {"FIND_NO=FIND_NO2"}},
        {"complex names on",
         {"ITEM_KEY", "REVISION"},
         {"REVISION", "FIND_NO"},
         1,
         {"ITEM_KEY=ITEM_KEY1", "REVISION=REVISION1", "FIND_NO=FIND_NO2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings_get()->complex_names_exact = c.complex_exact;
        MDscOwner first = texts(c.first, "1"), second = texts(c.second, "2"), out;
        ASSERT_EQ(mbc::union_of_into(first.d, second.d, out), RC_OK);
        EXPECT_EQ(names_and_values(out.d), c.want);
    }
}

// An element built by hand may carry a name not in its normal form (a
// lower-case letter): it is met as the finished descriptor would find it,
// as its upper-case form.
TEST_F(Union, ANameNotInNormalFormMeetsItsUpperCaseForm)
{
    MDscOwner first = texts({"ITEM_KEY"}, "1"), out;
    char name[] = "item_key", value[31] = "lower";
    MDscEl second[2] = {};
    second[0].name = name;
    second[0].type = KDT_STR_TYPE;
    second[0].length = 30;
    second[0].value = value;
    ASSERT_EQ(mbc::union_of_into(first.d, second, out), RC_OK);
    EXPECT_EQ(names_and_values(out.d), (std::vector<std::string>{"ITEM_KEY=ITEM_KEY1"}));
}

} // namespace
