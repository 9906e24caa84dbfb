// descr_dbtest.cpp - attribute descriptors and result sets: building and
// reading descriptors, walking, extending and closing results, rows that
// belong to their result, and user-defined-type values shown as texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_query.h"
#include "api/tests/api_fixture.h"
#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/types.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiDbTest;

// Gives each test one result and one client descriptor, both released in TearDown. The tests fill
// them through add or the PRL_ calls and read them back through get, which serves client
// descriptors and result rows alike.
class ApiDescr : public ApiDbTest {
protected:
    void TearDown() override
    {
        PRL_QueryClose(&result_);
        // Unlike PRL_QueryClose, PRL_DescrFree reports S-0604 for a null handle, hence the test.
        if (row_ != nullptr)
            PRL_DescrFree(&row_);
        ApiDbTest::TearDown();
    }
    std::string get(ApiDescrHandle h, const char *name, short length = 64, short *needed = nullptr, int *rc = nullptr)
    {
        // The '#' filling makes leftover buffer contents visible in a comparison. length counts
        // the terminator, so it must be at least 1, and the call has to write that terminator for
        // the return below to be valid.
        std::vector<char> buf(static_cast<std::size_t>(length), '#');
        const int r = PRL_DescrGetAttr(h, name, buf.data(), length, needed);
        if (rc != nullptr)
            *rc = r;
        return buf.data();
    }
    // A result of rows (KEY, TITLE) made through PRL_QueryAddRow.
    void add(const char *key, const char *title)
    {
        // Starts null, so the first PRL_DescrAddAttr creates the descriptor. In the same way the
        // first PRL_QueryAddRow creates result_, whose columns later rows must match.
        ApiDescrHandle r = nullptr;
        ASSERT_EQ(PRL_DescrAddAttr(&r, "KEY", key), 1);
        ASSERT_EQ(PRL_DescrAddAttr(&r, "TITLE", title), 1);
        ASSERT_EQ(PRL_QueryAddRow(&result_, r), 1) << join(api_codes());
        // The result keeps its own copy of the row: the tests still read it after this free.
        PRL_DescrFree(&r);
    }

    ApiQueryHandle result_ = nullptr;
    ApiDescrHandle row_ = nullptr;
};

TEST_F(ApiDescr, AttributesAreNamedInCapitalsAndReadByTheTextOutputRule)
{
    // Stored with small letters and a trailing blank, yet found below as ITEM_KEY.
    ASSERT_EQ(PRL_DescrAddAttr(&row_, "item_key ", "P-100"), 1);
    // A null value is stored as an empty text. The table below tells it from a missing name:
    // return code 1 and needed 1, against 5 and 0.
    ASSERT_EQ(PRL_DescrAddAttr(&row_, "NOTE", nullptr), 1);
    // needed is the full text plus its terminator, whatever the buffer holds: "P-100" gives 5 + 1
    // = 6. With length 3 there is room for "P-" and the terminator, and the return code is still
    // 1, so only needed tells that the text was cut.
    struct Case {
        const char *name;
        short length;
        std::string text;
        short needed;
        int rc;
    } cases[] = {
        {"ITEM_KEY", 10, "P-100", 6, 1}, {"item_key", 3, "P-", 6, 1}, {"ITEM_KEY", 1, "", 6, 1},
        {"NOPE", 10, "", 0, 5},          {"", 10, "", 0, 5},          {"NOTE", 10, "", 1, 1},
    };
    for (const Case &c : cases) {
        // Starts at -1 so that an expected 0 must have been written by the call.
        short needed = -1;
        int rc = 0;
        EXPECT_EQ(get(row_, c.name, c.length, &needed, &rc), c.text) << c.name << " " << c.length;
        EXPECT_EQ(needed, c.needed) << c.name << " " << c.length;
        EXPECT_EQ(rc, c.rc) << c.name;
    }
    short needed = 0;
    EXPECT_EQ(PRL_DescrGetAttrLen(row_, "ITEM_KEY", &needed), 1);
    EXPECT_EQ(needed, 6);

    // A longer text than the element had is stored whole.
    const std::string long_text(300, 'L');
    ASSERT_EQ(PRL_DescrSetAttr(row_, "ITEM_KEY", long_text.c_str()), 1);
    EXPECT_EQ(get(row_, "ITEM_KEY", 400), long_text);
    // Setting never adds a name; an unknown one gives 5.
    EXPECT_EQ(PRL_DescrSetAttr(row_, "MISSING", "x"), 5);

    ApiDescrHandle copy = nullptr;
    ASSERT_EQ(PRL_DescrCopy(&copy, row_), 1);
    // Changing the copy must not reach row_, whose NOTE is still empty below.
    ASSERT_EQ(PRL_DescrSetAttr(copy, "NOTE", "changed"), 1);
    EXPECT_EQ(get(copy, "ITEM_KEY", 400), long_text);
    EXPECT_EQ(get(row_, "NOTE"), "");
    // Takes the handle's address, unlike PRL_DescrSetAttr, so the caller must go on with the
    // handle as it is after the call.
    ASSERT_EQ(PRL_DescrDelAttr(&copy, "ITEM_KEY"), 1);
    EXPECT_EQ(get(copy, "NOTE"), "changed");
    int rc = 0;
    get(copy, "ITEM_KEY", 10, nullptr, &rc);
    EXPECT_EQ(rc, 5);
    PRL_DescrFree(&copy);
    EXPECT_EQ(copy, nullptr);
    // The handle is null by now. This call alone accounts for the single code below, which also
    // shows that the reads and the set that returned 5 left no message.
    PRL_DescrFree(&copy);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0604-API-INV-HANDLE"});

    // 257 names are refused and none is added.
    std::vector<std::string> names;
    // Holds pointers into names, so it is filled only once names is complete: a growing vector may
    // move its strings.
    std::vector<const char *> list;
    for (int i = 0; i < 257; ++i)
        names.push_back("A" + std::to_string(i));
    for (const std::string &n : names)
        list.push_back(n.c_str());
    list.push_back(nullptr);
    ApiDescrHandle many = nullptr;
    EXPECT_EQ(PRL_DescrCreateByNullTerminatedArray(&many, list.data()), 3);
    EXPECT_EQ(many, nullptr);
    // Moves the end mark up by one, leaving A0 to A255. 256 names are thus accepted where 257 were
    // not.
    list[256] = nullptr;
    ASSERT_EQ(PRL_DescrCreateByNullTerminatedArray(&many, list.data()), 1);
    // Attributes created from a list of names start with the value "-".
    EXPECT_EQ(get(many, "A255"), "-");
    PRL_DescrFree(&many);
}

TEST_F(ApiDescr, AResetDescriptorIsReadyForANewObject)
{
    // Each attribute starts as "17", so a different value afterwards comes from the reset. ZZ_ID
    // disappears, STATUS becomes 0, PREV_REVISION is emptied, CREATE_DATE changes and ITEM_KEY
    // stays.
    for (const char *name : {"ZZ_ID", "ITEM_KEY", "STATUS", "PREV_REVISION", "CREATE_DATE"})
        ASSERT_EQ(PRL_DescrAddAttr(&row_, name, "17"), 1);
    ASSERT_EQ(PRL_DescrReset(row_), 1);
    int rc = 0;
    get(row_, "ZZ_ID", 10, nullptr, &rc);
    EXPECT_EQ(rc, 5);
    EXPECT_EQ(get(row_, "STATUS"), "0");
    EXPECT_EQ(get(row_, "PREV_REVISION"), "");
    EXPECT_EQ(get(row_, "ITEM_KEY"), "17");
    EXPECT_NE(get(row_, "CREATE_DATE"), "17");
}

TEST_F(ApiDescr, ResultsAreWalkedExtendedAndClosed)
{
    log_in();
    add("K1", "ab");
    add("K2", "a much longer title"); // widens the column, keeps the first row
    int32_t count = 0, current = -1;
    ASSERT_EQ(PRL_QueryGetCount(result_, &count), 1);
    EXPECT_EQ(count, 2);
    ApiDescrHandle first = PRL_GoFirst(result_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(get(first, "TITLE"), "ab");
    ApiDescrHandle second = PRL_GoNext(result_);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(get(second, "TITLE"), "a much longer title");
    EXPECT_EQ(PRL_GoNext(result_), nullptr);
    ASSERT_EQ(PRL_GetCurrRow(result_, &current), 1);
    // Rows count from 0, and running past the end leaves the cursor on the last row, here 1.
    EXPECT_EQ(current, 1);
    // Row numbers outside 0 to 1 give null but, like the end of a walk, no message: the list of
    // codes below is empty.
    EXPECT_EQ(PRL_GoNum(result_, -1), nullptr);
    EXPECT_EQ(PRL_GoNum(result_, 2), nullptr);
    ASSERT_NE(PRL_GoPrev(result_), nullptr);
    EXPECT_EQ(get(PRL_GoLast(result_), "KEY"), "K2");
    EXPECT_EQ(api_codes(), std::vector<std::string>{});

    // A row of the result belongs to it.
    ApiDescrHandle row = PRL_GoFirst(result_);
    // A second variable is passed, so that a call that did clear its handle would not cost the
    // test its row.
    ApiDescrHandle alias = row;
    PRL_DescrFree(&alias);
    EXPECT_EQ(alias, row);
    EXPECT_EQ(PRL_DescrSetAttr(row, "KEY", "x"), 3);
    EXPECT_EQ(PRL_DescrAddAttr(&alias, "MORE", "x"), 3);
    // The free, the set and the add are refused with one code each.
    EXPECT_EQ(api_codes(), std::vector<std::string>(3, "S-0604-API-INV-HANDLE"));
    // The cursor is still on the first row, so the refused calls have not disturbed the walk.
    EXPECT_EQ(get(PRL_GoNext(result_), "KEY"), "K2");

    // A row whose attributes differ from the result's is refused.
    ApiDescrHandle odd = nullptr;
    ASSERT_EQ(PRL_DescrAddAttr(&odd, "KEY", "K3"), 1);
    // Refused for lacking TITLE. Further down the same descriptor has TITLE but also EXTRA, so one
    // attribute too many is refused as well.
    EXPECT_EQ(PRL_QueryAddRow(&result_, odd), 3);
    ASSERT_EQ(PRL_DescrAddAttr(&odd, "TITLE", "t"), 1);
    ASSERT_EQ(PRL_DescrAddAttr(&odd, "EXTRA", "e"), 1);
    EXPECT_EQ(PRL_QueryAddRow(&result_, odd), 3);
    // A refused row still belongs to the caller.
    PRL_DescrFree(&odd);
    EXPECT_EQ(api_codes(), std::vector<std::string>(2, "E-2111-API-INCONSISTANT_DESCR"));
    ASSERT_EQ(PRL_QueryGetCount(result_, &count), 1);
    EXPECT_EQ(count, 2);

    PRL_QueryClose(&result_);
    EXPECT_EQ(result_, nullptr);
    // Closing a null handle does nothing and leaves no message.
    PRL_QueryClose(&result_);
    EXPECT_EQ(api_codes(), std::vector<std::string>{});
}

TEST_F(ApiDescr, TwoResultsWalkedInTurnKeepTheirRowsAndAClosedOneIsRefused)
{
    log_in();
    add("K1", "first");
    add("K2", "second");
    // Has a KEY column only, so a layout or cursor shared between the two results would show up in
    // the alternating reads.
    ApiQueryHandle other = nullptr;
    ApiDescrHandle r = nullptr;
    for (const char *key : {"O1", "O2"}) {
        ASSERT_EQ(PRL_DescrAddAttr(&r, "KEY", key), 1);
        ASSERT_EQ(PRL_QueryAddRow(&other, r), 1);
        // Also sets r to null, so the next round builds a new descriptor instead of extending the
        // old one.
        PRL_DescrFree(&r);
    }
    EXPECT_EQ(get(PRL_GoFirst(result_), "KEY"), "K1");
    EXPECT_EQ(get(PRL_GoFirst(other), "KEY"), "O1");
    EXPECT_EQ(get(PRL_GoNext(result_), "TITLE"), "second");
    EXPECT_EQ(get(PRL_GoNext(other), "KEY"), "O2");
    EXPECT_EQ(PRL_GoNext(result_), nullptr);
    EXPECT_EQ(api_codes(), std::vector<std::string>{});

    // PRL_QueryClose clears only the variable it is given. This copy keeps the old value, which
    // the library must recognise as closed.
    ApiQueryHandle closed = other;
    PRL_QueryClose(&other);
    EXPECT_EQ(PRL_GoFirst(closed), nullptr);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0604-API-INV-HANDLE"});
    EXPECT_EQ(get(PRL_GoFirst(result_), "KEY"), "K1");
}

// A walk reads the attributes of each row by name: in the row's order, in
// another order, in small letters, names the row lacks, and a client
// descriptor's names read in between, every read finds its own element.
TEST_F(ApiDescr, AttributesOfAWalkedRowAreFoundInAnyOrderAndCase)
{
    log_in();
    add("K1", "first");
    add("K2", "second");
    // The names are added in the opposite order to the result's columns, so a position remembered
    // from one descriptor would find the wrong element in the other.
    ASSERT_EQ(PRL_DescrAddAttr(&row_, "TITLE", "client"), 1);
    ASSERT_EQ(PRL_DescrAddAttr(&row_, "KEY", "C"), 1);
    // The order of the entries is part of the test: it steps forward, back to an earlier column,
    // repeats a column in another case, and reads on after a missing name.
    const struct {
        const char *name;
        const char *first, *second;
        int rc;
    } reads[] = {{"KEY", "K1", "K2", 1},          {"TITLE", "first", "second", 1}, {"KEY", "K1", "K2", 1},
                 {"title", "first", "second", 1}, {"TITLE", "first", "second", 1}, {"MISSING", "", "", 5},
                 {"KEY", "K1", "K2", 1},          {"Key ", "K1", "K2", 1},         {"TITLE", "first", "second", 1}};
    int n = 0;
    for (ApiDescrHandle r = PRL_GoFirst(result_); r != nullptr; r = PRL_GoNext(result_), ++n)
        for (const auto &c : reads) {
            SCOPED_TRACE(std::string(c.name) + " row " + std::to_string(n));
            int rc = 0;
            EXPECT_EQ(get(r, c.name, 64, nullptr, &rc), n == 0 ? c.first : c.second);
            EXPECT_EQ(rc, c.rc);
            // Read between the row's attributes on purpose, to switch descriptors after every
            // single read.
            EXPECT_EQ(get(row_, "KEY"), "C");
            EXPECT_EQ(get(row_, "TITLE"), "client");
        }
    // Without this count the test would pass if the walk gave no rows at all.
    EXPECT_EQ(n, 2);
}

// A joined result may name a column twice (the key of both sides): every
// read by that name, in any order or case, finds the first of them.
TEST_F(ApiDescr, ARowNamingAColumnTwiceIsReadByItsFirstInAnyOrder)
{
    log_in();
    // Serves both as the column layout and as the buffer in which each row is put together.
    MDscEl *layout = nullptr;
    for (const char *name : {"KEY", "TITLE", "KEY", "NOTE"})
        ASSERT_EQ(MDscAddEl(&layout, 1, name, KDT_STR_TYPE, 16, 0, ""), RC_OK);
    ASSERT_EQ(MDscCount(layout), 4);
    Array *rows = nullptr;
    ASSERT_EQ(ArrayCreateAdv(&rows, layout, 0, 0, nullptr, 0, 0), RC_OK);
    const char *values[][4] = {{"K1", "T1", "P1", "N1"}, {"K2", "T2", "P2", "N2"}};
    for (const auto &v : values) {
        // Set by position, because the name KEY stands for both column 0 and column 2.
        for (short i = 0; i < 4; ++i)
            ASSERT_EQ(MDscSetValueN(layout, i, 0, v[i]), RC_OK);
        ASSERT_EQ(ArrayAddRow(rows, layout, 1), RC_OK);
    }
    // The rows no longer need the buffer: they are read below after it is gone.
    MDscFree(layout, 1);
    ArrayMDscToBase(rows);
    // Makes the array known as a query handle. The handle is the array's own address, as the cast
    // below shows, and TearDown then closes it through result_.
    ASSERT_EQ(DAPI_QueryHandleRegistr(rows, nullptr, 0), RC_OK) << join(api_codes());
    result_ = reinterpret_cast<ApiQueryHandle>(rows);
    int n = 0;
    for (ApiDescrHandle r = PRL_GoFirst(result_); r != nullptr; r = PRL_GoNext(result_), ++n) {
        // Keeps values[n] within its two rows if the walk should run on.
        ASSERT_LT(n, 2);
        for (const char *name : {"NOTE", "KEY", "TITLE", "key", "NOTE", "KEY"}) {
            SCOPED_TRACE(std::string(name) + " row " + std::to_string(n));
            // Column 2 is never the wanted value: a P1 or P2 would mean that the second KEY was
            // found.
            const std::string want = std::string(name) == "NOTE" ? values[n][3]
                                     : std::string(name) == "TITLE" ? values[n][1]
                                                                    : values[n][0];
            EXPECT_EQ(get(r, name), want);
        }
    }
    EXPECT_EQ(n, 2);
}

TEST_F(ApiDescr, HandlesFromBeforeADisconnectAreRefusedButStillClosed)
{
    log_in();
    add("K1", "t");
    // Keeps the handle's value after result_ has been cleared by its close.
    ApiQueryHandle stale = result_;
    PRL_Disconnect();
    log_in();
    EXPECT_EQ(PRL_GoFirst(result_), nullptr);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0604-API-INV-HANDLE"});
    PRL_QueryClose(&result_);
    EXPECT_EQ(result_, nullptr);
    // The same result through a second variable: already closed.
    PRL_QueryClose(&stale);
    // One code for two closes: the first, on a handle from the earlier connection, is silent.
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0604-API-INV-HANDLE"});
}

TEST_F(ApiDescr, TypeValuesAreShownAsTheirTexts)
{
    log_in();
    MDscEl *layout = nullptr;
    ASSERT_EQ(MDscAddEl(&layout, 1, "PROJECT_ID", KDT_STR_TYPE, 15, 0, ""), RC_OK);
    ASSERT_EQ(MDscAddEl(&layout, 1, "INTEGER1", KDT_SHORT_TYPE, 2, 0, nullptr), RC_OK);
    Array *rows = nullptr;
    ASSERT_EQ(ArrayCreateAdv(&rows, layout, 0, 0, nullptr, 0, 0), RC_OK);
    // In row order, since the walk below uses the row number as index. 2 is shown by its text, 9
    // as **DELETED**, and the empty marker as nothing instead of a number.
    const struct {
        const char *id;
        int16_t value;
        const char *shown;
    } cases[] = {{"A", 2, "Released"}, {"B", 9, "**DELETED**"}, {"C", KDT_EMPTY_SHORT, ""}};
    for (const auto &c : cases) {
        ASSERT_EQ(MDscSetValue(layout, "PROJECT_ID", 0, c.id), RC_OK);
        // Passed by address because the column is a short; the text column above takes its
        // characters directly.
        ASSERT_EQ(MDscSetValue(layout, "INTEGER1", 0, &c.value), RC_OK);
        ASSERT_EQ(ArrayAddRow(rows, layout, 1), RC_OK);
    }
    MDscFree(layout, 1);
    ArrayMDscToBase(rows);
    // The class name and the flag together ask for texts in place of stored numbers.
    ASSERT_EQ(DAPI_QueryHandleRegistr(rows, "PROJECT", api::kQueryResolveTypes), RC_OK) << join(api_codes());
    // An array can be registered only once. The first registration stays in force: the rows below
    // show texts although this call passed 0.
    EXPECT_EQ(DAPI_QueryHandleRegistr(rows, "PROJECT", 0), RC_FAILED);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0215-COMM-RSRC_ALRDY_PRESENT"});
    result_ = reinterpret_cast<ApiQueryHandle>(rows);
    int n = 0;
    for (ApiDescrHandle r = PRL_GoFirst(result_); r != nullptr; r = PRL_GoNext(result_), ++n) {
        ASSERT_LT(n, 3);
        EXPECT_EQ(get(r, "PROJECT_ID"), cases[n].id);
        EXPECT_EQ(get(r, "INTEGER1"), cases[n].shown) << cases[n].id;
        // A row taken from a registered result is recognised as part of a query handle.
        EXPECT_EQ(DAPI_IsThisQueryHandle(reinterpret_cast<MDscEl *>(r)), 1);
    }
    EXPECT_EQ(n, 3);
}

} // namespace
