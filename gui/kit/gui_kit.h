// gui/kit/gui_kit.h - the kit layer of the frames: frame windows built from
// frame records, panel values, menus, window operations on frames and the
// notify handlers that bring widget events back to the frame's event rows.
//
// Built into vpdm_kit (Qt), never into the shared code base. GUI_KitInstall
// opens the kit and fills the frames' kit hooks (gui/frm_kit.h) and the notify
// template (gui/frm_nfy.h); before it (and in programs without a display)
// every hook is empty and the frame runtime runs without windows.
//
// Widgets are opaque handles; client data as in gui/frm_dispatch.h. Every
// handler takes its frame from the widget's client data and does nothing when
// the frame is no longer alive (kit_frame_alive): a frame is alive from the
// building of its window until its records are cut off its widgets.
//
// Extension: a widget package (list boxes, tree browsers, route maps) adds
// builders for its frame-object kind (GUI_KitRegisterObjectBuilder) and its
// handlers to the notify template; the window builder calls them in its two
// passes.
//
// Messages in the area "Frames_Control" (widget-class checks: empty area).
#pragma once

#include "core/result.h"
#include "gui/frame.h"
#include "gui/frm_dispatch.h"
#include "gui/frm_nfy.h"

#include <cstdint>

struct Entity;

// Opens the kit with the program's resource library and fills the hooks;
// without a display the kit stays closed and the hooks empty.
void GUI_KitInstall();
// Ends every frame window (the frames stay, without windows) and empties the
// hooks again (the frames run without windows).
void GUI_KitUninstall();
// 1 when the frame's records are still reachable from its widgets.
[[nodiscard]] short kit_frame_alive(const FrmFrame *frame);
// Frames with a window, alive.
long kit_live_frames();

// Builders of a frame-object kind, called in the two passes of the window
// builder; null entries are skipped. The first pass runs before the window is
// initialised, the second after.
struct GuiObjectBuilder {
    Rc (*before_init)(FrmFrame *frame, FrmObject *object);
    Rc (*after_init)(FrmFrame *frame, FrmObject *object);
};
void GUI_KitRegisterObjectBuilder(FrmObjKind object_kind, GuiObjectBuilder builder);
// Builders of the tree browser and route-map panels found inside kinds 8 and 9.
void GUI_KitRegisterBrowserBuilder(GuiObjectBuilder builder);
void GUI_KitRegisterGraphBuilder(GuiObjectBuilder builder);
// The list box's own way from its widget to its frame object (its client
// data is its own record), asked first by GUI_GetFroByHandle.
void GUI_KitRegisterFroResolver(FrmObject *(*resolver)(void *widget));
// Moves a tree browser's cursor to its selected node before a menu command
// (called with the window) or an icon-button click (with the button's panel)
// runs; the browser package registers it.
void GUI_KitRegisterBrowserSync(void (*sync)(void *window_or_panel));
void kit_browser_sync(void *window_or_panel);
constexpr const char *GUI_BROWSER_PATH = "browser.WIN_1:BROWSER.GEN_PNL_4:BROWS_PANEL.BROWS1";
constexpr const char *GUI_GRAPH_PATH = "graph.WIN_1:FC_MAP.GEN_PNL_4:GRAPH_PANEL.SPANEL1:SPANEL1";

// ---- binding: client data, look-ups, panel values --------------------------
GuiWgtClientData *GUI_GetFldByHandle(void *widget);
FrmObject *GUI_GetFroByHandle(void *widget);
FrmObject *GUI_Panel_GetObject(void *panel);
Entity *GUI_Panel_GetEntity(void *panel);
[[nodiscard]] short GUI_IsDrawFuncIcon(const FrmField *field, FrmObjKind object_kind);
[[nodiscard]] Rc GUI_FLd_Icon_Refresh(FrmField *field, const char *icon);
Rc GUI_HELP_Command(void *window);
void GUI_Panel_Clear(void *panel);
void GUI_Panel_ClrFldValue(FrmField *field);
Rc GUI_TEd_ShowValue(void *edit, const char *text, int32_t language);
Rc GUI_Tit_ShowValue(void *title, const char *text, int32_t language);
Rc GUI_Panel_SetTitleValue(Entity *entity, FrmField *field, short index);
Rc GUI_Panel_SetDataCBoxField(Entity *entity, FrmField *field, FrmFrame *frame, short index);
[[nodiscard]] Rc GUI_Panel_SetFldValue(void *panel, FrmField *field, const void *value);
Rc GUI_CheckButSetSel(Entity *entity, FrmField *field, short index);
Rc GUI_SliderSet(Entity *entity, FrmField *field, short index);
Rc GUI_RButSetSel(Entity *entity, FrmField *field, short index);
[[nodiscard]] Rc GUI_Panel_LoadEntity(void *panel);
[[nodiscard]] Rc GUI_Panel_RefreshTitles(void *panel);
[[nodiscard]] Rc GUI_Panel_ShowFld(void *panel, FrmField *field);

// ---- building windows ------------------------------------------------------
[[nodiscard]] Rc PRL_FrameLdSet(FrmFrame *frame);
[[nodiscard]] Rc GUI_FrameLdSet(FrmFrame *frame);
void *GUI_WinLdSet(FrmFrame *frame);
void GUI_WinLdSetAfterInit(void *window, FrmFrame *frame);
void GUI_Set_Parent(FrmFrame *frame);
void *GUI_GetParentWgt(FrmFrame *frame, const char *parent_templ_id);
[[nodiscard]] Rc GUI_PanelLdSet(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc GUI_PanelFldLdSet(FrmFrame *frame, FrmObject *object);
Rc GUI_SPanelFldLocate(FrmObject *object);
[[nodiscard]] Rc GUI_FPanlFld_LdSet(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc GUI_TBarFld_LdSet(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc GUI_RButLdSet(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc GUI_RButLdSetHor(FrmFrame *frame, FrmObject *object);
void PRL_SpanlScale(void *panel);
Rc GUI_SPanel_SetExt(FrmObject *object);
[[nodiscard]] Rc GUI_TitLdSet(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_TButLdSet(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_IButLdSet(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_TEdLdSet(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_IAreaLdSet(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_CheckButLdSet(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_CBoxLdSet(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_MTEdLdSet(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_SliderLdSet(FrmField *field, FrmObject *object, FrmFrame *frame);
void GUI_FldComSet(void *widget, GuiNfyHandler handler, FrmField *field, FrmObject *object, FrmFrame *frame);
void GUI_ObjComSet(GuiNfyHandler handler, FrmObject *object, FrmFrame *frame);
void GUI_SetFldVisibility(FrmField *field);
void GUI_SetFldUncEdit(FrmField *field, int32_t access);
// Hidden entry (kit_hidden.cpp): whether a field takes a password (a
// single-line text field of the attribute PASSWORD), and the switch of a
// single-line text field's display between hidden (on 1) and shown (0).
bool GUI_IsHiddenEntry(const FrmField *field);
Rc GUI_TEd_SetHiddenEntry(FrmField *field, short on);
[[nodiscard]] short GUI_SliderNfy(void *widget, int code, void *detail);
// Fields laid out from their texts (gui_dynfld.cpp): a data panel's fields
// in rows, each with a title area and a text edit sized from its texts (and
// its function icon); the sizing of one field; disabling a field's data
// widget; the field of a radio panel's selected button (null: none).
[[nodiscard]] Rc GUI_DPanlFld_LdSet(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc GUI_DynTArea_Set(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_DynTEd_Set(FrmField *field, FrmObject *object, FrmFrame *frame);
[[nodiscard]] Rc GUI_FieldTitle_SetSize(FrmField *field);
[[nodiscard]] Rc GUI_FieldData_SetSize(FrmField *field);
// Sizes a field and places its title at (x, y), its data beside it; the
// height the field takes in its row goes to row_height (may be null).
[[nodiscard]] Rc GUI_Field_SetSizeLoc(FrmField *field, short x, short y, short *row_height);
// Narrows the data so that title, data and icon fit width; 3 when nothing is left.
[[nodiscard]] Rc GUI_Field_CutWidth(FrmField *field, short width);
void GUI_SetFldDisable(FrmField *field);
[[nodiscard]] FrmField *GUI_RButGetSel(FrmObject *object);

// ---- menus -----------------------------------------------------------------
[[nodiscard]] Rc GUI_MBarLdSet(FrmFrame *frame, FrmObject *object);
Rc GUI_MBar_Build(FrmFrame *frame, FrmObject *object, void *menu_bar);
void GUI_MBar_AddItem(void *menu_bar, FrmField *field);
void GUI_Menu_Build(FrmFrame *frame, FrmObject *object, void **menu);
void GUI_Menu_AddItem(void *menu, FrmField *field);
void GUI_Menu_AddSep(void *menu, FrmField *field);
void GUI_Menu_SetItemCD(void *menu, FrmField *field, FrmObject *object, FrmFrame *frame);
void GUI_Menu_SetChecked(FrmField *field, void *menu, short toggle);
[[nodiscard]] Rc GUI_Menu_PopupOpen(void *menu);
void GUI_Menu_Hebrew(void *menu, char *label);
// The next menu-item identifier (a process-wide 16-bit counter from 0).
uint16_t GUI_MenuNextId();
// A popup menu from a list of values (gui_dynmenu.cpp): patterns[i] becomes
// a copy of menu_field (kind 7, titled values[i]) and an item of the menu
// with client data (patterns[i], object, its frame); the caller keeps the
// count patterns as long as the menu. When one is chosen, its value is put
// into PARAM of the frame's client data under menu_field's id before its
// click event runs. 3 on bad arguments.
[[nodiscard]] Rc GUI_Dyn_Menu_Build(void **menu, const char *const *values, FrmField *patterns, short count,
                                    FrmField *menu_field, FrmObject *object);
void GUI_Dyn_Menu_AddItem(void *menu, FrmField *field);

// ---- window operations on frames ------------------------------------------
void GUI_Frm_DetachRes(FrmFrame *frame);
[[nodiscard]] Rc GUI_FldGainFocus(FrmField *field, FrmObject *object);
void GUI_ReplaceFrame(FrmFrame *old_frame, FrmFrame *new_frame);
// The native window id of the frame's window (0 without one).
uintptr_t GUI_FrmToMSWhWnd(FrmFrame *frame);
// Right-to-left typing: the language marker ('z' English, 0xE6 Hebrew) and
// the keyboard layout last asked for ("00000409" or "0000040d").
unsigned char GUI_RTLMarker();
void GUI_RTLSetMarker(unsigned char marker);
const char *GUI_RTLLayout();
// Kit key codes and modifier bits of the key handler.
constexpr int GUI_KEY_CHAR = 1, GUI_KEY_DELETE = 4, GUI_KEY_BACKSPACE = 5, GUI_KEY_RETURN = 8, GUI_KEY_ENTER = 10,
              GUI_KEY_HOME = 63, GUI_KEY_END = 64, GUI_KEY_LEFT = 69, GUI_KEY_RIGHT = 70, GUI_KEY_UP = 71,
              GUI_KEY_DOWN = 72;
constexpr int GUI_MOD_ALT = 0x08, GUI_MOD_CTRL = 0x20, GUI_MOD_SHIFT = 0x40;
// One key of a right-to-left text field (kit key code, modifiers, the typed
// text for GUI_KEY_CHAR). 1 when handled, 0 for the default key handling.
[[nodiscard]] short GUI_TEd_RTLKey(void *edit, int key, int modifiers, const char *typed);
[[nodiscard]] short GUI_TEd_RTLKeyNfy(void *edit, void *key_event);
void S_free_internal_graph(void *nodes, int count);

// ---- notify handlers -------------------------------------------------------
[[nodiscard]] short GUI_Win_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_Tit_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_TBut_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_IArea_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_IBut_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_TEd_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_MBar_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_Menu_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_MBar_ChosenNfy(void *window, int code, void *action);
[[nodiscard]] short GUI_CheckBut_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_RBut_Nfy(void *widget, int code, void *detail);
[[nodiscard]] short GUI_CBox_Nfy(void *widget, int code, void *detail);
Rc GUI_TEd_CommitValue(void *edit);
Rc GUI_CBox_CommitValue(void *combo);
Rc GUI_Meth_CallByMouse(void *widget, short *found);
void GUI_Win_Destroy(void *window);
// Ends the windows of a frame's child frames (and frees windowless children).
void GUI_Win_EndChildFrames(FrmFrame *frame);
