// Tests of the list methods that read the database and of the cursor methods
// on frames built in memory (no windows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "gui/frm_obj.h"
#include "methods/field/fld_check_meth.h"
#include "methods/list/list_db_meth.h"
#include "methods/list/list_focus_meth.h"
#include "methods/tests/frames_db.h"

namespace {

// Fixture for list methods that read stored objects: it adds the structure link class to the base
// setup and offers helpers to store links and read cells. Tests build frames in memory, run one
// method through a context, then look at the rows, marks and reported codes.
class ListDb : public gentest::FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        // The base SetUp may have skipped or failed; its return does not end this function.
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(objtest::base_class_rows({"ITEM_PS_DEF"}));
    }
    static std::string cell(FrmObject *o, const char *field, int32_t row)
    {
        const void *v = FRM_Fro_GetValueByID(o, field, row);
        return v != nullptr ? str_rtrimmed(static_cast<const char *>(v)) : "<none>";
    }
    // Kept out of SetUp so that a test can first see what happens without the mask.
    void find_no_mask() { put("ZZ_MASK", testrows::find_no_mask_row()); }
    void link(int id, const char *parent, const char *child, const char *find_no)
    {
        put("ITEM_PS_DEF",
            {{"ZZ_ID", std::to_string(id)},
             {"DB_ZZ_ID", "1"},
             {"PARENT_ITEM", parent},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", child},
             {"FIND_NO", find_no},
             {"QUANTITY", "1"}});
    }
};

// The list starts with the statuses 0, 0 and 5. A and B are read again and become 2 and 1; GONE
// has no stored object and keeps its 5. The row mark follows suit: 1 on a refreshed row, 0 on the
// one left alone.
TEST_F(ListDb, SetFieldDBValueRefreshesFoundRowsAndKeepsTheOthers)
{
    item(1, "A", "A", 2);
    item(2, "B", "A", 1);
    FrmFrame *f = frame("ITEM_LIST_FRM");
    FrmObject *l = object(f, "ITEM_LIST", 1, "ITEM", {"ITEM_KEY", "REVISION", "STATUS"});
    add_row(l, {{"ITEM_KEY", "A"}, {"REVISION", "A"}, {"STATUS", "0"}});
    add_row(l, {{"ITEM_KEY", "B"}, {"REVISION", "A"}, {"STATUS", "0"}});
    add_row(l, {{"ITEM_KEY", "GONE"}, {"REVISION", "A"}, {"STATUS", "5"}});
    (void)FRM_UnsetAllRowMarks(l, 0);

    MethCtx c = context(f, l, nullptr, "CLASS=ITEM");
    ASSERT_EQ(METH_Fro_SetFieldDBValue(&c, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(cell(l, "ITEM_KEY", 0) + cell(l, "ITEM_KEY", 1) + cell(l, "ITEM_KEY", 2), "ABGONE");
    // STATUS is held as a 16-bit number, so it is read through a typed pointer and not with
    // cell().
    auto status = [&](int32_t r) { return *static_cast<int16_t *>(FRM_Fro_GetValueByID(l, "STATUS", r)); };
    EXPECT_EQ(status(0), 2);
    EXPECT_EQ(status(1), 1);
    EXPECT_EQ(status(2), 5); // its object is gone: the row keeps its values
    EXPECT_EQ(FRM_GetRowMark(l, 0, 0), 1);
    EXPECT_EQ(FRM_GetRowMark(l, 2, 0), 0);

    c.options = "FRM_OBJ=ITEM_LIST"; // no class: nothing to read
    EXPECT_EQ(METH_Fro_SetFieldDBValue(&c, 0), RC_NOT_FOUND);
}

// The list lacks REVISION, which is part of an item's identifier. Item A is stored, so the refusal
// comes from the missing field and not from a failed search, and the status must keep its 0.
TEST_F(ListDb, SetFieldDBValueNeedsTheWholeIdentifierOnTheFrameObject)
{
    item(1, "A", "A", 2);
    FrmFrame *f = frame("ITEM_LIST_FRM");
    FrmObject *l = object(f, "ITEM_LIST", 1, "ITEM", {"ITEM_KEY", "STATUS"});
    add_row(l, {{"ITEM_KEY", "A"}, {"STATUS", "0"}});
    MethCtx c = context(f, l, nullptr, "CLASS=ITEM");
    EXPECT_EQ(METH_Fro_SetFieldDBValue(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "S-0259"));
    EXPECT_EQ(*static_cast<int16_t *>(FRM_Fro_GetValueByID(l, "STATUS", 0)), 0);
}

// Under parent A the numbers 0010 and 0012 exist, so the next is 0013: the gap at 0011 is not
// filled, and 0090 does not count because it belongs to parent Z.
TEST_F(ListDb, FillFindNoContinuesFromTheHighestNumberUnderTheParent)
{
    FrmFrame *f = frame("PART_LIST_FRM");
    FrmObject *l =
        object(f, "PART_LIST", 1, "ITEM_PS_DEF", {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO"});
    add_row(l, {{"PARENT_ITEM", "A"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "C"}});
    MethCtx c = context(f, l, nullptr);

    // The same call runs before and after the mask is stored, so the mask alone makes the
    // difference.
    EXPECT_EQ(METH_Fro_FillFindNo(&c, 0), RC_FAILED); // no find-number mask yet
    EXPECT_TRUE(has(codes(), "W-1013"));
    EXPECT_EQ(cell(l, "FIND_NO", 0), "");

    find_no_mask();
    link(10, "A", "B", "0010");
    link(11, "A", "D", "0012");
    link(12, "Z", "B", "0090"); // another parent
    ASSERT_EQ(METH_Fro_FillFindNo(&c, 0), RC_OK);
    EXPECT_EQ(cell(l, "FIND_NO", 0), "0013");
}

// Each cursor method gets a list it cannot work on. An empty list gives E-0601 and a filled one
// without a widget E-0500. The empty list has no widget either, so the check for rows must come
// first.
TEST_F(ListDb, CursorMethodsRefuseListsWithoutRowsOrWidgets)
{
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *empty = object(f, "EMPTY", 1, "ITEM", {"ITEM_KEY"});
    FrmObject *full = object(f, "FULL", 1, "ITEM", {"ITEM_KEY"});
    add_row(full, {{"ITEM_KEY", "A"}});
    struct Case {
        Rc (*method)(MethCtx *, uint16_t);
        FrmObject *target;
        const char *code;
    } cases[] = {
        {METH_Fro_EditCell, empty, "E-0601"},     {METH_Fro_EditCell, full, "E-0500"},
        {METH_Fro_Find, empty, "E-0601"},         {METH_Fro_Find, full, "E-0500"},
        {METH_Fro_FldGainFocus, empty, "E-0601"}, {METH_Fro_GoFocus, full, "E-0500"},
    };
    for (const Case &k : cases) {
        codes().clear();
        MethCtx c = context(f, k.target, "ITEM");
        EXPECT_EQ(k.method(&c, 0), RC_FAILED) << k.target->id << " " << k.code;
        EXPECT_TRUE(has(codes(), k.code)) << k.target->id << " " << k.code;
    }
}

// The method is called without an object and reaches the list through the opening frame. The third
// case uses the list name of the first but another opener, so the opener's name decides; its one
// row must stay.
TEST_F(ListDb, ClearAllParentClearsOnlyThePartListOpenersUnitList)
{
    struct Case {
        const char *opener, *list;
        Rc result;
    } cases[] = {
        {"ITEM_PART_LIST_AAD", "UNIT_SERIE_LBOX", RC_OK},
        {"X_PART_LIST_TRY", "XUNIT_RNG_LBOX", RC_OK},
        {"ITEM_LIST_FRM", "UNIT_SERIE_LBOX", RC_FAILED},
    };
    for (const Case &k : cases) {
        FrmFrame *opener = frame(k.opener);
        FrmObject *units = object(opener, k.list, 1, "ITEM", {"ITEM_KEY"});
        add_row(units, {{"ITEM_KEY", "U1"}});
        MethCtx opening = context(opener, units, nullptr);
        FrmFrame *f = frame("UNIT_FRM", opener);
        opened_from(f, &opening, units);
        MethCtx c = context(f, nullptr, nullptr);
        EXPECT_EQ(METH_Fro_ClearAllParent(&c, 0), k.result) << k.opener;
        EXPECT_EQ(FRM_Fro_GetElNum(units), k.result == RC_OK ? 0 : 1) << k.opener;
    }
}

TEST_F(ListDb, FieldChecksAgainstAMaskAndTheStoredObjects)
{
    item(1, "A-001", "A");
    FrmFrame *f = frame("ITEM_DETAILS");
    FrmObject *p = object(f, "ITEM_PNL", 0, "ITEM", {"ITEM_KEY", "REVISION"});
    struct Case {
        const char *key, *options;
        Rc result;
        const char *code;
    } masks[] = {
        {"A-123", "FRM_FLD=ITEM_KEY,MAX_LEN=5,MASK='A-?\?\?',MIN=A-000,MAX=A-999", RC_OK, nullptr},
        {"A-123", "FRM_FLD=ITEM_KEY,MAX_LEN=5,MASK='A-?\?\?',MIN=A-000,MAX=A-999,REAL_MIN=A-200", RC_FAILED, "E-1040"},
        {"A-123", "FRM_FLD=ITEM_KEY,MAX_LEN=5,MASK='A-?\?\?',MIN=A-000", RC_FAILED, "E-3116"},
        {"A-123", "FRM_FLD=NO_FIELD,MAX_LEN=5,MASK='A-?\?\?',MIN=A-000,MAX=A-999", RC_FAILED, "E-0360"},
    };
    for (const Case &k : masks) {
        set(p, "ITEM_KEY", k.key);
        MethCtx c = context(f, p, "ITEM", k.options);
        EXPECT_EQ(METH_ValidByMask(&c, 0), k.result) << k.options;
        const auto got = codes();
        if (k.code != nullptr) {
            EXPECT_TRUE(has(got, k.code)) << k.options << " " << testing::PrintToString(got);
        }
    }
    // The first and third cases use the same stored key: with LD_NO_ID=1 its existence is a
    // success, without that option it is reported as E-0516.
    struct Exists {
        const char *key, *options;
        Rc result;
        const char *code;
    } exists[] = {
        {"A-001", "LD_NO_ID=1", RC_OK, nullptr},
        {"B-001", "LD_NO_ID=1", RC_NOT_FOUND, "S-0418"},
        {"A-001", "X=1", RC_NOT_FOUND, "E-0516"},
    };
    set(p, "REVISION", "A");
    for (const Exists &k : exists) {
        set(p, "ITEM_KEY", k.key);
        MethCtx c = context(f, p, "ITEM", k.options);
        EXPECT_EQ(CheckClassOrKey(&c, 0), k.result) << k.key;
        if (k.code != nullptr) {
            EXPECT_TRUE(has(codes(), k.code)) << k.key;
        }
    }
}

// Values not named in the options stay as they are: x keeps its 5 while both sizes change.
// PART=FRAME moves the frame instead of the object, and a location of 99999 is refused without
// touching the 40 set before.
TEST_F(ListDb, ChangeLocSizeKeepsTheGivenGeometry)
{
    FrmFrame *f = frame("ITEM_DETAILS");
    FrmObject *p = object(f, "ITEM_PNL", 0, "ITEM", {"ITEM_KEY"});
    p->x = 5;
    MethCtx c = context(f, p, "ITEM", "X_SIZE=300,Y_SIZE=200");
    ASSERT_EQ(METH_ChangeLocSize(&c, 0), RC_OK);
    EXPECT_EQ(p->x, 5);
    EXPECT_EQ(p->x_size, 300);
    EXPECT_EQ(p->y_size, 200);
    c.options = "PART=FRAME,X_LOCATION=40";
    ASSERT_EQ(METH_ChangeLocSize(&c, 0), RC_OK);
    EXPECT_EQ(f->x, 40);
    c.options = "PART=FRAME,X_LOCATION=99999";
    EXPECT_EQ(METH_ChangeLocSize(&c, 0), RC_FAILED);
    EXPECT_EQ(f->x, 40);
}

// The option text decides the reply: "1" gives 1 and an empty text 0.
TEST_F(ListDb, FindCloseEndsTheFindFrameWithItsReply)
{
    FrmFrame *f = frame("GENERIC_FIND_FRM");
    for (const auto &[options, reply] : {std::pair{"1", 1}, {"", 0}}) {
        // The record of the last close is shared between calls. Without the reset, the frame noted
        // in the first round could satisfy the check in the second.
        GEN_LastClose() = {};
        MethCtx c = context(f, nullptr, nullptr, options);
        EXPECT_EQ(METH_Frm_FindClose(&c, 0), RC_OK) << options;
        EXPECT_EQ(GEN_LastClose().frame, f) << options;
        EXPECT_EQ(GEN_LastClose().reply, reply) << options;
    }
}

} // namespace
