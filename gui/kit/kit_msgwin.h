// gui/kit/kit_msgwin.h - the message window in which the desktop
// programs show a reported message, and the database-name prompt.
//
// Message lines are records of 80 characters, each a terminated text (the
// message reporter's layout). "USER_MESSAGE" opens the part meant for the
// user, "SYSTEM_MESSAGE" the technical part (markers compare ignoring case
// and trailing blanks and are never shown). The window's kind follows the
// first message code: E or S an error window, W a warning window, anything
// else the plain message window. The user part is listed; the technical
// part waits behind the details button, which hands it to the error-string
// display hook.
//
// The database-name prompt keeps the last accepted name for the process;
// names are cut to GUI_DBNAME_MAX bytes (never inside a character).
#pragma once

#include "core/mess.h"

#include <string>
#include <vector>

class QDialog;

// The window a message goes to, and the lines of its two parts.
struct GuiMsgLayout {
    std::string window;              // "WIN_2:ERROR", "WIN_2:WARNING", "WIN_2:MESSAGE"
    std::vector<std::string> user;   // shown in the message list
    std::vector<std::string> system; // behind the details button
};
GuiMsgLayout GUI_Msg_Layout(const MessLine *lines, int count);

// Shows the lines in a modal message window; returns when it is closed.
void GUI_Msg_Show(const MessLine *lines, int count);

// Shows the database-name prompt modally; returns a new copy (malloc) of the
// name buffer, also stored in *out when out is given; the caller frees it.
constexpr std::size_t GUI_DBNAME_MAX = 255;
char *GUI_AskDBName(char **out);

// The message window or prompt being shown (tests answer it), or null.
QDialog *GUI_Msg_ActiveWindow();
