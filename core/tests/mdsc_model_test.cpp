// mdsc_model_test.cpp — descriptors copied from a kept model against those
// MDscCreate makes from the same names, types and lengths.
#include "core/mdsc_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"

namespace {

const char *const kNames[] = {"ZZ_ID", "DB_ZZ_ID", "ITEM_KEY", "NOTE", "WEIGHT", "STATUS", "DATE_EFF_FROM"};
const short kTypes[] = {KDT_OBJECT_ID_TYPE, KDT_DB_ID_TYPE, KDT_STR_TYPE,  KDT_VARCHAR_TYPE,
                        KDT_DOUBLE_TYPE,    KDT_SHORT_TYPE, KDT_LONG_TYPE};
const short kLengths[] = {4, 2, 21, 7, 8, 2, 4};
constexpr short kCount = 7;
constexpr short kWeight = 4;

// What MDscCreate makes, with the precision a class builder sets after it.
[[nodiscard]] Rc made_directly(MDscEl **d, short name_mode, short value_mode, void **block)
{
    const Rc rc = MDscCreate(d, name_mode, value_mode, block, kCount, kNames, kTypes, kLengths);
    if (rc == RC_OK)
        (*d)[kWeight].flags |= 3u << MDSC_PRECISION_SHIFT;
    return rc;
}

MDscModel model()
{
    MDscEl *d = nullptr;
    EXPECT_EQ(made_directly(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr), RC_OK);
    return MDscModel(d);
}

// Two descriptors alike: names, types, lengths, flags, value offsets from
// each one's first value, and the values' bytes.
void expect_alike(const MDscEl *want, const MDscEl *got, const std::string &what)
{
    ASSERT_EQ(MDscCount(got), MDscCount(want)) << what;
    EXPECT_EQ(got[kCount].name, nullptr) << what;
    for (short i = 0; i < kCount; ++i) {
        EXPECT_STREQ(got[i].name, want[i].name) << what << " " << i;
        EXPECT_EQ(got[i].type, want[i].type) << what << " " << i;
        EXPECT_EQ(got[i].length, want[i].length) << what << " " << i;
        EXPECT_EQ(got[i].flags, want[i].flags) << what << " " << i;
        ASSERT_EQ(got[i].value == nullptr, want[i].value == nullptr) << what << " " << i;
        if (want[i].value == nullptr)
            continue;
        EXPECT_EQ(static_cast<const char *>(got[i].value) - static_cast<const char *>(got[0].value),
                  static_cast<const char *>(want[i].value) - static_cast<const char *>(want[0].value))
            << what << " " << i;
        EXPECT_EQ(std::memcmp(got[i].value, want[i].value, static_cast<std::size_t>(mdsc_value_capacity(want[i]))), 0)
            << what << " " << i;
    }
}

// Every name and value mode, the caller's block too, and a descriptor that
// already holds a layout of the same size: the copy is what MDscCreate makes
// (name mode 2 as the builders serve it, with one names block).
TEST(MDscModelTest, CopiesAreWhatCreateMakes)
{
    const MDscModel kept = model();
    struct Case {
        short name_mode, value_mode;
        bool callers_block, reuse;
    };
    const Case cases[] = {
        {MDSC_NAMES_EACH, MDSC_VALUES_NONE, false, false},     {MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, false, false},
        {MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, false, false}, {MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, false, false},
        {MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, true, false},  {MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, true, true},
        {MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, false, true},
    };
    for (const Case &c : cases) {
        const std::string what = std::to_string(c.name_mode) + "/" + std::to_string(c.value_mode) +
            (c.callers_block ? " block" : "") + (c.reuse ? " reused" : "");
        std::vector<char> mine(256, 'x'), theirs(256, 'x');
        void *want_block = c.callers_block ? mine.data() : nullptr;
        void *got_block = c.callers_block ? theirs.data() : nullptr;
        MDscOwner want, got;
        ASSERT_EQ(made_directly(want.out(), c.name_mode, c.value_mode, &want_block), RC_OK) << what;
        if (c.reuse) {
            ASSERT_EQ(made_directly(got.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr), RC_OK) << what;
        }
        ASSERT_EQ(kept.make(got.out(), c.name_mode, c.value_mode, &got_block), RC_OK) << what;
        expect_alike(want.d, got.d, what);
        if (c.callers_block) {
            EXPECT_EQ(got.d[0].value, theirs.data()) << what; // laid out in the caller's block, not filled
            EXPECT_EQ(theirs[0], 'x') << what;
        } else if (c.value_mode != MDSC_VALUES_NONE) {
            EXPECT_EQ(got_block, got.d[0].value) << what; // the block handed back
        }
    }
    // Borrowed names are served with one names block of the descriptor's own.
    MDscOwner got;
    ASSERT_EQ(kept.make(got.out(), MDSC_NAMES_BORROWED, MDSC_VALUES_NONE, nullptr), RC_OK);
    EXPECT_NE(got.d[0].flags & MDSC_NAMES_BLOCK, 0u);
    EXPECT_STREQ(got.d[2].name, "ITEM_KEY");
}

// A copy owns its names and values: writing to one changes neither the model
// nor the copies made after it (the sanitizer build catches a shared block
// freed twice).
TEST(MDscModelTest, CopiesAreIndependent)
{
    const MDscModel kept = model();
    MDscOwner first, second;
    ASSERT_EQ(kept.make(first.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr), RC_OK);
    ASSERT_EQ(MDscSetValueN(first.d, 2, 0, "P1"), RC_OK);
    first.d[2].name[0] = 'J';
    ASSERT_EQ(kept.make(second.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr), RC_OK);
    EXPECT_STREQ(second.d[2].name, "ITEM_KEY");
    EXPECT_EQ(IfEmpty(second.d[2].type, second.d[2].value), 1);
    EXPECT_STREQ(static_cast<const char *>(first.d[2].value), "P1");
}

} // namespace
