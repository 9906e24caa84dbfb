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

// Whole rows (many elements) are looked up by a table of the names taken:
// the same union as short descriptors get, names that share long prefixes,
// repeats within one descriptor and across both, and a name not in normal
// form among them.
TEST_F(Union, WholeRowsGiveTheSameUnion)
{
    std::vector<std::string> first_names, second_names;
    for (int i = 0; i < 40; ++i)
        first_names.push_back("ATTRIBUTE_" + std::to_string(i));
    first_names.push_back("ATTRIBUTE_7"); // again in the same descriptor
    for (int i = 30; i < 60; ++i)
        second_names.push_back("ATTRIBUTE_" + std::to_string(i));
    second_names.push_back("ATTRIBUTE_"); // a prefix of every other
    std::vector<const char *> first, second;
    for (const std::string &n : first_names)
        first.push_back(n.c_str());
    for (const std::string &n : second_names)
        second.push_back(n.c_str());
    std::vector<std::string> want;
    for (int i = 0; i < 60; ++i)
        want.push_back("ATTRIBUTE_" + std::to_string(i) + "=ATTRIBUTE_" + std::to_string(i) + (i < 40 ? "1" : "2"));
    want.push_back("ATTRIBUTE_=ATTRIBUTE_2");
    for (short complex : {0, 1}) {
        SCOPED_TRACE(complex ? "complex names on" : "complex names off");
        settings_get()->complex_names_exact = complex;
        MDscOwner a = texts(first, "1"), b = texts(second, "2"), out;
        ASSERT_EQ(mbc::union_of_into(a.d, b.d, out), RC_OK);
        EXPECT_EQ(names_and_values(out.d), want);
    }

    // A hand-built element whose name is not in normal form meets its
    // upper-case form in a whole row too, and is kept when it has none.
    settings_get()->complex_names_exact = 0;
    MDscOwner a = texts(first, "1"), out;
    char met[] = "attribute_3", alone[] = "attribute_x", v1[31] = "lower", v2[31] = "alone";
    MDscEl hand[3] = {};
    hand[0].name = met;
    hand[1].name = alone;
    hand[0].value = v1;
    hand[1].value = v2;
    for (MDscEl *e : {&hand[0], &hand[1]}) {
        e->type = KDT_STR_TYPE;
        e->length = 30;
    }
    ASSERT_EQ(mbc::union_of_into(a.d, hand, out), RC_OK);
    const std::vector<std::string> got = names_and_values(out.d);
    ASSERT_EQ(got.size(), 41u);
    EXPECT_EQ(got[3], "ATTRIBUTE_3=ATTRIBUTE_31");
    EXPECT_STREQ(out.d[40].name, "attribute_x");
    EXPECT_STREQ(static_cast<const char *>(out.d[40].value), "alone");
}

} // namespace
