// reports/catalogues/doc_tree.h - the document tree: the document shown and,
// level by level, the documents it contains through DOC_PS, one row per
// occurrence in R08_DocTree, with the formula values and section formats of
// its template and its stored query R08_DocTree_Q.
//
// Invariants:
// 1. The levels are capped at 255; a document already on the path from the
//    root is written but not expanded again.
// 2. ID, id2, id21 and id22 hold the joined child positions as the
//    templates know them; rows are marked searched by their own ROW_KEY and
//    the template orders the tree by ORDER_KEY (four digits per level; a
//    longer part, sorting after them, past 9,999 siblings).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;

namespace mdlCrystalDocTree {

inline constexpr long kMaxLevels = 255;

// True when at least one document below the root was written. The status
// option is the list index of the status box; the view gives the language.
bool BuildDocTree(RwPanelView &view, const std::string &levels, const std::string &key, const std::string &revision,
                  int16_t status_option);
void ReadDocTreeSetup(RwPanelView &view, std::vector<std::string> *formulas, std::vector<std::string> *sections);
// Removes the root row and points R08_DocTree_Q at the work table.
bool SetDocTreeQuery(int16_t sort_option, std::string *error = nullptr);

} // namespace mdlCrystalDocTree
