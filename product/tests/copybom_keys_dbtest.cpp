// copybom_keys_dbtest.cpp - a select for a list of keys, a chunk of keys per
// run, gives the rows of its chunks in their order, each chunk's rows those
// that selects of its keys one by one find: with keys holding quotes,
// backslashes, commas, braces, blanks, "%", UTF-8 letters, keys longer than
// the column and keys repeated, on both engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "meta/objects/tests/seeded_db.h"
#include "product/copybom_db.h"
#include "testsupport/table_rows.h"

namespace {

using cbom::Row;

// Parents of ITEM_PS_DEF rows; each has two rows, ZZ_ID descending within
// the seed so that the select's order is its own, not the seed's.
const std::vector<std::string> kParents = {
    "A",    "B B",  "q\"uote", "back\\slash",        "com,ma", "{br}", "pct%", "\xc3\x84rger", "x\\\"",
    "NULL", "'sq'", " lead",   std::string(38, 'L'),
};

class CopyBomKeys : public objtest::SeededDb {
protected:
    void SetUp() override
    {
        objtest::SeededDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> rows;
        int id = 900;
        for (const std::string &p : kParents)
            for (const char *find : {"0010", "0020"})
                rows.push_back(testrows::insert_row("ITEM_PS_DEF",
                                                    {{"ZZ_ID", std::to_string(id--)},
                                                     {"DB_ZZ_ID", "1"},
                                                     {"PARENT_ITEM", p},
                                                     {"PARENT_REVISION", "A"},
                                                     {"CHILD_ITEM", "C"},
                                                     {"FIND_NO", find}}));
        seed(rows);
    }

    // ZZ_ID of each row, in order.
    static std::vector<long> ids(const std::vector<Row> &rows)
    {
        std::vector<long> out;
        for (const Row &r : rows)
            out.push_back(cbom::number(r.get(), "ZZ_ID"));
        return out;
    }

    // What the select of the keys gives by chunks: each chunk's rows (a short
    // last chunk repeating its last key), found one key at a time, sorted by
    // ZZ_ID, the chunks in turn.
    std::vector<long> by_single_keys(const std::vector<std::string> &keys, size_t chunk)
    {
        std::vector<long> out;
        const size_t width = std::min(chunk, keys.size());
        for (size_t at = 0; at < keys.size(); at += width) {
            std::set<long> found;
            for (size_t i = 0; i < width; ++i) {
                std::vector<Row> rows;
                const Rc rc = cbom::select_rows(
                    "SELECT * FROM ITEM_PS_DEF WHERE PARENT_ITEM = &1",
                    {cbom::text_bind("ITEM_PS_DEF", "PARENT_ITEM", keys[std::min(at + i, keys.size() - 1)])}, rows);
                EXPECT_TRUE(rc == RC_OK || rc == RC_NOT_FOUND) << rc;
                for (long v : ids(rows))
                    found.insert(v);
            }
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }
};

TEST_F(CopyBomKeys, EachChunkFindsTheRowsOfItsKeysInTheSelectsOrder)
{
    std::vector<std::string> keys = kParents;
    keys.push_back("A   ");                      // trailing blanks
    keys.push_back(std::string(38, 'L') + "MM"); // longer than the column: its first 38 bytes
    keys.push_back("missing");
    keys.push_back("");
    keys.push_back("com");
    keys.push_back("q\"uote"); // a key twice
    struct Case {
        size_t chunk;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {100, keys},                             // one chunk
        {5, keys},                               // a short last chunk
        {1, keys},                               // a key a chunk
        {3, {"missing", "", "nothing", "none"}}, // nothing found
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("chunk " + std::to_string(c.chunk) + ", keys " + std::to_string(c.keys.size()));
        std::vector<Row> rows;
        const Rc rc = cbom::select_rows_for_keys("SELECT * FROM ITEM_PS_DEF WHERE PARENT_ITEM IN ", " ORDER BY ZZ_ID",
                                                 "ITEM_PS_DEF", "PARENT_ITEM", c.keys, rows, c.chunk);
        const std::vector<long> want = by_single_keys(c.keys, c.chunk);
        EXPECT_EQ(rc, want.empty() ? RC_NOT_FOUND : RC_OK);
        EXPECT_EQ(ids(rows), want);
    }
    // Every parent's rows are found, and the long key finds those of its cut.
    std::vector<Row> rows;
    ASSERT_EQ(cbom::select_rows_for_keys("SELECT * FROM ITEM_PS_DEF WHERE PARENT_ITEM IN ", " ORDER BY ZZ_ID",
                                         "ITEM_PS_DEF", "PARENT_ITEM", keys, rows, 100),
              RC_OK);
    EXPECT_EQ(rows.size(), 2 * kParents.size());
}

TEST_F(CopyBomKeys, AKeptStatementRunsForEveryChunkOfTheSameText)
{
    // Many runs of one text (the server may change how it runs them after
    // a few), each with its own keys.
    for (size_t i = 0; i < 12; ++i) {
        const std::vector<std::string> keys = {kParents[i % kParents.size()], "missing",
                                               kParents[(i + 5) % kParents.size()]};
        std::vector<Row> rows;
        const Rc rc = cbom::select_rows_for_keys("SELECT DISTINCT PARENT_ITEM FROM ITEM_PS_DEF WHERE PARENT_ITEM IN ",
                                                 "", "ITEM_PS_DEF", "PARENT_ITEM", keys, rows, 3);
        ASSERT_EQ(rc, RC_OK);
        std::set<std::string> got;
        for (const Row &r : rows)
            got.insert(cbom::text_at(r.get(), 0));
        EXPECT_EQ(got, (std::set<std::string>{kParents[i % kParents.size()], kParents[(i + 5) % kParents.size()]}))
            << i;
    }
}

TEST_F(CopyBomKeys, AViewIsTheRowAsTheSelectReadIt)
{
    // The views of a select's rows against its rows copied: element for
    // element the same name, type, length, precision and value; each view
    // owns nothing of its own, and it is what a descriptor of borrowed names
    // and shared values made from it is.
    // Three chunks of keys, rows found in each (views of three arrays).
    std::vector<std::string> keys;
    for (int i = 0; i < 2 * static_cast<int>(cbom::kKeysChunk) + 50; ++i)
        keys.push_back("missing" + std::to_string(i));
    keys[3] = "A";
    keys[cbom::kKeysChunk + 7] = "pct%";
    keys[cbom::kKeysChunk + 8] = std::string(38, 'L');
    keys.back() = "\xc3\x84rger";
    const std::string head = "SELECT * FROM ITEM_PS_DEF WHERE PARENT_ITEM IN ";
    std::vector<Row> copies;
    std::vector<const MDscEl *> views;
    ASSERT_EQ(cbom::select_rows_for_keys(head, " ORDER BY ZZ_ID", "ITEM_PS_DEF", "PARENT_ITEM", keys, copies),
              RC_OK);
    {
        cbom::KeptRows keep;
        ASSERT_EQ(cbom::select_views_for_keys(head, " ORDER BY ZZ_ID", "ITEM_PS_DEF", "PARENT_ITEM", keys, keep, views),
                  RC_OK);
        ASSERT_EQ(views.size(), copies.size());
        EXPECT_EQ(views.size(), 8u);
        for (size_t r = 0; r < views.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            const MDscEl *view = views[r], *copy = copies[r].get();
            ASSERT_EQ(MDscCount(view), MDscCount(copy));
            MDscEl *made = nullptr;
            ASSERT_EQ(MDscCreateMDsc(&made, MDSC_NAMES_BORROWED, MDSC_VALUES_SHARED, nullptr, view), RC_OK);
            for (short i = 0; i < MDscCount(view); ++i) {
                SCOPED_TRACE(copy[i].name);
                EXPECT_STREQ(view[i].name, copy[i].name);
                EXPECT_EQ(view[i].type, copy[i].type);
                EXPECT_EQ(view[i].length, copy[i].length);
                EXPECT_EQ(view[i].flags & MDSC_PRECISION_MASK, copy[i].flags & MDSC_PRECISION_MASK);
                EXPECT_EQ(view[i].flags & ~MDSC_PRECISION_MASK, 0u);
                EXPECT_EQ(cbom::text_at(view, i), cbom::text_at(copy, i));
                EXPECT_EQ(view[i].name, made[i].name);
                EXPECT_EQ(view[i].type, made[i].type);
                EXPECT_EQ(view[i].length, made[i].length);
                EXPECT_EQ(view[i].flags, made[i].flags);
                EXPECT_EQ(view[i].value, made[i].value);
            }
            EXPECT_EQ(made[MDscCount(view)].name, nullptr);
            MDscFree(made, 1);
        }
    }
}

} // namespace
