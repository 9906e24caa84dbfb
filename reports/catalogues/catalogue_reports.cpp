// reports/catalogues/catalogue_reports.cpp - the dispatcher's catalogue and
// document tree builders.
#include "reports/catalogues/catalogue_reports.h"

#include "reports/catalogues/doc_catalogue.h"
#include "reports/catalogues/doc_tree.h"
#include "reports/catalogues/eo_catalogue.h"
#include "reports/catalogues/item_catalogue.h"

#include "reports/panel_view.h"

namespace {

void stored(bool ok, const std::string &error)
{
    if (!ok)
        throw RwBuildError(3065, error);
}

bool item_catalogue(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    if (!mdlCrystalItem::BuildItemCatalogue(v))
        return false;
    mdlCrystalItem::ReadItemCatalogueSetup(v, &run.formulas, &run.sections);
    std::string error;
    stored(mdlCrystalItem::SetItemCatalogueSort(static_cast<int16_t>(v.item_data("cmbSetupItemCL", 2)), &error), error);
    return true;
}

bool doc_catalogue(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    if (!mdlCrystalDoc::BuildDocCatalogue(v))
        return false;
    mdlCrystalDoc::ReadDocCatalogueSetup(v, &run.formulas, &run.sections);
    std::string error;
    stored(mdlCrystalDoc::SetDocCatalogueSort(static_cast<int16_t>(v.item_data("cmbSetupDocCL", 2)), &error), error);
    return true;
}

bool doc_tree(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    if (!mdlCrystalDocTree::BuildDocTree(v, v.text("txtSetupDocTree", 2), v.text("txtDocDetailPL", 0),
                                         v.text("txtDocDetailPL", 2),
                                         static_cast<int16_t>(v.list_index("cmbSetupDocTree", 1))))
        return false;
    mdlCrystalDocTree::ReadDocTreeSetup(v, &run.formulas, &run.sections);
    std::string error;
    stored(mdlCrystalDocTree::SetDocTreeQuery(0, &error), error);
    return true;
}

bool eo_catalogue(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    if (!mdlCrystalEO::BuildEOCatalogue(v))
        return false;
    mdlCrystalEO::ReadEOCatalogueSetup(v, &run.formulas, &run.sections);
    std::string error;
    stored(mdlCrystalEO::SetEOCatalogueSort(static_cast<int16_t>(v.item_data("cmbSetupEOCL", 2)), &error), error);
    return true;
}

} // namespace

void rw_catalogue_report_builders(std::map<std::pair<int, int>, RwBuilder> &table)
{
    table[{1, 3}] = item_catalogue;
    table[{2, 1}] = doc_catalogue;
    table[{2, 3}] = doc_tree;
    table[{3, 1}] = eo_catalogue;
}
