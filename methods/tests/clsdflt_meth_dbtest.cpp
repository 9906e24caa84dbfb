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

// Checks the stored defaults of class ITEM in two ways: directly through CLSD_Replace and
// CLSD_Read, and through the list of the CLS_DFLT frame. On the frame, METH_SelectClassAttr fills
// the list from the stored rows and METH_InsertDefault stores the list again, so values must
// survive the trip to their shown form and back. The helper stored joins a class's rows into one
// text, which lets a test compare the whole set before and after a call.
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
    // COST comes first although it was given second: rows are read back in order of attribute
    // name.
    EXPECT_EQ(before, "COST=5 ITEM_NAME=Bolt ");
    // A null code means that the reported messages are not compared, just the result and the
    // stored rows.
    struct Case {
        const char *name;
        std::vector<ClassDefault> rows;
        const char *code;
    } cases[] = {
        {"an attribute the class lacks", {{"AUTHOR", "ann"}, {"NO_SUCH", "x"}}, "S-0003-TRANS-ATTNOTFOUND"},
        {"a second row of one attribute fails its insert", {{"AUTHOR", "ann"}, {"AUTHOR", "bob"}}, nullptr},
    };
    // Both cases begin with a valid AUTHOR row. A replace that stopped halfway would leave
    // AUTHOR=ann behind or lose the two old rows, and comparing with before catches either.
    for (const Case &c : cases) {
        EXPECT_EQ(CLSD_Replace("ITEM", c.rows), RC_FAILED) << c.name;
        EXPECT_EQ(stored(), before) << c.name; // the delete went back with the failed insert
        // Fetched even when no code is expected, since this also empties the record for the next
        // case.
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
    // The expected text is made by the library's own conversion, so the test does not depend on
    // which external date format is in force.
    DATE_ToExternal(20240131, shown);
    MDscOwner first;
    // DATE_EFF_FROM sorts before ITEM_NAME, so row 0 is the date.
    ASSERT_EQ(FRM_Fro_UnloadEl(list, 0, &first.d), RC_OK);
    EXPECT_EQ(gen::text_value(first.d, "VALUE"), str_rtrimmed(shown));

    add_row(list, {{"CLASS_ID", "ITEM"}, {"ATTR_NAME", "AUTHOR"}, {"VALUE", "ann"}});
    MethCtx save = context(f, list, "ITEM");
    ASSERT_EQ(METH_InsertDefault(&save, 0), RC_OK);
    // The date was listed in its external form, so finding 20240131 again shows that the save
    // converted it back. The row typed into the list is stored along with those that were listed.
    EXPECT_EQ(stored(), "AUTHOR=ann DATE_EFF_FROM=20240131 ITEM_NAME=Bolt ");
    EXPECT_EQ(GEN_LastClose().reply, 1);
}

// A list that names the class shows its title beside the hidden id, and the
// rows keep their inherited sign: a save stores the class's id and the signs
// as they were.
TEST_F(ClassDefaults, TheListShowsTheClassTitleAndASaveKeepsTheInheritedSign)
{
    FrmFrame *f = frame("CLS_DFLT");
    FrmObject *list = free_object(f, "DFLT_LIST", 1,
                                  {{"CLASS_ID", KDT_STR_TYPE, 32},
                                   {"CLASS_NAME", KDT_STR_TYPE, 40},
                                   {"ATTR_NAME", KDT_STR_TYPE, 32},
                                   {"INHERITED", KDT_SHORT_TYPE, 2},
                                   {"VALUE", KDT_STR_TYPE, 255},
                                   {"ATTR_EXT_NAME", KDT_STR_TYPE, 60},
                                   {"VALUE_ID", KDT_STR_TYPE, 6}});
    // One row is inherited and the other is not, so a save that wrote the same sign for both would
    // be noticed.
    ClassDefault inherited{"ITEM_NAME", "Bolt", 1};
    ASSERT_EQ(CLSD_Replace("ITEM", {inherited, {"AUTHOR", "ann", 0}}), RC_OK);
    MethCtx c = context(f, list, "ITEM", "CLASS=ITEM");
    ASSERT_EQ(METH_SelectClassAttr(&c, 0), RC_OK);
    ASSERT_EQ(FRM_Fro_GetElNum(list), 2);
    const std::string title = gen::class_title("ITEM");
    // If title and id were equal, a list that showed the id in CLASS_NAME would pass unnoticed.
    ASSERT_NE(title, "ITEM");
    std::vector<std::string> shown;
    for (int32_t r = 0; r < 2; ++r) {
        MDscOwner row;
        ASSERT_EQ(FRM_Fro_UnloadEl(list, r, &row.d), RC_OK);
        shown.push_back(gen::text_value(row.d, "ATTR_NAME") + " " + gen::text_value(row.d, "CLASS_ID") + " " +
                        gen::text_value(row.d, "CLASS_NAME") + " " + gen::text_value(row.d, "INHERITED"));
    }
    // Each text reads attribute, class id, title, sign. The rows come in attribute order, so
    // AUTHOR with 0 precedes ITEM_NAME with 1 although it was given second.
    EXPECT_EQ(shown, (std::vector<std::string>{"AUTHOR ITEM " + title + " 0", "ITEM_NAME ITEM " + title + " 1"}));

    MethCtx save = context(f, list, "ITEM");
    ASSERT_EQ(METH_InsertDefault(&save, 0), RC_OK);
    std::vector<ClassDefault> rows;
    // Reading under ITEM also proves that the id was stored as the class and not the title shown
    // beside it.
    ASSERT_EQ(CLSD_Read("ITEM", rows), RC_OK);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].attr + " " + std::to_string(rows[0].inherited), "AUTHOR 0");
    EXPECT_EQ(rows[1].attr + " " + std::to_string(rows[1].inherited), "ITEM_NAME 1");
}

} // namespace
