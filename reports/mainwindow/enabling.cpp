// reports/mainwindow/enabling.cpp - the main window's command enabling.
#include "reports/mainwindow/enabling.h"

#include "reports/mainwindow/layout.h"

#include <algorithm>
#include <cctype>

namespace mdlFormUtil {

bool IsSetupOwner(const std::string &user_name)
{
    static const std::string owner = "QUOREL";
    return user_name.size() == owner.size() &&
           std::equal(user_name.begin(), user_name.end(), owner.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

void EnableCommands(RwPanelView &view, const std::string &user_name)
{
    const bool general = view.value("tabMenu") == 0;
    const bool owner = IsSetupOwner(user_name);
    view.set_enabled("frmSetupDetails", 0, owner);
    // The menu entries run the same save and undo as the buttons: on the
    // general tab neither may rewrite the setup that every user shares.
    const bool setup = owner || !general;
    for (const char *command : {"cmdSave", "cmdCancel", "mnuSave", "mnuUndo"})
        view.set_enabled(command, 0, setup);
    for (int i = 0; i < 3; ++i)
        view.set_enabled("cmdPrint", i, !general);
    for (const char *menu : {"mnuPrint", "mnuPreview", "mnuExport"})
        view.set_enabled(menu, 0, !general);
    ShowDetailFrames(view);
    view.process_events();
}

} // namespace mdlFormUtil
