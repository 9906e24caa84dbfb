// reports/structure/as_built.cpp - the as-built tree of one built unit.
//
// A built link is identified by ZZ_ID with DB_ZZ_ID: its children are the
// rows whose REF_TO_LINK and DB_REF_TO_LINK name both, so rows that came
// from another database with the same ZZ_ID stay out of the tree. A link
// met again below itself (a top whose identity is 0, or identities stored
// twice) stops the tree with a message instead of reading it without end.
#include "reports/structure/link_source.h"
#include "reports/structure/explode.h"

#include "reports/dispatcher.h"
#include "reports/product_query.h"
#include "reports/structure/progress.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <vector>

namespace {

struct LinkId {
    long long id = 0, db = 0;
    bool operator==(const LinkId &) const = default;
};

const std::string &need(const RwRows &rows, std::size_t r, const char *column)
{
    const RwValue &v = rows.at(r, column);
    if (!v)
        throw RwBuildError(94, std::string("Invalid use of Null (") + column + ")");
    return *v;
}

long long whole(const RwRows &rows, std::size_t r, const char *column)
{
    const std::string t = rw_trim(need(rows, r, column));
    long long v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        // Numbers may come as "12.0"; a fraction is a type mismatch.
        char *stop = nullptr;
        const double d = std::strtod(t.c_str(), &stop);
        if (t.empty() || *stop != '\0' || d != static_cast<double>(static_cast<long long>(d)))
            throw RwBuildError(13, std::string("Type mismatch (") + column + ")");
        return static_cast<long long>(d);
    }
    return v;
}

// The children of one built link and, at once, each child's subtree. path
// holds the links read down to here: a child that is one of them would read
// the same rows again without end. False: such a loop stopped the tree.
bool read_children(StructureRows &rows, int32_t level, int32_t maxLevel, std::vector<LinkId> &path,
                   int32_t &rowCount, bool orderByFindNo, StructureProgress &progress)
{
    if (level > maxLevel)
        return true;
    const LinkId link = path.back();
    RwRows children = rw_product_rows("SELECT AS_BUILT.CHILD_ITEM, AS_BUILT.CHILD_REVISION, AS_BUILT.ZZ_ID, AS_BUILT.DB_ZZ_ID,"
                           " AS_BUILT.FIND_NO, AS_BUILT.QUANTITY, AS_BUILT.DEV, AS_BUILT.ALTERNATE_ITEM,"
                           " AS_BUILT.SERIAL_NO, ITEM.ITEM_NAME FROM AS_BUILT, ITEM WHERE AS_BUILT.REF_TO_LINK = " +
                               std::to_string(link.id) + " AND AS_BUILT.DB_REF_TO_LINK = " + std::to_string(link.db) +
                               " AND AS_BUILT.CHILD_ITEM = ITEM.ITEM_KEY AND AS_BUILT.CHILD_REVISION = ITEM.REVISION",
                           {});
    // Siblings by find number or child key in byte order, then by identity.
    std::vector<std::size_t> order(children.size());
    std::vector<std::tuple<std::string, long long, long long>> keys;
    for (std::size_t r = 0; r < children.size(); ++r) {
        order[r] = r;
        keys.emplace_back(need(children, r, orderByFindNo ? "FIND_NO" : "CHILD_ITEM"), whole(children, r, "ZZ_ID"),
                          whole(children, r, "DB_ZZ_ID"));
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    for (const std::size_t r : order) {
        const std::string child = rw_trim(need(children, r, "CHILD_ITEM"));
        const std::string revision = rw_trim(need(children, r, "CHILD_REVISION"));
        if (revision.empty())
            continue;
        const LinkId id{std::get<1>(keys[r]), std::get<2>(keys[r])};
        if (level < maxLevel && std::find(path.begin(), path.end(), id) != path.end()) {
            mdlSysUtil::ShowMsg(rw_cycle_message(child, revision));
            return false;
        }
        ++rowCount;
        rows.resize(static_cast<std::size_t>(rowCount) + 1);
        StructureRow &row = rows[static_cast<std::size_t>(rowCount)];
        row.RowNo = rowCount;
        row.Level = level;
        row.ChildItem = child;
        row.ChildRevision = revision;
        row.FindNo = need(children, r, "FIND_NO");
        row.ItemName = need(children, r, "ITEM_NAME");
        row.AlternateItem = need(children, r, "ALTERNATE_ITEM");
        row.Quantity = std::max(0.0, std::strtod(rw_trim(need(children, r, "QUANTITY")).c_str(), nullptr));
        row.Dev = static_cast<int16_t>(whole(children, r, "DEV"));
        row.SerialNo = need(children, r, "SERIAL_NO");
        progress.show("Read Item: " + std::to_string(rowCount));
        path.push_back(id);
        const bool whole = read_children(rows, level + 1, maxLevel, path, rowCount, orderByFindNo, progress);
        path.pop_back();
        if (!whole)
            return false;
    }
    return true;
}

} // namespace

namespace mdlitemUtil {

bool ReadAsBuiltTree(StructureRows &rows, int32_t level, int32_t maxLevel, const ItemRef &item, int32_t &rowCount,
                     bool orderByFindNo, RwPanelView *view)
{
    if (level > maxLevel)
        return true;
    rows.assign(2, StructureRow{});
    RwRows top = rw_product_rows("SELECT ZZ_ID, DB_ZZ_ID, REF_TO_LINK FROM AS_BUILT WHERE CHILD_ITEM = ? AND CHILD_REVISION = ?"
                      " AND SERIAL_NO = ? ORDER BY ZZ_ID, DB_ZZ_ID",
                      {rw_trim(item.ItemKey), rw_trim(item.Revision), rw_trim(item.SerialNo)});
    if (top.empty())
        return true;
    if (whole(top, 0, "REF_TO_LINK") != 0) {
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(24));
        return true;
    }
    StructureProgress progress(view);
    std::vector<LinkId> path{{whole(top, 0, "ZZ_ID"), whole(top, 0, "DB_ZZ_ID")}};
    return read_children(rows, level, maxLevel, path, rowCount, orderByFindNo, progress);
}

} // namespace mdlitemUtil
