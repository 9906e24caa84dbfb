// reports/setup/catalogue_panels.h - the item, document and EO catalogue
// panels: FillSetupItemCL, FillSetupDocCL, FillSetupEOCL and their Saves.
// They share one pattern: title and requester, language, group-by with the
// range, date type with the dates, sort, description (and the item's search
// keys, the EO's first id) from the setup row; the six criteria of their
// group from the criteria rows.
//
// Invariants:
// 1. Save writes the setup row and the criteria rows of its group in one
//    transaction: a failure shows its error, leaves both as they were and
//    the Save returns false (no success is shown after it).
// 2. A criterion whose all flag is set shows "All" without reading rows.
// 3. A stored date type that no entry has selects the effectivity entry
//    (item, document) or the first entry (EO); a stored group-by text no
//    entry has selects the first entry.
#pragma once

#include "reports/panel_view.h"

namespace frmStart {
bool FillSetupItemCL(RwPanelView &view, bool p_SetYN = true);
bool SaveSetupItemCL(RwPanelView &view);
bool FillSetupDocCL(RwPanelView &view, bool p_SetYN = true);
bool SaveSetupDocCL(RwPanelView &view);
bool FillSetupEOCL(RwPanelView &view, bool p_SetYN = true);
bool SaveSetupEOCL(RwPanelView &view);
} // namespace frmStart

// Puts the three panels into their slots (item tab 3, document tab 1, EO
// tab 1) and makes the catalogue builders read the criterion states.
void rw_register_catalogue_panels();
