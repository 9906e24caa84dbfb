// link_list_dbtest.cpp - link frames without windows: the frame takes its
// source from the list it was opened from, loads the linked objects (and,
// from the other member's side, the objects that use the source), and
// replaces listed objects by their revisions in effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/set.h"
#include "gui/currobj.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_actrev.h"
#include "methods/link/link_list.h"
#include "meta/methods/meth_params.h"
#include "methods/tests/frames_db.h"

namespace {

using gentest::FramesDb;
using Rows = std::vector<std::string>;

// Fixture with items, documents and projects joined by two link classes. ITEM_DOC records a
// document revision, while DOC_PROJECT records only the document key. open() builds a class list
// with a selection and a link frame opened from it, and run() calls link methods on that frame.
// METH_Lnk_InitFrame has to come first, since it sets the source that METH_Lnk_GetObjs then loads
// from.
class LinkList : public FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        item(1, "PN-1", "A");
        item(2, "PN-2", "A");
        int id = 10;
        // D1 in two revisions, B the later one in effect; D2's only revision expired.
        for (auto [key, rev, thru] : {std::tuple{"D1", "A", "2147483647"}, {"D1", "B", "2147483647"}, {"D2", "A", "1"}})
            put("DOC",
                {{"ZZ_ID", std::to_string(++id)},
                 {"DB_ZZ_ID", "1"},
                 {"DOC_KEY", key},
                 {"REVISION", rev},
                 {"DATE_EFF_FROM", "0"},
                 {"DATE_EFF_THRU", thru},
                 {"ZZ_SYSTIME", std::to_string(id)}});
        put("PROJECT", {{"ZZ_ID", "5"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P2"}, {"PROJECT_NAME", "q"}});
        id = 40;
        // PN-1 is linked to D1 and D2, and PN-2 to D1 alone. D1 is therefore used by two items,
        // which the where-used case relies on.
        for (auto [key, rev, doc] : {std::tuple{"PN-1", "A", "D1"}, {"PN-1", "A", "D2"}, {"PN-2", "A", "D1"}})
            put("ITEM_DOC",
                {{"ZZ_ID", std::to_string(++id)},
                 {"DB_ZZ_ID", "1"},
                 {"ITEM_KEY", key},
                 {"ITEM_REVISION", rev},
                 {"DOC_KEY", doc},
                 {"DOC_REVISION", "A"}});
        // No document revision is stored here, so a link to D1 stands for both of its revisions.
        for (auto [doc, proj] : {std::pair{"D1", "P1"}, {"D2", "P1"}, {"D1", "P2"}})
            put("DOC_PROJECT",
                {{"ZZ_ID", std::to_string(++id)},
                 {"DB_ZZ_ID", "1"},
                 {"DOC_KEY", doc},
                 {"PROJECT_ID", proj},
                 {"ZZ_OWNER", "0"}});
    }
    // A class list with the given rows (text values by field), the first one selected,
    // and the link frame opened from it with the opener's link options.
    struct Opened {
        FrmFrame *list_frame;
        FrmObject *list;
        FrmFrame *link_frame;
        FrmObject *linked;
        // Its row_ids points into ids, and the link frame is given this member's address. An
        // Opened therefore has to stay where it is after open(), neither copied nor moved, and ids
        // must not grow.
        MethCtx opener;
        std::vector<int32_t> ids;
    };
    // Fills the caller's Opened in place, because the frames keep pointers into it. Its ASSERTs
    // leave only this function, so on a failure the calling test goes on with a partly filled
    // Opened.
    void open(Opened &o, const char *cls, std::initializer_list<const char *> attrs,
              std::vector<std::vector<std::pair<const char *, const char *>>> rows, const char *link_opts,
              const char *trg_cls, std::initializer_list<const char *> trg_attrs, const char *frame_id = "LNK_FRM")
    {
        o.list_frame = frame("LIST_FRM");
        o.list = object(o.list_frame, "LIST", 1, cls, attrs);
        for (auto &r : rows) {
            MDscOwner d;
            for (auto &[id, v] : r)
                ASSERT_EQ(MDscAddEl(&d.d, 1, id, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v), RC_OK);
            ASSERT_EQ(FRM_Fro_AddEl(o.list, d.d, 0, 1, 0), RC_OK);
            int32_t rid = 0;
            // The row just added is the last one, so its number is the count less one. The id is
            // kept instead of the number because numbers shift when a row is deleted.
            ASSERT_EQ(FRM_GetRowID(o.list, FRM_Fro_GetElNum(o.list) - 1, &rid), RC_OK);
            o.ids.push_back(rid);
        }
        o.opener = context(o.list_frame, o.list, cls, link_opts);
        // Taken only after the loop: push_back may move the vector's storage, and an earlier
        // pointer would then dangle.
        o.opener.row_ids = o.ids.data();
        o.opener.row_count = static_cast<short>(o.ids.size());
        o.opener.position = 0;
        o.link_frame = frame(frame_id, o.list_frame);
        opened_from(o.link_frame, &o.opener, o.list);
        o.linked = object(o.link_frame, "LINKED", 1, trg_cls, trg_attrs);
    }
    // Joins the chosen fields of each row with a bar and sorts the lines, so expectations do not
    // depend on list order. Duplicates are kept, which the revision test needs.
    static Rows shown(FrmObject *list, std::initializer_list<const char *> fields)
    {
        Rows out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            std::string line;
            for (const char *f : fields) {
                const auto *v = static_cast<const char *>(FRM_Fro_GetValueByID(list, f, r));
                line += (line.empty() ? "" : "|") + (v != nullptr ? str_rtrimmed(v) : std::string("<none>"));
            }
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Builds a new context for every call, so anything one method leaves for the next has to be
    // held by the frame, such as its current object or its PARAM client data. The options apply to
    // this call only and are separate from the opener's link options.
    Rc run(Rc (*m)(MethCtx *, uint16_t), Opened &o, const char *options = "")
    {
        MethCtx ctx = context(o.link_frame, o.linked, "DOC", options);
        return m(&ctx, 1);
    }
};

TEST_F(LinkList, LinkedAndWhereUsedObjectsAreListed)
{
    struct Case {
        const char *name;
        const char *src_cls;
        std::vector<std::pair<const char *, const char *>> source; // the chosen row
        const char *options;
        const char *trg_cls;
        const char *shown_field;
        Rows expected;
    };
    // TRG names the side to list. An item with TRG=M2 yields its documents, while a document with
    // TRG=M1 on the same class yields the items that use it. In the last case D2 is linked to P1
    // only, so P2 must not appear.
    const Case cases[] = {
        {"documents of an item revision",
         "ITEM",
         {{"ITEM_KEY", "PN-1"}, {"REVISION", "A"}},
         "LNK_CL=ITEM_DOC,TRG=M2",
         "DOC",
         "DOC_KEY",
         {"D1", "D2"}},
        {"items that use a document",
         "DOC",
         {{"DOC_KEY", "D1"}, {"REVISION", "A"}},
         "LNK_CL=ITEM_DOC,TRG=M1",
         "ITEM",
         "ITEM_KEY",
         {"PN-1", "PN-2"}},
        {"projects of a document",
         "DOC",
         {{"DOC_KEY", "D2"}, {"REVISION", "A"}},
         "LNK_CL=DOC_PROJECT,TRG=M2",
         "PROJECT",
         "PROJECT_ID",
         {"P1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened o;
        // Items and documents have different key fields, so the list's first attribute depends on
        // the source class.
        const bool item_src = std::strcmp(c.src_cls, "ITEM") == 0;
        open(o, c.src_cls, {item_src ? "ITEM_KEY" : "DOC_KEY", "REVISION"}, {c.source}, c.options, c.trg_cls,
             {c.shown_field});
        ASSERT_EQ(run(METH_Lnk_InitFrame, o), RC_OK) << testing::PrintToString(codes());
        // The source became the link frame's current object and PARAM names it.
        EXPECT_NE(FRM_CurrObjGet(o.link_frame, c.src_cls, 1), nullptr);
        ASSERT_EQ(run(METH_Lnk_GetObjs, o), RC_OK) << testing::PrintToString(codes());
        EXPECT_EQ(shown(o.linked, {c.shown_field}), c.expected);
    }
}

// Both rows are selected, but the first is deleted from the list before the link frame starts. Its
// id remains in the selection and has to be passed over.
TEST_F(LinkList, TheFirstSelectedRowStillListedIsTheSource)
{
    Opened o;
    open(o, "ITEM", {"ITEM_KEY", "REVISION"},
         {{{"ITEM_KEY", "PN-9"}, {"REVISION", "A"}}, {{"ITEM_KEY", "PN-2"}, {"REVISION", "A"}}},
         "LNK_CL=ITEM_DOC,TRG=M2", "DOC", {"DOC_KEY"});
    int32_t row = -1;
    // Deletion works on row numbers, so the stored id is first turned back into the current
    // number.
    ASSERT_EQ(FRM_GetRowNoByRowID(o.list, o.ids[0], &row), RC_OK);
    (void)FRM_Tbl_DeleteRow(o.list, row);
    ASSERT_EQ(run(METH_Lnk_InitFrame, o), RC_OK) << testing::PrintToString(codes());
    ASSERT_EQ(run(METH_Lnk_GetObjs, o), RC_OK) << testing::PrintToString(codes());
    // D1 is PN-2's only document. PN-9 has no links, so taking it as the source would have left
    // the list empty.
    EXPECT_EQ(shown(o.linked, {"DOC_KEY"}), Rows{"D1"});
}

TEST_F(LinkList, RefusedFramesAndConditions)
{
    {
        SCOPED_TRACE("the chosen object is no member of the link class");
        Opened o;
        // ITEM_DOC joins items and documents, so a project can be neither its source nor its
        // target. The frame is refused at init, before any loading.
        open(o, "PROJECT", {"PROJECT_ID"}, {{{"PROJECT_ID", "P1"}}}, "LNK_CL=ITEM_DOC,TRG=M2", "DOC", {"DOC_KEY"});
        EXPECT_EQ(run(METH_Lnk_InitFrame, o), RC_FAILED);
        EXPECT_TRUE(has(codes(), "S-0020"));
    }
    {
        SCOPED_TRACE("a condition that only a panel could have written is no SQL");
        Opened o;
        open(o, "ITEM", {"ITEM_KEY", "REVISION"}, {{{"ITEM_KEY", "PN-1"}, {"REVISION", "A"}}}, "LNK_CL=ITEM_DOC,TRG=M2",
             "DOC", {"DOC_KEY"});
        ASSERT_EQ(run(METH_Lnk_InitFrame, o), RC_OK);
        MDscOwner p;
        // Set in parentheses as it stands, this text would read (1=1) OR (1=1), which is true for
        // every row.
        const char *text = "1=1) OR (1=1";
        ASSERT_EQ(MDscAddEl(&p.d, 1, "ADD_COND", KDT_STR_TYPE, static_cast<short>(std::strlen(text) + 1), 0, text), RC_OK);
        // Written after the init, which sets up PARAM itself, so the load finds this condition
        // there.
        ASSERT_EQ(ECOM_GEN_MDscToParam(p.d, o.link_frame->cld, "PARAM"), RC_OK);
        EXPECT_EQ(run(METH_Lnk_GetObjs, o), RC_FAILED);
        EXPECT_TRUE(has(codes(), "E-3131"));
        // The refusal comes before any row is listed, so the list is not left partly filled.
        EXPECT_EQ(FRM_Fro_GetElNum(o.linked), 0);
    }
    {
        SCOPED_TRACE("an option condition narrows the list");
        Opened o;
        open(o, "ITEM", {"ITEM_KEY", "REVISION"}, {{{"ITEM_KEY", "PN-1"}, {"REVISION", "A"}}}, "LNK_CL=ITEM_DOC,TRG=M2",
             "DOC", {"DOC_KEY"});
        ASSERT_EQ(run(METH_Lnk_InitFrame, o), RC_OK);
        // Inside the quoted option a doubled quote stands for one, so the condition becomes
        // TRG.DOC_KEY = 'D2'. Of PN-1's documents D1 and D2 only the second is left.
        ASSERT_EQ(run(METH_Lnk_GetObjs, o, "ADD_COND='TRG.DOC_KEY = ''D2'''"), RC_OK)
            << testing::PrintToString(codes());
        EXPECT_EQ(shown(o.linked, {"DOC_KEY"}), Rows{"D2"});
    }
}

// Documents are linked to projects without a revision: each listed revision
// is replaced by the one in effect, found over the document class itself.
TEST_F(LinkList, DocumentsOfAProjectShowTheirRevisionInEffect)
{
    Opened o;
    open(o, "PROJECT", {"PROJECT_ID"}, {{{"PROJECT_ID", "P1"}}}, "LNK_CL=DOC_PROJECT,TRG=M1", "DOC",
         {"DOC_KEY", "REVISION"});
    ASSERT_EQ(run(METH_Lnk_InitFrame, o), RC_OK) << testing::PrintToString(codes());
    ASSERT_EQ(run(METH_Lnk_GetObjs, o), RC_OK) << testing::PrintToString(codes());
    // P1 is linked to D1 and D2 by key alone, so each stored revision is listed: two rows for D1
    // and one for D2.
    EXPECT_EQ(shown(o.linked, {"DOC_KEY", "REVISION"}), (Rows{"D1|A", "D1|B", "D2|A"}));
    // Works on the rows already listed. D1|A becomes D1|B and the existing D1|B stays, so the same
    // revision then appears twice; rows are replaced one by one and not merged.
    ASSERT_EQ(run(METH_Lnk_GetLinkActRev, o), RC_OK) << testing::PrintToString(codes());
    // D2 has no revision in effect today and keeps its row.
    EXPECT_EQ(shown(o.linked, {"DOC_KEY", "REVISION"}), (Rows{"D1|B", "D1|B", "D2|A"}));
    // At the open end no revision is in effect: every row keeps its values.
    ASSERT_EQ(run(METH_Lnk_GetObjs, o), RC_OK);
    // The list was loaded again just before, because the previous call had overwritten D1|A and
    // unchanged rows could not be told from replaced ones.
    ASSERT_EQ(run(METH_Lnk_GetLinkActRev, o, "DATE=FOREVER"), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(shown(o.linked, {"DOC_KEY", "REVISION"}), (Rows{"D1|A", "D1|B", "D2|A"}));
}

} // namespace
