// Tests of the field access methods and of the default object of a group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "gui/frm_obj.h"
#include "core/strutil.h"
#include "core/array.h"
#include "methods/field/cbox_meth.h"
#include "methods/field/area_meth.h"
#include "methods/field/fld_bind_meth.h"
#include "methods/field/fldacc_meth.h"
#include "methods/select/sellist.h"
#include "methods/select/sellist_prep.h"
#include "methods/gen_methods.h"
#include "methods/tests/frames_db.h"

namespace {

// Calls field, combo box, list and area methods directly on frames built by the test, over a test
// database. A test sets up a method context and often changes only its options between calls, so
// the fields, row marks and table rows left by one call are the starting point of the next. Return
// codes, reported messages and the changed state are checked together, because a failing call may
// still have changed something.
class FldAcc : public gentest::FramesDb {
protected:
    static std::vector<std::string> shown(const Array *list)
    {
        std::vector<std::string> out;
        // A null list gives an empty vector, so a combo box that was never filled fails the
        // comparison instead of crashing the test.
        for (int32_t r = 0; list != nullptr && r < list->row_count; ++r)
            out.push_back(str_rtrimmed(static_cast<const char *>(ArrayGetValue(const_cast<Array *>(list), r, 0))));
        return out;
    }
};

TEST_F(FldAcc, AccessModesOfFields)
{
    FrmFrame *f = frame("PNL_FRM");
    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION", "STATUS"});
    // Starts from 0 in every field, so that the 1 found afterwards comes from the method. Without
    // TRGT_FLD the mode goes to the whole panel.
    for (short i = 0; i < p->field_count; ++i)
        p->fields[i].access = 0;
    MethCtx c = context(f, p, "ITEM", "MODE=Editable");
    ASSERT_EQ(METH_Fld_SetAccessMode(&c, 0), RC_OK);
    for (short i = 0; i < p->field_count; ++i)
        EXPECT_EQ(p->fields[i].access, 1) << i;

    // The names are separated by blanks and item_key matches ITEM_KEY in spite of its case. The
    // unknown NO_SUCH makes the call fail, yet the two known fields are changed; STATUS is not
    // named and keeps 1.
    c.options = "MODE=UnChangable,TRGT_FLD=item_key REVISION NO_SUCH";
    EXPECT_EQ(METH_Fld_SetAccessMode(&c, 0), RC_FAILED);
    EXPECT_EQ(p->fields[0].access, 0);
    EXPECT_EQ(p->fields[1].access, 0);
    EXPECT_EQ(p->fields[2].access, 1);

    c.options = "MODE=editable"; // spelled exactly or refused
    EXPECT_EQ(METH_Fld_SetAccessMode(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-0129"));
    // This method takes the mode as a number and writes method_access, a member apart from the
    // access value set above.
    c.options = "MODE=4,TRGT_FLD=STATUS";
    ASSERT_EQ(METH_Mth_SetAccessMode(&c, 0), RC_OK);
    EXPECT_EQ(p->fields[2].method_access, 4);

    c.options = "";
    EXPECT_EQ(METH_IfCheckBut(&c, 0), RC_FAILED); // no check button
}

TEST_F(FldAcc, DefaultAssignChangesOnlyTheGroupAndNeedsOne)
{
    // The last argument is the STATUS value, used here as the default flag: A/01 and B/01 start as
    // the defaults of their groups.
    item(1, "A", "01", 1);
    item(2, "A", "02", 0);
    item(3, "B", "01", 1);
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "LST", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    add_row(l, {{"ITEM_KEY", "A"}, {"REVISION", "01"}});
    add_row(l, {{"ITEM_KEY", "A"}, {"REVISION", "02"}});
    (void)FRM_UnsetAllRowMarks(l, 1);
    (void)FRM_SetRowMark(l, 1, 1, 1);
    // Sorted by ZZ_ID, so the three values stand for A/01, A/02 and B/01 in that order.
    const auto statuses = [&] { return rows("SELECT STATUS FROM ITEM ORDER BY ZZ_ID"); };

    MethCtx c = context(f, l, "ITEM", "DEFAULT_FLD=STATUS"); // no group: refused
    EXPECT_EQ(METH_DefaultAssign(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-0353"));
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1", "0", "1"}));

    // The value of KEY_FLD is itself a pair, ITEM_KEY=A. The marked row 1 is A/02, so 1, 0, 1
    // becomes 0, 1, 1: A/01 loses the flag, A/02 gets it, and B/01 lies outside the group.
    c.options = "DEFAULT_FLD=STATUS,KEY_FLD=ITEM_KEY=A";
    ASSERT_EQ(METH_DefaultAssign(&c, 0), RC_OK);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"0", "1", "1"}));

    (void)FRM_SetRowMark(l, 0, 1, 1); // two selected
    EXPECT_EQ(METH_DefaultAssign(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-3120"));
    EXPECT_EQ(statuses(), (std::vector<std::string>{"0", "1", "1"}));
}

TEST_F(FldAcc, FillCBoxListsTheTypesValuesAndAValueTheTypeNoLongerHas)
{
    ASSERT_EQ(GEN_RegisterMethods(), RC_OK);
    FrmFrame *f = frame("PNL_FRM");
    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "STATUS"});
    FrmField &status = p->fields[1];
    status.kind = FRM_FLD_COMBO_BOX;
    MethCtx c = context(f, p, "ITEM");
    c.field = &status;
    EXPECT_EQ(METH_Fld_FillCBox(&c, 0), RC_FAILED); // no type reference
    EXPECT_TRUE(has(codes(), "S-3113"));
    std::snprintf(status.ref_record.type_name, sizeof status.ref_record.type_name, "%s", "STATUS");
    // The reference points at the record inside the same field, so there is no separate object to
    // release.
    status.ref = &status.ref_record;
    set(p, "STATUS", "42");
    // values2 holds the texts shown and values1 the stored values, row for row. 42 is no STATUS
    // value, so it gets a tenth row: "**DELETED**" in values2 and 42 in values1, both at index 9.
    ASSERT_EQ(METH_Fld_FillCBox(&c, 0), RC_OK);
    ASSERT_NE(status.values2, nullptr);
    ASSERT_NE(status.values1, nullptr);
    std::vector<std::string> shown;
    for (int32_t r = 0; r < status.values2->row_count; ++r)
        shown.push_back(str_rtrimmed(static_cast<const char *>(ArrayGetValue(status.values2, r, 0))));
    ASSERT_EQ(shown.size(), 10u); // the nine STATUS values of the base data and the one it lacks
    EXPECT_EQ(shown.front(), "In work");
    EXPECT_EQ(shown.back(), "**DELETED**");
    // The STATUS values are stored as 16-bit integers, so the cell has to be read with that width.
    EXPECT_EQ(*static_cast<const int16_t *>(ArrayGetValue(status.values1, 9, 0)), 42);
    EXPECT_EQ(METH_Fld_IfCBox(&c, 0), RC_OK);

    c.options = "FUNCTION=NoSuchLoader";
    ArrayFree(status.values2, 1);
    // The pointer is cleared after the free, so the next call does not meet a list that is gone.
    status.values2 = nullptr;
    EXPECT_EQ(METH_Fld_FillCBox(&c, 0), RC_FAILED);
}

TEST_F(FldAcc, DefaultHighlightSelectsTheGroupsDefaultRow)
{
    item(1, "A", "01", 0);
    item(2, "A", "02", 1);
    item(3, "B", "01", 1);
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "LST", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    for (const char *rev : {"01", "02"})
        add_row(l, {{"ITEM_KEY", "A"}, {"REVISION", rev}});
    (void)FRM_UnsetAllRowMarks(l, 1);
    (void)FRM_SetRowMark(l, 0, 1, 1);
    // The mark starts on row 0, A/01, while the database has A/02 as the default of group A; the
    // mark must move, not be added.
    MethCtx c = context(f, l, "ITEM", "DEFAULT_FLD=STATUS,KEY_FLD=ITEM_KEY=A");
    ASSERT_EQ(METH_DefaultHighlight(&c, 0), RC_OK);
    EXPECT_EQ(FRM_GetRowMark(l, 0, 1), 0);
    EXPECT_EQ(FRM_GetRowMark(l, 1, 1), 1);
    // When nothing is found the earlier selection stays as it was.
    c.options = "DEFAULT_FLD=STATUS,KEY_FLD=ITEM_KEY=C"; // no default in that group
    EXPECT_EQ(METH_DefaultHighlight(&c, 0), RC_NOT_FOUND);
    EXPECT_EQ(FRM_GetRowMark(l, 1, 1), 1);
    // Leaving out DEFAULT_FLD gives the same return code as a group without a default, so the
    // message is checked as well.
    c.options = "KEY_FLD=ITEM_KEY=A";
    EXPECT_EQ(METH_DefaultHighlight(&c, 0), RC_NOT_FOUND);
    EXPECT_TRUE(has(codes(), "E-0353"));
}

TEST_F(FldAcc, ReferenceComboListsTheKeysOfTheReferredClass)
{
    ASSERT_EQ(GEN_RegisterMethods(), RC_OK);
    // Only P2 is added here; P1, expected in the list below, is in the database already.
    put("PROJECT", {{"ZZ_ID", "50"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P2"}, {"PROJECT_NAME", "q"}});
    FrmFrame *f = frame("PNL_FRM");
    FrmObject *p = object(f, "PNL", 0, "ITEM_PROJECT", {"ITEM_KEY", "PROJECT_ID"});
    FrmField &project = p->fields[1];
    MethCtx c = context(f, p, "ITEM_PROJECT", "FUNCTION=CBoxReferences");
    c.field = &project;
    EXPECT_EQ(METH_Fld_FillCBox(&c, 0), RC_FAILED); // not a combo box
    EXPECT_TRUE(has(codes(), "E-0131"));
    project.kind = FRM_FLD_COMBO_BOX;
    ASSERT_EQ(METH_Fld_FillCBox(&c, 0), RC_OK);
    EXPECT_EQ(shown(project.values2), (std::vector<std::string>{"P1", "P2"}));
}

TEST_F(FldAcc, FieldsAreBoundAnewToOtherAttributes)
{
    FrmFrame *f = frame("PNL_FRM");
    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "STATUS"});
    // ATTR is a list of pairs, new attribute first and present field second. The pairs are handled
    // one by one: ITEM_KEY becomes DOC_KEY although the two other pairs make the whole call fail.
    MethCtx c = context(f, p, "DOC", "ATTR=DOC_KEY=ITEM_KEY NO_ATTR=STATUS DOC_NAME=NO_FIELD");
    EXPECT_EQ(METH_ChgFldInterName(&c, 0), RC_FAILED);
    EXPECT_STREQ(p->fields[0].name, "DOC_KEY");
    EXPECT_STREQ(p->fields[1].name, "STATUS"); // an attribute DOC lacks: left as it was
    EXPECT_TRUE(has(codes(), "E-0120"));
    c.options = "CLASS=DOC";
    EXPECT_EQ(METH_ChgFldInterName(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "S-0412"));
}

TEST_F(FldAcc, SortDirectionsOfferedForChoice)
{
    PF_Descr pf;
    // The descriptor is initialised before the method puts its rows into it, and is released at
    // the end by the matching free call.
    S_InitPF_Descr(&pf);
    MethCtx c = context(frame("SORT_FRM"), nullptr, nullptr);
    ASSERT_EQ(SORT_SelectDirection(&pf, &c), RC_OK);
    ASSERT_NE(pf.rows, nullptr);
    EXPECT_EQ(pf.rows->row_count, 2);
    EXPECT_EQ(pf.write_mode, 2);
    S_FreePF_Descr(&pf);
}

TEST_F(FldAcc, DatasetsOfAnAreaAboutToGoMoveToTheWorkingArea)
{
    seed(objtest::base_class_rows({"DATASET"}));
    char work[] = "WORK";
    // sizeof counts the terminating zero too, so the length passed for "WORK" is 5.
    ASSERT_EQ(STUP_SetValue("WORKING_AREA", work, KDT_STR_TYPE, sizeof work, "DATASET"), RC_OK);
    auto dataset = [&](int id, const char *area, const char *orig) {
        put("DATASET",
            {{"ZZ_ID", std::to_string(id)},
             {"DB_ZZ_ID", "1"},
             {"DSET_KEY", "D" + std::to_string(id)},
             {"REVISION", "001"},
             {"AREA_KEY", area},
             {"ORIG_AREA_KEY", orig}});
    };
    // Both datasets name OLD as their original area but now lie in KEEP and REL, so OLD itself
    // holds none.
    dataset(1, "KEEP", "OLD");
    dataset(2, "REL", "OLD");
    MethCtx c = context(frame("AREA_FRM"), nullptr, "DATASET", "AREA_KEY=KEEP");
    ASSERT_EQ(METH_AreaCheckDelete(&c, 0), RC_OK); // still holds a dataset: nothing changes
    // With no dataset left in OLD, the references to it as original area are replaced by the
    // WORKING_AREA value set above, in both rows.
    c.options = "AREA_KEY=OLD";
    ASSERT_EQ(METH_AreaCheckDelete(&c, 0), RC_OK);
    EXPECT_EQ(rows("SELECT ORIG_AREA_KEY FROM DATASET ORDER BY ZZ_ID"), (std::vector<std::string>{"WORK", "WORK"}));
    c.options = "";
    EXPECT_EQ(METH_AreaCheckDelete(&c, 0), RC_NOT_FOUND);
}

} // namespace
