// programs/VeskZUV/tests/mbc_afo_guitest.cpp - the affected objects of the
// demo's mass change, as a user reaches them: the change list opened from
// the "Mass change" pull-down of the main menu, the change clicked, the
// "Affected objects" button pressed; the frame lists each rule's affected
// parent by its item key and revision (not the change's own object ids).
#include <gtest/gtest.h>

#include <QHeaderView>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "gui/frm_run.h"
#include "gui/kit/kit_lbox.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/table_rows.h"

namespace {

using namespace clienttest;

class MassChangeObjects : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv-mbcafo"); }
    static void TearDownTestSuite() { remove_demo(); }
};

TEST_F(MassChangeObjects, TheAffectedObjectsOfTheDemoChangeAreListedByTheirKeys)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> shown;
    when_main_menu(ui, [&](FrmFrame *main) {
        EXPECT_TRUE(ui.menu(main, {"Mass change", "Mass changes"}));
        ui.settle();
        FrmFrame *list = find("MBC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 20 && rows_of(list, "MBC_LIST") <= 0; ++i)
            ui.settle();
        const int32_t row = row_with(list, "MBC_LIST", "MBC_ID", "MBC-DEMO-1");
        ASSERT_GE(row, 0);
        ui.click_row(list, "MBC_LIST", row);
        ui.settle();
        ui.press(list, "MBC_LIST_BTNS", "AFO");
        ui.settle();
        FrmFrame *afo = find("MBC_AFO_FRM");
        EXPECT_NE(nullptr, afo) << ::testing::PrintToString(codes());
        for (int i = 0; afo != nullptr && i < 20 && rows_of(afo, "MBC_AFO_LIST") <= 0; ++i)
            ui.settle();
        for (int32_t r = 0; afo != nullptr && r < rows_of(afo, "MBC_AFO_LIST"); ++r)
            shown.push_back(cell(afo, "MBC_AFO_LIST", r, "RULE_ID") + "|" +
                            cell(afo, "MBC_AFO_LIST", r, "OBJECT_CLASS") + "|" +
                            cell(afo, "MBC_AFO_LIST", r, "OBJECT_ID") + "|" + cell(afo, "MBC_AFO_LIST", r, "REVISION"));
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); afo != nullptr && folder && *folder) {
            EXPECT_TRUE(ui.shoot(afo, folder, "mbc_affected_objects"));
        }
        // Every column of the list shows, none past its right edge.
        if (KitListBox *box = afo != nullptr ? kit_lbox_of(FRM_GetObjByID("MBC_AFO_LIST", afo)->widget) : nullptr) {
            EXPECT_LE(box->horizontalHeader()->length(), box->viewport()->width());
        }
        if (afo != nullptr) {
            ui.press(afo, "MBC_AFO_BTNS", "CLOSE");
            ui.settle();
        }
        ui.press(list, "MBC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    const auto parent = testrows::select_rows("SELECT CLASS_KEY FROM OBJECTS_KEYS WHERE OBJECT_ID = 'MBC-DEMO-1-P' AND "
                                              "ORDER_NO = 1");
    (void)trans_disconnect();
    ASSERT_EQ(parent.size(), 1u);
    EXPECT_EQ(
        shown,
        (std::vector<std::string>{"RULE-1|ITEM|" + parent.front() + "|A", "RULE-2|ITEM|" + parent.front() + "|A"}));
}

} // namespace
