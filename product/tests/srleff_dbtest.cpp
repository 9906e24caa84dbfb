// srleff_dbtest.cpp - the end-item list and its choice, ranges copied onto
// new links, the active revision of listed objects, the field checks and the
// panel helpers of the effectivity frames, on the frames and rows of
// effe_fixture.h.
#include "product/tests/effe_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/dates.h"
#include "core/mess.h"
#include "core/result.h"
#include "gui/currobj.h"

namespace {

using effetest::FieldSpec;
using effetest::V;

class Srleff : public effetest::EffeDb {
protected:
    void TearDown() override
    {
        if (third_) {
            SetFree(third_->cld, 1);
            third_->cld = nullptr;
            third_->invocation_ctx = nullptr;
            (void)FRM_Free(0, third_, 1);
        }
        effetest::EffeDb::TearDown();
    }
    // A frame opened from the effectivity frame by a method with these
    // options, holding one list with the given fields.
    FrmObject *child_frame(const char *options, std::initializer_list<FieldSpec> fields, const char *cls = "ITEM")
    {
        third_ = new_frame("CHILD", 1);
        FrmObject &l = testframe::fill_object(third_, "CHILD_LIST", fields,
                                              {.kind = FRM_KIND_TABLE, .max_rows = 50, .base_class = cls});
        EXPECT_EQ(FRM_CreateInternObject(third_, &l), RC_OK);
        opened_by_ = make("FrameDbOpenPrm", options, frame_, panel());
        third_->invocation_ctx = &opened_by_;
        return &l;
    }
    FrmFrame *third_ = nullptr;
    MethCtx opened_by_{};
};

TEST_F(Srleff, EndItemListsAndTheChoice)
{
    FrmObject *list = child_frame("FRM_OBJ_ID=PANEL", {{"ITEM_KEY", KDT_STR_TYPE, 38}, {"REVISION", KDT_STR_TYPE, 6}});
    struct Case {
        const char *own, *opener;
        V expect;
    } cases[] = {
        {"SERIALIZED=1", "", {"A|A", "Z|A"}},
        // The end items of A/A's ranges, one row per range.
        {"", "TYPE_SUFFIX=DEF,ITEM_KEY=A,REVISION=A", {"A|A", "Z|A"}},
        {"", "TYPE_SUFFIX=DEF,ITEM_KEY=B,REVISION=A", {}},
        {"", "WHERE_USED,TYPE_SUFFIX=DEF,ITEM_KEY=C", {"Z|A"}},
        // A key with a quote is a bound value, not statement text.
        {"", "TYPE_SUFFIX=DEF,ITEM_KEY=O'X,REVISION=A", {}},
    };
    for (const Case &c : cases) {
        opened_by_.options = c.opener;
        MethCtx ctx = make("EFFEIntEndItm", c.own, third_, list);
        ASSERT_EQ(call(ctx), RC_OK) << c.own << c.opener;
        V got = rows_of(list, {"ITEM_KEY", "REVISION"});
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expect) << c.own << c.opener;
    }
    opened_by_.options = "";
    MethCtx missing = make("EFFEIntEndItm", "", third_, list);
    EXPECT_EQ(call(missing), RC_FAILED);

    // The chosen row goes into the panel of the frame that opened the list.
    opened_by_.options = "SERIALIZED=1,FRM_OBJ_ID=PANEL";
    MethCtx fill = make("EFFEIntEndItm", "", third_, list);
    ASSERT_EQ(call(fill), RC_OK);
    int32_t second = row_id(list, 1);
    MethCtx take = make("EFFEEndIOk", "FROM=ITEM_KEY,TO=END_ITEM", third_, list);
    take.row_ids = &second;
    take.row_count = 1;
    ASSERT_EQ(call(take), RC_OK);
    EXPECT_EQ(effe_text("END_ITEM"), effe::row_text(list, 1, "ITEM_KEY"));
    MethCtx no_to = make("EFFEEndIOk", "FROM=ITEM_KEY", third_, list);
    no_to.row_ids = &second;
    no_to.row_count = 1;
    EXPECT_EQ(call(no_to), RC_NOT_FOUND);
    MethCtx none = make("EFFEEndIOk", "FROM=ITEM_KEY,TO=END_ITEM", third_, list);
    EXPECT_EQ(call(none), RC_FAILED);
}

TEST_F(Srleff, SavedRangeCopiedOntoNewLinks)
{
    // A range saved in the range frame, then the rows of the children just
    // linked under A/A from row 1 on.
    FrmObject *list = child_frame("", {{"ITEM_KEY", KDT_STR_TYPE, 38}});
    add_row(list, {{"ITEM_KEY", "B"}});
    add_row(list, {{"ITEM_KEY", "C"}});
    add_row(list, {{"ITEM_KEY", "E"}});
    MDscOwner saved, attr;
    for (const auto &[n, v] : {std::pair{"END_ITEM", "Z"}, {"SERIAL_FROM", "7"}, {"SERIAL_THRU", "9"}})
        (void)MDscAddEl(saved.out(), 1, n, KDT_STR_TYPE, 30, 0, v);
    for (const auto &[n, v] : {std::pair{"PARENT_ITEM", "A"}, {"PARENT_REVISION", "A"}, {"BEG_ROW", "1"}})
        (void)MDscAddEl(attr.out(), 1, n, KDT_STR_TYPE, 30, 0, v);
    ASSERT_EQ(ECOM_AddEntToClientData(third_->cld, saved.release(), "SERIAL_CLASS"), RC_OK);
    ASSERT_EQ(ECOM_AddEntToClientData(third_->cld, attr.release(), "ATTR_VALUES"), RC_OK);
    for (int pass = 0; pass < 2; ++pass) {
        MethCtx ctx = make("EFFESvRngAll", "TRG=M2,LNK_CL=ITEM_PS_DEF,TYPE_SUFFIX=DEF", third_, list);
        ctx.row_count = 3;
        ASSERT_EQ(call(ctx), RC_OK);
        EXPECT_TRUE(codes().empty()) << pass;
        EXPECT_EQ(stored_ranges(), (V{"B:A:10..20", "C:Z:1..5", "C:Z:7..9", "E:Z:7..9"})) << pass;
    }
    MethCtx no_trg = make("EFFESvRngAll", "LNK_CL=ITEM_PS_DEF,TYPE_SUFFIX=DEF", third_, list);
    EXPECT_EQ(call(no_trg), RC_FAILED);
}

TEST_F(Srleff, ActiveRevisionOfListedItems)
{
    // F: one revision, effective only in 2001. X: no revision at all.
    item("F", "A", 7, "20000101000000", 20010101, 20020101);
    EXPECT_EQ(trans_commit(), RC_OK);
    FrmObject *list = child_frame("", {{"ITEM_KEY", KDT_STR_TYPE, 38},
                                       {"REVISION", KDT_STR_TYPE, 6},
                                       {"CHILD_ITEM_EFF", KDT_SHORT_TYPE, 2}});
    for (const char *k : {"B", "X", "F", "C"})
        add_row(list, {{"ITEM_KEY", k}});
    MethCtx ctx = make("AddActiveRev", "CLASS=ITEM", third_, list);
    ASSERT_EQ(call(ctx), RC_OK);
    EXPECT_EQ(rows_of(list, {"ITEM_KEY", "REVISION", "CHILD_ITEM_EFF"}), (V{"B|B|1", "F|A|0", "C|A|1"}));
    // Without the fallback an item with no revision at the date goes too.
    (void)FRM_Fro_ClearAll(list, 0);
    for (const char *k : {"F", "C"})
        add_row(list, {{"ITEM_KEY", k}});
    MethCtx strict = make("AddActiveRev", "CLASS=ITEM,NODATE", third_, list);
    ASSERT_EQ(call(strict), RC_OK);
    EXPECT_EQ(rows_of(list, {"ITEM_KEY", "REVISION"}), (V{"C|A"}));
}

TEST_F(Srleff, FieldChecks)
{
    struct Case {
        const char *script, *options, *field, *value;
        Rc rc;
        const char *code;
    } cases[] = {
        {"CheckPositive", "FRM_FLD_ID=SERIAL", "SERIAL", "0042", RC_OK, nullptr},
        {"CheckPositive", "FRM_FLD_ID=SERIAL", "SERIAL", "000", RC_FAILED, "E-0015-WRONG-VALUE_ENTERED"},
        {"CheckPositive", "FRM_FLD_ID=SERIAL", "SERIAL", "4a", RC_FAILED, "E-0015-WRONG-VALUE_ENTERED"},
        {"CheckPositive", "FRM_FLD_ID=SERIAL", "SERIAL", "", RC_FAILED, "E-0015-WRONG-VALUE_ENTERED"},
        {"ChkFindNumber", "", "FIND_NO", "0010", RC_OK, nullptr},
        {"ChkFindNumber", "", "FIND_NO", "", RC_FAILED, nullptr},
        {"ChkFindNumber", "", "FIND_NO", "00A1", RC_FAILED, "E-9016-NOT-NUMERIC-FIND-NO"},
        {"ChkFindNumber", "", "FIND_NO", "0000", RC_FAILED, "E-9015-ZERO-FIND-NO"},
    };
    for (const Case &c : cases) {
        set(c.field, c.value);
        EXPECT_EQ(run(c.script, c.options), c.rc) << c.script << " " << c.value;
        EXPECT_EQ(codes(), c.code ? V{c.code} : V{}) << c.script << " " << c.value;
    }
}

TEST_F(Srleff, MassUpdateDateRange)
{
    // The rows to update: one starting on 2025-01-01 and ending 2026-01-01.
    FrmObject *list = child_frame("", {{"DATE_EFF_FROM", KDT_DATE_TYPE, 4}, {"DATE_EFF_THRU", KDT_DATE_TYPE, 4}});
    MDscOwner row;
    const int32_t from = 20250101, thru = 20260101;
    (void)MDscAddEl(row.out(), 1, "DATE_EFF_FROM", KDT_DATE_TYPE, 4, 0, &from);
    (void)MDscAddEl(row.out(), 1, "DATE_EFF_THRU", KDT_DATE_TYPE, 4, 0, &thru);
    ASSERT_EQ(FRM_Tbl_AddRow(list, row.d, 0, 0, 0), RC_OK);
    (void)FRM_SetRowIDsForArray(list, 0, 0);
    // The mass-update panel in a frame opened from the list.
    int32_t id = row_id(list, 0);
    opened_by_ = make("MassUpdate", "", third_, list);
    opened_by_.row_ids = &id;
    opened_by_.row_count = 1;
    opened_by_.position = 0;
    FrmFrame *mass = new_frame("MASS", 1);
    FrmObject &m = testframe::fill_object(
        mass, "MASS_PNL",
        std::initializer_list<FieldSpec>{{"DATE_EFF_FROM", KDT_DATE_TYPE, 4}, {"DATE_EFF_THRU", KDT_DATE_TYPE, 4}},
        {.kind = FRM_KIND_PANEL});
    ASSERT_EQ(FRM_CreateInternObject(mass, &m), RC_OK);
    mass->invocation_ctx = &opened_by_;
    struct Case {
        int32_t from, thru;
        Rc rc;
    } cases[] = {
        {20240101, 20230101, RC_FAILED}, // ends before it begins
        {20240101, 20240101, RC_OK},
        {0, 20241231, RC_FAILED}, // the row starts the day after
        {0, 20250101, RC_OK},     // the row starts on that day
        {20260102, 0, RC_FAILED}, // starts after the row ends
        {20251231, 0, RC_OK},
        {0, 0, RC_OK},
    };
    for (const Case &c : cases) {
        for (const auto &[name, v] : {std::pair{"DATE_EFF_FROM", c.from}, {"DATE_EFF_THRU", c.thru}}) {
            if (v)
                (void)FRM_Pnl_SetValueByID(name, &m, &v, 0);
            else
                (void)FRM_Pnl_ClrValueByID(name, &m, 0);
        }
        MethCtx ctx = make("EFFEMassChkRang", "", mass, &m);
        EXPECT_EQ(call(ctx, 1), c.rc) << c.from << ".." << c.thru;
        EXPECT_EQ(codes(), c.rc == RC_FAILED ? V{"E-0603-FRM-INVALID_TIME_RNG"} : V{}) << c.from << ".." << c.thru;
    }
    mass->invocation_ctx = nullptr;
    SetFree(mass->cld, 1);
    mass->cld = nullptr;
    (void)FRM_Free(0, mass, 1);
}

TEST_F(Srleff, PanelHelpers)
{
    // A panel stored as a range record and copied back into the emptied panel.
    set("END_ITEM", "A");
    set("SERIAL_FROM", "5");
    set("SERIAL", "17");
    ASSERT_EQ(run("EFFECpToCD", "TYPE_SUFFIX=DEF,CLD_OBJ=RANGE_REC"), RC_OK);
    DataObj *rec = SetGetAddressByName(frame_->cld, "RANGE_REC");
    ASSERT_NE(rec, nullptr);
    short idx = -1;
    MDscFindValue(static_cast<Entity *>(rec)->descr, "SERIAL", &idx);
    EXPECT_LT(idx, 0); // only the serial class's attributes
    ASSERT_EQ(run("EmptyVisFld", ""), RC_OK);
    EXPECT_EQ(effe_text("END_ITEM"), "");
    EXPECT_EQ(run("EFFECpFrmCD", "CLD_OBJ=RANGE_REC"), RC_OK); // without INVOKE nothing happens
    EXPECT_EQ(effe_text("END_ITEM"), "");
    ASSERT_EQ(run("EFFECpFrmCD", "INVOKE,CLD_OBJ=RANGE_REC"), RC_OK);
    EXPECT_EQ(effe_text("END_ITEM"), "A");
    EXPECT_EQ(effe_text("SERIAL_FROM"), "5");
    EXPECT_EQ(run("EmptyVisFld", "FRM_FLD_ID=RANGES"), RC_FAILED); // a list is no panel

    // Today's date into the date field.
    ASSERT_EQ(run("EFFEInitDate", "FRM_FLD_ID=EFF_DATE"), RC_OK);
    EXPECT_EQ(*static_cast<const int32_t *>(FRM_Pnl_GetValueByID("EFF_DATE", panel())), DATE_Current());
    EXPECT_EQ(run("EFFEInitDate", "FRM_OBJ_ID=RANGES"), RC_FAILED);

    // The tree type's class names as current objects.
    ASSERT_EQ(run("AltrItmID", ""), RC_OK);
    for (const auto &[name, value] : {std::pair{"ALTR", "ALTR_LCL_DEF"}, {"NT_PS", "NOTE_PS_DEF"}}) {
        DataObj *o = FRM_CurrObjGet(frame_, name, 1);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_STREQ(static_cast<const char *>(MDscFindValue(static_cast<Entity *>(o)->descr, "ITEM", nullptr)), value);
    }
    opener_.options = "TYPE_SUFFIX=../X";
    EXPECT_EQ(run("AltrItmID", ""), RC_FAILED);
    EXPECT_EQ(codes(), (V{"S-0020-INVALID_VALUE"}));

    // The tree-type field: from TREE_TIT, else from the same field of the
    // opener's frame object of the same id.
    ASSERT_EQ(run("EFFEInitTrTy", "TREE_FLD=END_ITEM,TREE_TIT=Main structure"), RC_OK);
    EXPECT_EQ(effe_text("END_ITEM"), "Main structure");
    EXPECT_EQ(run("EFFEInitTrTy", "TREE_TIT=Main structure"), RC_FAILED); // TREE_FLD is required
}

TEST_F(Srleff, QuantityChangeNeedsTheLinkKeyAndANewQuantity)
{
    FrmFrame *f = new_frame("QTY_FRM", 1);
    FrmObject &p = testframe::fill_object(
        f, "QTY_PNL",
        std::initializer_list<FieldSpec>{{"NEW_QUANTITY", KDT_DOUBLE_TYPE, 8}, {"EFF_FROM", KDT_DATE_TYPE, 4}},
        {.kind = FRM_KIND_PANEL});
    ASSERT_EQ(FRM_CreateInternObject(f, &p), RC_OK);
    const double same = 2; // A/A -> B holds 2 already
    const int32_t today = DATE_Current();
    (void)FRM_Pnl_SetValueByID("NEW_QUANTITY", &p, &same, 0);
    (void)FRM_Pnl_SetValueByID("EFF_FROM", &p, &today, 0);
    const char *key = "PARENT_ITEM=A,PARENT_REV=A,CHILD_ITEM=B,FIND_NO=0010";
    MethCtx missing = make("ChangePartQuant", "PARENT_ITEM=A,PARENT_REV=A,CHILD_ITEM=B", f, &p, "ITEM_PS_DEF");
    EXPECT_EQ(call(missing), RC_NOT_FOUND);
    MethCtx unchanged = make("ChangePartQuant", key, f, &p, "ITEM_PS_DEF");
    EXPECT_EQ(call(unchanged), RC_FAILED);
    EXPECT_EQ(codes(), (V{"W-9120-QUANTITY_EQUAL"}));
    SetFree(f->cld, 1);
    f->cld = nullptr;
    (void)FRM_Free(0, f, 1);
}

TEST_F(Srleff, PanelOfTheSelectedLink)
{
    // The link list shows A/A's children with the link key; its second row is chosen.
    FrmObject *links = child_frame("", {{"PARENT_ITEM", KDT_STR_TYPE, 38},
                                        {"PARENT_REVISION", KDT_STR_TYPE, 6},
                                        {"CHILD_ITEM", KDT_STR_TYPE, 38},
                                        {"FIND_NO", KDT_STR_TYPE, 4}},
                                   "ITEM_PS_DEF");
    add_row(links, {{"PARENT_ITEM", "A"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "B"}, {"FIND_NO", "0010"}});
    add_row(links, {{"PARENT_ITEM", "A"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "C"}, {"FIND_NO", "0020"}});
    // The link's panel in a frame opened from that list.
    int32_t id = row_id(links, 1);
    MethCtx opener = make("FrameDbOpen", "", third_, links, "ITEM_PS_DEF");
    opener.row_ids = &id;
    opener.row_count = 1;
    FrmFrame *f = new_frame("LINK_FRM", 1);
    FrmObject &p = testframe::fill_object(
        f, "LINK_PNL", std::initializer_list<FieldSpec>{{"FIND_NO", KDT_STR_TYPE, 4}, {"QUANTITY", KDT_DOUBLE_TYPE, 8}},
        {.kind = FRM_KIND_PANEL});
    ASSERT_EQ(FRM_CreateInternObject(f, &p), RC_OK);
    f->invocation_ctx = &opener;
    f->invoking_obj = links;
    MethCtx row = make("EFFEInitPnl", "", f, &p, "ITEM_PS_DEF");
    EXPECT_EQ(call(row, 0), RC_FAILED); // it must run once for the whole selection
    codes();
    MethCtx group = make("EFFEInitPnl", "", f, &p, "ITEM_PS_DEF");
    EXPECT_EQ(call(group, 1), RC_OK);
    EXPECT_EQ(effe::panel_text(&p, "QUANTITY"), "3");
    EXPECT_EQ(effe::panel_text(&p, "FIND_NO"), "0020");
    f->invocation_ctx = nullptr;
    f->invoking_obj = nullptr;
    SetFree(f->cld, 1);
    f->cld = nullptr;
    (void)FRM_Free(0, f, 1);
}

int g_asked = 0;
Rc g_answer = RC_OK;
Rc answer(const MessLine *, int)
{
    ++g_asked;
    return g_answer;
}

TEST_F(Srleff, ChildAddedTwiceIsAskedFor)
{
    auto *saved = display_qst_int;
    display_qst_int = answer;
    struct Case {
        const char *child;
        Rc answer;
        Rc rc;
        int asked;
    } cases[] = {
        {"D", RC_OK, RC_OK, 0},         // A/A has no link to D: nothing to ask
        {"B", RC_OK, RC_OK, 1},         // A/A -> B exists: go on after yes
        {"B", RC_FAILED, RC_FAILED, 1}, // and stop after no
    };
    for (const Case &c : cases) {
        set("PARENT_ITEM", "A");
        set("PARENT_REVISION", "A");
        set("CHILD_ITEM", c.child);
        g_asked = 0;
        g_answer = c.answer;
        MethCtx ctx = make("EFFEChkNewChild", "", frame_, panel(), "ITEM_PS_DEF");
        EXPECT_EQ(call(ctx), c.rc) << c.child << c.answer;
        EXPECT_EQ(g_asked, c.asked) << c.child << c.answer;
    }
    display_qst_int = saved;
}

TEST_F(Srleff, RangeFrameFilledFromTheSelectedLink)
{
    // The frame with the part list of A/A (a list and the parent's panel).
    third_ = new_frame("PART_LIST", 2);
    FrmObject &links = testframe::fill_object(
        third_, "LINKS",
        std::initializer_list<FieldSpec>{{"CHILD_ITEM", KDT_STR_TYPE, 38}, {"FIND_NO", KDT_STR_TYPE, 4}},
        {.kind = FRM_KIND_TABLE, .max_rows = 50});
    ASSERT_EQ(FRM_CreateInternObject(third_, &links), RC_OK);
    FrmObject &parent = testframe::fill_object(
        third_, "PARENT",
        std::initializer_list<FieldSpec>{{"ITEM_KEY", KDT_STR_TYPE, 38}, {"REVISION", KDT_STR_TYPE, 6}},
        {.kind = FRM_KIND_PANEL});
    ASSERT_EQ(FRM_CreateInternObject(third_, &parent), RC_OK);
    (void)FRM_Pnl_SetValueByID("ITEM_KEY", &parent, "A", 0);
    (void)FRM_Pnl_SetValueByID("REVISION", &parent, "A", 0);
    add_row(&links, {{"CHILD_ITEM", "B"}, {"FIND_NO", "0010"}});
    add_row(&links, {{"CHILD_ITEM", "C"}, {"FIND_NO", "0020"}});
    int32_t ids[2] = {row_id(&links, 1), row_id(&links, 0)};
    MethCtx opener = make("FrameDbOpen", "", third_, &links, "ITEM_PS_DEF");
    opener.row_ids = ids;
    opener.row_count = 1;
    (void)FRM_SetRowMark(&links, 1, 1, 1);
    frame_->invocation_ctx = &opener;
    const char *options = "LNK_CL=ITEM_PS_DEF,FRM_FLD_ID=PANEL,PANEL=PARENT,LBOX=LINKS";
    ASSERT_EQ(run("EFFEFillRng", options), RC_OK);
    EXPECT_EQ(effe_text("CHILD_ITEM"), "C");
    EXPECT_EQ(effe_text("FIND_NO"), "0020");
    EXPECT_EQ(effe_text("PARENT_ITEM"), "A");
    EXPECT_EQ(effe_text("PARENT_REVISION"), "A");
    // Two rows chosen: refused.
    opener.row_count = 2;
    (void)FRM_SetRowMark(&links, 0, 1, 1);
    EXPECT_EQ(run("EFFEFillRng", options), RC_FAILED);
    EXPECT_EQ(codes(), (V{"E-3120-COMM-MUST_ONE_SELECTED"}));
    frame_->invocation_ctx = &opener_;
}

struct ClassField {
    const char *id;
    short type;
    short length;
    const char *attr;
    const char *cls;
};

TEST_F(Srleff, SourceObjectOfTheLink)
{
    // The item list the effectivity frame was opened from: its fields are
    // ITEM attributes, so the chosen item is member M1 when M2 is listed.
    third_ = new_frame("ITEMS", 1);
    FrmObject &items =
        testframe::fill_object(third_, "ITEM_LIST",
                               std::initializer_list<ClassField>{{"ITEM_KEY", KDT_STR_TYPE, 38, "ITEM_KEY", "ITEM"},
                                                                 {"REVISION", KDT_STR_TYPE, 6, "REVISION", "ITEM"}},
                               {.kind = FRM_KIND_TABLE, .max_rows = 50, .base_class = "ITEM"});
    ASSERT_EQ(FRM_CreateInternObject(third_, &items), RC_OK);
    add_row(&items, {{"ITEM_KEY", "B"}, {"REVISION", "A"}});
    (void)ArraySetCurrent(frm_array_of(&items), 0);
    MethCtx opener = make("FrameDbOpen", "", third_, &items, "ITEM");
    FrmFrame *f = new_frame("LINK_EFFE", 0);
    f->invocation_ctx = &opener;
    f->invoking_obj = &items;
    MethCtx ctx = make("EFFESetObj", "LNK_CL=ITEM_PS_DEF,TRG=M2", f, nullptr, "ITEM_PS_DEF");
    ASSERT_EQ(call(ctx), RC_OK);
    EXPECT_EQ(param(f->cld, "SRC_CL"), "ITEM");
    EXPECT_EQ(param(f->cld, "SRC"), "M1");
    EXPECT_EQ(param(f->cld, "TRG"), "M2");
    EXPECT_EQ(param(f->cld, "LNK_CL"), "ITEM_PS_DEF");
    EXPECT_EQ(param(f->cld, "OBJ_DSGN").front(), '\'');
    DataObj *current = FRM_CurrObjGet(f, "ITEM", 1);
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(static_cast<const char *>(MDscFindValue(static_cast<Entity *>(current)->descr, "ITEM_KEY", nullptr)),
                 "B");
    // Opened from a frame object without a member's class: reported.
    f->invoking_obj = obj("RANGES");
    MethCtx none = make("EFFESetObj", "LNK_CL=ITEM_PS_DEF,TRG=M2", f, nullptr, "ITEM_PS_DEF");
    EXPECT_EQ(call(none), RC_FAILED);
    EXPECT_EQ(codes(), (V{"S-0020-COMM-CLASS_IS_NOT_RFRNCD"}));
    f->invocation_ctx = nullptr;
    f->invoking_obj = nullptr;
    SetFree(f->cld, 1);
    f->cld = nullptr;
    FRM_CurrObjFreeAll(f);
    (void)FRM_Free(0, f, 1);
}

} // namespace
