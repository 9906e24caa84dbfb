// store_delete_dbtest.cpp - deleting objects: cascades by reference type,
// refusals that undo their cascades, symmetric mirrors, groups.
#include <gtest/gtest.h>

#include "core/result.h"
#include "db/objdel.h"
#include "db/tests/store_ops.h"
#include "platform/esql/esql.h"

using namespace storetest;

namespace {

// Structure links hang on their items (type 4): deleted with them.
class StoreDelete : public StoreOpsTest {
protected:
    // Every test starts from items P1, C1 and C2 with the links P1|C1, P1|C2 and C1|C2. C1 is thus
    // both a child and a parent, and C2 is a child twice.
    void SetUp() override
    {
        StoreOpsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *no : {"P1", "C1", "C2"})
            ASSERT_EQ(add_item(no), RC_OK);
        ASSERT_EQ(add_link("P1", "C1"), RC_OK);
        ASSERT_EQ(add_link("P1", "C2"), RC_OK);
        ASSERT_EQ(add_link("C1", "C2"), RC_OK);
        codes();
    }
    // Deletes one item by its number. In mode 0 a plain reference refuses the delete, in mode 1 it
    // is cascaded. The default end mode commits when the call is not nested in open work, which is
    // why the tests roll back afterwards: only committed changes survive that.
    [[nodiscard]] Rc remove(const char *no, short mode, short end_mode = 1)
    {
        MDscOwner key(item_key(no));
        return ETRN_DeleteObj("ST_ITEM", 0, key.d, mode, end_mode, 0);
    }
};

// Structure links reference their items plainly (type 0).
class StoreDeletePlain : public StoreDelete {
protected:
    // SetUp runs on the finished object and not in a constructor, so this override already holds
    // while the test data is built.
    int bom_ref_type() const override { return 0; }
};

TEST_F(StoreDelete, HangingLinksGoWithTheirItem)
{
    EXPECT_EQ(remove("C1", 0), RC_OK) << testing::PrintToString(codes());
    (void)trans_rollback();
    EXPECT_EQ(items(), (std::vector<std::string>{"C2", "P1"}));
    EXPECT_EQ(rows("SELECT ITEM_NO FROM ST_ITEM ORDER BY ITEM_NO", 1), (std::vector<std::string>{"C2", "P1"}));
    // C1 was the child in P1|C1 and the parent in C1|C2. Both links are gone, and only the one
    // that does not touch C1 remains.
    EXPECT_EQ(links(), std::vector<std::string>{"P1|C2"});
    EXPECT_EQ(remove("C1", 0), RC_NOT_FOUND);
}

TEST_F(StoreDeletePlain, PlainReferencesRefuseInMode0AndCascadeInMode1)
{
    // C2 is referenced by P1|C2 and C1|C2, so mode 0 refuses and changes nothing. Mode 1 below
    // removes the item together with both links.
    EXPECT_EQ(remove("C2", 0), RC_FAILED);
    EXPECT_TRUE(has_code(codes(), "E-0007"));
    EXPECT_EQ(items().size(), 3u);
    EXPECT_EQ(remove("C2", 1), RC_OK) << testing::PrintToString(codes());
    (void)trans_rollback();
    EXPECT_EQ(items(), (std::vector<std::string>{"C1", "P1"}));
    EXPECT_EQ(links(), std::vector<std::string>{"P1|C1"});
}

TEST_F(StoreDelete, ARefusedDeleteUndoesItsCascadesInEveryRollingMode)
{
    // A symmetric relation (type 0) refuses the delete of P1 in mode 0,
    // after the structure links (type 4) were cascaded.
    ASSERT_EQ(add_relation("P1", "C2"), RC_OK);
    codes();
    // Each round must leave the data as it found it, since the next end mode starts from the same
    // three items and links.
    for (short end_mode : {0, 1, 3}) {
        EXPECT_EQ(remove("P1", 0, end_mode), RC_FAILED) << end_mode;
        EXPECT_TRUE(has_code(codes(), "E-0007")) << end_mode;
        (void)trans_rollback();
        EXPECT_EQ(links(), (std::vector<std::string>{"C1|C2", "P1|C1", "P1|C2"})) << end_mode;
        EXPECT_EQ(items().size(), 3u) << end_mode;
    }
}

TEST_F(StoreDelete, ARefusedDeleteInsideTheCallersWorkUndoesOnlyItsOwn)
{
    ASSERT_EQ(add_relation("P1", "C2"), RC_OK);
    codes();
    // Counts the caller's own uncommitted row: 1 while the work is open, 0 once it is rolled back.
    auto pending = [] { return rows("SELECT COUNT(*) FROM ZZ_DICTIONARY WHERE DICT_ENTRY = 'PENDING'", 1); };
    for (short end_mode : {0, 1, 3}) {
        ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_DICTIONARY VALUES ('PENDING', 'x')"), 0);
        // The insert bypassed the transaction layer, so the state is set by hand; the delete must
        // find work already open.
        FSQL_SetTransState(TRANS_CHANGES);
        // The cascaded structure links are undone, the caller's row stays.
        EXPECT_EQ(remove("P1", 0, end_mode), RC_FAILED) << end_mode;
        // The refused delete must neither commit nor roll back the whole transaction, whatever its
        // end mode: the caller's changes are still pending.
        EXPECT_EQ(FSQL_GetTransState(), TRANS_CHANGES) << end_mode;
        EXPECT_EQ(links(), (std::vector<std::string>{"C1|C2", "P1|C1", "P1|C2"})) << end_mode;
        EXPECT_EQ(pending(), std::vector<std::string>{"1"}) << end_mode;
        // A nested success stays part of the caller's work.
        EXPECT_EQ(remove("C1", 0, end_mode), RC_OK) << end_mode;
        EXPECT_EQ(links(), std::vector<std::string>{"P1|C2"}) << end_mode;
        (void)trans_rollback();
        EXPECT_EQ(pending(), std::vector<std::string>{"0"}) << end_mode;
        EXPECT_EQ(items().size(), 3u) << end_mode;
    }
    // Each savepoint was closed again, after refused and successful deletes alike.
    EXPECT_EQ(esql_savepoint_depth(), 0);
}

TEST_F(StoreDeletePlain, GroupWithCommitModeKeepsGoingPastAFailingObject)
{
    for (const char *rev : {"A", "B", "C"})
        ASSERT_EQ(add_item("G1", rev), RC_OK);
    ASSERT_EQ(add_link("P1", "G1"), RC_OK); // G1/A is referenced: mode 0 refuses it
    codes();
    MDscOwner cond(strings({{"ITEM_NO", "G1"}}));
    // The group result is RC_FAILED although revisions B and C are deleted and committed. A
    // failure here does not mean that nothing was changed.
    EXPECT_EQ(ETRN_DeleteGroup("ST_ITEM", 0, cond.d, DEL_REF_REFUSE, TRANS_END_COMMIT, 0, 0), RC_FAILED);
    EXPECT_TRUE(has_code(codes(), "E-0007"));
    (void)trans_rollback();
    // Only the refused revision is left, and ST_ITEM and ST_ITEM_IX must agree on it.
    EXPECT_EQ(rows("SELECT REV FROM ST_ITEM WHERE ITEM_NO = 'G1'", 1), std::vector<std::string>{"A"});
    EXPECT_EQ(rows("SELECT REV FROM ST_ITEM_IX WHERE ITEM_NO = 'G1'", 1), std::vector<std::string>{"A"});
}

// answer_question is a free function without access to the fixture, so its answer and its call
// count are kept here. RC_OK means yes, RC_FAILED means no.
Rc g_answer = RC_FAILED;
int g_questions = 0;
Rc answer_question(const MessLine *, int)
{
    ++g_questions;
    return g_answer;
}

TEST_F(StoreDeletePlain, Mode2AsksFirstAndNoDeletesNothing)
{
    // The hook is global and must be reset before the test ends. Until then only EXPECT is used,
    // because a failing ASSERT would return and leave the hook set for later tests.
    display_qst_int = answer_question;
    g_questions = 0;
    g_answer = RC_FAILED;
    MDscOwner key(item_key("C2"));
    EXPECT_EQ(ETRN_DeleteObj("ST_ITEM", 0, key.d, DEL_REF_CASCADE_ALL, TRANS_END_COMMIT, 1), RC_FAILED);
    EXPECT_EQ(g_questions, 1);
    EXPECT_EQ(links().size(), 3u);
    g_answer = RC_OK;
    EXPECT_EQ(ETRN_DeleteObj("ST_ITEM", 0, key.d, DEL_REF_CASCADE_ALL, TRANS_END_COMMIT, 1), RC_OK)
        << testing::PrintToString(codes());
    display_qst_int = nullptr;
    // One question per call, not per reference: the second call removed two links but raised the
    // count only from 1 to 2.
    EXPECT_EQ(g_questions, 2);
    EXPECT_EQ(links(), std::vector<std::string>{"P1|C1"});
    EXPECT_EQ(items(), (std::vector<std::string>{"C1", "P1"}));
}

TEST_F(StoreDelete, SymmetricRelationGoesWithItsMirror)
{
    ASSERT_EQ(add_relation("C1", "C2"), RC_OK);
    // One relation is stored as two rows, one for each direction.
    ASSERT_EQ(rows("SELECT COUNT(*) FROM ST_REL", 1), std::vector<std::string>{"2"});
    int32_t a = item_id("C1"), b = item_id("C2");
    MDscOwner key;
    relation_ids(key, b, a);
    // A missing mirror deletes nothing.
    std::string sql = "DELETE FROM ST_REL WHERE A_ID = " + std::to_string(a);
    // Removes one direction by hand, so the row that is left has no mirror.
    ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0);
    FSQL_SetTransState(TRANS_CHANGES);
    // With TRANS_END_NO_ROLLBACK the manual delete stays in force, so the count below is 1 and not
    // 2. The rollback then restores the mirror, and the next delete finds and removes both rows.
    EXPECT_EQ(ETRN_DeleteObj("ST_REL", 1, key.d, DEL_REF_REFUSE, TRANS_END_NO_ROLLBACK, 0), RC_NOT_FOUND);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_REL", 1), std::vector<std::string>{"1"});
    (void)trans_rollback();
    EXPECT_EQ(ETRN_DeleteObj("ST_REL", 1, key.d, DEL_REF_REFUSE, TRANS_END_COMMIT, 0), RC_OK)
        << testing::PrintToString(codes());
    (void)trans_rollback();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_REL", 1), std::vector<std::string>{"0"});
}

TEST_F(StoreDelete, GroupDeletesMatchesTableByTable)
{
    ASSERT_EQ(add_item("G1", "A"), RC_OK);
    ASSERT_EQ(add_item("G1", "B", "ST_PART"), RC_OK);
    ASSERT_EQ(add_item("G1", "C", "ST_PART"), RC_OK);
    MDscOwner cond(strings({{"ITEM_NO", "G1"}}));
    // The call names only ST_ITEM, yet it must also remove revisions B and C, which were added
    // through ST_PART.
    EXPECT_EQ(ETRN_DeleteGroup("ST_ITEM", 0, cond.d, DEL_REF_REFUSE, TRANS_END_COMMIT, 0, 0), RC_OK)
        << testing::PrintToString(codes());
    (void)trans_rollback();
    EXPECT_EQ(items(), (std::vector<std::string>{"C1", "C2", "P1"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_PART", 1), std::vector<std::string>{"0"});
}

TEST_F(StoreDelete, DirectDeleteAndTheLog)
{
    set_setup("UPD_TRNS_LOG", 1);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ST_REV VALUES (77, 1, 0, 'X', 'A', 0, 0, 0, ' ')"), 0);
    FSQL_SetTransState(TRANS_CHANGES);
    // Committed first, so that the delete below starts with no open work and its own commit mode
    // takes effect.
    EXPECT_EQ(trans_commit(), RC_OK);
    // The variables are passed by address with sizes 4 and 2, so their widths must match those
    // sizes exactly.
    int32_t id = 77;
    int16_t db = 1;
    MDscOwner key;
    (void)MDscAddEl(&key.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id);
    (void)MDscAddEl(&key.d, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &db);
    EXPECT_EQ(ETRN_DeleteObj("ST_REV", 0, key.d, DEL_REF_REFUSE, TRANS_END_COMMIT, 0), RC_OK)
        << testing::PrintToString(codes());
    (void)trans_rollback();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_REV", 1), std::vector<std::string>{"0"});
    // Exactly one log row, for the deleted object; the insert made directly in SQL left none.
    EXPECT_EQ(rows("SELECT ZZ_ID, OPERATION, CLASS_ID FROM ZZ_TRANS_LOG", 3), std::vector<std::string>{"77|1|ST_REV"});
}

} // namespace
