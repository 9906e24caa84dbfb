// reports/setup/panel_partlist.cpp - the item and document parts-list
// panels, twins with "Item" or "Doc" in their names; the document's adds
// its two parent-version boxes.
#include "reports/setup/report_panels.h"

#include "reports/setup/panel_pattern.h"

#include <string>

namespace {

using enum PanelFieldKind;

// The revision list comes last: its rule sets the reference-designator
// list the step before filled.
PanelTable partlist_panel(const std::string &kind)
{
    const std::string text = "txtSetup" + kind + "PL", list = "cmbSetup" + kind + "PL", c = "DV_" + kind + "PL";
    return {{{{Text, text, 0, c + "RepTitle"}},
             {{Requester, text, 1, c + "ReqBy"}},
             {{Language, list, 0, c + "Language", 1}},
             {{List, list, 1, c + "Sort", 3}},
             {{List, list, 3, c + "RefDes", 5}},
             {{List, list, 2, c + "Revision", 4}}},
            {c + "RepTitle", c + "ReqBy", c + "Language", c + "Sort", c + "Revision", c + "RefDes"}};
}

} // namespace

void rw_register_partlist_panels()
{
    rw_register_panel(1, 0, partlist_panel("Item"));
    PanelTable doc = partlist_panel("Doc");
    doc.fill.push_back({{YesNo, "chkSetupDocPL", 0, "DV_DocPLActiveParVerYN"}});
    doc.fill.push_back({{YesNo, "chkSetupDocPL", 1, "DV_DocPLLatestParVerYN"}});
    doc.save.insert(doc.save.end(), {"DV_DocPLActiveParVerYN", "DV_DocPLLatestParVerYN"});
    rw_register_panel(2, 0, doc);
}
