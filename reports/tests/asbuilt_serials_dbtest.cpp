// asbuilt_serials_dbtest.cpp - the as-built panel's serial numbers from the
// as-built table of the product database, for the item shown, with the
// item's key and version bound.
#include "reports/caches.h"
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/report_panels.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_list_view.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Checks that the as-built setup panel's fill reads its serial numbers from the product database
// for exactly the item and version on screen. The fixture stores four AS_BUILT rows, loads the
// interface file, local database and combo lists, then registers the panels. The test puts key and
// version into the view, fills panel (1, 8) and compares the combo's entries as one string.
class AsBuiltSerialsTest : public RwProductFixture {
protected:
    void SetUp() override
    {
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        connect({"AS_BUILT"});
        // A failed ASSERT inside connect only leaves connect, so the flag must be tested here
        // before rows are stored.
        if (HasFatalFailure())
            return;
        put("AS_BUILT", {{"ZZ_ID", "1"}, {"CHILD_ITEM", "P1"}, {"CHILD_REVISION", "A"}, {"SERIAL_NO", "SN-1"}});
        put("AS_BUILT", {{"ZZ_ID", "2"}, {"CHILD_ITEM", "P1"}, {"CHILD_REVISION", "A"}, {"SERIAL_NO", "SN-2"}});
        put("AS_BUILT", {{"ZZ_ID", "3"}, {"CHILD_ITEM", "P1"}, {"CHILD_REVISION", "B"}, {"SERIAL_NO", "SN-9"}});
        // Pasted into the SQL as text, this key would also match the P1 rows; bound, it matches
        // row 4 alone.
        put("AS_BUILT", {{"ZZ_ID", "4"}, {"CHILD_ITEM", "P1' OR '1'='1"}, {"CHILD_REVISION", "A"}, {"SERIAL_NO", "X"}});
        write_intf("RELATION=USER\r\nUSER_NAME=u\r\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        rw_register_report_panels();
    }
    void TearDown() override
    {
        rw_clear_setup_panels();
        RwProductFixture::TearDown();
    }
    std::string entries(const char *list)
    {
        std::string out;
        for (const auto &e : view_.lists[list].entries)
            out += (out.empty() ? "" : ",") + rw_trim(e.text);
        return out;
    }
    RwListPanelView view_;
    frmStartState state_;
};

} // namespace

TEST_F(AsBuiltSerialsTest, TheFillListsTheShownItemsSerialNumbers)
{
    view_.set_text("txtItemDetailPL", 0, "P1");
    view_.set_text("txtItemDetailPL", 2, "A");
    ASSERT_TRUE(rw_setup_panel(1, 8).fill(view_, state_, false));
    // SN-9 belongs to revision B and must be missing, which proves the version takes part in the
    // look-up.
    EXPECT_EQ(entries("cmbSetupItemASB(2)"), "SN-1,SN-2");
    EXPECT_EQ(view_.lists["cmbSetupItemASB(2)"].current, 0);

    // A key that reads like SQL is only a key.
    view_.set_text("txtItemDetailPL", 0, "P1' OR '1'='1");
    ASSERT_TRUE(rw_setup_panel(1, 8).fill(view_, state_, true));
    EXPECT_EQ(entries("cmbSetupItemASB(2)"), "X");

    // Without a version the list keeps what it holds.
    view_.set_text("txtItemDetailPL", 2, "");
    ASSERT_TRUE(rw_setup_panel(1, 8).fill(view_, state_, true));
    // Still X from the fill before: the call succeeds without emptying the list.
    EXPECT_EQ(entries("cmbSetupItemASB(2)"), "X");
}
