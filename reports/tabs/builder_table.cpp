// reports/tabs/builder_table.cpp - the report builders by setup kind
// and report tab, as the dispatcher finds them.
#include "reports/from_tabs.h"

#include "reports/catalogues/catalogue_reports.h"
#include "reports/compare/cbom.h"
#include "reports/compare/customer_export.h"
#include "reports/compare/item_reports.h"
#include "reports/eo/eo_detailed.h"
#include "reports/eo/folder_history.h"
#include "reports/items/item_reports.h"
#include "reports/structure/ibom.h"
#include "reports/structure/mri.h"
#include "reports/structure/sbom.h"

void rw_report_builder_table(std::map<std::pair<int, int>, RwBuilder> &t)
{
    rw_item_report_builders(t); // item tabs 0, 1, 2; document tabs 0, 2
    rw_catalogue_report_builders(t); // item tab 3; document tabs 1, 3; EO tab 1
    t[{1, 4}] = mdlCrystalItemIBOM::PrintIndentedBOM;
    t[{1, 7}] = mdlCrystalItemSBOM::PrintSBOM;
    t[{1, 5}] = mdlCrystalItemMRI::PrintMRI;
    t[{1, 6}] = mdlCrystalItemCBOM::PrintCompareBOM;
    t[{1, 8}] = mdlCrystalItemASB::PrintAsBuilt;
    t[{1, 9}] = mdlCrystalItemWU::PrintWhereUsed;
    t[{1, 10}] = mdlCrystalItemFN::PrintFindNumber;
    t[{3, 0}] = mdlCrystalEO::PrintEODetailed;
    t[{4, 0}] = mdlCrystalFolder::PrintFolderHistory;
}

void rw_customer_refresh(RwPanelView &view, RwReportHost *host, const std::string &template_name)
{
    mdlCustomization::RunCustomerRefresh(view, host, template_name);
}
