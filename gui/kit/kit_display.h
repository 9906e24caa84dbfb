// gui/kit/kit_display.h - the GUI display set of the message hooks, the
// stop panel of long selects, and the installation of the widget packages
// (list boxes, tree browser, printing, dialogs) into the kit.
//
// Display set: an error goes to the modal message window, a notification to
// the on-line notification frame, a question to a question frame whose answer
// is the hook's result, a message text to the frame "MESS_ERRORS", a message
// for later into the message buffer (or the message window when it cannot be
// buffered). The desktop programs set it at start-up; the API library on
// connect when no error hook is set, and clears it on disconnect.
//
// Stop panel ("STOP_OPER_FRAME", object "DISP_QRY_STTS" with fields "TITLE"
// and "SLIDER"): opened by a long select through the query layer's hooks;
// while it is open only its own window's user events are processed (between
// fetched rows), so its stop button, which runs "StopOperation", is the only
// thing the user can do; the flag it sets stops the select at the next row.
#pragma once

#include "core/mess.h"
#include "core/result.h"

Rc DCOM_Uif_DisplayError(const MessLine *lines, int count);
Rc DCOM_Uif_DisplayMessErrorsHook(const char *text);
Rc DCOM_Uif_DisplayQuestionHook(const MessLine *lines, int count);
Rc DCOM_Uif_DisplayQstReplyHook(void *frame_id, int *reply, const MessLine *lines, int count);
Rc DCOM_Uif_DisplayNotificationHook(const MessLine *lines, int count);
Rc DCOM_Uif_MessProj(const char *text);
Rc DCOM_Uif_MessProjPause(const char *text);
void DCOM_Uif_GetFocus();

void DCOM_Uif_SetDisplayHooks();
void DCOM_Uif_ClearDisplayHooks();

[[nodiscard]] Rc DCOM_Uif_InitStopQuery(const char *title_key);
[[nodiscard]] Rc DCOM_Uif_DispQuery(short percent);
[[nodiscard]] Rc DCOM_Uif_CloseStopQuery();
void SetStopQuery(short flag);
[[nodiscard]] short GetStopQuery();

// Fills the kit hooks and builders of the widget packages and registers
// their built-in methods ("SortByField", "StopOperation"); GUI_KitInstall
// calls it.
void GUI_KitInstallPackages();
