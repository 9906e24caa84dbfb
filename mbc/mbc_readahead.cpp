// mbc/mbc_readahead.cpp - the collection's reads for a block of parents at once (see mbc_readahead.h).
#include "mbc/mbc_readahead.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/strutil.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_runstate.h"
#include "platform/esql/esql.h"

namespace {

// Parents read ahead by one select, and the most characters its condition
// takes (a parent beyond it is read alone): the statement's text stays well
// inside what the SQL layer takes and its conditions few.
constexpr std::size_t kBlock = 100;
constexpr std::size_t kMaxCondition = 16000;

// The logical objects' key rows come from the class that references them
// with reference type 4 (as MBC_GetRealObjectClass reads them).
constexpr short kKeysRefType = 4;

// The element's value when it may stand in a select's text as it is bound:
// a text of letters, digits and a few signs, neither empty nor starting or
// ending with a blank.
bool plain_value(const MDscEl &e, std::string &value)
{
    if (!type_is_text(e.type) || e.value == nullptr)
        return false;
    const char *v = static_cast<const char *>(e.value);
    const std::size_t n = std::strlen(v);
    if (n == 0 || v[0] == ' ' || v[n - 1] == ' ')
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = v[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::strchr(" _-.+/:#,@", c) != nullptr;
        if (!ok)
            return false;
    }
    value.assign(v, n);
    return true;
}

// The identifier's values as one text, with its class, and its condition
// (false when a value is not plain).
bool ident_key(const std::string &cls, const MDscEl *ident, std::string &key, std::string &term)
{
    key = cls;
    std::string t;
    for (short i = 0; ident != nullptr && ident[i].name != nullptr; ++i) {
        std::string v;
        if (!esql_valid_identifier(ident[i].name) || !plain_value(ident[i], v))
            return false;
        key += '\x1f';
        key += v;
        t += std::string(i ? " AND " : "") + cls + "." + ident[i].name + "='" + v + "'";
    }
    term = "(" + t + ")";
    return key.size() > cls.size();
}

// The key a returned row answers: its values of the identifier's names.
std::string row_key(const std::string &cls, const MDscEl *ident, const MDscEl *row)
{
    std::string key = cls;
    for (short i = 0; ident[i].name != nullptr; ++i) {
        key += '\x1f';
        key += mbc::text(row, ident[i].name);
    }
    return key;
}

// The rows of cls that meet the condition (" WHERE ..."), whole as a select
// by equal values reads them.
[[nodiscard]] Rc select_where(const std::string &cls, const std::string &condition, mbc::Rows &out, short end_mode)
{
    out.clear();
    MDscOwner layout;
    void *block = nullptr;
    if (MDscCreateDBObj(layout.out(), 0, 0, &block, 1, cls.c_str()) != RC_OK)
        return RC_FAILED;
    co::ArrayHold found;
    const Rc rc = ETRN_SelectFromClassWithCond(cls.c_str(), nullptr, layout.d, OPEN_FLEXIBLE, &found.a, nullptr, 0, 25,
                                               0, nullptr, 0, nullptr, condition.c_str(), end_mode);
    if (rc != RC_OK)
        return rc;
    if (!found.a || found.a->row_count == 0)
        return RC_OK;
    return mbc::rows_of(found.a, out);
}

// The key rows of the block's logical objects that the run does not keep
// yet, by one select, into the run's cache; only for a key of one plain
// value. Nothing is kept when a returned row answers none of the keys.
[[nodiscard]] Rc read_key_rows(const std::string &logical_class, const std::vector<const MDscEl *> &logicals)
{
    RoleRef keys_role, role;
    if (MBC_GetRefrClassByRefType(logical_class.c_str(), kKeysRefType, keys_role) != RC_OK ||
        MBC_GetReferenceTo(keys_role.cls.c_str(), "MBC_OBJECTS", role) != RC_OK)
        return RC_OK; // the parent's own steps fail there
    const std::string cls = str_rtrimmed(role.cls.c_str());
    if (!esql_valid_identifier(cls))
        return RC_OK;
    MbcRunState &st = mbc_state();
    std::map<std::string, std::string> wanted; // value -> the cache's name
    std::string name, list;
    for (const MDscEl *logical : logicals) {
        MDscOwner key;
        std::string v;
        if (MBC_RoleKey(role, logical, key) != RC_OK || key.d[0].name == nullptr || key.d[1].name != nullptr ||
            !esql_valid_identifier(key.d[0].name) || !plain_value(key.d[0], v))
            continue;
        if (name.empty())
            name = key.d[0].name;
        else if (name != key.d[0].name)
            continue;
        const std::string id = MBC_KeyRowsId(cls.c_str(), key.d);
        if (st.key_rows.count(id) != 0 || wanted.count(v) != 0 || list.size() + v.size() + 3 > kMaxCondition)
            continue;
        wanted.emplace(v, id);
        list += (list.empty() ? "'" : ",'") + v + "'";
    }
    if (wanted.size() < 2)
        return RC_OK; // a parent alone reads its own
    mbc::Rows rows;
    const Rc rc = select_where(cls, " WHERE " + cls + "." + name + " IN (" + list + ")", rows, 2);
    if (rc != RC_OK)
        return RC_FAILED;
    std::map<std::string, mbc::Rows> by_id;
    for (const auto &[value, id] : wanted)
        by_id[id];
    for (mbc::Row &r : rows) {
        const auto it = wanted.find(mbc::text(r.get(), name.c_str()));
        if (it == wanted.end())
            return RC_OK;
        by_id[it->second].push_back(std::move(r));
    }
    for (auto &[id, found] : by_id)
        st.key_rows.emplace(id, std::move(found));
    return RC_OK;
}

// The real objects of the block's rows of one class, by one select; the
// rows whose identifiers went into it are marked. Nothing is marked when a
// returned row answers none of the identifiers.
[[nodiscard]] Rc read_reals(MbcReadAhead &ahead, std::size_t first, short end_mode)
{
    const std::string cls = str_rtrimmed(ahead.rows.at(first).real_class.c_str());
    if (!esql_valid_identifier(cls))
        return RC_OK;
    std::map<std::string, std::vector<MbcAheadRow *>> wanted;
    std::string condition;
    const MDscEl *layout = nullptr;
    for (auto &[at, row] : ahead.rows) {
        std::string key, term;
        if (at < first || str_rtrimmed(row.real_class.c_str()) != cls || !ident_key(cls, row.ident.d, key, term))
            continue;
        auto known = wanted.find(key);
        if (known == wanted.end()) {
            if (condition.size() + term.size() + 7 > kMaxCondition)
                continue;
            condition += (condition.empty() ? " WHERE " : " OR ") + term;
            known = wanted.emplace(key, std::vector<MbcAheadRow *>{}).first;
        }
        if (layout == nullptr)
            layout = row.ident.d;
        known->second.push_back(&row);
    }
    if (wanted.size() < 2)
        return RC_OK;
    mbc::Rows rows;
    const Rc rc = select_where(cls, condition, rows, end_mode);
    if (rc != RC_OK)
        return rc;
    std::map<std::string, mbc::Row> found;
    for (mbc::Row &r : rows) {
        const std::string key = row_key(cls, layout, r.get());
        if (wanted.count(key) == 0)
            return RC_OK;
        found.emplace(key, std::move(r)); // the first, as a select by the identifier gives it
    }
    for (auto &[key, same] : wanted) {
        const auto it = found.find(key);
        for (std::size_t k = 0; k < same.size(); ++k) {
            same[k]->batched = true;
            if (it == found.end())
                continue;
            same[k]->real = k + 1 < same.size() ? mbc::copy_of(it->second.get()) : std::move(it->second);
            if (!same[k]->real)
                return RC_FAILED;
        }
    }
    return RC_OK;
}

} // namespace

Rc MBC_ReadAhead(const mbc::Rows &affected, std::size_t first, const MbcLogicalOf &logical_of, short end_mode,
                 MbcReadAhead &ahead)
{
    ahead.rows.clear();
    ahead.end = first + 1;
    // The first row's logical object, as the collection makes it; the rest
    // of the block follows once it is made (its steps depend on the classes
    // only).
    MbcAheadRow head;
    if (logical_of(affected[first].get(), head.logical_class, head.logical) != RC_OK)
        return RC_FAILED;
    const std::size_t end = std::min(affected.size(), first + kBlock);
    std::map<std::size_t, MbcAheadRow> block;
    std::vector<const MDscEl *> logicals{head.logical.d};
    for (std::size_t j = first + 1; j < end; ++j) {
        MbcAheadRow r;
        if (logical_of(affected[j].get(), r.logical_class, r.logical) != RC_OK || r.logical_class != head.logical_class)
            break;
        logicals.push_back(r.logical.d);
        block.emplace(j, std::move(r));
    }
    if (read_key_rows(head.logical_class, logicals) != RC_OK)
        return RC_FAILED;
    // The first row's identifier, by its own steps; the others only where
    // their real class is its.
    Rc rc = MBC_RealObjectIdent(head.logical_class.c_str(), head.logical.d, kKeysRefType, head.real_class, head.ident);
    if (rc != RC_OK)
        return rc;
    const std::string real_class = head.real_class;
    ahead.rows.emplace(first, std::move(head));
    for (auto &[j, r] : block) {
        if (mbc::text(r.logical.d, "OBJECT_CLASS") != real_class ||
            MBC_RealObjectIdent(r.logical_class.c_str(), r.logical.d, kKeysRefType, r.real_class, r.ident) != RC_OK)
            break;
        ahead.end = j + 1;
        ahead.rows.emplace(j, std::move(r));
    }
    return read_reals(ahead, first, end_mode);
}

Rc MBC_AheadReal(MbcAheadRow &row, mbc::Row &real, short end_mode)
{
    real.reset();
    if (row.batched) {
        real = std::move(row.real);
        return real ? RC_OK : RC_NOT_FOUND;
    }
    mbc::Rows found;
    const Rc rc = mbc::select_rows(row.real_class.c_str(), row.ident.d, found, end_mode);
    if (rc != RC_OK)
        return rc;
    real = std::move(found.front());
    return RC_OK;
}
