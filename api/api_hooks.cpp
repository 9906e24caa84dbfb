// api/api_hooks.cpp - the display routines the library exports for its hosts
// (the console set and the GUI set) and the hooks it installs on connect.
//
// The eight hook variables themselves are the core's (core/mess.h); the
// version script exports them by name. The routines below carry the C names
// of the core's and the GUI's routines through assembler labels, so that the
// C++ routines of the shared code keep their own names.
#include "api/api_common.h"

#include "core/console.h"
#include "core/mess.h"

#ifdef VPDMAPI_WITH_KIT
#include "gui/frm_dialogs.h"
#include "gui/kit/gui_kit.h"
#include "gui/kit/kit_display.h"
#include "platform/kit/kit.h"
#endif

namespace {

// Questions of a process without a display: nobody can answer them.
Rc answer_no(const MessLine *, int)
{
    return RC_FAILED;
}

Rc answer_cancel(void *, int *reply, const MessLine *, int)
{
    if (reply != nullptr)
        *reply = MESS_REPLY_CANCEL;
    return RC_OK;
}

bool kit_open()
{
#ifdef VPDMAPI_WITH_KIT
    return GUI_KitOpened() == 1;
#else
    return false;
#endif
}

} // namespace

// The console set.
extern "C" {
__attribute__((visibility("default"))) int api_uif_display_error(const MessLine *lines,
                                                                 int count) asm("uif_display_error");
__attribute__((visibility("default"))) int api_uif_display_err_string(const char *text) asm("uif_display_err_string");
__attribute__((visibility("default"))) int api_uif_display_not(const MessLine *lines, int count) asm("uif_display_not");
__attribute__((visibility("default"))) int api_uif_display_qst(const MessLine *lines, int count) asm("uif_display_qst");
__attribute__((visibility("default"))) int api_uif_display_qst_reply(void *parent, int *reply, const MessLine *lines,
                                                                     int count) asm("uif_display_qst_reply");
__attribute__((visibility("default"))) void api_uif_get_focus() asm("uif_get_focus");
__attribute__((visibility("default"))) int api_uif_mess_proj(const char *text) asm("uif_mess_proj");
__attribute__((visibility("default"))) int api_uif_mess_proj_pause(const char *text) asm("uif_mess_proj_pause");

// The GUI set; without an open kit each falls back to its console routine.
__attribute__((visibility("default"))) int api_gui_display_error(const MessLine *lines,
                                                                 int count) asm("DCOM_Uif_DisplayError");
__attribute__((visibility("default"))) int
api_gui_display_mess_errors(const char *text) asm("DCOM_Uif_DisplayMessErrors");
__attribute__((visibility("default"))) int api_gui_display_notification(const MessLine *lines,
                                                                        int count) asm("DCOM_Uif_DisplayNotification");
__attribute__((visibility("default"))) int api_gui_display_qst_reply(void *parent, int *reply, const MessLine *lines,
                                                                     int count) asm("DCOM_Uif_DisplayQstReply");
__attribute__((visibility("default"))) int api_gui_display_question(const MessLine *lines,
                                                                    int count) asm("DCOM_Uif_DisplayQuestion");
__attribute__((visibility("default"))) void api_gui_get_focus() asm("DCOM_Uif_GetFocus");
__attribute__((visibility("default"))) int api_gui_mess_proj(const char *text) asm("DCOM_Uif_MessProj");
__attribute__((visibility("default"))) int api_gui_mess_proj_pause(const char *text) asm("DCOM_Uif_MessProjPause");
}

int api_uif_display_error(const MessLine *lines, int count)
{
    return rc_number(uif_display_error(lines, count));
}
int api_uif_display_err_string(const char *text)
{
    return rc_number(uif_display_err_string(text));
}
int api_uif_display_not(const MessLine *lines, int count)
{
    return rc_number(uif_display_not(lines, count));
}
int api_uif_display_qst(const MessLine *lines, int count)
{
    return rc_number(uif_display_qst(lines, count));
}
int api_uif_display_qst_reply(void *parent, int *reply, const MessLine *lines, int count)
{
    return rc_number(uif_display_qst_reply(parent, reply, lines, count));
}
void api_uif_get_focus()
{
    uif_get_focus();
}
int api_uif_mess_proj(const char *text)
{
    return rc_number(uif_mess_proj(text));
}
int api_uif_mess_proj_pause(const char *text)
{
    return rc_number(uif_mess_proj_pause(text));
}

int api_gui_display_error(const MessLine *lines, int count)
{
#ifdef VPDMAPI_WITH_KIT
    if (kit_open())
        return rc_number(DCOM_Uif_DisplayError(lines, count));
#endif
    return rc_number(uif_display_error(lines, count));
}
int api_gui_display_mess_errors(const char *text)
{
#ifdef VPDMAPI_WITH_KIT
    if (kit_open())
        return rc_number(DCOM_Uif_DisplayMessErrors(text));
#endif
    return rc_number(uif_display_err_string(text));
}
int api_gui_display_notification(const MessLine *lines, int count)
{
#ifdef VPDMAPI_WITH_KIT
    if (kit_open())
        return rc_number(DCOM_Uif_DisplayNotification(lines, count));
#endif
    return rc_number(uif_display_not(lines, count));
}
int api_gui_display_qst_reply(void *parent, int *reply, const MessLine *lines, int count)
{
#ifdef VPDMAPI_WITH_KIT
    if (kit_open())
        return rc_number(DCOM_Uif_DisplayQstReply(static_cast<const char *>(parent), reply, lines, count));
#endif
    return rc_number(answer_cancel(parent, reply, lines, count));
}
int api_gui_display_question(const MessLine *lines, int count)
{
#ifdef VPDMAPI_WITH_KIT
    if (kit_open())
        return rc_number(DCOM_Uif_DisplayQuestion(lines, count));
#endif
    return rc_number(answer_no(lines, count));
}
void api_gui_get_focus()
{
#ifdef VPDMAPI_WITH_KIT
    if (kit_open())
        DCOM_Uif_GetFocus();
#endif
}
int api_gui_mess_proj(const char *text)
{
#ifdef VPDMAPI_WITH_KIT
    if (kit_open())
        return rc_number(DCOM_Uif_MessProj(text));
#endif
    return rc_number(uif_mess_proj(text));
}
int api_gui_mess_proj_pause(const char *text)
{
#ifdef VPDMAPI_WITH_KIT
    if (kit_open())
        return rc_number(DCOM_Uif_MessProjPause(text));
#endif
    return rc_number(uif_mess_proj_pause(text));
}

namespace api {

void install_default_hooks()
{
    if (display_error_int != nullptr)
        return; // the host has set its own
#ifdef VPDMAPI_WITH_KIT
    if (!headless()) {
        GUI_OpenInterface("Zez_OVI", "zezOVI.dat");
        if (GUI_KitOpened() == 1) {
            GUI_KitInstall();
            GUI_KitInstallPackages();
            DCOM_Uif_SetDisplayHooks();
            return;
        }
    }
#endif
    // No display: never create the GUI application. Messages go to the
    // console (and are collected anyway); questions answer cancel.
    uif_set_console_display();
    display_qst_int = answer_no;
    display_qst_reply_int1 = answer_cancel;
}

void clear_hooks()
{
    display_error_int = nullptr;
    display_err_string = nullptr;
    display_not_int = nullptr;
    display_qst_int = nullptr;
    display_qst_reply_int1 = nullptr;
    get_focus_int = nullptr;
    mess_proj = nullptr;
    mess_proj_pause = nullptr;
}

} // namespace api
