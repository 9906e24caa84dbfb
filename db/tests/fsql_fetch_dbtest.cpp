// fsql_fetch_dbtest.cpp - fetched rows byte for byte on both engines: whole
// numbers at the limits of their columns and beyond, NULLs, reals and texts
// fetched into integer columns, and output areas that change between fetches.
#include "testsupport/fsql_fixture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_cursor.h"

namespace {

class FsqlFetch : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE F (K CHAR(4) NOT NULL, S DECIMAL(5,0), L DECIMAL(10,0), "
                                        "R FLOAT, X CHAR(12))",
                                        nullptr),
                  RC_OK);
        const char *rows[] = {
            "INSERT INTO F VALUES ('a', 32767, 2147483647, 2.5, '12')",
            "INSERT INTO F VALUES ('b', -32767, -2147483647, -2.5, '-7')",
            "INSERT INTO F VALUES ('c', -32768, -2147483648, 2.6, '40000')",
            "INSERT INTO F VALUES ('d', 32768, 2147483648, -2.6, '3000000000')",
            "INSERT INTO F (K) VALUES ('e')",
            "INSERT INTO F VALUES ('f', 0, 0, 100000.0, '12.5')",
            "INSERT INTO F VALUES ('g', -1, 1, 1e10, ' 5')",
        };
        for (const char *r : rows)
            ASSERT_EQ(FSQL_exec_immediately(r, nullptr), RC_OK) << r;
        ASSERT_EQ(trans_commit(), RC_OK);
    }

    // The select opened through the layout (names, types and lengths), each
    // row's element values as bytes, one row a line of hex.
    std::vector<std::string> fetched(const char *text, const std::vector<const char *> &names,
                                     const std::vector<short> &types, const std::vector<short> &lengths)
    {
        MDscEl *layout = nullptr;
        std::vector<std::string> rows;
        EXPECT_EQ(MDscCreate(&layout, 0, 0, nullptr, static_cast<short>(names.size()),
                             const_cast<char **>(names.data()), const_cast<short *>(types.data()),
                             const_cast<short *>(lengths.data())),
                  RC_OK);
        SqlCursor *c = nullptr;
        EXPECT_EQ(SelectTransaction(text, nullptr, layout, 1, OPEN_READONLY, &c), RC_OK);
        if (c == nullptr) {
            MDscFree(layout, 1);
            return rows;
        }
        MDscEl *row = nullptr;
        while (FetchDB(&row, c) == RC_OK)
            rows.push_back(bytes_of(row, types, lengths));
        close_cursor(&c);
        MDscFree(layout, 1);
        return rows;
    }

    static std::string bytes_of(const MDscEl *row, const std::vector<short> &types, const std::vector<short> &lengths)
    {
        static const char kHex[] = "0123456789abcdef";
        std::string line;
        for (size_t i = 0; i < types.size(); ++i) {
            const size_t size = types[i] == KDT_SHORT_TYPE  ? 2
                : types[i] == KDT_LONG_TYPE                 ? 4
                : types[i] == KDT_DOUBLE_TYPE               ? 8
                                                            : static_cast<size_t>(lengths[i]) + 1;
            const auto *b = static_cast<const unsigned char *>(row[i].value);
            for (size_t j = 0; j < size; ++j) {
                line += kHex[b[j] >> 4];
                line += kHex[b[j] & 15];
            }
            line += ' ';
        }
        return line;
    }
};

std::string hex_short(int16_t v)
{
    unsigned char b[2];
    std::memcpy(b, &v, 2);
    char s[5];
    std::snprintf(s, sizeof s, "%02x%02x", b[0], b[1]);
    return s;
}

std::string hex_long(int32_t v)
{
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    char s[9];
    std::snprintf(s, sizeof s, "%02x%02x%02x%02x", b[0], b[1], b[2], b[3]);
    return s;
}

// A fixed text of `width` as fetched: blank-padded and ended; NULL as the
// empty text (its first byte the end, the padding after it).
std::string hex_text(const char *text, size_t width)
{
    std::string padded = text != nullptr ? text : "";
    padded.resize(width, ' ');
    if (text == nullptr)
        padded[0] = '\0';
    std::string out;
    char b[3];
    for (const char ch : padded) {
        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(ch));
        out += b;
    }
    return out + "00";
}

// Each value as its integer column takes it: in range as it is, beyond the
// column's range or NULL the empty value, reals and number texts cut to
// their whole part.
TEST_F(FsqlFetch, IntegerColumnsTakeTheirValuesEmptiesAndConversionsByteForByte)
{
    const std::vector<const char *> names = {"K", "S", "L", "RS", "RL", "XS", "XL", "SL", "LS", "X"};
    const std::vector<short> types = {KDT_STR_TYPE,   KDT_SHORT_TYPE, KDT_LONG_TYPE,  KDT_SHORT_TYPE, KDT_LONG_TYPE,
                                      KDT_SHORT_TYPE, KDT_LONG_TYPE,  KDT_LONG_TYPE,  KDT_SHORT_TYPE, KDT_STR_TYPE};
    const std::vector<short> lengths = {4, 2, 4, 2, 4, 2, 4, 4, 2, 12};
    const char *text = "SELECT K, S, L, R AS RS, R AS RL, X AS XS, X AS XL, S AS SL, L AS LS, X FROM F ORDER BY K";
    const int16_t es = KDT_EMPTY_SHORT;
    const int32_t el = KDT_EMPTY_LONG;
    struct Expect {
        const char *key; // its text as fetched: blank-padded, ended
        int16_t s;
        int32_t l;
        int16_t rs;
        int32_t rl;
        int16_t xs;
        int32_t xl;
        int32_t sl;
        int16_t ls;
        const char *x; // nullptr: NULL
    };
    const Expect expect[] = {
        {"61202020", 32767, 2147483647, 2, 2, 12, 12, 32767, es, "12"},
        {"62202020", -32767, -2147483647, -2, -2, -7, -7, -32767, es, "-7"},
        {"63202020", es, el, 2, 2, es, 40000, -32768, es, "40000"},
        {"64202020", es, el, -2, -2, es, el, 32768, es, "3000000000"},
        {"65202020", es, el, es, el, es, el, el, es, nullptr},
        {"66202020", 0, 0, es, 100000, 12, 12, 0, 0, "12.5"},
        {"67202020", -1, 1, es, el, 5, 5, -1, 1, " 5"},
    };
    std::vector<std::string> want;
    for (const Expect &e : expect)
        want.push_back(std::string(e.key) + "00 " + hex_short(e.s) + " " + hex_long(e.l) + " " + hex_short(e.rs) +
                       " " + hex_long(e.rl) + " " + hex_short(e.xs) + " " + hex_long(e.xl) + " " + hex_long(e.sl) +
                       " " + hex_short(e.ls) + " " + hex_text(e.x, 12) + " ");
    // Twice, with another layout's select on the same slot between: each
    // open fetches as the first did.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(fetched(text, names, types, lengths), want) << round;
        const std::vector<std::string> other =
            fetched("SELECT X, K FROM F WHERE K = 'a'", {"X", "K"}, {KDT_STR_TYPE, KDT_STR_TYPE}, {12, 4});
        EXPECT_EQ(other, std::vector<std::string>{"313220202020202020202020" "00 61202020" "00 "}) << round;
    }
    EXPECT_EQ(trans_commit(), RC_OK);
}

// A row whose text is no number fails the fetch of an integer column; the
// rows before it arrive.
TEST_F(FsqlFetch, ATextThatIsNoNumberFailsItsIntegerColumn)
{
    ASSERT_EQ(FSQL_exec_immediately("INSERT INTO F (K, X) VALUES ('h', 'x')", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    const char *names[] = {"K", "XS"};
    short types[] = {KDT_STR_TYPE, KDT_SHORT_TYPE};
    short lengths[] = {4, 2};
    MDscEl *layout = nullptr;
    ASSERT_EQ(MDscCreate(&layout, 0, 0, nullptr, 2, const_cast<char **>(names), types, lengths), RC_OK);
    SqlCursor *c = nullptr;
    ASSERT_EQ(SelectTransaction("SELECT K, X AS XS FROM F WHERE K IN ('a', 'h') ORDER BY K", nullptr, layout, 1,
                                OPEN_READONLY, &c),
              RC_OK);
    MDscEl *row = nullptr;
    ASSERT_EQ(FetchDB(&row, c), RC_OK);
    EXPECT_EQ(*static_cast<int16_t *>(row[1].value), 12);
    EXPECT_NE(FetchDB(&row, c), RC_OK);
    close_cursor(&c);
    MDscFree(layout, 1);
}

// An output area whose data places move between two fetches of one open
// gets the next row at its new places.
TEST_F(FsqlFetch, AnOutputAreaChangedBetweenFetchesIsFilledWhereItNowPoints)
{
    const char *names[] = {"K", "S", "L"};
    short types[] = {KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_LONG_TYPE};
    short lengths[] = {4, 2, 4};
    MDscEl *layout = nullptr;
    ASSERT_EQ(MDscCreate(&layout, 0, 0, nullptr, 3, const_cast<char **>(names), types, lengths), RC_OK);
    SqlCursor *c = nullptr;
    ASSERT_EQ(SelectTransaction("SELECT K, S, L FROM F WHERE K IN ('a', 'b', 'e') ORDER BY K", nullptr, layout, 1,
                                OPEN_READONLY, &c),
              RC_OK);
    ASSERT_NE(c->out, nullptr);
    ASSERT_EQ(c->out->sqld, 3);
    MDscEl *row = nullptr;
    ASSERT_EQ(FetchDB(&row, c), RC_OK);
    EXPECT_EQ(*static_cast<int16_t *>(row[1].value), 32767);
    char *const s_place = c->out->sqlvar[1].sqldata;
    char *const l_place = c->out->sqlvar[2].sqldata;
    int16_t s = 0;
    int32_t l = 0;
    c->out->sqlvar[1].sqldata = reinterpret_cast<char *>(&s);
    c->out->sqlvar[2].sqldata = reinterpret_cast<char *>(&l);
    ASSERT_EQ(exec_fetch(nullptr, 0, c), RC_OK);
    EXPECT_EQ(s, -32767);
    EXPECT_EQ(l, -2147483647);
    // Back at their own places: the NULLs of the last row arrive empty there.
    c->out->sqlvar[1].sqldata = s_place;
    c->out->sqlvar[2].sqldata = l_place;
    ASSERT_EQ(FetchDB(&row, c), RC_OK);
    EXPECT_EQ(*static_cast<int16_t *>(row[1].value), KDT_EMPTY_SHORT);
    EXPECT_EQ(*static_cast<int32_t *>(row[2].value), KDT_EMPTY_LONG);
    EXPECT_EQ(s, -32767);
    EXPECT_EQ(l, -2147483647);
    EXPECT_EQ(FetchDB(&row, c), RC_NOT_FOUND);
    close_cursor(&c);
    MDscFree(layout, 1);
}

} // namespace
