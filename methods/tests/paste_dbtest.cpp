// Tests of cut, copy, paste and move of list rows on frames without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/settings.h"
#include "gui/frm_obj.h"
#include "methods/list/paste_meth.h"
#include "methods/tests/frames_db.h"

namespace {

// Checks the list row methods (move, cut, copy, paste) by calling them directly on frames built in
// memory and comparing key order, row marks and return codes. A test fills a list through the
// fixture's helpers, marks rows, wraps the frame and list in a MethCtx and runs the method. Rows
// travel between copy and paste through a buffer: a process-wide one by default, or the frame's
// own with CAP=LOCAL. Since the process-wide one outlives a single frame, TearDown empties it
// before the base class cleans up.
class Paste : public gentest::FramesDb {
protected:
    void TearDown() override
    {
        // A zeroed context carries no CAP=LOCAL, so this addresses the process-wide buffer; rows
        // left there would be visible to the next test.
        MethCtx c{};
        (void)METH_Fro_ClearCAP(&c, 0);
        FramesDb::TearDown();
    }
    // A list of keys K0..Kn-1 with the given rows selected (marks only).
    FrmObject *list(FrmFrame *f, const char *id, int n, std::initializer_list<int> selected = {})
    {
        FrmObject *l = object(f, id, 1, "ITEM", {"ITEM_KEY", "REVISION"});
        for (int i = 0; i < n; ++i)
            add_row(l, {{"ITEM_KEY", ("K" + std::to_string(i)).c_str()}});
        select_only(l, selected);
        return l;
    }
    // Old marks are dropped first, so the given rows become the whole selection; an empty list
    // leaves nothing marked.
    static void select_only(FrmObject *l, std::initializer_list<int> rows)
    {
        (void)FRM_UnsetAllRowMarks(l, 1);
        for (int r : rows)
            (void)FRM_SetRowMark(l, r, 1, 1);
    }
    // Gives one entry per row, with an empty string for a missing value, so positions in the
    // result equal row numbers. Trailing blanks are cut so that padded values compare equal to
    // plain literals.
    static std::vector<std::string> keys(FrmObject *l)
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(l); ++r) {
            const void *v = FRM_Fro_GetValueByID(l, "ITEM_KEY", r);
            out.push_back(v != nullptr ? str_rtrimmed(static_cast<const char *>(v)) : "");
        }
        return out;
    }
    // Rows come out in ascending order, so expected selections must be written that way too.
    static std::vector<int> selected(FrmObject *l)
    {
        std::vector<int> out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(l); ++r)
            if (FRM_GetRowMark(l, r, 1) == 1)
                out.push_back(r);
        return out;
    }
};

TEST_F(Paste, MoveUpAndDownKeepTheSelectionAsOneBlock)
{
    // The selected rows close up into one block next to the first one's old place: moving 2 and 5
    // up puts K2 and K5 at rows 1 and 2. If the selection touches the edge it moves towards, the
    // whole move is refused, even for rows that had room, as with 5 in {5, 7}.
    struct Case {
        bool up;
        std::initializer_list<int> sel;
        Rc rc;
        std::vector<std::string> order;
        std::vector<int> after;
    } cases[] = {
        {true, {2, 5}, RC_OK, {"K0", "K2", "K5", "K1", "K3", "K4", "K6", "K7"}, {1, 2}},
        {false, {2}, RC_OK, {"K0", "K1", "K3", "K2", "K4", "K5", "K6", "K7"}, {3}},
        {true, {0, 3}, RC_FAILED, {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7"}, {0, 3}},
        {false, {7}, RC_FAILED, {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7"}, {7}},
        {false, {5, 7}, RC_FAILED, {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7"}, {5, 7}}, // no row is lost
    };
    int n = 0;
    for (const Case &k : cases) {
        // n is raised here, so the number printed by a failing check is one higher than the index
        // of the case.
        FrmFrame *f = frame(("MOVE_FRM" + std::to_string(n++)).c_str());
        FrmObject *l = list(f, "LST", 8, k.sel);
        MethCtx c = context(f, l, "ITEM");
        EXPECT_EQ(k.up ? METH_Fro_MoveUp(&c, 0) : METH_Fro_MoveDown(&c, 0), k.rc) << n;
        EXPECT_EQ(keys(l), k.order) << n;
        EXPECT_EQ(selected(l), k.after) << n;
    }
    FrmFrame *f = frame("MOVE_NONE");
    FrmObject *l = list(f, "LST", 3);
    MethCtx c = context(f, l, "ITEM");
    // With no row marked there is nothing to move, and the call fails with a code rather than
    // passing silently.
    EXPECT_EQ(METH_Fro_MoveUp(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-0248"));
}

TEST_F(Paste, PasteAfterSelectionModes)
{
    // K1 is pasted after marked row 1 and lands at row 2 in each case; only the marks differ. By
    // default the old mark stays and the new row joins it, giving {1, 2}; REPLACE leaves {2},
    // DONOTHING {1} and DESELECT none. An unknown value behaves like the default.
    struct Case {
        const char *options;
        std::vector<std::string> order;
        std::vector<int> selected;
    } cases[] = {
        {"", {"A0", "A1", "K1", "A2"}, {1, 2}},
        {"SELECT=REPLACE", {"A0", "A1", "K1", "A2"}, {2}},
        {"SELECT=APPEND", {"A0", "A1", "K1", "A2"}, {1, 2}},
        {"SELECT=DONOTHING", {"A0", "A1", "K1", "A2"}, {1}},
        {"SELECT=DESELECT", {"A0", "A1", "K1", "A2"}, {}},
        {"SELECT=other", {"A0", "A1", "K1", "A2"}, {1, 2}},
    };
    int n = 0;
    for (const Case &k : cases) {
        FrmFrame *src = frame(("SRC" + std::to_string(n)).c_str());
        FrmObject *from = list(src, "FROM_LST", 3, {1});
        MethCtx copy = context(src, from, "ITEM");
        copy.list_obj = from;
        ASSERT_EQ(METH_Fro_CopySelected(&copy, 0), RC_OK);

        // The target sits on another frame, so the row can only arrive through the process-wide
        // buffer.
        FrmFrame *dst = frame(("DST" + std::to_string(n++)).c_str());
        FrmObject *to = object(dst, "TO_LST", 1, "ITEM", {"ITEM_KEY", "REVISION"});
        for (const char *key : {"A0", "A1", "A2"})
            add_row(to, {{"ITEM_KEY", key}});
        select_only(to, {1});
        MethCtx c = context(dst, to, "ITEM", k.options);
        c.list_obj = to;
        ASSERT_EQ(METH_Fro_PasteAfter(&c, 0), RC_OK) << k.options;
        EXPECT_EQ(keys(to), k.order) << k.options;
        EXPECT_EQ(selected(to), k.selected) << k.options;
    }
}

TEST_F(Paste, CutCopyAndTheLocalBuffer)
{
    FrmFrame *f = frame("CAP_FRM");
    FrmObject *l = list(f, "LST", 4, {1, 2});
    MethCtx c = context(f, l, "ITEM", "CAP=LOCAL");
    c.list_obj = l;
    EXPECT_EQ(METH_Fro_CheckCAPEmpty(&c, 0), RC_OK);
    ASSERT_EQ(METH_Fro_CutSelected(&c, 0), RC_OK);
    EXPECT_EQ(keys(l), (std::vector<std::string>{"K0", "K3"}));
    EXPECT_EQ(METH_Fro_CheckCAPEmpty(&c, 0), RC_FAILED);
    // Same frame and list, but without CAP=LOCAL, so the check looks at the other buffer.
    MethCtx global = context(f, l, "ITEM");
    EXPECT_EQ(METH_Fro_CheckCAPEmpty(&global, 0), RC_OK); // the process-wide buffer is apart

    // Nothing selected: the buffer keeps its rows and the list its rows.
    ASSERT_EQ(METH_Fro_CutSelected(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-0248"));
    EXPECT_EQ(keys(l), (std::vector<std::string>{"K0", "K3"}));

    // No selected row: the rows arrive at the end.
    ASSERT_EQ(METH_Fro_PasteAfter(&c, 0), RC_OK);
    EXPECT_EQ(keys(l), (std::vector<std::string>{"K0", "K3", "K1", "K2"}));
    // The frame's buffer is emptied by PasteAfter: a second paste adds nothing.
    ASSERT_EQ(METH_Fro_PasteAfter(&c, 0), RC_OK);
    EXPECT_EQ(FRM_Fro_GetElNum(l), 4);

    // KEEP_CAP keeps it; PasteBefore pastes before the first selected row.
    c.options = "CAP=LOCAL,KEEP_CAP";
    select_only(l, {0});
    ASSERT_EQ(METH_Fro_CopySelected(&c, 0), RC_OK);
    select_only(l, {1});
    ASSERT_EQ(METH_Fro_PasteAfter(&c, 0), RC_OK);
    select_only(l, {1});
    ASSERT_EQ(METH_Fro_PasteBefore(&c, 0), RC_OK);
    // The buffer holds K0 alone. Pasting after row 1 of K0 K3 K1 K2 gives K0 K3 K0 K1 K2, and
    // pasting before row 1 then puts another K0 ahead of K3.
    EXPECT_EQ(keys(l), (std::vector<std::string>{"K0", "K0", "K3", "K0", "K1", "K2"}));
    EXPECT_EQ(METH_Fro_CheckPasteTheSame(&c, 0), RC_OK);

    // A target that shares no column: nothing pasted, 3.
    FrmObject *other = object(f, "OTHER", 1, "DOC", {"DOC_KEY"});
    c.options = "CAP=LOCAL,TO=OTHER";
    EXPECT_EQ(METH_Fro_CheckPasteTheSame(&c, 0), RC_FAILED);
    EXPECT_EQ(METH_Fro_PasteAfter(&c, 0), RC_FAILED);
    EXPECT_EQ(FRM_Fro_GetElNum(other), 0);

    // The options still say CAP=LOCAL, so the frame's buffer is the one cleared and checked.
    ASSERT_EQ(METH_Fro_ClearCAP(&c, 0), RC_OK);
    EXPECT_EQ(METH_Fro_CheckCAPEmpty(&c, 0), RC_OK);
}

TEST_F(Paste, PasteBeforeIntoAnEmptyListPutsTheRowsAtTheTop)
{
    // Only rows 0 and 2 are marked, yet K1 is expected as well: CopyAll ignores the selection. The
    // target shows just ITEM_KEY, so one shared column is enough for a paste.
    FrmFrame *f = frame("CAP_FRM");
    FrmObject *l = list(f, "LST", 3, {0, 2});
    MethCtx c = context(f, l, "ITEM", "FRM_OBJ=LST");
    c.list_obj = l;
    ASSERT_EQ(METH_Fro_CopyAll(&c, 0), RC_OK);
    FrmObject *empty = object(f, "EMPTY", 1, "ITEM", {"ITEM_KEY"});
    c.options = "TO=EMPTY";
    ASSERT_EQ(METH_Fro_PasteBefore(&c, 0), RC_OK);
    EXPECT_EQ(keys(empty), (std::vector<std::string>{"K0", "K1", "K2"}));
}

TEST_F(Paste, CopyFromTheDatabaseCompletesRowsWithoutAListBox)
{
    // The 2 is the status that the copied row must carry at the end, although the list has no
    // STATUS column.
    item(1, "K1", "A", 2);
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "L", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    add_row(l, {{"ITEM_KEY", "K1"}, {"REVISION", "A"}}, 1);
    (void)FRM_SetRowMark(l, 0, 1, 1);
    MethCtx c = context(f, l, "ITEM", "COPY_FROM_DB=1");
    c.list_obj = l;
    ASSERT_EQ(METH_Fro_CopySelected(&c, 0), RC_OK);
    auto *buffer = static_cast<Array *>(settings_get()->cut_buffer);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->row_count, 1);
    // The descriptor is set to row 0 before the lookup and returned to its base only after the
    // value has been read through the pointer.
    ASSERT_EQ(ArrayMDscToRow(buffer, 0), RC_OK);
    short idx = -1;
    const void *status = MDscFindValue(ArrayGetMDsc(buffer), "STATUS", &idx);
    ASSERT_NE(status, nullptr); // an attribute the list does not show, read from the object
    EXPECT_EQ(*static_cast<const int16_t *>(status), 2);
    ArrayMDscToBase(buffer);
}

TEST_F(Paste, PasteByColumnsFeedsRowIFromBufferRowI)
{
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *source = list(f, "SRC", 3, {0, 1, 2});
    MethCtx c = context(f, source, "ITEM", "FROM=SRC");
    c.list_obj = source;
    ASSERT_EQ(METH_Fro_CopySelected(&c, 0), RC_OK);

    FrmObject *wrong = list(f, "WRONG", 2);
    FrmObject *empty = object(f, "EMPTY", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    struct Case {
        const char *options;
        Rc result;
        FrmObject *target;
        std::vector<std::string> keys;
    } cases[] = {
        {"TO=WRONG,FIELDS_NAMES=ITEM_KEY", RC_FAILED, wrong, {"K0", "K1"}}, // two rows against three
        {"TO=EMPTY", RC_NOT_FOUND, empty, {}},
        {"TO=EMPTY,FIELDS_NAMES=ITEM_KEY", RC_OK, empty, {"K0", "K1", "K2"}},
    };
    for (const Case &k : cases) {
        MethCtx p = context(f, nullptr, "ITEM", k.options);
        // list_obj stays on EMPTY even when TO names WRONG, so the target has to come from the
        // option.
        p.list_obj = empty;
        EXPECT_EQ(METH_Fro_PasteByColumns(&p, 0), k.result) << k.options;
        EXPECT_EQ(keys(k.target), k.keys) << k.options;
    }
    MethCtx bad = context(f, nullptr, "ITEM", "TO=EMPTY,FIELDS_NAMES=NO_SUCH_ATTR");
    EXPECT_EQ(METH_Fro_PasteByColumns(&bad, 0), RC_FAILED);
    // The three rows are those pasted by the last case; an unknown column name must leave them as
    // they were.
    EXPECT_EQ(keys(empty), (std::vector<std::string>{"K0", "K1", "K2"}));
}

} // namespace
