// kit_driver_modal_guitest.cpp - a message box that no test step answers
// (an SQL error inside a method, say) fails the test at once with its text
// and is closed, instead of holding the test until its time-out.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "core/mess.h"
#include "gui/kit/kit_msgwin.h"
#include "testsupport/kit/kit_driver.h"

namespace {

TEST(KitDriverModal, AnUnansweredMessageBoxFailsTheTestAtOnce)
{
    KitDriver ui;
    MessLine lines[1];
    std::snprintf(lines[0], sizeof lines[0], "%s", "Table NO_SUCH_TABLE does not exist");
    QElapsedTimer clock;
    clock.start();
    EXPECT_NONFATAL_FAILURE(GUI_Msg_Show(lines, 1), "NO_SUCH_TABLE does not exist");
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
