// product/tree_util.cpp - helpers shared by the structure walks.
#include "product/tree_util.h"

#include <cerrno>
#include <cstring>

#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/objdesc.h"

// Turns descriptor elements into comparable keys, display texts and numbers, and copies or spills
// the rows of an Array for the structure walks. The key, cell and number helpers share one
// convention: a null or empty value gives an empty text or 0, and so does a failed conversion, so
// callers cannot tell these apart. Functions that change a target or write a file report through
// Rc instead.
std::string tree_value_key(const MDscEl &el)
{
    std::string key;
    tree_append_value_key(key, el);
    return key;
}

// No separator is added: "A" then "BC" appends the same bytes as "AB" then "C", so a caller
// joining several values has to keep them apart itself.
void tree_append_value_key(std::string &key, const MDscEl &el)
{
    if (!el.value)
        return;
    const char *value = static_cast<const char *>(el.value);
    if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) {
        // Its text without the trailing blanks (none: a String of blanks
        // only, which is empty, adds nothing).
        // A fixed-width value is mostly blanks at its end: passed over eight
        // at a time, then one by one.
        std::size_t n = std::strlen(value);
        // For "AB" and 17 blanks n goes 19, 11, 3 here, and the loop below takes it to 2. The test
        // n >= 8 keeps the comparison from reading before the value.
        while (n >= 8 && std::memcmp(value + n - 8, "        ", 8) == 0)
            n -= 8;
        while (n > 0 && value[n - 1] == ' ')
            --n;
        key.append(value, n);
        return;
    }
    if (!type_is_text(el.type)) {
        // Raw bytes at full capacity, zero bytes included, so keys match only between elements of
        // the same type: a Short 42 and a Long 42 differ.
        key.append(value, static_cast<size_t>(mdsc_value_capacity(el)));
        return;
    }
    if (IfEmpty(el.type, el.value))
        return;
    key += tree_value_text(el);
}

std::string tree_value_text(const MDscEl &el)
{
    if (!el.value || IfEmpty(el.type, el.value))
        return {};
    // These are already C strings and are returned at any length; the other types pass through the
    // buffer below, which limits them to 599 characters.
    if (const DataType type = data_type_of(el.type); type == DataType::Str || type == DataType::Sql)
        return str_rtrimmed(static_cast<const char *>(el.value));
    char text[600] = "";
    short status = 0;
    if (FBAS_Conv_Value(el.value, el.type, el.length, static_cast<short>(mdsc_precision(el)), text, KDT_STR_TYPE,
                        sizeof text - 1, &status) != RC_OK)
        return {};
    return str_rtrimmed(text);
}

std::string tree_cell_text(Array *rows, int32_t row, const char *name)
{
    short idx = -1;
    const void *v = ArrayFindValue(rows, row, name, &idx);
    if (v == nullptr || idx < 0)
        return "";
    // A copy of the layout's element supplies type and length; pointing its value at the cell
    // leaves the Array's own descriptor untouched.
    MDscEl el = ArrayGetMDsc(rows)[idx];
    el.value = const_cast<void *>(v);
    return tree_value_text(el);
}

std::vector<std::string> tree_ident_names(const char *cls)
{
    std::vector<std::string> keys;
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls, 0) != RC_OK)
        return keys;
    // The descriptor ends at the first element without a name.
    for (const MDscEl *el = ident.d; el && el->name; ++el)
        keys.emplace_back(el->name);
    return keys;
}

namespace {

// The element's value converted to the given number type; 0 when it is
// empty or does not convert.
template <typename Number> Number value_as(const MDscEl &el, short type)
{
    // Checked before converting, so that a type's empty value is not read as a real number.
    if (!el.value || IfEmpty(el.type, el.value))
        return 0;
    Number out = 0;
    short status = 0;
    if (FBAS_Conv_Value(el.value, el.type, el.length, 0, &out, type, sizeof(Number), &status) != RC_OK)
        return 0;
    return out;
}

} // namespace

short tree_value_short(const MDscEl &el)
{
    return value_as<short>(el, KDT_SHORT_TYPE);
}

int32_t tree_value_long(const MDscEl &el)
{
    return value_as<int32_t>(el, KDT_LONG_TYPE);
}

double tree_value_double(const MDscEl &el)
{
    return value_as<double>(el, KDT_DOUBLE_TYPE);
}

Rc tree_copy_element(MDscEl *target, short n, const MDscEl &source)
{
    // A position outside target is no error, so a caller may pass -1 for a column the target
    // lacks. A null source likewise leaves the target's old value in place.
    if (n < 0 || n >= MDscCount(target))
        return RC_OK;
    if (!source.value)
        return RC_OK;
    // Same type and length: the value is set as it is; otherwise the source type goes along for
    // conversion.
    if (target[n].type == source.type && target[n].length == source.length)
        return MDscSetValueN(target, n, 0, source.value) == RC_OK ? RC_OK : RC_FAILED;
    return MDscSetValueTypeN(target, n, source.type, 0, source.value) == RC_OK ? RC_OK : RC_FAILED;
}

Rc tree_spill_rows(Array *rows, FILE *file, const char *path)
{
    MDscEl *layout = ArrayGetMDsc(rows);
    const int32_t size = MDscValuesLayout(layout, nullptr, nullptr);
    for (int32_t r = 0; r < rows->row_count; ++r) {
        if (ArrayMDscToRow(rows, r) != RC_OK)
            return RC_FAILED;
        // Writes the row as one block starting at the first element's value, so the layout's
        // values have to lie together.
        const bool ok = std::fwrite(layout[0].value, static_cast<size_t>(size), 1, file) == 1;
        // Done before the result is checked, so the layout is set back after a failed write too.
        ArrayMDscToBase(rows);
        if (!ok)
            return mess_report("E-3028-COMM-I_O_ERROR", "TREE Creating", 1, path);
    }
    // fwrite may only have filled the buffer; a full disk can first show here.
    if (std::fflush(file) != 0)
        return mess_report("E-3028-COMM-I_O_ERROR", "TREE Creating", 1, path);
    return RC_OK;
}

bool tree_same_name(const char *a, const char *b)
{
    // Null counts as an empty name, so null, "" and "  " are all equal.
    return str_icmp_trimmed(a ? a : "", b ? b : "") == 0;
}

Rc tree_row_copy(Array *rows, int32_t r, MDscEl **row)
{
    void *block = nullptr;
    if (MDscCreateMDsc(row, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, &block, ArrayGetMDsc(rows)) != RC_OK)
        return RC_FAILED;
    // On failure here *row already holds the new descriptor, and freeing it is left to the caller.
    if (ArraySetCurrent(rows, r) != RC_OK || ArrayCopyFromCurrRow(rows, row, 0, 1) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

int32_t tree_array_rows(const Array *rows)
{
    if (!rows)
        return 0;
    const short kind = ArrayInternalType(rows);
    // Only internal types 1 and 2 report their total capacity, which can exceed the rows in use.
    if (kind != 1 && kind != 2)
        return rows->row_count;
    return ArrayTotalCapacity(rows);
}
