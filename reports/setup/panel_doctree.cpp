// reports/setup/panel_doctree.cpp - the document tree panel's stored
// settings. Unlike the other panels it shows the stored requester at once.
#include "reports/setup/report_panels.h"

#include "reports/setup/panel_pattern.h"

namespace {

using enum PanelFieldKind;

} // namespace

void rw_register_doctree_panel()
{
    rw_register_panel(2, 3,
                      rw_panel_saving_what_it_fills({{{Text, "txtSetupDocTree", 0, "DV_DocTreeRepTitle"}},
                                                     {{Text, "txtSetupDocTree", 1, "DV_DocTreeReqBy"}},
                                                     {{Language, "cmbSetupDocTree", 0, "DV_DocTreeLanguage", 1}},
                                                     {{List, "cmbSetupDocTree", 1, "DV_DocTreeRevision", 4}},
                                                     {{Text, "txtSetupDocTree", 2, "DV_DocTreeLevels"}},
                                                     {{Criteria, "txtSetupDocTree", 8, "", 3, "", false, 3}}}));
}
