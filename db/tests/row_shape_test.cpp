// row_shape_test.cpp - a kept row shape matches a descriptor only when every
// element's name, type, length and precision is the same, in order.
#include <gtest/gtest.h>

#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/tests/descr_vars.h"
#include "core/types.h"
#include "db/row_shape.h"

namespace {

// Layouts only: no values.
MDscEl *made(const std::vector<Var> &els, short name_mode) { return make(els, name_mode, MDSC_VALUES_IN_BLOCK); }

TEST(RowShape, MatchesTheSameNamesTypesAndLengthsOnly)
{
    const std::vector<Var> base = {{"ZZ_ID", KDT_LONG_TYPE, 4}, {"UNIT", KDT_STR_TYPE, 8}, {"GRADE", KDT_STR_TYPE, 3}};
    MDscOwner kept_from(made(base, MDSC_NAMES_IN_BLOCK));
    const RowShape shape = RowShape::of(kept_from.d);
    struct Case {
        std::vector<Var> els;
        bool matches;
    };
    const Case cases[] = {
        {base, true},
        {{{"ZZ_ID", KDT_LONG_TYPE, 4}, {"UNIX", KDT_STR_TYPE, 8}, {"GRADE", KDT_STR_TYPE, 3}}, false},
        {{{"ZZ_ID", KDT_LONG_TYPE, 4}, {"UNIT", KDT_STR_TYPE, 9}, {"GRADE", KDT_STR_TYPE, 3}}, false},
        {{{"ZZ_ID", KDT_SHORT_TYPE, 2}, {"UNIT", KDT_STR_TYPE, 8}, {"GRADE", KDT_STR_TYPE, 3}}, false},
        {{{"ZZ_ID", KDT_LONG_TYPE, 4}, {"UNIT", KDT_STR_TYPE, 8}}, false},
        {{{"ZZ_ID", KDT_LONG_TYPE, 4}, {"UNIT", KDT_STR_TYPE, 8}, {"GRADE", KDT_STR_TYPE, 3}, {"X", KDT_STR_TYPE, 1}},
         false},
    };
    for (short mode : {MDSC_NAMES_IN_BLOCK, MDSC_NAMES_EACH})
        for (const Case &c : cases) {
            MDscOwner d(made(c.els, mode));
            EXPECT_EQ(c.matches, shape.matches(d.d)) << c.els.size() << c.els[1].name << " mode " << mode;
        }
}

} // namespace
