// kit_numbers_guitest.cpp - the toolkit sets the C library's locale from the
// environment as it starts; the numbers the system writes and reads through
// the C library (values, statement texts, files) keep their one form, while
// the toolkit still shows the user's own.
#include "core/strutil.h"
#include "platform/kit/tests/kit_app.h"
#include "testsupport/kit/kit_driver.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <string>

TEST(KitNumbers, OpeningTheKitLeavesTheCLibrarysNumbersInTheirOneForm)
{
    const KitDriver kit; // the kit opened on the toolkit's application
    const char *wanted = std::getenv("VPDM_TEST_LOCALE");
    if (wanted != nullptr && QLocale::system().name() != QLatin1String(wanted))
        GTEST_SKIP() << "no locale " << wanted;
    char text[16] = {};
    real_to_text(text, 1.5);
    EXPECT_STREQ(text, "1.5000");
    char printed[32] = {};
    std::snprintf(printed, sizeof printed, "%g", 2.25);
    EXPECT_STREQ(printed, "2.25");
    char *end = nullptr;
    EXPECT_EQ(std::strtod("2.25", &end), 2.25);
    EXPECT_EQ(*end, '\0');
    if (wanted != nullptr && std::string(wanted) == "de_DE") {
        EXPECT_EQ(QLocale::system().toString(2.25), QStringLiteral("2,25"));
    }
}
