// agent_window_guitest.cpp - the agent's window: its title, a tick per
// period, and closing it ends the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "programs/RouteDaemon/agent_window.h"
#include "core/result.h"

namespace {

TEST(AgentWindow, TicksUntilItIsClosed)
{
    EXPECT_EQ(agent_window_title("", "ZUV", true), "Workflow Agent - ZUV(LTB)");
    EXPECT_EQ(agent_window_title(std::string(80, 'x'), "ZUV", false), std::string(69, 'x') + " - ZUV");

    int argc = 1;
    char name[] = "agent";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    int ticks = 0;
    bool minimised = false, disabled = false;
    // After three ticks the window is closed as a user closes it.
    const Rc rc = agent_window_run("Workflow Agent - T", 1, [&] {
        if (++ticks == 3) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "WorkflowAgent") {
                    minimised = w->isMinimized();
                    disabled = !w->isEnabled();
                    QTimer::singleShot(0, w, [w] { w->close(); });
                }
        }
    });
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(ticks, 3); // no tick after the close
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(disabled);
}

} // namespace
