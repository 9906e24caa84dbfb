// reports/structure/tree_helpers.h - the small procedures the structure
// reports share: the integer date, designator texts and lists, the Level
// column text and the item's ancestry.
#pragma once

#include "reports/rw_rows.h"

#include <chrono>
#include <cstdint>
#include <string>

struct ItemAncestry {
    std::string EffFromText, EffThruText, ItemName, AncestorLevel, TopAncestor;
};

namespace mdlCrystalItemTree {

// year * 10000 + month * 100 + day.
int32_t DateToZuvInt(const std::chrono::year_month_day &date);
// Whether the list ("a, b, c") holds the element as a whole element,
// trailing blanks ignored on both sides.
bool IsInList(const std::string &element, const std::string &list);
// The elements of list that second does not hold.
std::string ListExcept(const std::string &list, const std::string &second);
// The split of a designator element into its text and number parts.
std::string GetRefDesPrefix(const std::string &element);
int16_t GetRefDesNumber(const std::string &element);
// The designators of the rows (DESIGNATION_KEY, DESIGNATION_SIDE) as one
// sorted list: key, one blank, the side's short description.
std::string BuildRefDesText(const RwRows &rows);
// The item revision's dates and name and, with climb, its single-parent
// ancestry at date. A climb that meets an item again ends there.
ItemAncestry GetItemAndParents(const std::string &key, const std::string &revision, int32_t date, bool climb);

} // namespace mdlCrystalItemTree

// A BOM date text as YYYYMMDD; a text that is no date throws RwBuildError 13.
int32_t rw_bom_date(const std::string &text);

namespace mdlitemUtil {
// The Level column: min(level - 1, 5) blanks and the level.
std::string LevelIndentText(int32_t level);
} // namespace mdlitemUtil
