// effe_cond_dbtest.cpp - the effectivity conditions written into PARAM and
// run by the list and tree queries, and the serial ranges saved per end item,
// on frames built in memory over the small product of tree_fixture.h.
//
// Extra rows: A/A -> E find 0030, effective 2025-01-01 .. 2026-01-01.
// Serial ranges (SRL_EFFCT_DEF): A/A -> B 0010 for end item A: 10 .. 20;
// A/A -> C 0020 for end item Z: 1 .. 5; the link to E has none. A and Z are
// serialised items.
#include "product/effe_cond.h"
#include "product/effe_methods.h"
#include "product/srleff.h"
#include "product/tests/tree_fixture.h"
#include "product/tree_query.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/set.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "product/children.h"
#include "product/effe_ctx.h"
#include "testsupport/frame_objects.h"

namespace {

using treetest::TreeDbTest;
using FieldSpec = testframe::Field;

const std::set<std::string> &classes()
{
    static const std::set<std::string> c = [] {
        std::set<std::string> s = treetest::seeded_classes();
        s.insert("SRL_EFFCT_DEF");
        return s;
    }();
    return c;
}

class EffeCond : public TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override { return classes(); }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        link("A", "A", "E", "0030", 1, 20250101, 20260101);
        exec("UPDATE ITEM SET SERIALIZED = 1 WHERE ITEM_KEY IN ('A', 'Z')");
        item("Z", "A");
        exec("UPDATE ITEM SET SERIALIZED = 1 WHERE ITEM_KEY = 'Z'");
        range("B", "0010", "A", "10", "20");
        range("C", "0020", "Z", "1", "5");
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), 1);
        reset_caches();
        codes();
        ASSERT_EQ(EFFE_RegisterMethods(), 1);

        // The list frame the effectivity frame was opened from, and the
        // effectivity frame with its panel.
        list_frame_ = new_frame("LINKS", 1);
        FrmObject &l = testframe::fill_object(list_frame_, "LIST", std::initializer_list<FieldSpec>{{"ITEM_KEY", KDT_STR_TYPE, 38}},
                                              {.kind = 1, .max_rows = 50});
        ASSERT_EQ(FRM_CreateInternObject(list_frame_, &l), 1);
        opener_ = MethCtx{};
        opener_.frame = list_frame_;
        opener_.target = &l;
        opener_.options = "TYPE_SUFFIX=DEF";
        opener_.cld = list_frame_->cld;
        opener_.position = -1;

        frame_ = new_frame("EFFE", 2);
        FrmObject &p = testframe::fill_object(frame_, "PANEL",
                                              std::initializer_list<FieldSpec>{{"EFF_DATE", KDT_DATE_TYPE, 4},
                                                                               {"END_ITEM", KDT_STR_TYPE, 38},
                                                                               {"SERIAL", KDT_STR_TYPE, 30},
                                                                               {"PARENT_ITEM", KDT_STR_TYPE, 38},
                                                                               {"PARENT_REVISION", KDT_STR_TYPE, 6},
                                                                               {"CHILD_ITEM", KDT_STR_TYPE, 38},
                                                                               {"FIND_NO", KDT_STR_TYPE, 4},
                                                                               {"SERIAL_FROM", KDT_STR_TYPE, 30},
                                                                               {"SERIAL_THRU", KDT_STR_TYPE, 30}},
                                              {.kind = 0});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &p), 1);
        FrmObject &r = testframe::fill_object(frame_, "RANGES",
                                              std::initializer_list<FieldSpec>{{"PARENT_ITEM", KDT_STR_TYPE, 38},
                                                                               {"PARENT_REVISION", KDT_STR_TYPE, 6},
                                                                               {"CHILD_ITEM", KDT_STR_TYPE, 38},
                                                                               {"FIND_NO", KDT_STR_TYPE, 4},
                                                                               {"END_ITEM", KDT_STR_TYPE, 38},
                                                                               {"SERIAL_FROM", KDT_STR_TYPE, 30},
                                                                               {"SERIAL_THRU", KDT_STR_TYPE, 30}},
                                              {.kind = 1, .max_rows = 50});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &r), 1);
        frame_->invocation_ctx = &opener_;
        frame_->invoking_obj = &l;
    }
    void TearDown() override
    {
        for (FrmFrame *f : {frame_, list_frame_}) {
            if (!f)
                continue;
            SetFree(f->cld, 1);
            f->cld = nullptr;
            f->invocation_ctx = nullptr;
            f->invoking_obj = nullptr;
            FRM_Free(0, f, 1);
        }
        TreeDbTest::TearDown();
    }
    static FrmFrame *new_frame(const char *id, int objects)
    {
        auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(f->FRM_ID, id);
        f->objects = static_cast<FrmObject *>(std::calloc(static_cast<size_t>(objects), sizeof(FrmObject)));
        f->cld = SetCreate("CLD");
        return f;
    }
    void range(const char *child, const char *find, const char *end_item, const char *from, const char *thru)
    {
        exec(treetest::insert_row("SRL_EFFCT_DEF", {{"ZZ_ID", std::to_string(++next_id_)},
                                                    {"DB_ZZ_ID", "1"},
                                                    {"PARENT_ITEM", "A"},
                                                    {"PARENT_REVISION", "A"},
                                                    {"CHILD_ITEM", child},
                                                    {"FIND_NO", find},
                                                    {"END_ITEM", end_item},
                                                    {"SERIAL_FROM", from},
                                                    {"SERIAL_THRU", thru}}));
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    FrmObject *panel() { return obj("PANEL"); }
    void set(const char *field, const char *text)
    {
        if (*text)
            ASSERT_EQ(FRM_Pnl_SetValueByID(field, panel(), text, 0), 1) << field;
        else
            FRM_Pnl_ClrValueByID(field, panel(), 0);
    }
    std::string effe_text(const char *field) { return effe::panel_text(panel(), field); }
    static std::string row_text(FrmObject *list, int32_t row, const char *field)
    {
        return effe::row_text(list, row, field);
    }
    void set_date(int32_t d) { ASSERT_EQ(FRM_Pnl_SetValueByID("EFF_DATE", panel(), &d, 0), 1); }

    // Runs the method as the engine does: one transaction per run.
    short run(const char *script, const char *options, const char *target = "PANEL", uint16_t group = 0)
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", script);
        ctx.class_name = "SRL_EFFCT_DEF";
        ctx.frame = frame_;
        ctx.target = obj(target);
        ctx.options = options;
        ctx.cld = frame_->cld;
        ctx.position = -1;
        ctx.row_count = -1;
        MethHandler handler = METH_FindFunctionAddress(script);
        EXPECT_NE(handler, nullptr) << script;
        FSQL_SetTransState(TRANS_CHANGES);
        const short rc = handler ? handler(&ctx, group) : -1;
        if (rc == 1)
            trans_commit();
        else
            trans_rollback();
        return rc;
    }
    static std::string param(Set *cld, const char *name)
    {
        DataObj *p = cld ? SetGetAddressByName(cld, "PARAM") : nullptr;
        if (!p)
            return "<none>";
        short idx = -1;
        const void *v = MDscFindValue(static_cast<Entity *>(p)->descr, name, &idx);
        return idx < 0 || !v ? "<none>" : static_cast<const char *>(v);
    }

    // The children of A/A a linked-object list shows under the condition
    // (link row LNK, listed item TRG): "key/revision", sorted.
    std::vector<std::string> listed(const std::string &cond)
    {
        MDscOwner aliases;
        MDscAddEl(aliases.out(), 1, "M2", KDT_STR_TYPE, 32, 0, "TRG");
        MDscAddEl(aliases.out(), 1, "M1", KDT_STR_TYPE, 32, 0, "SRC");
        MDscAddEl(aliases.out(), 1, "LNK", KDT_STR_TYPE, 32, 0, "LNK");
        MDscOwner layout;
        MDscAddEl(layout.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, nullptr);
        MDscAddEl(layout.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr);
        TreeQuery q;
        q.select("TRG", "ITEM_KEY", 0);
        q.select("TRG", "REVISION", 1);
        MDscOwner key;
        MDscAddEl(key.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A");
        MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
        EXPECT_EQ(q.equals("M1", "ITEM", "ITEM_KEY", key.d[0]), 1);
        EXPECT_EQ(q.equals("M1", "ITEM", "REVISION", key.d[1]), 1);
        Array *rows = nullptr;
        const short rc = q.run("ITEM_PS_DEF", aliases.d, "M2", nullptr, cond == "<none>" ? nullptr : cond.c_str(),
                               nullptr, layout.d, &rows);
        EXPECT_TRUE(rc == 1 || rc == 5) << cond << " " << ::testing::PrintToString(codes());
        return keyed(rows);
    }
    // The children an item tree loads under the condition (the part-list
    // table under its own name).
    std::vector<std::string> tree_children(const std::string &cond)
    {
        MDscOwner key, cols;
        MDscAddEl(key.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A");
        MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
        MDscAddEl(cols.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, nullptr);
        MDscAddEl(cols.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr);
        Array *rows = nullptr;
        EXPECT_EQ(DCOM_Get_linked("M2", "M1", "ITEM_PS_DEF", key.d, cols.d, nullptr,
                                  cond == "<none>" ? nullptr : cond.c_str(), &rows),
                  1)
            << cond;
        return keyed(rows);
    }
    std::vector<std::string> keyed(Array *rows)
    {
        std::vector<std::string> out;
        const auto keys = column(rows, "ITEM_KEY"), revs = column(rows, "REVISION");
        for (size_t i = 0; i < keys.size(); ++i)
            out.push_back(keys[i] + "/" + revs[i]);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        free_array(rows);
        trans_commit();
        return out;
    }
    std::vector<std::string> stored_ranges()
    {
        std::vector<std::string> out;
        Array *a = nullptr;
        const short rc = ArraySelect("SELECT CHILD_ITEM, END_ITEM, SERIAL_FROM, SERIAL_THRU FROM SRL_EFFCT_DEF "
                                     "ORDER BY CHILD_ITEM, END_ITEM, SERIAL_FROM",
                                     nullptr, OPEN_FLEXIBLE, &a, 0, 10, 0, nullptr, 0);
        EXPECT_TRUE(rc == 1 || rc == 5);
        const auto c = column(a, "CHILD_ITEM"), e = column(a, "END_ITEM"), f = column(a, "SERIAL_FROM"),
                   t = column(a, "SERIAL_THRU");
        for (size_t i = 0; i < c.size(); ++i)
            out.push_back(c[i] + ":" + e[i] + ":" + f[i] + ".." + t[i]);
        free_array(a);
        trans_commit();
        return out;
    }

    FrmFrame *frame_ = nullptr;
    FrmFrame *list_frame_ = nullptr;
    MethCtx opener_{};
};

using V = std::vector<std::string>;

TEST_F(EffeCond, DateAndNewestRevisionConditionsFilterTheList)
{
    // Without any condition every revision of every child is listed.
    EXPECT_EQ(listed("<none>"), (V{"B/A", "B/B", "C/A", "E/A"}));
    struct Case {
        const char *options;
        int32_t date; // 0: the date field stays empty
        V expect;
    } cases[] = {
        // A link is effective from its first day up to the day before its end.
        {"ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 20250101, {"B/A", "B/B", "C/A", "E/A"}},
        {"ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 20251231, {"B/A", "B/B", "C/A", "E/A"}},
        {"ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 20260101, {"B/A", "B/B", "C/A"}},
        {"ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 19990101, {}},
        // Only the newest revision of each child (B/B is newer than B/A).
        {"FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 20251231, {"B/B", "C/A", "E/A"}},
        {"FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 0, {"B/B", "C/A", "E/A"}},
    };
    for (const Case &c : cases) {
        if (c.date)
            set_date(c.date);
        else
            FRM_Pnl_ClrValueByID("EFF_DATE", panel(), 0);
        ASSERT_EQ(run("EFFEAddCond", c.options), 1) << c.options;
        EXPECT_EQ(listed(param(frame_->cld, "ADD_COND")), c.expect) << c.options << " " << c.date;
    }
    // All revisions and no date: the condition goes, the list shows every link.
    FRM_Pnl_ClrValueByID("EFF_DATE", panel(), 0);
    ASSERT_EQ(run("EFFEAddCond", "ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE"), 1);
    EXPECT_EQ(param(frame_->cld, "ADD_COND"), "<none>");
    // Without a date field today's date is used: the link to E has ended.
    ASSERT_EQ(run("EFFEAddCond", "ALL_VERS"), 1);
    EXPECT_EQ(listed(param(frame_->cld, "ADD_COND")), (V{"B/A", "B/B", "C/A"}));
    // An unknown frame object fails without a message; UP writes into the opener.
    EXPECT_EQ(run("EFFEAddCond", "FRM_OBJ_ID=NOPE,FRM_FLD_ID=EFF_DATE"), 3);
    EXPECT_TRUE(codes().empty());
    ASSERT_EQ(run("EFFEAddCond", "UP"), 1);
    EXPECT_NE(param(list_frame_->cld, "ADD_COND"), "<none>");
}

TEST_F(EffeCond, SerialConditionOfAPartList)
{
    struct Case {
        const char *end_item;
        const char *serial;
        V expect;
    } cases[] = {
        // B has a range of A covering 15; C's ranges are all of Z (dropped); E has none (kept).
        {"A", "15", {"B/A", "B/B", "E/A"}},
        {"A", "0015", {"B/A", "B/B", "E/A"}}, // digits compare as numbers
        {"A", "100", {"E/A"}},                // as a text "100" would lie in "10".."20"
        {"A", "9", {"E/A"}},
        {"A", "", {"B/A", "B/B", "E/A"}},
        {"Z", "3", {"C/A", "E/A"}},
        {"Z", "X1", {"E/A"}}, // a text serial against numeric ends
        {"O'X", "1", {"E/A"}},
    };
    for (const Case &c : cases) {
        set("END_ITEM", c.end_item);
        set("SERIAL", c.serial);
        ASSERT_EQ(run("EFFEAddCndSer", "TYPE_SUFFIX=DEF,ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=SERIAL"), 1) << c.end_item << c.serial;
        EXPECT_EQ(listed(param(frame_->cld, "ADD_COND")), c.expect) << c.end_item << " " << c.serial;
    }
    // The newest revision is added without ALL_VERS.
    set("END_ITEM", "A");
    set("SERIAL", "15");
    ASSERT_EQ(run("EFFEAddCndSer", "TYPE_SUFFIX=DEF,FRM_OBJ_ID=PANEL,FRM_FLD_ID=SERIAL"), 1);
    EXPECT_EQ(listed(param(frame_->cld, "ADD_COND")), (V{"B/B", "E/A"}));
    // REG: the newest revision alone, or with ALL_VERS a condition that always holds.
    ASSERT_EQ(run("EFFEAddCndSer", "REG,FRM_OBJ_ID=PANEL,FRM_FLD_ID=SERIAL"), 1);
    EXPECT_EQ(listed(param(frame_->cld, "ADD_COND")), (V{"B/B", "C/A", "E/A"}));
    ASSERT_EQ(run("EFFEAddCndSer", "REG,ALL_VERS,FRM_OBJ_ID=PANEL"), 1);
    EXPECT_EQ(param(frame_->cld, "ADD_COND"), "1=1");
    codes();
    // A serial number without an end item: warned, the field emptied, only
    // the newest-revision condition stays.
    set("END_ITEM", "");
    set("SERIAL", "15");
    ASSERT_EQ(run("EFFEAddCndSer", "TYPE_SUFFIX=DEF,FRM_OBJ_ID=PANEL,FRM_FLD_ID=SERIAL"), 1);
    EXPECT_EQ(codes(), (V{"W-0107-COMM-NO_ENDITEM"}));
    EXPECT_EQ(effe_text("SERIAL"), "");
    EXPECT_EQ(listed(param(frame_->cld, "ADD_COND")), (V{"B/B", "C/A", "E/A"}));
    // Characters the statement layer reads are refused, nothing set.
    set("END_ITEM", "A&1");
    ASSERT_EQ(run("EFFEAddCndSer", "ALL_VERS,FRM_OBJ_ID=PANEL"), 3);
    EXPECT_EQ(codes(), (V{"E-0015-WRONG-VALUE_ENTERED"}));
    // The tree-type suffix is required and must be a suffix.
    opener_.options = "";
    EXPECT_EQ(run("EFFEAddCndSer", "FRM_OBJ_ID=PANEL"), 3);
    EXPECT_EQ(run("EFFEAddCndSer", "TYPE_SUFFIX=X Y,FRM_OBJ_ID=PANEL"), 3);
}

TEST_F(EffeCond, ItemTreeConditionFollowsTheEffectivityMode)
{
    auto mode = [&](short m) {
        ASSERT_EQ(STUP_SetValue("EFFE_MODE", &m, KDT_SHORT_TYPE, 2, nullptr), 1);
    };
    // Date mode: EFF_DATE of the own PARAM; the condition goes to the opener.
    mode(0);
    ASSERT_EQ(DCOM_GEN_AnalizeParam("EFF_DATE=20251231", frame_->cld, "PARAM"), 1);
    ASSERT_EQ(run("ItmTreeAddCnd", ""), 1);
    EXPECT_EQ(tree_children(param(list_frame_->cld, "ADD_COND")), (V{"B/A", "B/B", "C/A", "E/A"}));
    ASSERT_EQ(DCOM_GEN_AnalizeParam("EFF_DATE=20260101", frame_->cld, "PARAM"), 1);
    ASSERT_EQ(run("ItmTreeAddCnd", ""), 1);
    EXPECT_EQ(tree_children(param(list_frame_->cld, "ADD_COND")), (V{"B/A", "B/B", "C/A"}));
    DCOM_GEN_DeleteParam("EFF_DATE", frame_->cld, "PARAM");
    EXPECT_EQ(run("ItmTreeAddCnd", ""), 5);

    // Serial mode: a link without a row of the end item passes.
    mode(1);
    struct Case {
        const char *options;
        V expect;
    } cases[] = {
        {"END_ITEM=A,EFF_SERIAL=15", {"B/A", "B/B", "C/A", "E/A"}},
        {"END_ITEM=A,EFF_SERIAL=25", {"C/A", "E/A"}},
        {"END_ITEM=Z,EFF_SERIAL=7", {"B/A", "B/B", "E/A"}},
        {"END_ITEM=Z,EFF_SERIAL=", {"B/A", "B/B", "C/A", "E/A"}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(run("ItmTreeAddCnd", c.options), 1) << c.options;
        EXPECT_EQ(tree_children(param(list_frame_->cld, "ADD_COND")), c.expect) << c.options;
    }
    EXPECT_EQ(run("ItmTreeAddCnd", "END_ITEM=A"), 5);
    codes();
    ASSERT_EQ(run("ItmTreeAddCnd", "END_ITEM=,EFF_SERIAL=3"), 1);
    EXPECT_EQ(codes(), (V{"W-0107-COMM-NO_ENDITEM"}));
    EXPECT_EQ(param(list_frame_->cld, "ADD_COND"), "<none>");

    // Modes 2 and 3 remove the condition; a mode outside -1..3 is reported.
    ASSERT_EQ(run("ItmTreeAddCnd", "END_ITEM=A,EFF_SERIAL=25"), 1);
    mode(2);
    ASSERT_EQ(run("ItmTreeAddCnd", ""), 1);
    EXPECT_EQ(param(list_frame_->cld, "ADD_COND"), "<none>");
    mode(4);
    EXPECT_EQ(run("ItmTreeAddCnd", ""), 3);
    EXPECT_EQ(codes(), (V{"S-0255-COMM-NOPARAM-AVAIL"}));
}

TEST_F(EffeCond, DocumentTreeDateAndLinkModeEntity)
{
    // TRG names the option that qualifies the date columns.
    ASSERT_EQ(DCOM_GEN_AnalizeParam("EFF_DATE=20260101", frame_->cld, "PARAM"), 1);
    ASSERT_EQ(run("DocTreeAddCnd", "TRG=Q,Q=ITEM_PS_DEF"), 1);
    EXPECT_EQ(tree_children(param(list_frame_->cld, "ADD_COND")), (V{"B/A", "B/B", "C/A"}));
    EXPECT_EQ(run("DocTreeAddCnd", "TRG=Q"), 5);
    EXPECT_EQ(run("DocTreeAddCnd", "TRG=Q,Q=LNK.X"), 3);

    short m = 1;
    ASSERT_EQ(STUP_SetValue("EFFE_MODE", &m, KDT_SHORT_TYPE, 2, nullptr), 1);
    ASSERT_EQ(run("EFFESetLnkMode", ""), 1);
    DataObj *e = SetGetAddressByName(frame_->cld, "EFFE_MODE");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(*static_cast<const int16_t *>(MDscFindValue(static_cast<Entity *>(e)->descr, "EFFE_MODE", nullptr)), 1);
}

TEST_F(EffeCond, SerialRangesAreSavedPerEndItem)
{
    auto fill = [&](const char *child, const char *find, const char *end_item, const char *from, const char *thru) {
        set("PARENT_ITEM", "A");
        set("PARENT_REVISION", "A");
        set("CHILD_ITEM", child);
        set("FIND_NO", find);
        set("END_ITEM", end_item);
        set("SERIAL_FROM", from);
        set("SERIAL_THRU", thru);
    };
    const V before = stored_ranges();
    // Without an end item nothing is stored, and the user is told.
    fill("E", "0030", "", "1", "9");
    EXPECT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), 3);
    EXPECT_EQ(codes(), (V{"E-1022-COMM-NOTSERIALIZED_ENDITM"}));
    EXPECT_EQ(stored_ranges(), before);
    struct Refused {
        const char *end_item, *from, *thru, *code;
    } refused[] = {
        {"B", "1", "9", "E-1022-COMM-NOTSERIALIZED_ENDITM"}, // not serialised
        {"NONE", "1", "9", "E-1022-COMM-NOTSERIALIZED_ENDITM"},
        {"A", "120", "35", "E-0604-FRM-INVALID_SER_RNG"},
        {"A", "B10", "A20", "E-0604-FRM-INVALID_SER_RNG"},
    };
    for (const Refused &r : refused) {
        fill("E", "0030", r.end_item, r.from, r.thru);
        EXPECT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), 3) << r.end_item << r.from;
        EXPECT_EQ(codes(), (V{r.code})) << r.end_item << r.from;
    }
    EXPECT_EQ(stored_ranges(), before);
    // Ranges of two end items on one link are both kept; empty ends default;
    // a range of one numeric and one text end is stored unchecked.
    fill("E", "0030", "A", "", "");
    ASSERT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), 1);
    fill("E", "0030", "Z", "0100", "B");
    ASSERT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), 1);
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(stored_ranges(), (V{"B:A:10..20", "C:Z:1..5", "E:A:00000000..99999999", "E:Z:0100..B"}));
    // The saved record goes to the opener as SERIAL_CLASS.
    DataObj *saved = SetGetAddressByName(list_frame_->cld, "SERIAL_CLASS");
    ASSERT_NE(saved, nullptr);
    // The same range again is a duplicate.
    EXPECT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), 3);
    EXPECT_EQ(codes(), (V{"S-0402-TRANS-DUPLICATEDKEY"}));
    // An unknown source panel is named.
    EXPECT_EQ(run("EFFESerSave", "TYPE_SUFFIX=DEF,FRM_OBJ=NOPE"), 3);
    EXPECT_EQ(codes(), (V{"E-0127-COMM-WRONG_FRM_OBJ_ID"}));
}

TEST_F(EffeCond, RangesUpdatedDeletedAndShownPerLink)
{
    short sign = 1;
    ASSERT_EQ(STUP_SetValue("DELETE_SIGN", &sign, KDT_SHORT_TYPE, 2, "SRL_EFFCT_DEF"), 1);
    range("B", "0010", "Z", "30", "40");
    range("B", "0010", "Z", "50", "60");
    trans_commit();
    // The list of A's children, one row per link; the panel chooses end item Z.
    FrmObject *list = obj("RANGES");
    for (const auto &[child, find] : {std::pair{"B", "0010"}, {"C", "0020"}, {"E", "0030"}}) {
        MDscOwner row;
        MDscAddEl(row.out(), 1, "CHILD_ITEM", KDT_STR_TYPE, 38, 0, child);
        MDscAddEl(row.out(), 1, "FIND_NO", KDT_STR_TYPE, 4, 0, find);
        ASSERT_EQ(FRM_Tbl_AddRow(list, row.d, 0, 0, 0), 1);
    }
    // The panel shows the parent; the rows take its key where they hold none.
    set("PARENT_ITEM", "A");
    set("PARENT_REVISION", "A");
    set("END_ITEM", "Z");
    ASSERT_EQ(run("EFFEDsplSer", "FRM_OBJ_ID=PANEL,LBOX=RANGES,TYPE_SUFFIX=DEF,LNK_CL=ITEM_PS_DEF", "RANGES"), 1);
    std::vector<std::string> shown;
    for (int32_t r = 0; r < frm_array_of(list)->row_count; ++r)
        shown.push_back(row_text(list, r, "CHILD_ITEM") + ":" + row_text(list, r, "SERIAL_FROM") + ".." +
                        row_text(list, r, "SERIAL_THRU"));
    EXPECT_EQ(shown, (V{"B:30..40", "B:50..60", "C:1..5", "E:.."}));

    // Update 1..5 of C to 1..8, then delete it.
    set("CHILD_ITEM", "C");
    set("FIND_NO", "0020");
    set("SERIAL_FROM", "1");
    set("SERIAL_THRU", "5");
    MDscEl *old = nullptr;
    ASSERT_EQ(MDscCreateMDsc(&old, 0, 1, nullptr, frm_entity_of(panel())->descr), 1);
    ASSERT_EQ(MDscCopyValues(old, frm_entity_of(panel())->descr, 0), 1);
    ASSERT_EQ(ECOM_AddEntToClientData(frame_->cld, old, "OLD_RANGE"), 1);
    set("SERIAL_THRU", "8");
    ASSERT_EQ(run("EFFESerUpdt", "FRM_OBJ=PANEL,CLD_OBJ=OLD_RANGE"), 1);
    EXPECT_EQ(stored_ranges(), (V{"B:A:10..20", "B:Z:30..40", "B:Z:50..60", "C:Z:1..8"}));
    set("END_ITEM", "");
    EXPECT_EQ(run("EFFESerUpdt", "FRM_OBJ=PANEL,CLD_OBJ=OLD_RANGE"), 3);
    EXPECT_EQ(codes(), (V{"E-1022-COMM-NOTSERIALIZED_ENDITM"}));
    set("END_ITEM", "Z");
    ASSERT_EQ(run("EFFESerDele", "FRM_OBJ=PANEL"), 1);
    EXPECT_EQ(stored_ranges(), (V{"B:A:10..20", "B:Z:30..40", "B:Z:50..60"}));
}

} // namespace
