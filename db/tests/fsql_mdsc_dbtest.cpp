// fsql_mdsc_dbtest.cpp - descriptors from table descriptions and selects.
#include "testsupport/fsql_fixture.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_lists.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_mdsc.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks that a table, a column list, a unique index or a select text is turned into the right
// column descriptors, and that fetched rows land where those descriptors say. The fixture commits
// an empty three-column table M, and tests that need rows insert them afterwards. The select tests
// follow one path: build a select list, open a cursor on it, fetch into memory laid out like the
// list, then close the cursor. The Array tests let ArraySelect do that work, and the last one
// compares its rows with those of a plain cursor fetch.
class FsqlMdsc : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be
        // tested here before any statement is run.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(
            FSQL_exec_immediately("CREATE TABLE M (CODE CHAR(12) NOT NULL, QTY DECIMAL(5,0), RATE FLOAT)", nullptr), RC_OK);
        // CODE is the only column of M's unique index, which is why the identity descriptor is
        // expected to hold CODE alone.
        ASSERT_EQ(FSQL_exec_immediately("CREATE UNIQUE INDEX M_IDX ON M (CODE)", nullptr), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
    }
};

TEST_F(FsqlMdsc, WholeTableWithAndWithoutClassPrefix)
{
    MDscEl *d = nullptr;
    ASSERT_EQ(MDscCreateDB(&d, 0, 1, nullptr, "M"), RC_OK);
    ASSERT_EQ(MDscCount(d), 3);
    EXPECT_STREQ(d[0].name, "CODE");
    EXPECT_EQ(d[0].type, KDT_STR_TYPE);
    // The length counts characters without the terminating zero, so the row structs further down
    // reserve 13 bytes for CODE.
    EXPECT_EQ(d[0].length, 12);
    EXPECT_EQ(d[1].type, KDT_SHORT_TYPE);
    EXPECT_EQ(d[2].type, KDT_DOUBLE_TYPE);
    EXPECT_EQ((d[2].flags >> 4) & 0xF, 6u);
    MDscFree(d, 1);
    d = nullptr;
    // The setting is shared state, so it is on only around this one call. With it on, the column
    // is named M:CODE; the next test passes the same third argument, 0, with the setting off and
    // gets plain RATE.
    settings_get()->complex_names_exact = 1;
    ASSERT_EQ(MDscCreateDB(&d, 0, 0, nullptr, "m"), RC_OK);
    settings_get()->complex_names_exact = 0;
    EXPECT_STREQ(d[0].name, "M:CODE");
    MDscFree(d, 1);
}

TEST_F(FsqlMdsc, ChosenColumnsAndIdentity)
{
    MDscEl *d = nullptr;
    // The lower-case name must find column RATE, and ZZ_CLASS_ID must be accepted although M has
    // no such column: it is described as text of length 32.
    const char *names[] = {"rate", "ZZ_CLASS_ID"};
    ASSERT_EQ(MDscCreateDB_Part(&d, 0, 0, nullptr, "M", 2, names), RC_OK);
    EXPECT_STREQ(d[0].name, "RATE");
    EXPECT_EQ((d[0].flags >> 4) & 0xF, 4u);
    EXPECT_EQ(d[1].type, KDT_STR_TYPE);
    EXPECT_EQ(d[1].length, 32);
    MDscFree(d, 1);
    d = nullptr;
    const char *bad[] = {"NOPE"};
    EXPECT_EQ(MDscCreateDB_Part(&d, 0, 0, nullptr, "M", 1, bad), RC_FAILED);
    MDscFree(d, 1);
    d = nullptr;
    ASSERT_EQ(MDscCreateIdent(&d, 0, 0, nullptr, "M"), RC_OK);
    ASSERT_EQ(MDscCount(d), 1);
    EXPECT_STREQ(d[0].name, "CODE");
    MDscFree(d, 1);
    EXPECT_EQ(trans_commit(), RC_OK);
    // Exactly one message is expected for the whole test. It belongs to the unknown column NOPE,
    // so the successful calls before and after it must have added none.
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0404-TRANS-INVATTRIBUTE"});
}

TEST_F(FsqlMdsc, SelectOutputAndConstantColumns)
{
    MDscEl *d = nullptr;
    // M holds no rows at this point, so the description cannot depend on data. Its order is that
    // of the select, QTY before CODE, not that of the table.
    ASSERT_EQ(MDscCreateSelect(&d, 0, 0, nullptr, "SELECT QTY, CODE FROM M WHERE CODE = 'x' ORDER BY CODE"), RC_OK);
    ASSERT_EQ(MDscCount(d), 2);
    EXPECT_STREQ(d[0].name, "QTY");
    EXPECT_EQ(d[0].type, KDT_SHORT_TYPE);
    SelListEl *list = nullptr;
    // The list carries type codes in place of column names: the short becomes I2 and the 12
    // characters become C12. An entry with an empty table name ends it, and the caller releases it
    // with std::free.
    ASSERT_EQ(create_dyn_sel_list(d, &list), RC_OK);
    EXPECT_STREQ(list[0].column, "I2");
    EXPECT_STREQ(list[1].column, "C12");
    EXPECT_EQ(list[2].table[0], '\0');
    std::free(list);
    MDscFree(d, 1);

    // A constant column of 20 characters, then every column of the table.
    ASSERT_EQ(FSQL_exec_immediately("INSERT INTO M VALUES ('K1', 3, 1.5)", nullptr), RC_OK);
    // Two entries are filled and the zeroed third ends the list. The star entry expands to M's
    // three columns, which with the constant makes the four outputs checked below.
    SelListEl sel[3] = {};
    sql_list_name(sel[0], "CONST_NAME", "C20");
    sql_list_name(sel[1], "M", "*");
    SqlCursor *c = nullptr;
    ASSERT_EQ(open_cursor("SELECT 'label', M.* FROM M", sel, nullptr, 1, &c), RC_OK);
    ASSERT_EQ(c->out->sqld, 4);
    EXPECT_STREQ(c->out->sqlvar[0].sqlname, "COL1");
    EXPECT_EQ(c->out->sqlvar[0].sqllen, 20);
    EXPECT_STREQ(c->out->sqlvar[1].sqlname, "CODE");
    // The fetch writes one flat record, so this struct must repeat its layout: label at 0, code at
    // 21, qty at 34, rate at 40 after alignment to 8, 48 bytes in total.
    struct {
        char label[21];
        char code[13];
        int16_t qty;
        double rate;
    } row{};
    EXPECT_EQ(c->record_length, static_cast<short>(sizeof row));
    ASSERT_EQ(exec_fetch(&row, sizeof row, c), RC_OK);
    EXPECT_STREQ(row.label, "label               ");
    EXPECT_EQ(row.qty, 3);
    EXPECT_DOUBLE_EQ(row.rate, 1.5);
    close_cursor(&c);
}

TEST_F(FsqlMdsc, RowsSplitIntoPartsAndGroupsAlign)
{
    ASSERT_EQ(FSQL_exec_immediately("INSERT INTO M VALUES ('K1', 3, 1.5)", nullptr), RC_OK);
    SelListEl sel[3] = {};
    sql_list_name(sel[0], "CONST_NAME", "C3");
    sql_list_name(sel[1], "M", "*");
    // Aligned groups: the table part starts at the table's widest alignment (8).
    FSQL_SetGroupAlignSign(1);
    SqlCursor *c = nullptr;
    ASSERT_EQ(open_cursor("SELECT 'ab', M.* FROM M", sel, nullptr, 1, &c), RC_OK);
    // The switch matters while the cursor is opened. It is shared state, so it is put back at
    // once, and the layout already built keeps its padding.
    FSQL_SetGroupAlignSign(0);
    // The label takes 3 characters and a zero, 4 bytes, and is padded to 8. Were the group to
    // start at 4, rate would fall at 24, 20 bytes into the group, while table_part has it at 16.
    EXPECT_EQ(c->out->sqlvar[1].sqldata - c->row_buffer, 8);
    struct {
        char code[13];
        int16_t qty;
        double rate;
    } table_part{};
    char label[4] = "";
    // The parts are not passed in select order: the table's columns go to table_part and the
    // constant, though selected first, goes to the last argument.
    ASSERT_EQ(exec_fetch_to_parts(c, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &table_part, label), RC_OK);
    EXPECT_STREQ(label, "ab ");
    EXPECT_STREQ(table_part.code, "K1          ");
    EXPECT_EQ(table_part.qty, 3);
    EXPECT_DOUBLE_EQ(table_part.rate, 1.5);
    close_cursor(&c);
}

TEST_F(FsqlMdsc, ArraySelectGrowsAndShrinks)
{
    // The codes run from K100 to K111 with QTY 0 to 11. Their equal width makes text order the
    // same as insertion order, so row i holds QTY i.
    for (int i = 0; i < 12; ++i) {
        std::string text = "INSERT INTO M VALUES ('K" + std::to_string(100 + i) + "', " + std::to_string(i) + ", 0.5)";
        ASSERT_EQ(FSQL_exec_immediately(text.c_str(), nullptr), RC_OK);
    }
    // An Array's room is its first block plus any extra blocks added while it grew, so both have
    // to be summed.
    auto capacity = [](const Array *a) {
        int32_t n = a->capacity;
        for (short i = 0; i < a->extra_count; ++i)
            n += a->extra_blocks[i].rows;
        return n;
    };
    struct Case {
        int32_t max;
        short shrink;
        int32_t rows;
        int32_t capacity;
    };
    // Twelve rows read in steps of five need room for 15. Shrinking cuts that to 12, and without
    // it the 15 stay. A maximum of 10 stops the read there, still with RC_OK although two more
    // rows match.
    const Case cases[] = {{0, 1, 12, 12}, {0, 0, 12, 15}, {10, 1, 10, 10}};
    for (const Case &c : cases) {
        Array *a = nullptr;
        ASSERT_EQ(ArraySelect("SELECT CODE, QTY FROM M ORDER BY CODE", nullptr, OPEN_READONLY, &a, c.max, 5, c.shrink,
                              nullptr, 5),
                  RC_OK);
        EXPECT_EQ(a->row_count, c.rows) << c.max << c.shrink;
        EXPECT_EQ(capacity(a), c.capacity) << c.max << c.shrink;
        EXPECT_STREQ(static_cast<char *>(ArrayGetValue(a, c.rows - 1, 0)),
                     ("K" + std::to_string(100 + c.rows - 1) + "        ").c_str());
        EXPECT_EQ(*static_cast<int16_t *>(ArrayGetValue(a, 3, 1)), 3);
        // Selecting again into the same Array replaces its rows.
        int16_t qty = 4;
        QueryDescrEl v[2] = {};
        sql_list_name(v[0], "M", "QTY");
        v[0].value = &qty;
        EXPECT_EQ(ArraySelect("SELECT CODE, QTY FROM M WHERE QTY > &1", v, OPEN_READONLY, &a, 0, 5, 0, nullptr, 5), RC_OK);
        // QTY above 4 leaves the values 5 to 11, seven rows. The maximum is 0 in this call, so the
        // limit of an earlier case does not carry over.
        EXPECT_EQ(a->row_count, 7);
        ArrayFree(a, 1);
    }
    Array *empty = nullptr;
    // A select without rows still hands back an Array with its column descriptors, so the caller
    // has to free it despite RC_NOT_FOUND.
    EXPECT_EQ(ArraySelect("SELECT CODE FROM M WHERE QTY < 0", nullptr, OPEN_READONLY, &empty, 0, 5, 1, nullptr, 5), RC_NOT_FOUND);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->row_count, 0);
    EXPECT_STREQ(ArrayGetMDsc(empty)[0].name, "CODE");
    ArrayFree(empty, 1);
}

// The rows an ArraySelect holds are the rows the plain fetch gives, value for
// value, for every kind of column: texts of every width (full, multi-byte cut
// at the width, blank, empty, null), varying texts, numbers, dates and times,
// nulls. Both into a new Array and into one that holds rows already.
TEST_F(FsqlMdsc, ArraySelectRowsEqualThePlainFetch)
{
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE TY (K SMALLINT NOT NULL, C1 CHAR(1), C5 CHAR(5), C38 CHAR(38), "
                                    "V VARCHAR(20), N INT, D DECIMAL(8,0), Q DECIMAL(5,0), R FLOAT, "
                                    "AT DATETIME YEAR TO SECOND)",
                                    nullptr),
              RC_OK);
    const std::string full(38, 'x');
    const std::vector<std::string> values = {
        "1, 'a', 'abcde', '" + full + "', 'varying text', 2147483647, 20000101, 12345, 1.5, '2024-02-29 23:59:58'",
        "2, ' ', '  ', ' ab', '', -2147483647, 0, -32767, -0.25, NULL",
        "3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "4, 'z', '\xc3\xa4\xc3\xb6\xc3\xbc', 'trailing  ', '  lead', 0, 99991231, 0, 0, '2000-01-01 00:00:00'",
        "5, '', '', '', ' ', 7, 99999999, 1, 1e300, '1999-12-31 12:00:00'"};
    for (const std::string &v : values)
        ASSERT_EQ(FSQL_exec_immediately(("INSERT INTO TY VALUES (" + v + ")").c_str(), nullptr), RC_OK) << v;
    const char *text = "SELECT * FROM TY ORDER BY K";

    // The plain fetch: each row into a descriptor of the select's layout.
    MDscEl *layout = nullptr;
    ASSERT_EQ(MDscCreateSelect(&layout, 0, 0, nullptr, text), RC_OK);
    MDscEl *row = nullptr;
    ASSERT_EQ(MDscCreateMDsc(&row, 0, 1, nullptr, layout), RC_OK);
    SelListEl *sel = nullptr;
    ASSERT_EQ(create_dyn_sel_list(layout, &sel), RC_OK);
    SqlCursor *c = nullptr;
    ASSERT_EQ(open_cursor_base(text, sel, nullptr, 17, &c, OPEN_READONLY, 1), RC_OK);
    const short n = MDscCount(layout);
    // Each value as the bytes a reader of its type sees.
    const auto seen = [](const MDscEl &e, const void *value) {
        const char *v = static_cast<const char *>(value);
        if (e.type == KDT_VARCHAR_TYPE) {
            int16_t len = 0;
            std::memcpy(&len, v, 2);
            return std::to_string(len) + ":" + std::string(v + 2, static_cast<size_t>(len));
        }
        if (type_is_text(e.type))
            return std::string(v);
        return std::string(v, static_cast<size_t>(e.length));
    };
    std::vector<std::vector<std::string>> plain;
    // Only the first column's address is passed, so the values of row must lie in one record. The
    // next fetch overwrites it, which is why each row is copied into plain. An early end through
    // an error shows up in the row count below.
    while (exec_fetch(row[0].value, 0, c) == RC_OK) {
        std::vector<std::string> r;
        for (short i = 0; i < n; ++i)
            r.push_back(seen(row[i], row[i].value));
        plain.push_back(r);
    }
    close_cursor(&c);
    std::free(sel);
    MDscFree(row, 1);
    ASSERT_EQ(plain.size(), values.size());
    // The widths are the columns': the full text, the multi-byte one cut at
    // a character's start and blank-padded.
    EXPECT_EQ(plain[0][3], full);
    // Three two-byte letters are 6 bytes for a width of 5: two letters fit in 4 bytes and one
    // blank fills the fifth.
    EXPECT_EQ(plain[3][2], "\xc3\xa4\xc3\xb6 ");

    // A failed ASSERT leaves only this lambda, but it does so before a wrong row or column count
    // could index past plain.
    const auto check = [&](Array *a, const char *what) {
        ASSERT_EQ(a->row_count, static_cast<int32_t>(plain.size())) << what;
        const MDscEl *d = ArrayGetMDsc(a);
        ASSERT_EQ(MDscCount(d), n) << what;
        for (int32_t r = 0; r < a->row_count; ++r)
            for (short i = 0; i < n; ++i)
                EXPECT_EQ(seen(d[i], ArrayGetValue(a, r, i)), plain[static_cast<size_t>(r)][static_cast<size_t>(i)])
                    << what << " row " << r << " column " << d[i].name;
    };
    Array *a = nullptr;
    ASSERT_EQ(ArraySelect(text, nullptr, OPEN_READONLY, &a, 0, 4, 1, nullptr, 0), RC_OK);
    check(a, "new Array");
    // Again into the same Array, whose rows are replaced.
    ASSERT_EQ(ArraySelect(text, nullptr, OPEN_READONLY, &a, 0, 4, 1, nullptr, 0), RC_OK);
    check(a, "Array selected again");
    ArrayFree(a, 1);
    MDscFree(layout, 1);
}

} // namespace
