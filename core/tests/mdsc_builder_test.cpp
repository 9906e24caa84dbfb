// mdsc_builder_test.cpp — a run of descriptor changes that keeps its first
// failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_builder.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "testsupport/mess_capture.h"

namespace {

int32_t long_value(const MDscEl *d, const char *name)
{
    int32_t v = 0;
    std::memcpy(&v, MDscFindValue(d, name, nullptr), sizeof v);
    return v;
}

// Elements added through the builder grow the caller's descriptor: the
// caller's pointer follows each new element array, and later steps work on it.
TEST(DescrBuilderTest, AddsFollowTheGrownDescriptor)
{
    reported_codes();
    MDscOwner d;
    const int32_t one = 1;
    DescrBuilder b(&d.d);
    b.add("NAME", KDT_STR_TYPE, 11, 0, "first")
        .add("QTY", KDT_LONG_TYPE, 4, 0, &one)
        .set_text("NAME", "second")
        .set_long("QTY", 7);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(d.d, b.get());
    ASSERT_EQ(2, MDscCount(d.d));
    EXPECT_STREQ("second", static_cast<const char *>(MDscFindValue(d.d, "NAME", nullptr)));
    EXPECT_EQ(7, long_value(d.d, "QTY"));
    EXPECT_TRUE(reported_codes().empty());
}

// Every step runs, as the row of calls it stands for would; the result is
// the first failure.
TEST(DescrBuilderTest, KeepsTheFirstFailureAndRunsEveryStep)
{
    MDscOwner d;
    const int32_t zero = 0;
    ASSERT_TRUE(DescrBuilder(&d.d).add("NAME", KDT_STR_TYPE, 11, 0, "a").add("QTY", KDT_LONG_TYPE, 4, 0, &zero).ok());
    reported_codes();

    DescrBuilder b(d.d);
    b.set_n(-1, 0, "x").set("NAME", 0, "after").set_n(-2, 0, "y").set_long("QTY", 5);
    EXPECT_EQ(RC_FAILED, b.result());
    EXPECT_STREQ("after", static_cast<const char *>(MDscFindValue(d.d, "NAME", nullptr)));
    EXPECT_EQ(5, long_value(d.d, "QTY"));
    EXPECT_EQ((std::vector<std::string>{"S-0020-INVALID_VALUE", "S-0020-INVALID_VALUE"}), reported_codes());

    // A name the descriptor lacks is no failure (nothing is set).
    DescrBuilder absent(d.d);
    EXPECT_TRUE(absent.set("NOPE", 0, "z").ok());
}

} // namespace
