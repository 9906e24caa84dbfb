// perform_dbtest.cpp - mass changes performed on stored structures: the new
// revision of a parent with every rule's change, the rule and change
// statuses under the commit modes, and the refusals that leave everything
// as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/dates.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "mbc/mbc_marks.h"
#include "mbc/tests/mbc_fixture.h"
#include "platform/esql/esql.h"

namespace {

using namespace mbctest;

class Perform : public MbcDb {
protected:
    // P/A has Y at find numbers 10 (quantity 1) and 20 (3) and Z at 30.
    void SetUp() override
    {
        MbcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        item("P", "A", 7, "C");
        for (const char *k : {"Y", "Z", "X", "W"})
            item(k);
        ps("P", "Y", "10", 1);
        ps("P", "Y", "20", 3);
        ps("P", "Z", "30", 1);
        change("C");
        logical("C", "OBJ-P", "ITEM", {"P", "A"});
        logical("C", "OBJ-Y", "ITEM", {"Y", "A"});
        logical("C", "OBJ-X", "ITEM", {"X", "A"});
        logical("C", "OBJ-W", "ITEM", {"W", "A"});
    }
};

TEST_F(Perform, TwoRulesOnOneParentMakeOneNewRevisionWithBothChanges)
{
    // Stored with the higher order first: order 10 runs first.
    rule("C", {"2", 20, 0, 4, 1, {{"OBJ-X", 1, 0}}, {"OBJ-P"}});
    rule("C", {"1", 10, 3, 0, 2, {{"OBJ-Y", 1, 0}}, {"OBJ-P"}});
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7", "B|7"}));
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"Y|10|3|10", "Y|20|5|20", "Z|30|1|30", "X|40|1|40"}));
    EXPECT_EQ(links("P", "A"), (std::vector<std::string>{"Y|10|1|10", "Y|20|3|20", "Z|30|1|30"}));
    EXPECT_EQ(statuses("C"), (std::vector<std::string>{"1|4", "2|4"}));
    EXPECT_EQ(mbc_status("C"), "5");
    EXPECT_EQ(query("SELECT COMPLETED_DATE FROM MBC WHERE MBC_ID = 'C'"),
              (std::vector<std::string>{std::to_string(DATE_Current())}));
    EXPECT_EQ(query("SELECT REVISION, MBC_ID FROM ITEM WHERE ITEM_KEY = 'P' ORDER BY REVISION"),
              (std::vector<std::string>{"A|", "B|"}));
    EXPECT_EQ(query("SELECT ITEM_KEY_FROM, REVISION_FROM, REVISION_TO FROM CHECK_ITEM"),
              (std::vector<std::string>{"P|A|B"}));
}

// The second rule removes W, which P does not hold: it fails validation.
class ThreeRules : public Perform {
protected:
    void SetUp() override
    {
        Perform::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        rule("C", {"1", 10, 3, 0, 2, {{"OBJ-Y", 1, 0}}, {"OBJ-P"}});
        rule("C", {"2", 20, 1, 4, 0, {{"OBJ-W", 1, 0}}, {"OBJ-P"}});
        rule("C", {"3", 30, 0, 4, 1, {{"OBJ-X", 1, 0}}, {"OBJ-P"}});
    }
};

TEST_F(ThreeRules, CommitOnceLeavesNothingWhenARuleFails)
{
    choose(2);
    EXPECT_EQ(perform({"C"}), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-7000-LINK_NOT_EXIST", "E-5005-MBC-RULE_IN_VALID"}));
    EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7"}));
    EXPECT_EQ(statuses("C"), (std::vector<std::string>{"1|1", "2|1", "3|1"}));
    EXPECT_EQ(mbc_status("C"), "1");
}

TEST_F(ThreeRules, CommitPerRuleKeepsTheWholeRulesAroundAFailedOne)
{
    choose(0);
    EXPECT_EQ(perform({"C"}), RC_OK);
    EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7", "B|7"}));
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"Y|10|3|10", "Y|20|5|20", "Z|30|1|30", "X|40|1|40"}));
    EXPECT_EQ(statuses("C"), (std::vector<std::string>{"1|5", "2|5", "3|5"}));
    EXPECT_EQ(mbc_status("C"), "5");
}

TEST_F(ThreeRules, NoCommitChosenRollsTheWholeChangeBack)
{
    EXPECT_EQ(perform({"C"}), RC_FAILED);
    EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7"}));
    EXPECT_EQ(mbc_status("C"), "1");
}

TEST_F(Perform, ReplaceRePointsTheLinksAndKeepsTheirFindNumbers)
{
    rule("C", {"1", 10, 2, 4, 2, {{"OBJ-Y", 1, 0}, {"OBJ-X", 1, 1}}, {"OBJ-P"}});
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"X|10|2|10", "X|20|2|20", "Z|30|1|30"}));
    EXPECT_EQ(query("SELECT ITEM_KEY_FROM FROM CHECK_ITEM"), (std::vector<std::string>{"P"}));
}

// Each parent's check-in releases its new revision from today and ends the
// old one's effectivity today, whatever the parent before it left.
TEST_F(Perform, EachParentsCheckInEndsItsOwnOldRevision)
{
    item("Q");
    ps("Q", "Y", "10", 1);
    logical("C", "OBJ-Q", "ITEM", {"Q", "A"});
    rule("C", {"1", 10, 2, 4, 2, {{"OBJ-Y", 1, 0}, {"OBJ-X", 1, 1}}, {"OBJ-P", "OBJ-Q"}});
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    const std::string today = std::to_string(DATE_Current());
    for (const char *key : {"P", "Q"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(query(std::string("SELECT REVISION, PREV_REVISION, STATUS, DATE_EFF_FROM, DATE_EFF_THRU, "
                                    "DATE_APPROVAL, TRANS_VESK FROM ITEM WHERE ITEM_KEY = '") +
                        key + "' ORDER BY REVISION"),
                  (std::vector<std::string>{"A||7|20200102|" + today + "|0|0",
                                            "B|A|7|" + today + "|2147483647|" + today + "|1"}));
    }
    EXPECT_EQ(query("SELECT ITEM_KEY_FROM, REVISION_FROM, REVISION_TO FROM CHECK_ITEM ORDER BY ITEM_KEY_FROM"),
              (std::vector<std::string>{"P|A|B", "Q|A|B"}));
}

// The collection reads its parents' key rows and items a block at a time:
// more parents than a block, one whose key cannot stand in a select's text
// and one whose item is gone (passed over) each come out as read alone.
TEST_F(Perform, ParentsCollectedInBlocksAreTheParentsReadOneByOne)
{
    std::vector<std::string> parents{"OBJ-P"}, keys;
    for (int i = 0; i < 120; ++i)
        keys.push_back("Q" + std::to_string(i));
    keys.push_back("Q!1");
    for (const std::string &k : keys) {
        item(k.c_str());
        ps(k.c_str(), "Y", "10", 1);
        logical("C", "OBJ-" + k, "ITEM", {k, "A"});
        parents.push_back("OBJ-" + k);
    }
    logical("C", "OBJ-GONE", "ITEM", {"GONE", "A"});
    parents.insert(parents.begin() + 50, "OBJ-GONE");
    rule("C", {"1", 10, 2, 4, 2, {{"OBJ-Y", 1, 0}, {"OBJ-X", 1, 1}}, parents});
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT COUNT(*) FROM ITEM WHERE REVISION = 'B'"), (std::vector<std::string>{"122"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM CHECK_ITEM"), (std::vector<std::string>{"122"}));
    for (const char *k : {"Q0", "Q99", "Q100", "Q119", "Q!1"}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(links(k, "B"), (std::vector<std::string>{"X|10|2|10"}));
    }
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"X|10|2|10", "X|20|2|20", "Z|30|1|30"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM ITEM WHERE ITEM_KEY = 'GONE'"), (std::vector<std::string>{"0"}));
}

// The validation looks for the parents' links a block at a time: a parent
// in the second block (the last by its object's identifier) whose only link
// to Y is under another revision fails the rule as its own count would.
TEST_F(Perform, ALinkMissingInALaterBlockFailsTheValidation)
{
    std::vector<std::string> parents{"OBJ-P"};
    for (int i = 0; i < 130; ++i) {
        const std::string k = "Q" + std::to_string(i);
        item(k.c_str());
        ps(k.c_str(), i == 99 ? "Z" : "Y", "10", 1);
        logical("C", "OBJ-" + k, "ITEM", {k, "A"});
        parents.push_back("OBJ-" + k);
    }
    ps("Q99", "Y", "10", 1, "B");
    rule("C", {"1", 10, 2, 4, 2, {{"OBJ-Y", 1, 0}, {"OBJ-X", 1, 1}}, parents});
    choose(2, 0);
    EXPECT_EQ(perform({"C"}), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-7000-LINK_NOT_EXIST", "E-5005-MBC-RULE_IN_VALID"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM ITEM WHERE REVISION = 'B'"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(mbc_status("C"), "1");
}

// Parents of different revisions are looked for by their whole keys: S's
// only link to Y is under a revision that is not the parent's.
TEST_F(Perform, TheLinksOfParentsOfOtherRevisionsAreFoundByTheirWholeKeys)
{
    item("R", "B");
    ps("R", "Y", "10", 1, "B");
    item("S");
    ps("S", "Y", "10", 1, "Z");
    logical("C", "OBJ-R", "ITEM", {"R", "B"});
    logical("C", "OBJ-S", "ITEM", {"S", "A"});
    rule("C", {"1", 10, 2, 4, 2, {{"OBJ-Y", 1, 0}, {"OBJ-X", 1, 1}}, {"OBJ-P", "OBJ-R", "OBJ-S"}});
    choose(2, 0);
    EXPECT_EQ(perform({"C"}), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-7000-LINK_NOT_EXIST", "E-5005-MBC-RULE_IN_VALID"}));
    EXPECT_EQ(revisions("R"), (std::vector<std::string>{"B|7"}));

    ps("S", "Y", "20", 1);
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(links("R", "C"), (std::vector<std::string>{"X|10|2|10"}));
    EXPECT_EQ(links("S", "B"), (std::vector<std::string>{"X|20|2|20"}));
}

TEST_F(Perform, RemoveLimitedToAFindNumberDeletesOnlyThatLink)
{
    put("MBC_OBJECTS",
        {{"ZZ_ID", next_id()}, {"DB_ZZ_ID", "1"}, {"MBC_ID", "C"}, {"OBJECT_CLASS", "ITEM"}, {"OBJECT_ID", "OBJ-P20"}});
    key_row("OBJ-P20", "P", 1);
    key_row("OBJ-P20", "A", 2);
    key_row("OBJ-P20", "20", 1000);
    rule("C", {"1", 10, 1, 4, 0, {{"OBJ-Y", 1, 0}}, {"OBJ-P20"}});
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"Y|10|1|10", "Z|30|1|30"}));
}

// Rules that are refused before anything is written.
TEST_F(Perform, BadRulesAreRefusedAndChangeNothing)
{
    struct Case {
        const char *name;
        int op;
        double quantity;
    };
    for (const Case &c :
         {Case{"divide by zero", 3, 0}, Case{"operator out of range", 7, 1}, Case{"negative operator", -1, 1}}) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"MBC_RULES", "MBC_RULES_OBJS", "RULE_AFFC_OBJS"})
            wipe(table);
        rule("C", {"1", 10, 3, static_cast<int>(c.op), c.quantity, {{"OBJ-Y", 1, 0}}, {"OBJ-P"}});
        codes();
        choose(0);
        EXPECT_EQ(perform({"C"}), RC_OK);
        EXPECT_EQ(codes(), (std::vector<std::string>{"E-5005-MBC-RULE_IN_VALID"}));
        EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7"}));
        EXPECT_EQ(links("P", "A"), (std::vector<std::string>{"Y|10|1|10", "Y|20|3|20", "Z|30|1|30"}));
        exec("UPDATE MBC SET MBC_STATUS = 1");
    }
}

TEST_F(Perform, AChangeWithoutRulesOrSetupIsRefusedWithItsStatusKept)
{
    EXPECT_EQ(perform({"C"}), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-7003-TOP_HAS_NO_RULES"}));
    EXPECT_EQ(mbc_status("C"), "1");

    rule("C", {"1", 10, 3, 0, 2, {{"OBJ-Y", 1, 0}}, {"OBJ-P"}});
    ASSERT_EQ(STUP_DelValue("TOP_INTERACTION", nullptr), RC_OK);
    EXPECT_NE(perform({"C"}), RC_OK);
    EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7"}));
    EXPECT_EQ(mbc_status("C"), "1");
}

TEST_F(Perform, SeveralChangesNeedAnInteractiveRun)
{
    rule("C", {"1", 10, 3, 0, 2, {{"OBJ-Y", 1, 0}}, {"OBJ-P"}});
    change("D");
    EXPECT_EQ(perform({"C", "D"}), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7"}));
    EXPECT_EQ(mbc_status("C"), "1");
}

// A change named by a mass-change step of an open order belongs to it.
TEST_F(Perform, AChangeOfAnOpenOrderIsPerformedOnlyByTheWorkflowService)
{
    rule("C", {"1", 10, 3, 0, 2, {{"OBJ-Y", 1, 0}}, {"OBJ-P"}});
    for (const char *user : {"WF_DEMON", "WF_DEMON2"})
        add_user(user, "3");
    order_with_change("EO-1", "1", "C");
    order_with_change("EO-2", "2", "D");
    for (const char *user : {"ann", "WF_DEMON2"}) {
        SCOPED_TRACE(user);
        as_user(user);
        codes();
        EXPECT_EQ(perform({"C"}), RC_FAILED);
        EXPECT_EQ(codes(), (std::vector<std::string>{"E-5001-MBC-CAN_NOT_PERFORM"}));
        EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7"}));
        EXPECT_EQ(mbc_status("C"), "1");
    }
    // Bound to one order: naming it for another is refused; an order that is
    // not open (STATUS 2) binds nothing.
    EXPECT_EQ(MBC_AuthCheckTopInEO("C", "EO-1"), RC_OK);
    EXPECT_EQ(MBC_AuthCheckTopInEO("C", "EO-9"), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-9190-EO-TO-TOP"}));
    EXPECT_EQ(MBC_AuthCheckTopInEO("D", nullptr), RC_OK);

    as_user("WF_DEMON");
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7", "B|7"}));
    EXPECT_EQ(mbc_status("C"), "5");
}

// Inserting X into P and into Q, which holds X already: the duplicate link
// fails Q; the process setting TOP_RULEVALID 1 passes Q over.
TEST_F(Perform, AFailingParentFailsTheRuleUnlessTheSettingPassesItOver)
{
    item("Q");
    ps("Q", "X", "10", 1);
    logical("C", "OBJ-Q", "ITEM", {"Q", "A"});
    rule("C", {"1", 10, 0, 4, 1, {{"OBJ-X", 1, 0}}, {"OBJ-P", "OBJ-Q"}});
    choose(3, 0);
    EXPECT_EQ(perform({"C"}), RC_DUPLICATE); // the storage's duplicate
    EXPECT_EQ(revisions("P"), (std::vector<std::string>{"A|7"}));
    EXPECT_EQ(mbc_status("C"), "1");

    choose(3, 1);
    codes();
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"Y|10|1|10", "Y|20|3|20", "Z|30|1|30", "X|40|1|40"}));
    EXPECT_EQ(statuses("C"), (std::vector<std::string>{"1|4"}));
    EXPECT_EQ(mbc_status("C"), "5");
    // The parent passed over keeps no half-made revision.
    EXPECT_EQ(revisions("Q"), (std::vector<std::string>{"A|7"}));
    EXPECT_EQ(links("Q", "A"), (std::vector<std::string>{"X|10|1|10"}));
}

// A replace that would close a loop through the replacing item is refused,
// also when the link making the loop was stored earlier in the same run:
// rule 1 puts X under P (the search below X finds nothing), rule 2 puts Q
// under X's new revision, and rule 3 would put X under Q.
TEST_F(Perform, AReplaceClosingALoopMadeEarlierInTheRunIsRefused)
{
    item("Q");
    ps("Q", "Z", "10", 1);
    logical("C", "OBJ-Q", "ITEM", {"Q", "A"});
    logical("C", "OBJ-Z", "ITEM", {"Z", "A"});
    rule("C", {"1", 10, 2, 4, 2, {{"OBJ-Y", 1, 0}, {"OBJ-X", 1, 1}}, {"OBJ-P"}});
    rule("C", {"2", 20, 0, 4, 1, {{"OBJ-Q", 1, 0}}, {"OBJ-X"}});
    rule("C", {"3", 30, 2, 4, 1, {{"OBJ-Z", 1, 0}, {"OBJ-X", 1, 1}}, {"OBJ-Q"}});
    choose(0);
    EXPECT_EQ(perform({"C"}), RC_OK);
    const std::vector<std::string> reported = codes();
    EXPECT_NE(std::find(reported.begin(), reported.end(), "S-0408-TRANS-LINKLOOP"), reported.end())
        << ::testing::PrintToString(reported);
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"X|10|2|10", "X|20|2|20", "Z|30|1|30"}));
    EXPECT_EQ(links("X", "B"), (std::vector<std::string>{"Q|00|1|00"}));
    EXPECT_EQ(revisions("Q"), (std::vector<std::string>{"A|7"}));
    EXPECT_EQ(links("Q", "A"), (std::vector<std::string>{"Z|10|1|10"}));
    EXPECT_EQ(statuses("C"), (std::vector<std::string>{"1|5", "2|5", "3|5"}));
}

// The new revision's identifier passes over one the key already uses in the
// open transaction (stored there by another statement just before the run).
TEST_F(Perform, TheNewRevisionPassesOverAnIdentifierTakenInTheOpenTransaction)
{
    rule("C", {"1", 10, 2, 4, 2, {{"OBJ-Y", 1, 0}, {"OBJ-X", 1, 1}}, {"OBJ-P"}});
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate(row("ITEM", {{"ZZ_ID", next_id()},
                                                  {"DB_ZZ_ID", "1"},
                                                  {"ITEM_KEY", "P"},
                                                  {"REVISION", "B"},
                                                  {"STATUS", "0"},
                                                  {"CREATE_DATE", "20200101"},
                                                  {"DATE_EFF_FROM", "20200102"},
                                                  {"DATE_EFF_THRU", "2147483647"},
                                                  {"ZZ_SYSTIME", next_id()},
                                                  {"PROJECT_ID", "P1"},
                                                  {"MBC_ID", " "}})
                                         .c_str()),
              0);
    ASSERT_EQ(perform({"C"}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT REVISION, PREV_REVISION, STATUS FROM ITEM WHERE ITEM_KEY = 'P' ORDER BY REVISION"),
              (std::vector<std::string>{"A||7", "B||0", "C|A|7"}));
    EXPECT_EQ(links("P", "C"), (std::vector<std::string>{"X|10|2|10", "X|20|2|20", "Z|30|1|30"}));
    EXPECT_EQ(query("SELECT ITEM_KEY_FROM, REVISION_FROM, REVISION_TO FROM CHECK_ITEM"),
              (std::vector<std::string>{"P|A|C"}));
}

} // namespace
