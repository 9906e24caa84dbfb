// reports/catalogues/eo_catalogue.h - the EO catalogue: the engineering
// orders that the EO catalogue panel's criteria select, one row each in
// R10_EOCatalogue, the formula values and section formats of its template
// and the order of its stored query R10_EOCatalogue_Q.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;

namespace mdlCrystalEO {

// True when the selection was written (possibly no row when the keyword
// filter dropped every EO); false when nothing matched, the group code or a
// date box was refused, a criterion selects nothing or a query failed.
bool BuildEOCatalogue(RwPanelView &view);
void ReadEOCatalogueSetup(RwPanelView &view, std::vector<std::string> *formulas, std::vector<std::string> *sections);
bool SetEOCatalogueSort(int16_t sort_code, std::string *error = nullptr);
// The ORDER BY of a sort code.
std::string EOCatalogueOrder(int16_t sort_code);

} // namespace mdlCrystalEO
