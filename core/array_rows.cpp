// core/array_rows.cpp - single rows of an Array: the current-row cursor and
// movement, field values, appending, inserting and deleting rows, and copying
// a row to or from a descriptor.
//
// File-backed Arrays hold the current row in slot 0 of their working buffer
// (the row descriptor addresses it); ArrayReadCurrent writes slot 0 back when
// it differs from slot 1 (the row as last read or written) and loads the new
// current row. Every change of the current row goes through it.
#include "core/array.h"

#include "core/array_store.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/types.h"
#include "core/mess.h"
#include "core/trace.h"

#include <cstdlib>
#include <cstring>

using namespace array_store;

namespace {

// Tests the handle and the index together but not the upper bound; ArrayGetCurrent also compares
// the index with row_count.
bool has_current(const Array *a)
{
    return a->cur_row != nullptr && a->cur_index >= 0;
}

// The same, reported when there is no current row.
bool current_known(const Array *a)
{
    if (has_current(a))
        return true;
    mess_report("S-0205-COMM-CURRROWNOTDEFINED", kArea);
    return false;
}

// Moves the cursor first and then lets ArrayReadCurrent do the file work. That order holds because
// size_asked, not cur_row, still tells where the buffered old row belongs. If the read fails, the
// cursor already names the new row.
Rc make_current(Array *a, int32_t index, ArrayRow row)
{
    a->cur_index = index;
    a->cur_row = row;
    return ArrayReadCurrent(a);
}

// Resets the cursor only. The buffer of a file-backed Array is untouched, so a caller that wants
// the old row written back and slot 0 reset must call ArrayReadCurrent afterwards.
void clear_current(Array *a)
{
    a->cur_index = -1;
    a->cur_row = nullptr;
}

// Copies source into the fields at base by order, element by element the way
// MDscSetValueN copies a value of the field's own type and length. False,
// with nothing copied, when some pair differs in type or length or the source
// element has no value: the descriptor copy then converts or empties.
bool copy_same_layout(Array *a, char *base, const MDscEl *source)
{
    const MDscEl *t = a->descr;
    if (!t || !source || source == t)
        return false;
    // The first pass only compares, so a mismatch in the last field still leaves the row
    // unchanged. It stops at the shorter of the two descriptors: with 5 fields here and 3 in
    // source, n is 3 and the last two fields keep their contents.
    short n = 0;
    for (; t[n].name && source[n].name; ++n)
        if (t[n].type != source[n].type || t[n].length != source[n].length || !source[n].value)
            return false;
    for (short i = 0; i < n; ++i) {
        // memmove is used below because the source values may be addresses inside this same row.
        char *to = base + field_offset(a, i);
        const auto *from = static_cast<const char *>(source[i].value);
        const short type = t[i].type;
        if (type == KDT_VARCHAR_TYPE) {
            varchar_set(to, t[i].length + 1, get_short_unaligned(from), varchar_text(from));
        } else if (type_is_text(type)) {
            const int fit = utf8_fit(from, t[i].length);
            std::memmove(to, from, static_cast<size_t>(fit));
            // The terminator can land at offset t[i].length, so a text field takes one byte more
            // than its length; ArrayFieldsBlock counts the same extra byte.
            to[fit] = '\0';
        } else {
            std::memmove(to, from, static_cast<size_t>(t[i].length));
        }
    }
    return true;
}

// Copies the values of source into row (by order or by name).
Rc copy_into(Array *a, ArrayRow row, MDsc source, short by_order)
{
    // Only a by-order copy may take the direct route, since copy_same_layout pairs fields by
    // position and never compares their names. A refusal has changed nothing, so the descriptor
    // copy can start afresh.
    if (by_order && copy_same_layout(a, field_base(a, row), source))
        return RC_OK;
    return on_row(a, row, [&] {
        return by_order ? MDscCopyValuesByOrder(a->descr, source, 0) : MDscCopyValues(a->descr, source, 0);
    });
}

// Runs f with the row descriptor of a file-backed Array pointed at a copy of
// the row at pos (not the current row), read into a temporary buffer; with
// write_back the copy is stored again afterwards.
template <class F>
Rc on_file_row(Array *a, ArrayRow row, bool write_back, F f)
{
    char *temp = static_cast<char *>(std::malloc(static_cast<size_t>(a->row_size)));
    if (!temp)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    if (!file_read(a, pos_of(row), temp, static_cast<size_t>(a->row_size))) {
        std::free(temp);
        return mess_report("E-3028-COMM-I_O_ERROR", kArea);
    }
    rebase(a, slot(a, 0), temp);
    Rc rc = f();
    // The descriptor must return to slot 0 whether or not f succeeded, and before temp is freed,
    // or its value pointers would refer to released memory.
    rebase(a, temp, slot(a, 0));
    if (rc == RC_OK && write_back && !file_write(a, pos_of(row), temp, static_cast<size_t>(a->row_size)))
        rc = mess_report("E-3028-COMM-I_O_ERROR", kArea);
    std::free(temp);
    return rc;
}

// The row that a set-value operation writes: the current row for
// ARRAY_CURRENT_ROW, else the row at the position (file-backed: current only).
Rc target_row(Array *a, int32_t position, const char *op, ArrayRow *row)
{
    // Sort keys are dropped before the position is checked, so a call that then fails has
    // discarded them too.
    drop_sort_keys(a);
    if (position == ARRAY_CURRENT_ROW) {
        if (!has_current(a))
            return mess_report("S-0205-COMM-CURRROWNOTDEFINED", kArea);
        *row = a->cur_row;
        return RC_OK;
    }
    // With row 4 current in a file-backed Array, position 4 is accepted and position 5 is refused,
    // even if row 5 exists.
    if (is_file(a)) {
        if (!has_current(a) || position != a->cur_index)
            return mess_report("S-0219-COMM-NOT_AVLBL_FOR_FILE", kArea, 1, op);
        *row = a->cur_row;
        return RC_OK;
    }
    *row = ArrayFindRow(a, position);
    if (!*row)
        return mess_report("S-0207-COMM-INVROWNO", kArea);
    return RC_OK;
}

// Makes row the successor of prev, or the first row when prev is null.
Rc point_forward(Array *a, ArrayRow prev, ArrayRow row)
{
    if (!prev) {
        a->first = row;
        return RC_OK;
    }
    return set_next(a, prev, row) == RC_OK ? RC_OK : RC_FAILED;
}

// Makes row the predecessor of next, or the last row when next is null.
Rc point_backward(Array *a, ArrayRow next, ArrayRow row)
{
    if (!next) {
        a->last = row;
        return RC_OK;
    }
    return set_prev(a, next, row) == RC_OK ? RC_OK : RC_FAILED;
}

// Links a new row in after prev (before the first row when prev is null).
Rc link_after(Array *a, ArrayRow prev, ArrayRow row)
{
    // The successor has to be read before any link changes, because point_forward overwrites the
    // place it comes from. Inserting X between A and B gives next = B, then X gets its links to B
    // and A, then A and B are pointed at X. In an empty Array prev and next are both null, so
    // first and last both become the new row.
    ArrayRow next = prev ? next_of(a, prev) : a->first;
    // The new row's own links are set first; a failure here leaves the existing chain as it was.
    if (set_next(a, row, next) != RC_OK || set_prev(a, row, prev) != RC_OK)
        return RC_FAILED;
    if (point_forward(a, prev, row) != RC_OK || point_backward(a, next, row) != RC_OK)
        return RC_FAILED;
    ++a->row_count;
    // Rows behind the new one have moved up a position, so a row_index built earlier would give
    // wrong handles.
    drop_index(a);
    return RC_OK;
}

// Unlinks row, whose predecessor is prev, and gives its storage back.
Rc unlink_row(Array *a, ArrayRow row, ArrayRow prev)
{
    // The link is read while the row still exists; after release_row its storage may no longer be
    // used.
    ArrayRow next = next_of(a, row);
    if (point_forward(a, prev, next) != RC_OK || point_backward(a, next, prev) != RC_OK)
        return RC_FAILED;
    release_row(a, row);
    --a->row_count;
    drop_sort_keys(a);
    drop_index(a);
    return RC_OK;
}

// The row before the row at position (null for position 0).
ArrayRow row_before(Array *a, ArrayRow row, int32_t position)
{
    if (position <= 0)
        return nullptr;
    return a->doubly ? prev_of(a, row) : ArrayFindRow(a, position - 1);
}

// Adds a new row after prev (first when null), makes it current and copies
// source into it.
Rc insert_row(Array *a, ArrayRow prev, int32_t index, MDsc source, short by_order)
{
    ArrayRow row = nullptr;
    if (ArrayGetNewRow(a, source != ARRAY_ZERO_ROW, &row) != RC_OK)
        return RC_FAILED;
    drop_sort_keys(a);
    if (link_after(a, prev, row) != RC_OK) {
        release_row(a, row);
        return RC_FAILED;
    }
    // The row becomes current before the values are copied, so that for a file-backed Array
    // ArrayCopyToRow_int works on slot 0 instead of taking the detour through a temporary buffer.
    // If that copy fails, the row stays linked and current.
    if (make_current(a, index, row) != RC_OK)
        return RC_FAILED;
    if (source && source != ARRAY_ZERO_ROW)
        return ArrayCopyToRow_int(a, row, source, by_order);
    return RC_OK;
}

} // namespace

// Expects cur_row to be set to the new row already, while size_asked still holds the file position
// of the row in slot 0. In-memory Arrays need no buffering and return at once.
Rc ArrayReadCurrent(Array *a)
{
    if (!is_file(a))
        return RC_OK;
    const auto size = static_cast<size_t>(a->row_size);
    // Without an open file there is nothing to load or store: slots 0 and 1 take the contents of
    // slot 2, and size_asked = 0 prevents a later write-back.
    if (!file_open(a)) {
        std::memcpy(slot(a, 0), slot(a, 2), size);
        std::memcpy(slot(a, 1), slot(a, 0), size);
        a->size_asked = 0;
        return RC_OK;
    }
    // This must come before the read below, which overwrites slot 0. A size_asked of 0 means that
    // slot 0 belongs to no stored row, and the comparison with slot 1 saves writing a row that was
    // not changed.
    if (a->size_asked != 0 && std::memcmp(slot(a, 0), slot(a, 1), size) != 0 &&
        !file_write(a, a->size_asked, slot(a, 0), size))
        return mess_report("E-3028-COMM-I_O_ERROR", kArea);
    if (a->cur_row) {
        if (!file_read(a, pos_of(a->cur_row), slot(a, 0), size))
            return mess_report("E-3027-COMM-INV_FILE_ARRAY", kArea);
    } else {
        std::memcpy(slot(a, 0), slot(a, 2), size);
    }
    // Remembers where slot 0 came from, for the next write-back. Slot 1 is then made equal to slot
    // 0, so that only changes made from now on count as a difference.
    a->size_asked = static_cast<int32_t>(pos_of(a->cur_row));
    std::memcpy(slot(a, 1), slot(a, 0), size);
    return RC_OK;
}

// Returns 1 when a row is current and 5 otherwise, including for a null Array; the outputs are
// then -1 and null. Either output pointer may be null.
int ArrayGetCurrent(const Array *a, int32_t *index, ArrayRow *row)
{
    if (a && a->cur_row && a->cur_index >= 0 && a->cur_index < a->row_count) {
        if (index)
            *index = a->cur_index;
        if (row)
            *row = a->cur_row;
        return 1;
    }
    if (index)
        *index = -1;
    if (row)
        *row = nullptr;
    return 5;
}

void array_go_to_row(Array *array, int32_t position)
{
    (void)ArraySetCurrent(array, position); // a row outside is reported there
}

// A negative position clears the cursor, which works on an empty Array too because it is tested
// first. With 3 rows, positions 0 to 2 are valid and 3 is refused. A refused position leaves the
// old current row in place.
Rc ArraySetCurrent(Array *a, int32_t position)
{
    TraceScope trace("ArraySetCurrent", TRACE_LEVEL_LIB);
    if (position < 0) {
        ArrayUnSetCurrent(a);
        return RC_OK;
    }
    if (a->row_count == 0)
        return mess_report("E-0220-COMM-EMPTYARRAY", kArea);
    if (position >= a->row_count)
        return mess_report("S-0207-COMM-INVROWNO", kArea);
    ArrayRow row = ArrayFindRow(a, position);
    if (!row)
        return RC_FAILED;
    return make_current(a, position, row);
}

// Searches the chain for the handle, so one that is not in it is reported instead of followed.
// Unless the row is already current, this costs a walk from the first row.
Rc ArraySetCurrentByHandle(Array *a, ArrayRow row)
{
    TraceScope trace("ArraySetCurrentByHandle", TRACE_LEVEL_LIB);
    if (!row) {
        ArrayUnSetCurrent(a);
        return RC_OK;
    }
    if (a->row_count == 0)
        return mess_report("E-0220-COMM-EMPTYARRAY", kArea);
    const int32_t position = ArrayFindRowByHandle(a, row);
    if (position < 0)
        return mess_report("S-0234-COMM-INVROWHANDLE", kArea);
    return make_current(a, position, row);
}

// Skips the search when a handle is given. Row must then really be the row at position:
// ArrayFindRow counts its steps from cur_index and would return wrong rows after a mismatched
// pair.
Rc ArraySetCurrentFast(Array *a, int32_t position, ArrayRow row)
{
    TraceScope trace("ArraySetCurrentFast", TRACE_LEVEL_LIB);
    if (position < 0) {
        ArrayUnSetCurrent(a);
        return RC_OK;
    }
    if (row)
        return make_current(a, position, row);
    return ArraySetCurrent(a, position);
}

// Clearing comes first so that ArrayReadCurrent finds no current row: it writes back a changed
// file-backed row and then fills slot 0 from slot 2.
void ArrayUnSetCurrent(Array *a)
{
    TraceScope trace("ArrayUnSetCurrent", TRACE_LEVEL_LIB);
    if (!a)
        return;
    clear_current(a);
    (void)ArrayReadCurrent(a);
}

// Finds a row without moving the cursor, trying row_index and the last row before it walks. Null
// means a position out of range or a chain that ended early.
ArrayRow ArrayFindRow(Array *a, int32_t p)
{
    TraceScope trace("ArrayFindRow", TRACE_LEVEL_LIB);
    if (p < 0 || p >= a->row_count)
        return nullptr;
    if (a->row_index)
        return a->row_index[p];
    if (p == a->row_count - 1)
        return a->last;
    const int32_t i = has_current(a) ? a->cur_index : -1;
    // Walks backwards only if the current row is nearer than the first one. With 100 rows and row
    // 60 current, position 50 takes 10 steps back; position 20 would take 40, so the walk starts
    // at the first row and takes 20.
    if (a->doubly && i >= 0 && p < i && i - p < p) {
        ArrayRow r = a->cur_row;
        for (int32_t k = i; r && k > p; --k)
            r = prev_of(a, r);
        return r;
    }
    // Starts at the current row when that is at or before p: from row 60, position 70 takes 10
    // steps instead of 70.
    ArrayRow r = (i >= 0 && i <= p) ? a->cur_row : a->first;
    for (int32_t k = (i >= 0 && i <= p) ? i : 0; r && k < p; ++k)
        r = next_of(a, r);
    return r;
}

// Takes the position from the cursor when row is the current one; otherwise it counts from the
// first row, so the cost grows with the position. Returns -1 for null or a handle not found.
int32_t ArrayFindRowByHandle(Array *a, ArrayRow row)
{
    TraceScope trace("ArrayFindRowByHandle", TRACE_LEVEL_LIB);
    if (!row)
        return -1;
    if (row == a->cur_row && has_current(a))
        return a->cur_index;
    int32_t i = 0;
    for (ArrayRow r = a->first; r; r = next_of(a, r), ++i)
        if (r == row)
            return i;
    return -1;
}

// Null in asks for the first row and null out marks the end, so a loop can start with null. The
// cursor is not involved, unlike in ArrayFindNextRow.
ArrayRow ArrayGetNextRow(Array *a, ArrayRow row)
{
    TraceScope trace("ArrayGetNextRow", TRACE_LEVEL_LIB);
    return row ? next_of(a, row) : a->first;
}

// The mirror of ArrayGetNextRow: null asks for the last row. Without back links it walks from the
// first row and keeps the one just passed, so a full backward loop over a singly linked Array
// costs far more than a forward one.
ArrayRow ArrayGetPrevRow(Array *a, ArrayRow row)
{
    TraceScope trace("ArrayGetPrevRow", TRACE_LEVEL_LIB);
    if (!row)
        return a->last;
    if (a->doubly)
        return prev_of(a, row);
    ArrayRow prev = nullptr;
    for (ArrayRow r = a->first; r && r != row; r = next_of(a, r))
        prev = r;
    return prev;
}

// Moves the cursor one row on. A null result can mean the end of the Array, no current row, or a
// failed read.
ArrayRow ArrayFindNextRow(Array *a)
{
    TraceScope trace("ArrayFindNextRow", TRACE_LEVEL_LIB);
    if (!current_known(a))
        return nullptr;
    ArrayRow next = next_of(a, a->cur_row);
    if (!next) {
        // A pending change is not lost here, because size_asked still names the row and the next
        // ArrayReadCurrent writes it back.
        clear_current(a); // the working copy stays buffered until the next move
        return nullptr;
    }
    if (make_current(a, a->cur_index + 1, next) != RC_OK)
        return nullptr;
    return next;
}

ArrayRow ArrayFindPrevRow(Array *a)
{
    TraceScope trace("ArrayFindPrevRow", TRACE_LEVEL_LIB);
    if (!current_known(a))
        return nullptr;
    // Stepping back from the first row leaves no current row, just as stepping past the last one
    // does.
    if (a->cur_index == 0) {
        clear_current(a);
        return nullptr;
    }
    ArrayRow prev = a->doubly ? prev_of(a, a->cur_row) : ArrayFindRow(a, a->cur_index - 1);
    if (!prev || make_current(a, a->cur_index - 1, prev) != RC_OK)
        return nullptr;
    return prev;
}

// The pointer leads directly into the row, or for a file-backed Array into slot 0, where it shows
// another row's data once the cursor moves. The field number is not checked, so the caller must
// pass a valid one.
void *ArrayGetValue(Array *a, int32_t position, short field)
{
    TraceScope trace("ArrayGetValue", TRACE_LEVEL_LIB);
    if (is_file(a)) {
        if (!has_current(a) || position != a->cur_index) {
            mess_report("S-0219-COMM-NOT_AVLBL_FOR_FILE", kArea, 1, "ArrayGetValue");
            return nullptr;
        }
        return a->descr[field].value;
    }
    ArrayRow row = ArrayFindRow(a, position);
    return row ? row + field_offset(a, field) : nullptr;
}

// An unknown name gives null and sets *field to -1, without a message from this function.
void *ArrayFindValue(Array *a, int32_t position, const char *name, short *field)
{
    TraceScope trace("ArrayFindValue", TRACE_LEVEL_LIB);
    short index = -1;
    MDscFindValue(a->descr, name, &index);
    if (field)
        *field = index;
    if (index < 0)
        return nullptr;
    // ArrayGetValue makes the same test; doing it here first puts this function's name in the
    // message.
    if (is_file(a) && (!has_current(a) || position != a->cur_index)) {
        mess_report("S-0219-COMM-NOT_AVLBL_FOR_FILE", kArea, 1, "ArrayFindValue");
        return nullptr;
    }
    return ArrayGetValue(a, position, index);
}

void *ArrayGetValueCurrRow(Array *a, short field)
{
    TraceScope trace("ArrayGetValueCurrRow", TRACE_LEVEL_LIB);
    if (!current_known(a))
        return nullptr;
    return is_file(a) ? a->descr[field].value : a->cur_row + field_offset(a, field);
}

void *ArrayFindValueCurrRow(Array *a, const char *name, short *field)
{
    TraceScope trace("ArrayFindValueCurrRow", TRACE_LEVEL_LIB);
    short index = -1;
    // Set before the check for a current row, so the caller does not find an old index after an
    // early return.
    if (field)
        *field = -1;
    if (!current_known(a))
        return nullptr;
    MDscFindValue(a->descr, name, &index);
    if (field)
        *field = index;
    return index < 0 ? nullptr : ArrayGetValueCurrRow(a, index);
}

Rc ArraySetValueN(Array *a, int32_t position, short field, const void *value)
{
    TraceScope trace("ArraySetValueN", TRACE_LEVEL_LIB);
    ArrayRow row = nullptr;
    if (target_row(a, position, "ArraySetValueN", &row) != RC_OK)
        return RC_FAILED;
    // The lambda mentions only the descriptor; on_row is what ties the descriptor to the chosen
    // row while it runs.
    return on_row(a, row, [&] { return MDscSetValueN(a->descr, field, 0, value); });
}

Rc ArraySetValue(Array *a, int32_t position, const char *name, const void *value)
{
    TraceScope trace("ArraySetValue", TRACE_LEVEL_LIB);
    ArrayRow row = nullptr;
    if (target_row(a, position, "ArraySetValue", &row) != RC_OK)
        return RC_FAILED;
    // For a file-backed Array target_row lets only the current row through, and the descriptor
    // already addresses that in slot 0, so no on_row is needed.
    if (is_file(a))
        return MDscSetValue(a->descr, name, 0, value);
    short index = -1;
    MDscFindValue(a->descr, name, &index);
    if (index < 0)
        return mess_report("S-0206-COMM-INVCOLUMNNAME", kArea);
    return on_row(a, row, [&] { return MDscSetValueN(a->descr, index, 0, value); });
}

Rc ArraySetValueTypeN(Array *a, int32_t position, short field, short type, const void *value)
{
    TraceScope trace("ArraySetValueTypeN", TRACE_LEVEL_LIB);
    ArrayRow row = nullptr;
    if (target_row(a, position, "ArraySetValueTypeN", &row) != RC_OK)
        return RC_FAILED;
    return on_row(a, row, [&] { return MDscSetValueTypeN(a->descr, field, type, 0, value); });
}

Rc ArraySetValueType(Array *a, int32_t position, const char *name, short type, const void *value)
{
    TraceScope trace("ArraySetValueType", TRACE_LEVEL_LIB);
    ArrayRow row = nullptr;
    if (target_row(a, position, "ArraySetValueType", &row) != RC_OK)
        return RC_FAILED;
    if (is_file(a))
        return MDscSetValueType(a->descr, name, type, 0, value);
    short index = -1;
    MDscFindValue(a->descr, name, &index);
    if (index < 0)
        return mess_report("S-0206-COMM-INVCOLUMNNAME", kArea);
    return on_row(a, row, [&] { return MDscSetValueTypeN(a->descr, index, type, 0, value); });
}

// Passing row_count as the index works because it is read before link_after raises it: with 3 rows
// the new one gets index 3.
Rc ArrayAddRow(Array *a, MDsc source, short by_order)
{
    TraceScope trace("ArrayAddRow", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArrayAddRow"))
        return RC_FAILED;
    return insert_row(a, a->last, a->row_count, source, by_order);
}

// Tells whether the source values lie in memory exactly as the fields of a row do, so that
// ArrayAddRowFields can copy them in one piece. Null means the caller has to copy field by field;
// *size is then 0.
const char *ArrayFieldsBlock(const Array *a, const MDscEl *source, int32_t *size)
{
    *size = 0;
    const MDscEl *t = a->descr;
    if (is_file(a) || !t || !t[0].name || !source || source == t || !source[0].value)
        return nullptr;
    const auto first = reinterpret_cast<uintptr_t>(source[0].value);
    short n = 0;
    for (; t[n].name; ++n) {
        if (!source[n].name || t[n].type != source[n].type || t[n].length != source[n].length || !source[n].value)
            return nullptr;
        // Distances are measured from the first value and from the end of the row header. They are
        // unsigned, so a value lying before the first one wraps to a huge number and fails the
        // comparison.
        const uintptr_t at = field_offset(a, n) - static_cast<uintptr_t>(a->header_size);
        if (reinterpret_cast<uintptr_t>(source[n].value) - first != at)
            return nullptr;
    }
    if (source[n].name)
        return nullptr;
    // The size runs to the end of the last field. With a 16-byte header, a 4-byte field at offset
    // 16 and a text of length 10 at offset 20, end is 20 + 10 + 1 = 31 and the size is 15.
    const uintptr_t end = field_offset(a, static_cast<short>(n - 1)) + static_cast<uintptr_t>(t[n - 1].length) +
        (type_is_text(t[n - 1].type) ? 1U : 0U);
    *size = static_cast<int32_t>(end - static_cast<uintptr_t>(a->header_size));
    return static_cast<const char *>(source[0].value);
}

// The block must be laid out like the row's fields, as ArrayFieldsBlock establishes; only its size
// is checked here. With a 16-byte header and 32-byte rows, up to 16 bytes are accepted.
Rc ArrayAddRowFields(Array *a, const char *fields, int32_t size)
{
    TraceScope trace("ArrayAddRowFields", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArrayAddRowFields"))
        return RC_FAILED;
    if (is_file(a) || !fields || size < 0 || a->header_size + size > a->row_size)
        return mess_report("S-0220-COMM-INV_ARRAY_DESCR", kArea);
    // A zeroed row, every field then written by the block.
    if (insert_row(a, a->last, a->row_count, ARRAY_ZERO_ROW, 1) != RC_OK)
        return RC_FAILED;
    // insert_row has made the new row current, so cur_row is its address; the fields start right
    // behind the header.
    std::memcpy(a->cur_row + a->header_size, fields, static_cast<size_t>(size));
    return RC_OK;
}

// Position is where the new row will stand, so row_count is allowed and means appending. An empty
// Array takes that branch as well.
Rc ArrayInsN(Array *a, int32_t position, MDsc source, short by_order)
{
    TraceScope trace("ArrayInsN", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArrayInsN"))
        return RC_FAILED;
    if (position < 0 || position > a->row_count)
        return mess_report("S-0207-COMM-INVROWNO", kArea);
    if (position == a->row_count)
        return insert_row(a, a->last, a->row_count, source, by_order);
    if (position == 0)
        return insert_row(a, nullptr, 0, source, by_order);
    // For position 2, row 1 becomes current and the new row follows it with index 2. The cursor
    // has therefore moved even if the insertion then fails.
    if (ArraySetCurrent(a, position - 1) != RC_OK)
        return RC_FAILED;
    return ArrayInsAfterCurr(a, source, by_order);
}

Rc ArrayInsAfterCurr(Array *a, MDsc source, short by_order)
{
    TraceScope trace("ArrayInsAfterCurr", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArrayInsAfterCurr"))
        return RC_FAILED;
    if (!has_current(a))
        return mess_report("S-0205-COMM-CURRROWNOTDEFINED", kArea);
    return insert_row(a, a->cur_row, a->cur_index + 1, source, by_order);
}

// Afterwards no row is current; neither neighbour takes its place. The predecessor is looked up
// before unlinking, while the chain and positions still agree.
Rc ArrayDeleteCurrent(Array *a)
{
    TraceScope trace("ArrayDeleteCurrent", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArrayDeleteCurrent"))
        return RC_FAILED;
    if (!has_current(a))
        return mess_report("S-0205-COMM-CURRROWNOTDEFINED", kArea);
    ArrayRow row = a->cur_row;
    if (unlink_row(a, row, row_before(a, row, a->cur_index)) != RC_OK)
        return RC_FAILED;
    clear_current(a);
    return ArrayReadCurrent(a);
}

// A position out of range gives RC_NOT_FOUND without a message. The current row goes to
// ArrayDeleteCurrent, which also resets the cursor.
Rc ArrayDeleteN(Array *a, int32_t position)
{
    TraceScope trace("ArrayDeleteN", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArrayDeleteN"))
        return RC_FAILED;
    if (position < 0 || position >= a->row_count)
        return RC_NOT_FOUND;
    if (has_current(a) && position == a->cur_index)
        return ArrayDeleteCurrent(a);
    ArrayRow row = ArrayFindRow(a, position);
    if (!row || unlink_row(a, row, row_before(a, row, position)) != RC_OK)
        return RC_FAILED;
    // The current row itself stays, only its number changes: with row 5 current, deleting row 2
    // makes it row 4, while deleting row 7 changes nothing. The buffer needs no reload.
    if (has_current(a) && position < a->cur_index)
        --a->cur_index;
    return RC_OK;
}

Rc ArrayDeleteByHandle(Array *a, ArrayRow row, short keep_position)
{
    TraceScope trace("ArrayDeleteByHandle", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArrayDeleteByHandle"))
        return RC_FAILED;
    if (has_current(a) && row == a->cur_row)
        return ArrayDeleteCurrent(a);
    ArrayRow prev = nullptr;
    int32_t position = -1;
    // A singly linked Array has to be walked to find the predecessor, which yields the position as
    // well, so keep_position makes no difference here.
    if (!a->doubly) {
        int32_t i = 0;
        ArrayRow r = a->first;
        for (; r && r != row; r = next_of(a, r), ++i)
            prev = r;
        if (!r || !row)
            return mess_report("S-0234-COMM-INVROWHANDLE", kArea);
        position = i;
    } else {
        if (!row)
            return mess_report("S-0234-COMM-INVROWHANDLE", kArea);
        // With back links the position costs an extra search, done only when the caller wants to
        // keep the cursor. Without it the handle is not looked up in the chain, so it must be a
        // row of this Array.
        if (keep_position && has_current(a)) {
            position = ArrayFindRowByHandle(a, row);
            if (position < 0)
                return mess_report("S-0234-COMM-INVROWHANDLE", kArea);
        }
        prev = prev_of(a, row);
    }
    if (unlink_row(a, row, prev) != RC_OK)
        return RC_FAILED;
    if (has_current(a)) {
        // The deleted row may have stood before or after the current one, so cur_index can no
        // longer be relied on and the cursor is given up.
        if (position < 0) {
            clear_current(a);
            return ArrayReadCurrent(a);
        }
        if (position < a->cur_index)
            --a->cur_index;
    }
    return RC_OK;
}

Rc ArrayCopyFromCurrRow(Array *a, MDsc *destination, short borrow, short by_order)
{
    TraceScope trace("ArrayCopyFromCurrRow", TRACE_LEVEL_LIB);
    if (!has_current(a))
        return mess_report("S-0205-COMM-CURRROWNOTDEFINED", kArea);
    return on_row(a, a->cur_row, [&]() -> Rc {
        // A null *destination gets a new descriptor modelled on the Array's own, so fields match
        // by order whatever by_order says.
        if (!*destination) {
            if (MDscCreateMDsc(destination, 0, 0, nullptr, a->descr) != RC_OK)
                return RC_FAILED;
            return MDscCopyValuesByOrder(*destination, a->descr, borrow);
        }
        return by_order ? MDscCopyValuesByOrder(*destination, a->descr, borrow)
                        : MDscCopyValues(*destination, a->descr, borrow);
    });
}

Rc ArrayCopyFromRow(Array *a, int32_t position, MDsc *destination, short borrow, short by_order)
{
    TraceScope trace("ArrayCopyFromRow", TRACE_LEVEL_LIB);
    ArrayRow row = ArrayFindRow(a, position);
    if (!row)
        return mess_report("S-0207-COMM-INVROWNO", kArea);
    // The current row of a file-backed Array must be taken from slot 0, which may hold changes not
    // yet in the file.
    if (has_current(a) && row == a->cur_row)
        return ArrayCopyFromCurrRow(a, destination, borrow, by_order);
    auto copy = [&](short b) -> Rc {
        if (!*destination) {
            if (MDscCreateMDsc(destination, 0, 0, nullptr, a->descr) != RC_OK)
                return RC_FAILED;
            return MDscCopyValuesByOrder(*destination, a->descr, b);
        }
        return by_order ? MDscCopyValuesByOrder(*destination, a->descr, b) : MDscCopyValues(*destination, a->descr, b);
    };
    // Borrowing is switched off because the temporary buffer is freed before the caller sees the
    // result.
    if (is_file(a))
        return on_file_row(a, row, false, [&] { return copy(0); });
    return on_row(a, row, [&] { return copy(borrow); });
}

Rc ArrayCopyToCurrRow(Array *a, MDsc source, short by_order)
{
    TraceScope trace("ArrayCopyToCurrRow", TRACE_LEVEL_LIB);
    if (!has_current(a))
        return mess_report("S-0205-COMM-CURRROWNOTDEFINED", kArea);
    // The sort keys were made from the old values, so they go before the row changes.
    drop_sort_keys(a);
    return ArrayCopyToRow_int(a, a->cur_row, source, by_order);
}

// Accepts any valid position, for file-backed Arrays too, whereas the ArraySetValue functions need
// the row to be current there.
Rc ArrayCopyToRow(Array *a, int32_t position, MDsc source, short by_order)
{
    TraceScope trace("ArrayCopyToRow", TRACE_LEVEL_LIB);
    ArrayRow row = ArrayFindRow(a, position);
    if (!row)
        return mess_report("S-0207-COMM-INVROWNO", kArea);
    drop_sort_keys(a);
    return ArrayCopyToRow_int(a, row, source, by_order);
}

// Does not drop the sort keys; its callers here do that beforehand.
Rc ArrayCopyToRow_int(Array *a, ArrayRow row, MDsc source, short by_order)
{
    // Another row of a file-backed Array is read, changed and stored at once. The current row is
    // changed in slot 0 instead and reaches the file when ArrayReadCurrent next runs.
    if (is_file(a) && row != a->cur_row) {
        return on_file_row(a, row, true, [&] {
            return by_order ? MDscCopyValuesByOrder(a->descr, source, 0) : MDscCopyValues(a->descr, source, 0);
        });
    }
    return copy_into(a, row, source, by_order);
}
