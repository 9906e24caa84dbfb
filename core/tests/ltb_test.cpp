// ltb_test.cpp - local table files: layout, keyed queries, counts, loading, query log.
#include "core/ltb.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "testsupport/scratch_db.h"

namespace {

// The record of a table with A (Short), B (String 10), C (Long).
struct Rec {
    int16_t a;
    char b[11];
    int32_t c;
};
// These are the raw bytes of a row: a at 0 to 1, b at 2 to 12 (10 characters and the terminator),
// three bytes of padding, c at 16 to 19. The catalogue lines below state the same 20 bytes, so a
// change to Rec has to be matched there.
static_assert(offsetof(Rec, b) == 2 && offsetof(Rec, c) == 16 && sizeof(Rec) == 20);

// Builds one condition of a query list. Only the address of the value is kept, so the value must
// outlive the query call. The table field is "T" even for queries on other tables; the name passed
// to the LTB call decides which table is read. A zeroed element ends a list.
QueryDescrEl cond(const char *column, const void *value)
{
    QueryDescrEl el{};
    std::strcpy(el.table, "T");
    std::snprintf(el.column, sizeof el.column, "%s", column);
    el.value = const_cast<void *>(value);
    return el;
}

class Ltb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash is needed because file names are appended to dir_ directly.
        dir_ = make_temp_folder("ltb") + "/";
        // Rows ascend by A, with three rows for 2 and none for 4. KeyedQueries relies on this: 0,
        // 4 and 9 fall before, between and after the stored keys.
        const Rec rows[] = {{1, "one", 10},   {2, "two", 20},   {2, "two b", 21},
                            {2, "two c", 22}, {3, "three", 30}, {5, "five", 50}};
        write_table("t.dat", rows, sizeof rows / sizeof rows[0]);
        write_table("e.dat", rows, 0);
        write_table("m.dat", rows, 0);
        std::ofstream list(dir_ + "total.lst");
        // A catalogue line holds table name, file, record length, row count and column count, then
        // name, type and length for each column. Here that is 20 bytes, 6 rows and 3 columns.
        list << "T, t.dat, 20, 6, 3, A, 3, 2, B, 1, 10, C, 6, 4\n";
        list << "EMPTY, e.dat, 20, 0, 3, A, 3, 2, B, 1, 10, C, 6, 4\n";
        list << "zz_methods, m.dat, 20, 0, 3, METHOD_ID, 3, 2, B, 1, 10, C, 6, 4\n";
        // Closing flushes the catalogue to disk before LTB_connect reads it.
        list.close();
        ASSERT_EQ(LTB_connect(dir_.c_str()), RC_OK);
    }
    void TearDown() override
    {
        (void)LTB_disconnect();
        // The environment belongs to the whole process, so the setting would otherwise carry over
        // into later tests.
        unsetenv("VPDM_DEBUG");
        remove_folder(dir_);
    }
    void write_table(const char *file, const Rec *rows, size_t n)
    {
        std::ofstream f(dir_ + file, std::ios::binary);
        for (size_t i = 0; i < n; ++i) {
            Rec r{};
            r = rows[i];
            f.write(reinterpret_cast<const char *>(&r), sizeof r);
        }
    }
    // Returns the matching rows in the order delivered. The capacity of 10 exceeds the 6 rows of
    // the largest table, and RC_NOT_FOUND counts as a normal, empty result.
    std::vector<Rec> query(const char *table, const QueryDescrEl *list)
    {
        std::vector<Rec> out(10);
        short n = 0;
        Rc r = LTB_select_to_buffer(table, list, out.data(), &n, 10);
        EXPECT_TRUE(r == RC_OK || r == RC_NOT_FOUND) << rc_number(r);
        out.resize(static_cast<size_t>(n));
        return out;
    }
    std::string dir_;
};

TEST_F(Ltb, RecordsFollowTheDescriptorLayout)
{
    // The lower-case name finds the table catalogued as "T".
    EXPECT_EQ(LTB_record_length("t"), 20);
    std::vector<Rec> all = query("T", nullptr);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[4].a, 3);
    EXPECT_STREQ(all[4].b, "three");
    EXPECT_EQ(all[4].c, 30);
}

TEST_F(Ltb, KeyedQueries)
{
    struct Case {
        int16_t a;
        std::vector<int32_t> cs;
        std::vector<int32_t> want;
    };
    const Case cases[] = {
        {2, {}, {20, 21, 22}}, {2, {20, 22}, {20, 22}}, // two conditions on one column: either holds
        {2, {99}, {}},         {1, {}, {10}},
        {5, {}, {50}},         {4, {}, {}}, // absent first key
        {0, {}, {}},           {9, {}, {}},
    };
    for (const Case &c : cases) {
        std::vector<QueryDescrEl> list{cond("A", &c.a)};
        // v has to be a reference: cond keeps its address, and a copy local to the loop would be
        // gone before the query runs.
        for (const int32_t &v : c.cs)
            list.push_back(cond("C", &v));
        list.push_back(QueryDescrEl{});
        std::vector<int32_t> got;
        for (const Rec &r : query("T", list.data()))
            got.push_back(r.c);
        EXPECT_EQ(got, c.want) << "A=" << c.a;
    }
}

TEST_F(Ltb, CountsAndEmptyTables)
{
    int32_t n = -1;
    // With the data file gone, 6 can only come from the catalogue's row count.
    std::remove((dir_ + "t.dat").c_str());
    EXPECT_EQ(LTB_count("T", nullptr, &n), RC_OK); // from the catalogue, file not opened
    EXPECT_EQ(n, 6);
    int16_t a = 2;
    QueryDescrEl list[2] = {cond("A", &a), QueryDescrEl{}};
    EXPECT_EQ(LTB_count("EMPTY", list, &n), RC_OK);
    EXPECT_EQ(n, 0);
    LtbQuery *q = nullptr;
    ASSERT_EQ(LTB_open_query("EMPTY", nullptr, &q), RC_OK);
    Rec r{};
    EXPECT_EQ(LTB_get_next_rec(&r, q), RC_NOT_FOUND);
    LTB_close_query(q);
    void *buf = nullptr;
    short count = 0;
    // The last argument decides how an empty result is reported: 0 gives RC_NOT_FOUND, 1 gives
    // RC_FAILED. In both cases buf stays null and there is nothing to free.
    EXPECT_EQ(LTB_load_table_into_buffer("EMPTY", list, &buf, &count, 0), RC_NOT_FOUND);
    EXPECT_EQ(LTB_load_table_into_buffer("EMPTY", list, &buf, &count, 1), RC_FAILED);
    EXPECT_EQ(buf, nullptr);
    // q still holds the address of the query closed above, so the null check shows that a failed
    // open overwrites it.
    EXPECT_EQ(LTB_open_query("NOPE", nullptr, &q), RC_FAILED);
    EXPECT_EQ(q, nullptr);
}

TEST_F(Ltb, LoadsIntoBufferAndList)
{
    int16_t a = 2;
    QueryDescrEl list[2] = {cond("A", &a), QueryDescrEl{}};
    int32_t n = 0;
    ASSERT_EQ(LTB_count("T", list, &n), RC_OK);
    EXPECT_EQ(n, 3);
    void *buf = nullptr;
    short count = 0;
    ASSERT_EQ(LTB_load_table_into_buffer("T", list, &buf, &count, 1), RC_OK);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(static_cast<Rec *>(buf)[2].c, 22);
    // The loaded buffer belongs to the caller and is released with free.
    std::free(buf);
    LtbNode *head = nullptr;
    short nodes = 0;
    ASSERT_EQ(LTB_load_into_linked_list("T", list, &head, &nodes), RC_OK);
    ASSERT_EQ(LTB_load_into_linked_list("T", list, &head, &nodes), RC_OK); // appends
    // The count covers the whole list, 3 nodes from each load, not just the last call.
    EXPECT_EQ(nodes, 6);
    int seen = 0;
    for (LtbNode *node = head; node != nullptr;) {
        EXPECT_EQ(static_cast<Rec *>(LTB_node_record(node))->a, 2);
        // The link is read before the node holding it is freed.
        LtbNode *next = node->next;
        std::free(node);
        node = next;
        ++seen;
    }
    EXPECT_EQ(seen, 6);
}

TEST_F(Ltb, QueryLogWithDebug)
{
    setenv("VPDM_DEBUG", "Y", 1);
    // A negative value checks that the short is logged with its sign. The table is empty, yet
    // opening the query is enough to log it.
    for (int16_t v : {7, -1}) {
        QueryDescrEl list[2] = {cond("METHOD_ID", &v), QueryDescrEl{}};
        LtbQuery *q = nullptr;
        ASSERT_EQ(LTB_open_query("zz_methods", list, &q), RC_OK);
        LTB_close_query(q);
    }
    int16_t a = 2;
    int32_t c1 = 20, c2 = 21;
    const char *b = "two  ";
    // Neighbouring conditions on the same column are logged with OR, a change of column with AND.
    // The trailing blanks of b are dropped in the logged text.
    QueryDescrEl list[5] = {cond("A", &a), cond("C", &c1), cond("C", &c2), cond("B", b), QueryDescrEl{}};
    int32_t n = 0;
    ASSERT_EQ(LTB_count("T", list, &n), RC_OK);
    std::ifstream log(dir_ + "ltb.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str(),
              "SELECT * FROM zz_methods WHERE METHOD_ID = 7;\n"
              "SELECT * FROM zz_methods WHERE METHOD_ID = -1;\n"
              "SELECT COUNT(*) FROM T WHERE A = 2 AND C = 20 OR C = 21 AND B = 'two';\n");
}

TEST_F(Ltb, BadCatalogueLinesStopTheLoad)
{
    // The last: a Varchar of length 0 has no room for its own length.
    for (const char *line : {"X, x.dat, 20, 1, 101\n", "X, x.dat, abc, 1, 0\n", "X, x.dat, 20, 1, 2, A, 3, 2\n",
                             "X, x.dat, 2, 0, 1, V, 2, 0\n"}) {
        // Opening for output truncates, so each round replaces the previous catalogue with one
        // good line followed by one bad line.
        std::ofstream list(dir_ + "total.lst");
        list << "OK, t.dat, 20, 6, 3, A, 3, 2, B, 1, 10, C, 6, 4\n" << line;
        list.close();
        EXPECT_EQ(LTB_connect(dir_.c_str()), RC_FAILED) << line;
        EXPECT_EQ(LTB_record_length("OK"), 20) << line; // complete entries before it stay
    }
    // A folder in the catalogue's place is no empty catalogue.
    std::filesystem::remove(dir_ + "total.lst");
    // On Linux a directory can be opened for reading and fails only at the read, so checking the
    // open alone would not tell it from an empty file.
    std::filesystem::create_directory(dir_ + "total.lst");
    EXPECT_EQ(LTB_connect(dir_.c_str()), RC_FAILED);
    std::filesystem::remove(dir_ + "total.lst");
}

// A Varchar's length prefix in the file claims more than the column holds:
// the comparison stays inside the record (the sanitizer run would see it).
TEST_F(Ltb, VarcharLengthsFromTheFileAreNotTrusted)
{
    // Each record is a 2-byte length followed by six bytes of text. Of the lengths 2, 30000 and
    // -5, only the first can be true of an 8-byte record.
    unsigned char recs[3][8] = {};
    const char *texts[] = {"ab", "ac    ", "zzzzzz"};
    const int16_t lengths[] = {2, 30000, -5};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(recs[i], &lengths[i], 2);
        std::memcpy(recs[i] + 2, texts[i], std::strlen(texts[i]));
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // LTB_connect runs.
    std::ofstream(dir_ + "v.dat", std::ios::binary).write(reinterpret_cast<const char *>(recs), sizeof recs);
    std::ofstream(dir_ + "total.lst") << "V, v.dat, 8, 3, 1, V, 2, 7\n";
    ASSERT_EQ(LTB_connect(dir_.c_str()), RC_OK);
    unsigned char key[8] = {};
    const int16_t two = 2;
    // The key has the same layout as the stored column, length first and then the text.
    std::memcpy(key, &two, 2);
    std::memcpy(key + 2, "ab", 2);
    const QueryDescrEl list[] = {cond("V", key), {}};
    int32_t count = -1;
    EXPECT_EQ(LTB_count("V", list, &count), RC_OK);
    // Only the first record matches: "ac" and "zzzzzz" differ from "ab" whatever their length
    // prefixes claim.
    EXPECT_EQ(count, 1);
}

} // namespace
