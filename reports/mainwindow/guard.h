// reports/mainwindow/guard.h - the boundary of every event handler of the
// main window and its dialogs: an error that leaves the handler is shown as
// the standard error text ("Error: " + number + " , " + description) and
// the window goes on; nothing ends the program.
#pragma once

#include <functional>

namespace mdlFormUtil {
// Runs the handler; true when it ended without an error.
bool Guarded(const std::function<void()> &handler);
} // namespace mdlFormUtil
