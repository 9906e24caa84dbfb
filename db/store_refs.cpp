// db/store_refs.cpp - reference look-ups of the object store (see store_refs.h).
#include "db/store_refs.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/fsql_trans.h"
#include "db/objins_run.h"
#include "db/store_util.h"
#include "platform/esql/esql.h"

namespace store {

namespace {

// One noted key value: a fixed text compared without its trailing blanks (as
// CHAR columns compare on both engines), or a whole number.
struct NotedValue {
    std::string name;
    bool text = false;
    std::string chars;
    int64_t number = 0;
};

struct Noted {
    bool valid = false;
    uint64_t changes = 0; // esql_change_count when noted
    std::string cls;
    std::vector<NotedValue> values;
} g_noted;

// The last reference known_present answered yes to, as it was asked: the
// class as given and each key element's name as it stands with its value
// in comparable form. Asked again alike while the knowledge it came from
// holds (the same esql_removal_count, nothing forgotten since), it gets the
// same answer without the key text made and looked up.
struct LastPresent {
    bool valid = false;
    uint64_t removals = 0;
    std::string cls;
    std::vector<NotedValue> key;
} g_last_present;

// A text value without its trailing blanks, which the database ignores.
std::string_view blank_trimmed(const void *value)
{
    const char *v = static_cast<const char *>(value);
    std::size_t n = std::strlen(v);
    while (n > 0 && v[n - 1] == ' ')
        --n;
    return {v, n};
}

// The element's value in comparable form; false for a kind not noted.
// Every field of out is set, so that one noted before can be reused.
bool comparable(const MDscEl &el, NotedValue *out)
{
    out->name.assign(el.name != nullptr ? el.name : "");
    out->text = false;
    out->chars.clear();
    out->number = 0;
    if (el.value == nullptr)
        return false;
    if (el.type == KDT_STR_TYPE) {
        out->text = true;
        out->chars.assign(blank_trimmed(el.value));
        return true;
    }
    if (el.type == KDT_SHORT_TYPE) {
        out->number = *static_cast<const int16_t *>(el.value);
        return true;
    }
    if (el.type == KDT_LONG_TYPE) {
        out->number = *static_cast<const int32_t *>(el.value);
        return true;
    }
    return false;
}

bool by_identity(const ClassRefRec &r)
{
    return r.ATTR_REFERENCE[0] == '\0';
}

// Adds the element `name` (type and length of `like`) with the value of
// source's element `from`; false when source lacks it.
Rc add_from(MDscEl **out, const char *name, const MDscEl *source, const char *from)
{
    short i = find_el(source, from);
    if (i < 0)
        return RC_NOT_FOUND;
    const MDscEl &e = source[i];
    return MDscAddEl(out, 1, name, e.type, e.length, 0, e.value);
}

bool all_empty(const MDscEl *dsc)
{
    for (short i = 0; dsc && dsc[i].name; ++i)
        if (!el_empty(dsc, i))
            return false;
    return true;
}

// Hands out a group's condition; 5 when none of its values is set.
Rc hand_out_condition(MDscOwner &out, MDscEl **cond)
{
    if (all_empty(out.d))
        return RC_NOT_FOUND;
    *cond = out.release();
    return RC_OK;
}

} // namespace

Rc referencing_rows(const char *cls, std::vector<ClassRefRec> *rows)
{
    rows->clear();
    std::vector<std::string> classes{class_key(cls)};
    char(*parents)[33] = nullptr;
    int16_t np = 0;
    Rc rc = get_class_hierarchy(cls, &parents, &np, 1, 1);
    if (rc == RC_FAILED)
        return rc;
    std::unique_ptr<char[][33]> own(parents);
    for (int16_t i = 0; i < np; ++i)
        classes.push_back(class_key(parents[i]));
    for (const std::string &c : classes) {
        ClassRefRec *list = nullptr;
        int16_t n = 0;
        rc = referencing_classes(c.c_str(), &list, &n);
        std::unique_ptr<ClassRefRec[]> hold(list);
        if (rc == RC_FAILED)
            return rc;
        for (int16_t i = 0; i < n; ++i)
            rows->push_back(list[i]);
    }
    std::stable_sort(rows->begin(), rows->end(), [](const ClassRefRec &a, const ClassRefRec &b) {
        int c = std::string(a.CLASS_ID).compare(b.CLASS_ID);
        return c != 0 ? c < 0 : a.ATTR_REF_GROUP < b.ATTR_REF_GROUP;
    });
    return RC_OK;
}

Rc referenced_rows(const char *cls, std::vector<ClassRefRec> *rows)
{
    rows->clear();
    ClassRefRec *first = nullptr;
    int16_t n = 0;
    Rc rc = referenced_classes(class_key(cls).c_str(), &first, &n);
    if (rc == RC_FAILED)
        return rc;
    for (int16_t i = 0; i < n; ++i)
        rows->push_back(first[i]);
    return RC_OK;
}

size_t group_end(const std::vector<ClassRefRec> &rows, size_t start)
{
    size_t end = start + 1;
    const ClassRefRec &s = rows[start];
    if (s.ATTR_REF_GROUP == 0 || by_identity(s))
        return end;
    while (end < rows.size() && same_name(rows[end].CLASS_ID, s.CLASS_ID) &&
           rows[end].ATTR_REF_GROUP == s.ATTR_REF_GROUP && !by_identity(rows[end]))
        ++end;
    return end;
}

Rc add_attr_el(MDscEl **dsc, const char *name, const ClassAttr &attr, const MDscEl &value)
{
    Rc rc = MDscAddEl(dsc, 1, name, attr.ATTR_TYPE, attr.VALUE_LEN, 0, nullptr);
    if (rc == RC_OK && value.value)
        rc = MDscSetValueTypeN(*dsc, static_cast<short>(MDscCount(*dsc) - 1), value.type, 0, value.value);
    return rc;
}

Rc referencing_condition(const std::vector<ClassRefRec> &rows, size_t start, size_t end, const MDscEl *record,
                         MDscEl **cond)
{
    *cond = nullptr;
    MDscOwner out;
    Rc rc = RC_OK;
    if (by_identity(rows[start])) {
        MDscOwner names;
        rc = ETRN_MDscCreateReference(&names.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr,
                                      rows[start].CLASS_ID, rows[start].ATTR_NAME, 1);
        if (rc != RC_OK)
            return rc;
        if (!has_el(record, "ZZ_ID"))
            return RC_NOT_FOUND;
        rc = MDscSetValueTypeN(names.d, 0, KDT_OBJECT_ID_TYPE, 0, el_value(record, "ZZ_ID"));
        if (rc == RC_OK && el_value(record, "DB_ZZ_ID"))
            rc = MDscSetValueTypeN(names.d, 1, KDT_DB_ID_TYPE, 0, el_value(record, "DB_ZZ_ID"));
        if (rc != RC_OK)
            return rc;
        out.reset(names.release());
    } else {
        for (size_t i = start; i < end && rc == RC_OK; ++i) {
            short j = find_el(record, rows[i].ATTR_REFERENCE);
            if (j < 0)
                return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
            // Types of the referencing class.
            ClassAttr *attr = nullptr;
            rc = get_attr_descriptor(rows[i].CLASS_ID, rows[i].ATTR_NAME, &attr, 1);
            if (rc != RC_OK)
                return rc;
            rc = add_attr_el(&out.d, rows[i].ATTR_NAME, *attr, record[j]);
        }
        if (rc != RC_OK)
            return rc;
    }
    return hand_out_condition(out, cond);
}

Rc referenced_condition(const std::vector<ClassRefRec> &rows, size_t start, size_t end, const MDscEl *record,
                        MDscEl **cond)
{
    *cond = nullptr;
    MDscOwner out;
    Rc rc = RC_OK;
    if (by_identity(rows[start])) {
        std::string x = trimmed(rows[start].ATTR_NAME);
        rc = add_from(&out.d, "ZZ_ID", record, x.c_str());
        if (rc == RC_OK)
            rc = add_from(&out.d, "DB_ZZ_ID", record, ("DB_" + x.substr(0, 29)).c_str());
        if (rc != RC_OK)
            return rc;
    } else {
        for (size_t i = start; i < end && rc == RC_OK; ++i) {
            short j = find_el(record, rows[i].ATTR_NAME);
            if (j < 0)
                return RC_NOT_FOUND;
            rc = MDscAddEl(&out.d, 1, rows[i].ATTR_REFERENCE, record[j].type, record[j].length, 0, record[j].value);
        }
        if (rc != RC_OK)
            return rc;
    }
    return hand_out_condition(out, cond);
}

namespace {

// The objects a run of inserts stored (objins_run.h), and outside a run
// those the pending transaction stored, by their class and each one's first
// key value, while nothing since could have removed them. They lie flat, one
// after the other, so that noting one allocates nothing once the room has
// grown: a value's name and text in one character block, the values in one
// list, an object as the run of its values, found by a table of open
// addressing by the hash of the class and the first value, only ever
// emptied whole: each used slot holds the entry noted last of one hash
// (its number plus one), which links to the one noted before it, so that
// many objects of one first value (the rows of one parent) make one chain,
// not a run of slots to pass over.
struct RunValue {
    uint32_t name = 0; // in RunInserted::chars
    uint32_t name_len = 0;
    uint32_t chars = 0;
    uint32_t chars_len = 0;
    bool text = false;
    int64_t number = 0;
};

struct RunEntry {
    uint64_t hash = 0;  // of the class and the first value
    uint32_t cls = 0;   // in RunInserted::classes
    uint32_t first = 0; // in RunInserted::values
    uint32_t count = 0;
    uint32_t next = 0;  // the entry of the same hash noted before, plus one; 0 for none
};

struct RunInserted {
    uint64_t removals = 0;
    std::vector<std::string> classes;
    std::string chars;
    std::vector<RunValue> values;
    std::vector<RunEntry> entries;
    std::vector<uint32_t> slots; // a power of two long, or empty
    std::size_t used = 0;        // slots in use (hashes)

    void clear()
    {
        classes.clear();
        chars.clear();
        values.clear();
        entries.clear();
        slots.clear();
        used = 0;
    }
    std::string_view name_of(const RunValue &v) const { return {chars.data() + v.name, v.name_len}; }
    std::string_view chars_of(const RunValue &v) const { return {chars.data() + v.chars, v.chars_len}; }
} g_run_inserted;

constexpr std::size_t kMaxRunInserted = 1u << 18;
constexpr std::size_t kMaxInserted = 4096; // outside a run

// FNV-1a over the class's number, the value's name, its kind and its value.
uint64_t run_hash(uint32_t cls, std::string_view name, bool text, std::string_view chars, int64_t number)
{
    uint64_t h = 1469598103934665603ull ^ (static_cast<uint64_t>(cls) * 0x9e3779b97f4a7c15ull);
    const auto add = [&h](const char *p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 1099511628211ull;
        }
    };
    add(name.data(), name.size());
    if (text) {
        add("\x1f", 1);
        add(chars.data(), chars.size());
    } else {
        add("\x1d", 1);
        add(reinterpret_cast<const char *>(&number), sizeof number);
    }
    return h;
}

// The slot of a hash: the one that holds its chain, else the empty one
// where it would go.
std::size_t slot_of(const RunInserted &r, uint64_t hash)
{
    const std::size_t mask = r.slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (r.slots[at] != 0 && r.entries[r.slots[at] - 1].hash != hash)
        at = (at + 1) & mask;
    return at;
}

// Puts the entry at the head of its hash's chain.
void place_entry(RunInserted &r, uint32_t index)
{
    RunEntry &e = r.entries[index];
    const std::size_t at = slot_of(r, e.hash);
    e.next = r.slots[at];
    if (r.slots[at] == 0)
        ++r.used;
    r.slots[at] = index + 1;
}

// Room for one more hash with the table at most half full; the chains are
// made again in the order the entries were noted.
void grow_slots(RunInserted &r)
{
    if ((r.used + 1) * 2 <= r.slots.size())
        return;
    r.slots.assign(std::max<std::size_t>(64, r.slots.size() * 2), 0);
    r.used = 0;
    for (uint32_t i = 0; i < r.entries.size(); ++i)
        place_entry(r, i);
}

// The text appended to the character block, followed by a NUL (a name is
// then read in place as a C string).
uint32_t append_chars(RunInserted &r, std::string_view text)
{
    const auto at = static_cast<uint32_t>(r.chars.size());
    r.chars.append(text);
    r.chars.push_back('\0');
    return at;
}

void note_run_inserted(const std::string &cls_key, const std::vector<NotedValue> &values)
{
    RunInserted &r = g_run_inserted;
    if (r.removals != esql_removal_count() || r.entries.size() >= (insert_run_open() ? kMaxRunInserted : kMaxInserted)) {
        r.clear();
        g_last_present.valid = false;
        r.removals = esql_removal_count();
    }
    RunEntry entry;
    const auto cls = std::find(r.classes.begin(), r.classes.end(), cls_key);
    entry.cls = static_cast<uint32_t>(cls - r.classes.begin());
    if (cls == r.classes.end())
        r.classes.push_back(cls_key);
    entry.first = static_cast<uint32_t>(r.values.size());
    entry.count = static_cast<uint32_t>(values.size());
    for (const NotedValue &v : values) {
        RunValue flat;
        flat.name_len = static_cast<uint32_t>(v.name.size());
        flat.name = append_chars(r, v.name);
        flat.text = v.text;
        if (v.text) {
            flat.chars_len = static_cast<uint32_t>(v.chars.size());
            flat.chars = append_chars(r, v.chars);
        } else {
            flat.number = v.number;
        }
        r.values.push_back(flat);
    }
    const NotedValue &first = values.front();
    entry.hash = run_hash(entry.cls, first.name, first.text, first.chars, first.number);
    grow_slots(r);
    r.entries.push_back(entry);
    place_entry(r, static_cast<uint32_t>(r.entries.size() - 1));
}

// Whether the noted value and the asked one are the same key value.
bool same_value(const RunInserted &r, const RunValue &n, const NotedValue &q, bool exact_name)
{
    const std::string_view name = r.name_of(n);
    const bool names = name == q.name || (!exact_name && same_name(r.chars.data() + n.name, q.name.c_str()));
    return names && n.text == q.text && (q.text ? r.chars_of(n) == q.chars : n.number == q.number);
}

// Whether the run (or the pending transaction) stored an object of cls whose
// keys include every element of key with its value (the key names the
// object's first key).
bool known_run_inserted(const char *cls, const MDscEl *key)
{
    const RunInserted &r = g_run_inserted;
    if (r.entries.empty() || r.removals != esql_removal_count())
        return false;
    static std::string cls_key;
    class_key_into(cls, &cls_key);
    const auto cls_at = std::find(r.classes.begin(), r.classes.end(), cls_key);
    if (cls_at == r.classes.end())
        return false;
    const auto cls_index = static_cast<uint32_t>(cls_at - r.classes.begin());
    static std::vector<NotedValue> asked;
    asked.clear();
    for (short i = 0; key[i].name; ++i) {
        asked.emplace_back();
        if (!comparable(key[i], &asked.back()))
            return false;
    }
    for (const NotedValue &a : asked) {
        const uint64_t h = run_hash(cls_index, a.name, a.text, a.chars, a.number);
        for (uint32_t n = r.slots[slot_of(r, h)]; n != 0; n = r.entries[n - 1].next) {
            const RunEntry &e = r.entries[n - 1];
            // The object's first value is the one asked, name as it stands.
            if (e.cls != cls_index || !same_value(r, r.values[e.first], a, true))
                continue;
            const RunValue *have = r.values.data() + e.first;
            const bool all = std::all_of(asked.begin(), asked.end(), [&](const NotedValue &q) {
                return std::any_of(have, have + e.count, [&](const RunValue &n) { return same_value(r, n, q, false); });
            });
            if (all)
                return true;
        }
    }
    return false;
}

} // namespace

void note_inserted(const std::string &cls_key, const MDscEl *record, const std::vector<short> &keys, bool referenced)
{
    g_noted.valid = false;
    if (record == nullptr || keys.empty() || !referenced) {
        g_noted.values.clear();
        return;
    }
    // The values noted before are overwritten in place (their texts keep their room).
    const std::size_t n = keys.size();
    g_noted.values.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const short j = keys[i];
        if (j < 0 || !comparable(record[j], &g_noted.values[i])) {
            g_noted.values.clear();
            return;
        }
    }
    g_noted.cls = cls_key;
    g_noted.changes = esql_change_count();
    g_noted.valid = true;
    // An insert that ended its own transaction stored an object another
    // session may remove from now on: only one inside the pending
    // transaction is known by its keys.
    if (insert_run_open() || FSQL_GetTransState() == TRANS_CHANGES)
        note_run_inserted(cls_key, g_noted.values);
}

void note_stored(const std::string &cls_key, const MDscEl *record, const std::vector<short> &keys)
{
    note_inserted(cls_key, record, keys, true);
}

bool inserted_noted(const char *cls)
{
    return g_noted.valid && g_noted.changes == esql_change_count() && is_class_key(cls, g_noted.cls);
}

bool known_inserted(const char *cls, const MDscEl *key)
{
    if (!g_noted.valid || g_noted.changes != esql_change_count() || key == nullptr || key[0].name == nullptr ||
        !is_class_key(cls, g_noted.cls))
        return false;
    for (short i = 0; key[i].name; ++i) {
        // The value as comparable() gives it, read in place.
        const MDscEl &el = key[i];
        if (el.value == nullptr)
            return false;
        const bool text = el.type == KDT_STR_TYPE;
        std::string_view chars;
        int64_t number = 0;
        if (text)
            chars = blank_trimmed(el.value);
        else if (el.type == KDT_SHORT_TYPE)
            number = *static_cast<const int16_t *>(el.value);
        else if (el.type == KDT_LONG_TYPE)
            number = *static_cast<const int32_t *>(el.value);
        else
            return false;
        // Names alike as they stand are the same names.
        const auto same = [&](const NotedValue &n) {
            return (n.name == el.name || same_name(n.name.c_str(), el.name)) && n.text == text &&
                (text ? std::string_view(n.chars) == chars : n.number == number);
        };
        if (std::none_of(g_noted.values.begin(), g_noted.values.end(), same))
            return false;
    }
    return true;
}

namespace {

// What presence_serial counts: esql_removal_count as last seen, and the
// serial that moved with it.
struct Presence {
    uint64_t removals = 0;
    uint64_t serial = 0;
} g_presence;

} // namespace

uint64_t presence_serial()
{
    const uint64_t now = esql_removal_count();
    if (g_presence.removals != now) {
        g_presence.removals = now;
        ++g_presence.serial;
    }
    return g_presence.serial;
}

namespace {

// The objects reference checks found, in groups by the columns their keys
// name. Objects found inside the pending transaction by keys of plain
// column names are known again while no row was removed and no update set
// one of those columns (esql_removal_mark), other rows' and other columns'
// updates in between notwithstanding: the schema has no triggers or
// cascades, so an update changes only the columns it sets. The others (found
// outside such a transaction, or by a key whose names are not plain column
// names) go to the group of every mark, known again only while
// presence_serial stays. Every group also holds while presence_serial stays.
struct PresentGroup {
    bool every = false;  // the group of every mark
    uint64_t mark = 0;   // esql_removal_mark(columns) when it was last known to hold
    uint64_t serial = 0; // presence_serial then
    std::vector<std::string> columns;
    std::unordered_set<std::string> keys;
};

struct PresentObjects {
    std::unordered_map<std::string, PresentGroup> groups; // by the joined columns; "" for every mark
    std::size_t size = 0;
} g_present;

constexpr std::size_t kMaxPresent = 4096;
// Within a run of inserts (objins_run.h), which finds many objects.
constexpr std::size_t kMaxPresentInRun = 1u << 18;

bool group_holds(const PresentGroup &g)
{
    return g.serial == presence_serial() || (!g.every && g.mark == esql_removal_mark(g.columns));
}

// The class and the key's names and values as one text; false when a value
// is of a kind not noted.
bool present_key(const char *cls, const MDscEl *key, std::string *out)
{
    if (cls == nullptr || key == nullptr || key[0].name == nullptr)
        return false;
    class_key_into(cls, out);
    for (short i = 0; key[i].name; ++i) {
        NotedValue v;
        if (!comparable(key[i], &v))
            return false;
        *out += '\x1e';
        *out += v.name;
        *out += v.text ? '\x1f' : '\x1d';
        *out += v.text ? v.chars : std::to_string(v.number);
    }
    return true;
}

// The columns the key's elements name as a statement names them, upper-case
// and joined into *joined; false when one is not a plain name.
bool key_columns(const MDscEl *key, std::vector<std::string> *columns, std::string *joined)
{
    columns->clear();
    joined->clear();
    for (short i = 0; key[i].name; ++i) {
        const char *name = key[i].name;
        if (const char *colon = std::strrchr(name, ':'))
            name = colon + 1;
        std::string column;
        for (const char *p = name; *p != '\0'; ++p) {
            const unsigned char ch = static_cast<unsigned char>(*p);
            if (!(std::isalnum(ch) || ch == '_'))
                return false;
            column += static_cast<char>(std::toupper(ch));
        }
        if (column.empty() || std::isdigit(static_cast<unsigned char>(column[0])))
            return false;
        *joined += column;
        *joined += '\x1e';
        columns->push_back(std::move(column));
    }
    return !columns->empty();
}

// Whether the group of the given name holds the key text k.
bool group_has(const std::string &name, const std::string &k)
{
    const auto it = g_present.groups.find(name);
    return it != g_present.groups.end() && it->second.keys.count(k) != 0 && group_holds(it->second);
}

bool known_in_groups(const char *cls, const MDscEl *key)
{
    if (g_present.groups.empty())
        return false;
    static std::string k, joined;
    static std::vector<std::string> columns;
    if (!present_key(cls, key, &k))
        return false;
    if (group_has(std::string(), k))
        return true;
    return key_columns(key, &columns, &joined) && group_has(joined, k);
}

} // namespace

void note_present(const char *cls, const MDscEl *key)
{
    std::string k;
    if (!present_key(cls, key, &k))
        return;
    static std::vector<std::string> columns;
    static std::string joined;
    const bool by_columns = FSQL_GetTransState() == TRANS_CHANGES && key_columns(key, &columns, &joined);
    if (!by_columns) {
        columns.clear();
        joined.clear();
    }
    if (g_present.size >= (insert_run_open() ? kMaxPresentInRun : kMaxPresent)) {
        g_present.groups.clear();
        g_present.size = 0;
        g_last_present.valid = false;
    }
    PresentGroup &group = g_present.groups[joined];
    if (group.keys.empty() || !group_holds(group)) {
        if (!group.keys.empty())
            g_last_present.valid = false;
        g_present.size -= group.keys.size();
        group.keys.clear();
        group.every = !by_columns;
        group.columns = columns;
    }
    group.mark = by_columns ? esql_removal_mark(columns) : 0;
    group.serial = presence_serial();
    if (group.keys.insert(std::move(k)).second)
        ++g_present.size;
}

namespace {

// Whether the reference is the one known_present answered yes to last.
bool asked_last(const char *cls, const MDscEl *key)
{
    const LastPresent &last = g_last_present;
    if (!last.valid || last.removals != esql_removal_count() || cls == nullptr || key == nullptr ||
        std::strcmp(last.cls.c_str(), cls) != 0)
        return false;
    std::size_t i = 0;
    for (; key[i].name; ++i) {
        if (i == last.key.size())
            return false;
        const NotedValue &was = last.key[i];
        const MDscEl &el = key[i];
        if (std::strcmp(was.name.c_str(), el.name) != 0 || el.value == nullptr)
            return false;
        if (el.type == KDT_STR_TYPE) {
            if (!was.text || std::string_view(was.chars) != blank_trimmed(el.value))
                return false;
        } else if (el.type == KDT_SHORT_TYPE) {
            if (was.text || was.number != *static_cast<const int16_t *>(el.value))
                return false;
        } else if (el.type == KDT_LONG_TYPE) {
            if (was.text || was.number != *static_cast<const int32_t *>(el.value))
                return false;
        } else {
            return false;
        }
    }
    return i == last.key.size();
}

// Keeps the reference known_present has just answered yes to.
void note_asked(const char *cls, const MDscEl *key)
{
    LastPresent &last = g_last_present;
    last.valid = false;
    if (cls == nullptr || key == nullptr)
        return;
    std::size_t n = 0;
    while (key[n].name)
        ++n;
    last.key.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!comparable(key[i], &last.key[i]))
            return;
    last.cls.assign(cls);
    last.removals = esql_removal_count();
    last.valid = true;
}

} // namespace

bool known_present(const char *cls, const MDscEl *key)
{
    if (asked_last(cls, key))
        return true;
    bool known = key != nullptr && key[0].name != nullptr && known_run_inserted(cls, key);
    if (!known)
        known = known_in_groups(cls, key);
    if (known)
        note_asked(cls, key);
    return known;
}

void refs_known_across(uint64_t before, uint64_t now)
{
    if (g_last_present.removals == before)
        g_last_present.removals = now;
    if (g_presence.removals == before)
        g_presence.removals = now;
    if (g_run_inserted.removals == before)
        g_run_inserted.removals = now;
}

} // namespace store
