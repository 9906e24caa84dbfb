// mbc/mbc_util.cpp - helpers of the mass change (see mbc_util.h).
#include "mbc/mbc_util.h"

#include <cstring>

#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "meta/catalogue/catalogue.h"
#include "mbc/mbc_knownrefs.h"

namespace mbc {

namespace {

// From this many elements in all, the union looks names up in a table.
constexpr std::size_t kNameTableFrom = 16;

// Names compared byte for byte, by an open-addressed table of borrowed
// texts (at most half full). Made for no names, it is not used.
class NameTable {
public:
    explicit NameTable(std::size_t names)
    {
        if (names == 0)
            return;
        std::size_t size = 32;
        while (size < 2 * names)
            size *= 2;
        slots_.assign(size, nullptr);
    }
    bool used() const { return !slots_.empty(); }
    bool holds(const char *name) const
    {
        for (std::size_t at = hash(name) & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == nullptr)
                return false;
            if (std::strcmp(slots_[at], name) == 0)
                return true;
        }
    }
    // Adds a name not held yet.
    void add(const char *name)
    {
        std::size_t at = hash(name) & (slots_.size() - 1);
        while (slots_[at] != nullptr)
            at = (at + 1) & (slots_.size() - 1);
        slots_[at] = name;
    }

private:
    static std::size_t hash(const char *name)
    {
        std::size_t h = 14695981039346656037ull;
        for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c != 0; ++c)
            h = (h ^ *c) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    std::vector<const char *> slots_;
};

// A name MDscFindValue compares as it is: not empty and in normal form.
bool normal_name(const char *name)
{
    return name[0] != '\0' && mdsc_name_is_normal(name);
}

const MDscEl *element(const MDscEl *d, const char *name, short &idx)
{
    idx = -1;
    if (d == nullptr)
        return nullptr;
    const void *v = MDscFindValue(d, name, &idx);
    return (idx < 0 || v == nullptr) ? nullptr : &d[idx];
}

// The named value converted to type (a T of that size); def when it is
// missing or does not convert.
template <class T>
T converted(const MDscEl *d, const char *name, short type, T def)
{
    short idx = -1;
    const MDscEl *e = element(d, name, idx);
    if (e == nullptr)
        return def;
    T out = 0;
    short status = 0;
    if (FBAS_Conv_Value(e->value, e->type, e->length, 0, &out, type, sizeof out, &status) != RC_OK)
        return def;
    return out;
}

} // namespace

double dbl(const MDscEl *d, const char *name, double def)
{
    return converted<double>(d, name, KDT_DOUBLE_TYPE, def);
}

int32_t lng(const MDscEl *d, const char *name, int32_t def)
{
    return converted<int32_t>(d, name, KDT_LONG_TYPE, def);
}

Rc set_dbl(MDscEl *d, const char *name, double value)
{
    return MDscSetValueType(d, name, KDT_DOUBLE_TYPE, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
}

Rc set_lng(MDscEl *d, const char *name, int32_t value)
{
    return MDscSetValueType(d, name, KDT_LONG_TYPE, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
}

Rc add_text(MDscOwner &d, const char *name, const std::string &value, short length)
{
    const short len = length > 0 ? length : static_cast<short>(value.size() + 1);
    return MDscAddEl(d.out(), 1, name, KDT_STR_TYPE, len, 0, value.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

Rc add_short(MDscOwner &d, const char *name, short value)
{
    int16_t v = value;
    return MDscAddEl(d.out(), 1, name, KDT_SHORT_TYPE, 2, 0, &v) == RC_OK ? RC_OK : RC_FAILED;
}

Rc add_long(MDscOwner &d, const char *name, int32_t value, DataType type)
{
    return MDscAddEl(d.out(), 1, name, to_stored(type), 4, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
}

Rc add_double(MDscOwner &d, const char *name, double value)
{
    return MDscAddEl(d.out(), 1, name, KDT_DOUBLE_TYPE, 8, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
}

Rc add_from(MDscOwner &d, const MDscEl *source, const char *name, const char *as)
{
    short idx = -1;
    const MDscEl *e = element(source, name, idx);
    if (e == nullptr)
        return RC_FAILED;
    return MDscAddEl(d.out(), 1, as ? as : name, e->type, e->length, 0, e->value) == RC_OK ? RC_OK : RC_FAILED;
}

Row copy_of(const MDscEl *d)
{
    MDscOwner out;
    if (d == nullptr || MDscCreateMDsc(out.out(), 0, 1, nullptr, d) != RC_OK || MDscCopyValues(out.d, d, 0) != RC_OK)
        return nullptr;
    return Row(out.release());
}

Rc rows_of(Array *a, Rows &out)
{
    out.clear();
    // Rows by position through the row index: a walk from the first row for
    // each would grow with the square of the rows (a file Array has none).
    if (a != nullptr && a->row_count > 1 && a->row_file == 0 && ArrayIndexRows(a) != RC_OK)
        return RC_FAILED;
    for (int32_t i = 0; a != nullptr && i < a->row_count; ++i) {
        MDscOwner r;
        if (co::row_copy(a, i, r) != RC_OK)
            return RC_FAILED;
        out.emplace_back(r.release());
    }
    return RC_OK;
}

Rc select_rows(const char *cls, const MDscEl *key, Rows &out, short end_mode)
{
    out.clear();
    co::ArrayHold a;
    const Rc rc = co::select_equal(cls, key, nullptr, &a.a, end_mode);
    if (rc != RC_OK)
        return rc;
    return rows_of(a.a, out);
}

int32_t count_rows(const char *cls, const MDscEl *key)
{
    int32_t count = 0;
    return test_object(cls, 1, key, -1, &count, 2) == RC_OK ? count : -1;
}

bool class_has(const char *cls, const char *attr)
{
    ClassAttr *found = nullptr;
    return get_class(cls, nullptr) == RC_OK && get_attr_descriptor(cls, attr, &found, 0) == RC_OK && found != nullptr;
}

Rc attrs_of(const char *cls, const std::vector<std::string> &names, const MDscEl *source, MDscOwner &out)
{
    std::vector<const char *> list;
    for (const std::string &n : names)
        list.push_back(n.c_str());
    void *block = nullptr;
    out.reset();
    if (MDscCreateDBObj_Part(out.out(), 0, 1, &block, cls, static_cast<short>(list.size()), list.data()) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(out.d);
    if (source != nullptr && MDscCopyValues(out.d, source, 0) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

Rc insert_row(const char *cls, MDscEl *record, short end_mode, short report_duplicates)
{
    if (!known_refs::active())
        return ETRN_InsertObj(cls, record, 0, end_mode, report_duplicates, 1, 1);
    // References the call has seen to exist need no checks (mbc_knownrefs.h).
    const bool known = known_refs::answers(cls, record);
    const Rc rc = ETRN_InsertObj(cls, record, 0, end_mode, report_duplicates, known ? 0 : 1, 1);
    if (rc == RC_OK)
        known_refs::stored(cls, record, !known);
    else
        known_refs::forget_all();
    return rc;
}

Rc update_row(const char *cls, const MDscEl *key, MDscEl *values, short end_mode, short ref_mode)
{
    known_refs::forget_all(); // a changed reference may carry over to other classes
    return ETRN_UpdateObj(cls, 0, key, values, ref_mode, end_mode, 1);
}

Rc update_read_row(const char *cls, const MDscEl *key, const MDscEl *read, MDscEl *values, short end_mode,
                   short ref_mode)
{
    known_refs::forget_all();
    return ETRN_UpdateReadObjIn(cls, 0, key, read, values, ref_mode, end_mode, 1);
}

Rc referencing_rows(const char *cls, std::unique_ptr<ClassRefRec[]> &rows, int16_t &count)
{
    ClassRefRec *list = nullptr;
    count = 0;
    const Rc rc = referencing_classes(cls, &list, &count);
    rows.reset(list);
    return rc;
}

Rc delete_row(const char *cls, const MDscEl *key, short end_mode)
{
    known_refs::forget_all(); // a cascade reaches other classes too
    return ETRN_DeleteObj(cls, 0, key, DEL_REF_CASCADE_ALL, end_mode, 0);
}

} // namespace mbc

namespace mbc {

Rc add_copies(MDscOwner &d, const std::vector<MDscEl> &elements)
{
    std::size_t k = 0;
    if (d.d == nullptr && !elements.empty()) {
        const MDscEl &e = elements.front();
        if (MDscAddEl(d.out(), 1, e.name, e.type, e.length, 0, e.value) != RC_OK)
            return RC_FAILED;
        k = 1;
    }
    if (k >= elements.size())
        return RC_OK;
    std::vector<MDscEl> rest;
    rest.reserve(elements.size() - k + 1);
    for (; k < elements.size(); ++k) {
        MDscEl e = elements[k];
        e.flags = 0; // as an element added by name, type, length and value
        rest.push_back(e);
    }
    rest.push_back(MDscEl{});
    return MDscMerge(d.out(), 1, 0, rest.data()) == RC_OK ? RC_OK : RC_FAILED;
}

Rc union_of_into(const MDscEl *d1, const MDscEl *d2, MDscOwner &out)
{
    out.reset();
    // The elements taken so far (borrowed, with a terminator), so that a
    // name is tested the way the finished descriptor would answer. While
    // complex names are off, a name in its normal form is matched byte for
    // byte, as MDscFindValue does: those are compared here directly, through
    // a table of the taken names once the two hold many elements (whole
    // rows), so that each name is not compared with all taken before it.
    const ProcSettings *s = settings_get();
    const bool plain_names = s->complex_names_exact == 0 && s->complex_names_loose == 0;
    const std::size_t count = static_cast<std::size_t>(MDscCount(d1) + MDscCount(d2));
    NameTable table(plain_names && count >= kNameTableFrom ? count : 0);
    std::vector<MDscEl> taken(1, MDscEl{});
    taken.reserve(count + 1);
    for (const MDscEl *d : {d1, d2})
        for (short i = 0; d != nullptr && d[i].name != nullptr; ++i) {
            const char *name = d[i].name;
            bool known = false;
            if (plain_names && normal_name(name)) {
                if (table.used())
                    known = table.holds(name);
                else
                    for (std::size_t t = 0; !known && t + 1 < taken.size(); ++t)
                        known = taken[t].name[0] == name[0] && std::strcmp(taken[t].name, name) == 0;
            } else {
                short idx = -1;
                MDscFindValue(taken.data(), name, &idx);
                known = idx >= 0;
            }
            if (known)
                continue;
            taken.back() = d[i];
            taken.push_back(MDscEl{});
            if (table.used())
                table.add(name);
        }
    taken.pop_back();
    return add_copies(out, taken);
}

Rc copy_without_id(const MDscEl *row, MDscOwner &out)
{
    const char *drop[] = {"ZZ_ID", "DB_ZZ_ID"};
    if (union_of_into(row, nullptr, out) != RC_OK || MDscDeleteEl(out.d, drop, 2) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

} // namespace mbc

namespace mbc {

Rc layout_of(const MDscEl *layout, MDscOwner &out)
{
    out.reset();
    for (short i = 0; layout != nullptr && layout[i].name != nullptr; ++i)
        if (MDscAddEl(out.out(), 1, layout[i].name, layout[i].type, layout[i].length, 0, nullptr) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

bool reset_values(MDscEl *d)
{
    if (d == nullptr || d[0].name == nullptr || (d[0].flags & MDSC_VALUES_BLOCK) == 0 || d[0].value == nullptr)
        return false;
    char *block = static_cast<char *>(d[0].value);
    const int32_t size = MDscValuesLayout(d, nullptr, nullptr);
    // Every value where the block's layout puts it, none owned apart.
    for (short i = 0; d[i].name != nullptr; ++i) {
        const char *at = static_cast<const char *>(d[i].value);
        if (at == nullptr || (d[i].flags & MDSC_VALUE_OWNED) != 0 || at < block ||
            at + mdsc_value_capacity(d[i]) > block + size)
            return false;
    }
    std::memset(block, 0, static_cast<std::size_t>(size));
    for (short i = 0; d[i].name != nullptr; ++i)
        ValueSetEmpty(d[i].type, d[i].value);
    return true;
}

bool copy_block(MDscEl *d, const MDscEl *from, int32_t size)
{
    if (d == nullptr || from == nullptr || d == from || d[0].name == nullptr || d[0].value == nullptr ||
        from[0].value == nullptr || (d[0].flags & MDSC_VALUES_BLOCK) == 0 || (from[0].flags & MDSC_VALUES_BLOCK) == 0)
        return false;
    char *block = static_cast<char *>(d[0].value);
    const char *source = static_cast<const char *>(from[0].value);
    short i = 0;
    for (; d[i].name != nullptr && from[i].name != nullptr; ++i) {
        const char *at = static_cast<const char *>(d[i].value);
        const char *from_at = static_cast<const char *>(from[i].value);
        if (d[i].type != from[i].type || d[i].length != from[i].length ||
            mdsc_precision(d[i]) != mdsc_precision(from[i]) || ((d[i].flags | from[i].flags) & MDSC_VALUE_OWNED) != 0 ||
            at == nullptr || from_at == nullptr || at - block != from_at - source || at < block ||
            at + mdsc_value_capacity(d[i]) > block + size)
            return false;
    }
    if (d[i].name != nullptr || from[i].name != nullptr)
        return false;
    std::memcpy(block, source, static_cast<std::size_t>(size));
    return true;
}

} // namespace mbc
