// reports/setup/fill_save.h - the fill and save dispatch of the main
// window: the setup panel of the current report (or the general panel)
// filled from its stored row, filled again, or saved.
//
// Invariants:
// 1. A pane's or panel's filled flag is set only after its fill succeeded,
//    so the next "F" on that tab tries a failed fill again.
// 2. Fill and Save report their result: a failure has shown its own error
//    and the dispatch returns false, so no success is shown after it.
#pragma once

#include "reports/mainwindow/window_state.h"
#include "reports/panel_view.h"

#include <functional>

// A report panel's operations. fill gets the window's state and p_SetYN:
// the tab's filled flag on the first fill (false), true on a refill. Both
// return false after a failure they have shown.
struct RwSetupPanel {
    std::function<bool(RwPanelView &, frmStartState &, bool set_yn)> fill;
    std::function<bool(RwPanelView &)> save;
};

// The panel slot of report tab `tab` of object kind `kind` (1..4); a panel
// its folder has not registered fills and saves nothing.
RwSetupPanel &rw_setup_panel(int kind, int tab);
void rw_clear_setup_panels();

// What the window itself runs inside the dispatch.
struct RwFillHooks {
    std::function<void()> set_tab_stops;           // focus stops and help context
    std::function<void(int kind)> first_fill_pane; // a details pane, kinds 1..4
    std::function<void()> fill_details_general;    // the database details
    std::function<bool()> fill_general;           // the general panel
    std::function<bool()> save_general;
    std::function<void(bool on)> wait_cursor;
};

namespace frmStart {
// Action "F" first fill, "C" refill (Undo), "S" save; any other letter runs
// only the common first and last steps. False when a fill or save failed.
bool CommonFillSave(RwPanelView &view, frmStartState &state, const RwFillHooks &hooks, char action = 'F');
} // namespace frmStart
