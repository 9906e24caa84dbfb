// meth_sealed_test.cpp - a sealed condition is recognised only while PARAM
// holds it unchanged; sealing one name keeps the others; unsealing forgets it.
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

} // namespace
