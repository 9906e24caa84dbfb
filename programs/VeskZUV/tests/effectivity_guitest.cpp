// programs/VeskZUV/tests/effectivity_guitest.cpp - serial ranges kept in the
// desktop client as a user reaches them: the Effectivity pull-down of the
// main menu, a new range refused without an end item, the end item chosen
// from the serialised items, the range saved, listed, shown and changed.
#include <gtest/gtest.h>
#include <QSize>
#include <QWidget>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "platform/esql/esql.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

#include <QTimer>

namespace {

using namespace clienttest;

int32_t ranges(const char *end_item)
{
    int32_t n = -1;
    return count_records("SRL_EFFCT_DEF", &n, 1, "END_ITEM", end_item) == RC_OK ? n : -1;
}

class EffectivityClient : public DemoClientTest {
protected:
    static void SetUpTestSuite()
    {
        build_demo("veskeffe");
        if (!setup_failure().empty())
            return;
        // The conveyor is built in serial numbers: an end item.
        const char *update = "UPDATE ITEM SET SERIALIZED = 1 WHERE ITEM_KEY = 'PN-100001'";
        bool done = trans_connect("demo") == RC_OK;
        if (done) {
            FSQL_SetTransState(TRANS_CHANGES);
            done = esql_execute_immediate(update) == 0 && trans_commit() == RC_OK;
            (void)trans_disconnect();
        }
        if (!done)
            setup_failure() = update;
    }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace

TEST_F(EffectivityClient, SerialRangeNeedsAnEndItemChosenFromTheSerialisedItems)
{
    KitDriver ui;
    log_in(ui);
    bool menu_found = false, add_shown = false, ends_shown = false;
    int32_t ends_listed = -1, listed = -1;
    std::vector<std::string> refused;
    std::string chosen, shown_thru;
    QSize list_grown, note_grown;
    when_main_menu(ui, [&](FrmFrame *main) {
        menu_found = ui.menu(main, {"Effectivity", "Serial ranges"});
        ui.settle();
        FrmFrame *via_menu = find("SRL_EFFCT_LIST_FRM");
        ASSERT_NE(nullptr, via_menu);
        // The list, not its note above, grows with the window.
        auto *window = static_cast<QWidget *>(via_menu->window);
        auto *rows_box = static_cast<QWidget *>(FRM_GetObjByID("SRL_EFFCT_LIST", via_menu)->widget);
        auto *note = static_cast<QWidget *>(FRM_GetObjByID("SRL_LIST_TIT", via_menu)->widget);
        const QSize list_before = rows_box->size(), note_before = note->size();
        window->resize(window->size() + QSize(100, 80));
        ui.settle();
        list_grown = rows_box->size() - list_before;
        note_grown = note->size() - note_before;
        ui.press(via_menu, "SRL_LIST_BTNS", "CLOSE");
        ui.settle();
        // The same list from the item list's button (its list is empty: Add
        // and Close still work).
        ui.press(main, "MAIN_MENU_BTNS", "M_ITEM_B");
        ui.settle();
        FrmFrame *items = find("ITEM_LIST_FRM");
        ASSERT_NE(nullptr, items);
        EXPECT_TRUE(ui.act(items, "SRL_RANGES"));
        ui.settle();
        FrmFrame *list = find("SRL_EFFCT_LIST_FRM");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *add) {
            add_shown = true;
            ui.type(add, "SRL_EFFCT_ADD_PNL", "PARENT_ITEM", "PN-100001");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "PARENT_REVISION", "A");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "CHILD_ITEM", "PN-100002");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "FIND_NO", "10");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "SERIAL_FROM", "1");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "SERIAL_THRU", "50");
            // Without an end item the range is refused and the frame stays.
            ui.press(add, "SRL_ADD_BTNS", "OK");
            ui.settle();
            refused = codes();
            // The end item from the list of serialised items.
            ui.answer_modal([&](FrmFrame *ends) {
                ends_shown = true;
                ends_listed = rows_of(ends, "END_ITEM_LIST");
                select_only(ui, ends, "END_ITEM_LIST", row_with(ends, "END_ITEM_LIST", "ITEM_KEY", "PN-100001"));
                ui.press(ends, "END_ITEM_BTNS", "OK");
            });
            ui.press(add, "SRL_ADD_BTNS", "END_ITEM_B");
            ui.settle();
            chosen = panel_value(add, "SRL_EFFCT_ADD_PNL", "END_ITEM");
            ui.press(add, "SRL_ADD_BTNS", "OK");
        });
        ui.press(list, "SRL_LIST_BTNS", "ADD");
        ui.settle();
        ui.press(list, "SRL_LIST_BTNS", "REFRESH");
        ui.settle();
        listed = row_with(list, "SRL_EFFCT_LIST", "END_ITEM", "PN-100001");
        // The range shown, its end moved and saved.
        select_only(ui, list, "SRL_EFFCT_LIST", listed);
        ui.answer_modal([&](FrmFrame *details) {
            shown_thru = panel_value(details, "SRL_EFFCT_DETAILS_PNL", "SERIAL_THRU");
            ui.type(details, "SRL_EFFCT_DETAILS_PNL", "SERIAL_THRU", "80");
            ui.press(details, "SRL_DET_BTNS", "SAVE");
        });
        ui.press(list, "SRL_LIST_BTNS", "DETAILS");
        ui.settle();
        ui.press(list, "SRL_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    // The refusal is the only message of the session.
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1022-COMM-NOTSERIALIZED_ENDITM"});
    EXPECT_TRUE(menu_found);
    EXPECT_TRUE(add_shown);
    EXPECT_TRUE(ends_shown);
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(refused, std::vector<std::string>{"E-1022-COMM-NOTSERIALIZED_ENDITM"});
    EXPECT_EQ(2, ends_listed); // the two revisions of the only serialised item
    EXPECT_EQ("PN-100001", chosen);
    EXPECT_GE(listed, 0);
    EXPECT_EQ("50", shown_thru);
    EXPECT_EQ(QSize(100, 80), list_grown);
    EXPECT_EQ(QSize(100, 0), note_grown);

    ASSERT_EQ(RC_OK, trans_connect("demo"));
    EXPECT_EQ(1, ranges("PN-100001"));
    int32_t moved = -1;
    EXPECT_EQ(RC_OK, count_records("SRL_EFFCT_DEF", &moved, 2, "END_ITEM", "PN-100001", "SERIAL_THRU", "80"));
    EXPECT_EQ(1, moved);
    (void)trans_disconnect();
}
