// platform/esql/tests/esql_local_clock_test.cpp - the local clock's text: the
// same as the C library's conversion for every second asked, again and in
// turn, across a day's and a year's change and a change of the zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/esql/esql_local_clock.h"

namespace {

std::string plain(std::time_t now)
{
    std::tm tm{};
    localtime_r(&now, &tm);
    char value[32];
    std::strftime(value, sizeof value, "%Y-%m-%d %H:%M:%S", &tm);
    return value;
}

std::string clock_text(std::time_t now)
{
    std::string text = "left over";
    esql_local_clock_text(now, &text);
    return text;
}

// The zone set for one test and the one before restored after it.
class LocalClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tz = std::getenv("TZ");
        had_tz_ = tz != nullptr;
        if (had_tz_)
            saved_tz_ = tz;
    }
    void TearDown() override
    {
        if (had_tz_)
            setenv("TZ", saved_tz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void zone(const char *tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    bool had_tz_ = false;
    std::string saved_tz_;
};

TEST_F(LocalClock, GivesTheConversionsTextForEachSecondAskedInAnyOrder)
{
    zone("UTC0");
    // 2026-12-31 23:59:58 UTC and the seconds around midnight and the year's change.
    const std::time_t eve = 1798761598;
    const std::time_t seconds[] = {eve,     eve,     eve + 1, eve + 2, eve + 2, eve + 1,
                                   eve + 3, eve - 86400, 0,   eve,     951782400 /* 2000-02-29 */};
    for (std::time_t s : seconds)
        EXPECT_EQ(clock_text(s), plain(s)) << s;
    EXPECT_EQ(clock_text(eve + 1), "2026-12-31 23:59:59");
    EXPECT_EQ(clock_text(eve + 2), "2027-01-01 00:00:00");
}

TEST_F(LocalClock, FollowsAChangeOfTheZoneWithinOneSecond)
{
    const std::time_t s = 1798761598; // 23:59:58 UTC
    // Zones of other offsets, of the same offset under other names, and with summer time.
    const char *zones[] = {"UTC0", "AAA-5", "UTC0", "BBB0", "CCC+3DDD,M3.2.0,M11.1.0", "UTC0", "EEE-13"};
    for (const char *tz : zones) {
        zone(tz);
        const std::string text = clock_text(s);
        EXPECT_EQ(text, plain(s)) << tz;
        EXPECT_EQ(clock_text(s), text) << tz;
    }
    zone("AAA-5");
    EXPECT_EQ(clock_text(s), "2027-01-01 04:59:58");
    zone("UTC0");
    EXPECT_EQ(clock_text(s), "2026-12-31 23:59:58");
}

TEST_F(LocalClock, ReplacesWhatTheTextHeld)
{
    zone("UTC0");
    std::string text(100, 'x');
    esql_local_clock_text(86400, &text);
    EXPECT_EQ(text, "1970-01-02 00:00:00");
    text = "y";
    esql_local_clock_text(86400, &text);
    EXPECT_EQ(text, "1970-01-02 00:00:00");
}

} // namespace
