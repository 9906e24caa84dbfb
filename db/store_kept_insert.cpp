// db/store_kept_insert.cpp - inserts and updates of rows of one shape (see
// store_kept_insert.h).
//
// The statement text of an insert depends only on the table and the
// element names, and its input area only on their types, lengths and
// precisions: both are made once per shape and the area is refilled with
// each row's values, converted as FSQL_CreateSQLDAByMDsc converts them. An
// update's text and area depend the same way on the table, its record's
// elements and its condition's, and its values are the record's, then the
// condition's. An area in use (a statement run from inside another of the
// same shape) is never refilled; such a statement makes its own. The kept
// shapes are bounded and emptied when full, never while one is in use.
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

struct KeptStatement : NonCopyable {
    std::string table;
    RowShape shape;     // the inserted row, or the update's record
    RowShape condition; // the update's condition (none for an insert)
    std::string text;
    FsqlStatementRef statement; // the text's prepared statement
    FsqlKeptInput input;
    std::vector<const void *> values; // the statement's values, one per column
    // The shape of the rows last found to be of this one's (run_kept_insert
    // with a shape), held so that no other takes its place.
    std::shared_ptr<const void> known_shape;
    bool busy = false;

    KeptStatement() = default;
    ~KeptStatement() { fsql_free_kept_input(&input); }
};

constexpr std::size_t kMaxKept = 256;

// The shapes used last are compared element by element before the key of
// the map is made.
constexpr std::size_t kRecent = 8;

// The statements of one kind.
struct Kept {
    std::unordered_map<std::string, std::unique_ptr<KeptStatement>> by_shape;
    std::vector<KeptStatement *> recent; // most recent first, all in by_shape
    int busy = 0;
};

Kept &kept_inserts()
{
    static Kept k;
    return k;
}

Kept &kept_updates()
{
    static Kept k;
    return k;
}

void append_shape(std::string &key, const MDscEl *row)
{
    for (short i = 0; row != nullptr && row[i].name; ++i) {
        key += '\x1e';
        key += row[i].name;
        const uint32_t precision = row[i].flags & MDSC_PRECISION_MASK;
        const char bytes[] = {static_cast<char>(row[i].type), static_cast<char>(row[i].length & 0xFF),
                              static_cast<char>((row[i].length >> 8) & 0xFF),
                              static_cast<char>(precision >> MDSC_PRECISION_SHIFT)};
        key.append(bytes, sizeof bytes);
    }
}

std::string shape_of(const char *table, const MDscEl *row)
{
    std::string key = table;
    append_shape(key, row);
    return key;
}

std::string shape_of(const char *table, const MDscEl *record, const MDscEl *where)
{
    std::string key = shape_of(table, record);
    key += '\x1d';
    append_shape(key, where);
    return key;
}

bool same_shape(const KeptStatement &k, const char *table, const MDscEl *row)
{
    // The kept table name came from a C string: no NUL inside.
    return std::strcmp(k.table.c_str(), table) == 0 && k.shape.matches(row);
}

bool same_shape(const KeptStatement &k, const char *table, const MDscEl *record, const MDscEl *where)
{
    return same_shape(k, table, record) && k.condition.matches(where);
}

// Moves the recent entry at i to the front.
KeptStatement *take_recent(Kept &all, std::size_t i)
{
    KeptStatement *k = all.recent[i];
    if (i > 0) {
        all.recent.erase(all.recent.begin() + static_cast<std::ptrdiff_t>(i));
        all.recent.insert(all.recent.begin(), k);
    }
    return k;
}

// Puts an entry found in the map at the front of the recent ones.
KeptStatement *make_recent(Kept &all, KeptStatement *k)
{
    if (all.recent.size() == kRecent)
        all.recent.pop_back();
    all.recent.insert(all.recent.begin(), k);
    return k;
}

KeptStatement *find_insert(Kept &all, const char *table, const MDscEl *row, const std::shared_ptr<const void> &shape)
{
    if (shape)
        for (std::size_t i = 0; i < all.recent.size(); ++i)
            if (all.recent[i]->known_shape == shape && std::strcmp(all.recent[i]->table.c_str(), table) == 0)
                return take_recent(all, i);
    for (std::size_t i = 0; i < all.recent.size(); ++i)
        if (same_shape(*all.recent[i], table, row)) {
            KeptStatement *k = take_recent(all, i);
            if (shape)
                k->known_shape = shape;
            return k;
        }
    auto it = all.by_shape.find(shape_of(table, row));
    if (it == all.by_shape.end())
        return nullptr;
    KeptStatement *k = it->second.get();
    if (shape)
        k->known_shape = shape;
    return make_recent(all, k);
}

// The update kept for the shape; *clash set when the key of the shape names
// an entry of another shape (names holding the key's separators), which is
// then left alone.
KeptStatement *find_update(Kept &all, const char *table, const MDscEl *record, const MDscEl *where, bool *clash)
{
    *clash = false;
    for (std::size_t i = 0; i < all.recent.size(); ++i)
        if (same_shape(*all.recent[i], table, record, where))
            return take_recent(all, i);
    auto it = all.by_shape.find(shape_of(table, record, where));
    if (it == all.by_shape.end())
        return nullptr;
    KeptStatement *k = it->second.get();
    if (!same_shape(*k, table, record, where)) {
        *clash = true;
        return nullptr;
    }
    return make_recent(all, k);
}

// One run of a kept statement, marked in use meanwhile.
[[nodiscard]] Rc run(Kept &all, KeptStatement &k)
{
    k.busy = true;
    ++all.busy;
    const Rc rc = NoSelectTransaction(k.text.c_str(), k.input.sqlda, 1, TRANS_END_CALLER, &k.statement);
    --all.busy;
    k.busy = false;
    return rc;
}

// Refills the kept area with the values of the descriptors in turn (of the
// entry's shapes) and runs it.
[[nodiscard]] Rc refill_and_run(Kept &all, KeptStatement &k, const MDscEl *first, const MDscEl *second)
{
    const std::size_t n = k.shape.elements.size();
    const std::size_t m = k.condition.elements.size();
    k.values.resize(n + m);
    const void **values = k.values.data();
    for (std::size_t i = 0; i < n; ++i)
        values[i] = first[i].value;
    for (std::size_t i = 0; i < m; ++i)
        values[n + i] = second[i].value;
    const Rc rc = fsql_refill_input(&k.input, k.values.data());
    if (rc != RC_OK)
        return rc;
    return run(all, k);
}

[[nodiscard]] Rc run_unkept(short kind, const char *table, const MDscEl *where, const MDscEl *record)
{
    std::string text;
    SqldaOwner in;
    const Rc rc = sql_create(kind, table, &text, &in.s, where, record, nullptr, 0);
    return rc != RC_OK ? rc : NoSelectTransaction(text.c_str(), in.s, 1, TRANS_END_CALLER);
}

// Keeps a statement made for its first run under its key, and runs it.
[[nodiscard]] Rc keep_and_run(Kept &all, std::string key, std::unique_ptr<KeptStatement> k)
{
    if (all.by_shape.size() >= kMaxKept) {
        if (all.busy > 0)
            return run(all, *k);
        all.recent.clear();
        all.by_shape.clear();
    }
    KeptStatement &stored = *all.by_shape.emplace(std::move(key), std::move(k)).first->second;
    return run(all, stored);
}

} // namespace

Rc run_kept_insert(const char *table, const MDscEl *row)
{
    return run_kept_insert(table, row, nullptr);
}

Rc run_kept_insert(const char *table, const MDscEl *row, const std::shared_ptr<const void> &shape)
{
    if (table == nullptr || row == nullptr || row[0].name == nullptr)
        return run_unkept(SQL_KIND_INSERT, table, row, nullptr);
    Kept &all = kept_inserts();
    if (KeptStatement *found = find_insert(all, table, row, shape)) {
        if (found->busy)
            return run_unkept(SQL_KIND_INSERT, table, row, nullptr);
        // The row has as many elements as the area has columns (same shape).
        return refill_and_run(all, *found, row, nullptr);
    }
    // The first of its shape: the text as sql_create builds it (names
    // checked), the area filled with this row's values.
    auto k = std::make_unique<KeptStatement>();
    k->table = table;
    k->shape = RowShape::of(row);
    k->known_shape = shape;
    SqldaOwner unused;
    Rc rc = sql_create(SQL_KIND_INSERT, table, &k->text, &unused.s, row, nullptr, nullptr, 0);
    if (rc == RC_OK)
        rc = fsql_keep_input(row, &k->input);
    if (rc != RC_OK)
        return rc;
    return keep_and_run(all, shape_of(table, row), std::move(k));
}

Rc run_kept_update(const char *table, const MDscEl *where, const MDscEl *record)
{
    // Without a record the build refuses the statement, as it refuses it
    // every time.
    if (table == nullptr || record == nullptr || record[0].name == nullptr)
        return run_unkept(SQL_KIND_UPDATE, table, where, record);
    Kept &all = kept_updates();
    bool clash = false;
    if (KeptStatement *found = find_update(all, table, record, where, &clash)) {
        if (found->busy)
            return run_unkept(SQL_KIND_UPDATE, table, where, record);
        return refill_and_run(all, *found, record, where);
    }
    if (clash)
        return run_unkept(SQL_KIND_UPDATE, table, where, record);
    // The first of its shape: the text and the area as sql_create makes
    // them (names checked), the area filled with this call's values.
    auto k = std::make_unique<KeptStatement>();
    k->table = table;
    k->shape = RowShape::of(record);
    k->condition = RowShape::of(where);
    const Rc rc = sql_create_kept(SQL_KIND_UPDATE, table, &k->text, &k->input, where, record);
    if (rc != RC_OK)
        return rc;
    return keep_and_run(all, shape_of(table, record, where), std::move(k));
}

} // namespace store
