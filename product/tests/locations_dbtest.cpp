// locations_dbtest.cpp - locations added under a selected row, the parent of
// a location to delete, and the places a location sits in, on frames built
// in memory over the location links (LOC_LOC: member 1 the parent).
//
//   L1            X <-> Y (a stored cycle)
//   +- L1-A
//      +- L1-A-B
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_objreg.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "product/locations.h"
#include "product/tests/tree_fixture.h"
#include "testsupport/frame_objects.h"
#include "vault/storage.h"

namespace {

using treetest::TreeDbTest;
using FieldSpec = testframe::Field;

// Two frames stand for the list the user came from and the frame opened from it. select_rows()
// marks rows in the opener's list, run() calls a method on the opened frame, and the method finds
// the selection through frame_->invocation_ctx. The results are read from the WHERE table, the
// panel or the frame's current LOCATION.
class Locations : public TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override
    {
        // The set is static because the function returns a reference, which has to outlive the
        // call.
        static const std::set<std::string> c = {"LOCATION", "LOC_LOC"};
        return c;
    }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One counter serves both classes: the locations get 701 to 705 and the links 706 to 709.
        int id = 700;
        for (const char *loc : {"L1", "L1-A", "L1-A-B", "X", "Y"})
            exec(treetest::insert_row("LOCATION",
                                      {{"ZZ_ID", std::to_string(++id)},
                                       {"DB_ZZ_ID", "1"},
                                       {"LOCATION_ID", loc},
                                       {"PARTIAL", loc},
                                       {"LOC_DESCRIPTION", std::string("place ") + loc}}));
        // Each pair is parent, then child. The last two links put X in Y and Y in X, so a walk up
        // from either would never end by itself.
        for (const auto &[parent, child] : std::vector<std::pair<const char *, const char *>>{
                 {"L1", "L1-A"}, {"L1-A", "L1-A-B"}, {"X", "Y"}, {"Y", "X"}})
            exec(treetest::insert_row(
                "LOC_LOC",
                {{"ZZ_ID", std::to_string(++id)}, {"DB_ZZ_ID", "1"}, {"LOC_ID_P", parent}, {"LOC_ID_S", child}}));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        reset_caches();
        codes();

        // The list the frame was opened from, in a frame of its own.
        opener_frame_ = make_frame("LOC_LIST_FRM", 1);
        add(opener_frame_, "LOC_LIST", 1, {{"LOCATION_ID", KDT_STR_TYPE, 40}, {"PARTIAL", KDT_STR_TYPE, 32}});
        // The order counts: tests select by row index, so 0 is L1, 1 is L1-A, 2 is L1-A-B and 3 is
        // X. Only the identifier is filled in.
        for (const char *loc : {"L1", "L1-A", "L1-A-B", "X"}) {
            MDscOwner row;
            (void)MDscAddEl(row.out(), 1, "LOCATION_ID", KDT_STR_TYPE, 41, 0, loc);
            ASSERT_EQ(FRM_Tbl_AddRow(&opener_frame_->objects[0], row.d, 0, 0, 0), RC_OK);
        }
        opener_.frame = opener_frame_;
        opener_.target = &opener_frame_->objects[0];
        opener_.class_name = "LOCATION";
        // The tests run the methods with empty options of their own. The link class and the member
        // settings are given only here, in the context of the opener.
        opener_.options = "LNK_CL=LOC_LOC,TRG=M1,PRN=M2";
        opener_.position = -1;

        frame_ = make_frame("LOC_FRM", 2);
        add(frame_, "LOC_PANEL", 0,
            {{"LOCATION_ID", KDT_STR_TYPE, 40}, {"PARTIAL", KDT_STR_TYPE, 32}, {"LOC_DESCRIPTION", KDT_STR_TYPE, 60}});
        add(frame_, "WHERE", 1, {{"LOCATION_ID", KDT_STR_TYPE, 40}, {"LOC_DESCRIPTION", KDT_STR_TYPE, 60}});
        frame_->invocation_ctx = &opener_;
        frame_->invoking_obj = opener_.target;
    }
    void TearDown() override
    {
        // frame_ is freed first, and its invoking_obj points into opener_frame_, so the links
        // between the two are cut before anything is freed. The registry entry is removed while
        // the frame pointer is still valid, and the registry itself goes last.
        for (FrmFrame *f : {frame_, opener_frame_})
            if (f) {
                f->invocation_ctx = nullptr;
                f->invoking_obj = nullptr;
                (void)BCOM_ObjRegBlkDelRec(f);
                (void)FRM_Free(0, f, 1);
            }
        BCOM_ObjRegBlkFree();
        TreeDbTest::TearDown();
    }
    static FrmFrame *make_frame(const char *id, int objects)
    {
        FrmFrame *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(f->FRM_ID, id);
        // The count must match the number of add() calls that follow for this frame: one for the
        // opener, two for the opened frame.
        f->objects = static_cast<FrmObject *>(std::calloc(static_cast<size_t>(objects), sizeof(FrmObject)));
        f->cld = SetCreate("CLD");
        return f;
    }
    // Kind 0 is used for the panel and 1 for the tables. All fields start with access 1, which
    // lets a test see when a method takes the access away.
    void add(FrmFrame *f, const char *id, int kind, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o = testframe::fill_object(
            f, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 50, .access = 1, .base_class = "LOCATION"});
        ASSERT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
    }
    // Turns row indexes into the row ids that a selection consists of. opener_ keeps a pointer
    // into ids_, so ids_ is a member of the fixture and must not be changed except through this
    // function.
    void select_rows(std::vector<int32_t> rows)
    {
        ids_.clear();
        Array *a = frm_array_of(opener_.target);
        for (int32_t r : rows) {
            short idx = -1;
            const void *v = ArrayFindValue(a, r, "ZZ_ROW_ID", &idx);
            int32_t id = 0;
            if (v)
                std::memcpy(&id, v, sizeof id);
            ids_.push_back(id);
        }
        opener_.row_ids = ids_.data();
        opener_.row_count = static_cast<short>(ids_.size());
    }
    Rc run(Rc (*method)(MethCtx *, uint16_t), const char *target, const char *options = "")
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = FRM_GetObjByID(target, frame_);
        ctx.options = options;
        ctx.position = -1;
        const Rc rc = method(&ctx, 0);
        // The transaction is committed whatever the method returned, including the refusals, so
        // each call starts in a new one.
        EXPECT_EQ(trans_commit(), RC_OK);
        return rc;
    }
    std::vector<std::string> where() const
    {
        std::vector<std::string> out;
        Array *a = frm_array_of(FRM_GetObjByID("WHERE", frame_));
        for (int32_t r = 0; a && r < a->row_count; ++r) {
            short idx = -1;
            const void *v = ArrayFindValue(a, r, "LOCATION_ID", &idx);
            out.push_back(v ? str_rtrimmed(static_cast<const char *>(v)) : "");
        }
        return out;
    }
    std::string parent_stored() const
    {
        DataObj *o = FRM_CurrObjGet(frame_, "LOCATION", 1);
        if (!o)
            return "<none>";
        short idx = -1;
        const void *v = MDscFindValue(ObjGetMDsc(o), "LOCATION_ID", &idx);
        return v ? str_rtrimmed(static_cast<const char *>(v)) : "<no id>";
    }
    std::string panel(const char *field) const
    {
        const void *v = FRM_Pnl_GetValueByID(field, FRM_GetObjByID("LOC_PANEL", frame_));
        return v ? str_rtrimmed(static_cast<const char *>(v)) : "";
    }

    MethCtx opener_{};
    FrmFrame *opener_frame_ = nullptr;
    FrmFrame *frame_ = nullptr;
    std::vector<int32_t> ids_;
};

// The walk goes from the selected location upwards, nearest parent first, and the location itself
// is not listed. From L1-A-B it finds L1-A, then L1, and ends there because L1 has no parent link.
TEST_F(Locations, WhereLocatedListsTheParentsUpToTheTopAndStopsOnACycle)
{
    select_rows({2}); // L1-A-B
    ASSERT_EQ(run(&LOCR_WhereLoc, "WHERE"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(where(), (std::vector<std::string>{"L1-A", "L1"}));

    (void)FRM_Tbl_DeleteAll(FRM_GetObjByID("WHERE", frame_), 0);
    (void)BCOM_ObjRegBlkDelRec(frame_);
    select_rows({3}); // X, inside Y, inside X
    EXPECT_EQ(run(&LOCR_WhereLoc, "WHERE"), RC_OK);
    // From X the walk finds Y, and the parent of Y is X again. It stops there without listing X.
    // The loop is only a warning: the method still returns RC_OK and keeps the rows found so far.
    EXPECT_EQ(where(), std::vector<std::string>{"Y"});
    EXPECT_EQ(codes(), std::vector<std::string>{"W-3097-LOC-LOOP"});

    // Exactly one row must be selected.
    select_rows({0, 1});
    EXPECT_EQ(run(&LOCR_WhereLoc, "WHERE"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3120-COMM-MUST_ONE_SELECTED"});
}

// Adding takes two steps that depend on each other. LOCR_LocInitAdd prepares the panel from the
// selected row, and LOCR_FullName later builds the identifier from the parent it remembered and
// the partial name.
TEST_F(Locations, ANewLocationStartsUnderTheSelectedRowAndGetsItsFullName)
{
    (void)FRM_Pnl_SetValueByID("LOC_DESCRIPTION", FRM_GetObjByID("LOC_PANEL", frame_), "left over", 0);
    select_rows({1}); // L1-A
    ASSERT_EQ(run(&LOCR_LocInitAdd, "LOC_PANEL"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(parent_stored(), "L1-A");
    EXPECT_EQ(panel("LOCATION_ID"), "L1-A");
    EXPECT_EQ(panel("LOC_DESCRIPTION"), "");
    // fields[0] is LOCATION_ID. Its access drops from 1 to 0, since the identifier is now put
    // together by the method and not typed.
    EXPECT_EQ(FRM_GetObjByID("LOC_PANEL", frame_)->fields[0].access, 0);

    // The partial name typed next gives the full identifier.
    (void)FRM_Pnl_SetValueByID("PARTIAL", FRM_GetObjByID("LOC_PANEL", frame_), "C", 0);
    ASSERT_EQ(run(&LOCR_FullName, "LOC_PANEL"), RC_OK);
    // Parent "L1-A", a hyphen and the partial name "C" give "L1-A-C".
    EXPECT_EQ(panel("LOCATION_ID"), "L1-A-C");
}

TEST_F(Locations, DeletingALocationRemembersItsParent)
{
    FrmObject *p = FRM_GetObjByID("LOC_PANEL", frame_);
    for (const auto &[loc, parent] : {std::pair{"L1-A-B", "L1-A"}, std::pair{"L1", ""}}) {
        (void)FRM_Pnl_SetValueByID("LOCATION_ID", p, loc, 0);
        ASSERT_EQ(run(&LOCR_LocInitDel, "LOC_PANEL"), RC_OK) << loc << ::testing::PrintToString(codes());
        EXPECT_EQ(parent_stored(), parent) << loc;
    }
}

} // namespace
