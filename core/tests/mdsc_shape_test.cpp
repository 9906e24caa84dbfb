// mdsc_shape_test.cpp — derived descriptors, comparison, editing and value copying.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "testsupport/mess_capture.h"

namespace {

// A descriptor owned by the test (String(10) elements with a values block
// unless told otherwise).
struct Dsc : MDscOwner {
    Dsc() = default;
    Dsc(std::vector<const char *> names, std::vector<short> types = {}, std::vector<short> lengths = {},
        short value_mode = MDSC_VALUES_IN_BLOCK)
    {
        // Types left out become String, one per name, so the list handed to MDscCreate has as many
        // entries as there are names.
        if (types.empty())
            types.assign(names.size(), KDT_STR_TYPE);
        // The default of 10 suits String elements alone. A test with other types passes its own
        // lengths, with 0 for a Long, Short, Double or Date so that the type settles the length.
        if (lengths.empty())
            lengths.assign(names.size(), 10);
        // EXPECT and not ASSERT, because a gtest ASSERT returns from the function and cannot be
        // used in a constructor. A failed creation is reported, but the test runs on with whatever
        // d holds.
        EXPECT_EQ(RC_OK,
                  MDscCreate(&d, MDSC_NAMES_EACH, value_mode, nullptr, static_cast<short>(names.size()), names.data(),
                             types.data(), lengths.data()));
    }
    // Joins the names in element order, so that one comparison with a text such as "C,A" checks
    // the count, the order and the spelling at once.
    std::string names() const
    {
        std::string s;
        for (short i = 0; i < MDscCount(d); ++i)
            s += std::string(i ? "," : "") + d[i].name;
        return s;
    }
    // Looks up by name, so of two equal names the first answers. The cast holds for text elements
    // only; a number's bytes must not be read this way.
    const char *text(const char *name) const { return static_cast<const char *>(MDscFindValue(d, name, nullptr)); }
};

// The tests follow one pattern: build sources with Dsc, run one operation into a further Dsc, then
// check names, values and flags and, for refused calls, the reported codes.
class Shape : public ::testing::Test {
protected:
    // reported_codes hands over the codes gathered so far and starts afresh. The call here drops
    // what earlier tests left, so each later comparison sees this test's codes alone.
    void SetUp() override { reported_codes(); }
};

TEST_F(Shape, PartExcludeSubtractIntersectUnion)
{
    Dsc abc({"A", "B", "C"});
    // The result follows the order of this list and not that of the source: positions 2 and 0 of
    // A,B,C give C,A.
    short pos[] = {2, 0};
    Dsc part;
    ASSERT_EQ(RC_OK, MDscCreateMDscPart(&part.d, 0, 1, nullptr, abc.d, pos, 2));
    EXPECT_EQ("C,A", part.names());
    // Three elements have positions 0 to 2, so 3 is the first one out of range.
    short bad[] = {3};
    Dsc none;
    EXPECT_EQ(RC_FAILED, MDscCreateMDscPart(&none.d, 0, 1, nullptr, abc.d, bad, 1));
    EXPECT_EQ(std::vector<std::string>{"S-0208-COMM-INVPARAM"}, reported_codes());

    short ex[] = {1};
    Dsc excl;
    ASSERT_EQ(RC_OK, MDscCreateMDscExclude(&excl.d, 1, 0, nullptr, abc.d, ex, 1));
    EXPECT_EQ("A,C", excl.names());

    // The vector type is spelled out for the empty list, because a bare {} could just as well mean
    // a default Dsc to copy from.
    Dsc b({"B"}), empty(std::vector<const char *>{});
    Dsc sub, sub_all, inter, uni;
    ASSERT_EQ(RC_OK, MDscCreateMDscSubtract(&sub.d, 0, 0, nullptr, abc.d, b.d));
    EXPECT_EQ("A,C", sub.names());
    // Taking away a descriptor without elements is no error and gives back all the names.
    ASSERT_EQ(RC_OK, MDscCreateMDscSubtract(&sub_all.d, 0, 0, nullptr, abc.d, empty.d));
    EXPECT_EQ("A,B,C", sub_all.names());
    ASSERT_EQ(RC_OK, MDscCreateMDscIntrSect(&inter.d, 0, 0, nullptr, abc.d, b.d));
    EXPECT_EQ("B", inter.names());

    // B stands in both descriptors with different types, Long here and String(7) in the next, so
    // the type in the union tells which side won.
    Dsc ab({"A", "B"}, {KDT_STR_TYPE, KDT_LONG_TYPE}, {5, 0});
    Dsc bc({"B", "C"}, {KDT_STR_TYPE, KDT_DOUBLE_TYPE}, {7, 0});
    ASSERT_EQ(RC_OK, MDscCreateMDscUnion(&uni.d, 1, 1, nullptr, ab.d, bc.d));
    EXPECT_EQ("A,B,C", uni.names());
    EXPECT_EQ(KDT_LONG_TYPE, uni.d[1].type); // B keeps the first descriptor's type
    EXPECT_EQ(KDT_DOUBLE_TYPE, uni.d[2].type);
    EXPECT_TRUE(uni.d[0].flags & MDSC_VALUES_BLOCK);
}

TEST_F(Shape, SharedValuesAndNoNull)
{
    Dsc src({"A", "B", "C"});
    (void)MDscSetValueN(src.d, 0, 0, "x");
    (void)MDscSetValueN(src.d, 2, 0, "z");
    // nn will point at names and values that belong to src. It is declared after src and therefore
    // destroyed first, while those are still there.
    Dsc nn;
    ASSERT_EQ(RC_OK, MDscCreateMDscNoNull(&nn.d, 2, 2, nullptr, src.d, 1));
    // B was never given a value and drops out, so position 2 of the source becomes position 1 of
    // the result.
    EXPECT_EQ("A,C", nn.names());
    EXPECT_EQ(src.d[2].value, nn.d[1].value); // shared, the source keeps ownership
    EXPECT_EQ(src.d[2].name, nn.d[1].name);   // borrowed names
}

TEST_F(Shape, ReverseRenameAndPrefix)
{
    Dsc code({"CODE"}, {KDT_STR_TYPE}, {4});
    (void)MDscSetValueN(code.d, 0, 0, "x1");
    // Reversing swaps name and value: CODE holding "x1" becomes an element X1 holding "CODE". The
    // value is upper-cased on its way to being a name.
    Dsc rev;
    ASSERT_EQ(RC_OK, MDscCreateMDscReverse(&rev.d, 0, 1, nullptr, code.d));
    EXPECT_EQ("X1", rev.names());
    EXPECT_STREQ("CODE", rev.text("X1"));
    EXPECT_EQ(4, rev.d[0].length);
    Dsc withlong({"CODE", "N"}, {KDT_STR_TYPE, KDT_LONG_TYPE}, {4, 0});
    // The Long element N cannot take part in the swap, and the whole call is refused instead of
    // leaving N out.
    EXPECT_EQ(RC_FAILED, MDscCreateMDscReverse(&rev.d, 0, 1, nullptr, withlong.d));
    // rev held the X1 descriptor until the refused call. The pointer is null afterwards, so a
    // caller cannot fall back on the earlier result.
    EXPECT_EQ(nullptr, rev.d);
    EXPECT_EQ(std::vector<std::string>{"E-2115-COMM-INV_MDSC_TO_REVERSE"}, reported_codes());

    // keys and new_names are paired by position: element 0 of one, B, gets the name in element 0
    // of the other, BEE. Names not among the keys stay as they are.
    Dsc src({"A", "B", "C"}), keys({"B"}), new_names({"BEE"});
    Dsc ren;
    ASSERT_EQ(RC_OK, MDscCreateMDscRename(&ren.d, 0, 2, nullptr, src.d, keys.d, new_names.d));
    EXPECT_EQ("A,BEE,C", ren.names());
    EXPECT_EQ(src.d[1].value, ren.d[1].value);

    Dsc joined({"ITEM:NAME", "ITEM:REV", "DOC:NAME", "PLAIN"});
    Dsc strip, whole, bare;
    // The prefix is matched without regard to case or to the blanks around it. The last argument 1
    // takes "ITEM:" off the resulting names, 0 keeps it.
    ASSERT_EQ(RC_OK, MDscCreateMDscPref(&strip.d, 0, 0, nullptr, joined.d, " item ", 1));
    EXPECT_EQ("NAME,REV", strip.names());
    ASSERT_EQ(RC_OK, MDscCreateMDscPref(&whole.d, 0, 0, nullptr, joined.d, "item", 0));
    EXPECT_EQ("ITEM:NAME,ITEM:REV", whole.names());
    ASSERT_EQ(RC_OK, MDscCreateMDscPref(&bare.d, 0, 0, nullptr, joined.d, "", 0));
    EXPECT_EQ("PLAIN", bare.names());
}

TEST_F(Shape, DifferenceAndBelonging)
{
    Dsc a({"N", "Q"}, {KDT_STR_TYPE, KDT_LONG_TYPE}, {5, 0});
    Dsc b({"N", "Q"}, {KDT_STR_TYPE, KDT_LONG_TYPE}, {5, 0});
    (void)MDscSetValueN(a.d, 0, 0, "same");
    (void)MDscSetValueN(b.d, 0, 0, "same");
    // N is equal on both sides and Q differs, 1 against 2, so the difference holds Q alone.
    int32_t one = 1, two = 2;
    (void)MDscSetValueN(a.d, 1, 0, &one);
    (void)MDscSetValueN(b.d, 1, 0, &two);
    Dsc diff;
    ASSERT_EQ(RC_OK, MDscCreateMDscDiffr(a.d, b.d, &diff.d));
    EXPECT_EQ("Q", diff.names());
    Dsc other({"X"});
    Dsc nodiff;
    // The two descriptors have no name in common, and the call fails instead of giving an empty
    // difference.
    EXPECT_EQ(RC_FAILED, MDscCreateMDscDiffr(a.d, other.d, &nodiff.d));

    // The strict check fails because a has no ZZ. The weak one passes over elements of part that
    // are empty, until ZZ gets a value.
    Dsc part({"N", "ZZ"});
    EXPECT_EQ(0, MDscCheckBelonging(part.d, a.d));
    EXPECT_EQ(1, MDscCheckBelongWeak(part.d, a.d)); // both values empty
    (void)MDscSetValueN(part.d, 1, 0, "v");
    EXPECT_EQ(0, MDscCheckBelongWeak(part.d, a.d));
    EXPECT_EQ(0, MDscCheckBelonging(nullptr, a.d));
    // A null descriptor gives 0, the same answer as "does not belong", so the code alone tells the
    // two apart. It is also the single code here: the refused difference above reported nothing.
    EXPECT_EQ(std::vector<std::string>{"S-0260-COMM-NULL_MDSC"}, reported_codes());
}

TEST_F(Shape, Comparison)
{
    // Both sides hold A=1, and r has a B on top. The last argument decides whether that surplus
    // counts: with 1 the shorter side is less, with 0 the common elements decide and the two are
    // equal.
    Dsc l({"A"}, {KDT_LONG_TYPE}, {0}), r({"A", "B"}, {KDT_LONG_TYPE, KDT_LONG_TYPE}, {0, 0});
    int32_t one = 1, two = 2;
    (void)MDscSetValueN(l.d, 0, 0, &one);
    (void)MDscSetValueN(r.d, 0, 0, &one);
    (void)MDscSetValueN(r.d, 1, 0, &two);
    EXPECT_EQ(-1, MDscCompare(l.d, r.d, 1)); // right is longer
    EXPECT_EQ(0, MDscCompare(l.d, r.d, 0));
    Dsc x({"X"});
    // 2 lies outside the usual -1, 0 and 1 and means that the two cannot be compared, here for
    // want of a common name. A caller that tests for "greater than 0" would take it for an order.
    EXPECT_EQ(2, MDscCompare(l.d, x.d, 0));
    Dsc empty(std::vector<const char *>{});
    // A descriptor without elements sorts after one that has some, on whichever side it stands.
    // Two null descriptors are equal.
    EXPECT_EQ(1, MDscCompare(empty.d, r.d, 0));
    EXPECT_EQ(-1, MDscCompare(l.d, empty.d, 0));
    EXPECT_EQ(0, MDscCompare(nullptr, nullptr, 0));

    Dsc p({"V"}, {KDT_LONG_TYPE}, {0}), q({"V"}, {KDT_LONG_TYPE}, {0});
    (void)MDscSetValueN(p.d, 0, 0, &one);
    (void)MDscSetValueN(q.d, 0, 0, &two);
    // desc lists entries and does not hold on/off flags: its 0 names entry 0 as descending, which
    // turns the -1 of 1 against 2 into 1.
    short pos[] = {0}, desc[] = {0};
    EXPECT_EQ(-1, MDscComparePos(p.d, q.d, pos, 1, 1));
    EXPECT_EQ(1, MDscComparePosDrc(p.d, q.d, pos, desc, 1, 1));
    short beyond[] = {1};
    // Position 1 does not exist in descriptors of one element. The answer is the "not comparable"
    // 2 and not an order.
    EXPECT_EQ(2, MDscComparePos(p.d, q.d, beyond, 1, 1));
    // A String against a Long compares in the common type.
    Dsc s({"V"});
    (void)MDscSetValueN(s.d, 0, 0, "10");
    // 10 is greater than 2 as a number, whereas as texts "10" would sort before "2". The 1 shows
    // that numbers were compared.
    EXPECT_EQ(1, MDscCompare(s.d, q.d, 0));
}

TEST_F(Shape, AddElementKeepsBlocksAndOffsets)
{
    MDscEl *d = nullptr;
    double price = 9.5;
    // Starting from a null pointer, the call makes a new descriptor with this one element. The 0
    // before the value asks for a copy, so price itself is not tied to d.
    ASSERT_EQ(RC_OK, MDscAddEl(&d, 1, "price", KDT_DOUBLE_TYPE, 8, 0, &price));
    EXPECT_STREQ("PRICE", d[0].name);
    EXPECT_DOUBLE_EQ(9.5, *static_cast<double *>(d[0].value));
    // d is a plain pointer with no holder around it, so the test has to free it.
    MDscFree(d, 1);

    Dsc sl({"S", "L"}, {KDT_SHORT_TYPE, KDT_LONG_TYPE}, {0, 0});
    int16_t s = 3;
    int32_t l = 4;
    (void)MDscSetValueN(sl.d, 0, 0, &s);
    (void)MDscSetValueN(sl.d, 1, 0, &l);
    // The descriptor is passed by address because adding may move it. The null value leaves the
    // new element empty, and the two values already set must come through.
    ASSERT_EQ(RC_OK, MDscAddEl(&sl.d, 1, "d", KDT_DOUBLE_TYPE, 8, 0, nullptr));
    EXPECT_EQ(3, MDscCount(sl.d));
    EXPECT_EQ(0, MDscValueOffsetN(sl.d, 0));
    // The Short takes bytes 0 and 1, two bytes of padding bring the Long to offset 4, and it ends
    // at 8, where the Double can stand without further padding.
    EXPECT_EQ(4, MDscValueOffsetN(sl.d, 1));
    EXPECT_EQ(8, MDscValueOffsetN(sl.d, 2));
    EXPECT_EQ(3, *static_cast<int16_t *>(sl.d[0].value));
    EXPECT_EQ(4, *static_cast<int32_t *>(sl.d[1].value));
    EXPECT_EQ(1, MDscIfEmptyEl(sl.d, 2));
    EXPECT_TRUE(sl.d[0].flags & MDSC_VALUES_BLOCK);

    // Without a values block a borrowed value stays the caller's.
    Dsc own({"A"}, {KDT_LONG_TYPE}, {0}, MDSC_VALUES_NONE);
    int32_t mine = 5;
    // The 1 before the value lends it instead of copying, so the element points straight at mine.
    ASSERT_EQ(RC_OK, MDscAddEl(&own.d, 1, "B", KDT_LONG_TYPE, 4, 1, &mine));
    EXPECT_EQ(&mine, own.d[1].value);
}

TEST_F(Shape, MergeAndDelete)
{
    Dsc a({"NAME", "X"}), b({"NAME", "Y"});
    (void)MDscSetValueN(b.d, 0, 0, "second");
    ASSERT_EQ(RC_OK, MDscMerge(&a.d, 1, 0, b.d));
    // Merging appends and does not join equal names. NAME stands twice, a look-up finds the one at
    // 0, and b's value sits behind the two old elements at 2.
    EXPECT_EQ("NAME,X,NAME,Y", a.names());
    short i = -1;
    MDscFindValue(a.d, "NAME", &i);
    EXPECT_EQ(0, i);
    EXPECT_STREQ("second", static_cast<char *>(a.d[2].value));

    MDscEl *fresh = nullptr;
    ASSERT_EQ(RC_OK, MDscMerge(&fresh, 1, 0, b.d));
    EXPECT_STREQ("second", static_cast<char *>(fresh[0].value));
    // A merge into a null pointer gives an independent copy: the text is the same but its storage
    // is not, so b can change or go without touching fresh.
    EXPECT_NE(b.d[0].value, fresh[0].value);
    MDscFree(fresh, 1);

    // In the block the Short stands at 0, the Double at 8 and the Long at 16. Without A the layout
    // closes up, so the Double must move to 0 and the Long to 8 with their values intact.
    Dsc c({"A", "B", "C"}, {KDT_SHORT_TYPE, KDT_DOUBLE_TYPE, KDT_LONG_TYPE}, {0, 0, 0});
    int32_t seven = 7;
    double half = 0.5;
    (void)MDscSetValueN(c.d, 1, 0, &half);
    (void)MDscSetValueN(c.d, 2, 0, &seven);
    // Names to delete are matched without regard to case, and one that is absent is passed over
    // without an error.
    const char *del[] = {"a", "nope"};
    EXPECT_EQ(RC_OK, MDscDeleteEl(c.d, del, 2));
    EXPECT_EQ("B,C", c.names());
    EXPECT_TRUE(c.d[0].flags & MDSC_VALUES_BLOCK);
    EXPECT_EQ(0, MDscValueOffsetN(c.d, 0));
    EXPECT_DOUBLE_EQ(0.5, *static_cast<double *>(c.d[0].value));
    EXPECT_EQ(7, *static_cast<int32_t *>(c.d[1].value));

    MDscEl *blk = nullptr;
    const char *names[] = {"P", "Q"};
    ASSERT_EQ(RC_OK, MDscCreate(&blk, MDSC_NAMES_IN_BLOCK, 0, nullptr, 2, names, nullptr, nullptr));
    const char *first[] = {"P"};
    (void)MDscDeleteEl(blk, first, 1);
    EXPECT_STREQ("Q", blk[0].name);
    // The flag that marks a shared names block sits on the first element. When that element is
    // deleted, its successor must take the flag over, or the block would no longer be known when
    // the descriptor is freed.
    EXPECT_TRUE(blk[0].flags & MDSC_NAMES_BLOCK);
    MDscFree(blk, 1);
}

TEST_F(Shape, RenameAndRedefine)
{
    Dsc a({"A", "B"}, {KDT_STR_TYPE, KDT_STR_TYPE}, {2, 2}, MDSC_VALUES_NONE);
    (void)MDscSetValueN(a.d, 0, 0, "ab");
    // The new name is longer than the old one, so it cannot simply be written over it.
    ASSERT_EQ(RC_OK, MDscChangeNameN(a.d, "LONGER_NAME", 0, 0));
    EXPECT_EQ("LONGER_NAME,B", a.names());
    ASSERT_EQ(RC_OK, MDscChangeElDef(a.d, 0, KDT_STR_TYPE, 40));
    // The text has 41 characters against the new length of 40. A text that is too long is cut and
    // still gives RC_OK.
    EXPECT_EQ(RC_OK, MDscSetValueN(a.d, 0, 0, "a text longer than the old two characters"));
    // An unknown name is told to the caller by RC_NOT_FOUND, unlike in MDscDeleteEl, which passes
    // over it.
    EXPECT_EQ(RC_NOT_FOUND, MDscSetAfterPoint(a.d, "nope", 2));
    EXPECT_EQ(RC_OK, MDscSetAfterPoint(a.d, "B", 3));
    EXPECT_EQ(3, mdsc_precision(a.d[1]));

    Dsc blk({"A"});
    // The element lies in a values block laid out for String(10), and there its definition cannot
    // be changed. Without a block, as above, it can.
    EXPECT_EQ(RC_FAILED, MDscChangeElDef(blk.d, 0, KDT_LONG_TYPE, 0));
    EXPECT_EQ(std::vector<std::string>{"S-0257-COMM-INV_CHNG_EL_DEFN"}, reported_codes());

    // In the table an element's name is the old name and its value the new one: A holding "alpha"
    // renames A. B is not in the table and stays.
    Dsc table({"A"});
    (void)MDscSetValueN(table.d, 0, 0, "alpha");
    Dsc target({"A", "B"});
    ASSERT_EQ(RC_OK, MDscRenameElements(target.d, table.d));
    // The new name is taken as the value spells it, in lower case here, whereas names given at
    // creation are upper-cased.
    EXPECT_EQ("alpha,B", target.names());
    EXPECT_TRUE(target.d[0].flags & MDSC_NAMES_BLOCK);
}

TEST_F(Shape, CopyingValues)
{
    // S has no counterpart in dst and is not copied, N goes from Long to String, and D is left
    // empty to tell the two kinds of copy apart.
    Dsc src({"N", "S", "D"}, {KDT_LONG_TYPE, KDT_STR_TYPE, KDT_DATE_TYPE}, {0, 10, 0});
    int32_t n = 42;
    (void)MDscSetValueN(src.d, 0, 0, &n);
    (void)MDscSetValueN(src.d, 1, 0, "text");
    Dsc dst({"N", "D"}, {KDT_STR_TYPE, KDT_DATE_TYPE}, {10, 0});
    int32_t date = 20240101;
    (void)MDscSetValueN(dst.d, 1, 0, &date);
    ASSERT_EQ(RC_OK, MDscCopyNoNull(dst.d, src.d, 0, 0, 1));
    EXPECT_STREQ("42", dst.text("N"));
    EXPECT_EQ(20240101, *static_cast<int32_t *>(dst.d[1].value)); // empty source date skipped
    // The plain copy carries emptiness over as well: the date that the previous call kept is now
    // wiped.
    ASSERT_EQ(RC_OK, MDscCopyValues(dst.d, src.d, 0));
    EXPECT_EQ(1, MDscIfEmptyEl(dst.d, 1));

    Dsc t3({"X", "Y", "Z"});
    // One entry for each target element, giving the source position to take from: X takes 1 ("q"),
    // Y is left alone by -1, and Z takes 0 ("p").
    short pos[] = {1, -1, 0};
    (void)MDscSetValueN(t3.d, 1, 0, "keep");
    Dsc s3({"P", "Q", "R"});
    (void)MDscSetValueN(s3.d, 0, 0, "p");
    (void)MDscSetValueN(s3.d, 1, 0, "q");
    (void)MDscSetValueN(s3.d, 2, 0, "r");
    ASSERT_EQ(RC_OK, MDscCopyValuesBySrcPos(t3.d, s3.d, 0, pos, 3));
    EXPECT_STREQ("q", t3.text("X"));
    EXPECT_STREQ("keep", t3.text("Y"));
    EXPECT_STREQ("p", t3.text("Z"));
    short far[] = {5};
    EXPECT_EQ(RC_FAILED, MDscCopyValuesBySrcPos(t3.d, s3.d, 0, far, 1));
    EXPECT_EQ(RC_FAILED, MDscCopyValuesByTrgPos(t3.d, s3.d, 0, far, 1));

    Dsc t4({"X", "Y", "Z"});
    // The offset is added to the source position to get the target position. With -2, "r" at 2
    // lands on X at 0, while "p" and "q" would fall before the start and are dropped.
    ASSERT_EQ(RC_OK, MDscCopyValuesWithOffset(t4.d, s3.d, 0, -2));
    EXPECT_STREQ("r", t4.text("X"));
    EXPECT_EQ(1, MDscIfEmptyEl(t4.d, 1));
    // An offset that carries all the elements past the end copies nothing and is no error.
    EXPECT_EQ(RC_OK, MDscCopyValuesWithOffset(t4.d, s3.d, 0, 5));
    EXPECT_EQ(RC_FAILED, MDscCopyValuesWithOffset(nullptr, s3.d, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"S-0208-COMM-INVPARAM", "S-0208-COMM-INVPARAM", "S-0260-COMM-NULL_MDSC"}),
              reported_codes());

    Dsc order({"A", "B"}, {KDT_LONG_TYPE, KDT_LONG_TYPE}, {0, 0}, MDSC_VALUES_NONE);
    Dsc from({"X"}, {KDT_LONG_TYPE}, {0});
    (void)MDscSetValueN(from.d, 0, 0, &n);
    // Elements are paired by position, whatever their names: A takes the value of X. The 1 asks
    // for lending, which works because order has no values block to copy into.
    ASSERT_EQ(RC_OK, MDscCopyValuesByOrder(order.d, from.d, 1));
    EXPECT_EQ(from.d[0].value, order.d[0].value); // equal elements are borrowed
}

// Copies between large descriptors take each target element's value from the
// source element MDscFindValue finds: the first of equal names, a name out of
// normal form normalised, a name the source lacks left alone.
TEST_F(Shape, CopyingValuesBetweenLargeDescriptors)
{
    std::vector<std::string> src_names, dst_names;
    // K0 to K39 stand at positions equal to their numbers, so the value "v" plus position shows
    // where a copy came from. The second K5 at 40 would show as "v40".
    for (int i = 0; i < 40; ++i)
        src_names.push_back("K" + std::to_string(i));
    src_names.push_back("K5"); // a second K5 behind the first
    for (int i = 39; i >= 20; --i)
        dst_names.push_back("K" + std::to_string(i));
    // These follow K39 to K20 and so stand at 20 to 23: K7 is the element at 21 whose case is
    // changed below, and ABSENT the one at 22 that holds "kept".
    for (const char *extra : {"K5", "K7", "ABSENT", "K0"})
        dst_names.push_back(extra);
    // The pointers are taken once both name lists are complete. A later push_back could move the
    // strings and leave them dangling.
    std::vector<const char *> sp, dp;
    for (const std::string &n : src_names)
        sp.push_back(n.c_str());
    for (const std::string &n : dst_names)
        dp.push_back(n.c_str());
    Dsc src(sp), dst(dp);
    dst.d[21].name[0] = 'k'; // out of normal form, as a caller's raw name may be
    for (short i = 0; i < MDscCount(src.d); ++i)
        (void)MDscSetValueN(src.d, i, 0, ("v" + std::to_string(i)).c_str());
    (void)MDscSetValueN(dst.d, static_cast<short>(dp.size() - 2), 0, "kept");
    ASSERT_EQ(RC_OK, MDscCopyValues(dst.d, src.d, 0));
    for (short i = 0; i < MDscCount(dst.d); ++i) {
        short at = -1;
        (void)MDscFindValue(src.d, dst.d[i].name, &at);
        // With no source element found, the value set before the copy must still be there.
        const std::string want = at >= 0 ? "v" + std::to_string(at) : "kept";
        EXPECT_EQ(want, static_cast<const char *>(dst.d[i].value)) << dst.d[i].name;
    }
    EXPECT_STREQ("v5", dst.text("K5"));
}

// A layout of named elements: name, type, length.
struct Layout {
    // The three lists run in parallel, entry i of each describing element i. A test that shortens
    // one must shorten the others too.
    std::vector<std::string> names;
    std::vector<short> types;
    std::vector<short> lengths;

    void add(const std::string &name, short type, short length)
    {
        names.push_back(name);
        types.push_back(type);
        lengths.push_back(length);
    }
    // Each call builds a new descriptor with a values block of its own, so one layout can serve
    // several independent targets.
    Dsc make() const
    {
        std::vector<const char *> p;
        for (const std::string &n : names)
            p.push_back(n.c_str());
        return Dsc(p, types, lengths);
    }
};

// Twenty elements K0..K19 cycling through Long, String(10) and Date, with
// values (a Long holding text "abc" where bad is set: refused by a Long).
Layout wide_layout()
{
    Layout l;
    const short types[] = {KDT_LONG_TYPE, KDT_STR_TYPE, KDT_DATE_TYPE};
    // i % 3 picks the type: K0 is a Long, K1 a String(10), K2 a Date, K3 a Long again, up to K19,
    // a String.
    for (int i = 0; i < 20; ++i)
        l.add("K" + std::to_string(i), types[i % 3], types[i % 3] == KDT_STR_TYPE ? 10 : 0);
    return l;
}

void fill(MDscEl *d)
{
    // Runs to the element with the null name that ends a descriptor, so no count is needed.
    for (short i = 0; d[i].name; ++i) {
        // A Long gets seven times its position and a Date a day number that grows with it, so a
        // value taken from the wrong element shows.
        int32_t v = d[i].type == KDT_DATE_TYPE ? 20240101 + i : i * 7;
        // K1 and K13 get words and the other Strings digits, which a Long can take. "text13-long"
        // has 11 characters and is cut to "text13-lon" in a String(10).
        if (d[i].type == KDT_STR_TYPE)
            (void)MDscSetValueN(d, i, 0,
                                (i % 4 == 1 ? "text" + std::to_string(i) + "-long" : std::to_string(i)).c_str());
        else
            (void)MDscSetValueN(d, i, 0, &v);
    }
}

// The copy by name as a loop of look-ups: each target element takes the
// value of the source element MDscFindValue finds, converted where the type
// or length differs; one without a counterpart is left alone.
Rc copy_by_lookups(MDscEl *target, const MDscEl *source)
{
    for (short i = 0; target[i].name; ++i) {
        short s = -1;
        (void)MDscFindValue(source, target[i].name, &s);
        if (s < 0)
            continue;
        // The order of the cases matters: a null source value must be dealt with before the other
        // two branches pass it on, and a plain set will do only where type and length both agree.
        Rc rc = source[s].value == nullptr ? MDscFreeValueN(target, i)
            : source[s].type == target[i].type && source[s].length == target[i].length
            ? MDscSetValueN(target, i, 0, source[s].value)
            : MDscSetValueTypeN(target, i, source[s].type, 0, source[s].value);
        // The first refused value ends the copy. Elements before it have their new values and
        // those after it keep the old ones, and MDscCopyValues is held to the same.
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Every element's value as text ("-" for an empty one).
std::string values_of(const MDscEl *d)
{
    std::string s;
    // Gives a text such as "K0=0;K1=text1-long;". Non-text values are read as int32_t, which fits
    // the Long and Date of these layouts; a Short or Double element would need a branch of its
    // own.
    for (short i = 0; d[i].name; ++i) {
        s += std::string(d[i].name) + "=";
        if (d[i].value == nullptr || MDscIfEmptyEl(d, i))
            s += "-";
        else if (type_is_text(d[i].type))
            s += static_cast<const char *>(d[i].value);
        else
            s += std::to_string(*static_cast<const int32_t *>(d[i].value));
        s += ";";
    }
    return s;
}

// Copies source into a fresh target of the layout by MDscCopyValues (three
// times in a row, the later copies into the values the earlier left) and by
// the loop of look-ups: same result, same values, same reports.
void expect_as_lookups(const Layout &target_layout, const MDscEl *source, const std::string &what)
{
    Dsc by_copy = target_layout.make();
    Dsc by_lookups = target_layout.make();
    (void)reported_codes();
    // The look-ups run once, before the rounds, and their codes are taken off at once, so that the
    // codes compared in each round come from MDscCopyValues alone.
    const Rc want = copy_by_lookups(by_lookups.d, source);
    const std::vector<std::string> want_codes = reported_codes();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(want, MDscCopyValues(by_copy.d, source, 0)) << what << " round " << round;
        EXPECT_EQ(want_codes, reported_codes()) << what << " round " << round;
        EXPECT_EQ(values_of(by_lookups.d), values_of(by_copy.d)) << what << " round " << round;
    }
}

// Copies repeated between the same pairs of layouts give what a look-up per
// element gives, whatever the layouts: same, reordered, with names missing on
// either side or standing twice, other types and widths, a conversion
// refused, and layouts changed in place or made anew between copies.
TEST_F(Shape, CopyingValuesRepeatedlyAsByLookups)
{
    const Layout wide = wide_layout();
    Dsc src = wide.make();
    fill(src.d);

    Layout reversed;
    // Each name keeps its own type and length, so nothing but the order differs from wide.
    for (int i = 19; i >= 0; --i)
        reversed.add(wide.names[i], wide.types[i], wide.lengths[i]);
    Layout missing = wide;
    missing.names[3] = "ABSENT";
    // Position 10 keeps its String(10), so this second K2 takes the source's Date as text while
    // the one at 2 takes it as a Date.
    missing.names[10] = "K2"; // K2 twice in the target
    missing.names.resize(12);
    missing.types.resize(12);
    missing.lengths.resize(12);
    Layout converted = wide;
    // The length is chosen from the type just swapped in. K13 becomes a Long here while its source
    // value is a text that is no number.
    for (size_t i = 0; i < converted.names.size(); ++i) {
        converted.types[i] = converted.types[i] == KDT_STR_TYPE ? KDT_LONG_TYPE : KDT_STR_TYPE;
        converted.lengths[i] = converted.types[i] == KDT_STR_TYPE ? 3 : 0; // 3: texts cut
    }
    converted.types[1] = KDT_STR_TYPE; // String(10) into String(6): cut
    converted.lengths[1] = 6;
    struct Case {
        const char *what;
        const Layout *target;
    } cases[] = {{"same layout", &wide},
                 {"other order", &reversed},
                 {"names missing", &missing},
                 {"other types and widths", &converted}};
    for (const Case &c : cases)
        expect_as_lookups(*c.target, src.d, c.what);
    // The cases again in turn, each pair now met before.
    for (const Case &c : cases)
        expect_as_lookups(*c.target, src.d, std::string(c.what) + " again");

    // A source with a name twice (the first is taken) and a value a Long
    // target refuses.
    Layout twice = wide;
    // K4 now stands at 4 as a String and at 15 as a Long, and K15 is missing. Taking the second K4
    // would show in both type and value.
    twice.names[15] = "K4";
    Dsc src_twice = twice.make();
    fill(src_twice.d);
    (void)MDscSetValueN(src_twice.d, 4, 0, "abc");
    Layout longs = wide;
    longs.types[4] = KDT_LONG_TYPE;
    longs.lengths[4] = 0;
    // K0 to K3 are copied before K4 refuses "abc", so the result code, the report and the
    // untouched rest must all agree.
    expect_as_lookups(longs, src_twice.d, "refused conversion");
    expect_as_lookups(wide, src_twice.d, "name twice");

    // Names changed in place, in the target and in the source, between copies.
    Dsc dst = wide.make();
    Dsc dst_lookups = wide.make();
    // This first copy makes the pair one that has been met before. The names are then changed
    // behind its back, at unchanged addresses.
    ASSERT_EQ(RC_OK, MDscCopyValues(dst.d, src.d, 0));
    ASSERT_EQ(RC_OK, copy_by_lookups(dst_lookups.d, src.d));
    dst.d[5].name[0] = 'Q'; // K5 becomes Q5: no counterpart
    // The element now has to take 63, the value of K9, in place of the 42 it got as K6.
    dst.d[6].name[1] = '9'; // K6 becomes K9
    src.d[7].name[1] = '8'; // the source's K7 becomes a K8 before the first
    dst_lookups.d[5].name[0] = 'Q';
    dst_lookups.d[6].name[1] = '9';
    (void)reported_codes();
    const Rc want = copy_by_lookups(dst_lookups.d, src.d);
    const std::vector<std::string> want_codes = reported_codes();
    EXPECT_EQ(want, MDscCopyValues(dst.d, src.d, 0));
    EXPECT_EQ(want_codes, reported_codes());
    EXPECT_EQ(values_of(dst_lookups.d), values_of(dst.d));
    src.d[7].name[1] = '7';

    // A source freed and another of other names made, likely at the same
    // addresses (element array and names alike).
    {
        // The inner scope ends both descriptors before the next source is made, which gives the
        // allocator the chance to hand out the same memory again.
        Dsc gone = wide.make();
        fill(gone.d);
        Dsc into = wide.make();
        ASSERT_EQ(RC_OK, MDscCopyValues(into.d, gone.d, 0));
    }
    Layout renamed = wide;
    // K0 and K1 change places together with their types. A copy that went by the old positions
    // would take each one's value for the other.
    std::swap(renamed.names[0], renamed.names[1]);
    std::swap(renamed.types[0], renamed.types[1]);
    std::swap(renamed.lengths[0], renamed.lengths[1]);
    renamed.names[2] = "K2X";
    Dsc anew = renamed.make();
    fill(anew.d);
    expect_as_lookups(wide, anew.d, "made anew");
}

} // namespace
