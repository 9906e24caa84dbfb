// core/array.h - the Array: a table of rows that share one layout, the row
// descriptor (an MDsc whose elements name and type the fields of a row).
//
// Storage kinds (ArrayInternalType):
//   0 none          one zeroed allocation per row
//   1 caller buffer slots carved from a buffer the caller lends (never freed)
//   2 own buffer    slots carved from blocks the Array allocates and can grow
//   3 file-backed   records of an anonymous temporary row file; one row at a
//                   time is held in memory (the working copy)
//
// Row layout: the links (next row, and previous row when doubly linked), then
// the fields laid out as a values block of the row descriptor. In memory a
// link is a row address (pointer width); in the row file it is a 32-bit file
// position, the file beginning with one zero word so that 0 means no row.
//
// Binding. At base the row descriptor's value pointers hold the field offsets
// inside a row. Binding adds a row's address, so descriptor operations work on
// that row in place. Structural operations refuse a memory Array whose
// descriptor is bound ("S-0252-COMM-ARRAY_NOT_CORRECT"): unbind with
// ArrayMDscToBase first, and always before ArrayFree. The value and copy
// operations accept a bound descriptor and leave it bound to the same row.
// A file-backed Array's descriptor stays bound to its working copy.
//
// Results: 1 success, 3 failure already reported, 5 not found / nothing to do.
#pragma once

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"

#include <cstdint>
#include <vector>

// A row handle: the row's address (kinds 0 to 2) or its position in the row
// file (kind 3). Handles stay valid until their row is deleted.
using ArrayRow = char *;

// Source argument asking for a row whose bytes are all zero.
inline MDsc const ARRAY_ZERO_ROW = reinterpret_cast<MDsc>(1);

// Row number standing for the current row in the set-value operations.
constexpr int32_t ARRAY_CURRENT_ROW = -127;

// Row count asking ArrayCreateAdv for a file-backed Array.
constexpr int32_t ARRAY_FILE_ROWS = -10;

struct ArrayBlock {
    char *block;
    int32_t rows;
};

struct Array : DataObj {
    char *buffer;       // caller buffer, own first block, or the working buffer of three row slots
    int32_t size_asked; // kinds 1, 2: size given at creation; kind 3: position of the buffered row
    int32_t capacity;   // rows of the first block (kinds 1, 2)
    int32_t row_count;
    int row_file; // 0 none, -1 not yet opened, else file descriptor + 1
    MDsc descr;   // the row descriptor
    ArrayRow first;
    short *sort_keys;  // ascending sort positions ended by -1; null: order unknown
    int32_t cur_index; // -1 for none
    ArrayRow cur_row;
    ArrayRow free_rows; // head of the free slots (kinds 1 to 3)
    ArrayBlock *extra_blocks;
    short extra_count;
    short header_size;
    short row_size;
    short owns_descr;
    short owns_buffer;
    short doubly;
    // Bookkeeping of this implementation (not part of any stored format).
    ArrayRow last;       // the last row, for appending without a walk
    int64_t file_end;    // kind 3: end of the row file
    ArrayRow *row_index; // rows by position, built on demand, dropped on every structural change
    char *empty_row;     // memory kinds: a row image with every field empty, links 0
};

void ArrayMDscToBase(Array *array);

// Record, storage and creation.
//
// ArrayCreateAdv lays an Array out over layout (a descriptor of the row) in
// *array, or in a new record when *array is null. Ownership of layout:
// with take 1 the Array takes it on every path: on success it is the
// Array's (freed with it, its element array too when owns is 1); on failure
// it has been released already (MDscFree(layout, owns)), so the caller never
// touches it again. With take 0 the Array copies it and the caller keeps it
// on every path. The record is the caller's in every case: after a failure
// *array holds the caller's record, or the one the call made (null only when
// that allocation failed), emptied; ArrayFree ends it. 1, or 3 (reported).
Rc ArrayCreateAdv(Array **array, MDsc layout, short take, short owns, void *buffer, int32_t rows, short doubly);
void ArrayFree(Array *array, short free_record);
// ArrayCreateAdv (take 0, own storage of rows rows) over layout's elements
// without copying their names: the row descriptor borrows layout's names,
// so layout must outlive the Array. 1, or 3 (reported).
Rc ArrayCreateSharingNames(Array **array, const MDscEl *layout, int32_t rows);
void ArrayFreeValues(Array *array);

// Holds an Array and frees it (unbound first) at the end of its scope.
struct ArrayOwner {
    Array *a = nullptr;
    ArrayOwner() = default;
    explicit ArrayOwner(Array *owned) : a(owned) {}
    ArrayOwner(const ArrayOwner &) = delete;
    ArrayOwner &operator=(const ArrayOwner &) = delete;
    ~ArrayOwner()
    {
        if (a) {
            ArrayMDscToBase(a);
            ArrayFree(a, 1);
        }
    }
    // Frees the Array held (as the end of the scope would) and holds owned.
    void reset(Array *owned = nullptr)
    {
        ArrayOwner done(a);
        a = owned;
    }
    // Hands the Array over to the caller, who frees it from then on.
    Array *release()
    {
        Array *out = a;
        a = nullptr;
        return out;
    }
};
short ArrayInternalType(const Array *array);
int32_t ArraySize(const Array *array);
// Rows the blocks of a kind 1 or 2 array hold: the first block and every
// extra block.
int32_t ArrayTotalCapacity(const Array *array);
Rc ArraySizeChange(Array *array, int32_t rows);
int32_t DynBufferSize(int32_t row_size, int32_t rows);
int32_t RowsNoInBuff(int32_t row_size, int32_t bytes);
void ArrayFillEmptyList(Array *array, char *block, int32_t rows);
Rc ArrayGetNewRow(Array *array, short set_empty, ArrayRow *row);
Rc ArrayMDscToRow(Array *array, int32_t position);
// The same for a row the caller knows lies in the array.
void array_bind_row(Array *array, int32_t position);
Rc ArrayMDscToCurRow(Array *array);
void ArrayMDscToBase(Array *array);
MDsc ArrayGetMDsc(const Array *array);

// Cursor and movement.
int ArrayGetCurrent(const Array *array, int32_t *index, ArrayRow *row);
Rc ArraySetCurrent(Array *array, int32_t position);
// The same for a row the caller knows lies in the array (a row outside is
// reported there).
void array_go_to_row(Array *array, int32_t position);
Rc ArraySetCurrentByHandle(Array *array, ArrayRow row);
Rc ArraySetCurrentFast(Array *array, int32_t position, ArrayRow row);
void ArrayUnSetCurrent(Array *array);
ArrayRow ArrayFindRow(Array *array, int32_t position);
int32_t ArrayFindRowByHandle(Array *array, ArrayRow row);
ArrayRow ArrayGetNextRow(Array *array, ArrayRow row);
ArrayRow ArrayGetPrevRow(Array *array, ArrayRow row);
ArrayRow ArrayFindNextRow(Array *array);
ArrayRow ArrayFindPrevRow(Array *array);
Rc ArrayReadCurrent(Array *array);

// Field values.
void *ArrayGetValue(Array *array, int32_t position, short field);
void *ArrayFindValue(Array *array, int32_t position, const char *name, short *field);
void *ArrayGetValueCurrRow(Array *array, short field);
void *ArrayFindValueCurrRow(Array *array, const char *name, short *field);
Rc ArraySetValueN(Array *array, int32_t position, short field, const void *value);
Rc ArraySetValue(Array *array, int32_t position, const char *name, const void *value);
Rc ArraySetValueTypeN(Array *array, int32_t position, short field, short type, const void *value);
Rc ArraySetValueType(Array *array, int32_t position, const char *name, short type, const void *value);

// Adding and deleting rows.
Rc ArrayAddRow(Array *array, MDsc source, short by_order);
// The fields of source as one block to copy into a row of the Array: the
// address of the first value when source matches the row descriptor element
// by element in type and length and its values lie at the offsets of the
// row's fields (a values block of the same layout, such as a cursor's
// fetched row), the block's size in *size; else null. Memory kinds only.
const char *ArrayFieldsBlock(const Array *array, const MDscEl *source, int32_t *size);
// Appends a row (made current) whose fields are the size bytes of a block
// ArrayFieldsBlock found; each text field must end within its room. 1, or 3.
Rc ArrayAddRowFields(Array *array, const char *fields, int32_t size);
Rc ArrayInsN(Array *array, int32_t position, MDsc source, short by_order);
Rc ArrayInsAfterCurr(Array *array, MDsc source, short by_order);
Rc ArrayDeleteCurrent(Array *array);
Rc ArrayDeleteN(Array *array, int32_t position);
Rc ArrayDeleteByHandle(Array *array, ArrayRow row, short keep_position);

// Copying rows to and from descriptors.
Rc ArrayCopyFromCurrRow(Array *array, MDsc *destination, short borrow, short by_order);
Rc ArrayCopyFromRow(Array *array, int32_t position, MDsc *destination, short borrow, short by_order);
Rc ArrayCopyToCurrRow(Array *array, MDsc source, short by_order);
Rc ArrayCopyToRow(Array *array, int32_t position, MDsc source, short by_order);
Rc ArrayCopyToRow_int(Array *array, ArrayRow row, MDsc source, short by_order);

// Whole-array operations.
Array *ArrayCopy(Array *array, short kind);
Rc ArrayCopyToExisted(Array *target, Array *source, short by_order);
Rc ArrayAddEl(Array *array, const char *name, short type, short length, const void *value);
Rc ArrayMerge(Array *array, Array *other);
// Appends every row of source to target by element names (case and trailing
// blanks ignored): each source element fills the first target element of its
// name that the row has not filled yet, so repeated names fill in order;
// target elements without a source stay empty. Values are converted to the
// target's types. 1, or 3 at the first row that cannot be added.
Rc ArrayMergeByOrderNames(Array *target, Array *source);
Rc ArrayRenameElements(Array *array, MDsc names);
Rc ArrayUnion(Array *array, Array *other, MDsc key, int32_t step, short ordered);
Rc ArrayIntersect(Array *array, Array *other, MDsc key, short ordered);
Rc ArraysDiff(Array *array, Array *other, Array **result, MDsc *ident);

// Search and sort.
Rc ArrayOrderSearch(Array *array, MDsc key, short ordered, int32_t *position);
Rc ArraySearch(Array *array, MDsc key);
// How ArraySearch compares a key with the rows: the positions, in the row
// layout, of the recorded sort keys that the key names (usable only when it
// names them all) and, in the key, of the other key fields.
struct ArraySearchPlan {
    std::vector<short> sort_fields;  // row positions of the sort keys
    std::vector<short> other_fields; // key positions of the other fields
    bool ordered = false;            // the order of the sort keys may be used
};
Rc ArraySequSearch(Array *array, MDsc key, const ArraySearchPlan &plan);
Rc ArrayBinSearch(Array *array, MDsc key, const ArraySearchPlan &plan);
Rc ArrayGetRowDirect(Array *array, int32_t position);
// Builds the row index (rows by position) now, so that the value look-ups by
// position that follow cost no walk until the next structural change;
// memory kinds only (3 for a file-backed Array), 1 for an empty Array.
Rc ArrayIndexRows(Array *array);
Rc ArraySort(Array *array, MDsc keys, const short *directions);
Rc ArraySortKeys(Array *array, const short *positions, short count);
