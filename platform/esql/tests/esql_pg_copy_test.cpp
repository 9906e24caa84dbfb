// platform/esql/tests/esql_pg_copy_test.cpp — which inserts have a COPY
// form, and values in COPY's text format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/esql/esql_pg_copy.h"

namespace {

// A COPY row carries bare values by position, so a form is expected just where the parameters and
// the named columns pair off one to one; keyword case and spacing don't matter, and the column
// list comes out respaced.
TEST(EsqlPgCopy, OnlyInsertsOfPlainValuesHaveACopyForm)
{
    struct Case {
        const char *text;
        // Passed beside the text and able to disagree with it: one column with $1 but a count of 2
        // has no form, since the second value would have no column.
        int params;
        const char *sql; // nullptr: no COPY form
        // Zero-based parameter for each column in turn: ($3, $1, $2) gives {2, 0, 1}, so column a
        // takes the third value.
        std::vector<int> order;
    } cases[] = {
        {"INSERT INTO ITEM (ZZ_ID, ITEM_KEY) VALUES ($1, $2)", 2, "COPY ITEM (ZZ_ID, ITEM_KEY) FROM STDIN", {0, 1}},
        {"insert  into s.t(a,b,c)values($3 ,$1, $2)  ", 3, "COPY s.t (a, b, c) FROM STDIN", {2, 0, 1}},
        {"INSERT INTO t (a) VALUES ($1)", 1, "COPY t (a) FROM STDIN", {0}},
        // A value that is not a plain parameter.
        {"INSERT INTO t (a, b) VALUES ($1, 'x')", 1, nullptr, {}},
        {"INSERT INTO t (a, b) VALUES ($1, $2::date)", 2, nullptr, {}},
        {"INSERT INTO t (a, b) VALUES ($1, UPPER($2))", 2, nullptr, {}},
        {"INSERT INTO t (a, b) VALUES ($1, vpdm_serial_value('s', $2))", 2, nullptr, {}},
        // Columns and parameters that do not pair off.
        {"INSERT INTO t VALUES ($1, $2)", 2, nullptr, {}},
        {"INSERT INTO t (a, b) VALUES ($1, $1)", 2, nullptr, {}},
        {"INSERT INTO t (a, b) VALUES ($1, $3)", 2, nullptr, {}},
        {"INSERT INTO t (a, b, c) VALUES ($1, $2)", 2, nullptr, {}},
        {"INSERT INTO t (a) VALUES ($1)", 2, nullptr, {}},
        // Names that are not plain, more than one row, anything after the row.
        {"INSERT INTO \"t\" (a) VALUES ($1)", 1, nullptr, {}},
        {"INSERT INTO t (\"a b\") VALUES ($1)", 1, nullptr, {}},
        {"INSERT INTO t (a) VALUES ($1), ($2)", 2, nullptr, {}},
        {"INSERT INTO t (a) VALUES ($1) RETURNING a", 1, nullptr, {}},
        {"INSERT INTO t (a) VALUES ($1) ON CONFLICT DO NOTHING", 1, nullptr, {}},
        {"INSERT INTO t (a) SELECT $1", 1, nullptr, {}},
        {"INSERT INTO t (a) VALUES ($1a)", 1, nullptr, {}},
        {"INSERTINTO t (a) VALUES ($1)", 1, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        PgCopyForm form;
        const bool has = pg_copy_form(c.text, c.params, &form);
        // A mismatch ends the whole test here, so the form is compared only after a success that
        // was expected.
        ASSERT_EQ(has, c.sql != nullptr);
        if (has) {
            EXPECT_EQ(form.sql, c.sql);
            EXPECT_EQ(form.params, c.order);
        }
    }
}

TEST(EsqlPgCopy, TextValuesEscapeWhatCopyReadsAsSeparatorsOrEscapes)
{
    std::string line;
    // Besides a real tab, newline and carriage return, this holds a backslash before N and before
    // a dot; undoubled, COPY would read those as null and end of data.
    const std::string odd = "a\tb\nc\rd\\e\\N\\.";
    pg_copy_append_text(odd.data(), odd.size(), &line);
    line += '\t';
    pg_copy_append_null(&line);
    line += '\t';
    // An empty string adds nothing between its tabs, which keeps it distinct from null's \N.
    pg_copy_append_text("", 0, &line);
    line += '\t';
    const std::string plain = "plain text, 'quoted' \"too\"";
    pg_copy_append_text(plain.data(), plain.size(), &line);
    EXPECT_EQ(line, "a\\tb\\nc\\rd\\\\e\\\\N\\\\.\t\\N\t\tplain text, 'quoted' \"too\"");
}

} // namespace
