// reports/structure/sbom.h - the summarised BOM: every distinct item below
// one item revision over all levels with its total quantity per unit of the
// assembly (times a factor), into R11_Item_SBOM, with the positions in
// R11_Item_SBOM_Base and the details in ITM_VND_MNF and MATERIAL.
//
// Invariants:
// 1. One run replaces the four tables in one transaction; a failure rolls
//    the run back and goes to the dispatcher as an RwBuildError.
// 2. The item data and details are read once per distinct item.
// 3. Counter numbers the rows 1, 2, ... in a 32-bit whole number.
#pragma once

#include "reports/structure/ibom.h"
#include "reports/structure/structure_row.h"

#include <cstdint>
#include <string>
#include <vector>

struct RwObjectRun;

using SbomColumnSelection = IbomColumnSelection;

struct SbomRequest {
    ItemRef item;
    int32_t bomDate = 0; // YYYYMMDD
    bool serialEffectivity = false;
    SerialEffKey serial;
    int16_t itemEffectivity = 0; // 1: the items' effectivity dates
    int32_t factor = 1;
    SbomColumnSelection columns;
    RwPanelView *view = nullptr;
    StructureSource *source = nullptr;
};

namespace mdlCrystalItemSBOM {

// True when the tables were built (the structure had positions).
bool RunSBOM(const SbomRequest &request);
// The 28 header texts of a built report.
void ReadSBOMSetup(RwPanelView &form, const SbomColumnSelection &columns, bool secondLanguage,
                   std::vector<std::string> &texts);
// Numbers R11_Item_SBOM in the sort code's order (only the rows the make/buy
// code keeps) and stores R11_Item_SBOM_Q with the chosen optional columns.
void SetSBOMQuery(int16_t sortCode, int16_t makeBuyCode, const SbomColumnSelection &columns);
// The stored query's text for the codes and columns.
std::string SbomQueryText(int16_t sortCode, int16_t makeBuyCode, const SbomColumnSelection &columns);
// The dispatcher's branch for the item tab's summarised BOM.
bool PrintSBOM(RwObjectRun &run);
// TotalQuantity of each row: the product of the quantities on its path.
void CumulateQuantities(StructureRows &rows);
// The find-number list of each item key over its positions (trimmed find
// numbers, each once, in text order), keyed by the position that carries it:
// the key's last position in (key, find number) order.
std::vector<std::string> BuildFindNoLists(const StructureRows &rows);

} // namespace mdlCrystalItemSBOM
