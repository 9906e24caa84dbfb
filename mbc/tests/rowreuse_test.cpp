// rowreuse_test.cpp - a row made again in place (mbc::reset_values): after
// values were written into it, it holds what a new copy of its layout holds,
// to the byte; a descriptor whose values do not lie in one block is left as
// it is.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/types.h"
#include "mbc/mbc_util.h"

namespace {

// A layout of a text, a short and a long, its values in one block.
MDscOwner layout()
{
    MDscOwner d;
    const char *names[] = {"KEY_TEXT", "ORDER_NO", "AMOUNT"};
    const short types[] = {KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_LONG_TYPE};
    const short lengths[] = {20, 0, 0};
    EXPECT_EQ(MDscCreate(d.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 3, names, types, lengths), RC_OK);
    return d;
}

std::string block_of(const MDscEl *d)
{
    return std::string(static_cast<const char *>(d[0].value),
                       static_cast<std::size_t>(MDscValuesLayout(const_cast<MDscEl *>(d), nullptr, nullptr)));
}

TEST(RowReuse, AUsedRowIsMadeAgainAsANewOneStarts)
{
    MDscOwner base = layout();
    MDscOwner fresh, used;
    ASSERT_EQ(MDscCreateMDsc(fresh.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, base.d), RC_OK);
    ASSERT_EQ(MDscCreateMDsc(used.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, base.d), RC_OK);
    ASSERT_EQ(mbc::set_text(used.d, "KEY_TEXT", "A LONGER KEY TEXT"), RC_OK);
    ASSERT_EQ(mbc::set_short(used.d, "ORDER_NO", 7), RC_OK);
    ASSERT_EQ(mbc::set_lng(used.d, "AMOUNT", 12345), RC_OK);
    // Emptied by value only, the text's old characters stay behind its end.
    MDscSetEmptyAll(used.d);
    ASSERT_NE(block_of(used.d), block_of(fresh.d));

    const MDscEl *array = used.d;
    const void *values = used.d[0].value;
    ASSERT_TRUE(mbc::reset_values(used.d));
    EXPECT_EQ(used.d, array);
    EXPECT_EQ(used.d[0].value, values);
    EXPECT_EQ(block_of(used.d), block_of(fresh.d));
    for (short i = 0; i < 3; ++i)
        EXPECT_EQ(MDscIfEmptyEl(used.d, i), 1) << i;
}

TEST(RowReuse, ARowWithoutOneValuesBlockIsLeftAsItIs)
{
    MDscOwner added;
    ASSERT_EQ(mbc::add_text(added, "KEY_TEXT", "KEPT"), RC_OK);
    ASSERT_EQ(mbc::add_short(added, "ORDER_NO", 3), RC_OK);
    EXPECT_FALSE(mbc::reset_values(added.d));
    EXPECT_EQ(mbc::text(added.d, "KEY_TEXT"), "KEPT");
    EXPECT_EQ(mbc::get_short(added.d, "ORDER_NO", 0), 3);
    EXPECT_FALSE(mbc::reset_values(nullptr));
}

} // namespace
