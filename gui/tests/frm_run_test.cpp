// frm_run_test.cpp - frames without a window kit (services, workers): open,
// show and close give 3 and free what did not open; the open-object
// registry; pasting copied rows.
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/tests/mess_capture.h"
#include "core/types.h"
#include "gui/frm_cap.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_nfy.h"
#include "gui/frm_obj.h"
#include "gui/frm_objreg.h"
#include "gui/frm_run.h"
#include "testsupport/api_numbers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// A frame with one object of the kind, holding the text fields named.
FrmFrame *make_frame(int32_t kind, std::initializer_list<const char *> fields)
{
    // Zeroed memory matters: whatever is not set below stays null or 0, such as data_widget, which
    // the file field test needs null at first.
    auto *frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(frame->FRM_ID, "RUN");
    frame->object_count = 1;
    frame->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    FrmObject &o = frame->objects[0];
    std::strcpy(o.id, "OBJ");
    o.kind = frm_obj_kind(kind);
    o.frame = frame;
    o.field_count = static_cast<short>(fields.size());
    o.fields = static_cast<FrmField *>(std::calloc(fields.size(), sizeof(FrmField)));
    short i = 0;
    for (const char *id : fields) {
        FrmField &f = o.fields[i++];
        std::snprintf(f.id, sizeof f.id, "%s", id);
        f.kind = FRM_FLD_TEXT_EDIT;
        f.data_type = DataType::Str;
        f.data_length = 40;
        f.visibility = 2;
        f.owner = &o;
    }
    // Runs after the loop so that the field ids, types and lengths are in place. EXPECT is used
    // because the ASSERT macros return without a value and cannot stand in a function that returns
    // a pointer.
    EXPECT_EQ(RC_OK, FRM_CreateInternObject(frame, &o));
    EXPECT_EQ(RC_OK, FRM_AddTree(frame, 1, nullptr));
    return frame;
}

// Starts each test without hooks and with an empty registry, as both outlive a single test.
class FrmRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        reported_codes();
        // Drops hooks set by an earlier test: the file field test installs file_win_load and does
        // not take it out itself.
        frm_kit() = FrmKitHooks{};
        BCOM_ObjRegBlkFree();
    }
    void TearDown() override
    {
        // Records point at frames, some of them locals of the registry test, so they must not
        // outlive the test.
        BCOM_ObjRegBlkFree();
        // Finds a frame when an ASSERT ended the test before its own FRM_Close.
        if (FRM_GetRootFrame())
            FRM_Close(FRM_GetRootFrame());
    }
};

TEST_F(FrmRun, WithoutAKitFramesLoadButNeverShow)
{
    FrmFrame *frame = make_frame(0, {"NAME"});
    short reply = 0;
    // Loading and open events need no window; showing does, and the frame
    // that cannot show is taken out of the tree and freed.
    EXPECT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 0, 1));
    EXPECT_EQ(frame, FRM_GetRootFrame());
    EXPECT_EQ(RC_FAILED, FRM_Frm_ShowNormal(frame));
    EXPECT_EQ(RC_FAILED, FRM_Frm_ModalReturn(frame, 1));
    EXPECT_EQ(RC_OK, FRM_Frm_WinTerminate(frame));
    // The pair 1, 0 asks for showing, where 0, 1 above only loaded. The failure frees the frame,
    // so the old pointer must not be used again and the next step builds a new one.
    EXPECT_EQ(RC_FAILED, FRM_Frm_Processing(frame, &reply, 1, 0));
    EXPECT_EQ(nullptr, FRM_GetRootFrame());
    EXPECT_TRUE(reported_codes().empty());

    // Closing a frame without window frees it at once.
    frame = make_frame(0, {"NAME"});
    // RC_FAILED comes back although the frame is gone, so it is no sign that the frame still
    // exists.
    EXPECT_EQ(RC_FAILED, FRM_Frm_Close(frame, 1));
    EXPECT_EQ(nullptr, FRM_GetRootFrame());
}

TEST_F(FrmRun, NotifyArrayIsACopyOfTheTemplate)
{
    FrmFrame *frame = make_frame(0, {"NAME"});
    GuiNfyHandler handler = [](void *, int, void *) -> short { return 1; };
    frm_nfy_defaults().entry[FRM_NFY_LBOX] = handler;
    ASSERT_EQ(RC_OK, PRL_FillNfyArray(frame));
    // Clearing the template after the fill proves that the lookup below reads the frame's own
    // array. It also takes the handler out of state shared with later tests.
    frm_nfy_defaults() = FrmNfyArray{};
    EXPECT_EQ(handler, frm_nfy_handler(frame, FRM_NFY_LBOX));
    EXPECT_EQ(nullptr, frm_nfy_handler(frame, FRM_NFY_WIN));
    EXPECT_EQ(nullptr, frm_nfy_handler(frame, FRM_NFY_COUNT));
    FRM_Close(frame);
}

TEST_F(FrmRun, RegistryFindsRegisteredObjectsAndGrowsAndShrinksByItsRules)
{
    FrmFrame a{}, b{};
    // The record is a local that ends with the call, so the later searches depend on the registry
    // having copied it.
    auto reg = [](FrmFrame *f, int32_t kind, const char *cls, int32_t id) {
        BcomObjRegRec r{f, id, 1, "", kind};
        std::snprintf(r.cls, sizeof r.cls, "%s", cls);
        return BCOM_ObjRegBlkAddRec(&r);
    };
    ASSERT_EQ(RC_OK, reg(&a, 1, "ITEM", 10));
    BcomObjRegRec hit{};
    EXPECT_EQ(RC_OK, BCOM_ObjRegBlkSrchRec(1, "ITEM", 10, 1, &hit));
    EXPECT_EQ(&a, hit.frame);
    EXPECT_EQ(RC_OK, BCOM_ObjRegBlkSrchRec(1, "ITEM", 0, 0, &hit));         // no id: any object of the class
    EXPECT_EQ(RC_NOT_FOUND, BCOM_ObjRegBlkSrchRec(2, "ITEM", 10, 1, &hit)); // another kind
    EXPECT_EQ(RC_NOT_FOUND, BCOM_ObjRegBlkSrchRec(1, "ITEM", 11, 1, &hit));
    // The same object again, through the registration: found, and its frame
    // (without window) cannot be shown.
    int32_t zz_id = 10;
    short db_id = 1;
    const char *names[] = {"ZZ_ID", "DB_ZZ_ID"};
    const short types[] = {KDT_LONG_TYPE, KDT_SHORT_TYPE};
    const short lengths[] = {4, 2};
    MDscEl *object = nullptr;
    void *block = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&object, 0, 1, &block, 2, names, types, lengths));
    (void)MDscSetValueN(object, 0, 0, &zz_id);
    (void)MDscSetValueN(object, 1, 0, &db_id);
    EXPECT_EQ(RC_REFUSED, BCOM_ObjectRegistration(&b, 1, "ITEM", object, 0));
    EXPECT_EQ(RC_OK, BCOM_ObjectRegistration(&b, 2, "ITEM", object, 0));
    MDscFree(object, 1);

    short count = 0, capacity = 0;
    for (int32_t i = 0; i < 19; ++i)
        (void)reg(&b, 3, "DOC", 100 + i);
    BCOM_ObjRegBlkSize(&count, &capacity);
    // One record for a, one for b under kind 2 and 19 documents, 100 to 118, make 21; the refused
    // registration added none.
    EXPECT_EQ(21, count);
    EXPECT_EQ(30, capacity);
    // Deleting goes by frame: the one record of a leaves, 21 - 1 = 20, and those of b stay.
    EXPECT_EQ(RC_OK, BCOM_ObjRegBlkDelRec(&a));
    BCOM_ObjRegBlkSize(&count, &capacity);
    EXPECT_EQ(20, count);
    EXPECT_EQ(30, capacity); // 10 free: no shrink
    EXPECT_EQ(RC_NOT_FOUND, BCOM_ObjRegBlkDelRec(&a));
}

TEST_F(FrmRun, PasteCopiedRowsIntoATableAndAPanel)
{
    FrmFrame *frame = make_frame(1, {"NAME", "CODE"});
    FrmObject *table = &frame->objects[0];
    const char *names[] = {"NAME"};
    const short types[] = {KDT_STR_TYPE};
    const short lengths[] = {40};
    MDscEl *values = nullptr;
    void *block = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&values, 0, 1, &block, 1, names, types, lengths));
    // One descriptor is refilled for each row; the rows stay different because adding copies its
    // values.
    for (const char *name : {"r0", "r1", "r2", "r3", "r4"}) {
        (void)MDscSetValueN(values, 0, 0, name);
        ASSERT_EQ(RC_OK, FRM_Fro_AddEl(table, values, 0, 0, 0));
    }
    ASSERT_EQ(5, frm_array_of(table)->row_count);
    // A buffer of two rows.
    MDscEl *layout = nullptr;
    void *none = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&layout, 0, 0, &none, 1, names, types, lengths));
    Array *buffer = nullptr;
    ASSERT_EQ(RC_OK, ArrayCreateAdv(&buffer, layout, 1, 1, nullptr, 0, 0));
    for (const char *name : {"a", "b"}) {
        (void)MDscSetValueN(values, 0, 0, name);
        // Inserting at row_count appends: a goes to 0, b to 1.
        ASSERT_EQ(RC_OK, ArrayInsN(buffer, buffer->row_count, values, 1));
    }
    MDscFree(values, 1);

    // Pasting after row 3 gives r0 r1 r2 r3 a b r4, so r4 moves from 4 to 6 and the count from 5
    // to 7.
    ASSERT_EQ(RC_OK, CAP_Fro_Paste(buffer, table, 3, CAP_PASTE_AFTER, 0));
    auto name_at = [&](int32_t row) {
        const void *v = FRM_Fro_GetValueByID(table, "NAME", row);
        return std::string(v ? static_cast<const char *>(v) : "<null>");
    };
    EXPECT_EQ("a", name_at(4));
    EXPECT_EQ("b", name_at(5));
    EXPECT_EQ("r4", name_at(6));
    // Replacing takes out row 0 alone and puts both buffer rows in its place: a b r1 r2 r3 a b r4,
    // which is 7 - 1 + 2 = 8 rows.
    ASSERT_EQ(RC_OK, CAP_Fro_Paste(buffer, table, 0, CAP_PASTE_REPLACE, 0));
    EXPECT_EQ("a", name_at(0));
    EXPECT_EQ("b", name_at(1));
    EXPECT_EQ("r1", name_at(2));
    EXPECT_EQ(8, frm_array_of(table)->row_count);
    EXPECT_EQ(RC_OK, CAP_Fro_Paste(nullptr, table, 0, 0, 0));

    // A buffer that shares no name with the target changes nothing.
    const char *other[] = {"ELSE"};
    Entity *stranger = nullptr;
    MDscEl *descr = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&descr, 0, 1, &block, 1, other, types, lengths));
    stranger = EntityCreate("X", &descr, 1);
    // ELSE matches neither NAME nor CODE. Unlike the null buffer above, which succeeds with
    // nothing to do, this is a failure.
    EXPECT_EQ(RC_FAILED, CAP_Fro_Paste(stranger, table, 0, 0, 0));
    EXPECT_EQ(8, frm_array_of(table)->row_count);
    ObjFree(stranger, 1);
    ArrayFree(buffer, 1);
    FRM_Close(frame);
}

} // namespace

namespace {

TEST_F(FrmRun, FileFieldTakesTheChosenFileAndDirectory)
{
    FrmFrame *frame = make_frame(0, {"FILE", "DIR"});
    FrmObject *panel = &frame->objects[0];
    FrmField *file = &panel->fields[0];
    static std::string seen_dir;
    // Answers as if a.txt had been chosen. The start directory is recorded first, because dir is
    // both input and output and is overwritten next.
    frm_kit().file_win_load = [](char *dir, std::size_t dir_size, char *name, std::size_t name_size, char *path,
                                 std::size_t path_size, const char *, short) -> Rc {
        seen_dir = dir;
        std::snprintf(dir, dir_size, "/data/in");
        std::snprintf(name, name_size, "a.txt");
        std::snprintf(path, path_size, "/data/in/a.txt");
        return RC_OK;
    };
    auto text = [&](const char *id) {
        const void *v = FRM_Pnl_GetValueByID(id, panel);
        return std::string(v ? static_cast<const char *>(v) : "<null>");
    };
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("DIR", panel, "/tmp", 0));
    // Used in both directions: the mode 1 calls read the directory field's id from it, and mode 0
    // writes the file field's own id back.
    char element[33] = "DIR";
    // Without a widget nothing is asked.
    EXPECT_EQ(RC_OK, FRM_Fld_FileWinLoad(panel, file, "Pick", element, sizeof element, 1, 1, 0));
    EXPECT_TRUE(seen_dir.empty());

    int dummy = 0;
    // The address only has to be non-null, as the hook is not handed the widget.
    file->data_widget = &dummy;
    EXPECT_EQ(RC_OK, FRM_Fld_FileWinLoad(panel, file, "Pick", element, sizeof element, 1, 1, 1));
    EXPECT_EQ("/tmp", seen_dir);
    EXPECT_EQ("/data/in/a.txt", text("FILE"));
    // The hook answered /data/in, yet DIR holds it in upper case, while FILE kept its case.
    EXPECT_EQ("/DATA/IN", text("DIR"));
    EXPECT_EQ(RC_OK, FRM_Fld_FileWinLoad(panel, file, "Pick", element, sizeof element, 1, 0, 2));
    // With 0 as the last argument but one, FILE gets the bare name; with 1 above it got the full
    // path.
    EXPECT_EQ("a.txt", text("FILE"));
    // Mode 0: the field itself names the directory, and nothing is written.
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("FILE", panel, "/no/such/folder", 0));
    EXPECT_EQ(RC_OK, FRM_Fld_FileWinLoad(panel, file, "Pick", element, sizeof element, 0, 1, 0));
    EXPECT_STREQ("FILE", element);
    // The folder named in FILE does not exist, so the choice starts in the current directory.
    EXPECT_EQ(".", seen_dir);
    EXPECT_EQ("/no/such/folder", text("FILE"));
    // Taken back before the close, because it is the address of a local and not of a real widget.
    file->data_widget = nullptr;
    FRM_Close(frame);
}

} // namespace
