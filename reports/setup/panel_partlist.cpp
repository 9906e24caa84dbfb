// reports/setup/panel_partlist.cpp - the item and document parts-list
// panels.
#include "reports/setup/report_panels.h"

#include "reports/setup/panel_pattern.h"

namespace {

using enum PanelFieldKind;

} // namespace

void rw_register_partlist_panels()
{
    // The revision list comes last: its rule sets the reference-designator
    // list the step before filled.
    rw_register_panel(1, 0,
                      {{{{Text, "txtSetupItemPL", 0, "DV_ItemPLRepTitle"}},
                        {{Requester, "txtSetupItemPL", 1, "DV_ItemPLReqBy"}},
                        {{Language, "cmbSetupItemPL", 0, "DV_ItemPLLanguage", 1}},
                        {{List, "cmbSetupItemPL", 1, "DV_ItemPLSort", 3}},
                        {{List, "cmbSetupItemPL", 3, "DV_ItemPLRefDes", 5}},
                        {{List, "cmbSetupItemPL", 2, "DV_ItemPLRevision", 4}}},
                       {"DV_ItemPLRepTitle", "DV_ItemPLReqBy", "DV_ItemPLLanguage", "DV_ItemPLSort",
                        "DV_ItemPLRevision", "DV_ItemPLRefDes"}});
    rw_register_panel(2, 0,
                      {{{{Text, "txtSetupDocPL", 0, "DV_DocPLRepTitle"}},
                        {{Requester, "txtSetupDocPL", 1, "DV_DocPLReqBy"}},
                        {{Language, "cmbSetupDocPL", 0, "DV_DocPLLanguage", 1}},
                        {{List, "cmbSetupDocPL", 1, "DV_DocPLSort", 3}},
                        {{List, "cmbSetupDocPL", 3, "DV_DocPLRefDes", 5}},
                        {{List, "cmbSetupDocPL", 2, "DV_DocPLRevision", 4}},
                        {{YesNo, "chkSetupDocPL", 0, "DV_DocPLActiveParVerYN"}},
                        {{YesNo, "chkSetupDocPL", 1, "DV_DocPLLatestParVerYN"}}},
                       {"DV_DocPLRepTitle", "DV_DocPLReqBy", "DV_DocPLLanguage", "DV_DocPLSort", "DV_DocPLRevision",
                        "DV_DocPLRefDes", "DV_DocPLActiveParVerYN", "DV_DocPLLatestParVerYN"}});
}
