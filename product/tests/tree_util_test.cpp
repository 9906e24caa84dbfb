// tree_util_test.cpp - the bytes a value adds to a walk's son key.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/mdsc.h"
#include "core/types.h"
#include "product/tree_util.h"

namespace {

// Checks which bytes tree_append_value_key and tree_value_key produce for one value: text without
// its trailing blanks, numbers as their raw bytes, a null value as nothing. The descriptor built
// here points at the caller's buffer without copying it, so that buffer must outlive the
// descriptor.
MDscEl element(short type, short length, void *value)
{
    MDscEl el{};
    el.name = const_cast<char *>("K");
    el.type = static_cast<int8_t>(type);
    el.length = length;
    el.value = value;
    return el;
}

TEST(TreeValueKey, TextsAddTheirTextWithoutTrailingBlanksAndEmptiesNothing)
{
    struct Case {
        short type;
        const char *text;
        const char *key;
    } cases[] = {
        {KDT_STR_TYPE, "P9-000001  ", "P9-000001"},
        {KDT_STR_TYPE, " A B ", " A B"},
        {KDT_STR_TYPE, "    ", ""},
        {KDT_STR_TYPE, "", ""},
        {KDT_SQL_TYPE, "X  ", "X"},
        {KDT_SQL_TYPE, "   ", ""},
        // Fixed-width values: runs of blanks shorter than, as long as and
        // longer than eight, blanks inside kept.
        {KDT_STR_TYPE, "P8-000123                            ", "P8-000123"},
        {KDT_STR_TYPE, "AB        ", "AB"},
        {KDT_STR_TYPE, "AB       ", "AB"},
        {KDT_STR_TYPE, "AB        C                ", "AB        C"},
        {KDT_STR_TYPE, "                ", ""},
        {KDT_STR_TYPE, "                 ", ""},
        {KDT_STR_TYPE, "        X", "        X"},
    };
    for (const Case &c : cases) {
        // The buffer is zeroed and one byte longer than the declared length of 47, so the text is
        // terminated in any case.
        char value[48] = {};
        std::strcpy(value, c.text);
        const MDscEl el = element(c.type, 47, value);
        // The prefix shows that the function appends and leaves earlier parts of the key alone.
        std::string key = "pre|";
        tree_append_value_key(key, el);
        EXPECT_EQ(key, std::string("pre|") + c.key) << c.type << " '" << c.text << "'";
        EXPECT_EQ(tree_value_key(el), c.key);
    }
}

TEST(TreeValueKey, NumbersAddTheirBytesAndAMissingValueNothing)
{
    int32_t number = 0x01020304;
    const MDscEl el = element(KDT_LONG_TYPE, 4, &number);
    // Compared with the number's own memory, so the test holds for either byte order.
    EXPECT_EQ(tree_value_key(el), std::string(reinterpret_cast<const char *>(&number), 4));
    const MDscEl missing = element(KDT_STR_TYPE, 8, nullptr);
    EXPECT_EQ(tree_value_key(missing), "");
}

} // namespace
