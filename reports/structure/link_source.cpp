// reports/structure/link_source.cpp - the product database's structure
// source with its per-explosion memory.
#include "reports/structure/link_source.h"

#include "reports/dispatcher.h"
#include "reports/product_query.h"
#include "reports/sys_util.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

// Keys or (key, revision) pairs per statement when reading ahead.
constexpr std::size_t kBatch = 90;

[[noreturn]] void fail_query(int32_t status)
{
    throw RwBuildError(status, rw_zuv_error_text());
}

[[noreturn]] void fail_null(const std::string &column)
{
    throw RwBuildError(94, "Invalid use of Null (" + column + ")");
}

const std::string &need(const RwRows &rows, std::size_t r, const char *column)
{
    const RwValue &v = rows.at(r, column);
    if (!v)
        fail_null(column);
    return *v;
}

double number(const RwRows &rows, std::size_t r, const char *column)
{
    const std::string t = rw_trim(need(rows, r, column));
    char *end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0')
        throw RwBuildError(13, std::string("Type mismatch (") + column + ")");
    return d;
}

RwRows run(const std::string &sql, const std::vector<std::string> &values, long *queries)
{
    RwRows rows;
    ++*queries;
    if (const int32_t status = rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &rows); status != 0)
        fail_query(status);
    return rows;
}

// "[-]digits" after trimming, as sign and digits without leading zeros.
bool whole_number(const std::string &text, bool *negative, std::string *digits)
{
    std::string t = rw_trim(text);
    *negative = !t.empty() && t[0] == '-';
    if (*negative || (!t.empty() && t[0] == '+'))
        t.erase(0, 1);
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto nz = t.find_first_not_of('0');
    *digits = nz == std::string::npos ? "0" : t.substr(nz);
    if (*digits == "0")
        *negative = false;
    return true;
}

// -1, 0, 1 for whole numbers a and b.
int compare_whole(const std::string &a, const std::string &b)
{
    bool na = false, nb = false;
    std::string da, db;
    whole_number(a, &na, &da);
    whole_number(b, &nb, &db);
    if (na != nb)
        return na ? -1 : 1;
    int c = da.size() != db.size() ? (da.size() < db.size() ? -1 : 1) : da.compare(db) < 0 ? -1 : da == db ? 0 : 1;
    return na ? -c : c;
}

class ProductStructureSource final : public StructureSource {
public:
    ProductStructureSource(const EffectivityContext &context, bool withExtraInfo)
        : context_(context), extra_(withExtraInfo)
    {
    }

    const std::vector<StructureLink> &links(const std::string &parent, const std::string &revision,
                                            SiblingOrder order, bool repeatedOnly) override
    {
        const Key key{rw_trim(parent), rw_trim(revision), order, repeatedOnly};
        if (auto it = links_.find(key); it != links_.end())
            return it->second;
        std::vector<StructureLink> chosen;
        const Base &base = read(key.parent, key.revision);
        std::set<std::string> repeated;
        if (repeatedOnly) {
            std::map<std::string, int> counts;
            for (const Base::Link &l : base.all)
                if (l.datedInForce)
                    ++counts[l.link.childKey];
            for (const auto &[child, n] : counts)
                if (n > 1)
                    repeated.insert(child);
        }
        for (const Base::Link &l : base.all)
            if (l.inForce && (!repeatedOnly || repeated.count(l.link.childKey)))
                chosen.push_back(l.link);
        if (order == SiblingOrder::ByFindNo)
            std::stable_sort(chosen.begin(), chosen.end(), [](const StructureLink &a, const StructureLink &b) {
                return std::tie(a.findNo, a.childKey) < std::tie(b.findNo, b.childKey);
            });
        return links_.emplace(key, std::move(chosen)).first->second;
    }

    const std::string &validRevision(const std::string &key, RevisionStatusFilter filter) override
    {
        const auto memo = std::make_pair(key, filter);
        if (auto it = revisions_.find(memo); it != revisions_.end())
            return it->second;
        prefetchRevisions({key}, filter);
        return revisions_[memo];
    }

    void prefetchRevisions(const std::vector<std::string> &keys, RevisionStatusFilter filter) override
    {
        std::vector<std::string> missing;
        std::set<std::string> seen; // each key once, without a scan per key
        for (const std::string &k : keys)
            if (!revisions_.count({k, filter}) && seen.insert(k).second)
                missing.push_back(k);
        static const char *const kFilters[] = {" AND STATUS IN (0, 7)", " AND STATUS IN (8, 7)", " AND STATUS = 7",
                                               " AND STATUS = 0"};
        for (std::size_t from = 0; from < missing.size(); from += kBatch) {
            const std::size_t to = std::min(missing.size(), from + kBatch);
            // Whether a revision has links at all, so that a leaf's links are not asked for.
            std::string sql = "SELECT ITEM_KEY, REVISION, STATUS, ZZ_SYSTIME" + itemColumns_ +
                              ", CASE WHEN EXISTS (SELECT 1 FROM ITEM_PS_DEF WHERE ITEM_PS_DEF.PARENT_ITEM ="
                              " ITEM.ITEM_KEY AND ITEM_PS_DEF.PARENT_REVISION = ITEM.REVISION) THEN 1 ELSE 0 END"
                              " AS HAS_LINKS FROM ITEM WHERE DATE_EFF_FROM <= " +
                              std::to_string(context_.date) + " AND DATE_EFF_THRU > " + std::to_string(context_.date);
            if (filter >= 0 && filter <= 3)
                sql += kFilters[filter];
            sql += " AND ITEM_KEY IN (";
            std::vector<std::string> values;
            for (std::size_t i = from; i < to; ++i) {
                sql += i == from ? "?" : ", ?";
                values.push_back(missing[i]);
            }
            const RwRows rows = run(sql + ")", values, &queries_);
            std::map<std::string, std::vector<RevisionCandidate>> candidates;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const std::string key = rw_trim(need(rows, r, "ITEM_KEY"));
                candidates[key].push_back({need(rows, r, "REVISION"), rw_text(rows.at(r, "ZZ_SYSTIME")),
                                           static_cast<int>(number(rows, r, "STATUS"))});
                if (rw_trim(rw_text(rows.at(r, "HAS_LINKS"))) == "0")
                    childless_.emplace(key, rw_trim(candidates[key].back().revision));
                if (keepItems_) {
                    RwRows &kept = itemRows_[{key, rw_trim(candidates[key].back().revision)}];
                    kept.columns = rows.columns;
                    kept.rows.assign(1, rows.rows[r]);
                }
            }
            for (std::size_t i = from; i < to; ++i)
                revisions_[{missing[i], filter}] = rw_choose_revision(std::move(candidates[rw_trim(missing[i])]));
        }
    }

    void prefetchLinks(const std::vector<std::pair<std::string, std::string>> &parents) override
    {
        std::vector<std::pair<std::string, std::string>> missing;
        std::set<std::pair<std::string, std::string>> seen;
        for (const auto &[p, r] : parents) {
            auto key = std::make_pair(rw_trim(p), rw_trim(r));
            if (bases_.count(key) || !seen.insert(key).second)
                continue;
            if (childless_.count(key))
                bases_.emplace(std::move(key), Base{}); // no link to read
            else
                missing.push_back(std::move(key));
        }
        if (missing.empty())
            return;
        std::string sql = "SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, QUANTITY, AS_REQUIRED,"
                          " DATE_EFF_FROM, DATE_EFF_THRU";
        sql += extra_ ? ", EXTRA_INFO" : "";
        sql += " FROM ITEM_PS_DEF WHERE";
        auto links = rw_rows_by_pair(sql, "PARENT_ITEM", "PARENT_REVISION", missing, &queries_);
        std::map<std::pair<std::string, std::string>, RwRows> ranges;
        if (context_.serialMode)
            ranges = rw_rows_by_pair("SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, SERIAL_FROM, SERIAL_THRU"
                                     " FROM SRL_EFFCT_DEF WHERE END_ITEM = ? AND",
                                     "PARENT_ITEM", "PARENT_REVISION", missing, &queries_,
                                     {rw_trim(context_.serial.EndItem)});
        for (const auto &key : missing) {
            Base base = make_base(links[key]);
            if (context_.serialMode)
                apply_serial(key.first, key.second, ranges[key], &base);
            bases_.emplace(key, std::move(base));
        }
    }

    long queries() const override { return queries_; }

    void keepItemColumns(const std::vector<std::string> &columns) override
    {
        // The key, REVISION, STATUS and ZZ_SYSTIME come with every revision row anyway.
        itemColumns_.clear();
        for (const std::string &c : columns)
            if (c != "ITEM_KEY" && c != "REVISION" && c != "STATUS" && c != "ZZ_SYSTIME")
                itemColumns_ += ", " + c;
        keepItems_ = !columns.empty();
    }

    const RwRows *itemRow(const std::string &key, const std::string &revision) const override
    {
        const auto it = itemRows_.find({key, revision});
        return it == itemRows_.end() ? nullptr : &it->second;
    }

private:
    struct Key {
        std::string parent, revision;
        SiblingOrder order;
        bool repeated;
        bool operator<(const Key &o) const
        {
            return std::tie(parent, revision, order, repeated) < std::tie(o.parent, o.revision, o.order, o.repeated);
        }
    };
    // Every link of a parent revision, by child key, with both tests done.
    struct Base {
        struct Link {
            StructureLink link;
            bool datedInForce = false, inForce = false;
        };
        std::vector<Link> all;
    };

    const Base &read(const std::string &parent, const std::string &revision)
    {
        const auto memo = std::make_pair(parent, revision);
        if (auto it = bases_.find(memo); it != bases_.end())
            return it->second;
        prefetchLinks({memo});
        return bases_[memo];
    }

    Base make_base(const RwRows &rows) const
    {
        Base base;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            Base::Link l;
            l.link.childKey = rw_trim(need(rows, r, "CHILD_ITEM"));
            l.link.findNo = need(rows, r, "FIND_NO");
            l.link.quantity = std::max(0.0, number(rows, r, "QUANTITY"));
            const RwValue &req = rows.at(r, "AS_REQUIRED");
            l.link.asRequired = req && rw_trim(*req) == "1";
            l.link.dateEffFrom = static_cast<int32_t>(number(rows, r, "DATE_EFF_FROM"));
            l.link.dateEffThru = static_cast<int32_t>(number(rows, r, "DATE_EFF_THRU"));
            if (extra_)
                l.link.extraInfo = static_cast<int16_t>(number(rows, r, "EXTRA_INFO"));
            l.datedInForce = l.link.dateEffFrom <= context_.date && l.link.dateEffThru > context_.date;
            l.inForce = l.datedInForce;
            base.all.push_back(std::move(l));
        }
        std::stable_sort(base.all.begin(), base.all.end(), [](const Base::Link &a, const Base::Link &b) {
            return std::tie(a.link.childKey, a.link.findNo) < std::tie(b.link.childKey, b.link.findNo);
        });
        return base;
    }

    // A link is in force for the serial number when the end item has no
    // range for it, or one of its ranges holds the number.
    void apply_serial(const std::string &parent, const std::string &revision, const RwRows &rows, Base *base)
    {
        std::map<std::pair<std::string, std::string>, bool> ranged; // (child, find no) -> some range holds
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto link = std::make_pair(rw_trim(need(rows, r, "CHILD_ITEM")), rw_trim(need(rows, r, "FIND_NO")));
            std::optional<std::string> bad;
            const bool in = rw_serial_in_range(context_.serial.SerialNo, rw_text(rows.at(r, "SERIAL_FROM")),
                                               rw_text(rows.at(r, "SERIAL_THRU")), &bad);
            if (bad && warned_.insert(*bad).second)
                mdlSysUtil::ShowMsg("The serial effectivity bound \"" + *bad + "\" of " + link.first + " under " +
                                        parent + " " + revision + " is not a whole number; its range is ignored.",
                                    std::nullopt, "W");
            ranged[link] = ranged[link] || in;
        }
        for (Base::Link &l : base->all) {
            const auto it = ranged.find({l.link.childKey, rw_trim(l.link.findNo)});
            l.inForce = it == ranged.end() || it->second;
        }
    }

    EffectivityContext context_;
    bool extra_;
    long queries_ = 0;
    std::map<std::pair<std::string, std::string>, Base> bases_;
    std::map<Key, std::vector<StructureLink>> links_;
    std::map<std::pair<std::string, RevisionStatusFilter>, std::string> revisions_;
    bool keepItems_ = false;
    std::string itemColumns_; // ", COLUMN" for each further kept ITEM column
    std::map<std::pair<std::string, std::string>, RwRows> itemRows_;
    std::set<std::pair<std::string, std::string>> childless_; // revisions read with no link at all
    std::set<std::string> warned_;
};

} // namespace

std::unique_ptr<StructureSource> rw_product_structure_source(const EffectivityContext &context, bool withExtraInfo)
{
    return std::make_unique<ProductStructureSource>(context, withExtraInfo);
}

std::string rw_choose_revision(std::vector<RevisionCandidate> candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(), [](const RevisionCandidate &a, const RevisionCandidate &b) {
        return std::tie(a.systime, a.revision) > std::tie(b.systime, b.revision);
    });
    if (candidates.empty())
        return {};
    if (candidates.front().status == 0)
        for (std::size_t i = 1; i < candidates.size(); ++i)
            if (candidates[i].status != 0 && candidates[i].status != 8)
                return candidates[i].revision;
    return candidates.front().revision;
}

bool rw_serial_in_range(const std::string &serial, const std::string &from, const std::string &thru,
                        std::optional<std::string> *bad)
{
    bool neg = false;
    std::string digits;
    for (const std::string *bound : {&from, &thru})
        if (!whole_number(*bound, &neg, &digits)) {
            if (bad != nullptr)
                *bad = rw_trim(*bound);
            return false;
        }
    if (whole_number(serial, &neg, &digits))
        return compare_whole(from, serial) <= 0 && compare_whole(serial, thru) <= 0;
    // A serial number with a fraction or an exponent: compared as a number.
    const long double s = std::strtold(serial.c_str(), nullptr);
    return std::strtold(from.c_str(), nullptr) <= s && s <= std::strtold(thru.c_str(), nullptr);
}

RwRows rw_product_rows(const std::string &sql, const std::vector<std::string> &values)
{
    long queries = 0;
    return run(sql, values, &queries);
}

std::map<std::pair<std::string, std::string>, RwRows>
rw_rows_by_pair(const std::string &sql, const char *keyColumn, const char *revisionColumn,
                const std::vector<std::pair<std::string, std::string>> &pairs, long *queries,
                const std::vector<std::string> &leading)
{
    long own = 0;
    std::map<std::pair<std::string, std::string>, RwRows> out;
    for (std::size_t from = 0; from < pairs.size(); from += kBatch) {
        const std::size_t to = std::min(pairs.size(), from + kBatch);
        // Keys IN (...) AND revisions IN (...), which an index on the key
        // serves on both engines; rows of pairs not asked for are dropped.
        std::set<std::pair<std::string, std::string>> wanted;
        std::set<std::string> keys, revisions;
        for (std::size_t i = from; i < to; ++i) {
            wanted.emplace(rw_trim(pairs[i].first), rw_trim(pairs[i].second));
            keys.insert(rw_trim(pairs[i].first));
            revisions.insert(rw_trim(pairs[i].second));
        }
        std::vector<std::string> values = leading;
        auto in_list = [&values](const std::set<std::string> &set) {
            std::string list;
            for (const std::string &v : set) {
                list += list.empty() ? "?" : ", ?";
                values.push_back(v);
            }
            return list;
        };
        std::string text = sql + " " + keyColumn + " IN (" + in_list(keys) + ")";
        text += std::string(" AND ") + revisionColumn + " IN (" + in_list(revisions) + ")";
        RwRows rows = run(text, values, queries != nullptr ? queries : &own);
        const int k = rows.column(keyColumn), r = rows.column(revisionColumn);
        for (auto &row : rows.rows) {
            std::pair<std::string, std::string> pair{rw_trim(rw_text(row[static_cast<std::size_t>(k)])),
                                                     rw_trim(rw_text(row[static_cast<std::size_t>(r)]))};
            if (!wanted.count(pair))
                continue;
            RwRows &group = out[std::move(pair)];
            if (group.rows.empty())
                group.columns = rows.columns;
            group.rows.push_back(std::move(row));
        }
    }
    return out;
}

ItemRowsOf::ItemRowsOf(const std::string &sql, const std::vector<std::pair<std::string, std::string>> &pairs,
                       const StructureSource &source, const std::function<bool(const RwRows &)> &keep)
{
    std::vector<std::pair<std::string, std::string>> missing;
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto &[key, revision] : pairs) {
        std::pair<std::string, std::string> pair{rw_trim(key), rw_trim(revision)};
        if (!seen.insert(pair).second)
            continue;
        if (const RwRows *kept = source.itemRow(pair.first, pair.second)) {
            if (!keep || keep(*kept))
                rows_.emplace(std::move(pair), kept);
        } else {
            missing.push_back(std::move(pair));
        }
    }
    read_ = rw_rows_by_pair(sql, "ITEM_KEY", "REVISION", missing);
    for (const auto &[pair, read] : read_)
        rows_.emplace(pair, &read);
}

const RwRows *ItemRowsOf::find(const std::string &key, const std::string &revision) const
{
    const auto it = rows_.find({rw_trim(key), rw_trim(revision)});
    return it == rows_.end() ? nullptr : it->second;
}

void rw_prefetch_structure(StructureSource &source, const std::string &key, const std::string &revision,
                           int32_t levels, SiblingOrder order, bool repeatedOnly, RevisionStatusFilter filter)
{
    std::set<std::pair<std::string, std::string>> met{{rw_trim(key), rw_trim(revision)}};
    std::vector<std::pair<std::string, std::string>> frontier{{rw_trim(key), rw_trim(revision)}};
    for (int32_t level = 1; level <= levels && !frontier.empty(); ++level) {
        source.prefetchLinks(frontier);
        std::vector<std::string> children;
        for (const auto &[p, r] : frontier)
            for (const StructureLink &l : source.links(p, r, order, repeatedOnly))
                children.push_back(l.childKey);
        source.prefetchRevisions(children, filter);
        std::vector<std::pair<std::string, std::string>> next;
        if (level < levels)
            for (const std::string &c : children) {
                const std::string rev = rw_trim(source.validRevision(c, filter));
                if (!rev.empty() && met.insert({c, rev}).second)
                    next.emplace_back(c, rev);
            }
        frontier = std::move(next);
    }
}
