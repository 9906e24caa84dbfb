// reports/setup/panel_bom.cpp - the extended single-level BOM and the
// where-used panels.
#include "reports/setup/report_panels.h"

#include "reports/rw_state.h"
#include "reports/setup/panel_pattern.h"

namespace {

using enum PanelFieldKind;

// Customer variant 4 has no search key.
void search_key(PanelFill &fill, const PanelField &field)
{
    rw_panel_fill_forced_off(fill, field, rw().CustomizeCode == 4);
}

} // namespace

void rw_register_bom_panels()
{
    rw_register_panel(1, 1,
                      {{{{Text, "txtSetupItemSBOME", 0, "DV_ItemSBOMERepTitle"}},
                        {{Requester, "txtSetupItemSBOME", 1, "DV_ItemSBOMEReqBy"}},
                        {{State, "chkSetupItemSBOME", 1, "DV_ItemSBOMEEffectivity", 0, "", true}, rw_panel_fill_effectivity},
                        {{State, "chkSetupItemSBOME", 2, "DV_ItemSBOMESearchKey", 0, "", true}, search_key},
                        {{Language, "cmbSetupItemSBOME", 0, "DV_ItemSBOMELanguage", 1}},
                        {{List, "cmbSetupItemSBOME", 1, "DV_ItemSBOMESort", 11}},
                        {{List, "cmbSetupItemSBOME", 3, "DV_ItemSBOMEMakeBuy", 8}},
                        {{List, "cmbSetupItemSBOME", 4, "DV_ItemSBOMERefDes", 5}},
                        {{List, "cmbSetupItemSBOME", 2, "DV_ItemSBOMEStatus", 7}},
                        {{YesNo, "chkSetupItemSBOME", 0, "DV_ItemSBOMEVendorYN"}},
                        {{YesNo, "chkSetupItemSBOME", 3, "DV_ItemSBOMEKeywordsYN"}}},
                       {"DV_ItemSBOMERepTitle", "DV_ItemSBOMEReqBy", "DV_ItemSBOMELanguage", "DV_ItemSBOMESort",
                        "DV_ItemSBOMEStatus", "DV_ItemSBOMEMakeBuy", "DV_ItemSBOMERefDes", "DV_ItemSBOMEEffectivity",
                        "DV_ItemSBOMESearchKey", "DV_ItemSBOMEVendorYN", "DV_ItemSBOMEKeywordsYN"}});
    // Column names are matched ignoring case: DV_ItemwuSort is DV_ItemWUSort.
    rw_register_panel(1, 9,
                      {{{{Text, "txtSetupItemWU", 0, "DV_ItemwuRepTitle"}},
                        {{Requester, "txtSetupItemWU", 1, "DV_ItemwuReqBy"}},
                        {{Language, "cmbSetupItemWU", 0, "DV_ItemWULanguage", 1}},
                        {{List, "cmbSetupItemWU", 1, "DV_ItemWUSort", 33}},
                        {{List, "cmbSetupItemWU", 2, "DV_ItemWURevision", 4}}},
                       {"DV_ItemwuRepTitle", "DV_ItemwuReqBy", "DV_ItemwuLanguage", "DV_ItemwuSort",
                        "DV_ItemwuRevision"}});
}
