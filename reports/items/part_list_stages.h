// reports/items/part_list_stages.h - the stages of the parts-list builder
// after its main stage: the parents' time stamps, serial effectivity,
// designators and their lines, global and local alternates, suppliers and
// the parents' effectivity dates.
#pragma once

#include "reports/items/part_list.h"

#include <string>
#include <vector>

namespace mdlCrystalItem {

// The stages the arguments ask for, in the builder's order; the builder's
// result. From the first designator query on a failing step is skipped and
// counted; one warning names the count before the report runs.
bool RunPartListStages(const PartListArgs &args, int16_t effect_mode);

} // namespace mdlCrystalItem

// Joins entries into lines of at most width characters, ", " between
// entries; an entry longer than width stands alone on its own line.
std::vector<std::string> rw_join_lines(const std::vector<std::string> &entries, std::size_t width);
