// fsql_datetime_test.cpp - the one form of DATETIME input values.
#include "db/fsql_datetime.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(FsqlDateTime, OnlyACalendarMomentInTheOneFormPasses)
{
    // Trailing blanks pass, leading ones do not. The texts ending in "05 " and "+5" are 19
    // characters long like a good one, so length alone cannot decide. 1900 is no leap year, being
    // divisible by 100 but not by 400.
    const struct {
        const char *text;
        bool ok;
    } cases[] = {
        {"2024-01-02 03:04:05", true},
        {"2024-01-02 03:04:05   ", true},
        {"2024-02-29 23:59:59", true},
        {"0001-01-01 00:00:00", true},
        {"", false},
        {"   ", false},
        {"20240102030405", false},
        {"not a time", false},
        {"2024-01-02", false},
        {"2024-01-02T03:04:05", false},
        {" 2024-01-02 03:04:05", false},
        {"2023-02-29 00:00:00", false},
        {"1900-02-29 00:00:00", false},
        {"2024-04-31 00:00:00", false},
        {"2024-13-01 00:00:00", false},
        {"2024-00-10 00:00:00", false},
        {"0000-01-01 00:00:00", false},
        {"2024-01-02 24:00:00", false},
        {"2024-01-02 03:60:00", false},
        {"2024-01-02 03:04:60", false},
        {"2024-01-02 03:04:05x", false},
        {"2024-1-02 03:04:05 ", false},
        {"2024-01-02 03:04:+5", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fsql_datetime_form(c.text, std::strlen(c.text)), c.ok) << '"' << c.text << '"';
    // Kept out of the table because the loop calls strlen, which must not be given null.
    EXPECT_FALSE(fsql_datetime_form(nullptr, 0));
}
