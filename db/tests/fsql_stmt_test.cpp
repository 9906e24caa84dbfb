// fsql_stmt_test.cpp - marker rewriting and value binding (constant types, no server).
#include "db/fsql_stmt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "testsupport/mess_capture.h"
#include "core/types.h"

namespace {

// Checks how numbered markers in a statement text turn into ? placeholders and how their values
// reach an SQLDA. Entries built by cval carry the type text in their column field, and each value
// array ends in a zeroed entry. One helper runs a text through FSQL_WhereChange and returns the
// outcome by value, so the table of cases never handles a descriptor; the padding test calls it
// directly because it inspects the bound data.
QueryDescrEl cval(const char *type, const void *value)
{
    QueryDescrEl el{};
    std::strcpy(el.table, "CONST_NAME");
    std::snprintf(el.column, sizeof el.column, "%s", type);
    el.value = const_cast<void *>(value);
    return el;
}

struct Rewrite {
    Rc result;
    std::string text;
    int columns;
};

Rewrite rewrite(const char *text, const QueryDescrEl *values, const MDscEl *dsc = nullptr)
{
    std::string t = text;
    SQLDA *in = nullptr;
    Rc r = FSQL_WhereChange(t, values, dsc, &in);
    // sqld has to be read before the descriptor is freed; a null descriptor counts as 0 columns.
    Rewrite out{r, t, in != nullptr ? in->sqld : 0};
    FSQL_FreeSQLDA(in);
    return out;
}

TEST(WhereChange, SectionsPlaceholdersAndRefusals)
{
    // Drains codes reported earlier, so the first case compares only its own.
    reported_codes();
    int16_t one = 1;
    QueryDescrEl both[3] = {cval("I2", &one), cval("I2", &one), QueryDescrEl{}};
    // The second entry exists but holds no value: a section using &2 is dropped, while &2 outside
    // a section is refused.
    QueryDescrEl first[3] = {cval("I2", &one), cval("I2", nullptr), QueryDescrEl{}};
    QueryDescrEl single[2] = {cval("I2", &one), QueryDescrEl{}};
    struct Case {
        const char *text;
        const QueryDescrEl *values;
        Rc result;
        const char *out;
        int columns;
        const char *code;
    };
    // One value can fill several placeholders: &1 used twice yields two columns. With only one
    // entry, &2 is a syntax error, not a missing value.
    const Case cases[] = {
        {"A=&1[ AND B=&2]", first, RC_OK, "A=?", 1, nullptr},
        {"A=&1[ AND B=&2]", both, RC_OK, "A=? AND B=?", 2, nullptr},
        {"A=&1[ OR A2=&1]", single, RC_OK, "A=? OR A2=?", 2, nullptr},
        {"a & b && c", single, RC_OK, "a & b && c", 0, nullptr},
        {"A=&2", single, RC_FAILED, "", 0, "S-0420-TRANS-SYNTAX_ERROR"},
        {"A=&0", single, RC_FAILED, "", 0, "S-0420-TRANS-SYNTAX_ERROR"},
        {"A=&2[ AND B=&1]", first, RC_FAILED, "", 0, "S-0412-TRANS-NECESSARY_ATTR"},
        {"A=&1 ]x[", single, RC_FAILED, "", 0, "S-0217-COMM-SYNTAX_ERROR"},
        {"A=&1 [x", single, RC_FAILED, "", 0, nullptr},
        {"[B=&Name]", single, RC_FAILED, "", 0, "S-0420-TRANS-SYNTAX_ERROR"},
    };
    for (const Case &c : cases) {
        Rewrite r = rewrite(c.text, c.values);
        EXPECT_EQ(r.result, c.result) << c.text;
        if (c.result == RC_OK) {
            EXPECT_EQ(r.text, c.out) << c.text;
            EXPECT_EQ(r.columns, c.columns) << c.text;
        }
        std::vector<std::string> want;
        // A null code demands that nothing was reported, even for the unclosed bracket, which
        // still fails.
        if (c.code != nullptr)
            want.push_back(c.code);
        EXPECT_EQ(reported_codes(), want) << c.text;
    }
}

TEST(WhereChange, NamedMarkersDecideSectionsInTemplateMode)
{
    const char *names[] = {"CLS"};
    short types[] = {KDT_STR_TYPE};
    short lengths[] = {32};
    MDscEl *dsc = nullptr;
    ASSERT_EQ(MDscCreate(&dsc, 0, 1, nullptr, 1, const_cast<char **>(names), types, lengths), RC_OK);
    // Without values, the descriptor's names decide: VAL is not among them, so its section goes,
    // while &CLS stays in the text as a marker.
    Rewrite r = rewrite("SELECT * FROM &CLS WHERE X = 1[ AND Y = &VAL][ AND Z = &CLS]", nullptr, dsc);
    EXPECT_EQ(r.result, RC_OK);
    EXPECT_EQ(r.text, "SELECT * FROM &CLS WHERE X = 1 AND Z = &CLS");
    MDscFree(dsc, 1);
}

TEST(WhereChange, TextValuesArePaddedUnlessTheyHoldAPercent)
{
    const char *plain = "AB", *pattern = "A%";
    QueryDescrEl v[3] = {cval("C10", plain), cval("C10", pattern), QueryDescrEl{}};
    std::string text = "A = &1 AND B LIKE &2";
    SQLDA *in = nullptr;
    ASSERT_EQ(FSQL_WhereChange(text, v, nullptr, &in), RC_OK);
    ASSERT_EQ(in->sqld, 2);
    // C10 fills "AB" with eight blanks; a padded "A%" would match only text ending in those
    // blanks.
    EXPECT_STREQ(in->sqlvar[0].sqldata, "AB        ");
    EXPECT_STREQ(in->sqlvar[1].sqldata, "A%");
    EXPECT_EQ(in->sqlvar[1].sqllen, 2);
    FSQL_FreeSQLDA(in);
}

} // namespace
