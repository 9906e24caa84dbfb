// reports/mainwindow/enabling.h - mdlFormUtil::EnableCommands: which of the
// main window's commands the tab that has just become current allows.
#pragma once

#include "reports/panel_view.h"

#include <string>

namespace mdlFormUtil {

// The one user who may change the general setup (case ignored, no trimming).
bool IsSetupOwner(const std::string &user_name);
// Save, Undo (buttons and menu entries), the setup details frame and the
// print commands for the current tab of tabMenu; then the detail frames.
void EnableCommands(RwPanelView &view, const std::string &user_name);

} // namespace mdlFormUtil
