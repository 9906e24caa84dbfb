// store_values_test.cpp - the store's own readings and settings of element
// values answer as the general ones do: emptiness as IfEmpty tells it, a
// whole number set as MDscSetValueTypeN sets it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "db/store_util.h"

namespace {

struct TypeCase {
    short type;
    short length;
};

// Values around the empty markers and the ends of each range, as raw bytes
// of the type's width.
std::vector<int64_t> probes()
{
    return {0,      1,      -1,          7,           KDT_EMPTY_SHORT, KDT_EMPTY_SHORT - 1, KDT_EMPTY_SHORT + 1,
            32767,  KDT_EMPTY_LONG, KDT_EMPTY_LONG - 1, KDT_EMPTY_LONG + 1, 2147483647, kdt_empty_db_id,
            kdt_empty_object_id};
}

void put(void *at, short length, int64_t v)
{
    if (length == 2) {
        const auto s = static_cast<int16_t>(v);
        std::memcpy(at, &s, sizeof s);
    } else {
        const auto l = static_cast<int32_t>(v);
        std::memcpy(at, &l, sizeof l);
    }
}

const std::vector<TypeCase> &integer_types()
{
    static const std::vector<TypeCase> t = {{KDT_SHORT_TYPE, 2}, {KDT_TIME_TYPE, 2},       {KDT_DB_ID_TYPE, 2},
                                            {KDT_LONG_TYPE, 4},  {KDT_DATE_TYPE, 4},       {KDT_TIME_STAMP_TYPE, 4},
                                            {KDT_OBJECT_ID_TYPE, 4}};
    return t;
}

TEST(StoreValues, EmptinessOfWholeNumbersIsIfEmptys)
{
    for (const TypeCase &t : integer_types())
        for (const int64_t v : probes()) {
            const int64_t zero = 0;
            MDscOwner d;
            ASSERT_EQ(MDscAddEl(&d.d, 1, "V", t.type, t.length, 0, &zero), RC_OK);
            ASSERT_NE(d.d[0].value, nullptr);
            put(d.d[0].value, t.length, v);
            EXPECT_EQ(store::el_empty(d.d, 0), IfEmpty(t.type, d.d[0].value) != 0) << t.type << " " << v;
        }
}

TEST(StoreValues, AWholeNumberSetDirectlyIsWhatTheSetterStores)
{
    for (const TypeCase &t : integer_types())
        for (const TypeCase &from : integer_types())
            for (const int64_t v : probes()) {
                alignas(8) unsigned char value[8] = {};
                put(value, from.length, v);
                const int64_t zero = 0;
                MDscOwner direct, general;
                ASSERT_EQ(MDscAddEl(&direct.d, 1, "V", t.type, t.length, 0, &zero), RC_OK);
                ASSERT_EQ(MDscAddEl(&general.d, 1, "V", t.type, t.length, 0, &zero), RC_OK);
                ASSERT_NE(direct.d[0].value, nullptr);
                ASSERT_NE(general.d[0].value, nullptr);
                put(direct.d[0].value, t.length, 5);
                put(general.d[0].value, t.length, 5);
                const int cap = mdsc_value_capacity(direct.d[0]);
                const std::vector<unsigned char> before(static_cast<unsigned char *>(direct.d[0].value),
                                                        static_cast<unsigned char *>(direct.d[0].value) + cap);
                const bool set = store::set_own_number(direct.d[0], from.type, value);
                const auto *got = static_cast<unsigned char *>(direct.d[0].value);
                if (!set) {
                    EXPECT_EQ(std::vector<unsigned char>(got, got + cap), before) << t.type << " " << v;
                    continue;
                }
                EXPECT_EQ(from.type, t.type);
                ASSERT_EQ(MDscSetValueTypeN(general.d, 0, from.type, 0, value), RC_OK) << t.type << " " << v;
                EXPECT_EQ(std::memcmp(got, general.d[0].value, static_cast<std::size_t>(cap)), 0)
                    << t.type << " " << v;
            }
}

} // namespace
