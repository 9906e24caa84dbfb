// reports/setup/panel_compare.cpp - the compare BOM panel: its stored
// settings; the two compare rows are not stored: their end-item lists are
// filled again and their BOM dates start at today.
#include "reports/setup/report_panels.h"

#include "reports/rw_state.h"
#include "reports/setup/field_rules.h"
#include "reports/setup/panel_pattern.h"

namespace {

using enum PanelFieldKind;

// The end items of the first, then the second row (effectivity mode 1 only).
void end_items(PanelFill &fill, const PanelField &)
{
    frmStart::FillComBomEndItem(fill.view, fill.state, 1);
    frmStart::FillComBomEndItem(fill.view, fill.state, 2);
}

// Both BOM dates are today after every fill; the summarised layout exists
// in customer variant 2 only.
void dates_and_layout(PanelFill &fill, const PanelField &field)
{
    const std::string date = rw_short_date_of(rw_setup_today());
    fill.view.set_text("txtSetupITEMCBOM", 5, date);
    fill.view.set_text("txtSetupITEMCBOM", 8, date);
    if (rw().CustomizeCode != 2)
        return;
    fill.view.set_visible(field.control, field.index, true);
    rw_panel_fill_field(fill, field);
}

} // namespace

void rw_register_compare_panel()
{
    rw_register_panel(1, 6,
                      rw_panel_saving_what_it_fills(
                          {{{Text, "txtSetupITEMCBOM", 0, "DV_ItemCBOMRepTitle"}},
                           {{Requester, "txtSetupITEMCBOM", 1, "DV_ItemCBOMReqBy"}},
                           {{Text, "txtSetupITEMCBOM", 2, "DV_ItemCBOMLevels", 0, "1"}},
                           {{Language, "cmbSetupItemCBOM", 0, "DV_ItemCBOMLanguage", 1}},
                           {{List, "cmbSetupItemCBOM", 1, "DV_ItemCBOMReportType", 21}},
                           {{List, "cmbSetupItemCBOM", 2, "DV_ItemCBOMSort", 36}},
                           {{Criteria, "txtSetupITEMCBOM", 11, "", 6, "", false, 8}},
                           {{List, "cmbDbItemDetailAdd", 1, ""}, end_items},
                           {{YesNo, "chkSetupITEMCBOM", 0, "DV_ItemCBOMCrossYN"}, dates_and_layout}}));
}
