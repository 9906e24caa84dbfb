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
        std::string sql = "SELECT REVISION, STATUS, ZZ_SYSTIME FROM ITEM WHERE ITEM_KEY = ? AND DATE_EFF_FROM <= " +
                          std::to_string(context_.date) + " AND DATE_EFF_THRU > " + std::to_string(context_.date);
        static const char *const kFilters[] = {" AND STATUS IN (0, 7)", " AND STATUS IN (8, 7)", " AND STATUS = 7",
                                               " AND STATUS = 0"};
        if (filter >= 0 && filter <= 3)
            sql += kFilters[filter];
        const RwRows rows = run(sql, {key}, &queries_);
        std::vector<RevisionCandidate> candidates;
        for (std::size_t r = 0; r < rows.size(); ++r)
            candidates.push_back({need(rows, r, "REVISION"), rw_text(rows.at(r, "ZZ_SYSTIME")),
                                  static_cast<int>(number(rows, r, "STATUS"))});
        return revisions_.emplace(memo, rw_choose_revision(std::move(candidates))).first->second;
    }

    long queries() const override { return queries_; }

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
        std::string sql = "SELECT CHILD_ITEM, FIND_NO, QUANTITY, AS_REQUIRED, DATE_EFF_FROM, DATE_EFF_THRU";
        sql += extra_ ? ", EXTRA_INFO" : "";
        sql += " FROM ITEM_PS_DEF WHERE PARENT_ITEM = ? AND PARENT_REVISION = ?";
        const RwRows rows = run(sql, {parent, revision}, &queries_);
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
        if (context_.serialMode)
            apply_serial(parent, revision, &base);
        return bases_.emplace(memo, std::move(base)).first->second;
    }

    // A link is in force for the serial number when the end item has no
    // range for it, or one of its ranges holds the number.
    void apply_serial(const std::string &parent, const std::string &revision, Base *base)
    {
        const RwRows rows = run("SELECT CHILD_ITEM, FIND_NO, SERIAL_FROM, SERIAL_THRU FROM SRL_EFFCT_DEF"
                                " WHERE PARENT_ITEM = ? AND PARENT_REVISION = ? AND END_ITEM = ?",
                                {parent, revision, rw_trim(context_.serial.EndItem)}, &queries_);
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
