// classcopy_dbtest.cpp - objects copied with the link objects that reference
// them, and whole classes made from others.
//
// OBJ_LINK (fixture) references OBJ_ITEM twice: PARENT_NO + PARENT_REV by
// key (group 1) and CHILD_ID by identity (group 0). Links: A/1 -> K/1,
// A/2 -> K/1 and K/1 -> A/1.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "meta/catalogue/metarec.h"
#include "meta/objects/classadm.h"
#include "meta/objects/classcopy.h"
#include "meta/objects/tests/base_rows.h"
#include "meta/objects/tests/seeded_db.h"
#include "platform/esql/esql.h"

namespace {

using namespace objtest;

// This fixture seeds three items and three links, so that A/1 is both a parent (named by key) and
// a child (named by identity). A copy of A/1 therefore has to handle both kinds of reference, and
// the tests can count each kind separately.
class ClassCopyDb : public SeededDb {
protected:
    void SetUp() override
    {
        SeededDb::SetUp();
        // A skip or fatal failure in the base SetUp only ends that function. Without this test the
        // statements below would still run against a database that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The object store keeps the counter of objects it inserts.
        exec(attr_row("OBJ_ITEM", "ZZ_COUNTER", " ", " ", 0, 0, 6, 4, 0, " ", 0, 0, 7));
        exec(attr_row("OBJ_LINK", "ZZ_COUNTER", " ", " ", 0, 0, 6, 4, 0, " ", 0, 0, 6));
        // The unique index on the key makes a second B/1 a duplicate, which the first test depends
        // on when it repeats its copy.
        exec("CREATE UNIQUE INDEX OBJ_ITEM_KEY ON OBJ_ITEM (ITEM_NO, REV)");
        // CHILD_ID is part of the key, so one parent may have several children but not the same
        // child twice.
        exec("CREATE UNIQUE INDEX OBJ_LINK_KEY ON OBJ_LINK (PARENT_NO, PARENT_REV, CHILD_ID)");
        // Only the identities of A/1 and K/1 are kept, because those two objects are link children
        // and links store the child by identity.
        a1_ = add_item("OBJ_ITEM", "A", "1", "first");
        add_item("OBJ_ITEM", "A", "2", "second");
        k1_ = add_item("OBJ_ITEM", "K", "1", "kid");
        link("A", "1", k1_, 2.0);
        link("A", "2", k1_, 3.0);
        // This link runs the other way. It is the only one with A/1 as child, so
        // links_of_child(a1_) starts at 1.
        link("K", "1", a1_, 1.0);
        commit();
        // The rows above went in as plain SQL, so buffered data is dropped before a test calls the
        // code under test.
        free_buffers();
    }
    // The parent is written as key text and the child as a number, and neither is checked for
    // existence here. The text is put between quotes as it is, so keys passed in must not contain
    // an apostrophe.
    void link(const char *no, const char *rev, int child, double qty)
    {
        char buf[256];
        std::snprintf(buf, sizeof buf, "INSERT INTO OBJ_LINK VALUES (%d, 1, 0, '%s', '%s', %d, 1, %g)", ++next_id_, no,
                      rev, child, qty);
        exec(buf);
    }
    long links_of_child(int32_t id)
    {
        // The identity is a 4-byte integer, so this condition is built by hand and not with
        // strings(), which serves the text keys. EXPECT is used because ASSERT can only stand in a
        // function that returns void.
        MDscEl *w = nullptr;
        EXPECT_EQ(MDscAddEl(&w, 1, "CHILD_ID", KDT_LONG_TYPE, 4, 0, &id), RC_OK);
        return count("OBJ_LINK", w);
    }
    // The stored object A/1 with its identity, and a copy keyed no/rev.
    void source_and_copy(const char *no, Dsc &source, Dsc &copy)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller may
        // go on with descriptors that are only partly filled.
        void *b1 = nullptr, *b2 = nullptr;
        ASSERT_EQ(MDscCreateDBObj(&source.d, 0, 1, &b1, 1, "OBJ_ITEM"), RC_OK);
        Dsc key(strings({{"ITEM_NO", "A"}, {"REV", "1"}}, 20));
        ASSERT_EQ(db_retrieve("OBJ_ITEM", 1, key, source, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK), RC_OK);
        ASSERT_EQ(MDscCreateDBObj(&copy.d, 0, 1, &b2, 1, "OBJ_ITEM"), RC_OK);
        ASSERT_EQ(MDscCopyValues(copy, source, 0), RC_OK);
        // Only ITEM_NO changes. REV stays 1, so for "C" the copy is keyed C/1 and does not clash
        // with A/1.
        ASSERT_EQ(MDscSetValue(copy, "ITEM_NO", 0, no), RC_OK);
    }

    int a1_ = 0, k1_ = 0;
};

// The partial key holds ITEM_NO alone and so matches A/1 and A/2. The new key replaces just that
// part, which gives B/1 and B/2 with their revisions kept.
TEST_F(ClassCopyDb, EveryRevisionsLinksFollowANewKey)
{
    Dsc partial(strings({{"ITEM_NO", "A"}}, 20));
    Dsc renamed(strings({{"ITEM_NO", "B"}}, 20));
    ASSERT_EQ(CLASS_CopyRefsByPartialKey("OBJ_ITEM", partial, renamed, 1, 0, TRANS_END_COMMIT), RC_OK);
    commit();
    EXPECT_EQ(count("OBJ_ITEM", strings({{"ITEM_NO", "B"}}, 20)), 2);
    EXPECT_EQ(count("OBJ_ITEM", strings({{"ITEM_NO", "A"}}, 20)), 2);
    // Both revisions' structure links, pointing at the same child.
    EXPECT_EQ(count("OBJ_LINK", strings({{"PARENT_NO", "B"}, {"PARENT_REV", "1"}}, 20)), 1);
    EXPECT_EQ(count("OBJ_LINK", strings({{"PARENT_NO", "B"}, {"PARENT_REV", "2"}}, 20)), 1);
    // A/1, A/2, B/1 and B/2 each have one link to K/1, which makes 4. A result of 2 would mean
    // that links were moved or not copied.
    EXPECT_EQ(links_of_child(k1_), 4);
    // The source keeps its two links, so the operation is a copy and not a rename.
    EXPECT_EQ(count("OBJ_LINK", strings({{"PARENT_NO", "A"}}, 20)), 2);

    // codes() gives what was reported since it was last called, so each check covers just the
    // steps after the previous one.
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // Again: existing objects are accepted when asked, existing links always.
    EXPECT_EQ(CLASS_CopyRefsByPartialKey("OBJ_ITEM", partial, renamed, 1, 1, TRANS_END_COMMIT), RC_OK);
    commit();
    // The repeat adds nothing: still two objects B and four links to K/1.
    EXPECT_EQ(count("OBJ_ITEM", strings({{"ITEM_NO", "B"}}, 20)), 2);
    EXPECT_EQ(links_of_child(k1_), 4);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    // With the fifth argument 0, the existing B/1 and B/2 are no longer accepted and the same call
    // ends as a duplicate.
    EXPECT_EQ(CLASS_CopyRefsByPartialKey("OBJ_ITEM", partial, renamed, 1, 0, TRANS_END_COMMIT), RC_DUPLICATE);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0402-TRANS-DUPLICATEDKEY"});
}

TEST_F(ClassCopyDb, ARefusedGroupIsSkippedAndTheOthersCopied)
{
    // One copy of A/1 per case, with the number of links expected where the copy is parent and
    // where it is child.
    struct Case {
        const char *no;
        const char *rule; // condition of action 20 on OBJ_LINK, or none
        long as_parent;
        long as_child;
    };
    // C is copied without a rule: A/1 -> K/1 gives C/1 -> K/1, and K/1 -> A/1 gives K/1 -> C/1, so
    // 1 and 1. The rule for D lets only group 0 through, so the link by key is left out and the
    // one by identity remains, 0 and 1.
    const std::vector<Case> cases = {
        {"C", nullptr, 1, 1}, {"D", "OBJ_LINK.GROUP == 0", 0, 1}, // the key reference (group 1) refused
    };
    for (const Case &c : cases) {
        // A rule stays in the table for the following rounds, so cases without a rule have to come
        // before those with one.
        if (c.rule)
            exec(std::string("INSERT INTO ZZ_ACTION_AUTH VALUES (20, 'OBJ_LINK', ' ', '") + c.rule + "')");
        free_buffers();
        Dsc source, copy;
        source_and_copy(c.no, source, copy);
        // A refused group is not an error: the call still returns RC_OK, and the last check of the
        // test finds no code reported.
        ASSERT_EQ(CLASS_CopyWithReferences("OBJ_ITEM", "OBJ_ITEM", source, copy, 1, 0, TRANS_END_COMMIT), RC_OK) << c.no;
        commit();
        ObjectId id{0, 0};
        ASSERT_EQ(ETRN_FindObjectID(copy, &id, nullptr), RC_OK);
        // The copy took its values from A/1, so this makes sure that it was stored under an
        // identity of its own.
        EXPECT_NE(id.ZZ_ID, a1_);
        EXPECT_EQ(count("OBJ_LINK", strings({{"PARENT_NO", c.no}}, 20)), c.as_parent) << c.no;
        EXPECT_EQ(links_of_child(id.ZZ_ID), c.as_child) << c.no;
    }
    // K/1 -> A/1 is still there once. The copies got links of their own and did not take over this
    // one.
    EXPECT_EQ(links_of_child(a1_), 1);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// The two descriptors run in parallel: "from" has the attribute names of the referencing class,
// "to" those of the referenced object.
TEST_F(ClassCopyDb, ReferenceDescriptorsKeepWhatTheObjectHolds)
{
    Dsc from, to;
    Dsc partial(strings({{"ITEM_NO", "A"}}, 20));
    ASSERT_EQ(MDscCreate2PartRef(&from.d, &to.d, partial, "OBJ_LINK", "PARENT_NO"), RC_OK);
    // The partial key has no REV, so the pair PARENT_REV and REV is left out and one of the two
    // pairs remains.
    ASSERT_EQ(MDscCount(from), 1);
    EXPECT_STREQ(from.d[0].name, "PARENT_NO");
    EXPECT_STREQ(to.d[0].name, "ITEM_NO");
    EXPECT_EQ(text_of(from, "PARENT_NO"), "A");

    Dsc all_from, all_to;
    // Without an object nothing is left out. Naming PARENT_REV alone brings the whole group,
    // PARENT_NO and PARENT_REV, but not CHILD_ID, which is in another group.
    ASSERT_EQ(MDscCreate2PartRef(&all_from.d, &all_to.d, nullptr, "OBJ_LINK", "PARENT_REV"), RC_OK);
    EXPECT_EQ(MDscCount(all_from), 2);
    EXPECT_EQ(MDscCount(all_to), 2);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// A class ZT_A (NAME, identifiers 970 and 975, unique index) with two objects and a
// key mask row; ZZ_MASK's own MASK_ID comes from a mask "M??".
class NewClassDb : public SeededDb {
protected:
    void SetUp() override
    {
        SeededDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> rows = base_class_rows({"ZZ_MASK"});
        // The order matters, since the table must exist before its index and its rows. The
        // question marks in the masks are escaped because two of them before an apostrophe form a
        // trigraph, which would change the SQL text.
        const std::vector<std::string> more = {
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('ZT_A', '', 0, 0)",
            attr_row("ZT_A", "NAME", " ", " ", 0, 0, 1, 20, 0, " ", 1, 1, 1),
            "INSERT INTO ZZ_IDENTIFIERS VALUES (970, 1, 'ZT_A', ' ', 0)",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (970, 1, 'NAME')",
            "INSERT INTO ZZ_IDENTIFIERS VALUES (975, 0, 'ZT_A', ' ', 0)",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (975, 1, 'NAME')",
            "CREATE TABLE ZT_A (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, NAME CHAR(20) NOT NULL)",
            "CREATE UNIQUE INDEX ZT_A_NAME ON ZT_A (NAME)",
            "INSERT INTO ZT_A VALUES (601, 1, 'x')",
            "INSERT INTO ZT_A VALUES (602, 1, 'y')",
            "INSERT INTO ZZ_MASK VALUES (611, 1, 'MM', 1, 1, 'ZZ_MASK', 1, 'MASK_ID', 15, 'M\?\?', '0..9', ' ', ' ', "
            "' ', ' ', ' ')",
            "INSERT INTO ZZ_MASK VALUES (612, 1, 'ZTA', 0, 1, 'ZT_A', 1, 'NAME', 20, 'Z\?\?', '0..9', ' ', ' ', ' ', "
            "' ', ' ')",
        };
        rows.insert(rows.end(), more.begin(), more.end());
        seed(rows);
    }
};

// Prefix and suffixes are joined with an underscore, so the call makes ZT_B from ZT_A.
TEST_F(NewClassDb, ANewClassGetsTableMetadataObjectsAndNewMaskKeys)
{
    ASSERT_EQ(CLASS_CreateNewClass("ZT", "A", "B"), RC_OK);
    EXPECT_TRUE(exists("ZT_B"));
    EXPECT_EQ(count("ZZ_CLASS_CTLG", strings({{"CLASS_ID", "ZT_B"}}, 32)), 1);
    // Two identifiers, numbered on from the highest in use.
    EXPECT_EQ(count("ZZ_IDENTIFIERS", strings({{"CLASS_ID", "ZT_B"}}, 32)), 2);
    // 975 is the highest identifier in use, so the copies of 970 and 975 become 976 and 977. The
    // gap between the two is not kept.
    for (int16_t id : {976, 977}) {
        MDscEl *w = nullptr;
        ASSERT_EQ(MDscAddEl(&w, 1, "IDENTIFIER_ID", KDT_SHORT_TYPE, 2, 0, &id), RC_OK);
        // The class is part of the condition, so a number given to some other class would not
        // count.
        ASSERT_EQ(MDscAddEl(&w, 1, "CLASS_ID", KDT_STR_TYPE, 32, 0, "ZT_B"), RC_OK);
        EXPECT_EQ(count("ZZ_IDENTIFIERS", w), 1) << id;
    }
    EXPECT_EQ(count("ZT_B", strings({{"NAME", "x"}}, 20)), 1);
    EXPECT_EQ(count("ZT_B", strings({{"NAME", "y"}}, 20)), 1);
    // The mask row follows the class under a key drawn from ZZ_MASK's own mask.
    EXPECT_EQ(count("ZZ_MASK", strings({{"CLASS_NAME", "ZT_B"}}, 32)), 1);
    // The source's mask row is still the only one keyed ZTA, so the new row did not reuse its key.
    EXPECT_EQ(count("ZZ_MASK", strings({{"MASK_ID", "ZTA"}}, 15)), 1);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(NewClassDb, RefusedNamesCreateNothing)
{
    struct Case {
        const char *source;
        const char *target;
        const char *old_suffix;
        const char *new_suffix;
        std::string code;
    };
    // The target must be the source with its old suffix replaced. ZT_A with A to B allows only
    // ZT_B, which rules out the first two. The third passes that rule, since A to A gives ZT_A,
    // but the table exists. The fourth has a valid target and no source.
    const std::vector<Case> cases = {
        {"ZT_A", "OBJ_ITEM", "A", "B", "S-0020-INVALID_VALUE"}, // not the source's class of the new suffix
        {"ZT_A", "ZT_A; DROP TABLE X", "A", "B", "S-0020-INVALID_VALUE"},
        {"ZT_A", "ZT_A", "A", "A", "S-0010-TRANS-TABLEALREADYEXSIST"}, // exists
        {"ZT_NONE", "ZT_B", "NONE", "B", "S-0004-TRANS-TABNOTFOUND"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CLASS_Create_Class_By_Class(c.source, c.target, c.old_suffix, c.new_suffix), RC_FAILED) << c.target;
        EXPECT_EQ(codes(), std::vector<std::string>{c.code}) << c.target;
    }
    // The first part has 30 characters; with an underscore and LONGER it comes to 37, more than
    // the length of 32 used for class names here.
    EXPECT_EQ(CLASS_CreateNewClass("ZT_A_VERY_LONG_NAME_OF_A_CLASS", "", "LONGER"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1021-ATTR-ATTRTOOLONG"});
    // Here the source ZT_B is missing and the target ZT_A exists. The code reported is the one for
    // the target.
    EXPECT_EQ(CLASS_CreateNewClass("ZT", "B", "A"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0010-TRANS-TABLEALREADYEXSIST"});
    // None of the refused calls may leave a table or a catalogue row behind.
    EXPECT_FALSE(exists("ZT_B"));
    EXPECT_TRUE(exists("OBJ_ITEM"));
    EXPECT_EQ(count("ZZ_CLASS_CTLG", strings({{"CLASS_ID", "ZT_B"}}, 32)), 0);
}

} // namespace
