// criteria_test.cpp - criteria rows into states and boxes, a panel's save
// in one transaction, and the selection dialog's OK.
#include "reports/rw_state.h"
#include "reports/setup/catalogue_panels.h"
#include "reports/setup/criteria.h"
#include "reports/setup/select_choice.h"
#include "reports/tests/rw_fixture.h"
#include "reports/tests/rw_list_panel_view.h"
#include "reports/caches.h"

#include <tuple>
#include "reports/work_db.h"

namespace {

// Covers the way criteria travel between the T02_DefaultValues_DV rows, the shared RwCriteria
// state and the text boxes of a panel. Rows are inserted with rows(), read into a selection and
// its box by FillMultiText, written back by rw_save_panel and compared as text through stored().
// The selection dialog's OK is driven straight through rw_select_ok, and the last test fills whole
// panels from stored settings that no longer fit their lists. The criteria live outside the
// fixture, so they are reset before and after each test, and the local database has to be open
// before a helper is used.
class CriteriaTest : public RwFixture {
protected:
    void SetUp() override
    {
        RwFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the set-up would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        rw_reset_criteria();
        rw().IntfUserName = "quorel";
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
    }
    void TearDown() override
    {
        rw_reset_criteria();
        RwFixture::TearDown();
    }
    RwWorkDb &db() { return *rw().LocalDb; }
    void rows(const std::string &values)
    {
        // The ASSERT leaves this helper, not the calling test, so a bad insert shows first here
        // and then again in the checks that miss the rows.
        ASSERT_TRUE(db().exec("INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, DV_All, DV_None, "
                              "DV_Description, DV_ItemID) VALUES " + values))
            << db().error();
    }
    // The rows of a group as "main/sub/all/none/description/id" lines.
    std::vector<std::string> stored(int group)
    {
        RwRows r;
        EXPECT_TRUE(db().query("SELECT DV_MainID, DV_SubID, DV_All, DV_None, DV_Description, DV_ItemID FROM "
                               "T02_DefaultValues_DV WHERE DV_GroupID = ? ORDER BY DV_MainID, DV_SubID",
                               {std::to_string(group)}, &r));
        std::vector<std::string> out;
        for (const auto &row : r.rows) {
            std::string line;
            // NULL is spelled out so that a column without a value cannot be mistaken for one
            // holding an empty string.
            for (const auto &v : row)
                line += (line.empty() ? "" : "/") + (v ? *v : std::string("NULL"));
            out.push_back(line);
        }
        return out;
    }
    RwMemoryPanelView view_;
};

} // namespace

TEST_F(CriteriaTest, RowsBecomeTheBoxAndTheState)
{
    // Sub-ID 0 is the header of a criterion and 1 upwards are its entries. Main 2 has a header and
    // two entries, mains 1 and 3 have a header only, and main 0 has no row at all.
    rows("(1, 2, 0, 0, 1, NULL, NULL), (2, 2, 0, 0, 0, NULL, NULL), (2, 2, 1, 0, 0, ' A ', 5), "
         "(2, 2, 2, 0, 0, 'B ', 7), (3, 2, 0, 1, 0, NULL, NULL)");
    RwCriteria &c = rw_criteria();
    struct Case {
        int16_t main;
        const char *box;
        bool all, none;
        int16_t count;
    } cases[] = {
        {0, "All", true, false, 0},   // no rows
        {1, "None", false, true, 0},  // a header with DV_None
        {2, "A, B", false, false, 2}, // entries, trimmed in the box only
        {3, "All", true, false, 0},   // DV_All is not what counts
    };
    for (const Case &k : cases) {
        RwSelection &s = c.ItemSelDb[static_cast<std::size_t>(k.main)];
        // All cases fill the same box, so each fill must also replace the text the previous case
        // left there.
        ASSERT_TRUE(frmStart::FillMultiText(view_, "txtSetupItemCL", 4, s, k.main, 2, 1));
        EXPECT_EQ(view_.text("txtSetupItemCL", 4), k.box) << k.main;
        EXPECT_EQ(s.all, k.all) << k.main;
        EXPECT_EQ(s.none, k.none) << k.main;
        EXPECT_EQ(s.count, k.count) << k.main;
    }
    const auto &values = c.ItemSelDb[2].entries;
    ASSERT_EQ(values.size(), 2u);
    // The state keeps the blanks of the stored description, so " A " stays as it is here while the
    // box shows "A".
    EXPECT_EQ(values[0], (std::pair<std::string, long>{" A ", 5}));
    EXPECT_EQ(values[1], (std::pair<std::string, long>{"B ", 7}));
    // A refill after an empty choice in the dialog (none flag, count -1)
    // shows the stored entries and no longer tells the builders "none".
    c.ItemSelDb[2].none = true;
    c.ItemSelDb[2].count = -1;
    ASSERT_TRUE(frmStart::FillMultiText(view_, "txtSetupItemCL", 8, c.ItemSelDb[2], 2, 2, 1));
    EXPECT_EQ(view_.text("txtSetupItemCL", 8), "A, B");
    EXPECT_FALSE(c.ItemSelDb[2].none);
    EXPECT_EQ(c.ItemSelDb[2].count, 2);
}

TEST_F(CriteriaTest, ASaveWritesTheRowAndTheCriteriaOrNothing)
{
    // A bystander row in group 1; the save below works on group 2 and must not touch it.
    ASSERT_TRUE(db().exec("INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, DV_Description) "
                          "VALUES (0, 1, 1, 'kept')"));
    RwCriteria &c = rw_criteria();
    // The fields are the entries, their count, the all flag and the none flag. The four selections
    // cover three entries without IDs, an empty choice, one entry with an ID, and "all".
    c.ItemSelDb[0] = {{{"P1", 0}, {"P2", 0}, {"P3", 0}}, 3, false, false};
    c.ItemSelDb[1] = {{}, -1, false, true};
    c.ItemSelDb[2] = {{{"Part", 4}}, 1, false, false};
    c.ItemSelDb[3].all = true;
    // The list holds pointers into the shared criteria, so calling the lambda again after a change
    // hands the changed selections to the second save.
    const auto criteria = [&] {
        std::vector<RwPanelCriterion> out;
        for (int16_t m = 0; m <= 3; ++m)
            out.push_back({m, &c.ItemSelDb[static_cast<std::size_t>(m)], m != 0});
        return out;
    };
    long number = 0;
    std::string error;
    ASSERT_TRUE(rw_save_panel(db(), {{"DV_ItemCLRepTitle", std::string("Catalogue")}}, 2, criteria(), &number, &error))
        << error;
    // Each selection gives a header with sub-ID 0 and one row per entry counted from 1. P1 to P3
    // thus make four rows, the none flag one, "Part" two and the all flag one, eight in total.
    const std::vector<std::string> want{"0/0/0/0/NULL/NULL", "0/1/0/0/P1/NULL", "0/2/0/0/P2/NULL",
                                        "0/3/0/0/P3/NULL", "1/0/0/1/NULL/NULL", "2/0/0/0/NULL/NULL",
                                        "2/1/0/0/Part/4", "3/0/1/0/NULL/NULL"};
    const std::vector<std::string> normal = stored(2);
    EXPECT_EQ(normal, want);
    EXPECT_EQ(stored(1), std::vector<std::string>{"0/1/0/0/kept/NULL"}); // another panel's rows stay
    // A write failing part-way leaves the row and the criteria as they were.
    ASSERT_TRUE(db().exec("CREATE TRIGGER no_second BEFORE INSERT ON T02_DefaultValues_DV "
                          "WHEN NEW.DV_SubID = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Q2 is the entry that gets sub-ID 2 and trips the trigger; the header and Q1 do not match its
    // condition.
    c.ItemSelDb[0].entries = {{"Q1", 0}, {"Q2", 0}};
    c.ItemSelDb[0].count = 2;
    EXPECT_FALSE(rw_save_panel(db(), {{"DV_ItemCLRepTitle", std::string("Changed")}}, 2, criteria(), &number, &error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    // ABORT in SQLite undoes only the failing statement, so the old rows can be back only if the
    // save rolls back everything it did before.
    EXPECT_EQ(stored(2), normal);
    RwRows title;
    // The title is in the other table, T01, so finding the first save's text shows that both
    // tables are covered by one transaction.
    ASSERT_TRUE(db().query("SELECT DV_ItemCLRepTitle FROM T01_DefaultValues_DV WHERE DV_PrimaryKey = 1", {}, &title));
    EXPECT_EQ(rw_text(title.rows.at(0).at(0)), "Catalogue");
}

TEST_F(CriteriaTest, TheDialogsOkChecksTheChoice)
{
    using Entries = std::vector<std::pair<std::string, int32_t>>;
    // Seven is one more than the six optional columns the message allows.
    Entries seven;
    for (int i = 1; i <= 7; ++i)
        seven.emplace_back("Column " + std::to_string(i), i);
    Entries eleven = seven;
    for (int i = 8; i <= 11; ++i)
        eleven.emplace_back("Column " + std::to_string(i), i);
    RwCriteria &c = rw_criteria();
    // The variant goes into CustomizeCode and decides whether the column limit holds: C_E takes
    // eleven columns in variant 2 but refuses seven in variant 0. An empty choice is refused for
    // P_I, T_D and P_E, the last without a message, while C_B accepts it.
    struct Case {
        const char *code;
        int variant;
        Entries chosen;
        bool available_empty;
        RwSelectOk want;
        const char *message;
    } cases[] = {
        {"C_I", 0, seven, false, RwSelectOk::Refused, "You can't select more then 6 optional columns!"},
        {"C_D", 3, seven, false, RwSelectOk::Closed, ""},
        {"C_E", 2, eleven, false, RwSelectOk::Closed, ""},
        {"C_E", 0, seven, false, RwSelectOk::Refused, "You can't select more then 6 optional columns!"},
        {"P_I", 0, {}, false, RwSelectOk::Refused, "You must select at least one Project!"},
        {"T_D", 0, {}, false, RwSelectOk::Refused, "You must select at least one Document Type!"},
        {"P_E", 0, {}, false, RwSelectOk::Refused, ""},
        {"C_B", 0, {}, false, RwSelectOk::Closed, ""},
        {"S_I", 0, {{"Released", 7}}, true, RwSelectOk::Closed, ""},
    };
    for (const Case &k : cases) {
        // Cleared for each case, since a box left from the case before would otherwise be read as
        // this one's message.
        ui_.boxes.clear();
        rw().CustomizeCode = k.variant;
        EXPECT_EQ(rw_select_ok(view_, k.code, k.chosen, k.available_empty), k.want) << k.code;
        EXPECT_EQ(last_box(), k.message) << k.code;
    }
    // The empty choice accepted for C_B is kept as the none flag with count -1, not as 0 entries.
    EXPECT_EQ(c.IbomSelDb.count, -1);
    EXPECT_TRUE(c.IbomSelDb.none);
    // S_I chose a single entry, but nothing was left in the available list, so the choice counts
    // as all.
    EXPECT_TRUE(c.ItemSelDb[1].all);
    EXPECT_EQ(view_.text("txtSetupItemCL", 5), "All");
    // The eleven columns come from the accepted C_E case; the refused one after it, with seven,
    // did not overwrite them.
    EXPECT_EQ(c.EoSelDb[3].count, 11);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix of
    // the text.
    EXPECT_EQ(view_.text("txtSetupEOCL", 8).rfind("Column 1, Column 2, ", 0), 0u);
    EXPECT_TRUE(c.ItemSelDb[0].entries.empty()); // refused: nothing changed
}

TEST_F(CriteriaTest, AStoredDateTypeNoEntryHasFallsBack)
{
    rw().EffectivityCaption = "Effectivity Date";
    for (const auto &[cls, id, text] : {std::tuple{"ITEM", 31L, "Approval"}, std::tuple{"ITEM", -9998L, "Effectivity Date"},
                                        std::tuple{"EO", 41L, "Created"}, std::tuple{"EO", 42L, "Released"}}) {
        clsZZ_CLASS_ATTR a;
        a.CLASS_ID = cls;
        a.ID = id;
        a.DICT_TEXT = text;
        rw().ClassAttrs.push_back(a);
    }
    // None of the three stored texts matches an entry, which forces each list to its fallback.
    ASSERT_TRUE(db().exec("UPDATE T01_DefaultValues_DV SET DV_ItemCLDateType = 'Gone', DV_EOCLDateType = 'Gone', "
                          "DV_ItemCLGroupBy = 'No such entry'"));
    ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
    RwListPanelView view;
    ASSERT_TRUE(frmStart::FillSetupItemCL(view));
    // The item panel falls back to the effectivity entry with ID -9998, not to the first
    // attribute, 31. The EO panel below falls back to "Created", 41.
    EXPECT_EQ(view.item_data("cmbSetupItemCL", 3), -9998);
    EXPECT_EQ(view.list_index("cmbSetupItemCL", 1), 0); // the first group-by entry
    ASSERT_TRUE(frmStart::FillSetupEOCL(view));
    EXPECT_EQ(view.item_data("cmbSetupEOCL", 3), 41);
    // Stored positions beyond their lists select the first entry; -1 stays none.
    ASSERT_TRUE(db().exec("UPDATE T01_DefaultValues_DV SET DV_ItemCLLanguage = 7, DV_ItemCLSort = 99, "
                          "DV_DocCLSort = -1"));
    // The panel is filled again because the boxes show the stored row only as it was at the last
    // fill; positions 7 and 99 then both become 0.
    ASSERT_TRUE(frmStart::FillSetupItemCL(view));
    EXPECT_EQ(view.list_index("cmbSetupItemCL", 0), 0);
    EXPECT_EQ(view.list_index("cmbSetupItemCL", 2), 0);
    ASSERT_TRUE(frmStart::FillSetupDocCL(view));
    EXPECT_EQ(view.list_index("cmbSetupDocCL", 2), -1);
}
