// platform/kit/kit.h - the window kit over Qt 6 Widgets, as the frame runtime
// sees it: widgets are opaque handles (void *), found by their resource path
// names, carrying a client-data record that leads back to the frame records.
//
// Resources: a resource library is the folder "resources" of the
// installation folder ("VPDM_DIR"). A window "file.WINDOW" is the Qt
// Designer file resources/<file>/<WINDOW>.ui; an icon "file.NAME" is
// resources/<file>/<NAME>.png or .svg (names found ignoring case when the
// exact spelling is missing).
//
// Path names: a widget's resource path name is the resource file's name, then
// the kit names of the widget's ancestors from the window's top widget down to
// the widget itself, joined by "."; a kit name is the widget's dynamic
// property "kitName" when set, else its object name (for example
// "browser.WIN_1:BROWSER.GEN_PNL_4:BROWS_PANEL.BROWS1"). Names beginning with
// "qt_" and Qt's own scroll and central containers are not levels. A path
// name is read into 64 characters.
//
// One thread (the GUI thread); nothing is locked.
#pragma once

#include "platform/kit/from_core.h"

#include <cstdint>
#include <string>

// Opens the kit: the application object (when the program has none) and the
// resource library of the given name, stored in the given file (both kept for
// the messages; the library is the resources folder). Safe to call again.
// Without a display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) the kit
// stays closed (GUI_KitOpened 0).
void GUI_OpenInterface(const char *library, const char *file);
void GUI_CloseInterface();
// 1 while the kit is open.
[[nodiscard]] short GUI_KitOpened();
// Runs the event loop until the kit ends it.
void GUI_MainLoop();
// Carries out pending display updates and events.
void GUI_EventUpdate();
// Takes pending user events off the queue: those of the given window are
// processed, others dropped. 1 when an event was pending.
short GUI_Win_ProcessUserEvents(void *window);
// Shows the window opened just before the last one when window is the active one.
void GUI_Win_ShowPrevious(void *window);

// Direct children of parent only, last child first; exact path name.
void *GUI_FindWgtRc(void *parent, const char *path);
// The same walk, comparing the part of each child's path name after its last
// colon; children without a colon are skipped.
void *GUI_FindPartWgtRc(void *parent, const char *name);
// A widget's resource path name: resource file, then "component:name"
// levels joined by "." (at most 64 characters).
using GuiResourcePath = std::string;
GuiResourcePath GUI_WgtPathName(void *widget);

// 1 when the kit has an icon of that resource name.
[[nodiscard]] short GUI_KitHasIcon(const char *name);
// The full file name of a resource window or icon, or "" when missing.
std::string GUI_KitResourceFile(const char *file, const char *name, const char *const *extensions);
// Why the last resource window could not be loaded.
std::string GUI_KitLastError();
// The folder of the resource library.
std::string GUI_KitResourceRoot();

// Kit justification value of a TITLE_JUST / DATA_JUST code.
int GUI_GetJust(int32_t code);
// Applies a graphic attribute: 1 found, 5 unknown id (nothing applied).
Rc GUI_SetGrAttr(void *widget, int32_t gr_attr_id);
// Font metrics of the font a graphic attribute names ("" : the kit's font).
void GUI_FontQueryHeight(const char *font, short *height);
void GUI_FontQueryWidth(short count, const char *font, short *width);
void GUI_TextQueryExt(const char *font, const char *text, short *width, short *height);
// The name and extension of a file path.
std::string GUI_FNameStripPath(const char *path);

// Window operations; each checks that the handle is a kit window
// ("S-0327-GUI-WIN-WRONG_CLASS", 3 otherwise).
// Runs a modal window (mode 1) in a nested event loop; the reply that ended it
// goes to reply (0 when the window ended without one). A modeless window: 3.
// RC_NOT_FOUND when the window itself (and with it its frame) was destroyed
// during the run, as Escape or the close box do: the caller must not touch
// its frame again.
[[nodiscard]] Rc GUI_Frm_ModalProcess(void *window, short *reply);
// Ends the modal run with the reply (a run not yet started ends as soon as it
// starts). A modeless window: 3.
[[nodiscard]] Rc GUI_Frm_ModalReturn(void *window, short reply);
// 1 while the window runs modally.
[[nodiscard]] short GUI_Frm_InModalRun(void *window);
// Shows a modeless window (brought forward); a modal window: 3.
[[nodiscard]] Rc GUI_Frm_Show(void *window);
// Ends the window: it and its widgets are destroyed (at once, or when the
// event loop next runs while a notification is being handled or the window
// runs modally).
Rc GUI_Frm_Terminate(void *window);
// The window's mode, or 0 with "S-0327-GUI-WIN-WRONG_CLASS".
int GUI_Frm_GetMode(void *window);
// The kit's own window calls under the checked operations above (they check
// only that the handle is a kit window: 3 otherwise, without a message).
// Shows the window and runs its nested loop until a reply ends it (or a reply
// given before the run); the reply goes to reply. RC_NOT_FOUND when the
// window was destroyed during the run.
[[nodiscard]] Rc WIN_ModalProcess(void *window, short *reply);
// Ends the window's modal run with the reply (or keeps the reply for a run
// not yet started).
Rc WIN_ModalReturn(void *window, short reply);
// A window's place on the screen and size.
struct GuiAbsFrame {
    int x = 0, y = 0, width = 0, height = 0;
};
[[nodiscard]] Rc WIN_QueryAbsFrame(void *window, GuiAbsFrame *frame);
Rc WIN_SetAbsFrame(void *window, const GuiAbsFrame &frame);

// Menu bars and popup menus.
// A new menu bar, not yet in a window.
void *MBAR_Create();
// The menu bar the window has (a template's, or one set), or null: asking
// never makes one.
void *WIN_GetMenuBar(void *window);
// The window takes the menu bar (the window owns it from then on).
Rc WIN_SetMenuBar(void *window, void *menu_bar);
// Opens the popup menu at the pointer (moved 2 pixels right and down) and
// runs it until it closes; 3 when the handle is no menu.
Rc MENU_OpenProcess(void *menu);
// 1 when the last run of this menu ended with an item chosen.
[[nodiscard]] short MENU_HasChoice(void *menu);
// The item chosen in the last run of this menu (a menu action), or null.
void *MENU_GetChoice(void *menu);

// Puts a text (UTF-8) whole into a single- or multi-line text edit; 3 when
// the handle is no text edit.
Rc TED_SetStr(void *edit, const char *text);

// Destroys the windows whose end is pending (tests, the end of a program).
void GUI_KitSettle();
