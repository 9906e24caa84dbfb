// mdsc_mold_test.cpp — a descriptor handed out again by its mold is the one a
// new make gives, whatever its last user did to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_mold.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"

namespace {

// KEY String(12), NOTE String(30), QTY Long, CODE Short; values empty.
Rc make_row(MDscEl **out)
{
    const char *const names[] = {"KEY", "NOTE", "QTY", "CODE"};
    const short types[] = {KDT_STR_TYPE, KDT_STR_TYPE, KDT_LONG_TYPE, KDT_SHORT_TYPE};
    const short lengths[] = {12, 30, 4, 2};
    return MDscCreate(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 4, names, types, lengths);
}

// Element for element the same names, types, lengths, flags other than the
// block bits' addresses, and value bytes.
void expect_as_new(const MDscEl *got)
{
    MDscOwner want;
    ASSERT_EQ(make_row(want.out()), RC_OK);
    ASSERT_NE(got, nullptr);
    short i = 0;
    for (; want.d[i].name; ++i) {
        ASSERT_NE(got[i].name, nullptr) << i;
        EXPECT_STREQ(got[i].name, want.d[i].name);
        EXPECT_EQ(got[i].type, want.d[i].type) << want.d[i].name;
        EXPECT_EQ(got[i].length, want.d[i].length) << want.d[i].name;
        EXPECT_EQ(got[i].flags, want.d[i].flags) << want.d[i].name;
        ASSERT_NE(got[i].value, nullptr) << want.d[i].name;
        EXPECT_EQ(std::memcmp(got[i].value, want.d[i].value, static_cast<size_t>(mdsc_value_capacity(want.d[i]))), 0)
            << want.d[i].name;
    }
    EXPECT_EQ(got[i].name, nullptr);
}

TEST(MDscMold, EveryUseGetsTheDescriptorAsNewWhateverTheLastUserDid)
{
    static char borrowed[] = "borrowed text";
    const int32_t qty = 7;
    // What a user does to the descriptor, and whether the mold can give the
    // same one back (else it makes a new one).
    struct Case {
        const char *what;
        std::function<void(MDscEl *)> use;
        bool same;
    };
    const Case cases[] = {
        {"values written",
         [&](MDscEl *d) {
             EXPECT_EQ(MDscSetValueN(d, 0, 0, "P-100"), RC_OK);
             EXPECT_EQ(MDscSetValueN(d, 1, 0, "a note filling most of it...."), RC_OK);
             EXPECT_EQ(MDscSetValueN(d, 2, 0, &qty), RC_OK);
         },
         true},
        {"nothing", [](MDscEl *) {}, true},
        {"a value freed", [](MDscEl *d) { mdsc_free_value_n(d, 1); }, true},
        // A descriptor with a values block copies a borrowed value into it.
        {"a value borrowed", [](MDscEl *d) { EXPECT_EQ(MDscSetValueN(d, 1, 1, borrowed), RC_OK); }, true},
        {"an element renamed in place", [](MDscEl *d) { EXPECT_EQ(MDscChangeNameN(d, "NO", 0, 1), RC_OK); }, false},
        {"an element renamed", [](MDscEl *d) { EXPECT_EQ(MDscChangeNameN(d, "OTHER", 0, 1), RC_OK); }, false},
        {"an element dropped",
         [](MDscEl *d) {
             const char *const names[] = {"NOTE"};
             EXPECT_EQ(MDscDeleteEl(d, names, 1), RC_OK);
         },
         false},
        {"the values freed", [](MDscEl *d) { mdsc_free_values(d); }, false},
        {"values written again", [&](MDscEl *d) { EXPECT_EQ(MDscSetValueN(d, 0, 0, "P-2"), RC_OK); }, true},
    };
    MDscMold mold;
    int makes = 0;
    const auto make = [&makes](MDscEl **out) {
        ++makes;
        return make_row(out);
    };
    const MDscEl *last = nullptr;
    bool last_same = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = makes;
        {
            MDscMold::Use use;
            ASSERT_EQ(mold.take(use, make), RC_OK);
            EXPECT_TRUE(use.kept());
            expect_as_new(use.get());
            // Given back when the last use left it so, else made again.
            EXPECT_EQ(makes, before + (last_same ? 0 : 1));
            if (last_same) {
                EXPECT_EQ(use.get(), last);
            }
            last = use.get();
            c.use(use.get());
        }
        last_same = c.same;
    }
}

TEST(MDscMold, AUseWhileAnotherHoldsTheMoldGetsItsOwn)
{
    MDscMold mold;
    std::optional<MDscMold::Use> outer(std::in_place);
    ASSERT_EQ(mold.take(*outer, make_row), RC_OK);
    ASSERT_EQ(MDscSetValueN(outer->get(), 0, 0, "OUTER"), RC_OK);
    const MDscEl *kept = outer->get();
    {
        MDscMold::Use inner;
        ASSERT_EQ(mold.take(inner, make_row), RC_OK);
        EXPECT_FALSE(inner.kept());
        EXPECT_NE(inner.get(), kept);
        expect_as_new(inner.get());
        ASSERT_EQ(MDscSetValueN(inner.get(), 0, 0, "INNER"), RC_OK);
    }
    // The outer use's values stand; once it ends the kept one is handed out.
    EXPECT_STREQ(static_cast<const char *>(outer->get()[0].value), "OUTER");
    outer.reset();
    MDscMold::Use next;
    ASSERT_EQ(mold.take(next, make_row), RC_OK);
    EXPECT_TRUE(next.kept());
    EXPECT_EQ(next.get(), kept);
    expect_as_new(next.get());
}

TEST(MDscMold, AFailedMakeHandsOutNothingAndTheNextUseMakesAgain)
{
    MDscMold mold;
    {
        MDscMold::Use use;
        EXPECT_EQ(mold.take(use, [](MDscEl **) { return RC_FAILED; }), RC_FAILED);
        EXPECT_EQ(use.get(), nullptr);
    }
    MDscMold::Use use;
    ASSERT_EQ(mold.take(use, make_row), RC_OK);
    EXPECT_TRUE(use.kept());
    expect_as_new(use.get());
}

} // namespace
