// programs/VeskZUV/tests/mbc_guitest.cpp - the demo's mass change performed
// from its list frame, as a user would: the change list opened from the
// "Mass change" pull-down of the main menu, the change selected, Perform
// pressed, the process settings confirmed in the choice box; the list row
// then shows the change as performed and the database holds the parent's
// new revision with the changed links.
#include <gtest/gtest.h>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "gui/frm_run.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/table_rows.h"

namespace {

using namespace clienttest;

class MassChange : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv-mbc"); }
    static void TearDownTestSuite() { remove_demo(); }
};

// MBC_STATUS (a Short) of a list row.
std::string status_of(FrmFrame *frame, int32_t row)
{
    FrmObject *o = frame ? FRM_GetObjByID("MBC_LIST", frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    if (a == nullptr || row < 0 || row >= a->row_count)
        return "<none>";
    short f = -1;
    const void *v = ArrayFindValue(a, row, "MBC_STATUS", &f);
    int16_t st = -1;
    if (v != nullptr)
        std::memcpy(&st, v, sizeof st);
    return std::to_string(st);
}

TEST_F(MassChange, TheDemoChangeIsPerformedFromItsList)
{
    KitDriver ui;
    log_in(ui);
    std::string before, after;
    int dialogs = 0;
    int32_t commit_visibility = -1, valid_visibility = -1;
    std::string commit_title, valid_title;
    ui.answer_modal([&](FrmFrame *box) {
        ++dialogs;
        FrmObject *pnl = FRM_GetObjByID("CHOICE_BOX_DETAILS", box);
        for (short i = 0; pnl != nullptr && i < pnl->field_count; ++i) {
            const std::string id = trimmed(pnl->fields[i].id);
            if (id == "TOP_COMMIT") {
                commit_visibility = pnl->fields[i].visibility;
                commit_title = trimmed(pnl->fields[i].title);
            } else if (id == "TOP_RULEVALID") {
                valid_visibility = pnl->fields[i].visibility;
                valid_title = trimmed(pnl->fields[i].title);
            }
        }
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
            EXPECT_TRUE(ui.shoot(box, folder, "mbc_settings"));
        }
        ui.press(box, "CHOICE_BOX_BTNS", "OK");
    });
    when_main_menu(ui, [&](FrmFrame *main) {
        EXPECT_TRUE(ui.menu(main, {"Mass change", "Mass changes"}));
        ui.settle();
        FrmFrame *list = find("MBC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 20 && rows_of(list, "MBC_LIST") <= 0; ++i)
            ui.settle();
        const int32_t row = row_with(list, "MBC_LIST", "MBC_ID", "MBC-DEMO-1");
        ASSERT_GE(row, 0);
        before = status_of(list, row);
        select_only(ui, list, "MBC_LIST", row);
        ui.press(list, "MBC_LIST_BTNS", "PERFORM");
        ui.settle();
        after = status_of(list, row_with(list, "MBC_LIST", "MBC_ID", "MBC-DEMO-1"));
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
            EXPECT_TRUE(ui.shoot(list, folder, "mbc_list"));
        }
        ui.press(list, "MBC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
    EXPECT_EQ(1, dialogs);
    // The commit mode is the site's to open (action 102): shown, not editable.
    EXPECT_EQ(1, commit_visibility);
    EXPECT_EQ(2, valid_visibility);
    // The settings are titled from the dictionary, not by their names.
    EXPECT_EQ("Commit", commit_title);
    EXPECT_EQ("Failing parents", valid_title);
    EXPECT_EQ("1", before);
    EXPECT_EQ("5", after);
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    EXPECT_EQ(testrows::select_rows("SELECT REVISION, STATUS FROM ITEM WHERE ITEM_KEY = 'PN-100026' ORDER BY REVISION"),
              (std::vector<std::string>{"A|7", "B|7"}));
    EXPECT_EQ(testrows::select_rows("SELECT CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF WHERE PARENT_ITEM = "
                                    "'PN-100026' AND PARENT_REVISION = 'B' AND FIND_NO < '30' ORDER BY FIND_NO"),
              (std::vector<std::string>{"PN-100114|10|6", "PN-100118|20|4"}));
    EXPECT_EQ(testrows::select_rows("SELECT MBC_STATUS FROM MBC WHERE MBC_ID = 'MBC-DEMO-1'"),
              (std::vector<std::string>{"5"}));
    (void)trans_disconnect();
}

} // namespace
