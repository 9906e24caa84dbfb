// db/fsql_arraysel.cpp - a whole select into an Array.
#include "db/fsql_arraysel.h"

#include <cstdlib>
#include <cstring>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_mdsc.h"

namespace {


// Equal counts are settled first, so the loop can index b by a's positions without passing b's
// end. The order matters as well: A,B against B,A is false.
bool same_names(const MDscEl *a, const MDscEl *b)
{
    if (MDscCount(a) != MDscCount(b))
        return false;
    for (short i = 0; a[i].name != nullptr; ++i)
        if (std::strcmp(a[i].name, b[i].name) != 0)
            return false;
    return true;
}

} // namespace

// Rows go from the cursor into one reused row descriptor and from there into the Array. max_rows
// limits the rows fetched, not those added: a row skipped because its key is already present still
// counts, so a select whose rows are all duplicates returns 1, not 5.
Rc ArraySelectAppend(const char *text, const QueryDescrEl *values, short open_mode, Array *array, int32_t max_rows,
                     int32_t growth, short shrink, const MDscEl *key, short new_array)
{
    TraceScope trace("ArraySelectAppend", TRACE_LEVEL_LIB);
    if (array == nullptr)
        return mess_report("S-0260-COMM-NULL_MDSC", "Dynamic_SQL", 1, "ArraySelectAppend");
    MDscEl *layout = ArrayGetMDsc(array);
    MDscEl *described = nullptr;
    short by_order = 1;
    // A new Array was laid out from this same select, so its own layout serves. For any other
    // Array the select is described afresh, and its columns may differ from the fields in order or
    // number.
    if (!new_array) {
        Rc r = MDscCreateSelect(&described, 0, 0, nullptr, text);
        if (r != RC_OK) {
            MDscFree(described, 1);
            return r;
        }
        by_order = same_names(described, layout) ? 1 : 0;
        layout = described;
    }
    SelListEl *sel = nullptr;
    MDscEl *row = nullptr;
    MDscEl *row_key = nullptr;
    SqlCursor *cursor = nullptr;
    Rc r = create_dyn_sel_list(layout, &sel);
    if (r == RC_OK)
        r = MDscCreateMDsc(&row, 0, 1, nullptr, layout);
    // The key's elements point at the row's own values, so each fetch refreshes the key without
    // copying. The row must therefore outlive every search made with it.
    if (r == RC_OK && key != nullptr) {
        r = MDscCreateMDsc(&row_key, 0, 0, nullptr, key);
        for (short k = 0; r == RC_OK && row_key[k].name != nullptr; ++k)
            row_key[k].value = MDscFindValue(row, row_key[k].name, nullptr);
    }
    if (r == RC_OK)
        r = open_cursor_base(text, sel, values, 17, &cursor, open_mode, 1);
    bool grows = ArrayInternalType(array) == 2;
    int32_t capacity = ArrayTotalCapacity(array);
    if (grows && max_rows > 0 && max_rows < capacity && shrink)
        capacity = max_rows;
    // Without growth the Array cannot take more than its capacity: with capacity 100, max_rows 500
    // and growth 0, at most 100 rows are fetched. A max_rows of 0 stays 0, which the loop takes as
    // no limit.
    if (capacity < max_rows && growth <= 0)
        max_rows = capacity;
    // A fetched row laid out as the Array's fields (the Array's own layout,
    // by order, no key to test) goes in as one block: the fetch writes each
    // value whole within its room, texts fitted to it, so the copy value by
    // value would write the same fields.
    int32_t block_size = 0;
    const char *block =
        r == RC_OK && by_order && row_key == nullptr ? ArrayFieldsBlock(array, row, &block_size) : nullptr;
    int32_t fetched = 0;
    if (r == RC_OK) {
        for (;;) {
            if (max_rows > 0 && fetched >= max_rows)
                break;
            r = exec_fetch(row[0].value, 0, cursor);
            if (r != RC_OK)
                break;
            ++fetched;
            if (row_key != nullptr && ArraySearch(array, row_key) == RC_OK)
                continue;
            // Room is added only once no free row is left: 100 rows in use and a growth of 50 give
            // 150.
            if (grows && growth > 0 && array->free_rows == nullptr) {
                r = ArraySizeChange(array, array->row_count + growth);
                if (r != RC_OK)
                    break;
            }
            r = block ? ArrayAddRowFields(array, block, block_size) : ArrayAddRow(array, row, by_order);
            if (r != RC_OK)
                break;
        }
        // Running out of rows is the normal end of the loop, and counts as not found only when
        // nothing was fetched.
        if (r == RC_NOT_FOUND)
            r = fetched > 0 ? RC_OK : RC_NOT_FOUND;
        else if (r == RC_OK && fetched == 0)
            r = RC_NOT_FOUND;
        close_cursor(&cursor);
    }
    // An Array without rows keeps its capacity, as does one whose load failed.
    if (r == RC_OK && grows && shrink && array->row_count > 0 && array->row_count < ArrayTotalCapacity(array))
        r = ArraySizeChange(array, array->row_count);
    // These pointers start null and every failure after the describe comes through here, so
    // whatever was made by then is released once.
    std::free(sel);
    MDscFree(row, 1);
    MDscFree(row_key, 1);
    MDscFree(described, 1);
    return r;
}

// An Array passed in keeps its layout and loses its rows; one made here stays in *array even when
// the append then finds nothing or fails.
Rc ArraySelect(const char *text, const QueryDescrEl *values, short open_mode, Array **array, int32_t max_rows,
               int32_t growth, short shrink, void *buffer, int32_t capacity)
{
    TraceScope trace("ArraySelect", TRACE_LEVEL_LIB);
    short new_array = 0;
    if (*array != nullptr) {
        ArrayFreeValues(*array);
    } else {
        MDscEl *layout = nullptr;
        Rc r = MDscCreateSelect(&layout, 0, 0, nullptr, text);
        if (r != RC_OK) {
            MDscFree(layout, 1);
            return r;
        }
        int32_t rows = capacity;
        // Capacity 1000 with max_rows 20 starts at 20 rows. A caller's buffer keeps the capacity
        // given with it.
        if (buffer == nullptr && capacity > 0 && max_rows > 0 && max_rows < capacity && shrink)
            rows = max_rows;
        r = ArrayCreateAdv(array, layout, 1, 1, buffer, rows, 0);
        if (r != RC_OK)
            return r;
        new_array = 1;
    }
    return ArraySelectAppend(text, values, open_mode, *array, max_rows, growth, shrink, nullptr, new_array);
}
