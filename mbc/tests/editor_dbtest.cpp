// editor_dbtest.cpp - the rule-editing methods on a rule panel: the default
// values of a new rule, a replace rule stored with its objects and affected
// parents (the change's logical object of its object reused), the refusal
// of a replace rule without a replacing object, and a rule deleted with
// what only it used.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/entity.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "mbc/mbc_editor_methods.h"
#include "mbc/mbc_editor.h"
#include "mbc/mbc_logical.h"
#include "mbc/mbc_objsets.h"
#include "mbc/mbc_realobj.h"
#include "mbc/mbc_ruleobjs.h"
#include "mbc/mbc_rulerows.h"
#include "mbc/mbc_ruleslist.h"
#include "mbc/tests/mbc_fixture.h"
#include "platform/esql/esql.h"
#include "testsupport/frame_objects.h"

namespace {

using namespace mbctest;
using Col = testframe::Column;

// Drives the rule-editing methods by script name against a rule panel built in memory and checks
// the stored rows, the panel fields and the messages. A new rule starts with its defaults on the
// panel, gets its values there and has its affected parents placed in the CLD, the set through
// which the method calls share data; saving then writes rule, objects and parents from these two.
// Deleting works on the rule still shown on the panel. Work stays in the open transaction unless a
// test commits it, so a test that provokes a failure rolls back itself, as the method engine
// would.
class RuleEditor : public MbcDb {
protected:
    // Change C has rules at positions 1, 2 and 5 (orders 1, 2 and 5) on
    // item Y under P, and a logical object of X.
    void SetUp() override
    {
        MbcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // run() looks methods up by name, so they have to be registered before the first call.
        ASSERT_EQ(TOP_RegisterEditorMethods(), RC_OK);
        for (const char *k : {"P", "Q", "X", "Y"})
            item(k);
        change("C");
        logical("C", "OBJ-X", "ITEM", {"X", "A"});
        logical("C", "OBJ-Y", "ITEM", {"Y", "A"});
        // Rules without parents, with a gap after 2: the next number is then seen to come from the
        // highest order, 5, and not from the count of three rules.
        for (const auto &[pos, order] : std::vector<std::pair<std::string, int>>{{"1", 1}, {"2", 2}, {"5", 5}})
            rule("C", {pos, order, 1, 0, 1, {{"OBJ-Y", 1, 0}}, {}});
        // Committed, so that a rollback inside a test undoes that test's work and keeps these
        // rows.
        commit();
        frame_ = testframe::new_frame("MBC_RULE_FRM", 2);
        // Columns that name MBC_RULES belong to the stored rule. The RULE_OBJ_ and RULE_RPLC_
        // fields name no table: they hold the object and the replacing object, which are stored as
        // rows of MBC_RULES_OBJS.
        FrmObject &o = testframe::fill_object(
            frame_, "MBC_RULE",
            {Col{"MBC_ID", 30, "MBC_ID", "MBC_RULES"}, Col{"POSITION_NUMBER", 3, "POSITION_NUMBER", "MBC_RULES"},
             Col{"RULE_LINK_TYPE", 2, "RULE_LINK_TYPE", "MBC_RULES", KDT_SHORT_TYPE},
             Col{"RULE_ID", 30, "RULE_ID", "MBC_RULES"},
             Col{"RULE_ORDER_NO", 2, "RULE_ORDER_NO", "MBC_RULES", KDT_SHORT_TYPE},
             Col{"RULE_CLASS", 32, "RULE_CLASS", "MBC_RULES"},
             Col{"ACTION_TYPE", 2, "ACTION_TYPE", "MBC_RULES", KDT_SHORT_TYPE},
             Col{"OPERATOR_TYPE", 2, "OPERATOR_TYPE", "MBC_RULES", KDT_SHORT_TYPE},
             Col{"QUANTITY", 8, "QUANTITY", "MBC_RULES", KDT_DOUBLE_TYPE},
             Col{"RULE_ON_REFS", 2, "RULE_ON_REFS", "MBC_RULES", KDT_SHORT_TYPE},
             Col{"RULE_OBJ_CLASS", 32, "RULE_OBJ_CLASS"}, Col{"RULE_OBJ_KEY", 38, "RULE_OBJ_KEY"},
             Col{"RULE_OBJ_VER", 6, "RULE_OBJ_VER"}, Col{"RULE_OBJ_NEW", 2, "RULE_OBJ_NEW", "", KDT_SHORT_TYPE},
             Col{"RULE_RPLC_KEY", 38, "RULE_RPLC_KEY"}, Col{"RULE_RPLC_VER", 6, "RULE_RPLC_VER"},
             Col{"RULE_RPLC_NEW", 2, "RULE_RPLC_NEW", "", KDT_SHORT_TYPE}},
            {.kind = FRM_KIND_PANEL, .base_class = "MBC_RULES"});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
        // Set only once the intern object exists, as the helpers read and write the panel's
        // record.
        panel_ = &o;
        FrmObject &l = testframe::fill_object(
            frame_, "ITEM_LIST", {Col{"ITEM_KEY", 38, "ITEM_KEY", "ITEM"}, Col{"REVISION", 6, "REVISION", "ITEM"}},
            {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = "ITEM"});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &l), RC_OK);
        list_ = &l;
        cld_ = SetCreate("CLD");
        // Drops messages left from the setup, because the tests compare the complete list of
        // codes.
        codes();
    }
    // Runs after a skipped or failed SetUp() too, when the set or the frame may still be null. The
    // base class comes last, after what was built on top of it.
    void TearDown() override
    {
        if (cld_)
            SetFree(cld_, 1);
        if (frame_)
            (void)FRM_Free(0, frame_, 1);
        MbcDb::TearDown();
    }
    // Runs a method by its script name, as the method engine finds it.
    Rc run(const char *method, const char *options = "")
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = panel_;
        ctx.options = options;
        ctx.cld = cld_;
        return METH_CallInternal(method, &ctx, 0);
    }
    // The assertion ends this helper alone; the calling test goes on and is marked as failed.
    void set(const char *field, const char *value)
    {
        ASSERT_EQ(co::set_text(mbced::panel_record(panel_), field, value), RC_OK) << field;
    }
    std::string shown(const char *field)
    {
        const MDscEl *r = mbced::panel_record(panel_);
        short at = -1;
        (void)MDscFindValue(r, field, &at);
        return at < 0 ? "<none>" : mbc::value_text(r[at]);
    }
    // A new rule of C on the panel: its defaults, then the given values.
    void new_rule(const char *action, const char *obj, const char *replacing, const char *replacing_new)
    {
        ASSERT_EQ(run("NewRuleAttrs",
                      "MBC_ID=C,FLDS=POSITION_NUMBER RULE_ORDER_NO RULE_LINK_TYPE QUANTITY "
                      "RULE_CLASS RULE_ON_REFS"),
                  RC_OK);
        set("MBC_ID", "C");
        set("RULE_ID", ("R" + shown("POSITION_NUMBER")).c_str());
        set("ACTION_TYPE", action);
        set("OPERATOR_TYPE", "0");
        set("RULE_OBJ_CLASS", "ITEM");
        set("RULE_OBJ_KEY", obj);
        set("RULE_OBJ_VER", "A");
        set("RULE_OBJ_NEW", "0");
        set("RULE_RPLC_KEY", replacing);
        set("RULE_RPLC_VER", "A");
        set("RULE_RPLC_NEW", replacing_new);
    }
    // The logical-object array of the panel's rule for the parents.
    void parents(const std::vector<std::string> &keys)
    {
        MDscOwner rule;
        ASSERT_EQ(mbced::class_values(panel_, "MBC_RULES", 0, rule), RC_OK);
        mbc::Rows rows;
        // One index serves the whole loop, so the lookups of the later parents share it.
        LogicalIndex index;
        for (const std::string &k : keys) {
            MDscOwner ident;
            // The length is one more than the column's width on the panel or list: 39 for 38, 7
            // for 6.
            ASSERT_EQ(mbc::add_text(ident, "ITEM_KEY", k, 39), RC_OK);
            ASSERT_EQ(mbc::add_text(ident, "REVISION", "A", 7), RC_OK);
            mbc::Row row;
            ASSERT_EQ(S_TOP_CheckForLogicalObj("RULE_AFFC_OBJS", rule.d, "ITEM", ident.d, row, 1, &index), RC_OK);
            rows.push_back(std::move(row));
        }
        Array *a = nullptr;
        ASSERT_EQ(mbced::array_of(rows, nullptr, &a), RC_OK);
        MethCtx ctx{};
        ctx.cld = cld_;
        ASSERT_EQ(mbced::cld_add(&ctx, a, kLogicalObjectsName), RC_OK);
    }
    // Items of revision A listed and loaded into the object set.
    void picked(const std::vector<const char *> &keys)
    {
        for (const char *k : keys) {
            MDscOwner row;
            ASSERT_EQ(mbc::add_text(row, "ITEM_KEY", k, 39), RC_OK);
            ASSERT_EQ(mbc::add_text(row, "REVISION", "A", 7), RC_OK);
            ASSERT_EQ(FRM_Fro_AddEl(list_, row.d, 0, 0, 0), RC_OK);
        }
        ASSERT_EQ(run("TOP_CreateSet"), RC_OK);
        ASSERT_EQ(run("TOP_LoadObjToSet", "CLASS=ITEM,FRM_OBJ=ITEM_LIST"), RC_OK) << ::testing::PrintToString(codes());
    }
    // Save as the rule frame does it.
    [[nodiscard]] Rc save()
    {
        Rc rc = run("TOP_RulesExistance");
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(rc, RC_NOT_FOUND);
        for (auto m : {"TOP_InsertRule", "TOP_InserRuleObjs", "TOP_InserRuleAffc"})
            if (rc = run(m); rc != RC_OK)
                return rc;
        return RC_OK;
    }
    // Delete as the rules list does it.
    [[nodiscard]] Rc remove()
    {
        Rc rc = RC_OK;
        for (auto [m, o] : std::vector<std::pair<const char *, const char *>>{{"TOP_DelRuleAffc", ""},
                                                                              {"TOP_DelRuleObjs", ""},
                                                                              {"TOP_UpdTOPObjs", "FREE"},
                                                                              {"TOP_DeleteTOPRule", ""}})
            if (rc = run(m, o); rc != RC_OK)
                return rc;
        return rc;
    }
    FrmFrame *frame_ = nullptr;
    FrmObject *panel_ = nullptr;
    FrmObject *list_ = nullptr;
    // Carries the chosen parents from one method call to the next; an array left here by one rule
    // has to be removed before the next rule is filled in.
    Set *cld_ = nullptr;
};

TEST_F(RuleEditor, ANewRuleTakesTheNextOrderAndIsNoRuleOnReferences)
{
    ASSERT_EQ(run("NewRuleAttrs",
                  "MBC_ID=C,FLDS=POSITION_NUMBER RULE_ORDER_NO RULE_LINK_TYPE QUANTITY RULE_CLASS "
                  "RULE_ON_REFS"),
              RC_OK);
    // Highest order 5 gives 6 for both numbers.
    EXPECT_EQ(shown("POSITION_NUMBER") + "|" + shown("RULE_ORDER_NO") + "|" + shown("RULE_LINK_TYPE") + "|" +
                  shown("RULE_CLASS") + "|" + shown("RULE_ON_REFS"),
              "6|6|101|ITEM|0");
    EXPECT_DOUBLE_EQ(mbc::dbl(mbced::panel_record(panel_), "QUANTITY"), 1.0);
    // The order number first: the position number ends up empty.
    ASSERT_EQ(run("NewRuleAttrs", "MBC_ID=C,FLDS=RULE_ORDER_NO POSITION_NUMBER"), RC_OK);
    // The position is worked out from the order number, so the sequence of names in FLDS matters.
    EXPECT_EQ(shown("POSITION_NUMBER"), "");
    // A rule moved and another deleted can leave position 6 in use while
    // the highest order is 5: the new rule takes the next free position.
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("UPDATE MBC_RULES SET POSITION_NUMBER = '6' WHERE MBC_ID = 'C' AND "
                                     "RULE_ORDER_NO = 5"),
              0);
    ASSERT_EQ(run("NewRuleAttrs", "MBC_ID=C,FLDS=POSITION_NUMBER RULE_ORDER_NO"), RC_OK);
    // Order is still 5 + 1 = 6, but position 6 is now taken, so the two numbers part and the
    // position moves on to 7.
    EXPECT_EQ(shown("POSITION_NUMBER") + "|" + shown("RULE_ORDER_NO"), "7|6");
    (void)trans_rollback();
    // Two different refusals: without a change id there is nothing to number from, while an
    // unknown attribute is an error.
    EXPECT_EQ(run("NewRuleAttrs", "FLDS=RULE_ORDER_NO"), RC_NOT_FOUND);
    EXPECT_EQ(run("NewRuleAttrs", "MBC_ID=C,FLDS=NO_SUCH_ATTR"), RC_FAILED);
}

TEST_F(RuleEditor, AReplaceRuleIsStoredWithItsObjectsAndParents)
{
    // NEWX is no stored item; the new flag "1" is what lets it through as the replacing object.
    new_rule("2", "X", "NEWX", "1");
    parents({"P", "Q"});
    ASSERT_EQ(save(), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT POSITION_NUMBER, RULE_ORDER_NO, RULE_ID FROM MBC_RULES WHERE POSITION_NUMBER = '6'"),
              (std::vector<std::string>{"6|6|R6"}));
    // The panel's new flag is stored one higher: 0 for X becomes 1, and 1 for NEWX becomes 2. The
    // replacing object's id is generated, so it is read from the table to build the expected row.
    EXPECT_EQ(query("SELECT OBJECT_ID, REPLACEMENT, OBJ_NEW_OLD FROM MBC_RULES_OBJS WHERE POSITION_NUMBER = '6' "
                    "ORDER BY REPLACEMENT"),
              (std::vector<std::string>{"OBJ-X|0|1",
                                        query("SELECT OBJECT_ID FROM MBC_RULES_OBJS WHERE "
                                              "POSITION_NUMBER = '6' AND REPLACEMENT = 1")
                                                .front() +
                                            "|1|2"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM RULE_AFFC_OBJS WHERE POSITION_NUMBER = '6'"),
              (std::vector<std::string>{"2"}));
    // The five are X and Y from the setup plus NEWX, P and Q. A sixth would mean that OBJ-X was
    // duplicated instead of reused.
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_OBJECTS WHERE OBJECT_CLASS = 'ITEM'"), (std::vector<std::string>{"5"}));
    // Read back into an empty panel.
    for (const char *f : {"RULE_OBJ_KEY", "RULE_RPLC_KEY"})
        set(f, "");
    // Both keys were just emptied, so they can only come from the stored rows; the stored 1 and 2
    // return as the panel's 0 and 1.
    ASSERT_EQ(run("TOP_LoadRuleObjs"), RC_OK);
    EXPECT_EQ(shown("RULE_OBJ_KEY") + "|" + shown("RULE_OBJ_NEW") + "|" + shown("RULE_RPLC_KEY") + "|" +
                  shown("RULE_RPLC_NEW"),
              "X|0|NEWX|1");
}

TEST_F(RuleEditor, AReplaceRuleWithoutAReplacingObjectIsRefused)
{
    const auto before = query("SELECT COUNT(*) FROM MBC_RULES_OBJS");
    new_rule("2", "X", "", "0");
    ASSERT_EQ(run("TOP_InsertRule"), RC_OK);
    // The missing object is noticed here, after the rule's row went in without complaint; the
    // rollback below is what takes that row away again.
    EXPECT_EQ(run("TOP_InserRuleObjs"), RC_FAILED);
    // The method engine rolls the failed method's work back.
    (void)trans_rollback();
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-5004-MBC-RULE_PARAM_MISSING"}));
    // A remove rule on an item that does not exist and is not flagged as new. Unlike the case
    // above, the key is given but finds no item, hence the other message.
    new_rule("1", "MISSING", "", "0");
    ASSERT_EQ(run("TOP_InsertRule"), RC_OK);
    EXPECT_EQ(run("TOP_InserRuleObjs"), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-6016-TOP-OBJECT_NOT_EXIST"}));
    // Neither attempt left an object row behind.
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_RULES_OBJS"), before);
}

TEST_F(RuleEditor, DeletingOneOfTwoRulesKeepsTheLogicalObjectTheyShare)
{
    new_rule("1", "X", "", "0");
    parents({"P"});
    ASSERT_EQ(save(), RC_OK) << ::testing::PrintToString(codes());
    // Without a context there is no CLD to remove from, and the call reports that instead of
    // passing silently.
    ASSERT_EQ(mbced::cld_remove(nullptr, kLogicalObjectsName), RC_FAILED);
    MethCtx ctx{};
    ctx.cld = cld_;
    ASSERT_EQ(mbced::cld_remove(&ctx, kLogicalObjectsName), RC_OK);
    // The second rule becomes number 7 and again uses X, so rules 6 and 7 share OBJ-X, while P and
    // Q each belong to one rule.
    new_rule("1", "X", "", "0");
    parents({"Q"});
    ASSERT_EQ(save(), RC_OK) << ::testing::PrintToString(codes());
    // The save's array is taken out first, so the delete has to find its objects from the stored
    // rows.
    ASSERT_EQ(mbced::cld_remove(&ctx, kLogicalObjectsName), RC_OK);
    // Q's logical object has a generated id, which must be read while rule 7 still refers to it.
    const auto q = query("SELECT OBJECT_ID FROM RULE_AFFC_OBJS WHERE POSITION_NUMBER = '7'");
    ASSERT_EQ(q.size(), 1u);
    // Delete rule 7 (still on the panel).
    ASSERT_EQ(remove(), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_RULES WHERE POSITION_NUMBER = '7'"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_OBJECTS WHERE OBJECT_ID = 'OBJ-X'"), (std::vector<std::string>{"1"}));
    // The one row left is rule 6's; rule 7's own reference to OBJ-X is gone.
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_RULES_OBJS WHERE OBJECT_ID = 'OBJ-X'"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_OBJECTS WHERE OBJECT_ID = '" + q.front() + "'"),
              (std::vector<std::string>{"0"}));
    // The keys have to go together with their logical object, or they would belong to an id that
    // no longer exists.
    EXPECT_EQ(query("SELECT COUNT(*) FROM OBJECTS_KEYS WHERE OBJECT_ID = '" + q.front() + "'"),
              (std::vector<std::string>{"0"}));
    EXPECT_EQ(mbced::cld_find(&ctx, kLogicalObjectsName), nullptr);
}

// A rule whose affected parents were all removed (as the library's
// DeleteAffectedObject can leave it) is still deleted with its objects.
TEST_F(RuleEditor, ARuleWithoutParentsLeftIsDeletedWithItsObjects)
{
    new_rule("2", "X", "NEWX", "1");
    parents({"P"});
    ASSERT_EQ(save(), RC_OK) << ::testing::PrintToString(codes());
    MethCtx ctx{};
    ctx.cld = cld_;
    ASSERT_EQ(mbced::cld_remove(&ctx, kLogicalObjectsName), RC_OK);
    FSQL_SetTransState(TRANS_CHANGES);
    // Deletes the parents behind the methods' back, so the first step of remove() finds none and
    // must still let the later steps run.
    ASSERT_EQ(esql_execute_immediate("DELETE FROM RULE_AFFC_OBJS WHERE POSITION_NUMBER = '6'"), 0);
    // Read before the delete, since the row that leads to NEWX's generated id is removed by it.
    const auto replacing =
        query("SELECT OBJECT_ID FROM MBC_RULES_OBJS WHERE POSITION_NUMBER = '6' AND REPLACEMENT = 1");
    ASSERT_EQ(replacing.size(), 1u);
    ASSERT_EQ(remove(), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_RULES WHERE POSITION_NUMBER = '6'"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_RULES_OBJS WHERE POSITION_NUMBER = '6'"),
              (std::vector<std::string>{"0"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_OBJECTS WHERE OBJECT_ID = '" + replacing.front() + "'"),
              (std::vector<std::string>{"0"}));
    EXPECT_EQ(mbced::cld_find(&ctx, kLogicalObjectsName), nullptr);
}

TEST_F(RuleEditor, ParentsPickedFromAListBecomeTheRulesAffectedParents)
{
    // P is picked twice but has to count once: the two rows expected below are P and Q.
    picked({"P", "Q", "P"});
    new_rule("1", "X", "", "0");
    // Position 6 is the number new_rule() has just put on the panel, so the options and the panel
    // name the same rule.
    ASSERT_EQ(run("TOP_CreateLogicals", "MBC_ID=C,POSITION_NUMBER=6,RULE_LINK_TYPE=101"), RC_OK)
        << ::testing::PrintToString(codes());
    ASSERT_EQ(save(), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT COUNT(*) FROM RULE_AFFC_OBJS WHERE POSITION_NUMBER = '6'"),
              (std::vector<std::string>{"2"}));
    // Emptied, the set gives no parents.
    ASSERT_EQ(run("TOP_ClearSetObject", "ALL"), RC_OK);
    // The array from the earlier call is not taken as a substitute: an empty set is refused.
    EXPECT_EQ(run("TOP_CreateLogicals", "MBC_ID=C"), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-7001-PARENTS_NOT_EXIST"}));
}

// Parents OK makes no logical object: a rule never saved leaves none
// behind. Save stores the chosen parents' logical objects with their keys
// (the change's own one reused), and a rule without parents is refused
// with a message.
TEST_F(RuleEditor, ChosenParentsAreStoredOnlyWithTheSavedRule)
{
    picked({"P", "Y"});
    const auto logical = query("SELECT COUNT(*) FROM MBC_OBJECTS");
    const auto keys = query("SELECT COUNT(*) FROM OBJECTS_KEYS");
    // With and without the rule's position, as parents can be chosen before the rule has a number.
    for (const char *options : {"MBC_ID=C", "MBC_ID=C,POSITION_NUMBER=6,RULE_LINK_TYPE=101"}) {
        ASSERT_EQ(run("TOP_CreateLogicals", options), RC_OK) << options << ::testing::PrintToString(codes());
        commit(); // as the method engine ends Parents OK
        EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_OBJECTS"), logical) << options;
        EXPECT_EQ(query("SELECT COUNT(*) FROM OBJECTS_KEYS"), keys) << options;
        MethCtx ctx{};
        ctx.cld = cld_;
        // RC_OK also proves that the call did put its array into the CLD.
        ASSERT_EQ(mbced::cld_remove(&ctx, kLogicalObjectsName), RC_OK);
    }
    // Chosen before new_rule() runs and without a position, so the save has to attach the parents
    // to rule 6 itself.
    ASSERT_EQ(run("TOP_CreateLogicals", "MBC_ID=C"), RC_OK) << ::testing::PrintToString(codes());
    new_rule("1", "X", "", "0");
    ASSERT_EQ(save(), RC_OK) << ::testing::PrintToString(codes());
    // Keeps rule 6 when the refused save is rolled back further down, which also makes the next
    // rule number 7.
    commit();
    EXPECT_EQ(query("SELECT K.CLASS_KEY FROM RULE_AFFC_OBJS A, OBJECTS_KEYS K, MBC_OBJECTS O WHERE "
                    "A.POSITION_NUMBER = '6' AND K.OBJECT_ID = A.OBJECT_ID AND K.ORDER_NO = 1 AND "
                    "O.OBJECT_ID = A.OBJECT_ID AND O.MBC_ID = 'C' ORDER BY K.CLASS_KEY"),
              (std::vector<std::string>{"P", "Y"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM RULE_AFFC_OBJS WHERE POSITION_NUMBER = '6' AND OBJECT_ID = 'OBJ-Y'"),
              (std::vector<std::string>{"1"}));
    // P is the single addition: X, the rule's object, and Y already have logical objects in change
    // C.
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_OBJECTS"),
              (std::vector<std::string>{std::to_string(std::stoi(logical.front()) + 1)}));

    // Save without parents: refused, nothing of the rule stays.
    MethCtx ctx{};
    ctx.cld = cld_;
    // With the array gone, the next save meets a rule that has no parents.
    ASSERT_EQ(mbced::cld_remove(&ctx, kLogicalObjectsName), RC_OK);
    new_rule("1", "X", "", "0");
    EXPECT_EQ(save(), RC_FAILED);
    (void)trans_rollback(); // as the method engine ends the failed Save
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-7001-PARENTS_NOT_EXIST"}));
    for (const char *table : {"MBC_RULES", "MBC_RULES_OBJS"})
        EXPECT_EQ(query(std::string("SELECT COUNT(*) FROM ") + table + " WHERE POSITION_NUMBER = '7'"),
                  (std::vector<std::string>{"0"}))
            << table;
}

// The rules list opened from the change list: the rules of the change
// selected there by their order, the change kept in PARAM; a change without
// rules, or one whose id would change a pasted condition, lists nothing.
TEST_F(RuleEditor, TheRulesListShowsTheSelectedChangesRulesInTheirOrder)
{
    // Position 7 has order 0, so sorting by position and sorting by order give different lists.
    rule("C", {"7", 0, 1, 0, 1, {{"OBJ-Y", 1, 0}}, {}});
    commit();
    testframe::Frames frames;
    FrmFrame *changes = frames.add("MBC_LIST_FRM");
    FrmObject &cl = testframe::fill_object(changes, "MBC_LIST", {Col{"MBC_ID", 30, "MBC_ID", "MBC"}},
                                           {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = "MBC"});
    ASSERT_EQ(FRM_CreateInternObject(changes, &cl), RC_OK);
    for (const char *id : {"D", "C", "C' OR 'X'='X"}) {
        MDscOwner row;
        ASSERT_EQ(mbc::add_text(row, "MBC_ID", id, 31), RC_OK);
        ASSERT_EQ(FRM_Fro_AddEl(&cl, row.d, 0, 0, 0), RC_OK);
    }
    FrmFrame *listing = frames.add("MBC_RULES_LIST_FRM");
    FrmObject &rl = testframe::fill_object(listing, "MBC_RULES_LIST",
                                           {Col{"MBC_ID", 30, "MBC_ID", "MBC_RULES"},
                                            Col{"POSITION_NUMBER", 3, "POSITION_NUMBER", "MBC_RULES"},
                                            Col{"RULE_LINK_TYPE", 2, "RULE_LINK_TYPE", "MBC_RULES", KDT_SHORT_TYPE},
                                            Col{"RULE_ORDER_NO", 2, "RULE_ORDER_NO", "MBC_RULES", KDT_SHORT_TYPE}},
                                           {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = "MBC_RULES"});
    ASSERT_EQ(FRM_CreateInternObject(listing, &rl), RC_OK);
    MethCtx opener{};
    opener.frame = changes;
    opener.target = &cl;
    // The listing frame finds the selected change through the context that opened it, here one
    // whose target is the change list.
    listing->invocation_ctx = &opener;
    struct Detach { // the opener is the test's own, not the frame's to free
        FrmFrame *f;
        ~Detach() { f->invocation_ctx = nullptr; }
    } detach{listing};
    MethCtx ctx{};
    ctx.frame = listing;
    ctx.target = &rl;
    // The same CLD that run() uses, so the PARAM stored by the list is visible to the rule panel
    // later.
    ctx.cld = cld_;
    auto listed = [&] {
        mbc::Rows rows;
        EXPECT_EQ(mbced::list_rows(&rl, rows), RC_OK);
        std::vector<std::string> out;
        for (const mbc::Row &r : rows)
            out.push_back(mbc::text(r.get(), "POSITION_NUMBER"));
        return out;
    };
    // Marks one of the three rows and clears the other two, so a single change is selected.
    auto select = [&](int32_t row) {
        for (int32_t r = 0; r < 3; ++r)
            (void)FRM_SetRowMark(&cl, r, 1, r == row ? 1 : 0); // marks of an in-memory list always take
    };

    select(1);
    EXPECT_EQ(METH_CallInternal("TOP_LoadRules", &ctx, 0), RC_OK);
    // Orders 0, 1, 2 and 5; by position it would be 1, 2, 5, 7.
    EXPECT_EQ(listed(), (std::vector<std::string>{"7", "1", "2", "5"}));
    DataObj *param = mbced::cld_find(&ctx, "PARAM");
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(mbc::text(static_cast<Entity *>(param)->descr, "MBC_ID"), "C");
    // The rule panel opened from the list takes the change from PARAM.
    set("MBC_ID", "");
    EXPECT_EQ(run("TOP_RuleChange"), RC_OK);
    EXPECT_EQ(shown("MBC_ID"), "C");
    // Row 0 is a change without rules and row 2 the id containing quotes. Both calls return RC_OK,
    // and the list still has the four rows loaded for C, neither extended nor emptied.
    for (int32_t other : {0, 2}) {
        select(other);
        EXPECT_EQ(METH_CallInternal("TOP_LoadRules", &ctx, 0), RC_OK) << other;
        EXPECT_EQ(listed().size(), 4u) << other;
    }
    listing->invocation_ctx = nullptr;
    // Without an opener there is no list to take a change from, which is an error, unlike a
    // selected change that has no rules.
    EXPECT_EQ(METH_CallInternal("TOP_LoadRules", &ctx, 0), RC_FAILED);
    ASSERT_EQ(mbced::cld_remove(&ctx, "PARAM"), RC_OK);
    // The change came from PARAM alone: once that is removed, the panel finds none, although its
    // own field still shows C.
    EXPECT_EQ(run("TOP_RuleChange"), RC_NOT_FOUND);
}

} // namespace
