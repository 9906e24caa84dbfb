// mdsc_test.cpp — creating, laying out, searching, setting and emptying MDsc
// descriptors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"

namespace {

// The tests build small descriptors, run creation, look-up, setting, conversion or reading of
// input on them, and check the return code, the element fields and the codes reported. Most hold
// their descriptor in an MDscOwner, which frees it when the test ends. Two things are shared
// between tests: the list behind reported_codes, emptied by reading it, and the complex-name
// switches in the settings. The fixture therefore clears both before each test and resets the
// switches after it.
class MDscTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reported_codes();
        settings_get()->complex_names_exact = 0;
        settings_get()->complex_names_loose = 0;
    }
    void TearDown() override
    {
        // The complex-name test leaves the switches as its last case set them. They live outside
        // the fixture, so without this reset later tests in the same program would search by other
        // rules.
        settings_get()->complex_names_exact = 0;
        settings_get()->complex_names_loose = 0;
    }
};

// The holder frees what it holds once: a reset frees the old descriptor, a
// released one is the caller's (the sanitizer build catches leaks and double frees).
TEST_F(MDscTest, OwnerFreesUnlessReleased)
{
    const short one = 1;
    MDscOwner owner;
    ASSERT_EQ(RC_OK, MDscAddEl(owner.out(), 1, "A", KDT_SHORT_TYPE, 2, 0, &one));
    MDscEl *other = nullptr;
    ASSERT_EQ(RC_OK, MDscAddEl(&other, 1, "B", KDT_SHORT_TYPE, 2, 0, &one));
    // The holder frees A and takes over the descriptor behind other, which the test must not free
    // any more.
    owner.reset(other);
    EXPECT_STREQ("B", owner.get()[0].name);
    owner.reset(owner.get()); // the same descriptor again: kept, not freed
    EXPECT_STREQ("B", owner.d[0].name);
    MDscEl *taken = owner.release();
    EXPECT_EQ(nullptr, owner.d);
    // After the release nobody would free the descriptor. Handing it to a second holder restores
    // an owner, so it is freed exactly once.
    MDscOwner again(taken);
    EXPECT_EQ(taken, again.get());
}

TEST_F(MDscTest, CreateNormalisesNamesAndSettlesLengths)
{
    // The expected "  AB" shows the normal form: upper case, blanks at the end dropped, blanks at
    // the front kept.
    const char *names[] = {"  ab ", "qty", "text"};
    short types[] = {KDT_LONG_TYPE, KDT_LONG_TYPE, KDT_STR_TYPE};
    // A length of 0 lets a Long settle on its own 4, and a given 4 is accepted. A String has no
    // natural length and stays at 0.
    short lengths[] = {0, 4, 0};
    MDscOwner x;
    ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 3, names, types, lengths));
    EXPECT_STREQ("  AB", x.d[0].name);
    EXPECT_EQ(4, x.d[0].length);
    EXPECT_EQ(4, x.d[1].length);
    EXPECT_EQ(0, x.d[2].length);
    EXPECT_EQ(3, MDscCount(x.d));
    // The array has one element more than the count, with a null name. Loops over a descriptor end
    // there.
    EXPECT_EQ(nullptr, x.d[3].name);

    // 8 is not the size of a Long, and the creation is refused instead of the length being
    // corrected.
    short bad[] = {8, 0, 0};
    MDscOwner y;
    EXPECT_EQ(RC_FAILED, MDscCreate(&y.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 3, names, types, bad));
    EXPECT_EQ(std::vector<std::string>{"S-0208-COMM-INVPARAM"}, reported_codes());
}

TEST_F(MDscTest, ValuesBlockLayout)
{
    const char *names[] = {"S", "D", "T"};
    short types[] = {KDT_SHORT_TYPE, KDT_DOUBLE_TYPE, KDT_STR_TYPE};
    short lengths[] = {0, 0, 5};
    MDscOwner x;
    // With a null block pointer the call provides the storage and hands its address back. The flag
    // on element 0 then records that the descriptor owns it.
    void *block = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, &block, 3, names, types, lengths));
    EXPECT_EQ(block, x.d[0].value);
    EXPECT_TRUE(x.d[0].flags & MDSC_VALUES_BLOCK);
    EXPECT_TRUE(x.d[0].flags & MDSC_NAMES_BLOCK);
    EXPECT_EQ(0, MDscValueOffsetN(x.d, 0));
    EXPECT_EQ(8, MDscValueOffsetN(x.d, 1));
    EXPECT_EQ(16, MDscValueOffset(x.d, "t"));
    short al = 0;
    // The Short stands at 0, the Double at 8 and the text at 16. Five characters and the NUL end
    // at 22, which is rounded up to 24, a multiple of the largest alignment, 8.
    EXPECT_EQ(24, MDscValuesLayout(x.d, nullptr, &al));
    EXPECT_EQ(8, al);
    EXPECT_EQ(1, MDscIfEmpty(x.d));

    // A caller's block is used as it is (borrowed).
    alignas(8) char mine[24];
    // A pointer that is not null makes the call use this storage, which must have the 24 bytes and
    // the alignment of 8 worked out above. It stands before y, so it is still there when y is
    // destroyed.
    void *mine_ptr = mine;
    MDscOwner y;
    ASSERT_EQ(RC_OK, MDscCreate(&y.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &mine_ptr, 3, names, types, lengths));
    EXPECT_EQ(static_cast<void *>(mine + 8), y.d[1].value);
    EXPECT_FALSE(y.d[0].flags & MDSC_VALUES_BLOCK);
}

TEST_F(MDscTest, SetValueCopiesCutsAndBorrows)
{
    const char *names[] = {"CODE", "QTY"};
    short types[] = {KDT_STR_TYPE, KDT_LONG_TYPE};
    short lengths[] = {3, 0};
    MDscOwner x;
    ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 2, names, types, lengths));
    // A text that is too long is no error: String(3) takes "ABC" of "ABCDE" and the call gives
    // RC_OK.
    EXPECT_EQ(RC_OK, MDscSetValueN(x.d, 0, 0, "ABCDE"));
    EXPECT_STREQ("ABC", static_cast<char *>(x.d[0].value));
    EXPECT_TRUE(x.d[0].flags & MDSC_VALUE_OWNED);
    // A cut never splits a UTF-8 character.
    EXPECT_EQ(RC_OK, MDscSetValueN(x.d, 0, 0, "AB\xc3\xa9"));
    EXPECT_STREQ("AB", static_cast<char *>(x.d[0].value));

    int32_t qty = 7;
    // The 1 lends qty instead of copying it. The element points at the variable and is not marked
    // as owner, so the variable has to live as long as the element uses it.
    EXPECT_EQ(RC_OK, MDscSetValue(x.d, "qty", 1, &qty));
    EXPECT_EQ(&qty, x.d[1].value);
    EXPECT_FALSE(x.d[1].flags & MDSC_VALUE_OWNED);
    EXPECT_EQ(RC_OK, MDscSetValue(x.d, "NOPE", 0, &qty)); // absent: nothing changes

    // Freeing a borrowed value writes the empty value into the lender's storage.
    (void)MDscFreeValueN(x.d, 1);
    EXPECT_EQ(-2147483647, qty);
    (void)MDscFreeValueN(x.d, 0);
    // The element owned its copy, so the value is released and the pointer becomes null, unlike
    // the lent one just before.
    EXPECT_EQ(nullptr, x.d[0].value);

    EXPECT_EQ(RC_FAILED, MDscSetValueN(nullptr, 0, 0, "x"));
    EXPECT_EQ(RC_FAILED, MDscSetValueN(x.d, -1, 0, "x"));
    // The two refusals have codes of their own, in the order of the calls. Setting the absent name
    // above reported nothing.
    EXPECT_EQ((std::vector<std::string>{"S-0260-COMM-NULL_MDSC", "S-0020-INVALID_VALUE"}), reported_codes());
}

TEST_F(MDscTest, BorrowOnValuesBlockCopies)
{
    const char *names[] = {"QTY"};
    short types[] = {KDT_LONG_TYPE};
    MDscOwner x;
    ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, names, types, nullptr));
    int32_t qty = 42;
    // Lending is asked for, but a value in a block has a fixed place, so the number is copied
    // there and the call still succeeds.
    EXPECT_EQ(RC_OK, MDscSetValueN(x.d, 0, 1, &qty));
    EXPECT_NE(&qty, x.d[0].value);
    EXPECT_EQ(42, *static_cast<int32_t *>(x.d[0].value));
    // MDscSetEmpty keeps block pointers, holding empty values.
    void *before = x.d[0].value;
    (void)MDscSetEmpty(x.d);
    EXPECT_EQ(before, x.d[0].value);
    // The pointer of an empty element in a block is not null. Emptiness has to be asked of
    // MDscIfEmptyEl and cannot be read off the pointer.
    EXPECT_EQ(1, MDscIfEmptyEl(x.d, 0));
}

TEST_F(MDscTest, SetValueTypeConverts)
{
    const char *names[] = {"QTY", "NAME"};
    short types[] = {KDT_LONG_TYPE, KDT_STR_TYPE};
    short lengths[] = {0, 10};
    MDscOwner x;
    ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 2, names, types, lengths));
    // Blanks around the digits do not stop the conversion, whereas the "4x2" below is refused for
    // the letter between them.
    EXPECT_EQ(RC_OK, MDscSetValueTypeN(x.d, 0, KDT_STR_TYPE, 0, " 42 "));
    EXPECT_EQ(42, *static_cast<int32_t *>(x.d[0].value));
    int32_t n = 1234;
    // The 1 cannot lend n here: the element holds the text made from the number, not the number's
    // own storage.
    EXPECT_EQ(RC_OK, MDscSetValueType(x.d, "name", KDT_LONG_TYPE, 1, &n));
    EXPECT_STREQ("1234", static_cast<char *>(x.d[1].value));
    EXPECT_EQ(RC_FAILED, MDscSetValueTypeN(x.d, 0, KDT_STR_TYPE, 0, "4x2"));
    EXPECT_EQ(std::vector<std::string>{"E-0221-COMM-INVCONVERSION"}, reported_codes());
}

// A value of the element's own type is set exactly as the conversion would
// set it: blank-only and empty-marker values become the type's empty value,
// long texts are cut before a character that does not fit, out-of-range
// integers are refused.
TEST_F(MDscTest, SetValueTypeOfOwnTypeIsTheConversion)
{
    struct Case {
        short type;
        short length;
        std::string bytes; // the source value's bytes (a text with its NUL)
    };
    // The length is given explicitly so that the NUL becomes part of the bytes.
    auto text = [](const char *t) { return std::string(t, std::strlen(t) + 1); };
    // Takes the bytes of the argument's own type, which is why the cases spell out int16_t or
    // int32_t. A plain 12 would give the size of an int.
    auto num = [](auto v) { return std::string(reinterpret_cast<const char *>(&v), sizeof v); };
    const Case cases[] = {
        {KDT_STR_TYPE, 6, text("ABC")},
        {KDT_STR_TYPE, 6, text("   ")},
        {KDT_STR_TYPE, 6, text("")},
        {KDT_STR_TYPE, 6, text(" A  ")},
        {KDT_STR_TYPE, 6, text("ABCDEF")},
        {KDT_STR_TYPE, 6, text("ABCDEFGH")},
        {KDT_STR_TYPE, 6, text("ABCDE\xc3\xa9")}, // a two-byte character at the cut
        {KDT_SHORT_TYPE, 2, num(int16_t{12})},
        {KDT_SHORT_TYPE, 2, num(int16_t{-32767})},
        {KDT_SHORT_TYPE, 2, num(int16_t{-32768})},
        {KDT_DB_ID_TYPE, 2, num(int16_t{0})},
        {KDT_DB_ID_TYPE, 2, num(int16_t{-32767})},
        {KDT_DB_ID_TYPE, 2, num(int16_t{7})},
        {KDT_OBJECT_ID_TYPE, 4, num(int32_t{0})},
        {KDT_OBJECT_ID_TYPE, 4, num(int32_t{-2147483647})},
        {KDT_OBJECT_ID_TYPE, 4, num(int32_t{INT32_MIN})},
        {KDT_OBJECT_ID_TYPE, 4, num(int32_t{123456})},
        {KDT_LONG_TYPE, 4, num(int32_t{-2147483647})},
        {KDT_LONG_TYPE, 4, num(int32_t{INT32_MIN})},
        {KDT_LONG_TYPE, 4, num(int32_t{2147483647})},
    };
    for (const Case &c : cases) {
        const char *names[] = {"V"};
        MDscOwner x;
        ASSERT_EQ(RC_OK,
                  MDscCreate(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, names, &c.type, &c.length));
        const int cap = mdsc_value_capacity(x.d[0]);
        // Both buffers start full of 'x', as does the element's value below. Comparing the whole
        // capacity then also catches a difference in the bytes behind the end of a text.
        std::string expected(static_cast<size_t>(cap), 'x'), got(static_cast<size_t>(cap), 'x');
        // The direct conversion gives the expected bytes and result, so no case needs an answer
        // written by hand.
        const Rc want =
            FBAS_Conv_Value(c.bytes.data(), c.type, 0, 6, expected.data(), c.type, static_cast<short>(cap), nullptr);
        std::memset(x.d[0].value, 'x', static_cast<size_t>(cap));
        const Rc rc = MDscSetValueTypeN(x.d, 0, c.type, 0, c.bytes.data());
        std::memcpy(got.data(), x.d[0].value, static_cast<size_t>(cap));
        // The conversion may refuse with some other code, but MDscSetValueTypeN answers a refusal
        // with RC_FAILED.
        EXPECT_EQ(want == RC_OK ? RC_OK : RC_FAILED, rc) << c.type << " " << c.bytes;
        if (want == RC_OK)
            EXPECT_EQ(expected, got) << c.type << " " << c.bytes;
        else
            EXPECT_EQ(std::vector<std::string>{"E-0221-COMM-INVCONVERSION"}, reported_codes());
        // Empties the list, so that a code left by one case cannot be counted in the next.
        reported_codes();
    }
}

TEST_F(MDscTest, FindValuePlainNames)
{
    const char *names[] = {"PRICE", "NAME", "PART:NAME"};
    MDscOwner x;
    ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 3, names, nullptr, nullptr));
    // Starts at a position that does not exist, so an answer of 0 must have been written by the
    // call.
    short i = 9;
    EXPECT_EQ(x.d[0].value, MDscFindValue(x.d, "price  ", &i));
    EXPECT_EQ(0, i);
    MDscFindValue(x.d, "PART:NAME", &i);
    EXPECT_EQ(2, i);
    // With both switches off a class that does not match rules an element out, even though two
    // elements have the field NAME.
    MDscFindValue(x.d, "OTHER:NAME", &i);
    EXPECT_EQ(-1, i);
    // The position is set to -1 for a null descriptor too, so a caller may test the position
    // alone.
    EXPECT_EQ(nullptr, MDscFindValue(nullptr, "X", &i));
    EXPECT_EQ(-1, i);
    std::string longname(200, 'n');
    EXPECT_EQ(nullptr, MDscFindValue(x.d, longname.c_str(), &i));
}

TEST_F(MDscTest, FindValueComplexNames)
{
    struct Case {
        short exact, loose;
        const char *element;
        const char *search;
        bool found;
    } cases[] = {
        {1, 0, "A2.PART:NAME", "A1.PART:NAME", true}, // exact ignores aliases
        {0, 1, "A2.PART:NAME", "A1.PART:NAME", false},
        {0, 1, "PART:NAME", "A1.PART:NAME", true}, // falls back to no alias
        {0, 0, "NAME", "PART:NAME", false},
        {1, 0, "NAME", "PART:NAME", true}, // class against bare field
        {1, 0, "PART:NAME", "NAME", true},
        {0, 1, "A1.PART:NAME", "PART:NAME", true},
        {1, 0, "DOC:NAME", "PART:NAME", false},
    };
    for (const auto &c : cases) {
        settings_get()->complex_names_exact = c.exact;
        settings_get()->complex_names_loose = c.loose;
        // The element sought stands behind another one, so a hit gives 1 and cannot be mistaken
        // for a default of 0.
        const char *names[] = {"OTHER", c.element};
        MDscOwner x;
        ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 2, names, nullptr, nullptr));
        // -5 is neither of the two possible answers, so a call that leaves the position unset
        // fails the case.
        short i = -5;
        MDscFindValue(x.d, c.search, &i);
        EXPECT_EQ(c.found ? 1 : -1, i) << c.element << " / " << c.search;
    }
}

TEST_F(MDscTest, ComplexNameSplitting)
{
    char alias[33], cls[33];
    const char *field = nullptr;
    short noclass = 0;
    (void)MDscAliasOfComplexName(nullptr, "A.ITEM:REV", alias, cls, &field, 0, &noclass);
    EXPECT_STREQ("A", alias);
    EXPECT_STREQ("ITEM", cls);
    EXPECT_STREQ("REV", field);
    EXPECT_EQ(0, noclass);
    (void)MDscClassOfComplexName("DOC", "REV", cls, &field, 0, &noclass);
    EXPECT_STREQ("DOC", cls);
    EXPECT_STREQ("REV", field);
    // REV carries no class of its own, so the given DOC fills in and the flag tells the caller
    // that it did.
    EXPECT_EQ(1, noclass);
}

TEST_F(MDscTest, NullDescriptorsAreEmpty)
{
    EXPECT_EQ(1, MDscIfEmpty(nullptr));
    EXPECT_EQ(0, MDscCount(nullptr));
    EXPECT_EQ(0, MDscSize(nullptr));
    // -1 because 0 is a real offset, that of the first value.
    EXPECT_EQ(-1, MDscValueOffsetN(nullptr, 0));
    MDscFree(nullptr, 1);
}

TEST_F(MDscTest, CreateListFromText)
{
    char text[] = "A=1, B = two words ,C=";
    // The first separator stands between name and value, the second between pairs. Blanks around
    // both parts are dropped and those inside a value stay, as in "two words".
    const char *seps[] = {"=", ","};
    MDscOwner x;
    ASSERT_EQ(RC_OK, MDscCreateList(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, text, seps, 2));
    ASSERT_EQ(3, MDscCount(x.d));
    EXPECT_STREQ("1", static_cast<char *>(MDscFindValue(x.d, "A", nullptr)));
    EXPECT_STREQ("two words", static_cast<char *>(MDscFindValue(x.d, "B", nullptr)));
    // Nothing follows the last "=", so C becomes an element of length 0 and is not left out.
    EXPECT_EQ(0, x.d[2].length);

    MDscOwner y;
    // One separator is not enough to tell names from pairs, and the call is refused with a code
    // other than that for the unclosed quote below.
    EXPECT_EQ(RC_FAILED, MDscCreateList(&y.d, 0, 0, nullptr, text, seps, 1));
    char broken[] = "A='x";
    EXPECT_EQ(RC_FAILED, MDscCreateList(&y.d, 0, 1, nullptr, broken, seps, 2));
    EXPECT_EQ((std::vector<std::string>{"S-0313-COMM-CAN_NOT_APPLY", "S-0201-COMM-SYNTAX_ERROR"}), reported_codes());
}

TEST_F(MDscTest, GetFromFileStopsAtEndOfInput)
{
    const char *names[] = {"A", "B", "C"};
    short lengths[] = {10, 10, 10};
    MDscOwner x;
    ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 3, names, nullptr, lengths));
    char one[] = "first\r\n";
    FILE *in = fmemopen(one, std::strlen(one), "r");
    // One line for three elements is enough for RC_OK. A gets the text without its CR and LF, and
    // the elements for which no input was left stay null.
    EXPECT_EQ(RC_OK, MDscGetFromFile(x.d, in, MDSC_NO_PROMPT));
    std::fclose(in);
    EXPECT_STREQ("first", static_cast<char *>(x.d[0].value));
    EXPECT_EQ(nullptr, x.d[1].value);
    in = std::tmpfile(); // empty input
    char sink[256] = {};
    FILE *prompt = fmemopen(sink, sizeof sink, "w");
    // Here the input ends before the first value, which RC_NOT_FOUND tells apart from input that
    // merely stops early.
    EXPECT_EQ(RC_NOT_FOUND, MDscGetFromFile(x.d, in, prompt));
    std::fclose(in);
    // Closing the stream flushes the prompt into sink, so it has to come before the comparison.
    // One prompt is there, for A: the call does not go on asking after the end of input.
    std::fclose(prompt);
    EXPECT_STREQ("Enter A :\n", sink);

    // A line longer than 255 characters is cut; its rest is not the next value.
    std::string input = std::string(300, 'x') + "\nsecond\n";
    in = fmemopen(input.data(), input.size(), "r");
    EXPECT_EQ(RC_OK, MDscGetFromFile(x.d, in, MDSC_NO_PROMPT));
    std::fclose(in);
    // Two cuts follow each other: the line of 300 is cut to 255 on reading, and the element's
    // length of 10 then leaves ten characters.
    EXPECT_STREQ("xxxxxxxxxx", static_cast<char *>(x.d[0].value));
    EXPECT_STREQ("second", static_cast<char *>(x.d[1].value));
}

TEST_F(MDscTest, CreateReusesArrayAndMDscCopiesLayout)
{
    const char *names[] = {"A", "B"};
    short types[] = {KDT_SHORT_TYPE, KDT_STR_TYPE};
    short lengths[] = {0, 4};
    MDscOwner x;
    ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 2, names, types, lengths));
    // The precision is kept in the upper bits of the flags. The copy of the layout must carry it
    // over along with type and length.
    x.d[1].flags |= 3u << MDSC_PRECISION_SHIFT;
    MDscOwner y;
    ASSERT_EQ(RC_OK, MDscCreateMDsc(&y.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, x.d));
    EXPECT_EQ(x.d[1].value, y.d[1].value);
    EXPECT_EQ(3, mdsc_precision(y.d[1]));
    EXPECT_EQ(4, y.d[1].length);
    MDscEl *same = x.d;
    const char *one[] = {"C"};
    // x.d is not null, so the call reuses the array for a new descriptor of one element. A null
    // pointer is what asks for a new array.
    ASSERT_EQ(RC_OK, MDscCreate(&x.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 1, one, nullptr, nullptr));
    EXPECT_EQ(same, x.d);
    EXPECT_EQ(1, MDscCount(x.d));
}

} // namespace
