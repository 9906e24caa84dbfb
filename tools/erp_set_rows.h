// tools/erp_set_rows.h - the rows one interface table gets in an extract run at
// once, built as the object store would insert them (defaults, checks,
// ZZ_COUNTER 0), and the memo of the conversions into their fields.
#pragma once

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
#include "db/fsql_arraysel.h"
#include "db/fsql_copy.h"
#include "db/fsql_cursor.h"
#include "db/fsql_ddl.h"
#include "db/fsql_lists.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/schema_catalog.h"
#include "db/session.h"
#include "db/store_util.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_auth.h"
#include "platform/esql/esql.h"
#include "tools/erp_extract_run.h"
#include "tools/erp_set_read.h"

namespace erp::at_once {

using cbom::number_bind;
using cbom::text_bind;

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
inline std::string_view value_key(const void *value, short type, int capacity)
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

} // namespace erp::at_once
