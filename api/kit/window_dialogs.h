// api/kit/window_dialogs.h - the windows of the API library's window part:
// questions, the message text window and the notification window, small Qt
// dialogs made from the lines and texts they are handed (the message window
// of a reported message is the kit's, gui/kit/kit_msgwin.h).
//
// Each window and its widgets carry the names of the frames and objects the
// desktop programs show the same thing in, so that a test finds them:
//   "GENERIC_QUESTION_FRM"      list "QUESTION_LBOX", buttons "OK", "CANCEL"
//   the question frame id       list "QUESTION_LBOX", one button a reply
//   (default "YES_NO_CANCEL_QUESTION_FRM")  ("YES", "ALL", "NO", "CANCEL",
//                               "CONTINUE")
//   "MESS_ERRORS"               text "ERR_DSCR", button "OK"
//   "GENERIC_NOTIFICATION_FRM"  list "NOTIFIC_LBOX" (stays open beside the work)
// Closing a modal window (Escape, its close box) confirms nothing.
#pragma once

#include "api/api_window.h"

namespace apiwin {

int ask(const ApiWindowLine *lines, int count);
int ask_reply(const char *frame_id, int *reply, const ApiWindowLine *lines, int count);
void show_text(const char *text);
int notify(const ApiWindowLine *lines, int count);
void focus();
// Ends the notification window (the part is closed).
void close_windows();

} // namespace apiwin
