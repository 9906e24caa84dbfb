// meth_sealed_test.cpp - a sealed condition is recognised only while PARAM
// holds it unchanged; sealing one name keeps the others; unsealing forgets it;
// the values a condition binds live and go with its sealed text.
#include "meta/methods/meth_sealed.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/set.h"
#include "meta/methods/meth_params.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Cld {
    Set *set = SetCreate("CLD");
    ~Cld() { SetFree(set, 1); }
};

std::string param(Set *cld, const char *name)
{
    DataObj *o = SetGetAddressByName(cld, "PARAM");
    if (!o || o->kind != OBJ_ENTITY)
        return "";
    short at = -1;
    const void *v = MDscFindValue(static_cast<Entity *>(o)->descr, name, &at);
    return v ? static_cast<const char *>(v) : "";
}

TEST(MethSealed, OnlyTheUnchangedTextCountsAsSealed)
{
    Cld cld;
    const char *cond = "LNK.DATE_EFF_FROM <= 20260101 AND LNK.DATE_EFF_THRU > 20260101";
    EXPECT_FALSE(METH_ParamIsSealed(cld.set, "ADD_COND", cond));
    ASSERT_EQ(RC_OK, METH_SealParam(cld.set, "ADD_COND", cond));
    ASSERT_EQ(RC_OK, METH_SealParam(cld.set, "ADD_FROM", "ITEM X"));
    EXPECT_TRUE(METH_ParamIsSealed(cld.set, "ADD_COND", cond));
    EXPECT_TRUE(METH_ParamIsSealed(cld.set, "ADD_COND", (std::string(cond) + "   ").c_str()));
    EXPECT_TRUE(METH_ParamIsSealed(cld.set, "ADD_FROM", "ITEM X"));
    // Text merged into PARAM afterwards (as typed values can be) is not sealed.
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("ADD_COND=1=1 OR 1=1", cld.set, "PARAM"));
    EXPECT_FALSE(METH_ParamIsSealed(cld.set, "ADD_COND", param(cld.set, "ADD_COND").c_str()));
    EXPECT_FALSE(METH_ParamIsSealed(cld.set, "ADD_COND", ""));
    // A new seal replaces the old one of its name only.
    ASSERT_EQ(RC_OK, METH_SealParam(cld.set, "ADD_COND", "1=1"));
    EXPECT_FALSE(METH_ParamIsSealed(cld.set, "ADD_COND", cond));
    EXPECT_TRUE(METH_ParamIsSealed(cld.set, "ADD_FROM", "ITEM X"));
    METH_UnsealParam(cld.set, "ADD_COND");
    EXPECT_FALSE(METH_ParamIsSealed(cld.set, "ADD_COND", "1=1"));
    EXPECT_TRUE(METH_ParamIsSealed(cld.set, "ADD_FROM", "ITEM X"));
    EXPECT_EQ(RC_FAILED, METH_SealParam(nullptr, "ADD_COND", "1=1"));
    EXPECT_FALSE(METH_ParamIsSealed(nullptr, "ADD_COND", "1=1"));
}

TEST(MethSealed, ValuesGoWithTheirTextOnly)
{
    Cld cld;
    MDscEl *values = nullptr;
    ASSERT_EQ(RC_OK, MDscAddEl(&values, 1, "V1", KDT_STR_TYPE, 6, 0, "O'X&1"));
    ASSERT_EQ(RC_OK, METH_SealParamBound(cld.set, "ADD_COND", "RTRIM(FRM.END_ITEM) = &1", values));
    MDscFree(values, 1);
    const MDscEl *kept = METH_SealedValues(cld.set, "ADD_COND");
    ASSERT_NE(nullptr, kept);
    EXPECT_STREQ("O'X&1", static_cast<const char *>(kept[0].value));
    EXPECT_EQ(nullptr, kept[1].name);
    EXPECT_TRUE(METH_ParamIsSealed(cld.set, "ADD_COND", "RTRIM(FRM.END_ITEM) = &1"));
    // A text sealed alone drops the values of the earlier one; so does unsealing.
    ASSERT_EQ(RC_OK, METH_SealParam(cld.set, "ADD_COND", "1=1"));
    EXPECT_EQ(nullptr, METH_SealedValues(cld.set, "ADD_COND"));
    ASSERT_EQ(RC_OK, METH_SealParamBound(cld.set, "ADD_COND", "X = &1", nullptr));
    EXPECT_EQ(nullptr, METH_SealedValues(cld.set, "ADD_COND"));
    MDscEl *again = nullptr;
    ASSERT_EQ(RC_OK, MDscAddEl(&again, 1, "V1", KDT_STR_TYPE, 2, 0, "A"));
    ASSERT_EQ(RC_OK, METH_SealParamBound(cld.set, "ADD_COND", "X = &1", again));
    MDscFree(again, 1);
    METH_UnsealParam(cld.set, "ADD_COND");
    EXPECT_EQ(nullptr, METH_SealedValues(cld.set, "ADD_COND"));
    EXPECT_EQ(nullptr, METH_SealedValues(nullptr, "ADD_COND"));
}

} // namespace
