// treefile_dbtest.cpp - multi-level explosion into tree files: depth limits,
// pre-order, shared sub-assemblies, a structure that contains itself, and the
// load into a row Array with its spill file.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/set.h"
#include "core/tests/refused_level.h"
#include "core/tmpname.h"
#include "db/fsql_cursor.h"
#include "db/fsql_mdsc.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "product/tests/tree_fixture.h"
#include "product/treefile.h"

namespace {

using namespace treetest;

struct Node {
    std::string child;
    short level;
    bool operator==(const Node &o) const { return child == o.child && level == o.level; }
};
std::ostream &operator<<(std::ostream &os, const Node &n)
{
    return os << n.child << "@" << n.level;
}

// The whole content of a file (empty when it cannot be read).
std::string file_bytes(const std::string &path)
{
    std::string out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char b[4096];
        for (size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;)
            out.append(b, n);
        std::fclose(f);
    }
    return out;
}

class TreeFileDb : public TreeDbTest {
protected:
    // The explosion query of the part list below one parent item.
    static constexpr const char *kSelect =
        "SELECT L.PARENT_ITEM, L.CHILD_ITEM, L.FIND_NO, L.QUANTITY FROM &L L WHERE L.PARENT_ITEM=&1 ORDER BY "
        "L.FIND_NO";
    std::vector<SelColumn> sel()
    {
        std::vector<SelColumn> s(5);
        std::memset(s.data(), 0, sizeof(SelColumn) * s.size());
        const char *cols[] = {"PARENT_ITEM", "CHILD_ITEM", "FIND_NO", "QUANTITY"};
        for (int i = 0; i < 4; ++i) {
            std::snprintf(s[static_cast<size_t>(i)].alias, 33, "L");
            std::snprintf(s[static_cast<size_t>(i)].attribute, 34, "%s", cols[i]);
        }
        return s;
    }
    struct Markers {
        std::string start;
        std::vector<QueryDescrEl> list = std::vector<QueryDescrEl>(2);
        explicit Markers(const char *item) : start(item)
        {
            std::memset(list.data(), 0, sizeof(QueryDescrEl) * list.size());
            std::snprintf(list[0].table, 33, "ITEM_PS_DEF");
            std::snprintf(list[0].column, 33, "PARENT_ITEM");
            list[0].value = start.data();
        }
    };
    MDscOwner aliases{strings_of({{"L", "ITEM_PS_DEF"}})};
    static MDscEl *strings_of(std::vector<std::pair<std::string, std::string>> pairs)
    {
        MDscEl *d = nullptr;
        for (auto &[n, v] : pairs)
            (void)MDscAddEl(&d, 1, n.c_str(), KDT_STR_TYPE, 32, 0, v.c_str());
        return d;
    }
    std::string temp_file()
    {
        char name[TMPNAME_MAX];
        EXPECT_NE(FBAS_tmpnam(name), nullptr);
        files_.push_back(name);
        return name;
    }
    void TearDown() override
    {
        for (const std::string &f : files_)
            std::remove(f.c_str());
        TreeDbTest::TearDown();
    }
    // The records of a tree file: CHILD_ITEM and level.
    std::vector<Node> read_tree(const std::string &path, MDscEl *record)
    {
        std::vector<Node> out;
        const int32_t size = MDscValuesLayout(record, nullptr, nullptr);
        FILE *f = std::fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        while (f && std::fread(record[0].value, static_cast<size_t>(size), 1, f) == 1) {
            out.push_back({str_rtrimmed(static_cast<const char *>(MDscFindValue(record, "CHILD_ITEM", nullptr))),
                           *static_cast<const int16_t *>(MDscFindValue(record, "TREE_LEVEL_NO", nullptr))});
        }
        if (f)
            std::fclose(f);
        return out;
    }
    std::vector<std::string> files_;
    // The walk of one SELECT per parent, written out here: the records
    // below start, given each key's sons.
    static std::vector<Node> expected(const std::map<std::string, std::vector<std::string>> &next,
                                      const std::string &start, short limit)
    {
        std::vector<Node> out{{"", 0}};
        std::set<std::string> path{start};
        std::function<void(const std::string &, short)> walk = [&](const std::string &at, short level) {
            if (limit != 0 && level + 1 >= limit)
                return;
            auto it = next.find(at);
            if (it == next.end())
                return;
            for (const std::string &n : it->second) {
                out.push_back({n, static_cast<short>(level + 1)});
                if ((limit != 0 && level + 1 >= limit - 1) || path.count(n))
                    continue;
                path.insert(n);
                walk(n, static_cast<short>(level + 1));
                path.erase(n);
            }
        };
        walk(start, 0);
        return out;
    }
};

TEST_F(TreeFileDb, DepthLimitsGiveThePreOrderRecordsAndLevels)
{
    struct Case {
        short limit;
        std::vector<Node> nodes;
        short limit_after;
    } cases[] = {
        {0, {{"A", 0}, {"B", 1}, {"D", 2}, {"E", 2}, {"C", 1}, {"D", 2}}, 3},
        {1, {{"A", 0}}, 1},
        {2, {{"A", 0}, {"B", 1}, {"C", 1}}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        const std::string path = temp_file();
        Markers m("A");
        auto s = sel();
        MDscOwner record;
        ASSERT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                      path.c_str(), c.limit),
                  RC_OK);
        EXPECT_EQ(DCOM_TreeRecordCount(), static_cast<int32_t>(c.nodes.size()));
        EXPECT_EQ(read_tree(path, record.d), c.nodes);
        // The caller's marker still names the start.
        EXPECT_EQ(m.list[0].value, static_cast<void *>(m.start.data()));
    }
    // The builder's own depth-limit argument tells how deep the tree went.
    const std::string path = temp_file();
    Markers m("A");
    const short positions[] = {1, -1};
    MDscOwner record;
    short limit = 0;
    ASSERT_EQ(DCOM_CreateTreeFile("SELECT L.PARENT_ITEM, L.CHILD_ITEM FROM ITEM_PS_DEF L WHERE L.PARENT_ITEM=&1",
                                  m.list.data(), positions, path.c_str(), &record.d, &limit),
              RC_OK);
    EXPECT_EQ(limit, 3);
    EXPECT_TRUE(codes().empty());
}

// A tree file is written over what the path held before: a shorter tree
// leaves no bytes of a longer one behind, a longer one replaces a shorter,
// byte for byte the file a fresh path gets.
TEST_F(TreeFileDb, ATreeFileWrittenOverAnEarlierOneHoldsTheNewTreeOnly)
{
    auto build = [&](const std::string &path, short limit) {
        Markers m("A");
        auto s = sel();
        MDscOwner record;
        EXPECT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                      path.c_str(), limit),
                  RC_OK);
        return MDscValuesLayout(record.d, nullptr, nullptr);
    };
    const std::string fresh_full = temp_file(), fresh_short = temp_file(), reused = temp_file();
    const int32_t size = build(fresh_full, 0);
    build(fresh_short, 2);
    ASSERT_EQ(file_bytes(fresh_full).size(), 6u * static_cast<size_t>(size));
    ASSERT_EQ(file_bytes(fresh_short).size(), 3u * static_cast<size_t>(size));
    build(reused, 0);
    EXPECT_EQ(file_bytes(reused), file_bytes(fresh_full));
    build(reused, 2);
    EXPECT_EQ(file_bytes(reused), file_bytes(fresh_short));
    build(reused, 0);
    EXPECT_EQ(file_bytes(reused), file_bytes(fresh_full));
    EXPECT_TRUE(codes().empty());
}

// Each record of a tree file is the one before it with its row's values
// copied in as the descriptor copy does (a text up to its end, the bytes
// beyond it as the record held them) and its level set: the same bytes
// whether a row goes into the record element by element or through the
// descriptor. Keys of different lengths follow one another.
TEST_F(TreeFileDb, EachRecordIsTheOneBeforeWithItsRowsValuesCopiedIn)
{
    for (const char *k : {"TOPASSEMBLYKEY", "SUBASSEMBLYWITHALONGKEY", "S", "LEAF-OF-S-WITH-A-LONG-KEY"})
        item(k, "A");
    link("TOPASSEMBLYKEY", "A", "SUBASSEMBLYWITHALONGKEY", "0010", 2);
    link("TOPASSEMBLYKEY", "A", "S", "0020", 3);
    link("S", "A", "LEAF-OF-S-WITH-A-LONG-KEY", "7", 1);
    link("SUBASSEMBLYWITHALONGKEY", "A", "S", "0001", 12.5);
    const std::string path = temp_file();
    Markers m("TOPASSEMBLYKEY");
    auto s = sel();
    MDscOwner record;
    ASSERT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                  path.c_str(), 0),
              RC_OK);
    EXPECT_EQ(read_tree(path, record.d),
              (std::vector<Node>{{"TOPASSEMBLYKEY", 0},
                                 {"SUBASSEMBLYWITHALONGKEY", 1},
                                 {"S", 2},
                                 {"LEAF-OF-S-WITH-A-LONG-KEY", 3},
                                 {"S", 1},
                                 {"LEAF-OF-S-WITH-A-LONG-KEY", 2}}));
    const auto size = static_cast<size_t>(MDscValuesLayout(record.d, nullptr, nullptr));
    std::string bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char b[4096];
        for (size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;)
            bytes.append(b, n);
        std::fclose(f);
    }
    ASSERT_EQ(bytes.size(), 6 * size);
    MDscOwner before, row;
    ASSERT_EQ(MDscCreateMDsc(&before.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, record.d), RC_OK);
    ASSERT_EQ(MDscCreateMDsc(&row.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, record.d), RC_OK);
    ASSERT_EQ(static_cast<size_t>(MDscValuesLayout(before.d, nullptr, nullptr)), size);
    for (size_t k = 1; k < 6; ++k) {
        SCOPED_TRACE(k);
        std::memcpy(before.d[0].value, bytes.data() + (k - 1) * size, size);
        std::memcpy(row.d[0].value, bytes.data() + k * size, size);
        ASSERT_EQ(MDscCopyValuesByOrder(before.d, row.d, 0), RC_OK);
        EXPECT_EQ(std::string(static_cast<const char *>(before.d[0].value), size), bytes.substr(k * size, size));
    }
    EXPECT_TRUE(codes().empty());
}

// The batched read keeps the engine's refusals in a message level of its
// own; where that level cannot be opened the walk goes on and the caller's
// level stays the current one.
TEST_F(TreeFileDb, ABatchedReadWithoutItsMessageLevelLeavesTheCallersLevel)
{
    RefusedLevel refused;
    ASSERT_TRUE(refused.ready());
    const std::string path = temp_file();
    Markers m("A");
    auto s = sel();
    MDscOwner record;
    ASSERT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                  path.c_str(), 0),
              RC_OK);
    EXPECT_EQ(read_tree(path, record.d),
              (std::vector<Node>{{"A", 0}, {"B", 1}, {"D", 2}, {"E", 2}, {"C", 1}, {"D", 2}}));
    EXPECT_TRUE(refused.outer_is_current());
}

TEST_F(TreeFileDb, AStructureThatContainsItselfStopsAtTheRepeatWithAWarning)
{
    link("E", "A", "A", "0010", 1); // A -> B -> E -> A
    link("D", "A", "D", "0010", 1); // D uses itself
    ASSERT_EQ(trans_commit(), RC_OK);
    const std::string path = temp_file();
    Markers m("A");
    auto s = sel();
    MDscOwner record;
    ASSERT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                  path.c_str(), 0),
              RC_OK);
    // Each repeat is written once, where it closes the loop, and not descended into.
    EXPECT_EQ(
        read_tree(path, record.d),
        (std::vector<Node>{{"A", 0}, {"B", 1}, {"D", 2}, {"D", 3}, {"E", 2}, {"A", 3}, {"C", 1}, {"D", 2}, {"D", 3}}));
    EXPECT_EQ(codes(), (std::vector<std::string>{"W-3095-COMM-TREE_LOOP"}));
}

// A structure wider than one batched read, with shared sub-assemblies and a
// loop: the explosion and the where-used walk write the records a walk of
// one SELECT per parent gives, in the same order, at every depth limit.
TEST_F(TreeFileDb, WideSharedStructuresGiveThePerParentRecordsInOrder)
{
    // Four levels of 1, 8, 120 and 400 items; every parent takes 5 to 9 sons
    // from the next level (so the sons of a level fill several batches),
    // and one deep item uses the top item again.
    const int pool[] = {1, 8, 120, 400};
    std::map<std::string, std::vector<std::string>> sons, parents;
    auto key = [](int level, int i) { return "W" + std::to_string(level) + "-" + std::to_string(i); };
    for (int l = 0; l < 4; ++l)
        for (int i = 0; i < pool[l]; ++i)
            item(key(l, i), "A");
    for (int l = 0; l + 1 < 4; ++l)
        for (int i = 0; i < pool[l]; ++i) {
            const int fan = 5 + (i * 7 + l) % 5;
            for (int c = 0; c < fan; ++c) {
                const int child = (i * 11 + c * 17 + l) % pool[l + 1];
                char find[12];
                std::snprintf(find, sizeof find, "%04d", c + 1);
                link(key(l, i), "A", key(l + 1, child), find, c + 1);
                sons[key(l, i)].push_back(key(l + 1, child));
            }
        }
    link(key(3, 5), "A", key(0, 0), "0001", 1);
    sons[key(3, 5)].push_back(key(0, 0));
    for (const auto &[parent, list] : sons)
        for (const std::string &child : list)
            parents[child].push_back(parent);
    ASSERT_EQ(trans_commit(), RC_OK);

    // A small budget for the kept sons makes the walk let kept lists go and
    // read them again.
    struct Case {
        bool where_used;
        short limit;
        int64_t budget;
    } const cases[] = {{false, 0, TREE_SONS_CACHE_BYTES},
                       {false, 3, TREE_SONS_CACHE_BYTES},
                       {true, 0, TREE_SONS_CACHE_BYTES},
                       {false, 0, 4096}};
    struct Budget {
        ~Budget() { (void)DCOM_TreeSonsBudget(TREE_SONS_CACHE_BYTES); }
    } restore;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.where_used ? "where-used" : "explosion") + " limit " + std::to_string(c.limit) +
                     " budget " + std::to_string(c.budget));
        (void)DCOM_TreeSonsBudget(c.budget);
        const std::string start = c.where_used ? key(3, 7) : key(0, 0);
        Markers m(start.c_str());
        auto s = sel();
        std::string revision = "A";
        if (c.where_used) {
            // The parent member's key is the parent item and its revision.
            std::snprintf(m.list[0].column, 33, "CHILD_ITEM");
            QueryDescrEl rev{};
            std::snprintf(rev.table, 33, "ITEM_PS_DEF");
            std::snprintf(rev.column, 33, "PARENT_REVISION");
            rev.value = revision.data();
            m.list.insert(m.list.begin() + 1, rev);
            const char *cols[] = {"CHILD_ITEM", "PARENT_ITEM", "PARENT_REVISION", "QUANTITY"};
            for (int i = 0; i < 4; ++i)
                std::snprintf(s[static_cast<size_t>(i)].attribute, 34, "%s", cols[i]);
        }
        const char *text = c.where_used ? "SELECT L.CHILD_ITEM, L.PARENT_ITEM, L.PARENT_REVISION, L.QUANTITY FROM &L L "
                                          "WHERE L.CHILD_ITEM=&1 ORDER BY L.PARENT_ITEM, L.FIND_NO"
                                        : kSelect;
        const std::string path = temp_file();
        MDscOwner record;
        ASSERT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", c.where_used ? "M1" : "M2", text, s.data(), m.list.data(),
                                      aliases.d, 0, &record.d, path.c_str(), c.limit),
                  RC_OK)
            << ::testing::PrintToString(codes());
        std::vector<Node> got = read_tree(path, record.d);
        std::vector<Node> want = expected(sons, start, c.limit);
        if (c.where_used) {
            // The parents of a child come in key order, as the SELECT sorts them.
            for (auto &[k, list] : parents)
                std::sort(list.begin(), list.end());
            want = expected(parents, start, c.limit);
            got.clear();
            const int32_t size = MDscValuesLayout(record.d, nullptr, nullptr);
            FILE *f = std::fopen(path.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            while (std::fread(record.d[0].value, static_cast<size_t>(size), 1, f) == 1) {
                const short level = *static_cast<const int16_t *>(MDscFindValue(record.d, "TREE_LEVEL_NO", nullptr));
                got.push_back({level == 0 ? ""
                                          : str_rtrimmed(static_cast<const char *>(
                                                MDscFindValue(record.d, "PARENT_ITEM", nullptr))),
                               level});
            }
            std::fclose(f);
        } else {
            got[0].child = "";
        }
        EXPECT_GT(got.size(), c.where_used ? 5u : c.limit == 0 ? 200u : 30u);
        EXPECT_EQ(got, want);
        codes();
    }
}

TEST_F(TreeFileDb, SharedListsWalkedAgainAfterKeptListsWentGiveTheSameRecords)
{
    // Six assemblies with the same three sons, each of those with the same
    // four, each of those with two leaves: the lists below are walked again
    // and again, with kept lists let go in between under small budgets.
    std::map<std::string, std::vector<std::string>> sons;
    const char *levels[] = {"S", "A", "B", "C", "D"};
    const int width[] = {1, 6, 3, 4, 2};
    for (int l = 0; l < 5; ++l)
        for (int i = 0; i < width[l]; ++i)
            item(levels[l] + std::to_string(i), "A");
    for (int l = 0; l + 1 < 5; ++l)
        for (int i = 0; i < width[l]; ++i)
            for (int c = 0; c < width[l + 1]; ++c) {
                const std::string parent = levels[l] + std::to_string(i);
                // Each parent takes the sons in an order of its own.
                const std::string child = levels[l + 1] + std::to_string((c + i) % width[l + 1]);
                char find[12];
                std::snprintf(find, sizeof find, "%04d", c + 1);
                link(parent, "A", child, find, c + 1);
                sons[parent].push_back(child);
            }
    ASSERT_EQ(trans_commit(), RC_OK);
    struct Budget {
        ~Budget() { (void)DCOM_TreeSonsBudget(TREE_SONS_CACHE_BYTES); }
    } restore;
    const std::vector<Node> want = expected(sons, "S0", 0);
    for (const int64_t budget : {TREE_SONS_CACHE_BYTES, int64_t{1200}, int64_t{2500}, int64_t{5000}}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        (void)DCOM_TreeSonsBudget(budget);
        Markers m("S0");
        auto s = sel();
        const std::string path = temp_file();
        MDscOwner record;
        ASSERT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0,
                                      &record.d, path.c_str(), 0),
                  RC_OK)
            << ::testing::PrintToString(codes());
        std::vector<Node> got = read_tree(path, record.d);
        ASSERT_FALSE(got.empty());
        got[0].child = "";
        EXPECT_EQ(got, want);
        codes();
    }
}

// What a build knows of a shared sub-assembly's sons, and that a son has
// none, lasts that build only: a son added to a leaf in between shows under
// every use of it in the next build.
TEST_F(TreeFileDb, ALeafThatGainsASonShowsItInTheNextBuild)
{
    for (const char *i : {"G", "GA", "GB", "GX", "GL", "GM", "GN"})
        item(i, "A");
    link("G", "A", "GA", "0001", 1);
    link("G", "A", "GB", "0002", 1);
    link("GA", "A", "GX", "0001", 1);
    link("GB", "A", "GX", "0001", 1);
    link("GX", "A", "GL", "0001", 1);
    link("GX", "A", "GM", "0002", 1);
    ASSERT_EQ(trans_commit(), RC_OK);
    auto build = [&] {
        Markers m("G");
        auto s = sel();
        const std::string path = temp_file();
        MDscOwner record;
        EXPECT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                      path.c_str(), 0),
                  RC_OK)
            << ::testing::PrintToString(codes());
        std::vector<Node> got = read_tree(path, record.d);
        if (!got.empty())
            got[0].child = "";
        return got;
    };
    EXPECT_EQ(build(),
              (std::vector<Node>{
                  {"", 0}, {"GA", 1}, {"GX", 2}, {"GL", 3}, {"GM", 3}, {"GB", 1}, {"GX", 2}, {"GL", 3}, {"GM", 3}}));
    link("GL", "A", "GN", "0001", 1);
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(build(),
              (std::vector<Node>{{"", 0},
                                 {"GA", 1},
                                 {"GX", 2},
                                 {"GL", 3},
                                 {"GN", 4},
                                 {"GM", 3},
                                 {"GB", 1},
                                 {"GX", 2},
                                 {"GL", 3},
                                 {"GN", 4},
                                 {"GM", 3}}));
    codes();
}

TEST_F(TreeFileDb, ASonKeyOutsideTheSelectListIsRefused)
{
    const std::string path = temp_file();
    Markers m("A");
    auto s = sel();
    std::memset(&s[1], 0, sizeof(SelColumn) * 4); // PARENT_ITEM alone
    MDscOwner record;
    EXPECT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                  path.c_str(), 0),
              RC_FAILED);
    MDscOwner no_link{strings_of({{"L", "ITEM"}})};
    s = sel();
    EXPECT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), no_link.d, 0, &record.d,
                                  path.c_str(), 0),
              RC_FAILED);
    // The link itself has no key columns to follow.
    EXPECT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "LNK", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                  path.c_str(), 0),
              RC_FAILED);
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"E-3053-COMM-SONRFRNCE_NOT_IN_FRO", "E-3053-COMM-SONRFRNCE_NOT_IN_FRO",
                                        "E-3053-COMM-SONRFRNCE_NOT_IN_FRO"}));
}

// Builds one after another with the same arrays, each differing from the
// last in one argument's content only: each gives the tree (or the refusal)
// of its own arguments.
TEST_F(TreeFileDb, EachBuildFollowsItsOwnArgumentsWhenTheyDifferFromTheLastBuildsInOneContentOnly)
{
    const std::vector<Node> tree{{"A", 0}, {"B", 1}, {"D", 2}, {"E", 2}, {"C", 1}, {"D", 2}};
    const char *descending =
        "SELECT L.PARENT_ITEM, L.CHILD_ITEM, L.FIND_NO, L.QUANTITY FROM &L L WHERE L.PARENT_ITEM=&1 ORDER BY "
        "L.FIND_NO DESC";
    auto s = sel();
    MDscOwner classes{strings_of({{"L", "ITEM_PS_DEF"}})};
    struct Step {
        const char *what;
        const char *son_alias;
        const char *text;
        const char *first_column; // the select list's first entry
        const char *link_class;   // the class alias L stands for
        Rc rc;
        std::vector<Node> nodes;
        std::vector<std::string> codes;
    } const steps[] = {
        {"first build", "M2", kSelect, "PARENT_ITEM", "ITEM_PS_DEF", RC_OK, tree, {}},
        {"the same again", "M2", kSelect, "PARENT_ITEM", "ITEM_PS_DEF", RC_OK, tree, {}},
        {"another SELECT text", "M2", descending, "PARENT_ITEM", "ITEM_PS_DEF", RC_OK,
         {{"A", 0}, {"C", 1}, {"D", 2}, {"B", 1}, {"E", 2}, {"D", 2}}, {}},
        {"back to the first text", "M2", kSelect, "PARENT_ITEM", "ITEM_PS_DEF", RC_OK, tree, {}},
        // The son key is now the first column, which holds the parent: every
        // son leads back to the root.
        {"another select list", "M2", kSelect, "CHILD_ITEM", "ITEM_PS_DEF", RC_OK,
         {{"", 0}, {"B", 1}, {"C", 1}}, {"W-3095-COMM-TREE_LOOP"}},
        {"back to the first list", "M2", kSelect, "PARENT_ITEM", "ITEM_PS_DEF", RC_OK, tree, {}},
        {"another class for the alias", "M2", kSelect, "PARENT_ITEM", "ITEM", RC_FAILED, {},
         {"E-3053-COMM-SONRFRNCE_NOT_IN_FRO"}},
        {"back to the link class", "M2", kSelect, "PARENT_ITEM", "ITEM_PS_DEF", RC_OK, tree, {}},
        {"the parent member, whose revision is not selected", "M1", kSelect, "PARENT_ITEM", "ITEM_PS_DEF",
         RC_FAILED, {}, {"E-3053-COMM-SONRFRNCE_NOT_IN_FRO"}},
        {"back to the son member", "M2", kSelect, "PARENT_ITEM", "ITEM_PS_DEF", RC_OK, tree, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        std::snprintf(s[0].attribute, sizeof s[0].attribute, "%s", step.first_column);
        ASSERT_EQ(MDscSetValue(classes.d, "L", 0, step.link_class), RC_OK);
        const std::string path = temp_file();
        Markers m("A");
        MDscOwner record;
        ASSERT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", step.son_alias, step.text, s.data(), m.list.data(), classes.d,
                                      0, &record.d, path.c_str(), 0),
                  step.rc);
        if (step.rc == RC_OK) {
            EXPECT_EQ(read_tree(path, record.d), step.nodes);
        }
        EXPECT_EQ(codes(), step.codes);
    }
}

// A build after the class metadata was read anew follows the new metadata:
// with the parent's revision no longer part of the parent member's key, the
// where-used root holds the parent item alone.
TEST_F(TreeFileDb, ABuildAfterTheClassMetadataChangedTakesTheNewSonKey)
{
    auto s = sel();
    const char *cols[] = {"CHILD_ITEM", "PARENT_ITEM", "PARENT_REVISION", "QUANTITY"};
    for (int i = 0; i < 4; ++i)
        std::snprintf(s[static_cast<size_t>(i)].attribute, 34, "%s", cols[i]);
    const char *text = "SELECT L.CHILD_ITEM, L.PARENT_ITEM, L.PARENT_REVISION, L.QUANTITY FROM &L L "
                       "WHERE L.CHILD_ITEM=&1 ORDER BY L.PARENT_ITEM";
    auto root_revision = [&] {
        Markers m("D");
        std::snprintf(m.list[0].column, 33, "CHILD_ITEM");
        std::string revision = "A";
        QueryDescrEl rev{};
        std::snprintf(rev.table, 33, "ITEM_PS_DEF");
        std::snprintf(rev.column, 33, "PARENT_REVISION");
        rev.value = revision.data();
        m.list.insert(m.list.begin() + 1, rev);
        const std::string path = temp_file();
        MDscOwner record;
        EXPECT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M1", text, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                      path.c_str(), 0),
                  RC_OK);
        std::string root;
        if (FILE *f = std::fopen(path.c_str(), "rb")) {
            const int32_t size = MDscValuesLayout(record.d, nullptr, nullptr);
            if (std::fread(record.d[0].value, static_cast<size_t>(size), 1, f) == 1)
                root = str_rtrimmed(static_cast<const char *>(MDscFindValue(record.d, "PARENT_ITEM", nullptr))) +
                       "/" +
                       str_rtrimmed(static_cast<const char *>(MDscFindValue(record.d, "PARENT_REVISION", nullptr)));
            std::fclose(f);
        }
        return root;
    };
    EXPECT_EQ(root_revision(), "D/A");
    EXPECT_EQ(root_revision(), "D/A");
    exec("UPDATE ZZ_CLASS_ATTR SET ATTR_REF_GROUP=0 WHERE CLASS_ID='ITEM_PS_DEF' AND ATTR_NAME='PARENT_REVISION'");
    ASSERT_EQ(trans_commit(), RC_OK);
    reset_caches();
    EXPECT_EQ(root_revision(), "D/");
    EXPECT_TRUE(codes().empty());
}

TEST_F(TreeFileDb, ATreeFileThatCannotBeWrittenFailsWithTheFileError)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    item("F0", "A");
    item("F1", "A");
    link("F0", "A", "F1", "0001", 1);
    ASSERT_EQ(trans_commit(), RC_OK);
    Markers m("F0");
    auto s = sel();
    MDscOwner record;
    EXPECT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                  "/dev/full", 0),
              RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0207-COMM-FILE-ERROPEN"}));
}

// The lists a build grows (the path, its levels, the kept order, the rows
// as fetched) and the file stream's buffer serve the next build emptied: a
// build that fails part way, with its root and its rows still in them and
// records left unwritten in the buffer, leaves nothing the next build reads. Below B a loop goes back through A, so an A left on the path would
// cut the next tree at A with a warning.
TEST_F(TreeFileDb, ABuildAfterOneThatFailedPartWayWritesTheTreeAFirstBuildWrites)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    link("E", "A", "A", "0010", 1); // A -> B -> E -> A
    // Far more records below D than the walk gathers before it writes.
    for (int i = 0; i < 1000; ++i) {
        char child[16], find[8];
        std::snprintf(child, sizeof child, "X%04d", i);
        std::snprintf(find, sizeof find, "%04d", i);
        link("D", "A", child, find, 1);
    }
    ASSERT_EQ(trans_commit(), RC_OK);
    auto build = [&](const char *start, const std::string &path) {
        Markers m(start);
        auto s = sel();
        MDscOwner record;
        return DCOM_SelectTreeFile("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &record.d,
                                   path.c_str(), 0);
    };
    const std::string first = temp_file(), after = temp_file();
    ASSERT_EQ(build("B", first), RC_OK);
    ASSERT_GT(file_bytes(first).size(), 2u * 64 * 1024);
    const std::vector<std::string> first_codes = codes();
    EXPECT_EQ(first_codes, (std::vector<std::string>{"W-3095-COMM-TREE_LOOP"})); // at B, below A
    EXPECT_EQ(build("A", "/dev/full"), RC_FAILED);
    const std::vector<std::string> failed_codes = codes();
    ASSERT_FALSE(failed_codes.empty());
    EXPECT_EQ(failed_codes.back(), "E-0207-COMM-FILE-ERROPEN");
    ASSERT_EQ(build("B", after), RC_OK);
    EXPECT_EQ(file_bytes(after), file_bytes(first));
    EXPECT_EQ(codes(), first_codes);
}

TEST_F(TreeFileDb, LoadKeepsTheLastBatchAndSpillsTheEarlierOnes)
{
    Markers m("A");
    auto s = sel();
    Array *rows = nullptr;
    char spill[260] = "x";
    // Batches of two rows into a fixed Array of two: B D | E C spilled, D kept.
    ASSERT_EQ(DCOM_LoadTree("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &rows, 2, 0, 0,
                            nullptr, 2, nullptr, spill),
              RC_OK);
    ASSERT_NE(spill[0], '\0');
    files_.push_back(spill);
    EXPECT_EQ(column(rows, "CHILD_ITEM"), (std::vector<std::string>{"D"}));
    EXPECT_EQ(column(rows, "TREE_LEVEL_NO"), (std::vector<std::string>{"2"}));
    {
        const int32_t size = MDscValuesLayout(ArrayGetMDsc(rows), nullptr, nullptr);
        FILE *f = std::fopen(spill, "rb");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 0, SEEK_END);
        EXPECT_EQ(std::ftell(f), 4 * size);
        std::fclose(f);
    }

    // The spill path goes to the frame's client data; a second load replaces it.
    Set *cld = SetCreate("CLD");
    FrmObject object{};
    std::snprintf(object.id, sizeof object.id, "TREE_LIST");
    ASSERT_EQ(DCOM_SaveTreeFileName(spill, cld, &object), RC_OK);
    ASSERT_EQ(DCOM_SaveTreeFileName("/tmp/second", cld, &object), RC_OK);
    auto *trees = reinterpret_cast<Entity *>(SetGetAddressByName(cld, "TREES"));
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(MDscCount(trees->descr), 1);
    EXPECT_STREQ(static_cast<const char *>(MDscFindValue(trees->descr, "TREE_LIST", nullptr)), "/tmp/second");
    SetFree(cld, 1);
    free_array(rows);

    // An item without sons: the root alone, no rows, no spill file.
    Markers leaf("E");
    ASSERT_EQ(DCOM_LoadTree("ITEM_PS_DEF", "M2", kSelect, s.data(), leaf.list.data(), aliases.d, 0, &rows, 2, 0, 0,
                            nullptr, 2, nullptr, spill),
              RC_OK);
    EXPECT_EQ(rows->row_count, 0);
    EXPECT_STREQ(spill, "");
    free_array(rows);

    // A growing Array takes every row in one batch.
    ASSERT_EQ(DCOM_LoadTree("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &rows, 0, 2, 1,
                            nullptr, 2, nullptr, spill),
              RC_OK);
    EXPECT_EQ(column(rows, "CHILD_ITEM"), (std::vector<std::string>{"B", "D", "E", "C", "D"}));
    EXPECT_STREQ(spill, "");
    free_array(rows);
    EXPECT_TRUE(codes().empty());
}

TEST_F(TreeFileDb, TheLoadTakesItsDepthFromTheSetupElseTheBaseConfigurationElseADefault)
{
    struct Case {
        const char *what;
        short setup_levels; // 0: unset
        short base_levels;  // 0: no BASE_CONFIG
        std::vector<std::string> rows;
    } cases[] = {
        {"setup value of the link class", 2, 3, {"B", "C"}},
        {"base configuration", 0, 2, {"B", "C"}},
        {"neither: the default depth", 0, 0, {"B", "D", "E", "C", "D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        (void)STUP_DelValue("TREE_LEVELS_NUM", "ITEM_PS_DEF");
        if (c.setup_levels) {
            ASSERT_EQ(STUP_SetValue("TREE_LEVELS_NUM", &c.setup_levels, KDT_SHORT_TYPE, 2, "ITEM_PS_DEF"), RC_OK);
        }
        FRM_CurrObjFree(nullptr, "BASE_CONFIG");
        if (c.base_levels) {
            MDscEl *d = nullptr;
            (void)MDscAddEl(&d, 1, "LEVELS_REPORTED", KDT_SHORT_TYPE, 2, 0, &c.base_levels);
            Entity *e = EntityCreate("BASE_CONFIG", &d, 1);
            ASSERT_EQ(FRM_CurrObjSet(nullptr, "BASE_CONFIG", e), RC_OK);
            EntityFree(e, 1);
        }
        Markers m("A");
        auto s = sel();
        Array *rows = nullptr;
        char spill[260];
        ASSERT_EQ(DCOM_LoadTree("ITEM_PS_DEF", "M2", kSelect, s.data(), m.list.data(), aliases.d, 0, &rows, 0, 8, 1,
                                nullptr, 8, nullptr, spill),
                  RC_OK);
        EXPECT_EQ(column(rows, "CHILD_ITEM"), c.rows);
        free_array(rows);
    }
    EXPECT_EQ(TREE_DEFAULT_LEVELS, 99);
}

// The tree file a plain walk writes: one SELECT per parent through the
// cursor calls, each key's rows read whole before the walk goes below them,
// every row copied into one record (by order, as the build's records are
// made one from the other) and written as it is visited. The root record is
// empty but for the son-key elements, which take the starting values.
struct PlainTree {
    std::string bytes;
    bool loop = false;
};

PlainTree plain_tree(const std::string &text, const MDscEl *layout, const std::vector<short> &positions,
                     std::vector<QueryDescrEl> markers, short limit)
{
    PlainTree out;
    MDscOwner record, row;
    EXPECT_EQ(MDscCreateMDsc(&record.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, layout), RC_OK);
    const short count = MDscCount(layout);
    for (short i = 0; i + 1 < count; ++i)
        EXPECT_EQ(MDscAddEl(&row.d, 1, layout[i].name, layout[i].type, layout[i].length, 0, nullptr), RC_OK);
    int32_t row_size = 0;
    EXPECT_EQ(MDscAllocValuesBlock(row.d, &row_size), RC_OK);
    SelListEl *sel = nullptr;
    EXPECT_EQ(create_dyn_sel_list(row.d, &sel), RC_OK);
    std::unique_ptr<SelListEl, decltype(&std::free)> sel_owner(sel, &std::free);
    const auto size = static_cast<size_t>(MDscValuesLayout(record.d, nullptr, nullptr));

    std::memset(record.d[0].value, 0, size);
    MDscSetEmptyAll(record.d);
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(MDscSetValueN(record.d, positions[i], 0, markers[i].value), RC_OK);
    auto write = [&](short level) {
        EXPECT_EQ(MDscSetValue(record.d, TREE_LEVEL_NAME, 0, &level), RC_OK);
        out.bytes.append(static_cast<const char *>(record.d[0].value), size);
    };
    auto key = [&] {
        std::vector<std::string> k;
        for (short p : positions)
            k.push_back(str_rtrimmed(static_cast<const char *>(record.d[p].value)));
        return k;
    };
    write(0);
    std::vector<std::vector<std::string>> path{key()};
    std::function<void(short)> walk = [&](short level) {
        const short next = static_cast<short>(level + 1);
        if (limit != 0 && next >= limit)
            return;
        for (size_t i = 0; i < positions.size(); ++i)
            markers[i].value = record.d[positions[i]].value;
        std::vector<std::string> rows;
        SqlCursor *cursor = nullptr;
        EXPECT_EQ(open_cursor_flexible(text.c_str(), sel, markers.data(), 1, &cursor), RC_OK) << text;
        while (cursor && exec_fetch(row.d[0].value, static_cast<short>(row_size), cursor) == RC_OK)
            rows.emplace_back(static_cast<const char *>(row.d[0].value), static_cast<size_t>(row_size));
        close_cursor(&cursor);
        for (const std::string &r : rows) {
            std::memcpy(row.d[0].value, r.data(), r.size());
            EXPECT_EQ(MDscCopyValuesByOrder(record.d, row.d, 0), RC_OK);
            write(next);
            if (limit != 0 && next >= limit - 1)
                continue;
            std::vector<std::string> son = key();
            if (std::find(path.begin(), path.end(), son) != path.end()) {
                out.loop = true;
                continue;
            }
            path.push_back(son);
            walk(next);
            path.pop_back();
        }
    };
    walk(0);
    return out;
}

// The builder's tree file is byte for byte the plain walk's, explosion and
// where-used, over shared sub-assemblies, a leaf used in many parents, two
// revisions of a parent with lists of their own, links outside the date of
// an effectivity marker, loops (one through three levels, one item that
// uses itself), depth limits and a sons budget small enough to let kept
// lists go.
TEST_F(TreeFileDb, TheTreeFileIsByteForByteThePlainWalksOfOneSelectPerParent)
{
    item("T", "A");
    for (int i = 0; i < 6; ++i)
        item("A" + std::to_string(i), "A");
    for (int j = 0; j < 10; ++j)
        item("S" + std::to_string(j), "A");
    for (int k = 0; k < 4; ++k)
        item("L" + std::to_string(k), "A");
    item("A1", "B", 0, "20200101000000");
    item("S3", "B", 0, "20200101000000");
    auto find = [](int n) {
        char b[12];
        std::snprintf(b, sizeof b, "%04d", n);
        return std::string(b);
    };
    for (int i = 0; i < 6; ++i)
        link("T", "A", "A" + std::to_string(i), find(i + 1), i + 1);
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c)
            link("A" + std::to_string(i), "A", "S" + std::to_string((i * 3 + c) % 10), find(c + 1), c + 2);
    link("A1", "B", "S0", find(1), 7);
    link("A1", "B", "S9", find(2), 8);
    for (int j = 0; j < 10; ++j) {
        link("S" + std::to_string(j), "A", "L0", find(1), 1); // L0 is used by every S
        for (int c = 0; c < 2; ++c)
            link("S" + std::to_string(j), "A", "L" + std::to_string(1 + (j + c) % 3), find(c + 2), 0.5 + c);
    }
    link("S3", "B", "L1", find(1), 3);
    link("A2", "A", "S9", find(9), 1, 20100101, 20150101); // ended
    link("S4", "A", "L3", find(9), 2, 20300101);            // not yet effective
    link("L2", "A", "A3", find(1), 1);                       // A3 -> S -> L2 -> A3
    link("S5", "A", "S5", find(8), 1);                       // S5 uses itself
    ASSERT_EQ(trans_commit(), RC_OK);

    struct Case {
        const char *start;
        bool where_used;
        short limit;
        int32_t date; // 0: no effectivity condition
        int64_t budget;
    } const cases[] = {
        {"T", false, 0, 0, TREE_SONS_CACHE_BYTES},        {"T", false, 3, 0, TREE_SONS_CACHE_BYTES},
        {"T", false, 0, 20120101, TREE_SONS_CACHE_BYTES}, {"T", false, 0, 20350101, TREE_SONS_CACHE_BYTES},
        {"A1", false, 0, 0, TREE_SONS_CACHE_BYTES},       {"T", false, 0, 0, 2048},
        {"L0", true, 0, 0, TREE_SONS_CACHE_BYTES},        {"L1", true, 0, 0, TREE_SONS_CACHE_BYTES},
        {"L0", true, 2, 0, TREE_SONS_CACHE_BYTES},        {"L3", true, 0, 20350101, TREE_SONS_CACHE_BYTES},
        {"L3", true, 0, 20120101, TREE_SONS_CACHE_BYTES}, {"L0", true, 0, 0, 2048},
    };
    struct Budget {
        ~Budget() { (void)DCOM_TreeSonsBudget(TREE_SONS_CACHE_BYTES); }
    } restore;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.where_used ? "where-used of " : "explosion of ") + c.start + " limit " +
                     std::to_string(c.limit) + " date " + std::to_string(c.date) + " budget " +
                     std::to_string(c.budget));
        (void)DCOM_TreeSonsBudget(c.budget);
        std::string start = c.start, revision = "A";
        int32_t date = c.date;
        std::vector<QueryDescrEl> markers(1);
        std::snprintf(markers[0].table, 33, "ITEM_PS_DEF");
        std::snprintf(markers[0].column, 33, "%s", c.where_used ? "CHILD_ITEM" : "PARENT_ITEM");
        markers[0].value = start.data();
        if (c.where_used) {
            QueryDescrEl rev{};
            std::snprintf(rev.table, 33, "ITEM_PS_DEF");
            std::snprintf(rev.column, 33, "PARENT_REVISION");
            rev.value = revision.data();
            markers.push_back(rev);
        }
        std::string text = c.where_used
            ? "SELECT L.CHILD_ITEM, L.PARENT_ITEM, L.PARENT_REVISION, L.QUANTITY FROM &L L WHERE L.CHILD_ITEM=&1"
            : "SELECT L.PARENT_ITEM, L.CHILD_ITEM, L.FIND_NO, L.QUANTITY FROM &L L WHERE L.PARENT_ITEM=&1";
        if (c.date != 0) {
            const std::string mark = "&" + std::to_string(markers.size() + 1);
            text += " AND L.DATE_EFF_FROM<=" + mark + " AND L.DATE_EFF_THRU>=" + mark;
            QueryDescrEl when{};
            std::snprintf(when.table, 33, "ITEM_PS_DEF");
            std::snprintf(when.column, 33, "DATE_EFF_FROM");
            when.value = &date;
            markers.push_back(when);
        }
        text += c.where_used ? " ORDER BY L.PARENT_ITEM, L.PARENT_REVISION, L.FIND_NO" : " ORDER BY L.FIND_NO";
        markers.push_back(QueryDescrEl{});
        auto s = sel();
        if (c.where_used) {
            const char *cols[] = {"CHILD_ITEM", "PARENT_ITEM", "PARENT_REVISION", "QUANTITY"};
            for (int i = 0; i < 4; ++i)
                std::snprintf(s[static_cast<size_t>(i)].attribute, 34, "%s", cols[i]);
        }
        const std::string path = temp_file();
        MDscOwner record;
        ASSERT_EQ(DCOM_SelectTreeFile("ITEM_PS_DEF", c.where_used ? "M1" : "M2", text.c_str(), s.data(),
                                      markers.data(), aliases.d, 0, &record.d, path.c_str(), c.limit),
                  RC_OK)
            << ::testing::PrintToString(codes());
        const std::vector<std::string> built_codes = codes();
        std::string plain_text = text;
        plain_text.replace(plain_text.find("&L"), 2, "ITEM_PS_DEF");
        const std::vector<short> positions =
            c.where_used ? std::vector<short>{1, 2} : std::vector<short>{1};
        const PlainTree want = plain_tree(plain_text, record.d, positions, markers, c.limit);
        const std::string got = file_bytes(path);
        const auto size = static_cast<size_t>(MDscValuesLayout(record.d, nullptr, nullptr));
        EXPECT_GT(want.bytes.size(), 2 * size);
        EXPECT_EQ(got.size(), want.bytes.size());
        EXPECT_TRUE(got == want.bytes);
        EXPECT_EQ(static_cast<size_t>(DCOM_TreeRecordCount()) * size, want.bytes.size());
        EXPECT_EQ(built_codes,
                  want.loop ? std::vector<std::string>{"W-3095-COMM-TREE_LOOP"} : std::vector<std::string>{});
        EXPECT_TRUE(codes().empty());
    }
}

} // namespace
