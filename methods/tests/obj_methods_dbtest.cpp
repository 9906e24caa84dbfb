// obj_methods_dbtest.cpp - the generic object methods one by one: their
// method rows, keys given back on cancel, an insert left to its caller, the
// password never written by a generic update, a deleted user's preferences,
// the delete question walk, and the copy with links.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/currobj.h"
#include "meta/methods/meth_exec.h"
#include "meta/methods/meth_params.h"
#include "methods/gen_methods.h"
#include "methods/obj/obj_add.h"
#include "methods/obj/obj_copy.h"
#include "methods/obj/obj_delete.h"
#include "methods/obj/obj_update.h"
#include "methods/tests/frames_db.h"

namespace {

using gentest::FramesDb;

// The question hook is a plain function pointer and carries no state, so its reply has to live at
// namespace level.
Rc g_answer = RC_OK;
// Replies to any question without opening a window; neither the message nor the second argument
// influences the reply.
Rc answer(const MessLine *, int)
{
    return g_answer;
}

// Fixture for calling the generic methods directly on frames built in the test. Questions are
// answered through the hook, and a method's effect is read back from the tables, the panel and the
// collected message codes.
class ObjMethods : public FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Reset for each test, so a reply changed by one test cannot reach the next.
        g_answer = RC_OK;
        display_qst_int = answer;
    }
    void TearDown() override
    {
        // The hook is global and points into this file, so it is taken out before the base
        // clean-up runs.
        display_qst_int = nullptr;
        FramesDb::TearDown();
    }
    // An empty text means that no key is drawn at the moment. at(0) throws if the mask row is
    // missing, which fails the test where plain indexing would be undefined.
    std::string current_key() { return rows("SELECT CURRENT_KEY FROM ZZ_MASK WHERE MASK_ID = 'ITEM_KEY'").at(0); }
};

TEST_F(ObjMethods, MethodRowsNameTheRegisteredHandlers)
{
    std::vector<std::string> seed_rows;
    for (auto &r : objtest::read_dat("zz_methods.dat"))
        seed_rows.push_back(objtest::insert_of("ZZ_METHODS", r));
    for (auto &r : objtest::read_dat("zz_mthd_func.dat"))
        seed_rows.push_back(objtest::insert_of("ZZ_MTHD_FUNC", r));
    seed(seed_rows);
    ASSERT_EQ(GEN_RegisterMethods(), RC_OK);
    // Each name in the handler table must resolve through the seeded method rows to the very
    // address registered for it, so a renamed handler or a forgotten row shows up here by name.
    for (short i = 0; i < gen_method_count; ++i) {
        MethFuncInfo info{};
        ASSERT_EQ(METH_GetFunction(nullptr, gen_method_table[i].name, "ITEM", &info), RC_OK) << gen_method_table[i].name;
        EXPECT_EQ(info.address, gen_method_table[i].address) << gen_method_table[i].name;
    }
    // GROUP_SIGN 1 marks methods that run once for a whole selection. MassUpdate and
    // DelObjQuestion refuse a call whose second argument is 0, so a wrong sign in the rows would
    // make them unusable. The second loop checks the opposite for methods that work object by
    // object.
    const std::vector<std::string> group =
        rows("SELECT METHOD_ID FROM ZZ_METHODS WHERE GROUP_SIGN = 1 ORDER BY METHOD_ID");
    for (const char *m : {"DelObjGoNext", "DelObjQuestion", "MassUpdate"})
        EXPECT_NE(std::find(group.begin(), group.end(), m), group.end()) << m;
    for (const char *m : {"InitAddObject", "SingleUpdate", "DeleteObjDB"})
        EXPECT_EQ(std::find(group.begin(), group.end(), m), group.end()) << m;
}

TEST_F(ObjMethods, CancelGivesTheGeneratedKeyBack)
{
    set_setup("SYS_GEN_VALUES_SIGN", 1);
    // Both passes draw PN-000000, which works only because the first one gave its key back.
    for (const char *options : {"", "CANCEL=1"}) {
        FrmFrame *f = frame("ITEM_ADD");
        FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION", "ITEM_NAME"});
        MethCtx ctx = context(f, p, "ITEM", options);
        ASSERT_EQ(METH_Obj_InitAdd(&ctx, 0), RC_OK);
        EXPECT_EQ(current_key(), "PN-000000");
        // CANCEL=1 changes just the return code: RC_FAILED comes back although the key was
        // returned and the frame closed as in the plain case.
        EXPECT_EQ(METH_Obj_CancelUnusedMask(&ctx, 0), *options ? RC_FAILED : RC_OK) << options;
        EXPECT_EQ(current_key(), "") << options;
        EXPECT_EQ(GEN_LastClose().frame, f);
        EXPECT_EQ(GEN_LastClose().reply, 0);
    }
    // NO_MASK: nothing is drawn.
    FrmFrame *f = frame("ITEM_ADD");
    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION"});
    MethCtx ctx = context(f, p, "ITEM", "NO_MASK=1");
    ASSERT_EQ(METH_Obj_InitAdd(&ctx, 0), RC_OK);
    EXPECT_EQ(value(p, "ITEM_KEY"), "");
    EXPECT_EQ(current_key(), "");
}

TEST_F(ObjMethods, ANoCommitInsertLeavesTheLocationAndItsPlaceToTheCaller)
{
    seed(objtest::base_class_rows({"LOCATION", "LOC_LOC"}));
    put("LOCATION", {{"ZZ_ID", "50"}, {"DB_ZZ_ID", "1"}, {"LOCATION_ID", "HALL"}});
    FrmFrame *f = frame("LOC_ADD");
    FrmObject *p = object(f, "PNL", 0, "LOCATION", {"LOCATION_ID", "LOC_DESCRIPTION"});
    // The frame's current LOCATION acts as the parent: the new SHELF is linked below HALL, giving
    // the LOC_LOC row HALL|SHELF.
    MDscEl *parent = nullptr;
    (void)MDscAddEl(&parent, 1, "LOCATION_ID", KDT_STR_TYPE, 20, 0, "HALL");
    Entity *e = EntityCreate("LOCATION", &parent, 1);
    ASSERT_EQ(FRM_CurrObjSet(f, "LOCATION", e), RC_OK);
    // The insert below still finds HALL after this, so the frame does not depend on e and the test
    // frees its own entity.
    EntityFree(e, 1);
    struct Case {
        const char *options;
        std::vector<std::string> after;
    } cases[] = {
        {"LNK_CL=LOC_LOC,NO_COMMIT=1,CLOSE=0", {}},
        {"LNK_CL=LOC_LOC,CLOSE=0", {"HALL|SHELF"}},
    };
    // The order of the cases matters. The NO_COMMIT insert is undone by the rollback, so the
    // second case can store the same SHELF again.
    for (const Case &c : cases) {
        MethCtx ctx = context(f, p, "LOCATION", c.options);
        set(p, "LOCATION_ID", "SHELF");
        ASSERT_EQ(METH_Obj_InsertDB(&ctx, 0), RC_OK) << c.options << testing::PrintToString(codes());
        (void)trans_rollback(); // what the caller does after a later failure
        // The rollback before this check tells the cases apart: it removes an insert left open to
        // the caller, but cannot touch one that the method has committed itself.
        EXPECT_EQ(rows("SELECT LOC_ID_P, LOC_ID_S FROM LOC_LOC"), c.after) << c.options;
        EXPECT_EQ(rows("SELECT COUNT(*) FROM LOCATION WHERE LOCATION_ID = 'SHELF'"),
                  std::vector<std::string>{c.after.empty() ? "0" : "1"})
            << c.options;
    }
}

TEST_F(ObjMethods, AnInsertThatCouldNotPrepareTheNextObjectIsRefusedBeforeStoring)
{
    // A list as the add target takes the next object only with stored defaults (sign 1).
    FrmFrame *f = frame("ITEM_ROWS");
    FrmObject *list = object(f, "LIST", 1, "ITEM", {"ITEM_KEY", "REVISION", "ITEM_NAME"});
    // The last argument selects the row. It is also made the current row, so the insert has a
    // filled object to work on and fails for no lack of input.
    int32_t id = add_row(list, {{"ITEM_KEY", "K9"}, {"REVISION", "A"}, {"ITEM_NAME", "n"}}, 1);
    (void)FRM_SetCurrRowByRowID(list, id);
    MethCtx ctx = context(f, list, "ITEM");
    EXPECT_EQ(METH_Obj_InsertDB(&ctx, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-0226-COMM-IS_NOT_IMPLEMENTED"));
    // The refusal has to come before the store, otherwise K9 would be in the table although the
    // caller was told RC_FAILED.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"0"});
}

TEST_F(ObjMethods, MassUpdateWritesTheFilledFieldsIntoEverySelectedObject)
{
    put("ITEM", {{"ZZ_ID", "81"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "M1"}, {"REVISION", "A"}, {"ITEM_NAME", "a"}});
    put("ITEM", {{"ZZ_ID", "82"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "M2"}, {"REVISION", "A"}, {"ITEM_NAME", "b"}});
    put("ITEM", {{"ZZ_ID", "83"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "M3"}, {"REVISION", "A"}, {"ITEM_NAME", "c"}});
    FrmFrame *main = frame("ITEM_LIST");
    FrmObject *list = object(main, "LIST", 1, "ITEM", {"ITEM_KEY", "REVISION", "ITEM_NAME"});
    std::vector<int32_t> ids;
    for (const char *k : {"M1", "M2"})
        ids.push_back(add_row(list, {{"ITEM_KEY", k}, {"REVISION", "A"}}, 1));
    // M3 is listed but neither selected nor among the ids, so it serves as the control row that
    // must keep its name "c".
    add_row(list, {{"ITEM_KEY", "M3"}, {"REVISION", "A"}});
    MethCtx opener = context(main, list, "ITEM");
    // The context points into the vector, so ids must not grow after this and has to outlive the
    // calls below.
    opener.row_ids = ids.data();
    opener.row_count = static_cast<short>(ids.size());
    opener.position = 0;
    FrmFrame *f = frame("ITEM_MASS", main);
    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION", "ITEM_NAME"});
    // Only ITEM_NAME gets a value in the panel. The keys of the objects to change come from the
    // opener's rows M1 and M2, and the empty key fields must not be written over them.
    opened_from(f, &opener, list);
    set(p, "ITEM_NAME", "same");
    MethCtx once = context(f, p, "ITEM");
    EXPECT_EQ(METH_Obj_MassUpdate(&once, 0), RC_FAILED); // must run once for the whole selection
    EXPECT_TRUE(has(codes(), "E-0231-COMM-SHOULD_BE_GROUP"));
    // The same context is accepted once the second argument is 1, so the refusal above left
    // nothing behind in it.
    ASSERT_EQ(METH_Obj_MassUpdate(&once, 1), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(rows("SELECT ITEM_KEY, ITEM_NAME FROM ITEM ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"M1|same", "M2|same", "M3|c"}));
}

TEST_F(ObjMethods, DisplayDropsAGoneObjectAndACopyDrawsNewKeys)
{
    set_setup("SYS_GEN_VALUES_SIGN", 1);
    put("ITEM",
        {{"ZZ_ID", "91"},
         {"DB_ZZ_ID", "1"},
         {"ITEM_KEY", "HERE"},
         {"REVISION", "A"},
         {"ITEM_NAME", "h"},
         {"EO_ID", "EO-1"}});
    FrmFrame *main = frame("ITEM_LIST");
    FrmObject *list = object(main, "LIST", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    int32_t gone = add_row(list, {{"ITEM_KEY", "GONE"}, {"REVISION", "A"}}, 1);
    int32_t here = add_row(list, {{"ITEM_KEY", "HERE"}, {"REVISION", "A"}}, 1);
    MethCtx opener = context(main, list, "ITEM");
    opener.row_count = 1;
    opener.position = 0;

    // The object of the row is gone: reported, its row leaves the list.
    opener.row_ids = &gone;
    // The opener is linked by address: its row_ids are switched to the other row later, and the
    // second display follows. It must therefore stay alive as long as this frame is used.
    FrmFrame *det = frame("ITEM_DET", main);
    FrmObject *p = object(det, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION", "ITEM_NAME", "EO_ID", "STATUS"});
    opened_from(det, &opener, list);
    MethCtx show = context(det, p, "ITEM");
    EXPECT_EQ(METH_Obj_InitDisplay(&show, 0), RC_NOT_FOUND);
    EXPECT_TRUE(has(codes(), "W-0203-COMM-ALREADY_DEL_ROW"));
    // Two rows were added; the one of GONE has been taken out and HERE stays.
    EXPECT_EQ(FRM_Fro_GetElNum(list), 1);

    // A copy: the shown values, no engineering order, a new key drawn from the mask.
    opener.row_ids = &here;
    MDscEl *mode = nullptr;
    // The value is passed by address with a length of 2, so it has to be a 16-bit variable and not
    // an int.
    const int16_t copy = 5;
    (void)MDscAddEl(&mode, 1, "ACCESS_MODE", KDT_SHORT_TYPE, 2, 0, &copy);
    // The client data takes the descriptor over, so mode is not freed here.
    ASSERT_EQ(ECOM_AddEntToClientData(det->cld, mode, "ACCESS_MODE"), RC_OK);
    ASSERT_EQ(METH_Obj_InitDisplay(&show, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(value(p, "ITEM_NAME"), "h");
    EXPECT_EQ(value(p, "EO_ID"), "");
    // HERE is replaced by a drawn key, while the name above is carried over from the stored
    // object.
    EXPECT_EQ(value(p, "ITEM_KEY"), "PN-000000");
    EXPECT_EQ(current_key(), "PN-000000");
    // Index 4 is the place of STATUS in the field list given to object() above; a field inserted
    // before it would shift the index.
    EXPECT_EQ(p->fields[4].access, 0); // STATUS is shown read-only
    // Unlike METH_Obj_CancelUnusedMask with CANCEL=1, this variant returns RC_OK here, and the
    // drawn key goes back all the same.
    EXPECT_EQ(METH_Obj_CancelEventUnusedMask(&show, 0), RC_OK);
    EXPECT_EQ(current_key(), "");
}

TEST_F(ObjMethods, AGenericUpdateNeverWritesThePassword)
{
    put("USERS",
        {{"ZZ_ID", "30"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "bob"}, {"PASSWORD", "stored"}, {"FULL_NAME", "B"}});
    FrmFrame *f = frame("USER_DET");
    // PASSWORD is on the panel and gets a typed value, so the update really has something it must
    // leave out.
    FrmObject *p = object(f, "PNL", 0, "USERS", {"ZZ_ID", "DB_ZZ_ID", "USER_NAME", "PASSWORD", "FULL_NAME"});
    set(p, "ZZ_ID", "30");
    set(p, "DB_ZZ_ID", "1");
    set(p, "USER_NAME", "bob");
    set(p, "PASSWORD", "typed");
    set(p, "FULL_NAME", "Bob");
    MethCtx ctx = context(f, p, "USERS");
    // The call has to succeed, not refuse: the password is dropped silently and the other fields
    // are still stored.
    ASSERT_EQ(METH_Obj_SingleUpdate(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    // The changed FULL_NAME proves that the row was written, which gives the unchanged "stored"
    // its meaning.
    EXPECT_EQ(rows("SELECT PASSWORD, FULL_NAME FROM USERS WHERE USER_NAME = 'bob'"),
              std::vector<std::string>{"stored|Bob"});
}

// A part-list link's new find number, saved from its details panel: the
// link's reference designators move with it, the other link's stay.
TEST_F(ObjMethods, ALinksDesignatorsFollowItsNewFindNumber)
{
    seed(objtest::base_class_rows({"ITEM_PS_DEF", "REF_DES_DEF"}));
    int item_id = 300;
    for (const char *item : {"P", "C1", "C2"})
        put("ITEM", {{"ZZ_ID", std::to_string(++item_id)}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", item}, {"REVISION", "A"}});
    int id = 60; // the link of C1 is 61
    for (const auto &[child, find_no] : {std::pair{"C1", "0030"}, {"C2", "0040"}}) {
        put("ITEM_PS_DEF",
            {{"ZZ_ID", std::to_string(++id)},
             {"DB_ZZ_ID", "1"},
             {"PARENT_ITEM", "P"},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", child},
             {"FIND_NO", find_no},
             {"QUANTITY", "2"}});
        // The added 100 keeps these ids apart from the link ids. Traced: the link of C1 is 61 and
        // its designators are 162 and 163; the link of C2 is 64 with 165 and 166.
        for (const char *key : {"R1", "R2"})
            put("REF_DES_DEF",
                {{"ZZ_ID", std::to_string(++id + 100)},
                 {"DB_ZZ_ID", "1"},
                 {"PARENT_ITEM", "P"},
                 {"PARENT_REVISION", "A"},
                 {"CHILD_ITEM", child},
                 {"FIND_NO", find_no},
                 {"DESIGNATION_KEY", (std::string(child) + key).c_str()},
                 {"DESIGNATION_LOAD", "1"}});
    }
    FrmFrame *f = frame("ISL_DTLS");
    FrmObject *p = object(f, "ISL_DPNL", 0, "ITEM_PS_DEF",
                          {"ZZ_ID", "DB_ZZ_ID", "PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO", "QUANTITY"});
    // ZZ_ID 61 identifies the link, while FIND_NO already holds the new 0035. The old 0030, under
    // which the designators are stored, is not on the panel and can only come from the stored
    // link.
    for (const auto &[name, v] : {std::pair{"ZZ_ID", "61"},
                                  {"DB_ZZ_ID", "1"},
                                  {"PARENT_ITEM", "P"},
                                  {"PARENT_REVISION", "A"},
                                  {"CHILD_ITEM", "C1"},
                                  {"FIND_NO", "0035"},
                                  {"QUANTITY", "2"}})
        set(p, name, v);
    MethCtx ctx = context(f, p, "ITEM_PS_DEF");
    ASSERT_EQ(METH_Obj_SingleUpdate(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT CHILD_ITEM, FIND_NO FROM ITEM_PS_DEF ORDER BY CHILD_ITEM"),
              (std::vector<std::string>{"C1|0035", "C2|0040"}));
    // Both designators of C1 went from 0030 to 0035. Those of C2 share the parent P but keep 0040,
    // so the move is limited to the changed link.
    EXPECT_EQ(rows("SELECT DESIGNATION_KEY, FIND_NO FROM REF_DES_DEF ORDER BY DESIGNATION_KEY"),
              (std::vector<std::string>{"C1R1|0035", "C1R2|0035", "C2R1|0040", "C2R2|0040"}));
}

TEST_F(ObjMethods, ADeletedUserTakesHisPreferencesWithHim)
{
    // The user row is deleted in both cases; the option decides only whether bob's preferences go
    // too. The row of ann must survive either way.
    struct Case {
        const char *options;
        std::vector<std::string> left;
    } cases[] = {
        {"DEL_BASE_CONF=0", {"ann", "bob"}},
        {"DEL_BASE_CONF=1", {"ann"}},
    };
    int id = 40;
    for (const Case &c : cases) {
        // Clears what the previous case left over. The result is not checked, because the first
        // pass finds nothing to delete.
        esql_execute_immediate("DELETE FROM BASE_CONFIG"); // 100 when empty
        EXPECT_EQ(trans_commit(), RC_OK);
        put("USERS", {{"ZZ_ID", std::to_string(++id)}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "bob"}});
        // Two ids follow the user's, so id - 2 below is the user again: in the first pass the user
        // is 41, ann 42, bob 43, and 43 - 2 = 41. Another row added here would need a larger
        // offset.
        for (const char *user : {"ann", "bob"})
            put("BASE_CONFIG",
                {{"ZZ_ID", std::to_string(++id)},
                 {"DB_ZZ_ID", "1"},
                 {"USER_NAME", user},
                 {"PROJECT_ID", "*"},
                 {"PREF_NAME", "LOCALE"}});
        FrmFrame *f = frame("USER_DEL");
        // The panel shows the user by identity only: the name is read before the delete.
        FrmObject *p = object(f, "PNL", 0, "USERS", {"ZZ_ID", "DB_ZZ_ID"});
        set(p, "ZZ_ID", std::to_string(id - 2).c_str());
        set(p, "DB_ZZ_ID", "1");
        MethCtx ctx = context(f, p, "USERS", c.options);
        ASSERT_EQ(METH_Obj_DeleteDB(&ctx, 0), RC_OK) << c.options << testing::PrintToString(codes());
        EXPECT_EQ(trans_commit(), RC_OK);
        EXPECT_EQ(rows("SELECT USER_NAME FROM BASE_CONFIG ORDER BY USER_NAME"), c.left) << c.options;
        // With bob gone, the next pass can add the same user name again.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM USERS WHERE USER_NAME = 'bob'"), std::vector<std::string>{"0"});
    }
}

TEST_F(ObjMethods, TheQuestionWalkDeletesNoneOneOrAllRemaining)
{
    put("ITEM", {{"ZZ_ID", "61"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "K1"}, {"REVISION", "A"}});
    put("ITEM", {{"ZZ_ID", "62"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "K2"}, {"REVISION", "A"}});
    put("ITEM", {{"ZZ_ID", "63"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "K3"}, {"REVISION", "A"}});
    put("ITEM", {{"ZZ_ID", "64"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "K4"}, {"REVISION", "A"}});
    FrmFrame *main = frame("ITEM_LIST");
    FrmObject *list = object(main, "LIST", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    std::vector<int32_t> ids;
    for (const char *k : {"K1", "K2", "K3", "K4"})
        ids.push_back(add_row(list, {{"ITEM_KEY", k}, {"REVISION", "A"}}, 1));
    MethCtx opener = context(main, list, "ITEM");
    // The walk takes its objects from these ids, so the vector must stay unchanged until the last
    // step is done.
    opener.row_ids = ids.data();
    opener.row_count = static_cast<short>(ids.size());
    opener.position = 0;
    FrmFrame *q = frame("DEL_QUESTION", main);
    // The question frame's panel with its text field.
    FrmObject *panel = &q->objects[q->object_count++];
    // The panel takes the next free slot of the frame and is filled by hand, with a single text
    // field and no class.
    std::snprintf(panel->id, sizeof panel->id, "PNL");
    panel->frame = q;
    // calloc zeroes the field, so members that are not set below start as zero or null.
    panel->fields = static_cast<FrmField *>(std::calloc(1, sizeof(FrmField)));
    std::snprintf(panel->fields[0].id, sizeof panel->fields[0].id, "DEL_MULTI_TEXT");
    panel->fields[0].data_type = DataType::Str;
    panel->fields[0].data_length = 511;
    panel->fields[0].owner = panel;
    panel->field_count = 1;
    // The internal object is created last, when the fields and their count are already in place.
    ASSERT_EQ(FRM_CreateInternObject(q, panel), RC_OK);
    opened_from(q, &opener, list);

    MethCtx ask = context(q, panel, "ITEM");
    EXPECT_EQ(METH_Obj_DelObjQuestion(&ask, 0), RC_FAILED); // not a group run
    EXPECT_TRUE(has(codes(), "E-0231-COMM-SHOULD_BE_GROUP"));
    // This only shows the question for the first object, K1; nothing is deleted before an answer
    // arrives through DelObjGoNext.
    ASSERT_EQ(METH_Obj_DelObjQuestion(&ask, 1), RC_OK);
    const std::string text = value(panel, "DEL_MULTI_TEXT");
    // The class by its catalogue title (this fixture's catalogue titles ITEM "C_ITEM").
    EXPECT_EQ(text, "Object of the class \"C_ITEM\" with identifier  :\nK1\nA\nwill be deleted");
    // Without a DELETE option the step means "no". Each step gets a fresh context, yet the walk
    // goes on where it stopped, so its position is not kept in the step's own context.
    MethCtx no = context(q, panel, "ITEM");
    ASSERT_EQ(METH_Obj_DelObjGoNext(&no, 1), RC_OK); // K1 skipped
    EXPECT_NE(value(panel, "DEL_MULTI_TEXT").find("K2"), std::string::npos);
    // Deletes K2, the object shown at this point, and moves on to K3.
    MethCtx one = context(q, panel, "ITEM", "DELETE=1");
    ASSERT_EQ(METH_Obj_DelObjGoNext(&one, 1), RC_OK) << testing::PrintToString(codes());
    // Deletes the shown K3 and everything after it, here K4, without asking again; with nothing
    // left the question frame closes.
    MethCtx all = context(q, panel, "ITEM", "DELETE=all");
    ASSERT_EQ(METH_Obj_DelObjGoNext(&all, 1), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(rows("SELECT ITEM_KEY FROM ITEM"), std::vector<std::string>{"K1"});
    // Four rows less K2, K3 and K4: deleted objects leave the opener's list too, and the skipped
    // K1 stays.
    EXPECT_EQ(FRM_Fro_GetElNum(list), 1);
    EXPECT_EQ(GEN_LastClose().frame, q);
}

TEST_F(ObjMethods, ACopyTakesTheLinksAlongUnderItsNewKey)
{
    put("ITEM", {{"ZZ_ID", "71"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "SRC"}, {"REVISION", "A"}, {"ITEM_NAME", "s"}});
    put("ITEM_PROJECT", {{"ZZ_ID", "72"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "SRC"}, {"PROJECT_ID", "P1"}});
    FrmFrame *main = frame("ITEM_LIST");
    FrmObject *list = object(main, "LIST", 1, "ITEM", {"ITEM_KEY", "REVISION", "ITEM_NAME"});
    int32_t id = add_row(list, {{"ITEM_KEY", "SRC"}, {"REVISION", "A"}, {"ITEM_NAME", "s"}}, 1);
    MethCtx opener = context(main, list, "ITEM");
    opener.row_ids = &id;
    opener.row_count = 1;
    opener.position = 0;
    FrmFrame *f = frame("ITEM_COPY", main);
    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION", "ITEM_NAME"});
    opened_from(f, &opener, list);
    set(p, "ITEM_KEY", "SRC");
    set(p, "REVISION", "A");
    set(p, "ITEM_NAME", "copy");
    MethCtx same = context(f, p, "ITEM", "IN_FRM=0");
    // Key and revision still equal those of the source, SRC and A, so the copy would collide with
    // its own original and is refused.
    EXPECT_EQ(METH_Obj_CopyLinks(&same, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "S-0402-TRANS-DUPLICATEDKEY"));
    set(p, "ITEM_KEY", "NEW");
    MethCtx copy = context(f, p, "ITEM", "IN_FRM=0");
    ASSERT_EQ(METH_Obj_CopyLinks(&copy, 0), RC_OK) << testing::PrintToString(codes());
    // The copy takes its name from the panel, and the source keeps "s".
    EXPECT_EQ(rows("SELECT ITEM_KEY, ITEM_NAME FROM ITEM ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"NEW|copy", "SRC|s"}));
    // The project link is repeated under NEW, not moved: SRC is still linked to P1.
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT_ID FROM ITEM_PROJECT ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"NEW|P1", "SRC|P1"}));
    EXPECT_EQ(value(p, "ITEM_KEY"), "NEW"); // the frame keeps what the user typed
}

TEST_F(ObjMethods, AUserTypeThatDoesNotConvertStoresNoProjectLink)
{
    // A user added from a project's frame is linked to the project with the
    // user type read from the field INVK_LNK names; a value that is no type
    // stops before the link row is written.
    struct Case {
        // "3" in MAX_TYPE converts and becomes the USER_TYPE of the link, giving bob|P1|3. "bob"
        // in USER_NAME is no number, so no row is expected.
        const char *field, *text;
        std::vector<std::string> links;
    } cases[] = {
        {"MAX_TYPE", "3", {"bob|P1|3"}},
        {"USER_NAME", "bob", {}},
    };
    put("USERS", {{"ZZ_ID", "3"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "bob"}, {"MAX_TYPE", "3"}});
    for (const Case &c : cases) {
        FrmFrame *f = frame("USER_ADD");
        MDscEl *project = nullptr;
        ASSERT_EQ(MDscAddEl(&project, 1, "PROJECT_ID", KDT_STR_TYPE, 16, 0, "P1"), RC_OK);
        Entity *e = EntityCreate("PROJECT", &project, 1);
        ASSERT_EQ(FRM_CurrObjSet(f, "PROJECT", e), RC_OK);
        EntityFree(e, 1);
        FrmObject *p = object(f, "PNL", 0, "USERS", {"USER_NAME", "MAX_TYPE"});
        set(p, "USER_NAME", "bob");
        set(p, c.field, c.text);
        // The opener's options describe the link to build, while the inner context only names the
        // field that holds the type.
        MethCtx opener = context(f, p, "USERS", "LNK_CL=USER_PROJECT,TRG=M1,SRC=M2,SRC_CL=PROJECT");
        opened_from(f, &opener, p);
        // Kept in a named string, so the pointer given to context() stays valid during the call.
        const std::string options = std::string("INVK_LNK=") + c.field;
        MethCtx ctx = context(f, p, "USERS", options.c_str());
        MDscOwner user;
        ASSERT_EQ(FRM_MDscCreateFldNames(&user.d, MDSC_NAMES_EACH, 2, nullptr, p), RC_OK);
        MDscOwner link;
        const Rc rc = S_AddLinkByInvkMthd(&ctx, user.d, &link.d);
        // Reading the codes empties them, and more than one check needs them, so they are read
        // once and kept.
        const std::vector<std::string> got = codes();
        EXPECT_EQ(rc == RC_OK, !c.links.empty()) << c.field << testing::PrintToString(got);
        EXPECT_EQ(has(got, "E-0221"), c.links.empty()) << c.field;
        EXPECT_EQ(rows("SELECT USER_NAME, PROJECT_ID, USER_TYPE FROM USER_PROJECT"), c.links) << c.field;
        // The first case leaves a link row behind; without the delete, the second could not show
        // that nothing was written.
        if (!c.links.empty())
            exec("DELETE FROM USER_PROJECT");
    }
}

TEST_F(ObjMethods, TheMaskEntitiesAreTakenOverOnEveryPath)
{
    // With client data the three go in and come back; without, they are
    // freed there all the same (the sanitizer build sees any leak).
    for (const bool with_cld : {true, false}) {
        MDscEl *layout = nullptr;
        ASSERT_EQ(MDscAddEl(&layout, 1, "MASK_ID", KDT_STR_TYPE, 33, 0, "ITEM_KEY"), RC_OK);
        Array *list = nullptr;
        ASSERT_EQ(ArrayCreateAdv(&list, layout, 1, 1, nullptr, 0, 0), RC_OK);
        MDscEl *sys = nullptr, *old = nullptr;
        ASSERT_EQ(MDscAddEl(&sys, 1, "ITEM_KEY", KDT_STR_TYPE, 33, 0, "PN-1"), RC_OK);
        ASSERT_EQ(MDscAddEl(&old, 1, "ITEM_KEY", KDT_STR_TYPE, 33, 0, ""), RC_OK);
        Set *cld = with_cld ? SetCreate("CLD") : nullptr;
        // The entities are passed by address, so the function can null the caller's pointers. It
        // does so with RC_FAILED as well, which means a caller must not free them after a failure.
        EXPECT_EQ(add_msk_to_client_data(cld, &list, &sys, &old, 1), with_cld ? RC_OK : RC_FAILED);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(sys, nullptr);
        EXPECT_EQ(old, nullptr);
        // Without client data there is nothing to fetch back or to free.
        if (cld == nullptr)
            continue;
        ASSERT_EQ(get_msk_from_client_data(cld, &list, &sys, &old), RC_OK);
        EXPECT_NE(list, nullptr);
        EXPECT_EQ(gen::text_value(sys, "ITEM_KEY"), "PN-1");
        // The pointers fetched above still belong to the set. Freeing it releases them too, so
        // they are not freed one by one and must not be used after this.
        SetFree(cld, 1);
    }
}

} // namespace
