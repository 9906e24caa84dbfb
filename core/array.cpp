// core/array.cpp - the Array record: row layout, the four storage kinds,
// taking and giving back row slots, binding the row descriptor, creation,
// emptying and freeing.
//
// Invariants:
//  (1) kinds 1 and 2: every slot of every block is either a row of the list
//      or on the free list, never both;
//  (2) a file-backed Array's row descriptor always addresses slot 0 of its
//      working buffer; slot 1 is the image of the buffered row as the file
//      holds it, slot 2 the empty row;
//  (3) the row file begins with one zero word, so position 0 means no row,
//      and its links are 32-bit positions;
//  (4) first, last, row count, current index and current row always agree;
//      the row index (rows by position), when present, matches the list.
#include "core/array.h"

#include "core/array_store.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/types.h"
#include "core/mess.h"
#include "core/trace.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace array_store;

namespace {

constexpr int32_t kSegment = 65536;
constexpr int32_t kFirstSegment = 65528;

bool is_text_type(int type)
{
    return type >= 0 && type <= 2;
}

size_t link_size(const Array *a)
{
    return is_file(a) ? sizeof(int32_t) : sizeof(ArrayRow);
}

// Address of slot i of a block laid out in 64 KiB segments.
char *block_slot(char *block, int32_t row_size, int32_t i)
{
    const int32_t c1 = kFirstSegment / row_size;
    if (i < c1)
        return block + static_cast<int64_t>(i) * row_size;
    const int32_t c2 = kSegment / row_size;
    const int32_t e = i - c1;
    return block + static_cast<int64_t>(e / c2 + 1) * kSegment + static_cast<int64_t>(e % c2) * row_size;
}

// Large blocks of rows that Arrays freed, kept for the next Array that grows
// by a block of the same size: a block fresh from the system is paged in as
// its rows are first written, so a result of many rows read again and again
// (query, walk, close) would fault on every page of it each time. A kept
// block is zeroed again when it is taken, as a new one is. At most
// kKeptBytes are kept, in blocks of at least kKeptBlockMin bytes.
constexpr size_t kKeptBlockMin = 64 * 1024;
constexpr size_t kKeptBytes = 32u << 20;

struct KeptBlocks {
    std::mutex lock;
    std::vector<std::pair<size_t, char *>> blocks; // size asked, block
    size_t bytes = 0;
};

KeptBlocks &kept_blocks()
{
    static KeptBlocks *kept = new KeptBlocks; // outlives every Array freed at exit
    return *kept;
}

// A zeroed block of the size (a kept one when there is one), or null.
char *take_block(size_t bytes)
{
    if (bytes >= kKeptBlockMin) {
        KeptBlocks &k = kept_blocks();
        std::unique_lock<std::mutex> held(k.lock);
        for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it)
            if (it->first == bytes) {
                char *block = it->second;
                k.blocks.erase(it);
                k.bytes -= bytes;
                held.unlock();
                std::memset(block, 0, bytes);
                return block;
            }
    }
    return static_cast<char *>(std::calloc(1, bytes));
}

// Frees a block of the size asked for it, or keeps it for take_block.
void give_block(char *block, size_t bytes)
{
    if (block != nullptr && bytes >= kKeptBlockMin && malloc_usable_size(block) >= bytes) {
        KeptBlocks &k = kept_blocks();
        const std::lock_guard<std::mutex> held(k.lock);
        if (k.bytes + bytes <= kKeptBytes) {
            k.blocks.emplace_back(bytes, block);
            k.bytes += bytes;
            return;
        }
    }
    std::free(block);
}

int64_t dyn_buffer_size(int32_t row_size, int32_t rows)
{
    if (row_size <= 0 || rows <= 0)
        return 0;
    const int32_t c1 = kFirstSegment / row_size;
    if (rows <= c1)
        return static_cast<int64_t>(rows) * row_size;
    const int32_t c2 = kSegment / row_size;
    const int64_t e = rows - c1;
    const int64_t d = e / c2;
    const int64_t r = e - d * c2;
    return (d + 1) * kSegment + r * row_size;
}

// Creates the anonymous row file; -1 when that fails.
int open_row_file()
{
    const char *dir = std::getenv("TMPDIR");
    if (!dir || !*dir)
        dir = "/tmp";
    int fd = -1;
#ifdef O_TMPFILE
    fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    std::string templ = std::string(dir) + "/vpdm_arrayXXXXXX";
    fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(templ.c_str());
    return fd;
}

void free_memory_rows(Array *a)
{
    if (ArrayInternalType(a) != 0)
        return;
    for (ArrayRow r = a->first; r;) {
        ArrayRow next = next_of(a, r);
        std::free(r);
        r = next;
    }
}

// Lays out the row: header, field offsets (written into the descriptor's
// value pointers) and row size. False when the row is too big.
bool lay_out_row(Array *a, bool file)
{
    const int links = a->doubly ? 2 : 1;
    const int link = file ? 4 : static_cast<int>(sizeof(ArrayRow));
    int align = file ? 4 : static_cast<int>(alignof(ArrayRow));
    const short n = MDscCount(a->descr);
    for (short i = 0; i < n; ++i)
        align = std::max(align, static_cast<int>(type_alignment(a->descr[i].type)));
    const int64_t header = (static_cast<int64_t>(link) * links + align - 1) / align * align;
    int64_t off = header;
    for (short i = 0; i < n; ++i) {
        MDscEl &el = a->descr[i];
        const int al = type_alignment(el.type);
        off = (off + al - 1) / al * al;
        el.value = reinterpret_cast<void *>(static_cast<uintptr_t>(off));
        off += el.length + (is_text_type(el.type) ? 1 : 0);
    }
    const int64_t size = (off + align - 1) / align * align;
    if (size > SHRT_MAX)
        return false;
    a->header_size = static_cast<short>(header);
    a->row_size = static_cast<short>(size);
    return true;
}

} // namespace

namespace array_store {

bool file_read(Array *a, int64_t pos, void *buf, size_t n)
{
    return ::pread(file_fd(a), buf, n, pos) == static_cast<ssize_t>(n);
}

bool file_write(Array *a, int64_t pos, const void *buf, size_t n)
{
    return ::pwrite(file_fd(a), buf, n, pos) == static_cast<ssize_t>(n);
}

namespace {

ArrayRow link_at(Array *a, ArrayRow row, size_t offset)
{
    if (!row)
        return nullptr;
    if (!is_file(a)) {
        ArrayRow link;
        std::memcpy(&link, row + offset, sizeof link);
        return link;
    }
    int32_t pos;
    if (pos_of(row) == a->size_asked) {
        std::memcpy(&pos, slot(a, 0) + offset, sizeof pos);
    } else if (!file_open(a) || !file_read(a, pos_of(row) + static_cast<int64_t>(offset), &pos, sizeof pos)) {
        mess_report("E-3027-COMM-INV_FILE_ARRAY", kArea);
        return nullptr;
    }
    return row_at_pos(pos);
}

Rc set_link_at(Array *a, ArrayRow row, size_t offset, ArrayRow link)
{
    if (!is_file(a)) {
        std::memcpy(row + offset, &link, sizeof link);
        return RC_OK;
    }
    const auto pos = static_cast<int32_t>(pos_of(link));
    if (!file_write(a, pos_of(row) + static_cast<int64_t>(offset), &pos, sizeof pos)) {
        mess_report("E-3028-COMM-I_O_ERROR", kArea);
        return RC_FAILED;
    }
    if (pos_of(row) == a->size_asked) {
        std::memcpy(slot(a, 0) + offset, &pos, sizeof pos);
        std::memcpy(slot(a, 1) + offset, &pos, sizeof pos);
    }
    return RC_OK;
}

} // namespace

ArrayRow next_of(Array *a, ArrayRow row)
{
    return link_at(a, row, 0);
}

ArrayRow prev_of(Array *a, ArrayRow row)
{
    return a->doubly ? link_at(a, row, link_size(a)) : nullptr;
}

Rc set_next(Array *a, ArrayRow row, ArrayRow next)
{
    return set_link_at(a, row, 0, next);
}

Rc set_prev(Array *a, ArrayRow row, ArrayRow prev)
{
    return a->doubly ? set_link_at(a, row, link_size(a), prev) : RC_OK;
}

void release_row(Array *a, ArrayRow row)
{
    switch (ArrayInternalType(a)) {
    case 0:
        std::free(row);
        return;
    case 1:
    case 2:
        std::memcpy(row, &a->free_rows, sizeof(ArrayRow));
        a->free_rows = row;
        return;
    default: {
        const auto head = static_cast<int32_t>(pos_of(a->free_rows));
        if (!file_write(a, pos_of(row), &head, sizeof head))
            mess_report("E-3028-COMM-I_O_ERROR", kArea);
        a->free_rows = row;
        if (pos_of(row) == a->size_asked)
            a->size_asked = 0; // never written back
        return;
    }
    }
}

bool at_base(const Array *a)
{
    return bound_row(a) == nullptr;
}

char *bound_row(const Array *a)
{
    if (!a->descr || !a->descr[0].name)
        return nullptr;
    const auto v0 = reinterpret_cast<uintptr_t>(a->descr[0].value);
    if (v0 == static_cast<uintptr_t>(a->header_size))
        return nullptr;
    return reinterpret_cast<char *>(v0 - static_cast<uintptr_t>(a->header_size));
}

void bind(Array *a, char *row)
{
    if (!a->descr)
        return;
    const auto add = reinterpret_cast<uintptr_t>(row);
    for (MDscEl *el = a->descr; el->name; ++el)
        el->value = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(el->value) + add);
}

bool refuse_bound(Array *a, const char *op)
{
    if (is_file(a) || at_base(a))
        return false;
    mess_report("S-0252-COMM-ARRAY_NOT_CORRECT", kArea, 1, op);
    return true;
}

void drop_sort_keys(Array *a)
{
    std::free(a->sort_keys);
    a->sort_keys = nullptr;
}

void drop_index(Array *a)
{
    std::free(a->row_index);
    a->row_index = nullptr;
}

ArrayRow *row_index(Array *a)
{
    if (a->row_index || a->row_count == 0)
        return a->row_index;
    auto *index = static_cast<ArrayRow *>(std::malloc(sizeof(ArrayRow) * static_cast<size_t>(a->row_count)));
    if (!index) {
        mess_report("S-0200-COMM-NOMEMORY", kArea);
        return nullptr;
    }
    int32_t i = 0;
    for (ArrayRow r = a->first; r && i < a->row_count; r = next_of(a, r))
        index[i++] = r;
    if (i != a->row_count) {
        std::free(index);
        return nullptr;
    }
    a->row_index = index;
    return index;
}

char *field_base(Array *a, ArrayRow row)
{
    return is_file(a) ? slot(a, 0) : row;
}

namespace {
int g_allocs_before_failure = -1;
} // namespace

void fail_allocation_after(int allocations)
{
    g_allocs_before_failure = allocations;
}

void *alloc_zeroed(size_t count, size_t size)
{
    if (g_allocs_before_failure == 0)
        return nullptr;
    if (g_allocs_before_failure > 0)
        --g_allocs_before_failure;
    return std::calloc(count, size);
}

void clear_contents(Array *a)
{
    const short kind = ArrayInternalType(a);
    if (kind == 0)
        free_memory_rows(a);
    if (kind == 3 && file_open(a))
        ::close(file_fd(a));
    if (a->owns_buffer)
        std::free(a->buffer);
    for (short i = 0; i < a->extra_count; ++i)
        give_block(a->extra_blocks[i].block, static_cast<size_t>(dyn_buffer_size(a->row_size, a->extra_blocks[i].rows)));
    std::free(a->extra_blocks);
    std::free(a->sort_keys);
    std::free(a->row_index);
    std::free(a->empty_row);
    if (a->descr)
        MDscFree(a->descr, a->owns_descr);
    const DataObj head = *a;
    *a = Array{};
    static_cast<DataObj &>(*a) = head;
    a->cur_index = -1;
}

} // namespace array_store

Rc ArrayIndexRows(Array *a)
{
    if (!a || a->row_file != 0)
        return RC_FAILED;
    return a->row_count == 0 || array_store::row_index(a) ? RC_OK : RC_FAILED;
}

int32_t DynBufferSize(int32_t row_size, int32_t rows)
{
    return static_cast<int32_t>(std::min<int64_t>(dyn_buffer_size(row_size, rows), INT32_MAX));
}

int32_t RowsNoInBuff(int32_t row_size, int32_t bytes)
{
    if (row_size <= 0 || bytes <= 0)
        return 0;
    if (bytes > kSegment) {
        const int32_t e = bytes - kSegment;
        return kFirstSegment / row_size + (kSegment / row_size) * (e / kSegment) + (e % kSegment) / row_size;
    }
    return std::min(bytes, kFirstSegment) / row_size;
}

void ArrayFillEmptyList(Array *a, char *block, int32_t rows)
{
    TraceScope trace("ArrayFillEmptyList", TRACE_LEVEL_LIB);
    if (!block) {
        a->free_rows = nullptr;
        if (a->buffer)
            ArrayFillEmptyList(a, a->buffer, a->capacity);
        for (short i = 0; i < a->extra_count; ++i)
            ArrayFillEmptyList(a, a->extra_blocks[i].block, a->extra_blocks[i].rows);
        return;
    }
    for (int32_t i = 0; i < rows; ++i) {
        char *s = block_slot(block, a->row_size, i);
        std::memcpy(s, &a->free_rows, sizeof(ArrayRow));
        a->free_rows = s;
    }
}

short ArrayInternalType(const Array *a)
{
    if (a->row_file != 0)
        return 3;
    if (a->buffer && a->owns_buffer)
        return 2;
    if (a->buffer)
        return 1;
    return 0;
}

MDsc ArrayGetMDsc(const Array *a)
{
    return a ? a->descr : nullptr;
}

Rc ArrayCreateSharingNames(Array **ref, const MDscEl *layout, int32_t rows)
{
    const short n = MDscCount(layout);
    auto *copy = static_cast<MDscEl *>(std::calloc(static_cast<size_t>(n) + 1, sizeof(MDscEl)));
    if (!copy)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    for (short i = 0; i < n; ++i) {
        copy[i].name = layout[i].name;
        copy[i].type = layout[i].type;
        copy[i].length = layout[i].length;
        copy[i].flags = layout[i].flags & MDSC_PRECISION_MASK;
    }
    return ArrayCreateAdv(ref, copy, 1, 1, nullptr, rows, 0);
}

Rc ArrayCreateAdv(Array **ref, MDsc layout, short take, short owns, void *buffer, int32_t rows, short doubly)
{
    TraceScope trace("ArrayCreateAdv", TRACE_LEVEL_LIB);
    // A taken layout is the Array's from here on: a failure before it is
    // attached releases it as the Array would have.
    auto drop_layout = [&] {
        if (take && layout)
            MDscFree(layout, owns);
        return RC_FAILED;
    };
    Array *a = *ref;
    if (a) {
        if (refuse_bound(a, "ArrayCreateAdv"))
            return drop_layout();
        clear_contents(a);
    } else {
        a = static_cast<Array *>(alloc_zeroed(1, sizeof(Array)));
        if (!a) {
            mess_report("S-0200-COMM-NOMEMORY", kArea);
            return drop_layout();
        }
        a->kind = OBJ_ARRAY;
        a->cur_index = -1;
        *ref = a;
    }
    // Later failures empty the Array as ArrayFree would, the taken layout
    // with it; the record stays in the reference.
    auto fail = [a] {
        clear_contents(a);
        return RC_FAILED;
    };

    if (take) {
        mdsc_free_values(layout);
        a->descr = layout;
        a->owns_descr = owns;
    } else {
        MDsc copy = nullptr;
        if (layout && MDscCreateMDsc(&copy, 1, 0, nullptr, layout) != RC_OK) {
            MDscFree(copy, 1);
            return fail();
        }
        a->descr = copy;
        a->owns_descr = 1;
    }
    a->doubly = doubly ? 1 : 0;

    const bool file = rows == ARRAY_FILE_ROWS && !buffer;
    if (!lay_out_row(a, file) || (rows < 0 && rows != ARRAY_FILE_ROWS) || (rows == ARRAY_FILE_ROWS && buffer)) {
        mess_report("S-0220-COMM-INV_ARRAY_DESCR", kArea);
        return fail();
    }

    if (!file) {
        a->empty_row = static_cast<char *>(alloc_zeroed(1, static_cast<size_t>(a->row_size)));
        if (!a->empty_row) {
            mess_report("S-0200-COMM-NOMEMORY", kArea);
            return fail();
        }
        bind(a, a->empty_row);
        MDscSetEmptyAll(a->descr);
        ArrayMDscToBase(a);
    }
    if (!buffer && rows > 0) {
        const int64_t bytes = dyn_buffer_size(a->row_size, rows);
        a->buffer = bytes <= INT32_MAX ? static_cast<char *>(alloc_zeroed(1, static_cast<size_t>(bytes))) : nullptr;
        if (!a->buffer) {
            mess_report("S-0200-COMM-NOMEMORY", kArea);
            return fail();
        }
        a->owns_buffer = 1;
    } else if (file) {
        a->row_file = -1;
        a->owns_buffer = 1;
        a->buffer = static_cast<char *>(alloc_zeroed(3, static_cast<size_t>(a->row_size)));
        if (!a->buffer) {
            mess_report("S-0200-COMM-NOMEMORY", kArea);
            return fail();
        }
        bind(a, slot(a, 0));
        MDscSetEmptyAll(a->descr);
        std::memcpy(slot(a, 1), slot(a, 0), static_cast<size_t>(a->row_size));
        std::memcpy(slot(a, 2), slot(a, 0), static_cast<size_t>(a->row_size));
        return RC_OK;
    } else if (buffer) {
        a->buffer = static_cast<char *>(buffer);
    }
    if (a->buffer) {
        a->size_asked = rows;
        a->capacity = a->owns_buffer ? rows : RowsNoInBuff(a->row_size, rows);
        ArrayFillEmptyList(a, nullptr, 0);
    }
    return RC_OK;
}

void ArrayFree(Array *a, short free_record)
{
    TraceScope trace("ArrayFree", TRACE_LEVEL_LIB);
    if (!a || refuse_bound(a, "ArrayFree"))
        return;
    clear_contents(a);
    if (free_record)
        std::free(a);
}

void ArrayFreeValues(Array *a)
{
    TraceScope trace("ArrayFreeValues", TRACE_LEVEL_LIB);
    if (!a || refuse_bound(a, "ArrayFreeValues"))
        return;
    switch (ArrayInternalType(a)) {
    case 0:
        free_memory_rows(a);
        break;
    case 1:
    case 2:
        ArrayFillEmptyList(a, nullptr, 0);
        break;
    default:
        if (file_open(a))
            ::close(file_fd(a));
        a->row_file = -1;
        a->free_rows = nullptr;
        a->file_end = 0;
        a->size_asked = 0;
        std::memcpy(slot(a, 0), slot(a, 2), static_cast<size_t>(a->row_size));
        std::memcpy(slot(a, 1), slot(a, 2), static_cast<size_t>(a->row_size));
        break;
    }
    drop_sort_keys(a);
    drop_index(a);
    a->row_count = 0;
    a->first = a->last = a->cur_row = nullptr;
    a->cur_index = -1;
}

int32_t ArraySize(const Array *a)
{
    switch (ArrayInternalType(a)) {
    case 0:
        return a->row_size * a->row_count;
    case 1:
        return a->size_asked;
    case 2: {
        int64_t total = dyn_buffer_size(a->row_size, a->capacity);
        for (short i = 0; i < a->extra_count; ++i)
            total += dyn_buffer_size(a->row_size, a->extra_blocks[i].rows);
        return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    }
    default:
        return 3 * a->row_size;
    }
}

Rc ArraySizeChange(Array *a, int32_t n)
{
    TraceScope trace("ArraySizeChange", TRACE_LEVEL_LIB);
    if (refuse_bound(a, "ArraySizeChange"))
        return RC_FAILED;
    if (ArrayInternalType(a) != 2)
        return mess_report("S-0210-COMM-INV_ARRAY_TYPE", kArea);
    if (n > a->row_count) {
        const int32_t rows = n - a->row_count;
        const int64_t bytes = dyn_buffer_size(a->row_size, rows);
        auto *list = static_cast<ArrayBlock *>(
            std::realloc(a->extra_blocks, sizeof(ArrayBlock) * static_cast<size_t>(a->extra_count + 1)));
        if (!list)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        a->extra_blocks = list;
        char *block = bytes <= INT32_MAX ? take_block(static_cast<size_t>(bytes)) : nullptr;
        if (!block || a->extra_count == SHRT_MAX) {
            std::free(block);
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        }
        list[a->extra_count++] = ArrayBlock{block, rows};
        ArrayFillEmptyList(a, block, rows);
        return RC_OK;
    }
    // An own buffer holds at least one row: shrinking an empty Array to 0
    // rows must not turn it into a kind that can no longer grow.
    ArrayOwner fresh;
    if (ArrayCreateAdv(&fresh.a, a->descr, 0, 0, nullptr, n < 1 ? 1 : n, a->doubly) != RC_OK)
        return RC_FAILED;
    std::memcpy(fresh.a->name, a->name, sizeof a->name);
    int32_t copied = 0;
    for (ArrayRow r = a->first; r && copied < n; r = next_of(a, r), ++copied) {
        bind(a, r);
        const Rc rc = ArrayAddRow(fresh.a, a->descr, 1);
        ArrayMDscToBase(a);
        if (rc != RC_OK)
            return RC_FAILED;
    }
    clear_contents(a);
    // The fresh Array's contents move into a; only its head is freed.
    Array *moved = fresh.release();
    const DataObj head = *a;
    *a = *moved;
    static_cast<DataObj &>(*a) = head;
    std::free(moved);
    return RC_OK;
}

Rc ArrayGetNewRow(Array *a, short set_empty, ArrayRow *out)
{
    *out = nullptr;
    switch (ArrayInternalType(a)) {
    case 0: {
        char *row = static_cast<char *>(std::calloc(1, static_cast<size_t>(a->row_size)));
        if (!row)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        *out = row;
        break;
    }
    case 1:
    case 2: {
        char *row = a->free_rows;
        if (!row) {
            char text[24];
            std::snprintf(text, sizeof text, "%ld", static_cast<long>(a->capacity));
            return mess_report("W-3029-COMM-SMALL_ARR_BUFFER", kArea, 1, text);
        }
        std::memcpy(&a->free_rows, row, sizeof(ArrayRow));
        if (!(set_empty && a->empty_row)) // else the empty row below covers it whole
            std::memset(row, 0, static_cast<size_t>(a->row_size));
        *out = row;
        break;
    }
    default: {
        if (a->row_file == -1) {
            const int fd = open_row_file();
            if (fd < 0)
                return mess_report("E-0207-COMM-FILE-ERROPEN", kArea);
            a->row_file = fd + 1;
            const int32_t zero = 0;
            if (!file_write(a, 0, &zero, sizeof zero))
                return mess_report("E-3028-COMM-I_O_ERROR", kArea);
            a->file_end = sizeof zero;
            a->free_rows = nullptr;
        }
        int64_t pos;
        if (a->free_rows) {
            pos = pos_of(a->free_rows);
            int32_t next;
            if (!file_read(a, pos, &next, sizeof next))
                return mess_report("E-3027-COMM-INV_FILE_ARRAY", kArea);
            a->free_rows = row_at_pos(next);
        } else {
            pos = a->file_end;
            if (pos + a->row_size > INT32_MAX)
                return mess_report("E-3028-COMM-I_O_ERROR", kArea);
            a->file_end = pos + a->row_size;
        }
        if (!file_write(a, pos, slot(a, 2), static_cast<size_t>(a->row_size)))
            return mess_report("E-3028-COMM-I_O_ERROR", kArea);
        *out = row_at_pos(pos);
        return RC_OK;
    }
    }
    if (set_empty && a->empty_row)
        std::memcpy(*out, a->empty_row, static_cast<size_t>(a->row_size));
    return RC_OK;
}

void array_bind_row(Array *array, int32_t position)
{
    (void)ArrayMDscToRow(array, position); // 3: a row outside the array, or an array not at its base
}

Rc ArrayMDscToRow(Array *a, int32_t position)
{
    if (is_file(a))
        return RC_OK;
    if (!at_base(a))
        return mess_report("S-0252-COMM-ARRAY_NOT_CORRECT", kArea, 1, "ArrayMDscToRow");
    ArrayRow row = ArrayFindRow(a, position);
    if (!row)
        return RC_FAILED;
    bind(a, row);
    return RC_OK;
}

Rc ArrayMDscToCurRow(Array *a)
{
    if (is_file(a))
        return RC_OK;
    if (!at_base(a))
        return mess_report("S-0252-COMM-ARRAY_NOT_CORRECT", kArea, 1, "ArrayMDscToCurRow");
    if (!a->cur_row)
        return mess_report("S-0205-COMM-CURRROWNOTDEFINED", kArea);
    bind(a, a->cur_row);
    return RC_OK;
}

void ArrayMDscToBase(Array *a)
{
    if (!a || is_file(a) || !a->descr || !a->descr[0].name)
        return;
    const uintptr_t shift = reinterpret_cast<uintptr_t>(a->descr[0].value) - static_cast<uintptr_t>(a->header_size);
    for (MDscEl *el = a->descr; el->name; ++el)
        el->value = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(el->value) - shift);
}
