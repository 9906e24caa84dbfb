// gui/kit/kit_display.cpp - the GUI display set, the stop panel, and the
// installation of the widget packages.
#include "gui/kit/kit_display.h"

#include "core/result.h"
#include "platform/kit/kit.h"
#include "gui/kit/kit_graph.h"
#include "gui/kit/kit_lbox.h"
#include "gui/kit/kit_print_meth.h"
#include "gui/kit/kit_msgwin.h"
#include "gui/kit/kit_resframe.h"
#include "gui/kit/kit_tree.h"
#include "gui/kit/kit_widgets.h"

#include "core/mess.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/kit/gui_kit.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_table.h"
#include "meta/from_gui.h"

#include <cstring>
#include <string>

namespace {

// Set only once the panel is up and running; every other path leaves it null.
FrmFrame *g_stop_panel = nullptr;
// Once set, the flag stays until a panel is opened or closed or SetStopQuery changes it, so
// reading it does not use it up.
short g_stop_flag = 0;

bool stop_panel_open()
{
    return frm_frame_open(g_stop_panel);
}

// Only raises the flag; it neither closes the panel nor interrupts anything itself. Whoever runs
// the operation has to poll GetStopQuery.
[[nodiscard]] Rc stop_operation(MethCtx *, uint16_t)
{
    SetStopQuery(1);
    return RC_OK;
}

[[nodiscard]] Rc lbox_after_init(FrmFrame *frame, FrmObject *object)
{
    // The list is loaded only after its set-up succeeded; otherwise the set-up's own error is
    // returned.
    const Rc rc = GUI_LBox_AfterInitSet(frame, object);
    return rc == RC_OK ? GUI_LBox_LoadArray(object->widget, nullptr) : rc;
}

} // namespace

// ---- display set -------------------------------------------------------------------

Rc DCOM_Uif_DisplayError(const MessLine *lines, int count)
{
    GUI_Msg_Show(lines, count);
    return RC_OK;
}

Rc DCOM_Uif_DisplayMessErrorsHook(const char *text)
{
    return DCOM_Uif_DisplayMessErrors(text);
}

Rc DCOM_Uif_DisplayQuestionHook(const MessLine *lines, int count)
{
    return DCOM_Uif_DisplayQuestion(lines, count);
}

Rc DCOM_Uif_DisplayQstReplyHook(void *frame_id, int *reply, const MessLine *lines, int count)
{
    // The hook's signature carries the frame's name as an untyped pointer, so callers must pass a
    // C string here.
    return DCOM_Uif_DisplayQstReply(static_cast<const char *>(frame_id), reply, lines, count);
}

Rc DCOM_Uif_DisplayNotificationHook(const MessLine *lines, int count)
{
    return DCOM_Uif_DisplayNotification(lines, count);
}

Rc DCOM_Uif_MessProj(const char *)
{
    // The text is ignored and success reported, so that the hook can be installed without showing
    // anything.
    return RC_OK;
}

Rc DCOM_Uif_MessProjPause(const char *text)
{
    const std::string t = text != nullptr ? text : "";
    // Rounds up to whole lines: a text one character longer than MESS_LINE_LEN needs 2, while a
    // null or empty text gives 0.
    const int count = static_cast<int>((t.size() + MESS_LINE_LEN - 1) / MESS_LINE_LEN);
    std::string block(static_cast<std::size_t>(count) * MESS_LINE_LEN, '\0');
    for (int i = 0; i < count; ++i)
        std::memcpy(&block[static_cast<std::size_t>(i) * MESS_LINE_LEN],
                    t.data() + static_cast<std::size_t>(i) * MESS_LINE_LEN,
                    std::min<std::size_t>(MESS_LINE_LEN - 1, t.size() - static_cast<std::size_t>(i) * MESS_LINE_LEN));
    const auto *lines = reinterpret_cast<const MessLine *>(block.data());
    // The buffer is tried first, and the message window is used only when it refuses the lines.
    // The lines point into the local block, which lives until this function returns.
    if (MESS_PutMessageToBuffer(lines, count) == RC_OK)
        return MESS_DisplayBuffer();
    return DCOM_Uif_DisplayError(lines, count);
}

void DCOM_Uif_GetFocus()
{
    // Does nothing when there is no on-line frame or it has no window.
    if (FrmFrame *online = DCOM_Uif_OnLineFrame(); online != nullptr && online->window != nullptr)
        GUI_Win_ShowPrevious(online->window);
}

namespace {

// The message layer's display hooks: the windows' own, or none.
void set_display_hooks(bool windows)
{
    // All eight hooks change together, so the message layer never has a mix of window hooks and
    // empty ones.
    display_error_int = windows ? DCOM_Uif_DisplayError : nullptr;
    display_err_string = windows ? DCOM_Uif_DisplayMessErrorsHook : nullptr;
    display_qst_int = windows ? DCOM_Uif_DisplayQuestionHook : nullptr;
    display_qst_reply_int1 = windows ? DCOM_Uif_DisplayQstReplyHook : nullptr;
    display_not_int = windows ? DCOM_Uif_DisplayNotificationHook : nullptr;
    mess_proj = windows ? DCOM_Uif_MessProj : nullptr;
    mess_proj_pause = windows ? DCOM_Uif_MessProjPause : nullptr;
    get_focus_int = windows ? DCOM_Uif_GetFocus : nullptr;
}

} // namespace

void DCOM_Uif_SetDisplayHooks()
{
    set_display_hooks(true);
}

void DCOM_Uif_ClearDisplayHooks()
{
    set_display_hooks(false);
}

// ---- stop panel ---------------------------------------------------------------------

Rc DCOM_Uif_InitStopQuery(const char *title_key)
{
    // State is reset before anything can fail, so after a failed opening no panel counts as open
    // and no old stop request remains.
    g_stop_panel = nullptr;
    g_stop_flag = 0;
    FrmFrame *frame = FRM_Frm_ReadDB("STOP_OPER_FRAME", nullptr, 1, FRM_GetRootFrame(), nullptr, nullptr, 1);
    if (frame == nullptr)
        return RC_FAILED;
    FrmLookupQuiet quiet;
    // The status object is optional: without it the panel still opens, just without a title.
    if (FrmObject *status = FRM_GetObjByID("DISP_QRY_STTS", frame)) {
        char text[81] = "";
        std::string title = title_key != nullptr ? title_key : "";
        // The key itself is the fallback title. It is replaced only when the dictionary returns a
        // non-empty text other than "--NF--"; a null key gives an empty title.
        if (title_key != nullptr && DICT_GetAccess(title_key, text, sizeof text, 0) == RC_OK && text[0] != '\0' &&
            std::strcmp(text, "--NF--") != 0)
            title = text;
        frm_show_value("TITLE", status, title.c_str(), 0);
    }
    short reply = 0;
    if (FRM_Frm_Processing(frame, &reply, 1, 1) != RC_OK)
        return RC_FAILED;
    // Stored only now, so DCOM_Uif_DispQuery refuses to work on a panel whose processing failed to
    // start.
    g_stop_panel = frame;
    return RC_OK;
}

Rc DCOM_Uif_DispQuery(short percent)
{
    if (!stop_panel_open())
        return RC_FAILED;
    // A value outside 0 to 100, such as -1, leaves the slider as it is but still lets the events
    // below be processed.
    if (percent >= 0 && percent <= 100) {
        FrmLookupQuiet quiet;
        if (FrmObject *status = FRM_GetObjByID("DISP_QRY_STTS", g_stop_panel)) {
            frm_show_value("SLIDER", status, &percent, 0);
            frm_refresh_shown(status);
        }
    }
    // A click on the stop button is handled during this call, so the flag can be set by the time
    // it returns. A long operation must therefore call this regularly to be stoppable.
    if (g_stop_panel->window != nullptr)
        GUI_Win_ProcessUserEvents(g_stop_panel->window);
    return RC_OK;
}

Rc DCOM_Uif_CloseStopQuery()
{
    // The window is ended only if the panel is still open, but the state is cleared in any case,
    // so a second call does no harm and also returns RC_OK.
    if (stop_panel_open())
        frm_end_window(g_stop_panel);
    g_stop_panel = nullptr;
    g_stop_flag = 0;
    return RC_OK;
}

void SetStopQuery(short flag)
{
    g_stop_flag = flag;
}

short GetStopQuery()
{
    return g_stop_flag;
}

// ---- packages --------------------------------------------------------------------------

void GUI_KitInstallPackages()
{
    // This is a reference to the shared hook table, so the assignments below take effect at once
    // for everyone who calls frm_kit().
    FrmKitHooks &k = frm_kit();
    GUI_LBox_InstallHooks(k);
    k.frame_gone = DCOM_Uif_FrameGone;
    k.cbox_load = GUI_CBoxLoad;
    k.file_win_load = GUI_FileWinLoadHook;
    k.fix_frame_ld_set = GUI_FixFrameLdSetHook;
    GUI_Brow_InstallHooks(k);
    // Tables use the local wrapper as their second step, so that a new list is also loaded;
    // browsers use their package's function directly.
    GUI_KitRegisterObjectBuilder(FRM_KIND_TABLE, GuiObjectBuilder{GUI_LBox_BeforeInitSet, lbox_after_init});
    GUI_KitRegisterBrowserBuilder(GuiObjectBuilder{GUI_Brow_BeforeInitSet, GUI_Brow_AfterInitSet});
    GUI_Graph_InstallPackage();
    GUI_KitRegisterFroResolver(GUI_LBox_GetObject);
    GUI_KitRegisterBrowserSync(GUI_Brow_SyncCursor);
    GUI_LBox_RegisterMethods();
    GUI_Print_RegisterMethods();
    // The panel's stop button finds its action by this name, so the two must stay the same.
    meth_register("StopOperation", stop_operation);
    // The query layer reaches the panel only through these five pointers and needs no link to the
    // GUI code.
    dqur_stop_panel.open = DCOM_Uif_InitStopQuery;
    dqur_stop_panel.show = DCOM_Uif_DispQuery;
    dqur_stop_panel.close = DCOM_Uif_CloseStopQuery;
    dqur_stop_panel.set_stop = SetStopQuery;
    dqur_stop_panel.get_stop = GetStopQuery;
}
