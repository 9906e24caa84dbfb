// platform/esql/tests/esql_fetch_dbtest.cpp — a fetched row's columns hold,
// byte for byte, what esql_output_value writes for the value fetched (runs
// once per engine): an engine that writes its common values straight into
// the area leaves the same bytes and indicators as the general writer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/esql/esql.h"
#include "platform/esql/esql_engine.h"
#include "testsupport/scratch_db.h"

namespace {

using EsqlFetch = ScratchDbWorkTest;

// One column: the select's expression, the output column it is fetched
// into, and the value the general writer is given for it.
struct FetchCase {
    const char *expression;
    int16_t type;
    int32_t length;
    EsqlValue value;
};

EsqlValue text_value(const char *text)
{
    EsqlValue v;
    v.kind = EsqlValue::Text;
    v.text = text;
    v.size = std::strlen(text);
    return v;
}

EsqlValue integer_value(int64_t n)
{
    EsqlValue v;
    v.kind = EsqlValue::Integer;
    v.integer = n;
    return v;
}

// Every place starts as bytes no writer leaves (and an indicator of 7), so
// a byte written or left unwritten shows.
constexpr char kStale = '\x7f';
constexpr int16_t kStaleIndicator = 7;

struct Column {
    std::vector<char> data;
    int16_t indicator = kStaleIndicator;
    EsqlVar var;
};

std::vector<Column> stale_columns(const std::vector<FetchCase> &cases)
{
    std::vector<Column> columns(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        Column &c = columns[i];
        c.data.assign(static_cast<size_t>(cases[i].length) + 8, kStale);
        c.var.sqltype = cases[i].type;
        c.var.sqllen = cases[i].length;
        c.var.sqldata = c.data.data();
        c.var.sqlind = &c.indicator;
    }
    return columns;
}

TEST_F(EsqlFetch, FetchedColumnsHoldWhatTheGeneralWriterWrites)
{
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE tf (k CHAR(8), t CHAR(12), e CHAR(4), d DECIMAL(10,0), "
                                     "w DECIMAL(10,0), n CHAR(4), nd DECIMAL(10,0))"),
              0)
        << esql_ca()->sqlerrm;
    // "abcdefg" and a two-byte character: nine bytes, one more than a
    // CHAR(8)'s eight, so the cut steps back over the whole character.
    ASSERT_EQ(esql_execute_immediate("INSERT INTO tf VALUES ('abcdefgh', 'abcdefg\xc3\xa9', '', 42, -7, NULL, NULL)"),
              0)
        << esql_ca()->sqlerrm;
    const std::vector<FetchCase> cases = {
        {"k", ESQL_CHAR, 9, text_value("abcdefgh")},         // fills its column
        {"k", ESQL_CHAR, 12, text_value("abcdefgh")},        // padded
        {"k", ESQL_CHAR, 8, text_value("abcdefgh")},         // one byte too long: cut
        {"k", ESQL_CHAR, 1, text_value("abcdefgh")},         // no room at all
        {"t", ESQL_CHAR, 9, text_value("abcdefg\xc3\xa9")},  // cut before a character
        {"t", ESQL_CHAR, 10, text_value("abcdefg\xc3\xa9")}, // the character fits
        {"e", ESQL_CHAR, 5, text_value("")},                 // empty
        {"k", ESQL_DATETIME, 12, text_value("abcdefgh")},    // not fixed text: unpadded
        {"d", ESQL_DECIMAL, 2560, integer_value(42)},        // whole number
        {"w", ESQL_DECIMAL, 2560, integer_value(-7)},        // negative
        {"d", ESQL_CHAR, 6, integer_value(42)},              // number as text
        {"d", ESQL_INT, 4, integer_value(42)},               // plain integer
        {"n", ESQL_CHAR, 5, EsqlValue{}},                    // NULL text
        {"nd", ESQL_DECIMAL, 2560, EsqlValue{}},             // NULL number
    };
    // Every case reads a column of the table, which both engines type by
    // its declaration.
    std::string select = "SELECT ";
    for (size_t i = 0; i < cases.size(); ++i)
        select += std::string(i ? ", " : "") + cases[i].expression;
    select += " FROM tf";

    std::vector<Column> fetched = stale_columns(cases);
    std::vector<EsqlVar> vars;
    for (Column &c : fetched)
        vars.push_back(c.var);
    EsqlSqlda out;
    out.sqld = static_cast<int16_t>(vars.size());
    out.sqlvar = vars.data();
    // Twice through one cursor, and once as a statement's single row: every
    // way a row is read.
    EsqlId *st = esql_lookup("tf_st", ESQL_FOR_STATEMENT);
    EsqlId *cu = esql_lookup("tf_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_prepare(st, select.c_str()), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_declare(cu, st), 0);
    for (int run = 0; run < 3; ++run) {
        fetched = stale_columns(cases);
        for (size_t i = 0; i < fetched.size(); ++i)
            vars[i] = fetched[i].var;
        if (run < 2) {
            ASSERT_EQ(esql_open(cu, nullptr), 0) << esql_ca()->sqlerrm;
            ASSERT_EQ(esql_fetch(cu, &out), 0) << esql_ca()->sqlerrm;
            EXPECT_EQ(esql_fetch(cu, &out), 100);
            esql_close(cu);
        } else {
            EsqlId *one = esql_lookup("tf_one", ESQL_FOR_STATEMENT);
            ASSERT_EQ(esql_prepare(one, select.c_str()), 0) << esql_ca()->sqlerrm;
            ASSERT_EQ(esql_execute(one, nullptr, &out), 0) << esql_ca()->sqlerrm;
            esql_free(one);
        }
        std::vector<Column> expected = stale_columns(cases);
        for (size_t i = 0; i < cases.size(); ++i) {
            ASSERT_EQ(esql_output_value(&expected[i].var, cases[i].value), 0) << i;
            EXPECT_EQ(std::string(fetched[i].data.begin(), fetched[i].data.end()),
                      std::string(expected[i].data.begin(), expected[i].data.end()))
                << "run " << run << ", case " << i << " (" << cases[i].expression << ")";
            EXPECT_EQ(fetched[i].indicator, expected[i].indicator) << "run " << run << ", case " << i;
        }
    }
    esql_free(cu);
    esql_free(st);
}

} // namespace
