// sys_util_test.cpp - system messages and the common helpers.
#include "reports/check_control.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <QDate>
#include <QLocale>

#include <cstdlib>

using namespace mdlSysUtil;
using mdlAccesDbUtil::GetSysMessage;

// Checks the common helpers: looking up system messages, validating values, showing boxes, shaping
// text and quantities, placing windows, and testing paths and dates. The tests that need the work
// databases or recorded boxes run on the fixture, while the SysUtilText ones run without it.
// Expected messages are mostly fetched by number through GetSysMessage, so they follow the message
// table instead of repeating its wording. Language, customer code and SQL mode live in the shared
// state behind rw(), and a test that changes them affects the calls after it.
class SysUtilTest : public RwFixture {
protected:
    // Replaces the message table by the given rows and reads it again.
    void messages(const std::string &rows)
    {
        // Each row is id, line number, text and second-language text. A failed ASSERT leaves only
        // this helper, and the calling test runs on.
        ASSERT_TRUE(rw().GlobalDb->exec("DELETE FROM T03_SystemMessage_SE; INSERT INTO T03_SystemMessage_SE VALUES " + rows));
        ASSERT_TRUE(mdlAccesDbUtil::OpenSysMessages());
    }
};

TEST_F(SysUtilTest, SysMessageJoinsItsLinesWithinTheBounds)
{
    messages("(15,0,'Z','z'),(16,0,'A','a'),(16,1,'B','b'),(16,2,'C','c'),(17,0,'D','d'),"
             "(18,0,'P','p'),(18,1,'Q','q'),(18,3,'S','s'),(19,0,NULL,'n')");
    rw().CommonMsgText = "Message";
    EXPECT_EQ(GetSysMessage(16), "A\r\nB\r\nC\r\n");
    EXPECT_EQ(GetSysMessage(16, 1, 1, ""), "B");
    // The separator follows each line, the last one included.
    EXPECT_EQ(GetSysMessage(16, 1, 2, " "), "B C ");
    EXPECT_EQ(GetSysMessage(18, 1, 2, "/"), "Q/");
    EXPECT_EQ(GetSysMessage(17), "D\r\n");
    // An id without rows gives the common text, a blank and the number.
    EXPECT_EQ(GetSysMessage(99), "Message 99");
    // A Null text is an empty line.
    EXPECT_EQ(GetSysMessage(19), "\r\n");
    rw().SecondLanguage = true;
    EXPECT_EQ(GetSysMessage(16, 0, 0, ""), "a");
    // The flag is put back first, so that the second-language text below is due to customer code 3
    // alone.
    rw().SecondLanguage = false;
    rw().CustomizeCode = 3;
    EXPECT_EQ(GetSysMessage(16, 2, 2, ""), "c");
}

TEST_F(SysUtilTest, EveryMessageIdOfTheProgramHasItsText)
{
    // An id without text would give the common text, a blank and the number, so with no common
    // text set id 5 would read " 5".
    for (int id : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                   34, 35, 36, 38, 39, 40, 303, 304, 305, 306, 312, 314, 320, 321, 322, 323, 324, 325, 356, 357, 358, 359})
        EXPECT_NE(GetSysMessage(static_cast<int16_t>(id)), " " + std::to_string(id)) << id;
    for (int sub = 0; sub <= 6; ++sub)
        EXPECT_FALSE(GetSysMessage(16, sub, sub, "").empty()) << sub;
}

TEST_F(SysUtilTest, ValidateValueByKind)
{
    // Kind 1 takes digits only, kind 2 a date, kind 3 any text that is not empty, and kind 0 is
    // not checked. Message 10 means empty, 11 not a number, 12 a number in a form not accepted,
    // such as "12.0" or "-5", and 13 not a date. Turning required off does not let an empty value
    // pass: it fails with 11 or 13 instead of 10.
    struct Case {
        long kind;
        RwValue value;
        bool required;
        bool valid;
        int message;
    } cases[] = {
        {1, "12", true, true, 0},      {1, "12.0", true, false, 12}, {1, "-5", true, false, 12},
        {1, "1,000", true, false, 12}, {1, "abc", true, false, 11},  {1, "", true, false, 10},
        {1, std::nullopt, true, false, 10}, {0, "", true, true, 0},   {0, "anything", true, true, 0},
        {3, "", true, false, 10},      {3, "x", true, true, 0},      {2, "2001-03-15", true, true, 0},
        {2, "no date", true, false, 13}, {1, "", false, false, 11},  {2, "", false, false, 13},
    };
    for (const Case &c : cases) {
        ui_.boxes.clear();
        EXPECT_EQ(ValidateValue(c.kind, c.value, c.required), c.valid) << c.kind << " " << rw_text(c.value);
        if (c.message == 0)
            EXPECT_TRUE(ui_.boxes.empty());
        else
            EXPECT_EQ(last_box(), GetSysMessage(static_cast<int16_t>(c.message))) << rw_text(c.value);
    }
    ui_.boxes.clear();
    // The last argument silences the box but leaves the verdict as it is.
    EXPECT_FALSE(ValidateValue(1, "x", true, false));
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SysUtilTest, BoxesAndQuestions)
{
    ShowMsg("t", std::nullopt, "i");
    EXPECT_EQ(ui_.boxes.back().icon, RwIcon::Warning);
    ShowMsg("t", std::nullopt, "I");
    EXPECT_EQ(ui_.boxes.back().icon, RwIcon::Information);
    ShowMsg("t");
    EXPECT_EQ(ui_.boxes.back().icon, RwIcon::Critical);
    EXPECT_EQ(ui_.boxes.back().title, "VeskZUV 5 REPORTS");
    (void)AskYesNo("q", std::nullopt, false);
    EXPECT_TRUE(ui_.last_no_default);
    (void)AskYesNo("q");
    EXPECT_FALSE(ui_.last_no_default);
}

TEST(SysUtilText, TextHelpers)
{
    // Positions count from 1. Without trailing digits the result is one past the end, so "ABC123"
    // and "ABC" both give 4 and the caller must compare with the length.
    EXPECT_EQ(TrailingDigitsStart("ABC123"), 4);
    EXPECT_EQ(TrailingDigitsStart("123"), 1);
    EXPECT_EQ(TrailingDigitsStart("ABC"), 4);
    EXPECT_EQ(TrailingDigitsStart(""), 1);
    EXPECT_EQ(FirstWord("  ITEM /R PL"), "ITEM");
    EXPECT_EQ(FirstWord(""), "");
    // The inserted quotes are not searched again, so one quote becomes exactly two.
    EXPECT_EQ(ReplaceChar("O'Neil", "'", "''"), "O''Neil");
    EXPECT_EQ(ReplaceChar("AB*", "*", "%"), "AB%");
    EXPECT_EQ(ReplaceChar("a b", "", "_"), "a_b");
    EXPECT_EQ(RepeatText("ab", 0), "");
    EXPECT_EQ(RepeatText("ab", -1), "");
    EXPECT_EQ(RepeatText("ab", 3), "ababab");
}

TEST(SysUtilText, PrepareSqlUpperCasesOutsideLiteralsOnlyInUpperCaseMode)
{
    // This test has no fixture, so it resets the shared state before and after itself; otherwise
    // the upper-case mode would carry over.
    rw_reset();
    const std::string sql = "select item_key from item where item_key = 'ab''c'";
    EXPECT_EQ(PrepareSql(sql), sql);
    rw().UpperCaseSql = true;
    // The doubled quote does not expose the rest of the literal: the c after it stays lower case.
    EXPECT_EQ(PrepareSql(sql), "SELECT ITEM_KEY FROM ITEM WHERE ITEM_KEY = 'ab''c'");
    rw_reset();
}

TEST(SysUtilText, FormatQty)
{
    EXPECT_EQ(FormatQty(std::nullopt), "0");
    EXPECT_EQ(FormatQty(std::string("")), "0");
    EXPECT_EQ(FormatQty(std::string("x")), "0");
    EXPECT_EQ(FormatQty(std::string("1234567")), "1234567");
    // Seven digits are still written out, while eight switch to an exponent with two significant
    // digits. Small values do the same: 0.000126 is 1.26E-04 and rounds to 1.3E-04.
    EXPECT_EQ(FormatQty(std::string("12345678")), "1.2E+07");
    EXPECT_EQ(FormatQty(std::string("0.000126")), "1.3E-04");
    EXPECT_EQ(FormatQty(std::string("2.5")), "2.5");
}

TEST(SysUtilText, CenterFormKeepsTheFormOnTheScreen)
{
    // A Rect is left, top, width, height, so the form starts at 100 + (200 - 100) / 2 = 150.
    const Rect owner{100, 100, 200, 200};
    EXPECT_EQ(CenterForm(owner, {0, 0, 100, 100}, 1000, 800).left, 150);
    EXPECT_EQ(CenterForm({0, 0, 100, 100}, {0, 0, 300, 300}, 1000, 800).left, 0);
    const Rect right = CenterForm({900, 0, 100, 100}, {0, 0, 300, 300}, 1000, 800);
    // Centring gives 900 + (100 - 300) / 2 = 800, but a width of 300 would pass the screen edge at
    // 1000, so left is pulled back to 700. The top would be -100 and is raised to 0.
    EXPECT_EQ(right.left, 700);
    EXPECT_EQ(right.top, 0);
    EXPECT_EQ(CenterOnScreen({0, 0, 200, 100}, 1000, 800).top, 350);
}

TEST_F(SysUtilTest, PathExistsNamesWhatIsMissing)
{
    EXPECT_TRUE(PathExists(rw().GlobalDbPath));
    EXPECT_FALSE(PathExists(folder() + "/none.rpt"));
    EXPECT_EQ(last_box(), GetSysMessage(18) + folder() + "/none.rpt");
    // A missing folder gives a different text from a missing file in a folder that exists.
    EXPECT_FALSE(PathExists(folder() + "/nofolder/x.rpt"));
    EXPECT_EQ(last_box(), "File does not exist:" + folder() + "/nofolder/x.rpt");
    // A folder passes only when the second argument is false.
    EXPECT_TRUE(PathExists(folder(), false));
    EXPECT_FALSE(PathExists(folder(), true, false));
}

TEST_F(SysUtilTest, CheckControlKeepsTheUserInAWrongField)
{
    int focused = 0;
    std::string text;
    std::optional<RwCheckedField> pending;
    int16_t kind = 2;
    // With no field pending there is nothing to check, whatever the kind.
    EXPECT_TRUE(mdlCrystalItem::CheckControl(kind, pending));
    pending = RwCheckedField{[&] { return text; }, [&] { ++focused; }};
    EXPECT_FALSE(mdlCrystalItem::CheckControl(kind, pending));
    EXPECT_EQ(last_box(), GetSysMessage(10));
    EXPECT_EQ(focused, 1);
    // A failed check also drops the pending field, so it must be set again before the next one.
    EXPECT_FALSE(pending.has_value());
    text = "2001-03-15";
    pending = RwCheckedField{[&] { return text; }, [&] { ++focused; }};
    EXPECT_TRUE(mdlCrystalItem::CheckControl(kind, pending));
    EXPECT_EQ(focused, 1);
    kind = 1;
    text = "12";
    // The focus callback may be empty here because valid text never calls for it.
    pending = RwCheckedField{[&] { return text; }, nullptr};
    EXPECT_TRUE(mdlCrystalItem::CheckControl(kind, pending));
}

// A date as the system writes it in its short format reads back as that day,
// with the year in the format's digits or in full; run under the locales the
// build makes (a month-first and a day-first one with two-digit years), and
// skipped when the one asked for is not there.
TEST_F(SysUtilTest, ADateInTheSystemsShortFormatReadsBackAsThatDay)
{
    const char *wanted = std::getenv("VPDM_TEST_LOCALE");
    if (wanted != nullptr && QLocale::system().name() != QLatin1String(wanted))
        GTEST_SKIP() << "no locale " << wanted;
    const QLocale system = QLocale::system();
    QString full = system.dateFormat(QLocale::ShortFormat);
    // Widened only when the year is not already in full, since the replacement would also double a
    // "yyyy".
    if (!full.contains(QLatin1String("yyyy")))
        full.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // 4 March shows up a swap of day and month, and 1930 and 2029 lie on either side of the point
    // where two-digit years change century.
    for (const QDate day : {QDate(2026, 3, 4), QDate(2026, 12, 29), QDate(2000, 2, 29), QDate(1930, 1, 1), QDate(2029, 12, 31)}) {
        const long digits = day.year() * 10000L + day.month() * 100L + day.day();
        for (const QString &shown : {system.toString(day, QLocale::ShortFormat), system.toString(day, full)}) {
            long read = 0;
            EXPECT_TRUE(rw_date_digits(shown.toStdString(), &read)) << shown.toStdString();
            EXPECT_EQ(read, digits) << shown.toStdString();
        }
    }
    long read = 0;
    EXPECT_TRUE(rw_date_digits("2026-03-04", &read));
    EXPECT_EQ(read, 20260304L);
    // February has no 31st, so the text is refused instead of rolling over into March.
    EXPECT_FALSE(rw_date_digits("31.02.2026", &read));
}
