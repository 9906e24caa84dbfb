// workflow/wf_db.h - how workflow/ reaches the route tables: descriptors of
// named values typed by the class, writes through the object store inside the
// caller's transaction, and selects whose values are always bound.
//
// Writes use the end mode that leaves a success pending and a failure open
// (the caller rolls back), and run with the object authorisation checks off
// unless a caller has checked the right itself first.
//
// Results: 1, 5 (nothing matched, where said), 3 reported, other codes of the
// object store passed up.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc_owner.h"
#include "db/fsql_describe.h"
#include "workflow/route.h"

namespace wf {

// Text without trailing blanks ("" for null).
std::string trim(const char *s);
// The EO id trimmed, "" when absent.
std::string eo_text(const char *eo);

// One named value: a text or a whole number.
struct Field {
    const char *name;
    std::string text;
    int32_t number = 0;
    bool is_text = true;
    Field(const char *n, const std::string &t) : name(n), text(t) {}
    Field(const char *n, const char *t) : name(n), text(t != nullptr ? t : "") {}
    Field(const char *n, int32_t v) : name(n), number(v), is_text(false) {}
    // A status or state goes in as the number its column stores.
    Field(const char *n, EoStatus v) : Field(n, int32_t{to_stored(v)}) {}
    Field(const char *n, PacketState v) : Field(n, int32_t{to_stored(v)}) {}
    Field(const char *n, PacketStatus v) : Field(n, int32_t{to_stored(v)}) {}
};
using Fields = std::vector<Field>;

// EO_ID (EO form only) and ROUTE_ID, then more.
Fields route_key(const char *route, const char *eo, const Fields &more = {});
// A descriptor of the named attributes of cls, typed as the class has them
// and all empty.
[[nodiscard]] Rc empty_record(const char *cls, const std::vector<const char *> &names, MDscOwner &out);
// A descriptor of the named attributes of cls, typed as the class has them.
[[nodiscard]] Rc record(const char *cls, const Fields &fields, MDscOwner &out);

// ETRN_InsertObj; report 0 keeps a duplicate (4) silent.
[[nodiscard]] Rc insert(const char *cls, const Fields &fields, short report_duplicates = 1);
[[nodiscard]] Rc insert_record(const char *cls, MDscEl *record, short report_duplicates = 1);
// Every row of cls matching key gets values (ETRN_UpdateObj); 5 when none matched.
[[nodiscard]] Rc update(const char *cls, const Fields &key, const Fields &values);
// The same update of the one row the key identifies, which the caller has
// just read whole (stored): the update starts from it instead of reading
// it again (ETRN_UpdateReadObj; a row it cannot take is read again).
[[nodiscard]] Rc update_read(const char *cls, const Fields &key, const MDscEl *stored, const Fields &values);
// Every row of cls matching key is deleted (ETRN_DeleteGroup); 1 also when none matched.
[[nodiscard]] Rc remove(const char *cls, const Fields &key);
[[nodiscard]] Rc remove_where(const char *cls, const MDscEl *key);

// A value bound to marker &n, typed by the column of the table.
struct Bind {
    const char *table;
    const char *column;
    std::string text;
    int16_t number = 0;
    bool is_text = true;
    Bind(const char *t, const char *c, const std::string &v) : table(t), column(c), text(v) {}
    Bind(const char *t, const char *c, int16_t v) : table(t), column(c), number(v), is_text(false) {}
    Bind(const char *t, const char *c, EoStatus v) : Bind(t, c, int16_t{to_stored(v)}) {}
    Bind(const char *t, const char *c, PacketState v) : Bind(t, c, int16_t{to_stored(v)}) {}
    Bind(const char *t, const char *c, PacketStatus v) : Bind(t, c, int16_t{to_stored(v)}) {}
};
// The layout of a select of one column of one table ("SELECT C FROM T
// WHERE ..."), made from the table's description as the server's
// description of the select would make it, so that the select runs without
// a round trip of its own to describe it. False for any other select, and
// where the two could differ: a column missing from the table (the select
// then reports what the server says), a name longer than a table's
// description keeps, or names qualified by their table (the process switch
// complex_names_exact).
bool select_layout(const std::string &text, MDscOwner &layout);
// A whole select into a new Array laid out as the select describes it (the
// layout of select_layout where it gives one). 1
// rows, 5 none (out holds an empty Array), else the failure (out null).
Rc select(const std::string &text, const std::vector<Bind> &binds, ArrayOwner &out);
// *found: whether the select gives a row. 1, else the failure.
[[nodiscard]] Rc exists(const std::string &text, const std::vector<Bind> &binds, bool *found);
// The select that select and exists run for text and binds, for reading it
// ahead (FSQL_ReadAheadSelects): the same text, the values bound as they bind
// them and owned by it.
FsqlReadAheadSelect read_ahead_select(const std::string &text, const std::vector<Bind> &binds);

// The condition on the route (ROUTE_ID, and EO_ID for an order's copy) of
// a select on table, its values bound after those in binds; alias: the
// table's name in the select.
std::string route_where(const char *table, const char *route, const char *eo, std::vector<Bind> &binds,
                        const char *alias = nullptr);

// Whole rows of cls (every attribute with the identity pair) matching key,
// in the store's order. 1, 5 none (out then null), else the failure.
[[nodiscard]] Rc read_rows(const char *cls, const Fields &key, ArrayOwner &out);
[[nodiscard]] Rc read_rows_where(const char *cls, const MDscEl *key, ArrayOwner &out);
// The class select that read_rows (and read_first) runs for cls and key, for
// reading it ahead (FSQL_ReadAheadSelects); false when there is none to give.
[[nodiscard]] bool read_rows_ahead(const char *cls, const Fields &key, FsqlReadAheadSelect &out);
// The same for read_rows_where's select of cls and key.
[[nodiscard]] bool read_rows_where_ahead(const char *cls, const MDscEl *key, FsqlReadAheadSelect &out);
// A copy of the first such row. 1, 5 none, else the failure.
[[nodiscard]] Rc read_first(const char *cls, const Fields &key, MDscOwner &out);

// each(row) for every row of a read that may find none (read: the read's
// result, rows: what it read). A read that found nothing is done (1); a
// failed read, or the first row whose each gives other than 1, ends it with
// that result.
template <typename Each>
[[nodiscard]] Rc each_row(Rc read, const ArrayOwner &rows, Each each)
{
    if (read == RC_NOT_FOUND)
        return RC_OK;
    if (read != RC_OK)
        return read;
    for (int32_t r = 0; r < rows.a->row_count; ++r)
        if (const Rc rc = each(r); rc != RC_OK)
            return rc;
    return RC_OK;
}
// The texts of the select's first column appended to out (none is no
// failure). 1, else the failure.
[[nodiscard]] Rc select_texts(const std::string &text, const std::vector<Bind> &binds,
                              std::vector<std::string> &out);

// Cell helpers of an Array: a text trimmed, a whole number (any integer type).
std::string cell(Array *a, int32_t row, short field);
int32_t cell_number(Array *a, int32_t row, short field);
// The position of the named field in the Array's rows; -1 when absent.
[[nodiscard]] short field_index(Array *a, const char *name);
// A descriptor value as text or number ("" / def when absent).
std::string value_text(const MDscEl *d, const char *name);

} // namespace wf
