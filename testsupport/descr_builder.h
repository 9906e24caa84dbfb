// testsupport/descr_builder.h - descriptors of named values for tests.
//
// TestDescr holds a descriptor it builds from name/value pairs: text
// elements (text_length bytes each, 255 unless given) first, then short
// elements, values in one block; freed with the object.
//
//   TestDescr key({{"TYPE_NAME", "UNITS"}}, {{"VALUE_ID", 4}});
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "core/mdsc_builder.h"

struct TestDescr : MDscOwner {
    explicit TestDescr(std::initializer_list<std::pair<const char *, const char *>> texts,
                       std::initializer_list<std::pair<const char *, int16_t>> shorts = {}, short text_length = 255)
    {
        std::vector<const char *> names;
        std::vector<short> types, lengths;
        for (const auto &t : texts) {
            names.push_back(t.first);
            types.push_back(KDT_STR_TYPE);
            lengths.push_back(text_length);
        }
        for (const auto &s : shorts) {
            names.push_back(s.first);
            types.push_back(KDT_SHORT_TYPE);
            lengths.push_back(2);
        }
        if (MDscCreate(&d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(names.size()),
                       names.data(), types.data(), lengths.data()) != RC_OK) {
            ADD_FAILURE() << "the test descriptor could not be made";
            return;
        }
        DescrBuilder values(d);
        for (const auto &t : texts)
            values.set(t.first, 0, t.second);
        for (const auto &s : shorts)
            values.set(s.first, 0, &s.second);
        if (!values.ok())
            ADD_FAILURE() << "a value of the test descriptor could not be set";
    }
};
