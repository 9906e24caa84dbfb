// reports/items/part_list_queries.h - the parts lists' setup reader and the
// stored queries their templates read (views of the local report database).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;

namespace mdlCrystalItem {

// The 15 formula values of the item parts list.
void ReadItemPLSetup(RwPanelView &view, std::vector<std::string> *formulas);

// The 24 formula values of the single-level extended BOM.
void ReadItemSBOMESetup(RwPanelView &view, std::vector<std::string> *formulas);

// The SQL text of the parts-list query for a sort code, a link option and
// the parent-active flag; "" for a link option above 7.
std::string PartListSql(int16_t sort_code, int16_t option, int16_t parent_active);

// Stores the parts-list query (and the parent-latest join) as the views the
// template reads; false with the engine's text in *error.
bool SetPartListQueries(int16_t sort_code, int16_t option, int16_t parent_active = 0, int16_t parent_latest = 0,
                        std::string *error = nullptr);

// The extended BOM's R031_ItemBomRD.
bool SetRefDesQuery(int16_t option, std::string *error = nullptr);

} // namespace mdlCrystalItem

namespace mdlCrystalDoc {

// The 15 formula values of the document parts list.
void ReadDocPLSetup(RwPanelView &view, std::vector<std::string> *formulas);

} // namespace mdlCrystalDoc

// The formula elements every setup reader shares: 0 to 3 (company, user,
// the panel's title and requested-by) and, from at on, the shown object's
// key, version and description.
void rw_head_formulas(RwPanelView &view, std::vector<std::string> *formulas, std::size_t size,
                      const std::string &setup);
void rw_object_formulas(RwPanelView &view, std::vector<std::string> *formulas, std::size_t at,
                        const std::string &details);
// The head of an item report's formulas: rw_head_formulas of panel `setup`,
// entries 1 and 2 of its lists `lists` at 4 and 6, and the shown item's key,
// version and description at 7 to 9, its description text at 12.
void rw_item_head_formulas(RwPanelView &view, std::vector<std::string> *formulas, std::size_t size,
                           const std::string &setup, const std::string &lists);

// Rewrites one stored query (a view) with that SQL.
bool rw_set_stored_query(const std::string &name, const std::string &sql, std::string *error);
