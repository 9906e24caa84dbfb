// core/array_ops.cpp - whole-Array operations: copies, widening and joining
// rows, union, intersection and difference, search and sort.
//
// Sorting moves field values, never rows: handles and positions stay, and
// equal rows keep their order (a stable sort of the rows' values). An Array
// sorted ascending records its sort keys; ArraySearch uses them (bisection
// over a buffer, or a scan that stops early) only when the key names them all.
#include "core/array.h"

#include "core/array_store.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

using namespace array_store;

namespace {

// Both fields are tested because callers go on to use cur_index as a position to return to, or
// store -1 when there is nothing to restore.
bool has_current(const Array *a)
{
    return a->cur_row != nullptr && a->cur_index >= 0;
}

// Restores a remembered current position (-1: none).
void restore_current(Array *a, int32_t index)
{
    // The row count may have shrunk since the position was saved: position 7 in an Array that now
    // has 5 rows leaves no current row instead of a wrong one.
    if (index >= 0 && index < a->row_count)
        array_go_to_row(a, index);
    else
        ArrayUnSetCurrent(a);
}

// Calls f for every row of a, in order, with the row descriptor bound to the
// row; restores a's current row afterwards. Stops at the first result not 1.
template <class F>
Rc walk_rows(Array *a, F f)
{
    const int32_t saved = has_current(a) ? a->cur_index : -1;
    Rc rc = RC_OK;
    if (a->row_count > 0 && ArraySetCurrent(a, 0) != RC_OK)
        return RC_FAILED;
    // The walk ends when ArrayFindNextRow leaves no current row. The step starts from a's cursor,
    // so f must not move it; f may freely work on another Array. If f fails, the cursor stays on
    // that row until the restore below.
    while (rc == RC_OK && has_current(a)) {
        rc = on_row(a, a->cur_row, f);
        if (rc == RC_OK)
            ArrayFindNextRow(a);
    }
    restore_current(a, saved);
    return rc;
}

// Row count of a temporary Array that takes over the rows of a.
int32_t rebuild_rows(const Array *a, int32_t wanted_rows, int32_t wanted_capacity)
{
    // A kind 1 Array is sized by its rows, because rebuild_target tests that figure against the
    // caller's buffer; a kind 2 Array keeps its whole capacity. The floor of 1 matters for an
    // empty Array: 0 is the count that asks for one allocation per row, which would change the
    // storage kind.
    switch (ArrayInternalType(a)) {
    case 0:
        return 0;
    case 1:
        return std::max(wanted_rows, 1);
    case 2:
        return std::max(wanted_capacity, 1);
    default:
        return ARRAY_FILE_ROWS;
    }
}

// The temporary Array a rebuild of a fills: `rows` rows of the layout, which
// is freed here. Refused when a is of kind 1 and its buffer cannot hold them.
Rc rebuild_target(const Array *a, MDsc layout, int32_t rows, ArrayOwner &fresh)
{
    // With take 0 the new Array copies the layout, so the layout is freed next whether or not the
    // creation worked. A record left by a failed creation stays in fresh, whose owner ends it.
    const Rc rc = ArrayCreateAdv(&fresh.a, layout, 0, 0, nullptr, rows, a->doubly);
    MDscFree(layout, 1);
    if (rc != RC_OK)
        return RC_FAILED;
    // The test uses the row size of the new Array, since the rebuilt rows may be wider than those
    // the buffer holds now. It comes before a is touched, so a refusal leaves a's rows as they
    // were.
    if (ArrayInternalType(a) == 1 && a->size_asked < DynBufferSize(fresh.a->row_size, rows))
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    return RC_OK;
}

// Moves the contents of the rebuilt temporary Array into a (whose header and
// current position survive); the temporary record is freed on every path.
Rc take_over(Array *a, ArrayOwner &fresh, int32_t current, const short *sort_keys, short sort_count)
{
    // The rows of a kind 1 Array must end up in the buffer the caller lent, so a is laid out again
    // over it and the rows are copied back one by one. The other kinds simply take the temporary
    // Array's storage.
    if (ArrayInternalType(a) == 1) {
        // These three values are read first because the creation below lays out the same record
        // anew. For a lent buffer, size_asked is its size in bytes and goes back in as the rows
        // argument.
        char *buffer = a->buffer;
        const int32_t bytes = a->size_asked;
        const short doubly = a->doubly;
        // ArrayCreateAdv takes the address of a record pointer; this local one makes it reuse a's
        // record, so the caller's pointer stays good.
        Array *self = a;
        if (ArrayCreateAdv(&self, fresh.a->descr, 0, 0, buffer, bytes, doubly) != RC_OK)
            return RC_FAILED;
        Array *rows = fresh.a;
        if (walk_rows(rows, [&] { return ArrayAddRow(a, rows->descr, 1); }) != RC_OK)
            return RC_FAILED;
    } else {
        // What a holds must be released before the assignment below overwrites the pointers to it.
        clear_contents(a);
        // Without release the owner would free, at the end of its scope, the storage that a has
        // just taken.
        Array *moved = fresh.release(); // its contents move into a; only its head is freed
        // The assignment copies the whole record, base part included, so a's own DataObj part (its
        // name among it) is saved and put back.
        const DataObj head = *a;
        *a = *moved;
        static_cast<DataObj &>(*a) = head;
        std::free(moved);
    }
    // The keys may be recorded only now that the rows are in place and in their old order. A
    // failure here is ignored because it loses only the knowledge of the order, not a row.
    if (sort_count > 0)
        (void)ArraySortKeys(a, sort_keys, sort_count);
    restore_current(a, current);
    return RC_OK;
}

// Counts the positions before the closing -1: a list 2, 0, -1 gives 2, and a null list gives 0.
[[nodiscard]] short sort_key_count(const Array *a)
{
    short n = 0;
    while (a->sort_keys && a->sort_keys[n] >= 0)
        ++n;
    return n;
}

// Same-type ordering of typed values: empty values first, text ignoring
// trailing blanks, numbers by value.
int compare_text(const char *l, const char *r)
{
    // The shared start is skipped, then the rests decide. For "AB" and "AB  " both rests are
    // blank, so the result is 0; for "AB" and "AB C" only the left rest is blank, so it is -1.
    while (*l && *l == *r) {
        ++l;
        ++r;
    }
    if (*l == *r)
        return 0;
    auto blanks_only = [](const char *t) {
        while (*t == ' ')
            ++t;
        return *t == '\0';
    };
    const bool l_ends = blanks_only(l), r_ends = blanks_only(r);
    if (l_ends && r_ends)
        return 0;
    if (l_ends)
        return -1;
    if (r_ends)
        return 1;
    // Comparing as unsigned bytes agrees with the prefixes key_prefix builds. ArraySort mixes the
    // two in one sort, so they must give the same order.
    return static_cast<unsigned char>(*l) < static_cast<unsigned char>(*r) ? -1 : 1;
}

// Each value is a two-byte length followed by its characters, with no closing zero. The shorter
// one is read as if padded with blanks, so "AB" of length 2 equals "AB " of length 3. Bytes
// compare as signed here, so those from 0x80 up come before ASCII.
int compare_varchar(const char *l, const char *r)
{
    const short ll = get_short_unaligned(l), rl = get_short_unaligned(r);
    const char *lt = l + 2, *rt = r + 2;
    for (int i = 0; i < std::max(ll, rl); ++i) {
        const auto lc = static_cast<signed char>(i < ll ? lt[i] : ' ');
        const auto rc = static_cast<signed char>(i < rl ? rt[i] : ' ');
        if (lc != rc)
            return lc < rc ? -1 : 1;
    }
    return 0;
}

// The values are copied out because a field in a row need not be aligned for its type. Comparing
// instead of subtracting avoids overflow, for example with the lowest int32_t against 1.
template <class T>
int compare_number(const char *l, const char *r)
{
    T a, b;
    std::memcpy(&a, l, sizeof a);
    std::memcpy(&b, r, sizeof b);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Types sharing a stored form share a case: closed text, text with a length, 16-bit and 32-bit
// integers, float and double. key_prefix groups its types the same way, so a change to one
// grouping must be made in both. ArraySort settles empty values itself and calls this only when
// both values are filled.
int compare_values(short type, const char *l, const char *r)
{
    switch (type) {
    case 0:
    case 1:
        return compare_text(l, r);
    case 2:
        return compare_varchar(l, r);
    case 3:
    case 4:
    case 12:
        return compare_number<int16_t>(l, r);
    case 5:
    case 6:
    case 11:
    case 13:
        return compare_number<int32_t>(l, r);
    case 7:
        return compare_number<float>(l, r);
    case 8:
    case 9:
    case 10:
        return compare_number<double>(l, r);
    default:
        return 1;
    }
}

// One key of a sort. The offset counts from the start of the row, links included, so adding it to
// a row address gives the field without binding the descriptor.
struct SortKey {
    short type;
    uintptr_t offset;
    bool ascending;
};

// A row to sort, with the start of its first key in an order-preserving form
// so that most comparisons never touch the row itself.
struct SortItem {
    // Word 0 is compared first, then word 1. Numbers use word 0 alone and leave word 1 at 0. When
    // the first key is empty the prefix is not filled, so emptiness must be tested before it is
    // read.
    uint64_t prefix[2];
    const char *row;
    uint32_t empties; // 1: the first key is empty in this row
    uint32_t index;   // position before sorting: equal rows keep their order
};

// The first byte goes to the top, so comparing two results as integers compares the bytes from
// left to right: "AB" followed by zeros becomes 0x4142000000000000.
uint64_t big_endian(const unsigned char *b)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | b[i];
    return v;
}

// A signed integer moved onto unsigned integers of the same order.
uint64_t signed_prefix(int64_t v)
{
    // Flipping the top bit puts the negatives below the rest: -1 becomes 0x7FFFFFFFFFFFFFFF, 0
    // becomes 0x8000000000000000 and 1 follows directly after it.
    return static_cast<uint64_t>(v) ^ (uint64_t{1} << 63);
}

// Fills the prefix of a non-empty first key; false when the type has none.
// Texts: their first 16 bytes without trailing blanks, zero-padded, so the
// prefixes order as the texts do until they are equal. Numbers: their value
// mapped onto unsigned integers of the same order.
bool key_prefix(short type, const char *value, uint64_t prefix[2])
{
    prefix[0] = prefix[1] = 0;
    switch (type) {
    case 0:
    case 1: {
        // compare_text ignores trailing blanks, so they must go here too; otherwise "AB " would
        // get a higher prefix than "AB" though the two are equal.
        size_t len = std::strlen(value);
        while (len > 0 && value[len - 1] == ' ')
            --len;
        unsigned char bytes[16] = {};
        // Of a longer text only 16 bytes fit. Two texts that differ later get equal prefixes, and
        // the sort then falls back on compare_values.
        std::memcpy(bytes, value, std::min<size_t>(len, sizeof bytes));
        prefix[0] = big_endian(bytes);
        prefix[1] = big_endian(bytes + 8);
        return true;
    }
    case 3:
    case 4:
    case 12: {
        prefix[0] = signed_prefix(unaligned_load<int16_t>(value));
        return true;
    }
    case 5:
    case 6:
    case 11:
    case 13: {
        prefix[0] = signed_prefix(unaligned_load<int32_t>(value));
        return true;
    }
    case 8:
    case 9:
    case 10: {
        double v = unaligned_load<double>(value);
        if (v != v)
            return false; // NaN has no place in the order
        if (v == 0)
            v = 0; // -0 and 0 are equal
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // For a negative value all bits are inverted, so a larger magnitude gives a smaller
        // prefix; for the others only the top bit is set. Thus -2.0 gives 0x3FFFFFFFFFFFFFFF, -1.0
        // gives 0x400FFFFFFFFFFFFF and 1.0 gives 0xBFF0000000000000, in rising order.
        prefix[0] = (bits & (uint64_t{1} << 63)) ? ~bits : bits | (uint64_t{1} << 63);
        return true;
    }
    // Text with a length (2) and float (7) end here, so a sort whose first key has such a type
    // compares the rows themselves.
    default:
        return false;
    }
}

} // namespace

// Returns a new Array that the caller frees, or null on failure. Kind 4 asks for the same storage
// kind as a; another value names the kind wanted. The first row of the copy becomes current, while
// a keeps its own current row.
Array *ArrayCopy(Array *a, short kind)
{
    TraceScope trace("ArrayCopy", TRACE_LEVEL_LIB);
    if (!a || refuse_bound(a, "ArrayCopy"))
        return nullptr;
    short k = kind == 4 ? ArrayInternalType(a) : kind;
    int32_t rows = 0;
    // Kind 4 also keeps the room to grow, extra blocks included; a named kind gets just enough for
    // the present rows. No buffer is passed to the creation, so the copy of a kind 1 Array does
    // not share the caller's buffer.
    if (k == 1 || k == 2)
        rows = kind == 4 ? ArrayTotalCapacity(a) : a->row_count;
    else if (k == 3)
        rows = ARRAY_FILE_ROWS;
    ArrayOwner owner;
    if (ArrayCreateAdv(&owner.a, a->descr, 0, 0, nullptr, rows, a->doubly) != RC_OK)
        return nullptr;
    Array *copy = owner.a;
    std::memcpy(copy->name, a->name, sizeof copy->name);
    // During the walk a's descriptor is bound to the row visited, which is why it can serve as the
    // source of the new row.
    if (walk_rows(a, [&] { return ArrayAddRow(copy, a->descr, 1); }) != RC_OK)
        return nullptr;
    // The rows were added in a's order, so what a records about that order holds for the copy as
    // well.
    if (short n = sort_key_count(a))
        (void)ArraySortKeys(copy, a->sort_keys, n);
    restore_current(copy, copy->row_count > 0 ? 0 : -1);
    return owner.release();
}

// The old rows of target go before the first new one is added, so a failure on the way leaves
// target empty, not with its former contents. On success its first row is current.
Rc ArrayCopyToExisted(Array *target, Array *source, short by_order)
{
    TraceScope trace("ArrayCopyToExisted", TRACE_LEVEL_LIB);
    if (refuse_bound(target, "ArrayCopyToExisted") || refuse_bound(source, "ArrayCopyToExisted"))
        return RC_FAILED;
    ArrayFreeValues(target);
    if (walk_rows(source, [&] { return ArrayAddRow(target, source->descr, by_order); }) != RC_OK) {
        ArrayFreeValues(target);
        return RC_FAILED;
    }
    restore_current(target, target->row_count > 0 ? 0 : -1);
    return RC_OK;
}

namespace {

// Element names match whatever their case and trailing blanks.
bool same_name(const char *a, const char *b)
{
    const std::string x = str_rtrimmed(a), y = str_rtrimmed(b);
    return x.size() == y.size() &&
        std::equal(x.begin(), x.end(), y.begin(), [](unsigned char p, unsigned char q) {
               // The unsigned char parameters are needed because toupper is not defined for the
               // negative values a plain char can hold.
               return std::toupper(p) == std::toupper(q);
           });
}

} // namespace

// A scratch descriptor with target's layout collects the values of one source row by name and is
// then added by position, so names are matched only between source and scratch. Rows added before
// a failure stay in target.
Rc ArrayMergeByOrderNames(Array *target, Array *source)
{
    TraceScope trace("ArrayMergeByOrderNames", TRACE_LEVEL_LIB);
    if (refuse_bound(target, "ArrayMergeByOrderNames") || refuse_bound(source, "ArrayMergeByOrderNames"))
        return RC_FAILED;
    MDsc work = nullptr;
    if (MDscCreateMDsc(&work, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, target->descr) != RC_OK) {
        MDscFree(work, 1);
        return RC_FAILED;
    }
    const short targets = MDscCount(work), sources = MDscCount(source->descr);
    std::vector<bool> filled(static_cast<size_t>(targets));
    const Rc rc = walk_rows(source, [&] {
        // Which elements are taken is decided afresh for each row. With source names A, A, B and
        // target names A, B, A, the first A fills element 0, the second finds 0 taken and fills 2,
        // and B fills 1.
        std::fill(filled.begin(), filled.end(), false);
        Rc r = RC_OK;
        for (short j = 0; j < sources && r == RC_OK; ++j) {
            const MDscEl &from = source->descr[j];
            for (short i = 0; i < targets; ++i) {
                if (filled[static_cast<size_t>(i)] || !same_name(work[i].name, from.name))
                    continue;
                // The element is marked even when the source value is null, so that a second
                // source element of the same name still goes to the second target element.
                filled[static_cast<size_t>(i)] = true;
                if (from.value != nullptr)
                    r = MDscSetValueTypeN(work, i, from.type, 0, from.value);
                break;
            }
        }
        if (r == RC_OK)
            r = ArrayAddRow(target, work, 1);
        // The scratch values are dropped after each row, added or not; otherwise a null in the
        // next source row would let this row's value show through.
        mdsc_free_values(work);
        return r;
    });
    MDscFree(work, 1);
    return rc;
}

// Adding a field changes the row size, so the rows are copied into a temporary Array of the wider
// layout, which then replaces a's contents. Until take_over starts, a failure leaves a's rows
// untouched. Row handles taken earlier must be fetched again afterwards.
Rc ArrayAddEl(Array *a, const char *name, short type, short length, const void *value)
{
    TraceScope trace("ArrayAddEl", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArrayAddEl"))
        return RC_FAILED;
    MDsc layout = nullptr;
    if (MDscCreateMDsc(&layout, 1, 0, nullptr, a->descr) != RC_OK ||
        MDscAddEl(&layout, 1, name, type, type_length(type, length), 0, nullptr) != RC_OK) {
        MDscFree(layout, 1);
        return RC_FAILED;
    }
    const int32_t rows = rebuild_rows(a, a->row_count, ArrayTotalCapacity(a));
    ArrayOwner fresh;
    if (rebuild_target(a, layout, rows, fresh) != RC_OK)
        return RC_FAILED;
    // The new element is the last of the wider layout, so the old fields keep their positions and
    // can be copied by order.
    const short added = static_cast<short>(MDscCount(fresh.a->descr) - 1);
    const Rc filled = walk_rows(a, [&] {
        if (ArrayAddRow(fresh.a, a->descr, 1) != RC_OK)
            return RC_FAILED;
        // The row just added is the current one of the temporary Array, so the value goes there
        // without a search. With a null value the field stays as ArrayAddRow left it.
        return value ? ArraySetValueN(fresh.a, ARRAY_CURRENT_ROW, added, value) : RC_OK;
    });
    if (filled != RC_OK)
        return RC_FAILED;
    // The keys are copied because take_over discards a's contents, the recorded list included,
    // before it records them again. Their positions still fit, as the new field comes after all
    // the old ones.
    std::vector<short> keys(a->sort_keys, a->sort_keys + sort_key_count(a));
    return take_over(a, fresh, has_current(a) ? a->cur_index : -1, keys.data(), static_cast<short>(keys.size()));
}

// Joins the two Arrays side by side: row i gets the fields of a's row i, then those of other's row
// i. With 3 rows of 2 fields and 5 rows of 4, a ends up with 5 rows of 6 fields, and the last two
// take nothing from a. The other Array is only read, and its current row is restored.
Rc ArrayMerge(Array *a, Array *other)
{
    TraceScope trace("ArrayMerge", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArrayMerge") || refuse_bound(other, "ArrayMerge"))
        return RC_FAILED;
    const short na = MDscCount(a->descr), no = MDscCount(other->descr);
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    std::vector<uint32_t> precision;
    for (const MDsc d : {a->descr, other->descr})
        for (short i = 0; i < MDscCount(d); ++i) {
            names.push_back(d[i].name);
            types.push_back(d[i].type);
            lengths.push_back(d[i].length);
            precision.push_back(d[i].flags & MDSC_PRECISION_MASK);
        }
    MDsc layout = nullptr;
    if (MDscCreate(&layout, 1, 0, nullptr, static_cast<short>(na + no), const_cast<char **>(names.data()), types.data(),
                   lengths.data()) != RC_OK) {
        MDscFree(layout, 1);
        return RC_FAILED;
    }
    // MDscCreate is given names, types and lengths only, so the precision bits of each element
    // have to be carried over separately.
    for (size_t i = 0; i < precision.size(); ++i)
        layout[i].flags |= precision[i];
    const int32_t rows =
        rebuild_rows(a, std::max(a->row_count, other->row_count), std::max(ArrayTotalCapacity(a), other->row_count));
    ArrayOwner owner;
    if (rebuild_target(a, layout, rows, owner) != RC_OK)
        return RC_FAILED;
    Array *fresh = owner.a;
    Rc rc = RC_OK;
    const int32_t saved_a = has_current(a) ? a->cur_index : -1;
    const int32_t saved_o = has_current(other) ? other->cur_index : -1;
    const int32_t n = std::max(a->row_count, other->row_count);
    if (a->row_count > 0)
        rc = ArraySetCurrent(a, 0);
    if (rc == RC_OK && other->row_count > 0)
        rc = ArraySetCurrent(other, 0);
    for (int32_t i = 0; rc == RC_OK && i < n; ++i) {
        // The row is added without a source and filled in two steps. Once either Array has run out
        // of rows it has no current row, its step is skipped and its fields stay as the new row
        // has them.
        rc = ArrayAddRow(fresh, nullptr, 1);
        if (rc == RC_OK && has_current(a)) {
            // Both descriptors must be bound during the copy: a's to the row read, the temporary
            // Array's to the row written.
            rc = on_row(a, a->cur_row, [&] {
                return on_row(fresh, fresh->cur_row, [&] { return MDscCopyValuesByOrder(fresh->descr, a->descr, 0); });
            });
            ArrayFindNextRow(a);
        }
        if (rc == RC_OK && has_current(other)) {
            rc = on_row(other, other->cur_row, [&] {
                // The offset na skips the fields that came from a, so equal names in the two
                // Arrays do not clash.
                return on_row(fresh, fresh->cur_row,
                              [&] { return MDscCopyValuesWithOffset(fresh->descr, other->descr, 0, na); });
            });
            ArrayFindNextRow(other);
        }
    }
    restore_current(other, saved_o);
    restore_current(a, saved_a);
    if (rc != RC_OK)
        return RC_FAILED;
    // No sort keys are handed on. When other has more rows, the rows at the end have empty fields
    // of a, and empty values sort first.
    return take_over(a, owner, saved_a, nullptr, 0);
}

// Only the descriptor changes. The rows hold no names and the sort keys are recorded as positions,
// so both stay valid.
Rc ArrayRenameElements(Array *a, MDsc names)
{
    TraceScope trace("ArrayRenameElements", TRACE_LEVEL_LIB);
    return MDscRenameElements(a->descr, names);
}

// Adds to a the rows of other whose key a does not hold yet. Rows added during the walk are
// searched too, so of several rows in other with the same key only the first goes in. Without a
// key every row is appended; without another Array there is nothing to do. With ordered set, a
// must already be ascending by the key.
Rc ArrayUnion(Array *a, Array *other, MDsc key, int32_t step, short ordered)
{
    TraceScope trace("ArrayUnion", TRACE_LEVEL_LIB);
    if (is_file(a))
        return mess_report("S-0219-COMM-NOT_AVLBL_FOR_FILE", kArea, 1, "ArrayUnion");
    if (refuse_bound(a, "ArrayUnion") || (other && refuse_bound(other, "ArrayUnion")))
        return RC_FAILED;
    if (!other)
        return RC_OK;
    if (!key)
        ordered = 0;
    // Room and rows are tracked here so that the Array grows in steps. With capacity 10, 10 rows
    // and step 5, the next new row makes counted 11, capacity becomes 15 and the Array is resized
    // to 15 rows; the next growth comes at the 16th row.
    int32_t capacity = ArrayTotalCapacity(a);
    int32_t counted = a->row_count;
    return walk_rows(other, [&] {
        int32_t position = -1;
        bool found = false;
        if (key) {
            // The key serves as scratch space: each row of other overwrites its values, so the
            // caller's own values in it are lost.
            if (MDscCopyValues(key, other->descr, 1) != RC_OK)
                return RC_FAILED;
            found = ArrayOrderSearch(a, key, ordered, &position) == RC_OK;
        }
        if (found)
            return RC_OK;
        ++counted;
        if (ArrayInternalType(a) == 2 && counted > capacity && step > 0) {
            capacity += step;
            if (ArraySizeChange(a, a->row_count + step) != RC_OK)
                return RC_FAILED;
        }
        // The position is that of the first row above the key, so inserting there keeps the order.
        // It stays -1 when the key is above every row, and then appending is right.
        if (ordered && position >= 0)
            return ArrayInsN(a, position, other->descr, 0);
        return ArrayAddRow(a, other->descr, 0);
    });
}

// Deletes from a, in place, the rows whose key is not in other. An absent or empty other therefore
// empties a. A key given by the caller has its values overwritten, and a failure midway leaves the
// rows deleted so far deleted.
Rc ArrayIntersect(Array *a, Array *other, MDsc key, short ordered)
{
    TraceScope trace("ArrayIntersect", TRACE_LEVEL_LIB);
    if (is_file(a))
        return mess_report("S-0219-COMM-NOT_AVLBL_FOR_FILE", kArea, 1, "ArrayIntersect");
    if (refuse_bound(a, "ArrayIntersect") || (other && refuse_bound(other, "ArrayIntersect")))
        return RC_FAILED;
    if (!other || other->row_count == 0) {
        ArrayFreeValues(a);
        return RC_OK;
    }
    MDsc own_key = nullptr;
    if (!key) {
        if (MDscCreateMDsc(&own_key, 1, 0, nullptr, a->descr) != RC_OK) {
            MDscFree(own_key, 1);
            return RC_FAILED;
        }
        key = own_key;
    }
    const int32_t saved_o = has_current(other) ? other->cur_index : -1;
    Rc rc = RC_OK;
    // The position moves on only past a row that is kept. After a deletion the next row takes the
    // same position: with rows X, Y, Z and Y deleted at position 1, Z is then examined at position
    // 1.
    for (int32_t i = 0; rc == RC_OK && i < a->row_count;) {
        rc = ArraySetCurrent(a, i);
        if (rc != RC_OK)
            break;
        rc = on_row(a, a->cur_row, [&]() -> Rc { return MDscCopyValues(key, a->descr, 1); });
        if (rc != RC_OK)
            break;
        // The ordered search stops at the first row not below the key, so it needs other to be
        // ascending by the key. ArraySearch makes no such demand and uses a recorded order if
        // there is one.
        const bool found =
            ordered ? ArrayOrderSearch(other, key, 1, nullptr) == RC_OK : ArraySearch(other, key) == RC_OK;
        if (found)
            ++i;
        else
            rc = ArrayDeleteCurrent(a);
    }
    MDscFree(own_key, 1);
    restore_current(other, saved_o);
    return rc;
}

// Builds a new Array of the rows of a that have no match in other. On entry *result must be null
// or an Array that may be freed. Without a the result stays null and the call succeeds; without
// other it is a copy of a.
Rc ArraysDiff(Array *a, Array *other, Array **result, MDsc *ident)
{
    TraceScope trace("ArraysDiff", TRACE_LEVEL_LIB);
    if (*result) {
        ArrayFree(*result, 1);
        *result = nullptr;
    }
    if (!a)
        return RC_OK;
    if (!other) {
        *result = ArrayCopy(a, 0);
        return *result ? RC_OK : RC_FAILED;
    }
    // The key is looked up in other by name, so each name in a must exist there. This is checked
    // even when ident supplies a shorter key.
    for (short i = 0; i < MDscCount(a->descr); ++i) {
        short index = -1;
        MDscFindValue(other->descr, a->descr[i].name, &index);
        if (index < 0)
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Array Diff");
    }
    if (refuse_bound(a, "ArraysDiff") || refuse_bound(other, "ArraysDiff"))
        return RC_FAILED;
    // A null ident, or one pointing to null, means that whole rows are compared. A descriptor
    // given through ident has its values overwritten for each row of a.
    MDsc own_ident = nullptr;
    MDsc key = ident ? *ident : nullptr;
    if (!key) {
        if (MDscCreateMDsc(&own_ident, 1, 1, nullptr, a->descr) != RC_OK) {
            MDscFree(own_ident, 1);
            return RC_FAILED;
        }
        key = own_ident;
    }
    ArrayOwner diff;
    Rc rc = ArrayCreateAdv(&diff.a, a->descr, 0, 0, nullptr, 0, 0);
    if (rc == RC_OK)
        rc = walk_rows(a, [&] {
            if (MDscCopyValues(key, a->descr, 0) != RC_OK)
                return RC_FAILED;
            return ArraySearch(other, key) == RC_OK ? RC_OK : ArrayAddRow(diff.a, a->descr, 1);
        });
    MDscFree(own_ident, 1);
    if (rc != RC_OK)
        return RC_FAILED;
    // The result is handed over only now; on the failures above *result stays null and the owner
    // frees the partial Array.
    std::memcpy(diff.a->name, a->name, sizeof diff.a->name);
    *result = diff.release();
    return RC_OK;
}

// Scans from the first row. Unordered, it stops at an equal row; ordered, at the first row not
// below the key. With rows 10, 20, 30, key 20 gives 1 and position 1, key 25 gives 5 and position
// 2 (where it would be inserted), key 40 gives 5 and position -1. A row found stays current;
// otherwise the cursor is not put back.
Rc ArrayOrderSearch(Array *a, MDsc key, short ordered, int32_t *position)
{
    TraceScope trace("ArrayOrderSearch", TRACE_LEVEL_LIB);
    if (position)
        *position = -1;
    if (refuse_bound(a, "ArrayOrderSearch"))
        return RC_FAILED;
    for (int32_t i = 0; i < a->row_count; ++i) {
        // Stepping from row to row avoids a search by position each time and needs no row index,
        // so the scan does not depend on the storage kind.
        if ((i == 0 ? ArraySetCurrent(a, 0) : (ArrayFindNextRow(a) ? RC_OK : RC_FAILED)) != RC_OK)
            return RC_FAILED;
        const int c = on_row(a, a->cur_row, [&]() -> int { return MDscCompare(key, a->descr, 0); });
        if (ordered ? c <= 0 : c == 0) {
            if (position)
                *position = i;
            return c == 0 ? RC_OK : RC_NOT_FOUND;
        }
    }
    return RC_NOT_FOUND;
}

namespace {

// Binds the descriptor to the row at a position the caller knows to be in
// the index of an array in memory.
void bind_indexed_row(Array *a, ArrayRow *index, int32_t position)
{
    // Binding adds the row address to the offsets, so a descriptor already bound must be moved
    // from its old row to the new one; adding a second address would ruin its pointers.
    if (char *was = bound_row(a))
        rebase(a, was, index[position]);
    else
        bind(a, index[position]);
}

} // namespace

// Only the descriptor moves; the cursor stays where it was. The descriptor is still bound on
// return, so ArrayMDscToBase is due before a structural operation. Positions run from 0 to the row
// count less one.
Rc ArrayGetRowDirect(Array *a, int32_t position)
{
    if (is_file(a))
        return mess_report("S-0219-COMM-NOT_AVLBL_FOR_FILE", kArea, 1, "ArrayGetRowDirect");
    ArrayRow *index = row_index(a);
    if (!index || position < 0 || position >= a->row_count)
        return RC_FAILED;
    bind_indexed_row(a, index, position);
    return RC_OK;
}

// Needs rows ascending by plan.sort_fields. A row found becomes current. After a miss the cursor
// is left to the caller, and ArraySearch restores it.
Rc ArrayBinSearch(Array *a, MDsc key, const ArraySearchPlan &plan)
{
    TraceScope trace("ArrayBinSearch", TRACE_LEVEL_LIB);
    const auto sort_count = static_cast<short>(plan.sort_fields.size());
    const auto other_count = static_cast<short>(plan.other_fields.size());
    // Row against key on the sort keys; key against row on the others. The
    // array is one in memory and every position searched lies in it.
    ArrayRow *index = row_index(a);
    auto sort_cmp = [&](int32_t pos) {
        bind_indexed_row(a, index, pos);
        return MDscComparePos(a->descr, key, plan.sort_fields.data(), sort_count, 0);
    };
    auto others_equal = [&](int32_t pos) {
        bind_indexed_row(a, index, pos);
        return other_count == 0 || MDscComparePos(key, a->descr, plan.other_fields.data(), other_count, 0) == 0;
    };
    // The comparisons leave the descriptor bound to the last row probed, so each way out passes
    // through here to unbind it before the cursor is set.
    auto finish = [&](int32_t pos) {
        ArrayMDscToBase(a);
        if (pos < 0)
            return RC_NOT_FOUND;
        return ArraySetCurrentFast(a, pos, row_index(a)[pos]) == RC_OK ? RC_OK : RC_FAILED;
    };
    // This must precede the first comparison, which reads the index without a test of its own.
    if (is_file(a) || index == nullptr || a->row_count <= 0)
        return finish(-1);
    int32_t lo = 0, hi = a->row_count - 1, found = -1;
    // The result is -1 when the row is below the key. Testing both ends first rejects keys outside
    // the range and sets up the rule for the loop: row lo is below the key and row hi above it.
    short c = sort_cmp(lo);
    if (c == 0)
        found = lo;
    else if (c != -1)
        return finish(-1);
    if (found < 0) {
        c = sort_cmp(hi);
        if (c == 0)
            found = hi;
        else if (c == -1)
            return finish(-1);
    }
    // With rows 10, 20, 30, 40, 50 and key 35, mid 2 moves lo to 2 and mid 3 moves hi to 3; the
    // two are now neighbours, so the key is absent. Key 40 would be found at mid 3.
    while (found < 0 && lo + 1 < hi) {
        const int32_t mid = (lo + hi) / 2;
        c = sort_cmp(mid);
        if (c == 0)
            found = mid;
        else if (c == -1)
            lo = mid;
        else
            hi = mid;
    }
    if (found < 0)
        return finish(-1);
    if (others_equal(found))
        return finish(found);
    // The bisection may land anywhere in a run of rows with equal sort keys, so both directions
    // are searched for one whose other fields match too, each until the run ends. Among several
    // matches the row returned need not be the first.
    for (int32_t p = found - 1; p >= 0 && sort_cmp(p) == 0; --p)
        if (others_equal(p))
            return finish(p);
    for (int32_t p = found + 1; p < a->row_count && sort_cmp(p) == 0; ++p)
        if (others_equal(p))
            return finish(p);
    return finish(-1);
}

// Leaves the row found current, or restores the former current row on a miss. With an ordered plan
// the scan can stop before the end; otherwise it compares all key fields with each row.
Rc ArraySequSearch(Array *a, MDsc key, const ArraySearchPlan &plan)
{
    TraceScope trace("ArraySequSearch", TRACE_LEVEL_LIB);
    const auto sort_count = static_cast<short>(plan.sort_fields.size());
    const auto other_count = static_cast<short>(plan.other_fields.size());
    const int32_t saved = has_current(a) ? a->cur_index : -1;
    for (int32_t i = 0; i < a->row_count; ++i) {
        if ((i == 0 ? ArraySetCurrent(a, 0) : (ArrayFindNextRow(a) ? RC_OK : RC_FAILED)) != RC_OK)
            break;
        int verdict = 0; // 1 found, -1 stop
        on_row(a, a->cur_row, [&] {
            if (!plan.ordered) {
                verdict = MDscCompare(key, a->descr, 0) == 0 ? 1 : 0;
                return 1;
            }
            // A result that is neither 0 nor -1 puts this row above the key. The rows ascend, so
            // no later one can match and the scan stops.
            const short c = MDscComparePos(a->descr, key, plan.sort_fields.data(), sort_count, 0);
            if (c == 0)
                verdict =
                    other_count == 0 || MDscComparePos(key, a->descr, plan.other_fields.data(), other_count, 0) == 0
                    ? 1
                    : 0;
            else if (c != -1)
                verdict = -1;
            return 1;
        });
        if (verdict == 1)
            return RC_OK;
        if (verdict == -1)
            break;
    }
    restore_current(a, saved);
    return RC_NOT_FOUND;
}

// Finds a row by the fields that key names and makes it current; on a miss the former current row
// is kept. A key field that a lacks gives 5, as no row can match it.
Rc ArraySearch(Array *a, MDsc key)
{
    TraceScope trace("ArraySearch", TRACE_LEVEL_LIB);
    if (is_file(a))
        return mess_report("S-0219-COMM-NOT_AVLBL_FOR_FILE", kArea, 1, "ArraySearch");
    if (refuse_bound(a, "ArraySearch"))
        return RC_FAILED;
    const short nk = MDscCount(key);
    for (short k = 0; k < nk; ++k) {
        short index = -1;
        MDscFindValue(a->descr, key[k].name, &index);
        if (index < 0)
            return RC_NOT_FOUND;
    }
    ArraySearchPlan plan;
    std::vector<bool> named(static_cast<size_t>(nk), false);
    // For rows sorted by B, A and a key naming A, C, B, sort_fields gets the row positions of B
    // and A, and other_fields gets 1, the key position of C. If the key named only A, the missing
    // B would rule out the order: sort_fields is cleared and A is compared in every row.
    if (a->sort_keys && a->row_count > 0) {
        plan.ordered = true;
        for (short s = 0; a->sort_keys[s] >= 0; ++s) {
            short k = -1;
            MDscFindValue(key, a->descr[a->sort_keys[s]].name, &k);
            if (k < 0) {
                plan.ordered = false;
                break;
            }
            named[static_cast<size_t>(k)] = true;
            plan.sort_fields.push_back(a->sort_keys[s]);
        }
    }
    if (!plan.ordered)
        plan.sort_fields.clear();
    for (short k = 0; k < nk; ++k)
        if (!plan.ordered || !named[static_cast<size_t>(k)])
            plan.other_fields.push_back(k);
    const short kind = ArrayInternalType(a);
    // Only the buffer kinds are bisected. A sorted kind 0 Array is scanned, but the ordered plan
    // still lets that scan stop early.
    if (plan.ordered && (kind == 1 || kind == 2)) {
        const int32_t saved = has_current(a) ? a->cur_index : -1;
        const Rc rc = ArrayBinSearch(a, key, plan);
        if (rc != RC_OK)
            restore_current(a, saved);
        return rc;
    }
    return ArraySequSearch(a, key, plan);
}

// Records an order without sorting or checking. The rows must really ascend by these fields,
// because ArraySearch trusts the record and would otherwise miss rows.
Rc ArraySortKeys(Array *a, const short *positions, short count)
{
    TraceScope trace("ArraySortKeys", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArraySortKeys"))
        return RC_FAILED;
    auto *keys = static_cast<short *>(std::malloc(sizeof(short) * static_cast<size_t>(count + 1)));
    if (!keys)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    std::copy(positions, positions + count, keys);
    keys[count] = -1;
    // The old list is freed only after the new one is filled, so positions may point into it, and
    // a failed allocation leaves the old record in force.
    std::free(a->sort_keys);
    a->sort_keys = keys;
    return RC_OK;
}

// Sorts by the fields that keys names; the values in keys are not used. Gives 5 for an Array
// without rows. When values are moved the last row becomes current; when the recorded order
// already serves, the cursor stays.
Rc ArraySort(Array *a, MDsc keys, const short *directions)
{
    TraceScope trace("ArraySort", TRACE_LEVEL_LIB);
    if (is_file(a))
        return mess_report("S-0219-COMM-NOT_AVLBL_FOR_FILE", kArea, 1, "ArraySort");
    if (refuse_bound(a, "ArraySort"))
        return RC_FAILED;
    const short nk = MDscCount(keys);
    if (nk == 0)
        return mess_report("S--COMM-SORT_KEYS_NOT_DEF", kArea);
    std::vector<short> positions;
    std::vector<SortKey> plan;
    bool all_ascending = true;
    try {
        for (short k = 0; k < nk; ++k) {
            short index = -1;
            MDscFindValue(a->descr, keys[k].name, &index);
            if (index < 0)
                return mess_report("S-0040-COMM-INV_SORT_KEY", kArea, 1, keys[k].name);
            // Without directions all keys ascend; otherwise a 0 makes its key descend. One
            // descending key is enough to leave the order unrecorded, since recorded keys mean
            // ascending ones.
            const bool ascending = !directions || directions[k] != 0;
            all_ascending = all_ascending && ascending;
            positions.push_back(index);
            plan.push_back(SortKey{a->descr[index].type, field_offset(a, index), ascending});
        }
    } catch (const std::bad_alloc &) {
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    if (a->row_count == 0)
        return RC_NOT_FOUND;
    // A mixed or descending sort breaks the recorded order, so the record must go. That also makes
    // the shortcut below apply to ascending sorts only.
    if (!all_ascending)
        drop_sort_keys(a);
    // Rows ordered by a longer list are also ordered by its beginning: with 2, 0, 1 recorded, a
    // sort by 2, 0 has nothing to do.
    if (a->sort_keys && sort_key_count(a) >= nk && std::equal(positions.begin(), positions.end(), a->sort_keys))
        return RC_OK;

    ArrayRow *rows = row_index(a);
    if (!rows)
        return RC_FAILED;
    const auto n = static_cast<size_t>(a->row_count);
    const auto value_bytes = static_cast<size_t>(a->row_size - a->header_size);
    std::vector<SortItem> items;
    std::vector<char> saved;
    try {
        items.resize(n);
    } catch (const std::bad_alloc &) {
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    // A single first key without a prefix turns prefixes off for the whole sort, because the
    // comparator uses one form for all the items.
    bool prefixed = true;
    for (size_t i = 0; i < n; ++i) {
        SortItem &item = items[i];
        item.row = rows[i];
        item.index = static_cast<uint32_t>(i);
        // Emptiness of the first key now; of the others when a tie reaches them.
        item.empties = IfEmpty(plan[0].type, rows[i] + plan[0].offset) ? 1u : 0u;
        if (!(item.empties & 1u) && !key_prefix(plan[0].type, rows[i] + plan[0].offset, item.prefix))
            prefixed = false;
    }
    // The original position breaks ties, so the order is total and the
    // result is that of a stable sort.
    std::sort(items.begin(), items.end(), [&](const SortItem &l, const SortItem &r) {
        // The first key that differs decides. An empty value counts as lowest, so it comes first
        // when ascending and last when descending. Equal prefixes prove nothing, as long texts may
        // differ after byte 16, so that case goes on to compare_values.
        for (size_t k = 0; k < plan.size(); ++k) {
            const bool le = k == 0 ? (l.empties & 1u) != 0 : IfEmpty(plan[k].type, l.row + plan[k].offset) != 0;
            const bool re = k == 0 ? (r.empties & 1u) != 0 : IfEmpty(plan[k].type, r.row + plan[k].offset) != 0;
            int c;
            if (le || re)
                c = le == re ? 0 : (le ? -1 : 1);
            else if (k == 0 && prefixed && l.prefix[0] != r.prefix[0])
                c = l.prefix[0] < r.prefix[0] ? -1 : 1;
            else if (k == 0 && prefixed && l.prefix[1] != r.prefix[1])
                c = l.prefix[1] < r.prefix[1] ? -1 : 1;
            else
                c = compare_values(plan[k].type, l.row + plan[k].offset, r.row + plan[k].offset);
            // Only the key result is reversed for a descending key. The tie-break on the old
            // position is not, so equal rows keep their order in both directions.
            if (c != 0)
                return plan[k].ascending ? c < 0 : c > 0;
        }
        return l.index < r.index;
    });
    // Rows keep their places; their values move.
    try {
        // The copy buffer is obtained before a row is written, so running out of memory here
        // leaves the values as they were.
        saved.resize(n * value_bytes);
    } catch (const std::bad_alloc &) {
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    constexpr size_t kAhead = 8; // rows are read in key order: fetch a few ahead
    // All values are gathered in sorted order before one is written back, since writing a row at
    // once would destroy values still to be read. Rows 30, 10, 20 are gathered as 10, 20, 30 and
    // then stored into rows 0, 1 and 2.
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            __builtin_prefetch(items[i + kAhead].row + a->header_size);
        // Copying starts after the links, so the chain of rows stays intact and only field values
        // change places.
        std::memcpy(saved.data() + i * value_bytes, items[i].row + a->header_size, value_bytes);
    }
    for (size_t i = 0; i < n; ++i)
        std::memcpy(rows[i] + a->header_size, saved.data() + i * value_bytes, value_bytes);
    (void)ArraySetCurrentFast(a, a->row_count - 1, rows[n - 1]);
    if (all_ascending)
        return ArraySortKeys(a, positions.data(), nk);
    return RC_OK;
}

// A first block of 100 rows with extra blocks of 20 and 30 gives 150. ArrayCopy and the rebuilds
// ask for this total when they create an Array that must hold as much.
int32_t ArrayTotalCapacity(const Array *array)
{
    int32_t total = array->capacity;
    for (short i = 0; i < array->extra_count; ++i)
        total += array->extra_blocks[i].rows;
    return total;
}
