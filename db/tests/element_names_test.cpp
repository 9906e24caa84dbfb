// element_names_test.cpp - kept element names tell descriptors of the same
// names apart from others, whether the names lie in one block or not.
#include <gtest/gtest.h>

#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "db/element_names.h"

namespace {

MDscEl *made(std::vector<const char *> names, short name_mode)
{
    std::vector<short> types(names.size(), KDT_STR_TYPE), lengths(names.size(), 8);
    MDscEl *d = nullptr;
    EXPECT_EQ(RC_OK,
              MDscCreate(&d, name_mode, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(names.size()), names.data(),
                         types.data(), lengths.data()));
    return d;
}

TEST(ElementNames, SameNamesInTheSameOrderOnly)
{
    MDscOwner kept_from(made({"ZZ_ID", "UNIT", "GRADE"}, MDSC_NAMES_IN_BLOCK));
    const ElementNames kept = ElementNames::of(kept_from.d);
    struct Case {
        std::vector<const char *> names;
        bool same;
    };
    const Case cases[] = {
        {{"ZZ_ID", "UNIT", "GRADE"}, true},
        {{"ZZ_ID", "UNIX", "GRADE"}, false}, // same lengths, one before the last differs
        {{"ZZ_ID", "UNIT", "GRADX"}, false}, // the last differs
        {{"ZZ_ID", "UNIT"}, false},
        {{"ZZ_ID", "UNIT", "GRADE", "X"}, false},
        {{"ZZ_ID", "GRADE", "UNIT"}, false},
    };
    for (short mode : {MDSC_NAMES_IN_BLOCK, MDSC_NAMES_EACH})
        for (const Case &c : cases) {
            MDscOwner d(made(c.names, mode));
            EXPECT_EQ(c.same, kept.same(d.d)) << c.names.size() << c.names[1] << " mode " << mode;
        }
    EXPECT_FALSE(kept.same(nullptr));
    EXPECT_TRUE(ElementNames().same(nullptr));
}

// A held KnownNames answers for its descriptor by the names it vouches for,
// right or wrong, while held and for that descriptor only.
TEST(ElementNames, KnownNamesAnswerForTheirDescriptorWhileHeld)
{
    MDscOwner d(made({"ZZ_ID", "UNIT", "GRADE"}, MDSC_NAMES_IN_BLOCK));
    MDscOwner other(made({"ZZ_ID", "UNIT", "GRADE"}, MDSC_NAMES_IN_BLOCK));
    const ElementNames own = ElementNames::of(d.d);
    const ElementNames shorter = ElementNames::of(MDscOwner(made({"ZZ_ID", "UNIT"}, MDSC_NAMES_EACH)).d);
    {
        const KnownNames known(d.d, shorter);
        EXPECT_FALSE(own.same(d.d));
        EXPECT_TRUE(shorter.same(d.d));
        EXPECT_TRUE(own.same(other.d));
        {
            const KnownNames inner(other.d, shorter);
            EXPECT_FALSE(own.same(other.d));
            EXPECT_TRUE(shorter.same(d.d));
        }
        EXPECT_TRUE(own.same(other.d));
    }
    EXPECT_TRUE(own.same(d.d));
    EXPECT_FALSE(shorter.same(d.d));
}

} // namespace
