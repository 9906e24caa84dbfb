// reports/setup/panel_summary.cpp - the single-level (summarised) BOM
// panel. Its columns are its own: saving it leaves the indented BOM's.
#include "reports/setup/report_panels.h"

#include "reports/rw_state.h"
#include "reports/setup/panel_pattern.h"

namespace {

using enum PanelFieldKind;

// Customer variant 4 shows no item effectivity and does not read it.
void item_effectivity(PanelFill &fill, const PanelField &field)
{
    if (rw().CustomizeCode == 4) {
        fill.view.set_checked(field.control, field.index, false);
        fill.view.set_visible(field.control, field.index, false);
        return;
    }
    rw_panel_fill_field(fill, field);
}

} // namespace

void rw_register_summary_panel()
{
    // A factor never saved shows "1", the factor a report can use.
    rw_register_panel(1, 7,
                      rw_panel_saving_what_it_fills(
                          {{{Text, "txtSetupItemSBOM", 0, "DV_ItemSBOMRepTitle"}},
                           {{Requester, "txtSetupItemSBOM", 1, "DV_ItemSBOMReqBy"}},
                           {{Language, "cmbSetupItemSBOM", 0, "DV_ItemSBOMLanguage", 1}},
                           {{List, "cmbSetupItemSBOM", 1, "DV_ItemSBOMSort", 28}},
                           {{List, "cmbSetupItemSBOM", 2, "DV_ItemSBOMStatus", 29}},
                           {{Text, "txtSetupItemSBOM", 9, "DV_ItemSBOMFactor", 0, "1"}},
                           {{Criteria, "txtSetupItemSBOM", 8, "", 3, "", false, 7}},
                           {{YesNo, "chkSetupItemSBOM", 1, "DV_ItemSBOMItemEff"}, item_effectivity}}));
}
