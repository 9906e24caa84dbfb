// array_ops_test.cpp - whole-Array operations: copies, widening, joining,
// union, intersection, difference, search and sort.
#include "core/array.h"
#include "core/result.h"

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "testsupport/mess_capture.h"
#include "core/types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Builds a descriptor from three parallel lists. The field count comes from names, so types and
// lengths need at least as many entries. The check is an EXPECT because an ASSERT cannot be used
// in a function that returns a value.
MDsc layout(std::vector<const char *> names, std::vector<short> types, std::vector<short> lengths, short values = 0)
{
    MDsc d = nullptr;
    EXPECT_EQ(MDscCreate(&d, 0, values, nullptr, static_cast<short>(names.size()), const_cast<char **>(names.data()),
                         types.data(), lengths.data()),
              RC_OK);
    return d;
}

// NAME String(10), REV Long.
MDsc name_rev(short values = 0)
{
    return layout({"NAME", "REV"}, {KDT_STR_TYPE, KDT_LONG_TYPE}, {10, 0}, values);
}

// An Array of the given kind (0 none, 2 own buffer) holding (name, rev) rows.
Array *rows(const std::vector<std::pair<const char *, int32_t>> &data, int kind = 0)
{
    // The layout is passed with take 0, so the Array does not own it and it is freed here. One
    // source descriptor serves all rows: its values are overwritten for each row, which works
    // because adding a row copies them. Kind 2 has room for 20 rows, so the test data must stay
    // within that.
    Array *a = nullptr;
    MDsc l = name_rev();
    EXPECT_EQ(ArrayCreateAdv(&a, l, 0, 0, nullptr, kind == 2 ? 20 : 0, 0), RC_OK);
    MDscFree(l, 1);
    MDsc src = name_rev(1);
    for (const auto &[n, r] : data) {
        (void)MDscSetValueN(src, 0, 0, n);
        (void)MDscSetValueN(src, 1, 0, &r);
        EXPECT_EQ(ArrayAddRow(a, src, 1), RC_OK);
    }
    MDscFree(src, 1);
    return a;
}

// Reads rows by position, which a file-backed Array refuses, so this helper suits the memory
// kinds. REV is copied out byte by byte and so needs no aligned address.
std::vector<std::pair<std::string, int32_t>> contents(Array *a)
{
    std::vector<std::pair<std::string, int32_t>> out;
    for (int32_t i = 0; i < a->row_count; ++i) {
        int32_t rev;
        std::memcpy(&rev, ArrayGetValue(a, i, 1), sizeof rev);
        out.emplace_back(static_cast<const char *>(ArrayGetValue(a, i, 0)), rev);
    }
    return out;
}

std::vector<std::string> names(Array *a)
{
    std::vector<std::string> out;
    for (const auto &r : contents(a))
        out.push_back(r.first);
    return out;
}

// A key descriptor NAME (and REV when given) holding the values.
struct Key : MDscOwner {
    explicit Key(const char *name) : MDscOwner(layout({"NAME"}, {KDT_STR_TYPE}, {10}, 1))
    {
        (void)MDscSetValueN(d, 0, 0, name);
    }
    Key(const char *name, int32_t rev) : MDscOwner(name_rev(1))
    {
        (void)MDscSetValueN(d, 0, 0, name);
        (void)MDscSetValueN(d, 1, 0, &rev);
    }
};

// The row index is all the callers compare, so the return code is dropped.
int32_t current(Array *a)
{
    int32_t i;
    ArrayGetCurrent(a, &i, nullptr);
    return i;
}

class ArrayOps : public ::testing::Test {
protected:
    // Reading the reported codes also empties the list, so whatever an earlier test left behind
    // cannot reach this one.
    void SetUp() override { reported_codes(); }
};

TEST_F(ArrayOps, SortMovesValuesStablyAndRecordsAscendingKeys)
{
    // The two A rows stand with REV 2 before REV 1. A sort by NAME alone has to keep that order,
    // while a sort that also looked at REV would swap them.
    Array *a = rows({{"B", 1}, {"A", 2}, {"C", 3}, {"A", 1}});
    // The handle of the first row is kept to show that sorting exchanges the values between rows
    // and leaves the row chain as it is.
    ArrayRow first = a->first;
    Key k("");
    ASSERT_EQ(ArraySort(a, k.d, nullptr), RC_OK);
    EXPECT_EQ(contents(a), (std::vector<std::pair<std::string, int32_t>>{{"A", 2}, {"A", 1}, {"B", 1}, {"C", 3}}));
    EXPECT_EQ(a->first, first); // rows stay, values move
    ASSERT_NE(a->sort_keys, nullptr);
    // NAME is field 0 of the layout.
    EXPECT_EQ(a->sort_keys[0], 0);
    EXPECT_EQ(ArraySort(a, k.d, nullptr), RC_OK); // already sorted
    // Descending drops the recorded keys.
    const short down[] = {0};
    // The direction list has one entry for each key field, and 0 asks for descending order.
    ASSERT_EQ(ArraySort(a, k.d, down), RC_OK);
    EXPECT_EQ(names(a), (std::vector<std::string>{"C", "B", "A", "A"}));
    EXPECT_EQ(a->sort_keys, nullptr);
    ArrayFree(a, 1);
}

TEST_F(ArrayOps, SortRefusals)
{
    // An Array without rows gives RC_NOT_FOUND, which a caller can tell apart from the RC_FAILED
    // of a bad key.
    Array *a = rows({});
    Key k("");
    EXPECT_EQ(ArraySort(a, k.d, nullptr), RC_NOT_FOUND);
    MDsc none = nullptr;
    EXPECT_EQ(ArraySort(a, none, nullptr), RC_FAILED);
    // The Array has no field NOPE, so the key cannot be matched to a column.
    MDsc bad = layout({"NOPE"}, {KDT_STR_TYPE}, {4});
    EXPECT_EQ(ArraySort(a, bad, nullptr), RC_FAILED);
    MDscFree(bad, 1);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0040-COMM-INV_SORT_KEY"}); // the other has no number
    Array *f = nullptr;
    MDsc l = name_rev();
    // The layout is handed over with take 1, so it is not freed here.
    ASSERT_EQ(ArrayCreateAdv(&f, l, 1, 1, nullptr, ARRAY_FILE_ROWS, 0), RC_OK);
    // This Array is empty too, yet the answer is RC_FAILED and not RC_NOT_FOUND: the storage kind
    // is judged before the row count.
    EXPECT_EQ(ArraySort(f, k.d, nullptr), RC_FAILED);
    EXPECT_EQ(ArraySearch(f, k.d), RC_FAILED);
    EXPECT_EQ(reported_codes(),
              (std::vector<std::string>{"S-0219-COMM-NOT_AVLBL_FOR_FILE", "S-0219-COMM-NOT_AVLBL_FOR_FILE"}));
    ArrayFree(f, 1);
    ArrayFree(a, 1);
}

TEST_F(ArrayOps, SearchScansBisectsAndRestoresTheCursor)
{
    for (int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        // The rows are already in NAME order. The sort below is still needed, because it records
        // the keys that let the search bisect. The X rows stand at 3, 4 and 5, with REV 1, 1 and
        // 2.
        Array *a = rows({{"A", 1}, {"B", 1}, {"C", 1}, {"X", 1}, {"X", 1}, {"X", 2}, {"Y", 1}}, kind);
        Key sort_key("");
        ASSERT_EQ(ArraySort(a, sort_key.d, nullptr), RC_OK);
        ASSERT_EQ(ArraySetCurrent(a, 1), RC_OK);
        const struct {
            Key key;
            Rc rc;
            // Where the cursor must stand afterwards: on the row found, or on row 1, set before
            // each search, when nothing matches.
            int32_t at;
        } cases[] = {
            {Key("C"), RC_OK, 2},           {Key("BB"), RC_NOT_FOUND, 1}, // not found: the old current row again
            {Key("X", 2), RC_OK, 5},                                      // sort key plus another field
            {Key("X", 3), RC_NOT_FOUND, 1}, {Key("A"), RC_OK, 0},
            {Key("Y"), RC_OK, 6},           {Key("Z"), RC_NOT_FOUND, 1},
        };
        for (const auto &c : cases) {
            (void)ArraySetCurrent(a, 1);
            // The key X with REV 2 must reach row 5. Bisecting on NAME alone could stop at 3, 4 or
            // 5, so the remaining field has to be compared among the equal names. X with REV 3
            // fails on all three and restores row 1.
            EXPECT_EQ(ArraySearch(a, c.key.d), c.rc);
            EXPECT_EQ(current(a), c.at);
        }
        // A key field that the Array does not have counts as not found and is not reported, as the
        // empty code list further down confirms.
        MDsc stranger = layout({"COLOUR"}, {KDT_STR_TYPE}, {5}, 1);
        EXPECT_EQ(ArraySearch(a, stranger), RC_NOT_FOUND);
        MDscFree(stranger, 1);
        // A write drops the order; the search scans and still finds.
        const int32_t nine = 9;
        // REV is not the sort field, yet writing it drops the recorded keys all the same.
        ASSERT_EQ(ArraySetValue(a, 0, "REV", &nine), RC_OK);
        EXPECT_EQ(a->sort_keys, nullptr);
        Key c("C");
        EXPECT_EQ(ArraySearch(a, c.d), RC_OK);
        EXPECT_EQ(current(a), 2);
        EXPECT_TRUE(reported_codes().empty());
        ArrayFree(a, 1);
    }
}

TEST_F(ArrayOps, OrderSearchGivesTheInsertPosition)
{
    // The rows are entered in key order, and no sort is called before the ordered search.
    Array *a = rows({{"A", 1}, {"C", 1}, {"E", 1}});
    const struct {
        const char *name;
        Rc rc;
        int32_t pos;
    } cases[] = {{"D", RC_NOT_FOUND, 2}, {"F", RC_NOT_FOUND, -1}, {"C", RC_OK, 1}};
    for (const auto &c : cases) {
        Key k(c.name);
        // 99 is none of the expected results, so a call that left pos unset would be noticed. D
        // belongs before E and gives 2, F lies behind the last row and gives -1, and C is found at
        // 1.
        int32_t pos = 99;
        EXPECT_EQ(ArrayOrderSearch(a, k.d, 1, &pos), c.rc) << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
    }
    ArrayFree(a, 1);
}

TEST_F(ArrayOps, UnionIntersectionAndDifference)
{
    Array *a = rows({{"A", 1}, {"C", 1}});
    Array *other = rows({{"B", 1}, {"C", 1}});
    Key k("");
    // Both inputs are in NAME order. C occurs in both and must appear once, and B has to land
    // between A and C, not at the end.
    ASSERT_EQ(ArrayUnion(a, other, k.d, 5, 1), RC_OK);
    EXPECT_EQ(names(a), (std::vector<std::string>{"A", "B", "C"}));

    Array *only_b = rows({{"B", 1}});
    // The result replaces the rows of the first Array: A, B, C against B leaves B.
    ASSERT_EQ(ArrayIntersect(a, only_b, k.d, 0), RC_OK);
    EXPECT_EQ(names(a), std::vector<std::string>{"B"});
    Array *empty = rows({});
    // Intersecting with an Array without rows succeeds and empties the target. It is not treated
    // as an error.
    ASSERT_EQ(ArrayIntersect(a, empty, k.d, 0), RC_OK);
    EXPECT_EQ(a->row_count, 0);

    Array *ab = rows({{"A", 1}, {"B", 1}});
    Array *diff = nullptr;
    MDsc ident = nullptr;
    // The difference goes into a separate Array made by the call, so ab keeps its rows and can be
    // used again below.
    ASSERT_EQ(ArraysDiff(ab, only_b, &diff, &ident), RC_OK);
    EXPECT_EQ(names(diff), std::vector<std::string>{"A"});
    Array *narrow = nullptr;
    MDsc l = layout({"NAME"}, {KDT_STR_TYPE}, {10});
    ASSERT_EQ(ArrayCreateAdv(&narrow, l, 1, 1, nullptr, 0, 0), RC_OK);
    // narrow has NAME but no REV, so its rows cannot be compared with those of ab on both fields.
    EXPECT_EQ(ArraysDiff(ab, narrow, &diff, &ident), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0259-COMM-IDENT_IS_ABSENT"});
    for (Array *x : {a, other, only_b, empty, ab, narrow, diff})
        ArrayFree(x, 1);
}

TEST_F(ArrayOps, OwnBufferUnionGrowsByTheStep)
{
    Array *a = nullptr;
    MDsc l = name_rev();
    // Room for one row. With a step of 2 the buffer has to grow twice, to 3 and then to 5 rows,
    // before the four rows of the other Array fit.
    ASSERT_EQ(ArrayCreateAdv(&a, l, 1, 1, nullptr, 1, 0), RC_OK);
    Array *other = rows({{"P", 1}, {"Q", 1}, {"R", 1}, {"S", 1}});
    ASSERT_EQ(ArrayUnion(a, other, nullptr, 2, 0), RC_OK);
    EXPECT_EQ(names(a), (std::vector<std::string>{"P", "Q", "R", "S"}));
    // Adding to a full buffer normally reports W-3029, so an empty list shows that the union made
    // room before it added.
    EXPECT_TRUE(reported_codes().empty());
    ArrayFree(other, 1);
    ArrayFree(a, 1);
}

TEST_F(ArrayOps, CopiesWideningAndJoining)
{
    for (int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        Array *a = rows({{"A", 1}, {"B", 2}}, kind);
        ObjSetName(a, "ITEMS");
        Array *copy = ArrayCopy(a, 4);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(ArrayInternalType(copy), kind);
        EXPECT_STREQ(copy->name, "ITEMS");
        EXPECT_EQ(current(copy), 0);
        EXPECT_EQ(contents(copy), contents(a));

        const int32_t seven = 7;
        // The cursor is put on row 1 so that the check after the widening can tell a kept cursor
        // from one reset to row 0.
        ASSERT_EQ(ArraySetCurrent(a, 1), RC_OK);
        // Widening rebuilds each row with a third field and gives it the passed value. Cursor and
        // name have to survive the rebuild.
        ASSERT_EQ(ArrayAddEl(a, "QTY", KDT_LONG_TYPE, 0, &seven), RC_OK);
        EXPECT_EQ(MDscCount(a->descr), 3);
        EXPECT_EQ(current(a), 1);
        EXPECT_STREQ(a->name, "ITEMS");
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(*static_cast<int32_t *>(ArrayGetValue(a, i, 2)), 7);

        Array *side = rows({{"X", 9}});
        // The fields of side are set beside those of a, 3 + 2 = 5, so its NAME becomes field 3.
        // side has one row and a has two, so row 1 gets empty values there and keeps its own
        // fields.
        ASSERT_EQ(ArrayMerge(a, side), RC_OK);
        EXPECT_EQ(MDscCount(a->descr), 5);
        EXPECT_STREQ(static_cast<char *>(ArrayGetValue(a, 0, 3)), "X");
        EXPECT_TRUE(IfEmpty(KDT_STR_TYPE, ArrayGetValue(a, 1, 3)));
        EXPECT_STREQ(static_cast<char *>(ArrayGetValue(a, 1, 0)), "B");

        // The old row must vanish: the copy replaces the rows of the target and does not append to
        // them.
        Array *target = rows({{"OLD", 0}});
        ASSERT_EQ(ArrayCopyToExisted(target, copy, 1), RC_OK);
        EXPECT_EQ(contents(target), contents(copy));
        for (Array *x : {a, copy, side, target})
            ArrayFree(x, 1);
    }
}

TEST_F(ArrayOps, MergeByOrderNamesFillsRepeatedNamesInTurnAndAppends)
{
    // Source rows NAME, name (a second NAME), REV as a short; the target
    // takes REV as a long, two NAMEs in turn and an EXTRA nobody fills.
    Array *src = nullptr;
    // The second name differs in case and has a trailing blank, yet it has to count as a repeated
    // NAME.
    MDsc sl = layout({"NAME", "name ", "REV"}, {KDT_STR_TYPE, KDT_STR_TYPE, KDT_SHORT_TYPE}, {10, 10, 0});
    ASSERT_EQ(ArrayCreateAdv(&src, sl, 0, 0, nullptr, 0, 0), RC_OK);
    MDscFree(sl, 1);
    MDsc row = layout({"NAME", "NAME", "REV"}, {KDT_STR_TYPE, KDT_STR_TYPE, KDT_SHORT_TYPE}, {10, 10, 0}, 1);
    for (auto [first, second, rev] : {std::tuple{"A", "B", short{1}}, std::tuple{"C", "D", short{2}}}) {
        (void)MDscSetValueN(row, 0, 0, first);
        (void)MDscSetValueN(row, 1, 0, second);
        (void)MDscSetValueN(row, 2, 0, &rev);
        ASSERT_EQ(ArrayAddRow(src, row, 1), RC_OK);
    }
    MDscFree(row, 1);
    Array *target = nullptr;
    MDsc tl = layout({"REV", "NAME", "NAME", "EXTRA"}, {KDT_LONG_TYPE, KDT_STR_TYPE, KDT_STR_TYPE, KDT_STR_TYPE},
                     {0, 10, 10, 5});
    ASSERT_EQ(ArrayCreateAdv(&target, tl, 0, 0, nullptr, 0, 0), RC_OK);
    MDscFree(tl, 1);
    // Fields are paired by name and turn: the first NAME of the source fills the first NAME of the
    // target, the second fills the second. REV is converted from short to long.
    ASSERT_EQ(ArrayMergeByOrderNames(target, src), RC_OK);
    ASSERT_EQ(ArrayMergeByOrderNames(target, src), RC_OK); // appended after what is there
    ASSERT_EQ(target->row_count, 4);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The second merge repeats the two source rows, so i % 2 gives the source row: rows 0 to 3
        // hold REV 1, 2, 1, 2.
        EXPECT_EQ(*static_cast<int32_t *>(ArrayGetValue(target, i, 0)), i % 2 + 1);
        EXPECT_STREQ(static_cast<char *>(ArrayGetValue(target, i, 1)), i % 2 ? "C" : "A");
        EXPECT_STREQ(static_cast<char *>(ArrayGetValue(target, i, 2)), i % 2 ? "D" : "B");
        EXPECT_TRUE(IfEmpty(KDT_STR_TYPE, ArrayGetValue(target, i, 3)));
    }
    EXPECT_EQ(src->row_count, 2);
    ArrayFree(src, 1);
    ArrayFree(target, 1);
}

TEST_F(ArrayOps, CallerBufferTooSmallForWiderRows)
{
    // Row links in memory are 8-byte addresses, hence the alignment.
    alignas(8) static char buffer[64];
    Array *a = nullptr;
    MDsc l = name_rev();
    ASSERT_EQ(ArrayCreateAdv(&a, l, 1, 1, buffer, sizeof buffer, 0), RC_OK);
    // A row takes 24 bytes, so two use 48 of the 64 and a third would need 72.
    ASSERT_EQ(a->capacity, 2);
    MDsc src = name_rev(1);
    (void)MDscSetValueN(src, 0, 0, "A");
    ASSERT_EQ(ArrayAddRow(a, src, 1), RC_OK);
    ASSERT_EQ(ArrayAddRow(a, src, 1), RC_OK);
    // A 40-character field brings a row to at least 64 bytes, so two rows no longer fit the
    // caller's buffer, which the Array cannot enlarge.
    EXPECT_EQ(ArrayAddEl(a, "WIDE", KDT_STR_TYPE, 40, nullptr), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0200-COMM-NOMEMORY"});
    // The refusal must leave the Array as it was, with both rows and the old two fields.
    EXPECT_EQ(a->row_count, 2);
    EXPECT_EQ(MDscCount(a->descr), 2);
    MDscFree(src, 1);
    ArrayFree(a, 1);
}

} // namespace
