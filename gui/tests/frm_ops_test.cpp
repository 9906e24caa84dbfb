// frm_ops_test.cpp - frame-object, panel, table and row-id operations on a
// frame built in memory, shown through a recording kit (and through none).
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The hooks capture nothing and reach the log through this function. It is one list for the whole
// process, so SetUp has to empty it before each test.
std::vector<std::string> &kit_log()
{
    static std::vector<std::string> log;
    return log;
}

// List rows the fake list box accepts for positioning (1-based); 0: any.
int32_t &kit_rows_limit()
{
    // The limit outlives a test as well, so SetUp sets it back to 0.
    static int32_t limit = 0;
    return limit;
}

// Stands in for the list box and panel: the hooks append a word to the log and report success, so
// a test can compare the exact sequence of calls. Hooks not assigned here keep the default that
// FrmKitHooks gives them.
FrmKitHooks recording_kit()
{
    FrmKitHooks k;
    k.lbox_load_array = [](void *, Array *a) -> Rc {
        kit_log().push_back("load " + std::to_string(a->row_count));
        return RC_OK;
    };
    k.lbox_go_col_row = [](void *, short column, int32_t row) -> Rc {
        // The one way this kit can fail. The refused move is not logged, so a missing "go" line in
        // an expected log means that positioning failed or was not tried.
        if (kit_rows_limit() > 0 && row > kit_rows_limit())
            return RC_FAILED;
        kit_log().push_back("go " + std::to_string(column) + " " + std::to_string(row));
        return RC_OK;
    };
    k.lbox_put_cur = [](void *) -> Rc { return kit_log().push_back("put"), RC_OK; };
    k.lbox_append_cur = [](void *) -> Rc { return kit_log().push_back("append"), RC_OK; };
    k.lbox_insert_cur = [](void *) -> Rc { return kit_log().push_back("insert"), RC_OK; };
    k.lbox_delete_cur = [](void *) -> Rc { return kit_log().push_back("delete"), RC_OK; };
    k.lbox_select_cur = [](void *) -> Rc { return kit_log().push_back("select"), RC_OK; };
    k.panel_load_entity = [](void *, Entity *) -> Rc { return kit_log().push_back("panel load"), RC_OK; };
    k.panel_set_fld_value = [](void *, FrmField *f, const void *) -> Rc {
        return kit_log().push_back(std::string("panel set ") + f->id), RC_OK;
    };
    return k;
}

// The id is used as the field name too, so lookups by id and by name find the same field here.
struct FieldSpec {
    const char *id;
    short type;
    short length;
    int32_t visibility;
};

// Builds a frame with five objects of different kinds and installs the recording kit. Operations
// under test change the array or entity behind an object, and what they pass on to the display
// appears in kit_log. The table starts empty; tests fill it through add_row, where show decides
// whether the list box hears of the row at once or at the next update.
class FrmOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        reported_codes();
        kit_log().clear();
        kit_rows_limit() = 0;
        // The kit is global state: this assignment replaces the hooks for all frame code, and
        // TearDown puts the defaults back.
        frm_kit() = recording_kit();
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "OPS");
        // Room for exactly the five add calls below; another object needs a larger count here,
        // since add does not check.
        frame_->objects = static_cast<FrmObject *>(std::calloc(5, sizeof(FrmObject)));
        add("TABLE", 1, {{"NAME", KDT_STR_TYPE, 10, 2}, {"QTY", KDT_SHORT_TYPE, 2, 2}});
        // A has visibility 0 while B and C have 2. That makes field index and visible column
        // differ, which the position test relies on.
        add("PANEL", 0, {{"A", KDT_SHORT_TYPE, 2, 0}, {"B", KDT_STR_TYPE, 10, 2}, {"C", KDT_SHORT_TYPE, 2, 2}});
        add("RADIO", 6,
            {{"R1", KDT_SHORT_TYPE, 2, 2},
             {"R2", KDT_SHORT_TYPE, 2, 2},
             {"R3", KDT_SHORT_TYPE, 2, 2},
             {"R4", KDT_SHORT_TYPE, 2, 2}});
        add("BROWSER", 9, {{"NODE", KDT_STR_TYPE, 10, 2}});
        add("MENU", 4, {{"ITEM", KDT_STR_TYPE, 10, 2}});
    }
    void TearDown() override
    {
        (void)FRM_Free(0, frame_, 1);
        frm_kit() = FrmKitHooks{};
    }
    // Takes the next free slot of the frame and fills it. The fields must be complete, with their
    // owner set, before FRM_CreateInternObject is called on the object.
    void add(const char *id, int32_t kind, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o = frame_->objects[frame_->object_count++];
        std::strcpy(o.id, id);
        o.kind = frm_obj_kind(kind);
        o.max_rows = 10;
        o.frame = frame_;
        o.widget = &o; // any non-null handle
        o.fields = static_cast<FrmField *>(std::calloc(fields.size(), sizeof(FrmField)));
        for (const FieldSpec &s : fields) {
            FrmField &f = o.fields[o.field_count++];
            std::strcpy(f.id, s.id);
            std::strcpy(f.name, s.id);
            f.data_type = data_type_of(s.type);
            f.data_length = s.length;
            f.visibility = s.visibility;
            f.owner = &o;
        }
        // A failed ASSERT leaves this helper but not SetUp, so the remaining objects are still
        // added.
        ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame_, &o));
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    Array *table() { return frm_array_of(obj("TABLE")); }
    // A row of the table: NAME and QTY.
    Rc add_row(const char *name, short qty, short show)
    {
        const char *names[] = {"NAME", "QTY"};
        short types[] = {KDT_STR_TYPE, KDT_SHORT_TYPE};
        short lengths[] = {10, 2};
        MDscEl *d = nullptr;
        void *block = nullptr;
        (void)MDscCreate(&d, 0, 1, &block, 2, names, types, lengths);
        (void)MDscSetValueN(d, 0, 0, name);
        (void)MDscSetValueN(d, 1, 0, &qty);
        // With show 1 the row goes to the list box at once; with 0 it keeps insert mark 2 and
        // waits for an update.
        const Rc rc = FRM_Fro_AddEl(obj("TABLE"), d, 0, 0, show);
        MDscFree(d, 1);
        return rc;
    }
    // Reads the NAME column from the array in row order, so it shows the table's own state
    // whatever the list box was told.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < table()->row_count; ++r)
            out.emplace_back(static_cast<const char *>(FRM_Fro_GetValueByID(obj("TABLE"), "NAME", r)));
        return out;
    }
    FrmFrame *frame_ = nullptr;
};

TEST_F(FrmOps, AddedRowsGetMarksAndRowIdsAndReachTheListBox)
{
    FrmObject *t = obj("TABLE");
    // Row ids are handed out by raising the counter first: from 4, the first added row gets 5.
    t->row_id_counter = 4;
    ASSERT_EQ(RC_OK, add_row("first", 1, 1));
    // The array counts rows from 0 and the list box from 1, so array row 0 is shown as "go 1 1":
    // column 1, row 1.
    EXPECT_EQ((std::vector<std::string>{"go 1 1", "append"}), kit_log());
    EXPECT_EQ(0, FRM_GetRowMark(t, 0, 0)); // the list box has it: nothing left to insert
    int32_t id = 0;
    EXPECT_EQ(RC_OK, FRM_GetRowID(t, 0, &id));
    EXPECT_EQ(5, id);
    EXPECT_EQ(0, t->pending);
    // Without a widget nothing is shown and the change waits for a refresh.
    t->widget = nullptr;
    kit_log().clear();
    ASSERT_EQ(RC_OK, add_row("second", 2, 0));
    EXPECT_TRUE(kit_log().empty());
    EXPECT_EQ(1, t->pending);
    // With no widget the update fails, yet the row stays in the array: two elements, with the new
    // one, index 1, current.
    EXPECT_EQ(RC_FAILED, FRM_Fro_Update(t));
    EXPECT_EQ(2, FRM_Fro_GetElNum(t));
    EXPECT_EQ(1, FRM_Fro_GetCurElNum(t));
}

TEST_F(FrmOps, UpdateReplaysRedrawsAndRemovalsOnce)
{
    FrmObject *t = obj("TABLE");
    for (const char *n : {"r0", "r1", "r2", "r3"})
        (void)add_row(n, 0, 1);
    (void)FRM_UnsetAllRowMarks(t, 0);
    // Drops the lines logged while the four rows were added, so the next comparison sees the
    // update alone.
    kit_log().clear();
    const short qty = 9;
    for (int32_t r : {0, 1, 2})
        ASSERT_EQ(RC_OK, FRM_Fro_SetValueByID(t, "QTY", &qty, r, 0));
    ASSERT_EQ(RC_OK, FRM_Tbl_Update(t));
    // Each changed row is visited once, in row order, and r3 is left out. Marks and pending are
    // cleared with it, so a second update draws nothing.
    EXPECT_EQ((std::vector<std::string>{"go 1 1", "put", "go 1 2", "put", "go 1 3", "put"}), kit_log());
    EXPECT_EQ(0, FRM_GetRowMark(t, 2, 0));
    EXPECT_EQ(0, t->pending);
    kit_log().clear();
    EXPECT_EQ(RC_OK, FRM_Tbl_Update(t));
    EXPECT_TRUE(kit_log().empty());

    // Marked for removal: nothing happens until a change is pending.
    (void)FRM_SetRowMark(t, 1, 0, 3);
    (void)FRM_SetRowMark(t, 2, 0, 3);
    EXPECT_EQ(RC_OK, FRM_Tbl_Refresh(t));
    EXPECT_EQ(4, table()->row_count);
    // Setting a row mark does not raise pending by itself, so the test does it by hand; the
    // refresh above left all four rows in place for that reason.
    t->pending = 1;
    ASSERT_EQ(RC_OK, FRM_Tbl_Update(t));
    EXPECT_EQ((std::vector<std::string>{"r0", "r3"}), names());
    // Both removals happen at list row 2. Once r1 is gone, r2 moves up from list row 3 into its
    // place, so a second "go 1 3" would hit r3.
    EXPECT_EQ((std::vector<std::string>{"go 1 2", "delete", "go 1 2", "delete"}), kit_log());
}

TEST_F(FrmOps, AShownRowIsNotInsertedAgainByTheNextUpdate)
{
    FrmObject *t = obj("TABLE");
    ASSERT_EQ(RC_OK, add_row("shown", 1, 1));
    ASSERT_EQ(RC_OK, add_row("waiting", 2, 0));
    kit_log().clear();
    // Works from the marks: the shown row has 0 and is skipped, the waiting one has 2 and is
    // inserted at its own position, list row 2.
    ASSERT_EQ(RC_OK, FRM_Tbl_Update(t));
    // Only the row the list box was not told of is inserted.
    EXPECT_EQ((std::vector<std::string>{"go 1 2", "insert"}), kit_log());
    EXPECT_EQ(0, FRM_GetRowMark(t, 0, 0));
    EXPECT_EQ(0, FRM_GetRowMark(t, 1, 0));
}

TEST_F(FrmOps, AValueSetOnARowWaitingForInsertKeepsTheInsertMark)
{
    FrmObject *t = obj("TABLE");
    (void)add_row("new", 1, 0);
    const short qty = 3;
    ASSERT_EQ(RC_OK, FRM_Fro_SetValueByID(t, "QTY", &qty, 0, 0));
    // Setting a value must not turn mark 2 into a redraw. The list box does not have this row yet,
    // so a "put" would have nothing to overwrite.
    EXPECT_EQ(2, FRM_GetRowMark(t, 0, 0));
    kit_log().clear();
    ASSERT_EQ(RC_OK, FRM_Tbl_Update(t));
    EXPECT_EQ((std::vector<std::string>{"go 1 1", "insert"}), kit_log());
}

TEST_F(FrmOps, ArraysInsertRowGroupsAndSelection)
{
    FrmObject *t = obj("TABLE");
    (void)add_row("a", 1, 1);
    (void)add_row("b", 2, 1);
    (void)FRM_SetRowMark(t, 0, 0, 2);
    t->row_id_counter = 7;
    Array *source = ArrayCopy(table(), 0);
    ASSERT_NE(nullptr, source);
    // The two source rows become rows 2 and 3 and get fresh ids 8 and 9 from the counter at 7,
    // whatever ids they carried in the source.
    ASSERT_EQ(RC_OK, FRM_Tbl_AddArray(t, source, 0));
    ArrayFree(source, 1);
    ASSERT_EQ(4, table()->row_count);
    int32_t id = 0;
    (void)FRM_GetRowID(t, 3, &id);
    EXPECT_EQ(9, id);
    EXPECT_EQ(2, FRM_GetRowMark(t, 2, 0)); // copied with the source row, not set here

    // Insert beyond the end fails and adds nothing.
    reported_codes();
    // Position 9 lies beyond the four rows. The check comes before any change, so the row count is
    // still 4 afterwards.
    EXPECT_EQ(RC_FAILED, FRM_Tbl_InsertRow(t, nullptr, 0, 9, 0, 0));
    EXPECT_EQ(std::vector<std::string>{"S-0207-COMM-INVROWNO"}, reported_codes());
    EXPECT_EQ(4, table()->row_count);

    // Rows whose fields equal every key value go, neighbours included.
    const char *names_[] = {"NAME", "QTY"};
    short types[] = {KDT_STR_TYPE, KDT_SHORT_TYPE};
    short lengths[] = {10, 2};
    MDscEl *key = nullptr;
    void *block = nullptr;
    (void)MDscCreate(&key, 0, 1, &block, 2, names_, types, lengths);
    (void)MDscSetValueN(key, 0, 0, "a");
    const short one = 1;
    (void)MDscSetValueN(key, 1, 0, &one);
    // The table reads a, b, a, b at this point. The key is NAME "a" with QTY 1, so rows 0 and 2 go
    // and both b rows stay.
    ASSERT_EQ(RC_OK, FRM_Tbl_DeleteRowGroup(t, key, ""));
    MDscFree(key, 1);
    EXPECT_EQ((std::vector<std::string>{"b", "b"}), names());

    // Selecting a row the list box cannot show leaves its mark clear.
    kit_rows_limit() = 1;
    EXPECT_EQ(RC_OK, FRM_Tbl_SelectRow(t, 0, 1));
    EXPECT_EQ(0, FRM_GetRowMark(t, 1, 1));
    kit_rows_limit() = 0;
    EXPECT_EQ(RC_OK, FRM_Tbl_SelectRow(t, 0, 1));
    EXPECT_EQ(1, FRM_Fro_GetFirstSelectedElNum(t));
    EXPECT_EQ(1, FRM_Fro_GetLastSelectedElNum(t));

    MDscEl el;
    ArrayUnSetCurrent(table());
    // Row -1 stands for the current row, and there is none after ArrayUnSetCurrent.
    EXPECT_EQ(RC_NOT_FOUND, FRM_Tbl_GetMDscByID("QTY", t, -1, &el));
    ASSERT_EQ(RC_OK, FRM_Tbl_GetMDscByID("QTY", t, 0, &el));
    // Row 0 is now a b row, the a rows having been deleted, so QTY is 2.
    EXPECT_EQ(2, *static_cast<short *>(el.value));
}

TEST_F(FrmOps, PanelsWaitForUpdateAndRadioPanelsStayExclusive)
{
    FrmObject *p = obj("PANEL");
    const short v = 5;
    for (const char *f : {"A", "B", "C"})
        ASSERT_EQ(RC_OK, FRM_Fro_SetValueByID(p, f, f[0] == 'B' ? static_cast<const void *>("x") : &v, 0, 0));
    EXPECT_TRUE(kit_log().empty());
    EXPECT_EQ(RC_OK, FRM_Fro_Update(p));
    // Three values set, one load: the setters just leave the change pending, and the update
    // redraws the panel as a whole. The second update finds nothing pending and logs nothing.
    EXPECT_EQ(std::vector<std::string>{"panel load"}, kit_log());
    EXPECT_EQ(RC_OK, FRM_Fro_Update(p));
    EXPECT_EQ(1u, kit_log().size());
    EXPECT_EQ(5, *static_cast<short *>(FRM_Fro_GetValueByID(p, "C", 0)));
    // A data panel is not reloaded by Load, but by Refresh.
    EXPECT_EQ(RC_OK, FRM_Fro_Load(p));
    EXPECT_EQ(1u, kit_log().size());
    EXPECT_EQ(RC_OK, FRM_Fro_Refresh(p));
    EXPECT_EQ(2u, kit_log().size());

    FrmObject *r = obj("RADIO");
    const short on = 1;
    // Writes straight into the entity, past the setters, to get two buttons on at once. Pending
    // then has to be raised by hand. The update keeps the first one in field order, R2, and
    // switches R4 off.
    Entity *e = frm_entity_of(r);
    (void)MDscSetValue(e->descr, "R2", 0, &on);
    (void)MDscSetValue(e->descr, "R4", 0, &on);
    r->pending = 1;
    (void)FRM_Pnl_Update(r);
    FrmField *selected = nullptr;
    ASSERT_EQ(RC_OK, FRM_RBut_GetSelectedFld(r, &selected));
    ASSERT_NE(nullptr, selected);
    EXPECT_STREQ("R2", selected->id);
    // Starts at 1, so the 0 below proves that the call wrote the state.
    short state = 1;
    (void)FRM_RBut_CheckField(r, "R4", &state);
    EXPECT_EQ(0, state);

    // Kind 9 takes values but no added elements.
    FrmObject *b = obj("BROWSER");
    EXPECT_EQ(RC_OK, FRM_Fro_AddEl(b, nullptr, 0, 0, 1));
    EXPECT_EQ(RC_OK, FRM_Fro_SetValueByID(b, "NODE", "n1", 0, 0));
    EXPECT_STREQ("n1", static_cast<const char *>(FRM_Fro_GetValueByID(b, "NODE", 0)));
}

TEST_F(FrmOps, KindsThatDoNotServeAnOperation)
{
    FrmObject *menu = obj("MENU");
    EXPECT_EQ(nullptr, FRM_Fro_GetValueByID(menu, "ITEM", 0));
    EXPECT_EQ(-1, FRM_Fro_GetElNum(menu));
    short state = 1;
    EXPECT_EQ(RC_FAILED, FRM_RBut_CheckField(obj("PANEL"), "A", &state));
    EXPECT_EQ(0, state);
    MDscEl el;
    // The panel has three fields, so indexes run from 0 to 2 and 3 is the first invalid one.
    EXPECT_EQ(RC_FAILED, FRM_Pnl_GetMDscByIndex(3, obj("PANEL"), &el));
    // The exact list also shows that the two menu calls above gave their null and -1 without
    // reporting anything.
    EXPECT_EQ((std::vector<std::string>{"S-3114-COMM-NOT_RADIO_PNL", "S-0036-COMM-INV_FIELD_INDEX"}), reported_codes());

    struct Case {
        short prm;
        int32_t kind;
        short first, second;
    } cases[] = {{37, 0, 3, 7}, {0, 0, 15, 2}, {0, 1, 0, 0}, {52, 1, 5, 2}};
    for (const Case &c : cases) {
        short first = -1, second = -1;
        float scale = 0;
        FRM_Fro_GetFldLocatPrms(c.prm, frm_obj_kind(c.kind), &first, &second, &scale);
        EXPECT_EQ(c.first, first) << c.prm;
        EXPECT_EQ(c.second, second) << c.prm;
        EXPECT_EQ(1.0f, scale);
    }
}

TEST_F(FrmOps, RowIdsAndFieldPositions)
{
    FrmObject *t = obj("TABLE");
    for (const char *n : {"a", "b", "c"})
        (void)add_row(n, 0, 1);
    t->row_id_counter = 7;
    // Renumbers rows 0 to 2 from the counter: 8, 9 and 10, which leaves the counter at 10. Id 9 is
    // therefore found at row 1.
    ASSERT_EQ(RC_OK, FRM_SetRowIDsForArray(t, 0, 2));
    EXPECT_EQ(10, t->row_id_counter);
    int32_t row = -1;
    ASSERT_EQ(RC_OK, FRM_GetRowNoByRowID(t, 9, &row));
    EXPECT_EQ(1, row);
    reported_codes();
    EXPECT_EQ(RC_FAILED, FRM_SetCurrRowByRowID(t, 0));
    EXPECT_EQ(std::vector<std::string>{"E-2122-COMM-INV_ROW_ID"}, reported_codes());
    // Id 0 is invalid and gets reported, while 99 is merely unknown: RC_NOT_FOUND without a
    // message, as the final check of the codes confirms.
    EXPECT_EQ(RC_NOT_FOUND, FRM_SetCurrRowByRowID(t, 99));

    short index = -1, column = -1;
    ASSERT_EQ(RC_OK, FRM_GetFldIndex("C", obj("PANEL"), &index, &column));
    EXPECT_EQ(2, index);
    // Index counts all fields, column counts the visible ones from 0. A is hidden, so B is column
    // 0 and C, at index 2, is column 1.
    EXPECT_EQ(1, column);
    EXPECT_EQ(RC_NOT_FOUND, FRM_GetFldIndex("Z", obj("PANEL"), &index, &column));
    {
        // Lookups stay silent while this guard lives. The inner block ends it at once, and the one
        // code left at the end comes from the failed search for field Z.
        FrmLookupQuiet quiet;
        EXPECT_EQ(nullptr, FRM_GetObjByID("NONE", frame_));
    }
    EXPECT_TRUE(reported_codes() == std::vector<std::string>{"E-0126-COMM-WRONG_FIELD_ID"});
}

} // namespace

namespace {

TEST_F(FrmOps, ElementsUnloadAndFocusDeletes)
{
    FrmObject *t = obj("TABLE");
    for (const char *n : {"a", "b", "c"})
        (void)add_row(n, 4, 1);
    MDscEl *row = nullptr;
    ASSERT_EQ(RC_OK, FRM_Fro_UnloadEl(t, 1, &row));
    EXPECT_STREQ("b", static_cast<const char *>(MDscFindValue(row, "NAME", nullptr)));
    // The unloaded row belongs to the caller and is freed here, after its value has been read.
    MDscFree(row, 1);
    row = nullptr;
    MDscEl el;
    ASSERT_EQ(RC_OK, FRM_Fro_GetMDscByName(t, "QTY", "", "", 2, &el));
    EXPECT_EQ(4, *static_cast<short *>(el.value));

    // The list box removes its focused row; the Array follows.
    frm_kit().lbox_delete_by_focus = [](void *) -> int32_t { return 2; };
    // The hook answers with the list row it removed, counted from 1. So 2 means array row 1, and b
    // disappears from the array. A negative answer means nothing was removed and gives RC_FAILED.
    ASSERT_EQ(RC_OK, FRM_Tbl_DeleteByFocus(t));
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), names());
    frm_kit().lbox_delete_by_focus = [](void *) -> int32_t { return -1; };
    EXPECT_EQ(RC_FAILED, FRM_Tbl_DeleteByFocus(t));

    // Position operations need the widget and report its absence.
    t->widget = nullptr;
    reported_codes();
    EXPECT_EQ(RC_FAILED, FRM_Fro_SetPos(t, 1, 1));
    EXPECT_EQ(std::vector<std::string>{"E-0500-GUI-HANDLE_NULL"}, reported_codes());

    FrmObject *p = obj("PANEL");
    const short v = 3;
    (void)FRM_Fro_SetValueByID(p, "C", &v, 0, 0);
    // A panel has one element, so index 0 unloads all its values in the same descriptor form as a
    // table row.
    ASSERT_EQ(RC_OK, FRM_Fro_UnloadEl(p, 0, &row));
    EXPECT_EQ(3, *static_cast<short *>(MDscFindValue(row, "C", nullptr)));
    MDscFree(row, 1);
    DataObj *copy = nullptr;
    // For a panel the result is an entity object rather than an array, and the caller has to free
    // it with ObjFree.
    ASSERT_EQ(RC_OK, FRM_Fro_UnloadSelected(p, &copy, 0));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(OBJ_ENTITY, copy->kind);
    ObjFree(copy, 1);
}

} // namespace
