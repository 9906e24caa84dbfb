// reports/setup/panel_eo_folder.cpp - the detailed EO and the folder
// history panels.
#include "reports/setup/report_panels.h"

#include "reports/rw_state.h"
#include "reports/setup/panel_pattern.h"

namespace {

using enum PanelFieldKind;

// The two boxes only customer variant 1 shows; hidden ones keep their
// stored values and save them back.
void variant_boxes(PanelFill &fill, const PanelField &field)
{
    const bool shown = rw().CustomizeCode == 1;
    fill.view.set_visible("chkSetupFolderHist", 1, shown);
    fill.view.set_visible("chkSetupFolderHist", 2, shown);
    rw_panel_fill_field(fill, field);
}

} // namespace

void rw_register_eo_folder_panels()
{
    rw_register_panel(3, 0,
                      {{{{Text, "txtSetupEODetailed", 0, "DV_EODetailedRepTitle"}},
                        {{Requester, "txtSetupEODetailed", 1, "DV_EODetailedReqBy"}},
                        {{Language, "cmbSetupEODetailed", 0, "DV_EODetailedLanguage", 1}},
                        {{List, "cmbSetupEODetailed", 1, "DV_EODetailedDocItem", 35}},
                        {{YesNo, "chkSetupEODetailed", 0, "DV_EOCommentsYN"}},
                        {{List, "cmbSetupEODetailed", 2, "DV_EODetailedView", 17}}},
                       {"DV_EODetailedRepTitle", "DV_EODetailedReqBy", "DV_EODetailedLanguage", "DV_EODetailedDocItem",
                        "DV_EODetailedView", "DV_EOCommentsYN"}});
    rw_register_panel(4, 0,
                      rw_panel_saving_what_it_fills(
                          {{{Text, "txtSetupFolderHist", 0, "DV_FolderHistRepTitle"}},
                           {{Requester, "txtSetupFolderHist", 1, "DV_FolderHistReqBy"}},
                           {{Language, "cmbSetupFolderHist", 0, "DV_FolderHistLanguage", 1}},
                           {{List, "cmbSetupFolderHist", 1, "DV_FolderHistRevision", 6}},
                           {{List, "cmbSetupFolderHist", 2, "DV_FolderHistDocItem", 9}},
                           {{YesNo, "chkSetupFolderHist", 0, "DV_FolderHistDocLocation"}},
                           {{YesNo, "chkSetupFolderHist", 1, "DV_FolderHistEOComent"}, variant_boxes},
                           {{YesNo, "chkSetupFolderHist", 2, "DV_FolderHistPCB"}}}));
}
