// reports/structure/link_source.cpp - the product database's structure
// source with its per-explosion memory.
#include "reports/structure/link_source.h"

#include "reports/dispatcher.h"
#include "reports/structure/link_columns.h"
#include "reports/product_query.h"
#include "reports/sys_util.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

// Keys or (key, revision) pairs per statement when reading ahead.
constexpr std::size_t kBatch = 90;

// The place count of a batch's list of n values: one alone, else the whole
// batch, so that every batch of a select has one text (prepared and planned
// once) whatever its size; the places left over repeat the last value.
std::size_t list_places(std::size_t n)
{
    return n <= 1 ? n : std::max(n, kBatch);
}

// "?, ?, ..." for the places, the values padded to them by their last.
std::string padded_list(std::vector<std::string> &values, std::size_t first, std::size_t places)
{
    std::string list;
    for (std::size_t i = 0; i < places; ++i)
        list += i == 0 ? "?" : ", ?";
    if (values.size() > first)
        values.resize(first + places, values.back());
    return list;
}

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

RwRows run(const std::string &sql, const std::vector<std::string> &values, long *queries)
{
    RwRows rows;
    ++*queries;
    if (const int32_t status = rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &rows); status != 0)
        fail_query(status);
    return rows;
}

// Rows of a product select handed on one by one as they are fetched.
void run_each(const std::string &sql, const std::vector<std::string> &values, long *queries,
              const std::function<void(const RwRowView &)> &each)
{
    ++*queries;
    if (const int32_t status = rw_zuv_each(mdlSysUtil::PrepareSql(sql), values, 0, each); status != 0)
        fail_query(status);
}

// A text without its leading and trailing blanks, as rw_trim gives it.
std::string_view trimmed(std::string_view text)
{
    const auto b = text.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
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

using TextPair = std::pair<std::string, std::string>;

class ProductStructureSource final : public StructureSource {
public:
    ProductStructureSource(const EffectivityContext &context, bool withExtraInfo)
        : context_(context), extra_(withExtraInfo)
    {
    }

    const std::vector<StructureLink> &links(const std::string &parent, const std::string &revision,
                                            SiblingOrder order, bool repeatedOnly) override
    {
        static const std::vector<StructureLink> none;
        Key key{rw_trim(parent), rw_trim(revision), order, repeatedOnly};
        if (auto it = links_.find(key); it != links_.end())
            return it->second;
        const Base &base = read(key.parent, key.revision);
        if (base.all.empty())
            return none; // a leaf: nothing to keep per order
        std::vector<StructureLink> chosen;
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
        // The depth-first explosion orders by the site's assembly in
        // customisation mode 6; the repeated children keep the find number.
        if (order == SiblingOrder::ByFindNo && !repeatedOnly && assembly())
            std::stable_sort(chosen.begin(), chosen.end(), [](const StructureLink &a, const StructureLink &b) {
                return a.vjAssembly < b.vjAssembly; // ties keep the child order they were read in
            });
        else if (order == SiblingOrder::ByFindNo)
            std::stable_sort(chosen.begin(), chosen.end(), [](const StructureLink &a, const StructureLink &b) {
                return std::tie(a.findNo, a.childKey) < std::tie(b.findNo, b.childKey);
            });
        return links_.emplace(std::move(key), std::move(chosen)).first->second;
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
        readRevisions(keys, filter, false);
    }

    void prefetchRevisionsWithLinks(const std::vector<std::string> &keys, RevisionStatusFilter filter) override
    {
        readRevisions(keys, filter, true);
    }

    void prefetchLinks(const std::vector<std::pair<std::string, std::string>> &parents) override
    {
        const std::vector<std::pair<std::string, std::string>> missing = unread(parents);
        if (missing.empty())
            return;
        // The links of each parent as they are fetched, then each parent's in child order.
        std::map<std::pair<std::string, std::string>, Base> read;
        rw_each_by_pair("SELECT " + linkColumns() + " FROM ITEM_PS_DEF WHERE", "PARENT_ITEM", "PARENT_REVISION",
                        missing, &queries_, {},
                        [&](const std::pair<std::string, std::string> &parent, const RwRowView &row) {
                            read[parent].all.push_back(link_of(row));
                        });
        std::map<std::pair<std::string, std::string>, RwRows> ranges;
        if (context_.serialMode)
            ranges = serialRanges(missing);
        for (const auto &key : missing) {
            Base base;
            if (auto it = read.find(key); it != read.end())
                base = std::move(it->second);
            std::stable_sort(base.all.begin(), base.all.end(), [](const Base::Link &a, const Base::Link &b) {
                return std::tie(a.link.childKey, a.link.findNo) < std::tie(b.link.childKey, b.link.findNo);
            });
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
        keptColumns_ = {"ITEM_KEY", "REVISION", "STATUS", "ZZ_SYSTIME"};
        for (const std::string &c : columns)
            if (c != "ITEM_KEY" && c != "REVISION" && c != "STATUS" && c != "ZZ_SYSTIME") {
                itemColumns_ += ", " + c;
                keptColumns_.push_back(c);
            }
        keptColumns_.push_back("HAS_LINKS");
        keepItems_ = !columns.empty();
    }

    const RwRows *itemRow(const std::string &key, const std::string &revision) const override
    {
        const auto it = itemRows_.find({key, revision});
        return it == itemRows_.end() ? nullptr : &it->second;
    }

private:
    // The link columns a base is made of, PARENT_ITEM and PARENT_REVISION first.
    std::vector<std::string> linkNames() const
    {
        std::vector<std::string> names = {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM",   "FIND_NO",
                                          "QUANTITY",    "AS_REQUIRED",     "DATE_EFF_FROM", "DATE_EFF_THRU"};
        if (extra_)
            names.push_back("EXTRA_INFO");
        if (assembly())
            names.insert(names.end(), {"VJ_BALLOON_NO", "VJ_ASSEMBLY", "VJ_LINK_TEXT"});
        return names;
    }
    std::string linkColumns() const
    {
        std::string text;
        for (const std::string &c : linkNames())
            text += (text.empty() ? "" : ", ") + c;
        return text;
    }
    // The ITEM columns of revisionColumns() (HAS_LINKS left out).
    std::vector<std::string> revisionNames() const
    {
        return std::vector<std::string>(keptColumns_.begin(), keptColumns_.end() - 1);
    }

    // The revision columns of revisionSelect, in its order.
    std::string revisionColumns() const
    {
        // Whether a revision has links at all, so that a leaf's links are not asked for.
        std::string text;
        for (const std::string &c : revisionNames())
            text += (text.empty() ? "ITEM." : ", ITEM.") + c;
        return text + ", CASE WHEN EXISTS (SELECT 1 FROM ITEM_PS_DEF h WHERE h.PARENT_ITEM = ITEM.ITEM_KEY AND"
                      " h.PARENT_REVISION = ITEM.REVISION) THEN 1 ELSE 0 END AS HAS_LINKS";
    }
    std::size_t revisionColumnCount() const { return keptColumns_.size(); }

    std::string inForce(const char *table) const
    {
        const std::string t = table, d = std::to_string(context_.date);
        return t + ".DATE_EFF_FROM <= " + d + " AND " + t + ".DATE_EFF_THRU > " + d;
    }

    static std::string statusCondition(RevisionStatusFilter filter, const char *table)
    {
        static const char *const kFilters[] = {" IN (0, 7)", " IN (8, 7)", " = 7", " = 0"};
        if (filter < 0 || filter > 3)
            return {};
        return std::string(" AND ") + table + ".STATUS" + kFilters[filter];
    }

    // The revisions in force passing the filter with the kept ITEM columns;
    // conditions are added with AND.
    std::string revisionSelect(RevisionStatusFilter filter) const
    {
        return "SELECT " + revisionColumns() + " FROM ITEM WHERE " + inForce("ITEM") + statusCondition(filter, "ITEM");
    }

    // revisionSelect's rows with each revision's links: revisionColumns()
    // (HAS_LINKS from the link of the row), ITEM.ZZ_ID, then linkColumns()
    // (Null without a link); conditions are added with AND.
    std::string revisionLinkSelect(RevisionStatusFilter filter) const
    {
        std::string columns;
        for (const std::string &c : revisionNames())
            columns += (columns.empty() ? "ITEM." : ", ITEM.") + c;
        columns += ", CASE WHEN l.PARENT_ITEM IS NULL THEN 0 ELSE 1 END AS HAS_LINKS, ITEM.ZZ_ID";
        for (const std::string &c : linkNames())
            columns += ", l." + c;
        return "SELECT " + columns +
               " FROM ITEM LEFT OUTER JOIN ITEM_PS_DEF l ON l.PARENT_ITEM = ITEM.ITEM_KEY AND l.PARENT_REVISION ="
               " ITEM.REVISION WHERE " +
               inForce("ITEM") + statusCondition(filter, "ITEM");
    }

    // One fetched row of revisionColumns(): a candidate of its key, and the
    // kept item rows and (noteChildless) the childless revisions noted.
    void takeCandidate(const RwRowView &row, std::map<std::string, std::vector<RevisionCandidate>> *candidates,
                       bool noteChildless = true)
    {
        auto needed = [&](std::size_t c, const char *name) {
            if (row.null(c))
                fail_null(name);
            return row.text(c);
        };
        const std::string key(trimmed(needed(0, "ITEM_KEY")));
        const std::string_view revision = needed(1, "REVISION");
        const std::string status(trimmed(needed(2, "STATUS")));
        char *end = nullptr;
        const double s = std::strtod(status.c_str(), &end);
        if (status.empty() || *end != '\0')
            throw RwBuildError(13, "Type mismatch (STATUS)");
        (*candidates)[key].push_back({std::string(revision), std::string(row.text(3)), static_cast<int>(s)});
        const std::size_t n = revisionColumnCount();
        const std::string trimmedRevision(trimmed(revision));
        if (noteChildless && trimmed(row.text(n - 1)) == "0")
            childless_.emplace(key, trimmedRevision);
        if (keepItems_) {
            RwRows &kept = itemRows_[{key, trimmedRevision}];
            if (kept.columns != keptColumns_)
                kept.columns = keptColumns_;
            std::vector<RwValue> values;
            values.reserve(n);
            for (std::size_t c = 0; c < n; ++c)
                if (row.null(c))
                    values.emplace_back();
                else
                    values.emplace_back(std::in_place, row.text(c));
            kept.rows.assign(1, std::move(values));
        }
    }

    // The parent revisions of a list not yet read, each once; those known to
    // have no link are noted as read.
    std::vector<std::pair<std::string, std::string>>
    unread(const std::vector<std::pair<std::string, std::string>> &parents)
    {
        std::vector<std::pair<std::string, std::string>> missing;
        std::set<TextPair> seen;
        for (const auto &[p, r] : parents) {
            auto key = std::make_pair(rw_trim(p), rw_trim(r));
            if (bases_.count(key) || !seen.insert(key).second)
                continue;
            if (childless_.count(key))
                bases_.emplace(std::move(key), Base{}); // no link to read
            else
                missing.push_back(std::move(key));
        }
        return missing;
    }

    std::map<std::pair<std::string, std::string>, RwRows>
    serialRanges(const std::vector<std::pair<std::string, std::string>> &parents)
    {
        return rw_rows_by_pair("SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, SERIAL_FROM, SERIAL_THRU"
                               " FROM SRL_EFFCT_DEF WHERE END_ITEM = ? AND",
                               "PARENT_ITEM", "PARENT_REVISION", parents, &queries_,
                               {rw_trim(context_.serial.EndItem)});
    }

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

    // One fetched row of linkColumns(), from column place first on, as a
    // link with its date test done.
    Base::Link link_of(const RwRowView &row, std::size_t first = 0) const
    {
        static const char *const kNames[] = {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM",    "FIND_NO", "QUANTITY",
                                             "AS_REQUIRED", "DATE_EFF_FROM",   "DATE_EFF_THRU", "EXTRA_INFO"};
        auto needed = [&](std::size_t c) {
            if (row.null(first + c))
                fail_null(kNames[c]);
            return row.text(first + c);
        };
        auto numeric = [&](std::size_t c) {
            const std::string t(trimmed(needed(c)));
            char *end = nullptr;
            const double d = std::strtod(t.c_str(), &end);
            if (t.empty() || *end != '\0')
                throw RwBuildError(13, std::string("Type mismatch (") + kNames[c] + ")");
            return d;
        };
        Base::Link l;
        l.link.childKey.assign(trimmed(needed(2)));
        l.link.findNo.assign(needed(3));
        l.link.quantity = std::max(0.0, numeric(4));
        l.link.asRequired = !row.null(first + 5) && trimmed(row.text(first + 5)) == "1";
        l.link.dateEffFrom = static_cast<int32_t>(numeric(6));
        l.link.dateEffThru = static_cast<int32_t>(numeric(7));
        if (extra_)
            l.link.extraInfo = static_cast<int16_t>(numeric(8));
        if (assembly()) {
            std::size_t c = first + (extra_ ? 9 : 8);
            for (std::string *to : {&l.link.vjBalloonNo, &l.link.vjAssembly, &l.link.vjLinkText}) {
                if (!row.null(c))
                    to->assign(row.text(c));
                ++c;
            }
        }
        l.datedInForce = l.link.dateEffFrom <= context_.date && l.link.dateEffThru > context_.date;
        l.inForce = l.datedInForce;
        return l;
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

    // The revisions in force of the keys not yet chosen, many keys a
    // statement; withLinks reads the links of each revision read with it
    // (one row a link, one for a revision without any), so that the next
    // level's parents are read already.
    void readRevisions(const std::vector<std::string> &keys, RevisionStatusFilter filter, bool withLinks)
    {
        std::vector<std::string> missing;
        std::set<std::string> seen; // each key once, without a scan per key
        for (const std::string &k : keys)
            if (!revisions_.count({k, filter}) && seen.insert(k).second)
                missing.push_back(k);
        for (std::size_t from = 0; from < missing.size(); from += kBatch) {
            const std::size_t to = std::min(missing.size(), from + kBatch);
            std::vector<std::string> values(missing.begin() + static_cast<std::ptrdiff_t>(from),
                                            missing.begin() + static_cast<std::ptrdiff_t>(to));
            const std::string list = padded_list(values, 0, list_places(to - from));
            std::map<std::string, std::vector<RevisionCandidate>> candidates;
            if (withLinks) {
                JoinedRead read;
                run_each(revisionLinkSelect(filter) + " AND ITEM.ITEM_KEY IN (" + list + ")", values, &queries_,
                         [&](const RwRowView &row) { takeJoined(row, &candidates, &read); });
                keepBases(std::move(read.bases));
            } else {
                run_each(revisionSelect(filter) + " AND ITEM_KEY IN (" + list + ")", values, &queries_,
                         [&](const RwRowView &row) { takeCandidate(row, &candidates); });
            }
            for (std::size_t i = from; i < to; ++i)
                revisions_[{missing[i], filter}] = rw_choose_revision(std::move(candidates[rw_trim(missing[i])]));
        }
    }

    // The revision rows of one statement of revisionLinkSelect: each ITEM
    // row comes once a link. A revision's links are those of the first ITEM
    // row met for it, told apart by ZZ_ID, so a key and revision stored in
    // two rows does not double them.
    struct JoinedRead {
        struct Owned {
            std::string id; // ZZ_ID of the first ITEM row, as read
            Base base;
        };
        std::map<TextPair, Owned> bases;
        std::set<std::tuple<std::string, std::string, std::string>> others; // further ITEM rows of a revision
        std::string key, revision, id;                                       // the last row's ITEM row, trimmed
        Base *links = nullptr;                                               // where its links go
        bool any = false;
    };

    void takeJoined(const RwRowView &row, std::map<std::string, std::vector<RevisionCandidate>> *candidates,
                    JoinedRead *read)
    {
        const std::size_t n = revisionColumnCount();
        const std::string_view key = trimmed(row.text(0)), revision = trimmed(row.text(1)), id = row.text(n);
        if (!read->any || key != read->key || revision != read->revision || id != read->id) {
            read->any = true;
            read->key.assign(key);
            read->revision.assign(revision);
            read->id.assign(id);
            auto [it, fresh] = read->bases.try_emplace({read->key, read->revision});
            if (fresh) {
                it->second.id = read->id;
                takeCandidate(row, candidates, false);
                read->links = &it->second.base;
            } else if (it->second.id == read->id) {
                read->links = &it->second.base; // met before, its rows apart
            } else {
                read->links = nullptr;
                if (read->others.emplace(read->key, read->revision, read->id).second)
                    takeCandidate(row, candidates, false);
            }
        }
        if (read->links != nullptr && !row.null(n + 1))
            read->links->all.push_back(link_of(row, n + 1));
    }

    // Links read with their revisions, each parent's in child order, kept
    // unless the parent was read before.
    void keepBases(std::map<TextPair, JoinedRead::Owned> read)
    {
        std::vector<TextPair> parents;
        for (auto &[key, owned] : read) {
            Base &base = owned.base;
            if (bases_.count(key) || base.all.empty())
                continue;
            std::stable_sort(base.all.begin(), base.all.end(), [](const Base::Link &a, const Base::Link &b) {
                return std::tie(a.link.childKey, a.link.findNo) < std::tie(b.link.childKey, b.link.findNo);
            });
            parents.push_back(key);
        }
        std::map<TextPair, RwRows> ranges;
        if (context_.serialMode && !parents.empty())
            ranges = serialRanges(parents);
        for (auto &[key, owned] : read) {
            if (context_.serialMode && !owned.base.all.empty() && !bases_.count(key))
                apply_serial(key.first, key.second, ranges[key], &owned.base);
            bases_.emplace(key, std::move(owned.base));
        }
    }

    // The batched selects of one text stay prepared while the source lives.
    RwZuvReuse reuse_;
    EffectivityContext context_;
    bool extra_;
    // Whether the site columns of customisation mode 6 are read: asked when
    // the first links are, so that a source used for revisions only asks nothing.
    bool assembly() const
    {
        if (!assembly_)
            assembly_ = rw_links_have_assembly_columns();
        return *assembly_;
    }
    mutable std::optional<bool> assembly_;
    long queries_ = 0;
    // Node-based: what links() and itemRow() hand out stays in place as more is read.
    std::map<TextPair, Base> bases_;
    std::map<Key, std::vector<StructureLink>> links_;
    std::map<std::pair<std::string, RevisionStatusFilter>, std::string> revisions_;
    bool keepItems_ = false;
    std::string itemColumns_; // ", COLUMN" for each further kept ITEM column
    std::vector<std::string> keptColumns_{"ITEM_KEY", "REVISION", "STATUS", "ZZ_SYSTIME", "HAS_LINKS"};
    std::map<TextPair, RwRows> itemRows_;
    std::set<TextPair> childless_; // revisions read with no link at all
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

void rw_each_by_pair(const std::string &sql, const char *keyColumn, const char *revisionColumn,
                     const std::vector<std::pair<std::string, std::string>> &pairs, long *queries,
                     const std::vector<std::string> &leading,
                     const std::function<void(const std::pair<std::string, std::string> &, const RwRowView &)> &each,
                     const std::function<void(const std::vector<std::string> &)> &columns)
{
    long own = 0;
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
            const std::size_t first = values.size();
            values.insert(values.end(), set.begin(), set.end());
            return padded_list(values, first, list_places(set.size()));
        };
        std::string text = sql + " " + keyColumn + " IN (" + in_list(keys) + ")";
        text += std::string(" AND ") + revisionColumn + " IN (" + in_list(revisions) + ")";
        std::vector<std::string> names;
        std::size_t k = 0, r = 0;
        bool placed = false;
        std::pair<std::string, std::string> pair;
        ++*(queries != nullptr ? queries : &own);
        const int32_t status = rw_zuv_each(
            mdlSysUtil::PrepareSql(text), values, 0,
            [&](const RwRowView &row) {
                if (!placed) {
                    // The places of the key and revision, found once a statement.
                    RwRows named;
                    named.columns = names;
                    k = static_cast<std::size_t>(named.column(keyColumn));
                    r = static_cast<std::size_t>(named.column(revisionColumn));
                    placed = true;
                    if (columns)
                        columns(names);
                }
                pair.first.assign(trimmed(row.text(k)));
                pair.second.assign(trimmed(row.text(r)));
                if (wanted.count(pair))
                    each(pair, row);
            },
            &names);
        if (status != 0)
            fail_query(status);
    }
}

std::map<std::pair<std::string, std::string>, RwRows>
rw_rows_by_pair(const std::string &sql, const char *keyColumn, const char *revisionColumn,
                const std::vector<std::pair<std::string, std::string>> &pairs, long *queries,
                const std::vector<std::string> &leading)
{
    std::map<std::pair<std::string, std::string>, RwRows> out;
    const std::vector<std::string> *columns = nullptr;
    std::vector<std::string> named;
    rw_each_by_pair(
        sql, keyColumn, revisionColumn, pairs, queries, leading,
        [&](const std::pair<std::string, std::string> &pair, const RwRowView &row) {
            RwRows &group = out[pair];
            if (group.rows.empty())
                group.columns = *columns;
            std::vector<RwValue> values;
            values.reserve(row.size());
            for (std::size_t c = 0; c < row.size(); ++c)
                values.push_back(row.null(c) ? RwValue() : RwValue(std::string(row.text(c))));
            group.rows.push_back(std::move(values));
        },
        [&](const std::vector<std::string> &names) {
            named = names;
            columns = &named;
        });
    return out;
}

ItemRowsOf::ItemRowsOf(const std::string &sql, const std::vector<std::pair<std::string, std::string>> &pairs,
                       const StructureSource &source, const std::function<bool(const RwRows &)> &keep)
    : source_(source), keep_(keep)
{
    std::vector<std::pair<std::string, std::string>> missing;
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto &[key, revision] : pairs) {
        std::pair<std::string, std::string> pair{rw_trim(key), rw_trim(revision)};
        if (source.itemRow(pair.first, pair.second) == nullptr && seen.insert(pair).second)
            missing.push_back(std::move(pair));
    }
    read_ = rw_rows_by_pair(sql, "ITEM_KEY", "REVISION", missing);
}

const RwRows *ItemRowsOf::find(const std::string &key, const std::string &revision) const
{
    const std::string k = rw_trim(key), r = rw_trim(revision);
    if (const RwRows *kept = source_.itemRow(k, r))
        return !keep_ || keep_(*kept) ? kept : nullptr;
    const auto it = read_.find({k, r});
    return it == read_.end() ? nullptr : &it->second;
}

void RwColumnPlaces::use(const RwRows &rows)
{
    if (&rows == last_)
        return;
    last_ = &rows;
    if (!places_.empty() && rows.columns == columns_)
        return;
    columns_ = rows.columns;
    places_.clear();
    for (const std::string &n : names_)
        places_.push_back(rows.column(n));
}

const RwValue &RwColumnPlaces::at(const RwRows &rows, std::size_t name) const
{
    static const RwValue none;
    const int place = places_.at(name);
    if (place < 0 || rows.rows.empty() || static_cast<std::size_t>(place) >= rows.rows[0].size())
        return none;
    return rows.rows[0][static_cast<std::size_t>(place)];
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
        // The links of the next level's parents come with their revisions.
        if (level < levels)
            source.prefetchRevisionsWithLinks(children, filter);
        else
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
