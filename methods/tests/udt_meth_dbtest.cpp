// udt_meth_dbtest.cpp - the type maintenance on ZZ_UDCDTYPE: a new type has
// its default row; inserts, adds, deletes and moves keep the live orders
// gapless; deleted values keep their ids and come back; duplicates are
// refused with nothing stored; a type whose values objects hold is kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "methods/admin/udt_meth_db.h"
#include "product/tests/item_db.h"

namespace {

using itemtest::ItemDb;

// Each test starts with the type COLOUR: the default row and four values, all made by the
// maintenance functions themselves.
class UdtMaint : public ItemDb {
protected:
    void SetUp() override
    {
        ItemDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(UDTA_AddType("COLOUR"), RC_OK);
        int id = 0;
        // The default row already has id 0 and order 0, so these values get 1 to 4 for both.
        for (const char *c : {"RED", "GRN", "BLU", "YEL"})
            ASSERT_EQ(UDTA_InsertValue("COLOUR", c, c, &id), RC_OK);
        codes();
    }
    // The seeded type again: the default at 0, RED 1 .. YEL 4 (ids = orders).
    void reset()
    {
        // Written by plain SQL, so a step that goes wrong cannot spoil the start of the next. The
        // delete also takes rows marked as deleted, whose ids would otherwise clash with the new
        // ones.
        exec("DELETE FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'COLOUR'");
        int id = 0;
        for (const char *c : {"", "RED", "GRN", "BLU", "YEL"}) {
            // The default row is stored with a blank as its code, which state() shows as empty:
            // ":0".
            exec(row("ZZ_UDCDTYPE",
                     {{"TYPE_NAME", "COLOUR"},
                      {"VALUE_ID", std::to_string(id)},
                      {"ORDER_NO", std::to_string(id)},
                      {"TYPE_CODE", *c ? c : " "},
                      {"SHORT_DESCR", *c ? c : "Default"}}));
            ++id;
        }
    }
    // "code:order" of every row, ordered by VALUE_ID.
    static std::vector<std::string> state()
    {
        std::vector<UdtValueRow> rows;
        EXPECT_EQ(UDTA_ReadRows("COLOUR", rows), RC_OK);
        std::vector<std::string> out;
        for (const auto &r : rows) {
            const auto at = static_cast<std::size_t>(r.value_id);
            // The VALUE_ID is the index, whatever order the rows arrive in: id 5 grows the vector
            // to 6 entries. An id that is absent leaves an empty string, which no expected list
            // contains.
            if (out.size() <= at)
                out.resize(at + 1);
            out[at] = r.code + ":" + std::to_string(r.order_no);
        }
        return out;
    }
};

TEST_F(UdtMaint, NewTypeHasOnlyItsDefaultRow)
{
    ASSERT_EQ(UDTA_AddType("SHAPE"), RC_OK);
    std::vector<UdtValueRow> rows;
    ASSERT_EQ(UDTA_ReadRows("SHAPE", rows), RC_OK);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value_id, 0);
    EXPECT_EQ(rows[0].order_no, 0);
    EXPECT_EQ(rows[0].descr, "Default");
    // A name already in use and a blank name are both refused, each with its own code.
    EXPECT_EQ(UDTA_AddType("SHAPE"), RC_FAILED);
    EXPECT_EQ(UDTA_AddType("  "), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"S-3125-TRANS-DUPLICATED RECORD", "W-0113-TRANS-TYPE_NAME"}));
}

// Each step from the seeded type (default at 0, RED 1 .. YEL 4, ids = orders).
struct Step {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and each
    // spells out the type name.
    Rc (*run)();
    Rc rc;
    // Deleted values are listed too, with order -1.
    std::vector<std::string> after; // by VALUE_ID
};

// A delete sets the order to -1 and closes the gap: without GRN, BLU goes from 3 to 2 and YEL from
// 4 to 3. A move swaps two neighbours, and the default stays at 0. Moves that have nowhere to go
// succeed and change nothing, while refused steps must leave all orders as they were.
const Step steps[] = {
    {"insert at the end",
     [] {
         int id;
         // The new id is not checked here; it shows in the place WHT takes in the expected list,
         // index 5.
         return UDTA_InsertValue("COLOUR", "WHT", "White", &id);
     },
     RC_OK,
     {":0", "RED:1", "GRN:2", "BLU:3", "YEL:4", "WHT:5"}},
    {"add before order 1",
     [] {
         int id;
         // WHT takes order 1 and the four live values each move up by one. Its id is still the
         // next free one, so it stands last in the list.
         return UDTA_AddValue("COLOUR", "WHT", "White", 1, true, &id);
     },
     RC_OK,
     {":0", "RED:2", "GRN:3", "BLU:4", "YEL:5", "WHT:1"}},
    {"add after order 1",
     [] {
         int id;
         // WHT takes order 2; RED stays and the three values behind it move up by one.
         return UDTA_AddValue("COLOUR", "WHT", "White", 1, false, &id);
     },
     RC_OK,
     {":0", "RED:1", "GRN:3", "BLU:4", "YEL:5", "WHT:2"}},
    {"add after the last",
     [] {
         int id;
         return UDTA_AddValue("COLOUR", "WHT", "White", 4, false, &id);
     },
     RC_OK,
     {":0", "RED:1", "GRN:2", "BLU:3", "YEL:4", "WHT:5"}},
    {"delete order 2",
     [] { return UDTA_DeleteValue("COLOUR", 2); },
     RC_OK,
     {":0", "RED:1", "GRN:-1", "BLU:2", "YEL:3"}},
    {"delete the default",
     [] { return UDTA_DeleteValue("COLOUR", 0); },
     RC_FAILED,
     {":0", "RED:1", "GRN:2", "BLU:3", "YEL:4"}},
    {"move up", [] { return UDTA_MoveValue("COLOUR", 3, true); }, RC_OK, {":0", "RED:1", "GRN:3", "BLU:2", "YEL:4"}},
    {"move down", [] { return UDTA_MoveValue("COLOUR", 1, false); }, RC_OK, {":0", "RED:2", "GRN:1", "BLU:3", "YEL:4"}},
    {"move the first up",
     [] { return UDTA_MoveValue("COLOUR", 0, true); },
     RC_OK,
     {":0", "RED:1", "GRN:2", "BLU:3", "YEL:4"}},
    {"move the last down",
     [] { return UDTA_MoveValue("COLOUR", 4, false); },
     RC_OK,
     {":0", "RED:1", "GRN:2", "BLU:3", "YEL:4"}},
    {"insert a live code",
     [] {
         int id;
         // The code alone decides: another description does not make it a new value.
         return UDTA_InsertValue("COLOUR", "RED", "Other", &id);
     },
     RC_FAILED,
     {":0", "RED:1", "GRN:2", "BLU:3", "YEL:4"}},
    {"add a live code",
     [] {
         int id;
         // An accepted add before RED would move every live value, so the unchanged orders show
         // that the refusal leaves no half-done shift behind.
         return UDTA_AddValue("COLOUR", "BLU", "BLU", 1, true, &id);
     },
     RC_FAILED,
     {":0", "RED:1", "GRN:2", "BLU:3", "YEL:4"}},
    {"update to another's code",
     [] { return UDTA_UpdateValue("COLOUR", 1, "GRN", "Red"); },
     RC_FAILED,
     {":0", "RED:1", "GRN:2", "BLU:3", "YEL:4"}},
    {"update own text",
     [] { return UDTA_UpdateValue("COLOUR", 1, "RED", "Crimson"); },
     RC_OK,
     {":0", "RED:1", "GRN:2", "BLU:3", "YEL:4"}},
};

TEST_F(UdtMaint, StepsKeepLiveOrdersGapless)
{
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // Each step starts from the seeded rows, so the entries of the table do not depend on
        // their order.
        reset();
        EXPECT_EQ(s.run(), s.rc);
        EXPECT_EQ(state(), s.after);
        codes();
    }
}

TEST_F(UdtMaint, DeletedValueKeepsItsIdAndComesBack)
{
    ASSERT_EQ(UDTA_DeleteValue("COLOUR", 2), RC_OK);
    // The 4 is YEL's VALUE_ID. Its order is only 3 by now, since the delete of GRN closed the gap.
    ASSERT_EQ(UDTA_DeleteValue("COLOUR", 4), RC_OK);
    int id = 0;
    // The largest id is deleted, yet never given again.
    ASSERT_EQ(UDTA_InsertValue("COLOUR", "WHT", "White", &id), RC_OK);
    // The highest id ever used is 4, held by the deleted YEL, so the next is 5. Objects may still
    // hold a 4, and it must not come to mean another value.
    EXPECT_EQ(id, 5);
    ASSERT_EQ(UDTA_InsertValue("COLOUR", "GRN", "GRN", &id), RC_OK);
    // GRN exists as a deleted row, so inserting its code brings that row back under its old id 2.
    EXPECT_EQ(id, 2);
    // WHT came third behind RED and BLU. GRN returns at the end with order 4, not at its former
    // place 2.
    EXPECT_EQ(state(), (std::vector<std::string>{":0", "RED:1", "GRN:4", "BLU:2", "YEL:-1", "WHT:3"}));
}

TEST_F(UdtMaint, TypeWhoseValuesObjectsHoldIsKept)
{
    // Declares that ITEM_TYPE holds values of COLOUR; the delete of a type can find objects that
    // use it only through such a reference.
    exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'COLOUR' WHERE CLASS_ID = 'ITEM' AND ATTR_NAME = 'ITEM_TYPE'");
    // No object yet: the type goes.
    ASSERT_EQ(UDTA_AddType("SPARE"), RC_OK);
    ASSERT_EQ(UDTA_DeleteType("SPARE"), RC_OK);
    std::vector<UdtValueRow> rows;
    // Reading a type that does not exist is no error: the result is RC_OK and no rows.
    ASSERT_EQ(UDTA_ReadRows("SPARE", rows), RC_OK);
    EXPECT_TRUE(rows.empty());

    // One object holding the value 3 (BLU) is enough to keep the whole type.
    exec(row("ITEM", {{"ZZ_ID", "50"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "K1"}, {"ITEM_TYPE", "3"}}));
    EXPECT_EQ(UDTA_DeleteType("COLOUR"), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-1035-COMM-NODEL_USED"}));
    ASSERT_EQ(UDTA_ReadRows("COLOUR", rows), RC_OK);
    // The default and the four values: the refused delete took none of them.
    EXPECT_EQ(rows.size(), 5u);
}

} // namespace

// The frames: a values list filled from the type, a value added from the
// details frame, and a duplicate that keeps the details frame open.
#include "methods/tests/adm_frames.h"
#include "methods/admin/udt_meth.h"

namespace {

// A values frame lists the type named in its header, and details() opens a further frame from that
// list. The methods run on the details frame, and list_codes() shows what they did to the list
// behind it.
class UdtFrames : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(UDTA_AddType("COLOUR"), RC_OK);
        int id = 0;
        for (const char *c : {"RED", "GRN"})
            ASSERT_EQ(UDTA_InsertValue("COLOUR", c, c, &id), RC_OK);
        values_ = frame("UDTP_VALUES");
        header_ = free_object(values_, "UD_MAINTENANCE_HEADER", 0, {{"DSGN_FLD", KDT_STR_TYPE, 32}});
        list_ =
            free_object(values_, "UDTYPE_LIST_LBOX", 1,
                        {{"VALUE_ID", KDT_SHORT_TYPE, 2}, {"TYPE_CODE", KDT_STR_TYPE, 6}, {"VALUE", KDT_STR_TYPE, 60}});
        set(header_, "DSGN_FLD", "COLOUR");
        list_ctx_ = context(values_, list_, "ZZ_UDCDTYPE");
        // The type to list comes from DSGN_FLD in the header, so that field has to be set before
        // this call.
        ASSERT_EQ(UDTP_FillList(&list_ctx_, 0), RC_OK);
    }
    // A details frame opened from the list, on the row (or none).
    FrmObject *details(int32_t row = -1)
    {
        FrmFrame *d = frame("UDTP_DETAILS");
        FrmObject *title = free_object(d, "UDTYPE_DTL_TIT", 0, {{"MAIN_TITLE", KDT_STR_TYPE, 32}});
        FrmObject *panel =
            free_object(d, "DTL", 0, {{"TYPE_CODE", KDT_STR_TYPE, 6}, {"SHORT_DESCR", KDT_STR_TYPE, 60}});
        if (row >= 0) {
            // The list's context keeps a pointer to the id, which is why row_id_ is a member and
            // not a local.
            EXPECT_EQ(FRM_GetRowID(list_, row, &row_id_), RC_OK);
            list_ctx_.row_ids = &row_id_;
            list_ctx_.row_count = 1;
            list_ctx_.position = 0;
        }
        opened_from(d, &list_ctx_, list_);
        details_ctx_ = context(d, panel, "ZZ_UDCDTYPE");
        MethCtx t = context(d, title, "ZZ_UDCDTYPE");
        EXPECT_EQ(UDTP_InitTitle(&t, 0), RC_OK);
        // Forgets earlier closes, so a later look at GEN_LastClose() tells only about this details
        // frame.
        GEN_LastClose() = {};
        return panel;
    }
    // Gives the rows as the list shows them, by order and not by id: a value placed before RED
    // appears as "4:WHT" ahead of "1:RED".
    std::vector<std::string> list_codes()
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list_); ++r) {
            MDscOwner d;
            EXPECT_EQ(FRM_Fro_UnloadEl(list_, r, &d.d), RC_OK);
            out.push_back(gen::text_value(d.d, "VALUE_ID") + ":" + gen::text_value(d.d, "TYPE_CODE"));
        }
        return out;
    }
    FrmFrame *values_ = nullptr;
    FrmObject *header_ = nullptr, *list_ = nullptr;
    // Members, because a details frame is linked to the address of list_ctx_ and is used after
    // details() has returned.
    MethCtx list_ctx_{}, details_ctx_{};
    int32_t row_id_ = 0;
};

TEST_F(UdtFrames, ValuesAddedFromTheDetailsFrameAndDuplicatesKeepItOpen)
{
    EXPECT_EQ(list_codes(), (std::vector<std::string>{"0:", "1:RED", "2:GRN"}));

    FrmObject *panel = details();
    set(panel, "TYPE_CODE", "BLU");
    set(panel, "SHORT_DESCR", "Blue");
    ASSERT_EQ(UDTP_InsertDB(&details_ctx_, 0), RC_OK);
    EXPECT_EQ(GEN_LastClose().reply, 1);
    // The test does not fill the list again: the insert itself has to refresh the list the details
    // frame was opened from.
    EXPECT_EQ(list_codes(), (std::vector<std::string>{"0:", "1:RED", "2:GRN", "3:BLU"}));

    panel = details(1); // placed before RED
    // The option belongs to the opener, and UDTP_AddDB finds it there; here 0 places the new value
    // before the selected row.
    list_ctx_.options = "ADD_COND=0";
    set(panel, "TYPE_CODE", "WHT");
    set(panel, "SHORT_DESCR", "White");
    ASSERT_EQ(UDTP_AddDB(&details_ctx_, 0), RC_OK);
    EXPECT_EQ(list_codes(), (std::vector<std::string>{"0:", "4:WHT", "1:RED", "2:GRN", "3:BLU"}));
    codes();

    panel = details();
    set(panel, "TYPE_CODE", "RED");
    set(panel, "SHORT_DESCR", "Again");
    EXPECT_EQ(UDTP_InsertDB(&details_ctx_, 0), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"S-3125-TRANS-DUPLICATED RECORD"}));
    // Closing on a duplicate would lose what the user typed, so no close may be recorded.
    EXPECT_EQ(GEN_LastClose().frame, nullptr); // still open, with the user's input
    EXPECT_EQ(value(panel, "SHORT_DESCR"), "Again");
    EXPECT_EQ(list_codes().size(), 5u);
}

TEST_F(UdtFrames, DefaultValueIsNeverDeletedAndTheFrameCloses)
{
    details(0);
    // The refusal shows only in the code; the method still returns RC_OK.
    EXPECT_EQ(UDTP_DeleteDB(&details_ctx_, 0), RC_OK);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-2118-UDTP-DELDEFAULT"}));
    // List rows count from 0, so this is GRN, behind the default and RED.
    details(2);
    EXPECT_EQ(UDTP_DeleteDB(&details_ctx_, 0), RC_OK);
    EXPECT_EQ(list_codes(), (std::vector<std::string>{"0:", "1:RED"}));
}

} // namespace
