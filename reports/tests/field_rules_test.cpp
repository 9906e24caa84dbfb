// field_rules_test.cpp - the setup fields' checks on leaving a box, the
// relevant date of a revision and the list rules of the catalogue panels.
#include "reports/rw_list.h"
#include "reports/rw_state.h"
#include "reports/setup/field_rules.h"
#include "reports/tests/rw_fixture.h"
#include "reports/tests/rw_list_panel_view.h"
#include "reports/work_db.h"

using mdlAccesDbUtil::GetSysMessage;

namespace {

// Plays the focus and click events of the setup panels against a view in memory and checks
// messages, texts and enabled states. SetupGotFocus notes the box to be checked in the shared
// state, and SetupLostFocus checks that box and sends the focus back when it fails, so the two
// calls belong together in this order. SetupListClick handles lists and check boxes and changes
// their neighbours. Tests that depend on the current date pin it, and TearDown releases it. The
// relevant day of a revision is tested apart, as a plain function of three dates.
class SetupFieldTest : public RwFixture {
protected:
    void TearDown() override
    {
        rw_pin_setup_today(std::nullopt);
        RwFixture::TearDown();
    }
    // The box typed and left; the message shown ("" when it passed).
    std::string leave(const std::string &control, int index, const std::string &typed)
    {
        ui_.boxes.clear();
        view_.set_text(control, index, typed);
        // Getting the focus is what arms the check; without it SetupLostFocus would have no box to
        // look at.
        frmStart::SetupGotFocus(view_, state_, control, index);
        // Emptied so that a name found here afterwards can only come from the failed check putting
        // the focus back.
        view_.focused.clear();
        const bool ok = frmStart::SetupLostFocus(view_, state_, control, index);
        EXPECT_EQ(ok, ui_.boxes.empty()) << typed;
        if (!ok) {
            EXPECT_EQ(view_.focused, control + "(" + std::to_string(index) + ")") << typed;
        }
        // A failed box stays the watched one until it is corrected, a passed one is released.
        EXPECT_EQ(static_cast<bool>(state_.m_CheckedControl), !ok) << typed;
        // Released by hand, because a box still watched would keep the next call from arming its
        // own.
        state_.m_CheckedControl.reset();
        return last_box();
    }
    RwListPanelView view_;
    frmStartState state_;
};

} // namespace

TEST_F(SetupFieldTest, LevelsAndDatesAreCheckedWhenLeft)
{
    // The messages tell three failures of a number apart: blank is 10, text that is no number,
    // such as "abc" or "1e3", is 11, and a number that is not a plain whole one, such as "12.0",
    // "-5" or "1,000", is 12. A day or month that does not exist gives 13.
    const struct {
        const char *control;
        int index;
        const char *typed;
        int message; // 0: passes
    } cases[] = {
        {"txtSetupItemIBOM", 2, "12", 0},        {"txtSetupItemIBOM", 2, "12.0", 12},
        {"txtSetupItemIBOM", 2, "-5", 12},       {"txtSetupItemIBOM", 2, "1,000", 12},
        {"txtSetupItemIBOM", 2, "abc", 11},      {"txtSetupItemIBOM", 2, "", 10},
        {"txtSetupItemIBOM", 2, "   ", 10},      {"txtSetupItemIBOM", 2, "1e3", 11},
        {"txtSetupItemCL", 13, "31/02/2024", 13}, {"txtSetupItemCL", 13, "2024-13-01", 13},
        {"txtSetupEOCL", 12, "", 10},            {"txtSetupItemSBOM", 9, "3", 0},
        // Boxes that are not checked take anything.
        {"txtSetupItemCL", 2, "", 0},            {"txtSetupItemIBOM", 4, "abc", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(leave(c.control, c.index, c.typed), c.message == 0 ? "" : GetSysMessage(static_cast<int16_t>(c.message)))
            << c.control << "(" << c.index << ") " << c.typed;
}

TEST_F(SetupFieldTest, OneBoxAtMostIsWatched)
{
    // Not a date, so this box is bound to fail when it is checked.
    view_.set_text("txtSetupItemCL", 13, "x");
    frmStart::SetupGotFocus(view_, state_, "txtSetupItemCL", 13);
    // Another checked box getting the focus meanwhile does not replace it.
    frmStart::SetupGotFocus(view_, state_, "txtSetupItemIBOM", 2);
    EXPECT_EQ(state_.m_CheckKind, 2);
    // The event names the levels box, but the check runs on the date box that was watched first,
    // and the focus goes there.
    EXPECT_FALSE(frmStart::SetupLostFocus(view_, state_, "txtSetupItemIBOM", 2));
    EXPECT_EQ(view_.focused, "txtSetupItemCL(13)");
}

TEST_F(SetupFieldTest, CompareRowsKeepLevelsButResetABadDateToToday)
{
    // The reset date is compared with this day, so the result does not depend on when the test
    // runs.
    rw_pin_setup_today(20240315);
    EXPECT_EQ(leave("txtSetupITEMCBOM", 5, "31/02/2024"), GetSysMessage(13));
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 5), rw_short_date_of(20240315));
    // A bad level is refused like a bad date, but the typed text stays for the user to correct.
    EXPECT_EQ(leave("txtSetupITEMCBOM", 2, "1.5"), GetSysMessage(12));
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 2), "1.5");
    // Leaving the item box with the version empty changes nothing.
    view_.set_text("txtSetupITEMCBOM", 8, "kept");
    // In this row 6 is the item, 7 the version and 8 the date that the look-up would fill.
    view_.set_text("txtSetupITEMCBOM", 7, "");
    EXPECT_EQ(leave("txtSetupITEMCBOM", 6, "I1"), "");
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 8), "kept");
    // With both filled the look-up runs; when the product database fails
    // (none is connected here) its error shows and the date box keeps its text.
    view_.set_text("txtSetupITEMCBOM", 6, "I1");
    ui_.boxes.clear();
    view_.set_text("txtSetupITEMCBOM", 7, "A");
    // The events are sent directly and not through leave(), which expects a box on the screen only
    // when the check fails. Here the look-up shows an error and the field still passes.
    frmStart::SetupGotFocus(view_, state_, "txtSetupITEMCBOM", 7);
    EXPECT_TRUE(frmStart::SetupLostFocus(view_, state_, "txtSetupITEMCBOM", 7));
    EXPECT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(view_.text("txtSetupITEMCBOM", 8), "kept");
}

TEST(SetupRelevantDay, ComparesTheBoundsAsNumbers)
{
    // Dates are numbers in the form yyyymmdd. The largest value stands for an open end and the
    // negative one for no date.
    const long today = 20240315, open = 2147483647L, none = -2147483647L;
    // A start still to come gives that start, 20240701, and an end that has passed gives the day
    // before it: 20240301 becomes 20240229 in a leap year. A passed end wins over a later start.
    // An end equal to today, and a start that is itself the open value, both give today.
    const struct {
        long from, thru, want;
    } cases[] = {
        {20240101, open, today},     {20240701, open, 20240701}, {20230101, 20240601, today}, {20230101, 20240201, 20240131},
        {20230101, 20240301, 20240229}, {20230101, today, today}, {20230101, none, today},
        {open, open, today},         {none, none, today},        {20240701, 20240301, 20240229},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rw_relevant_day(c.from, c.thru, today), c.want) << c.from << " " << c.thru;
}

TEST_F(SetupFieldTest, CatalogueListsFollowTheChosenEntry)
{
    rw_pin_setup_today(20240315);
    // A reference into the view, so that the selection made in choose() is the one the click
    // handler reads.
    RwMemoryList &group = view_.lists["cmbSetupItemCL(1)"];
    // The IDs skip 4, so position and ID differ for the last entry: position 3 is ID 5.
    for (const auto &[text, id] : {std::pair{"Item ID", 1}, std::pair{"Project", 2}, std::pair{"Folder", 3},
                                   std::pair{"Maker", 5}})
        group.entries.push_back({text, id});
    const auto choose = [&](int at) {
        group.select(at);
        frmStart::SetupListClick(view_, state_, "cmbSetupItemCL", 1);
    };
    // Grouping by project hides the from and to labels and boxes, yet the label text is still set.
    choose(1);
    for (const auto &[name, i] : {std::pair{"lblSetupItemCL", 4}, std::pair{"lblSetupItemCL", 5},
                                  std::pair{"txtSetupItemCL", 2}, std::pair{"txtSetupItemCL", 3}})
        EXPECT_FALSE(view_.visible(name, i)) << name << i;
    EXPECT_EQ(view_.text("lblSetupItemCL", 4), "From Project:");
    // Going back to the item entry must show the fields again, not only change the label.
    choose(0);
    EXPECT_TRUE(view_.visible("txtSetupItemCL", 2));
    EXPECT_EQ(view_.text("lblSetupItemCL", 4), "From Item ID:");
    choose(2);
    EXPECT_EQ(view_.text("lblSetupItemCL", 4), "From Folder:");
    choose(3);
    EXPECT_EQ(view_.text("lblSetupItemCL", 4), "From Maker:");
    // A date type chosen with only the from box filled fills the to box.
    view_.set_text("txtSetupItemCL", 13, "01/01/2024");
    view_.set_text("txtSetupItemCL", 14, "");
    // The to box is empty and gets today, while the from box keeps what was typed.
    frmStart::SetupListClick(view_, state_, "cmbSetupItemCL", 3);
    EXPECT_EQ(view_.text("txtSetupItemCL", 13), "01/01/2024");
    EXPECT_EQ(view_.text("txtSetupItemCL", 14), rw_short_date_of(20240315));
}

TEST_F(SetupFieldTest, ListsAndChecksDriveTheirNeighbours)
{
    const auto fill = [&](const std::string &list, std::initializer_list<std::pair<const char *, int>> entries) {
        RwMemoryList &l = view_.lists[list];
        for (const auto &[text, id] : entries)
            l.entries.push_back({text, id});
    };
    const auto choose = [&](const std::string &control, int index, int at) {
        view_.lists[control + "(" + std::to_string(index) + ")"].select(at);
        frmStart::SetupListClick(view_, state_, control, index);
    };
    // The first revision entry forces the first reference-designator entry
    // and disables it; the item parts list disables the BOM date with it.
    for (const char *pl : {"cmbSetupItemPL", "cmbSetupDocPL"}) {
        const std::string name = pl;
        fill(name + "(2)", {{"Latest", 1}, {"Active", 2}});
        fill(name + "(3)", {{"None", 1}, {"Ref", 2}, {"Alt", 3}});
        // Starts on the third entry, so that the jump to the first one can be seen.
        view_.lists[name + "(3)"].select(2);
        // Enabled at the start of each round, so a disabled state afterwards comes from this list
        // and not from the previous one.
        view_.set_enabled("txtSetupItemIBOM", 3, true);
        choose(name, 2, 0);
        EXPECT_EQ(view_.list_index(name, 3), 0) << pl;
        EXPECT_FALSE(view_.enabled(name, 3)) << pl;
        // The document parts list leaves the BOM date alone; only the item parts list disables it.
        EXPECT_EQ(view_.enabled("txtSetupItemIBOM", 3), name == "cmbSetupDocPL") << pl;
        choose(name, 2, 1);
        EXPECT_TRUE(view_.enabled(name, 3)) << pl;
        EXPECT_TRUE(view_.enabled("txtSetupItemIBOM", 3)) << pl;
    }
    // Levels only for the levels type with id 4; the document location only
    // up to the doc/item entry with id 2.
    fill("cmbSetupItemMRI(2)", {{"All", 1}, {"Levels", 4}});
    // The rule goes by the entry's ID and not its place: position 1 holds ID 4 here.
    choose("cmbSetupItemMRI", 2, 1);
    EXPECT_TRUE(view_.enabled("lblSetupItemMRI", 5));
    EXPECT_TRUE(view_.enabled("txtSetupItemMRI", 2));
    choose("cmbSetupItemMRI", 2, 0);
    EXPECT_FALSE(view_.enabled("lblSetupItemMRI", 5));
    EXPECT_FALSE(view_.enabled("txtSetupItemMRI", 2));
    fill("cmbSetupFolderHist(2)", {{"Docs", 2}, {"Items", 3}});
    // Position 1 is ID 3, beyond the limit of 2, so the location check box is disabled; ID 2
    // enables it again.
    choose("cmbSetupFolderHist", 2, 1);
    EXPECT_FALSE(view_.enabled("chkSetupFolderHist", 0));
    choose("cmbSetupFolderHist", 2, 0);
    EXPECT_TRUE(view_.enabled("chkSetupFolderHist", 0));
    // Both states are tried in this order, so the second round shows that the neighbour is also
    // switched off again.
    for (bool on : {true, false}) {
        view_.set_checked("chkSetupItemMRI", 0, on);
        frmStart::SetupListClick(view_, state_, "chkSetupItemMRI", 0);
        EXPECT_EQ(view_.enabled("chkSetupItemMRI", 2), on);
    }
    // The extended single-level BOM's title follows its language in
    // customer variant 4 only.
    fill("cmbSetupItemSBOME(0)", {{"English", 1}, {"Norsk", 2}, {"Other", 3}, {"More", 4}, {"Fifth", 5}});
    // A typed title must survive the first choice, as the customer variant is not 4 yet.
    view_.set_text("txtSetupItemSBOME", 0, "typed");
    choose("cmbSetupItemSBOME", 0, 1);
    EXPECT_EQ(view_.text("txtSetupItemSBOME", 0), "typed");
    rw().CustomizeCode = 4;
    // Positions 0 to 3 carry the IDs 1 to 4, and the last two share the title "BOM".
    for (const auto &[at, title] : {std::pair{0, "Part List - Eng."}, std::pair{1, "Stykkliste"}, std::pair{2, "BOM"},
                                    std::pair{3, "BOM"}}) {
        choose("cmbSetupItemSBOME", 0, at);
        EXPECT_EQ(view_.text("txtSetupItemSBOME", 0), title) << at;
    }
    view_.set_text("txtSetupItemSBOME", 0, "kept");
    // The fifth entry has no title of its own, so the text in the box is kept.
    choose("cmbSetupItemSBOME", 0, 4);
    EXPECT_EQ(view_.text("txtSetupItemSBOME", 0), "kept");
}

TEST_F(SetupFieldTest, GeneralLanguageAsksForARestartAndPageSizeTakesAtOnce)
{
    // The restart message names the program by this title.
    rw().CurrentTitle = "VeskZUV 5 REPORTS";
    view_.lists["cmbSetupDetails(0)"].entries = {{"English", 0}, {"Second", 1}};
    view_.lists["cmbSetupDetails(1)"].entries = {{"A4", 0}, {"Letter", 1}};
    // While the general tab is being filled nothing shows and the size stays.
    view_.lists["cmbSetupDetails(0)"].select(1);
    frmStart::SetupListClick(view_, state_, "cmbSetupDetails", 0);
    view_.lists["cmbSetupDetails(1)"].select(1);
    frmStart::SetupListClick(view_, state_, "cmbSetupDetails", 1);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(rw().ReportSize, 0);
    // From here on the general tab counts as filled and clicks on its lists are taken as the
    // user's own.
    state_.m_MainTabFilled[0] = true;
    frmStart::SetupListClick(view_, state_, "cmbSetupDetails", 0);
    EXPECT_EQ(last_box(), "You must save and restart VeskZUV 5 REPORTS to view this changes.");
    // The new language is not switched on in the running program; it needs the save and restart
    // the message asks for.
    EXPECT_EQ(rw().SecondLanguage, false);
    frmStart::SetupListClick(view_, state_, "cmbSetupDetails", 1);
    // The page size, in contrast, is taken over at once and without a message.
    EXPECT_EQ(rw().ReportSize, 1);
}
