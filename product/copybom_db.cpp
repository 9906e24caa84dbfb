// product/copybom_db.cpp - row helpers of the BOM copy and the tree check.
#include "product/copybom_db.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>
#include <type_traits>
#include <unordered_map>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/mdsc_builder.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/settings.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_lists.h"
#include "db/fsql_trans.h"
#include "db/fsql_sqlda.h"
#include "db/objins.h"
#include "db/schema_catalog.h"
#include "platform/esql/esql.h"
#include "product/tree_util.h"

namespace cbom {

namespace {

// The room a bound text gets: its bytes and terminator, at least 301 bytes,
// as the layer may fit it to the column.
size_t text_room(const std::string &text)
{
    return std::max<size_t>(text.size() + 1, 301);
}

} // namespace

Bind text_bind(const char *table, const char *column, const std::string &value)
{
    Bind b;
    b.table = table;
    b.column = column;
    b.text = value;
    return b;
}

Bind number_bind(const char *table, const char *column, int32_t value)
{
    Bind b;
    b.table = table;
    b.column = column;
    b.number = value;
    b.is_text = false;
    return b;
}

BoundValues::BoundValues(const std::vector<Bind> &binds) : numbers_(binds.size()), markers_(binds.size() + 1)
{
    std::memset(static_cast<void *>(markers_.data()), 0, markers_.size() * sizeof(QueryDescrEl));
    texts_.reserve(binds.size());
    for (size_t i = 0; i < binds.size(); ++i) {
        sql_list_name(markers_[i], binds[i].table.c_str(), binds[i].column.c_str());
        if (binds[i].is_text) {
            texts_.emplace_back(text_room(binds[i].text), '\0');
            std::memcpy(texts_.back().data(), binds[i].text.data(), binds[i].text.size());
            markers_[i].value = texts_.back().data();
        } else {
            numbers_[i] = binds[i].number;
            markers_[i].value = &numbers_[i];
        }
    }
}

BoundValues::BoundValues(const char *table, const char *column, const std::vector<std::string> &keys, size_t from,
                         size_t count)
    : markers_(count + 1)
{
    std::memset(static_cast<void *>(markers_.data()), 0, markers_.size() * sizeof(QueryDescrEl));
    if (keys.empty())
        return;
    const auto key = [&keys, from](size_t i) -> const std::string & {
        return keys[std::min(from + i, keys.size() - 1)];
    };
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += text_room(key(i));
    keys_block_.assign(bytes, '\0');
    char *at = keys_block_.data();
    for (size_t i = 0; i < count; ++i) {
        const std::string &k = key(i);
        std::memcpy(at, k.data(), k.size());
        sql_list_name(markers_[i], table, column);
        markers_[i].value = at;
        at += text_room(k);
    }
}

namespace {

void free_array(Array *a)
{
    if (a) {
        ArrayMDscToBase(a);
        ArrayFree(a, 1);
    }
}

struct ArrayHold {
    Array *a = nullptr;
    ~ArrayHold() { free_array(a); }
};

// Hands each row of the array in order to take (the array's descriptor bound
// to it), each found from the one before it rather than by a walk from the
// first. take's failure ends the walk.
template <class Take> Rc each_row(Array *a, Take take)
{
    ArrayRow at = nullptr;
    for (int32_t r = 0; r < a->row_count; ++r) {
        at = ArrayGetNextRow(a, at);
        if (!at || ArraySetCurrentFast(a, r, at) != RC_OK || ArrayMDscToCurRow(a) != RC_OK)
            return RC_FAILED;
        const Rc rc = take(ArrayGetMDsc(a));
        ArrayMDscToBase(a);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

[[nodiscard]] Rc run_select(const std::string &text, BoundValues &values, int32_t max_rows, ArrayHold &out)
{
    return ArraySelect(text.c_str(), values.markers(), OPEN_FLEXIBLE, &out.a, max_rows, 64, 0, nullptr, 0);
}

[[nodiscard]] Rc run_select(const std::string &text, const std::vector<Bind> &binds, int32_t max_rows, ArrayHold &out)
{
    BoundValues values(binds);
    return run_select(text, values, max_rows, out);
}

} // namespace

Row copy_row(const MDscEl *source)
{
    MDscEl *d = nullptr;
    if (MDscCreateMDsc(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, source) != RC_OK)
        return Row();
    // The copy has the source's layout, element for element.
    if (MDscCopyValuesByOrder(d, source, 0) != RC_OK) {
        MDscFree(d, 1);
        return Row();
    }
    return Row(d);
}

namespace {

// The positions of the named elements the source has.
std::vector<short> positions_of(const MDscEl *source, std::initializer_list<const char *> names)
{
    std::vector<short> at;
    for (const char *n : names) {
        short i = -1;
        MDscFindValue(source, n, &i);
        if (i >= 0)
            at.push_back(i);
    }
    return at;
}

bool dropped(const std::vector<short> &gone, short i)
{
    return std::find(gone.begin(), gone.end(), i) != gone.end();
}

// The layout of the source without the elements at gone, values empty.
Row layout_without(const MDscEl *source, const std::vector<short> &gone)
{
    MDscEl *d = nullptr;
    const Rc rc = gone.empty() ? MDscCreateMDsc(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, source)
                               : MDscCreateMDscExclude(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, source,
                                                       gone.data(), static_cast<short>(gone.size()));
    return rc == RC_OK ? Row(d) : Row();
}

// The values of the source's elements kept (not at gone), in their order,
// into the row laid out from them.
Rc copy_kept_values(MDscEl *row, const MDscEl *source, const std::vector<short> &gone)
{
    if (gone.empty())
        return MDscCopyValuesByOrder(row, source, 0);
    std::vector<MDscEl> kept;
    for (short i = 0; source && source[i].name; ++i)
        if (!dropped(gone, i))
            kept.push_back(source[i]);
    kept.push_back(MDscEl{});
    return MDscCopyValuesByOrder(row, kept.data(), 0);
}

} // namespace

Row copy_row_without(const MDscEl *source, std::initializer_list<const char *> names)
{
    const std::vector<short> gone = positions_of(source, names);
    if (gone.empty())
        return copy_row(source);
    Row row = layout_without(source, gone);
    if (!row || copy_kept_values(row.get(), source, gone) != RC_OK)
        return Row();
    return row;
}

namespace {

// What new_object_row sets in the new row.
bool fill_new_object(MDscEl *row, const char *key_name, const std::string &key, const std::string &revision,
                     const MDscEl *params)
{
    DescrBuilder fill(row);
    fill.set_text(key_name, key).set_text("REVISION", revision).set_text("AUTHOR", text(params, "AUTHOR"));
    fill.set_long("STATUS", 0).set_long("CREATE_DATE", DATE_Current());
    fill.set_long("DATE_EFF_FROM", number(params, "TRG_EFFEC_FROM")).set_long("DATE_EFF_THRU", KDT_DATE_FOREVER);
    return fill.ok();
}

// The same in a row of the mold, each element at its place in the mold's
// layout (an element the row lacks is passed over, as a set by name does).
bool fill_new_object(RowMold &mold, MDscEl *row, const char *key_name, const std::string &key,
                     const std::string &revision, const NewObjectValues &values)
{
    DescrBuilder fill(row);
    const RowMold::ObjectPlaces &at = mold.object_places(key_name);
    const auto set_text = [&fill](short n, const std::string &value) {
        if (n >= 0)
            fill.set_type_n(n, KDT_STR_TYPE, 0, value.c_str());
    };
    const auto set_long = [&fill](short n, int32_t value) {
        if (n >= 0)
            fill.set_type_n(n, KDT_LONG_TYPE, 0, &value);
    };
    set_text(at.key, key);
    set_text(at.revision, revision);
    set_text(at.author, values.author);
    set_long(at.status, 0);
    set_long(at.created, DATE_Current());
    set_long(at.from, values.from);
    set_long(at.thru, KDT_DATE_FOREVER);
    return fill.ok();
}

} // namespace

Row new_object_row(const MDscEl *source, const char *key_name, const std::string &key, const std::string &revision,
                   const MDscEl *params, bool drop_eo)
{
    Row row = drop_eo ? copy_row_without(source, {"DATE_APPROVAL", "PREV_REVISION", "EO_ID"})
                      : copy_row_without(source, {"DATE_APPROVAL", "PREV_REVISION"});
    if (!row || !fill_new_object(row.get(), key_name, key, revision, params))
        return Row();
    return row;
}

MDscEl *new_object_row(RowMold &mold, const MDscEl *source, const char *key_name, const std::string &key,
                       const std::string &revision, const MDscEl *params, bool drop_eo)
{
    return new_object_row(mold, source, key_name, key, revision, new_object_values(params), drop_eo);
}

NewObjectValues new_object_values(const MDscEl *params)
{
    return NewObjectValues{text(params, "AUTHOR"), number(params, "TRG_EFFEC_FROM")};
}

MDscEl *new_object_row(RowMold &mold, const MDscEl *source, const char *key_name, const std::string &key,
                       const std::string &revision, const NewObjectValues &values, bool drop_eo, SourceNames names)
{
    const auto fill = [&mold, source, names](std::initializer_list<const char *> drop) {
        return names == SourceNames::held ? mold.fill_held(source, drop) : mold.fill(source, drop);
    };
    MDscEl *row = drop_eo ? fill({"DATE_APPROVAL", "PREV_REVISION", "EO_ID"}) : fill({"DATE_APPROVAL", "PREV_REVISION"});
    return row && fill_new_object(mold, row, key_name, key, revision, values) ? row : nullptr;
}

namespace {

// Element n of the row (its value at v, cap bytes of the row's block) given
// the value a new row's element gets from value (none: left empty): the
// bytes cleared, the type's empty value, then the value set as MDscSetValueN
// sets it. A number or date is its cap bytes, and a String or SQL text its
// part that fits, done here; a VARCHAR and a value inside the block go
// through MDscSetValueN.
bool set_like_new(MDscEl *row, short n, char *v, int cap, const void *value)
{
    const MDscEl &el = row[n];
    const char *from = static_cast<const char *>(value);
    const auto size = static_cast<std::size_t>(cap);
    const bool apart = from && (from + cap <= v || from >= v + cap);
    if (apart && !type_is_text(el.type)) {
        std::memcpy(v, from, size);
        return true;
    }
    std::memset(v, 0, size);
    if (apart && el.type != KDT_VARCHAR_TYPE) {
        const int fit = utf8_fit(from, el.length);
        std::memcpy(v, from, static_cast<std::size_t>(fit));
        return true;
    }
    ValueSetEmpty(el.type, v);
    return !value || MDscSetValueN(row, n, 0, value) == RC_OK;
}

} // namespace

bool RowMold::last_gone_fits(const MDscEl *source, std::initializer_list<const char *> names) const
{
    const ProcSettings *st = settings_get();
    if (!gone_known_ || !row_ || names.size() != gone_asked_.size() || st->complex_names_exact != names_exact_ ||
        st->complex_names_loose != names_loose_)
        return false;
    size_t k = 0;
    for (const char *n : names)
        if (!n || gone_asked_[k++] != n)
            return false;
    short count = 0;
    while (source[count].name)
        ++count;
    for (size_t i = 0; i < gone_.size(); ++i)
        if (gone_[i] >= count || gone_names_[i] != source[gone_[i]].name)
            return false;
    return true;
}

void RowMold::note_gone(const MDscEl *source, std::initializer_list<const char *> names,
                        const std::vector<short> &gone)
{
    gone_known_ = false;
    gone_asked_.clear();
    gone_names_.clear();
    for (const char *n : names) {
        if (!n)
            return;
        gone_asked_.emplace_back(n);
    }
    for (short g : gone)
        gone_names_.emplace_back(source[g].name);
    gone_ = gone;
    const ProcSettings *st = settings_get();
    names_exact_ = st->complex_names_exact;
    names_loose_ = st->complex_names_loose;
    gone_known_ = true;
}

MDscEl *RowMold::fill(const MDscEl *source, std::initializer_list<const char *> names)
{
    return fill_from(source, names, false);
}

MDscEl *RowMold::fill_held(const MDscEl *source, std::initializer_list<const char *> names)
{
    return fill_from(source, names, true);
}

void RowMold::forget_held()
{
    held_names_.clear();
    held_gone_.clear();
}

bool RowMold::held_names_fit(const MDscEl *source) const
{
    if (held_names_.empty())
        return false;
    const std::size_t n = held_names_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (source[i].name != held_names_[i])
            return false;
    return source[n].name == nullptr;
}

MDscEl *RowMold::filled(const MDscEl *source, bool held, bool names_known, const std::vector<short> &gone)
{
    // What the next held fill may rely on: this source's names and dropped
    // positions, when it is held (kept as they are when they were the held
    // source's already).
    if (!held) {
        forget_held();
    } else if (!names_known) {
        held_names_.clear();
        for (short i = 0; source[i].name; ++i)
            held_names_.push_back(source[i].name);
        held_gone_ = gone;
    }
    return row_.get();
}

MDscEl *RowMold::fill_from(const MDscEl *source, std::initializer_list<const char *> names, bool held)
{
    if (!source) {
        forget_held();
        return nullptr;
    }
    // A held source of the held source's names, with its dropped elements
    // where that one had them, needs no name compared.
    const bool same_names = held && held_names_fit(source);
    // A source of the last one's names has its dropped elements where that
    // one had them: the refill, which compares every kept name (unless they
    // are known), tells.
    if (last_gone_fits(source, names)) {
        const bool known = same_names && gone_ == held_gone_;
        if (refill(source, gone_, known))
            return filled(source, held, known, gone_);
    }
    const std::vector<short> gone = positions_of(source, names);
    const bool known = same_names && gone == held_gone_;
    if (refill(source, gone, known)) {
        note_gone(source, names, gone);
        return filled(source, held, known, gone);
    }
    // A new layout: made as copy_row_without makes it, its values block noted.
    forget_held();
    block_ = nullptr;
    bytes_ = 0;
    places_.clear();
    object_known_ = false;
    gone_known_ = false;
    row_ = layout_without(source, gone);
    if (!row_)
        return nullptr;
    MDscEl *row = row_.get();
    if (row[0].name && (row[0].flags & MDSC_VALUES_BLOCK) && row[0].value) {
        block_ = static_cast<const char *>(row[0].value);
        bytes_ = static_cast<std::size_t>(MDscValuesLayout(row, nullptr, nullptr));
    }
    if (copy_kept_values(row, source, gone) != RC_OK) {
        row_.reset();
        block_ = nullptr;
        return nullptr;
    }
    note_gone(source, names, gone);
    return filled(source, held, false, gone);
}

short RowMold::place(const char *name)
{
    for (const auto &[known, at] : places_)
        if (known == name)
            return at;
    short at = -1;
    if (row_)
        MDscFindValue(row_.get(), name, &at);
    places_.emplace_back(name, at);
    return at;
}

const RowMold::ObjectPlaces &RowMold::object_places(const char *key_name)
{
    if (!object_known_ || object_key_ != key_name) {
        object_ = ObjectPlaces{place(key_name),      place("REVISION"),      place("AUTHOR"),       place("STATUS"),
                               place("CREATE_DATE"), place("DATE_EFF_FROM"), place("DATE_EFF_THRU")};
        object_key_ = key_name;
        object_known_ = true;
    }
    return object_;
}

void RowMold::set_text(DescrBuilder &fill, const char *name, const std::string &value)
{
    if (const short at = place(name); at >= 0)
        fill.set_type_n(at, KDT_STR_TYPE, 0, value.c_str());
}

void RowMold::set_long(DescrBuilder &fill, const char *name, int32_t value)
{
    if (const short at = place(name); at >= 0)
        fill.set_type_n(at, KDT_LONG_TYPE, 0, &value);
}

bool RowMold::refill(const MDscEl *source, const std::vector<short> &gone, bool names_known)
{
    MDscEl *row = row_.get();
    if (!row || !block_)
        return false;
    // Element for element the source's kept ones, each value in the block
    // (else the caller lays the row out again, whatever this left in it),
    // given the value a new row's element gets: cleared to empty, then the
    // source's copied (an element without a value stays empty).
    short t = 0;
    for (short s = 0; source[s].name; ++s) {
        if (!gone.empty() && dropped(gone, s))
            continue;
        MDscEl &el = row[t];
        const MDscEl &from = source[s];
        if (!el.name || el.type != from.type || el.length != from.length ||
            (el.flags & MDSC_PRECISION_MASK) != (from.flags & MDSC_PRECISION_MASK) ||
            (!names_known && std::strcmp(el.name, from.name) != 0))
            return false;
        char *v = static_cast<char *>(el.value);
        const int cap = mdsc_value_capacity(el);
        if (!v || (el.flags & MDSC_VALUE_OWNED) || v < block_ || v + cap > block_ + bytes_)
            return false;
        if (!set_like_new(row, t, v, cap, from.value))
            return false;
        ++t;
    }
    return row[t].name == nullptr;
}

KeptRows::~KeptRows()
{
    clear();
}

void KeptRows::clear()
{
    for (Array *a : arrays_)
        free_array(a);
    arrays_.clear();
    blocks_.clear();
}

MDscEl *KeptRows::block(size_t elements)
{
    blocks_.push_back(std::make_unique<MDscEl[]>(elements));
    return blocks_.back().get();
}

namespace {

// Each row's own copy.
Rc copies_of(Array *a, std::vector<Row> &rows)
{
    return each_row(a, [&rows](const MDscEl *bound) {
        Row row = copy_row(bound);
        if (!row)
            return RC_FAILED;
        rows.push_back(std::move(row));
        return RC_OK;
    });
}

// Each row's view: a descriptor whose names and values are the array's (it
// owns neither). Each element is the bound one's name, type, length,
// precision and value, and no ownership bit, as MDscCreateMDsc makes a
// descriptor of borrowed names and shared values, without looking up and
// checking the layout again for every row: the array's descriptor is laid
// out once for the select. The views of one array lie in one block that
// keep holds with the array.
Rc views_of(Array *a, KeptRows &keep, std::vector<const MDscEl *> &rows)
{
    const size_t count = static_cast<size_t>(std::max<int32_t>(a->row_count, 0));
    if (count == 0)
        return RC_OK;
    const short n = MDscCount(ArrayGetMDsc(a));
    MDscEl *block = keep.block((static_cast<size_t>(n) + 1) * count);
    rows.reserve(rows.size() + count);
    size_t r = 0;
    return each_row(a, [&](const MDscEl *bound) {
        if (r >= count || MDscCount(bound) != n)
            return RC_FAILED;
        MDscEl *d = block + r++ * (static_cast<size_t>(n) + 1);
        for (short i = 0; i < n; ++i) {
            d[i].name = bound[i].name;
            d[i].type = bound[i].type;
            d[i].length = bound[i].length;
            d[i].flags = bound[i].flags & MDSC_PRECISION_MASK;
            d[i].value = bound[i].value;
        }
        rows.push_back(d);
        return RC_OK;
    });
}

// The rows of a select: copies (Out Row), or views (Out const MDscEl *)
// whose array keep holds.
template <class Out> Rc select_into(const std::string &text, BoundValues &values, KeptRows *keep, std::vector<Out> &rows)
{
    rows.clear();
    ArrayHold h;
    Rc rc = run_select(text, values, 0, h);
    if (rc != RC_OK)
        return rc;
    if constexpr (std::is_same_v<Out, Row>) {
        rc = copies_of(h.a, rows);
    } else {
        keep->hold(h.a);
        Array *const a = h.a;
        h.a = nullptr;
        rc = views_of(a, *keep, rows);
    }
    if (rc != RC_OK)
        return rows.clear(), RC_FAILED;
    return rows.empty() ? RC_NOT_FOUND : RC_OK;
}

template <class Out>
Rc select_for_keys(const std::string &head, const std::string &tail, const char *table, const char *column,
                   const std::vector<std::string> &keys, KeptRows *keep, std::vector<Out> &rows, size_t chunk);

} // namespace

Rc select_rows(const std::string &text, const std::vector<Bind> &binds, std::vector<Row> &rows)
{
    BoundValues values(binds);
    return select_into<Row>(text, values, nullptr, rows);
}

Rc select_rows_for_keys(const std::string &head, const std::string &tail, const char *table, const char *column,
                        const std::vector<std::string> &keys, std::vector<Row> &rows, size_t chunk)
{
    return select_for_keys<Row>(head, tail, table, column, keys, nullptr, rows, chunk);
}

Rc select_views_for_keys(const std::string &head, const std::string &tail, const char *table, const char *column,
                         const std::vector<std::string> &keys, KeptRows &keep, std::vector<const MDscEl *> &rows)
{
    return select_for_keys<const MDscEl *>(head, tail, table, column, keys, &keep, rows, kKeysChunk);
}

namespace {

// Whether the schema makes the column fixed text (CHAR), whose values
// compare ignoring trailing blanks as the array's elements do.
bool fixed_text_column(const char *table, const char *column)
{
    if (const SchemaTable *t = SCHEMA_FindTable(table))
        for (const SchemaColumn &c : t->columns)
            if (strcasecmp(c.name, column) == 0)
                return c.type == SchemaType::Char;
    return false;
}

// The keys as one PostgreSQL array text of the column's fixed text type,
// each as a value bound to the column would reach the server: cut at its
// end (a terminator included) and fitted to the column's width. None when
// the column is not fixed text or the text would not fit a value.
std::optional<Bind> keys_as_array(const char *table, const char *column, const std::vector<std::string> &keys,
                                  size_t from, size_t width)
{
    short type = 0, length = 0;
    if (get_db_attribute_type(table, column, &type, &length) != RC_OK || type != KDT_STR_TYPE || length <= 0 ||
        !fixed_text_column(table, column))
        return std::nullopt;
    std::string text = "{";
    for (size_t i = 0; i < width; ++i) {
        const char *key = keys[std::min(from + i, keys.size() - 1)].c_str();
        const int n = utf8_fit(key, length);
        text += i ? ",\"" : "\"";
        for (int c = 0; c < n; ++c) {
            if (key[c] == '"' || key[c] == '\\')
                text += '\\';
            text += key[c];
        }
        text += '"';
    }
    text += '}';
    // A constant text value of its own length: nothing padded, nothing cut.
    constexpr size_t kLongestConstant = 32766;
    if (text.size() > kLongestConstant)
        return std::nullopt;
    return text_bind(FSQL_CONST_NAME, ("C" + std::to_string(text.size())).c_str(), text);
}

// The head of a key-list select without its closing "IN " (empty when it
// does not end so).
std::string head_before_in(const std::string &head)
{
    if (head.size() < 3)
        return "";
    const std::string end = head.substr(head.size() - 3);
    if (std::toupper(static_cast<unsigned char>(end[0])) != 'I' ||
        std::toupper(static_cast<unsigned char>(end[1])) != 'N' || end[2] != ' ')
        return "";
    return head.substr(0, head.size() - 3);
}

template <class Out>
Rc select_for_keys(const std::string &head, const std::string &tail, const char *table, const char *column,
                   const std::vector<std::string> &keys, KeptRows *keep, std::vector<Out> &rows, size_t chunk)
{
    rows.clear();
    if (keys.empty())
        return RC_NOT_FOUND;
    const size_t width = std::min(std::max<size_t>(chunk, 1), keys.size());
    std::string text = head + "(";
    for (size_t i = 0; i < width; ++i)
        text += (i ? ", &" : "&") + std::to_string(i + 1);
    text += ")" + tail;
    // On PostgreSQL a chunk's keys go as one array value, which the server
    // reads in a sub-select of its own: it then plans the statement without
    // looking at the keys, so it soon runs every chunk by the plan it keeps.
    // (A list of markers, or the array itself, is planned afresh at every
    // run, key by key against the column's statistics: the plan for the
    // values given always looks cheaper than one for any values.) The
    // chunks, their keys and so their rows are the same.
    const std::string before_in = std::strcmp(esql_engine_name(), "pg") == 0 ? head_before_in(head) : "";
    const std::string array_text =
        before_in.empty() ? "" : before_in + "= ANY(CAST((SELECT CAST(&1 AS bpchar ARRAY)) AS bpchar ARRAY))" + tail;
    for (size_t at = 0; at < keys.size(); at += width) {
        std::optional<Bind> array = array_text.empty() ? std::nullopt : keys_as_array(table, column, keys, at, width);
        const bool as_array = array.has_value();
        // The chunk's keys bound as text_bind(table, column, key) binds them.
        BoundValues values = as_array ? BoundValues({std::move(*array)}) : BoundValues(table, column, keys, at, width);
        std::vector<Out> chunk;
        const Rc rc = select_into(as_array ? array_text : text, values, keep, chunk);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        for (Out &r : chunk)
            rows.push_back(std::move(r));
    }
    return rows.empty() ? RC_NOT_FOUND : RC_OK;
}

} // namespace

Rc select_row(const std::string &text, const std::vector<Bind> &binds, Row &row)
{
    ArrayHold h;
    const Rc rc = run_select(text, binds, 1, h);
    if (rc != RC_OK)
        return rc;
    if (h.a->row_count < 1)
        return RC_NOT_FOUND;
    if (ArrayMDscToRow(h.a, 0) != RC_OK)
        return RC_FAILED;
    row = copy_row(ArrayGetMDsc(h.a));
    ArrayMDscToBase(h.a);
    return row ? RC_OK : RC_FAILED;
}

Rc select_count(const std::string &text, const std::vector<Bind> &binds, int32_t &count)
{
    count = 0;
    Row row;
    const Rc rc = select_row(text, binds, row);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    count = number(row.get(), row.get()[0].name);
    return RC_OK;
}

namespace {
const MDscEl *find(const MDscEl *row, const char *name)
{
    const short idx = place_of(row, name);
    return idx < 0 ? nullptr : &row[idx];
}
} // namespace

std::string text_of(const MDscEl &el)
{
    if (!el.value)
        return std::string();
    if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) {
        // As rtrim of the text, made once from the text's own bytes.
        const char *t = static_cast<const char *>(el.value);
        size_t n = std::strlen(t);
        while (n > 0 && t[n - 1] == ' ')
            --n;
        return std::string(t, n);
    }
    return rtrim(tree_value_text(el));
}

int32_t number_of(const MDscEl &el)
{
    if (!el.value)
        return 0;
    if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) // counts come back as text on some engines
        return static_cast<int32_t>(std::strtol(static_cast<const char *>(el.value), nullptr, 10));
    int32_t v = 0;
    short st = 0;
    if (FBAS_Conv_Value(el.value, el.type, el.length, 0, &v, KDT_LONG_TYPE, 4, &st) != RC_OK || st == -1)
        return 0;
    return v;
}

int32_t number_at_place(const MDscEl *row, short n)
{
    return n < 0 ? 0 : number_of(row[n]);
}

std::string text_at(const MDscEl *row, short n)
{
    return row && n < MDscCount(row) ? text_of(row[n]) : std::string();
}
int32_t number_at(const MDscEl *row, short n)
{
    return row && n < MDscCount(row) ? number_of(row[n]) : 0;
}

bool has(const MDscEl *row, const char *name)
{
    return row && find(row, name) != nullptr;
}

std::string text(const MDscEl *row, const char *name)
{
    const MDscEl *el = row ? find(row, name) : nullptr;
    return el ? text_of(*el) : std::string();
}

int32_t number(const MDscEl *row, const char *name)
{
    const MDscEl *el = row ? find(row, name) : nullptr;
    return el ? number_of(*el) : 0;
}

bool empty_value(const MDscEl *row, const char *name)
{
    return empty_at(row, place_of(row, name));
}

short place_of(const MDscEl *row, const char *name)
{
    short idx = -1;
    MDscFindValue(row, name, &idx);
    return idx;
}

short ColumnPlace::in(const MDscEl *row)
{
    if (last_ && row) {
        bool same = true;
        if (at_ >= 0) {
            for (short i = 0; same && i <= at_; ++i)
                same = row[i].name == last_[i].name;
        } else {
            for (short i = 0; same; ++i) {
                same = row[i].name == last_[i].name;
                if (!row[i].name)
                    break;
            }
        }
        if (same)
            return at_;
    }
    at_ = place_of(row, name_);
    last_ = row;
    return at_;
}

bool empty_at(const MDscEl *row, short n)
{
    if (n < 0 || !row[n].value)
        return true;
    return MDscIfEmptyEl(row, n) == 1;
}

Rc set_text(MDscEl *row, const char *name, const std::string &value)
{
    if (!has(row, name))
        return RC_NOT_FOUND;
    return MDscSetValueType(row, name, KDT_STR_TYPE, 0, value.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

Rc set_number(MDscEl *row, const char *name, int32_t value)
{
    if (!has(row, name))
        return RC_NOT_FOUND;
    return MDscSetValueType(row, name, KDT_LONG_TYPE, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
}

void drop(MDscEl *row, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (has(row, n))
            (void)MDscDeleteEl(row, &n, 1);
}

Rc add_text(Row &row, const char *name, short length, const std::string &value)
{
    if (has(row.get(), name))
        return RC_OK;
    MDscEl *d = row.release();
    std::string v = value.substr(0, static_cast<size_t>(length));
    const Rc rc = MDscAddEl(&d, 1, name, KDT_STR_TYPE, length, 0, v.c_str());
    row.reset(d);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc add_date(Row &row, const char *name, int32_t value)
{
    if (has(row.get(), name))
        return RC_OK;
    MDscEl *d = row.release();
    const Rc rc = MDscAddEl(&d, 1, name, KDT_DATE_TYPE, 4, 0, &value);
    row.reset(d);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc insert(const char *cls, MDscEl *row)
{
    drop(row, {"ZZ_ID", "DB_ZZ_ID", "ZZ_COUNTER", "ZZ_SYSTIME"});
    return ETRN_InsertObj(cls, row, 1, TRANS_END_NO_ROLLBACK, 0, 1, 1);
}

Rc insert_copied(const char *cls, MDscEl *row)
{
    return ETRN_InsertObj(cls, row, 1, TRANS_END_NO_ROLLBACK, 0, 1, 1);
}

size_t column_width(const char *table, const char *column)
{
    // The schema's tables are fixed for the program's life: each width is
    // looked up in them once (the copy asks for a few, for every item).
    static std::unordered_map<std::string, size_t> known;
    std::string name = std::string(table) + '\n' + column;
    if (const auto it = known.find(name); it != known.end())
        return it->second;
    size_t width = 0;
    if (const SchemaTable *t = SCHEMA_FindTable(table))
        for (const SchemaColumn &c : t->columns)
            if (std::strcmp(c.name, column) == 0) {
                width = static_cast<size_t>(c.length);
                break;
            }
    known.emplace(std::move(name), width);
    return width;
}

std::string rtrim(const std::string &s)
{
    size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0'))
        --n;
    return s.substr(0, n);
}

} // namespace cbom
