// db/keygen.cpp - system-generated keys (see db/keygen.h).
//
// Every value reaches the server bound: selects go through SelectTransaction
// with an input SQLDA, updates through FSQL_exec_immediately with markers.
#include "db/keygen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/rescache_derived.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/keygen_cache.h"
#include "db/objget.h"
#include "db/objins_run.h"
#include "db/session.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "platform/esql/esql.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kGiveBackArea = "Design.Generation";
constexpr int kMaxExisting = 20;

// The text without its trailing blanks and tabs (null as empty).
std::string_view rtrimmed(const char *text)
{
    std::string_view s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string rtrim(const char *text)
{
    return std::string(rtrimmed(text));
}

// The text into out, cut to size - 1 characters and terminated.
void copy_text(char *out, size_t size, const char *text)
{
    if (size == 0)
        return;
    const size_t n = strnlen(text, size - 1);
    std::memmove(out, text, n);
    out[n] = '\0';
}

void copy_text(char *out, size_t size, const std::string &text)
{
    copy_text(out, size, text.c_str());
}

// A parameter descriptor of text values, one element per value, made at once.
[[nodiscard]] Rc text_params(MDscEl **dsc, const std::vector<std::string> &values)
{
    if (values.empty())
        return RC_OK;
    std::vector<std::string> names;
    std::vector<const char *> name_texts;
    std::vector<short> types(values.size(), KDT_STR_TYPE), lengths;
    names.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        names.push_back("P" + std::to_string(i + 1));
        lengths.push_back(static_cast<short>(values[i].size() > 0 ? values[i].size() : 1));
    }
    for (const std::string &name : names)
        name_texts.push_back(name.c_str());
    Rc rc = MDscCreate(dsc, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, static_cast<short>(values.size()),
                       name_texts.data(), types.data(), lengths.data());
    for (size_t i = 0; rc == RC_OK && i < values.size(); ++i)
        rc = MDscSetValueN(*dsc, static_cast<short>(i), 0, values[i].c_str());
    return rc;
}

const char *const kMaskColumns[] = {"MASK_ID",  "DEFAULT_SIGN",  "READY_FLAG",  "CLASS_NAME", "PRIMARY_SIGN",
                                    "KEY_NAME", "KEY_LENGTH",    "MASK",        "ALP_MASK",   "MIN_MASK",
                                    "MAX_MASK", "USER_MAX_MASK", "CURRENT_KEY", "REF_MASK_ID"};
const short kMaskTypes[] = {KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_SHORT_TYPE, KDT_STR_TYPE, KDT_SHORT_TYPE,
                            KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_STR_TYPE,   KDT_STR_TYPE, KDT_STR_TYPE,
                            KDT_STR_TYPE, KDT_STR_TYPE,   KDT_STR_TYPE,   KDT_STR_TYPE};
const short kMaskLengths[] = {15, 2, 2, 32, 2, 32, 2, 60, 100, 60, 60, 60, 60, 15};
constexpr short kMaskColumnCount = 14;

std::string mask_select(const char *where)
{
    std::string text = "SELECT ";
    for (short i = 0; i < kMaskColumnCount; ++i)
        text += std::string(i ? ", " : "") + kMaskColumns[i];
    return text + " FROM ZZ_MASK WHERE " + where;
}

std::string text_of(const MDscEl &el)
{
    return el.value != nullptr ? rtrim(static_cast<const char *>(el.value)) : std::string();
}

int16_t short_of(const MDscEl &el)
{
    int16_t v = 0;
    if (el.value != nullptr)
        std::memcpy(&v, el.value, sizeof v);
    return v == KDT_EMPTY_SHORT ? 0 : v;
}

void fill_row(const MDscEl *r, MaskRow *row)
{
    *row = MaskRow{};
    copy_text(row->MASK_ID, sizeof row->MASK_ID, text_of(r[0]));
    row->DEFAULT_SIGN = short_of(r[1]);
    row->READY_FLAG = short_of(r[2]);
    copy_text(row->CLASS_NAME, sizeof row->CLASS_NAME, text_of(r[3]));
    row->PRIMARY_SIGN = short_of(r[4]);
    copy_text(row->KEY_NAME, sizeof row->KEY_NAME, text_of(r[5]));
    row->KEY_LENGTH = short_of(r[6]);
    copy_text(row->MASK, sizeof row->MASK, text_of(r[7]));
    copy_text(row->ALP_MASK, sizeof row->ALP_MASK, text_of(r[8]));
    copy_text(row->MIN_MASK, sizeof row->MIN_MASK, r[9].value ? static_cast<const char *>(r[9].value) : "");
    copy_text(row->MAX_MASK, sizeof row->MAX_MASK, r[10].value ? static_cast<const char *>(r[10].value) : "");
    copy_text(row->USER_MAX_MASK, sizeof row->USER_MAX_MASK, text_of(r[11]));
    copy_text(row->CURRENT_KEY, sizeof row->CURRENT_KEY, text_of(r[12]));
    copy_text(row->REF_MASK_ID, sizeof row->REF_MASK_ID, text_of(r[13]));
}

// Opens a select over the parameters of in_dsc (none when null), hands its
// cursor to read and closes it again; read's result is the result.
template <class Read>
[[nodiscard]] Rc run_select(const std::string &text, const MDscEl *in_dsc, const MDscEl *layout, Read read,
                            short open_mode = OPEN_FLEXIBLE)
{
    SQLDA *in = nullptr;
    Rc rc = RC_OK;
    if (in_dsc != nullptr && (rc = FSQL_CreateSQLDAByMDsc(in_dsc, &in, 1, 1)) != RC_OK)
        return rc;
    SqlCursor *cursor = nullptr;
    rc = SelectTransaction(text.c_str(), in, layout, 1, open_mode, &cursor);
    if (rc == RC_OK) {
        rc = read(cursor);
        close_cursor(&cursor);
    }
    if (in != nullptr)
        FSQL_FreeSQLDA(in);
    return rc;
}

// The first row of a select with text parameters into *row (when not null);
// 5 when there is none. layout null: the mask columns.
[[nodiscard]] Rc select_first(const std::string &text, const std::vector<std::string> &params, const MDscEl *layout,
                              std::string *first_text, MaskRow *row)
{
    MDscOwner in_dsc, mask_layout;
    Rc rc = text_params(&in_dsc.d, params);
    if (rc == RC_OK && layout == nullptr) {
        rc = MDscCreate(&mask_layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, kMaskColumnCount, kMaskColumns,
                        kMaskTypes, kMaskLengths);
        layout = mask_layout.d;
    }
    if (rc != RC_OK)
        return rc;
    return run_select(text, in_dsc.d, layout, [&](SqlCursor *cursor) -> Rc {
        MDscEl *r = nullptr;
        const Rc fetched = FetchDB(&r, cursor);
        if (fetched == RC_OK && row != nullptr)
            fill_row(r, row);
        if (fetched == RC_OK && first_text != nullptr)
            *first_text = text_of(r[0]);
        return fetched;
    });
}

// The first column's texts of every row of a select with text parameters.
[[nodiscard]] Rc select_texts(const std::string &text, const std::vector<std::string> &params, short width,
                              std::vector<std::string> *out)
{
    const char *names[] = {"COL1"};
    short types[] = {KDT_STR_TYPE};
    short lengths[] = {width};
    MDscOwner in_dsc, layout;
    Rc rc = params.empty() ? RC_OK : text_params(&in_dsc.d, params);
    if (rc == RC_OK)
        rc = MDscCreate(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 1, names, types, lengths);
    if (rc != RC_OK)
        return rc;
    return run_select(text, in_dsc.d, layout.d, [&](SqlCursor *cursor) -> Rc {
        MDscEl *r = nullptr;
        Rc fetched;
        while ((fetched = FetchDB(&r, cursor)) == RC_OK)
            out->push_back(text_of(r[0]));
        return fetched == RC_NOT_FOUND ? RC_OK : fetched;
    });
}

[[nodiscard]] short element_index(const MDscEl *d, const std::string &name)
{
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        if (name == d[i].name)
            return i;
    return -1;
}

std::string element_text(const MDscEl *d, short i)
{
    return i >= 0 && d[i].value != nullptr && type_is_text(d[i].type) ? rtrim(static_cast<const char *>(d[i].value))
                                                                      : "";
}

std::string list_text(Array *list, int32_t row, const char *name)
{
    short field = -1;
    const char *v = static_cast<const char *>(ArrayFindValue(list, row, name, &field));
    return v != nullptr ? rtrim(v) : std::string();
}

// The MASK_ID that a PROJ_MASK row binds to the class key in the project.
[[nodiscard]] Rc project_mask_id(const char *project, const char *cls, const char *key_name, std::string *mask_id)
{
    std::string p = rtrim(project);
    if (p.empty())
        return RC_NOT_FOUND;
    const char *names[] = {"MASK_ID"};
    short types[] = {KDT_STR_TYPE};
    short lengths[] = {15};
    MDscOwner layout;
    Rc rc = MDscCreate(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 1, names, types, lengths);
    if (rc == RC_OK)
        rc = select_first("SELECT MASK_ID FROM PROJ_MASK WHERE PROJECT_ID=? AND CLASS_NAME=? AND KEY_NAME=?",
                          {p, rtrim(cls), rtrim(key_name)}, layout.d, mask_id, nullptr);
    return rc;
}

QueryDescrEl value_el(const char *column, const std::string &value)
{
    QueryDescrEl el{};
    sql_list_name(el, "ZZ_MASK", column);
    el.value = const_cast<char *>(value.c_str());
    return el;
}

[[nodiscard]] Rc exec_update(const char *text, std::vector<QueryDescrEl> values)
{
    values.push_back(QueryDescrEl{});
    return FSQL_exec_immediately(text, values.data());
}

// Which mask applies to a class key in a project: the PROJ_MASK binding's
// MASK_ID (found RC_OK), or the class key's default mask (RC_NOT_FOUND).
// Where the lock has read the row as well (read), found is the read's
// result and row the row read; with above_known, stored_above is the first
// key stored in the class's table above the row's CURRENT_KEY as the lock
// found it (empty: none).
struct AppliedMask {
    Rc found = RC_FAILED;
    std::string id;
    bool read = false;
    MaskRow row{};
    bool above_known = false;
    std::string stored_above;
};

// Locks the applicable mask's row: its CURRENT_KEY updated to itself. The
// binding read for the lock is handed back, so that the row read next is the
// one locked, without reading the binding again.
[[nodiscard]] Rc lock_mask(const char *project, const char *cls, const char *key_name, AppliedMask *applied)
{
    std::string &id = applied->id;
    Rc rc = project_mask_id(project, cls, key_name, &id);
    applied->found = rc;
    // The lock writes every value as it was: the objects known present stay
    // known across it.
    StoreRunKeep keep;
    if (rc == RC_OK) {
        std::string c = rtrim(cls), k = rtrim(key_name);
        return exec_update(
            "UPDATE ZZ_MASK SET CURRENT_KEY=CURRENT_KEY WHERE MASK_ID=&1 AND CLASS_NAME=&2 AND KEY_NAME=&3",
            {value_el("MASK_ID", id), value_el("CLASS_NAME", c), value_el("KEY_NAME", k)});
    }
    if (rc != RC_NOT_FOUND)
        return rc;
    std::string c = rtrim(cls), k = rtrim(key_name);
    return exec_update(
        "UPDATE ZZ_MASK SET CURRENT_KEY=CURRENT_KEY WHERE CLASS_NAME=&1 AND KEY_NAME=&2 AND DEFAULT_SIGN=1",
        {value_el("CLASS_NAME", c), value_el("KEY_NAME", k)});
}

// Whether the engine gives a cursor the rows an UPDATE ... RETURNING changed
// in the statement's own round trip (PostgreSQL). SQLite would run such a
// statement only as it is fetched, where a write that meets another writer
// does not wait as a plain UPDATE's run does.
bool update_returns_rows()
{
    return std::strcmp(esql_engine_name(), "pg") == 0;
}

// lock_mask's binding, lock and read in one statement: the binding's mask
// when the project binds one, else the class key's default mask (no project:
// the default at once), each locked as lock_mask locks it. The binding's mask
// is one row at most (MASK_ID is unique, and so is the binding); of several
// defaults, all locked, the row is left to the read that lock_mask's is
// followed by, so that it is the one that read gives first. Where the key is
// a text column of the class's table, the same statement reads the first
// key stored above the mask's CURRENT_KEY.
[[nodiscard]] Rc lock_and_read_mask(const char *project, const char *cls, const char *key_name, AppliedMask *applied)
{
    const std::string p = rtrim(project), c = rtrim(cls), k = rtrim(key_name);
    // Asked of the class's attribute only, which tells nothing to the user
    // when there is none.
    ClassAttr *attr = nullptr;
    const bool probe = esql_valid_identifier(c) && esql_valid_identifier(k) && get_class(cls, nullptr) == RC_OK &&
                       get_attr_descriptor(cls, key_name, &attr, 0) == RC_OK && attr != nullptr &&
                       type_is_text(attr->ATTR_TYPE);
    const short length = probe ? attr->VALUE_LEN : 0;
    std::string text = "UPDATE ZZ_MASK SET CURRENT_KEY=CURRENT_KEY WHERE CLASS_NAME=? AND KEY_NAME=? AND ";
    std::vector<std::string> params{c, k};
    if (p.empty()) {
        text += "DEFAULT_SIGN=1";
    } else {
        const std::string binding = "FROM PROJ_MASK WHERE PROJECT_ID=? AND CLASS_NAME=? AND KEY_NAME=?";
        text += "(MASK_ID=(SELECT MASK_ID " + binding + ") OR (DEFAULT_SIGN=1 AND NOT EXISTS (SELECT MASK_ID " +
                binding + ")))";
        params.insert(params.end(), {p, c, k, p, c, k});
    }
    text += " RETURNING ";
    for (short i = 0; i < kMaskColumnCount; ++i)
        text += std::string(i ? ", " : "") + kMaskColumns[i];
    if (probe)
        text += ", (SELECT MIN(" + k + ") FROM " + c + " WHERE " + k + " > ZZ_MASK.CURRENT_KEY)";
    std::vector<const char *> names(std::begin(kMaskColumns), std::end(kMaskColumns));
    std::vector<short> types(std::begin(kMaskTypes), std::end(kMaskTypes));
    std::vector<short> lengths(std::begin(kMaskLengths), std::end(kMaskLengths));
    if (probe) {
        names.push_back("STORED_ABOVE");
        types.push_back(KDT_STR_TYPE);
        lengths.push_back(std::max<short>(length, MASK_TEXT_LEN));
    }
    MDscOwner in_dsc, layout;
    Rc rc = text_params(&in_dsc.d, params);
    if (rc == RC_OK)
        rc = MDscCreate(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, static_cast<short>(names.size()),
                        names.data(), types.data(), lengths.data());
    if (rc != RC_OK)
        return rc;
    // The lock writes every value as it was: the objects known present stay
    // known across it.
    StoreRunKeep keep;
    bool several = false;
    rc = run_select(
        text, in_dsc.d, layout.d,
        [&](SqlCursor *cursor) -> Rc {
            MDscEl *r = nullptr;
            const Rc fetched = FetchDB(&r, cursor);
            if (fetched != RC_OK)
                return fetched;
            fill_row(r, &applied->row);
            applied->above_known = probe;
            if (probe)
                applied->stored_above = text_of(r[kMaskColumnCount]);
            const Rc next = FetchDB(&r, cursor);
            several = next == RC_OK;
            return next == RC_OK || next == RC_NOT_FOUND ? RC_OK : next;
        },
        OPEN_UPDATE);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    applied->found = RC_NOT_FOUND;
    applied->read = !several;
    if (applied->read)
        applied->found = rc;
    return RC_OK;
}

// The drawn key becomes the mask's CURRENT_KEY with the transaction (see
// keygen_cache.h). An identifying mask the transaction does not hold yet (a
// follow-on mask) is locked first; others never change. held: the caller
// knows the transaction holds the mask (else it is asked).
[[nodiscard]] Rc save_drawn(const MaskRow &m, const std::string &key, bool held)
{
    if (m.PRIMARY_SIGN != 1)
        return RC_OK;
    if (!held && !keycache::held(m.MASK_ID)) {
        std::string id = rtrim(m.MASK_ID);
        Rc rc = exec_update("UPDATE ZZ_MASK SET CURRENT_KEY=CURRENT_KEY WHERE MASK_ID=&1 AND PRIMARY_SIGN=1",
                            {value_el("MASK_ID", id)});
        if (rc == RC_NOT_FOUND)
            return RC_OK; // no such row: nothing to save, as before
        if (rc != RC_OK)
            return rc;
        keycache::hold_by_id(m);
    }
    keycache::advance(m.MASK_ID, key);
    return RC_OK;
}

[[nodiscard]] Rc set_key_length(const char *cls, const char *key_name, MaskRow *row)
{
    short type = 0, length = 0;
    if (get_db_attribute_type(cls, key_name, &type, &length) != RC_OK)
        return RC_FAILED;
    row->KEY_LENGTH = static_cast<short>(length + 1);
    return RC_OK;
}

void discard_messages()
{
    settings_get()->trans_msg_length = 0;
}

// cls and key_name without trailing blanks.
[[nodiscard]] Rc key_exists(const std::string &cls, const std::string &key_name, const std::string &key)
{
    std::string padded = key;
    return record_exists(cls.c_str(), 1, key_name.c_str(), padded.data());
}

// What one call of a KeyGapCarry series hands to the next: the class key
// and column of the range, the range, and the connection's counts as the
// call ended. In a call: the range its run was given or read last and the
// last key found free in it.
struct CarriedGap {
    bool kept = false;
    bool in_call = false;
    std::string cls_key, column;
    store::KeyGap gap;
    std::string last_free; // in a call: the last key found free in `gap`
    bool mixed = false;    // in a call: keys of another column or range were found free too
    uint64_t changes = 0, connection = 0;
};

CarriedGap &carried()
{
    static CarriedGap c;
    return c;
}

// A range kept in the open run (read or carried), for the call to hand on.
void carry_range(const std::string &cls_key, const std::string &column, const store::KeyGap &gap)
{
    CarriedGap &c = carried();
    if (!c.in_call)
        return;
    if (!c.last_free.empty() && (c.cls_key != cls_key || c.column != column))
        c.mixed = true;
    c.cls_key = cls_key;
    c.column = column;
    c.gap = gap;
    c.last_free.clear();
}

// A key the open run's range answered free (or that a read range begins with).
void carry_free(const std::string &cls_key, const std::string &column, const std::string &key)
{
    CarriedGap &c = carried();
    if (!c.in_call)
        return;
    if (c.cls_key != cls_key || c.column != column)
        c.mixed = true;
    else
        c.last_free = key;
}

// What key_stored makes of a class and key name: whether both are plain
// identifiers, the class's key in the run's ranges and the column in
// capitals. They follow from the two names alone, so the pair met last
// (every key of a run of one class) keeps them.
struct KeyNames {
    bool made = false;
    std::string cls, key_name; // as given
    bool plain = false;
    std::string cls_key, column;
};

const KeyNames &key_names(const std::string &cls, const std::string &key_name)
{
    static KeyNames last;
    if (last.made && last.cls == cls && last.key_name == key_name)
        return last;
    last.made = true;
    last.cls = cls;
    last.key_name = key_name;
    last.plain = esql_valid_identifier(cls) && esql_valid_identifier(key_name);
    last.cls_key = store::class_key(cls.c_str());
    last.column = str_uppered(key_name);
    return last;
}

// Whether a new key of a mask the transaction holds is stored, as
// key_exists tells, asked so that the keys after it need no look-up: inside
// a run of inserts the first stored key at or above it is read (a key the
// same is stored) and the range up to that one is kept as free of rows (the
// run's own rows narrow it); a later key inside it is known to be free. Other
// sessions draw from the mask only after this transaction ends. Without a
// run, a held mask or plain names it is key_exists. cls and key_name without
// trailing blanks. held: the caller knows the transaction holds the mask
// (else it is asked).
[[nodiscard]] Rc key_stored(const std::string &cls, const std::string &key_name, const MaskRow &m,
                            const std::string &key, bool held)
{
    if (!store::insert_run_open() || !(held || keycache::held(rtrim(m.MASK_ID))))
        return key_exists(cls, key_name, key);
    const KeyNames &names = key_names(cls, key_name);
    if (!names.plain)
        return key_exists(cls, key_name, key);
    const std::string &cls_key = names.cls_key;
    const std::string &column = names.column;
    const std::string trimmed = rtrim(key.c_str());
    if (store::key_gap_holds(cls_key, column, trimmed)) {
        carry_free(cls_key, column, trimmed);
        return RC_NOT_FOUND;
    }
    // Keys holding a blank or a control byte are asked as they always were:
    // how those sort against padded values is no part of what is kept.
    if (trimmed.empty() ||
        std::any_of(trimmed.begin(), trimmed.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return key_exists(cls, key_name, key);
    const uint64_t read_at = esql_removal_count();
    std::vector<std::string> next;
    const short width = static_cast<short>(std::max<int>(m.KEY_LENGTH, MASK_TEXT_LEN + 1));
    Rc rc = select_texts("SELECT MIN(" + key_name + ") FROM " + cls + " WHERE " + key_name + " >= ?", {trimmed},
                         width, &next);
    if (rc != RC_OK)
        return rc;
    store::KeyGap gap;
    gap.low = trimmed;
    gap.high = next.empty() ? std::string() : next.front();
    gap.high_ends = !gap.high.empty();
    const bool stored = gap.high_ends && gap.high == trimmed;
    if (!stored) {
        carry_range(cls_key, column, gap);
        carry_free(cls_key, column, trimmed);
        store::key_gap_keep(cls_key, column, std::move(gap), read_at);
    }
    return stored ? RC_OK : RC_NOT_FOUND;
}

// Keys the lock of a mask found free of rows in the class's table: those
// above low up to high (both excluded; high empty: no end), compared as
// unsigned bytes as the engines sort. Keys holding a blank or a control byte
// are never taken as free here.
struct FreeKeys {
    bool known = false;
    std::string low, high;

    [[nodiscard]] bool hold(const std::string &key) const
    {
        if (!known)
            return false;
        const std::string k = rtrim(key.c_str());
        if (k.empty() ||
            std::any_of(k.begin(), k.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
            return false;
        return k.compare(low) > 0 && (high.empty() || k.compare(high) < 0);
    }
};

// The mask's next key: identifying keys pass over existing ones (cls and
// key_name without trailing blanks); a first key among the free ones needs
// no look-up. held: as for key_stored.
[[nodiscard]] Rc next_key(const std::string &cls, const std::string &key_name, const MaskRow &m,
                          const std::string &base, short major, const FreeKeys &free, bool held,
                          const MaskFound &found, std::string *out, bool *too_many_existing)
{
    *too_many_existing = false;
    // Room for a key the mask makes: the usual one's on the stack.
    const size_t room = static_cast<size_t>(m.KEY_LENGTH) + MASK_TEXT_LEN + 2;
    char local[256] = {};
    std::vector<char> heap;
    char *const buf = room <= sizeof local ? local : (heap.assign(room, '\0'), heap.data());
    if (m.PRIMARY_SIGN != 1) {
        // A base of blanks only is none.
        std::string from = base.find_first_not_of(" \t") == std::string::npos ? m.CURRENT_KEY : base;
        if (gen_mask_inst(found, m.KEY_LENGTH, m.MASK, m.ALP_MASK, m.MIN_MASK, m.MAX_MASK, from.c_str(),
                          m.USER_MAX_MASK, buf, major) != RC_OK)
            return RC_FAILED;
        *out = buf;
        return RC_OK;
    }
    std::string current = m.CURRENT_KEY;
    for (int tries = 0; tries < kMaxExisting; ++tries) {
        if (gen_mask_inst(found, m.KEY_LENGTH, m.MASK, m.ALP_MASK, m.MIN_MASK, m.MAX_MASK, current.c_str(),
                          m.USER_MAX_MASK, buf, major) != RC_OK)
            return RC_FAILED;
        current = buf;
        if (tries == 0 && free.hold(current)) {
            *out = current;
            return RC_OK;
        }
        Rc rc = key_stored(cls, key_name, m, current, held);
        if (rc == RC_NOT_FOUND) {
            *out = current;
            return RC_OK;
        }
        if (rc != RC_OK)
            return rc;
    }
    *too_many_existing = true;
    return RC_FAILED;
}

// The column length get_db_attribute_type gives a key. Where it answers
// from the class's attribute (a known class, not the constants' table), the
// length is kept until the metadata cache discards something; any other
// table is asked each time.
[[nodiscard]] Rc key_column_length(const char *cls, const char *key_name, short *length)
{
    static RsrcDerived<short> kept(256);
    if (cls == nullptr || key_name == nullptr) {
        short type = 0;
        return get_db_attribute_type(cls, key_name, &type, length);
    }
    // The look-up key is made in room kept from the call before (no
    // allocation a call for the usual names).
    static std::string key;
    key.assign(cls);
    key += '\n';
    key += key_name;
    if (const short *found = kept.find(key)) {
        *length = *found;
        return RC_OK;
    }
    short type = 0;
    if (get_db_attribute_type(cls, key_name, &type, length) != RC_OK)
        return RC_FAILED;
    std::string table = rtrim(cls);
    for (char &c : table)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ClassAttr *attr = nullptr;
    if (table != "CONST_NAME" && get_class(cls, nullptr) == RC_OK &&
        get_attr_descriptor(cls, key_name, &attr, 0) == RC_OK && attr != nullptr && attr->VALUE_LEN == *length)
        kept.keep(key, *length);
    return RC_OK;
}

} // namespace

KeyGapCarry::KeyGapCarry() : nested_(carried().in_call)
{
    if (nested_)
        return;
    CarriedGap &c = carried();
    const bool usable = c.kept && store::insert_run_open() && esql_change_count() == c.changes &&
        esql_connection_serial() == c.connection;
    c.kept = false;
    c.in_call = true;
    c.mixed = false;
    c.last_free.clear();
    if (usable)
        store::key_gap_keep(c.cls_key, c.column, c.gap, esql_removal_count());
    else
        c.cls_key.clear();
}

KeyGapCarry::~KeyGapCarry()
{
    if (nested_)
        return;
    CarriedGap &c = carried();
    c.in_call = false;
    // The run still holding the value just above the last free key tells
    // that nothing it stored since fell inside the range above that key
    // (a value holding a blank or a control byte is never asked of a range).
    if (c.mixed || c.last_free.empty() || !store::key_gap_holds(c.cls_key, c.column, c.last_free + "!"))
        return;
    c.gap.low = c.last_free;
    c.gap.low_included = false;
    c.kept = true;
    c.changes = esql_change_count();
    c.connection = esql_connection_serial();
}

namespace {

// The row of the mask that applies (see AppliedMask).
[[nodiscard]] Rc read_applied_mask(const AppliedMask &applied, const char *cls, const char *key_name, MaskRow *row)
{
    Rc rc = applied.found;
    const std::string &id = applied.id;
    if (applied.read && rc == RC_OK)
        *row = applied.row;
    else if (applied.read)
        return rc;
    else if (rc == RC_OK)
        rc = select_first(mask_select("MASK_ID=? AND CLASS_NAME=? AND KEY_NAME=?"), {id, rtrim(cls), rtrim(key_name)},
                          nullptr, nullptr, row);
    else if (rc == RC_NOT_FOUND)
        rc = select_first(mask_select("CLASS_NAME=? AND KEY_NAME=? AND DEFAULT_SIGN=1"), {rtrim(cls), rtrim(key_name)},
                          nullptr, nullptr, row);
    if (rc != RC_OK)
        return rc;
    return set_key_length(cls, key_name, row);
}

} // namespace

Rc get_mask(const char *project, const char *cls, const char *key_name, MaskRow *row)
{
    TraceScope trace("get_mask");
    // Inside a transaction the answer read last for the class key serves
    // again while it stands (keygen_cache.h); an idle one reads (and so
    // begins one).
    const bool keep = FSQL_GetTransState() != TRANS_IDLE;
    const std::string p = rtrim(project), c = rtrim(cls), k = rtrim(key_name);
    Rc found = RC_OK;
    if (keep && keycache::read_mask(p, c, k, &found, row))
        return found == RC_OK ? set_key_length(cls, key_name, row) : found;
    AppliedMask applied;
    applied.found = project_mask_id(project, cls, key_name, &applied.id);
    const bool answered = applied.found == RC_OK || applied.found == RC_NOT_FOUND;
    found = read_applied_mask(applied, cls, key_name, row);
    if (keep && answered && (found == RC_OK || found == RC_NOT_FOUND))
        keycache::keep_read_mask(p, c, k, found, *row);
    return found;
}

Rc get_mask_by_id(const char *mask_id, const char *cls, const char *key_name, MaskRow *row)
{
    TraceScope trace("get_mask_by_id");
    Rc rc = select_first(mask_select("MASK_ID=?"), {rtrim(mask_id)}, nullptr, nullptr, row);
    if (rc != RC_OK)
        return rc;
    return set_key_length(cls, key_name, row);
}

Rc save_gen_name(const char *mask_id, const char *key)
{
    TraceScope trace("save_gen_name");
    std::string id = rtrim(mask_id), k = rtrim(key);
    Rc rc = exec_update("UPDATE ZZ_MASK SET CURRENT_KEY=&1 WHERE MASK_ID=&2 AND PRIMARY_SIGN=1",
                        {value_el("CURRENT_KEY", k), value_el("MASK_ID", id)});
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

Rc SystemGenName(const char *cls, const char *key_name, char *mask_id, char *base_key, char *key, const char *project,
                 const MaskRow *given, short major_group, short report_missing, short lock, short depth)
{
    TraceScope trace("SystemGenName");
    // The rows read here are either not held by the transaction or replaced
    // by the held copy: nothing needs writing back before them.
    keycache::OwnStatements own;
    const std::string trimmed_cls = rtrim(cls), trimmed_key = rtrim(key_name);
    MaskRow m{};
    FreeKeys free;
    // Whether the mask is one the transaction holds: found held, or locked
    // and held just now. A follow-on mask handed in is asked where it counts.
    bool is_held = false;
    // The parsed mask noted for a held mask's texts: its check need not find
    // it by them.
    MaskFound noted;
    const MaskRow *held = given == nullptr && lock == 1
        ? keycache::find(rtrimmed(project), trimmed_cls, trimmed_key, &noted)
        : nullptr;
    if (held != nullptr) {
        m = *held; // locked and read by an earlier key of this transaction
        is_held = true;
    } else if (given == nullptr) {
        AppliedMask applied;
        if (lock == 1) {
            Rc rc = update_returns_rows() ? lock_and_read_mask(project, cls, key_name, &applied)
                                          : lock_mask(project, cls, key_name, &applied);
            if (rc != RC_OK && rc != RC_NOT_FOUND) {
                mess_report("S-0021-DB-LOCK_ERROR", "S-0021");
                return rc;
            }
        }
        Rc rc = RC_OK;
        if (lock == 1) {
            TraceScope trace("get_mask");
            rc = read_applied_mask(applied, cls, key_name, &m);
        } else {
            rc = get_mask(project, cls, key_name, &m);
        }
        if (rc != RC_OK) {
            if (rc == RC_NOT_FOUND && report_missing == 1)
                mess_report("W-1013-COMM-FINDNOMASK", "", 2, rtrim(cls).c_str(), rtrim(key_name).c_str());
            return rc;
        }
        m = lock == 1 ? keycache::hold(rtrim(project), trimmed_cls, trimmed_key, m) : keycache::current(m);
        is_held = lock == 1;
        // What the lock found free serves a mask that continues from the
        // row it read, outside a run of inserts (which learns its own).
        if (applied.read && applied.above_known && !store::insert_run_open() &&
            rtrim(m.CURRENT_KEY) == rtrim(applied.row.CURRENT_KEY)) {
            free.known = true;
            free.low = rtrim(applied.row.CURRENT_KEY);
            free.high = applied.stored_above;
        }
    } else {
        m = *given;
    }
    copy_text(mask_id, 16, m.MASK_ID);
    std::string base = base_key != nullptr ? base_key : "";
    std::string generated;
    bool too_many = false;
    // The mask the check parsed serves the key generation that follows.
    MaskFound found;
    Rc rc = check_mask_len(noted, static_cast<short>(m.KEY_LENGTH - 1), cls, key_name, m.MASK, m.ALP_MASK,
                           m.MIN_MASK, m.MAX_MASK, m.CURRENT_KEY, &found);
    if (rc == RC_OK && is_held && (found.entry != noted.entry || found.serial != noted.serial))
        keycache::note_checked(m.MASK_ID, found);
    if (rc == RC_OK)
        rc = next_key(trimmed_cls, trimmed_key, m, base, major_group, free, is_held, found, &generated, &too_many);
    if (too_many)
        return mess_report("E-1020-MASK-DUPIDENT", "", 1, rtrim(cls).c_str());
    if (rc != RC_OK && rc != RC_FAILED)
        return rc; // a database failure: no fall-over
    if (rc != RC_OK && depth == -1) {
        int32_t count = 0;
        std::string c = rtrim(cls), k = rtrim(key_name);
        if (count_records("ZZ_MASK", &count, 2, "CLASS_NAME", c.data(), "KEY_NAME", k.data()) == RC_OK)
            depth = static_cast<short>(count - 1);
    }
    if (rc == RC_OK) {
        if (lock == 1 && (rc = save_drawn(m, generated, is_held)) != RC_OK)
            return rc;
    } else if (depth > 0 && m.REF_MASK_ID[0] != '\0') {
        MaskRow next{};
        if (get_mask_by_id(m.REF_MASK_ID, cls, key_name, &next) == RC_OK) {
            next = keycache::current(next);
            std::string used_up = rtrim(m.MAX_MASK);
            if (major_group) {
                std::vector<char> full(full_mask_room(m.MASK, m.KEY_LENGTH));
                if (convert_to_fullmask(full.data(), m.MASK, m.KEY_LENGTH) == RC_OK)
                    used_up = used_up.substr(0, static_cast<size_t>(get_major_group_number(full.data())));
            }
            if (base_key != nullptr && !used_up.empty() && base.compare(0, used_up.size(), used_up) == 0)
                base_key[0] = '\0';
            // The mask that really issues the key is handed back, so that a give-back reaches it.
            return SystemGenName(cls, key_name, mask_id, base_key, key, project, &next, major_group, report_missing,
                                 lock, static_cast<short>(depth - 1));
        }
    }
    if (rc != RC_OK)
        return mess_report("W-1014-COMM-ERRMASK", "", 2, m.MASK, m.MASK_ID);
    copy_text(key, MASK_TEXT_LEN + 1, generated);
    if (m.PRIMARY_SIGN == 1 && base_key != nullptr)
        copy_text(base_key, MASK_TEXT_LEN + 1, m.CURRENT_KEY);
    discard_messages();
    return RC_OK;
}

Rc unsave_gen_name(const char *mask_id, const char *previous_key, const char *generated_key, TransEndMode end_mode)
{
    TraceScope trace("unsave_gen_name");
    std::string id = rtrim(mask_id);
    Rc rc = exec_update("UPDATE ZZ_MASK SET CURRENT_KEY=CURRENT_KEY WHERE MASK_ID=&1", {value_el("MASK_ID", id)});
    if (rc != RC_OK) {
        discard_messages();
        return rc;
    }
    MaskRow m{};
    rc = select_first(mask_select("MASK_ID=?"), {id}, nullptr, nullptr, &m);
    if (rc == RC_OK && rtrim(m.CURRENT_KEY) == rtrim(generated_key)) {
        std::string prev = rtrim(previous_key);
        rc = exec_update("UPDATE ZZ_MASK SET CURRENT_KEY=&1 WHERE MASK_ID=&2",
                         {value_el("CURRENT_KEY", prev), value_el("MASK_ID", id)});
    }
    if (rc == RC_OK || rc == RC_NOT_FOUND) {
        rc = RC_OK;
        if (end_mode & TRANS_END_COMMIT)
            rc = trans_commit();
    } else if (!(end_mode & TRANS_END_NO_ROLLBACK) && rc != RC_LOCKED) {
        rollback_after_failure();
    }
    if (rc == RC_DB_ERROR)
        mess_report("S-0001-TRANS-DBERROR", kGiveBackArea);
    if (rc == RC_LOCKED)
        mess_report("E-0001-TRANS-DEADLOCK", kGiveBackArea);
    return rc;
}

namespace {

// Where the held keys end with the transaction (a server's other sessions
// may commit in between), the mask services of every class are read in one
// statement at the first need, so that the transaction's later classes read
// nothing; a class without a row holds no keys.
Rc all_service_keys(const std::string &class_name, std::vector<std::string> *keys)
{
    const char *names[] = {"COL1", "COL2"};
    short types[] = {KDT_STR_TYPE, KDT_STR_TYPE};
    short lengths[] = {32, 32};
    MDscOwner layout;
    Rc rc = MDscCreate(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 2, names, types, lengths);
    if (rc != RC_OK)
        return rc;
    std::map<std::string, std::vector<std::string>> by_class;
    by_class[class_name];
    rc = run_select("SELECT CLASS_NAME, KEY_NAME FROM ZZ_MASK_SERV", nullptr, layout.d, [&](SqlCursor *cursor) -> Rc {
        MDscEl *r = nullptr;
        Rc fetched;
        while ((fetched = FetchDB(&r, cursor)) == RC_OK)
            by_class[rtrim(text_of(r[0]).c_str())].push_back(text_of(r[1]));
        return fetched == RC_NOT_FOUND ? RC_OK : fetched;
    });
    if (rc != RC_OK)
        return rc;
    *keys = by_class[class_name];
    keycache::hold_all_service_keys(std::move(by_class));
    return RC_OK;
}

} // namespace

Rc mask_service_keys(const char *cls, std::shared_ptr<const std::vector<std::string>> *keys)
{
    keys->reset();
    // Read once a transaction; an idle transaction reads (and so begins one).
    const std::string class_name = rtrim(cls);
    if (FSQL_GetTransState() != TRANS_IDLE) {
        if (std::shared_ptr<const std::vector<std::string>> held = keycache::shared_service_keys(class_name)) {
            *keys = std::move(held);
            return RC_OK;
        }
    }
    auto read = std::make_shared<std::vector<std::string>>();
    uint64_t mark = 0;
    Rc rc = RC_OK;
    if (FSQL_GetTransState() != TRANS_IDLE && !esql_others_commit_mark(&mark)) {
        rc = all_service_keys(class_name, read.get());
    } else {
        rc = select_texts("SELECT KEY_NAME FROM ZZ_MASK_SERV WHERE CLASS_NAME=?", {class_name}, 32, read.get());
        if (rc == RC_OK)
            keycache::hold_service_keys(class_name, *read);
    }
    if (rc == RC_OK)
        *keys = std::move(read);
    return rc;
}

Rc mask_service_keys(const char *cls, std::vector<std::string> *keys)
{
    keys->clear();
    std::shared_ptr<const std::vector<std::string>> shared;
    const Rc rc = mask_service_keys(cls, &shared);
    if (rc == RC_OK)
        *keys = *shared;
    return rc;
}

Rc DCOM_MSK_BuildAttrList(const char *cls, short /*cursor_kind*/, Array **list)
{
    TraceScope trace("DCOM_MSK_BuildAttrList");
    *list = nullptr;
    std::vector<std::string> keys;
    Rc rc = mask_service_keys(cls, &keys);
    if (rc != RC_OK || keys.empty())
        return rc;
    const char *names[] = {"KEY_NAME", "MASK_ID"};
    short types[] = {KDT_STR_TYPE, KDT_STR_TYPE};
    short lengths[] = {32, 61};
    MDscEl *layout = nullptr;
    rc = MDscCreate(&layout, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 2, names, types, lengths);
    if (rc != RC_OK)
        return rc;
    if (ArrayCreateAdv(list, layout, 1, 1, nullptr, static_cast<int32_t>(keys.size()), 0) != RC_OK)
        return RC_FAILED; // the layout went with the failure
    for (const std::string &key : keys) {
        MDscOwner row;
        rc = MDscCreate(&row.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 2, names, types, lengths);
        if (rc == RC_OK)
            rc = MDscSetValueN(row.d, 0, 0, key.c_str());
        if (rc == RC_OK)
            rc = MDscSetValueN(row.d, 1, 0, "");
        if (rc == RC_OK)
            rc = ArrayAddRow(*list, row.d, 1);
        if (rc != RC_OK) {
            ArrayMDscToBase(*list);
            ArrayFree(*list, 1);
            *list = nullptr;
            return rc;
        }
    }
    ArrayMDscToBase(*list);
    return RC_OK;
}

Rc DCOM_MSK_SetValuesByMask(const char *cls, MDscEl *object, MDscEl **new_values, MDscEl **previous_keys, Array *list)
{
    TraceScope trace("DCOM_MSK_SetValuesByMask");
    *new_values = nullptr;
    *previous_keys = nullptr;
    Rc rc = MDscCreateMDsc(new_values, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, object);
    if (rc == RC_OK)
        rc = MDscCreateMDsc(previous_keys, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, object);
    if (rc != RC_OK || list == nullptr)
        return rc;
    std::string project = rtrim(GetCurrentProject());
    for (int32_t row = 0; row < list->row_count;) {
        std::string key_name = list_text(list, row, "KEY_NAME");
        ArrayMDscToBase(list);
        short i = element_index(object, key_name);
        if (i < 0) {
            (void)ArrayDeleteN(list, row);
            continue;
        }
        DescrBuilder(*previous_keys).free_value_n(i);
        char id[16] = {}, base[MASK_TEXT_LEN + 1] = {}, key[MASK_TEXT_LEN + 1] = {};
        Rc gen = SystemGenName(cls, key_name.c_str(), id, base, key, project.c_str(), nullptr, 0, 1, 1, -1);
        if (gen != RC_OK) {
            (void)ArrayDeleteN(list, row);
            DescrBuilder(*previous_keys).free_value_n(i);
            continue;
        }
        rc = MDscSetValueTypeN(object, i, KDT_STR_TYPE, 0, key);
        if (rc == RC_OK)
            rc = ArraySetValue(list, row, "MASK_ID", id);
        ArrayMDscToBase(list);
        if (rc == RC_OK)
            rc = MDscSetValueTypeN(*previous_keys, i, KDT_STR_TYPE, 0, base);
        if (rc == RC_OK)
            rc = MDscSetValueTypeN(*new_values, i, KDT_STR_TYPE, 0, key);
        if (rc != RC_OK)
            return rc;
        if (settings_get()->commit_generated_keys == 1 && (rc = trans_commit()) != RC_OK)
            return rc;
        ++row;
    }
    return RC_OK;
}

Rc DCOM_MSK_CheckMaskSetting(const MDscEl *saved, const MDscEl *new_values, const MDscEl *previous_keys, Array *list,
                             TransEndMode end_mode)
{
    TraceScope trace("DCOM_MSK_CheckMaskSetting");
    if (list == nullptr)
        return RC_OK;
    for (int32_t row = 0; row < list->row_count; ++row) {
        std::string key_name = list_text(list, row, "KEY_NAME");
        std::string mask_id = list_text(list, row, "MASK_ID");
        ArrayMDscToBase(list);
        std::string generated = element_text(new_values, element_index(new_values, key_name));
        if (generated.empty())
            continue;
        if (saved != nullptr && element_text(saved, element_index(saved, key_name)) == generated)
            continue;
        std::string previous = element_text(previous_keys, element_index(previous_keys, key_name));
        (void)unsave_gen_name(mask_id.c_str(), previous.c_str(), generated.c_str(), end_mode);
    }
    return RC_OK;
}

Rc generate_new_id_mask(const char *cls, const char *key_name, char **key, char **mask_id, short lock)
{
    TraceScope trace("generate_new_id_mask");
    short length = 0;
    if (key_column_length(cls, key_name, &length) != RC_OK)
        return RC_FAILED;
    *key = static_cast<char *>(std::calloc(static_cast<size_t>(length) + 1 + MASK_TEXT_LEN, 1));
    *mask_id = static_cast<char *>(std::calloc(17, 1));
    if (*key == nullptr || *mask_id == nullptr) {
        std::free(*key);
        std::free(*mask_id);
        *key = *mask_id = nullptr;
        return mess_report("S-0200-COMM-NOMEMORY", "Design.Generation");
    }
    char base[MASK_TEXT_LEN + 1] = {};
    char out[MASK_TEXT_LEN + 1] = {};
    Rc rc = SystemGenName(cls, key_name, *mask_id, base, out, "", nullptr, 0, 0, lock, -1);
    if (rc == RC_OK)
        copy_text(*key, static_cast<size_t>(length) + 1, out);
    return rc;
}

short DCOM_MSK_GetSysGenSign(const char *cls)
{
    TraceScope trace("DCOM_MSK_GetSysGenSign");
    int16_t sign = 0;
    if (STUP_GetValue("SYS_GEN_VALUES_SIGN", &sign, KDT_SHORT_TYPE, 2, cls) != RC_OK || sign == KDT_EMPTY_SHORT)
        return 0;
    return sign;
}

Rc DCOM_ChkFindNumber(const char *find_number)
{
    TraceScope trace("DCOM_ChkFindNumber");
    std::string text = find_number != nullptr ? find_number : "";
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return mess_report("E-9016-NOT-NUMERIC-FIND-NO", "Check Find Number");
        if (value < 100000000)
            value = value * 10 + (c - '0');
    }
    if (value <= 0)
        return mess_report("E-9015-ZERO-FIND-NO", "Check Find Number");
    return RC_OK;
}
