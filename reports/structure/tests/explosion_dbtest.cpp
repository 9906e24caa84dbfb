// explosion_dbtest.cpp - the structure explosions, the revision in force and
// the as-built tree on both engines, and the memoised explosion against a
// plain per-node walk on generated structures.
#include "reports/structure/explode.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/tests/structure_fixture.h"

#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <random>
#include <string>
#include <vector>

namespace {

// These tests fill the item, link, serial range and as-built tables with small structures, run the
// explosions on them and compare the rows with an expected string. The explosions write from row 1
// and hand back the last row number in count, and sequence turns that range into one line of text.
// Messages gather in ui_.boxes, so a test that counts them within a loop clears the list first.
// The generated structures near the end are checked against PlainWalk, which finds the same rows
// without keeping any result, and the numbers of queries of both are compared.
constexpr int32_t kDate = 20250101;

// "child(find)" per row, with the level as leading dots.
std::string sequence(const StructureRows &rows, int32_t count, bool levels = false)
{
    // Rows count from 1, so position 0 is skipped and count has to stay below rows.size(). With
    // levels on, each row needs a Level of at least 1, because Level - 1 is the number of dots: a
    // level 3 row reads "..C5(10)", while level 0 would wrap to a huge length.
    std::string out;
    for (int32_t i = 1; i <= count; ++i) {
        const StructureRow &r = rows[static_cast<std::size_t>(i)];
        // The find number can carry trailing blanks, which are trimmed so that the expected
        // strings needn't pad it.
        out += (out.empty() ? "" : " ") + (levels ? std::string(static_cast<std::size_t>(r.Level - 1), '.') : "") +
               r.ChildItem + "(" + rw_trim(r.FindNo) + ")";
    }
    return out;
}

// Runs one of the two depth first explosions from row 1 at kDate and gives its rows as text with
// level dots. The result flag is dropped, so an explosion that finds nothing shows as "". Tests
// that need the flag, or the row fields, call the explosion directly.
std::string depth_first(const ItemRef &top, int32_t maxLevel, bool byFind = false, bool serial = false,
                        const SerialEffKey &key = {}, RevisionStatusFilter filter = kNoStatusFilter,
                        bool repeated = false)
{
    StructureRows rows(2);
    int32_t count = 0;
    if (repeated)
        mdlitemUtil::ExplodeRepeatedChildren(rows, 1, maxLevel, top, serial, key, kDate, count, byFind, filter);
    else
        mdlitemUtil::ExplodeDepthFirst(rows, 1, maxLevel, top, serial, key, kDate, count, byFind, filter);
    return sequence(rows, count, true);
}

} // namespace

class ExplosionTest : public StructureFixture {};

TEST_F(ExplosionTest, DatesDecideTheLinksAndAChildWithoutRevisionLeavesWithItsSubtree)
{
    // A date range includes its first day and excludes its last: in force means from <= kDate <
    // thru. The links and revisions below sit exactly on both edges.
    item("T", "A");
    item("C1", "A");
    item("C2", "A");
    item("C3", "A");
    item("C4", "A", "20000101", "20250101"); // its revision ended at the date
    item("C5", "A");
    link("T", "A", "C1", "10", "-2");
    link("T", "A", "C2", "20", "1", "20250101");             // starts at the date: in force
    link("T", "A", "C3", "30", "1", "20000101", "20250101"); // ends at the date: out
    link("T", "A", "C4", "40");
    link("C4", "A", "C5", "1");
    // C5 hangs under both C1 and C4, so it must show up once, under C1, while its place under C4
    // disappears together with C4.
    link("C1", "A", "C5", "2");
    link("T", "A", "GHOST", "50"); // a child without any ITEM row
    StructureRows rows(2);
    int32_t count = 0;
    ASSERT_TRUE(mdlitemUtil::ExplodeDepthFirst(rows, 1, 9, {"T", "A", "", ""}, false, {}, kDate, count, false,
                                               kNoStatusFilter));
    // C3 drops out by its link dates, C4 because no revision of it is in force, and GHOST because
    // it has no item. C5 follows its parent C1 directly, before the sibling C2.
    EXPECT_EQ(sequence(rows, count, true), "C1(10) .C5(2) C2(20)");
    // The link of C1 holds -2, yet the row gives 0: a negative quantity isn't carried into the
    // structure.
    EXPECT_EQ(rows[1].Quantity, 0);
    EXPECT_EQ(rows[2].ParentItem, "C1");
    EXPECT_EQ(rows[2].Level, 2);
    // By level: the same links, numbered, each naming its parent row.
    StructureRows byLevel;
    ASSERT_TRUE(mdlitemUtil::ExplodeByLevel(byLevel, 1, 9, {"T", "A", "", ""}, false, {}, kDate));
    // Three rows plus the unused position 0.
    ASSERT_EQ(byLevel.size(), 4u);
    EXPECT_EQ(byLevel[3].ChildItem, "C5");
    // By level the order is C1, C2, C5, so the row number of C5 is 3 and its parent C1 is row 1,
    // not the row just before it.
    EXPECT_EQ(byLevel[3].ParentRowNo, 1);
    EXPECT_EQ(byLevel[3].RowNo, 3);
    // Nothing in force: false, the sequence as it was.
    StructureRows none;
    EXPECT_FALSE(mdlitemUtil::ExplodeByLevel(none, 1, 9, {"C5", "A", "", ""}, false, {}, kDate));
    EXPECT_EQ(depth_first({"C5", "A", "", ""}, 9), "");
}

TEST_F(ExplosionTest, SerialModeTakesRangesOfTheEndItemAndIgnoresBoundsThatAreNoNumbers)
{
    for (const char *k : {"T", "R", "O", "X", "B"})
        item(k, "A");
    link("T", "A", "R", "10");
    link("T", "A", "O", "20");
    // In date mode this link would be out. In serial mode a link without any range is in force
    // whatever its dates say, so X is in each expected string below.
    link("T", "A", "X", "30", "1", "19990101", "20000101"); // dates ended; no range
    link("T", "A", "B", "40");
    auto range = [&](const char *child, const char *find, const char *from, const char *thru, const char *end) {
        put("SRL_EFFCT_DEF", {{"PARENT_ITEM", "T"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", child}, {"FIND_NO", find},
                              {"SERIAL_FROM", from}, {"SERIAL_THRU", thru}, {"END_ITEM", end}});
    };
    range("R", "10", "100", "200", "E");
    // The key asks for end item E, so a range for F doesn't limit O: it stays in for serials 100
    // to 201 although its range is 1 to 5.
    range("O", "20", "1", "5", "F"); // another end item only
    // "A100" can't be compared as a number. The range then puts no serial in force, B is missing
    // from each case, and a message quotes the bound.
    range("B", "40", "A100", "300", "E");
    const ItemRef top{"T", "A", "", ""};
    struct Case {
        // Both ends of a serial range count, unlike the last day of a date range: R is in at 100
        // and at 200 and out at 201.
        const char *serial, *rows;
    } cases[] = {{"100", "O(20) R(10) X(30)"}, {"200", "O(20) R(10) X(30)"}, {"201", "O(20) X(30)"}};
    for (const Case &c : cases) {
        // Each explosion raises its own message, so the list is emptied to let the count below
        // stand for this case alone.
        ui_.boxes.clear();
        EXPECT_EQ(depth_first(top, 1, false, true, {c.serial, "E"}), c.rows) << c.serial;
        ASSERT_EQ(ui_.boxes.size(), 1u) << c.serial;
        EXPECT_NE(ui_.boxes[0].text.find("\"A100\""), std::string::npos) << ui_.boxes[0].text;
    }
}

// Below the first level the links come with their parents' revisions: the
// serial ranges and the date test still hold there, and an item revision
// stored in two rows gives its links once.
TEST_F(ExplosionTest, LinksBelowTheFirstLevelKeepSerialRangesAndComeOnce)
{
    for (const char *k : {"T", "R", "S1", "S2", "E"})
        item(k, "A");
    // Both rows carry revision A of D. If each of them brought the links along, E(3) would come
    // twice under D.
    for (const char *id : {"801", "802"}) // the same key and revision in two rows
        put("ITEM", {{"ZZ_ID", id}, {"ITEM_KEY", "D"}, {"REVISION", "A"}, {"DATE_EFF_FROM", "20000101"},
                     {"DATE_EFF_THRU", "21000101"}, {"STATUS", "1"}, {"ZZ_SYSTIME", " "}});
    link("T", "A", "R", "10");
    link("T", "A", "D", "20");
    link("R", "A", "S1", "1");
    link("R", "A", "S2", "2", "1", "19990101", "20000101"); // dates ended; no range
    link("D", "A", "E", "3");
    put("SRL_EFFCT_DEF", {{"PARENT_ITEM", "R"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "S1"}, {"FIND_NO", "1"},
                          {"SERIAL_FROM", "150"}, {"SERIAL_THRU", "160"}, {"END_ITEM", "E"}});
    const ItemRef top{"T", "A", "", ""};
    // Date mode pays no heed to the serial range of S1 and lets S2 go, whose link dates have
    // ended.
    EXPECT_EQ(depth_first(top, 9), "D(20) .E(3) R(10) .S1(1)");
    // 155 lies within 150 to 160, so S1 stays, and S2 comes back since it has no range. With 161
    // just S1 goes.
    EXPECT_EQ(depth_first(top, 9, false, true, {"155", "E"}), "D(20) .E(3) R(10) .S1(1) .S2(2)");
    EXPECT_EQ(depth_first(top, 9, false, true, {"161", "E"}), "D(20) .E(3) R(10) .S2(2)");
    StructureRows rows;
    ASSERT_TRUE(mdlitemUtil::ExplodeByLevel(rows, 1, 9, top, true, {"155", "E"}, kDate));
    // By level the whole first level comes first, then the children in the order of their parents:
    // E of D, then S1 and S2 of R. The size counts the unused position 0, hence the - 1.
    EXPECT_EQ(sequence(rows, static_cast<int32_t>(rows.size()) - 1), "D(20) R(10) E(3) S1(1) S2(2)");
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(ExplosionTest, SiblingsByKeyOrFindNumberAndRepeatedChildrenUnderEachLink)
{
    for (const char *k : {"P", "A", "B", "X", "Y"})
        item(k, "A");
    // P links to A twice and to B once, and A links to X twice and to Y once, entered out of order
    // so that the expected order must come from sorting.
    link("P", "A", "A", "20");
    link("P", "A", "A", "10");
    link("P", "A", "B", "05");
    link("A", "A", "X", "2");
    link("A", "A", "X", "1");
    link("A", "A", "Y", "3");
    const ItemRef top{"P", "A", "", ""};
    // By key, the find number just breaks ties between links to the same child. By find number,
    // B(05) moves to the front.
    EXPECT_EQ(depth_first(top, 1), "A(10) A(20) B(05)");
    EXPECT_EQ(depth_first(top, 1, true), "B(05) A(10) A(20)");
    // Just children that their parent links more than once are listed, so B and Y are missing.
    // Each of the two A links gets its own copy of the X rows below it.
    EXPECT_EQ(depth_first(top, 9, false, false, {}, kNoStatusFilter, true), "A(10) .X(1) .X(2) A(20) .X(1) .X(2)");
}

// Depth first from row 1: "child(find)balloon/assembly/text" per row.
std::string site_columns(const ItemRef &top, bool byFind)
{
    // Like depth_first, but with the three site columns of each row and without level dots. Empty
    // columns still leave their slashes, so "A(10)//" means that all three are empty.
    StructureRows rows(2);
    int32_t count = 0;
    mdlitemUtil::ExplodeDepthFirst(rows, 1, 9, top, false, {}, kDate, count, byFind, kNoStatusFilter);
    std::string out;
    for (int32_t i = 1; i <= count; ++i) {
        const StructureRow &r = rows[static_cast<std::size_t>(i)];
        out += (out.empty() ? "" : " ") + r.ChildItem + "(" + rw_trim(r.FindNo) + ")" + r.VjBalloonNo + "/" +
               r.VjAssembly + "/" + r.VjLinkText;
    }
    return out;
}

TEST_F(ExplosionTest, ModeSixReadsTheSiteLinkColumnsWhereTheLinkTableHasThem)
{
    for (const char *k : {"P", "A", "B", "C", "X"})
        item(k, "A");
    link("P", "A", "A", "10");
    link("P", "A", "B", "20");
    link("P", "A", "C", "30");
    link("A", "A", "X", "1");
    link("A", "A", "X", "2");
    const ItemRef top{"P", "A", "", ""};
    CustomizeMode mode(6);
    // The product schema's links: empty columns, the order of the other modes.
    EXPECT_EQ(site_columns(top, true), "A(10)// X(1)// X(2)// B(20)// C(30)//");
    EXPECT_EQ(site_columns(top, false), "A(10)// X(1)// X(2)// B(20)// C(30)//");
    add_site_link_columns();
    site_link("P", "A", "3", "Z", "t A");
    site_link("P", "B", "1", "M", "~");
    site_link("P", "C", "~", "~", "~"); // Null: empty, before any assembly
    // No find number is given, so both links from A to X get these values. The update after it
    // then gives the second one assembly K, to tell the two apart.
    site_link("A", "X", "7", "Q", "x");
    exec("UPDATE ITEM_PS_DEF SET VJ_ASSEMBLY = 'K' WHERE CHILD_ITEM = 'X' AND FIND_NO = '2'");
    // The columns are read in child order too, but they change the order just when sorting by find
    // number is asked for.
    EXPECT_EQ(site_columns(top, false), "A(10)3/Z/t A X(1)7/Q/x X(2)7/K/x B(20)1/M/ C(30)//");
    // By find number means by assembly; ties keep the child order, then the find number.
    EXPECT_EQ(site_columns(top, true), "C(30)// B(20)1/M/ A(10)3/Z/t A X(2)7/K/x X(1)7/Q/x");
    // The repeated children keep the find number.
    EXPECT_EQ(depth_first({"A", "A", "", ""}, 9, true, false, {}, kNoStatusFilter, true), "X(1) X(2)");
    // Other modes read nothing of them.
    rw().CustomizeCode = 0;
    EXPECT_EQ(site_columns(top, true), "A(10)// X(1)// X(2)// B(20)// C(30)//");
}

TEST_F(ExplosionTest, RevisionInForceFollowsStatusAndTimeStamps)
{
    // S sets status against time stamp: revision 2 is newer, but revision 1 has status 7 and wins
    // without a filter. Filter 3 admits just status 0 and so gives 2.
    item("S", "1", "20000101", "21000101", "7", "20240101");
    item("S", "2", "20000101", "21000101", "0", "20240201");
    item("E", "A", "20000101", "21000101", "1", " "); // equal (blank) time stamps: the higher revision
    item("E", "B", "20000101", "21000101", "1", " ");
    // Without a filter the newest time stamp wins, revision 2. Filter 1 admits statuses 8 and 7,
    // leaving 1 and 3, of which 3 is newer though it isn't the newest of all.
    item("N", "1", "20000101", "21000101", "8", "20240101");
    item("N", "2", "20000101", "21000101", "0", "20240301");
    item("N", "3", "20000101", "21000101", "8", "20240201");
    item("D", "1", "20000101", "20250101", "1", "20240101"); // ends at the date
    struct Case {
        const char *key;
        RevisionStatusFilter filter;
        const char *revision;
    } cases[] = {{"S", kNoStatusFilter, "1"}, {"S", 3, "2"}, {"S", 2, "1"}, {"E", kNoStatusFilter, "B"},
                 {"N", kNoStatusFilter, "2"}, {"N", 1, "3"}, {"D", kNoStatusFilter, ""},  {"S", 1, "1"}};
    // An empty revision means that none is in force, as for D, whose only revision ends on kDate.
    for (const Case &c : cases)
        EXPECT_EQ(rw_trim(mdlitemUtil::GetValidRevision(c.key, kDate, c.filter)), c.revision)
            << c.key << " " << c.filter;
}

TEST_F(ExplosionTest, AsBuiltFollowsLinksOfItsOwnDatabaseAndRefusesANonTopUnit)
{
    item("U", "A");
    item("K", "A");
    item("L", "A");
    // A unit names its parent by two values, the parent's id and the database of that id, because
    // ids repeat between databases. A reference of 0 marks a top unit.
    auto built = [&](const char *id, const char *db, const char *ref, const char *refDb, const char *child,
                     const char *find) {
        put("AS_BUILT", {{"ZZ_ID", id}, {"DB_ZZ_ID", db}, {"REF_TO_LINK", ref}, {"DB_REF_TO_LINK", refDb},
                         {"CHILD_ITEM", child}, {"CHILD_REVISION", "A"}, {"SERIAL_NO", "S1"}, {"FIND_NO", find},
                         {"QUANTITY", "2"}});
    };
    built("1", "0", "0", "0", "U", "0");
    built("2", "0", "1", "0", "K", "10");
    built("3", "0", "2", "0", "L", "20");
    built("4", "7", "1", "7", "L", "30"); // under link 1 of database 7, not ours
    StructureRows rows;
    int32_t count = 0;
    mdlitemUtil::ReadAsBuiltTree(rows, 1, 9, {"U", "A", "", "S1"}, count, false);
    // K hangs under unit 1 and L under unit 2. The second L names id 1 as well, but of database 7,
    // so matching the id alone would add a row L(30).
    EXPECT_EQ(sequence(rows, count, true), "K(10) .L(20)");
    EXPECT_TRUE(ui_.boxes.empty());
    count = 0;
    // K is in the tables, but as a part of U. A tree can't start there: no rows are given and the
    // user gets system message 24.
    mdlitemUtil::ReadAsBuiltTree(rows, 1, 9, {"K", "A", "", "S1"}, count, false);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, mdlAccesDbUtil::GetSysMessage(24));
}

TEST_F(ExplosionTest, AnItemInItsOwnStructureStopsTheExplosionWithAMessage)
{
    item("A", "1");
    item("B", "1");
    link("A", "1", "B", "1");
    link("B", "1", "A", "1");
    StructureRows rows(2);
    int32_t count = 0;
    // A leads to B and B back to A, so the explosion ends with false and a message naming the
    // repeated item, long before it gets to level 255.
    EXPECT_FALSE(mdlitemUtil::ExplodeDepthFirst(rows, 1, 255, {"A", "1", "", ""}, false, {}, kDate, count, false,
                                                kNoStatusFilter));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find("item A revision 1"), std::string::npos) << ui_.boxes[0].text;
    StructureRows level;
    EXPECT_FALSE(mdlitemUtil::ExplodeByLevel(level, 1, 99999999, {"A", "1", "", ""}, false, {}, kDate));
    // The list isn't cleared between the two calls, so 2 means one more message from the explosion
    // by level.
    EXPECT_EQ(ui_.boxes.size(), 2u);
    // Within the level limit nothing repeats on a path: no message.
    count = 0;
    // Level 2 is the last one wanted: A is written there as a row, but its links are no longer
    // followed, so the loop isn't closed.
    EXPECT_TRUE(mdlitemUtil::ExplodeDepthFirst(rows, 1, 2, {"A", "1", "", ""}, false, {}, kDate, count, false,
                                               kNoStatusFilter));
    EXPECT_EQ(sequence(rows, count, true), "B(1) .A(1)");
}

// The plain walk: one links query and one revision query per node, as
// each position is met.
namespace {

// The yardstick for the memoised explosion. It asks the database again each time an item is met,
// so an item reached by five paths costs five times its queries, and the rows follow directly from
// the definition.
struct PlainWalk {
    long queries = 0;
    std::string rows;
    void walk(const std::string &key, const std::string &rev, int level, int maxLevel, bool byFind)
    {
        // The level limit is the only thing that ends the walk on a loop, so it is meant for
        // structures without one.
        if (level > maxLevel)
            return;
        RwRows links;
        ++queries;
        // The date is written into the statement and must stay equal to kDate, and both sort
        // orders must match those of the explosion. A failed assertion leaves just this call, and
        // the callers go on with their next link.
        ASSERT_EQ(rw_zuv_query("SELECT CHILD_ITEM, FIND_NO FROM ITEM_PS_DEF WHERE PARENT_ITEM = ? AND PARENT_REVISION = ?"
                               " AND DATE_EFF_FROM <= 20250101 AND DATE_EFF_THRU > 20250101 ORDER BY " +
                                   std::string(byFind ? "FIND_NO, CHILD_ITEM" : "CHILD_ITEM, FIND_NO"),
                               {key, rev}, 0, &links),
                  0);
        for (std::size_t r = 0; r < links.size(); ++r) {
            const std::string child = rw_trim(rw_text(links.rows[r][0]));
            ++queries;
            const std::string revision = rw_trim(mdlitemUtil::GetValidRevision(child, kDate));
            // No revision in force: neither the child nor anything below it gets a row, though the
            // query for it has been counted.
            if (revision.empty())
                continue;
            // The row is added before going down, which gives depth first order with each parent
            // ahead of its children.
            rows += (rows.empty() ? "" : " ") + std::string(static_cast<std::size_t>(level - 1), '.') + child + "(" +
                    rw_trim(rw_text(links.rows[r][1])) + ")";
            walk(child, revision, level + 1, maxLevel, byFind);
        }
    }
};

} // namespace

TEST_F(ExplosionTest, MemoisedExplosionGivesThePlainWalksRowsWithFewerQueries)
{
    // The seed is fixed and the numbers are cut down with %, not with a library distribution, so
    // each run and platform builds the same structures.
    std::mt19937 random(92);
    for (const bool shared : {false, true}) {
        exec("DELETE FROM ITEM");
        exec("DELETE FROM ITEM_PS_DEF");
        // Items G000..G059 in layers; each links to 1..4 items of later layers
        // (shared: the same few sub-assemblies again and again).
        const int n = 60;
        auto key = [&](int i) {
            char b[8];
            std::snprintf(b, sizeof b, "G%03d", i);
            return std::string(b);
        };
        for (int i = 0; i < n; ++i)
            item(key(i), "A", "20000101", i % 17 == 16 ? "20240101" : "21000101");
        for (int i = 0; i < n - 1; ++i) {
            const int links = 1 + static_cast<int>(random() % 4);
            for (int l = 0; l < links; ++l) {
                // Shared structures draw from the next three items, so the same parts turn up on
                // many paths. The others draw from all later items.
                const int span = shared ? 3 : n - 1 - i;
                // A child comes after its parent in number, so no loop can arise. The upper bound
                // matters near the end: for item 57 a draw of 2 would give 60, and 59 is taken.
                const int child = std::min(n - 1, i + 1 + static_cast<int>(random() % static_cast<unsigned>(span)));
                // The find numbers fall, 90, 83, 76, 69, as the links are added, which keeps two
                // links to one child apart. A fourth link ends on kDate and is out of force.
                link(key(i), "A", key(child), std::to_string(90 - l * 7), std::to_string(l + 1), "20000101",
                     l == 3 ? "20250101" : "21000101");
            }
        }
        for (const bool byFind : {false, true}) {
            PlainWalk plain;
            plain.walk("G000", "A", 1, 6, byFind);
            // A new source for each order, so that its count covers one explosion and nothing is
            // left over from the order before. It is handed in to let the test read the count
            // afterwards.
            std::unique_ptr<StructureSource> source = rw_product_structure_source({false, {}, kDate}, false);
            StructureRows rows(2);
            int32_t count = 0;
            ASSERT_TRUE(mdlitemUtil::ExplodeDepthFirst(rows, 1, 6, {"G000", "A", "", ""}, false, {}, kDate, count,
                                                       byFind, kNoStatusFilter, {nullptr, source.get()}));
            EXPECT_EQ(sequence(rows, count, true), plain.rows) << shared << byFind;
            EXPECT_LT(source->queries(), plain.queries) << shared << byFind;
            if (shared) {
                // With 60 items the bound is 120, one read of links and one of revisions per item,
                // however many paths lead to it.
                EXPECT_LE(source->queries(), 2 * n) << "each parent and child read once";
            }
        }
    }
}

TEST_F(ExplosionTest, AncestryClimbsSingleParentsAndEndsAtTwoParentsOrARepeat)
{
    item("K", "A");
    link("P1", "A", "K", "1");
    link("P1", "A", "K", "2"); // two links to one parent count once
    // The explosions treat a last day equal to the date as over. The climb still follows such a
    // link, so K gets to P2 through P1.
    link("P2", "B", "P1", "1", "1", "20000101", "20250101"); // thru equal to the date counts here
    link("M1", "A", "Q", "1");
    link("M2", "A", "Q", "1");
    link("X", "A", "Y", "1");
    link("Y", "A", "X", "1");
    struct Case {
        const char *key, *level, *top;
    } cases[] = {{"K", "02", "P2"}, {"P2", "00", "P2"}, {"Q", "**", "*****"}, {"X", "01", "Y"}};
    item("P2", "B");
    item("Q", "A");
    item("X", "A");
    for (const Case &c : cases) {
        const ItemAncestry a = mdlCrystalItemTree::GetItemAndParents(c.key, c.key == std::string("P2") ? "B" : "A",
                                                                     kDate, true);
        EXPECT_EQ(a.AncestorLevel, c.level) << c.key;
        EXPECT_EQ(rw_trim(a.TopAncestor), c.top) << c.key;
    }
    // Without the climb the item's own data is still filled, and the level stays empty, which
    // differs from the "00" of an item without parents.
    const ItemAncestry flat = mdlCrystalItemTree::GetItemAndParents("K", "A", kDate, false);
    EXPECT_EQ(flat.ItemName, "Name of K");
    EXPECT_EQ(flat.AncestorLevel, "");
    EXPECT_EQ(flat.TopAncestor, "");
}
