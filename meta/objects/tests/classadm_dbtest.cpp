// classadm_dbtest.cpp - tables of derived classes created and dropped with
// their referencing classes.
//
// TT_A is referenced by TL_A, and TL_A by TT_A (a cycle in the metadata);
// OTHER_A references TT_A but its name does not carry the suffix of TT_A's
// tree type, so it is never created or dropped with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "meta/objects/classadm.h"
#include "meta/objects/classmeta.h"
#include "meta/objects/tests/seeded_db.h"
#include "meta/catalogue/metarec.h"
#include "platform/esql/esql.h"

namespace {

using namespace objtest;

class ClassAdmDb : public SeededDb {
protected:
    void SetUp() override
    {
        SeededDb::SetUp();
        // The base SetUp can skip or fail without leaving this function, so seeding must be held
        // back here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each class gets its metadata and a real table, because the tests check both. The index
        // name contains the class name so that its renaming in the copy can be checked.
        const std::vector<std::string> rows = {
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('TT_A', '', 0, 0)",
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('TL_A', '', 0, 0)",
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('OTHERA', '', 0, 0)",
            attr_row("TT_A", "NAME", " ", " ", 0, 0, 1, 20, 0, " ", 1, 1, 1),
            attr_row("TT_A", "LINK_ID", "TL_A", " ", 0, 0, 5, 4, 0, " ", 0, 0, 2),
            attr_row("TT_A", "DB_LINK_ID", " ", " ", 0, 0, 4, 2, 0, " ", 0, 0, 3),
            attr_row("TL_A", "TT_ID", "TT_A", " ", 0, 0, 5, 4, 0, " ", 0, 0, 1),
            attr_row("TL_A", "DB_TT_ID", " ", " ", 0, 0, 4, 2, 0, " ", 0, 0, 2),
            attr_row("OTHERA", "TT_ID", "TT_A", " ", 0, 0, 5, 4, 0, " ", 0, 0, 1),
            "CREATE TABLE TT_A (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, NAME CHAR(20) NOT NULL, "
            "LINK_ID DECIMAL(10,0) NOT NULL, DB_LINK_ID DECIMAL(5,0) NOT NULL)",
            "CREATE UNIQUE INDEX TT_A_NAME ON TT_A (NAME)",
            "CREATE TABLE TL_A (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, TT_ID DECIMAL(10,0) NOT "
            "NULL, DB_TT_ID DECIMAL(5,0) NOT NULL)",
            "CREATE TABLE OTHERA (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, TT_ID DECIMAL(10,0) "
            "NOT NULL)",
        };
        seed(rows);
    }
};

TEST_F(ClassAdmDb, TreeTypeTablesAreCopiedAndDroppedTogether)
{
    // The walk goes from TT_A to TL_A and back to TT_A, so it has to notice classes it has already
    // handled in order to end.
    ASSERT_EQ(CLASS_CreateReferences("TT_A", "A", "B"), RC_OK);
    EXPECT_TRUE(exists("TT_B"));
    EXPECT_TRUE(exists("TL_B"));
    EXPECT_FALSE(exists("OTHERB"));
    std::vector<EsqlIndexInfo> indexes;
    ASSERT_EQ(esql_table_indexes("TT_B", &indexes), 0);
    // The table may have other indexes as well, so the one wanted is searched for by name; it must
    // also have stayed unique.
    bool renamed = false;
    for (const EsqlIndexInfo &i : indexes)
        renamed = renamed || (i.name == "TT_B_NAME" && i.unique);
    EXPECT_TRUE(renamed);

    // The walk follows the metadata of the new classes (copied separately).
    FSQL_SetTransState(TRANS_CHANGES);
    // Creating the references made only the tables. Without these two rows the deletion would find
    // no way from TT_B to TL_B; together they form the same cycle as the originals.
    ASSERT_EQ(esql_execute_immediate(attr_row("TL_B", "TT_ID", "TT_B", " ", 0, 0, 5, 4, 0, " ", 0, 0, 1).c_str()), 0);
    ASSERT_EQ(esql_execute_immediate(attr_row("TT_B", "LINK_ID", "TL_B", " ", 0, 0, 5, 4, 0, " ", 0, 0, 1).c_str()), 0);
    commit();
    // Buffered metadata is dropped after the commit so that the deletion works from the rows just
    // added.
    free_buffers();
    ASSERT_EQ(CLASS_DeleteReferences("TT_B", "B"), RC_OK);
    EXPECT_FALSE(exists("TT_B"));
    EXPECT_FALSE(exists("TL_B"));
    EXPECT_TRUE(exists("TT_A"));
    EXPECT_TRUE(exists("OTHERA"));
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(ClassAdmDb, AFailedRunDropsOnlyWhatItCreated)
{
    // TL_C exists already: it is another class's table and must survive.
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE TL_C (ZZ_ID DECIMAL(10,0) NOT NULL)"), 0);
    commit();
    // TT_C must not be left behind when the run stops at the existing TL_C, so a failed call can
    // be repeated once the obstacle is gone.
    EXPECT_EQ(CLASS_CreateReferences("TT_A", "A", "C"), RC_FAILED);
    EXPECT_FALSE(exists("TT_C"));
    EXPECT_TRUE(exists("TL_C"));
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0010-TRANS-TABLEALREADYEXSIST"});

    struct Case {
        const char *cls;
        const char *suffix;
        std::string code;
    };
    const std::vector<Case> refused = {
        {"OTHERA", "A", "S-0020-INVALID_VALUE"},             // not of the tree type
        {"TT_A; DROP TABLE X", "A", "S-0020-INVALID_VALUE"}, // not a name
    };
    for (const Case &c : refused) {
        EXPECT_EQ(CLASS_DeleteReferences(c.cls, c.suffix), RC_FAILED) << c.cls;
        EXPECT_EQ(codes(), std::vector<std::string>{c.code}) << c.cls;
    }
    // Dropping a single table checks the name too: the blank makes it no name, and TT_A must not
    // be dropped by its first word.
    EXPECT_EQ(CLASS_DropTable("TT_A X"), RC_FAILED);
    EXPECT_TRUE(exists("TT_A"));
    EXPECT_TRUE(exists("OTHERA"));
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0020-INVALID_VALUE"});
}

TEST_F(ClassAdmDb, MetadataRowsFollowTheNewSuffix)
{
    FSQL_SetTransState(TRANS_CHANGES);
    // TT_ALT begins with "TT_A" but is a different word, so this row tests both sides at once: the
    // class and value must change, the attribute name must not.
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_DFLT_VALS VALUES ('TL_A', 'TT_ALT', 0, 'TL_A')"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_IDENTIFIERS VALUES (960, 1, 'TT_A', ' ', 0)"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_KEYS_IN_ID VALUES (960, 1, 'NAME')"), 0);
    commit();
    free_buffers();
    // The tables are created first; the metadata copy that follows is a separate call, and neither
    // does the other's work.
    ASSERT_EQ(CLASS_CreateReferences("TT_A", "A", "B"), RC_OK);
    ASSERT_EQ(CLASS_CreateUpdateMeta("TT_A", "TT_B", "A", "B", nullptr, nullptr), RC_OK);

    auto rows = [this](std::vector<std::pair<std::string, std::string>> where, const char *table) {
        return count(table, strings(where, 32));
    };
    EXPECT_EQ(rows({{"CLASS_ID", "TT_B"}}, "ZZ_CLASS_CTLG"), 1);
    EXPECT_EQ(rows({{"CLASS_ID", "TT_B"}}, "ZZ_CLASS_ATTR"), 3);
    // The link class copied with it refers to the new class.
    EXPECT_EQ(rows({{"CLASS_ID", "TL_B"}, {"CLASS_REFERENCE", "TT_B"}}, "ZZ_CLASS_ATTR"), 1);
    EXPECT_EQ(rows({{"CLASS_ID", "TT_B"}}, "ZZ_IDENTIFIERS"), 1);
    // Class names follow the suffix; a word that only begins like it does not.
    EXPECT_EQ(rows({{"CLASS_ID", "TL_B"}, {"ATTR_NAME", "TT_ALT"}, {"VALUE", "TL_B"}}, "ZZ_DFLT_VALS"), 1);

    // Starting from TT_B, the removal must also reach the link class TL_B and its default values,
    // while the rows of the source classes keep their counts.
    ASSERT_EQ(CLASS_DeleteUpdateMeta("TT_B", "B"), RC_OK);
    EXPECT_EQ(rows({{"CLASS_ID", "TT_B"}}, "ZZ_CLASS_ATTR"), 0);
    EXPECT_EQ(rows({{"CLASS_ID", "TL_B"}}, "ZZ_CLASS_ATTR"), 0);
    EXPECT_EQ(rows({{"CLASS_ID", "TL_B"}}, "ZZ_DFLT_VALS"), 0);
    EXPECT_EQ(rows({{"CLASS_ID", "TT_A"}}, "ZZ_CLASS_ATTR"), 3);
    EXPECT_EQ(rows({{"CLASS_ID", "TL_A"}}, "ZZ_DFLT_VALS"), 1);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST(ClassNames, BaseNewAndIndexNames)
{
    // Room for a name of 32 characters and the terminator. The long name below has 31, and "_XY"
    // would make it 34, so it is refused instead of cut.
    char out[33];
    char *base = CLASS_GetBaseClass("ITEM_TREE_A", "_A");
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(base, "ITEM_TREE");
    // The base name is an array allocated for the caller, who must release it with delete[]. A
    // class without the suffix gives null.
    delete[] base;
    EXPECT_EQ(CLASS_GetBaseClass("ITEM", "_A"), nullptr);
    ASSERT_EQ(CLASS_GetNewClass("ITEM_TREE", "B", out), RC_OK);
    EXPECT_STREQ(out, "ITEM_TREE_B");
    // An empty suffix adds no underscore either, so the name comes back unchanged.
    ASSERT_EQ(CLASS_GetNewClass("ITEM_TREE", "", out), RC_OK);
    EXPECT_STREQ(out, "ITEM_TREE");
    EXPECT_EQ(CLASS_GetNewClass("A_VERY_LONG_CLASS_NAME_OF_TREES", "XY", out), RC_FAILED);
    ASSERT_EQ(CLASS_GetNewIndex("TT_A", "TT_B", out, "TT_A_NAME"), RC_OK);
    EXPECT_STREQ(out, "TT_B_NAME");
    // An index can be renamed only when its name starts with the old class name, as TT_A_NAME
    // does.
    EXPECT_EQ(CLASS_GetNewIndex("TT_A", "TT_B", out, "OTHER"), RC_FAILED);
    // The suffix counts only at the end of a word, which a comma, a dot or a blank may close.
    // ITEM_ALT goes on after "_A" and stays, and so does a lone "_A" with no name before it.
    EXPECT_EQ(class_replace_suffix("ITEM_ITEM_A, ITEM_A.X ITEM_ALT _A", "A", "B"), "ITEM_ITEM_B, ITEM_B.X ITEM_ALT _B");
}

} // namespace
