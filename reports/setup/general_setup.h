// reports/setup/general_setup.h - the general setup panel on the main
// window's general tab: language, page size, master document and company,
// stored in the global report database's setup row that all users share.
//
// Invariants:
// 1. Only the setup owner's save writes the shared row; anyone else's is
//    refused with nothing written.
// 2. A stored list position outside its list selects entry 0.
#pragma once

#include "reports/mainwindow/window_state.h"
#include "reports/panel_view.h"

namespace frmStart {
// Fills the panel from the global setup row; sets the general tab's flag.
bool FillSetupGeneral(RwPanelView &view, frmStartState &state);
// Writes the four columns; false (error shown, row unchanged) on failure.
bool SaveSetupGeneral(RwPanelView &view, frmStartState &state);
} // namespace frmStart
