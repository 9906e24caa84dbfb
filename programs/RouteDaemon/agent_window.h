// agent_window.h - the workflow agent's window: minimised, disabled, with a
// timer whose every tick runs the agent's tick (the router's cycle when work
// waits). Closing the window ends the agent's run; nothing else does (a peer
// instance closing is no reason to stop).
#pragma once

#include "core/result.h"

#include <functional>
#include <string>

// The title: the label's text ("Workflow Agent" when empty, at most 69
// characters), " - ", the database, and "(LTB)" in local-table mode.
[[nodiscard]] std::string agent_window_title(const std::string &label, const std::string &database, bool ltb);

// Shows the window and runs until it is closed; tick runs every seconds
// (the first tick one period after the start). Needs a QApplication. 1.
[[nodiscard]] Rc agent_window_run(const std::string &title, int seconds, const std::function<void()> &tick);
