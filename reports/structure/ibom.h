// reports/structure/ibom.h - the indented BOM: the structure below one item
// revision, position by position in structure order, into the local work
// table Item_Tree (and the item's suppliers into ITM_VND_MNF), its header
// texts, and the dispatcher's branch for the item tab's indented BOM.
//
// Invariants:
// 1. A run replaces Item_Tree whole in one transaction: a failed run leaves
//    no partial rows, and the error goes to the dispatcher.
// 2. seq numbers the written rows 1, 2, ... in structure order.
// 3. Each item revision is read once per run, the releasing checks once.
#pragma once

#include "reports/structure/link_source.h"
#include "reports/structure/structure_row.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class RwPanelView;
struct RwObjectRun;

struct IbomDetailSwitches {
    bool Effectivity = false, SupplierDetails = false, RefDes = false;
};

// 0 every position, 1 only ITEM_TYPE 0 (make), 2 only ITEM_TYPE 1 (buy).
enum class MakeBuyFilter : int32_t { All = 0, Make = 1, Buy = 2 };

// The optional columns chosen (number, title) in the order of the choice.
struct IbomColumnSelection {
    std::vector<std::pair<int32_t, std::string>> chosen;
    bool all = false, none = false;
    bool IsIn(int32_t low, int32_t high) const;
    bool IsIn(int32_t number) const { return IsIn(number, number); }
};

struct IbomRequest {
    int32_t levels = 1;
    RevisionStatusFilter statusFilter = kNoStatusFilter;
    ItemRef item;
    int32_t bomDate = 0; // YYYYMMDD
    bool serialEffectivity = false;
    SerialEffKey serial;
    int16_t masterDocType = 0;
    bool sortByFindNo = false;
    MakeBuyFilter makeBuy = MakeBuyFilter::All;
    IbomDetailSwitches switches;
    IbomColumnSelection columns;
    RwPanelView *view = nullptr;       // txtRun; none: no progress
    StructureSource *source = nullptr; // none: the product database's
};

namespace mdlCrystalItemIBOM {

// Empties Item_Tree and builds the run: true when a row was written.
bool RunIndentedBOM(const IbomRequest &request);
// The 24 header texts of a built report.
void ReadIBOMSetup(RwPanelView &form, const IbomColumnSelection &columns, std::vector<std::string> &texts);
// The column choice as the main window holds it: "IbomColumns"(k) text
// and item data (number) for k from 0 while the text is not empty;
// "IbomColumnsAll" and "IbomColumnsNone" checked for the flags.
IbomColumnSelection ColumnsOf(const RwPanelView &form, const std::string &name = "IbomColumns");
// The column code of a header text: "0" for None, else "oc" number "no"
// position for each chosen column.
std::string ColumnCode(const IbomColumnSelection &columns);
// The dispatcher's branch: the run's inputs from the window, the build and
// the header texts.
bool PrintIndentedBOM(RwObjectRun &run);

} // namespace mdlCrystalItemIBOM
