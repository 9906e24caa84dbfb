// mbc/mbc_util.h - small helpers the mass change shares: owned rows, typed
// values of descriptors, selects by equal values and the storage calls with
// the run's end mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "mbc/mbc_names.h"
#include "vault/cocommon.h"

struct Array;
struct ClassRefRec;

namespace mbc {

struct RowFree {
    void operator()(MDscEl *d) const { MDscFree(d, 1); }
};
// One owned descriptor that moves.
using Row = std::unique_ptr<MDscEl, RowFree>;
using Rows = std::vector<Row>;

using co::get_short;
using co::has;
using co::set_short;
using co::set_text;
using co::text;

double dbl(const MDscEl *d, const char *name, double def = 0);
int32_t lng(const MDscEl *d, const char *name, int32_t def = 0);
Rc set_dbl(MDscEl *d, const char *name, double value);
Rc set_lng(MDscEl *d, const char *name, int32_t value);

// Appends a typed element holding the value.
Rc add_text(MDscOwner &d, const char *name, const std::string &value, short length = 0);
[[nodiscard]] Rc add_short(MDscOwner &d, const char *name, short value);
// A 4-byte whole number (a Long unless type names another such type).
[[nodiscard]] Rc add_long(MDscOwner &d, const char *name, int32_t value, DataType type = DataType::Long);
[[nodiscard]] Rc add_double(MDscOwner &d, const char *name, double value);
// Appends the source's element of that name (type, length and value).
Rc add_from(MDscOwner &d, const MDscEl *source, const char *name, const char *as = nullptr);

// A copy of a descriptor (names, types and values).
Row copy_of(const MDscEl *d);
// Every row of an Array as owned copies.
[[nodiscard]] Rc rows_of(Array *a, Rows &out);
// Rows of cls whose attributes equal key (every attribute of the class);
// 1, 5 none, else the failure.
Rc select_rows(const char *cls, const MDscEl *key, Rows &out, short end_mode);
// The number of rows of cls whose attributes equal key; -1 on failure.
int32_t count_rows(const char *cls, const MDscEl *key);
// Whether the class has the attribute.
bool class_has(const char *cls, const char *attr);
// The catalogue's references to cls (its ClassRefRec rows), owned: 1, 5
// none, else the failure.
[[nodiscard]] Rc referencing_rows(const char *cls, std::unique_ptr<ClassRefRec[]> &rows, int16_t &count);
// A descriptor of the named attributes of cls, with the class's types and
// the values of source (by name; absent ones empty).
[[nodiscard]] Rc attrs_of(const char *cls, const std::vector<std::string> &names, const MDscEl *source, MDscOwner &out);

// Storage with checks as they stand.
[[nodiscard]] Rc insert_row(const char *cls, MDscEl *record, short end_mode, short report_duplicates = 1);
[[nodiscard]] Rc update_row(const char *cls, const MDscEl *key, MDscEl *values, short end_mode, short ref_mode = 0);
// The same for a row read whole in this transaction with nothing written to
// it since: the store's checks start from it (ETRN_UpdateReadObjIn).
[[nodiscard]] Rc update_read_row(const char *cls, const MDscEl *key, const MDscEl *read, MDscEl *values,
                                 short end_mode, short ref_mode = 0);
[[nodiscard]] Rc delete_row(const char *cls, const MDscEl *key, short end_mode);

} // namespace mbc

namespace mbc {
// The names, types and lengths of a layout, with empty values.
[[nodiscard]] Rc layout_of(const MDscEl *layout, MDscOwner &out);
// A descriptor whose values lie in one block it owns, its values put back
// as a new one starts (the block zero-filled, every value then empty), so
// that a row can be made again in it; false, nothing changed, for any other.
[[nodiscard]] bool reset_values(MDscEl *d);
// The values of from copied into d in one step, when both are rows of one
// layout whose values lie in one block each (of size bytes, as
// MDscValuesLayout gives it for from), at the same places, none owned
// apart: d then holds what from holds, to the byte; false, nothing changed,
// for any other.
[[nodiscard]] bool copy_block(MDscEl *d, const MDscEl *from, int32_t size);
// Copies of the elements (names, types, lengths, values) appended to d in one
// step: the descriptor adding them one by one would give.
[[nodiscard]] Rc add_copies(MDscOwner &d, const std::vector<MDscEl> &elements);
// d1's elements followed by those of d2 it lacks (values copied); either may be null.
Rc union_of_into(const MDscEl *d1, const MDscEl *d2, MDscOwner &out);
// A copy of a stored row (names, types, values) without its ZZ_ID and
// DB_ZZ_ID, to be stored again as a new row.
[[nodiscard]] Rc copy_without_id(const MDscEl *row, MDscOwner &out);
} // namespace mbc
