// udtp_test.cpp - the display template of user-defined values.
#include "core/from_db.h"
#include "core/from_meta.h"
#include "core/result.h"
#include "meta/catalogue/udtp.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The template the fake setup gives out; null stands for a setup without one.
const char *g_setup = nullptr;

[[nodiscard]] Rc setup_value(const char *name, void *result, short, short length, const char *)
{
    if (!g_setup || std::strcmp(name, "UDTP_TEMPLATE") != 0)
        return RC_NOT_FOUND;
    // A setup text that fills the whole length gets no terminator from strncpy, so the caller's
    // buffer must supply it.
    std::strncpy(static_cast<char *>(result), g_setup, static_cast<std::size_t>(length));
    return RC_OK;
}

} // namespace

TEST(UserDefinedTypes, DisplayTemplateComesFromTheSetupOnceUntilFreed)
{
    // The hook is process-wide, so the old one is put back at the end of the test.
    auto *saved = from_db_setup_value;
    from_db_setup_value = setup_value;
    char text[40];
    struct Case {
        const char *setup;
        const char *shown;
    };
    const Case cases[] = {{nullptr, "&SHORT_DESCR"}, {"&TYPE_CODE - &SHORT_DESCR  ", "&TYPE_CODE - &SHORT_DESCR"}};
    for (const Case &c : cases) {
        g_setup = c.setup;
        // Drops what an earlier case or test left cached, so that the first read below sees this
        // case's setup.
        UDTP_FreeDfltTemplate();
        UDTP_GetDfltTemplate(text, sizeof text);
        EXPECT_STREQ(c.shown, text);
        g_setup = "&OTHER"; // kept until freed
        UDTP_GetDfltTemplate(text, sizeof text);
        EXPECT_STREQ(c.shown, text);
    }
    char small[5];
    UDTP_GetDfltTemplate(small, sizeof small);
    EXPECT_STREQ("&TYP", small);
    UDTP_FreeDfltTemplate();
    from_db_setup_value = saved;
}

TEST(UserDefinedTypes, CoreAsksForValuesThroughItsHooks)
{
    // Both hooks must already point at the catalogue's functions without any set-up call in the
    // test.
    EXPECT_EQ(&UDTP_GetMDscById, from_meta_udt_by_id);
    EXPECT_EQ(&UDTP_FrameFree, from_meta_udt_free_owner);
}
