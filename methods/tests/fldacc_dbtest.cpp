// Tests of the field access methods and of the default object of a group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/frm_obj.h"
#include "core/array.h"
#include "methods/cbox_meth.h"
#include "methods/fldacc_meth.h"
#include "methods/gen_methods.h"
#include "methods/tests/frames_db.h"

namespace {

class FldAcc : public gentest::FramesDb {};

TEST_F(FldAcc, AccessModesOfFields)
{
    FrmFrame *f = frame("PNL_FRM");
    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION", "STATUS"});
    for (short i = 0; i < p->field_count; ++i)
        p->fields[i].access = 0;
    MethCtx c = context(f, p, "ITEM", "MODE=Editable");
    ASSERT_EQ(METH_Fld_SetAccessMode(&c, 0), 1);
    for (short i = 0; i < p->field_count; ++i)
        EXPECT_EQ(p->fields[i].access, 1) << i;

    c.options = "MODE=UnChangable,TRGT_FLD=item_key REVISION NO_SUCH";
    EXPECT_EQ(METH_Fld_SetAccessMode(&c, 0), 3);
    EXPECT_EQ(p->fields[0].access, 0);
    EXPECT_EQ(p->fields[1].access, 0);
    EXPECT_EQ(p->fields[2].access, 1);

    c.options = "MODE=editable"; // spelled exactly or refused
    EXPECT_EQ(METH_Fld_SetAccessMode(&c, 0), 3);
    EXPECT_TRUE(has(codes(), "E-0129"));
    c.options = "MODE=4,TRGT_FLD=STATUS";
    ASSERT_EQ(METH_Mth_SetAccessMode(&c, 0), 1);
    EXPECT_EQ(p->fields[2].method_access, 4);

    c.options = "";
    EXPECT_EQ(METH_IfCheckBut(&c, 0), 3); // no check button
}

TEST_F(FldAcc, DefaultAssignChangesOnlyTheGroupAndNeedsOne)
{
    item(1, "A", "01", 1);
    item(2, "A", "02", 0);
    item(3, "B", "01", 1);
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "LST", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    add_row(l, {{"ITEM_KEY", "A"}, {"REVISION", "01"}});
    add_row(l, {{"ITEM_KEY", "A"}, {"REVISION", "02"}});
    FRM_UnsetAllRowMarks(l, 1);
    FRM_SetRowMark(l, 1, 1, 1);
    const auto statuses = [&] { return rows("SELECT STATUS FROM ITEM ORDER BY ZZ_ID"); };

    MethCtx c = context(f, l, "ITEM", "DEFAULT_FLD=STATUS"); // no group: refused
    EXPECT_EQ(METH_DefaultAssign(&c, 0), 3);
    EXPECT_TRUE(has(codes(), "E-0353"));
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1", "0", "1"}));

    c.options = "DEFAULT_FLD=STATUS,KEY_FLD=ITEM_KEY=A";
    ASSERT_EQ(METH_DefaultAssign(&c, 0), 1);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"0", "1", "1"}));

    FRM_SetRowMark(l, 0, 1, 1); // two selected
    EXPECT_EQ(METH_DefaultAssign(&c, 0), 3);
    EXPECT_TRUE(has(codes(), "E-3120"));
    EXPECT_EQ(statuses(), (std::vector<std::string>{"0", "1", "1"}));
}

TEST_F(FldAcc, FillCBoxListsTheTypesValuesAndAValueTheTypeNoLongerHas)
{
    ASSERT_EQ(GEN_RegisterMethods(), 1);
    FrmFrame *f = frame("PNL_FRM");
    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "STATUS"});
    FrmField &status = p->fields[1];
    status.kind = FRM_FLD_COMBO_BOX;
    MethCtx c = context(f, p, "ITEM");
    c.field = &status;
    EXPECT_EQ(METH_Fld_FillCBox(&c, 0), 3); // no type reference
    EXPECT_TRUE(has(codes(), "S-3113"));
    std::snprintf(status.ref_record.type_name, sizeof status.ref_record.type_name, "%s", "STATUS");
    status.ref = &status.ref_record;
    set(p, "STATUS", "42");
    ASSERT_EQ(METH_Fld_FillCBox(&c, 0), 1);
    ASSERT_NE(status.values2, nullptr);
    ASSERT_NE(status.values1, nullptr);
    std::vector<std::string> shown;
    for (int32_t r = 0; r < status.values2->row_count; ++r)
        shown.push_back(gen::rtrim(static_cast<const char *>(ArrayGetValue(status.values2, r, 0))));
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown.front(), "In work");
    EXPECT_EQ(shown.back(), "**DELETED**");
    EXPECT_EQ(*static_cast<const int16_t *>(ArrayGetValue(status.values1, 6, 0)), 42);
    EXPECT_EQ(METH_Fld_IfCBox(&c, 0), 1);

    c.options = "FUNCTION=NoSuchLoader";
    ArrayFree(status.values2, 1);
    status.values2 = nullptr;
    EXPECT_EQ(METH_Fld_FillCBox(&c, 0), 3);
}

} // namespace
