// reports/catalogues/item_catalogue.h - the item catalogue: the query
// composed from the item catalogue panel's criteria, one row per newest
// matching item revision (and project link) in R05_ItemCatalogue, the
// formula values and section formats of its template and the order of its
// stored query R05_ItemCatalogue_Q.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;
class RwCatalogueQuery;

namespace mdlCrystalItem {

// Composes the item query: false (its message shown) when the group code,
// the date type or a date box is refused.
bool ComposeItemCatalogueQuery(RwPanelView &view, RwCatalogueQuery *query, std::string *select,
                               std::string *order_by);
bool BuildItemCatalogue(RwPanelView &view);
void ReadItemCatalogueSetup(RwPanelView &view, std::vector<std::string> *formulas, std::vector<std::string> *sections);
bool SetItemCatalogueSort(int16_t sort_code, std::string *error = nullptr);
std::string ItemCatalogueOrder(int16_t sort_code);

} // namespace mdlCrystalItem
