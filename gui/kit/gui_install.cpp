// gui/kit/gui_install.cpp - plugging the kit into the frames at start-up.
#include "gui/kit/gui_kit_qt.h"

#include "core/result.h"
#include "gui/frm_kit.h"
#include "platform/kit/kit.h"
#include "gui/kit/kit_display.h"
#include "gui/kit/kit_tree.h"

namespace {

[[nodiscard]] Rc panel_set_fld_value(void *panel, FrmField *field, const void *value)
{
    return GUI_Panel_SetFldValue(panel, field, value);
}

[[nodiscard]] Rc panel_clr_fld_value(void *, FrmField *field)
{
    if (!field || !field->data_widget)
        return RC_FAILED;
    GUI_Panel_ClrFldValue(field);
    return RC_OK;
}

[[nodiscard]] Rc panel_clear(void *panel)
{
    GUI_Panel_Clear(panel);
    return RC_OK;
}

[[nodiscard]] Rc panel_load_entity(void *panel, Entity *)
{
    return GUI_Panel_LoadEntity(panel);
}

[[nodiscard]] Rc panel_set_title_value(void *panel, short position, const char *text)
{
    FrmObject *object = GUI_Panel_GetObject(panel);
    if (!object) {
        // The fields of an empty panel live in the window.
        GuiWinClientData *win = panel ? kit_window_cd(qo(panel)) : nullptr;
        for (short i = 0; win && i < win->frame->object_count && !object; ++i)
            if (win->frame->objects[i].kind == FRM_KIND_EMPTY_PANEL && win->frame->objects[i].widget == panel)
                object = &win->frame->objects[i];
    }
    if (!object || position < 1 || position > object->field_count)
        return RC_FAILED;
    FrmField *field = &object->fields[position - 1];
    void *target = field->kind == FRM_FLD_TITLE ? field->data_widget : field->title_widget;
    return GUI_Tit_ShowValue(target, text, field->data_language);
}

[[nodiscard]] Rc fld_gain_focus(void *, FrmField *field)
{
    return GUI_FldGainFocus(field, field ? field->owner : nullptr);
}

void *wgt_client_data(void *widget)
{
    QObject *object = qo(widget);
    switch (kit_client_data_kind(object)) {
    case KIT_CD_FIELD:
        return kit_field_cd(object);
    case KIT_CD_WINDOW:
        return kit_window_cd(object);
    case KIT_CD_OBJECT:
        return kit_object_pair(object) ? kit_client_data(object) : nullptr;
    default:
        return kit_client_data(object);
    }
}

// The records of a frame go while its window still exists (the frame was
// freed by the runtime, not through its window's end): the window is cut off
// first and ended.
void frame_freeing(FrmFrame *frame)
{
    KitWindow *window = kit_window(frame->window);
    GUI_Frm_DetachRes(frame);
    kit_forget_widgets(frame);
    if (window && !window->dying)
        kit_end_window(window);
}

void set_fld_unc_edit(FrmField *field, int32_t access)
{
    GUI_SetFldUncEdit(field, access);
}

} // namespace

void GUI_KitInstall()
{
    GUI_OpenInterface("Zez_OVI", "zezOVI.dat");
    if (GUI_KitOpened() != 1)
        return; // no display: the frames run without windows
    FrmKitHooks &k = frm_kit();
    k.panel_set_fld_value = panel_set_fld_value;
    k.panel_clr_fld_value = panel_clr_fld_value;
    k.panel_clear = panel_clear;
    k.panel_load_entity = panel_load_entity;
    k.panel_show_fld = GUI_Panel_ShowFld;
    k.panel_set_title_value = panel_set_title_value;
    k.fld_gain_focus = fld_gain_focus;
    k.fld_icon_refresh = GUI_FLd_Icon_Refresh;
    k.menu_popup_open = GUI_Menu_PopupOpen;
    k.wgt_client_data = wgt_client_data;
    k.frame_ld_set = PRL_FrameLdSet;
    k.frm_modal_process = GUI_Frm_ModalProcess;
    k.frm_modal_return = GUI_Frm_ModalReturn;
    k.frm_in_modal_run = GUI_Frm_InModalRun;
    k.frm_show = GUI_Frm_Show;
    k.frm_terminate = GUI_Frm_Terminate;
    k.frm_detach_res = GUI_Frm_DetachRes;
    k.frame_freeing = frame_freeing;
    k.frame_ending = kit_frame_is_ending;
    k.event_update = GUI_EventUpdate;
    k.set_fld_visibility = GUI_SetFldVisibility;
    k.set_fld_unc_edit = set_fld_unc_edit;
    k.replace_frame = GUI_ReplaceFrame;
    k.brow_parent_list = GUI_Brow_ParentList;

    FrmNfyArray &n = frm_nfy_defaults();
    n.entry[FRM_NFY_WIN] = GUI_Win_Nfy;
    n.entry[FRM_NFY_TIT] = GUI_Tit_Nfy;
    n.entry[FRM_NFY_TBUT] = GUI_TBut_Nfy;
    n.entry[FRM_NFY_IAREA] = GUI_IArea_Nfy;
    n.entry[FRM_NFY_IBUT] = GUI_IBut_Nfy;
    n.entry[FRM_NFY_TED] = GUI_TEd_Nfy;
    n.entry[FRM_NFY_MBAR] = GUI_MBar_Nfy;
    n.entry[FRM_NFY_MENU] = GUI_Menu_Nfy;
    n.entry[FRM_NFY_MBAR_CHOSEN] = GUI_MBar_ChosenNfy;
    n.entry[FRM_NFY_CHECK] = GUI_CheckBut_Nfy;
    n.entry[FRM_NFY_RBUT] = GUI_RBut_Nfy;
    n.entry[FRM_NFY_CBOX] = GUI_CBox_Nfy;
    n.entry[FRM_NFY_SLIDER] = GUI_SliderNfy;
    // List boxes, tree browsers, printing and the dialogs' hooks.
    GUI_KitInstallPackages();
}

void GUI_KitUninstall()
{
    // Windows still open are cut off their frames and end; the frames stay
    // (without windows) for their owners to free.
    for (FrmFrame *frame : kit_frames_alive())
        frame_freeing(frame);
    GUI_KitSettle();
    frm_kit() = FrmKitHooks{};
    frm_nfy_defaults() = FrmNfyArray{};
}
