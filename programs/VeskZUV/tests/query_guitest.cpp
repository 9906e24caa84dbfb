// programs/VeskZUV/tests/query_guitest.cpp - the query frame of the frames
// package driven as a user would: opened from the item list, two conditions
// added from the attribute list, run into the list, counted, and the last
// query kept in the user folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "platform/esql/esql.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "gui/kit/kit_lbox.h"
#include "methods/query/savedq.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"
#include "testsupport/table_rows.h"

namespace {

using namespace clienttest;

// Chooses the attribute in the attribute list with a click on its row.
bool choose_attribute(KitDriver &ui, FrmFrame *query, const char *attr)
{
    for (int32_t r = 0; r < rows_of(query, "QUERY_ATTR_LBOX"); ++r)
        if (cell(query, "QUERY_ATTR_LBOX", r, "ATTR_NAME") == attr) {
            ui.click_row(query, "QUERY_ATTR_LBOX", r);
            ui.settle();
            return true;
        }
    return false;
}

class QueryFrame : public DemoClientTest {
protected:
    static void SetUpTestSuite()
    {
        build_demo("veskzuvq");
        setenv("VPDM_USER_DIR", (dir() + "/").c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        unsetenv("VPDM_USER_DIR");
        remove_demo();
    }
    // The suite's cases share the user folder: each starts without the last
    // queries an earlier case saved there, which the frame would show again.
    void SetUp() override
    {
        DemoClientTest::SetUp();
        for (int kind = 0; kind < 3; ++kind)
            std::filesystem::remove(savedq_path(kind));
    }
};

} // namespace

TEST_F(QueryFrame, TwoConditionsFromTheItemListLoadExactlyTheMatchingItems)
{
    KitDriver ui;
    log_in(ui);
    int32_t before = -1, attributes = -1, conditions = -1, restored = -1;
    bool query_left_open = true;
    std::string title;
    std::vector<std::string> found;
    when_main_menu(ui, [&](FrmFrame *main) {
        ui.settle();
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        before = rows_of(list, "ITEM_LIST");
        ui.answer_modal([&](FrmFrame *query) {
            const void *t = FRM_Pnl_GetValueByID("QUERY_TIT", FRM_GetObjByID("QUERY_TIT_PNL", query));
            title = t ? static_cast<const char *>(t) : "";
            attributes = rows_of(query, "QUERY_ATTR_LBOX");
            EXPECT_TRUE(choose_attribute(ui, query, "AUTHOR"));
            ui.type(query, "QUERY_COND_PNL", "VALUE", "jmarsh");
            ui.press(query, "QUERY_BTNS", "ADD_COND");
            EXPECT_TRUE(choose_attribute(ui, query, "REVISION"));
            ui.type(query, "QUERY_COND_PNL", "SPEC_DIVIDERS", "and");
            ui.type(query, "QUERY_COND_PNL", "VALUE", "B");
            ui.press(query, "QUERY_BTNS", "ADD_COND");
            conditions = rows_of(query, "QUERY_LBOX");
            ui.press(query, "QUERY_BTNS", "COUNT");
            // Run puts the rows found into the list and closes the frame.
            ui.press(query, "QUERY_BTNS", "RUN");
        });
        ui.press(list, "ITEM_LIST_BTNS", "QUERY");
        ui.settle();
        query_left_open = find("QBD_FRAME") != nullptr;
        // Opened again, the frame shows the last query.
        ui.answer_modal([&](FrmFrame *query) {
            restored = rows_of(query, "QUERY_LBOX");
            ui.press(query, "QUERY_BTNS", "CLOSE");
        });
        ui.press(list, "ITEM_LIST_BTNS", "QUERY");
        ui.settle();
        for (int32_t r = 0; r < rows_of(list, "ITEM_LIST"); ++r)
            found.push_back(cell(list, "ITEM_LIST", r, "ITEM_KEY") + "/" + cell(list, "ITEM_LIST", r, "REVISION") +
                            "/" + cell(list, "ITEM_LIST", r, "AUTHOR"));
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ("Query by data", title);
    EXPECT_GT(attributes, 5);
    EXPECT_EQ(2, conditions);
    EXPECT_EQ(2, restored);
    EXPECT_FALSE(query_left_open);
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;

    // Exactly the stored items of that author in revision B, and the count
    // said as many.
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    int32_t expected = -1;
    ASSERT_EQ(RC_OK, count_records("ITEM", &expected, 2, "AUTHOR", "jmarsh", "REVISION", "B"));
    (void)trans_disconnect();
    ASSERT_GT(expected, 0);
    EXPECT_LT(expected, before);
    EXPECT_EQ(static_cast<std::size_t>(expected), found.size());
    for (const std::string &row : found)
        EXPECT_NE(std::string::npos, row.find("/B/jmarsh")) << row;
    bool counted = false;
    for (const std::string &c : codes())
        counted = counted || c == "I-0001-COMM-QUERY_COUNT";
    EXPECT_TRUE(counted);
    EXPECT_TRUE(std::filesystem::exists(dir() + "/qbdquery.sav"));
}

TEST_F(QueryFrame, RevisionPickPutsTheChosenRevisionIntoTheListRow)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> listed;
    std::string designation, after;
    when_main_menu(ui, [&](FrmFrame *main) {
        ui.settle();
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        int32_t row = -1;
        for (int32_t r = 0; r < rows_of(list, "ITEM_LIST") && row < 0; ++r)
            if (cell(list, "ITEM_LIST", r, "ITEM_KEY") == "PN-100003" && cell(list, "ITEM_LIST", r, "REVISION") == "A")
                row = r;
        ASSERT_GE(row, 0);
        ui.click_row(list, "ITEM_LIST", row);
        ui.settle();
        ui.answer_modal([&](FrmFrame *pick) {
            const void *d = FRM_Pnl_GetValueByID("DSGN_FLD", FRM_GetObjByID("SLCT_REV_TIT", pick));
            designation = d ? static_cast<const char *>(d) : "";
            int32_t b = -1;
            for (int32_t r = 0; r < rows_of(pick, "ITEM_REV_LIST"); ++r) {
                listed.push_back(cell(pick, "ITEM_REV_LIST", r, "ITEM_KEY") + "/" +
                                 cell(pick, "ITEM_REV_LIST", r, "REVISION"));
                if (cell(pick, "ITEM_REV_LIST", r, "REVISION") == "B")
                    b = r;
            }
            if (b >= 0) {
                ui.click_row(pick, "ITEM_REV_LIST", b);
                ui.settle();
            }
            ui.press(pick, "SLCT_REV_ITEM_BTNS", "OK");
        });
        EXPECT_TRUE(ui.act(list, "REVS"));
        ui.settle();
        after = cell(list, "ITEM_LIST", row, "ITEM_KEY") + "/" + cell(list, "ITEM_LIST", row, "REVISION");
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ((std::vector<std::string>{"PN-100003/A", "PN-100003/B"}), listed);
    EXPECT_NE(std::string::npos, designation.find("PN-100003")) << designation;
    EXPECT_EQ("PN-100003/B", after);
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;
}

TEST_F(QueryFrame, ActiveRevisionsReplaceTheItemListWithOneRowPerItem)
{
    // Revision B of every demo item is the later one.
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    for (const char *sql : {"UPDATE ITEM SET ZZ_SYSTIME = '20260105000000' WHERE REVISION = 'A'",
                            "UPDATE ITEM SET ZZ_SYSTIME = '20260610000000' WHERE REVISION = 'B'"}) {
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(esql_execute_immediate(sql), 0) << sql;
    }
    ASSERT_EQ(RC_OK, trans_commit());
    int32_t later = -1, items = -1;
    ASSERT_EQ(RC_OK, count_records("ITEM", &later, 1, "REVISION", "B"));
    ASSERT_EQ(RC_OK, count_records("ITEM", &items, 1, "REVISION", "A")); // every demo item has an A
    (void)trans_disconnect();
    KitDriver ui;
    log_in(ui);
    int32_t before = -1;
    std::vector<std::string> keys;
    std::size_t in_b = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        ui.settle();
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        before = rows_of(list, "ITEM_LIST");
        ui.press(list, "ITEM_ACT_STS", "MITEM_ACTV");
        ui.press(list, "ITEM_ACT_STS", "ALL");
        EXPECT_TRUE(ui.act(list, "ACTIVE"));
        ui.settle();
        for (int32_t r = 0; r < rows_of(list, "ITEM_LIST"); ++r) {
            keys.push_back(cell(list, "ITEM_LIST", r, "ITEM_KEY"));
            in_b += cell(list, "ITEM_LIST", r, "REVISION") == "B";
        }
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;
    // Every item once, in its later revision; no query frame left open.
    ASSERT_FALSE(keys.empty());
    EXPECT_LT(keys.size(), static_cast<std::size_t>(before));
    EXPECT_EQ(static_cast<std::size_t>(items), keys.size());
    EXPECT_EQ(static_cast<std::size_t>(later), in_b) << "the later revision wherever there is one";
    std::vector<std::string> unique = keys;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    EXPECT_EQ(nullptr, find("QBD_FRAME"));
}

// A query needs no chosen row: with the list's selection cleared by a
// Ctrl+click, Query opens its frame at once, with one of its three modes
// chosen on screen.
TEST_F(QueryFrame, OpensWithNothingSelectedAndOneModeChosen)
{
    KitDriver ui;
    log_in(ui);
    int selected = -1;
    bool opened = false;
    int modes_checked = -1;
    std::string heading;
    int attribute_overflow = -1, attribute_room = -1;
    std::vector<std::string> empty_columns{"not looked at"};
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        ui.click_row(list, "ITEM_LIST", 0);
        ui.click_row(list, "ITEM_LIST", 0, Qt::ControlModifier);
        ui.settle();
        if (KitListBox *box = kit_lbox_of(FRM_GetObjByID("ITEM_LIST", list)->widget))
            selected = static_cast<int>(box->selectionModel()->selectedRows().size());
        ui.answer_modal([&](FrmFrame *query) {
            opened = true;
            ui.settle();
            // The heading is a title, and the attribute list shows every column without scrolling.
            if (auto *title = qobject_cast<QLabel *>(ui.widget(query, "QUERY_TIT_PNL", "QUERY_TIT")))
                heading = title->text().toStdString();
            if (KitListBox *attrs = kit_lbox_of(FRM_GetObjByID("QUERY_ATTR_LBOX", query)->widget))
                attribute_overflow = attrs->horizontalScrollBar()->maximum();
            empty_columns = empty_shown_columns(query, "QUERY_ATTR_LBOX");
            attribute_room = room_right_of_columns(query, "QUERY_ATTR_LBOX");
            modes_checked = 0;
            FrmObject *modes = FRM_GetObjByID("QUERY_RADIO_PNL", query);
            for (short k = 0; modes != nullptr && k < modes->field_count; ++k) {
                auto *b = dynamic_cast<QAbstractButton *>(static_cast<QObject *>(modes->fields[k].data_widget));
                modes_checked += b != nullptr && b->isVisible() && b->isChecked() ? 1 : 0;
            }
            ui.press(query, "QUERY_BTNS", "CLOSE");
        });
        ui.press(list, "ITEM_LIST_BTNS", "QUERY");
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0, selected);
    EXPECT_TRUE(opened);
    EXPECT_EQ(1, modes_checked);
    EXPECT_EQ("Query by data", heading);
    EXPECT_EQ(0, attribute_overflow);
    // ... and its columns fill it: the last one takes the room the first leaves.
    EXPECT_EQ(0, attribute_room);
    // No column the query by data leaves empty (a row's member alias and class).
    EXPECT_EQ(std::vector<std::string>{}, empty_columns);
    EXPECT_EQ(0u, ui.pending_answers()) << testing::PrintToString(codes());
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;
}

namespace {

// The texts a list shows: its column titles and the cells of its shown
// columns.
std::vector<std::string> shown_texts(FrmFrame *frame, const char *object)
{
    std::vector<std::string> out;
    FrmObject *o = FRM_GetObjByID(object, frame);
    KitListBox *box = o ? kit_lbox_of(o->widget) : nullptr;
    if (!box)
        return out;
    for (int c = 0; c < box->model()->columnCount(); ++c) {
        if (box->isColumnHidden(c))
            continue;
        out.push_back(box->model()->headerData(c, Qt::Horizontal).toString().trimmed().toStdString());
        for (int r = 0; r < box->model()->rowCount(); ++r)
            out.push_back(box->model()->index(r, c).data().toString().trimmed().toStdString());
    }
    return out;
}

bool shows(const std::vector<std::string> &texts, const std::string &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// The operator is picked from its list by keys, the attributes and the
// condition read by their titles: ">=" on the item number loads exactly the
// items from that number on, and the condition comes back titled when the
// frame opens again with the last query.
TEST_F(QueryFrame, OperatorChosenFromItsListFindsTheItemsFromAKeyOn)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> attr_texts, cond_texts, restored_texts, operators, found;
    std::vector<std::string> expected;
    std::string chosen_operator, condition_operator, condition_title;
    when_main_menu(ui, [&](FrmFrame *main) {
        expected = testrows::select_rows("SELECT ITEM_KEY FROM ITEM WHERE ITEM_KEY >= 'PN-100005' ORDER BY ITEM_KEY");
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *query) {
            attr_texts = shown_texts(query, "QUERY_ATTR_LBOX");
            EXPECT_TRUE(choose_attribute(ui, query, "ITEM_KEY"));
            // The operator list opened with F4, four rows down from "=" to
            // ">=", taken with Return.
            ui.click(query, "QUERY_COND_PNL", "OPERATION");
            ui.settle();
            ui.key_press(Qt::Key_F4);
            ui.settle();
            for (int down = 0; down < 4; ++down)
                ui.key_press(Qt::Key_Down);
            ui.key_press(Qt::Key_Return);
            ui.settle();
            if (auto *combo = qobject_cast<QComboBox *>(ui.widget(query, "QUERY_COND_PNL", "OPERATION"))) {
                for (int i = 0; i < combo->count(); ++i)
                    operators.push_back(combo->itemText(i).toStdString());
                chosen_operator = combo->currentText().toStdString();
            }
            ui.click_and_type(query, "QUERY_COND_PNL", "VALUE", "PN-100005");
            ui.press(query, "QUERY_BTNS", "ADD_COND");
            ui.settle();
            const int32_t last = rows_of(query, "QUERY_LBOX") - 1;
            condition_operator = cell(query, "QUERY_LBOX", last, "OPERATION");
            condition_title = cell(query, "QUERY_LBOX", last, "ATTR_EXT_NAME");
            cond_texts = shown_texts(query, "QUERY_LBOX");
            ui.press(query, "QUERY_BTNS", "RUN");
        });
        ui.press(list, "ITEM_LIST_BTNS", "QUERY");
        ui.settle();
        for (int32_t r = 0; r < rows_of(list, "ITEM_LIST"); ++r)
            found.push_back(cell(list, "ITEM_LIST", r, "ITEM_KEY"));
        ui.answer_modal([&](FrmFrame *query) {
            restored_texts = shown_texts(query, "QUERY_LBOX");
            ui.press(query, "QUERY_BTNS", "CLOSE");
        });
        ui.press(list, "ITEM_LIST_BTNS", "QUERY");
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers()) << testing::PrintToString(codes());
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;

    EXPECT_EQ((std::vector<std::string>{"=", ">", "<", "<>", ">=", "<="}), operators);
    EXPECT_EQ(">=", chosen_operator);
    EXPECT_EQ(">=", condition_operator);
    EXPECT_EQ("Item number", condition_title);
    // Titles on screen, never the column names the query is built from.
    for (const auto *texts : {&attr_texts, &cond_texts, &restored_texts})
        for (const char *raw : {"ITEM_KEY", "DATE_APPROVAL"})
            EXPECT_FALSE(shows(*texts, raw)) << raw << " in " << testing::PrintToString(*texts);
    EXPECT_TRUE(shows(attr_texts, "Item number")) << testing::PrintToString(attr_texts);
    EXPECT_TRUE(shows(cond_texts, "Item number")) << testing::PrintToString(cond_texts);
    EXPECT_TRUE(shows(restored_texts, "Item number")) << testing::PrintToString(restored_texts);

    // Exactly the stored items from PN-100005 on, every revision.
    ASSERT_FALSE(expected.empty());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(expected, found);
}

// An operator typed into the Operator box, a key at a time as a person
// types (the box offers the first entry that begins with what is typed), and
// taken with Return is chosen as a click on its entry chooses it: "<=" and
// "<>" typed over the operator shown, each stored in the condition it adds,
// and the query finds exactly the items the two conditions admit.
TEST_F(QueryFrame, OperatorTypedAndTakenWithReturnIsChosen)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> typed_operators, expected, found;
    when_main_menu(ui, [&](FrmFrame *main) {
        expected = testrows::select_rows(
            "SELECT ITEM_KEY FROM ITEM WHERE ITEM_KEY <= 'PN-100003' AND ITEM_KEY <> 'PN-100002' ORDER BY ITEM_KEY");
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *query) {
            if (rows_of(query, "QUERY_LBOX") > 0) { // the last query, restored on open
                ui.press(query, "QUERY_BTNS", "CLEAR");
                ui.settle();
            }
            for (const auto &[op, value] : {std::pair{"<=", "PN-100003"}, std::pair{"<>", "PN-100002"}}) {
                EXPECT_TRUE(choose_attribute(ui, query, "ITEM_KEY"));
                ui.click(query, "QUERY_COND_PNL", "OPERATION");
                ui.settle();
                ui.key_press(Qt::Key_A, Qt::ControlModifier);
                for (const char c : std::string(op)) {
                    ui.keys(std::string(1, c));
                    ui.settle();
                }
                ui.key_press(Qt::Key_Return);
                ui.settle();
                ui.click_and_type(query, "QUERY_COND_PNL", "VALUE", value);
                ui.click(query, "QUERY_BTNS", "ADD_COND");
                ui.settle();
                typed_operators.push_back(cell(query, "QUERY_LBOX", rows_of(query, "QUERY_LBOX") - 1, "OPERATION"));
            }
            ui.press(query, "QUERY_BTNS", "RUN");
        });
        ui.press(list, "ITEM_LIST_BTNS", "QUERY");
        ui.settle();
        for (int32_t r = 0; r < rows_of(list, "ITEM_LIST"); ++r)
            found.push_back(cell(list, "ITEM_LIST", r, "ITEM_KEY"));
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers()) << testing::PrintToString(codes());
    expect_no_failures();
    EXPECT_EQ((std::vector<std::string>{"<=", "<>"}), typed_operators);
    ASSERT_FALSE(expected.empty());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(expected, found);
}

// The first condition removed with a click on its row and Remove condition:
// the one left first joins nothing (its "OR" goes, on screen too), and Run
// finds exactly what that condition alone admits.
TEST_F(QueryFrame, TheConditionLeftFirstAfterARemovalJoinsNothing)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> expected, found;
    std::string stored_divider = "?", shown_divider = "?", left_attr;
    int32_t left = -1;
    when_main_menu(ui, [&](FrmFrame *main) {
        expected = testrows::select_rows("SELECT ITEM_KEY FROM ITEM WHERE REVISION = 'B' ORDER BY ITEM_KEY");
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *query) {
            if (rows_of(query, "QUERY_LBOX") > 0) { // the last query, restored on open
                ui.click(query, "QUERY_BTNS", "CLEAR");
                ui.settle();
            }
            EXPECT_TRUE(choose_attribute(ui, query, "ITEM_KEY"));
            ui.click_and_type(query, "QUERY_COND_PNL", "VALUE", "PN-100002");
            ui.click(query, "QUERY_BTNS", "ADD_COND");
            ui.settle();
            EXPECT_TRUE(choose_attribute(ui, query, "REVISION"));
            ui.click_and_type(query, "QUERY_COND_PNL", "SPEC_DIVIDERS", "or");
            ui.click_and_type(query, "QUERY_COND_PNL", "VALUE", "B");
            ui.click(query, "QUERY_BTNS", "ADD_COND");
            ui.settle();
            ui.click_row(query, "QUERY_LBOX", 0);
            ui.settle();
            ui.click(query, "QUERY_BTNS", "DEL_COND");
            ui.settle();
            left = rows_of(query, "QUERY_LBOX");
            left_attr = cell(query, "QUERY_LBOX", 0, "ATTR_NAME");
            stored_divider = cell(query, "QUERY_LBOX", 0, "SPEC_DIVIDERS");
            if (KitListBox *box = kit_lbox_of(FRM_GetObjByID("QUERY_LBOX", query)->widget))
                for (int c = 0; c < box->model()->columnCount(); ++c)
                    if (box->model()->headerData(c, Qt::Horizontal).toString() == "And / or")
                        shown_divider = box->model()->index(0, c).data().toString().trimmed().toStdString();
            ui.click(query, "QUERY_BTNS", "RUN");
            ui.settle();
        });
        ui.click(list, "ITEM_LIST_BTNS", "QUERY");
        ui.settle();
        for (int32_t r = 0; r < rows_of(list, "ITEM_LIST"); ++r)
            found.push_back(cell(list, "ITEM_LIST", r, "ITEM_KEY"));
        close_and_exit(ui, main, list, "ITEM_LIST_BTNS");
    });
    expect_clean_run(ui);
    EXPECT_EQ(1, left);
    EXPECT_EQ("REVISION", left_attr);
    EXPECT_EQ("", stored_divider);
    EXPECT_EQ("", shown_divider);
    ASSERT_FALSE(expected.empty());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(expected, found);
}
