// reports/catalogues/doc_catalogue.h - the document catalogue: the query
// composed from the document catalogue panel's criteria, one row per
// written document revision (and project link) in R04_DocCatalogue, the
// formula values and section formats of its template and the order of its
// stored query R04_DocCatalogue_Q.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;
class RwCatalogueQuery;

namespace mdlCrystalDoc {

// Composes the document query, its select list and its ORDER BY (newest
// first within a document): false (its message shown) when the group code
// or a date box is refused. A criterion that selects nothing gives a query
// that selects_nothing().
bool ComposeDocCatalogueQuery(RwPanelView &view, RwCatalogueQuery *query, std::string *select,
                              std::string *order_by);

// True when it walked every document row (also when it wrote none).
bool BuildDocCatalogue(RwPanelView &view);
void ReadDocCatalogueSetup(RwPanelView &view, std::vector<std::string> *formulas, std::vector<std::string> *sections);
bool SetDocCatalogueSort(int16_t sort_code, std::string *error = nullptr);
std::string DocCatalogueOrder(int16_t sort_code);

} // namespace mdlCrystalDoc
