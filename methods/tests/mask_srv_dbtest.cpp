// mask_srv_dbtest.cpp - identifier mask administration: the class and key
// chosen (a class of one key without the second choice), the masks of the
// pair listed, projects attached (a project that has a mask for the pair is
// reported and skipped) and detached, a new mask's panel prepared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "meta/methods/meth_params.h"
#include "methods/admin/mask_srv_meth.h"
#include "methods/tests/adm_dialog.h"
#include "methods/tests/adm_frames.h"

namespace {

// Every test starts with a MASKS frame and its list, kept in masks_frm_ and masks_. They serve as
// the working frame or as the opener of a second frame, whose methods then find the chosen pair in
// the opener's client data.
class MaskServices : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be asked for here before anything is seeded.
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(objtest::base_class_rows({"ZZ_MASK", "PROJ_MASK"}));
        masks_frm_ = frame("MASKS");
        masks_ = object(masks_frm_, "MASK_LBOX", 1, "ZZ_MASK", {"MASK_ID", "CLASS_NAME", "KEY_NAME"});
    }
    std::string entity(Set *cld, const char *name, const char *element)
    {
        DataObj *o = SetGetAddressByName(cld, name);
        return o != nullptr ? gen::text_value(ObjGetMDsc(o), element) : "<none>";
    }
    // Each value is followed by a blank, so one comparison covers content, order and row count: a
    // single P2 gives "P2 ", an empty list gives "".
    static std::string column(FrmObject *list, const char *field)
    {
        std::string out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            MDscOwner d;
            EXPECT_EQ(FRM_Fro_UnloadEl(list, r, &d.d), RC_OK);
            out += gen::text_value(d.d, field) + " ";
        }
        return out;
    }
    // Picks the offered row whose column holds value.
    static int offered(const char *column_name, const char *value)
    {
        const auto &rows = admtest::dialog_script().offered;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].at(column_name) == value)
                return static_cast<int>(i);
        return -1;
    }
    FrmFrame *masks_frm_ = nullptr;
    FrmObject *masks_ = nullptr;
};

TEST_F(MaskServices, TheChosenClassAndKeyTravelAndListTheirMasks)
{
    admtest::AnsweringDialog dialog;
    // This refers to the shared script, so assigning {} in the loop clears the answers and the
    // call count of the previous case.
    auto &script = admtest::dialog_script();
    struct Case {
        const char *cls;
        int key_pick; // the second choice (-1: none is asked)
        const char *key, *masks;
    } cases[] = {
        {"MBC_OBJECTS", -1, "OBJECT_ID", "MBC_OBJ_ID "}, // one key: no second choice
        {"ITEM", 1, "REVISION", "ITEM_REV "},          // keys offered in KEY_NAME order
        {"ITEM", 0, "ITEM_KEY", "ITEM_KEY "},
    };
    for (const Case &c : cases) {
        script = {};
        // There is one entry per dialog call: the first answers by a CLASS_NAME value, the second
        // by row index. For ITEM with index 1 the offered keys are ITEM_KEY, REVISION, so REVISION
        // is taken. With -1 the second entry is never used.
        script.by_call = {{{{{"CLASS_NAME", c.cls}}}, {}}, {{}, {c.key_pick}}};
        MethCtx ctx = context(masks_frm_, masks_, "ZZ_MASK");
        ASSERT_EQ(DES_GEN_SelectClass(&ctx, 0), RC_OK) << c.cls;
        EXPECT_EQ(script.calls, c.key_pick < 0 ? 1 : 2) << c.cls;
        EXPECT_EQ(entity(masks_frm_->cld, "MASK_SERV", "CLASS_NAME"), c.cls);
        EXPECT_EQ(entity(masks_frm_->cld, "MASK_SERV", "KEY_NAME"), c.key);
        EXPECT_EQ(entity(masks_frm_->cld, "PARAM", "ADD_COND"),
                  std::string("CLASS_NAME = '") + c.cls + "' AND KEY_NAME = '" + c.key + "'");
        EXPECT_EQ(column(masks_, "MASK_ID"), c.masks) << c.cls;
    }
    // Nothing chosen: 5, the choice stays.
    script = {};
    MethCtx ctx = context(masks_frm_, masks_, "ZZ_MASK");
    EXPECT_EQ(DES_GEN_SelectClass(&ctx, 0), RC_NOT_FOUND);
    // The last case of the loop chose ITEM_KEY, so finding it here shows that the empty answer
    // left the stored pair alone.
    EXPECT_EQ(entity(masks_frm_->cld, "MASK_SERV", "KEY_NAME"), "ITEM_KEY");
    EXPECT_EQ(MASK_SqlLiteral("O'Brien"), "'O''Brien'");
}

TEST_F(MaskServices, ProjectsAreAttachedOncePerClassAndKeyAndDetached)
{
    admtest::AnsweringDialog dialog;
    auto &script = admtest::dialog_script();
    put("PROJECT", {{"ZZ_ID", "21"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P2"}, {"PROJECT_NAME", "q"}});
    // P1 already has the mask OTHER for DOC and DOC_KEY. Attaching DOC_KEY to it must therefore
    // collide on class and key, although the mask differs.
    put("PROJ_MASK", {{"ZZ_ID", "31"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P1"}, {"CLASS_NAME", "DOC"},
                      {"KEY_NAME", "DOC_KEY"}, {"MASK_ID", "OTHER"}});
    // The mask frame knows its class and key; DOC_KEY is selected in its list.
    MDscOwner serv;
    // The length counts the terminating zero: "DOC" takes 4, "DOC_KEY" takes 8.
    ASSERT_EQ(MDscAddEl(&serv.d, 1, "CLASS_NAME", KDT_STR_TYPE, 4, 0, "DOC"), RC_OK);
    ASSERT_EQ(MDscAddEl(&serv.d, 1, "KEY_NAME", KDT_STR_TYPE, 8, 0, "DOC_KEY"), RC_OK);
    // release() gives the descriptor up to the client data, so serv no longer frees it at the end
    // of the test.
    ASSERT_EQ(ECOM_AddEntToClientData(masks_frm_->cld, serv.release(), "MASK_SERV"), RC_OK);
    add_row(masks_, {{"MASK_ID", "ITEM_KEY"}});
    add_row(masks_, {{"MASK_ID", "DOC_KEY"}}, 1);
    MethCtx opener = context(masks_frm_, masks_, "ZZ_MASK");
    FrmFrame *proj = frame("MASK_PROJECTS", masks_frm_);
    FrmObject *list = object(proj, "PROJ_MASK_LBOX", 1, "PROJ_MASK", {"PROJECT_ID", "MASK_ID"});
    opened_from(proj, &opener, masks_);
    MethCtx ctx = context(proj, list, "PROJ_MASK");
    ASSERT_EQ(DES_GEN_LoadProject(&ctx, 0), RC_OK);
    EXPECT_EQ(entity(proj->cld, "PARAM", "MASK_ID"), "DOC_KEY");
    EXPECT_EQ(column(list, "PROJECT_ID"), "");

    // The duplicate P1 comes first, so P2 is attached only if the loop goes on after a reported
    // project.
    script.rows = {{{"PROJECT_ID", "P1"}}, {{"PROJECT_ID", "P2"}}};
    // Reading the codes also empties them, which lets the exact comparison below see the messages
    // of AddProject alone.
    codes();
    ASSERT_EQ(DES_GEN_AddProject(&ctx, 0), RC_OK);
    EXPECT_EQ(script.cls, "PROJECT");
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0002-TRANS-DUPLICATED_KEY"});
    EXPECT_EQ(column(list, "PROJECT_ID"), "P2 ");
    long n = -1;
    EXPECT_EQ(META_GetCount("PROJ_MASK", nullptr, &n, 2, 2), RC_OK);
    // The two rows are the seeded one of P1 and the new one of P2.
    EXPECT_EQ(n, 2);
    ASSERT_EQ(DES_GEN_LoadProject(&ctx, 0), RC_OK); // listed again from the database
    EXPECT_EQ(column(list, "PROJECT_ID"), "P2 ");

    (void)FRM_SetRowMark(list, 0, 1, 1);
    ASSERT_EQ(DES_GEN_DelProject(&ctx, 0), RC_OK);
    EXPECT_EQ(FRM_Fro_GetElNum(list), 0);
    EXPECT_EQ(META_GetCount("PROJ_MASK", nullptr, &n, 2, 2), RC_OK);
    // Only the row of P1 is left, since it was never in this list.
    EXPECT_EQ(n, 1);

    // Without a selected mask there is nothing to list.
    (void)FRM_SetRowMark(masks_, 1, 1, 0);
    // MASK_SERV is still in place, so the failure comes from the missing selection alone.
    EXPECT_EQ(DES_GEN_LoadProject(&ctx, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0248-COMM-NO_SELECTED_ROWS"});
}

TEST_F(MaskServices, ANewMasksPanelStartsFromTheChosenPair)
{
    FrmFrame *det = frame("MASK_NEW", masks_frm_);
    FrmObject *panel = free_object(det, "MASK_PNL", 0,
                                   {{"MASK_ID"}, {"CLASS_NAME"}, {"KEY_NAME"}, {"DEFAULT_SIGN"}, {"READY_FLAG"},
                                    {"USER_MAX_MASK"}, {"TEST_MASK"}});
    set(panel, "TEST_MASK", "old key");
    set(panel, "USER_MAX_MASK", "x");
    MethCtx opener = context(masks_frm_, masks_, "ZZ_MASK");
    opened_from(det, &opener, masks_);
    MethCtx ctx = context(det, panel, "ZZ_MASK");
    // The panel already holds a leftover test key and user maximum, which the successful call
    // further down has to clear.
    EXPECT_EQ(DES_GEN_SetPrimaryVals(&ctx, 0), RC_FAILED); // no pair chosen yet
    // This failure is silent: the caller gets RC_FAILED and no message.
    EXPECT_EQ(codes(), std::vector<std::string>{});
    MDscOwner serv;
    ASSERT_EQ(MDscAddEl(&serv.d, 1, "CLASS_NAME", KDT_STR_TYPE, 5, 0, "ITEM"), RC_OK);
    ASSERT_EQ(MDscAddEl(&serv.d, 1, "KEY_NAME", KDT_STR_TYPE, 9, 0, "ITEM_KEY"), RC_OK);
    ASSERT_EQ(ECOM_AddEntToClientData(masks_frm_->cld, serv.release(), "MASK_SERV"), RC_OK);
    ASSERT_EQ(DES_GEN_SetPrimaryVals(&ctx, 0), RC_OK);
    EXPECT_EQ(value(panel, "CLASS_NAME") + "/" + value(panel, "KEY_NAME"), "ITEM/ITEM_KEY");
    // DEFAULT_SIGN is 0 and READY_FLAG is 1, read as one text.
    EXPECT_EQ(value(panel, "DEFAULT_SIGN") + value(panel, "READY_FLAG"), "01");
    EXPECT_EQ(value(panel, "USER_MAX_MASK") + value(panel, "TEST_MASK"), "");
}

} // namespace
