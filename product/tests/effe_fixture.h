// effe_fixture.h - the small product of tree_fixture.h with serial ranges,
// and two frames built in memory: the list frame the effectivity frame was
// opened from (its options carry TYPE_SUFFIX=DEF) and the effectivity frame
// with a panel and a range list.
//
// Extra rows: A/A -> E find 0030, effective 2025-01-01 .. 2026-01-01.
// Serial ranges (SRL_EFFCT_DEF): A/A -> B 0010 for end item A: 10 .. 20;
// A/A -> C 0020 for end item Z: 1 .. 5; the link to E has none. A and Z are
// serialised items.
#pragma once

#include "core/result.h"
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
#include "meta/methods/meth_sealed.h"
#include "meta/methods/meth_table.h"
#include "product/children.h"
#include "product/effe_ctx.h"
#include "testsupport/frame_objects.h"

namespace effetest {

using treetest::TreeDbTest;
using FieldSpec = testframe::Field;
using V = std::vector<std::string>;

// Built on the first call and kept for the whole run, because metadata_classes() hands out a
// reference that has to stay valid after the call. The set extends treetest::seeded_classes(), so
// a class added there is known here too.
inline const std::set<std::string> &classes()
{
    static const std::set<std::string> c = [] {
        std::set<std::string> s = treetest::seeded_classes();
        s.insert("SRL_EFFCT_DEF");
        return s;
    }();
    return c;
}

// Each test gets its own rows and two linked frames. A test fills the panel with set(), runs a
// method with run() or call(), then looks at the panel, the list rows, the PARAM object of a cld
// or the stored ranges. The listing helpers turn a condition into the children it lets through, so
// a test can judge a condition by its effect and not by its text.
class EffeDb : public TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override { return classes(); }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        // A skipped or failed base setup leaves both frame pointers null, which TearDown() allows
        // for.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The thru date is the first day the link is out, as EFFE_DateCond compares with FROM <=
        // date and THRU > date: 20251231 still shows E, 20260101 no longer does.
        link("A", "A", "E", "0030", 1, 20250101, 20260101);
        exec("UPDATE ITEM SET SERIALIZED = 1 WHERE ITEM_KEY IN ('A', 'Z')");
        item("Z", "A");
        // The row of Z is added after the first update ran, so that update cannot have marked it
        // and Z is marked here.
        exec("UPDATE ITEM SET SERIALIZED = 1 WHERE ITEM_KEY = 'Z'");
        range("B", "0010", "A", "10", "20");
        range("C", "0020", "Z", "1", "5");
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        // The rows above were written by direct statements, so whatever the caches hold from
        // before is dropped once they are committed.
        reset_caches();
        codes();
        // call() finds its handler by name through METH_FindFunctionAddress, so the methods have
        // to be registered before a test runs one.
        ASSERT_EQ(EFFE_RegisterMethods(), RC_OK);

        // The list frame the effectivity frame was opened from, and the
        // effectivity frame with its panel.
        list_frame_ = new_frame("LINKS", 1);
        // The address of this object is kept in opener_.target and in frame_->invoking_obj, so the
        // list frame has to last as long as the effectivity frame points to it.
        FrmObject &l = testframe::fill_object(list_frame_, "LIST",
                                              std::initializer_list<FieldSpec>{{"ITEM_KEY", KDT_STR_TYPE, 38}},
                                              {.kind = FRM_KIND_TABLE, .max_rows = 50});
        ASSERT_EQ(FRM_CreateInternObject(list_frame_, &l), RC_OK);
        opener_ = MethCtx{};
        opener_.frame = list_frame_;
        opener_.target = &l;
        opener_.options = "TYPE_SUFFIX=DEF";
        // The opener shares the Set of its frame and does not own it; TearDown() frees it once,
        // through the frame.
        opener_.cld = list_frame_->cld;
        opener_.position = -1;

        // The second argument is the number of object slots, one for PANEL and one for RANGES.
        // Another object on this frame needs a higher count.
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
                                              {.kind = FRM_KIND_PANEL});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &p), RC_OK);
        // The columns bear the names that range() writes to SRL_EFFCT_DEF, so list rows and stored
        // rows can be compared field by field.
        FrmObject &r = testframe::fill_object(frame_, "RANGES",
                                              std::initializer_list<FieldSpec>{{"PARENT_ITEM", KDT_STR_TYPE, 38},
                                                                               {"PARENT_REVISION", KDT_STR_TYPE, 6},
                                                                               {"CHILD_ITEM", KDT_STR_TYPE, 38},
                                                                               {"FIND_NO", KDT_STR_TYPE, 4},
                                                                               {"END_ITEM", KDT_STR_TYPE, 38},
                                                                               {"SERIAL_FROM", KDT_STR_TYPE, 30},
                                                                               {"SERIAL_THRU", KDT_STR_TYPE, 30}},
                                              {.kind = FRM_KIND_TABLE, .max_rows = 50});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &r), RC_OK);
        // This is how a method run on the effectivity frame can get at the opener's options. The
        // pointer leads to a member of the fixture, not to memory the frame owns.
        frame_->invocation_ctx = &opener_;
        frame_->invoking_obj = &l;
    }
    void TearDown() override
    {
        // The effectivity frame goes first because it points into the list frame.
        for (FrmFrame *f : {frame_, list_frame_}) {
            if (!f)
                continue;
            SetFree(f->cld, 1);
            // The Set has just been freed, and the opener's context and object belong elsewhere,
            // so all three pointers are cleared to keep FRM_Free from reaching them.
            f->cld = nullptr;
            f->invocation_ctx = nullptr;
            f->invoking_obj = nullptr;
            (void)FRM_Free(0, f, 1);
        }
        TreeDbTest::TearDown();
    }
    static FrmFrame *new_frame(const char *id, int objects)
    {
        // Zeroed memory leaves each field not set here null or 0, which the cleanup relies on. The
        // id has to fit FRM_ID with its terminator.
        auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(f->FRM_ID, id);
        f->objects = static_cast<FrmObject *>(std::calloc(static_cast<size_t>(objects), sizeof(FrmObject)));
        f->cld = SetCreate("CLD");
        return f;
    }
    // The parent is always A/A, so child and find number have to name one of its links for the
    // range to belong to a link. The counter gives each row a ZZ_ID of its own.
    void range(const char *child, const char *find, const char *end_item, const char *from, const char *thru)
    {
        exec(treetest::insert_row("SRL_EFFCT_DEF",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"PARENT_ITEM", "A"},
                                   {"PARENT_REVISION", "A"},
                                   {"CHILD_ITEM", child},
                                   {"FIND_NO", find},
                                   {"END_ITEM", end_item},
                                   {"SERIAL_FROM", from},
                                   {"SERIAL_THRU", thru}}));
    }
    // Searches the effectivity frame only; LIST has to be reached through list_frame_ or
    // opener_.target.
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    FrmObject *panel() { return obj("PANEL"); }
    void set(const char *field, const char *text)
    {
        // An empty text clears the field instead of storing a value; a null pointer is not
        // allowed. A failed ASSERT leaves only this helper, and the test itself runs on.
        if (*text)
            ASSERT_EQ(FRM_Pnl_SetValueByID(field, panel(), text, 0), RC_OK) << field;
        else
            (void)FRM_Pnl_ClrValueByID(field, panel(), 0);
    }
    std::string effe_text(const char *field) { return effe::panel_text(panel(), field); }
    static std::string row_text(FrmObject *list, int32_t row, const char *field)
    {
        return effe::row_text(list, row, field);
    }
    // The date goes in as a number in year, month, day form, such as 20260101, and not as text as
    // in set().
    void set_date(int32_t d) { ASSERT_EQ(FRM_Pnl_SetValueByID("EFF_DATE", panel(), &d, 0), RC_OK); }

    // A method context on frame f (its client data) for target.
    static MethCtx make(const char *script, const char *options, FrmFrame *f, FrmObject *target,
                        const char *cls = "SRL_EFFCT_DEF")
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", script);
        ctx.class_name = cls;
        ctx.frame = f;
        ctx.target = target;
        ctx.options = options;
        // Shared with the frame, so what a method puts into the context's cld is afterwards found
        // through f->cld as well.
        ctx.cld = f->cld;
        ctx.position = -1;
        ctx.row_count = -1;
        return ctx;
    }
    // Runs the method as the engine does: one transaction per run.
    Rc call(MethCtx &ctx, uint16_t group = 0)
    {
        MethHandler handler = METH_FindFunctionAddress(ctx.method_id);
        EXPECT_NE(handler, nullptr) << ctx.method_id;
        FSQL_SetTransState(TRANS_CHANGES);
        // An unknown method name is reported above and then gives a failure code, so the null
        // handler is never called.
        const Rc rc = handler ? handler(&ctx, group) : rc_from_number(-1);
        // Any result other than RC_OK rolls back, so a test that reads the tables after a refused
        // run sees the rows as they were before it.
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        return rc;
    }
    Rc run(const char *script, const char *options, const char *target = "PANEL", uint16_t group = 0)
    {
        // The context ends with this call. A test that wants to look at what the method left in it
        // uses make() and call() instead.
        MethCtx ctx = make(script, options, frame_, obj(target));
        return call(ctx, group);
    }
    // A row of text values appended to a list.
    static void add_row(FrmObject *list, std::initializer_list<std::pair<const char *, const char *>> values)
    {
        MDscOwner row;
        // Values go in as text of length 38 whatever the column's own length is.
        for (const auto &[name, value] : values)
            (void)MDscAddEl(row.out(), 1, name, KDT_STR_TYPE, 38, 0, value);
        ASSERT_EQ(FRM_Tbl_AddRow(list, row.d, 0, 0, 0), RC_OK);
        // Read after the row was added, so the count includes it: with three rows the new one has
        // index 2, and only that row is given its id.
        Array *a = frm_array_of(list);
        (void)FRM_SetRowIDsForArray(list, a->row_count - 1, a->row_count - 1);
    }
    static int32_t row_id(FrmObject *list, int32_t row)
    {
        int32_t id = -1;
        EXPECT_EQ(FRM_GetRowID(list, row, &id), RC_OK);
        return id;
    }
    // "A|B|..." of the named columns of every row of a list.
    static V rows_of(FrmObject *list, std::initializer_list<const char *> names)
    {
        V out;
        for (int32_t r = 0; r < frm_array_of(list)->row_count; ++r) {
            std::string line;
            // The bar is put in only once the line has text, so leading empty cells leave no
            // trace: "", "B" gives "B", while "A", "", "C" gives "A||C".
            for (const char *n : names)
                line += (line.empty() ? "" : "|") + effe::row_text(list, r, n);
            out.push_back(line);
        }
        return out;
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
    std::vector<std::string> listed(const std::string &cond, const MDscEl *bound = nullptr)
    {
        MDscOwner aliases;
        (void)MDscAddEl(aliases.out(), 1, "M2", KDT_STR_TYPE, 32, 0, "TRG");
        (void)MDscAddEl(aliases.out(), 1, "M1", KDT_STR_TYPE, 32, 0, "SRC");
        (void)MDscAddEl(aliases.out(), 1, "LNK", KDT_STR_TYPE, 32, 0, "LNK");
        MDscOwner layout;
        (void)MDscAddEl(layout.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, nullptr);
        (void)MDscAddEl(layout.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr);
        TreeQuery q;
        // The places 0 and 1 follow the order of the elements in layout; change both together.
        q.select("TRG", "ITEM_KEY", 0);
        q.select("TRG", "REVISION", 1);
        MDscOwner key;
        (void)MDscAddEl(key.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A");
        (void)MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
        EXPECT_EQ(q.equals("M1", "ITEM", "ITEM_KEY", key.d[0]), RC_OK);
        EXPECT_EQ(q.equals("M1", "ITEM", "REVISION", key.d[1]), RC_OK);
        Array *rows = nullptr;
        const Rc rc = q.run("ITEM_PS_DEF", aliases.d, "M2", nullptr, cond == "<none>" ? nullptr : cond.c_str(), nullptr,
                            layout.d, &rows, bound);
        EXPECT_TRUE(rc == RC_OK || rc == RC_NOT_FOUND) << cond << " " << ::testing::PrintToString(codes());
        return keyed(rows);
    }
    // The children an item tree loads under the condition (the part-list
    // table under its own name).
    std::vector<std::string> tree_children(const std::string &cond, const MDscEl *bound = nullptr)
    {
        MDscOwner key, cols;
        (void)MDscAddEl(key.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A");
        (void)MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
        (void)MDscAddEl(cols.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, nullptr);
        (void)MDscAddEl(cols.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr);
        Array *rows = nullptr;
        // Here the condition has to name ITEM_PS_DEF where listed() needs LNK, so one text does
        // not serve both. Unlike there, only RC_OK is accepted.
        EXPECT_EQ(DCOM_Get_linked("M2", "M1", "ITEM_PS_DEF", key.d, cols.d, nullptr,
                                  cond == "<none>" ? nullptr : cond.c_str(), &rows, bound),
                  RC_OK)
            << cond;
        return keyed(rows);
    }
    // The same under the ADD_COND of cld's PARAM, with the values it was
    // sealed with, as the loaders take it.
    std::vector<std::string> listed_in(Set *cld)
    {
        // The condition holds markers such as &1 in place of the values, so text and values have
        // to come from the same cld and the same element.
        return listed(param(cld, "ADD_COND"), METH_SealedValues(cld, "ADD_COND"));
    }
    std::vector<std::string> tree_children_in(Set *cld)
    {
        return tree_children(param(cld, "ADD_COND"), METH_SealedValues(cld, "ADD_COND"));
    }
    // Takes over rows and frees it, so callers must not use the array afterwards.
    std::vector<std::string> keyed(Array *rows)
    {
        std::vector<std::string> out;
        const auto keys = column(rows, "ITEM_KEY"), revs = column(rows, "REVISION");
        for (size_t i = 0; i < keys.size(); ++i)
            out.push_back(keys[i] + "/" + revs[i]);
        std::sort(out.begin(), out.end());
        // Removes only neighbours that are equal, so it needs the sort before it. A child reached
        // by two links, B/A and B/A, is listed once.
        out.erase(std::unique(out.begin(), out.end()), out.end());
        free_array(rows);
        // Ends the transaction the query ran in; changes a test has left uncommitted become
        // permanent here too.
        EXPECT_EQ(trans_commit(), RC_OK);
        return out;
    }
    std::vector<std::string> stored_ranges()
    {
        // Gives one text per row as child:end item:from..thru. Straight after SetUp() that is
        // "B:A:10..20" and "C:Z:1..5".
        std::vector<std::string> out;
        Array *a = nullptr;
        const Rc rc = ArraySelect("SELECT CHILD_ITEM, END_ITEM, SERIAL_FROM, SERIAL_THRU FROM SRL_EFFCT_DEF "
                                  "ORDER BY CHILD_ITEM, END_ITEM, SERIAL_FROM",
                                  nullptr, OPEN_FLEXIBLE, &a, 0, 10, 0, nullptr, 0);
        // A table emptied by the method under test is a valid outcome and not an error.
        EXPECT_TRUE(rc == RC_OK || rc == RC_NOT_FOUND);
        const auto c = column(a, "CHILD_ITEM"), e = column(a, "END_ITEM"), f = column(a, "SERIAL_FROM"),
                   t = column(a, "SERIAL_THRU");
        for (size_t i = 0; i < c.size(); ++i)
            out.push_back(c[i] + ":" + e[i] + ":" + f[i] + ".." + t[i]);
        free_array(a);
        EXPECT_EQ(trans_commit(), RC_OK);
        return out;
    }

    FrmFrame *frame_ = nullptr;
    FrmFrame *list_frame_ = nullptr;
    // Has to be a member and not a local of SetUp(), since frame_ keeps its address for the length
    // of the test.
    MethCtx opener_{};
};

} // namespace effetest
