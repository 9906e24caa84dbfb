// mbc/mbc_logical.cpp - logical objects of a change (see mbc_logical.h).
#include "mbc/mbc_logical.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "mbc/mbc_realobj.h"

namespace {

constexpr const char *kLogical = "MBC_OBJECTS";
constexpr const char *kKeys = "OBJECTS_KEYS";
constexpr const char *kAffected = "RULE_AFFC_OBJS";

[[nodiscard]] Rc program_error(const char *area)
{
    return mess_report("S-0249-COMM-PROGRAM_ERROR", area);
}

// A failed insert of a logical object takes the open transaction with it.
[[nodiscard]] Rc insert_or_undo(const char *cls, MDscEl *record)
{
    const Rc rc = mbc::insert_row(cls, record, 2);
    if (rc != RC_OK) {
        mess_report("N-0204-TRANS-NO_ADD", "TOP_CreateNewLogical");
        rollback_after_failure(); // the insert's own failure is what the caller learns
    }
    return rc;
}

enum class Layout { Ident, Record, RecordWithIds, MaskKey };

[[nodiscard]] Rc make_layout(Layout kind, const char *cls, MDscOwner &out)
{
    void *block = nullptr;
    out.reset();
    switch (kind) {
    case Layout::Ident:
        return MDscCreateIdentObj(out.out(), 0, 1, &block, cls, 0);
    case Layout::Record:
        return MDscCreateDBObj(out.out(), 0, 1, &block, 0, cls);
    case Layout::RecordWithIds:
        return MDscCreateDBObj(out.out(), 0, 1, &block, 1, cls);
    case Layout::MaskKey:
        return mbc::attrs_of(cls, {"OBJECT_ID"}, nullptr, out);
    }
    return RC_FAILED;
}

// What the index keeps of the layout for the class once a fresh one has
// been made (else null; index may be null).
LogicalIndex::Kept *kept_entry(Layout kind, const char *cls, LogicalIndex *index)
{
    if (index != nullptr)
        for (LogicalIndex::Kept &k : index->layouts)
            if (k.kind == static_cast<int>(kind) && std::strcmp(k.cls.c_str(), cls) == 0)
                return &k;
    return nullptr;
}

// Positions found under another names setting are found again.
void positions_under_setting(LogicalIndex::Kept &k)
{
    const int mode = mbc::names_setting();
    if (mode != k.positions_mode) {
        k.positions.clear();
        k.sources.clear();
        k.starts.clear();
        k.positions_mode = mode;
    }
}

// Where MDscFindValue finds the name in the kept layout, and so in every
// descriptor made from it (-1: absent).
short position(LogicalIndex::Kept &k, const char *name)
{
    positions_under_setting(k);
    for (const auto &[n, at] : k.positions)
        if (std::strcmp(n.c_str(), name) == 0)
            return at;
    const short at = mbc::index_of(k.layout.get(), name);
    k.positions.emplace_back(name, at);
    return at;
}

// MDscCopyValues(target, source, 0) for a target made from the kept layout
// (null: any other): where the target's names lie in the source is found
// once for sources of the same names.
[[nodiscard]] Rc copy_values(LogicalIndex::Kept *k, MDscEl *target, const MDscEl *source)
{
    if (k == nullptr || target == nullptr || source == nullptr)
        return MDscCopyValues(target, source, 0);
    positions_under_setting(*k);
    const LogicalIndex::Kept::Source *found = nullptr;
    for (const LogicalIndex::Kept::Source &s : k->sources)
        if (mbc::names_are(source, s.names)) {
            found = &s;
            break;
        }
    if (found == nullptr) {
        LogicalIndex::Kept::Source s;
        for (short i = 0; source[i].name != nullptr; ++i)
            s.names.emplace_back(source[i].name);
        const MDscEl *layout = k->layout.get();
        for (short i = 0; layout[i].name != nullptr; ++i) {
            s.at.push_back(mbc::index_of(source, layout[i].name));
        }
        k->sources.push_back(std::move(s));
        found = &k->sources.back();
    }
    return MDscCopyValuesBySrcPos(target, source, 0, found->at.data(), static_cast<short>(found->at.size()));
}

// A row made from a layout the index keeps (null: from none), read and set
// by name as MDscFindValue, co::has, co::set_text and co::set_short do.
class RowOf {
public:
    RowOf(MDscEl *row, LogicalIndex::Kept *layout) : row_(row), layout_(layout) {}
    short at(const char *name) const
    {
        if (layout_ != nullptr)
            return position(*layout_, name);
        return mbc::index_of(row_, name);
    }
    bool has(const char *name) const { return row_ != nullptr && at(name) >= 0; }
    // Whether the row is of a layout the index keeps (read by its positions).
    bool kept() const { return layout_ != nullptr; }
    [[nodiscard]] Rc set_text(const char *name, const char *value) const
    {
        return set(name, KDT_STR_TYPE, value != nullptr ? value : "");
    }
    [[nodiscard]] Rc set_short(const char *name, short value) const
    {
        const int16_t v = value;
        return set(name, KDT_SHORT_TYPE, &v);
    }

private:
    [[nodiscard]] Rc set(const char *name, short type, const void *value) const
    {
        const short i = at(name);
        if (i < 0)
            return RC_OK;
        return MDscSetValueTypeN(row_, i, type, 0, value) == RC_OK ? RC_OK : RC_FAILED;
    }
    MDscEl *row_;
    LogicalIndex::Kept *layout_;
};

// Whether d has the layout's elements: names, types, lengths and
// precisions, in order.
bool same_layout(const MDscEl *d, const MDscEl *layout)
{
    short i = 0;
    for (; d[i].name != nullptr && layout[i].name != nullptr; ++i)
        if (d[i].type != layout[i].type || d[i].length != layout[i].length ||
            mdsc_precision(d[i]) != mdsc_precision(layout[i]) || std::strcmp(d[i].name, layout[i].name) != 0)
            return false;
    return d[i].name == nullptr && layout[i].name == nullptr;
}

// A used row of a layout the index keeps, for the next fresh one.
void give_back(Layout kind, const char *cls, LogicalIndex *index, mbc::Row row)
{
    LogicalIndex::Kept *k = kept_entry(kind, cls, index);
    if (k != nullptr && row && same_layout(row.get(), k->layout.get()))
        k->spare = std::move(row);
}

// A descriptor of the layout with empty values: from the metadata (with an
// index, which then keeps a copy), or a copy of the one the index keeps
// (made in the row given back, when there is one).
[[nodiscard]] Rc fresh(Layout kind, const char *cls, MDscOwner &out, LogicalIndex *index)
{
    if (LogicalIndex::Kept *k = kept_entry(kind, cls, index)) {
        if (k->spare && mbc::reset_values(k->spare.get())) {
            out.reset(k->spare.release());
            return RC_OK;
        }
        k->spare.reset();
        out.reset();
        return MDscCreateMDsc(out.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, k->layout.get()) == RC_OK
            ? RC_OK
            : RC_FAILED;
    }
    const Rc rc = make_layout(kind, cls, out);
    // Only a layout with elements is kept (its copy is the same).
    if (index != nullptr && rc == RC_OK && out.d != nullptr && out.d[0].name != nullptr)
        if (mbc::Row copy = mbc::copy_of(out.d)) {
            LogicalIndex::Kept &k = index->layouts.emplace_back();
            k.kind = static_cast<int>(kind);
            k.cls = cls;
            k.layout = std::move(copy);
        }
    return rc;
}

// A new row of the kept layout made from the start kept for what (in out's
// own row, the spare one or a new copy of the layout): RC_OK; RC_NOT_FOUND
// when there is none (nor an index), RC_FAILED when no row could be made.
[[nodiscard]] Rc from_start(Layout kind, const char *cls, LogicalIndex *index, const std::string &what, MDscOwner &out)
{
    LogicalIndex::Kept *k = kept_entry(kind, cls, index);
    if (k == nullptr)
        return RC_NOT_FOUND;
    positions_under_setting(*k);
    for (const LogicalIndex::Kept::Start &start : k->starts) {
        if (start.what != what)
            continue;
        if (mbc::copy_block(out.d, start.row.get(), start.size))
            return RC_OK;
        if (k->spare && mbc::copy_block(k->spare.get(), start.row.get(), start.size)) {
            out.reset(k->spare.release());
            return RC_OK;
        }
        k->spare.reset();
        out.reset();
        if (MDscCreateMDsc(out.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, k->layout.get()) != RC_OK)
            return RC_FAILED;
        return mbc::copy_block(out.d, start.row.get(), start.size) ? RC_OK : RC_NOT_FOUND;
    }
    return RC_NOT_FOUND;
}

// Keeps the row (a new row of the kept layout whose values were just set
// for what) as the start of the later rows for what: a row made as it is.
void keep_start(Layout kind, const char *cls, LogicalIndex *index, const std::string &what, MDscOwner row)
{
    LogicalIndex::Kept *k = kept_entry(kind, cls, index);
    if (k == nullptr || row.d == nullptr)
        return;
    positions_under_setting(*k);
    const int32_t size = MDscValuesLayout(row.d, nullptr, nullptr);
    k->starts.push_back({what, mbc::Row(row.release()), size});
}

// A copy of the row as keep_start takes it (null: none could be made).
MDscOwner copy_for_start(Layout kind, const char *cls, LogicalIndex *index, const MDscEl *row)
{
    MDscOwner copy;
    LogicalIndex::Kept *k = kept_entry(kind, cls, index);
    if (k == nullptr ||
        MDscCreateMDsc(copy.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, k->layout.get()) != RC_OK ||
        !mbc::copy_block(copy.d, row, MDscValuesLayout(const_cast<MDscEl *>(row), nullptr, nullptr)))
        copy.reset();
    return copy;
}

// Every identifier attribute whose fresh value is not empty must be among
// the keys (numbers must be given, texts may be left out).
bool keys_fit(const char *cls, const MDscEl *keys, LogicalIndex *index)
{
    if (index != nullptr)
        for (const LogicalIndex::Fit &f : index->keys_fit)
            if (std::strcmp(f.cls.c_str(), cls) == 0 && mbc::names_are(keys, f.names))
                return f.fit;
    MDscOwner ident;
    if (fresh(Layout::Ident, cls, ident, index) != RC_OK)
        return false;
    bool fit = true;
    for (short i = 0; fit && ident.d[i].name != nullptr; ++i)
        if (MDscIfEmptyEl(ident.d, i) != 1 && !mbc::has(keys, ident.d[i].name))
            fit = false;
    if (index != nullptr) {
        LogicalIndex::Fit &f = index->keys_fit.emplace_back();
        f.cls = cls;
        for (short i = 0; keys[i].name != nullptr; ++i)
            f.names.emplace_back(keys[i].name);
        f.fit = fit;
    }
    return fit;
}

// The first identifier of cls filled from the keys by name.
[[nodiscard]] Rc ident_from(const char *cls, const MDscEl *keys, MDscOwner &out, LogicalIndex *index)
{
    if (fresh(Layout::Ident, cls, out, index) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(out.d);
    return MDscCopyValues(out.d, keys, 0) == RC_OK ? RC_OK : RC_FAILED;
}

std::string text_key(const char *cls, const MDscEl *ident)
{
    std::string key = str_rtrimmed(cls);
    for (short i = 0; ident != nullptr && ident[i].name != nullptr; ++i) {
        key += '\x1f';
        key += mbc::value_text(ident[i]);
    }
    return key;
}

// The owner's candidates read into the index.
[[nodiscard]] Rc load_index(const char *table, const MDscEl *selection, LogicalIndex &index)
{
    index.by_key.clear();
    mbc::Rows rows;
    Rc rc = mbc::select_rows(table, selection, rows, 2);
    if (rc == RC_NOT_FOUND)
        rc = RC_OK;
    if (rc != RC_OK)
        return rc;
    for (mbc::Row &r : rows) {
        mbc::Row real;
        std::string real_class;
        if ((rc = TOP_GetRealObj(r.get(), real, real_class, 0)) != RC_OK)
            return rc;
        // The first candidate that stands for an object wins.
        index.by_key.emplace(text_key(real_class.c_str(), real.get()), std::move(r));
    }
    index.loaded = true;
    return RC_OK;
}

// The next generated OBJECT_ID (see S_Top_GetNextTopObjMaskID): in out, or
// with an index that keeps the layout already in its kept descriptor (then
// *id points there, valid until the next call; else to out's).
[[nodiscard]] Rc next_object_id(MDscOwner &out, LogicalIndex *index, const MDscEl **id = nullptr)
{
    char *key = nullptr, *mask_id = nullptr;
    const Rc rc = generate_new_id_mask(kLogical, "OBJECT_ID", &key, &mask_id, 1);
    const std::string value = key != nullptr ? key : "";
    std::free(key);
    std::free(mask_id);
    if (rc != RC_OK)
        return rc;
    out.reset();
    if (LogicalIndex::Kept *k = id != nullptr ? kept_entry(Layout::MaskKey, kLogical, index) : nullptr) {
        *id = k->layout.get();
        return RowOf(k->layout.get(), k).set_text("OBJECT_ID", value.c_str());
    }
    if (id != nullptr)
        *id = nullptr;
    if (fresh(Layout::MaskKey, kLogical, out, index) != RC_OK ||
        mbc::set_text(out.d, "OBJECT_ID", value.c_str()) != RC_OK)
        return RC_FAILED;
    if (id != nullptr)
        *id = out.d;
    return RC_OK;
}

// A new row of MBC_OBJECTS for a logical object of the change and real
// class, before its OBJECT_ID (3: reported).
[[nodiscard]] Rc logical_row(Layout kind, const char *change_id, const char *real_class, MDscOwner &row,
                             LogicalIndex *index, const char *area)
{
    std::string what;
    if (index != nullptr) {
        what.assign("L").append(change_id).push_back('\0');
        what.append(real_class);
    }
    const Rc started = from_start(kind, kLogical, index, what, row);
    if (started != RC_NOT_FOUND)
        return started == RC_OK ? RC_OK : program_error(area);
    if (fresh(kind, kLogical, row, index) != RC_OK)
        return program_error(area);
    const RowOf logical(row.d, kept_entry(kind, kLogical, index));
    MDscSetEmptyAll(row.d);
    if (logical.has("ZZ_COUNTER") && logical.set_short("ZZ_COUNTER", 0) != RC_OK)
        return program_error(area);
    if (logical.set_text("MBC_ID", change_id) != RC_OK || logical.set_text("OBJECT_CLASS", real_class) != RC_OK)
        return program_error(area);
    keep_start(kind, kLogical, index, what, copy_for_start(kind, kLogical, index, row.d));
    return RC_OK;
}

// The start of the key rows of one ORDER_NO: a new row with only that set.
// It is kept only when no other value of a key row goes into ORDER_NO's
// element, so that setting it first gives the row setting it last gave.
void keep_key_start(LogicalIndex *index, const MDscEl *id, const std::string &what, short order)
{
    LogicalIndex::Kept *k = kept_entry(Layout::Record, kKeys, index);
    if (k == nullptr)
        return;
    const short at = position(*k, "ORDER_NO");
    if (at >= 0) {
        const short in_id = mbc::index_of(id, k->layout.get()[at].name);
        if (in_id >= 0 || at == position(*k, "CLASS_KEY"))
            return;
    }
    MDscOwner start;
    if (MDscCreateMDsc(start.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, k->layout.get()) != RC_OK)
        return;
    MDscSetEmptyAll(start.d);
    if (RowOf(start.d, k).set_short("ORDER_NO", order) == RC_OK)
        keep_start(Layout::Record, kKeys, index, what, std::move(start));
}

// The OBJECTS_KEYS row of one key value of a logical object (id: its
// OBJECT_ID) with ORDER_NO order, made again in key's row when it has one
// (3: reported).
[[nodiscard]] Rc key_row(const MDscEl *id, const MDscEl &value, short order, MDscOwner &key, LogicalIndex *index,
                         const char *area)
{
    std::string what;
    if (index != nullptr)
        what = "K" + std::to_string(order);
    const Rc started = from_start(Layout::Record, kKeys, index, what, key);
    if (started == RC_FAILED)
        return program_error(area);
    const bool has_order = started == RC_OK;
    if (!has_order) {
        if (!mbc::reset_values(key.d) && fresh(Layout::Record, kKeys, key, index) != RC_OK)
            return program_error(area);
        MDscSetEmptyAll(key.d);
    }
    LogicalIndex::Kept *layout = kept_entry(Layout::Record, kKeys, index);
    const RowOf row(key.d, layout);
    if (copy_values(layout, key.d, id) != RC_OK || row.set_text("CLASS_KEY", mbc::value_text(value).c_str()) != RC_OK ||
        (!has_order && row.set_short("ORDER_NO", order) != RC_OK))
        return program_error(area);
    if (!has_order)
        keep_key_start(index, id, what, order);
    return RC_OK;
}

// TOP_CreateNewLogical with the layouts of the index (may be null).
[[nodiscard]] Rc create_logical(const char *change_id, const MDscEl *keys, const char *real_class, short skip_check,
                                mbc::Row &out, int with_row_ids, short commit, LogicalIndex *index)
{
    out.reset();
    constexpr const char *area = "TOP_CreateNewLogical";
    if (change_id == nullptr || keys == nullptr || real_class == nullptr || *real_class == '\0')
        return program_error(area);
    Rc rc = RC_OK;
    if (skip_check == 0 && !keys_fit(real_class, keys, index))
        rc = program_error(area);
    MDscOwner row, own_id;
    const MDscEl *id = nullptr;
    const Layout kind = with_row_ids == 1 ? Layout::RecordWithIds : Layout::Record;
    if (rc == RC_OK)
        rc = logical_row(kind, change_id, real_class, row, index, area);
    if (rc == RC_OK)
        rc = next_object_id(own_id, index, &id);
    if (rc == RC_OK && copy_values(kept_entry(kind, kLogical, index), row.d, id) != RC_OK)
        rc = program_error(area);
    if (rc == RC_OK)
        rc = insert_or_undo(kLogical, row.d);
    MDscOwner key; // each key row in turn, made again in place
    for (short i = 0; rc == RC_OK && keys[i].name != nullptr; ++i)
        if ((rc = key_row(id, keys[i], static_cast<short>(i + 1), key, index, area)) == RC_OK)
            rc = insert_or_undo(kKeys, key.d);
    give_back(Layout::Record, kKeys, index, mbc::Row(key.release()));
    rc = S_Top_TransCommit(rc, commit);
    if (rc == RC_OK)
        out = mbc::Row(row.release());
    return rc;
}

// The owner's attributes that the table's identifier shares: the selection
// of the owner's candidates.
[[nodiscard]] Rc candidates_of(const char *table, const MDscEl *owner, const char *real_class, MDscOwner &selection)
{
    const bool on_rule = str_rtrimmed(table) == kAffected;
    const char *owner_class = on_rule ? "MBC_RULES" : "MBC";
    MDscOwner owner_id;
    void *block = nullptr;
    if (MDscCreateIdentObj(owner_id.out(), 0, 1, &block, owner_class, 0) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(owner_id.d);
    if (MDscCopyValues(owner_id.d, owner, 0) != RC_OK ||
        mbc::add_text(owner_id, "OBJECT_CLASS", str_rtrimmed(real_class), 33) != RC_OK)
        return RC_FAILED;
    MDscOwner table_id;
    block = nullptr;
    if (MDscCreateIdentObj(table_id.out(), 0, 1, &block, table, 0) != RC_OK)
        return RC_FAILED;
    for (short i = 0; table_id.d[i].name != nullptr; ++i)
        if (mbc::has(owner_id.d, table_id.d[i].name) &&
            mbc::add_from(selection, owner_id.d, table_id.d[i].name) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// The owner's MBC_ID and whether it has one, read once per index and names
// setting (an index serves one owner).
const LogicalIndex::OwnerChange &owner_change(const MDscEl *owner, LogicalIndex &idx)
{
    const int setting = mbc::names_setting();
    LogicalIndex::OwnerChange &c = idx.owner_change;
    if (c.setting != setting) {
        c.id = mbc::text(owner, "MBC_ID");
        c.has = mbc::has(owner, "MBC_ID");
        c.setting = setting;
    }
    return c;
}

// A new row of the table holding the owner's values (by name), before the
// logical object's: the first one made for the index is kept as the start
// of the others (an index serves one owner).
[[nodiscard]] Rc owner_row(const char *table, const MDscEl *owner, MDscOwner &row, LogicalIndex *index)
{
    const std::string what = "O";
    const Rc started = from_start(Layout::Record, table, index, what, row);
    if (started != RC_NOT_FOUND)
        return started;
    if (fresh(Layout::Record, table, row, index) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(row.d);
    if (copy_values(kept_entry(Layout::Record, table, index), row.d, owner) != RC_OK)
        return RC_FAILED;
    keep_start(Layout::Record, table, index, what, copy_for_start(Layout::Record, table, index, row.d));
    return RC_OK;
}

// Where the names a new logical object gives the row made for it lie in
// that row (-1: it has none, the name is left out) and in the logical
// object: found once per index while the table and the names setting stay,
// when both rows are of layouts the index keeps.
const std::vector<std::pair<short, short>> &copied_names(LogicalIndex &idx, const char *table, const RowOf &made,
                                                         const RowOf &from)
{
    const int setting = mbc::names_setting();
    LogicalIndex::Copied &c = idx.copied;
    if (!made.kept() || !from.kept() || c.setting != setting || c.table != table) {
        c.at.clear();
        for (const char *a : {"MBC_ID", "OBJECT_CLASS", "OBJECT_ID"})
            c.at.emplace_back(made.has(a) ? made.at(a) : short{-1}, made.has(a) ? from.at(a) : short{-1});
        c.setting = made.kept() && from.kept() ? setting : -1;
        c.table = table;
    }
    return c.at;
}

} // namespace

Rc S_Top_GetNextTopObjMaskID(MDscOwner &out)
{
    return next_object_id(out, nullptr);
}

Rc S_Top_TransCommit(Rc rc, short commit)
{
    if (commit != 1)
        return rc;
    if (rc == RC_OK)
        return trans_commit();
    mess_report("N-0204-TRANS-NO_ADD", "S_Top_TransCommit");
    rollback_after_failure(); // the failure that brought us here is the result
    return rc;
}

Rc TOP_CreateNewLogical(const char *change_id, const MDscEl *keys, const char *real_class, short skip_check,
                        mbc::Row &out, int with_row_ids, short commit)
{
    return create_logical(change_id, keys, real_class, skip_check, out, with_row_ids, commit, nullptr);
}

std::string TOP_LogicalKey(const char *real_class, const MDscEl *keys, LogicalIndex *index)
{
    // With an index its identifier descriptor holds the values for the key;
    // keys of that very layout (the caller made them from the class's first
    // identifier) give their values as they are.
    if (LogicalIndex::Kept *k = kept_entry(Layout::Ident, real_class, index)) {
        if (keys != nullptr && same_layout(keys, k->layout.get()))
            return text_key(real_class, keys);
        MDscEl *scratch = k->layout.get();
        MDscSetEmptyAll(scratch);
        if (copy_values(k, scratch, keys) != RC_OK)
            return {};
        return text_key(real_class, scratch);
    }
    MDscOwner ident;
    if (ident_from(real_class, keys, ident, index) != RC_OK)
        return {};
    return text_key(real_class, ident.d);
}

Rc S_TOP_CheckForLogicalObj(const char *table, const MDscEl *owner, const char *real_class, const MDscEl *keys,
                            mbc::Row &out, short create, LogicalIndex *index, const std::string *known_key)
{
    out.reset();
    if (table == nullptr || owner == nullptr || real_class == nullptr || keys == nullptr)
        return program_error("S_TOP_CheckForLogicalObj");
    std::optional<LogicalIndex> local; // only when the caller lends none
    LogicalIndex &idx = index != nullptr ? *index : local.emplace();
    Rc rc = RC_OK;
    // The owner's candidates are read once per index (what selects them
    // comes from the metadata, the same for every call).
    if (!idx.loaded) {
        MDscOwner selection;
        if ((rc = candidates_of(table, owner, real_class, selection)) != RC_OK)
            return rc;
        if ((rc = load_index(table, selection.d, idx)) != RC_OK)
            return rc;
    }
    std::string own_key;
    const std::string &key = known_key != nullptr ? *known_key : (own_key = TOP_LogicalKey(real_class, keys, index));
    if (key.empty())
        return RC_FAILED;
    if (auto found = idx.by_key.find(key); found != idx.by_key.end()) {
        out = mbc::copy_of(found->second.get());
        return out ? RC_OK : RC_FAILED;
    }
    if (create != 1)
        return RC_OK;
    const LogicalIndex::OwnerChange &change = owner_change(owner, idx);
    if (!change.has)
        return RC_FAILED;
    MDscOwner row;
    if ((rc = owner_row(table, owner, row, index)) != RC_OK)
        return rc;
    mbc::Row logical;
    if ((rc = create_logical(change.id.c_str(), keys, str_rtrimmed(real_class).c_str(), 0, logical, 0, 0, index)) !=
        RC_OK)
        return rc;
    // The new logical object's MBC_ID, OBJECT_CLASS and OBJECT_ID, copied in
    // one step from its own elements (borrowed, with a terminator).
    const RowOf made(row.d, kept_entry(Layout::Record, table, index));
    const RowOf from(logical.get(), kept_entry(Layout::Record, kLogical, index));
    std::vector<MDscEl> &named = idx.copied.named;
    named.clear();
    for (const auto &[in_row, in_logical] : copied_names(idx, table, made, from)) {
        if (in_row < 0)
            continue;
        if (in_logical < 0 || logical.get()[in_logical].value == nullptr)
            return RC_FAILED;
        MDscEl e = logical.get()[in_logical];
        e.flags = 0; // as an element added by name, type, length and value
        named.push_back(e);
    }
    named.push_back(MDscEl{});
    if (named.size() > 1 && copy_values(kept_entry(Layout::Record, table, index), row.d, named.data()) != RC_OK)
        return RC_FAILED;
    if (idx.keeps_created)
        idx.by_key.emplace(key, mbc::copy_of(row.d));
    out = mbc::Row(row.release());
    if (index != nullptr)
        TOP_GiveBackRow(*index, kLogical, std::move(logical));
    return RC_OK;
}

std::string TOP_PendingKeys(const MDscEl *ident)
{
    std::string keys;
    for (short i = 0; ident != nullptr && ident[i].name != nullptr; ++i)
        keys += (i > 0 ? "\x1f" : "") + mbc::value_text(ident[i]);
    return keys;
}

Rc TOP_PendingIdent(const char *real_class, const std::string &keys, MDscOwner &ident)
{
    void *block = nullptr;
    ident.reset();
    if (MDscCreateIdentObj(ident.out(), 0, 1, &block, real_class, 0) != RC_OK || ident.d[0].name == nullptr)
        return RC_FAILED;
    MDscSetEmptyAll(ident.d);
    std::size_t from = 0;
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        if (from > keys.size())
            return RC_FAILED;
        const std::size_t end = std::min(keys.find('\x1f', from), keys.size());
        const std::string value = keys.substr(from, end - from);
        if (!value.empty() && MDscSetValueTypeN(ident.d, i, KDT_STR_TYPE, 0, value.c_str()) != RC_OK)
            return RC_FAILED;
        from = end + 1;
    }
    return from > keys.size() ? RC_OK : RC_FAILED;
}

void TOP_GiveBackRow(LogicalIndex &index, const char *table, mbc::Row row)
{
    give_back(Layout::Record, table, &index, std::move(row));
}

Rc TOP_GetRuleLogObjs(const MDscEl *rule, const char *rule_class, mbc::Rows &out)
{
    out.clear();
    MDscOwner rule_id, affected_id, selection;
    void *block = nullptr;
    if (MDscCreateIdentObj(rule_id.out(), 0, 1, &block, rule_class, 0) != RC_OK)
        return RC_FAILED;
    block = nullptr;
    if (MDscCreateIdentObj(affected_id.out(), 0, 1, &block, kAffected, 0) != RC_OK)
        return RC_FAILED;
    for (short i = 0; rule_id.d[i].name != nullptr; ++i)
        if (mbc::has(affected_id.d, rule_id.d[i].name)) {
            if (!mbc::has(rule, rule_id.d[i].name))
                return RC_FAILED;
            if (mbc::add_from(selection, rule, rule_id.d[i].name) != RC_OK)
                return RC_FAILED;
        }
    const Rc rc = mbc::select_rows(kAffected, selection.d, out, 2);
    return rc == RC_NOT_FOUND ? RC_FAILED : rc;
}

Rc TOP_RemoveLogicalNotOfClass(mbc::Rows &rows, const char *cls)
{
    for (const mbc::Row &r : rows)
        if (!mbc::has(r.get(), "OBJECT_CLASS"))
            return RC_FAILED;
    const std::string want = str_rtrimmed(cls);
    std::erase_if(rows, [&](const mbc::Row &r) { return mbc::text(r.get(), "OBJECT_CLASS") != want; });
    return RC_OK;
}
