// sellist_prep_ref_dbtest.cpp - preparation functions for fields filled from
// what they refer to: the referenced object's identifier and attribute, the
// values of a user-defined type, target fields matched to list columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mess.h"
#include "db/fsql_trans.h"
#include "meta/methods/meth_table.h"
#include "methods/select/sellist_prep_ref.h"
#include "methods/tests/frames_db.h"

namespace {

// A description ends at the element whose name is null, so no length is needed. A null description
// gives an empty list.
std::vector<std::string> names_of(const MDscEl *d)
{
    std::vector<std::string> out;
    for (short i = 0; d && d[i].name; ++i)
        out.emplace_back(d[i].name);
    return out;
}

std::vector<std::string> texts(Array *a, const char *column)
{
    std::vector<std::string> out;
    for (int32_t r = 0; a && r < a->row_count; ++r) {
        const void *v = ArrayFindValue(a, r, column, nullptr);
        out.push_back(v ? str_rtrimmed(static_cast<const char *>(v)) : "<none>");
    }
    return out;
}

// The tests run a preparation function on a panel context and look at the PF_Descr it fills:
// columns, rows, hidden columns and the rename map. Each descriptor is released with
// S_FreePF_Descr, also after a failure, since a function may have filled part of it.
class PrepRef : public gentest::FramesDb {
protected:
    PrepFunction prep(const char *name)
    {
        // Each test that calls prep() registers again, so a repeated registration must succeed
        // too.
        EXPECT_EQ(SEL_RegisterRefPrepFunctions(), RC_OK);
        return reinterpret_cast<PrepFunction>(METH_GetNotUnifFunction(name));
    }
};

TEST_F(PrepRef, SelectOffersTheReferencedIdentifierAndAttribute)
{
    FrmFrame *f = frame("UP_FRM");
    FrmObject *up = object(f, "UP_PNL", 0, "USER_PROJECT", {"USER_NAME", "PROJECT_ID", "USER_TYPE"});
    FrmObject *ip = object(f, "IP_PNL", 0, "ITEM_PROJECT", {"ITEM_KEY"});
    PrepFunction select = prep("PrepSelect");
    ASSERT_NE(select, nullptr);

    // The method's own text field.
    MethCtx ctx = context(f, up, "USER_PROJECT");
    // With no TRG_FLD option the target is the field the method hangs on, here made a text field.
    // The first refused case below has neither and ends with FIELD_NOT_DEFINED.
    up->fields[0].kind = FRM_FLD_TEXT_EDIT;
    ctx.field = &up->fields[0];
    PF_Descr pf;
    ASSERT_EQ(select(&pf, &ctx), RC_OK);
    EXPECT_EQ(names_of(pf.columns), std::vector<std::string>{"USER_NAME"});
    // Field and referenced column have the same name here, so the map leads from USER_NAME to
    // itself.
    EXPECT_EQ(gen::text_value(pf.rename, "USER_NAME"), "USER_NAME");
    EXPECT_EQ(pf.load_by_class, 1);
    EXPECT_EQ(pf.write_mode, 2);
    S_FreePF_Descr(&pf);
    EXPECT_EQ(codes(), std::vector<std::string>{});

    struct Case {
        FrmObject *panel;
        const char *cls, *options, *code;
    };
    // The three refusals come from different steps: no target at all, a target that refers to
    // nothing, and a reference that needs more than one column.
    for (const Case &c : {Case{up, "USER_PROJECT", "", "E-0132-COMM-FIELD_NOT_DEFINED"},
                          Case{up, "USER_PROJECT", "TRG_FLD=USER_TYPE", "S-3113-COMM-FIELD_NO_REFERENCE"},
                          // an item is named by its key and revision: no single column to choose
                          Case{ip, "ITEM_PROJECT", "TRG_FLD=ITEM_KEY", "E-0226-COMM-IS_NOT_IMPLEMENTED"}}) {
        MethCtx bad = context(f, c.panel, c.cls, c.options);
        PF_Descr none;
        EXPECT_EQ(select(&none, &bad), RC_FAILED) << c.code;
        S_FreePF_Descr(&none);
        EXPECT_EQ(codes(), std::vector<std::string>{c.code});
    }
}

TEST_F(PrepRef, UserTypeValuesAreOfferedAsTheirTextsWithHiddenIds)
{
    const std::pair<const char *, const char *> values[] = {{"0", "Red"}, {"1", "Green"}, {"2", "Blue"}};
    // The order number is counted apart from the value id: Red has id 0 and order 1, Blue id 2 and
    // order 3.
    short order = 0;
    for (const auto &[id, text] : values) {
        // The row holds a pointer into this string, so it must stay alive until put() has
        // returned.
        const std::string no = std::to_string(++order);
        put("ZZ_UDCDTYPE",
            {{"TYPE_NAME", "QCOLOR"},
             {"VALUE_ID", id},
             {"ORDER_NO", no.c_str()},
             {"TYPE_CODE", text},
             {"SHORT_DESCR", text}});
    }
    EXPECT_EQ(trans_commit(), RC_OK);
    FrmFrame *f = frame("UDT_FRM");
    FrmObject *up = object(f, "UP_PNL", 0, "USER_PROJECT", {"USER_NAME"});
    PrepFunction udt = prep("PrepUDTypeSlct");
    ASSERT_NE(udt, nullptr);

    // Without options no type is named, and there is nothing to list.
    MethCtx none = context(f, up, "USER_PROJECT");
    PF_Descr missing;
    EXPECT_EQ(udt(&missing, &none), RC_FAILED);
    S_FreePF_Descr(&missing);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"});

    // COLOR is no field of the panel. It becomes the name of the text column in the rows, which is
    // checked below.
    MethCtx ctx = context(f, up, "USER_PROJECT", "UDTP=QCOLOR,TRG_FLD=COLOR");
    PF_Descr pf;
    ASSERT_EQ(udt(&pf, &ctx), RC_OK);
    EXPECT_EQ(texts(pf.rows, "COLOR"), (std::vector<std::string>{"Red", "Green", "Blue"}));
    // The ids travel in a hidden column, so a chosen text can still be traced to its stored value.
    EXPECT_EQ(names_of(pf.hidden), std::vector<std::string>{"VALUE_ID"});
    EXPECT_EQ(pf.write_mode, 2);
    S_FreePF_Descr(&pf);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(PrepRef, TargetFieldsMustMatchTheListColumns)
{
    FrmFrame *f = frame("UP_FRM");
    FrmObject *up = object(f, "UP_PNL", 0, "USER_PROJECT", {"USER_NAME", "USER_TYPE"});
    MethCtx ctx = context(f, up, "USER_PROJECT");
    PF_Descr pf;
    // Targets and columns are paired by position: USER_NAME takes NAME and USER_TYPE takes KIND.
    ASSERT_EQ(PREP_MultyFieldSelect(&pf, &ctx, {"USER_NAME", "USER_TYPE"}, {"NAME", "KIND"}), RC_OK);
    EXPECT_EQ(gen::text_value(pf.rename, "USER_NAME"), "NAME");
    EXPECT_EQ(gen::text_value(pf.rename, "USER_TYPE"), "KIND");
    // The column gets its type from the panel field it will fill, converted to the stored form.
    EXPECT_EQ(pf.columns[1].type, to_stored(up->fields[1].data_type));
    EXPECT_EQ(pf.write_mode, 2);
    S_FreePF_Descr(&pf);
    // A panel without AREA_KEY has nothing to take a dataset's area.
    PF_Descr area;
    EXPECT_EQ(APRJ_Gen_PrepSlctAreaToDataset(&area, &ctx), RC_FAILED);
    S_FreePF_Descr(&area);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0360-COMM-INCOR_FLD"});
    struct Case {
        std::vector<std::string> targets, columns;
        const char *code;
    };
    // The counts are compared before the fields are looked up: AREA_KEY is not on this panel
    // either, yet two targets against one column report the mismatch. Two empty lists are equal in
    // length and still refused. NO_SUCH passes the count, one against one, and fails as a field.
    for (const Case &c :
         {Case{{"AREA_KEY", "DSET_KEY"}, {"AREA_KEY"}, "E-0361-COMM-FIELDS_MSMTCH"},
          Case{{}, {}, "E-0361-COMM-FIELDS_MSMTCH"}, Case{{"NO_SUCH"}, {"AREA_KEY"}, "E-0360-COMM-INCOR_FLD"}}) {
        PF_Descr bad;
        EXPECT_EQ(PREP_MultyFieldSelect(&bad, &ctx, c.targets, c.columns), RC_FAILED) << c.code;
        S_FreePF_Descr(&bad);
        EXPECT_EQ(codes(), std::vector<std::string>{c.code});
    }
}

} // namespace
