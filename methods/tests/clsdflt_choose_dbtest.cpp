// clsdflt_choose_dbtest.cpp - the choices of the class-defaults frame: the
// classes that can take defaults (not those named in ZZ_DFLT_TABLE, not
// those whose only own attributes are identifier keys) and the attributes
// of the class that have no default yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "meta/methods/meth_params.h"
#include "methods/admin/clsdflt_choose.h"
#include "methods/admin/clsdflt_meth.h"
#include "methods/tests/adm_dialog.h"
#include "methods/tests/adm_frames.h"

namespace {

class DefaultsChoice : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        f_ = frame("CLS_DFLT");
        list_ = free_object(f_, "DFLT_LIST", 1,
                            {{"CLASS_ID", KDT_STR_TYPE, 32},
                             {"CLASS_NAME", KDT_STR_TYPE, 40},
                             {"ATTR_NAME", KDT_STR_TYPE, 32},
                             {"INHERITED", KDT_SHORT_TYPE, 2},
                             {"VALUE", KDT_STR_TYPE, 255},
                             {"ATTR_EXT_NAME", KDT_STR_TYPE, 80},
                             {"VALUE_ID", KDT_SHORT_TYPE, 2}});
    }
    static bool has(const std::vector<std::string> &v, const char *s)
    {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    FrmFrame *f_ = nullptr;
    FrmObject *list_ = nullptr;
};

TEST_F(DefaultsChoice, OnlyClassesWithAttributesBeyondTheirKeysAreOffered)
{
    std::vector<std::string> classes;
    ASSERT_EQ(CLSD_ClassesWithDefaults(classes), RC_OK);
    EXPECT_TRUE(has(classes, "ITEM"));
    EXPECT_TRUE(has(classes, "DOC"));
    EXPECT_FALSE(has(classes, "ITEM_PROJECT")); // nothing but the keys of its members
    EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end()));
    exec(row("ZZ_DFLT_TABLE", {{"TABLE_NAME", "DOC"}}));
    ASSERT_EQ(CLSD_ClassesWithDefaults(classes), RC_OK);
    EXPECT_FALSE(has(classes, "DOC"));

    // Chosen in the dialog: the class's defaults listed, the class in QUERY.
    ASSERT_EQ(CLSD_Replace("ITEM", {{"ITEM_NAME", "Bolt"}}), RC_OK);
    admtest::AnsweringDialog dialog;
    auto &script = admtest::dialog_script();
    script.rows = {{{"CLASS_ID", "ITEM"}, {"CLASS_DESCR", "Items"}}};
    MethCtx ctx = context(f_, list_, "ZZ_DFLT_VALS");
    ASSERT_EQ(METH_SelectClassAttr(&ctx, 0), RC_OK);
    EXPECT_EQ(FRM_Fro_GetElNum(list_), 1);
    ASSERT_EQ(script.offered.size(), classes.size());
    DataObj *q = SetGetAddressByName(f_->cld, "QUERY");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(gen::text_value(ObjGetMDsc(q), "TRG_CL"), "ITEM");
    script.rows.clear();
    EXPECT_EQ(METH_SelectClassAttr(&ctx, 0), RC_NOT_FOUND);

    // The attributes offered: not the keys, not "ZZ_...", not those listed.
    script.pick = {0};
    ASSERT_EQ(METH_AddAttrDefault(&ctx, 0), RC_OK);
    std::vector<std::string> attrs;
    for (const auto &r : script.offered)
        attrs.push_back(r.at("ATTR_NAME"));
    for (const char *never : {"ITEM_KEY", "REVISION", "ITEM_NAME", "DB_ZZ_ID", "ZZ_COUNTER"})
        EXPECT_FALSE(has(attrs, never)) << never;
    EXPECT_FALSE(attrs.empty());
    ASSERT_EQ(FRM_Fro_GetElNum(list_), 2);
    MDscOwner added;
    ASSERT_EQ(FRM_Fro_UnloadEl(list_, 1, &added.d), RC_OK);
    EXPECT_EQ(gen::text_value(added.d, "ATTR_NAME"), attrs[0]);
    EXPECT_EQ(gen::text_value(added.d, "CLASS_NAME"), "Items"); // the title the class was chosen by
    EXPECT_EQ(FRM_GetRowMark(list_, 1, 1) & 1, 1);

    // A class with nothing to offer, and a frame without QUERY.
    MDscOwner query;
    ASSERT_EQ(MDscAddEl(&query.d, 1, "TRG_CL", KDT_STR_TYPE, 13, 0, "ITEM_PROJECT"), RC_OK);
    ASSERT_EQ(ECOM_AddEntToClientData(f_->cld, query.release(), "QUERY"), RC_OK);
    codes();
    EXPECT_EQ(METH_AddAttrDefault(&ctx, 0), RC_FAILED);
    SetDelElByName(f_->cld, "QUERY");
    EXPECT_EQ(METH_AddAttrDefault(&ctx, 0), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0413-API-EMPTY_UPDATE", "S-3123-COMM-QUERY_ABSENT"}));
}

} // namespace
