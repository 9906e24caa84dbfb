// listpick_dbtest.cpp - a class attribute and a user-defined type value
// chosen into list rows, and the checks before the designator find frame
// opens, with the choosers answered by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "product/listpick.h"
#include "product/refdes_frames.h"
#include "product/tests/tree_fixture.h"
#include "product/tree_util.h"
#include "testsupport/frame_objects.h"

namespace {

using treetest::TreeDbTest;
using FieldSpec = testframe::Field;

// The names in the first column of the list last offered by the method under test. The choosers
// are plain functions without a user pointer, so they share these variables with the tests.
std::vector<std::string> g_offered;
// The name the list chooser picks. An empty string means the user cancelled.
std::string g_answer;
int16_t g_value_id = 0;

// Takes the place of the list chooser. It first records what was offered, and only then looks at
// the answer, so g_offered is up to date after a cancelled choice as well. A choice comes back as
// an array of one row, a cancel as null.
Array *answer_list(const char *, const char *, int32_t, Array *preset, MDscEl *, MDscEl *, MDscEl *, const char *,
                   short, const char *, const char *, const char *, MethCtx *, short, short *result)
{
    g_offered.clear();
    for (int32_t r = 0; preset && r < preset->row_count; ++r) {
        short idx = -1;
        const void *v = ArrayFindValue(preset, r, ArrayGetMDsc(preset)[0].name, &idx);
        g_offered.push_back(v ? str_rtrimmed(static_cast<const char *>(v)) : "");
    }
    if (g_answer.empty())
        return nullptr;
    // The answer's column takes the name of the preset's first column, so the caller can find the
    // choice under the name it offered. A preset is therefore required whenever g_answer is set.
    MDscEl *row = nullptr;
    (void)MDscAddEl(&row, 1, ArrayGetMDsc(preset)[0].name, KDT_STR_TYPE, 33, 0, g_answer.c_str());
    Array *out = nullptr;
    (void)ArrayCreateAdv(&out, row, 0, 1, nullptr, 0, 0);
    (void)ArrayAddRow(out, row, 0);
    MDscFree(row, 1);
    *result = 1;
    return out;
}

// Takes the place of the chooser for user-defined type values. The text is the same for every id,
// so the cells the tests read can only differ through VALUE_ID.
[[nodiscard]] Rc answer_udtp(const char *, const char *, const char *, const char *, const char *, Array *,
                             const short *, short, MDscEl **out)
{
    (void)MDscAddEl(out, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &g_value_id);
    (void)MDscAddEl(out, 1, "VALUE", KDT_STR_TYPE, 124, 0, "Kilogram");
    return RC_OK;
}

// The fixture puts both choosers in place and builds a frame with two tables: ATTRS for picking an
// attribute of a class, UNITS for picking a value of a user-defined type. The methods are called
// directly, so nothing has to be registered.
class ListPick : public TreeDbTest {
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // listpick_dialogs() gives a reference to settings shared by the whole program. The entry
        // is kept before it is overwritten, and TearDown puts it back so that later tests do not
        // get these answers.
        saved_ = listpick_dialogs();
        listpick_dialogs() = {&answer_list, &answer_udtp};
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "PICK");
        frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        add("ATTRS", {{"CLASS_ID", KDT_STR_TYPE, 32}, {"ATTR_NAME", KDT_STR_TYPE, 32}});
        add("UNITS", {{"UNIT", KDT_SHORT_TYPE, 2}});
        FrmField *unit = FRM_GetFldByID("UNIT", obj("UNITS"));
        // The reference record lies inside the field itself, so it needs no memory of its own. The
        // pointer must be set first, because the copy of the type name writes through it.
        unit->ref = &unit->ref_record;
        std::strcpy(unit->ref->type_name, "UNIT_OF_MEASURE");
    }
    void TearDown() override
    {
        listpick_dialogs() = saved_;
        if (frame_)
            (void)FRM_Free(0, frame_, 1);
        TreeDbTest::TearDown();
    }
    void add(const char *id, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o = testframe::fill_object(frame_, id, fields, {.kind = FRM_KIND_TABLE, .max_rows = 50});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    // Unlike a registered script, the method is given as a function pointer. The selected rows, if
    // any, are passed in the method's own context, and the transaction is left as the method
    // leaves it.
    Rc run(Rc (*method)(MethCtx *, uint16_t), FrmObject *target, const char *options = "", FrmField *field = nullptr,
           int32_t *row_ids = nullptr, short rows = 0)
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = target;
        ctx.field = field;
        ctx.options = options;
        ctx.position = -1;
        ctx.row_ids = row_ids;
        ctx.row_count = rows;
        return method(&ctx, 0);
    }
    // Gives a cell as text whatever its type. The lookup yields both the address and the column
    // index; the column's descriptor supplies the type, and the address is put in as its value. A
    // short 3 thus reads as "3". The column must exist, since idx is used as an index.
    std::string cell(FrmObject *o, int32_t r, const char *name)
    {
        MDscEl el = {};
        short idx = -1;
        Array *a = frm_array_of(o);
        const void *v = ArrayFindValue(a, r, name, &idx);
        el = ArrayGetMDsc(a)[idx];
        el.value = const_cast<void *>(v);
        return tree_value_text(el);
    }
    ListPickDialogs saved_{};
    FrmFrame *frame_ = nullptr;
};

TEST_F(ListPick, AnAttributeIsChosenAmongTheClassOwnAttributes)
{
    MDscOwner row;
    (void)MDscAddEl(row.out(), 1, "CLASS_ID", KDT_STR_TYPE, 33, 0, "ITEM_PS_DEF");
    ASSERT_EQ(FRM_Tbl_AddRow(obj("ATTRS"), row.d, 0, 0, 0), RC_OK);
    Array *a = frm_array_of(obj("ATTRS"));
    short idx = -1;
    int32_t id = 0;
    // ZZ_ROW_ID is not among the fields given to add(): the table keeps it for each row by itself.
    // The id is copied out because the selection takes ids.
    std::memcpy(&id, ArrayFindValue(a, 0, "ZZ_ROW_ID", &idx), sizeof id);

    g_answer = "QUANTITY";
    // The streamed messages are only fetched when the assertion fails, so codes() is not emptied
    // on the normal path.
    ASSERT_EQ(run(&METH_GetAttr, obj("ATTRS"), "", nullptr, &id, 1), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(g_offered.front(), "PARENT_ITEM");
    // A search back from position 0 can only match at the start of the name. "ZZ_ID" gives 0 and
    // fails the check, so the system attributes must not be on offer.
    for (const std::string &name : g_offered)
        EXPECT_TRUE(name.rfind("ZZ_", 0) != 0 && name != "DB_ZZ_ID") << name;
    EXPECT_NE(std::find(g_offered.begin(), g_offered.end(), "QUANTITY"), g_offered.end());
    EXPECT_EQ(cell(obj("ATTRS"), 0, "ATTR_NAME"), "QUANTITY");

    // The class may come from the options; a cancelled choice changes nothing.
    g_answer.clear();
    // The row still says ITEM_PS_DEF, so seeing ITEM_KEY on offer proves that the class in the
    // options wins over the one in the row. The cancel gives RC_NOT_FOUND and the cell keeps
    // QUANTITY.
    EXPECT_EQ(run(&METH_GetAttr, obj("ATTRS"), "CLASS_ID=ITEM", nullptr, &id, 1), RC_NOT_FOUND);
    EXPECT_NE(std::find(g_offered.begin(), g_offered.end(), "ITEM_KEY"), g_offered.end());
    EXPECT_EQ(cell(obj("ATTRS"), 0, "ATTR_NAME"), "QUANTITY");
}

// The values 3, 3 and 4 give two rows. Choosing a value that is already listed is not an error:
// the second 3 returns RC_OK and adds nothing.
TEST_F(ListPick, AUserTypeValueIsAddedOnce)
{
    FrmField *unit = FRM_GetFldByID("UNIT", obj("UNITS"));
    for (int16_t value : {3, 3, 4}) {
        g_value_id = value;
        ASSERT_EQ(run(&METH_AddUdtpToList, obj("UNITS"), "", unit), RC_OK);
    }
    ASSERT_EQ(frm_array_of(obj("UNITS"))->row_count, 2);
    EXPECT_EQ(cell(obj("UNITS"), 0, "UNIT"), "3");
    EXPECT_EQ(cell(obj("UNITS"), 1, "UNIT"), "4");
}

TEST_F(ListPick, TheDesignatorSearchNeedsAPartListWithRows)
{
    // The checks run in order: first that there is a list at all, then that it has rows. Each
    // refusal leaves its own message, and both are compared together below.
    EXPECT_EQ(run(&RD_FindLoad, nullptr), RC_FAILED);
    EXPECT_EQ(run(&RD_FindLoad, obj("ATTRS")), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0600-FRM-FRO-NULL", "E-0601-FRM-FRO-EMPTY"}));
    MDscOwner row;
    (void)MDscAddEl(row.out(), 1, "CLASS_ID", KDT_STR_TYPE, 33, 0, "X");
    ASSERT_EQ(FRM_Tbl_AddRow(obj("ATTRS"), row.d, 0, 0, 0), RC_OK);
    // With a row in the list the first two checks pass and the options are reached. ATTRS has only
    // CLASS_ID and ATTR_NAME, and the call ends with the wrong-option message.
    EXPECT_EQ(run(&RD_FindLoad, obj("ATTRS"), "RF_DSGN=REF_DES"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"});
}

} // namespace
