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

namespace erp {

namespace {

using cbom::number_bind;
using cbom::text_bind;

bool g_enabled = true;
long g_runs = 0;

constexpr size_t kChunk = 1000; // keys bound per statement at most
constexpr const char *kSpecialKeyChars = "&\"'\\?%*";
const std::string kLeafFind = "0010", kLeafSequence = "1"; // a leaf record's own values

// The run cannot be done at once: it goes item by item (after a rollback
// when the writes had begun).
struct Unsupported {};

[[noreturn]] void give_up()
{
    throw Unsupported{};
}

std::string t(const MDscEl *row, const char *name)
{
    return cbom::text(row, name);
}

// The rows of the run's selects, kept in the Arrays the selects fill; a row
// is read through a descriptor bound to it (no copy of its values).
struct RowRef {
    const Array *array = nullptr;
    char *row = nullptr;
};

// The statement layer's value list of binds followed by keys of one column,
// as cbom::BoundValues builds it (text values in rooms of at least 301 bytes,
// the column named per element), the keys' elements copied from one.
class KeyMarkers {
public:
    KeyMarkers(const std::vector<Bind> &binds, const char *table, const char *column,
               const std::vector<std::string> &keys, size_t at, size_t n)
        : numbers_(binds.size())
    {
        size_t room = 0;
        std::vector<size_t> places;
        for (const Bind &b : binds)
            if (b.is_text)
                places.push_back(std::exchange(room, room + std::max<size_t>(b.text.size() + 1, 301)));
        size_t key_room = 301;
        for (size_t i = 0; i < n; ++i)
            key_room = std::max(key_room, keys[std::min(at + i, keys.size() - 1)].size() + 1);
        texts_.assign(room + n * key_room, '\0');
        markers_.resize(binds.size() + n + 1);
        std::memset(static_cast<void *>(markers_.data()), 0, markers_.size() * sizeof(QueryDescrEl));
        size_t text = 0;
        for (size_t i = 0; i < binds.size(); ++i) {
            sql_list_name(markers_[i], binds[i].table.c_str(), binds[i].column.c_str());
            if (binds[i].is_text) {
                char *place = texts_.data() + places[text++];
                std::memcpy(place, binds[i].text.data(), binds[i].text.size());
                markers_[i].value = place;
            } else {
                numbers_[i] = binds[i].number;
                markers_[i].value = &numbers_[i];
            }
        }
        QueryDescrEl key{};
        sql_list_name(key, table, column);
        for (size_t i = 0; i < n; ++i) {
            const std::string &k = keys[std::min(at + i, keys.size() - 1)];
            char *place = texts_.data() + room + i * key_room;
            std::memcpy(place, k.data(), k.size());
            QueryDescrEl &el = markers_[binds.size() + i];
            el = key;
            el.value = place;
        }
    }
    KeyMarkers(const KeyMarkers &) = delete;
    KeyMarkers &operator=(const KeyMarkers &) = delete;
    QueryDescrEl *markers() { return markers_.data(); }

private:
    std::vector<char> texts_;
    std::vector<int32_t> numbers_;
    std::vector<QueryDescrEl> markers_;
};

class Reader {
public:
    // Rows of a select over a list of keys, chunk by chunk: head holds the
    // markers &1..&n of binds, the keys follow as "IN (...)", then tail. The
    // last key fills a short chunk, so that the chunks run few texts.
    void select_in(const std::string &head, const std::vector<Bind> &binds, const char *table, const char *column,
                   const std::vector<std::string> &keys, const std::string &tail, std::vector<RowRef> &out)
    {
        // Chunks of 10, 100 or kChunk keys: few texts, little filling.
        std::map<size_t, std::string> texts;
        for (size_t at = 0; at < keys.size();) {
            const size_t left = keys.size() - at;
            const size_t n = left <= 10 ? 10 : left <= 100 ? 100 : kChunk;
            std::string &text = texts[n];
            if (text.empty()) {
                text = head + " IN (";
                for (size_t i = 0; i < n; ++i)
                    text += (i ? ",&" : "&") + std::to_string(binds.size() + i + 1);
                text += ")" + tail;
            }
            KeyMarkers values(binds, table, column, keys, at, n);
            run(text, values.markers(), out);
            at += n;
        }
    }

    void select(const std::string &text, const std::vector<Bind> &binds, std::vector<RowRef> &out)
    {
        cbom::BoundValues values(binds);
        run(text, values.markers(), out);
    }

private:
    void run(const std::string &text, QueryDescrEl *markers, std::vector<RowRef> &out)
    {
        Array *a = nullptr;
        const Rc rc = ArraySelect(text.c_str(), markers, OPEN_FLEXIBLE, &a, 0, 64, 0, nullptr, 0);
        if (a)
            arrays_.emplace_back(a);
        if (rc == RC_NOT_FOUND || (rc == RC_OK && (!a || a->row_count == 0)))
            return;
        if (rc != RC_OK || ArrayInternalType(a) == 3)
            give_up();
        for (ArrayRow r = ArrayGetNextRow(a, nullptr); r; r = ArrayGetNextRow(a, r))
            out.push_back({a, r});
    }

private:
    struct Free {
        void operator()(Array *a) const
        {
            ArrayMDscToBase(a);
            ArrayFree(a, 1);
        }
    };
    std::vector<std::unique_ptr<Array, Free>> arrays_;
};

// A descriptor of a select's row layout bound to one of its rows at a time;
// fields by position.
class View {
public:
    const MDscEl *bind(const RowRef &r)
    {
        if (r.array != layout_) {
            layout_ = r.array;
            els_.clear();
            for (const MDscEl *e = r.array->descr; e && e->name; ++e) {
                MDscEl el = *e;
                el.flags &= MDSC_PRECISION_MASK;
                els_.push_back(el);
            }
            els_.push_back(MDscEl{});
        }
        const MDscEl *e = r.array->descr;
        for (size_t i = 0; i + 1 < els_.size(); ++i)
            els_[i].value = r.row + reinterpret_cast<uintptr_t>(e[i].value);
        return els_.data();
    }
    // The position of a field in the bound layout (-1 absent).
    short index(const char *name) const
    {
        short i = -1;
        MDscFindValue(els_.data(), name, &i);
        return i;
    }

private:
    const Array *layout_ = nullptr;
    std::vector<MDscEl> els_;
};

// Fields by position, read as cbom::text and cbom::number read them.
std::string text_of(const MDscEl *d, short i)
{
    if (i < 0)
        return std::string();
    const MDscEl &el = d[i];
    if (!el.value)
        return std::string();
    if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) {
        const char *v = static_cast<const char *>(el.value);
        size_t n = std::strlen(v);
        while (n > 0 && v[n - 1] == ' ')
            --n;
        return std::string(v, n);
    }
    return cbom::text_at(d, i);
}
int32_t number_of(const MDscEl *d, short i)
{
    if (i < 0)
        return 0;
    const MDscEl &el = d[i];
    if (!el.value || type_is_text(el.type))
        return cbom::number_at(d, i);
    // Integers as the conversion to a long gives them: empty ones 0.
    if (el.type == KDT_SHORT_TYPE || el.type == KDT_DB_ID_TYPE) {
        int16_t v = 0;
        std::memcpy(&v, el.value, sizeof v);
        return IfEmpty(el.type, el.value) ? 0 : v;
    }
    if (el.type == KDT_LONG_TYPE || el.type == KDT_OBJECT_ID_TYPE) {
        int32_t v = 0;
        std::memcpy(&v, el.value, sizeof v);
        return IfEmpty(el.type, el.value) ? 0 : v;
    }
    int32_t v = 0;
    short st = 0;
    if (FBAS_Conv_Value(el.value, el.type, el.length, 0, &v, KDT_LONG_TYPE, 4, &st) != RC_OK || st == -1)
        return 0;
    return v;
}
bool empty_of(const MDscEl *d, short i)
{
    return i < 0 || MDscIfEmptyEl(d, i) != 0;
}

// The outcomes of one conversion into one field, by the bytes of the value
// converted: a conversion gives the same bytes for the same value, so a run
// converts each value once. An adaptive memo stops keeping values once they
// hardly repeat (every row brings its own).
class Memo {
public:
    explicit Memo(bool adaptive = true) : adaptive_(adaptive) {}
    const std::string *find(std::string_view key)
    {
        if (off_)
            return nullptr;
        for (const auto &[k, v] : few_)
            if (k == key) {
                ++hits_;
                return &v;
            }
        if (!many_.empty()) {
            auto it = many_.find(key);
            if (it != many_.end()) {
                ++hits_;
                return &it->second;
            }
        }
        if (adaptive_ && ++misses_ > 64 && misses_ > 4 * hits_) {
            off_ = true;
            few_.clear();
            many_.clear();
        }
        return nullptr;
    }
    void keep(std::string_view key, const char *value, size_t size)
    {
        if (off_)
            return;
        if (few_.size() < 8)
            few_.emplace_back(std::string(key), std::string(value, size));
        else if (many_.size() < 4096)
            many_.emplace(std::string(key), std::string(value, size));
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    bool adaptive_;
    bool off_ = false;
    size_t hits_ = 0, misses_ = 0;
    std::vector<std::pair<std::string, std::string>> few_;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> many_;
};

// The bytes a conversion reads of a value: a terminated text up to its end
// (with the terminator), anything else by its element's size.
std::string_view value_key(const void *value, short type, int capacity)
{
    const char *v = static_cast<const char *>(value);
    if (type_is_text(type) && type != KDT_VARCHAR_TYPE)
        return std::string_view(v, std::strlen(v) + 1);
    return std::string_view(v, static_cast<size_t>(capacity));
}

// One interface table's rows as the object store would insert them: a whole
// record of the class, empty values taken from the class's defaults,
// ZZ_COUNTER 0, the store's checks; each row kept as a copy of the record's
// values block.
class TableRows {
public:
    explicit TableRows(const char *table) : table_(table)
    {
        void *block = nullptr;
        MDscEl *d = nullptr;
        if (MDscCreateDBObj(&d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 1, table) != RC_OK || !d) {
            MDscFree(d, 1);
            give_up();
        }
        rec_.reset(d);
        MDscSetEmptyAll(d);
        base_ = static_cast<char *>(d[0].value);
        count_ = MDscCount(d);
        if (!base_ || count_ <= 0)
            give_up();
        for (short i = 0; i < count_; ++i) {
            if (!d[i].value)
                give_up();
            const size_t end = static_cast<size_t>(static_cast<char *>(d[i].value) - base_) + mdsc_value_capacity(d[i]);
            size_ = std::max(size_, end);
            columns_.emplace_back(d[i].name);
        }
        // What the store's insert checks per row, settled once for the class.
        if (FSQL_GetUpdTrnsLog() != 0)
            give_up(); // every insert also writes the transaction log
        ClassRefRec *refs = nullptr;
        int16_t nrefs = 0;
        const Rc rrc = referenced_classes(table, &refs, &nrefs);
        if (rrc != RC_NOT_FOUND && (rrc != RC_OK || nrefs != 0))
            give_up();
        ClassIdentRec *ids = nullptr;
        int16_t nids = 0;
        const Rc irc = get_identifiers(table, &ids, &nids);
        if (irc == RC_FAILED)
            give_up();
        for (int16_t i = 0; irc == RC_OK && i < nids; ++i) {
            IdentRec *ident = nullptr;
            const Rc g = get_ident(ids[i].IDENTIFIER_ID, &ident);
            if (g == RC_FAILED || (g == RC_OK && (ident->LINK_TYPE != 0 || !cbom::rtrim(ident->INDEX_TABLE).empty())))
                give_up();
        }
        MDscEl *key = nullptr;
        if (MDscCreateIdentObj(&key, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, table, 0) == RC_FAILED) {
            MDscFree(key, 1);
            give_up();
        }
        Row key_owner(key);
        defaults_.resize(static_cast<size_t>(count_));
        text_memo_.resize(static_cast<size_t>(count_));
        value_memo_.resize(static_cast<size_t>(count_));
        memo_type_.assign(static_cast<size_t>(count_), -1);
        mandatory_.resize(static_cast<size_t>(count_));
        key_text_.resize(static_cast<size_t>(count_));
        std::vector<char> buffer(4096);
        for (short i = 0; i < count_; ++i) {
            const std::string name = d[i].name;
            if (name == "ZZ_ID")
                zz_id_ = i;
            else if (name == "DB_ZZ_ID")
                db_zz_id_ = i;
            else if (name == "ZZ_COUNTER")
                counter_ = i;
            else if (name == "ZZ_SYSTIME" || name == "STATUS")
                give_up(); // revision stamps and effectivity checks of released rows
            ClassAttr *attr = nullptr;
            if (get_attr_descriptor(table, d[i].name, &attr, 0) == RC_OK && attr) {
                if (attr->UDTP_REFERENCE[0] && !cbom::rtrim(attr->UDTP_REFERENCE).empty())
                    give_up(); // type values checked per row
                mandatory_[static_cast<size_t>(i)] = attr->MANDATORY != 0;
            }
            key_text_[static_cast<size_t>(i)] =
                key && cbom::has(key, d[i].name) && type_is_text(d[i].type) && d[i].type != KDT_VARCHAR_TYPE;
            std::fill(buffer.begin(), buffer.end(), 0);
            short inherited = 0;
            if (get_default(table, d[i].name, d[i].type, d[i].length, 0, &inherited, buffer.data()) == RC_OK &&
                MDscSetValueN(d, i, 0, buffer.data()) == RC_OK && !store::el_empty(d, i)) {
                const char *v = static_cast<const char *>(d[i].value);
                defaults_[static_cast<size_t>(i)] = std::vector<char>(v, v + mdsc_value_capacity(d[i]));
            }
        }
        if (zz_id_ < 0 || db_zz_id_ < 0)
            give_up();
        for (short i = 0; i < count_; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (i != zz_id_ && i != db_zz_id_ && i != counter_ && (defaults_[k] || mandatory_[k] || key_text_[k]))
                checked_.push_back(i);
            if (type_is_text(d[i].type))
                texts_.push_back(i);
        }
        clear();
    }

    MDscEl *record() { return rec_.get(); }

    // A field of the record by name, found once (-1 when the table lacks it).
    short field(const char *name)
    {
        for (const auto &[n, i] : fields_)
            if (n == name || std::strcmp(n, name) == 0)
                return i;
        short i = -1;
        MDscFindValue(rec_.get(), name, &i);
        fields_.emplace_back(name, i);
        return i;
    }
    // As cbom::set_text and cbom::set_number set them.
    void set_text(const char *name, const std::string &value) { set_text_at(field(name), value); }
    void set_number(const char *name, int32_t value) { set_number_at(field(name), value); }
    void set_text_at(short i, const std::string &value)
    {
        if (i >= 0 && !set_value(i, KDT_STR_TYPE, value.c_str(), std::string_view(value.c_str(), value.size() + 1)))
            give_up();
    }
    void set_number_at(short i, int32_t value)
    {
        if (i >= 0 &&
            !set_value(i, KDT_LONG_TYPE, &value,
                       std::string_view(reinterpret_cast<const char *>(&value), sizeof value)))
            give_up();
    }
    // MDscSetValueTypeN into field i (present) of a value whose bytes read are
    // key; false when the conversion failed (reported).
    [[nodiscard]] bool set_value(short i, short type, const void *value, std::string_view key)
    {
        MDscEl *d = rec_.get();
        const size_t k = static_cast<size_t>(i);
        if (type != KDT_STR_TYPE && memo_type_[k] != type) {
            // values other than texts are kept for the first type set
            if (memo_type_[k] != -1)
                return MDscSetValueTypeN(d, i, type, 0, value) == RC_OK;
            memo_type_[k] = type;
        }
        Memo &memo = type == KDT_STR_TYPE ? text_memo_[k] : value_memo_[k];
        if (const std::string *known = memo.find(key)) {
            std::memcpy(d[i].value, known->data(), known->size());
            return true;
        }
        if (MDscSetValueTypeN(d, i, type, 0, value) != RC_OK)
            return false;
        memo.keep(key, static_cast<const char *>(d[i].value), static_cast<size_t>(mdsc_value_capacity(d[i])));
        return true;
    }
    std::string text(const char *name) { return text_at(field(name)); }
    std::string text_at(short i) { return i < 0 ? std::string() : text_of(rec_.get(), i); }

    // The values of a row read through a view into the record by name, as
    // copy_into copies them: the pairs of fields are found once per layout;
    // a type code or a date text goes through the conversion on its own.
    void copy_from(const MDscEl *source, const Array *layout, const char *cls, const std::string &owner)
    {
        MDscEl *d = rec_.get();
        auto found = plans_.find(layout);
        if (found == plans_.end()) {
            std::vector<Pair> plan;
            for (short i = 0; i < count_; ++i) {
                short k = -1;
                MDscFindValue(source, d[i].name, &k);
                if (k < 0)
                    continue;
                const MDscEl &src = source[k];
                if (src.type == d[i].type && src.length == d[i].length)
                    plan.push_back({i, k, Pair::Same, nullptr});
                else if ((type_is_text(src.type) && d[i].type == KDT_SHORT_TYPE) ||
                         (src.type == KDT_SHORT_TYPE && type_is_text(d[i].type)) ||
                         (src.type == KDT_DATE_TYPE && d[i].type == KDT_STR_TYPE))
                    plan.push_back({i, k, Pair::Coded, std::make_shared<Memo>(false)});
                else
                    plan.push_back({i, k, Pair::Converted, std::make_shared<Memo>()});
            }
            found = plans_.emplace(layout, std::move(plan)).first;
        }
        for (Pair &p : found->second) {
            Rc rc = RC_OK;
            const MDscEl &from = source[p.source];
            if (p.kind == Pair::Same) {
                MDscEl &to = d[p.dest];
                if (from.value && to.value && to.type != KDT_VARCHAR_TYPE) {
                    // As MDscSetValueN copies it (a text up to its terminator,
                    // cut to the column at a character's start), the blanks
                    // that end a text left off as the loop below leaves them.
                    if (type_is_text(to.type)) {
                        const char *text = static_cast<const char *>(from.value);
                        int n = utf8_fit(text, to.length);
                        while (n > 0 && text[n - 1] == ' ')
                            --n;
                        std::memmove(to.value, text, static_cast<size_t>(n));
                        static_cast<char *>(to.value)[n] = '\0';
                    } else {
                        std::memmove(to.value, from.value, static_cast<size_t>(mdsc_value_capacity(to)));
                    }
                    continue;
                }
                rc = MDscSetValueN(d, p.dest, 0, from.value);
                if (rc != RC_OK)
                    give_up();
                continue;
            }
            // A value converted before is copied as the conversion left it.
            std::string_view key;
            if (from.value) {
                key = value_key(from.value, from.type, mdsc_value_capacity(from));
                if (const std::string *known = p.memo->find(key)) {
                    std::memcpy(d[p.dest].value, known->data(), known->size());
                    continue;
                }
            }
            if (p.kind == Pair::Converted) {
                rc = MDscSetValueTypeN(d, p.dest, from.type, 0, from.value);
            } else {
                // One field each way: the conversion writes into the record's
                // own place.
                MDscEl dest[2] = {d[p.dest], MDscEl{}}, src[2] = {from, MDscEl{}};
                dest[0].flags &= MDSC_PRECISION_MASK;
                src[0].flags &= MDSC_PRECISION_MASK;
                rc = MDscCopyValuesUdtpToStr(dest, src, 0, owner.c_str(), cls);
                if (dest[0].value != d[p.dest].value)
                    give_up();
            }
            if (rc != RC_OK)
                give_up(); // reported (a type value missing); the item road reports it in its place
            if (from.value)
                p.memo->keep(key, static_cast<const char *>(d[p.dest].value),
                             static_cast<size_t>(mdsc_value_capacity(d[p.dest])));
        }
        // Texts travel without the blanks that fill their columns.
        for (const short i : texts_)
            if (d[i].value) {
                char *v = static_cast<char *>(d[i].value);
                size_t n = std::strlen(v);
                while (n > 0 && v[n - 1] == ' ')
                    v[--n] = '\0';
            }
    }
    const char *table() const { return table_.c_str(); }
    // Every value empty: the values block as MDscSetEmptyAll left it once
    // (the values live in the block alone, and keep() checks that they stay).
    void clear()
    {
        if (empty_.empty()) {
            MDscSetEmptyAll(rec_.get());
            check_layout();
            empty_.assign(base_, base_ + size_);
            return;
        }
        std::memcpy(base_, empty_.data(), size_);
    }

    // Completes the record as the store does and keeps it; its position.
    size_t keep()
    {
        MDscEl *d = rec_.get();
        check_layout();
        if (counter_ >= 0) {
            const int16_t zero = 0;
            if (!set_value(counter_, KDT_SHORT_TYPE, &zero,
                           std::string_view(reinterpret_cast<const char *>(&zero), sizeof zero)))
                give_up();
        }
        // Only the fields with a default, a mandatory value or a key's
        // characters to check: the others are kept as they are.
        for (const short i : checked_) {
            const size_t k = static_cast<size_t>(i);
            if (store::el_empty(d, i) && defaults_[k])
                std::memcpy(d[i].value, defaults_[k]->data(), defaults_[k]->size());
            if (store::el_empty(d, i)) {
                if (mandatory_[k])
                    give_up(); // the store reports the empty field
            } else if (key_text_[k] && std::strpbrk(static_cast<const char *>(d[i].value), kSpecialKeyChars)) {
                give_up(); // the store checks the character against its list
            }
        }
        check_layout();
        if (!authorised(d))
            give_up();
        if (count_kept_ % kBlockRows == 0)
            blocks_.emplace_back(new char[kBlockRows * size_]);
        std::memcpy(blocks_.back().get() + (count_kept_ % kBlockRows) * size_, base_, size_);
        return count_kept_++;
    }

    size_t size() const { return count_kept_; }

    // Row n back into the record with its identity, which it keeps.
    [[nodiscard]] bool load(size_t n, int32_t zz_id, int16_t db_id)
    {
        char *row = row_at(n);
        std::memcpy(base_, row, size_);
        MDscEl *d = rec_.get();
        if (MDscSetValueTypeN(d, zz_id_, KDT_OBJECT_ID_TYPE, 0, &zz_id) != RC_OK ||
            MDscSetValueTypeN(d, db_zz_id_, KDT_DB_ID_TYPE, 0, &db_id) != RC_OK)
            return false;
        check_layout();
        std::memcpy(row, base_, size_);
        return true;
    }
    const char *row(size_t n) const { return blocks_[n / kBlockRows].get() + (n % kBlockRows) * size_; }
    // The identity into row n in its place, as load() sets it: an identity
    // of the record's own types (neither one empty) is its bytes.
    [[nodiscard]] bool stamp(size_t n, int32_t zz_id, int16_t db_id)
    {
        const MDscEl *d = rec_.get();
        if (d[zz_id_].type != KDT_OBJECT_ID_TYPE || d[zz_id_].length != 4 || d[db_zz_id_].type != KDT_DB_ID_TYPE ||
            d[db_zz_id_].length != 2 || IfEmpty(KDT_OBJECT_ID_TYPE, &zz_id) || IfEmpty(KDT_DB_ID_TYPE, &db_id))
            return load(n, zz_id, db_id);
        char *row = row_at(n);
        std::memcpy(row + (static_cast<const char *>(d[zz_id_].value) - base_), &zz_id, sizeof zz_id);
        std::memcpy(row + (static_cast<const char *>(d[db_zz_id_].value) - base_), &db_id, sizeof db_id);
        return true;
    }
    const char *base() const { return base_; }
    const std::vector<std::string> &columns() const { return columns_; }
    short count() const { return count_; }

private:
    // The store's check of a new row's authorisation. The check of the object
    // store itself asks the class's rule of action 1 and weighs the row only
    // against a rule with aliases or a condition: without either, every row
    // passes as the first did.
    bool authorised(const MDscEl *d)
    {
        if (!store_auth_check)
            return true;
        if (auth_ == Auth::Every)
            return true;
        if (store_auth_check(table_.c_str(), 1, 1, d, 0) != RC_OK)
            return false;
        if (auth_ == Auth::Unknown) {
            auth_ = Auth::Each;
            if (store_auth_check == ECOM_AUTH_ObjChk) {
                std::string aliases, condition;
                if (!Chk_Auth_Req())
                    auth_ = Auth::Every;
                else if (ACT_AUTH_GetAccess(1, cbom::rtrim(table_).c_str(), aliases, condition) == RC_OK &&
                         blank(aliases) && blank(condition))
                    auth_ = Auth::Every;
            }
        }
        return true;
    }
    static bool blank(const std::string &s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

    // The values must stay in the record's own block.
    void check_layout() const
    {
        const MDscEl *d = rec_.get();
        for (short i = 0; i < count_; ++i) {
            const char *v = static_cast<const char *>(d[i].value);
            if (v < base_ || v + mdsc_value_capacity(d[i]) > base_ + size_)
                give_up();
        }
    }

    std::string table_;
    Row rec_;
    char *base_ = nullptr;
    short count_ = 0;
    size_t size_ = 0;
    short zz_id_ = -1, db_zz_id_ = -1, counter_ = -1;
    std::vector<std::string> columns_;
    std::vector<std::optional<std::vector<char>>> defaults_;
    std::vector<char> mandatory_, key_text_;
    std::vector<short> checked_, texts_; // fields keep() looks at; fields of text types
    std::vector<char> empty_;            // the values block with every value empty
    // The rows kept, in blocks of kBlockRows (a block never moves).
    static constexpr size_t kBlockRows = 128;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t count_kept_ = 0;
    char *row_at(size_t n) { return blocks_[n / kBlockRows].get() + (n % kBlockRows) * size_; }
    struct Pair {
        short dest, source;
        enum Kind : char { Same, Converted, Coded } kind;
        std::shared_ptr<Memo> memo; // the conversions of the pair (a type code each way: never given up)
    };
    std::map<const Array *, std::vector<Pair>> plans_;
    std::vector<std::pair<const char *, short>> fields_;
    std::vector<Memo> text_memo_, value_memo_; // per field: texts set, values of one other type set
    std::vector<short> memo_type_;             // per field: the type of value_memo_'s values
    enum class Auth : char { Unknown, Each, Every } auth_ = Auth::Unknown;
};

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
