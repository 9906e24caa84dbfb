// reports/compare/link_designators.h - the reference designators of many
// structure links, read ahead per parent revision (many parents a
// statement) and handed out as each link's designator text.
#pragma once

#include "reports/rw_rows.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct StructureRow;

// The parent revisions of rows 1 to count of an exploded structure.
std::vector<std::pair<std::string, std::string>> parents_of(const std::vector<StructureRow> &rows, int32_t count);

class LinkDesignators {
public:
    // Reads the loaded designators of every link under the parent revisions.
    void prefetch(const std::vector<std::pair<std::string, std::string>> &parents);
    // The designator text of one link ("" when it has none).
    std::string text(const std::string &parent, const std::string &revision, const std::string &child,
                     const std::string &findNo) const;

private:
    // (parent, revision, child, find number), all trimmed.
    std::map<std::tuple<std::string, std::string, std::string, std::string>, RwRows> links_;
};
