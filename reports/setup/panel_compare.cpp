// reports/setup/panel_compare.cpp - the compare BOM panel: its stored
// settings; the two compare rows are not stored and start at today.
#include "reports/setup/report_panels.h"

#include "reports/connect_db.h"
#include "reports/rw_state.h"
#include "reports/setup/panel_pattern.h"

#include <QDate>

namespace {

using enum PanelFieldKind;

// Both BOM dates are today after every fill; the summarised layout exists
// in customer variant 2 only.
void dates_and_layout(PanelFill &fill, const PanelField &field)
{
    const QDate today = QDate::currentDate();
    const std::string date = rw_short_date(today.year(), today.month(), today.day());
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
                      {{{{Text, "txtSetupITEMCBOM", 0, "DV_ItemCBOMRepTitle"}},
                        {{Requester, "txtSetupITEMCBOM", 1, "DV_ItemCBOMReqBy"}},
                        {{Text, "txtSetupITEMCBOM", 2, "DV_ItemCBOMLevels", 0, "1"}},
                        {{Language, "cmbSetupItemCBOM", 0, "DV_ItemCBOMLanguage", 1}},
                        {{List, "cmbSetupItemCBOM", 1, "DV_ItemCBOMReportType", 21}},
                        {{List, "cmbSetupItemCBOM", 2, "DV_ItemCBOMSort", 36}},
                        {{Criteria, "txtSetupITEMCBOM", 11, "", 6, "", false, 8}},
                        {{YesNo, "chkSetupITEMCBOM", 0, "DV_ItemCBOMCrossYN"}, dates_and_layout}},
                       {"DV_ItemCBOMRepTitle", "DV_ItemCBOMReqBy", "DV_ItemCBOMLevels", "DV_ItemCBOMLanguage",
                        "DV_ItemCBOMReportType", "DV_ItemCBOMSort", "DV_ItemCBOMCrossYN"}});
}
