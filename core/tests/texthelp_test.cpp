// texthelp_test.cpp — blank squeezing, tokenizing, wildcards, templates and buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "testsupport/mess_capture.h"
#include "core/texthelp.h"

namespace {

// A token with its offsets already resolved to text, so whole lists can be compared and written
// out in one go.
struct Field {
    std::string name; // "-" for a field without name
    std::string value;
    int separator;
    bool operator==(const Field &o) const { return name == o.name && value == o.value && separator == o.separator; }
};

// Lets a failed comparison print the fields in readable form.
std::ostream &operator<<(std::ostream &os, const Field &f)
{
    return os << "{" << f.name << "|" << f.value << "|" << f.separator << "}";
}

// Tokenizes a copy of text; result 3 gives an empty list and *rc 3.
std::vector<Field> tokenize(const char *text, std::vector<const char *> seps, short count, Rc *rc = nullptr)
{
    // str_tokenize works inside the buffer it is given, so it gets a copy it may write to. The
    // offsets it returns refer to this buffer, which must therefore outlive the loop below.
    std::string buf = text;
    short n = 0;
    // Starts with a value that no test expects, so a result that was never set is noticed.
    Rc result = RC_DB_ERROR;
    StrTokenField *t = str_tokenize(buf.data(), seps.data(), count, &n, &result);
    if (rc)
        *rc = result;
    std::vector<Field> out;
    if (t == nullptr)
        return out;
    for (short i = 0; i < n; ++i) {
        Field f;
        // A negative offset marks a field without a name.
        f.name = t[i].name_offset < 0 ? "-" : std::string(buf.data() + t[i].name_offset, t[i].name_length);
        // Each value is also closed by a NUL in the buffer, so it can be used as a C string
        // without its length.
        EXPECT_EQ(static_cast<size_t>(t[i].value_length), std::strlen(buf.data() + t[i].value_offset));
        f.value = std::string(buf.data() + t[i].value_offset, t[i].value_length);
        f.separator = t[i].separator;
        out.push_back(f);
    }
    // The caller frees the array of fields; the texts belong to the buffer.
    std::free(t);
    return out;
}

TEST(TextHelp, SqueezeBlanks)
{
    char a[] = "  a  b  ";
    EXPECT_EQ(3, str_squeeze_blanks(a, 0, 0));
    EXPECT_STREQ("a b", a);
    // Index 7 held a blank before, so the rest of the buffer is cleared and not merely cut off
    // after the "b".
    EXPECT_EQ('\0', a[7]);
    char b[] = "a , b\t\n c";
    str_squeeze_blanks(b, 0, 0);
    // The blank before a comma goes and the one after it stays, while a run of tab, newline and
    // blank shrinks to a single blank.
    EXPECT_STREQ("a, b c", b);
    struct {
        const char *in;
        const char *out;
    } zeros[] = {{"1.500", "1.5"}, {"1.000", "1"}, {"10.0", "10"}, {"100", "100"}};
    // With 2 as the last argument, zeros at the end of the decimals are dropped, and the point as
    // well if nothing follows it. "100" has no point and keeps its zeros.
    for (auto &z : zeros) {
        std::string s = z.in;
        str_squeeze_blanks(s.data(), 0, 2);
        EXPECT_STREQ(z.out, s.c_str());
    }
    EXPECT_EQ(0, str_squeeze_blanks(nullptr, 0, 0));
}

TEST(TextHelp, TokenizeNameValueLists)
{
    using F = std::vector<Field>;
    // The last separator in the list parts the fields and those before it part name from value.
    // The number in each field is the index of the separator found there, -1 for a value in
    // brackets and -2 where there was none.
    EXPECT_EQ((F{{"A", "1", 0}, {"B", "2", 0}}), tokenize("A=1,B=2", {"=", ","}, 2));
    EXPECT_EQ((F{{"A", "1", 0}, {"B", "two words", 0}}), tokenize(" A = 1 , B =  two   words ", {"=", ","}, 2));
    // Quotes hide a comma and are removed, and a doubled quote inside them stands for one. A quote
    // in the middle of a value, as in x'y, is plain text.
    EXPECT_EQ((F{{"A", "x,y", 0}, {"B", "2", 0}}), tokenize("A='x,y',B=2", {"=", ","}, 2));
    EXPECT_EQ((F{{"A", "it's", 0}}), tokenize("A='it''s'", {"=", ","}, 2));
    EXPECT_EQ((F{{"A", "x'y", 0}}), tokenize("A=x'y", {"=", ","}, 2));
    // A comma at the end still opens one more field, with neither name nor value.
    EXPECT_EQ((F{{"A", "1", 0}, {"B", "2", 0}, {"-", "", -2}}), tokenize("A=1,B=2,", {"=", ","}, 2));
    EXPECT_EQ((F{{"A", "1 2", -1}, {"B", "3", 0}}), tokenize("A(1 2),B=3", {"=", ","}, 2));
    EXPECT_EQ((F{{"A", "1=2", 0}}), tokenize("A=1=2", {"=", ","}, 2));
    EXPECT_EQ((F{{"-", "1", 0}}), tokenize("=1", {"=", ","}, 2));
    EXPECT_EQ((F{{"A", "", -2}, {"B", "2", 0}}), tokenize("A,B=2", {"=", ","}, 2));
    EXPECT_EQ((F{{"a", "col", 0}, {"b", "col2 DESC", 0}}), tokenize("a.col, b.col2 DESC", {".", ","}, 2));
    // Even when a blank parts the fields, those around "=" do not count, so this gives two fields
    // and not six.
    EXPECT_EQ((F{{"A", "1", 0}, {"B", "2", 0}}), tokenize("A = 1  B = 2", {"=", " "}, 2));
    EXPECT_EQ((F{{"A", "1", 0}, {"B", "2", 1}}), tokenize("A!=1,B=2", {"!=", "=", ","}, 3));
    EXPECT_EQ((F{{"-", "x", -2}, {"-", "y", -2}}), tokenize("x , y", {","}, 1));
    // A count of -1 also means one separator, but keeps the blanks around the values.
    EXPECT_EQ((F{{"-", "x ", -2}, {"-", " y", -2}}), tokenize("x , y", {","}, -1));
    EXPECT_TRUE(tokenize("", {"=", ","}, 2).empty());
}

TEST(TextHelp, TokenizeSyntaxErrors)
{
    // In turn: a comma inside brackets, text after the closing bracket, text after the closing
    // quote, a quote left open and a bracket left open.
    for (const char *bad : {"A(1,2)", "A(x)y", "A='x' y", "A='x", "A(1"}) {
        Rc rc = RC_DB_ERROR;
        std::string buf = bad;
        short n = 9;
        const char *seps[] = {"=", ","};
        StrTokenField *t = str_tokenize(buf.data(), seps, 2, &n, &rc);
        EXPECT_EQ(nullptr, t) << bad;
        EXPECT_EQ(RC_FAILED, rc) << bad;
        std::free(t);
    }
}

TEST(TextHelp, WildcardMatch)
{
    // Matching minds the case, "?" needs exactly one character, and a null text counts as an empty
    // one. "*BB" on "ABBBBB" needs the star to try again further along, since the first "BB" it
    // meets is not at the end.
    struct {
        const char *text;
        const char *pattern;
        short match;
    } cases[] = {
        {"ABC", "A*", 1},  {"ABC", "*C", 1},     {"ABC", "A?C", 1}, {"ABC", "*", 1}, {"ABC", "??", 0},
        {"ABC", "A*D", 0}, {"ABC", "a*", 0},     {"", "", 1},       {"", "*", 1},    {"", "?", 0},
        {"A", "*A?", 0},   {"ABBBBB", "*BB", 1}, {nullptr, "", 1},  {"ABC", "", 0},  {"AXBXC", "A*B*C", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.match, str_wildcard_match(c.text, c.pattern, "*?"))
            << (c.text ? c.text : "null") << " ~ " << c.pattern;
    // Both patterns would fit 25 times "a", but at 20 stars the routine gives up and answers 0, so
    // that answer does not always mean the text differs.
    std::string p19, p20, text;
    for (int i = 0; i < 19; ++i)
        p19 += "*a";
    p20 = p19 + "*a";
    text.assign(25, 'a');
    EXPECT_EQ(1, str_wildcard_match(text.c_str(), p19.c_str(), "*?"));
    EXPECT_EQ(0, str_wildcard_match(text.c_str(), p20.c_str(), "*?"));
}

// The value list shared by the template tests. B is entered twice and so has two values, which is
// what makes a section repeat.
class Templates : public ::testing::Test {
protected:
    std::vector<TemplateValue> list;
    void SetUp() override
    {
        reported_codes();
        add("A", "1");
        add("B", "x");
        add("B", "y");
        add("C", "3.14159");
        add("E", "");
        // An entry without a name ends the list. A test that adds more values must take it off
        // first and put it back afterwards.
        list.push_back(TemplateValue{});
    }
    void add(const char *n, const char *v)
    {
        TemplateValue t{};
        std::strcpy(t.name, n);
        t.value = v;
        list.push_back(t);
    }
    std::string subst(const char *templ, short flags = 0)
    {
        char *r = str_param_subst(templ, list.data(), flags);
        if (r == nullptr)
            return "<none>";
        std::string s = r;
        std::free(r);
        return s;
    }
};

TEST_F(Templates, MarkersSectionsAndFormats)
{
    // Outside brackets a marker gives its first value, so &B is x. A section is produced once per
    // value: [&B,] gives x,y, and in [&A &B;] the A has run out by the second round. A section
    // without any value, like [lit], vanishes. The longest name is read, so x&Zy asks for Zy; flag
    // 1 keeps such an unknown marker as text.
    struct {
        const char *templ;
        short flags;
        const char *out;
    } cases[] = {
        {"a=&A b=&B", 0, "a=1 b=x"},
        {"a=&a", 0, "a="},
        {"x&Zy", 0, "x"},
        {"x&Zy", 1, "x&Zy"},
        {"[&B,]", 0, "x,y,"},
        {"v [&B ]end", 0, "v x y end"},
        {"[&A &B;]", 0, "1 x; y;"},
        {"[lit]", 0, ""},
        {"[&Z]", 0, ""},
        {"[&Z]", 1, "&Z"}, // a kept marker ends the section after one production
        {"[&E]", 0, ""},
        {"&C(4)", 0, "3.14"},
        {"&C(10,2)", 0, "3.14"},
        {"&C(x)", 0, "3.14159(x)"},
        {"\\&A", 0, "&A"},
        {"a]b", 0, "a]b"},
        {"[x", 0, "<none>"},
        {"&", 0, ""},
        // a nested section repeats inside its parent but never makes the parent repeat
        {"[[&A]]", 0, "1"},
        {"[&B[&A]]", 0, "x1y1"},
        {"[&B<[&B]>]", 0, "x<xy>y<xy>"},
        {"[&A[&B,]]", 0, "1x,y,"},
        {"[[&Z]]", 1, "&Z"},
        {"[[lit]]", 0, ""},
        // runs of plain text around escapes, markers and brackets; a "\\" that ends the text stays
        {"ab\\", 0, "ab\\"},
        {"\\", 0, "\\"},
        {"\\\\&A", 0, "\\1"},
        {"x\\[&A]y", 0, "x[1]y"},
        {"a]]b\\]c", 0, "a]]b]c"},
        {"SELECT K FROM T WHERE A=&A AND B IN ([&B,]'z') ORDER BY K", 0,
         "SELECT K FROM T WHERE A=1 AND B IN (x,y,'z') ORDER BY K"},
        {"[(&B) or ][no &Z here]tail \\", 1, "(x) or (y) or no &Z heretail \\"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.out, subst(c.templ, c.flags)) << c.templ;
    // Flag 2 finds names without regard to case, so &a takes the value of A; the table above shows
    // it giving nothing with 0.
    EXPECT_EQ("a=1", subst("a=&a", 2));
    EXPECT_EQ("", subst(nullptr));
}

TEST_F(Templates, NestingThatMultipliesProductionsIsBoundedAndReported)
{
    list.pop_back();
    for (int i = 0; i < 50; ++i)
        add("N", "n");
    list.push_back(TemplateValue{});
    // The three levels would need 125000 productions; the routine stops, reports it and returns
    // null rather than a shortened text.
    EXPECT_EQ("<none>", subst("[&N[&N[&N]]]")); // 50 x 50 x 50 productions
    EXPECT_EQ(std::vector<std::string>{"S-0218-COMM-TOO_LONG_STRING"}, reported_codes());
    // Each of the 50 outer rounds writes its own n and 50 inner ones: 50 x 51 = 2550.
    EXPECT_EQ(std::string(2550, 'n'), subst("[&N[&N]]")); // 50 x 50 stays below the bound
}

TEST_F(Templates, MarkerListAndDescriptorFill)
{
    TemplateValue *markers = nullptr;
    short *outside = nullptr;
    // The markers come back in the order of the template, closed by an entry without a name. The
    // second array has 1 for a marker outside brackets and 0 for one inside; the caller frees
    // both.
    ASSERT_EQ(RC_OK, mgen_an("&A [&B] &C", &markers, &outside));
    EXPECT_STREQ("A", markers[0].name);
    EXPECT_STREQ("B", markers[1].name);
    EXPECT_STREQ("", markers[3].name);
    EXPECT_EQ(1, outside[0]);
    EXPECT_EQ(0, outside[1]);
    std::free(markers);
    std::free(outside);
    // The second array is optional, and unbalanced brackets are a syntax error that is reported.
    EXPECT_EQ(RC_FAILED, mgen_an("a]b[", &markers, nullptr));
    EXPECT_EQ(std::vector<std::string>{"S-0217-COMM-SYNTAX_ERROR"}, reported_codes());

    const char *names[] = {"CODE", "QTY"};
    short types[] = {KDT_STR_TYPE, KDT_LONG_TYPE};
    short lengths[] = {8, 0};
    MDscEl *d = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&d, 0, 1, nullptr, 2, names, types, lengths));
    (void)MDscSetValueN(d, 0, 0, "P-100");
    int32_t qty = 12;
    (void)MDscSetValueN(d, 1, 0, &qty);
    char *r = mgen_MDsc("&code x &qty &none", d, 0);
    // The lower-case markers find the elements CODE and QTY, the number is written as digits, and
    // &none, which has no element, leaves nothing behind.
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ("P-100 x 12 ", r);
    std::free(r);
    MDscFree(d, 1);
}

TEST(TextHelp, GrowingBufferAndTempList)
{
    reported_codes();
    char *buf = nullptr;
    int32_t len = 0, cap = 0;
    EXPECT_EQ(RC_OK, add_buffer(&buf, &len, "abc", &cap, 4));
    // The length counts characters without the NUL, 3 + 5 = 8, and the buffer grows by itself when
    // the text no longer fits.
    EXPECT_EQ(RC_OK, add_buffer(&buf, &len, "defgh", &cap, 4));
    EXPECT_STREQ("abcdefgh", buf);
    EXPECT_EQ(8, len);
    std::string big(32760, 'x');
    // 8 + 32760 characters are more than the buffer accepts. The append is refused as a whole, so
    // the text and its length stay as they were.
    EXPECT_EQ(RC_FAILED, add_buffer(&buf, &len, big.c_str(), &cap, 4));
    EXPECT_EQ(8, len);
    EXPECT_STREQ("abcdefgh", buf);
    EXPECT_EQ(std::vector<std::string>{"S-0218-COMM-TOO_LONG_STRING"}, reported_codes());
    std::free(buf);

    TempListNode *list = nullptr;
    int a = 1, b = 2;
    (void)add_to_temp_list(&list, &a, sizeof a);
    (void)add_to_temp_list(&list, &b, sizeof b);
    // New entries go to the end of the list, so the second record follows the first.
    ASSERT_NE(nullptr, list->next);
    EXPECT_EQ(2, *static_cast<int *>(list->next->record()));
    temp_list_free(list);
}

} // namespace
