// query_tree_dbtest.cpp - a query by links with a son member loads the product
// tree below the parent its first condition names into the result list:
// every level in pre-order, each row numbered. The product of
// product/tests/tree_fixture.h (A -> B (D, E), C (D)).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/set.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "methods/query/query_meth.h"
#include "product/tests/tree_fixture.h"

namespace {

// The fixture lets a query run on frames built by hand in zeroed memory. frame() makes a frame and
// notes it in frames_, list() adds a table object with its fields, context() wraps both for a
// method call, and add_cond() appends one condition row. TearDown gives the frames back before the
// base class closes down.
class QueryTree : public treetest::TreeDbTest {
protected:
    void TearDown() override
    {
        // frame() inserts at the front, so the newest frame goes first. The query frame, which
        // points at objects of the list frame, is therefore freed before the list frame.
        for (FrmFrame *f : frames_) {
            // The opener context was a local of the test body and has ended by now, so the pointer
            // to it is cleared before FRM_Free gets the frame.
            f->invocation_ctx = nullptr;
            (void)FRM_Free(0, f, 1);
        }
        frames_.clear();
        TreeDbTest::TearDown();
    }
    FrmFrame *frame(const char *id)
    {
        auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::snprintf(f->FRM_ID, sizeof f->FRM_ID, "%s", id);
        // There is room for two objects, and list() takes the next one without checking. A third
        // call on the same frame would write past the end.
        f->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        f->cld = SetCreate("CLD");
        frames_.insert(frames_.begin(), f);
        return f;
    }
    // A list of fields named by the attributes; cls empty: text fields of no class.
    FrmObject *list(FrmFrame *f, const char *id, const char *cls, const char *alias,
                    std::initializer_list<const char *> names, int32_t max_rows = 50)
    {
        // The class description is needed only to look up types and lengths. With an empty cls it
        // stays null and every field becomes text.
        MDscOwner record;
        if (*cls) {
            EXPECT_EQ(MDscCreateDBObj(&record.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, cls), RC_OK);
        }
        FrmObject &o = f->objects[f->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", id);
        std::snprintf(o.base_class, sizeof o.base_class, "%s", cls);
        o.kind = FRM_KIND_TABLE;
        o.max_rows = max_rows;
        o.frame = f;
        o.fields = static_cast<FrmField *>(std::calloc(names.size(), sizeof(FrmField)));
        for (const char *n : names) {
            // The index stays -1 when there is no class or the class lacks the attribute. The
            // field then gets type Str and length 41, the length add_cond() gives its values.
            short idx = -1;
            if (record.d)
                MDscFindValue(record.d, n, &idx);
            FrmField &fl = o.fields[o.field_count++];
            std::snprintf(fl.id, sizeof fl.id, "%s", n);
            std::snprintf(fl.name, sizeof fl.name, "%s", n);
            std::snprintf(fl.cls, sizeof fl.cls, "%s", cls);
            std::snprintf(fl.alias, sizeof fl.alias, "%s", alias);
            fl.data_type = idx >= 0 ? data_type_of(record.d[idx].type) : DataType::Str;
            fl.data_length = idx >= 0 ? record.d[idx].length : 41;
            fl.owner = &o;
        }
        // This comes after the fields are filled in, since the call works on the finished object.
        // Rows are reached through frm_array_of() afterwards.
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    static MethCtx context(FrmFrame *f, FrmObject *target, const char *options)
    {
        MethCtx c{};
        std::snprintf(c.method_id, sizeof c.method_id, "%s", "TEST");
        c.frame = f;
        c.target = target;
        // Only the pointer is kept, so the option text must outlive the context.
        c.options = options;
        c.cld = f->cld;
        c.row_count = -1;
        c.position = -1;
        return c;
    }
    static void add_cond(FrmObject *conds, const char *alias, const char *attr, const char *value)
    {
        MDscOwner row;
        // Row numbers start at 1: the first condition of an empty list gets 1, the next 2.
        const int32_t id = frm_array_of(conds)->row_count + 1;
        ASSERT_EQ(MDscAddEl(&row.d, 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, &id), RC_OK);
        const std::pair<const char *, const char *> texts[] = {
            {"ALIAS", alias}, {"ATTR_NAME", attr}, {"OPERATION", "="}, {"SPEC_DIVIDERS", ""}, {"VALUE", value}};
        // A failed ASSERT leaves only this helper, not the test that called it.
        for (const auto &[n, v] : texts)
            ASSERT_EQ(MDscAddEl(&row.d, 1, n, KDT_STR_TYPE, 41, 0, v), RC_OK);
        ASSERT_EQ(ArrayAddRow(frm_array_of(conds), row.d, 0), RC_OK);
    }
    std::vector<FrmFrame *> frames_;
};

TEST_F(QueryTree, ASonMemberLoadsTheTreeBelowTheParent)
{
    struct Case {
        const char *parent;
        int32_t max_rows;
        std::vector<std::string> children; // PARENT/CHILD in load order
        bool spilled;                      // the earlier rows went to the file named in TREES
    };
    // B is followed by its own children D and E before A's second child C appears. D is loaded
    // twice for A because both B and C contain it. The leaf D gives an empty list and still
    // succeeds.
    const Case cases[] = {
        {"A", 50, {"A/B", "B/D", "B/E", "A/C", "C/D"}, false},
        {"C", 50, {"C/D"}, false},
        {"D", 50, {}, false},
        {"A", 2, {"C/D"}, true}, // batches of two: A/B B/D | B/E A/C spilled, C/D shown
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parent);
        // Each case gets new frames, so neither rows nor a TREES entry can carry over from the
        // case before.
        FrmFrame *lf = frame("STRUCTURE");
        FrmObject *rows = list(lf, "LINKS", "ITEM_PS_DEF", "L", {"PARENT_ITEM", "CHILD_ITEM"}, c.max_rows);
        // LNK=L repeats the alias given to the two list fields above.
        MethCtx opener = context(lf, rows, "TITLE=TreeQuery,LNK_CL=ITEM_PS_DEF,TRG=M2,SON=M2,PRNT=M1,LNK=L");
        FrmFrame *qf = frame("QBL_FRAME");
        // The query frame reaches the opener's options and result list through these two pointers,
        // so opener must live until ExecQuery has returned.
        qf->invocation_ctx = &opener;
        qf->invoking_obj = rows;
        FrmObject *conds = list(qf, "QUERY_LBOX", "", "", {"ALIAS", "ATTR_NAME", "OPERATION", "SPEC_DIVIDERS", "VALUE"});
        MethCtx ctx = context(qf, conds, "");
        ASSERT_EQ(QUER_QBL_PrepareQuery(&ctx, 0), RC_OK) << ::testing::PrintToString(codes());
        // The condition goes in between the two calls: PrepareQuery sees an empty condition list,
        // ExecQuery the one naming the parent.
        add_cond(conds, "LNK", "PARENT_ITEM", c.parent);
        ASSERT_EQ(QUER_QBL_ExecQuery(&ctx, 0), RC_OK) << ::testing::PrintToString(codes());
        Array *a = frm_array_of(rows);
        std::vector<std::string> got;
        for (int32_t r = 0; r < a->row_count; ++r) {
            got.push_back(str_rtrimmed(static_cast<const char *>(ArrayFindValue(a, r, "PARENT_ITEM", nullptr))) + "/" +
                          str_rtrimmed(static_cast<const char *>(ArrayFindValue(a, r, "CHILD_ITEM", nullptr))));
            const auto *id = static_cast<const int32_t *>(ArrayFindValue(a, r, "ZZ_ROW_ID", nullptr));
            ASSERT_NE(id, nullptr);
            // After a spill the array holds just the last batch. C/D is then row 0 although it was
            // loaded fifth, so r + 1 says nothing about its number.
            if (!c.spilled) {
                EXPECT_EQ(*id, r + 1) << "rows numbered in load order";
            }
        }
        EXPECT_EQ(got, c.children);
        // The entry is checked both ways: it must exist after a spill and must be absent when all
        // rows fitted.
        DataObj *trees = SetGetAddressByName(lf->cld, "TREES");
        EXPECT_EQ(trees != nullptr, c.spilled);
        if (trees && trees->kind == OBJ_ENTITY) {
            // The entity has one element per list, named by the list's id and holding the path of
            // its file.
            const auto *path =
                static_cast<const char *>(MDscFindValue(static_cast<Entity *>(trees)->descr, "LINKS", nullptr));
            ASSERT_NE(path, nullptr);
            std::FILE *spill = std::fopen(path, "rb");
            EXPECT_NE(spill, nullptr) << path;
            if (spill)
                std::fclose(spill);
            // The file would outlast the test, so it is removed once it has been shown to exist.
            std::remove(path);
        }
        EXPECT_EQ(codes(), std::vector<std::string>{});
    }
}

} // namespace
