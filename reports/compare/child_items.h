// reports/compare/child_items.h - what the comparison reports read of the
// item revisions of an exploded structure: their ITEM rows, many a
// statement, and the unit of measure as the reports write it.
#pragma once

#include "reports/rw_rows.h"
#include "reports/structure/link_source.h"
#include "reports/structure/structure_row.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The ITEM rows (ITEM_NAME, UNIT_OF_MEASURE, ITEM_TYPE, STATUS, ITEM_GROUP,
// SEARCH_KEY1, SEARCH_KEY2, in customisation mode 2 ENG_ITEM_REF) of the
// child revisions of rows 1 to count, by trimmed (key, revision).
std::map<std::pair<std::string, std::string>, RwRows> rw_child_item_rows(const StructureRows &rows, int32_t count);
// The same columns, to keep with the revisions in force an explosion reads.
std::vector<std::string> rw_child_item_columns();
// The same rows: those the source kept with its revisions in force, the
// others read here.
ItemRowsOf rw_child_item_rows(const StructureRows &rows, int32_t count, const StructureSource &source);
// The unit's short description, or in customisation modes 2 and 5 its type code.
std::string rw_unit_text(const RwValue &unit);
