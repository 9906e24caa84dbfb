// reports/setup/panel_history.cpp - the item and document history panels,
// twins with their own columns.
#include "reports/setup/report_panels.h"

#include "reports/setup/panel_pattern.h"

#include <string>

namespace {

using enum PanelFieldKind;

// One twin: `kind` is "Item" or "Doc" in the column names (spelled as
// stored, "Analisys" included).
PanelTable history_panel(const std::string &kind, const char *text, const char *list, const char *check)
{
    const std::string c = "DV_" + kind;
    return rw_panel_saving_what_it_fills({{{Text, text, 0, c + "HistRepTitle"}},
                                         {{Requester, text, 1, c + "HistReqBy"}},
                                         {{Language, list, 0, c + "HistLanguage", 1}},
                                         {{List, list, 1, c + "HistVer", 6}},
                                         {{List, list, 2, c + "HistView", 17}},
                                         {{YesNo, check, 0, c + "ResponsibleYN"}},
                                         {{YesNo, check, 1, c + "ImpactAnalisysYN"}},
                                         {{YesNo, check, 2, c + "RemarksYN"}},
                                         {{YesNo, check, 3, c + "ReasonForChangeYN"}}});
}

} // namespace

void rw_register_history_panels()
{
    rw_register_panel(1, 2, history_panel("Item", "txtSetupItemHist", "cmbSetupItemHist", "chkSetupItemHist"));
    rw_register_panel(2, 2, history_panel("Doc", "txtSetupDocHist", "cmbSetupDocHist", "chkSetupDocHist"));
}
