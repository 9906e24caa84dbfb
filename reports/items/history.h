// reports/items/history.h - the item and document history report: the
// revisions of one object with their check records and the EOs they were
// made under, into R07_ItemHistory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;

namespace mdlCrystalItem {

// window: 0 all revisions, 1 from, 2 up to, 3 at the shown revision's time
// stamp; view 0 check-ins only, else every check record and a row per
// revision; options: four digits, "1" switches on the EO's responsible,
// impact analysis, remarks and reason for change. Kind "I" or "D"; any
// other kind empties the table and gives False without a message.
bool BuildHistory(const std::string &key, const std::string &revision, int16_t window, int16_t view,
                  const std::string &options, const std::string &kind = "I");

// The 14 formula values of the history.
void ReadHistorySetup(RwPanelView &view, std::vector<std::string> *formulas, const std::string &kind = "I");

} // namespace mdlCrystalItem
