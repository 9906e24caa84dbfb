// reports/setup/panel_asbuilt.cpp - the as-built and the find-number
// panels, twins with "ASB" or "FN" in their column names, and the as-built
// panel's serial numbers of the item shown.
#include "reports/setup/report_panels.h"

#include "reports/setup/field_rules.h"
#include "reports/setup/panel_pattern.h"

#include <string>

namespace {

using enum PanelFieldKind;

PanelTable structure_panel(const std::string &kind)
{
    const std::string text = "txtSetupItem" + kind, list = "cmbSetupItem" + kind, c = "DV_Item" + kind;
    return rw_panel_saving_what_it_fills({{{Text, text, 0, c + "RepTitle"}},
                                         {{Requester, text, 1, c + "ReqBy"}},
                                         {{Text, text, 2, c + "Levels", 0, "1"}},
                                         {{Language, list, 0, c + "Language", 1}},
                                         {{List, list, 1, c + "Sort", 32}}});
}

// The fill's last step: the serial numbers, read again at every fill.
void serial_numbers(PanelFill &fill, const PanelField &field)
{
    rw_panel_fill_field(fill, field);
    frmStart::FillASB_SerialNumber(fill.view);
}

} // namespace

void rw_register_asbuilt_panels()
{
    PanelTable asb = structure_panel("ASB");
    asb.fill.back().run = serial_numbers;
    rw_register_panel(1, 8, asb);
    rw_register_panel(1, 10, structure_panel("FN"));
}
