// db/fsql_datetime.cpp - the form check of DATETIME input values.
#include "db/fsql_datetime.h"

#include <string>

#include "core/mess.h"
#include "core/result.h"

namespace {

// The caller must have made sure that at + count lies within the text. value is written only when
// all characters are digits: "08" gives 0, then 0 * 10 + 8 = 8.
bool digits(const char *text, std::size_t at, std::size_t count, int *value)
{
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

int days_in_month(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not: it divides by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

bool fsql_datetime_form(const char *text, std::size_t n)
{
    if (text == nullptr)
        return false;
    while (n > 0 && text[n - 1] == ' ')
        --n;
    // The length is tested first, so the fixed positions read here and below lie within the text.
    if (n != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return false;
    int year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, &year) || !digits(text, 5, 2, &month) || !digits(text, 8, 2, &day) ||
        !digits(text, 11, 2, &hour) || !digits(text, 14, 2, &minute) || !digits(text, 17, 2, &second))
        return false;
    // The month's range is tested before days_in_month uses it as an index. "2023-02-29 10:00:00"
    // has the right shape and fails here, as February 2023 has 28 days.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month) && hour <= 23 &&
        minute <= 59 && second <= 59;
}

Rc FSQL_CheckDateTimeInput(const char *column, const char *text, std::size_t n)
{
    if (fsql_datetime_form(text, n))
        return RC_OK;
    std::string shown = text != nullptr ? std::string(text, n) : std::string();
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    // The message shows at most 40 characters of the value.
    if (shown.size() > 40)
        shown.resize(40);
    return mess_report("E-0701-TRANS-INV_DATETIME", "Dynamic_SQL", 2, shown.c_str(), column != nullptr ? column : "");
}
