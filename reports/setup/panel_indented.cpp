// reports/setup/panel_indented.cpp - the indented BOM and the MRI panels.
#include "reports/setup/report_panels.h"

#include "reports/setup/panel_pattern.h"

namespace {

using enum PanelFieldKind;

} // namespace

// Describes two setup panels of object kind 1 as tables, the indented BOM on tab 4 and the MRI on
// tab 5, and hands each to rw_register_panel, which keeps a copy for later fills and saves.
// Nothing is read or shown at this point. The order of the steps is the order in which the
// controls fill. The criteria boxes have no column, so their steps add nothing to the columns
// saved.
void rw_register_indented_panels()
{
    // The save list is written out because its order differs from the fill's: effectivity fills
    // before vendor but is saved after it. A column added only to the fill would be shown and not
    // saved; one added only to the save list makes rw_panel_save throw.
    rw_register_panel(1, 4,
                      {{{{Text, "txtSetupItemIBOM", 0, "DV_ItemIBOMRepTitle"}},
                        {{Requester, "txtSetupItemIBOM", 1, "DV_ItemIBOMReqBy"}},
                        {{Text, "txtSetupItemIBOM", 2, "DV_ItemIBOMLevels", 0, "1"}},
                        {{Language, "cmbSetupItemIBOM", 0, "DV_ItemIBOMLanguage", 1}},
                        {{List, "cmbSetupItemIBOM", 1, "DV_ItemIBOMSort", 11}},
                        {{List, "cmbSetupItemIBOM", 2, "DV_ItemIBOMStatus", 18}},
                        {{List, "cmbSetupItemIBOM", 3, "DV_ItemIBOMMakeBuy", 8}},
                        {{Criteria, "txtSetupItemIBOM", 8, "", 3, "", false, 4}},
                        {{YesNo, "chkSetupItemIBOM", 1, "DV_ItemIBOMEffectivity", 0, "", true}, rw_panel_fill_effectivity},
                        {{YesNo, "chkSetupItemIBOM", 0, "DV_ItemIBOMVendorYN"}},
                        {{YesNo, "chkSetupItemIBOM", 2, "DV_ItemIBOMRefDes"}}},
                       {"DV_ItemIBOMRepTitle", "DV_ItemIBOMReqBy", "DV_ItemIBOMLevels", "DV_ItemIBOMLanguage",
                        "DV_ItemIBOMSort", "DV_ItemIBOMStatus", "DV_ItemIBOMMakeBuy", "DV_ItemIBOMVendorYN",
                        "DV_ItemIBOMEffectivity", "DV_ItemIBOMRefDes"}});
    // Here the save order is the fill order, so the list is derived from the steps.
    rw_register_panel(1, 5,
                      rw_panel_saving_what_it_fills({{{Text, "txtSetupItemMRI", 0, "DV_ItemMRIRepTitle"}},
                                                     {{Requester, "txtSetupItemMRI", 1, "DV_ItemMRIReqBy"}},
                                                     {{Text, "txtSetupItemMRI", 2, "DV_ItemMRILevels", 0, "1"}},
                                                     {{Language, "cmbSetupItemMRI", 0, "DV_ItemMRILanguage", 1}},
                                                     {{List, "cmbSetupItemMRI", 1, "DV_ItemMRISort", 23}},
                                                     {{List, "cmbSetupItemMRI", 2, "DV_ItemMRIStatus", 24}},
                                                     {{Criteria, "txtSetupItemMRI", 8, "", 3, "", false, 5}},
                                                     {{YesNo, "chkSetupItemMRI", 0, "DV_ItemMRIFolderDocs"}},
                                                     {{YesNo, "chkSetupItemMRI", 1, "DV_ItemMRIDocsOnly"}},
                                                     {{YesNo, "chkSetupItemMRI", 2, "DV_ItemMRIFolderInfo"}}}));
}
