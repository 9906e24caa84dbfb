// core/dates.cpp — date, time and time-stamp encodings, templates, parsing,
// formatting and day arithmetic; the local and the current clock.
//
// Parsing works in two steps: normalisation (DATE_NotFormatChars) rewrites
// the text into the template's exact layout, ignoring the input's
// separators; the token texts are then read by position. Day arithmetic uses
// the proleptic Gregorian calendar through a days-from-civil count, so it
// holds for any year, before 1990 as well.
#include "core/dates.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <vector>

#include "core/convert.h"
#include "core/from_db.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "core/types.h"

// Entry 0 is blank so that month numbers 1 to 12 index the table directly. The names have three
// letters, the width of the MMM token.
const char *const date_month_names[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Monday comes first because DATE_GetWeekDay counts from 1990-01-01, a Monday, and returns 0 for
// it.
const char *const date_weekday_names[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

namespace {

// The order of the tokens does not matter: DATE_StringFound skips a run longer than the token, so
// YY is not found inside YYYY, nor MM inside MMM.
const char *const kDateTokens[] = {"YY", "YYYY", "MM", "MMM", "DD", "WWW"};
const char *const kTimeTokens[] = {"HH", "NN"};
const char *const kStampTokens[] = {"YY", "YYYY", "MM", "MMM", "DD", "WWW", "HH", "NN"};

// Template length without the NUL. Parse buffers are kTemplateMax + 8 bytes, so they hold both the
// cut input (19) and the laid-out text (20).
constexpr int kTemplateMax = 20;

bool is_leap(long long y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// A month outside 1 to 12 gives 31 instead of indexing past the table.
int month_length(long long y, int m)
{
    static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return 31;
    return m == 2 && is_leap(y) ? 29 : len[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (valid for any year).
long long days_from_civil(long long y, int m, int d)
{
    // January and February count as months 10 and 11 of the year before, so a leap day is the last
    // day of the counted year and shifts no later month.
    y -= m <= 2;
    // Subtracting 399 turns C++'s truncation into rounding down: year -1 gives era -1 and
    // year-of-era 399, not a negative remainder.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    // Days before the month, counted from March: March 0, April (153 + 2) / 5 = 31, May (306 + 2)
    // / 5 = 61.
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1990-01-01: era 4, day of era 142385, so 584388 + 142385 - 719468 = 7305.
    return era * 146097 + doe - 719468;
}

// The inverse of days_from_civil, with the same March-based year and 400-year eras. The two must
// keep the same constants, or stamps would not convert back to their dates.
void civil_from_days(long long z, long long *y, int *m, int *d)
{
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, which keeps the year of era within 0 to 399
    // even on the last day of a 4-, 100- or 400-year cycle.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March, 0 to 11; values 10 and 11 are January and February, for which the
    // year is raised by one again below.
    long long mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

// Day 0 of the day numbers and time stamps: 7305 days after 1970-01-01.
const long long kEpochDays = days_from_civil(1990, 1, 1);

// Null and empty both select the default. The cut to kTemplateMax is what lets the fixed buffers
// and copy_template work without further length checks.
std::string cut_template(const char *templ, const char *deflt)
{
    std::string t = (templ && *templ) ? templ : deflt;
    if (t.size() > kTemplateMax)
        t.resize(kTemplateMax);
    return t;
}

// Reads the settings on every call, so a template rewritten by define_date_mask applies from the
// next conversion on.
std::string date_template()
{
    return cut_template(settings_get()->date_template, DATE_DEFAULT_TEMPLATE);
}
std::string time_template()
{
    return cut_template(settings_get()->time_template, TIME_DEFAULT_TEMPLATE);
}
std::string stamp_template()
{
    return cut_template(settings_get()->timestamp_template, TSTAMP_DEFAULT_TEMPLATE);
}

struct tm local_now()
{
    time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    return t;
}

// Reads a token text as a number through the value converter. 1 read, 5
// token missing or empty, 3 refused.
[[nodiscard]] Rc token_number(const char *text, const char *templ, const char *token, long *number)
{
    // The longest token has four characters, so 32 bytes leave ample room for its text and the
    // NUL.
    char buf[32];
    if (DATE_FindInExternal(text, templ, buf, token) != RC_OK)
        return RC_NOT_FOUND;
    int32_t v = 0;
    short status = 0;
    if (FBAS_Conv_Value(buf, KDT_STR_TYPE, 0, 0, &v, KDT_LONG_TYPE, 0, &status) != RC_OK)
        return RC_FAILED;
    // A blank token text converts to an empty value, which counts as missing, so the callers keep
    // their default.
    if (status == -1)
        return RC_NOT_FOUND;
    *number = v;
    return RC_OK;
}

// A token's number into value when the text holds the token; false when it
// does not convert or lies outside least to most.
bool token_in_range(const char *text, const char *templ, const char *token, long least, long most, long &value)
{
    long v = 0;
    const Rc rc = token_number(text, templ, token, &v);
    if (rc == RC_FAILED)
        return false;
    // A missing token is not an error: value keeps what the caller preset, which is today's date
    // or the current time.
    if (rc != RC_OK)
        return true;
    if (v < least || v > most)
        return false;
    value = v;
    return true;
}

// Pads with zeros to width, so 5 with width 2 becomes "05", then writes it at every place of the
// token.
void put_number(char *out, const char *templ, const char *token, long value, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*ld", width, value);
    size_t len = std::strlen(buf);
    size_t tl = std::strlen(token);
    // Keep the last tl digits, so that a value wider than the token never spills.
    const char *v = len > tl ? buf + len - tl : buf;
    DATE_PutToExternal(out, templ, v, token);
}

// Splits yyyymmdd by division: 20240307 gives year 2024, month 3, day 7. The places are looked up
// in templ while out is written, so letters already filled in, such as a month name, cannot be
// mistaken for a token.
void fill_date(char *out, const char *templ, int32_t date)
{
    long year = date / 10000;
    int month = static_cast<int>(date / 100 % 100);
    long day = date % 100;
    char year4[32];
    std::snprintf(year4, sizeof year4, "%04ld", year);
    DATE_PutToExternal(out, templ, year4, "YYYY");
    size_t yl = std::strlen(year4);
    DATE_PutToExternal(out, templ, year4 + (yl >= 2 ? yl - 2 : 0), "YY");
    DATE_PutToExternal(out, templ, month >= 1 && month <= 12 ? date_month_names[month] : "???", "MMM");
    put_number(out, templ, "MM", month, 2);
    put_number(out, templ, "DD", day, 2);
    DATE_PutToExternal(out, templ, date_weekday_names[DATE_GetWeekDay(date)], "WWW");
}

// Times are coded as hour * 100 + minute, so 1435 fills HH with 14 and NN with 35.
void fill_time(char *out, const char *templ, int16_t time)
{
    put_number(out, templ, "HH", time / 100, 2);
    put_number(out, templ, "NN", time % 100, 2);
}

// Lays down separators and unfilled places before the values go in. The caller's buffer needs up
// to 21 bytes, NUL included.
void copy_template(char *out, const std::string &templ)
{
    std::memcpy(out, templ.c_str(), templ.size() + 1);
}

// Null reads as empty text. The cut to 19 characters keeps the later copy within the parse buffer.
std::string cut_input(const char *text)
{
    std::string s = text ? text : "";
    if (s.size() > 19)
        s.resize(19);
    return s;
}

// Copies the cut input into buf laid out as the template is
// (DATE_NotFormatChars); false when the input does not fit the template.
template <size_t N>
bool to_template_layout(const std::string &s, const std::string &templ, const char *const (&tokens)[N],
                        char (&buf)[kTemplateMax + 8])
{
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return DATE_NotFormatChars(buf, templ.c_str(), tokens, static_cast<short>(N)) == RC_OK;
}

// Bytes above 127 count as separators, so a text of accented letters alone holds nothing to parse.
bool has_alnum(const std::string &s)
{
    for (char c : s)
        if (DATE_IsSep(c) != RC_OK)
            return true;
    return false;
}

// A time's or a time stamp's text, cut, into buf laid out as the template
// is; false when it holds no letter or digit or does not fit the template.
template <size_t N>
bool laid_out_input(const char *text, const std::string &templ, const char *const (&tokens)[N],
                    char (&buf)[kTemplateMax + 8])
{
    // When the text holds no letter or digit, buf is left unset; callers must not read it after
    // false.
    const std::string s = cut_input(text);
    return has_alnum(s) && to_template_layout(s, templ, tokens, buf);
}

} // namespace

// ---- templates -------------------------------------------------------------

Rc DATE_IsSep(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // RC_OK means "is a separator". The test below 128 makes every non-ASCII byte a separator
    // whatever the C locale says.
    return (u < 128 && std::isalnum(u)) ? RC_FAILED : RC_OK;
}

// Finds the next run of exactly the token's length at or after start, or -1. A negative start
// counts as 0.
short DATE_StringFound(const char *templ, short start, const char *token)
{
    if (templ == nullptr || token == nullptr || *token == '\0')
        return -1;
    size_t len = std::strlen(templ), tl = std::strlen(token);
    size_t pos = start < 0 ? 0 : static_cast<size_t>(start);
    while (pos < len) {
        const char *p = std::strstr(templ + pos, token);
        if (p == nullptr)
            return -1;
        size_t idx = static_cast<size_t>(p - templ);
        // The run is longer than the token, so it belongs to another token and is skipped whole.
        // Looking for MM in "DD.MMM.YY" hits index 3, sees a third M, goes on from index 6 and
        // ends with -1.
        if (templ[idx + tl] == token[0]) {
            size_t j = idx;
            while (templ[j] == token[0])
                ++j;
            pos = j;
            continue;
        }
        return static_cast<short>(idx);
    }
    return -1;
}

// Writes the value at every occurrence of the token. It adds no NUL, so text must already hold a
// copy of the template.
void DATE_PutToExternal(char *text, const char *templ, const char *value, const char *token)
{
    size_t tl = std::strlen(token);
    size_t vl = std::strlen(value);
    short pos = 0;
    for (;;) {
        short idx = DATE_StringFound(templ, pos, token);
        if (idx < 0)
            return;
        // A value shorter than the token leaves the remaining template letters standing; a longer
        // one is cut.
        for (size_t i = 0; i < tl && i < vl; ++i)
            text[idx + i] = value[i];
        pos = static_cast<short>(idx + tl);
    }
}

Rc DATE_FindInExternal(const char *text, const char *templ, char *token_text, const char *token)
{
    short idx = DATE_StringFound(templ, 0, token);
    size_t tl = std::strlen(token);
    // A text that ends before the token is complete counts as lacking it. Under HH:NN the laid-out
    // text "14:" has no NN, so the minute falls back to the caller's default.
    if (idx < 0 || std::strlen(text) < idx + tl)
        return RC_NOT_FOUND;
    std::memcpy(token_text, text + idx, tl);
    token_text[tl] = '\0';
    return RC_OK;
}

// Compares the count of letters and digits with the count of M, D, Y and W places: "07/03/24" and
// "070324" both have the six that DD.MM.YY asks for. H and N are not counted, so it suits date
// templates.
Rc DATE_CheckTemplate(const char *text, const char *templ)
{
    int letters = 0, slots = 0;
    for (const char *p = text; *p; ++p)
        if (DATE_IsSep(*p) != RC_OK)
            ++letters;
    for (const char *p = templ; *p; ++p)
        if (*p == 'M' || *p == 'D' || *p == 'Y' || *p == 'W')
            ++slots;
    return letters == slots ? RC_OK : RC_FAILED;
}

// Rewrites text in place, so its buffer must hold the template's length plus a NUL, up to 21
// bytes. Under DD.MM.YY, "070324" and "07/03/24" both become "07.03.24". Characters fill the
// places strictly in turn, so leading zeros matter: under HH:NN, "9:30" becomes "93:0", and the
// hour check then refuses it.
Rc DATE_NotFormatChars(char *text, const char *templ, const char *const *tokens, short count)
{
    std::string t = cut_template(templ, "");
    std::string pattern = t;
    // Marks the template positions that belong to a token; the others are literals copied to the
    // output.
    std::vector<bool> marker(t.size(), false);
    for (short k = 0; k < count; ++k) {
        size_t tl = std::strlen(tokens[k]);
        short pos = 0;
        for (;;) {
            short idx = DATE_StringFound(t.c_str(), pos, tokens[k]);
            if (idx < 0)
                break;
            for (size_t i = 0; i < tl; ++i)
                marker[idx + i] = true;
            pos = static_cast<short>(idx + tl);
        }
    }
    std::string out;
    size_t r = 0, n = std::strlen(text);
    auto skip_seps = [&] {
        while (r < n && DATE_IsSep(text[r]) == RC_OK)
            ++r;
    };
    for (size_t i = 0; i < t.size(); ++i) {
        if (marker[i]) {
            skip_seps();
            // Input used up: the result stays shorter than the template, and the tokens beyond it
            // later count as missing.
            if (r >= n)
                break;
            out += text[r++];
        } else {
            out += t[i];
            // The template's literal replaces whatever separators the input has here, whether
            // none, one or several.
            skip_seps();
        }
    }
    // Trailing separators are ignored, but a letter or digit left over means more input than the
    // template has places for.
    for (; r < n; ++r)
        if (DATE_IsSep(text[r]) != RC_OK)
            return RC_FAILED;
    std::memcpy(text, out.c_str(), out.size() + 1);
    return RC_OK;
}

// ---- dates -----------------------------------------------------------------

Rc DATE_ToInternal(const char *text, int32_t *date)
{
    TraceScope trace("DATE_ToInternal", 50);
    std::string s = cut_input(text);
    std::string templ = date_template();
    // Tested before the template check, which would refuse the word's seven letters against the
    // six places of DD.MM.YY. The match is case-sensitive.
    if (s == "FOREVER") {
        *date = KDT_DATE_FOREVER;
        return RC_OK;
    }
    if (!has_alnum(s))
        return RC_FAILED;
    if (DATE_CheckTemplate(s.c_str(), templ.c_str()) != RC_OK) {
        mess_report("E-0102-COMM-DATE_ERROR", "", 1, templ.c_str());
        return RC_FAILED;
    }
    // The last text read under a template that gives year, month and day in
    // digits reads the same again (a template lacking one takes it from
    // today; month names follow the language).
    struct Last {
        std::string text, templ;
        int32_t date = 0;
    };
    // One memory per thread, so no lock is needed. An empty templ marks it as unfilled.
    static thread_local Last last;
    // The template is compared too, because the settings can change between calls and the same
    // digits would then mean another date.
    if (!last.templ.empty() && s == last.text && templ == last.templ) {
        *date = last.date;
        return RC_OK;
    }
    char buf[kTemplateMax + 8];
    if (!to_template_layout(s, templ, kDateTokens, buf))
        return RC_FAILED;
    const Rc rc = DATE_ToInternal_int(buf, date, templ.c_str());
    // Searching for "YY" also accepts YYYY. "MM" would accept MMM as well, hence the separate test
    // that rules month names out.
    const bool whole = templ.find("YY") != std::string::npos && templ.find("MM") != std::string::npos &&
        templ.find("DD") != std::string::npos && templ.find("MMM") == std::string::npos;
    if (rc == RC_OK && whole)
        last = {s, templ, *date};
    return rc;
}

Rc DATE_ToInternal_int(const char *text, int32_t *date, const char *templ)
{
    struct tm now = local_now();
    // Today's parts stand in for tokens that the template or the text lacks.
    long year = now.tm_year + 1900, month = now.tm_mon + 1, day = now.tm_mday;
    long v = 0;
    // YYYY takes precedence; YY is read only when no four-digit year is present.
    Rc rc = token_number(text, templ, "YYYY", &v);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_OK) {
        year = v;
    } else {
        rc = token_number(text, templ, "YY", &v);
        if (rc == RC_FAILED)
            return RC_FAILED;
        // Two-digit years below 70 fall in the 2000s: 69 gives 2069, 70 gives 1970.
        if (rc == RC_OK)
            year = v < 70 ? 2000 + v : 1900 + v;
    }
    // Keeps the year within the four digits that the yyyymmdd code has for it.
    if (year < 0 || year > 9999)
        return RC_FAILED;
    char buf[32];
    if (DATE_StringFound(templ, 0, "MMM") >= 0) {
        if (DATE_FindInExternal(text, templ, buf, "MMM") == RC_OK) {
            // Zero marks "no name matched yet": it ends the search loop on a match and gives the
            // failure below. Case is ignored, so "mar" gives 3.
            month = 0;
            for (int m = 1; m <= 12 && month == 0; ++m)
                if (strcasecmp(buf, date_month_names[m]) == 0)
                    month = m;
            if (month == 0)
                return RC_FAILED;
        }
    } else if (!token_in_range(text, templ, "MM", 1, 12, month)) {
        return RC_FAILED;
    }
    // The day comes last because its upper limit depends on the year and month settled above: 29
    // February passes for 2024 and is refused for 2023.
    if (!token_in_range(text, templ, "DD", 1, month_length(year, static_cast<int>(month)), day))
        return RC_FAILED;
    *date = static_cast<int32_t>(year * 10000 + month * 100 + day);
    return RC_OK;
}

// The two special values are caught before the template is applied. The empty date gives an empty
// text, which DATE_ToInternal refuses, so callers must handle empty input themselves.
void DATE_ToExternal(int32_t date, char *text)
{
    if (date == KDT_DATE_FOREVER) {
        std::strcpy(text, "FOREVER");
        return;
    }
    if (date == KDT_EMPTY_DATE) {
        text[0] = '\0';
        return;
    }
    DATE_ToExternal_int(date, text, date_template().c_str());
}

// Treats date as plain yyyymmdd digits, without the special values of DATE_ToExternal. text needs
// room for 21 bytes.
void DATE_ToExternal_int(int32_t date, char *text, const char *templ)
{
    std::string t = cut_template(templ, DATE_DEFAULT_TEMPLATE);
    // The last date shown under a template of digits only shows the same
    // again (month and weekday names follow the language).
    struct Last {
        std::string templ, shown;
        int32_t date = 0;
    };
    static thread_local Last last;
    if (!last.templ.empty() && date == last.date && t == last.templ) {
        std::memcpy(text, last.shown.c_str(), last.shown.size() + 1);
        return;
    }
    copy_template(text, t);
    fill_date(text, t.c_str(), date);
    if (!t.empty() && t.find("MMM") == std::string::npos && t.find("WWW") == std::string::npos)
        last = {t, text, date};
}

// ---- times -----------------------------------------------------------------

Rc TIME_ToInternal(const char *text, int16_t *time)
{
    TraceScope trace("TIME_ToInternal", 50);
    const std::string templ = time_template();
    char buf[kTemplateMax + 8];
    // There is no count check as for dates, so a shorter text is accepted and missing parts come
    // from the clock: "14" under HH:NN is 14 hours and the current minute.
    if (!laid_out_input(text, templ, kTimeTokens, buf))
        return RC_FAILED;
    return TIME_ToInternal_int(buf, time, templ.c_str());
}

Rc TIME_ToInternal_int(const char *text, int16_t *time, const char *templ)
{
    struct tm now = local_now();
    long hour = now.tm_hour, minute = now.tm_min;
    // Both checks come before the assignment, so time is unchanged on failure.
    if (!token_in_range(text, templ, "HH", 0, 23, hour) || !token_in_range(text, templ, "NN", 0, 59, minute))
        return RC_FAILED;
    *time = static_cast<int16_t>(hour * 100 + minute);
    return RC_OK;
}

void TIME_ToExternal(int16_t time, char *text)
{
    std::string t = time_template();
    copy_template(text, t);
    fill_time(text, t.c_str(), time);
}

// ---- time stamps -----------------------------------------------------------

Rc TSTAMP_ToInternal(const char *text, int32_t *stamp)
{
    TraceScope trace("TSTAMP_ToInternal", 50);
    const std::string templ = stamp_template();
    char buf[kTemplateMax + 8];
    if (!laid_out_input(text, templ, kStampTokens, buf))
        return RC_FAILED;
    // Both parts go into locals first, so stamp is written only when date and time have both been
    // read.
    int32_t date = 0;
    int16_t time = 0;
    // The date and the time reader take the same laid-out text and template; each looks up its own
    // tokens by position and passes over the other's.
    if (DATE_ToInternal_int(buf, &date, templ.c_str()) != RC_OK)
        return RC_FAILED;
    if (TIME_ToInternal_int(buf, &time, templ.c_str()) != RC_OK)
        return RC_FAILED;
    *stamp = TSTAMP_FromDateTime(date, time);
    return RC_OK;
}

void TSTAMP_ToExternal(int32_t stamp, char *text)
{
    std::string t = stamp_template();
    copy_template(text, t);
    fill_date(text, t.c_str(), DATE_FromTimeStamp(stamp));
    fill_time(text, t.c_str(), TIME_FromMinutes(stamp));
}

// ---- day arithmetic --------------------------------------------------------

int32_t DATE_DaysFromFirstYear(int32_t date)
{
    long long y = date / 10000;
    int m = static_cast<int>(date / 100 % 100);
    int d = static_cast<int>(date % 100);
    // The day count formula holds for months 1 to 12 only, so others are moved to the nearest one.
    if (m < 1)
        m = 1;
    if (m > 12)
        m = 12;
    // The day is added as an offset from the first of the month, so one past the month's end runs
    // on: 20240230 counts as 1 March 2024.
    return static_cast<int32_t>(days_from_civil(y, m, 1) + d - 1 - kEpochDays);
}

short DATE_GetWeekDay(int32_t date)
{
    long long days = DATE_DaysFromFirstYear(date);
    // The second remainder makes dates before 1990 work: 1989-12-31 is day -1, which gives (-1 +
    // 7) % 7 = 6, Sunday.
    return static_cast<short>(((days % 7) + 7) % 7);
}

int32_t DATE_FromTimeStamp(int32_t stamp)
{
    // Rounds down for negative stamps: -1 belongs to day -1, 1989-12-31, where plain division
    // would give day 0. Widening before the negation keeps the smallest int32_t from overflowing.
    long long day = stamp >= 0 ? stamp / 1440 : -((-static_cast<long long>(stamp) + 1439) / 1440);
    long long y;
    int m, d;
    civil_from_days(day + kEpochDays, &y, &m, &d);
    return static_cast<int32_t>(y * 10000 + m * 100 + d);
}

int16_t TIME_FromMinutes(int32_t minutes)
{
    // Brings negative minutes into 0 to 1439, in step with the rounding in DATE_FromTimeStamp:
    // stamp -1 is 23:59 of the day before.
    long long mod = ((static_cast<long long>(minutes) % 1440) + 1440) % 1440;
    return static_cast<int16_t>((mod / 60) * 100 + mod % 60);
}

int32_t TSTAMP_FromDateTime(int32_t date, int16_t time)
{
    // Minutes since 1990-01-01 00:00: 19900102 with time 130 gives 1440 + 60 + 30 = 1530. The
    // 32-bit result spans about 4083 years either side of 1990.
    long long v = static_cast<long long>(DATE_DaysFromFirstYear(date)) * 1440 + (time / 100) * 60 + time % 100;
    return static_cast<int32_t>(v);
}

// ---- clocks ----------------------------------------------------------------

int32_t DATE_Locale()
{
    struct tm now = local_now();
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    return (now.tm_year + 1900) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday;
}

int16_t TIME_Locale()
{
    struct tm now = local_now();
    return static_cast<int16_t>(now.tm_hour * 100 + now.tm_min);
}

// Adds the caller's area to the report. A null text reads as empty, so it fails and is reported
// with an empty text.
Rc check_date(const char *text, const char *area)
{
    int32_t date = 0;
    Rc rc = DATE_ToInternal(text, &date);
    if (rc != RC_OK)
        mess_report("E-0102-COMM-DATE_ERROR", area ? area : "", 1, text ? text : "");
    return rc;
}

namespace {

// The server's clock texts, or the local clock's when no database answers.
void current_texts(std::string *date, std::string *time)
{
    char *d = nullptr;
    char *t = nullptr;
    // The hook is null when no database layer is attached. The pointers are tested before their
    // first characters are read, and texts that do not start with a digit count as no answer.
    if (from_db_server_datetime != nullptr && from_db_server_datetime(&d, &t) == RC_OK && d && t &&
        std::isdigit(static_cast<unsigned char>(d[0])) && std::isdigit(static_cast<unsigned char>(t[0]))) {
        *date = d;
        *time = t;
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08d", static_cast<int>(DATE_Locale()));
    *date = buf;
    // Appends "00" for the seconds, so that the text starts with hhmm, the four characters the
    // readers below use.
    std::snprintf(buf, sizeof buf, "%04d00", static_cast<int>(TIME_Locale()));
    *time = buf;
}

} // namespace

int32_t DATE_Current()
{
    std::string d, t;
    current_texts(&d, &t);
    return static_cast<int32_t>(std::strtol(d.c_str(), nullptr, 10));
}

// The first four characters drop the seconds: "143507" gives 1435.
int16_t TIME_Current()
{
    std::string d, t;
    current_texts(&d, &t);
    return static_cast<int16_t>(std::strtol(t.substr(0, 4).c_str(), nullptr, 10));
}

int32_t TSTAMP_Current()
{
    std::string d, t;
    // One call supplies both texts, so a server's date and time belong together; calling
    // DATE_Current and TIME_Current in turn could straddle midnight.
    current_texts(&d, &t);
    int32_t date = static_cast<int32_t>(std::strtol(d.c_str(), nullptr, 10));
    int16_t time = static_cast<int16_t>(std::strtol(t.substr(0, 4).c_str(), nullptr, 10));
    return TSTAMP_FromDateTime(date, time);
}
