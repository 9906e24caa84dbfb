// reports/setup/report_name.h - the report template of the current report:
// by the kind tab and report tab of the main window, the report's language
// list, the customer variant in force and the page size.
#pragma once

#include "reports/panel_view.h"

#include <string>

namespace mdlCrystalItem {
// The item parts-list template for the sort entry's id and the position of
// the reference-designator list; empty when no position fits.
std::string GetItemPLTemplate(RwPanelView &view, long sort_id, int refdes);
} // namespace mdlCrystalItem

namespace mdlCrystalDoc {
// The document parts-list template for the sort and reference-designator
// positions; empty when no position fits.
std::string GetDocPLTemplate(RwPanelView &view, int sort, int refdes);
} // namespace mdlCrystalDoc

namespace frmStart {
// The template file name (no folder) of the current report; empty when the
// current tab is no report.
std::string SetReportName(RwPanelView &view);
} // namespace frmStart
