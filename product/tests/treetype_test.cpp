// treetype_test.cpp - the dialog methods of tree types on a frame built in
// memory: the options they merge into PARAM and the fields they set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/tests/mess_capture.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_options.h"
#include "product/treetype.h"
#include "testsupport/frame_objects.h"

namespace {

using FieldSpec = testframe::Field;

class TreeTypeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        reported_codes();
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "TREE_TYPE_DLG");
        frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        frame_->cld = SetCreate("CLD");
        add("DLG",
            {{"BASE_TYPE_SUFFIX", KDT_STR_TYPE, 3},
             {"NEW_TYPE_TITLE", KDT_STR_TYPE, 15},
             {"NEW_TYPE_SUFFIX", KDT_STR_TYPE, 3},
             {"COPY_INFO", KDT_SHORT_TYPE, 2},
             {"TYPE_SUFFIX", KDT_STR_TYPE, 3},
             {"TYPE_TITLE", KDT_STR_TYPE, 15}});
        add("SHOW", {{"SUFFIX", KDT_STR_TYPE, 3}, {"LINK", KDT_STR_TYPE, 32}, {"TITLE", KDT_STR_TYPE, 15}});
    }
    void TearDown() override
    {
        SetFree(frame_->cld, 1);
        frame_->cld = nullptr;
        (void)FRM_Free(0, frame_, 1);
    }
    void add(const char *id, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o = testframe::fill_object(frame_, id, fields);
        ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame_, &o));
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    Rc run(Rc (*method)(MethCtx *, uint16_t), const char *target, const char *options)
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = obj(target);
        ctx.options = options;
        ctx.cld = frame_->cld;
        ctx.class_name = "TREE_TYPE";
        ctx.position = -1;
        return method(&ctx, 0);
    }
    void set(const char *field, const char *text) { ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID(field, obj("DLG"), text, 0)); }
    std::string param(const char *name)
    {
        MethOptHandle h = nullptr;
        MDscEl el{};
        std::string out = "<none>";
        if (DCOM_Gen_GetParameter(name, nullptr, frame_->cld, 1, &h, &el) == RC_OK && el.value != nullptr)
            out = el.type == KDT_SHORT_TYPE ? std::to_string(*static_cast<const int16_t *>(el.value))
                                            : std::string(static_cast<const char *>(el.value), el.length).c_str();
        DCOM_Gen_ParamHandlFree(&h);
        return out;
    }
    std::string shown(const char *field)
    {
        const auto *v = static_cast<const char *>(FRM_Pnl_GetValueByID(field, obj("SHOW")));
        return v != nullptr ? v : "";
    }

    FrmFrame *frame_ = nullptr;
};

TEST_F(TreeTypeDialogs, TheDialogsWriteTheirOptionsIntoParam)
{
    set("BASE_TYPE_SUFFIX", "DEF");
    set("NEW_TYPE_TITLE", "Second");
    set("NEW_TYPE_SUFFIX", "SEC");
    const int16_t one = 1;
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("COPY_INFO", obj("DLG"), &one, 0));
    ASSERT_EQ(RC_OK, run(&TREE_NewTreeType, "DLG", "OBJ_NAME=DLG"));
    for (const auto &[name, value] : {std::pair{"BASE_TYPE_SUFFIX", "DEF"},
                                      {"NEW_TYPE_TITLE", "Second"},
                                      {"NEW_TYPE_SUFFIX", "SEC"},
                                      {"COPY_INFO", "1"}})
        EXPECT_EQ(param(name), value) << name;

    // An empty base suffix is left out; anything but 1 copies nothing.
    set("BASE_TYPE_SUFFIX", "");
    const int16_t two = 2;
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("COPY_INFO", obj("DLG"), &two, 0));
    ASSERT_EQ(RC_OK, run(&TREE_NewTreeType, "DLG", "OBJ_NAME=DLG"));
    EXPECT_EQ(param("COPY_INFO"), "0");

    set("TYPE_SUFFIX", "SEC");
    set("TYPE_TITLE", "Second");
    ASSERT_EQ(RC_OK, run(&TREE_RemTreeType, "DLG", "OBJ_NAME=DLG"));
    EXPECT_EQ(param("TYPE_SUFFIX"), "SEC");
    EXPECT_EQ(param("TYPE_TITLE"), "Second");
    EXPECT_TRUE(reported_codes().empty());

    // A title is required; nothing is written without it.
    set("NEW_TYPE_TITLE", "");
    EXPECT_EQ(RC_FAILED, run(&TREE_NewTreeType, "DLG", "OBJ_NAME=DLG"));
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"});
    EXPECT_EQ(RC_FAILED, run(&TREE_NewTreeType, "DLG", ""));
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"});
}

TEST_F(TreeTypeDialogs, TheShowingMethodsSetTheFieldsOfAType)
{
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("SUFFIX", obj("SHOW"), "sec", 0));
    EXPECT_EQ(RC_OK,
              run(&TREE_GetLinkClassBySuffix, "SHOW", "TREE_TYPE_TABLE=item_ps,SUFFIX_FLD=SUFFIX,TYPE_LINK_FLD=LINK"));
    EXPECT_EQ(shown("LINK"), "ITEM_PS_SEC");

    EXPECT_EQ(RC_OK,
              run(&TREE_GetDefTreeType, "SHOW",
                  "BASE=item_ps,TYPE_TITLE=Second,TYPE_SUFFIX=sec,SUFFIX_FLD=SUFFIX,TITLE_FLD=TITLE,"
                  "TYPE_LINK_FLD=LINK"));
    EXPECT_EQ(shown("SUFFIX"), "SEC");
    EXPECT_EQ(shown("LINK"), "item_ps_SEC");
    EXPECT_EQ(shown("TITLE"), "Second");

    // The title from the options of the method that opened the frame.
    MethCtx opener{};
    opener.options = "TYPE_TITLE=Default";
    frame_->invocation_ctx = &opener;
    EXPECT_EQ(RC_OK, run(&TREE_GetTreeType, "SHOW", "TITLE_FLD=TITLE"));
    frame_->invocation_ctx = nullptr;
    EXPECT_EQ(shown("TITLE"), "Default");
    EXPECT_EQ(RC_NOT_FOUND, run(&TREE_GetTreeType, "SHOW", "TYPE_TITLE=X"));
    EXPECT_TRUE(reported_codes().empty());
}

} // namespace
