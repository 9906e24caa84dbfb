// sel_meth_dbtest.cpp - panel fields filled from stored objects: a reference
// resolved, rows found by key fields, a look-up attribute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <array>

#include "core/array.h"
#include "core/result.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "methods/select/sel_meth.h"
#include "methods/select/sellist.h"
#include "methods/select/sellist_prep.h"
#include "methods/tests/frames_db.h"

namespace {

// The fixture stores one user, bob with project P9, and builds a panel with the fields USER_NAME
// and PROJECT_ID. The tests call the methods on that panel and compare its fields, the return code
// and the reported message codes. Tests that need a user's choice put answer_dialog in place of
// the selection dialog.
class SelMethods : public gentest::FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function. Without this check
        // the rows below would be written with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        put("USERS",
            {{"ZZ_ID", "3"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "bob"}, {"PROJECT_ID", "P9"}, {"MAX_TYPE", "1"}});
        // The row is committed before any method looks for it.
        EXPECT_EQ(trans_commit(), RC_OK);
        FrmFrame *f = frame("USER_PROJECT_FRM");
        panel_ = object(f, "UP_PNL", 0, "USER_PROJECT", {"USER_NAME", "PROJECT_ID"});
    }
    Rc run(Rc (*method)(MethCtx *, uint16_t), const char *options, const char *user)
    {
        set(panel_, "USER_NAME", user);
        set(panel_, "PROJECT_ID", "");
        // Both fields are set anew for each call, so a project left by an earlier case cannot pass
        // for a result.
        MethCtx ctx = context(panel_->frame, panel_, "USER_PROJECT", options);
        // USER_NAME is the method's own field. METH_ReferenceFromClass takes the key from it when
        // the options have no REFR_FLD.
        ctx.field = &panel_->fields[0];
        return method(&ctx, 0);
    }
    FrmObject *panel_ = nullptr;
};

TEST_F(SelMethods, FieldsAreFilledFromTheObjectTheKeyNames)
{
    struct Case {
        Rc (*method)(MethCtx *, uint16_t);
        const char *options;
        const char *user;
        Rc rc;
        const char *project; // PROJECT_ID afterwards
        std::vector<std::string> codes;
    };
    // An unknown DISP value is reported but the field is still filled and the call succeeds. Too
    // many or unknown reference fields and an empty key fail with a message. An unknown user gives
    // RC_NOT_FOUND without one, because finding nothing is no error. A missing target also gives
    // RC_NOT_FOUND, with a message from METH_ReferenceFromClass and none from
    // METH_FieldFromLookUpTbl.
    const std::vector<Case> cases = {
        {METH_ReferenceFromClass, "TRGT_FLD=PROJECT_ID", "bob", RC_OK, "P9", {}},
        {METH_ReferenceFromClass,
         "REFR_FLD=USER_NAME,TRGT_FLD=PROJECT_ID,DISP=MAYBE",
         "bob",
         RC_OK,
         "P9",
         {"E-0353-COMM-INVLD_OPTN"}},
        {METH_ReferenceFromClass,
         "REFR_FLD=USER_NAME USER_NAME PROJECT_ID USER_NAME,TRGT_FLD=PROJECT_ID",
         "bob",
         RC_FAILED,
         "",
         {"E-0355-COMM-TOO_MANY_RFR_FLDS"}},
        {METH_ReferenceFromClass,
         "REFR_FLD=NOPE,TRGT_FLD=PROJECT_ID",
         "bob",
         RC_FAILED,
         "",
         {"E-0354-COMM-UNKN_FIELD"}},
        {METH_ReferenceFromClass, "TRGT_FLD=PROJECT_ID", "", RC_FAILED, "", {"E-0356-COMM-REF_FLD_NO_VAL"}},
        {METH_ReferenceFromClass, "DISP=ON", "bob", RC_NOT_FOUND, "", {"E-0352-COMM-NO_TGT_FIELD"}},
        {METH_ReferenceFromClass, "TRGT_FLD=PROJECT_ID", "nobody", RC_NOT_FOUND, "", {}},
        {METH_FieldsFromClass, "CLASS=USERS,TRGT_FLD=PROJECT_ID,DSET=OFF", "bob", RC_OK, "P9", {}},
        {METH_FieldsFromClass, "CLASS=USERS,TRGT_FLD=PROJECT_ID,DSET=OFF", "nobody", RC_NOT_FOUND, "", {}},
        {METH_FieldFromLookUpTbl,
         "CLASS=USERS,KEY_FLD=USER_NAME,TRGT_FLD=PROJECT_ID USER_NAME",
         "bob",
         RC_OK,
         "P9",
         {}},
        {METH_FieldFromLookUpTbl, "CLASS=USERS,KEY_FLD=USER_NAME", "bob", RC_NOT_FOUND, "", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.method, c.options, c.user), c.rc) << c.options << " " << c.user;
        EXPECT_EQ(value(panel_, "PROJECT_ID"), c.project) << c.options;
        // codes() starts afresh after each call, so a case sees just its own messages.
        EXPECT_EQ(codes(), c.codes) << c.options;
        EXPECT_EQ(value(panel_, "USER_NAME"), c.user) << "the key field keeps its value";
    }
}

// The dialog's answer in these tests: the rows it was offered or given here.
struct DialogAnswer {
    // The mode the dialog was last called with; -1 shows that it was not called.
    int32_t mode = -1;
    std::vector<std::array<const char *, 2>> rows; // USER_NAME, PROJECT_ID
    bool cancel = false;
};
// The dialog is a plain function pointer and cannot carry test data, so both sides meet in this
// one static object. The test sets rows and cancel, and the dialog records the mode.
DialogAnswer &answer()
{
    static DialogAnswer a;
    return a;
}

// Plays the user: it notes the mode, then reports 1 with an array of the prepared rows, or 3 with
// no array for a cancel. The new array goes to the caller and no pointer to it is kept here.
Array *answer_dialog(const char *, const char *, int32_t mode, Array *, MDscEl *, MDscEl *, MDscEl *, const char *,
                     short, const char *, const char *, const char *, MethCtx *, short, short *result)
{
    answer().mode = mode;
    *result = answer().cancel ? 3 : 1;
    if (answer().cancel)
        return nullptr;
    // The three ZZ_ columns come before the two data columns, and the values given here serve as
    // the layout of an array that starts empty.
    MDscEl *layout = nullptr;
    const short zero = 0;
    const int32_t none = 0;
    (void)MDscAddEl(&layout, 1, "ZZ_UPDATE_ROW", KDT_SHORT_TYPE, 2, 0, &zero);
    (void)MDscAddEl(&layout, 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, &zero);
    (void)MDscAddEl(&layout, 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, &none);
    (void)MDscAddEl(&layout, 1, "USER_NAME", KDT_STR_TYPE, 33, 0, "");
    (void)MDscAddEl(&layout, 1, "PROJECT_ID", KDT_STR_TYPE, 33, 0, "");
    Array *a = nullptr;
    (void)ArrayCreateAdv(&a, layout, 1, 1, nullptr, 0, 0);
    for (const auto &r : answer().rows) {
        // Each row is built from the array's own description, so its columns match. It is filled
        // by name, added and then freed.
        MDscEl *row = nullptr;
        (void)MDscCreateMDsc(&row, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, ArrayGetMDsc(a));
        (void)MDscSetValue(row, "USER_NAME", 0, r[0]);
        (void)MDscSetValue(row, "PROJECT_ID", 0, r[1]);
        (void)ArrayAddRow(a, row, 1);
        MDscFree(row, 1);
    }
    return a;
}

// A preparation function whose rename map lacks a column for one target.
[[nodiscard]] Rc half_renamed(PF_Descr *pf, MethCtx *)
{
    (void)MDscAddEl(&pf->rename, 1, "USER_NAME", KDT_STR_TYPE, 33, 0, "USER_NAME");
    (void)MDscAddEl(&pf->rename, 1, "PROJECT_ID", KDT_STR_TYPE, 33, 0, "");
    // Success is returned although PROJECT_ID has no column, so the refusal has to come from the
    // method that uses the map.
    return RC_OK;
}

TEST_F(SelMethods, ChosenObjectsAreWrittenIntoAPanelOrAppendedToAList)
{
    // sel_dialog() returns a reference to a shared pointer. The old value is kept here and put
    // back on the last line, so later tests find the dialog they expect.
    SelDialog saved = sel_dialog();
    sel_dialog() = &answer_dialog;
    (void)METH_RegisterNotUnified("TestHalfRenamed", reinterpret_cast<void *>(&half_renamed));

    // A panel takes one row, whatever MODE asks.
    answer() = {-1, {{"bob", "P9"}, {"ann", "P1"}}, false};
    // SelectExtend asks for several rows, yet the dialog must be called with mode 4 for a panel. A
    // list without any MODE gives 5 further down.
    MethCtx on_panel = context(panel_->frame, panel_, "USERS", "MODE=SelectExtend");
    EXPECT_EQ(METH_Slct_FromClass(&on_panel, 0), RC_OK);
    EXPECT_EQ(answer().mode, 4);
    // The dialog returned bob and ann; the first row is the one written.
    EXPECT_EQ(value(panel_, "USER_NAME"), "bob");
    EXPECT_EQ(value(panel_, "PROJECT_ID"), "P9");

    // A list gets every chosen row appended in the order chosen.
    FrmFrame *f = frame("USERS_FRM");
    FrmObject *list = object(f, "USERS_LBOX", 1, "USERS", {"USER_NAME", "PROJECT_ID"});
    answer() = {-1, {{"bob", "P9"}, {"ann", "P1"}}, false};
    MethCtx on_list = context(f, list, "USERS");
    EXPECT_EQ(METH_Slct_FromClass(&on_list, 0), RC_OK);
    EXPECT_EQ(answer().mode, 5);
    // The array is fetched once and looked at again after the refused calls, to show that its two
    // rows are still all it holds.
    Array *rows = frm_array_of(list);
    ASSERT_EQ(rows->row_count, 2);
    EXPECT_STREQ(static_cast<const char *>(ArrayFindValue(rows, 1, "USER_NAME", nullptr)), "ann");

    // A rename map with a target but no column writes nothing; a cancel neither.
    MethCtx bad = context(f, list, "USERS", "PRIVATE=TestHalfRenamed");
    EXPECT_EQ(METH_Slct_FromClass(&bad, 0), RC_FAILED);
    // Just the flag changes. The two rows are still prepared, so it is the cancel that keeps them
    // out of the list.
    answer().cancel = true;
    EXPECT_EQ(METH_Slct_FromClass(&on_list, 0), RC_FAILED);
    EXPECT_EQ(rows->row_count, 2);
    MethCtx unknown = context(f, list, "USERS", "PRIVATE=NoSuchFunction");
    EXPECT_EQ(METH_Slct_FromClass(&unknown, 0), RC_FAILED);
    MethCtx no_class = context(f, list, "NO_CLASS");
    EXPECT_EQ(METH_Slct_FromClass(&no_class, 0), RC_FAILED);
    // Four calls failed but three codes are expected, in call order: the incomplete map, the
    // unknown function and the unknown class. A cancel reports nothing.
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"E-2115-COMM-INV_MDSC_TO_REVERSE", "S-0230-COMM-FUNC_DEF_NOT_EXIST",
                                        "S-0238-COMM-INV_CLASS_ID"}));
    sel_dialog() = saved;
}

TEST_F(SelMethods, ChosenValuesAreJoinedUnderTheCallersFieldNames)
{
    SelDialog saved = sel_dialog();
    sel_dialog() = &answer_dialog;
    struct Case {
        const char *options;
        std::vector<std::array<const char *, 2>> rows; // chosen USER_NAME, PROJECT_ID
        const char *user, *project;                    // the panel afterwards
    };
    // In the first case ATTR pairs column USER_NAME with field PROJECT_ID, so three chosen rows
    // give a,STANDARD,c: an empty value becomes STANDARD and the USER_NAME field keeps x. CNCT
    // joins the columns of one row with ~, giving bob~P9, while a blank project adds neither text
    // nor separator. The last two cases are cancels: the fields keep x and y, or are emptied when
    // CLEAR is given.
    const std::vector<Case> cases = {
        {"CLASS=USERS,ATTR=USER_NAME=PROJECT_ID,MODE=SelectExtend",
         {{"a", ""}, {"", ""}, {"c", ""}},
         "x",
         "a,STANDARD,c"},
        {"CLASS=USERS,ATTR=USER_NAME PROJECT_ID,CNCT=USER_NAME PROJECT_ID", {{"bob", "P9"}}, "bob~P9", "P9"},
        {"CLASS=USERS,ATTR=USER_NAME PROJECT_ID,CNCT=USER_NAME PROJECT_ID", {{"bob", " "}}, "bob", ""},
        {"CLASS=USERS,ATTR=USER_NAME", {}, "x", "y"},
        {"CLASS=USERS,ATTR=USER_NAME PROJECT_ID,CLEAR", {}, "", ""},
    };
    for (const Case &c : cases) {
        // A case without rows stands for a cancelled dialog.
        answer() = {-1, c.rows, c.rows.empty()};
        set(panel_, "USER_NAME", "x");
        set(panel_, "PROJECT_ID", "y");
        MethCtx ctx = context(panel_->frame, panel_, "USERS", c.options);
        // A cancel counts as success here, whereas METH_Slct_FromClass returns RC_FAILED for it.
        EXPECT_EQ(METH_SlctAttrFromClass(&ctx, 0), RC_OK) << c.options;
        EXPECT_EQ(value(panel_, "USER_NAME"), c.user) << c.options;
        EXPECT_EQ(value(panel_, "PROJECT_ID"), c.project) << c.options;
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // A condition written into PARAM is refused; ATTR is required.
    MethCtx ctx = context(panel_->frame, panel_, "USERS", "CLASS=USERS,ATTR=USER_NAME");
    // The condition is put into the context's set and not into the option string, which is the way
    // that must be refused.
    ASSERT_EQ(DCOM_GEN_AnalizeParam("ADD_COND='1=1'", ctx.cld, ""), RC_OK);
    EXPECT_EQ(METH_SlctAttrFromClass(&ctx, 0), RC_FAILED);
    MethCtx no_attr = context(panel_->frame, panel_, "USERS", "CLASS=USERS");
    EXPECT_EQ(METH_SlctAttrFromClass(&no_attr, 0), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-3131-COMM-SQL_NOT_FROM_OPTIONS", "S-0412-TRANS-NECESSARY_ATTR"}));
    sel_dialog() = saved;
}

// Collects one text column without its trailing blanks; a null array gives an empty list. The
// column must exist, because the value found goes straight into a std::string.
std::vector<std::string> column(Array *a, const char *name)
{
    std::vector<std::string> out;
    for (int32_t r = 0; a && r < a->row_count; ++r) {
        std::string v = static_cast<const char *>(ArrayFindValue(a, r, name, nullptr));
        str_rtrim(v);
        out.push_back(v);
    }
    return out;
}

TEST_F(SelMethods, PreparationFunctionsOfferOperatorsAndTypeNames)
{
    // The functions can be looked up by name only after they have been registered.
    ASSERT_EQ(SEL_RegisterPrepFunctions(), RC_OK);
    MethCtx ctx = context(panel_->frame, panel_, "USERS");
    PF_Descr ops;
    // The method table holds untyped pointers, so the result is cast back to the type it is called
    // with.
    ASSERT_EQ(reinterpret_cast<PrepFunction>(METH_GetNotUnifFunction("PrepOperSlct"))(&ops, &ctx), RC_OK);
    EXPECT_EQ(column(ops.rows, "OPERATION"), (std::vector<std::string>{"=", "<>", ">=", ">", "<=", "<"}));
    EXPECT_EQ(ops.write_mode, 2);
    S_FreePF_Descr(&ops);

    // "UNCH" and one more character begin the names of internal types.
    for (const char *t : {"UNCH_X", "UNCHANGED", "UNC", "QB_KIND"})
        put("ZZ_UDCDTYPE", {{"TYPE_NAME", t}, {"VALUE_ID", "1"}, {"ORDER_NO", "1"}});
    EXPECT_EQ(trans_commit(), RC_OK);
    PF_Descr names;
    ASSERT_EQ(ACOM_Slct_UDTypeName(&names, &ctx), RC_OK);
    // The names are searched and not compared as a whole, so types already stored do not matter.
    // UNC is too short for the internal prefix and stays; UNCHANGED has UNCH and a further
    // character and is left out.
    const std::vector<std::string> got = column(names.rows, "TYPE_NAME");
    for (const char *t : {"UNC", "QB_KIND"})
        EXPECT_NE(std::find(got.begin(), got.end(), t), got.end()) << t;
    for (const char *t : {"UNCH_X", "UNCHANGED"})
        EXPECT_EQ(std::find(got.begin(), got.end(), t), got.end()) << t;
    // The map runs from the field to be filled to the list column that fills it.
    EXPECT_EQ(gen::text_value(names.rename, "DSGN_FLD"), "TYPE_NAME");
    S_FreePF_Descr(&names);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
