// mainwindow_layout_test.cpp - the main window's geometry, its detail
// frames per tab, its command enabling and the guard of a details fill.
#include "reports/mainwindow/enabling.h"
#include "reports/mainwindow/layout.h"
#include "reports/intf_file.h"
#include "reports/mainwindow/window_state.h"
#include "reports/setup/field_rules.h"
#include "reports/tests/rw_fixture.h"
#include "reports/tests/rw_list_panel_view.h"

#include <gtest/gtest.h>

#include <stdexcept>

using mdlFormUtil::TwipRect;

namespace {

// Looks at index 0 only, so a control array is judged by its first element.
bool shown(const RwMemoryPanelView &v, const char *name) { return v.visible(name, 0); }
// The view stores disabled states under keys such as "cmdPrint(2)". A control that was never
// touched has no entry and counts as enabled, so only an explicit disable makes this return false.
bool enabled(const RwMemoryPanelView &v, const char *name, int index = 0)
{
    const auto it = v.disabled.find(std::string(name) + "(" + std::to_string(index) + ")");
    return it == v.disabled.end() || !it->second;
}

} // namespace

TEST(MainWindowLayout, PlacesEveryFrameFromTheReferenceRectangles)
{
    // LayoutPanels changes the design rectangles in place. The ASSERT ends the test when it fails,
    // since the rectangles read below would then mean nothing.
    mdlFormUtil::PanelLayout l = mdlFormUtil::DesignLayout();
    ASSERT_TRUE(mdlFormUtil::LayoutPanels(l));
    // The four numbers read as left, top, width and height: frmFolderDetails ends at 1080 + 2500 =
    // 3580, and frmItemDetailsAdd starts 50 below that, at 3630.
    const std::pair<const char *, TwipRect> expected[] = {
        {"frmStart", {0, 0, 9600, 6300}},
        {"tabMenu", {50, 700, 9400, 4850}},
        {"tabMenuFolder", {80, 470, 9250, 4300}},
        {"frmSetupItemFN", {100, 620, 4550, 3600}},
        {"frmSetupDocTree", {100, 620, 4550, 3600}},
        {"frmSetupItemCBOM", {100, 620, 4550, 2500}},
        {"frmSetupEOCL", {100, 620, 8920, 3600}},
        {"frmSetupItemCL", {100, 620, 8920, 3600}},
        {"frmItemCompareBOM", {100, 3060, 8920, 1160}},
        {"frmSetupItemWU", {120, 615, 4550, 3600}},
        {"frmFolderDetails", {4850, 1080, 4250, 2500}},
        {"frmItemDetailsAdd", {4850, 3630, 4250, 1050}},
        {"scrEoDetails", {4865, 3280, 4210, 290}},
    };
    for (const auto &[name, rect] : expected)
        EXPECT_EQ(l.rects.at(name), rect) << name;
    // The compare object frame lies behind the compare setup frame it overlaps.
    EXPECT_TRUE(l.behind("frmItemCompareBOM", "frmSetupItemCBOM"));
    // The setup frame reaches down to 620 + 2500 = 3120, 60 past the compare frame's top at 3060.
    // The order is asked both ways because a relation that held for every pair would pass the
    // check above.
    EXPECT_FALSE(l.behind("frmSetupItemCBOM", "frmItemCompareBOM"));
}

TEST(MainWindowLayout, ShowsTheDetailFramesOfTheCurrentTab)
{
    // One view serves all the steps, so each ShowDetailFrames call must also hide what an earlier
    // call has shown.
    RwMemoryPanelView v;
    v.set_value("tabMenu", 0);
    mdlFormUtil::ShowDetailFrames(v);
    for (const char *f : {"frmItemDetails", "scrItemDetails", "frmDocDetails", "frmFolderDetails", "frmItemDetailsAdd"})
        EXPECT_FALSE(shown(v, f)) << f;

    v.set_value("tabMenu", 1);
    for (int tab = 0; tab <= 10; ++tab) {
        v.set_value("tabMenuItem", tab);
        mdlFormUtil::ShowDetailFrames(v);
        // The item tabs on which the additional details frame is expected; on the other five it
        // must be hidden again, even straight after a tab that showed it.
        const bool bom = tab == 0 || tab == 1 || tab == 4 || tab == 5 || tab == 7 || tab == 10;
        EXPECT_EQ(shown(v, "frmItemDetailsAdd"), bom) << tab;
        EXPECT_EQ(shown(v, "frmItemDetails"), tab != 3) << tab;
        EXPECT_EQ(shown(v, "scrItemDetails"), tab != 3) << tab;
        EXPECT_FALSE(shown(v, "frmDocDetails")) << tab;
        // Tab 3 makes no statement about the compare frame; on the remaining tabs it belongs to
        // tab 6 alone.
        if (tab != 3) {
            EXPECT_EQ(shown(v, "frmItemCompareBOM"), tab == 6) << tab;
        }
    }

    // tabMenuItem still holds 10, a tab that shows frmItemDetailsAdd. The frame must go all the
    // same, because tabMenu decides first which group of tabs counts.
    v.set_value("tabMenu", 2);
    v.set_value("tabMenuDoc", 1);
    mdlFormUtil::ShowDetailFrames(v);
    EXPECT_TRUE(shown(v, "frmSetupDocCL"));
    EXPECT_FALSE(shown(v, "frmDocDetails"));
    EXPECT_FALSE(shown(v, "frmItemDetailsAdd"));
    v.set_value("tabMenuDoc", 2);
    mdlFormUtil::ShowDetailFrames(v);
    EXPECT_TRUE(shown(v, "frmDocDetails"));
    EXPECT_TRUE(shown(v, "scrDocDetails"));
    EXPECT_FALSE(shown(v, "frmItemDetails"));
}

TEST(MainWindowLayout, BomDateFollowsThePartsListStatus)
{
    RwMemoryPanelView v;
    v.set_value("tabMenu", 1);
    v.set_value("tabMenuItem", 0);
    // Of the three indexes tried only 0 turns the date field off; -1 leaves it on. The off case
    // comes first, so the next one also proves that the field is switched on again.
    const std::pair<const char *, bool> cases[] = {{"0", false}, {"2", true}, {"-1", true}};
    for (const auto &[index, on] : cases) {
        v.set("cmbSetupItemPL(2).index", index);
        mdlFormUtil::ShowDetailFrames(v);
        EXPECT_EQ(enabled(v, "txtSetupItemIBOM", 3), on) << index;
        EXPECT_EQ(v.text("lblSetupItem", 0), "BOM Date:");
    }
    // The same index 0 that disables the field on tab 0 has no such effect on tab 4.
    v.set("cmbSetupItemPL(2).index", "0");
    v.set_value("tabMenuItem", 4);
    mdlFormUtil::ShowDetailFrames(v);
    EXPECT_TRUE(enabled(v, "txtSetupItemIBOM", 3));
}

TEST(MainWindowLayout, VariantFourHidesThePartsListTab)
{
    RwMemoryPanelView v;
    // Both calls go to the same view: variant 3 leaves item tab 0 visible, and only the call with
    // 4 hides it.
    mdlFormUtil::HideCustomerTabs(v, 3);
    EXPECT_TRUE(v.visible("tabMenuItem.tab", 0));
    mdlFormUtil::HideCustomerTabs(v, 4);
    EXPECT_FALSE(v.visible("tabMenuItem.tab", 0));
}

TEST(MainWindowEnabling, GeneralSetupBelongsToOneUser)
{
    // The user name is compared without regard to case but otherwise exactly: a blank at either
    // end or a missing letter makes it another user.
    EXPECT_TRUE(mdlFormUtil::IsSetupOwner("quorel"));
    EXPECT_TRUE(mdlFormUtil::IsSetupOwner("QuOrEl"));
    EXPECT_FALSE(mdlFormUtil::IsSetupOwner(" quorel"));
    EXPECT_FALSE(mdlFormUtil::IsSetupOwner("quorel "));
    EXPECT_FALSE(mdlFormUtil::IsSetupOwner("quore"));

    struct Case {
        int tab;
        const char *user;
        bool save, details, print;
    };
    // On tab 0 saving depends on the user and printing is off even for the owner. On tab 3 "ann"
    // may save and print, yet the setup details stay closed to her, as they do on tab 0.
    const Case cases[] = {{0, "QUOREL", true, true, false}, {0, "ann", false, false, false},
                          {1, "quorel", true, true, true},  {3, "ann", true, false, true}};
    for (const Case &c : cases) {
        // A fresh view for each case, since a control disabled by one case would otherwise still
        // be disabled in the next.
        RwMemoryPanelView v;
        v.set_value("tabMenu", c.tab);
        mdlFormUtil::EnableCommands(v, c.user);
        for (const char *cmd : {"cmdSave", "cmdCancel", "mnuSave", "mnuUndo"})
            EXPECT_EQ(enabled(v, cmd), c.save) << c.tab << c.user << cmd;
        EXPECT_EQ(enabled(v, "frmSetupDetails"), c.details) << c.tab << c.user;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(enabled(v, "cmdPrint", i), c.print) << c.tab << c.user << i;
        for (const char *menu : {"mnuPrint", "mnuPreview", "mnuExport"})
            EXPECT_EQ(enabled(v, menu), c.print) << c.tab << c.user << menu;
    }
}

// The end-item list records a choice only while no details pane is being
// filled; a fill that fails part-way must not stop the recording for the
// rest of the session.
class DetailsFillTest : public RwFixture {};

TEST_F(DetailsFillTest, AFailedFillLeavesTheEndItemListRecording)
{
    write_intf("RELATION=USER\nUSER_NAME=ann\nRELATION=ITEM\nITEM_KEY=I1\nREVISION=A\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    frmStartState state;
    // The file holds one ITEM record and pane 1 shows number 1, so a recorded choice is read back
    // from ITEM1.
    state.panes[1].shown = 1;
    RwListPanelView view;
    RwListView *end_items = view.list("cmbDbItemDetailAdd", 0);
    end_items->add("E1 - One");
    end_items->add("E2 - Two");
    // Plays the user: selects the row, calls the click handler by hand and returns what is stored
    // now, which is the row's index as text.
    const auto choose = [&](int at) {
        end_items->select(at);
        frmStart::SetupListClick(view, state, "cmbDbItemDetailAdd", 0);
        return mdlIntfFileUtil::GetIntfValue("ITEM1", "MY_ITEM_ENDITEM");
    };

    {
        // The guard must be a named local. A temporary would be destroyed at the end of its
        // statement, before choose runs.
        const frmStartState::DetailsFill filling = state.details_fill();
        EXPECT_EQ(choose(1), ""); // a fill's own selection is not the user's
    }
    // The same row as inside the guard is stored now, so the empty result above came from the
    // guard and not from the row.
    EXPECT_EQ(choose(1), "1");
    try {
        // The throw leaves the block while the guard is alive, and unwinding the stack runs its
        // destructor. A flag reset by a plain statement after the fill would be skipped here.
        const frmStartState::DetailsFill filling = state.details_fill();
        throw std::runtime_error("the product database went away");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(state.m_DetailsIdle);
    // Row 0 differs from the stored "1", so a value left over from the earlier choice cannot pass
    // for a new recording.
    EXPECT_EQ(choose(0), "0");
}
