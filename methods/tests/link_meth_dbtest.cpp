// link_meth_dbtest.cpp - link methods without windows: links between a
// source object and the rows of a link frame's list deleted (an owning link
// kept, a row leaving the list only with its link), and the links of an
// item revision copied to its next revision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "meta/methods/meth_params.h"
#include "methods/link/link_add.h"
#include "methods/link/link_cand.h"
#include "methods/link/link_copy.h"
#include "methods/link/link_delete.h"
#include "methods/tests/frames_db.h"

namespace {

using gentest::FramesDb;
using Rows = std::vector<std::string>;

// Base of the link tests. SetUp stores the documents D1 to D3 in revision A; the helpers make an
// object current in a frame, list documents and store project links. LinkCopy and LinkAdd build on
// it with items and with a second frame opened from the link frame.
class LinkMeth : public FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so it has
        // to be asked for again here; otherwise the inserts below would run on a fixture that was
        // never set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The identity comes from the digit in the key: D1 gives 10 + '1' - '0' = 11, and D3 gives
        // 13. A key whose second character is not a digit would break this.
        for (const char *d : {"D1", "D2", "D3"})
            put("DOC",
                {{"ZZ_ID", std::to_string(10 + d[1] - '0')}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", d}, {"REVISION", "A"}});
    }
    // Makes the stored object of cls designated by the text values the
    // frame's current object of cls.
    void current(FrmFrame *f, const char *cls, std::initializer_list<std::pair<const char *, const char *>> values)
    {
        MDscEl *d = nullptr;
        // The length passed includes the terminating zero, so "P1" goes in with 3. A failing
        // ASSERT leaves this helper but not the test that called it; the test goes on without a
        // current object.
        for (auto &[name, v] : values)
            ASSERT_EQ(MDscAddEl(&d, 1, name, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v), RC_OK);
        Entity *e = EntityCreate(cls, &d, 1);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(FRM_CurrObjSet(f, cls, e), RC_OK);
        // The entity is freed before the helper returns, so a test must get at the object through
        // the frame, as the drop test does with FRM_CurrObjGet.
        EntityFree(e, 1);
    }
    // A list of documents linked to project P1, one row per document key.
    FrmObject *project_docs(FrmFrame *f, std::initializer_list<const char *> docs, std::vector<int32_t> *ids)
    {
        // Rows are added in the order of docs, so ids[i] is the row of the i-th document. Callers
        // hand these ids to the method as the rows to work on, which makes this order the order of
        // processing.
        FrmObject *list = object(f, "LIST", 1, "DOC", {"DOC_KEY", "REVISION"});
        for (const char *d : docs)
            ids->push_back(add_row(list, {{"DOC_KEY", d}, {"REVISION", "A"}}, 1));
        return list;
    }
    // Links a document to P1; owner 1 makes it the owning link, which METH_Lnk_Delete refuses to
    // remove.
    void doc_project(const char *doc, int owner)
    {
        // The counter is static and raised before use: the first link gets 51, and later cases and
        // tests go on from there, so no identity comes back within a run.
        static int id = 50;
        put("DOC_PROJECT",
            {{"ZZ_ID", std::to_string(++id)},
             {"DB_ZZ_ID", "1"},
             {"DOC_KEY", doc},
             {"PROJECT_ID", "P1"},
             {"ZZ_OWNER", std::to_string(owner)}});
    }
};

// Runs METH_Lnk_Delete over both listed documents and compares four things: the return code, the
// reported message, the links still stored and the rows still listed. The last two agree in each
// case, since a row may leave the list only when its link is gone.
TEST_F(LinkMeth, DeletingProjectLinksKeepsTheOwningOne)
{
    struct Case {
        const char *name;
        int owner_d1;     // ZZ_OWNER of D1's link; D2's is 0
        bool delete_sign; // the setup holds DELETE_SIGN for DOC_PROJECT
        const char *options;
        Rc rc;
        const char *code; // reported code (prefix) or null
        // Document keys in ascending order, as the closing query sorts them.
        Rows links_left;
        int rows_left;
    };
    // The third and fourth cases differ only in NO_COMMIT. D2's link goes first, then D1's is
    // refused: with a commit per deletion D2 stays gone and one row is left, while under NO_COMMIT
    // D2's deletion falls with the refusal and both links and both rows remain.
    const Case cases[] = {
        {"both plain links go, each committed",
         0,
         true,
         "LNK_CL=DOC_PROJECT,TRG=M1,SRC=M2,NOQUEST",
         RC_OK,
         nullptr,
         {},
         0},
        {"with the structure below, documents have none",
         0,
         true,
         "LNK_CL=DOC_PROJECT,TRG=M1,SRC=M2,NOQUEST,HIERARCHY",
         RC_OK,
         nullptr,
         {},
         0},
        // Each deletion is committed on its own: D2's stays deleted.
        {"an owning link is refused and kept",
         1,
         true,
         "LNK_CL=DOC_PROJECT,TRG=M1,SRC=M2,NOQUEST",
         RC_FAILED,
         "S-0525",
         {"D1"},
         1},
        {"refusal under NO_COMMIT undoes nothing stored",
         1,
         true,
         "LNK_CL=DOC_PROJECT,TRG=M1,SRC=M2,NOQUEST,NO_COMMIT",
         RC_FAILED,
         "S-0525",
         {"D1", "D2"},
         2},
        {"without DELETE_SIGN nothing goes and the rows stay",
         0,
         false,
         "LNK_CL=DOC_PROJECT,TRG=M1,SRC=M2,NOQUEST",
         RC_FAILED,
         "E-5005",
         {"D1", "D2"},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, and some leave links behind on purpose. Without this step
        // D1 and D2 would be there twice or the expected lists would be wrong. The count comes
        // back as text, hence the comparison with "0".
        if (rows("SELECT COUNT(*) FROM DOC_PROJECT") != Rows{"0"})
            exec("DELETE FROM DOC_PROJECT");
        // Has to come before set_setup. The last case expects E-5005 because DELETE_SIGN is not in
        // force, so the setting of the four cases before it must not carry over.
        STUP_Free();
        if (c.delete_sign)
            set_setup("DELETE_SIGN", 0, "DOC_PROJECT");
        // D2 first in the list: with D1 last, a refusal comes after D2 was handled.
        doc_project("D1", c.owner_d1);
        doc_project("D2", 0);
        // A new frame and list for each case, as the previous call may have taken rows out of its
        // own list.
        FrmFrame *f = frame("DOC_PROJECT_LNK");
        current(f, "PROJECT", {{"PROJECT_ID", "P1"}});
        std::vector<int32_t> ids;
        FrmObject *list = project_docs(f, {"D2", "D1"}, &ids);
        MethCtx ctx = context(f, list, "DOC", c.options);
        // The context points into the vector's storage: ids must be complete by now and must live
        // until the method has returned.
        ctx.row_ids = ids.data();
        ctx.row_count = static_cast<int32_t>(ids.size());
        ctx.position = 0;
        EXPECT_EQ(METH_Lnk_Delete(&ctx, 1), c.rc);
        // Fetched once and kept, because both the check and its failure text need the codes. A
        // case without an expected code demands that nothing at all was reported.
        const auto got = codes();
        if (c.code != nullptr)
            EXPECT_TRUE(has(got, c.code)) << testing::PrintToString(got);
        else
            EXPECT_TRUE(got.empty()) << testing::PrintToString(got);
        EXPECT_EQ(rows("SELECT DOC_KEY FROM DOC_PROJECT ORDER BY DOC_KEY"), c.links_left);
        EXPECT_EQ(FRM_Fro_GetElNum(list), c.rows_left);
    }
}

// The same call as above, except that no project was made current in the frame. With no source
// object there is no telling which link is meant, so the method must refuse with E-3052 and leave
// link and row alone.
TEST_F(LinkMeth, DeletingWithoutASourceObjectIsRefused)
{
    // DELETE_SIGN is set so that its absence, which has a message of its own (E-5005), cannot be
    // the reason for the refusal.
    set_setup("DELETE_SIGN", 0, "DOC_PROJECT");
    doc_project("D1", 0);
    FrmFrame *f = frame("DOC_PROJECT_LNK");
    std::vector<int32_t> ids;
    FrmObject *list = project_docs(f, {"D1"}, &ids);
    MethCtx ctx = context(f, list, "DOC", "LNK_CL=DOC_PROJECT,TRG=M1,SRC=M2,NOQUEST");
    ctx.row_ids = ids.data();
    ctx.row_count = 1;
    ctx.position = 0;
    EXPECT_EQ(METH_Lnk_Delete(&ctx, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-3052"));
    EXPECT_EQ(rows("SELECT DOC_KEY FROM DOC_PROJECT"), Rows{"D1"});
    EXPECT_EQ(FRM_Fro_GetElNum(list), 1);
}

// Sets up a copy of links from PN-1 revision A to revision B. The link frame with its document
// list comes first, then the copy frame opened from it, whose panel holds the old and the new key.
// copy() runs the method on that panel; the rows for new links turn up in the list of the opening
// frame.
class LinkCopy : public LinkMeth {
protected:
    void SetUp() override
    {
        LinkMeth::SetUp();
        // Needed again at this level: the return in LinkMeth::SetUp ends only that function.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Revision B exists from the start but has no links. PN-2 stands outside the copy, so its
        // link shows whether the method touches anything else.
        item(1, "PN-1", "A");
        item(2, "PN-1", "B");
        item(3, "PN-2", "A");
        int id = 70;
        // Three links for PN-1 revision A and one for PN-2, with the identities 71 to 74. Only the
        // first entry spells out std::tuple: the element type is deduced from it and the braced
        // entries after it are converted.
        for (auto [key, rev, doc] :
             {std::tuple{"PN-1", "A", "D1"}, {"PN-1", "A", "D2"}, {"PN-1", "A", "D3"}, {"PN-2", "A", "D1"}})
            put("ITEM_DOC",
                {{"ZZ_ID", std::to_string(++id)},
                 {"DB_ZZ_ID", "1"},
                 {"ITEM_KEY", key},
                 {"ITEM_REVISION", rev},
                 {"DOC_KEY", doc},
                 {"DOC_REVISION", "A"}});
        // The order matters: the list belongs to the link frame, opener_ refers to both, and the
        // copy frame is tied to opener_ and the list. Only then can the panel be added and filled.
        list_frame_ = frame("ITEM_DOC_LNK");
        list_ = object(list_frame_, "LIST", 1, "DOC", {"DOC_KEY", "REVISION"});
        // Kept in a member because opened_from takes its address, and the copy frame is still in
        // use after SetUp has returned.
        opener_ = context(list_frame_, list_, "DOC");
        copy_frame_ = frame("COPY_LINKS", list_frame_);
        opened_from(copy_frame_, &opener_, list_);
        panel_ = copy_panel(copy_frame_);
        set(panel_, "OLD_KEY", "PN-1");
        set(panel_, "OLD_REV", "A");
        set(panel_, "NEW_KEY", "PN-1");
        set(panel_, "NEW_REV", "B");
    }
    // The copy panel: the old revision's key in the first half, the new one's in the second.
    FrmObject *copy_panel(FrmFrame *f)
    {
        // Takes the next free slot of the frame's own array and raises the count, so the panel
        // lives as long as the frame's objects and the pointer returned is not for the caller to
        // free.
        FrmObject &o = f->objects[f->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", "CPY");
        std::snprintf(o.base_class, sizeof o.base_class, "%s", "ITEM");
        o.frame = f;
        // Two fields share the name ITEM_KEY and two share REVISION; only the ids tell old from
        // new. The order matters as well, as the old key has to fill the first half of the panel.
        const std::pair<const char *, const char *> fields[] = {
            {"OLD_KEY", "ITEM_KEY"}, {"OLD_REV", "REVISION"}, {"NEW_KEY", "ITEM_KEY"}, {"NEW_REV", "REVISION"}};
        // calloc leaves the members not set below at zero. The count of 4 has to match the table
        // above, since the loop fills one field for each of its entries.
        o.fields = static_cast<FrmField *>(std::calloc(4, sizeof(FrmField)));
        for (auto [id, name] : fields) {
            FrmField &fl = o.fields[o.field_count++];
            std::snprintf(fl.id, sizeof fl.id, "%s", id);
            std::snprintf(fl.name, sizeof fl.name, "%s", name);
            std::snprintf(fl.cls, sizeof fl.cls, "%s", "ITEM");
            fl.data_type = DataType::Str;
            fl.data_length = 39;
            fl.visibility = 2;
            fl.access = 1;
            fl.owner = &o;
        }
        // Comes last, when the fields are complete. EXPECT is used because ASSERT returns without
        // a value and so cannot stand in a function that returns a pointer.
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    // Calls the method as if from the copy panel, so the revisions come from the panel's current
    // values and the option text supplies the rest. A test can change NEW_REV with set() before
    // the call.
    [[nodiscard]] Rc copy(const char *options)
    {
        MethCtx ctx = context(copy_frame_, panel_, "ITEM", options);
        return METH_Lnk_CopyLinks(&ctx, 0);
    }
    // Documents linked to PN-1 in the given revision, sorted by key so that they can be compared
    // with a literal list.
    Rows links_of(const char *rev)
    {
        return rows(std::string("SELECT DOC_KEY FROM ITEM_DOC WHERE ITEM_KEY = 'PN-1' AND ITEM_REVISION = '") + rev +
                    "' ORDER BY DOC_KEY");
    }

    FrmFrame *list_frame_ = nullptr;
    FrmFrame *copy_frame_ = nullptr;
    FrmObject *list_ = nullptr;
    FrmObject *panel_ = nullptr;
    MethCtx opener_{};
};

// The plain case: revision B ends up with the same documents as A, and A loses nothing.
// RETURN_CODE=1 asks for the new links to be shown in the list of the opening frame.
TEST_F(LinkCopy, EveryLinkOfTheOldRevisionIsCopiedToTheNewOne)
{
    ASSERT_EQ(copy("OBJ_NAME=CPY,RETURN_CODE=1,LNK_CL=ITEM_DOC,TRG=M2,SRC=M1"), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(links_of("B"), (Rows{"D1", "D2", "D3"}));
    // The links of A must still be there, so a copy and not a move was made: 4 links from the
    // fixture plus 3 copies give the 7 distinct identities expected below.
    EXPECT_EQ(links_of("A"), (Rows{"D1", "D2", "D3"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM_DOC WHERE ITEM_KEY = 'PN-2'"), Rows{"1"});
    // Each copy has an identity of its own.
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT ZZ_ID) FROM ITEM_DOC"), Rows{"7"});
    // One list row per copied link, showing the linked document.
    ASSERT_EQ(FRM_Fro_GetElNum(list_), 3);
    Rows shown;
    for (int32_t r = 0; r < 3; ++r) {
        const auto *key = static_cast<const char *>(FRM_Fro_GetValueByID(list_, "DOC_KEY", r));
        shown.push_back(key != nullptr ? str_rtrimmed(key) : "<none>");
    }
    // The order in which the copied links reach the list is not part of what is tested, so the
    // keys are sorted before comparing.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (Rows{"D1", "D2", "D3"}));
}

// Revision B already has D2, so one of the three copies collides. The method still returns RC_OK,
// drops that copy alone and goes on to D3; compare the insert from a candidate list, where one
// failure undoes everything.
TEST_F(LinkCopy, AnExistingLinkOfTheNewRevisionUndoesOnlyItsOwnCopy)
{
    put("ITEM_DOC",
        {{"ZZ_ID", "90"},
         {"DB_ZZ_ID", "1"},
         {"ITEM_KEY", "PN-1"},
         {"ITEM_REVISION", "B"},
         {"DOC_KEY", "D2"},
         {"DOC_REVISION", "A"}});
    // D1 is copied before D2 fails: the failure must not take D1's copy with it.
    ASSERT_EQ(copy("OBJ_NAME=CPY,RETURN_CODE=0,LNK_CL=ITEM_DOC,TRG=M2,SRC=M1"), RC_OK) << testing::PrintToString(codes());
    // D1 and D3 are new copies; D2 is the row stored above under ZZ_ID 90.
    EXPECT_EQ(links_of("B"), (Rows{"D1", "D2", "D3"}));
    EXPECT_EQ(FRM_Fro_GetElNum(list_), 0); // RETURN_CODE 0 leaves the list alone
}

// Leaves out one thing at a time that the copy needs, and checks that the call fails with the
// matching message before a link is stored.
TEST_F(LinkCopy, RefusedCallsCopyNothing)
{
    struct Case {
        const char *name;
        const char *options;
        const char *new_rev;
        const char *code;
    };
    // The first two cases each lack an obligatory option and share E-0129. The third has all the
    // options, but no revision C of PN-1 is stored.
    const Case cases[] = {
        {"no copy panel named", "RETURN_CODE=1,LNK_CL=ITEM_DOC,TRG=M2,SRC=M1", "B", "E-0129"},
        {"no return code", "OBJ_NAME=CPY,LNK_CL=ITEM_DOC,TRG=M2,SRC=M1", "B", "E-0129"},
        {"new revision not stored", "OBJ_NAME=CPY,RETURN_CODE=0,LNK_CL=ITEM_DOC,TRG=M2,SRC=M1", "C", "E-0112"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set(panel_, "NEW_REV", c.new_rev);
        EXPECT_EQ(copy(c.options), RC_FAILED);
        EXPECT_TRUE(has(codes(), c.code));
        // The 4 are the fixture's own links: three of PN-1 and one of PN-2.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM_DOC"), Rows{"4"});
    }
}

// A structure copied to the next revision: in effectivity mode a find
// number the new revision already uses is renumbered instead of refused.
TEST_F(LinkCopy, InEffectivityModeATakenPositionGetsTheNextNumber)
{
    // The link class of item structures is not among what the fixture sets up, so its class rows
    // are seeded before the first structure link is stored.
    seed(objtest::base_class_rows({"ITEM_PS_DEF"}));
    item(4, "C1", "A");
    item(5, "C2", "A");
    item(6, "C9", "A");
    struct Case {
        const char *name;
        bool effectivity;
        // Each row reads child|find number, as rows() joins the columns of one record with a bar.
        Rows new_structure;
    };
    // Revision A has C1 at 10 and C2 at 20; B already has C9 at 10. C2 is copied as it is in both
    // modes. C1 collides with C9: the plain copy drops it, while effectivity mode takes the
    // highest number in B at that moment, 10, and gives C1 the next one, 11.
    const Case cases[] = {
        {"plain copy: the taken position is left out", false, {"C2|20", "C9|10"}},
        {"effectivity mode: renumbered after the highest", true, {"C1|11", "C2|20", "C9|10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (rows("SELECT COUNT(*) FROM ITEM_PS_DEF") != Rows{"0"})
            exec("DELETE FROM ITEM_PS_DEF");
        // Starts over in each case, which works because the table was emptied just before.
        int id = 200;
        for (auto [rev, child, find] : {std::tuple{"A", "C1", "10"}, {"A", "C2", "20"}, {"B", "C9", "10"}})
            put("ITEM_PS_DEF",
                {{"ZZ_ID", std::to_string(++id)},
                 {"DB_ZZ_ID", "1"},
                 {"PARENT_ITEM", "PN-1"},
                 {"PARENT_REVISION", rev},
                 {"CHILD_ITEM", child},
                 {"FIND_NO", find}});
        // The mode is looked for in the client data of the link frame, which opened the copy
        // frame. It is removed first so that it is present in the effectivity case and in no
        // other.
        SetDelElByName(list_frame_->cld, "EFFE_MODE");
        if (c.effectivity) {
            MDscOwner on;
            // The value is passed by address, and the length of 2 given below is that of this
            // short.
            const short one = 1;
            ASSERT_EQ(MDscAddEl(&on.d, 1, "ON", KDT_SHORT_TYPE, 2, 0, &one), RC_OK);
            ASSERT_EQ(ECOM_GEN_MDscToParam(on.d, list_frame_->cld, "EFFE_MODE"), RC_OK);
        }
        ASSERT_EQ(copy("OBJ_NAME=CPY,RETURN_CODE=0,LNK_CL=ITEM_PS_DEF,TRG=M2,SRC=M1"), RC_OK)
            << testing::PrintToString(codes());
        EXPECT_EQ(rows("SELECT CHILD_ITEM, FIND_NO FROM ITEM_PS_DEF WHERE PARENT_REVISION = 'B' ORDER BY CHILD_ITEM"),
                  c.new_structure);
        codes();
    }
}

// Sets up the linking of documents to PN-1 revision A. The link frame holds the current item, the
// list of linked documents and the link options; the candidate frame opened from it holds the
// documents to choose from. An insert runs in the candidate frame, finds source and link class
// through opener_, and moves the linked rows from candidates_ to linked_.
class LinkAdd : public LinkMeth {
protected:
    void SetUp() override
    {
        LinkMeth::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        item(1, "PN-1", "A");
        item(2, "PN-1", "B");
        item(3, "PN-2", "A");
        link_frame_ = frame("ITEM_DOC_LNK");
        // This object is the source of the links made from the candidate frame; its key and
        // revision appear in the stored rows.
        current(link_frame_, "ITEM", {{"ITEM_KEY", "PN-1"}, {"REVISION", "A"}});
        linked_ = object(link_frame_, "LIST", 1, "DOC", {"DOC_KEY", "REVISION"});
        // The link class stands in the opener's options. insert_all passes just CLOSE=0 by
        // default, so the method has to look to the opening call for it.
        opener_ = context(link_frame_, linked_, "DOC", "LNK_CL=ITEM_DOC,TRG=M2,SRC=M1");
        cand_frame_ = frame("DOC_CAND", link_frame_);
        opened_from(cand_frame_, &opener_, linked_);
        candidates_ = object(cand_frame_, "LIST", 1, "DOC", {"DOC_KEY", "REVISION"});
    }
    // Runs the insert over every candidate row, from the first.
    [[nodiscard]] Rc insert_all(std::initializer_list<const char *> docs, const char *options = "CLOSE=0")
    {
        // Hands over the rows added by this call only. Rows of an earlier call would stay in
        // candidates_ without being processed.
        ids_.clear();
        for (const char *d : docs)
            ids_.push_back(add_row(candidates_, {{"DOC_KEY", d}, {"REVISION", "A"}}, 1));
        MethCtx ctx = context(cand_frame_, candidates_, "DOC", options);
        ctx.row_ids = ids_.data();
        ctx.row_count = static_cast<int32_t>(ids_.size());
        ctx.position = 0;
        return METH_Lnk_InsAllToDB(&ctx, 1);
    }
    // Document keys in list order, unsorted, so a test also checks the order in which rows were
    // added. Trailing blanks are cut off.
    static Rows keys(FrmObject *list)
    {
        Rows out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            const auto *key = static_cast<const char *>(FRM_Fro_GetValueByID(list, "DOC_KEY", r));
            out.push_back(key != nullptr ? str_rtrimmed(key) : "<none>");
        }
        return out;
    }
    Rows links() { return rows("SELECT ITEM_KEY, ITEM_REVISION, DOC_KEY FROM ITEM_DOC ORDER BY DOC_KEY"); }

    FrmFrame *link_frame_ = nullptr;
    FrmFrame *cand_frame_ = nullptr;
    FrmObject *linked_ = nullptr;
    FrmObject *candidates_ = nullptr;
    MethCtx opener_{};
    std::vector<int32_t> ids_;
};

// The plain case: three links are stored, the documents appear in the link frame's list in the
// order chosen, and the candidate list ends up empty.
TEST_F(LinkAdd, ThreeDocumentsLinkedToAnItemAreStoredAndShown)
{
    ASSERT_EQ(insert_all({"D1", "D2", "D3"}), RC_OK) << testing::PrintToString(codes());
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(links(), (Rows{"PN-1|A|D1", "PN-1|A|D2", "PN-1|A|D3"}));
    EXPECT_EQ(keys(linked_), (Rows{"D1", "D2", "D3"}));
    EXPECT_EQ(keys(candidates_), Rows{}); // CLOSE=0: the linked candidates leave
}

// A duplicate is no error here: D2 is passed over, D1 and D3 are linked and the call returns
// RC_OK.
TEST_F(LinkAdd, AnAlreadyLinkedCandidateIsSkipped)
{
    put("ITEM_DOC",
        {{"ZZ_ID", "90"},
         {"DB_ZZ_ID", "1"},
         {"ITEM_KEY", "PN-1"},
         {"ITEM_REVISION", "A"},
         {"DOC_KEY", "D2"},
         {"DOC_REVISION", "A"}});
    ASSERT_EQ(insert_all({"D1", "D2", "D3"}), RC_OK) << testing::PrintToString(codes());
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(links(), (Rows{"PN-1|A|D1", "PN-1|A|D2", "PN-1|A|D3"}));
    // linked_ was never loaded from the database, so it shows what this call added and not the
    // older link to D2. D2 stays a candidate because it was not linked now.
    EXPECT_EQ(keys(linked_), (Rows{"D1", "D3"}));
    EXPECT_EQ(keys(candidates_), Rows{"D2"});
}

// The insert is all or nothing: D1 and D2 go in before D9 fails, yet neither link may remain and
// no row may change lists.
TEST_F(LinkAdd, AFailureOnTheThirdCandidateStoresNothingAndKeepsBothLists)
{
    // D9 does not exist: its link is refused after two were inserted.
    EXPECT_EQ(insert_all({"D1", "D2", "D9"}), RC_FAILED);
    EXPECT_FALSE(codes().empty());
    EXPECT_EQ(links(), Rows{});
    EXPECT_EQ(keys(linked_), Rows{});
    EXPECT_EQ(keys(candidates_), (Rows{"D1", "D2", "D9"}));
}

// EOD_ADD asks for an engineering order, but no route was set up in the frames. The method must
// stop with RC_NOT_FOUND before it links D1.
TEST_F(LinkAdd, AnEngineeringOrderAddNeedsARoute)
{
    EXPECT_EQ(insert_all({"D1"}, "EOD_ADD"), RC_NOT_FOUND);
    EXPECT_EQ(links(), Rows{});
}

// The same insert method without row ids and without an opening frame: both ends of the link come
// from the client data of the browser frame, DRAG for the document and DROP for the item. The drop
// is tried without a target, with one, and a second time.
TEST_F(LinkAdd, ADropInTheBrowserLinksTheDraggedNodeToTheDroppedObject)
{
    FrmFrame *browser = frame("BROWSER");
    FrmObject *tree = object(browser, "TREE", 0, "ITEM", {"ITEM_KEY", "REVISION"});
    std::snprintf(tree->templ_id, sizeof tree->templ_id, "%s", "BROWSER");
    auto drop = [&] {
        MethCtx ctx = context(browser, tree, "DOC", "LNK_CL=ITEM_DOC,TRG=M2,SRC=M1");
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = METH_Lnk_InsAllToDB(&ctx, 0);
        // Only a successful drop has something to commit; the refused ones are expected to leave
        // the table as it was.
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        }
        return rc;
    };
    // What the browser's drop leaves in its client data: the dragged node.
    auto to_cld = [&](const char *name, std::initializer_list<std::pair<const char *, const char *>> values) {
        // The assertions below return from the lambda only, so a failure here does not stop the
        // test itself.
        MDscEl *d = nullptr;
        for (auto [n, v] : values)
            ASSERT_EQ(MDscAddEl(&d, 1, n, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v), RC_OK);
        ASSERT_EQ(ECOM_AddEntToClientData(browser->cld, d, name), RC_OK);
    };
    to_cld("DRAG", {{"DOC_KEY", "D2"}, {"REVISION", "A"}});
    // Nothing dropped: nothing to link to.
    EXPECT_EQ(drop(), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3116-OBLIG_PRM_IS_ABSENT"});

    to_cld("DROP", {{"ITEM_KEY", "PN-2"}, {"REVISION", "A"}});
    ASSERT_EQ(drop(), RC_OK) << testing::PrintToString(codes());
    // The link goes to PN-2, the dropped item, and not to PN-1, which is current in link_frame_:
    // the browser is a frame of its own.
    EXPECT_EQ(links(), Rows{"PN-2|A|D2"});
    // The dropped object is the browser's current item now.
    DataObj *item = FRM_CurrObjGet(browser, "ITEM", 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(gen::text_value(static_cast<Entity *>(item)->descr, "ITEM_KEY"), "PN-2");
    // A second drop of the same node is a duplicate: 4, nothing more stored.
    EXPECT_EQ(drop(), RC_DUPLICATE);
    EXPECT_EQ(links(), Rows{"PN-2|A|D2"});
    EXPECT_EQ(keys(linked_), Rows{}); // no list takes browser links
}

// Of three rows the two of PN-1 go, revision B included, though the source is revision A: the
// comparison is by item key alone. An item must not become its own child through another revision.
TEST_F(LinkAdd, TheSourceItemLeavesTheCandidateListInEveryRevision)
{
    FrmObject *items = object(cand_frame_, "ITEMS", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    for (auto [key, rev] : {std::pair{"PN-1", "A"}, {"PN-2", "A"}, {"PN-1", "B"}})
        add_row(items, {{"ITEM_KEY", key}, {"REVISION", rev}});
    MethCtx ctx = context(cand_frame_, items, "ITEM");
    EXPECT_EQ(METH_Lnk_ExcludeSelfEnt(&ctx, 0), RC_OK);
    // ASSERT, because the next line reads row 0 and could not do so in an empty list.
    ASSERT_EQ(FRM_Fro_GetElNum(items), 1);
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(items, "ITEM_KEY", 0))), "PN-2");
}

// The candidates of a new link: the objects of the target not yet linked to
// the source (LINK_COND: those linked), whatever PARAM says about ADD_COND;
// an ADD_COND of the method's own option text narrows them further.
TEST_F(LinkAdd, TheCandidateListHoldsWhatTheLinkOptionsSelect)
{
    put("ITEM_DOC",
        {{"ZZ_ID", "90"},
         {"DB_ZZ_ID", "1"},
         {"ITEM_KEY", "PN-1"},
         {"ITEM_REVISION", "A"},
         {"DOC_KEY", "D2"},
         {"DOC_REVISION", "A"}});
    struct Case {
        const char *param; // what panels may have left in PARAM
        const char *own;   // the loader's option text
        Rows listed;
    };
    // D2 is the linked document, so the normal list is D1 and D3. LINK_COND=1 turns the choice
    // round to D2, NO_ADD_COND=1 drops the restriction altogether, and ADD_COND in PARAM has no
    // effect. In the method's own options ADD_COND counts and takes D3 out of the normal list.
    const Case cases[] = {
        {"", "", {"D1", "D3"}},
        {"ADD_COND=1=1", "", {"D1", "D3"}},
        {"LINK_COND=1", "", {"D2"}},
        {"NO_ADD_COND=1", "", {"D1", "D2", "D3"}},
        {"", "ADD_COND=DOC.DOC_KEY <> 'D3'", {"D1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.param) + " | " + c.own);
        // PARAM stays in the frame between cases, so it is removed first; for an empty text it is
        // then absent, not merely empty.
        SetDelElByName(cand_frame_->cld, "PARAM");
        if (*c.param != '\0') {
            ASSERT_EQ(DCOM_GEN_AnalizeParam(c.param, cand_frame_->cld, "PARAM"), RC_OK);
        }
        // The same list is loaded again in each case, and the exact comparison shows that the rows
        // of the previous load are replaced and not added to.
        MethCtx ctx = context(cand_frame_, candidates_, "DOC", c.own);
        ASSERT_EQ(METH_Lnk_CandList(&ctx, 0), RC_OK) << testing::PrintToString(codes());
        EXPECT_EQ(keys(candidates_), c.listed);
    }
}

// Four item rows are stored: PN-1 in two revisions, PN-2 and PN-3. PN-2 is already a child and is
// left out by the candidate query; both revisions of PN-1 are taken out by
// METH_Lnk_ExcludeSelfEnt. That leaves PN-3.
TEST_F(LinkAdd, AnItemsCandidateChildrenLeaveOutTheItemAndItsChildren)
{
    seed(objtest::base_class_rows({"ITEM_PS_DEF"}));
    item(4, "PN-3", "A");
    put("ITEM_PS_DEF",
        {{"ZZ_ID", "95"},
         {"DB_ZZ_ID", "1"},
         {"PARENT_ITEM", "PN-1"},
         {"PARENT_REVISION", "A"},
         {"CHILD_ITEM", "PN-2"},
         {"FIND_NO", "10"}});
    // An opener of its own, because the fixture's opener_ names the document link class. It has to
    // stay alive until both methods below have run.
    MethCtx opener = context(link_frame_, linked_, "ITEM", "LNK_CL=ITEM_PS_DEF,TRG=M2,SRC=M1");
    FrmFrame *cand = frame("ITEM_CAND", link_frame_);
    opened_from(cand, &opener, linked_);
    FrmObject *items = object(cand, "ITEMS", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    MethCtx ctx = context(cand, items, "ITEM");
    // Loading comes first, since the exclusion works on the rows already in the list.
    ASSERT_EQ(METH_Lnk_CandList(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    ASSERT_EQ(METH_Lnk_ExcludeSelfEnt(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    Rows listed;
    for (int32_t r = 0; r < FRM_Fro_GetElNum(items); ++r)
        listed.push_back(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(items, "ITEM_KEY", r))));
    EXPECT_EQ(listed, Rows{"PN-3"});
}

} // namespace
