// dates_test.cpp — date, time and time-stamp parsing, formatting and day arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/from_db.h"
#include "core/from_meta.h"
#include "core/result.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "core/types.h"

namespace {

// Pins how dates, times and time stamps turn from text to numbers and back, and how the date
// template in force steers this. Dates are integers of the form YYYYMMDD, times HHMM, and stamps
// count minutes from 1 January 1990. The template sits in the shared settings and message codes
// gather until reported_codes() is called, so the fixture empties both before a test and clears
// the template again after it. The last two tests swap in their own database and metadata hooks to
// stand for a server.
class Dates : public ::testing::Test {
protected:
    void SetUp() override
    {
        reported_codes();
        set_template("");
    }
    void TearDown() override { set_template(""); }
    // Writes straight into the shared settings. strncpy fills the rest of the length with zeros,
    // so setting "" after "DD-MMM-YYYY" leaves no tail of the older template.
    static void set_template(const char *t) { std::strncpy(settings_get()->date_template, t, SETTINGS_TEMPLATE_LEN); }
    static std::string fmt(int32_t d)
    {
        char out[32];
        DATE_ToExternal(d, out);
        return out;
    }
};

TEST_F(Dates, ParseUnderTemplates)
{
    // The rows for 69 and 70 fix the turn of the century for two-digit years: 69 gives 2069, 70
    // gives 1970. 29.02.00 passes because 2000 divides by 400, while 1900 divides by 100 but not
    // by 400 and so has no 29 February.
    struct Case {
        const char *templ;
        const char *text;
        Rc rc;
        int32_t date;
    } cases[] = {
        {"", "01.02.99", RC_OK, 19990201},
        {"", "01/02/99", RC_OK, 19990201},
        {"", "010299", RC_OK, 19990201},
        {"", "01.02.69", RC_OK, 20690201},
        {"", "01.02.70", RC_OK, 19700201},
        {"", "29.02.00", RC_OK, 20000229},
        {"DD.MM.YYYY", "29.02.1900", RC_FAILED, 0},
        {"DD.MM.YYYY", "29.02.1999", RC_FAILED, 0},
        {"DD.MM.YYYY", "31.04.2001", RC_FAILED, 0},
        {"DD.MM.YYYY", "00.01.2001", RC_FAILED, 0},
        {"DD.MM.YYYY", "01.13.2001", RC_FAILED, 0},
        {"DD-MMM-YYYY", "01-feb-1999", RC_OK, 19990201},
        {"DD-MMM-YYYY", "01-xyz-1999", RC_FAILED, 0},
        {"", "FOREVER", RC_OK, KDT_DATE_FOREVER},
    };
    for (const auto &c : cases) {
        set_template(c.templ);
        int32_t d = 0;
        EXPECT_EQ(c.rc, DATE_ToInternal(c.text, &d)) << c.templ << " " << c.text;
        if (c.rc == RC_OK) {
            EXPECT_EQ(c.date, d) << c.text;
        }
    }
    // Dates that do not exist in the calendar are refused by return code alone, without a message.
    // CountMismatchIsReported shows the kind of text that does report one.
    EXPECT_TRUE(reported_codes().empty());
}

// The same text or date again, under another template or none that names
// every part, reads and shows as that template says.
TEST_F(Dates, RepeatedConversionsFollowTheTemplateInForce)
{
    int32_t d = 0;
    set_template("DD.MM.YYYY");
    ASSERT_EQ(RC_OK, DATE_ToInternal("01.02.2003", &d));
    EXPECT_EQ(20030201, d);
    EXPECT_EQ("03.04.2005", fmt(20050403));
    // The same text now has to read as 2 January, 20030102. A result remembered by text alone
    // would still give 20030201 here.
    set_template("MM.DD.YYYY");
    ASSERT_EQ(RC_OK, DATE_ToInternal("01.02.2003", &d));
    EXPECT_EQ(20030102, d);
    EXPECT_EQ("04.03.2005", fmt(20050403));
    set_template("DD.MM.YYYY");
    ASSERT_EQ(RC_OK, DATE_ToInternal("01.02.2003", &d));
    EXPECT_EQ(20030201, d);
    // Asked twice, so that a text refused once is refused again and not taken as already
    // converted.
    EXPECT_EQ(RC_FAILED, DATE_ToInternal("31.02.2003", &d));
    EXPECT_EQ(RC_FAILED, DATE_ToInternal("31.02.2003", &d));
    reported_codes();
    // Without a year the year is this one, each time.
    set_template("DD.MM");
    ASSERT_EQ(RC_OK, DATE_ToInternal("01.02", &d));
    // d % 10000 leaves month and day, and 1 February is 0201, written 201 as a number.
    EXPECT_EQ(201, d % 10000);
    EXPECT_GT(d / 10000, 2000);
    set_template("DD-MMM-YYYY");
    EXPECT_EQ("03-Apr-2005", fmt(20050403));
}

TEST_F(Dates, CountMismatchIsReported)
{
    int32_t d = 5;
    // One-digit day and month do not fit the form expected under the empty template. The call
    // reports this and leaves the caller's d at 5.
    EXPECT_EQ(RC_FAILED, DATE_ToInternal("1.2.99", &d));
    EXPECT_EQ(5, d);
    EXPECT_EQ(std::vector<std::string>{"E-0102-COMM-DATE_ERROR"}, reported_codes());
    // The form is right here but the day does not exist. check_date reports that case as well,
    // unlike the silent refusals in ParseUnderTemplates.
    EXPECT_EQ(RC_FAILED, check_date("31.02.99", "Area"));
    EXPECT_EQ(std::vector<std::string>{"E-0102-COMM-DATE_ERROR"}, reported_codes());
}

TEST_F(Dates, Formatting)
{
    EXPECT_EQ("FOREVER", fmt(KDT_DATE_FOREVER));
    // The empty date has a text of its own, the empty string, and does not go through the
    // template.
    EXPECT_EQ("", fmt(KDT_EMPTY_DATE));
    set_template("DD-MMM-YYYY");
    EXPECT_EQ("01-Feb-1999", fmt(19990201));
    set_template("DD.MM.YY WWW");
    EXPECT_EQ("01.01.90 Mon", fmt(19900101));
    set_template("MM/DD/YY");
    char out[32];
    // 1441 minutes are one day of 1440 and one minute more, hence 2 January 1990, 00:01.
    TSTAMP_ToExternal(1441, out);
    EXPECT_STREQ("02.01.90 00:01", out); // time stamps keep their own template
    // 905 is HHMM without its leading zero: 905 / 100 is hour 9 and 905 % 100 is minute 5, both
    // padded to two digits.
    TIME_ToExternal(905, out);
    EXPECT_STREQ("09:05", out);
}

TEST_F(Dates, MissingTokensTakeTheClock)
{
    // Day and year come from the text, the month from today's date. From 20010315, for example, d
    // / 100 % 100 takes out 3.
    set_template("DD.YYYY");
    int32_t d = 0;
    ASSERT_EQ(RC_OK, DATE_ToInternal("15.2001", &d));
    int month = d / 100 % 100;
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_EQ(DATE_Locale() / 100 % 100, month);
    set_template("DD.MM");
    ASSERT_EQ(RC_OK, DATE_ToInternal("15.03", &d));
    EXPECT_EQ(DATE_Locale() / 10000, d / 10000);
}

TEST_F(Dates, Times)
{
    // 23:59 is the last time taken, since 24:00 is refused. "0930" shows that the colon may be
    // left out, and its result is 930 because the number keeps no leading zero.
    struct Case {
        const char *text;
        Rc rc;
        int16_t time;
    } cases[] = {{"23:59", RC_OK, 2359},
                 {"24:00", RC_FAILED, 0},
                 {"12:60", RC_FAILED, 0},
                 {"12:345", RC_FAILED, 0},
                 {"0930", RC_OK, 930}};
    for (const auto &c : cases) {
        int16_t t = 0;
        EXPECT_EQ(c.rc, TIME_ToInternal(c.text, &t)) << c.text;
        if (c.rc == RC_OK) {
            EXPECT_EQ(c.time, t);
        }
    }
}

TEST_F(Dates, DayArithmeticAndStamps)
{
    EXPECT_EQ(0, TSTAMP_FromDateTime(19900101, 0));
    int32_t s = 0;
    ASSERT_EQ(RC_OK, TSTAMP_ToInternal("02.01.90 00:01", &s));
    EXPECT_EQ(1441, s);
    // Stamps before 1990 must round down, not towards zero: minute -1 is 23:59 on the day before.
    // Plain integer division would give day 0 and minute -1.
    EXPECT_EQ(19891231, DATE_FromTimeStamp(-1));
    EXPECT_EQ(2359, TIME_FromMinutes(-1));
    // Exactly one day back is the other edge: the date is still 31 December, but the time is
    // 00:00.
    EXPECT_EQ(19891231, DATE_FromTimeStamp(-1440));
    EXPECT_EQ(0, TIME_FromMinutes(-1440));
    // 1988 was a leap year, so 366 + 365 = 731 days lie between its first day and 1 January 1990.
    EXPECT_EQ(-731, DATE_DaysFromFirstYear(19880101));
    EXPECT_EQ(-365, DATE_DaysFromFirstYear(19890101));
    EXPECT_EQ(0, DATE_DaysFromFirstYear(19900101));
    // With Sunday as 6, the count of week days starts at Monday with 0.
    EXPECT_EQ(6, DATE_GetWeekDay(19891231)); // a Sunday
    EXPECT_EQ(20240301, DATE_FromTimeStamp(TSTAMP_FromDateTime(20240229, 0) + 1440));
}

TEST_F(Dates, TokenSearchSkipsLongerRuns)
{
    // A token matches just where its run of letters has the same length, so YY is not found inside
    // YYYY, nor MM inside MMM. The result is the offset of the match, 6 for YYYY, or -1.
    EXPECT_EQ(-1, DATE_StringFound("DD.MM.YYYY", 0, "YY"));
    EXPECT_EQ(6, DATE_StringFound("DD.MM.YYYY", 0, "YYYY"));
    EXPECT_EQ(-1, DATE_StringFound("DD-MMM-YY", 0, "MM"));
    EXPECT_EQ(RC_OK, DATE_IsSep('/'));
    EXPECT_EQ(RC_FAILED, DATE_IsSep('a'));
}

TEST_F(Dates, CurrentClockComesFromTheServerHook)
{
    auto *saved = from_db_server_datetime;
    from_db_server_datetime = [](char **d, char **t) -> Rc {
        // The caller gets pointers to these buffers and reads them after the hook has returned, so
        // they must be static.
        static char date[] = "20240315", time[] = "134501";
        *d = date;
        *t = time;
        return RC_OK;
    };
    EXPECT_EQ(20240315, DATE_Current());
    // The hook's time has seconds, 134501, and these are cut off: 1345.
    EXPECT_EQ(1345, TIME_Current());
    EXPECT_EQ(TSTAMP_FromDateTime(20240315, 1345), TSTAMP_Current());
    // Without a hook the local clock serves as the source.
    from_db_server_datetime = nullptr;
    EXPECT_EQ(DATE_Locale(), DATE_Current());
    from_db_server_datetime = saved;
}

TEST_F(Dates, LocaleTemplateFromSetupAndUserType)
{
    char templ[21] = "DD.MM.YY";
    from_db_setup_value = nullptr;
    from_meta_udt_by_id = nullptr;
    EXPECT_NE(RC_OK, define_date_mask(templ)); // no metadata: unchanged
    EXPECT_STREQ("DD.MM.YY", templ);

    // A lambda without captures is needed for a function pointer, so what the hooks record has to
    // live in statics.
    static short asked_id;
    static int freed;
    from_db_setup_value = [](const char *name, void *result, short, short, const char *) -> Rc {
        // LOCALE is answered with a number, 3, and other names with the separator text "/".
        if (std::strcmp(name, "LOCALE") == 0) {
            int16_t v = 3;
            std::memcpy(result, &v, sizeof v);
            return RC_OK;
        }
        std::strcpy(static_cast<char *>(result), "/");
        return RC_OK;
    };
    from_meta_udt_by_id = [](const char *type, const char *, short, short id, MDscEl **out, short *) -> Rc {
        asked_id = id;
        if (std::strcmp(type, "UNCH_DATE") != 0)
            return RC_NOT_FOUND;
        const char *names[] = {"SHORT_DESCR"};
        short types[] = {KDT_STR_TYPE}, lengths[] = {20};
        (void)MDscCreate(out, 0, 1, nullptr, 1, names, types, lengths);
        (void)MDscSetValueN(*out, 0, 0, "mm dd yyyy x      ");
        return RC_OK;
    };
    from_meta_udt_free_owner = [](const char *) { ++freed; };
    // The description "mm dd yyyy x" comes out in upper case, with "/" in place of the blanks
    // between the parts and without the trailing x.
    EXPECT_EQ(RC_OK, define_date_mask(templ));
    EXPECT_STREQ("MM/DD/YYYY", templ);
    // The LOCALE number from the setup hook is the id under which the user type is looked up, and
    // what the lookup gave is released once.
    EXPECT_EQ(3, asked_id);
    EXPECT_EQ(1, freed);
    // This puts the template into the settings, as the parse of 12/31/2001 as month, day, year
    // shows.
    EXPECT_EQ(RC_OK, init_date_mask());
    int32_t d = 0;
    EXPECT_EQ(RC_OK, DATE_ToInternal("12/31/2001", &d));
    EXPECT_EQ(20011231, d);
    from_db_setup_value = nullptr;
    from_meta_udt_by_id = nullptr;
    from_meta_udt_free_owner = nullptr;
}

} // namespace
