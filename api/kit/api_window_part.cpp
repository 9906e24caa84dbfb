// api/kit/api_window_part.cpp - the window part of the API library
// (libvpdmapi_kit.so): opens the window kit with the library's resources
// and hands out the kit's display routines (api/api_window.h).
#include "api/api_window.h"

#include "gui/frm_dialogs.h"
#include "gui/kit/gui_kit.h"
#include "gui/kit/kit_display.h"
#include "platform/kit/kit.h"

namespace {

short open_kit(const char *library, const char *file)
{
    if (GUI_KitOpened() == 1)
        return 1;
    GUI_OpenInterface(library, file);
    if (GUI_KitOpened() != 1)
        return 0;
    GUI_KitInstall();
    GUI_KitInstallPackages();
    return 1;
}

void close_kit()
{
    if (GUI_KitOpened() == 1)
        GUI_CloseInterface();
}

Rc qst_reply(void *frame_id, int *reply, const MessLine *lines, int count)
{
    return DCOM_Uif_DisplayQstReply(static_cast<const char *>(frame_id), reply, lines, count);
}

const ApiWindowPart kPart = {
    kApiWindowVersion,          open_kit,
    close_kit,                  DCOM_Uif_DisplayError,
    DCOM_Uif_DisplayMessErrors, DCOM_Uif_DisplayNotification,
    DCOM_Uif_DisplayQuestion,   qst_reply,
    DCOM_Uif_GetFocus,          DCOM_Uif_MessProj,
    DCOM_Uif_MessProjPause,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const ApiWindowPart *vpdmapi_window_part()
{
    return &kPart;
}
