// item_catalogue_dbtest.cpp - the item catalogue's refused groupings, over
// product data on both engines.
#include "reports/catalogues/item_catalogue.h"

#include "reports/caches.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

class ItemCatalogueTest : public RwProductFixture {
protected:
    void SetUp() override
    {
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        connect({"ITEM", "ITEM_PROJECT", "PROJECT", "USER_PROJECT", "ITEM_KEYWORD", "KEY_GLOSS", "ZZ_UDCDTYPE",
                 "CHECK_ITEM"});
        if (HasFatalFailure())
            return;
        rw().IntfUserName = "u";
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
    }
};

// Groupings without a query of their own are refused with message 32: the
// folder, EO and other-key groupings in a plain box, unknown codes in the
// error box; the work table is emptied either way.
TEST_F(ItemCatalogueTest, RefusedGroupingsShowMessage32AndLeaveTheTableEmpty)
{
    const struct {
        const char *group;
        RwIcon icon;
    } cases[] = {{"3", RwIcon::None}, {"4", RwIcon::None}, {"5", RwIcon::None},
                 {"6", RwIcon::None}, {"0", RwIcon::Critical}, {"7", RwIcon::Critical}};
    for (const auto &c : cases) {
        ASSERT_TRUE(rw().LocalDb->exec("INSERT INTO R05_ItemCatalogue (ITEM_KEY, REVISION) VALUES ('OLD', '1')"));
        RwMemoryPanelView v;
        v.set("cmbSetupItemCL(1).data", c.group);
        v.set("cmbSetupItemCL(3).data", "-9998");
        v.set("txtSetupItemCL(13)", "2024-01-01");
        v.set("txtSetupItemCL(14)", "2024-12-31");
        ui_.boxes.clear();
        EXPECT_FALSE(mdlCrystalItem::BuildItemCatalogue(v)) << c.group;
        ASSERT_EQ(ui_.boxes.size(), 1u) << c.group;
        EXPECT_EQ(ui_.boxes[0].text, mdlAccesDbUtil::GetSysMessage(32)) << c.group;
        EXPECT_EQ(ui_.boxes[0].title, rw().AppTitle) << c.group;
        EXPECT_EQ(ui_.boxes[0].icon, c.icon) << c.group;
        RwRows rows;
        ASSERT_TRUE(rw().LocalDb->query("SELECT COUNT(*) FROM R05_ItemCatalogue", {}, &rows));
        EXPECT_EQ(rw_text(rows.rows[0][0]), "0") << c.group;
    }
}
