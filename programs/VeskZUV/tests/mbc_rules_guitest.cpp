// programs/VeskZUV/tests/mbc_rules_guitest.cpp - a rule added to the demo's
// mass change as a user adds it: the change list opened from the "Mass
// change" pull-down, the change clicked, "Rules" pressed; "Add" opens the
// rule panel with the next position, the user types a replace rule of an
// existing item by a new one, picks two parents from the item list and
// saves. The stored rule has the next position, its object rows and two
// affected parents, and reuses the change's logical object of the item;
// "Up" moves it before the rule that preceded it; its affected parents are
// listed by their item keys; Perform on the change list then creates the new
// item and re-points both parents' links to it.
#include <gtest/gtest.h>

#include <algorithm>

#include <QtCore/Qt>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "gui/frm_run.h"
#include "platform/esql/esql.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/table_rows.h"

namespace {

using namespace clienttest;

class MassChangeRules : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv-mbcrules"); }
    static void TearDownTestSuite() { remove_demo(); }
};

void wait_rows(KitDriver &ui, FrmFrame *frame, const char *object, int32_t at_least)
{
    for (int i = 0; frame != nullptr && i < 20 && rows_of(frame, object) < at_least; ++i)
        ui.settle();
}

// The demo assembly of the change, and another that uses the same part.
constexpr const char *kFirstParent = "PN-100026";
constexpr const char *kSecondParent = "PN-100028";

std::string one(const std::string &sql)
{
    const auto rows = testrows::select_rows(sql);
    return rows.size() == 1 ? rows.front() : "<" + std::to_string(rows.size()) + " rows>";
}

TEST_F(MassChangeRules, AReplaceRuleWithTwoPickedParentsIsStoredMovedAndListed)
{
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    const std::string x = one("SELECT CLASS_KEY FROM OBJECTS_KEYS WHERE OBJECT_ID = 'MBC-DEMO-1-C' AND ORDER_NO = 1");
    // A second assembly that uses X, so that both parents picked below have
    // a link for the rule to re-point.
    FSQL_SetTransState(TRANS_CHANGES);
    const std::string link = testrows::insert_row("ITEM_PS_DEF",
                                                  {{"PARENT_ITEM", kSecondParent},
                                                   {"PARENT_REVISION", "A"},
                                                   {"CHILD_ITEM", x},
                                                   {"FIND_NO", "50"},
                                                   {"POSITION", "50"},
                                                   {"QUANTITY", "3"},
                                                   {"DATE_EFF_FROM", "20260201"},
                                                   {"DATE_EFF_THRU", "2147483647"}});
    ASSERT_EQ(0, esql_execute_immediate(link.c_str())) << link;
    ASSERT_EQ(RC_OK, trans_commit());
    (void)trans_disconnect();

    KitDriver ui;
    log_in(ui);
    std::string position;
    std::vector<std::string> picked, affected, listed_before_up;
    int32_t rules_after_save = -1;
    when_main_menu(ui, [&](FrmFrame *main) {
        EXPECT_TRUE(ui.menu(main, {"Mass change", "Mass changes"}));
        ui.settle();
        FrmFrame *list = find("MBC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        wait_rows(ui, list, "MBC_LIST", 1);
        const int32_t row = row_with(list, "MBC_LIST", "MBC_ID", "MBC-DEMO-1");
        ASSERT_GE(row, 0);
        ui.click_row(list, "MBC_LIST", row);
        ui.settle();
        ui.press(list, "MBC_LIST_BTNS", "RULES");
        ui.settle();
        FrmFrame *rules = find("MBC_RULES_LIST_FRM");
        ASSERT_NE(nullptr, rules) << ::testing::PrintToString(codes());
        wait_rows(ui, rules, "MBC_RULES_LIST", 2);
        for (int32_t r = 0; r < rows_of(rules, "MBC_RULES_LIST"); ++r)
            listed_before_up.push_back(cell(rules, "MBC_RULES_LIST", r, "RULE_ID"));

        // A new rule: its defaults come with the panel.
        ui.press(rules, "MBC_RULES_BTNS", "ADD");
        ui.settle();
        FrmFrame *rule = find("MBC_RULE_FRM");
        ASSERT_NE(nullptr, rule) << ::testing::PrintToString(codes());
        position = panel_value(rule, "MBC_RULE_PNL", "POSITION_NUMBER");
        const std::vector<std::pair<const char *, std::string>> typed = {
            {"RULE_ID", "RULE-NEW"}, {"ACTION_TYPE", "2"},  {"OPERATOR_TYPE", "0"}, {"RULE_OBJ_CLASS", "ITEM"},
            {"RULE_OBJ_KEY", x},     {"RULE_OBJ_VER", "A"}, {"RULE_OBJ_NEW", "0"},  {"RULE_RPLC_KEY", "MBC-NEW-Y"},
            {"RULE_RPLC_VER", "A"},  {"RULE_RPLC_NEW", "1"}};
        for (const auto &[fld, text] : typed)
            ui.click_and_type(rule, "MBC_RULE_PNL", fld, text);
        ui.settle();

        // Two parents picked from the item list.
        ui.press(rule, "MBC_RULE_BTNS", "PARENTS");
        ui.settle();
        FrmFrame *parents = find("MBC_PARENTS_FRM");
        ASSERT_NE(nullptr, parents) << ::testing::PrintToString(codes());
        wait_rows(ui, parents, "MBC_PARENT_ITEMS", 2);
        ASSERT_GE(rows_of(parents, "MBC_PARENT_ITEMS"), 2);
        // The two assemblies that use X.
        const int32_t first = row_with(parents, "MBC_PARENT_ITEMS", "ITEM_KEY", kFirstParent);
        const int32_t second = row_with(parents, "MBC_PARENT_ITEMS", "ITEM_KEY", kSecondParent);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        ui.click_row(parents, "MBC_PARENT_ITEMS", first);
        ui.click_row(parents, "MBC_PARENT_ITEMS", second, Qt::ControlModifier);
        ui.settle();
        for (int32_t r : {first, second})
            picked.push_back(cell(parents, "MBC_PARENT_ITEMS", r, "ITEM_KEY"));
        ui.press(parents, "MBC_PARENTS_BTNS", "PICK");
        ui.settle();
        EXPECT_EQ(2, rows_of(parents, "MBC_PARENTS_SET")) << ::testing::PrintToString(codes());
        ui.press(parents, "MBC_PARENTS_BTNS", "OK");
        ui.settle();
        EXPECT_EQ(nullptr, find("MBC_PARENTS_FRM")) << ::testing::PrintToString(codes());

        ui.press(rule, "MBC_RULE_BTNS", "SAVE");
        ui.settle();
        EXPECT_EQ(nullptr, find("MBC_RULE_FRM")) << ::testing::PrintToString(codes());
        rules_after_save = rows_of(rules, "MBC_RULES_LIST");

        // Up: the new rule changes places with the one before it.
        const int32_t added = row_with(rules, "MBC_RULES_LIST", "RULE_ID", "RULE-NEW");
        EXPECT_GE(added, 0);
        if (added >= 0) {
            ui.click_row(rules, "MBC_RULES_LIST", added);
            ui.settle();
            ui.press(rules, "MBC_RULES_BTNS", "UP");
            ui.settle();
        }

        // Its affected parents, by their item keys.
        const int32_t moved = row_with(rules, "MBC_RULES_LIST", "RULE_ID", "RULE-NEW");
        EXPECT_GE(moved, 0);
        if (moved >= 0) {
            ui.click_row(rules, "MBC_RULES_LIST", moved);
            ui.settle();
            ui.press(rules, "MBC_RULES_BTNS", "AFO");
            ui.settle();
            FrmFrame *afo = find("MBC_RULE_AFO_FRM");
            EXPECT_NE(nullptr, afo) << ::testing::PrintToString(codes());
            wait_rows(ui, afo, "MBC_RULE_AFO_LIST", 1);
            for (int32_t r = 0; afo != nullptr && r < rows_of(afo, "MBC_RULE_AFO_LIST"); ++r)
                affected.push_back(cell(afo, "MBC_RULE_AFO_LIST", r, "ITEM_KEY"));
            if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); afo != nullptr && folder && *folder) {
                EXPECT_TRUE(ui.shoot(rules, folder, "mbc_rules"));
                EXPECT_TRUE(ui.shoot(afo, folder, "mbc_rule_parents"));
            }
            if (afo != nullptr) {
                ui.press(afo, "MBC_RULE_AFO_BTNS", "CLOSE");
                ui.settle();
            }
        }
        ui.press(rules, "MBC_RULES_BTNS", "CLOSE");
        ui.settle();

        // The change performed from its list, its settings confirmed.
        ui.click_row(list, "MBC_LIST", row_with(list, "MBC_LIST", "MBC_ID", "MBC-DEMO-1"));
        ui.settle();
        ui.answer_modal([&](FrmFrame *box) { ui.press(box, "CHOICE_BOX_BTNS", "OK"); });
        ui.press(list, "MBC_LIST_BTNS", "PERFORM");
        ui.settle();
        ui.press(list, "MBC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;

    EXPECT_EQ((std::vector<std::string>{"RULE-1", "RULE-2"}), listed_before_up);
    EXPECT_EQ("21", position);
    EXPECT_EQ(3, rules_after_save);
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    const std::string rule = "MBC_ID = 'MBC-DEMO-1' AND POSITION_NUMBER = '21' AND RULE_LINK_TYPE = 101";
    EXPECT_EQ("RULE-NEW|2",
              one("SELECT RULE_ID || '|' || CAST(ACTION_TYPE AS VARCHAR(6)) FROM MBC_RULES WHERE " + rule));
    // Up gave the new rule the place of RULE-2, which follows it now.
    EXPECT_EQ("20", one("SELECT RULE_ORDER_NO FROM MBC_RULES WHERE " + rule));
    EXPECT_EQ("21", one("SELECT RULE_ORDER_NO FROM MBC_RULES WHERE MBC_ID = 'MBC-DEMO-1' AND RULE_ID = 'RULE-2'"));
    const auto objs = testrows::select_rows(
        "SELECT CAST(REPLACEMENT AS VARCHAR(6)) || ',' || CAST(OBJ_NEW_OLD AS VARCHAR(6)) || ',' || "
        "OBJECT_ID FROM "
        "MBC_RULES_OBJS WHERE " +
        rule + " ORDER BY REPLACEMENT");
    ASSERT_EQ(2u, objs.size());
    EXPECT_EQ("0,1,MBC-DEMO-1-C", objs[0]); // the change's logical object of X
    EXPECT_EQ("1,2,", objs[1].substr(0, 4));
    const auto parents = testrows::select_rows(
        "SELECT K.CLASS_KEY FROM RULE_AFFC_OBJS A, OBJECTS_KEYS K WHERE A.OBJECT_ID = K.OBJECT_ID AND K.ORDER_NO = 1 "
        "AND A.MBC_ID = 'MBC-DEMO-1' AND A.POSITION_NUMBER = '21' ORDER BY K.CLASS_KEY");
    (void)trans_disconnect();
    std::vector<std::string> want = picked;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, parents);
    std::sort(affected.begin(), affected.end());
    EXPECT_EQ(want, affected);

    // Performed: Y is created released and both parents' new revisions use
    // it where they used X.
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    EXPECT_EQ("5", one("SELECT MBC_STATUS FROM MBC WHERE MBC_ID = 'MBC-DEMO-1'"));
    EXPECT_EQ((std::vector<std::string>{"A|7"}),
              testrows::select_rows("SELECT REVISION, STATUS FROM ITEM WHERE ITEM_KEY = 'MBC-NEW-Y'"));
    for (const char *parent : {kFirstParent, kSecondParent}) {
        const std::string links = std::string("SELECT CHILD_ITEM FROM ITEM_PS_DEF WHERE PARENT_ITEM = '") + parent +
            "' AND PARENT_REVISION = 'B' AND CHILD_ITEM IN ('MBC-NEW-Y', '" + x + "')";
        EXPECT_EQ((std::vector<std::string>{"MBC-NEW-Y"}), testrows::select_rows(links)) << parent;
    }
    (void)trans_disconnect();
}

// The demo's replace rule opened from the rules list shows its object and
// replacing object; Delete removes it with its object rows, its affected
// parent and the logical objects that only it named.
TEST_F(MassChangeRules, AnOpenedRuleShowsItsObjectsAndIsDeletedWithThem)
{
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    const std::string r = one("SELECT CLASS_KEY FROM OBJECTS_KEYS WHERE OBJECT_ID = 'MBC-DEMO-1-R' AND ORDER_NO = 1");
    const std::string x = one("SELECT CLASS_KEY FROM OBJECTS_KEYS WHERE OBJECT_ID = 'MBC-DEMO-1-X' AND ORDER_NO = 1");
    (void)trans_disconnect();

    KitDriver ui;
    log_in(ui);
    std::vector<std::string> shown;
    int32_t before = -1, after = -1;
    when_main_menu(ui, [&](FrmFrame *main) {
        EXPECT_TRUE(ui.menu(main, {"Mass change", "Mass changes"}));
        ui.settle();
        FrmFrame *list = find("MBC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        wait_rows(ui, list, "MBC_LIST", 1);
        const int32_t row = row_with(list, "MBC_LIST", "MBC_ID", "MBC-DEMO-1");
        ASSERT_GE(row, 0);
        ui.click_row(list, "MBC_LIST", row);
        ui.settle();
        ui.press(list, "MBC_LIST_BTNS", "RULES");
        ui.settle();
        FrmFrame *rules = find("MBC_RULES_LIST_FRM");
        ASSERT_NE(nullptr, rules) << ::testing::PrintToString(codes());
        wait_rows(ui, rules, "MBC_RULES_LIST", 2);
        before = rows_of(rules, "MBC_RULES_LIST");
        const int32_t at = row_with(rules, "MBC_RULES_LIST", "RULE_ID", "RULE-2");
        ASSERT_GE(at, 0);
        ui.click_row(rules, "MBC_RULES_LIST", at);
        ui.settle();
        ui.press(rules, "MBC_RULES_BTNS", "OPEN");
        ui.settle();
        FrmFrame *rule = find("MBC_RULE_EDIT_FRM");
        ASSERT_NE(nullptr, rule) << ::testing::PrintToString(codes());
        for (const char *f : {"RULE_ID", "RULE_OBJ_KEY", "RULE_OBJ_VER", "RULE_RPLC_KEY", "RULE_RPLC_VER"})
            shown.push_back(panel_value(rule, "MBC_RULE_EDIT_PNL", f));
        ui.press(rule, "MBC_RULE_EDIT_BTNS", "DELETE");
        ui.settle();
        EXPECT_EQ(nullptr, find("MBC_RULE_EDIT_FRM")) << ::testing::PrintToString(codes());
        after = rows_of(rules, "MBC_RULES_LIST");
        EXPECT_LT(row_with(rules, "MBC_RULES_LIST", "RULE_ID", "RULE-2"), 0);
        ui.press(rules, "MBC_RULES_BTNS", "CLOSE");
        ui.settle();
        ui.press(list, "MBC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;

    EXPECT_EQ((std::vector<std::string>{"RULE-2", r, "A", x, "A"}), shown);
    EXPECT_EQ(before - 1, after);
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    const std::string of_rule = " WHERE MBC_ID = 'MBC-DEMO-1' AND POSITION_NUMBER = '2'";
    for (const char *table : {"MBC_RULES", "MBC_RULES_OBJS", "RULE_AFFC_OBJS"})
        EXPECT_EQ("0", one(std::string("SELECT COUNT(*) FROM ") + table + of_rule)) << table;
    // The parent P is RULE-1's too and stays; R and X were RULE-2's alone.
    const auto left = testrows::select_rows("SELECT OBJECT_ID FROM MBC_OBJECTS WHERE MBC_ID = 'MBC-DEMO-1' AND "
                                            "OBJECT_ID LIKE 'MBC-DEMO-1-%' ORDER BY OBJECT_ID");
    (void)trans_disconnect();
    EXPECT_EQ((std::vector<std::string>{"MBC-DEMO-1-C", "MBC-DEMO-1-P"}), left);
}

// A rule saved without parents is not stored: neither the rule nor its
// object rows nor a logical object of its new replacing object stay, and
// the panel stays open.
TEST_F(MassChangeRules, ARuleWithoutParentsIsNotStored)
{
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    const std::string x = one("SELECT CLASS_KEY FROM OBJECTS_KEYS WHERE OBJECT_ID = 'MBC-DEMO-1-C' AND ORDER_NO = 1");
    const std::string objects = one("SELECT COUNT(*) FROM MBC_OBJECTS");
    (void)trans_disconnect();

    KitDriver ui;
    log_in(ui);
    bool still_open = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        EXPECT_TRUE(ui.menu(main, {"Mass change", "Mass changes"}));
        ui.settle();
        FrmFrame *list = find("MBC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        wait_rows(ui, list, "MBC_LIST", 1);
        const int32_t row = row_with(list, "MBC_LIST", "MBC_ID", "MBC-DEMO-1");
        ASSERT_GE(row, 0);
        ui.click_row(list, "MBC_LIST", row);
        ui.settle();
        ui.press(list, "MBC_LIST_BTNS", "RULES");
        ui.settle();
        FrmFrame *rules = find("MBC_RULES_LIST_FRM");
        ASSERT_NE(nullptr, rules) << ::testing::PrintToString(codes());
        wait_rows(ui, rules, "MBC_RULES_LIST", 1);
        ui.press(rules, "MBC_RULES_BTNS", "ADD");
        ui.settle();
        FrmFrame *rule = find("MBC_RULE_FRM");
        ASSERT_NE(nullptr, rule) << ::testing::PrintToString(codes());
        const std::vector<std::pair<const char *, std::string>> typed = {
            {"POSITION_NUMBER", "99"},      {"RULE_ID", "RULE-LONE"}, {"ACTION_TYPE", "2"},  {"OPERATOR_TYPE", "0"},
            {"RULE_OBJ_CLASS", "ITEM"},     {"RULE_OBJ_KEY", x},      {"RULE_OBJ_VER", "A"}, {"RULE_OBJ_NEW", "0"},
            {"RULE_RPLC_KEY", "MBC-NEW-Z"}, {"RULE_RPLC_VER", "A"},   {"RULE_RPLC_NEW", "1"}};
        for (const auto &[fld, text] : typed)
            ui.click_and_type(rule, "MBC_RULE_PNL", fld, text);
        ui.settle();
        ui.press(rule, "MBC_RULE_BTNS", "SAVE");
        ui.settle();
        still_open = find("MBC_RULE_FRM") != nullptr;
        if (still_open) {
            ui.press(rule, "MBC_RULE_BTNS", "CLOSE");
            ui.settle();
        }
        ui.press(rules, "MBC_RULES_BTNS", "CLOSE");
        ui.settle();
        ui.press(list, "MBC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_TRUE(still_open);
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    const std::string of_rule = " WHERE MBC_ID = 'MBC-DEMO-1' AND POSITION_NUMBER = '99'";
    for (const char *table : {"MBC_RULES", "MBC_RULES_OBJS", "RULE_AFFC_OBJS"})
        EXPECT_EQ("0", one(std::string("SELECT COUNT(*) FROM ") + table + of_rule)) << table;
    EXPECT_EQ(objects, one("SELECT COUNT(*) FROM MBC_OBJECTS"));
    (void)trans_disconnect();
}

} // namespace
