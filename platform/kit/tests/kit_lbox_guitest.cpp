// kit_lbox_guitest.cpp - the list box over a frame built in memory: virtual
// rows, cursor and search, selection marks, sorting by title clicks, type-
// ahead and in-place editing written back to the Array.
#include "core/result.h"
#include "gui/kit/kit_lbox.h"
#include "platform/kit/tests/kit_app.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/settings.h"
#include "core/tests/mess_capture.h"
#include "gui/frm_desc.h"
#include "gui/frm_dispatch.h"
#include "gui/frm_kit.h"
#include "gui/frm_lbox_sort.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_table.h"
#include "testsupport/api_numbers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the list box against a frame that lives only in memory, with one table object of three
// fields, and checks that the widget, its Array and the row marks agree. SetUp installs the list
// box's hooks and creates the table's Array; a test then calls build() to make the widget, puts
// rows into the Array and calls FRM_Tbl_LoadArray before it looks at cells. The GUI_LBox_ calls
// and box() count rows and columns from 1, while the FRM_ calls, the Array and the Qt model count
// from 0. The hook table and this record are shared by the whole process, so the fixture sets them
// afresh for each test.
GuiWinClientData g_window_record;

class ListBox : public ::testing::Test {
protected:
    // Builds everything but the widget, so that a test can still change sizes, limits or field
    // access before build().
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        // Reading the codes also empties the list, so this drops what earlier work left behind and
        // a test sees its own codes alone.
        reported_codes();
        // The reset has to come before the install, since it would wipe the hooks that
        // GUI_LBox_InstallHooks puts in.
        frm_kit() = FrmKitHooks{};
        GUI_LBox_InstallHooks(frm_kit());
        // Whatever window is asked about, the answer is the one record, which is filled further
        // down once the frame exists.
        frm_kit().wgt_client_data = [](void *) -> void * { return &g_window_record; };
        GUI_LBox_RegisterMethods();
        window_ = new QWidget;
        window_->resize(400, 300);
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "LIST_TEST");
        frame_->window = window_;
        g_window_record = GuiWinClientData{frame_, nullptr, nullptr};
        frame_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        FrmObject &o = frame_->objects[frame_->object_count++];
        std::strcpy(o.id, "LIST");
        o.kind = FRM_KIND_TABLE;
        // This and name_length_ are read here, so a derived fixture has to set them in its
        // constructor, which runs before SetUp.
        o.max_rows = max_rows_;
        o.frame = frame_;
        o.x_size = 380;
        o.y_size = 280;
        o.visibility = 2;
        // There is room for three fields and add_field does not check the count, so a fourth field
        // needs a larger number here.
        o.fields = static_cast<FrmField *>(std::calloc(3, sizeof(FrmField)));
        add_field(o, "NAME", KDT_STR_TYPE, name_length_, 2, "Name");
        // Visibility 0 keeps this field out of the list but not out of the field numbering: QTY is
        // list column 2 and fields[2], while NAME is list column 1 and fields[0].
        add_field(o, "HIDDEN", KDT_SHORT_TYPE, 2, 0, "Hidden");
        add_field(o, "QTY", KDT_SHORT_TYPE, 2, 2, "Quantity");
        ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame_, &o));
    }
    void TearDown() override
    {
        delete window_; // the list box and its client data go with it
        // The widgets are gone by now, so the frame's pointers to them are cleared before FRM_Free
        // walks off with the frame.
        frame_->window = nullptr;
        for (short i = 0; i < frame_->object_count; ++i)
            frame_->objects[i].widget = nullptr;
        (void)FRM_Free(0, frame_, 1);
        // Cleared last, so that FRM_Free still runs with the list box's hooks in place.
        frm_kit() = FrmKitHooks{};
    }
    static void add_field(FrmObject &o, const char *id, short type, short length, int32_t visibility, const char *title)
    {
        FrmField &f = o.fields[o.field_count++];
        std::strcpy(f.id, id);
        std::strcpy(f.name, id);
        std::strcpy(f.title, title);
        f.data_type = data_type_of(type);
        f.data_length = length;
        f.vis_length = length;
        f.visibility = visibility;
        f.owner = &o;
    }
    FrmObject *list() { return &frame_->objects[0]; }
    Array *rows() { return frm_array_of(list()); }
    // Goes through the object's widget, so tests call build() first.
    KitListBox *box() { return kit_lbox_of(list()->widget); }
    void build()
    {
        ASSERT_EQ(RC_OK, GUI_LBox_BeforeInitSet(frame_, list()));
        ASSERT_EQ(RC_OK, GUI_LBox_AfterInitSet(frame_, list()));
        window_->show();
    }
    // Adds one row through the table call and then frees the descriptor it was built from. Tests
    // that use it before a load still call FRM_Tbl_LoadArray to fill the list.
    void add(const char *name, short qty)
    {
        MDscEl *d = nullptr;
        ASSERT_EQ(RC_OK, FRM_MDscCreateRow(d, name, qty));
        ASSERT_EQ(RC_OK, FRM_Tbl_AddRow(list(), d, 0, 0, 0));
        MDscFree(d, 1);
    }
    // Makes a one-row descriptor with NAME and QTY, leaving HIDDEN out. On RC_OK the caller frees
    // d with MDscFree(d, 1). The numbers given to MDscSetValueN are places in names, so QTY is 1
    // here although it is fields[2] in the table.
    [[nodiscard]] Rc FRM_MDscCreateRow(MDscEl *&d, const char *name, short qty) const
    {
        const char *names[] = {"NAME", "QTY"};
        short types[] = {KDT_STR_TYPE, KDT_SHORT_TYPE};
        short lengths[] = {name_length_, 2};
        void *block = nullptr;
        if (MDscCreate(&d, 0, 1, &block, 2, names, types, lengths) != RC_OK)
            return RC_FAILED;
        (void)MDscSetValueN(d, 0, 0, name);
        (void)MDscSetValueN(d, 1, 0, &qty);
        return RC_OK;
    }
    // Reads a list column, counted from 1, from the first row to the last. A cell that can't be
    // read becomes "?", so the result keeps its length and the comparison shows which row failed.
    std::vector<std::string> column(short c)
    {
        std::vector<std::string> out;
        char text[257];
        for (int32_t r = 1; r <= GUI_LBox_RowsNum(box()); ++r)
            out.emplace_back(GUI_LBox_GetCellStr(box(), c, r, text, sizeof text) == RC_OK ? text : "?");
        return out;
    }
    QWidget *window_ = nullptr;
    FrmFrame *frame_ = nullptr;
    short name_length_ = 20;
    int32_t max_rows_ = 10;
};

// Names of up to 60 letters, in a list of many rows.
class LongTexts : public ListBox {
protected:
    // Setting these in the constructor is early enough for SetUp, which uses them for the field
    // length and the row limit. The limit of 20000 is just what the largest case below fills.
    LongTexts()
    {
        name_length_ = 60;
        max_rows_ = 20000;
    }
};

TEST_F(ListBox, ColumnsAreTheShownFieldsAndCellsComeFromTheArray)
{
    build();
    for (const char *n : {"bolt", "nut\twasher", "pin\nsecond line"})
        add(n, 4);
    ASSERT_EQ(RC_OK, FRM_Tbl_LoadArray(list()));
    // Three fields, but HIDDEN gets no column.
    EXPECT_EQ(2, box()->columns());
    EXPECT_EQ("Quantity", box()->model()->headerData(1, Qt::Horizontal).toString().toStdString());
    // One line per cell: tabs show as blanks, the text ends at a line feed.
    EXPECT_EQ((std::vector<std::string>{"bolt", "nut washer", "pin"}), column(1));
    EXPECT_EQ((std::vector<std::string>{"4", "4", "4"}), column(2));
    short index = -1;
    ASSERT_EQ(RC_OK, GUI_LBox_GetFldIndByCol(box(), 2, &index));
    // Column 2 is field 2, not 1, because the hidden field in between is counted.
    EXPECT_EQ(2, index);
    kit_test_screenshot(window_, "list_box");
}

TEST_F(ListBox, AHundredThousandRowsLoadAsMarkersAndScrollToTheEnd)
{
    list()->max_rows = 100000;
    // SetUp created the table's inner object with a limit of 10 rows, so it is created again after
    // the limit is raised and before build().
    ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame_, list()));
    build();
    MDscEl *d = nullptr;
    ASSERT_EQ(RC_OK, FRM_MDscCreateRow(d, "", 0));
    char name[21];
    for (int32_t r = 0; r < 100000; ++r) {
        std::snprintf(name, sizeof name, "row %06d", r);
        // The remainder keeps the quantity within 0 to 999, which fits a short.
        const short qty = static_cast<short>(r % 1000);
        (void)MDscSetValueN(d, 0, 0, name);
        (void)MDscSetValueN(d, 1, 0, &qty);
        // Rows go straight into the Array, past the list; the load below is what brings them in.
        ASSERT_EQ(RC_OK, ArrayAddRow(rows(), d, 0));
    }
    MDscFree(d, 1);
    (void)FRM_SetRowMark(list(), 99998, 1, 1);
    // The mark was set on Array row 99998 before this load, and the load has to turn it into the
    // selection of list row 99999.
    ASSERT_EQ(RC_OK, FRM_Tbl_LoadArray(list()));
    EXPECT_EQ(100000, GUI_LBox_RowsNum(box()));
    EXPECT_TRUE(box()->row_selected(99999));
    box()->scrollToBottom();
    // Lets the pending scroll and layout work finish before positions are measured.
    QApplication::processEvents();
    // The last row shows whole, and so does the top row under the heading.
    const QRect last = box()->visualRect(box()->model()->index(99999, 0));
    EXPECT_TRUE(box()->viewport()->rect().contains(last)) << last.top() << " in " << box()->viewport()->height();
    const int top = box()->rowAt(0);
    ASSERT_GE(top, 0);
    EXPECT_EQ(0, box()->visualRect(box()->model()->index(top, 0)).top());
    char text[64];
    // List row 100000 is model row 99999, and the names were numbered from 0, hence "row 099999".
    ASSERT_EQ(RC_OK, GUI_LBox_GetCellStr(box(), 1, 100000, text, sizeof text));
    EXPECT_STREQ("row 099999", text);
    kit_test_screenshot(window_, "list_box_end");
}

TEST_F(ListBox, SelectionAndRowMarksMoveTogether)
{
    build();
    for (const char *n : {"a", "b", "c", "d"})
        add(n, 1);
    ASSERT_EQ(RC_OK, FRM_Tbl_LoadArray(list()));
    ASSERT_EQ(RC_OK, GUI_LBox_SelectRow(box(), 1, 2));
    // A second SelectRow adds to the selection: list rows 2 and 4 are now both selected, which
    // shows as marks on Array rows 1 and 3.
    ASSERT_EQ(RC_OK, GUI_LBox_SelectRow(box(), 1, 4));
    EXPECT_EQ(1, FRM_GetRowMark(list(), 1, 1));
    EXPECT_EQ(1, FRM_GetRowMark(list(), 3, 1));
    // A user's click moves marks too.
    QTest::mouseClick(box()->viewport(), Qt::LeftButton, {}, box()->visualRect(box()->model()->index(0, 0)).center());
    // The plain click replaced the selection instead of adding to it, so the marks on rows 1 and 3
    // are gone.
    EXPECT_EQ(1, FRM_GetRowMark(list(), 0, 1));
    EXPECT_EQ(0, FRM_GetRowMark(list(), 1, 1));
    EXPECT_EQ(0, FRM_GetRowMark(list(), 3, 1));

    ASSERT_EQ(RC_OK, GUI_LBox_SelectAll(box()));
    Array *out = nullptr;
    ASSERT_EQ(RC_OK, GUI_LBox_UnloadSelected(box(), &out));
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(4, out->row_count);
    // The unloaded Array belongs to the caller.
    ArrayFree(out, 1);
    // Deleting the selection deletes Array rows and list rows alike.
    ASSERT_EQ(RC_OK, GUI_LBox_UnSelectAll(box()));
    (void)GUI_LBox_SelectRow(box(), 1, 1);
    (void)GUI_LBox_SelectRow(box(), 1, 3);
    ASSERT_EQ(RC_OK, GUI_LBox_DeleteAllSelected(box()));
    // List rows 1 and 3 of a, b, c, d went, in one call, so the removal of "a" must not shift
    // which row counts as the third.
    EXPECT_EQ((std::vector<std::string>{"b", "d"}), column(1));
    EXPECT_EQ(2, rows()->row_count);

    // Nothing selected: 1 and no Array.
    (void)GUI_LBox_UnSelectAll(box());
    // The pointer still holds the freed Array, so it is cleared to make the check for null mean
    // something.
    out = nullptr;
    EXPECT_EQ(RC_OK, GUI_LBox_UnloadSelected(box(), &out));
    EXPECT_EQ(nullptr, out);
    // A single-selection list refuses select-all.
    box()->set_select_mode(4);
    EXPECT_EQ(RC_FAILED, GUI_LBox_SelectAll(box()));
    EXPECT_EQ((std::vector<std::string>{"E-0556-GUI-LBOX-WRONG_MODE"}), reported_codes());
}

TEST_F(ListBox, RowOperationsKeepListAndArrayInStep)
{
    build();
    ASSERT_EQ(RC_OK, FRM_Tbl_LoadArray(list()));
    // An empty list accepts only row 1.
    EXPECT_EQ(RC_OK, GUI_LBox_GoColRow(box(), 1, 1));
    EXPECT_EQ(RC_FAILED, GUI_LBox_GoColRow(box(), 1, 2));
    // This also empties the codes, so the check at the end of the test covers the steps from here
    // on.
    EXPECT_EQ((std::vector<std::string>{"E-0557-GUI-LBOX-WRONG_POS"}), reported_codes());
    for (const char *n : {"a", "b", "c"})
        add(n, 1);
    ASSERT_EQ(RC_OK, FRM_Tbl_Refresh(list()));
    // Appending with the cursor on a middle row lands after that row.
    MDscEl *d = nullptr;
    ASSERT_EQ(RC_OK, FRM_MDscCreateRow(d, "x", 9));
    ASSERT_EQ(RC_OK, GUI_LBox_GoColRow(box(), 1, 2));
    ASSERT_EQ(RC_OK, GUI_LBox_AppendCur(box(), d, 0));
    MDscFree(d, 1);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "x", "c"}), column(1));
    // Deleting the last row selects the new last row.
    ASSERT_EQ(RC_OK, GUI_LBox_GoColRow(box(), 1, 4));
    // The cursor is on row 4 of a, b, x, c. Removing "c" leaves three rows, and the cursor and the
    // selection move to row 3.
    ASSERT_EQ(RC_OK, GUI_LBox_DeleteCur(box()));
    EXPECT_EQ(3, box()->cursor_row());
    EXPECT_TRUE(box()->row_selected(3));
    EXPECT_EQ(3, rows()->row_count);
    // Table operations through the hooks.
    ASSERT_EQ(RC_OK, FRM_Tbl_DeleteRow(list(), 0));
    // FRM_Tbl_DeleteRow counts from 0, so row 0 was "a".
    EXPECT_EQ((std::vector<std::string>{"b", "x"}), column(1));
    ASSERT_EQ(RC_OK, FRM_Tbl_DeleteAll(list(), 1));
    EXPECT_EQ(0, GUI_LBox_RowsNum(box()));
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(ListBox, FindGoesRoundTheEndAndTestsTheStartRowLast)
{
    build();
    for (const char *n : {"Alpha", "beta", "Gamma", "alpine"})
        add(n, 1);
    ASSERT_EQ(RC_OK, FRM_Tbl_LoadArray(list()));
    struct Case {
        int32_t start;
        const char *pattern;
        short direction;
        short case_flag;
        int32_t found;
    };
    // A search that finds nothing returns the row it started from, as in the last case. From row
    // 1, "al*" forward passes beta and Gamma and stops at alpine, row 4; from row 4 it goes on to
    // Alpha, row 1. With case flag 1, "alp*" does not match Alpha, which leaves the start row.
    const Case cases[] = {
        {1, "al*", 1, 0, 4},                        // forward, ignoring case
        {4, "al*", 1, 0, 1},                        // round the end
        {4, "alp*", 1, 1, 4},                       // only the start row matches
        {1, "al*", 0, 0, 4},                        // backward wraps to the last row
        {2, "g?mma", 1, 0, 3}, {2, "al*", 1, 2, 2}, // case flag 2 matches nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.found, GUI_LBox_Find(box(), 1, c.start, c.pattern, c.direction, c.case_flag, 0))
            << c.pattern << " from " << c.start;
    EXPECT_TRUE(reported_codes().empty());
    // With the last argument 1 a failed search also reports a code; with 0, as above, it stays
    // silent. The three calls fail for an unmatched pattern, a blank pattern and a column beyond
    // the two shown, and each returns its start row 2.
    EXPECT_EQ(2, GUI_LBox_Find(box(), 1, 2, "zz*", 1, 0, 1));
    EXPECT_EQ(2, GUI_LBox_Find(box(), 1, 2, "   ", 1, 0, 1));
    EXPECT_EQ(2, GUI_LBox_Find(box(), 5, 2, "a", 1, 0, 1));
    EXPECT_EQ((std::vector<std::string>{"E-0517-GUI-SAMPLE_NOT_FOUND", "E-0516-GUI-EMPTY_SAMPLE",
                                        "E-0550-GUI-LBOX-COL_OUTOF_RANGE"}),
              reported_codes());
}

TEST_F(ListBox, TitleClicksSortAndKeepOneSortedColumn)
{
    build();
    for (auto [n, q] : std::vector<std::pair<const char *, short>>{{"pear", 3}, {"apple", 1}, {"fig", 2}})
        add(n, q);
    ASSERT_EQ(RC_OK, FRM_Tbl_LoadArray(list()));
    // Clicks a few pixels inside the first title, away from the section's edge.
    QTest::mouseClick(box()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(box()->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ((std::vector<std::string>{"apple", "fig", "pear"}), column(1));
    // dflt_text_button holds the field's sort state: 1 after an ascending sort, 0 when another
    // column takes over.
    EXPECT_EQ(1, list()->fields[0].dflt_text_button);
    EXPECT_FALSE(box()->model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
    // A second click asks the site's "SortFldDsc" method; without one the
    // column stays sorted ascending.
    (void)GUI_LBox_TitleClick(box(), 1);
    EXPECT_EQ(1, list()->fields[0].dflt_text_button);
    // Drops whatever the second click reported, so that the check at the end sees the last sort's
    // code alone.
    reported_codes();
    // Another column: sorted, and the first one's state is cleared.
    (void)GUI_LBox_TitleClick(box(), 2);
    EXPECT_EQ(0, list()->fields[0].dflt_text_button);
    EXPECT_EQ(1, list()->fields[2].dflt_text_button);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), column(2));
    EXPECT_TRUE(box()->model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());

    // The descending sort the site's method asks for.
    MethCtx ctx{};
    std::strcpy(ctx.method_id, "SortFldDsc");
    ctx.frame = frame_;
    ctx.target = list();
    ctx.field = &list()->fields[0];
    ctx.options = "DSC";
    ASSERT_EQ(RC_OK, SORT_ArrayByField(&ctx, 0));
    EXPECT_EQ((std::vector<std::string>{"pear", "fig", "apple"}), column(1));
    ctx.options = "SORT_FLD=NAME,SPEC_SORT";
    // NAME is column 3 of the Array, although it is fields[0] and list column 1.
    for (int32_t r = 0; r < 3; ++r)
        (void)ArraySetValueN(rows(), r, 3, (std::vector<const char *>{"A10", "B1", "A2"})[static_cast<std::size_t>(r)]);
    ASSERT_EQ(RC_OK, SORT_ArrayByField(&ctx, 0));
    // SPEC_SORT compares the digits as a number, so A2 comes before A10; a plain text comparison
    // would put A10 first. Without DSC the order is ascending.
    EXPECT_EQ((std::vector<std::string>{"A2", "A10", "B1"}), column(1));
    ctx.target = nullptr;
    EXPECT_EQ(RC_FAILED, SORT_ArrayByField(&ctx, 0));
    EXPECT_EQ((std::vector<std::string>{"E-0230-COMM-OBJ_IS_NOT_ARRAY"}), reported_codes());
}

TEST_F(ListBox, TypingALetterJumpsToTheNextRowStartingWithIt)
{
    build();
    for (const char *n : {"start", "Bee", "ant", "Ape"})
        add(n, 1);
    ASSERT_EQ(RC_OK, FRM_Tbl_LoadArray(list()));
    (void)GUI_LBox_SelectRow(box(), 1, 1);
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_A, {}, 10);
    // From row 1 the search passes "Bee" and stops at "ant" in row 3, before it reaches "Ape".
    EXPECT_EQ(3, box()->cursor_row());
    EXPECT_TRUE(box()->row_selected(3));
    EXPECT_FALSE(box()->row_selected(1));
    EXPECT_EQ(1, FRM_GetRowMark(list(), 2, 1));
    // More than one character at once moves nothing.
    (void)GUI_LBox_TypeAhead(box(), QStringLiteral("ap"));
    // "ap" would fit "Ape" in row 4, yet the cursor stays on row 3.
    EXPECT_EQ(3, box()->cursor_row());
}

TEST_F(ListBox, AnEditedCellIsWrittenToTheArrayAndMarkedForRedraw)
{
    // Access 1 lets an edit reach the Array; access 2 lets the user type but discards the result.
    list()->fields[0].access = 1;
    list()->fields[2].access = 2;
    build();
    for (const char *n : {"old", "other"})
        add(n, 5);
    ASSERT_EQ(RC_OK, FRM_Tbl_LoadArray(list()));
    (void)FRM_UnsetAllRowMarks(list(), 0);
    // The redraw marks have just been cleared, so a mark found after the edit comes from the edit.
    ASSERT_EQ(RC_OK, GUI_LBox_GoColRow(box(), 1, 1));
    ASSERT_EQ(RC_OK, PRL_LBoxEditNfy(box()));
    QLineEdit *editor = box()->editor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ("old", editor->text().toStdString());
    editor->setText("new");
    QTest::keyClick(editor, Qt::Key_Return);
    // Return ends the edit and the box gives up its editor, so the saved pointer is not used past
    // this point.
    EXPECT_EQ(nullptr, box()->editor());
    EXPECT_STREQ("new", static_cast<const char *>(FRM_Fro_GetValueByID(list(), "NAME", 0)));
    // The last argument picks the kind of mark: 0 is the redraw mark, 1 the selection mark used in
    // the other tests.
    EXPECT_EQ(1, FRM_GetRowMark(list(), 0, 0));
    EXPECT_EQ(0, FRM_GetRowMark(list(), 1, 0));

    // Access 2: accepted in the editor, never written.
    ASSERT_EQ(RC_OK, GUI_LBox_GoColRow(box(), 2, 2));
    ASSERT_EQ(RC_OK, PRL_LBoxEditCell(box(), 0));
    box()->editor()->setText("77");
    QTest::keyClick(box()->editor(), Qt::Key_Return);
    EXPECT_EQ((std::vector<std::string>{"5", "5"}), column(2));

    // Access 0 with a field editor forced open: letters are dropped.
    list()->fields[0].access = 0;
    ASSERT_EQ(RC_OK, GUI_LBox_GoColRow(box(), 1, 2));
    // Opens the editor even though the field's access is now 0; it is the typing that is refused.
    ASSERT_EQ(RC_OK, GUI_LBox_CurEdit(box(), 0));
    QTest::keyClicks(box()->editor(), "zz");
    EXPECT_EQ("other", box()->editor()->text().toStdString());
    QTest::keyClick(box()->editor(), Qt::Key_Escape);
    EXPECT_EQ(nullptr, box()->editor());
}

// A column of long texts widens after a load to its longest text, into the
// room the list leaves: in a list of a few hundred rows whichever row holds
// it; in a list of thousands a text in view.
TEST_F(LongTexts, AColumnWidensToItsLongestTextInReach)
{
    // The list and its window are made wide before build(), so that the column has room to grow.
    list()->x_size = 1180;
    window_->resize(1200, 300);
    build();
    // Taken before there are rows, as the width the cases start from.
    const int narrow = box()->columnWidth(0);
    const short narrow_size = list()->fields[0].data_x_size;
    // 56 letters fit the field's length of 60, so the text is not cut.
    const std::string long_text(56, 'W');
    struct Case {
        int32_t rows;
        int32_t long_row; // the row holding the long text
    };
    // The first case puts the long text in the last of 300 rows, far out of view; the third puts
    // it in the second of 20000, where it is in view.
    for (const Case c : {Case{300, 299}, Case{300, 0}, Case{20000, 1}}) {
        SCOPED_TRACE(c.rows);
        ASSERT_EQ(RC_OK, FRM_Fro_ClearAll(list(), 0));
        // Both the stored size and the widget's width go back to the start, or the width left by
        // the case before would satisfy the checks.
        list()->fields[0].data_x_size = narrow_size;
        box()->setColumnWidth(0, narrow);
        MDscEl *d = nullptr;
        ASSERT_EQ(RC_OK, FRM_MDscCreateRow(d, "", 1));
        for (int32_t r = 0; r < c.rows; ++r) {
            (void)MDscSetValueN(d, 0, 0, r == c.long_row ? long_text.c_str() : "short");
            ASSERT_EQ(RC_OK, ArrayAddRow(rows(), d, 0));
        }
        MDscFree(d, 1);
        ASSERT_EQ(RC_OK, FRM_Tbl_LoadArray(list()));
        QApplication::processEvents();
        const QFontMetrics metrics(box()->font());
        EXPECT_GE(box()->columnWidth(0), metrics.horizontalAdvance(QString::fromStdString(long_text)));
        EXPECT_GT(box()->columnWidth(0), narrow);
    }
}

} // namespace
