// reports/compare/link_designators.cpp - designators read ahead per parent.
#include "reports/compare/link_designators.h"

#include "reports/structure/link_source.h"
#include "reports/structure/structure_row.h"
#include "reports/structure/tree_helpers.h"
#include "reports/sys_util.h"

#include <algorithm>
#include <set>

// Reads the reference designators of many parent revisions in advance and gives out the text of
// single links from memory. A caller collects the parents with parents_of, passes them to prefetch
// once, and then asks text for each link. The two sides meet in links_, whose keys are trimmed
// both when stored and when looked up, so padded database values still match.
std::vector<std::pair<std::string, std::string>> parents_of(const std::vector<StructureRow> &rows, int32_t count)
{
    std::vector<std::pair<std::string, std::string>> parents;
    for (int32_t i = 1; i <= count && static_cast<std::size_t>(i) < rows.size(); ++i)
        parents.emplace_back(rows[static_cast<std::size_t>(i)].ParentItem, rows[static_cast<std::size_t>(i)].ParentRevision);
    return parents;
}

// links_ is added to and not cleared, so a parent revision belongs in one call per object; a
// second call would append its designators again.
void LinkDesignators::prefetch(const std::vector<std::pair<std::string, std::string>> &parents)
{
    std::set<std::pair<std::string, std::string>> unique;
    std::vector<std::pair<std::string, std::string>> fresh;
    // The set drops parents that repeat after trimming, while the vector keeps the order of first
    // appearance.
    for (const auto &[key, revision] : parents)
        if (unique.insert({rw_trim(key), rw_trim(revision)}).second)
            fresh.emplace_back(rw_trim(key), rw_trim(revision));
    // The text ends in AND because the helper adds the conditions on the parent pairs.
    const auto byParent = rw_rows_by_pair("SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, DESIGNATION_KEY,"
                                          " DESIGNATION_SIDE FROM REF_DES_DEF WHERE DESIGNATION_LOAD = 1 AND",
                                          "PARENT_ITEM", "PARENT_REVISION", fresh);
    for (const auto &entry : byParent) {
        const auto &parent = entry.first;
        const RwRows &rows = entry.second;
        // In designator order, so both engines hand the sort the same sequence.
        std::vector<std::size_t> order(rows.size());
        for (std::size_t r = 0; r < order.size(); ++r)
            order[r] = r;
        // Sorts row indexes by text, so R10 comes before R2; the side decides between equal keys.
        std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
            return std::make_pair(rw_text(rows.at(a, "DESIGNATION_KEY")), rw_text(rows.at(a, "DESIGNATION_SIDE"))) <
                   std::make_pair(rw_text(rows.at(b, "DESIGNATION_KEY")), rw_text(rows.at(b, "DESIGNATION_SIDE")));
        });
        for (const std::size_t r : order) {
            RwRows &link = links_[{parent.first, parent.second, rw_trim(rw_text(rows.at(r, "CHILD_ITEM"))),
                                   rw_trim(rw_text(rows.at(r, "FIND_NO")))}];
            // A new link gets its column names with its first designator, so the values can be
            // read by name.
            if (link.columns.empty())
                link.columns = {"DESIGNATION_KEY", "DESIGNATION_SIDE"};
            link.rows.push_back({rows.at(r, "DESIGNATION_KEY"), rows.at(r, "DESIGNATION_SIDE")});
        }
    }
}

std::string LinkDesignators::text(const std::string &parent, const std::string &revision, const std::string &child,
                                  const std::string &findNo) const
{
    const auto it = links_.find({rw_trim(parent), rw_trim(revision), rw_trim(child), rw_trim(findNo)});
    return it == links_.end() ? std::string() : mdlCrystalItemTree::BuildRefDesText(it->second);
}
