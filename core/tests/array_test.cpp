// array_test.cpp - the Array: layout, storage kinds, binding, rows and the
// file-backed working copy.
#include "core/array.h"

#include "core/array_store.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "testsupport/mess_capture.h"
#include "core/types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A descriptor of the given fields, without values.
MDsc layout(std::vector<const char *> names, std::vector<short> types, std::vector<short> lengths)
{
    // The number of fields is the size of names, so the other two lists must match it.
    MDsc d = nullptr;
    EXPECT_EQ(MDscCreate(&d, 0, 0, nullptr, static_cast<short>(names.size()), const_cast<char **>(names.data()),
                         types.data(), lengths.data()),
              RC_OK);
    return d;
}

// Layout NAME String(10), QTY Long.
MDsc name_qty()
{
    return layout({"NAME", "QTY"}, {KDT_STR_TYPE, KDT_LONG_TYPE}, {10, 0});
}

// A source descriptor holding one row of NAME and QTY.
struct Row : MDscOwner {
    Row(const char *name, int32_t qty)
    {
        // The descriptor is made without a value block, so the values set below lie apart from
        // each other and a row is added from them field by field.
        d = layout({"NAME", "QTY"}, {KDT_STR_TYPE, KDT_LONG_TYPE}, {10, 0});
        (void)MDscSetValueN(d, 0, 0, name);
        (void)MDscSetValueN(d, 1, 0, &qty);
    }
};

// The meaning of rows depends on buffer. With a buffer it is that buffer's size in bytes. Without
// one, 0 gives rows allocated singly, a positive number an own buffer for that many rows, and
// ARRAY_FILE_ROWS a file-backed Array. The layout is copied, so it is freed here.
Array *make(int32_t rows, short doubly = 0, void *buffer = nullptr)
{
    Array *a = nullptr;
    MDsc l = name_qty();
    EXPECT_EQ(ArrayCreateAdv(&a, l, 0, 0, buffer, rows, doubly), RC_OK);
    MDscFree(l, 1);
    return a;
}

void add(Array *a, const char *name, int32_t qty)
{
    // A failing ASSERT leaves this helper but not the test that called it, so the test goes on
    // with a row missing.
    Row r(name, qty);
    ASSERT_EQ(ArrayAddRow(a, r.d, 1), RC_OK);
}

// The NAME values of all rows, walked with the cursor.
std::vector<std::string> names(Array *a)
{
    std::vector<std::string> out;
    // Setting the cursor to row 0 of an empty Array fails and reports a code, which would upset
    // the tests that expect none.
    if (a->row_count == 0)
        return out;
    EXPECT_EQ(ArraySetCurrent(a, 0), RC_OK);
    // The row is read before the cursor moves, so the first one is included. Going through the
    // current row also works for file-backed rows, which cannot be read by position. The walk
    // changes the caller's cursor.
    do
        out.emplace_back(static_cast<const char *>(ArrayGetValueCurrRow(a, 0)));
    while (ArrayFindNextRow(a));
    return out;
}

int32_t qty_at(Array *a, int32_t pos)
{
    int32_t v;
    std::memcpy(&v, ArrayGetValue(a, pos, 1), sizeof v);
    return v;
}

class ArrayTest : public ::testing::Test {
protected:
    // Reading the codes clears them, so each test starts with an empty list.
    void SetUp() override { reported_codes(); }
};

TEST_F(ArrayTest, RowLayoutPerFieldTypes)
{
    struct Case {
        std::vector<short> types, lengths;
        short doubly;
        // The header holds the row links: one, or two when doubly linked, of 8 bytes each in
        // memory and 4 in a file.
        short header, row;
        // Fields follow the header at their own alignment. For a short and a double behind an
        // 8-byte header, the short lies at 8, the double moves up to 16 and the row ends at 24. A
        // text behind a 4-byte file link starts at 4, and its row is rounded up to 16.
        std::vector<uintptr_t> offsets;
        int32_t rows;
    };
    // Memory links are row addresses (8 bytes); file links are 32-bit positions.
    const Case cases[] = {
        {{KDT_SHORT_TYPE, KDT_DOUBLE_TYPE}, {0, 0}, 0, 8, 24, {8, 16}, 0},
        {{KDT_SHORT_TYPE, KDT_DOUBLE_TYPE}, {0, 0}, 1, 16, 32, {16, 24}, 0},
        {{KDT_STR_TYPE}, {10}, 0, 8, 24, {8}, 0},
        {{KDT_STR_TYPE}, {10}, 0, 4, 16, {4}, ARRAY_FILE_ROWS},
        {{KDT_SHORT_TYPE, KDT_DOUBLE_TYPE}, {0, 0}, 1, 8, 24, {8, 16}, ARRAY_FILE_ROWS},
    };
    for (const Case &c : cases) {
        std::vector<const char *> n = {"A", "B"};
        // layout counts its fields by the names, so a case with one type must be left with one
        // name.
        n.resize(c.types.size());
        MDsc l = layout(n, c.types, c.lengths);
        Array *a = nullptr;
        ASSERT_EQ(ArrayCreateAdv(&a, l, 1, 1, nullptr, c.rows, c.doubly), RC_OK);
        EXPECT_EQ(a->header_size, c.header);
        EXPECT_EQ(a->row_size, c.row);
        for (size_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_EQ(array_store::field_offset(a, static_cast<short>(i)), c.offsets[i]);
        ArrayFree(a, 1);
    }
}

TEST_F(ArrayTest, SegmentArithmetic)
{
    // Rows do not cross a 64 KB segment boundary. 2730 rows of 24 bytes take 65520. Row 2731 would
    // cross, so it starts at 65536 and the size becomes 65536 + 24 = 65560.
    EXPECT_EQ(DynBufferSize(24, 2730), 65520);
    EXPECT_EQ(DynBufferSize(24, 2731), 65560);
    EXPECT_EQ(RowsNoInBuff(24, 65560), 2731);
    // A plain division would give 8192. A segment has 65528 usable bytes, which makes 8191 rows of
    // 8 bytes.
    EXPECT_EQ(RowsNoInBuff(8, 65536), 8191);
    // The two functions must undo each other over several segments, or a block would be cut into
    // more rows than it has room for.
    EXPECT_EQ(RowsNoInBuff(24, DynBufferSize(24, 10000)), 10000);
}

TEST_F(ArrayTest, InvalidRowCountsAreRefused)
{
    char buffer[256];
    // The first pair has a negative count that names no storage kind. The second asks for file
    // rows and passes a buffer as well, which contradict each other.
    for (auto [buf, rows] : {std::pair<void *, int32_t>{nullptr, -5}, {buffer, ARRAY_FILE_ROWS}}) {
        Array *a = nullptr;
        MDsc l = name_qty();
        EXPECT_EQ(ArrayCreateAdv(&a, l, 0, 0, buf, rows, 0), RC_FAILED);
        MDscFree(l, 1);
        ASSERT_NE(a, nullptr); // the emptied record stays with the caller
        ArrayFree(a, 1);
        EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0220-COMM-INV_ARRAY_DESCR"});
    }
}

TEST_F(ArrayTest, EveryKindAppendsWalksAndDeletes)
{
    // The passes share one buffer. Each create lays its rows out in it afresh, after the Array of
    // the pass before has been freed.
    alignas(8) static char buffer[4096];
    for (int kind : {0, 1, 2, 3}) {
        for (short doubly : {0, 1}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " doubly " + std::to_string(doubly));
            Array *a = kind == 0 ? make(0, doubly)
                : kind == 1      ? make(sizeof buffer, doubly, buffer)
                : kind == 2      ? make(10, doubly)
                                 : make(ARRAY_FILE_ROWS, doubly);
            ASSERT_EQ(ArrayInternalType(a), kind);
            add(a, "A", 1);
            add(a, "C", 3);
            Row b("B", 2);
            ASSERT_EQ(ArrayInsN(a, 1, b.d, 0), RC_OK);
            int32_t index;
            // An inserted row becomes the current one, here at index 1 between A and C.
            ASSERT_EQ(ArrayGetCurrent(a, &index, nullptr), 1);
            EXPECT_EQ(index, 1);
            Row z("Z", 0);
            ASSERT_EQ(ArrayInsN(a, 0, z.d, 1), RC_OK);
            EXPECT_EQ(names(a), (std::vector<std::string>{"Z", "A", "B", "C"}));
            // names has moved the cursor along the links, after which the call gives 5 in place of
            // 1, as it does when the position has not been searched.
            ASSERT_EQ(ArrayGetCurrent(a, &index, nullptr), 5);
            // Delete row 0 while row 2 is current: the same row stays current.
            ASSERT_EQ(ArraySetCurrent(a, 2), RC_OK);
            ASSERT_EQ(ArrayDeleteN(a, 0), RC_OK);
            // The rows were Z, A, B, C with B current at 2. Without Z the same row has index 1.
            ASSERT_EQ(ArrayGetCurrent(a, &index, nullptr), 1);
            EXPECT_EQ(index, 1);
            EXPECT_STREQ(static_cast<char *>(ArrayGetValueCurrRow(a, 0)), "B");
            // Three rows are left, so row 7 does not exist. That gives RC_NOT_FOUND and no report.
            EXPECT_EQ(ArrayDeleteN(a, 7), RC_NOT_FOUND);
            ASSERT_EQ(ArrayDeleteCurrent(a), RC_OK);
            EXPECT_EQ(names(a), (std::vector<std::string>{"A", "C"}));
            // Walk backwards.
            ASSERT_EQ(ArraySetCurrent(a, 1), RC_OK);
            EXPECT_NE(ArrayFindPrevRow(a), nullptr);
            EXPECT_STREQ(static_cast<char *>(ArrayGetValueCurrRow(a, 0)), "A");
            // The cursor is on the first row, so there is no previous one.
            EXPECT_EQ(ArrayFindPrevRow(a), nullptr);
            // Without a starting row the backward step begins at the end and gives the last row,
            // row 1 of two.
            EXPECT_EQ(ArrayGetPrevRow(a, nullptr), ArrayFindRow(a, 1));
            // Freed slots are reused.
            add(a, "D", 4);
            add(a, "E", 5);
            EXPECT_EQ(names(a), (std::vector<std::string>{"A", "C", "D", "E"}));
            EXPECT_TRUE(reported_codes().empty());
            // Drops the rows but keeps the layout and the storage kind, so the Array can be filled
            // again.
            ArrayFreeValues(a);
            EXPECT_EQ(a->row_count, 0);
            add(a, "F", 6);
            EXPECT_EQ(names(a), std::vector<std::string>{"F"});
            ArrayFree(a, 1);
        }
    }
}

TEST_F(ArrayTest, CursorErrors)
{
    Array *a = make(0);
    // -1 means no current row, so it is valid even while the Array is empty, and it reports
    // nothing.
    EXPECT_EQ(ArraySetCurrent(a, -1), RC_OK);
    EXPECT_EQ(ArraySetCurrent(a, 0), RC_FAILED);
    // The cursor was cleared above, so there is no current row to write to.
    EXPECT_EQ(ArraySetValue(a, ARRAY_CURRENT_ROW, "NAME", "X"), RC_FAILED);
    add(a, "A", 1);
    // With one row, 0 is the sole valid index.
    EXPECT_EQ(ArraySetCurrent(a, 1), RC_FAILED);
    EXPECT_EQ(ArraySetValue(a, 0, "NOPE", "X"), RC_FAILED);
    int32_t dummy = 0;
    // The address of a local variable is not a row of this Array. The handle has to be refused
    // before a link changes, so the row count stays 1.
    char *foreign = reinterpret_cast<char *>(&dummy);
    EXPECT_EQ(ArrayDeleteByHandle(a, foreign, 0), RC_FAILED);
    EXPECT_EQ(a->row_count, 1);
    EXPECT_EQ(
        reported_codes(),
        (std::vector<std::string>{"E-0220-COMM-EMPTYARRAY", "S-0205-COMM-CURRROWNOTDEFINED", "S-0207-COMM-INVROWNO",
                                  "S-0206-COMM-INVCOLUMNNAME", "S-0234-COMM-INVROWHANDLE"}));
    ArrayFree(a, 1);
}

TEST_F(ArrayTest, DeleteByHandleKeepsOrDropsTheCursor)
{
    for (short keep : {0, 1}) {
        Array *a = make(0, 1);
        for (const char *n : {"A", "B", "C", "D"})
            add(a, n, 0);
        ASSERT_EQ(ArraySetCurrent(a, 2), RC_OK);
        // Row A goes while C is current at 2. With keep set, C stays current and its index drops
        // to 1.
        ASSERT_EQ(ArrayDeleteByHandle(a, ArrayFindRow(a, 0), keep), RC_OK);
        int32_t index;
        if (keep) {
            ASSERT_EQ(ArrayGetCurrent(a, &index, nullptr), 1);
            EXPECT_EQ(index, 1);
            EXPECT_STREQ(static_cast<char *>(ArrayGetValueCurrRow(a, 0)), "C");
        } else {
            EXPECT_EQ(ArrayGetCurrent(a, &index, nullptr), 5); // position not searched
        }
        // names moves the cursor, so it may run only after the cursor checks.
        EXPECT_EQ(names(a), (std::vector<std::string>{"B", "C", "D"}));
        ArrayFree(a, 1);
    }
}

TEST_F(ArrayTest, CallerBufferRunsOutOfSlots)
{
    // NAME and QTY with one link take 24 bytes a row, which gives a capacity of exactly 6.
    alignas(8) static char buffer[6 * 24];
    Array *a = make(sizeof buffer, 0, buffer);
    ASSERT_EQ(a->capacity, 6);
    for (const char *n : {"A", "B", "C", "D", "E"})
        add(a, n, 0);
    Row x("X", 0);
    // Takes the last free slot for a row in the middle. The order comes from the links, so no
    // other row has to move.
    ASSERT_EQ(ArrayInsN(a, 2, x.d, 0), RC_OK);
    int32_t index;
    ASSERT_EQ(ArrayGetCurrent(a, &index, nullptr), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(names(a), (std::vector<std::string>{"A", "B", "X", "C", "D", "E"}));
    // A seventh row finds no slot. A caller's buffer cannot grow, so the call fails and the six
    // rows stay.
    EXPECT_EQ(ArrayAddRow(a, x.d, 0), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"W-3029-COMM-SMALL_ARR_BUFFER"});
    EXPECT_EQ(a->row_count, 6);
    ArrayFree(a, 1);
}

TEST_F(ArrayTest, OwnBufferFillsFromTheEndAndGrowsByBlocks)
{
    Array *a = make(3);
    add(a, "A", 1);
    // The logical first row need not be at the start of the buffer: with 24-byte rows it lies at
    // offset 48.
    EXPECT_EQ(a->first, a->buffer + 2 * a->row_size); // the last slot goes first
    add(a, "B", 2);
    add(a, "C", 3);
    Row d("D", 4);
    // A full own buffer does not grow by itself. The caller has to change its size first.
    EXPECT_EQ(ArrayAddRow(a, d.d, 1), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"W-3029-COMM-SMALL_ARR_BUFFER"});
    // The new size is a total, not an increase: the three rows stay and three more slots are
    // added.
    ASSERT_EQ(ArraySizeChange(a, 6), RC_OK);
    EXPECT_EQ(a->row_count, 3);
    for (const char *n : {"D", "E", "F"})
        add(a, n, 0);
    EXPECT_TRUE(reported_codes().empty());
    ObjSetName(a, "rows");
    // Shrinking below the row count cuts rows off at the end: of six rows the first two remain.
    // The name, stored in upper case, survives the rebuild.
    ASSERT_EQ(ArraySizeChange(a, 2), RC_OK);
    EXPECT_EQ(a->capacity, 2);
    EXPECT_STREQ(a->name, "ROWS");
    EXPECT_EQ(names(a), (std::vector<std::string>{"A", "B"}));
    ArrayFree(a, 1);

    // Shrinking to no rows keeps an own buffer that can grow again.
    Array *empty = make(4);
    ASSERT_EQ(ArraySizeChange(empty, 0), RC_OK);
    // An Array created for 0 rows would be of kind 0, so the kind has to be carried over and not
    // derived from the new size.
    EXPECT_EQ(ArrayInternalType(empty), 2);
    ASSERT_EQ(ArraySizeChange(empty, 3), RC_OK);
    add(empty, "A", 1);
    EXPECT_TRUE(reported_codes().empty());
    ArrayFree(empty, 1);

    Array *none = make(0);
    // Rows allocated singly have no capacity to change.
    EXPECT_EQ(ArraySizeChange(none, 5), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0210-COMM-INV_ARRAY_TYPE"});
    ArrayFree(none, 1);
}

TEST_F(ArrayTest, AGrownBlockStartsZeroedThoughABlockFreedBeforeServesIt)
{
    constexpr int32_t kRows = 20000; // a block large enough to be kept when freed
    const auto grown = [] {
        Array *a = make(1);
        // Starting from one row, the growth needs one extra block of exactly kRows slots. The
        // check on extra_count makes sure that the tests below look at that block.
        EXPECT_EQ(ArraySizeChange(a, 1 + kRows), RC_OK);
        EXPECT_EQ(a->extra_count, 1);
        return a;
    };
    Array *a = grown();
    // Ten X characters and -1, whose bytes are all 255, leave clearly non-zero data in the block
    // that is about to be freed.
    for (int32_t i = 0; i < kRows; ++i)
        add(a, "XXXXXXXXXX", -1);
    // The address is kept for comparison in the failure text and is not read through after the
    // free.
    const char *used = a->extra_blocks[0].block;
    ArrayFree(a, 1);

    // Built after the first Array is gone, so the allocator may hand the same block out again. The
    // test passes with either block as long as it is zeroed.
    Array *b = grown();
    // Every slot of the block past its free-list link is zero.
    const char *block = b->extra_blocks[0].block;
    // 65528 / 24 = 2730 rows. The check stops there because the next row starts at the following
    // segment and not directly behind row 2730.
    const int32_t first_segment_rows = 65528 / b->row_size;
    bool zero = true;
    // The flag in both loop conditions ends the scan at the first byte that is not zero.
    for (int32_t i = 0; zero && i < first_segment_rows; ++i)
        for (int32_t k = static_cast<int32_t>(sizeof(ArrayRow)); zero && k < b->row_size; ++k)
            zero = block[static_cast<int64_t>(i) * b->row_size + k] == 0;
    EXPECT_TRUE(zero) << (block == used ? "the freed block came back dirty" : "a new block is dirty");
    add(b, "A", 1);
    EXPECT_EQ(names(b), std::vector<std::string>{"A"});
    ArrayFree(b, 1);
}

TEST_F(ArrayTest, BoundDescriptorBlocksStructuralOperations)
{
    Array *a = make(0);
    add(a, "A", 1);
    add(a, "B", 2);
    // Binding makes the descriptor's values point into row 1, so a look-up by name gives that
    // row's B.
    ASSERT_EQ(ArrayMDscToRow(a, 1), RC_OK);
    EXPECT_STREQ(static_cast<char *>(MDscFindValue(a->descr, "NAME", nullptr)), "B");
    // The descriptor is already bound, and a second binding is refused until ArrayMDscToBase ends
    // the first.
    EXPECT_EQ(ArrayMDscToRow(a, 0), RC_FAILED);
    // Value operations work and leave the binding as it was.
    const int32_t seven = 7;
    // Writes row 0 while row 1 is bound. The descriptor must still show B afterwards.
    EXPECT_EQ(ArraySetValueN(a, 0, 1, &seven), RC_OK);
    EXPECT_STREQ(static_cast<char *>(MDscFindValue(a->descr, "NAME", nullptr)), "B");
    Row c("C", 3);
    EXPECT_EQ(ArrayAddRow(a, c.d, 1), RC_FAILED);
    ArrayFree(a, 1); // refused: nothing freed
    EXPECT_EQ(reported_codes(),
              (std::vector<std::string>{"S-0252-COMM-ARRAY_NOT_CORRECT", "S-0252-COMM-ARRAY_NOT_CORRECT",
                                        "S-0252-COMM-ARRAY_NOT_CORRECT"}));
    // Ends the binding. Without this step the last ArrayFree would be refused as well and the
    // Array would leak.
    ArrayMDscToBase(a);
    EXPECT_EQ(qty_at(a, 0), 7);
    // The refused free and the refused add left both rows in place.
    EXPECT_EQ(a->row_count, 2);
    ArrayFree(a, 1);
}

// Every failure path of a create keeps one ownership rule: a taken layout is
// gone (released by the Array), a copied one stays with the caller, and the
// record (null only when its own allocation failed) is the caller's to free.
// The sanitizer run catches a double free or a leak on any path; the
// caller's layout is used after a copy-create.
TEST_F(ArrayTest, EveryFailedCreateFollowsTheOwnershipRule)
{
    struct Case {
        const char *what;
        int allocations; // allocations that succeed before one fails; -1 none fails
        int32_t rows;
    };
    // The counts follow the order of allocations in a create: 0 fails the record, 1 the empty row
    // or the file working copy, 2 the row block. Two cases need no forced failure: INT32_MAX rows
    // of 24 bytes come to about 51 GB, and -5 is no valid count.
    const Case cases[] = {
        {"record", 0, 4},
        {"empty row", 1, 4},
        {"row block", 2, 4},
        {"row block too large", -1, INT32_MAX},
        {"file working copy", 1, ARRAY_FILE_ROWS},
        {"invalid row count", -1, -5},
    };
    for (const Case &c : cases) {
        for (short take : {0, 1}) {
            MDsc l = name_qty();
            Array *a = nullptr;
            // Armed after the layout exists and switched off directly after the create, so the
            // forced failure cannot hit the set-up, the clean-up or the next case.
            array_store::fail_allocation_after(c.allocations);
            const Rc rc = ArrayCreateAdv(&a, l, take, 1, nullptr, c.rows, 0);
            array_store::fail_allocation_after(-1);
            EXPECT_EQ(rc, RC_FAILED) << c.what << " take " << take;
            EXPECT_EQ(a == nullptr, c.allocations == 0) << c.what << " take " << take;
            // Also runs for the record case, where a is null.
            ArrayFree(a, 1);
            // With take 1 the layout is gone even though the create failed, so reading or freeing
            // l then would touch released memory.
            if (!take) {
                EXPECT_EQ(MDscCount(l), 2) << c.what; // still the caller's
                MDscFree(l, 1);
            }
            // The code differs from case to case, so the test asks just for some report. Reading
            // the list also clears it for the next pass.
            EXPECT_FALSE(reported_codes().empty()) << c.what;
        }
    }
    // A caller's record that cannot be laid out again (bound to a row) keeps
    // its rows; a taken layout is released all the same.
    Array *a = make(0);
    add(a, "A", 1);
    ASSERT_EQ(ArrayMDscToRow(a, 0), RC_OK);
    // The new layout is passed without keeping a pointer to it: with take 1 the call has to
    // release it even on this refusal.
    EXPECT_EQ(ArrayCreateAdv(&a, name_qty(), 1, 1, nullptr, 4, 0), RC_FAILED);
    // Unbinding comes first, since a bound Array refuses to be freed.
    ArrayMDscToBase(a);
    EXPECT_EQ(a->row_count, 1);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0252-COMM-ARRAY_NOT_CORRECT"});
    ArrayFree(a, 1);
}

TEST_F(ArrayTest, CopyRowsToAndFromDescriptors)
{
    Array *a = make(ARRAY_FILE_ROWS);
    add(a, "A", 1);
    add(a, "B", 2);
    add(a, "C", 3);
    MDsc out = nullptr;
    // The descriptor starts as null and is made by the call. The last row added is current, so row
    // 0 has to be fetched from the file.
    ASSERT_EQ(ArrayCopyFromRow(a, 0, &out, 1, 1), RC_OK); // another row: always a copy
    EXPECT_STREQ(static_cast<char *>(out[0].value), "A");
    Row x("X", 9);
    ASSERT_EQ(ArrayCopyToRow(a, 1, x.d, 0), RC_OK);
    // Reuses the descriptor from the first call, so it is freed once at the end.
    ASSERT_EQ(ArrayCopyFromRow(a, 1, &out, 0, 0), RC_OK);
    EXPECT_STREQ(static_cast<char *>(out[0].value), "X");
    MDscFree(out, 1);
    EXPECT_EQ(names(a), (std::vector<std::string>{"A", "X", "C"}));
    // File rows are not held in memory, so there is no lasting address to give for a value by
    // position.
    EXPECT_EQ(ArrayGetValue(a, 0, 0), nullptr);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0219-COMM-NOT_AVLBL_FOR_FILE"});
    ArrayFree(a, 1);
}

TEST_F(ArrayTest, AnArraySharingItsLayoutsNamesLaysOutRowsAsACopyDoes)
{
    // The row descriptor borrows the layout's names (the precision of a
    // float kept); rows go in and out as in an Array over a copy, and the
    // Array's end leaves the layout whole.
    MDsc l = layout({"T", "S", "D"}, {KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_DOUBLE_TYPE}, {5, 0, 0});
    // Sets the precision bits of the double field before either Array is made, so both have the
    // chance to carry them over.
    l[2].flags |= 3u << 4;
    Array *shared = nullptr, *copied = nullptr;
    ASSERT_EQ(ArrayCreateSharingNames(&shared, l, 2), RC_OK);
    ASSERT_EQ(ArrayCreateAdv(&copied, l, 0, 0, nullptr, 2, 0), RC_OK);
    EXPECT_EQ(ArrayInternalType(shared), ArrayInternalType(copied));
    EXPECT_EQ(shared->row_size, copied->row_size);
    for (short i = 0; i < 3; ++i) {
        // This compares addresses, not texts: the shared Array must point at the very names of the
        // layout.
        EXPECT_EQ(ArrayGetMDsc(shared)[i].name, l[i].name) << i;
        // Neither Array is bound to a row, so equal values mean that each field has the same place
        // in the row.
        EXPECT_EQ(ArrayGetMDsc(shared)[i].value, ArrayGetMDsc(copied)[i].value) << i;
        EXPECT_EQ(ArrayGetMDsc(shared)[i].flags & MDSC_PRECISION_MASK, l[i].flags & MDSC_PRECISION_MASK) << i;
    }
    MDscOwner row;
    ASSERT_EQ(MDscCreateMDsc(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, l), RC_OK);
    const short s = 4;
    (void)MDscSetValueN(row.d, 0, 0, "ab");
    (void)MDscSetValueN(row.d, 1, 0, &s);
    for (Array *a : {shared, copied}) {
        ASSERT_EQ(ArrayAddRow(a, row.d, 1), RC_OK);
        ASSERT_EQ(ArrayAddRow(a, row.d, 1), RC_OK);
    }
    EXPECT_EQ(shared->row_count, 2);
    EXPECT_STREQ(static_cast<const char *>(ArrayGetValue(shared, 1, 0)), "ab");
    EXPECT_EQ(*static_cast<const short *>(ArrayGetValue(shared, 1, 1)), 4);
    // Compares all bytes behind the row link up to the end of the row, so D, which was not set,
    // and the padding must agree too.
    EXPECT_EQ(std::memcmp(ArrayGetValue(shared, 1, 0), ArrayGetValue(copied, 1, 0),
                          static_cast<size_t>(shared->row_size - shared->header_size)),
              0);
    // The shared Array borrows its names from l, so it has to be freed before the layout. The name
    // is read afterwards to show that freeing the Array left it alone.
    ArrayFree(shared, 1);
    ArrayFree(copied, 1);
    EXPECT_STREQ(l[0].name, "T");
    MDscFree(l, 1);
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(ArrayTest, FieldsBlockAddsTheRowTheCopyByOrderWould)
{
    // A values block of the row's layout (text, short, double, varchar) goes
    // in as one block; the row reads as the one the copy by order makes.
    MDsc l =
        layout({"T", "S", "D", "V"}, {KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_DOUBLE_TYPE, KDT_VARCHAR_TYPE}, {5, 0, 0, 6});
    MDscOwner block;
    ASSERT_EQ(MDscCreateMDsc(&block.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, l), RC_OK);
    const short s = -7;
    const double d = 2.5;
    // Two bytes of length and six characters make 8. With "abc" stored, 2 + 3 = 5 bytes count,
    // which is why the comparison below covers 5 bytes of this field.
    char varchar[8] = {};
    varchar_set(varchar, 8, 3, "abc");
    (void)MDscSetValueN(block.d, 0, 0, "ab   ");
    (void)MDscSetValueN(block.d, 1, 0, &s);
    (void)MDscSetValueN(block.d, 2, 0, &d);
    (void)MDscSetValueN(block.d, 3, 0, varchar);
    Array *by_block = nullptr, *by_order = nullptr;
    ASSERT_EQ(ArrayCreateAdv(&by_block, l, 0, 0, nullptr, 4, 0), RC_OK);
    ASSERT_EQ(ArrayCreateAdv(&by_order, l, 0, 0, nullptr, 4, 0), RC_OK);
    int32_t size = 0;
    // Gives the address of the first value when the descriptor's block has the row's exact layout,
    // and sets size to the bytes to pass on. The block still belongs to the descriptor.
    const char *fields = ArrayFieldsBlock(by_block, block.d, &size);
    ASSERT_EQ(fields, block.d[0].value);
    ASSERT_EQ(ArrayAddRowFields(by_block, fields, size), RC_OK);
    ASSERT_EQ(ArrayAddRow(by_order, block.d, 1), RC_OK);
    EXPECT_EQ(by_block->cur_index, 0);
    EXPECT_STREQ(static_cast<const char *>(ArrayGetValue(by_block, 0, 0)), "ab   ");
    // Starts at 1 because the text field was compared as a string above.
    for (short f = 1; f < 4; ++f)
        EXPECT_EQ(std::memcmp(ArrayGetValue(by_block, 0, f), ArrayGetValue(by_order, 0, f),
                              static_cast<size_t>(f == 3 ? 5 : by_block->descr[f].length)),
                  0)
            << f;
    // Not a block of the row's layout: another length, or separate values.
    MDsc other =
        layout({"T", "S", "D", "V"}, {KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_DOUBLE_TYPE, KDT_VARCHAR_TYPE}, {6, 0, 0, 6});
    MDscOwner wider;
    ASSERT_EQ(MDscCreateMDsc(&wider.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, other), RC_OK);
    // T has length 6 here and 5 in the row, so copying the block as a whole would not give the
    // row's fields.
    EXPECT_EQ(ArrayFieldsBlock(by_block, wider.d, &size), nullptr);
    MDscOwner loose;
    ASSERT_EQ(MDscCreateMDsc(&loose.d, 0, 0, nullptr, l), RC_OK);
    (void)MDscSetValueN(loose.d, 0, 0, "x");
    (void)MDscSetValueN(loose.d, 1, 0, &s);
    (void)MDscSetValueN(loose.d, 2, 0, &d);
    (void)MDscSetValueN(loose.d, 3, 0, varchar);
    EXPECT_EQ(ArrayFieldsBlock(by_block, loose.d, &size), nullptr);
    // size was set by the first successful call, so 0 shows that a refusal resets it.
    EXPECT_EQ(size, 0);
    MDscFree(other, 1);
    MDscFree(l, 1);
    ArrayFree(by_block, 1);
    ArrayFree(by_order, 1);
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(ArrayTest, FileRowChangesAreWrittenBackOnMove)
{
    Array *a = make(ARRAY_FILE_ROWS, 1);
    ArrayUnSetCurrent(a); // never had a row: nothing to do
    add(a, "A", 1);
    add(a, "B", 2);
    ASSERT_EQ(ArraySetCurrent(a, 0), RC_OK);
    // Changes the working copy of the current row, not yet the file.
    ASSERT_EQ(ArraySetValue(a, ARRAY_CURRENT_ROW, "NAME", "CHANGED"), RC_OK);
    // Moving away writes the changed row back. Returning to row 0 then reads it from the file, so
    // finding CHANGED proves the write.
    ASSERT_EQ(ArraySetCurrent(a, 1), RC_OK);
    ASSERT_EQ(ArraySetCurrent(a, 0), RC_OK);
    EXPECT_STREQ(static_cast<char *>(ArrayGetValueCurrRow(a, 0)), "CHANGED");
    // Emptying drops the row file; the next row starts a new one at position 4.
    ArrayFreeValues(a);
    add(a, "N", 1);
    // For file rows the links hold positions in the file and not addresses. A first row at 4 shows
    // that the file was started again and not continued.
    EXPECT_EQ(array_store::pos_of(a->first), 4);
    EXPECT_TRUE(reported_codes().empty());
    ArrayFree(a, 1);
}

TEST_F(ArrayTest, FileBackedStressAppendsWalksAndCompares)
{
    constexpr int32_t kRows = 100000;
    auto key_of = [](int32_t i) {
        std::string key(1, 'K');
        // 7919 shares no factor with 100000, so the keys are all different and in mixed order: row
        // 1 gets K7919 and row 13 gets K2947, from 102947. The largest product, about 792 million,
        // still fits 32 bits.
        key += std::to_string(i * 7919 % kRows);
        return key;
    };
    Array *a = nullptr;
    MDsc l = layout({"KEY", "N", "X"}, {KDT_STR_TYPE, KDT_LONG_TYPE, KDT_DOUBLE_TYPE}, {38, 0, 0});
    ASSERT_EQ(ArrayCreateAdv(&a, l, 0, 0, nullptr, ARRAY_FILE_ROWS, 1), RC_OK);
    MDsc src = layout({"KEY", "N", "X"}, {KDT_STR_TYPE, KDT_LONG_TYPE, KDT_DOUBLE_TYPE}, {38, 0, 0});
    for (int32_t i = 0; i < kRows; ++i) {
        const std::string key = key_of(i);
        const double x = i * 0.5;
        (void)MDscSetValueN(src, 0, 0, key.c_str());
        (void)MDscSetValueN(src, 1, 0, &i);
        (void)MDscSetValueN(src, 2, 0, &x);
        // An ASSERT, so that the first failed row ends the test and not 100000 rows fail one after
        // another.
        ASSERT_EQ(ArrayAddRow(a, src, 1), RC_OK);
    }
    ASSERT_EQ(a->row_count, kRows);
    int32_t i = 0;
    ASSERT_EQ(ArraySetCurrent(a, 0), RC_OK);
    do {
        const std::string key = key_of(i);
        // The descriptor of a file-backed Array shows the current row, so its values change with
        // each move of the cursor.
        ASSERT_STREQ(static_cast<char *>(a->descr[0].value), key.c_str()) << i;
        ASSERT_EQ(*static_cast<int32_t *>(a->descr[1].value), i);
        // Halves of whole numbers are exact in a double, so an equality check is sound here.
        ASSERT_EQ(*static_cast<double *>(a->descr[2].value), i * 0.5);
        ++i;
    } while (ArrayFindNextRow(a));
    EXPECT_EQ(i, kRows);
    // And backwards through the previous links.
    ASSERT_EQ(ArraySetCurrent(a, kRows - 1), RC_OK);
    // Counts down once for each step back. Reaching 0 means that all 99999 previous links were
    // followed without a gap.
    int32_t back = kRows - 1;
    while (ArrayFindPrevRow(a))
        --back;
    EXPECT_EQ(back, 0);
    MDscFree(src, 1);
    MDscFree(l, 1);
    ArrayFree(a, 1);
    // Checked after the Array is freed, so that an error while giving up the row file would show
    // as well.
    EXPECT_TRUE(reported_codes().empty());
}

} // namespace
