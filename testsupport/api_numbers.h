// testsupport/api_numbers.h - checks of what the exported C API hands out.
//
// The API's functions give their results as plain numbers (int or short); a
// test compares such a number with the suite's names, EXPECT_EQ(PRL_Login(...),
// RC_OK), through this comparison (found by argument lookup from gtest too).
#pragma once

#include "core/result.h"

inline bool operator==(int number, Rc rc) noexcept
{
    return number == rc_number(rc);
}
