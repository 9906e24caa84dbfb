// core/array_store.h - row storage of the Array shared by its three source
// files (record and storage, rows, whole-array operations). Not for callers
// outside the Array.
//
// A memory row holds its links as row addresses (pointer width); a file row
// holds them as 32-bit positions. For the row held in the working copy of a
// file-backed Array a link is changed in the file and in slots 0 and 1 at
// once, so a write-back never restores an old link.
#pragma once

#include "core/array.h"
#include "core/result.h"

#include <cstdint>

namespace array_store {

constexpr const char *kArea = "Objects Control";

inline bool is_file(const Array *a)
{
    return a->row_file != 0;
}
inline bool file_open(const Array *a)
{
    return a->row_file > 0;
}
inline int file_fd(const Array *a)
{
    return a->row_file - 1;
}

inline int64_t pos_of(ArrayRow row)
{
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(row));
}
inline ArrayRow row_at_pos(int64_t pos)
{
    return reinterpret_cast<ArrayRow>(static_cast<uintptr_t>(pos));
}

inline char *slot(Array *a, int i)
{
    return a->buffer + static_cast<std::ptrdiff_t>(i) * a->row_size;
}

// Links of a row (null for none, also when the file cannot be read, which
// has then been reported).
ArrayRow next_of(Array *a, ArrayRow row);
ArrayRow prev_of(Array *a, ArrayRow row); // only for doubly linked Arrays
Rc set_next(Array *a, ArrayRow row, ArrayRow next);
Rc set_prev(Array *a, ArrayRow row, ArrayRow prev);

// Zeroed storage for the Array's record and blocks (std::calloc). A test
// seam: after fail_allocation_after(n) the next n allocations succeed and
// every later one fails, until fail_allocation_after(-1).
void *alloc_zeroed(size_t count, size_t size);
void fail_allocation_after(int allocations);

// Gives a row's storage back (free list, file free list, or free).
void release_row(Array *a, ArrayRow row);

// File access of a file-backed Array.
bool file_read(Array *a, int64_t pos, void *buf, size_t n);
bool file_write(Array *a, int64_t pos, const void *buf, size_t n);

// Binding of a memory Array's row descriptor.
bool at_base(const Array *a);
char *bound_row(const Array *a); // the row the descriptor addresses, null at base
void bind(Array *a, char *row);
// Reports "S-0252-COMM-ARRAY_NOT_CORRECT" with op when a memory Array is bound.
bool refuse_bound(Array *a, const char *op);

void drop_sort_keys(Array *a);
void drop_index(Array *a);
// Rows by position, built when needed; null when memory runs out (reported).
ArrayRow *row_index(Array *a);

// The address through which a row's fields are reached: the row itself in
// memory, slot 0 for the current row of a file-backed Array.
char *field_base(Array *a, ArrayRow row);

// Offset of field i inside a row, whatever the descriptor is bound to.
inline uintptr_t field_offset(const Array *a, short i)
{
    return reinterpret_cast<uintptr_t>(a->descr[i].value) - reinterpret_cast<uintptr_t>(a->descr[0].value) +
        static_cast<uintptr_t>(a->header_size);
}

// Moves every value pointer of the row descriptor from one row address to another.
inline void rebase(Array *a, const char *from, const char *to)
{
    for (MDscEl *el = a->descr; el && el->name; ++el)
        el->value = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(el->value) -
                                             reinterpret_cast<uintptr_t>(from) + reinterpret_cast<uintptr_t>(to));
}

// Runs f with the row descriptor of a memory Array bound to row, and leaves
// the descriptor bound as it was before. A file-backed Array's descriptor
// already addresses the current row.
template <class F>
auto on_row(Array *a, ArrayRow row, F f)
{
    if (is_file(a))
        return f();
    char *was = bound_row(a);
    if (was)
        rebase(a, was, row);
    else
        bind(a, row);
    const auto rc = f();
    if (was)
        rebase(a, row, was);
    else
        ArrayMDscToBase(a);
    return rc;
}

// Frees everything after the header, leaving an empty record (kind and name kept).
void clear_contents(Array *a);

} // namespace array_store
