// clsdflt_meth_dbtest.cpp - the stored attribute defaults of a class: a
// replace is all or nothing, attributes the class lacks are refused, and the
// class-defaults frame lists and stores dates and user-type values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/dates.h"
#include "methods/admin/clsdflt_meth.h"
#include "methods/tests/adm_frames.h"

namespace {

class ClassDefaults : public admtest::AdmFrames {
protected:
    static std::string stored(const char *cls = "ITEM")
    {
        std::vector<ClassDefault> rows;
        EXPECT_EQ(CLSD_Read(cls, rows), RC_OK);
        std::string out;
        for (const auto &r : rows)
            out += r.attr + "=" + r.value + " ";
        return out;
    }
};

TEST_F(ClassDefaults, ReplaceIsAllOrNothing)
{
    ASSERT_EQ(CLSD_Replace("ITEM", {{"ITEM_NAME", "Bolt"}, {"COST", "5"}}), RC_OK);
    const std::string before = stored();
    EXPECT_EQ(before, "COST=5 ITEM_NAME=Bolt ");
    struct Case {
        const char *name;
        std::vector<ClassDefault> rows;
        const char *code;
    } cases[] = {
        {"an attribute the class lacks", {{"AUTHOR", "ann"}, {"NO_SUCH", "x"}}, "S-0003-TRANS-ATTNOTFOUND"},
        {"a second row of one attribute fails its insert", {{"AUTHOR", "ann"}, {"AUTHOR", "bob"}}, nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CLSD_Replace("ITEM", c.rows), RC_FAILED) << c.name;
        EXPECT_EQ(stored(), before) << c.name; // the delete went back with the failed insert
        const auto got = codes();
        if (c.code != nullptr) {
            EXPECT_EQ(got, std::vector<std::string>{c.code}) << c.name;
        }
    }
    ASSERT_EQ(CLSD_Replace("ITEM", {}), RC_OK); // an empty list removes them all
    EXPECT_EQ(stored(), "");
}

TEST_F(ClassDefaults, FrameListsAndStoresDatesAndTypeValues)
{
    FrmFrame *f = frame("CLS_DFLT");
    FrmObject *list = free_object(f, "DFLT_LIST", 1,
                                  {{"CLASS_ID", KDT_STR_TYPE, 32},
                                   {"ATTR_NAME", KDT_STR_TYPE, 32},
                                   {"INHERITED", KDT_SHORT_TYPE, 2},
                                   {"VALUE", KDT_STR_TYPE, 255},
                                   {"ATTR_EXT_NAME", KDT_STR_TYPE, 60},
                                   {"VALUE_ID", KDT_STR_TYPE, 6}});
    ASSERT_EQ(CLSD_Replace("ITEM", {{"DATE_EFF_FROM", "20240131"}, {"ITEM_NAME", "Bolt"}}), RC_OK);
    MethCtx c = context(f, list, "ITEM", "CLASS=ITEM");
    ASSERT_EQ(METH_SelectClassAttr(&c, 0), RC_OK);
    ASSERT_EQ(FRM_Fro_GetElNum(list), 2);
    char shown[24] = {};
    DATE_ToExternal(20240131, shown);
    MDscOwner first;
    ASSERT_EQ(FRM_Fro_UnloadEl(list, 0, &first.d), RC_OK);
    EXPECT_EQ(gen::text_value(first.d, "VALUE"), str_rtrimmed(shown));

    add_row(list, {{"CLASS_ID", "ITEM"}, {"ATTR_NAME", "AUTHOR"}, {"VALUE", "ann"}});
    MethCtx save = context(f, list, "ITEM");
    ASSERT_EQ(METH_InsertDefault(&save, 0), RC_OK);
    EXPECT_EQ(stored(), "AUTHOR=ann DATE_EFF_FROM=20240131 ITEM_NAME=Bolt ");
    EXPECT_EQ(GEN_LastClose().reply, 1);
}

} // namespace
