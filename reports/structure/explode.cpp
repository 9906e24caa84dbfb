// reports/structure/explode.cpp - the three explosions and the revision in
// force.
#include "reports/structure/explode.h"

#include "reports/dispatcher.h"
#include "reports/rw_state.h"
#include "reports/structure/build_trap.h"
#include "reports/structure/progress.h"
#include "reports/sys_util.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using PathEntry = std::pair<std::string, std::string>; // trimmed key, trimmed revision

// The source a call uses: the caller's, or one of its own.
struct SourceHolder {
    SourceHolder(const ExplosionEnv &env, const EffectivityContext &context)
    {
        if (env.source == nullptr)
            own = rw_product_structure_source(context, rw().CustomizeCode == 5);
        source = env.source != nullptr ? env.source : own.get();
    }
    std::unique_ptr<StructureSource> own;
    StructureSource *source = nullptr;
};

struct DepthWalk {
    StructureSource &source;
    StructureProgress &progress;
    int32_t maxLevel;
    SiblingOrder order;
    RevisionStatusFilter filter;
    bool repeatedOnly;
    std::vector<PathEntry> path;
};

bool on_path(const std::vector<PathEntry> &path, const PathEntry &entry)
{
    return std::find(path.begin(), path.end(), entry) != path.end();
}

bool stop_at_cycle(const PathEntry &entry)
{
    mdlSysUtil::ShowMsg(rw_cycle_message(entry.first, entry.second));
    return false;
}

// One parent's children and, at once, each child's subtree. False: a cycle stopped the walk.
bool walk_depth(DepthWalk &w, StructureRows &rows, int32_t level, const std::string &key, const std::string &revision,
                int32_t &rowCount)
{
    if (level > w.maxLevel)
        return true;
    // The source keeps its lists in place while a deeper read adds to its memory.
    const std::vector<StructureLink> &links = w.source.links(key, revision, w.order, w.repeatedOnly);
    for (const StructureLink &link : links) {
        const std::string childRevision = w.source.validRevision(link.childKey, w.filter);
        if (childRevision.empty())
            continue;
        const PathEntry entry{link.childKey, rw_trim(childRevision)};
        if (level < w.maxLevel && on_path(w.path, entry))
            return stop_at_cycle(entry);
        ++rowCount;
        rows.resize(static_cast<std::size_t>(rowCount) + 1);
        StructureRow &row = rows[static_cast<std::size_t>(rowCount)];
        row.Level = level;
        row.FindNo = link.findNo;
        row.ParentItem = key;
        row.ParentRevision = revision;
        row.ChildItem = link.childKey;
        row.ChildRevision = entry.second;
        row.Quantity = link.quantity;
        row.DateEffFrom = link.dateEffFrom;
        row.DateEffThru = link.dateEffThru;
        if (!w.repeatedOnly) {
            row.AsRequired = link.asRequired;
            row.ExtraInfo = link.extraInfo;
            row.VjBalloonNo = link.vjBalloonNo;
            row.VjAssembly = link.vjAssembly;
            row.VjLinkText = link.vjLinkText;
        }
        w.progress.show("Read Item: " + std::to_string(rowCount));
        w.path.push_back(entry);
        const bool whole = walk_depth(w, rows, level + 1, link.childKey, childRevision, rowCount);
        w.path.pop_back();
        if (!whole)
            return false;
    }
    return true;
}

bool explode_depth(StructureRows &rows, int32_t level, int32_t maxLevel, const ItemRef &parent, bool serialMode,
                   const SerialEffKey &serialKey, int32_t date, int32_t &rowCount, bool orderByFindNo,
                   RevisionStatusFilter statusFilter, const ExplosionEnv &env, bool repeatedOnly)
{
    if (level > maxLevel)
        return true;
    SourceHolder holder(env, {serialMode, serialKey, date});
    StructureProgress progress(env.view);
    if (rows.size() < static_cast<std::size_t>(rowCount) + 1)
        rows.resize(static_cast<std::size_t>(rowCount) + 1);
    DepthWalk w{*holder.source, progress, maxLevel, orderByFindNo ? SiblingOrder::ByFindNo : SiblingOrder::ByChild,
                statusFilter, repeatedOnly, {{rw_trim(parent.ItemKey), rw_trim(parent.Revision)}}};
    rw_prefetch_structure(w.source, parent.ItemKey, parent.Revision, maxLevel - level + 1, w.order, repeatedOnly,
                          statusFilter);
    return walk_depth(w, rows, level, parent.ItemKey, parent.Revision, rowCount);
}

// Whether the item of a row to be expanded is already on its path (by
// parent row numbers, then the exploded item itself).
bool by_level_cycle(const StructureRows &rows, std::size_t parentRow, const PathEntry &entry, const PathEntry &top)
{
    if (entry == top)
        return true;
    for (std::size_t j = parentRow; j > 0;) {
        const StructureRow &r = rows[j];
        if (r.ChildItem == entry.first && r.ChildRevision == entry.second)
            return true;
        j = r.ParentRowNo > 0 ? static_cast<std::size_t>(r.ParentRowNo) : 0;
    }
    return false;
}

} // namespace

std::string rw_cycle_message(const std::string &key, const std::string &revision)
{
    return "The structure contains itself: item " + key + " revision " + revision +
           " is a component of its own structure.";
}

namespace mdlitemUtil {

bool ExplodeDepthFirst(StructureRows &rows, int32_t level, int32_t maxLevel, const ItemRef &parent, bool serialMode,
                       const SerialEffKey &serialKey, int32_t date, int32_t &rowCount, bool orderByFindNo,
                       RevisionStatusFilter statusFilter, const ExplosionEnv &env)
{
    return explode_depth(rows, level, maxLevel, parent, serialMode, serialKey, date, rowCount, orderByFindNo,
                         statusFilter, env, false);
}

bool ExplodeRepeatedChildren(StructureRows &rows, int32_t level, int32_t maxLevel, const ItemRef &parent,
                             bool serialMode, const SerialEffKey &serialKey, int32_t date, int32_t &rowCount,
                             bool orderByFindNo, RevisionStatusFilter statusFilter, const ExplosionEnv &env)
{
    return explode_depth(rows, level, maxLevel, parent, serialMode, serialKey, date, rowCount, orderByFindNo,
                         statusFilter, env, true);
}

bool ExplodeByLevel(StructureRows &rows, uint8_t lowerBound, int32_t maxLevel, const ItemRef &item, bool serialMode,
                    const SerialEffKey &serialKey, int32_t date, const ExplosionEnv &env)
{
    (void)lowerBound; // position 0 is the caller's root row or an unused one
    if (rows.empty())
        rows.resize(1);
    int32_t firstLevel = 0;
    auto explode = [&]() -> bool {
        SourceHolder holder(env, {serialMode, serialKey, date});
        StructureSource &source = *holder.source;
        StructureProgress progress(env.view);
        const PathEntry top{rw_trim(item.ItemKey), rw_trim(item.Revision)};
        rw_prefetch_structure(source, top.first, top.second, maxLevel, SiblingOrder::ByChild, false, kNoStatusFilter);
        int32_t added = 0;
        // Adds the accepted links of a parent as rows under parentRow; false on a cycle.
        auto add_children = [&](const std::vector<StructureLink> &links, int32_t parentRow, int32_t level) {
            for (const StructureLink &link : links) {
                const std::string revision = rw_trim(source.validRevision(link.childKey, kNoStatusFilter));
                if (revision.empty())
                    continue;
                const PathEntry entry{link.childKey, revision};
                if (level < maxLevel && by_level_cycle(rows, static_cast<std::size_t>(parentRow), entry, top)) {
                    if (env.cycle)
                        *env.cycle = true;
                    return stop_at_cycle(entry);
                }
                StructureRow row;
                row.RowNo = static_cast<int32_t>(rows.size());
                row.ParentRowNo = parentRow;
                row.Level = level;
                row.ChildItem = link.childKey;
                row.ChildRevision = revision;
                row.FindNo = rw_trim(link.findNo);
                row.Quantity = link.quantity;
                row.DateEffFrom = link.dateEffFrom;
                row.DateEffThru = link.dateEffThru;
                rows.push_back(std::move(row));
                ++added;
                if (level == 1)
                    ++firstLevel;
                progress.show("Read Item: " + std::to_string(added));
            }
            return true;
        };
        const std::vector<StructureLink> &first = source.links(top.first, top.second, SiblingOrder::ByChild, false);
        if (first.empty())
            return false;
        if (!add_children(first, 0, 1))
            return false;
        if (maxLevel == 1)
            return true;
        if (added == 0)
            return false;
        for (std::size_t j = 1; j < rows.size() && rows[j].Level < maxLevel; ++j) {
            // The source keeps its links in place while the revisions are chosen.
            const std::vector<StructureLink> &links =
                source.links(rows[j].ChildItem, rows[j].ChildRevision, SiblingOrder::ByChild, false);
            if (!add_children(links, rows[j].RowNo, rows[j].Level + 1))
                return false;
        }
        return true;
    };
    bool trapped = false;
    const bool built = rw_trapped_build(explode, &trapped);
    return trapped ? firstLevel > 0 : built;
}

std::string GetValidRevision(const std::string &itemKey, int32_t date, RevisionStatusFilter statusFilter)
{
    return rw_product_structure_source({false, {}, date}, false)->validRevision(itemKey, statusFilter);
}

} // namespace mdlitemUtil
