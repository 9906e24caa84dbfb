// reports/setup/panel_asbuilt.cpp - the as-built and the find-number
// panels, twins with "ASB" or "FN" in their column names.
#include "reports/setup/report_panels.h"

#include "reports/setup/panel_pattern.h"

#include <string>

namespace {

using enum PanelFieldKind;

PanelSpec structure_panel(const std::string &kind)
{
    const std::string text = "txtSetupItem" + kind, list = "cmbSetupItem" + kind, c = "DV_Item" + kind;
    PanelSpec spec{{{{Text, text, 0, c + "RepTitle"}},
                    {{Requester, text, 1, c + "ReqBy"}},
                    {{Text, text, 2, c + "Levels", 0, "1"}},
                    {{Language, list, 0, c + "Language", 1}},
                    {{List, list, 1, c + "Sort", 32}}},
                   {}};
    for (const PanelStep &step : spec.fill)
        spec.save.push_back(step.field.column);
    return spec;
}

} // namespace

void rw_register_asbuilt_panels()
{
    rw_register_panel(1, 8, structure_panel("ASB"));
    rw_register_panel(1, 10, structure_panel("FN"));
}
