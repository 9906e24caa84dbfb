// reports/compare/cbom.h - the compare-BOM report: two item revisions
// exploded side by side, merged position by position into Compare_BOM_Delta
// and Compare_BOM_Equal, the 23 header texts and the stored query
// Compare_BOM.
//
// Invariants:
// 1. Each side is the depth-first walk of its item (each line before its
//    children), read through one memoised structure source per side.
// 2. Levels are counted in 32 bits and the walk stops descending at the
//    level limit (at most 255).
// 3. A build whose collection stays empty leaves both tables as they were;
//    a build writes its tables in one transaction.
#pragma once

#include "reports/compare/compare_leaf.h"
#include "reports/dispatcher.h"
#include "reports/structure/structure_row.h"

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;

struct CompareItemRef {
    std::string Key, Revision, Name;
};

struct CompareRequest {
    int16_t ReportType = 0; // 0 both tables, 1 delta, 2 equal, other: neither
    int32_t LevelLimit = 0;
    CompareItemRef FirstItem, SecondItem;
    int32_t FirstDate = 0, SecondDate = 0; // YYYYMMDD
    CompareCriteria Criteria;
    bool SerialMode = false;
    SerialEffKey FirstSerial, SecondSerial;
    int16_t SortOrder = 0; // 0 child then find number, 1 find number then child
    RwPanelView *view = nullptr;
};

// The criteria the compare panel chose: "CbomCriteria"(k) texts with the
// criterion ids as item data, "CbomCriteriaNone"(0).
CompareCriteria rw_compare_criteria_of(const RwPanelView &view);

// The dispatcher's inputs of report 6 from the compare panel (First row:
// boxes 3, 4, 5 and serial box 9; Second row: 6, 7, 8 and 10).
RwObjectRun rw_compare_run_of(RwPanelView &view);

namespace mdlCrystalItemCBOM {

bool BuildCompareBOM(const CompareRequest &request);
// kind "E" the equal report, any other the delta report.
void ReadCBOMSetup(RwPanelView &form, std::vector<std::string> &texts, const std::string &kind);
void SetCompareQuery(const std::string &kind);
// The dispatcher's branch of the item tab's report 6.
bool PrintCompareBOM(RwObjectRun &run);

} // namespace mdlCrystalItemCBOM
