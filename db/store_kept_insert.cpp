// db/store_kept_insert.cpp - inserts of rows of one shape (see
// store_kept_insert.h).
//
// The statement text of an insert depends only on the table and the
// element names, and its input area only on their types, lengths and
// precisions: both are made once per shape and the area is refilled with
// each row's values, converted as FSQL_CreateSQLDAByMDsc converts them. An
// area in use (an insert run from inside another of the same shape) is never
// refilled; such an insert makes its own. The kept shapes are bounded and
// emptied when full, never while one is in use.
#include "db/store_kept_insert.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/noncopyable.h"
#include "db/fsql_cursor.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/row_shape.h"
#include "db/stmtbuild.h"

namespace store {

namespace {

struct KeptInsert : NonCopyable {
    std::string table;
    RowShape shape;
    std::string text;
    FsqlStatementRef statement; // the text's prepared statement
    FsqlKeptInput input;
    std::vector<const void *> values; // the row's values, one per column
    // The shape of the rows last found to be of this one's (run_kept_insert
    // with a shape), held so that no other takes its place.
    std::shared_ptr<const void> known_shape;
    bool busy = false;

    KeptInsert() = default;
    ~KeptInsert() { fsql_free_kept_input(&input); }
};

constexpr std::size_t kMaxKept = 256;

// The shapes used last are compared element by element before the key of
// the map is made.
constexpr std::size_t kRecent = 8;

struct Kept {
    std::unordered_map<std::string, std::unique_ptr<KeptInsert>> by_shape;
    std::vector<KeptInsert *> recent; // most recent first, all in by_shape
    int busy = 0;
};

Kept &kept()
{
    static Kept k;
    return k;
}

std::string shape_of(const char *table, const MDscEl *row)
{
    std::string key = table;
    for (short i = 0; row[i].name; ++i) {
        key += '\x1e';
        key += row[i].name;
        const uint32_t precision = row[i].flags & MDSC_PRECISION_MASK;
        const char bytes[] = {static_cast<char>(row[i].type), static_cast<char>(row[i].length & 0xFF),
                              static_cast<char>((row[i].length >> 8) & 0xFF),
                              static_cast<char>(precision >> MDSC_PRECISION_SHIFT)};
        key.append(bytes, sizeof bytes);
    }
    return key;
}

bool same_shape(const KeptInsert &k, const char *table, const MDscEl *row)
{
    // The kept table name came from a C string: no NUL inside.
    return std::strcmp(k.table.c_str(), table) == 0 && k.shape.matches(row);
}

// Moves the recent entry at i to the front.
KeptInsert *take_recent(Kept &all, std::size_t i)
{
    KeptInsert *k = all.recent[i];
    if (i > 0) {
        all.recent.erase(all.recent.begin() + static_cast<std::ptrdiff_t>(i));
        all.recent.insert(all.recent.begin(), k);
    }
    return k;
}

KeptInsert *find_kept(Kept &all, const char *table, const MDscEl *row, const std::shared_ptr<const void> &shape)
{
    if (shape)
        for (std::size_t i = 0; i < all.recent.size(); ++i)
            if (all.recent[i]->known_shape == shape && std::strcmp(all.recent[i]->table.c_str(), table) == 0)
                return take_recent(all, i);
    for (std::size_t i = 0; i < all.recent.size(); ++i)
        if (same_shape(*all.recent[i], table, row)) {
            KeptInsert *k = take_recent(all, i);
            if (shape)
                k->known_shape = shape;
            return k;
        }
    auto it = all.by_shape.find(shape_of(table, row));
    if (it == all.by_shape.end())
        return nullptr;
    KeptInsert *k = it->second.get();
    if (shape)
        k->known_shape = shape;
    if (all.recent.size() == kRecent)
        all.recent.pop_back();
    all.recent.insert(all.recent.begin(), k);
    return k;
}

// One run of a kept insert, marked in use meanwhile.
[[nodiscard]] Rc run(KeptInsert &k)
{
    k.busy = true;
    ++kept().busy;
    const Rc rc = NoSelectTransaction(k.text.c_str(), k.input.sqlda, 1, TRANS_END_CALLER, &k.statement);
    --kept().busy;
    k.busy = false;
    return rc;
}

[[nodiscard]] Rc run_unkept(const char *table, const MDscEl *row)
{
    std::string text;
    SqldaOwner in;
    const Rc rc = sql_create(SQL_KIND_INSERT, table, &text, &in.s, row, nullptr, nullptr, 0);
    return rc != RC_OK ? rc : NoSelectTransaction(text.c_str(), in.s, 1, TRANS_END_CALLER);
}

} // namespace

Rc run_kept_insert(const char *table, const MDscEl *row)
{
    return run_kept_insert(table, row, nullptr);
}

Rc run_kept_insert(const char *table, const MDscEl *row, const std::shared_ptr<const void> &shape)
{
    if (table == nullptr || row == nullptr || row[0].name == nullptr)
        return run_unkept(table, row);
    Kept &all = kept();
    if (KeptInsert *found = find_kept(all, table, row, shape)) {
        KeptInsert &k = *found;
        if (k.busy)
            return run_unkept(table, row);
        // The row has as many elements as the area has columns (same shape).
        const std::size_t n = k.shape.elements.size();
        k.values.resize(n);
        const void **values = k.values.data();
        for (std::size_t i = 0; i < n; ++i)
            values[i] = row[i].value;
        const Rc rc = fsql_refill_input(&k.input, k.values.data());
        if (rc != RC_OK)
            return rc;
        return run(k);
    }
    // The first of its shape: the text as sql_create builds it (names
    // checked), the area filled with this row's values.
    auto k = std::make_unique<KeptInsert>();
    k->table = table;
    k->shape = RowShape::of(row);
    k->known_shape = shape;
    SqldaOwner unused;
    Rc rc = sql_create(SQL_KIND_INSERT, table, &k->text, &unused.s, row, nullptr, nullptr, 0);
    if (rc == RC_OK)
        rc = fsql_keep_input(row, &k->input);
    if (rc != RC_OK)
        return rc;
    if (all.by_shape.size() >= kMaxKept) {
        if (all.busy > 0)
            return run(*k);
        all.recent.clear();
        all.by_shape.clear();
    }
    KeptInsert &stored = *all.by_shape.emplace(shape_of(table, row), std::move(k)).first->second;
    return run(stored);
}

} // namespace store
