// setup_cls_dbtest.cpp - the per-class setup frame: the general value and
// the per-class values of one preference listed, edited and written back
// into the setup frame; the all-classes row kept; classes offered from the
// setup table only under names the catalogue knows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "gui/frm_desc.h"
#include "methods/admin/setup_cls_meth.h"
#include "methods/tests/adm_dialog.h"
#include "methods/tests/adm_frames.h"

namespace {

// The setup frame holds the general value in panel field SIGN and the values per class in
// SIGN_LBOX; the second frame shows both together in CLS_LBOX. open() ties the second frame to the
// field it was opened from, and run() calls a method on its list. Loading must come before
// editing, and unloading writes the edited rows back.
class ClassSetup : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The catalogue must know BASE_CONFIG, because table and column names from the options are
        // checked against it.
        seed(objtest::base_class_rows({"BASE_CONFIG"}));
        setup_ = frame("SETUP");
        panel_ = free_object(setup_, "PREFS", 0, {{"LANG"}, {"SIGN"}});
        sign_ = free_object(setup_, "SIGN_LBOX", 1, {{"CLASS_ID", KDT_STR_TYPE, 32}, {"VALUE_ID", KDT_STR_TYPE, 32}});
        cls_ = frame("SETUP_CLS", setup_);
        list_ = free_object(cls_, "CLS_LBOX", 1,
                            {{"CLASS_ID", KDT_STR_TYPE, 32}, {"CLASS_NAME", KDT_STR_TYPE, 80},
                             {"VALUE_ID", KDT_STR_TYPE, 32}});
        open("CLASS_ID=BASE_CONFIG,PREF_NAME=PREF_NAME,PREF_VALUE=SIGN,SLCT_FRM_OBJ=SIGN_LBOX");
    }
    // May be called again within a test: the next run() then works with the new options on the
    // same frames.
    void open(const char *options)
    {
        // The text is kept in a member, so the pointer handed to opener_ stays valid after this
        // function returns.
        options_ = options;
        opener_ = context(setup_, panel_, "BASE_CONFIG", options_.c_str());
        // SIGN is the preference being edited. Its field is the source of the general value and
        // gets it back.
        opener_.field = FRM_GetFldByID("SIGN", panel_);
        opened_from(cls_, &opener_, panel_);
    }
    Rc run(Rc (*method)(MethCtx *, uint16_t))
    {
        // This context has no options of its own; the methods find them through the opener of
        // cls_.
        MethCtx c = context(cls_, list_, "BASE_CONFIG");
        return method(&c, 1);
    }
    // Writes the list as one text, such as "AllClasses=1 ITEM=2 ", with a blank after each row. An
    // empty list gives an empty text.
    static std::string rows(FrmObject *list)
    {
        std::string out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            MDscOwner d;
            EXPECT_EQ(FRM_Fro_UnloadEl(list, r, &d.d), RC_OK);
            out += gen::text_value(d.d, "CLASS_ID") + "=" + gen::text_value(d.d, "VALUE_ID") + " ";
        }
        return out;
    }
    std::string options_;
    MethCtx opener_{};
    FrmFrame *setup_ = nullptr, *cls_ = nullptr;
    FrmObject *panel_ = nullptr, *sign_ = nullptr, *list_ = nullptr;
};

TEST_F(ClassSetup, ValuesPerClassGoBackIntoTheSetupFrame)
{
    set(panel_, "SIGN", "1");
    add_row(sign_, {{"CLASS_ID", "ITEM"}, {"VALUE_ID", "2"}});
    ASSERT_EQ(run(METH_LoadClassSetup), RC_OK);
    // The general value 1 becomes the first row under the name AllClasses, and the class rows
    // follow it.
    EXPECT_EQ(rows(list_), "AllClasses=1 ITEM=2 ");

    // The all-classes row is never deleted; a class row is.
    (void)FRM_SetRowMark(list_, 0, 1, 1);
    // Deleting with the first row marked succeeds but removes nothing, so both rows are still
    // there.
    EXPECT_EQ(run(METH_DeleteClass), RC_OK);
    EXPECT_EQ(FRM_Fro_GetElNum(list_), 2);
    (void)FRM_SetRowMark(list_, 0, 1, 0);
    (void)FRM_SetRowMark(list_, 1, 1, 1);
    EXPECT_EQ(run(METH_DeleteClass), RC_OK);
    EXPECT_EQ(rows(list_), "AllClasses=1 ");

    add_row(list_, {{"CLASS_ID", "DOC"}, {"VALUE_ID", "3"}});
    // Row 0 is the all-classes row, so this changes the general value from 1 to 0.
    ASSERT_EQ(FRM_Fro_SetValueByID(list_, "VALUE_ID", "0", 0, 0), RC_OK);
    ASSERT_EQ(run(METH_UnLoadClassSetup), RC_OK);
    EXPECT_EQ(value(panel_, "SIGN"), "0");
    // The old content of the setup list is replaced: ITEM=2 is gone because its row was deleted,
    // and DOC=3 is new. The all-classes row went to the panel field and is not repeated here.
    EXPECT_EQ(rows(sign_), "DOC=3 ");
}

// A setup list that shows class titles gets each class back with the title
// the per-class list showed for it.
TEST_F(ClassSetup, ATitledSetupListGetsTheTitlesBack)
{
    // Unlike SIGN_LBOX this list has a CLASS_NAME column, and that is what makes the title come
    // back.
    FrmObject *titled = free_object(
        setup_, "MODE_LBOX", 1,
        {{"CLASS_ID", KDT_STR_TYPE, 32}, {"CLASS_NAME", KDT_STR_TYPE, 64}, {"VALUE_ID", KDT_STR_TYPE, 32}});
    open("CLASS_ID=BASE_CONFIG,PREF_NAME=PREF_NAME,PREF_VALUE=SIGN,SLCT_FRM_OBJ=MODE_LBOX");
    ASSERT_EQ(run(METH_LoadClassSetup), RC_OK);
    add_row(list_, {{"CLASS_ID", "DOC"}, {"CLASS_NAME", "Document"}, {"VALUE_ID", "3"}});
    ASSERT_EQ(run(METH_UnLoadClassSetup), RC_OK);
    // One row and not two: the all-classes row stays out of this list as well.
    ASSERT_EQ(FRM_Fro_GetElNum(titled), 1);
    MDscOwner row;
    ASSERT_EQ(FRM_Fro_UnloadEl(titled, 0, &row.d), RC_OK);
    EXPECT_EQ(gen::text_value(row.d, "CLASS_ID") + "/" + gen::text_value(row.d, "CLASS_NAME") + "=" +
                  gen::text_value(row.d, "VALUE_ID"),
              "DOC/Document=3");
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(ClassSetup, ClassesAreOfferedOnlyUnderKnownNames)
{
    // Two classes have a stored SIGN preference, ITEM first and DOC second. The offers below come
    // from these rows.
    exec(row("BASE_CONFIG", {{"ZZ_ID", "1"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "*"}, {"USER_NAME", "*"},
                             {"CLASS_ID", "ITEM"}, {"PREF_NAME", "SIGN"}, {"PREF_VALUE", "1"}}));
    exec(row("BASE_CONFIG", {{"ZZ_ID", "2"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "*"}, {"USER_NAME", "*"},
                             {"CLASS_ID", "DOC"}, {"PREF_NAME", "SIGN"}, {"PREF_VALUE", "1"}}));
    admtest::AnsweringDialog dialog;
    auto &script = admtest::dialog_script();
    // SIGN was never set, so the list starts with an all-classes row without a value.
    ASSERT_EQ(run(METH_LoadClassSetup), RC_OK);
    // The dialog answers each call with the first row it is offered.
    script.pick = {0};
    // The classes that have a row whose column PREF_NAME holds SIGN.
    open("CLASS_ID=BASE_CONFIG,PREF_NAME=PREF_NAME,PREF_VALUE=SIGN,SLCT_FRM_OBJ=SIGN_LBOX,NO_DUPS");
    ASSERT_EQ(run(METH_AddNewClass), RC_OK);
    ASSERT_EQ(script.offered.size(), 2u);
    // DOC is offered first although ITEM was stored first, and it joins the list with an empty
    // value.
    EXPECT_EQ(script.offered[0].at("CLASS_ID"), "DOC");
    EXPECT_EQ(rows(list_), "AllClasses= DOC= ");
    // NO_DUPS: DOC is listed now and is not offered again.
    ASSERT_EQ(run(METH_AddNewClass), RC_OK);
    ASSERT_EQ(script.offered.size(), 1u);
    EXPECT_EQ(script.offered[0].at("CLASS_ID"), "ITEM");
    // Nothing chosen: 5.
    script.pick.clear();
    open("CLASS_ID=BASE_CONFIG,PREF_NAME=PREF_NAME,PREF_VALUE=SIGN,SLCT_FRM_OBJ=SIGN_LBOX");
    EXPECT_EQ(run(METH_AddNewClass), RC_NOT_FOUND);

    // Table and column names from the options must be known to the catalogue.
    const int calls = script.calls;
    // Drops the messages gathered so far, so the count at the end covers just the three refused
    // openings.
    codes();
    for (const char *bad : {"CLASS_ID=BASE_CONFIG,PREF_NAME=PREF_NAME OR 1=1,PREF_VALUE=SIGN",
                            "CLASS_ID=ZZ_USERS_PSWD,PREF_NAME=PREF_NAME,PREF_VALUE=SIGN",
                            "CLASS_ID=ITEM,PREF_NAME=ITEM_KEY,PREF_VALUE=x"}) {
        open(bad);
        EXPECT_EQ(run(METH_AddNewClass), RC_FAILED) << bad;
    }
    // The names are refused before the dialog is reached, so the number of its calls has not
    // changed.
    EXPECT_EQ(script.calls, calls);
    EXPECT_EQ(codes().size(), 3u);
}

} // namespace
