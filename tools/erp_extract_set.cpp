// tools/erp_extract_set.cpp - the table mode of a whole extract run at once.
//
// The item road (erp_extract.cpp) reads and writes one item, one link and
// one log row at a time. For a run of mode 2 into the interface tables the
// run at once does the same work in three steps:
//   1. read: each level of the structures below the items of the list for
//      all its parents at once (ITEM rows by key, links by parent key), and
//      the rows already in ZXDPR410, ZXDPR520, BOM_HISTORY, ITEM_PROJECT and
//      PROJ_CONFIG for the items reached, each a few statements with bound
//      keys (none for a table that holds no row at all);
//   2. plan: walk the structures in memory in the item road's order and
//      gather every row it would insert, each log row's final values and the
//      items to mark, with the object store's own defaults and checks;
//   3. write: the identities in one block, the rows of each table through
//      the bulk path, the log rows that exist already and the marks by kept
//      statements.
// Nothing is written before step 3. Whatever the item road would report or
// fail on, and every case whose outcome hangs on the order in which the
// database hands out equal rows, sends the run back to the item road
// untouched; so does a write that fails (after the rollback the item road
// meets the failure itself).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_copy.h"
#include "db/fsql_cursor.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_ddl.h"
#include "db/fsql_lists.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/schema_catalog.h"
#include "db/session.h"
#include "db/store_util.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_auth.h"
#include "tools/erp_extract_run.h"
#include "tools/erp_set_rows.h"

namespace erp {

namespace {

using namespace at_once;

bool g_enabled = true;
long g_runs = 0;

const std::string kLeafFind = "0010", kLeafSequence = "1"; // a leaf record's own values

// A transfer log row of the run.
struct LogRow {
    std::string key, revision, project;
    bool stored = false; // already in BOM_HISTORY
    int32_t item_status = 0, bom_status = 0;
    size_t row = 0; // position among the new rows
};

// One insert of the run, in the order the item road makes them.
struct Insert {
    enum Kind : char { Item, Link, Log, Dropped } kind;
    size_t row;
};

using Key2 = std::pair<std::string, std::string>;

// Hashes of the walk's keys (a key and revision; a list item with one; a key
// with the dates of a revision look-up).
struct KeyHash {
    static size_t mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
    size_t operator()(const std::string &s) const { return std::hash<std::string>{}(s); }
    size_t operator()(const Key2 &k) const { return mix((*this)(k.first), (*this)(k.second)); }
    size_t operator()(const std::pair<size_t, Key2> &k) const { return mix((*this)(k.second), k.first); }
    size_t operator()(const std::tuple<std::string, int32_t, int32_t> &k) const
    {
        return mix(mix((*this)(std::get<0>(k)), static_cast<uint32_t>(std::get<1>(k))),
                   static_cast<uint32_t>(std::get<2>(k)));
    }
};

// Values joined into one key.
std::string join(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string &p : parts) {
        out += p;
        out += '\x1f';
    }
    return out;
}

// What the walk reads of an ITEM row.
struct ItemRow {
    std::string key, revision;
    int32_t status = 0, from = 0, thru = 0, in_house = 0, order_policy = 0, item_type = 0;
    bool dates_or_status_empty = false, item_type_empty = false;
    int32_t zz_id = 0, db_zz_id = 0; // its identity, by which it is marked
    RowRef ref;
};

// A selected link of an item.
struct LinkRow {
    std::string parent, parent_revision, child, find_no;
    bool from_negative = false, thru_negative = false;
    std::string child_revision;
    bool revision_known = false; // child_revision is the child's revision (found while reading)
    RowRef ref;
};

class Plan {
public:
    Plan(ExtractRun &run, const std::vector<std::string> &projects)
        : run_(run), projects_(projects), items_("ZXDPR410"), links_("ZXDPR520"), logs_("BOM_HISTORY")
    {
        // The columns the rows are read for: those the records take by name
        // and those the walk looks at.
        std::set<std::string> wanted = {"ITEM_KEY",      "REVISION",   "STATUS",          "DATE_EFF_FROM",
                                        "DATE_EFF_THRU", "IN_HOUSE",   "ORDER_POLICY",    "ITEM_TYPE",
                                        "PARENT_ITEM",   "CHILD_ITEM", "PARENT_REVISION", "FIND_NO"};
        for (const std::string &c : items_.columns())
            wanted.insert(c);
        for (const std::string &c : links_.columns())
            wanted.insert(c);
        item_columns_ = columns_of("ITEM", wanted, false);
        link_columns_ = columns_of(run_.link_class.c_str(), wanted, true);
        f_.item_project = items_.field("PROJECT");
        f_.parent_item = links_.field("PARENT_ITEM");
        f_.child_item = links_.field("CHILD_ITEM");
        f_.parent_revision = links_.field("PARENT_REVISION");
        f_.child_revision = links_.field("CHILD_REVISION");
        f_.find_no = links_.field("FIND_NO");
        f_.position = links_.field("POSITION");
        f_.sequence = links_.field("SEQUENCE");
        f_.link_from = links_.field("DATE_EFF_FROM");
        f_.link_thru = links_.field("DATE_EFF_THRU");
        f_.quantity = links_.field("QUANTITY");
        f_.link_project = links_.field("PROJECT");
        f_.log_key = logs_.field("ITEM_KEY");
        f_.log_revision = logs_.field("REVISION");
        f_.log_project = logs_.field("TO_PROJECT");
        f_.log_date = logs_.field("CHECKED_DATE");
        f_.log_time = logs_.field("CHECKED_TIME");
        f_.log_by = logs_.field("TRANS_BY");
        f_.log_item_status = logs_.field("ITEM_STATUS");
        f_.log_bom_status = logs_.field("BOM_STATUS");
    }

    void run_list(const std::vector<Key2> &list)
    {
        const int32_t today = DATE_Current();
        struct Top {
            Key2 id;
            int32_t extract_date, limit;
        };
        std::vector<Top> tops;
        std::vector<std::string> keys;
        for (const Key2 &k : list)
            keys.push_back(k.first);
        load_items(keys);
        for (const Key2 &k : list) {
            const ItemRow *item = item_row(k.first, k.second);
            if (!item)
                give_up(); // refused with its message
            const int32_t from = std::max(item->from, today);
            const int32_t limit = std::max(item->thru, from);
            if (active(k.first, from) != k.second)
                give_up();
            if (item->in_house == 1)
                give_up(); // an ERP item of the list ends the run with a warning
            tops.push_back({k, from, limit});
            read_levels(tops.size() - 1, k, from, limit);
        }
        {
            // room for what the walk adds: an entry per item and project
            const size_t n = item_rows_.size() * std::max<size_t>(1, projects_.size());
            items_sent_.reserve(item_rows_.size());
            links_sent_.reserve(2 * n);
            log_index_.reserve(n);
        }
        read_present();
        for (size_t i = 0; i < tops.size(); ++i) {
            top_ = i;
            const Rc rc =
                walk(tops[i].id.first, tops[i].id.second, 1, projects_, tops[i].extract_date, tops[i].limit, false);
            if (rc != RC_OK)
                give_up();
            top_ends_.push_back(inserts_.size());
        }
        build_logs();
    }

    [[nodiscard]] bool write();
    // The notifications of the item road in its order: one per insert, one
    // per item of the list once its structure went.
    void notify() const
    {
        size_t at = 0;
        for (size_t end : top_ends_) {
            for (; at < end; ++at)
                display_notification("N-0004-COMM-ADD", store::kNoteArea);
            display_notification("N-2000-VESK_INTERFACE", "Extract");
        }
    }
    bool writing() const { return writing_; }

private:
    // ---- reading -----------------------------------------------------------
    static std::string columns_of(const char *table, const std::set<std::string> &wanted, bool link)
    {
        MDscEl *d = nullptr;
        if (MDscCreateDBObj(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, table) != RC_OK || !d) {
            MDscFree(d, 1);
            give_up();
        }
        Row owner(d);
        std::string list;
        for (short i = 0; d[i].name; ++i)
            if (wanted.count(d[i].name))
                list += (list.empty() ? "" : ", ") + std::string(d[i].name);
        if (list.empty() || (link && cbom::has(d, "CHILD_REVISION")))
            give_up(); // a link's own CHILD_REVISION would take the child's revision
        return list;
    }

    void load_items(const std::vector<std::string> &keys)
    {
        std::vector<std::string> missing;
        for (const std::string &k : keys)
            if (item_rows_.emplace(k, std::vector<ItemRow>{}).second)
                missing.push_back(k);
        std::vector<RowRef> rows;
        reader_.select_in("SELECT " + item_columns_ + " FROM ITEM WHERE ITEM_KEY", {}, "ITEM", "ITEM_KEY", missing, "",
                          rows);
        View v;
        short f[10] = {};
        const Array *layout = nullptr;
        for (const RowRef &r : rows) {
            const MDscEl *d = v.bind(r);
            if (r.array != layout) {
                layout = r.array;
                const char *names[10] = {"ITEM_KEY", "REVISION",     "STATUS",    "DATE_EFF_FROM", "DATE_EFF_THRU",
                                         "IN_HOUSE", "ORDER_POLICY", "ITEM_TYPE", "ZZ_ID",         "DB_ZZ_ID"};
                for (int i = 0; i < 10; ++i)
                    f[i] = v.index(names[i]);
                if (f[8] < 0 || f[9] < 0)
                    give_up();
            }
            ItemRow item;
            item.key = text_of(d, f[0]);
            item.revision = text_of(d, f[1]);
            item.status = number_of(d, f[2]);
            item.from = number_of(d, f[3]);
            item.thru = number_of(d, f[4]);
            item.dates_or_status_empty = empty_of(d, f[2]) || empty_of(d, f[3]) || empty_of(d, f[4]);
            item.in_house = number_of(d, f[5]);
            item.order_policy = number_of(d, f[6]);
            item.item_type = number_of(d, f[7]);
            item.item_type_empty = empty_of(d, f[7]);
            item.zz_id = number_of(d, f[8]);
            item.db_zz_id = number_of(d, f[9]);
            item.ref = r;
            auto it = item_rows_.find(item.key);
            if (it == item_rows_.end())
                give_up(); // a key the engine matched otherwise than here
            it->second.push_back(std::move(item));
        }
    }

    const ItemRow *item_row(const std::string &key, const std::string &rev)
    {
        auto it = item_rows_.find(key);
        if (it == item_rows_.end())
            give_up();
        const ItemRow *found = nullptr;
        for (const ItemRow &r : it->second)
            if (r.revision == rev) {
                if (found)
                    give_up();
                found = &r;
            }
        return found;
    }

    // The active revision at a date as the revision look-up finds it, asked
    // of the database itself where its rows leave the choice open.
    std::string active(const std::string &key, int32_t date)
    {
        auto it = item_rows_.find(key);
        if (it == item_rows_.end())
            give_up();
        const ItemRow *best = nullptr;
        int candidates = 0;
        bool ask = false;
        for (const ItemRow &r : it->second) {
            ask = ask || r.dates_or_status_empty;
            if ((r.status == 7 || r.status == 8) && r.from <= date && r.thru > date) {
                ++candidates;
                best = &r;
            }
        }
        if (ask || candidates > 1)
            return active_revision(key, date);
        return best ? best->revision : std::string();
    }

    std::string child_rev(const std::string &key, int32_t date, int32_t limit)
    {
        auto it = revisions_.find({key, date, limit});
        if (it != revisions_.end())
            return it->second;
        std::string rev = active(key, date);
        if (rev.empty())
            rev = child_revision(key, date, limit);
        revisions_.emplace(std::make_tuple(key, date, limit), rev);
        return rev;
    }

    // Every level below one item of the list, each read for all its parents.
    void read_levels(size_t top, const Key2 &id, int32_t extract_date, int32_t limit)
    {
        std::vector<Key2> level = {id};
        std::unordered_set<Key2, KeyHash> seen = {id};
        const char *lc = run_.link_class.c_str();
        const std::string head = "SELECT " + link_columns_ + " FROM " + run_.link_class +
            " WHERE DATE_EFF_THRU > &1 AND DATE_EFF_FROM " + (run_.effe_mode == 0 ? "< &2" : "<= &2") +
            " AND PARENT_ITEM";
        const std::vector<Bind> dates = {number_bind(lc, "DATE_EFF_THRU", extract_date),
                                         number_bind(lc, "DATE_EFF_FROM", run_.effe_mode == 0 ? limit : extract_date)};
        View v;
        short f[6] = {};
        const Array *layout = nullptr;
        for (int depth = 1; !level.empty(); ++depth) {
            std::vector<std::string> keys;
            std::unordered_set<std::string> key_set;
            for (const Key2 &p : level)
                if (key_set.insert(p.first).second)
                    keys.push_back(p.first);
            std::vector<RowRef> rows;
            reader_.select_in(head, dates, lc, "PARENT_ITEM", keys,
                              " ORDER BY PARENT_ITEM, PARENT_REVISION, FIND_NO, CHILD_ITEM", rows);
            const std::unordered_set<Key2, KeyHash> wanted(level.begin(), level.end());
            for (const Key2 &p : level)
                links_of_[{top, p}];
            std::vector<std::string> children;
            std::vector<LinkRow> *group = nullptr;
            const std::pair<size_t, Key2> *group_key = nullptr;
            for (const RowRef &r : rows) {
                const MDscEl *d = v.bind(r);
                if (r.array != layout) {
                    layout = r.array;
                    const char *names[6] = {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM",
                                            "FIND_NO",     "DATE_EFF_FROM",   "DATE_EFF_THRU"};
                    for (int i = 0; i < 6; ++i)
                        f[i] = v.index(names[i]);
                    if (v.index("CHILD_REVISION") >= 0)
                        give_up(); // the link's own column would take the child's revision
                }
                LinkRow l;
                l.parent = text_of(d, f[0]);
                l.parent_revision = text_of(d, f[1]);
                if (!wanted.count({l.parent, l.parent_revision}))
                    continue;
                l.child = text_of(d, f[2]);
                l.find_no = text_of(d, f[3]);
                l.from_negative = number_of(d, f[4]) < 0;
                l.thru_negative = number_of(d, f[5]) < 0;
                l.ref = r;
                // the rows come by parent: the group of the row before, most often
                if (!group || group_key->second.first != l.parent || group_key->second.second != l.parent_revision) {
                    auto at = links_of_.try_emplace({top, {l.parent, l.parent_revision}}).first;
                    group_key = &at->first;
                    group = &at->second;
                }
                if (!group->empty() && group->back().find_no == l.find_no && group->back().child == l.child)
                    give_up(); // the database orders equal links as it likes
                children.push_back(l.child);
                group->push_back(std::move(l));
            }
            load_items(children);
            std::vector<Key2> next;
            if (run_.levels < 1 || depth < run_.levels)
                for (const Key2 &p : level)
                    for (LinkRow &l : links_of_[{top, p}]) {
                        l.child_revision = child_rev(l.child, extract_date, limit);
                        l.revision_known = true;
                        const std::string &rev = l.child_revision;
                        if (!rev.empty() && seen.insert({l.child, rev}).second)
                            next.push_back({l.child, rev});
                    }
            level = std::move(next);
        }
    }

    // Whether a table holds any row: a table without rows needs no reads by
    // key. Its highest identity is found at the end of the identity index on
    // both engines, and every row has an identity.
    static bool holds_rows(const char *table)
    {
        const std::string t = table;
        int32_t count = 0;
        if (cbom::select_count("SELECT COUNT(*) FROM " + t + " WHERE ZZ_ID = (SELECT MAX(ZZ_ID) FROM " + t + ")", {},
                               count) != RC_OK)
            give_up();
        return count > 0;
    }

    // Rows already stored for the items reached, and the effectivity setup.
    void read_present()
    {
        std::vector<std::string> keys;
        for (const auto &k : item_rows_)
            keys.push_back(k.first);
        View v;
        std::vector<RowRef> rows;
        if (holds_rows("ZXDPR410"))
            reader_.select_in("SELECT ITEM_KEY, REVISION, PROJECT FROM ZXDPR410 WHERE ITEM_KEY", {}, "ZXDPR410",
                              "ITEM_KEY", keys, "", rows);
        for (const RowRef &r : rows) {
            const MDscEl *d = v.bind(r);
            items_sent_[text_of(d, 0)].push_back({text_of(d, 1), text_of(d, 2)});
        }
        rows.clear();
        if (holds_rows("ZXDPR520"))
            reader_.select_in("SELECT PARENT_ITEM, PARENT_REVISION, FIND_NO, PROJECT FROM ZXDPR520 WHERE PARENT_ITEM",
                              {}, "ZXDPR520", "PARENT_ITEM", keys, "", rows);
        for (const RowRef &r : rows) {
            const MDscEl *d = v.bind(r);
            links_sent_.insert(join({text_of(d, 0), text_of(d, 1), text_of(d, 2), text_of(d, 3)}));
        }
        rows.clear();
        if (holds_rows("BOM_HISTORY"))
            reader_.select_in(
                "SELECT ITEM_KEY, REVISION, TO_PROJECT, ITEM_STATUS, BOM_STATUS FROM BOM_HISTORY WHERE ITEM_KEY", {},
                "BOM_HISTORY", "ITEM_KEY", keys, "", rows);
        for (const RowRef &r : rows) {
            const MDscEl *d = v.bind(r);
            LogRow l{text_of(d, 0), text_of(d, 1), text_of(d, 2), true, number_of(d, 3), number_of(d, 4), 0};
            if (!log_index_.emplace(join({l.key, l.revision, l.project}), logs_all_.size()).second)
                give_up();
            logs_all_.push_back(l);
        }
        rows.clear();
        reader_.select("SELECT PROJECT_ID, PREF_NAME, PREF_VALUE FROM PROJ_CONFIG", {}, rows);
        for (const RowRef &r : rows) {
            const MDscEl *d = v.bind(r);
            const std::string project = text_of(d, 0);
            configured_.insert(project);
            if (text_of(d, 1) == "EFFE_MODE")
                effe_[project].push_back(text_of(d, 2));
        }
        // Where no project but "*" has a setup of its own, every item takes
        // the mode of "*", whichever projects own it.
        if (configured_.empty() || (configured_.size() == 1 && configured_.count("*")))
            return;
        rows.clear();
        reader_.select_in("SELECT ITEM_KEY, PROJECT_ID FROM ITEM_PROJECT WHERE ZZ_OWNER = 1 AND ITEM_KEY", {},
                          "ITEM_PROJECT", "ITEM_KEY", keys, "", rows);
        for (const RowRef &r : rows) {
            const MDscEl *d = v.bind(r);
            owners_[text_of(d, 0)].push_back(text_of(d, 1));
        }
    }

    // The effectivity mode of the project that owns the item.
    int32_t item_effe_mode(const std::string &key)
    {
        const std::vector<std::string> &owners = owners_[key];
        std::string id;
        for (const std::string &p : owners)
            id += p + '\x1f';
        auto known = effe_of_owners_.find(id);
        if (known != effe_of_owners_.end())
            return known->second;
        std::vector<std::string> values;
        bool owned = false;
        for (const std::string &p : owners) {
            owned = owned || configured_.count(p);
            for (const std::string &v : effe_[p])
                values.push_back(v);
        }
        if (values.empty() && !owned)
            values = effe_["*"];
        if (values.empty())
            give_up();
        std::optional<int32_t> mode;
        for (const std::string &v : values) {
            char *end = nullptr;
            const long m = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || (end && *end) || (mode && *mode != m))
                give_up(); // reported, or left to the row the database gives first
            mode = static_cast<int32_t>(m);
        }
        effe_of_owners_.emplace(id, *mode);
        return *mode;
    }

    // ---- planning ----------------------------------------------------------
    void log(const std::string &key, const std::string &rev, const std::string &project, short which)
    {
        const std::string id = join({key, rev, project});
        auto it = log_index_.find(id);
        if (it == log_index_.end()) {
            LogRow l{key, rev, project, false, (which & 1) ? 1 : 0, (which & 2) ? 1 : 0, 0};
            it = log_index_.emplace(id, logs_all_.size()).first;
            logs_all_.push_back(l);
            inserts_.push_back({Insert::Log, it->second});
            return;
        }
        LogRow &l = logs_all_[it->second];
        if (which & 1)
            l.item_status = 1;
        if (which & 2)
            l.bom_status = 1;
        if (l.stored)
            touched_.insert(it->second);
    }

    void send_item(const ItemRow &item, const std::vector<std::string> &projs, bool parent_to_order, bool no_bom)
    {
        const std::string &key = item.key, &rev = item.revision;
        if (item.order_policy != 1 && parent_to_order)
            give_up();
        if (!same_mode(item_effe_mode(key), run_.effe_mode))
            give_up();
        std::vector<Key2> &sent = items_sent_[key];
        for (const std::string &p : projs) {
            if (std::find(sent.begin(), sent.end(), Key2{rev, p}) == sent.end()) {
                for (const Key2 &r : sent)
                    if (r.second == p && r.first != rev)
                        give_up(); // another revision was sent to the project
                items_.clear();
                items_.copy_from(view_.bind(item.ref), item.ref.array, "ITEM", run_.owner);
                items_.set_text_at(f_.item_project, p);
                inserts_.push_back({Insert::Item, items_.keep()});
                sent.push_back({rev, p});
            }
            log(key, rev, p, no_bom ? 3 : 1);
        }
        marks_[item.db_zz_id].insert(item.zz_id);
    }

    void send_leaf(const ItemRow &item, const std::vector<std::string> &projs)
    {
        const std::string &key = item.key, &rev = item.revision;
        links_.clear();
        links_.copy_from(view_.bind(item.ref), item.ref.array, "ITEM", run_.owner);
        links_.set_text_at(f_.parent_item, key);
        links_.set_text_at(f_.child_item, key);
        links_.set_text_at(f_.parent_revision, rev);
        links_.set_text_at(f_.child_revision, rev);
        links_.set_text_at(f_.find_no, kLeafFind);
        links_.set_text_at(f_.position, kLeafFind);
        links_.set_text_at(f_.sequence, kLeafSequence);
        links_.set_number_at(f_.link_from, 19010101);
        links_.set_number_at(f_.link_thru, KDT_DATE_FOREVER);
        const double one = 1.0;
        if (f_.quantity >= 0) // as MDscSetValueType sets it, its outcome aside
            (void)links_.set_value(f_.quantity, KDT_DOUBLE_TYPE, &one,
                                   std::string_view(reinterpret_cast<const char *>(&one), sizeof one));
        for (const std::string &p : projs) {
            links_.set_text_at(f_.link_project, p);
            std::string k = join(
                {links_.text_at(f_.parent_item), links_.text_at(f_.parent_revision), links_.text_at(f_.find_no), p});
            if (links_sent_.insert(std::move(k)).second) {
                // keep() completes the record in place as the store completes
                // its copy; the next project's row comes out the same
                inserts_.push_back({Insert::Link, links_.keep()});
            }
            log(key, rev, p, 2);
        }
    }

    void send_links(const std::vector<LinkRow> &links, const std::vector<std::string> &projs, int32_t extract_date)
    {
        const std::string &parent = links[0].parent, &parent_rev = links[0].parent_revision;
        for (const std::string &p : projs) {
            for (const LinkRow &l : links) {
                links_.clear();
                links_.copy_from(view_.bind(l.ref), l.ref.array, run_.link_class.c_str(), run_.owner);
                links_.set_text_at(f_.child_revision, l.child_revision);
                // An empty start is the extract date, an empty end the open end.
                if (l.from_negative)
                    links_.set_number_at(f_.link_from, extract_date);
                if (l.thru_negative)
                    links_.set_number_at(f_.link_thru, KDT_DATE_FOREVER);
                links_.set_text_at(f_.link_project, p);
                std::string k = join({links_.text_at(f_.parent_item), links_.text_at(f_.parent_revision),
                                      links_.text_at(f_.find_no), p});
                if (!links_sent_.insert(std::move(k)).second) {
                    // The insert meets the unique index: it counts as sent but
                    // has gone through the store's checks and drawn its identity.
                    (void)links_.keep(); // the row itself is not written
                    inserts_.push_back({Insert::Dropped, 0});
                    continue;
                }
                inserts_.push_back({Insert::Link, links_.keep()});
            }
            log(parent, parent_rev, p, 2);
        }
    }

    Rc walk(const std::string &key, const std::string &rev, int level, const std::vector<std::string> &projects,
            int32_t extract_date, int32_t limit, bool parent_to_order)
    {
        const ItemRow *item = item_row(key, rev);
        if (!item)
            give_up();
        if (item->in_house == 1)
            return RC_REFUSED;
        const bool to_order = item->order_policy == 1;
        const bool blank_only = to_order && level != 1;
        const bool no_bom = !item->item_type_empty && item->item_type != 0;
        const std::vector<std::string> projs = blank_only ? std::vector<std::string>{""} : projects;
        send_item(*item, projs, parent_to_order, no_bom);
        auto found = links_of_.find({top_, {key, rev}});
        if (found == links_of_.end())
            give_up(); // a level the reads did not reach
        std::vector<LinkRow> &links = found->second;
        if (links.empty()) {
            send_leaf(*item, projs);
            return RC_OK;
        }
        for (LinkRow &link : links) {
            if (!link.revision_known)
                link.child_revision = child_rev(link.child, extract_date, limit);
            if (link.child_revision.empty())
                give_up(); // reported, and the end of the run
            if (!visited_.insert({link.child, link.child_revision}).second)
                continue;
            if (run_.levels < 1 || level < run_.levels) {
                const Rc rc = walk(link.child, link.child_revision, level + 1, projs, extract_date, limit, to_order);
                if (rc != RC_OK && rc != RC_REFUSED)
                    return rc;
            }
        }
        if (!no_bom)
            send_links(links, projs, extract_date);
        return RC_OK;
    }

    void build_logs()
    {
        const char *user = GetCurrentUser();
        const std::string by = user ? user : "";
        for (const Insert &in : inserts_) {
            if (in.kind != Insert::Log)
                continue;
            LogRow &l = logs_all_[in.row];
            logs_.clear();
            logs_.set_text_at(f_.log_key, l.key);
            logs_.set_text_at(f_.log_revision, l.revision);
            logs_.set_text_at(f_.log_project, l.project);
            logs_.set_number_at(f_.log_date, run_.log.checked_date);
            logs_.set_number_at(f_.log_time, run_.log.checked_time);
            logs_.set_text_at(f_.log_by, by);
            logs_.set_number_at(f_.log_item_status, l.item_status);
            logs_.set_number_at(f_.log_bom_status, l.bom_status);
            l.row = logs_.keep();
        }
    }

    ExtractRun &run_;
    std::vector<std::string> projects_;
    Reader reader_;
    View view_;
    TableRows items_, links_, logs_;
    // The fields the walk sets, found once.
    struct Fields {
        short item_project = -1;
        short parent_item = -1, child_item = -1, parent_revision = -1, child_revision = -1, find_no = -1, position = -1,
              sequence = -1, link_from = -1, link_thru = -1, quantity = -1, link_project = -1;
        short log_key = -1, log_revision = -1, log_project = -1, log_date = -1, log_time = -1, log_by = -1,
              log_item_status = -1, log_bom_status = -1;
    } f_;
    std::string item_columns_, link_columns_;
    size_t top_ = 0;
    std::unordered_map<std::string, std::vector<ItemRow>, KeyHash> item_rows_;
    std::unordered_map<std::tuple<std::string, int32_t, int32_t>, std::string, KeyHash> revisions_;
    std::unordered_map<std::pair<size_t, Key2>, std::vector<LinkRow>, KeyHash> links_of_;
    std::unordered_map<std::string, std::vector<Key2>> items_sent_; // key -> (revision, project)
    std::unordered_set<std::string> links_sent_;                    // unique keys of ZXDPR520
    std::unordered_map<std::string, size_t> log_index_;
    std::vector<LogRow> logs_all_;
    std::set<size_t> touched_;
    std::map<std::string, std::vector<std::string>> owners_, effe_;
    std::set<std::string> configured_;
    std::unordered_map<std::string, int32_t> effe_of_owners_; // owning projects -> mode
    std::unordered_set<Key2, KeyHash> visited_;
    std::map<int32_t, std::set<int32_t>> marks_; // database -> identities of the items to mark
    std::vector<Insert> inserts_;
    std::vector<size_t> top_ends_; // inserts_ at the end of each item of the list
    bool writing_ = false;
};

// Rows into a table: elements gives the names, types and places of one row's
// values relative to base; each row's values lie at the same places from its
// own start. The engine's bulk path where it has one, else INSERTs of many
// rows by a statement kept for the transaction. 1 or the failure.
[[nodiscard]] Rc put_rows(const char *table, const MDscEl *elements, short count, const char *base,
                          const std::vector<const char *> &rows)
{
    if (rows.empty())
        return RC_OK;
    std::vector<std::string> columns;
    for (short i = 0; i < count; ++i)
        columns.emplace_back(elements[i].name);
    const bool copy = FSQL_CopySupported(table);
    const size_t per = std::max<size_t>(1, std::min<size_t>(copy ? 8000 : 64, 30000 / static_cast<size_t>(count)));
    std::vector<MDscEl> batch(per * static_cast<size_t>(count) + 1);
    std::map<size_t, std::string> texts;
    FsqlValuesArea area;
    Rc rc = RC_OK;
    if (copy)
        FSQL_CopyBegin(table, columns);
    for (size_t at = 0; at < rows.size() && rc == RC_OK; at += per) {
        const size_t n = std::min(per, rows.size() - at);
        for (size_t r = 0; r < n; ++r)
            for (short i = 0; i < count; ++i) {
                MDscEl &el = batch[r * static_cast<size_t>(count) + static_cast<size_t>(i)];
                el = elements[i];
                el.flags = 0;
                el.value = const_cast<char *>(rows[at + r]) + (static_cast<const char *>(elements[i].value) - base);
            }
        rc = area.bind(batch.data(), static_cast<long>(n) * count);
        if (rc != RC_OK)
            break;
        if (copy) {
            FSQL_CopyPut(area.area(), static_cast<long>(n));
            continue;
        }
        // Each value goes under its own type: the layer's short and long
        // codes travel through the statement layer's decimal exchange, which
        // hands the engine the integer itself (no engine code stands in for
        // them: the engine's date code would bind a number as a date).
        std::string &text = texts[n];
        if (text.empty()) {
            text = std::string("INSERT INTO ") + table + " (";
            for (size_t c = 0; c < columns.size(); ++c)
                text += columns[c] + (c + 1 < columns.size() ? "," : ") VALUES ");
            for (size_t r = 0; r < n; ++r) {
                text += "(";
                for (short i = 0; i < count; ++i)
                    text += std::string(FSQL_GetParamMarker()) + (i + 1 < count ? "," : ")");
                if (r + 1 < n)
                    text += ",";
            }
        }
        rc = NoSelectTransaction(text.c_str(), area.area(), 1, TRANS_END_CALLER);
    }
    if (copy) {
        const Rc end = FSQL_CopyEnd();
        if (rc == RC_OK)
            rc = end;
    }
    return rc;
}

// Identities for count new rows: the first drawn as every insert draws it,
// the last stored explicitly (which moves the counter past the block), the
// ones between claimed by rows of their own, as single draws leave them; a
// number another process drew meanwhile makes the claim fail on the unique
// index. 1, else the failure.
[[nodiscard]] Rc draw_identities(size_t count, ObjectId &first)
{
    if (count == 0)
        return RC_OK;
    Rc rc = FSQL_NewObjID(&first);
    if (rc != RC_OK || count == 1)
        return rc;
    const int32_t last = first.ZZ_ID + static_cast<int32_t>(count) - 1;
    rc = exec("INSERT INTO ZZ_MAX_ID VALUES (&1, -1)", {number_bind("ZZ_MAX_ID", "MAX_OBJECT_ID", last)});
    // SQLite lets one writer at a time draw numbers: the block is ours
    // already, and the numbers between need no rows.
    if (rc != RC_OK || count == 2 || std::strcmp(esql_engine_name(), "sqlite") == 0)
        return rc;
    MDscEl *d = nullptr;
    const char *names[] = {"MAX_OBJECT_ID", "DATABASE_ID"};
    const short types[] = {KDT_LONG_TYPE, KDT_SHORT_TYPE};
    const short lengths[] = {4, 2};
    void *block = nullptr;
    if (MDscCreate(&d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 2, names, types, lengths) != RC_OK) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    Row owner(d);
    const char *base = static_cast<const char *>(d[0].value);
    const size_t size = static_cast<size_t>(static_cast<const char *>(d[1].value) - base) + 2;
    std::vector<char> buffer;
    const int16_t db = -1;
    for (int32_t id = first.ZZ_ID + 1; id < last; ++id) {
        if (MDscSetValueTypeN(d, 0, KDT_LONG_TYPE, 0, &id) != RC_OK ||
            MDscSetValueTypeN(d, 1, KDT_SHORT_TYPE, 0, &db) != RC_OK)
            return RC_FAILED;
        buffer.insert(buffer.end(), base, base + size);
    }
    std::vector<const char *> rows;
    for (size_t at = 0; at < buffer.size(); at += size)
        rows.push_back(buffer.data() + at);
    return put_rows("ZZ_MAX_ID", d, 2, base, rows);
}

[[nodiscard]] Rc copy_rows(TableRows &rows, const std::vector<std::pair<size_t, int32_t>> &ids, int16_t db)
{
    std::vector<const char *> list;
    for (const auto &[n, id] : ids) {
        if (!rows.stamp(n, id, db))
            return RC_FAILED;
        list.push_back(rows.row(n));
    }
    return put_rows(rows.table(), rows.record(), rows.count(), rows.base(), list);
}

bool Plan::write()
{
    writing_ = true;
    ObjectId first{};
    if (draw_identities(inserts_.size(), first) != RC_OK)
        return false;
    std::vector<std::pair<size_t, int32_t>> item_ids, link_ids, log_ids;
    int32_t id = first.ZZ_ID;
    for (const Insert &in : inserts_) {
        if (in.kind == Insert::Item)
            item_ids.push_back({in.row, id});
        else if (in.kind == Insert::Link)
            link_ids.push_back({in.row, id});
        else if (in.kind == Insert::Log)
            log_ids.push_back({logs_all_[in.row].row, id});
        ++id;
    }
    // The library's caller reads back the first row a run inserted.
    ProcSettings *s = settings_get();
    if (!s->interactive && s->library_mode && !s->last_inserted && !inserts_.empty()) {
        const Insert &in = inserts_.front();
        TableRows &rows = in.kind == Insert::Item ? items_ : in.kind == Insert::Link ? links_ : logs_;
        MDscEl *copy = nullptr;
        if (in.kind != Insert::Dropped &&
            rows.load(in.kind == Insert::Log ? logs_all_[in.row].row : in.row, first.ZZ_ID, first.DB_ZZ_ID) &&
            MDscCreateMDsc(&copy, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, rows.record()) == RC_OK &&
            MDscCopyValues(copy, rows.record(), 0) == RC_OK)
            s->last_inserted = copy;
        else if (copy)
            MDscFree(copy, 1);
    }
    if (copy_rows(items_, item_ids, first.DB_ZZ_ID) != RC_OK || copy_rows(links_, link_ids, first.DB_ZZ_ID) != RC_OK ||
        copy_rows(logs_, log_ids, first.DB_ZZ_ID) != RC_OK)
        return false;
    const char *user = GetCurrentUser();
    for (size_t n : touched_) {
        const LogRow &l = logs_all_[n];
        const Rc rc =
            exec("UPDATE BOM_HISTORY SET CHECKED_DATE = &1, CHECKED_TIME = &2, TRANS_BY = &3, "
                 "ITEM_STATUS = &4, BOM_STATUS = &5 WHERE ITEM_KEY = &6 AND REVISION = &7 AND "
                 "TO_PROJECT = &8",
                 {number_bind("BOM_HISTORY", "CHECKED_DATE", run_.log.checked_date),
                  number_bind("BOM_HISTORY", "CHECKED_TIME", run_.log.checked_time),
                  text_bind("BOM_HISTORY", "TRANS_BY", user ? user : ""),
                  number_bind("BOM_HISTORY", "ITEM_STATUS", l.item_status),
                  number_bind("BOM_HISTORY", "BOM_STATUS", l.bom_status), text_bind("BOM_HISTORY", "ITEM_KEY", l.key),
                  text_bind("BOM_HISTORY", "REVISION", l.revision), text_bind("BOM_HISTORY", "TO_PROJECT", l.project)});
        if (rc != RC_OK)
            return false;
    }
    // The transfer marks: the rows read (one per key and revision), a chunk
    // of their identities per statement. On SQLite a run that writes holds
    // the one write lock from its first write to its end (and one that has
    // not written cannot write from a snapshot another writer has passed):
    // the rows between its lowest and highest identity stay as it counts
    // them, and when they are its own rows alone one statement over that
    // span marks them.
    const bool spans = std::strcmp(esql_engine_name(), "sqlite") == 0;
    for (const auto &[db, ids] : marks_) {
        const std::vector<int32_t> list(ids.begin(), ids.end());
        if (spans && list.size() > 1) {
            const std::vector<Bind> span = {number_bind("ITEM", "DB_ZZ_ID", db),
                                            number_bind("ITEM", "ZZ_ID", list.front()),
                                            number_bind("ITEM", "ZZ_ID", list.back())};
            int32_t count = 0;
            if (cbom::select_count("SELECT COUNT(*) FROM ITEM WHERE DB_ZZ_ID = &1 AND ZZ_ID >= &2 AND ZZ_ID <= &3",
                                   span, count) != RC_OK)
                return false;
            if (count == static_cast<int32_t>(list.size())) {
                const Rc rc =
                    exec("UPDATE ITEM SET TRANS_VESK = 2 WHERE DB_ZZ_ID = &1 AND ZZ_ID >= &2 AND ZZ_ID <= &3", span);
                if (rc != RC_OK && rc != RC_NOT_FOUND)
                    return false;
                continue;
            }
        }
        std::string text = "UPDATE ITEM SET TRANS_VESK = 2 WHERE DB_ZZ_ID = &1 AND ZZ_ID IN (";
        for (size_t i = 0; i < kChunk; ++i)
            text += (i ? ",&" : "&") + std::to_string(i + 2);
        text += ")";
        for (size_t at = 0; at < list.size(); at += kChunk) {
            std::vector<Bind> b = {number_bind("ITEM", "DB_ZZ_ID", db)};
            for (size_t i = 0; i < kChunk; ++i)
                b.push_back(number_bind("ITEM", "ZZ_ID", list[std::min(at + i, list.size() - 1)]));
            const Rc rc = exec(text, b);
            if (rc != RC_OK && rc != RC_NOT_FOUND)
                return false;
        }
    }
    return true;
}

} // namespace

void erp_extract_at_once_enable(bool on)
{
    g_enabled = on;
}

long erp_extract_at_once_runs()
{
    return g_runs;
}

bool extract_tables_at_once(ExtractRun &run, Array *items, const std::vector<std::string> &projects, Rc &result)
{
    if (!g_enabled || run.online() || run.mode != 2 || run.effe_mode == 2 || run.effe_mode == 3 || !items)
        return false;
    TraceScope trace("extract_tables_at_once");
    std::vector<Key2> list;
    for (int32_t r = 0; r < items->row_count; ++r) {
        if (ArrayMDscToRow(items, r) != RC_OK)
            return false;
        list.push_back({t(ArrayGetMDsc(items), "ITEM_KEY"), t(ArrayGetMDsc(items), "REVISION")});
        ArrayMDscToBase(items);
    }
    if (list.empty())
        return false;
    std::optional<Plan> plan;
    try {
        plan.emplace(run, projects);
        plan->run_list(list);
        if (!plan->write()) {
            rollback(); // the item road meets the failure again and reports it
            return false;
        }
    } catch (const Unsupported &) {
        if (plan && plan->writing())
            rollback();
        return false;
    }
    plan->notify();
    ++g_runs;
    result = RC_OK;
    return true;
}

} // namespace erp
