// gui/frm_nfy.h - the notify array of a frame: the handler the kit calls for
// every notification of a widget built for the frame, one entry per kind of
// widget.
//
// The kit layer fills the process-wide template (frm_nfy_defaults) at
// start-up, and widget packages that arrive later (list boxes, tree
// browsers, route maps) put their handlers into their own entries of it.
// PRL_FillNfyArray gives a frame its own copy before its window is built, so
// a frame keeps the handlers it was built with. Windowless programs leave the
// template empty: every entry none.
//
// A handler gets the widget, the notification code (GuiNfyCode) and a detail
// that depends on the code (the kit's event, the chosen entry ...); it
// returns 1 when it handled the notification (the kit's default handling is
// skipped) and 0 to let the default handling run.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

constexpr int FRM_NFY_COUNT = 23;

// Entries of the array.
enum FrmNfySlot : int {
    FRM_NFY_WIN = 0,
    FRM_NFY_DATA_PANEL = 1, // data panels and scrolled tree panels; none
    FRM_NFY_PANEL = 2,      // field panels, plain tree panels, tool bars; none
    FRM_NFY_TIT = 3,
    FRM_NFY_TBUT = 4,
    FRM_NFY_IAREA = 5,
    FRM_NFY_IBUT = 6,
    FRM_NFY_TED = 7,
    FRM_NFY_LBOX = 8,
    FRM_NFY_MBAR = 9,
    FRM_NFY_MENU = 10,
    FRM_NFY_MBAR_CHOSEN = 12,
    FRM_NFY_LBOX_TED = 13,
    FRM_NFY_CHECK = 14,
    FRM_NFY_RBUT = 15,
    FRM_NFY_RPANEL = 16, // none
    FRM_NFY_CBOX = 17,
    FRM_NFY_BROW = 18,
    FRM_NFY_BROW_OVER = 19,
    FRM_NFY_GRAPH_PANEL = 20,
    FRM_NFY_GRAPH_OVER = 21,
    FRM_NFY_SLIDER = 22,
};

// Notification codes, by role.
enum GuiNfyCode : int {
    GUI_NFY_INIT = 0,
    GUI_NFY_DESTROY = 1,
    GUI_NFY_ENTER = 102,
    GUI_NFY_LEAVE = 103,
    GUI_NFY_MOUSE = 104,
    GUI_NFY_WIN_KEY = 106,
    GUI_NFY_KEY = 108,
    GUI_NFY_FOCUS_OUT = 113,
    GUI_NFY_FOCUS_IN = 114,
    GUI_NFY_CONFIRM = 115, // Enter in a text field
    GUI_NFY_ENABLED = 121,
    GUI_NFY_DISABLED = 122,
    GUI_NFY_ACTIVATE = 150, // a button pressed, a check or radio button chosen
    GUI_NFY_POPUP = 152,
    GUI_NFY_WIN_DESTROY = 171,
    GUI_NFY_CHOSEN = 172, // a combo-box entry chosen
    GUI_NFY_DROPDOWN = 173,
    GUI_NFY_MENU_COMMAND = 194,
    GUI_NFY_SYS_CLOSE = 195, // the window's close box
    GUI_NFY_COMMIT = 210,    // commit a text field as Enter does
};

using GuiNfyHandler = short (*)(void *widget, int code, void *detail);

struct FrmNfyArray {
    GuiNfyHandler entry[FRM_NFY_COUNT];
};

// The process-wide template the frames copy.
FrmNfyArray &frm_nfy_defaults();
// Allocates the frame's notify array (replacing one it has) and fills it from
// the template. 1, or "S-0200-COMM-NOMEMORY" and 3.
[[nodiscard]] Rc PRL_FillNfyArray(FrmFrame *frame);
// The frame's array, or null.
FrmNfyArray *frm_nfy_array(const FrmFrame *frame);
// The handler of an entry of the frame's array, or null.
GuiNfyHandler frm_nfy_handler(const FrmFrame *frame, int slot);
