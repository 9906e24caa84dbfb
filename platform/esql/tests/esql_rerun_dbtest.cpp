// platform/esql/tests/esql_rerun_dbtest.cpp — a statement prepared once and
// run again and again with values that change, stay the same, turn NULL or
// change their type: each run stores and finds what a statement prepared
// for that one run does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/esql/esql.h"
#include "platform/esql/tests/esql_test_util.h"
#include "testsupport/other_session.h"
#include "testsupport/scratch_db.h"

namespace {

class EsqlRerun : public ScratchDbWorkTest {
protected:
    void SetUp() override
    {
        ScratchDbWorkTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *table : {"kept", "once"})
            ASSERT_EQ(esql_execute_immediate(
                          ("CREATE TABLE " + std::string(table) + " (run INT, t CHAR(10), n CHAR(24))").c_str()),
                      0)
                << esql_ca()->sqlerrm;
    }

    // The rows of a table as "run|t|n", NULL as "~".
    std::vector<std::string> rows(const std::string &table)
    {
        std::vector<std::string> values;
        EsqlId *st = esql_lookup("r_st", ESQL_FOR_STATEMENT);
        EsqlId *cu = esql_lookup("r_cu", ESQL_FOR_CURSOR);
        const std::string text = "SELECT run, t, n FROM " + table + " ORDER BY run";
        EXPECT_EQ(esql_prepare(st, text.c_str()), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(esql_declare(cu, st), 0);
        EXPECT_EQ(esql_open(cu, nullptr), 0) << esql_ca()->sqlerrm;
        TestArea out;
        out.out(ESQL_INT, 4).out(ESQL_CHAR, 11).out(ESQL_CHAR, 25);
        int32_t rc;
        while ((rc = esql_fetch(cu, out.area())) == 0) {
            auto text_of = [&](size_t i) {
                std::string v = out.text_at(i);
                return out.null_at(i) ? std::string("~") : v.erase(v.find_last_not_of(' ') + 1);
            };
            values.push_back(std::to_string(out.int_at(0)) + "|" + text_of(1) + "|" + text_of(2));
        }
        EXPECT_EQ(rc, 100) << esql_ca()->sqlerrm;
        esql_free(cu);
        esql_free(st);
        return values;
    }
};

// One run's values: the text column and the number column in some type.
using Fill = std::function<void(TestArea &)>;

Fill text(const std::string &value, int length = 0)
{
    return [=](TestArea &a) { a.text(value, length); };
}
Fill integer(int32_t value)
{
    return [=](TestArea &a) { a.integer(value); };
}
Fill real(double value)
{
    return [=](TestArea &a) { a.real(value); };
}
Fill null(int16_t type = ESQL_CHAR)
{
    return [=](TestArea &a) { a.null(type); };
}

TEST_F(EsqlRerun, EachRunStoresItsOwnValues)
{
    const struct Run {
        Fill t, n;
    } runs[] = {
        {text("ab"), integer(7)},
        {text("ab"), integer(7)},     // all the same
        {text("ab  ", 9), real(7.0)}, // the same text padded; the same number as a float
        {text("abc"), real(7.0)},
        {text(""), null(ESQL_INT)}, // an empty text; NULL of another type
        {text(""), null(ESQL_FLOAT)},
        {null(), text("7")}, // the number as text
        {null(), integer(7)},
        {text("a\xc3\xa9"), real(-0.0)},
        {text("a\xc3\xa9"), real(0.0)}, // equal as numbers, not as bits
        {text("a\xc3\xa9"), integer(0)},
        {text("ab"), [](TestArea &a) { a.small(7); }},
        {text("ab"), [](TestArea &a) { a.decimal(7); }},
        {null(), null()},
        {text("ab"), integer(7)},
    };
    EsqlId *st = esql_lookup("kept_ins", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(st, "INSERT INTO kept VALUES (?, ?, ?)"), 0) << esql_ca()->sqlerrm;
    int32_t number = 0;
    for (const Run &run : runs) {
        ++number;
        SCOPED_TRACE(number);
        TestArea in;
        in.integer(number);
        run.t(in);
        run.n(in);
        ASSERT_EQ(esql_execute(st, in.area(), nullptr), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(esql_ca()->sqlerrd[2], 1);
        ASSERT_EQ(esql_execute_text("INSERT INTO once VALUES (?, ?, ?)", in.area(), nullptr), 0) << esql_ca()->sqlerrm;
    }

    // The same area changed in place between runs, and a run whose value
    // fails to be read half way through, which binds nothing that stays.
    TestArea in;
    in.integer(0).text("xy", 4).integer(1);
    for (const char *value : {"xy", "xz", "xz"}) {
        ++number;
        std::memcpy(in.area()->sqlvar[0].sqldata, &number, sizeof number);
        std::memcpy(in.area()->sqlvar[1].sqldata, value, 2);
        ASSERT_EQ(esql_execute(st, in.area(), nullptr), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_execute_text("INSERT INTO once VALUES (?, ?, ?)", in.area(), nullptr), 0);
    }
    in.area()->sqlvar[2].sqltype = 99;
    EXPECT_EQ(esql_execute(st, in.area(), nullptr), -1211);
    in.area()->sqlvar[2].sqltype = ESQL_INT;
    ++number;
    std::memcpy(in.area()->sqlvar[0].sqldata, &number, sizeof number);
    ASSERT_EQ(esql_execute(st, in.area(), nullptr), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_execute_text("INSERT INTO once VALUES (?, ?, ?)", in.area(), nullptr), 0);
    // Columns that stayed the same over runs change in place.
    for (int32_t n : {1, 2}) {
        ++number;
        std::memcpy(in.area()->sqlvar[0].sqldata, &number, sizeof number);
        std::memcpy(in.area()->sqlvar[1].sqldata, n == 1 ? "xz" : "xw", 2);
        std::memcpy(in.area()->sqlvar[2].sqldata, &n, sizeof n);
        ASSERT_EQ(esql_execute(st, in.area(), nullptr), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_execute_text("INSERT INTO once VALUES (?, ?, ?)", in.area(), nullptr), 0);
    }
    esql_free(st);

    const std::vector<std::string> kept = rows("kept");
    EXPECT_EQ(kept, rows("once"));
    ASSERT_EQ(kept.size(), 21u);
    EXPECT_EQ(kept[4], "5||~");
    EXPECT_EQ(kept[13], "14|~|~");
    EXPECT_EQ(kept[17], "18|xz|1");
    EXPECT_EQ(kept[18], "19|xz|1");
    EXPECT_EQ(kept[20], "21|xw|2");
}

// An area that says which of its columns changed since its last filling
// has those bound again after a run of that filling; after a filling that
// did not run, or a run that failed, every column is bound again.
TEST_F(EsqlRerun, AnAreaSaysWhichColumnsChanged)
{
    EsqlId *st = esql_lookup("marked_ins", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(st, "INSERT INTO kept VALUES (?, ?, ?)"), 0) << esql_ca()->sqlerrm;
    TestArea in;
    in.integer(0).text("aa", 4).integer(1);
    EsqlSqlda *area = in.area();
    std::vector<unsigned char> changed(3, 1);
    area->changed = changed.data();
    uint64_t fill = 0;
    // The next filling: the run, the text and the number (null: as it is),
    // with its marks.
    auto refill = [&](int32_t run, const char *t, const int32_t *n, std::vector<unsigned char> marks) {
        std::memcpy(area->sqlvar[0].sqldata, &run, sizeof run);
        if (t != nullptr)
            std::memcpy(area->sqlvar[1].sqldata, t, 2);
        if (n != nullptr)
            std::memcpy(area->sqlvar[2].sqldata, n, sizeof *n);
        changed = std::move(marks);
        area->changed = changed.data();
        area->previous_fill = fill;
        area->fill = ++fill;
    };
    const int32_t two = 2, three = 3;
    refill(1, nullptr, nullptr, {1, 1, 1});
    ASSERT_EQ(esql_execute(st, area, nullptr), 0) << esql_ca()->sqlerrm;
    refill(2, "bb", nullptr, {1, 1, 0});
    ASSERT_EQ(esql_execute(st, area, nullptr), 0) << esql_ca()->sqlerrm;
    refill(3, nullptr, nullptr, {1, 0, 0});
    ASSERT_EQ(esql_execute(st, area, nullptr), 0) << esql_ca()->sqlerrm;
    refill(4, "cc", &two, {1, 1, 1}); // not run
    refill(5, nullptr, nullptr, {1, 0, 0});
    ASSERT_EQ(esql_execute(st, area, nullptr), 0) << esql_ca()->sqlerrm;
    refill(6, "dd", &three, {1, 1, 1});
    area->sqlvar[2].sqltype = 99;
    EXPECT_EQ(esql_execute(st, area, nullptr), -1211);
    area->sqlvar[2].sqltype = ESQL_INT;
    refill(7, nullptr, nullptr, {1, 0, 0});
    ASSERT_EQ(esql_execute(st, area, nullptr), 0) << esql_ca()->sqlerrm;
    refill(8, "ee", nullptr, {1, 1, 0});
    ASSERT_EQ(esql_execute(st, area, nullptr), 0) << esql_ca()->sqlerrm;
    esql_free(st);
    EXPECT_EQ(rows("kept"), (std::vector<std::string>{"1|aa|1", "2|bb|1", "3|bb|1", "5|cc|2", "7|dd|3", "8|ee|3"}));
}

// An area of many columns marked changed here and there (at either end of
// a run of eight, in the middle, none, all, one turned NULL and back) has
// each run store what the same area stores through a statement prepared for
// that one run, also after a failed run and a filling that did not run.
TEST_F(EsqlRerun, AWideAreaWithMarksStoresAsAFreshStatement)
{
    constexpr int kColumns = 20;
    std::string create = "CREATE TABLE wide_kept (", create_once = "CREATE TABLE wide_once (", marks_text, columns;
    for (int i = 0; i < kColumns; ++i) {
        const std::string sep = i == 0 ? "" : ", ";
        columns += sep + "c" + std::to_string(i);
        marks_text += sep + "?";
        create += sep + "c" + std::to_string(i) + " INT";
        create_once += sep + "c" + std::to_string(i) + " INT";
    }
    ASSERT_EQ(esql_execute_immediate((create + ")").c_str()), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_execute_immediate((create_once + ")").c_str()), 0) << esql_ca()->sqlerrm;
    EsqlId *st = esql_lookup("wide_ins", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(st, ("INSERT INTO wide_kept VALUES (" + marks_text + ")").c_str()), 0)
        << esql_ca()->sqlerrm;
    const std::string once = "INSERT INTO wide_once VALUES (" + marks_text + ")";
    TestArea in;
    std::vector<int16_t> nulls(kColumns, 0);
    for (int i = 0; i < kColumns; ++i)
        in.integer(100 + i);
    EsqlSqlda *area = in.area();
    for (int i = 0; i < kColumns; ++i)
        area->sqlvar[i].sqlind = &nulls[static_cast<size_t>(i)];
    std::vector<unsigned char> marks(kColumns, 1);
    uint64_t fill = 0;
    // The next filling: column 0 the run, each listed column a new value
    // (-1: NULL), everything listed marked.
    auto refill = [&](int32_t run, std::vector<std::pair<int, int32_t>> set) {
        std::fill(marks.begin(), marks.end(), 0);
        set.emplace_back(0, run);
        for (const auto &[column, value] : set) {
            nulls[static_cast<size_t>(column)] = value < 0 ? -1 : 0;
            if (value >= 0)
                std::memcpy(area->sqlvar[column].sqldata, &value, sizeof value);
            marks[static_cast<size_t>(column)] = 1;
        }
        area->changed = marks.data();
        area->previous_fill = fill;
        area->fill = ++fill;
    };
    auto run = [&](int32_t rc) {
        EXPECT_EQ(esql_execute(st, area, nullptr), rc) << esql_ca()->sqlerrm;
        if (rc == 0) {
            EXPECT_EQ(esql_execute_text(once.c_str(), area, nullptr), 0) << esql_ca()->sqlerrm;
        }
    };
    refill(1, {});
    area->previous_fill = 0;
    run(0);
    refill(2, {{7, 1}, {8, 2}});
    run(0);
    refill(3, {});
    run(0);
    refill(4, {{15, 3}, {16, 4}, {19, 5}});
    run(0);
    refill(5, {{9, -1}, {12, 6}});
    run(0);
    refill(6, {{9, 7}});
    run(0);
    refill(7, {{3, 8}}); // not run
    refill(8, {{4, 9}});
    run(0);
    refill(9, {{17, 10}});
    area->sqlvar[17].sqltype = 99;
    run(-1211);
    area->sqlvar[17].sqltype = ESQL_INT;
    refill(10, {{1, 11}});
    run(0);
    std::vector<std::pair<int, int32_t>> all;
    for (int i = 1; i < kColumns; ++i)
        all.emplace_back(i, 200 + i);
    refill(11, all);
    run(0);
    refill(12, {});
    run(0);
    esql_free(st);
    area->changed = nullptr;

    auto rows_of = [&](const std::string &table) {
        std::vector<std::string> found;
        EsqlId *sel = esql_lookup("wide_st", ESQL_FOR_STATEMENT);
        EsqlId *cu = esql_lookup("wide_cu", ESQL_FOR_CURSOR);
        EXPECT_EQ(esql_prepare(sel, ("SELECT " + columns + " FROM " + table + " ORDER BY c0").c_str()), 0)
            << esql_ca()->sqlerrm;
        EXPECT_EQ(esql_declare(cu, sel), 0);
        EXPECT_EQ(esql_open(cu, nullptr), 0) << esql_ca()->sqlerrm;
        TestArea out;
        for (int i = 0; i < kColumns; ++i)
            out.out(ESQL_INT, 4);
        while (esql_fetch(cu, out.area()) == 0) {
            std::string row;
            for (size_t i = 0; i < static_cast<size_t>(kColumns); ++i)
                row += (out.null_at(i) ? std::string("~") : std::to_string(out.int_at(i))) + "|";
            found.push_back(row);
        }
        esql_free(cu);
        esql_free(sel);
        return found;
    };
    const std::vector<std::string> kept = rows_of("wide_kept");
    EXPECT_EQ(kept, rows_of("wide_once"));
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept[3], "4|101|102|103|104|105|106|1|2|109|110|111|112|113|114|3|4|117|118|5|");
    EXPECT_EQ(kept[4], "5|101|102|103|104|105|106|1|2|~|110|111|6|113|114|3|4|117|118|5|");
    EXPECT_EQ(kept[6], "8|101|102|8|9|105|106|1|2|7|110|111|6|113|114|3|4|117|118|5|");
    EXPECT_EQ(kept[7], "10|11|102|8|9|105|106|1|2|7|110|111|6|113|114|3|4|10|118|5|");
}

// A cursor opened again and again with changing values finds what a cursor
// prepared for that one opening finds.
TEST_F(EsqlRerun, EachOpeningFindsByItsOwnValues)
{
    ASSERT_EQ(esql_execute_immediate("INSERT INTO kept VALUES (1, 'a', '7')"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO kept VALUES (2, 'b', '7.0')"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO kept VALUES (3, 'a', NULL)"), 0);
    const char *query = "SELECT run FROM kept WHERE t = ? OR n = ? ORDER BY run";
    auto found = [](EsqlId *cursor, TestArea &in) {
        std::string runs;
        EXPECT_EQ(esql_open(cursor, in.area()), 0) << esql_ca()->sqlerrm;
        TestArea out;
        out.out(ESQL_INT, 4);
        while (esql_fetch(cursor, out.area()) == 0)
            runs += std::to_string(out.int_at(0)) + " ";
        esql_close(cursor);
        return runs;
    };
    EsqlId *st = esql_lookup("kept_sel", ESQL_FOR_STATEMENT);
    EsqlId *cu = esql_lookup("kept_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_prepare(st, query), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_declare(cu, st), 0);
    const Fill openings[][2] = {
        {text("a"), integer(7)}, {text("a"), integer(7)}, {text("b"), real(7.0)}, {null(), real(7.0)},
        {null(), text("7")},     {text("a"), null()},     {text("a"), null()},    {text("z"), integer(7)},
    };
    std::vector<std::string> all;
    for (const auto &values : openings) {
        TestArea in;
        values[0](in);
        values[1](in);
        const std::string kept = found(cu, in);
        EsqlId *once_st = esql_lookup("once_sel", ESQL_FOR_STATEMENT);
        EsqlId *once_cu = esql_lookup("once_cu", ESQL_FOR_CURSOR);
        ASSERT_EQ(esql_prepare(once_st, query), 0);
        ASSERT_EQ(esql_declare(once_cu, once_st), 0);
        EXPECT_EQ(kept, found(once_cu, in)) << all.size();
        esql_free(once_cu);
        esql_free(once_st);
        all.push_back(kept);
    }
    EXPECT_EQ(all[0], "1 3 ");
    EXPECT_EQ(all[5], "1 3 ");
    EXPECT_EQ(all[7], "1 ");

    // On SQLite a run of the statement while its cursor is open leaves the
    // cursor to go on from its start with nothing bound, as it always has,
    // not with the values of that run.
    if (std::string(esql_engine_name()) == "sqlite") {
        TestArea a, b, out, one;
        a.text("a").integer(7);
        b.text("b").null();
        out.out(ESQL_INT, 4);
        one.out(ESQL_INT, 4);
        ASSERT_EQ(esql_open(cu, a.area()), 0);
        ASSERT_EQ(esql_fetch(cu, out.area()), 0);
        ASSERT_EQ(esql_execute(st, b.area(), one.area()), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(one.int_at(0), 2);
        EXPECT_EQ(esql_fetch(cu, out.area()), 100);
        esql_close(cu);

        // Opened again without a close, after part of its rows and after
        // all of them, the cursor finds by the new values.
        auto rest = [&] {
            std::string runs;
            while (esql_fetch(cu, out.area()) == 0)
                runs += std::to_string(out.int_at(0)) + " ";
            return runs;
        };
        TestArea c;
        c.text("z").integer(7);
        ASSERT_EQ(esql_open(cu, a.area()), 0);
        ASSERT_EQ(esql_fetch(cu, out.area()), 0);
        ASSERT_EQ(esql_open(cu, c.area()), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(rest(), "1 ");
        ASSERT_EQ(esql_open(cu, a.area()), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(rest(), "1 3 ");
        // A run after the cursor's rows came to their end.
        ASSERT_EQ(esql_execute(st, b.area(), one.area()), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(one.int_at(0), 2);
        esql_close(cu);
    }
    esql_free(cu);
    esql_free(st);
}

// A held cursor opened again with texts of the length of the last one, of
// other lengths and none, with too few or too many values, and after another
// session made the table again: each opening gives the rows and status of
// a statement prepared for it alone.
TEST_F(EsqlRerun, AHeldCursorOpensAsAFreshOneWhateverItsValues)
{
    ASSERT_EQ(esql_execute_immediate("INSERT INTO kept VALUES (1, 'abc', 'x')"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO kept VALUES (2, 'abd', 'x')"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO kept VALUES (3, 'ab', 'y')"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO kept VALUES (4, '', 'y')"), 0);
    const char *query = "SELECT run FROM kept WHERE t >= ? AND n = ? ORDER BY run";
    auto found = [](EsqlId *cursor, TestArea &in) {
        std::string runs;
        if (const int32_t rc = esql_open(cursor, in.area()); rc != 0)
            return "status " + std::to_string(rc);
        TestArea out;
        out.out(ESQL_INT, 4);
        int32_t rc;
        while ((rc = esql_fetch(cursor, out.area())) == 0)
            runs += std::to_string(out.int_at(0)) + " ";
        esql_close(cursor);
        return runs + std::to_string(rc);
    };
    EsqlId *st = esql_lookup("held_sel", ESQL_FOR_STATEMENT);
    EsqlId *cu = esql_lookup("held_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_prepare(st, query), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_declare(cu, st), 0);
    struct Opening {
        const char *t, *n;
        int values; // how many of the two are given
        bool remake; // another session makes the table again first
    };
    const Opening openings[] = {
        {"abc", "x", 2, false}, {"abd", "x", 2, false}, {"abd", "x", 2, false}, {"ab", "y", 2, false},
        {"abcd", "x", 2, false}, {"", "y", 2, false},    {"a", "x", 1, false},   {"a", "x", 2, false},
        {"a", "x", 3, false},   {"abc", "x", 2, true},  {"abd", "x", 2, false}, {"ab", "x", 1, false},
        {"", "y", 2, false},
    };
    std::vector<std::string> all;
    for (const Opening &o : openings) {
        SCOPED_TRACE(std::to_string(all.size()));
        if (o.remake) {
            ASSERT_EQ(esql_commit_work(), 0) << esql_ca()->sqlerrm;
            OtherSession other(db());
            ASSERT_TRUE(other.ok());
            ASSERT_TRUE(other.exec("DROP TABLE kept"));
            ASSERT_TRUE(other.exec("CREATE TABLE kept (n CHAR(24), t CHAR(10), run INT)"));
            ASSERT_TRUE(other.exec("INSERT INTO kept VALUES ('x', 'abc', 5)"));
            ASSERT_TRUE(other.exec("INSERT INTO kept VALUES ('x', 'b', 6)"));
            ASSERT_EQ(esql_begin_work(), 0) << esql_ca()->sqlerrm;
        }
        TestArea in;
        in.text(o.t);
        if (o.values >= 2)
            in.text(o.n);
        if (o.values >= 3)
            in.text(o.n);
        const std::string held = found(cu, in);
        EsqlId *once_st = esql_lookup("once_held", ESQL_FOR_STATEMENT);
        EsqlId *once_cu = esql_lookup("once_held_cu", ESQL_FOR_CURSOR);
        ASSERT_EQ(esql_prepare(once_st, query), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_declare(once_cu, once_st), 0);
        EXPECT_EQ(held, found(once_cu, in));
        esql_free(once_cu);
        esql_free(once_st);
        all.push_back(held);
    }
    EXPECT_EQ(all[0], "1 2 100");
    EXPECT_EQ(all[2], "2 100");
    EXPECT_EQ(all[3], "3 100");
    EXPECT_EQ(all[6].rfind("status ", 0), 0u);
    EXPECT_EQ(all[7], "1 2 100");
    EXPECT_EQ(all[8].rfind("status ", 0), 0u);
    EXPECT_EQ(all[9], "5 6 100");
    EXPECT_EQ(all[10], "6 100");
    esql_free(cu);
    esql_free(st);
}

} // namespace
