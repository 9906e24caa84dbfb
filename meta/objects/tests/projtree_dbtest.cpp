// projtree_dbtest.cpp - project links added to and removed from a whole
// structure, over child links that form a cycle.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "meta/catalogue/metarec.h"
#include "meta/objects/projtree.h"
#include "meta/objects/tests/seeded_db.h"

namespace {

using namespace objtest;

// Adds an item class, a parent-child link class and a project link class to the seeded database,
// so that the tests run the subtree and owner functions on real rows. SetUp leaves four child
// links and one project link, (C, P1); the tests then compare row counts after each commit.
class ProjTreeDb : public SeededDb {
protected:
    void SetUp() override
    {
        SeededDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here; otherwise the seeding would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The statements run in this order, so each table exists before its rows go in. The unique
        // index on ITEM_KEY and PROJECT_ID refuses a second link of one item to one project, so an
        // insert that ignores the existing (C, P1) would make the first test fail.
        std::vector<std::string> rows = {
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('TITEM', '', 0, 0)",
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('TREE_LNK', '', 0, 0)",
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('TITEM_PRJ', '', 0, 0)",
            attr_row("TITEM", "ITEM_KEY", " ", " ", 0, 0, 1, 38, 0, " ", 1, 1, 1),
            attr_row("TREE_LNK", "PARENT_KEY", "TITEM", "ITEM_KEY", 0, 0, 1, 38, 0, " ", 0, 0, 1),
            attr_row("TREE_LNK", "CHILD_KEY", "TITEM", "ITEM_KEY", 0, 0, 1, 38, 0, " ", 0, 0, 2),
            attr_row("TITEM_PRJ", "ITEM_KEY", "TITEM", "ITEM_KEY", 0, 0, 1, 38, 0, " ", 0, 0, 1),
            attr_row("TITEM_PRJ", "PROJECT_ID", "PROJECT", "PROJECT_ID", 0, 0, 1, 15, 0, " ", 0, 0, 2),
            attr_row("TITEM_PRJ", "ZZ_OWNER", " ", " ", 0, 0, 3, 2, 0, " ", 0, 0, 3),
            "INSERT INTO ZZ_IDENTIFIERS VALUES (950, 1, 'TITEM', ' ', 0)",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (950, 1, 'ITEM_KEY')",
            "INSERT INTO ZZ_IDENTIFIERS VALUES (951, 1, 'TREE_LNK', ' ', 2)",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (951, 1, 'PARENT_KEY')",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (951, 2, 'CHILD_KEY')",
            "INSERT INTO ZZ_IDENTIFIERS VALUES (952, 1, 'TITEM_PRJ', ' ', 0)",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (952, 1, 'ITEM_KEY')",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (952, 2, 'PROJECT_ID')",
            "INSERT INTO IDENT_LINKS VALUES (1, 1, 0, 'TITEM', 'CHILD_LINKS', 'TREE_LNK', 'M2')",
            "CREATE TABLE TREE_LNK (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, PARENT_KEY "
            "CHAR(38) NOT NULL, CHILD_KEY CHAR(38) NOT NULL)",
            "CREATE TABLE TITEM_PRJ (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ITEM_KEY CHAR(38) "
            "NOT NULL, PROJECT_ID CHAR(15) NOT NULL, ZZ_OWNER DECIMAL(5,0) NOT NULL)",
            "CREATE UNIQUE INDEX TITEM_PRJ_KEY ON TITEM_PRJ (ITEM_KEY, PROJECT_ID)",
            "INSERT INTO TITEM_PRJ VALUES (800, 1, 'C', 'P1', 0)",
        };
        // A has B and C; B has D; D has A again (a cycle in the data).
        int id = 700;
        // The pre-increment gives the links the ids 701 to 704. A walk from A meets B and C, then
        // D, then A again, so it ends only if visited items are remembered.
        for (auto [p, c] :
             std::vector<std::pair<const char *, const char *>>{{"A", "B"}, {"A", "C"}, {"B", "D"}, {"D", "A"}})
            rows.push_back("INSERT INTO TREE_LNK VALUES (" + std::to_string(++id) + ", 1, '" + p + "', '" + c + "')");
        seed(rows);
    }

    long links(const char *project) { return count("TITEM_PRJ", strings({{"PROJECT_ID", project}}, 15)); }
};

TEST_F(ProjTreeDb, SubtreeJoinsAndLeavesAProjectOnceEvenOverACycle)
{
    Dsc link(strings({{"ITEM_KEY", "A"}, {"PROJECT_ID", "P1"}}, 38));
    const int16_t zero = 0;
    ASSERT_EQ(MDscAddEl(&link.d, 1, "ZZ_OWNER", KDT_SHORT_TYPE, 2, 0, &zero), RC_OK);
    ASSERT_EQ(LINK_AddSubTreeToProject(link, "TITEM_PRJ", 0), RC_OK);
    commit();
    EXPECT_EQ(links("P1"), 3); // B, C (already there), D; A is the caller's own link
    // Removal also takes away (C, P1), which was there before the subtree was added, so the count
    // falls from 3 to 0 and not back to 1.
    ASSERT_EQ(LINK_RemoveSubTreeFromProject(link, "TITEM_PRJ"), RC_OK);
    commit();
    EXPECT_EQ(links("P1"), 0);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(ProjTreeDb, OwnerMovesWithTheSubtree)
{
    FSQL_SetTransState(TRANS_CHANGES);
    // After these rows A, B and C are linked to P1 with ZZ_OWNER 1, while D has no project link at
    // all.
    for (const char *row :
         {"UPDATE TITEM_PRJ SET ZZ_OWNER=1 WHERE ITEM_KEY='C'", "INSERT INTO TITEM_PRJ VALUES (801, 1, 'A', 'P1', 1)",
          "INSERT INTO TITEM_PRJ VALUES (802, 1, 'B', 'P1', 1)"})
        ASSERT_EQ(esql_execute_immediate(row), 0) << row;
    commit();
    // Clear A's owner link, remembering P1; then move the subtree to P2.
    Dsc top(strings({{"ITEM_KEY", "A"}}, 38));
    ASSERT_EQ(DCOM_Link_UnsetOwner(top, "TITEM_PRJ", 1, 0), RC_OK);
    Dsc link(strings({{"ITEM_KEY", "A"}, {"PROJECT_ID", "P2"}}, 38));
    const int16_t one = 1;
    ASSERT_EQ(MDscAddEl(&link.d, 1, "ZZ_OWNER", KDT_SHORT_TYPE, 2, 0, &one), RC_OK);
    // The counts below show a move and not a copy: (B, P1) and (C, P1) disappear, and B, C and D
    // get links to P2. A's own link is left to the caller here too. The saved owner is freed only
    // after this call, which still works with the remembered project.
    ASSERT_EQ(LINK_AddSubTreeToProject(link, "TITEM_PRJ", 1), RC_OK);
    DCOM_Link_FreeSavedOwner();
    commit();
    EXPECT_EQ(links("P1"), 1); // A's own link, no longer the owner
    EXPECT_EQ(links("P2"), 3);
    Dsc owners(strings({{"PROJECT_ID", "P2"}}, 15));
    ASSERT_EQ(MDscAddEl(&owners.d, 1, "ZZ_OWNER", KDT_SHORT_TYPE, 2, 0, &one), RC_OK);
    long n = -1;
    EXPECT_EQ(META_GetCount("TITEM_PRJ", owners, &n, 2, 2), RC_OK);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(ProjTreeDb, DocumentDatasetsMoveToTheNewOwnerProject)
{
    FSQL_SetTransState(TRANS_CHANGES);
    // Makes DS1 to DS3 with the ids 901 to 903, all in P1. The rows after them tie DS1 and DS2 to
    // document D1 and DS3 to D2, so moving D1 has to leave one dataset behind.
    for (int i = 1; i <= 3; ++i) {
        char row[512];
        std::snprintf(
            row, sizeof row,
            "INSERT INTO DATASET VALUES (%d, 1, 0, 'DS%d', '1', 'f.dwg', 'A', 0, 0, 'P1', ' ', ' ', ' ', 0, 0, "
            "0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', ' ')",
            900 + i, i);
        ASSERT_EQ(esql_execute_immediate(row), 0) << row;
    }
    for (const char *row : {"INSERT INTO DOC_DATASET VALUES (911, 1, 0, 'D1', '1', 'DS1', '1', ' ')",
                            "INSERT INTO DOC_DATASET VALUES (912, 1, 0, 'D1', '1', 'DS2', '1', ' ')",
                            "INSERT INTO DOC_DATASET VALUES (913, 1, 0, 'D2', '1', 'DS3', '1', ' ')"})
        ASSERT_EQ(esql_execute_immediate(row), 0) << row;
    commit();
    auto in_project = [this](const char *project) { return count("DATASET", strings({{"PROJECT_ID", project}}, 15)); };

    // The name is spelled Project_ID here and in capitals below, so this call also covers finding
    // an element without regard to case.
    Dsc move(strings({{"Project_ID", "P2"}, {"DOC_KEY", "D1"}}, 32));
    ASSERT_EQ(DCOM_ChangeDataSetOwner(move), RC_OK);
    commit();
    EXPECT_EQ(in_project("P2"), 2);
    EXPECT_EQ(in_project("P1"), 1);
    // A document without datasets has nothing to move.
    Dsc none(strings({{"PROJECT_ID", "P2"}, {"DOC_KEY", "D9"}}, 32));
    EXPECT_EQ(DCOM_ChangeDataSetOwner(none), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // Without DOC_KEY the call has to fail with a message instead of moving datasets; the
    // unchanged count for P1 shows that DS3 stayed where it was.
    Dsc incomplete(strings({{"PROJECT_ID", "P2"}}, 32));
    EXPECT_EQ(DCOM_ChangeDataSetOwner(incomplete), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0255-COMM-NOPARAM-AVAIL"});
    EXPECT_EQ(in_project("P1"), 1);
}

} // namespace
