// product/copybom_db.h - row helpers of the BOM copy and the tree check:
// whole rows read by bound selects into descriptors of their own, values
// read and set by name, rows inserted through the object store.
//
// Invariants: every key, date and number a select filters on is a bound
// value (the marker's table and column give its type); a row a helper hands
// back owns its names and values, independent of the select that read it.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/sqllists.h"

class DescrBuilder;

struct Array;

namespace cbom {

struct RowFree {
    void operator()(MDscEl *d) const { MDscFree(d, 1); }
};
using Row = std::unique_ptr<MDscEl, RowFree>;

// One bound value: the column whose type it takes, and the value itself.
struct Bind {
    std::string table, column;
    std::string text;   // for text columns
    int32_t number = 0; // for number and date columns
    bool is_text = true;
};
Bind text_bind(const char *table, const char *column, const std::string &value);
Bind number_bind(const char *table, const char *column, int32_t value);

// The statement layer's value list of binds ("&1", "&2" ... in order),
// owning the values it points at; text values get room beyond their length,
// as the layer may fit them to the column.
class BoundValues {
public:
    explicit BoundValues(const std::vector<Bind> &binds);
    // The same as for text_bind(table, column, key) of each of count keys
    // from keys[from] on (past the last key, the last key again), without a
    // Bind of its own for every key.
    BoundValues(const char *table, const char *column, const std::vector<std::string> &keys, size_t from,
                size_t count);
    BoundValues(const BoundValues &) = delete;
    BoundValues &operator=(const BoundValues &) = delete;
    QueryDescrEl *markers() { return markers_.data(); }

private:
    std::vector<std::vector<char>> texts_;
    std::vector<char> keys_block_; // the keys' texts, each in room of its own
    std::vector<int32_t> numbers_;
    std::vector<QueryDescrEl> markers_;
};

// Rows of a select whose text names its values "&1", "&2" ... in the order
// of binds. 1 rows read, 5 none, else the select's code.
Rc select_rows(const std::string &text, const std::vector<Bind> &binds, std::vector<Row> &rows);
// The rows of a select for many keys of one column, a chunk of keys per
// select: head + "(&1, &2, ...)" + tail, the markers bound to the keys as
// values of table.column (a short last chunk repeats its last key, so that
// every chunk runs one and the same text). On PostgreSQL, for a head ending
// in "IN " and a fixed text column, a chunk's keys go instead as one array
// value, as the markers would bind them (cut to the column's width), which
// the server plans once for every chunk. Rows of all chunks, in the order
// of the chunks; chunk keys a select. 1 rows read, 5 none, else the
// select's code.
constexpr size_t kKeysChunk = 100;
Rc select_rows_for_keys(const std::string &head, const std::string &tail, const char *table, const char *column,
                        const std::vector<std::string> &keys, std::vector<Row> &rows, size_t chunk = kKeysChunk);
// Arrays of selected rows kept whole while views of their rows are in use,
// and the views themselves.
class KeptRows {
public:
    KeptRows() = default;
    ~KeptRows();
    KeptRows(const KeptRows &) = delete;
    KeptRows &operator=(const KeptRows &) = delete;
    void hold(Array *a) { arrays_.push_back(a); }
    // Room for views, elements zeroed, kept until clear().
    MDscEl *block(size_t elements);
    // Frees the arrays and the views of their rows.
    void clear();

private:
    std::vector<Array *> arrays_;
    std::vector<std::unique_ptr<MDscEl[]>> blocks_;
};
// The same as select_rows_for_keys with each row a view into the select's
// array: the row's names and values are the array's, so a view is only
// read. keep holds the arrays and the views, which last until it lets them
// go.
Rc select_views_for_keys(const std::string &head, const std::string &tail, const char *table, const char *column,
                         const std::vector<std::string> &keys, KeptRows &keep, std::vector<const MDscEl *> &rows);
// The first row only. 1, 5 none, else the select's code.
Rc select_row(const std::string &text, const std::vector<Bind> &binds, Row &row);
// The number of rows of a COUNT(*) select; 1 or the select's code.
[[nodiscard]] Rc select_count(const std::string &text, const std::vector<Bind> &binds, int32_t &count);

// An owned copy of a descriptor with its values.
Row copy_row(const MDscEl *source);
// The same without the named elements (names absent are passed over): the
// copy laid out once, not laid out again for each element dropped.
Row copy_row_without(const MDscEl *source, std::initializer_list<const char *> names);
// A new row of a class made from the source row (the copy's data model):
// the new key and revision, the author and effectivity of the run's
// parameters, status 0, created today; the approval and previous revision
// dropped, and the order too when drop_eo. None when a value cannot be set.
Row new_object_row(const MDscEl *source, const char *key_name, const std::string &key, const std::string &revision,
                   const MDscEl *params, bool drop_eo);

// A row laid out once and refilled for each source of the same layout: what
// copy_row_without(source, names) gives, without a new descriptor for every
// row (the copy makes a row per item, link and dataset from rows of a few
// layouts). The row is the mold's, valid until its next fill; null when it
// cannot be made.
class RowMold {
public:
    MDscEl *fill(const MDscEl *source, std::initializer_list<const char *> names = {});
    // fill of a source whose element names stay where they are, unchanged,
    // as long as the mold is not told to forget them (forget_held): the
    // views of rows kept for the run. A held source named by the very name
    // texts of the held source filled last (the same pointers, position for
    // position), with the same elements dropped, has that source's names, so
    // its refill does not compare them again; any other fill compares them.
    MDscEl *fill_held(const MDscEl *source, std::initializer_list<const char *> names = {});
    // The held sources may go: no later fill relies on their names.
    void forget_held();
    // The position of the named element in the mold's row (-1 when it has
    // none), looked up once per layout: a refill keeps the layout, element
    // for element, so the positions hold until the row is laid out again.
    short place(const char *name);
    // The named element of the mold's row set through fill from a text or a
    // long number; passed over when the row has none, as a set by name does.
    void set_text(DescrBuilder &fill, const char *name, const std::string &value);
    void set_long(DescrBuilder &fill, const char *name, int32_t value);
    // The places of the elements a new object sets (place of each), found
    // once for the row's layout and the key's name, not name by name for
    // every row.
    struct ObjectPlaces {
        short key, revision, author, status, created, from, thru;
    };
    const ObjectPlaces &object_places(const char *key_name);

private:
    // The mold's row given the source's values in place; false when its
    // layout is not the source's without the dropped elements, or a value
    // of it no longer lies in its values block. names_known: the source's
    // kept names are known to be the row's (the held source's), so only
    // the types, lengths and precisions are compared.
    bool refill(const MDscEl *source, const std::vector<short> &gone, bool names_known = false);
    MDscEl *fill_from(const MDscEl *source, std::initializer_list<const char *> names, bool held);
    // The row once filled from the source with the elements at gone
    // dropped; names_known: the refill relied on the held source's names.
    MDscEl *filled(const MDscEl *source, bool held, bool names_known, const std::vector<short> &gone);
    // Whether the source's names are those of the held source filled last,
    // the same pointers position for position.
    bool held_names_fit(const MDscEl *source) const;
    // The positions of the dropped names in the source, as positions_of finds
    // them: those of the last source when this one's names at them are the
    // same (a refill then confirms every other name, or knows them, so the
    // two sources' names are the same, element for element, and so are the
    // positions).
    // false when they must be looked up.
    bool last_gone_fits(const MDscEl *source, std::initializer_list<const char *> names) const;
    void note_gone(const MDscEl *source, std::initializer_list<const char *> names, const std::vector<short> &gone);
    Row row_;
    const char *block_ = nullptr; // the row's values block and its size
    std::size_t bytes_ = 0;
    std::vector<std::pair<std::string, short>> places_; // of the row's layout
    bool object_known_ = false; // object_ holds for the layout and object_key_
    std::string object_key_;
    ObjectPlaces object_{};
    // The dropped names of the last fill, the positions they had in its
    // source and the source's names there, and the name settings then.
    bool gone_known_ = false;
    std::vector<std::string> gone_asked_, gone_names_;
    std::vector<short> gone_;
    short names_exact_ = 0, names_loose_ = 0;
    // The held source filled last: its element names and dropped positions
    // (empty names: none, or the last fill was not of a held source).
    std::vector<const char *> held_names_;
    std::vector<short> held_gone_;
};
// new_object_row made in the mold.
MDscEl *new_object_row(RowMold &mold, const MDscEl *source, const char *key_name, const std::string &key,
                       const std::string &revision, const MDscEl *params, bool drop_eo);
// Whether a mold's source is held (RowMold::fill_held) or passing (fill).
enum class SourceNames { passing, held };
// What every new object takes from the run's parameters: the author (text
// of AUTHOR) and the start of effectivity (number of TRG_EFFEC_FROM), read
// once while the parameters stand unchanged instead of by name for each row.
struct NewObjectValues {
    std::string author;
    int32_t from = 0;
};
NewObjectValues new_object_values(const MDscEl *params);
// The same as new_object_row in the mold with the parameters the values
// were read from.
MDscEl *new_object_row(RowMold &mold, const MDscEl *source, const char *key_name, const std::string &key,
                       const std::string &revision, const NewObjectValues &values, bool drop_eo,
                       SourceNames names = SourceNames::passing);

bool has(const MDscEl *row, const char *name);
std::string text(const MDscEl *row, const char *name); // trailing blanks cut; "" when absent or empty
int32_t number(const MDscEl *row, const char *name);   // 0 when absent or empty
// The same by position (selects whose columns repeat a name).
std::string text_at(const MDscEl *row, short n);
int32_t number_at(const MDscEl *row, short n);
bool empty_value(const MDscEl *row, const char *name); // absent, null or empty
// The same by the element's position, as MDscFindValue gives it (-1 when
// the row has none): empty_at(row, place_of(row, name)) is
// empty_value(row, name), and for a place found, number_of(row[place]) and
// text_of(row[place]) are number(row, name) and text(row, name).
short place_of(const MDscEl *row, const char *name);
bool empty_at(const MDscEl *row, short n);
int32_t number_of(const MDscEl &el);
int32_t number_at_place(const MDscEl *row, short n); // number_of(row[n]); 0 when n < 0
std::string text_of(const MDscEl &el);
// place_of of one name in rows asked about one after another, each while
// the rows asked about before it are still alive and unchanged (a walk of
// rows held together, as the views of a select). A row whose names are
// those of the row asked about last, the very same texts in the same places
// up to that row's place of the name (all of them where it had none), has
// the name where that row had it, as MDscFindValue would find it; any other
// row is looked up.
class ColumnPlace {
public:
    explicit ColumnPlace(const char *name) : name_(name) {}
    const char *name() const { return name_; }
    short in(const MDscEl *row);
    std::string text(const MDscEl *row) // as cbom::text(row, name)
    {
        const short at = row ? in(row) : -1;
        return at < 0 ? std::string() : text_of(row[at]);
    }

private:
    const char *name_;
    const MDscEl *last_ = nullptr;
    short at_ = -1;
};
Rc set_text(MDscEl *row, const char *name, const std::string &value);
Rc set_number(MDscEl *row, const char *name, int32_t value);
// Drops elements that are present; names absent are passed over.
void drop(MDscEl *row, std::initializer_list<const char *> names);
// Adds a text or date element when the row lacks it (row may be replaced).
Rc add_text(Row &row, const char *name, short length, const std::string &value);
Rc add_date(Row &row, const char *name, int32_t value);

// Inserts a row of a class through the object store, leaving the caller's
// transaction open and unrolled on failure. The row's identity elements are
// dropped first so that the store gives new ones. 1, 4 duplicate, else the
// store's code.
[[nodiscard]] Rc insert(const char *cls, MDscEl *row);
// The same for a row copied from a stored one, without dropping its identity
// elements first: the store never takes ZZ_ID, DB_ZZ_ID and ZZ_COUNTER from
// the caller and makes ZZ_SYSTIME from REVISION and STATUS alone, so the new
// object is the same, without rebuilding the row four times.
[[nodiscard]] Rc insert_copied(const char *cls, MDscEl *row);

// The width of a text column of the schema (0 when unknown).
size_t column_width(const char *table, const char *column);

// Text helpers.
std::string rtrim(const std::string &s);

} // namespace cbom
