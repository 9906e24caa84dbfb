// fsql_sqlda_test.cpp - the exchange of an area's integers for the engine's
// integer codes around one client call; kept input areas refilled as new
// ones are filled.
#include "db/fsql_sqlda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/mdsc.h"
#include "core/types.h"
#include "platform/esql/esql_engine.h"

namespace {

// More integer columns than the exchange keeps records for inline, among
// text columns: all of them carry the engine's integer code of their width
// over their own data during the scope, which the engine reads as their
// values, and get their own codes back at its end.
TEST(IntegerExchange, ManyIntegersAreExchangedAndRestored)
{
    constexpr int kColumns = 120;
    SQLDA *s = fsql_alloc_sqlda(kColumns, 33);
    ASSERT_NE(s, nullptr);
    std::vector<int32_t> longs(kColumns);
    std::vector<int16_t> shorts(kColumns);
    char text[] = "AB";
    for (int i = 0; i < kColumns; ++i) {
        EsqlVar &v = s->sqlvar[i];
        if (i % 3 == 0) {
            v.sqltype = FSQL_CODE_CHAR;
            v.sqllen = 2;
            v.sqldata = text;
        } else if (i % 3 == 1) {
            shorts[i] = static_cast<int16_t>(-i);
            v.sqltype = FSQL_CODE_SHORT;
            v.sqllen = 2;
            v.sqldata = reinterpret_cast<char *>(&shorts[i]);
        } else {
            longs[i] = 100000 * i;
            v.sqltype = FSQL_CODE_LONG;
            v.sqllen = 4;
            v.sqldata = reinterpret_cast<char *>(&longs[i]);
        }
    }
    {
        FsqlDecimalInput exchange(s);
        ASSERT_TRUE(exchange.ok());
        for (int i = 0; i < kColumns; ++i) {
            const EsqlVar &v = s->sqlvar[i];
            if (i % 3 == 0) {
                EXPECT_EQ(v.sqltype, FSQL_CODE_CHAR);
                EXPECT_EQ(v.sqldata, text);
                continue;
            }
            EXPECT_EQ(v.sqltype, i % 3 == 1 ? ESQL_SMINT : ESQL_INT) << i;
            EXPECT_EQ(v.sqllen, i % 3 == 1 ? 2 : 4) << i;
            EsqlValue value;
            ASSERT_EQ(esql_input_value(v, &value), 0);
            EXPECT_EQ(value.kind, EsqlValue::Integer) << i;
            EXPECT_EQ(value.integer, i % 3 == 1 ? -i : 100000 * i) << i;
        }
    }
    for (int i = 0; i < kColumns; ++i) {
        const EsqlVar &v = s->sqlvar[i];
        if (i % 3 == 1) {
            EXPECT_EQ(v.sqltype, FSQL_CODE_SHORT);
            EXPECT_EQ(v.sqllen, 2);
            EXPECT_EQ(v.sqldata, reinterpret_cast<char *>(&shorts[i]));
        } else if (i % 3 == 2) {
            EXPECT_EQ(v.sqltype, FSQL_CODE_LONG);
            EXPECT_EQ(v.sqllen, 4);
            EXPECT_EQ(v.sqldata, reinterpret_cast<char *>(&longs[i]));
        }
    }
    for (int i = 0; i < kColumns; ++i)
        s->sqlvar[i].sqldata = nullptr; // the values are the test's
    FSQL_FreeSQLDA(s);
}

// A refilled area's exchange, which visits only the integer columns its
// filling before had where the marks say nothing changed, exchanges exactly
// the columns a scan of every column finds and restores every code: over
// fillings without integers, with a few, with columns turned into or out of
// integers (or to the other width), NULLs, a filling run twice, a failed
// refill (no filling before known) and a filling whose previous one was not
// the one exchanged last.
TEST(IntegerExchange, RefilledAreaExchangesWhatAScanFinds)
{
    constexpr int kColumns = 12; // more than one word of marks
    SQLDA *s = fsql_alloc_sqlda(kColumns, 33);
    ASSERT_NE(s, nullptr);
    std::vector<int32_t> values(kColumns, 7);
    std::vector<int16_t> nulls(kColumns, 0);
    std::vector<unsigned char> marks(kColumns, 0);
    for (int i = 0; i < kColumns; ++i) {
        s->sqlvar[i].sqltype = FSQL_CODE_CHAR;
        s->sqlvar[i].sqllen = 4;
        s->sqlvar[i].sqldata = reinterpret_cast<char *>(&values[i]);
        s->sqlvar[i].sqlind = &nulls[i];
    }
    struct Step {
        uint64_t fill, previous;
        bool with_marks;
        std::vector<std::pair<int, int16_t>> set; // column, new code (marked)
        int null_column;                          // -1: none
    };
    constexpr uint64_t F = 1'000'000'000;
    const std::vector<Step> steps = {
        {F + 1, 0, false, {}, -1},                                        // first filling, no integers
        {F + 2, F + 1, true, {}, -1},                                     // still none
        {F + 3, F + 2, true, {{3, FSQL_CODE_SHORT}, {10, FSQL_CODE_LONG}}, -1}, // a few appear
        {F + 4, F + 3, true, {}, 10},                                     // unchanged, one NULL
        {F + 4, F + 3, true, {}, -1},                                     // the same filling again
        {F + 5, F + 4, true, {{3, FSQL_CODE_LONG}, {10, FSQL_CODE_CHAR}}, -1}, // width, out
        {F + 6, 0, true, {{5, FSQL_CODE_SHORT}}, -1},                     // after a failed refill
        {F + 7, F + 6, true, {{0, FSQL_CODE_LONG}, {11, FSQL_CODE_SHORT}}, 0},
        {F + 8, F + 7, true, {{7, FSQL_CODE_FLOAT}}, -1},                 // another kind, not integer
        {F + 9, F + 3, true, {{8, FSQL_CODE_LONG}}, -1},                  // not after the last exchanged
        {F + 10, F + 9, true, {}, -1},
    };
    for (size_t k = 0; k < steps.size(); ++k) {
        const Step &step = steps[k];
        std::fill(marks.begin(), marks.end(), 0);
        std::fill(nulls.begin(), nulls.end(), 0);
        for (const auto &[column, code] : step.set) {
            s->sqlvar[column].sqltype = code;
            marks[static_cast<size_t>(column)] = 1;
        }
        if (step.null_column >= 0) {
            nulls[static_cast<size_t>(step.null_column)] = -1;
            marks[static_cast<size_t>(step.null_column)] = 1;
        }
        s->fill = step.fill;
        s->previous_fill = step.previous;
        s->changed = step.with_marks ? marks.data() : nullptr;
        std::vector<int16_t> before(kColumns), expected(kColumns);
        for (int i = 0; i < kColumns; ++i) {
            before[i] = s->sqlvar[i].sqltype;
            expected[i] = before[i] == FSQL_CODE_SHORT  ? int16_t{ESQL_SMINT}
                          : before[i] == FSQL_CODE_LONG ? int16_t{ESQL_INT}
                                                        : before[i];
        }
        {
            FsqlDecimalInput exchange(s);
            ASSERT_TRUE(exchange.ok());
            for (int i = 0; i < kColumns; ++i)
                EXPECT_EQ(s->sqlvar[i].sqltype, expected[i]) << "step " << k << " column " << i;
        }
        for (int i = 0; i < kColumns; ++i)
            EXPECT_EQ(s->sqlvar[i].sqltype, before[i]) << "step " << k << " column " << i;
    }
    s->changed = nullptr;
    for (int i = 0; i < kColumns; ++i) {
        s->sqlvar[i].sqldata = nullptr; // the values are the test's
        s->sqlvar[i].sqlind = nullptr;
    }
    FSQL_FreeSQLDA(s);
}

// A kept input refilled with a row holds what a new area made with that
// row's values holds: texts cut without splitting a character, Strings
// blank-padded unless they hold "%" (also past the first sixteen bytes),
// numbers of each size, columns without a value; also when it is refilled
// with the row it holds already, and with a row after a longer or shorter
// one, or one without values. Each refill names its filling after the one
// before, and marks unchanged only columns whose type, length, data place and
// bytes are those of the filling before; a row refilled again leaves every
// column with a place of its own unchanged.
TEST(KeptInput, RefillIsTheNewAreaOfTheSameRow)
{
    const char *names[] = {"S4", "S20", "S3", "SH", "LO", "DO", "FL", "Q5", "S1"};
    const short types[] = {KDT_STR_TYPE,    KDT_STR_TYPE,   KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_LONG_TYPE,
                           KDT_DOUBLE_TYPE, KDT_FLOAT_TYPE, KDT_SQL_TYPE, KDT_STR_TYPE};
    const short lengths[] = {4, 20, 3, 2, 4, 8, 4, 5, 1};
    constexpr short kColumns = 9;
    struct Row {
        const char *s4, *s20, *s3;
        int16_t sh;
        int32_t lo;
        double d;
        float f;
        const char *q5, *s1;
    };
    const Row rows[] = {
        {"", "", "", 0, 0, 0.0, 0.0f, "", ""},
        {"A", "0123456789abcdef", "aa\xC3\x84", -5, 70000, 1.5, 2.5f, "xy", "Z"},
        {"AB%", "0123456789abcdefg%", "a\xC3\x84\xC3\x96", 7, -1, -2.25, 0.5f, "x%", "%"},
        {"ABCD", "0123456789abcdefghij", "abc", 32767, 2147483647, 1e300, 1e30f, "abcde", "Y"},
        {"ABCDE", "0123456789abcdefghijKLM", "\xC3\x84\xC3\x84", -32767, -2147483647, 3.0, 3.0f, "abcdefg", "XY"},
        {"A%CDE", "0123456789abcdef%\xC3\x84\xC3\x84\xC3\x84", "\xC3\x84", 1, 2, 3.0, 4.0f, "ab\xC3\x84\xC3\x84",
         "\xC3\x84"},
        {nullptr, nullptr, nullptr, 0, 0, 0.0, 0.0f, nullptr, nullptr},
    };
    MDscEl *dsc = nullptr;
    ASSERT_EQ(MDscCreate(&dsc, 0, 0, nullptr, kColumns, names, types, lengths), RC_OK);
    auto values_of = [](const Row &r, bool none) {
        return std::vector<const void *>{r.s4,
                                         r.s20,
                                         r.s3,
                                         none ? nullptr : &r.sh,
                                         none ? nullptr : &r.lo,
                                         none ? nullptr : &r.d,
                                         none ? nullptr : &r.f,
                                         r.q5,
                                         r.s1};
    };
    FsqlKeptInput kept;
    for (short i = 0; i < kColumns; ++i)
        dsc[i].value = const_cast<void *>(values_of(rows[1], false)[static_cast<size_t>(i)]);
    ASSERT_EQ(fsql_keep_input(dsc, &kept), RC_OK);
    // Each row twice, then rows after rows of other lengths and after one
    // without values.
    const std::vector<size_t> order = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 3, 6, 2, 4, 1, 0};
    // What each column was at the filling before.
    struct Was {
        int16_t type;
        int32_t length;
        const char *data;
        std::string bytes;
    };
    std::vector<Was> was;
    for (size_t r = 0; r < order.size(); ++r) {
        const uint64_t before = kept.sqlda->fill;
        const Row &row = rows[order[r]];
        const bool none = row.s4 == nullptr;
        const std::vector<const void *> values = values_of(row, none);
        for (short i = 0; i < kColumns; ++i)
            dsc[i].value = const_cast<void *>(values[static_cast<size_t>(i)]);
        SQLDA *fresh = nullptr;
        ASSERT_EQ(FSQL_CreateSQLDAByMDsc(dsc, &fresh, 1, 1), RC_OK);
        ASSERT_EQ(fsql_refill_input(&kept, values.data()), RC_OK);
        EXPECT_NE(kept.sqlda->fill, 0u);
        EXPECT_NE(kept.sqlda->fill, before);
        EXPECT_EQ(kept.sqlda->previous_fill, before);
        ASSERT_NE(kept.sqlda->changed, nullptr);
        const bool again = r > 0 && order[r] == order[r - 1] && !none;
        std::vector<Was> now;
        for (short i = 0; i < kColumns; ++i) {
            const EsqlVar &v = kept.sqlda->sqlvar[i];
            const size_t size = static_cast<size_t>(lengths[i]) + (type_is_text(types[i]) ? 1 : 0);
            now.push_back({v.sqltype, v.sqllen, v.sqldata, std::string(v.sqldata, size)});
            const std::string where = std::string(names[i]) + " at step " + std::to_string(r);
            if (kept.sqlda->changed[i] == 0) {
                ASSERT_FALSE(was.empty()) << where;
                const Was &w = was[static_cast<size_t>(i)];
                EXPECT_TRUE(w.type == v.sqltype && w.length == v.sqllen && w.data == v.sqldata &&
                            w.bytes == now.back().bytes)
                    << where;
            } else if (again && types[i] != KDT_SQL_TYPE) {
                ADD_FAILURE() << where << " is marked changed";
            }
        }
        was = std::move(now);
        for (short i = 0; i < kColumns; ++i) {
            const EsqlVar &want = fresh->sqlvar[i];
            const EsqlVar &got = kept.sqlda->sqlvar[i];
            const std::string where = std::string(names[i]) + " of row " + std::to_string(order[r]) + " at step " +
                std::to_string(r);
            EXPECT_EQ(got.sqltype, want.sqltype) << where;
            EXPECT_EQ(got.sqllen, want.sqllen) << where;
            const size_t size = static_cast<size_t>(lengths[i]) + (type_is_text(types[i]) ? 1 : 0);
            EXPECT_EQ(std::string(got.sqldata, size), std::string(want.sqldata, size)) << where;
        }
        FSQL_FreeSQLDA(fresh);
    }
    fsql_free_kept_input(&kept);
    for (short i = 0; i < kColumns; ++i)
        dsc[i].value = nullptr; // the values are the test's
    MDscFree(dsc, 1);
}

// A holder copied (as a kept plan is) refills the area as the holder would
// and points it at its own marks; the other one refilled after it writes
// every column again instead of trusting what it held before.
TEST(KeptInput, ACopiedHolderAndTheOriginalRefillTheSameArea)
{
    const char *names[] = {"S8", "LO"};
    const short types[] = {KDT_STR_TYPE, KDT_LONG_TYPE};
    const short lengths[] = {8, 4};
    MDscEl *dsc = nullptr;
    ASSERT_EQ(MDscCreate(&dsc, 0, 0, nullptr, 2, names, types, lengths), RC_OK);
    const char *a_text = "AAA", *b_text = "BB";
    const int32_t a_number = 1, b_number = 2;
    const std::vector<const void *> a = {a_text, &a_number}, b = {b_text, &b_number};
    dsc[0].value = const_cast<char *>(a_text);
    dsc[1].value = const_cast<int32_t *>(&a_number);
    FsqlKeptInput kept;
    ASSERT_EQ(fsql_keep_input(dsc, &kept), RC_OK);
    ASSERT_EQ(fsql_refill_input(&kept, a.data()), RC_OK);
    FsqlKeptInput copy = kept;
    // Each refill in turn holds what a new area of its row holds.
    const struct Step {
        FsqlKeptInput *holder;
        const std::vector<const void *> *row;
    } steps[] = {{&copy, &b}, {&kept, &a}, {&kept, &a}, {&copy, &b}, {&copy, &a}};
    for (size_t n = 0; n < sizeof steps / sizeof steps[0]; ++n) {
        const Step &step = steps[n];
        for (short i = 0; i < 2; ++i)
            dsc[i].value = const_cast<void *>((*step.row)[static_cast<size_t>(i)]);
        SQLDA *fresh = nullptr;
        ASSERT_EQ(FSQL_CreateSQLDAByMDsc(dsc, &fresh, 1, 1), RC_OK);
        ASSERT_EQ(fsql_refill_input(step.holder, step.row->data()), RC_OK);
        EXPECT_EQ(kept.sqlda->changed, step.holder->changed.data()) << n;
        for (short i = 0; i < 2; ++i) {
            const size_t size = static_cast<size_t>(lengths[i]) + (i == 0 ? 1 : 0);
            EXPECT_EQ(kept.sqlda->sqlvar[i].sqllen, fresh->sqlvar[i].sqllen) << n;
            EXPECT_EQ(std::string(kept.sqlda->sqlvar[i].sqldata, size), std::string(fresh->sqlvar[i].sqldata, size))
                << names[i] << " at step " << n;
        }
        FSQL_FreeSQLDA(fresh);
    }
    fsql_free_kept_input(&kept); // the copy's area is the same
    for (short i = 0; i < 2; ++i)
        dsc[i].value = nullptr; // the values are the test's
    MDscFree(dsc, 1);
}

} // namespace
