// store_linkref_dbtest.cpp - the loop test of hierarchical links and the
// references it relates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "db/from_meta.h"
#include "db/linkref.h"
#include "db/objins.h"
#include "db/objins_run.h"
#include "db/objupd.h"
#include "db/store_util.h"
#include "db/tests/store_ops.h"
#include "platform/esql/esql.h"

using namespace storetest;

namespace {

class StoreLinks : public StoreOpsTest {
protected:
    void SetUp() override
    {
        StoreOpsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *no : {"A", "B", "C", "D"})
            ASSERT_EQ(add_item(no), RC_OK);
    }
};

TEST_F(StoreLinks, SideDescriptorsAndTheirTargets)
{
    IdentRec *ident = nullptr;
    ASSERT_EQ(get_ident(802, &ident), RC_OK);
    MDscOwner p, c, target;
    ASSERT_EQ(same_class_references("ST_BOM", ident, &p.d, &c.d, 1), RC_OK);
    ASSERT_EQ(MDscCount(p.d), 2);
    EXPECT_STREQ(p.d[0].name, "PARENT_NO");
    EXPECT_STREQ(c.d[1].name, "CHILD_REV");
    ASSERT_EQ(create_MDsc_via_ref("ST_BOM", &target.d, c.d), RC_OK);
    EXPECT_STREQ(target.d[0].name, "ITEM_NO");
    EXPECT_STREQ(target.d[1].name, "REV");

    // A by-identity reference: X and DB_X, targets ZZ_ID and DB_ZZ_ID.
    ASSERT_EQ(get_ident(803, &ident), RC_OK);
    MDscOwner a, b, ta;
    ASSERT_EQ(same_class_references("ST_REL", ident, &a.d, &b.d, 1), RC_OK);
    ASSERT_EQ(MDscCount(a.d), 2);
    EXPECT_STREQ(a.d[1].name, "DB_A_ID");
    ASSERT_EQ(create_MDsc_via_ref("ST_REL", &ta.d, a.d), RC_OK);
    EXPECT_STREQ(ta.d[0].name, "ZZ_ID");
    EXPECT_STREQ(ta.d[1].name, "DB_ZZ_ID");

    // An identifier without two references to one class.
    ASSERT_EQ(get_ident(801, &ident), RC_OK);
    MDscOwner x, y;
    EXPECT_EQ(same_class_references("ST_ITEM", ident, &x.d, &y.d, 1), RC_FAILED);
    EXPECT_EQ(x.d, nullptr);
    (void)trans_rollback(); // shows the collected messages
    std::vector<std::string> got = codes();
    EXPECT_TRUE(has_code(got, "S-0413")) << testing::PrintToString(got);
}

TEST_F(StoreLinks, LinksThatWouldCloseALoopAreRefused)
{
    ASSERT_EQ(add_link("A", "B"), RC_OK) << testing::PrintToString(codes());
    ASSERT_EQ(add_link("B", "C"), RC_OK);
    codes();
    struct Case {
        const char *parent, *child;
        short direction; // -1: not set
        Rc result;
    } cases[] = {
        {"A", "A", -1, RC_FAILED},                           // to itself
        {"C", "A", -1, RC_FAILED},                           // A is above C
        {"A", "C", -1, RC_OK},                               // a second path, no loop
        {"C", "B", 0, RC_FAILED},  {"C", "A", 1, RC_FAILED}, // reversed: searched from the first reference
        {"C", "D", 2, RC_OK},                                // any other value: no test
        {"B", "A", 2, RC_OK},
    };
    for (const Case &c : cases) {
        set_setup("CHK_DIRECTION", c.direction);
        EXPECT_EQ(add_link(c.parent, c.child), c.result) << c.parent << "->" << c.child;
        EXPECT_EQ(has_code(codes(), "S-0408"), c.result == RC_FAILED) << c.parent << "->" << c.child;
    }
    EXPECT_EQ(links(), (std::vector<std::string>{"A|B", "A|C", "B|A", "B|C", "C|D"}));
}

// Tests of two link classes in turn each take their own class's ends: the
// second class (its identifier taken as a hierarchical one here, by
// identity) is never tested with the first's, and back again.
TEST_F(StoreLinks, TestsOfTwoLinkClassesInTurnTakeEachItsOwnEnds)
{
    ASSERT_EQ(add_link("A", "B"), RC_OK);
    ASSERT_EQ(add_link("B", "C"), RC_OK);
    codes();
    IdentRec *bom = nullptr, *rel = nullptr;
    ASSERT_EQ(get_ident(802, &bom), RC_OK);
    ASSERT_EQ(get_ident(803, &rel), RC_OK);
    IdentRec rel_hier = *rel;
    rel_hier.LINK_TYPE = LINK_TYPE_HIERARCHICAL;
    MDscOwner c_to_a(strings({{"PARENT_NO", "C"}, {"PARENT_REV", "A"}, {"CHILD_NO", "A"}, {"CHILD_REV", "A"}}));
    MDscOwner a_to_d(strings({{"PARENT_NO", "A"}, {"PARENT_REV", "A"}, {"CHILD_NO", "D"}, {"CHILD_REV", "A"}}));
    MDscOwner a_b, a_a;
    relation_ids(a_b, item_id("A"), item_id("B"));
    relation_ids(a_a, item_id("A"), item_id("A"));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(test_hierarhical("ST_BOM", bom, c_to_a.d), RC_FAILED) << round;
        EXPECT_EQ(test_hierarhical("ST_REL", &rel_hier, a_b.d), RC_OK) << round;
        EXPECT_EQ(test_hierarhical("ST_BOM", bom, a_to_d.d), RC_OK) << round;
        EXPECT_EQ(test_hierarhical("ST_REL", &rel_hier, a_a.d), RC_FAILED) << round;
        EXPECT_EQ(test_hierarhical("ST_REL", &rel_hier, a_b.d), RC_OK) << round;
    }
    codes();
}

// Link after link the ends start empty, as a link's own ends would: a
// value one link leaves out is not the one the link before it gave, in
// either order and in both directions of the search.
TEST_F(StoreLinks, EachLinksEndsStartEmpty)
{
    ASSERT_EQ(add_link("A", "B"), RC_OK);
    codes();
    IdentRec *ident = nullptr;
    ASSERT_EQ(get_ident(802, &ident), RC_OK);
    MDscOwner full(strings({{"PARENT_NO", "B"}, {"PARENT_REV", "A"}, {"CHILD_NO", "A"}, {"CHILD_REV", "A"}}));
    MDscOwner no_child_rev(strings({{"PARENT_NO", "B"}, {"PARENT_REV", "A"}, {"CHILD_NO", "A"}}));
    MDscOwner no_parent_rev(strings({{"PARENT_NO", "B"}, {"CHILD_NO", "A"}, {"CHILD_REV", "A"}}));
    for (const short direction : {0, 1}) {
        set_setup("CHK_DIRECTION", direction);
        for (const MDscOwner *first : {&full, &no_child_rev, &no_parent_rev}) {
            const MDscOwner *order[] = {first, &full, &no_child_rev, &no_parent_rev, &full};
            for (const MDscOwner *o : order) {
                const bool complete = o == &full;
                EXPECT_EQ(test_hierarhical("ST_BOM", ident, o->d), complete ? RC_FAILED : RC_OK)
                    << direction
                    << (o == &no_child_rev        ? " without CHILD_REV"
                            : o == &no_parent_rev ? " without PARENT_REV"
                                                  : "");
            }
        }
    }
    codes();
}

// Searches of several steps and of one in turn, in both directions: each
// finds what lies below its own end, whatever the search before it walked.
TEST_F(StoreLinks, SearchesInTurnFindWhatLiesBelowTheirOwnEnds)
{
    for (auto [p, c] : {std::pair{"A", "B"}, {"B", "C"}, {"C", "D"}})
        ASSERT_EQ(add_link(p, c), RC_OK) << p << "->" << c;
    codes();
    struct Case {
        const char *parent, *child;
        short direction;
        Rc result;
    } cases[] = {
        {"D", "A", 0, RC_FAILED}, {"D", "C", 0, RC_FAILED}, {"B", "D", 0, RC_OK},     {"C", "A", 0, RC_FAILED},
        {"D", "A", 1, RC_FAILED}, {"D", "B", 1, RC_FAILED}, {"A", "D", 1, RC_OK},     {"C", "B", 1, RC_FAILED},
        {"D", "B", 0, RC_FAILED}, {"A", "C", 1, RC_OK},     {"D", "A", 1, RC_FAILED},
    };
    for (const Case &c : cases) {
        set_setup("CHK_DIRECTION", c.direction);
        EXPECT_EQ(add_link(c.parent, c.child), c.result) << c.parent << "->" << c.child << " " << c.direction;
        EXPECT_EQ(has_code(codes(), "S-0408"), c.result == RC_FAILED) << c.parent << "->" << c.child;
    }
    EXPECT_EQ(links(), (std::vector<std::string>{"A|B", "A|C", "A|D", "B|C", "B|D", "C|D"}));
}

TEST_F(StoreLinks, AStoredLoopOrASharedStructureEndsTheSearch)
{
    // Stored loop B <-> C below the new link's lower end, and a diamond.
    for (auto [p, c] : {std::pair{"B", "C"}, {"C", "B"}, {"B", "D"}, {"C", "D"}}) {
        std::string sql = std::string("INSERT INTO ST_BOM VALUES (0, 1, 0, '") + p + "', 'A', '" + c + "', 'A', 1)";
        ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0);
    }
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(add_link("A", "B"), RC_OK);
    EXPECT_EQ(add_link("D", "A"), RC_FAILED);
}

// Within a run of inserts the search keeps the links below each end it has
// searched; the links the run stores must join what it keeps, and a link
// stored without the test must make it forget.
TEST_F(StoreLinks, WithinARunOfInsertsTheLinksItStoresAreSearchedToo)
{
    auto link = [](const char *parent, const char *child, short check) {
        MDscOwner o(strings({{"PARENT_NO", parent}, {"PARENT_REV", "A"}, {"CHILD_NO", child}, {"CHILD_REV", "A"}}));
        const double qty = 1.0;
        EXPECT_EQ(MDscAddEl(&o.d, 1, "QTY", KDT_DOUBLE_TYPE, 8, 0, &qty), RC_OK);
        return ETRN_InsertObj("ST_BOM", o.d, 0, TRANS_END_NO_ROLLBACK, 1, check, 0);
    };
    {
        StoreInsertRun run;
        ASSERT_EQ(link("B", "C", 1), RC_OK); // searched below C: nothing
        ASSERT_EQ(link("A", "B", 1), RC_OK); // below B: C
        ASSERT_EQ(link("C", "D", 1), RC_OK); // now below C: D
        EXPECT_EQ(link("D", "A", 1), RC_FAILED);
    }
    (void)trans_rollback(); // shows the collected messages
    EXPECT_TRUE(has_code(codes(), "S-0408"));
    {
        StoreInsertRun run;
        ASSERT_EQ(link("B", "C", 1), RC_OK); // searched below C: nothing
        ASSERT_EQ(link("C", "D", 0), RC_OK); // stored unsearched
        EXPECT_EQ(link("D", "B", 1), RC_FAILED);
        EXPECT_EQ(link("A", "B", 1), RC_OK);
    }
    EXPECT_EQ(links(), (std::vector<std::string>{"A|B", "B|C", "C|D"}));
    (void)trans_rollback();
    EXPECT_TRUE(has_code(codes(), "S-0408"));
}

// The rows the run keeps below a searched end are handed to the searches as
// they are kept: a deep search through them refuses the same loops and lets
// the same links in as a search that reads every link, and rows a search
// holds outlive the run forgetting them.
TEST_F(StoreLinks, TheKeptRowsASearchSharesGiveTheSearchOfTheStoredLinks)
{
    auto link = [](const char *parent, const char *child) {
        MDscOwner o(strings({{"PARENT_NO", parent}, {"PARENT_REV", "A"}, {"CHILD_NO", child}, {"CHILD_REV", "A"}}));
        const double qty = 1.0;
        EXPECT_EQ(MDscAddEl(&o.d, 1, "QTY", KDT_DOUBLE_TYPE, 8, 0, &qty), RC_OK);
        return ETRN_InsertObj("ST_BOM", o.d, 0, TRANS_END_NO_ROLLBACK, 1, 1, 0);
    };
    // A chain E, D, C, B, A stored upwards, and two links under B beside it.
    const std::vector<std::pair<const char *, const char *>> chain = {
        {"D", "E"}, {"C", "D"}, {"B", "C"}, {"A", "B"}, {"B", "F"}, {"B", "G"}};
    const std::vector<std::pair<const char *, const char *>> tried = {
        {"E", "A"}, {"G", "B"}, {"E", "C"}, {"F", "G"}, {"E", "H"}, {"D", "A"}};
    for (const char *no : {"E", "F", "G", "H"})
        ASSERT_EQ(add_item(no), RC_OK);
    std::vector<Rc> in_run, alone;
    {
        StoreInsertRun run;
        for (const auto &[p, c] : chain)
            ASSERT_EQ(link(p, c), RC_OK) << p << c;
        // What a search was handed stays readable once the run forgets it.
        MDscOwner upper(strings({{"PARENT_NO", "B"}, {"PARENT_REV", "A"}}));
        std::vector<store::LinkRow> rows;
        ASSERT_TRUE(store::link_memo_find(store::link_memo_key(store::class_key("ST_BOM"), upper.d), &rows));
        std::vector<std::string> before;
        for (const store::LinkRow &r : rows)
            before.push_back(store_values_key(r.get()));
        store::link_memo_forget();
        std::vector<std::string> after;
        for (const store::LinkRow &r : rows)
            after.push_back(store_values_key(r.get()));
        EXPECT_EQ(after, before);
        EXPECT_FALSE(before.empty());
        for (const auto &[p, c] : tried)
            in_run.push_back(link(p, c));
    }
    (void)trans_rollback();
    (void)codes();
    for (const auto &[p, c] : chain)
        ASSERT_EQ(link(p, c), RC_OK) << p << c;
    for (const auto &[p, c] : tried)
        alone.push_back(link(p, c));
    EXPECT_EQ(in_run, alone);
    EXPECT_EQ(in_run, (std::vector<Rc>{RC_FAILED, RC_FAILED, RC_FAILED, RC_OK, RC_OK, RC_FAILED}));
    (void)trans_rollback();
}

// Values a run's caller learnt to have no links below are found by the key
// the search builds for a descriptor of that value alone (its own length, a
// text cut at 255 bytes), and only those: blanks around a value, an empty
// one, digits, a cut within a character and past it.
TEST_F(StoreLinks, ValuesKnownWithoutLinksBelowAreFoundByTheSearchsKey)
{
    const std::string long_x(300, 'x');
    const std::string cut_in_char = std::string(254, 'y') + "\xc3\xa9z"; // the 255th byte inside a character
    const std::vector<std::string> values = {"B", "C  ", " D", "", "0010", long_x, cut_in_char, std::string(255, 'w')};
    auto key_of = [](const std::string &v) {
        MDscOwner upper;
        const short length = static_cast<short>(std::min<size_t>(std::max<size_t>(v.size(), 1), 255));
        EXPECT_EQ(MDscAddEl(&upper.d, 1, "PARENT_NO", KDT_STR_TYPE, length, 0, v.c_str()), RC_OK);
        return store::link_memo_key(store::class_key("ST_BOM"), upper.d);
    };
    StoreInsertRun run;
    store::link_memo_none_below("ST_BOM", "PARENT_NO", values, esql_removal_count());
    for (const std::string &v : values) {
        std::vector<store::LinkRow> rows;
        EXPECT_TRUE(store::link_memo_find(key_of(v), &rows)) << v.size() << " " << v.substr(0, 8);
        EXPECT_TRUE(rows.empty());
    }
    // The same values as the search meets them, and others that are not known.
    for (const std::string &v : std::vector<std::string>{"B  ", "C", "D", " ", std::string(255, 'x'), std::string(254, 'y')}) {
        std::vector<store::LinkRow> rows;
        EXPECT_TRUE(store::link_memo_find(key_of(v), &rows)) << v.substr(0, 8);
    }
    for (const std::string &v : std::vector<std::string>{"A", "00100", std::string(254, 'x'), std::string(254, 'w')}) {
        std::vector<store::LinkRow> rows;
        EXPECT_FALSE(store::link_memo_find(key_of(v), &rows)) << v.substr(0, 8);
    }
}

TEST_F(StoreLinks, AChangedLinkEndIsTestedWithTheStoredOtherEnd)
{
    ASSERT_EQ(add_link("A", "B"), RC_OK);
    ASSERT_EQ(add_link("B", "C"), RC_OK);
    codes();
    MDscOwner key(strings({{"PARENT_NO", "B"}, {"PARENT_REV", "A"}, {"CHILD_NO", "C"}, {"CHILD_REV", "A"}}));
    MDscOwner to_a(strings({{"CHILD_NO", "A"}})), to_d(strings({{"CHILD_NO", "D"}}));
    EXPECT_EQ(ETRN_UpdateObj("ST_BOM", 0, key.d, to_a.d, UPD_REF_REFUSE, TRANS_END_COMMIT, 1), RC_FAILED);
    EXPECT_TRUE(has(codes(), "S-0408"));
    EXPECT_EQ(ETRN_UpdateObj("ST_BOM", 0, key.d, to_d.d, UPD_REF_REFUSE, TRANS_END_COMMIT, 1), RC_OK)
        << testing::PrintToString(codes());
    EXPECT_EQ(links(), (std::vector<std::string>{"A|B", "B|D"}));
}

// The loop test reads CHK_DIRECTION once while the setup values stay as they
// are: a value changed in place, through the address the store hands out,
// and a value gone with the store freed are seen by the next link.
TEST_F(StoreLinks, TheSearchFollowsEveryChangeOfItsSetupValue)
{
    set_setup("CHK_DIRECTION", 0);
    ASSERT_EQ(add_link("A", "B"), RC_OK);
    MDscEl el{};
    ASSERT_EQ(STUP_GetMDsc("CHK_DIRECTION", &el, nullptr), RC_OK);
    ASSERT_EQ(el.type, KDT_SHORT_TYPE);
    *static_cast<int16_t *>(el.value) = 2; // no search
    EXPECT_EQ(add_link("B", "A"), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(add_link("A", "D"), RC_OK);
    codes();
    STUP_Free(); // unset again: searched
    EXPECT_EQ(add_link("D", "A"), RC_FAILED);
    EXPECT_TRUE(has_code(codes(), "S-0408"));
    EXPECT_EQ(links(), (std::vector<std::string>{"A|B", "A|D", "B|A"}));
}

} // namespace
