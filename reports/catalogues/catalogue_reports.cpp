// reports/catalogues/catalogue_reports.cpp - the dispatcher's catalogue and
// document tree builders.
#include "reports/catalogues/catalogue_reports.h"

#include "reports/catalogues/doc_catalogue.h"
#include "reports/catalogues/doc_tree.h"
#include "reports/catalogues/eo_catalogue.h"
#include "reports/catalogues/item_catalogue.h"

#include "reports/panel_view.h"

namespace {

// Connects the catalogues and the document tree to the print dispatcher's table. A run goes in a
// fixed order: the builder fills the work table, the setup reader fills the run's formulas and
// sections, then the report's query is stored. A builder that returns false ends the run before
// any formula is set, while a query that cannot be stored ends it with RwBuildError 3065, thrown
// here.
void stored(bool ok, const std::string &error)
{
    if (!ok)
        throw RwBuildError(3065, error);
}

// What one catalogue's run names: its builder, its setup reader, its sort
// and the combo boxes whose third holds the sort code.
struct CatalogueRun {
    bool (*build)(RwPanelView &);
    void (*read_setup)(RwPanelView &, std::vector<std::string> *, std::vector<std::string> *);
    bool (*set_sort)(int16_t, std::string *);
    const char *combos;
};

const CatalogueRun kItemCatalogue{mdlCrystalItem::BuildItemCatalogue, mdlCrystalItem::ReadItemCatalogueSetup,
                                  mdlCrystalItem::SetItemCatalogueSort, "cmbSetupItemCL"};
const CatalogueRun kDocCatalogue{mdlCrystalDoc::BuildDocCatalogue, mdlCrystalDoc::ReadDocCatalogueSetup,
                                 mdlCrystalDoc::SetDocCatalogueSort, "cmbSetupDocCL"};
const CatalogueRun kEoCatalogue{mdlCrystalEO::BuildEOCatalogue, mdlCrystalEO::ReadEOCatalogueSetup,
                                mdlCrystalEO::SetEOCatalogueSort, "cmbSetupEOCL"};

bool catalogue(RwObjectRun &run, const CatalogueRun &c)
{
    RwPanelView &v = run.view;
    if (!c.build(v))
        return false;
    c.read_setup(v, &run.formulas, &run.sections);
    std::string error;
    // stored() takes the text by reference, so it sees what set_sort wrote to error whichever
    // argument is evaluated first.
    stored(c.set_sort(static_cast<int16_t>(v.item_data(c.combos, 2)), &error), error);
    return true;
}

bool doc_tree(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    // Unlike the catalogues, the tree gets its panel values as arguments, and its combo box gives
    // the position of the entry, not the entry's data.
    if (!mdlCrystalDocTree::BuildDocTree(v, v.text("txtSetupDocTree", 2), v.text("txtDocDetailPL", 0),
                                         v.text("txtDocDetailPL", 2),
                                         static_cast<int16_t>(v.list_index("cmbSetupDocTree", 1))))
        return false;
    mdlCrystalDocTree::ReadDocTreeSetup(v, &run.formulas, &run.sections);
    std::string error;
    stored(mdlCrystalDocTree::SetDocTreeQuery(0, &error), error);
    return true;
}

} // namespace

void rw_catalogue_report_builders(std::map<std::pair<int, int>, RwBuilder> &table)
{
    // An entry already under the same key is replaced. The lambdas capture nothing; the run
    // descriptions they name have static lifetime, so the table may keep the builders.
    table[{1, 3}] = [](RwObjectRun &run) { return catalogue(run, kItemCatalogue); };
    table[{2, 1}] = [](RwObjectRun &run) { return catalogue(run, kDocCatalogue); };
    table[{2, 3}] = doc_tree;
    table[{3, 1}] = [](RwObjectRun &run) { return catalogue(run, kEoCatalogue); };
}
