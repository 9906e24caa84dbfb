// descr_vars.h - test helper: a descriptor made from a table of elements,
// each value given as text and converted to the element's type.
#pragma once

#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"

#include <gtest/gtest.h>

#include <vector>

struct Var {
    const char *name;
    short type;
    short length;
    const char *value = nullptr; // as text; nullptr: no value
};

// A descriptor with the given elements, values converted from their texts;
// its names and values kept as the modes say (MDscCreate's).
inline MDscEl *make(const std::vector<Var> &vars, short name_mode = 0, short value_mode = 0)
{
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (const Var &v : vars) {
        names.push_back(v.name);
        types.push_back(v.type);
        lengths.push_back(v.length);
    }
    MDscEl *d = nullptr;
    EXPECT_EQ(
        RC_OK,
        MDscCreate(&d, name_mode, value_mode, nullptr, static_cast<short>(vars.size()), names.data(), types.data(),
                   lengths.data()));
    for (size_t i = 0; i < vars.size(); ++i) {
        if (vars[i].value) {
            EXPECT_EQ(RC_OK, MDscSetValueTypeN(d, static_cast<short>(i), KDT_STR_TYPE, 0, vars[i].value));
        }
    }
    return d;
}
