// db/keygen_cache.cpp - the key masks held by the pending transaction (see
// db/keygen_cache.h).
#include "db/keygen_cache.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/result.h"
#include "core/sqllists.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"

namespace keycache {

namespace {

struct HeldMask {
    MaskRow row;                        // CURRENT_KEY: the key last drawn
    std::optional<std::string> written; // CURRENT_KEY as the row holds it now; none: unknown
    MaskFound checked;                  // the parsed mask a check found for the row's texts
};

struct Held {
    std::map<std::string, std::string> applies; // project, class, key -> MASK_ID
    std::map<std::string, HeldMask> masks;      // MASK_ID -> the mask
};

Held g_held;
// class -> ZZ_MASK_SERV.KEY_NAME; a list is never changed once held, so a
// caller may keep what it was handed past the list's being forgotten.
std::map<std::string, std::shared_ptr<const std::vector<std::string>>> g_service_keys;
// What g_service_keys was read under: the connection, the undo serial and
// the other connections' commit mark (kept past a transaction's end only
// with a mark); checked false from a transaction's end to the next use.
struct ServiceKeysRead {
    uint64_t connection = 0, undo = 0, others = 0;
    bool others_known = false;
    bool checked = true;
};
ServiceKeysRead g_service_read;
// g_service_keys holds every class's keys: a class it does not name has none.
bool g_service_all = false;
// The plain reads of masks (read_mask): project, class, key -> the result
// and the row; g_masks_read: the connection and the undo serial they were
// read under.
struct ReadMask {
    Rc found = RC_NOT_FOUND;
    MaskRow row{};
};
std::map<std::string, ReadMask> g_read_masks;
struct MasksRead {
    uint64_t connection = 0, undo = 0;
};
MasksRead g_masks_read;
std::vector<std::pair<std::string, Held>> g_savepoints;         // oldest first
bool g_own = false;

void forget_service_keys()
{
    g_service_keys.clear();
    g_service_all = false;
}

std::string rtrim(const char *text)
{
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// The text without trailing blanks, up to its first terminator, in place.
std::string_view trimmed(const std::string &text)
{
    std::string_view s = text.c_str();
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The mask found last for a class key, the same object after object; valid
// while held_epoch stays: it moves whenever g_held is replaced or takes a
// mask, so the entry is still there and still the one that applies.
struct LastFound {
    unsigned long epoch = 0;
    std::string project, cls, key_name;
    const std::string *id = nullptr; // the key of the entry in g_held.masks
    HeldMask *mask = nullptr;
};
unsigned long g_held_epoch = 0;
LastFound g_last;

void held_changed()
{
    ++g_held_epoch;
    g_last.mask = nullptr;
}

// The held mask of a MASK_ID without trailing blanks; null when not held.
HeldMask *held_mask(std::string_view id)
{
    if (g_last.mask != nullptr && g_last.epoch == g_held_epoch && *g_last.id == id)
        return g_last.mask;
    auto it = g_held.masks.find(std::string(id));
    return it != g_held.masks.end() ? &it->second : nullptr;
}

std::string applies_key(const std::string &project, const std::string &cls, const std::string &key_name)
{
    return project + '\x1f' + cls + '\x1f' + key_name;
}

bool owes(const HeldMask &m)
{
    return m.row.PRIMARY_SIGN == 1 && m.written != rtrim(m.row.CURRENT_KEY);
}

QueryDescrEl value_el(const char *column, const std::string &value)
{
    QueryDescrEl el{};
    sql_list_name(el, "ZZ_MASK", column);
    el.value = const_cast<char *>(value.c_str());
    return el;
}

[[nodiscard]] Rc write_back()
{
    std::vector<std::pair<std::string, std::string>> owed;
    for (const auto &[id, m] : g_held.masks)
        if (owes(m))
            owed.emplace_back(id, rtrim(m.row.CURRENT_KEY));
    if (owed.empty())
        return RC_OK;
    // One statement for all of them: every row is locked by this
    // transaction already, so the order of the writes decides nothing.
    std::string text = "UPDATE ZZ_MASK SET CURRENT_KEY=&1 WHERE MASK_ID=&2 AND PRIMARY_SIGN=1";
    std::vector<QueryDescrEl> values;
    if (owed.size() == 1) {
        values = {value_el("CURRENT_KEY", owed[0].second), value_el("MASK_ID", owed[0].first)};
    } else {
        std::string ids;
        text = "UPDATE ZZ_MASK SET CURRENT_KEY=CASE MASK_ID";
        for (const auto &[id, key] : owed) {
            const std::size_t n = values.size();
            text += " WHEN &" + std::to_string(n + 1) + " THEN &" + std::to_string(n + 2);
            ids += std::string(ids.empty() ? "" : ",") + "&" + std::to_string(n + 1);
            values.push_back(value_el("MASK_ID", id));
            values.push_back(value_el("CURRENT_KEY", key));
        }
        text += " ELSE CURRENT_KEY END WHERE MASK_ID IN (" + ids + ") AND PRIMARY_SIGN=1";
    }
    values.push_back(QueryDescrEl{});
    OwnStatements own;
    Rc rc = FSQL_exec_immediately(text.c_str(), values.data());
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc; // rolled back: nothing is held any more
    for (const auto &[id, key] : owed)
        if (auto it = g_held.masks.find(id); it != g_held.masks.end())
            it->second.written = key;
    return RC_OK;
}

void forget()
{
    g_held = Held{};
    held_changed();
    g_savepoints.clear();
    if (g_service_read.others_known)
        g_service_read.checked = false;
    else
        forget_service_keys();
    g_read_masks.clear();
}

bool same_name(const std::string &a, const char *b)
{
    if (b == nullptr || a.size() != std::strlen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void savepoint(short op, const char *name)
{
    if (op == ESQL_SAVEPOINT_SET) {
        g_savepoints.emplace_back(name != nullptr ? name : "", g_held);
        return;
    }
    if (op == ESQL_SAVEPOINT_ROLLBACK) {
        forget_service_keys();
        g_read_masks.clear();
    }
    std::size_t i = g_savepoints.size();
    while (i > 0 && !same_name(g_savepoints[i - 1].first, name))
        --i;
    if (i == 0) {
        // A savepoint set past FSQL_Savepoint (never so in the suite): the
        // rows may hold anything the rollback left, so every held mask is
        // written in full next time.
        if (op == ESQL_SAVEPOINT_ROLLBACK)
            for (auto &[id, m] : g_held.masks)
                m.written.reset();
        return;
    }
    if (op == ESQL_SAVEPOINT_ROLLBACK) {
        g_held = g_savepoints[i - 1].second;
        held_changed();
        g_savepoints.resize(i);
    } else {
        g_savepoints.resize(i - 1);
    }
}

char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool word_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the text names the table (letters' case aside) as a whole word.
// Table names are ASCII: the scan compares bytes, never through the locale.
bool names_table(const char *text, const char *table)
{
    const std::size_t n = std::strlen(table);
    for (const char *p = text; *p != '\0'; ++p) {
        if (ascii_upper(*p) != table[0] || (p > text && word_char(p[-1])))
            continue;
        std::size_t k = 1;
        while (k < n && p[k] != '\0' && ascii_upper(p[k]) == table[k])
            ++k;
        if (k == n && !word_char(p[n]))
            return true;
    }
    return false;
}

bool is_select(const char *text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '(')
        ++text;
    static const char kSelect[] = "SELECT";
    for (std::size_t i = 0; i < sizeof kSelect - 1; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != kSelect[i])
            return false;
    return true;
}

// What a statement text is as far as the held masks go.
struct TextKind {
    bool reads;      // a select
    bool masks;      // names ZZ_MASK
    bool proj_masks; // names PROJ_MASK
    bool services;   // names ZZ_MASK_SERV
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The kind of a text, remembered for the texts seen last (the same few
// statements run for every object stored); at most 256, then forgotten.
TextKind kind_of(const char *text)
{
    // The texts met last are compared before any is hashed: the statements
    // of one object alternate between a few long texts.
    struct Recent {
        std::string text;
        TextKind kind;
    };
    static std::array<std::optional<Recent>, 8> recent;
    static std::size_t next_recent = 0;
    const std::string_view t(text);
    for (const auto &r : recent)
        if (r && r->text.size() == t.size() && r->text == t)
            return r->kind;
    static std::unordered_map<std::string, TextKind, TextHash, std::equal_to<>> seen;
    TextKind kind;
    if (auto it = seen.find(t); it != seen.end()) {
        kind = it->second;
    } else {
        if (seen.size() >= 256)
            seen.clear();
        kind = TextKind{is_select(text), names_table(text, "ZZ_MASK"), names_table(text, "PROJ_MASK"),
                        names_table(text, "ZZ_MASK_SERV")};
        seen.emplace(text, kind);
    }
    recent[next_recent] = Recent{std::string(t), kind};
    next_recent = (next_recent + 1) % recent.size();
    return kind;
}

Rc before_statement(const char *text)
{
    if (g_service_keys.empty() && g_read_masks.empty() && (g_own || g_held.masks.empty()))
        return RC_OK;
    const TextKind kind = kind_of(text);
    if (!g_service_keys.empty() && !kind.reads && kind.services)
        forget_service_keys();
    if (!g_read_masks.empty() && !kind.reads && (kind.masks || kind.proj_masks))
        g_read_masks.clear();
    if (g_own || g_held.masks.empty())
        return RC_OK;
    const bool masks = kind.masks;
    const bool reads = kind.reads;
    if (!masks && (reads || !kind.proj_masks))
        return RC_OK;
    Rc rc = write_back();
    if (rc != RC_OK)
        return rc;
    if (!reads) {
        // The rows may change under this statement: the next key locks and
        // reads them anew (the locks themselves stay with the transaction).
        g_held = Held{};
        held_changed();
    }
    return RC_OK;
}

const FsqlPendingWork kPendingWork = {write_back, forget, savepoint, before_statement};

// Every savepoint is followed from the start, also those set before the
// process draws its first key: a rollback to one of them must find the copy.
struct PendingWorkInstaller {
    PendingWorkInstaller() { FSQL_SetPendingWork(&kPendingWork); }
} g_installer;

} // namespace

OwnStatements::OwnStatements() : was_(g_own)
{
    g_own = true;
}

OwnStatements::~OwnStatements()
{
    g_own = was_;
}

const MaskRow *find(std::string_view project, const std::string &cls, const std::string &key_name, MaskFound *checked)
{
    if (checked != nullptr)
        *checked = MaskFound{};
    if (g_last.mask != nullptr && g_last.epoch == g_held_epoch && g_last.project == project && g_last.cls == cls &&
        g_last.key_name == key_name) {
        if (checked != nullptr)
            *checked = g_last.mask->checked;
        return &g_last.mask->row;
    }
    auto it = g_held.applies.find(applies_key(std::string(project), cls, key_name));
    if (it == g_held.applies.end())
        return nullptr;
    auto m = g_held.masks.find(it->second);
    if (m == g_held.masks.end())
        return nullptr;
    g_last.epoch = g_held_epoch;
    g_last.project = project;
    g_last.cls = cls;
    g_last.key_name = key_name;
    g_last.id = &m->first;
    g_last.mask = &m->second;
    if (checked != nullptr)
        *checked = m->second.checked;
    return &m->second.row;
}

void note_checked(const std::string &mask_id, const MaskFound &checked)
{
    if (HeldMask *m = held_mask(trimmed(mask_id)))
        m->checked = checked;
}

MaskRow hold(const std::string &project, const std::string &cls, const std::string &key_name, const MaskRow &row)
{
    held_changed();
    const std::string id = rtrim(row.MASK_ID);
    g_held.applies[applies_key(project, cls, key_name)] = id;
    auto [it, added] = g_held.masks.try_emplace(id, HeldMask{row, rtrim(row.CURRENT_KEY), MaskFound{}});
    return it->second.row;
}

std::shared_ptr<const std::vector<std::string>> shared_service_keys(const std::string &cls)
{
    if (!g_service_read.checked && !g_service_keys.empty()) {
        uint64_t others = 0;
        if (!esql_others_commit_mark(&others) || others != g_service_read.others ||
            esql_undo_serial() != g_service_read.undo || esql_connection_serial() != g_service_read.connection)
            forget_service_keys();
    }
    g_service_read.checked = true;
    static const auto none = std::make_shared<const std::vector<std::string>>();
    auto it = g_service_keys.find(cls);
    if (it != g_service_keys.end())
        return it->second;
    return g_service_all && !g_service_keys.empty() ? none : nullptr;
}

void hold_service_keys(const std::string &cls, const std::vector<std::string> &keys)
{
    if (g_service_keys.empty()) {
        g_service_read = ServiceKeysRead{};
        g_service_read.connection = esql_connection_serial();
        g_service_read.undo = esql_undo_serial();
        g_service_read.others_known = esql_others_commit_mark(&g_service_read.others);
    }
    g_service_keys[cls] = std::make_shared<const std::vector<std::string>>(keys);
}

void hold_all_service_keys(std::map<std::string, std::vector<std::string>> keys)
{
    forget_service_keys();
    hold_service_keys("", {});
    g_service_keys.clear();
    for (auto &[cls, names] : keys)
        g_service_keys.emplace(cls, std::make_shared<const std::vector<std::string>>(std::move(names)));
    g_service_all = true;
}

bool read_mask(const std::string &project, const std::string &cls, const std::string &key_name, Rc *found,
               MaskRow *row)
{
    if (g_read_masks.empty())
        return false;
    if (esql_undo_serial() != g_masks_read.undo || esql_connection_serial() != g_masks_read.connection) {
        g_read_masks.clear();
        return false;
    }
    auto it = g_read_masks.find(applies_key(project, cls, key_name));
    if (it == g_read_masks.end() || (it->second.found == RC_OK && held_mask(rtrim(it->second.row.MASK_ID))))
        return false;
    *found = it->second.found;
    if (it->second.found == RC_OK)
        *row = it->second.row;
    return true;
}

void keep_read_mask(const std::string &project, const std::string &cls, const std::string &key_name, Rc found,
                    const MaskRow &row)
{
    if (found != RC_OK && found != RC_NOT_FOUND)
        return;
    if (found == RC_OK && held_mask(rtrim(row.MASK_ID)))
        return;
    if (g_read_masks.empty()) {
        g_masks_read.connection = esql_connection_serial();
        g_masks_read.undo = esql_undo_serial();
    }
    ReadMask &kept = g_read_masks[applies_key(project, cls, key_name)];
    kept.found = found;
    if (found == RC_OK)
        kept.row = row;
}

bool held(const std::string &mask_id)
{
    return held_mask(trimmed(mask_id)) != nullptr;
}

MaskRow current(const MaskRow &row)
{
    MaskRow out = row;
    if (auto it = g_held.masks.find(rtrim(row.MASK_ID)); it != g_held.masks.end())
        std::memcpy(out.CURRENT_KEY, it->second.row.CURRENT_KEY, sizeof out.CURRENT_KEY);
    return out;
}

void hold_by_id(const MaskRow &row)
{
    held_changed();
    g_held.masks.try_emplace(rtrim(row.MASK_ID), HeldMask{row, rtrim(row.CURRENT_KEY), MaskFound{}});
}

void advance(const std::string &mask_id, const std::string &key)
{
    HeldMask *m = held_mask(trimmed(mask_id));
    if (m == nullptr || m->row.PRIMARY_SIGN != 1)
        return;
    // The key without its trailing blanks, cut to the column.
    const std::string_view k = trimmed(key);
    const std::size_t n = std::min(k.size(), sizeof m->row.CURRENT_KEY - 1);
    std::memcpy(m->row.CURRENT_KEY, k.data(), n);
    m->row.CURRENT_KEY[n] = '\0';
}

} // namespace keycache
