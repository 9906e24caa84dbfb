// db/objins_run.cpp - the knowledge one run of inserts keeps (objins_run.h).
#include "db/objins_run.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "db/linkref.h"
#include "db/store_refs.h"
#include "db/store_util.h"
#include "platform/esql/esql.h"

namespace {

int g_runs = 0;

struct LinkMemo {
    uint64_t removals = 0;
    // Lower ends below each searched one: the rows and their values' keys.
    struct Below {
        std::vector<store::LinkRow> rows;
        std::unordered_set<std::string> values;
    };
    std::unordered_map<std::string, Below> below;
    // The links the loop tests of the current insert passed, until it ends.
    struct Tested {
        std::string key;
        MDscEl *lower = nullptr;
    };
    std::vector<Tested> tested;

    void drop_tested()
    {
        for (Tested &t : tested)
            MDscFree(t.lower, 1);
        tested.clear();
    }
    void clear()
    {
        below.clear();
        drop_tested();
    }
    // Forgets everything once rows may have changed or gone.
    void check()
    {
        if (removals != esql_removal_count()) {
            clear();
            removals = esql_removal_count();
        }
    }
} g_links;

// The ranges of key columns known free of rows, by class key and column.
struct KeyGaps {
    using Ranges = std::map<std::pair<std::string, std::string>, store::KeyGap>;
    uint64_t removals = 0;
    Ranges ranges;
    // The entry found or kept last (every key of a run asks for the same
    // class key and column); end() once it may be gone.
    Ranges::iterator last = ranges.end();
    // The one entry of a run just forgotten, kept out of the ranges: the next
    // run that keeps a range of the same class key and column (a series of
    // calls of one class) takes it in again instead of making a new one.
    Ranges::node_type spare;

    void clear()
    {
        if (ranges.size() == 1)
            spare = ranges.extract(ranges.begin());
        else
            ranges.clear();
        last = ranges.end();
    }
    // The entry of the class key and column, made when there is none.
    Ranges::iterator entry(const std::string &cls_key, const std::string &column)
    {
        if (!spare.empty() && spare.key().first == cls_key && spare.key().second == column) {
            auto placed = ranges.insert(std::move(spare));
            spare = std::move(placed.node);
            return placed.position;
        }
        return ranges.try_emplace({cls_key, column}).first;
    }
    void erase(Ranges::iterator it)
    {
        if (it == last)
            last = ranges.end();
        ranges.erase(it);
    }
    void check()
    {
        if (removals != esql_removal_count()) {
            clear();
            removals = esql_removal_count();
        }
    }
    Ranges::iterator find(const std::string &cls_key, const std::string &column)
    {
        if (last != ranges.end() && last->first.first == cls_key && last->first.second == column)
            return last;
        const auto it = ranges.find({cls_key, column});
        if (it != ranges.end())
            last = it;
        return it;
    }
} g_gaps;

// Whether the name, without the blanks around it and in upper case, is
// column, compared in place: every record stored inside a run asks it of
// its elements.
bool names_column(const char *name, const std::string &column)
{
    // Most names differ from the column in their first character: they are
    // told apart before the name is measured.
    if (name != nullptr && !column.empty()) {
        const char *first = name;
        while (*first == ' ')
            ++first;
        if (*first == '\0' || static_cast<char>(std::toupper(static_cast<unsigned char>(*first))) != column[0])
            return false;
    }
    std::string_view v = name != nullptr ? std::string_view(name) : std::string_view();
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
        v.remove_suffix(1);
    const std::size_t start = v.find_first_not_of(' ');
    v.remove_prefix(start == std::string_view::npos ? v.size() : start);
    if (v.size() != column.size())
        return false;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (static_cast<char>(std::toupper(static_cast<unsigned char>(v[i]))) != column[i])
            return false;
    return true;
}

MDscEl *copy_of(const MDscEl *d)
{
    MDscEl *c = nullptr;
    if (MDscCreateMDsc(&c, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, d) != RC_OK ||
        MDscCopyValues(c, d, 0) != RC_OK) {
        if (c)
            MDscFree(c, 1);
        return nullptr;
    }
    return c;
}

} // namespace

StoreInsertRun::StoreInsertRun()
{
    if (g_runs++ == 0) {
        g_links.clear();
        g_links.removals = esql_removal_count();
        g_gaps.clear();
        g_gaps.removals = esql_removal_count();
    }
}

StoreInsertRun::~StoreInsertRun()
{
    if (--g_runs == 0) {
        g_links.clear();
        g_gaps.clear();
    }
}

StoreRunKeep::StoreRunKeep() : removals_(esql_removal_count()), undo_(esql_undo_serial()) {}

StoreRunKeep::~StoreRunKeep()
{
    if (esql_undo_serial() != undo_)
        return;
    const uint64_t now = esql_removal_count();
    if (g_runs > 0) {
        if (g_links.removals == removals_)
            g_links.removals = now;
        if (g_gaps.removals == removals_)
            g_gaps.removals = now;
    }
    store::refs_known_across(removals_, now);
}

namespace store {

bool insert_run_open()
{
    return g_runs > 0;
}

namespace {

// The part of a link memo key before the values: the table and the upper-end
// column names, each without the blanks around it (as trimmed gives it).
void append_memo_names(std::string &key, const std::string &table, const MDscEl *upper)
{
    key += table;
    for (short i = 0; upper && upper[i].name; ++i) {
        std::string_view name(upper[i].name);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        const std::size_t start = name.find_first_not_of(' ');
        name.remove_prefix(start == std::string_view::npos ? name.size() : start);
        key += '\x1e';
        key += name;
    }
    key += '\x1d';
}

} // namespace

std::string link_memo_key(const std::string &table, const MDscEl *upper)
{
    std::string key;
    key.reserve(96);
    append_memo_names(key, table, upper);
    key += store_values_key(upper);
    return key;
}

LinkRow link_row(MDscEl *row)
{
    return LinkRow(row, [](const MDscEl *d) { MDscFree(const_cast<MDscEl *>(d), 1); });
}

bool link_memo_find(const std::string &key, std::vector<LinkRow> *rows)
{
    if (g_runs == 0)
        return false;
    g_links.check();
    const auto it = g_links.below.find(key);
    if (it == g_links.below.end())
        return false;
    // The searches only read the rows: they share the kept ones.
    *rows = it->second.rows;
    return true;
}

void link_memo_keep(const std::string &key, const std::vector<MDscEl *> &rows)
{
    if (g_runs == 0)
        return;
    g_links.check();
    LinkMemo::Below below;
    for (const MDscEl *r : rows) {
        MDscEl *c = copy_of(r);
        if (!c)
            return;
        LinkRow kept = link_row(c);
        below.values.insert(store_values_key(c));
        below.rows.push_back(std::move(kept));
    }
    g_links.below[key] = std::move(below);
}

void link_memo_tested(const std::string &table, const MDscEl *upper, const MDscEl *lower)
{
    if (g_runs == 0)
        return;
    g_links.check();
    MDscEl *c = copy_of(lower);
    if (!c) {
        g_links.clear();
        return;
    }
    g_links.tested.push_back(LinkMemo::Tested{link_memo_key(table, upper), c});
}

void link_memo_insert_begins()
{
    if (g_runs > 0)
        g_links.drop_tested();
}

void link_memo_insert_ended(bool stored)
{
    if (g_runs == 0 || g_links.tested.empty())
        return;
    g_links.check();
    if (!stored) {
        // What the table holds is no longer known for sure.
        g_links.clear();
        return;
    }
    std::vector<LinkMemo::Tested> tested;
    tested.swap(g_links.tested);
    for (LinkMemo::Tested &t : tested) {
        const auto it = g_links.below.find(t.key);
        if (it != g_links.below.end() && it->second.values.insert(store_values_key(t.lower)).second)
            it->second.rows.push_back(link_row(t.lower));
        else
            MDscFree(t.lower, 1);
    }
}

void link_memo_forget()
{
    if (g_runs > 0)
        g_links.clear();
}

void link_memo_none_below(const char *link_cls, const char *upper_column, const std::vector<std::string> &values,
                          uint64_t read_at)
{
    if (g_runs == 0 || !link_cls || !upper_column || read_at != esql_removal_count())
        return;
    g_links.check();
    if (values.empty())
        return;
    // One upper end of the column serves every value: set to each value in
    // turn, it holds what a descriptor made for that value alone would (a
    // text is cut at 255 bytes either way), and the key's part before the
    // values is the same for all of them.
    MDscOwner upper;
    if (MDscAddEl(&upper.d, 1, upper_column, KDT_STR_TYPE, 255, 0, nullptr) != RC_OK || !upper.d)
        return;
    std::string prefix;
    append_memo_names(prefix, class_key(link_cls), upper.d);
    std::string key;
    for (const std::string &v : values) {
        if (MDscSetValueN(upper.d, 0, 0, v.c_str()) != RC_OK)
            return;
        key.assign(prefix);
        key += store_values_key(upper.d);
        g_links.below.try_emplace(key);
    }
}

bool key_gap_holds(const std::string &cls_key, const std::string &column, const std::string &value)
{
    if (g_runs == 0 || value.empty())
        return false;
    for (const char c : value)
        if (static_cast<unsigned char>(c) <= ' ')
            return false;
    g_gaps.check();
    const auto it = g_gaps.find(cls_key, column);
    if (it == g_gaps.ranges.end())
        return false;
    // Compared as unsigned bytes (as the engines sort), a value that starts
    // with another sorting after it.
    const KeyGap &gap = it->second;
    const int from = value.compare(gap.low);
    if (from < 0 || (from == 0 && !gap.low_included))
        return false;
    return !gap.high_ends || value.compare(gap.high) < 0;
}

void key_gap_keep(const std::string &cls_key, const std::string &column, KeyGap gap, uint64_t read_at)
{
    if (g_runs == 0 || read_at != esql_removal_count())
        return;
    g_gaps.check();
    gap.low.erase(gap.low.find_last_not_of(' ') + 1);
    gap.high.erase(gap.high.find_last_not_of(' ') + 1);
    auto &last = g_gaps.last;
    if (last == g_gaps.ranges.end() || last->first.first != cls_key || last->first.second != column)
        last = g_gaps.entry(cls_key, column);
    last->second = std::move(gap);
}

void key_gap_stored(const std::string &cls_key, const MDscEl *record)
{
    if (g_runs == 0 || g_gaps.ranges.empty() || !record)
        return;
    g_gaps.check();
    // With one range kept (a run of one class) that one is the only one to ask.
    auto it = g_gaps.ranges.size() == 1 ? g_gaps.ranges.begin() : g_gaps.ranges.lower_bound({cls_key, std::string()});
    for (; it != g_gaps.ranges.end() && it->first.first == cls_key; ++it) {
        const MDscEl *el = nullptr;
        for (short i = 0; record[i].name && !el; ++i)
            if (names_column(record[i].name, it->first.second))
                el = &record[i];
        if (!el || el->type != KDT_STR_TYPE) {
            // A value of the column the range cannot follow: it is no longer known.
            g_gaps.erase(it);
            return;
        }
        if (!el->value)
            continue;
        std::string v(static_cast<const char *>(el->value),
                      strnlen(static_cast<const char *>(el->value), static_cast<size_t>(std::max<short>(el->length, 0))));
        v.erase(v.find_last_not_of(' ') + 1);
        KeyGap &gap = it->second;
        if (v.compare(gap.low) >= 0 && (!gap.high_ends || v.compare(gap.high) < 0)) {
            gap.low = std::move(v);
            gap.low_included = false;
        }
    }
}

} // namespace store
