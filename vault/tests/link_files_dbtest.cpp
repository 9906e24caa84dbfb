// link_files_dbtest.cpp - dataset files that follow new links of a document
// into the pre-release area of the engineering order locking it, on a
// vdserver started on an ephemeral port: links added from a candidate list
// and links copied to a new revision. A run that fails leaves neither links
// nor copies in the order's area; one that succeeds leaves the file there and
// removes the original once committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "db/schema_catalog.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_add.h"
#include "methods/link/link_copy.h"
#include "vault/tests/vault_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"
#include "testsupport/table_rows.h"

namespace {

using namespace vaulttest;
using Keys = std::vector<std::string>;

// Holds what the add and the copy tests share: a vault server with the order area EO1, documents,
// datasets M, N and P, and helpers that build frames, lists and method contexts by hand, so that
// the link methods run without a real screen. The derived fixtures lay out their frames in SetUp,
// call the method, then compare link rows, AREA_KEY and the files in both areas.
class LinkFiles : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so each level
        // has to test for it before going on without a database.
        if (IsSkipped() || HasFatalFailure())
            return;
        start_server();
        eo_area_ = server_folder("eo1");
        seed(base_class_rows({"DOC_DATASET"}));
        // D1/A and D2/B carry EO_ID EO1, while D2/A carries none. Links added to D1/A, or copied
        // from D2/A to D2/B, therefore end at a document with an order, and that is what makes the
        // files move.
        seed({"INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')",
              area_row(41, "EO1", "127.0.0.1", eo_area_, 2, true),
              "INSERT INTO AREA_NETNODE VALUES (42, 1, 0, 'EO1', 'HOSTA', '" + eo_area_ + "')",
              testrows::insert_row(
                  "DOC", {{"ZZ_ID", "601"}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}, {"EO_ID", "EO1"}}),
              testrows::insert_row("DOC", {{"ZZ_ID", "602"}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", "D2"}, {"REVISION", "A"}}),
              testrows::insert_row(
                  "DOC",
                  {{"ZZ_ID", "603"}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", "D2"}, {"REVISION", "B"}, {"EO_ID", "EO1"}})});
        use_server();
        ASSERT_EQ(STUP_SetValue("PRE_RELEASE_AREA", "EO1", KDT_STR_TYPE, 31, nullptr), RC_OK);
        write_file(path("w1", "M.DWG"), "model");
        write_file(path("w1", "N.DWG"), "notes");
        // M and N have both a row and a file in w1. P has a row only, in area PRE, and serves as
        // the dataset whose move is refused.
        store_dataset(701, "M", "1", "M.DWG", "W1");
        store_dataset(702, "N", "1", "N.DWG", "W1");
        store_dataset(703, "P", "1", "P.DWG", "PRE"); // already in a pre-release area
        // Takes off the messages gathered during the setup, so that a later look at codes() shows
        // those of the run under test.
        codes();
    }
    void TearDown() override
    {
        // frame() puts new frames at the front, so a child frame is freed before the parent it
        // points to. invocation_ctx is cleared first because it points at the fixture's own
        // opener_, which is not heap memory.
        for (FrmFrame *f : frames_) {
            f->invocation_ctx = nullptr;
            (void)FRM_Free(0, f, 1);
        }
        frames_.clear();
        VaultDb::TearDown();
    }

    // Makes a zeroed frame with room for four objects; object() hands the slots out in order and
    // does not check the limit. The slots never move, so the FrmObject pointers the tests keep
    // stay valid until TearDown.
    FrmFrame *frame(const char *id, FrmFrame *parent = nullptr)
    {
        auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::snprintf(f->FRM_ID, sizeof f->FRM_ID, "%s", id);
        f->parent = parent;
        f->objects = static_cast<FrmObject *>(std::calloc(4, sizeof(FrmObject)));
        f->cld = SetCreate("CLD");
        frames_.insert(frames_.begin(), f);
        return f;
    }
    // A panel (kind 0) or list (kind 1) of text fields of the attributes; an
    // entry "ID=ATTR" gives the field its own id.
    FrmObject *object(FrmFrame *f, const char *id, int32_t kind, const char *cls,
                      std::initializer_list<std::pair<const char *, int>> attrs)
    {
        FrmObject &o = f->objects[f->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", id);
        std::snprintf(o.base_class, sizeof o.base_class, "%s", cls);
        o.kind = frm_obj_kind(kind);
        o.max_rows = 50;
        o.frame = f;
        o.fields = static_cast<FrmField *>(std::calloc(attrs.size(), sizeof(FrmField)));
        for (auto [a, len] : attrs) {
            FrmField &fl = o.fields[o.field_count++];
            // "NEW_KEY=DOC_KEY" gives id NEW_KEY and name DOC_KEY. Without an equals sign, eq is
            // npos, substr(0, npos) is the whole entry, and id and name are the same.
            const std::string entry = a;
            const std::size_t eq = entry.find('=');
            std::snprintf(fl.id, sizeof fl.id, "%s", entry.substr(0, eq).c_str());
            std::snprintf(fl.name, sizeof fl.name, "%s", eq == std::string::npos ? a : entry.substr(eq + 1).c_str());
            std::snprintf(fl.cls, sizeof fl.cls, "%s", cls);
            fl.data_type = DataType::Str;
            fl.data_length = static_cast<short>(len);
            fl.visibility = 2;
            fl.access = 1;
            fl.owner = &o;
        }
        // Called last, once the fields are filled in. EXPECT is used since ASSERT cannot return
        // from a function that yields a value.
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    static MethCtx context(FrmFrame *f, FrmObject *target, const char *cls, const char *options)
    {
        MethCtx c{};
        std::snprintf(c.method_id, sizeof c.method_id, "%s", "TEST");
        c.class_name = cls;
        c.frame = f;
        c.target = target;
        c.options = options;
        c.cld = f->cld;
        // -1 stands for no rows chosen and no position; insert_all() overwrites both with the
        // candidates it passes.
        c.row_count = -1;
        c.position = -1;
        return c;
    }
    // Appends one row and returns its row ID, which is not its position: the new row is the last
    // one, so the ID is read at element count minus one. Each value is sized as its length plus
    // one for the terminator, so "M" takes 2.
    static int32_t add_row(FrmObject *list, std::initializer_list<std::pair<const char *, const char *>> values)
    {
        MDscOwner d;
        for (auto &[id, v] : values)
            EXPECT_EQ(MDscAddEl(&d.d, 1, id, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v), RC_OK);
        EXPECT_EQ(FRM_Fro_AddEl(list, d.d, 0, 1, 0), RC_OK);
        int32_t id = 0;
        EXPECT_EQ(FRM_GetRowID(list, FRM_Fro_GetElNum(list) - 1, &id), RC_OK);
        return id;
    }
    static Keys column(FrmObject *list, const char *field)
    {
        Keys out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            const auto *v = static_cast<const char *>(FRM_Fro_GetValueByID(list, field, r));
            out.push_back(v != nullptr ? str_rtrimmed(v) : "<none>");
        }
        return out;
    }
    void current(FrmFrame *f, const char *cls, std::initializer_list<std::pair<const char *, const char *>> values)
    {
        MDscEl *d = nullptr;
        for (auto &[name, v] : values)
            ASSERT_EQ(MDscAddEl(&d, 1, name, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v), RC_OK);
        Entity *e = EntityCreate(cls, &d, 1);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(FRM_CurrObjSet(f, cls, e), RC_OK);
        EntityFree(e, 1);
    }
    // Reads the area from the database, not from a list on the frame, and for revision 1 only, the
    // revision all the seeded datasets have. The commit ends the transaction the read ran in.
    std::string area_of(const char *dset)
    {
        MDscOwner key, out;
        EXPECT_EQ(MDscAddEl(key.out(), 1, "DSET_KEY", KDT_STR_TYPE, 16, 0, dset), RC_OK);
        EXPECT_EQ(MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 7, 0, "1"), RC_OK);
        EXPECT_EQ(MDscAddEl(out.out(), 1, "AREA_KEY", KDT_STR_TYPE, 31, 0, ""), RC_OK);
        EXPECT_EQ(db_retrieve("DATASET", 0, key.d, out.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK), RC_OK);
        EXPECT_EQ(trans_commit(), RC_OK);
        return str_rtrimmed(static_cast<const char *>(out.d[0].value));
    }
    // Counts on the test's own connection, so links a failed run had left uncommitted would be
    // counted too. It then commits, so checks placed after it see the files as they are after a
    // commit.
    long links(const char *doc, const char *rev)
    {
        MDscEl *where = nullptr;
        EXPECT_EQ(MDscAddEl(&where, 1, "DOC_KEY", KDT_STR_TYPE, 33, 0, doc), RC_OK);
        EXPECT_EQ(MDscAddEl(&where, 1, "REVISION", KDT_STR_TYPE, 7, 0, rev), RC_OK);
        const long n = count("DOC_DATASET", where);
        EXPECT_EQ(trans_commit(), RC_OK);
        return n;
    }
    std::string eo_file(const char *name) { return read_file(eo_area_ + name); }

    std::string eo_area_;
    // Newest first; TearDown relies on this order.
    std::vector<FrmFrame *> frames_;
};

// Sets up two frames as if the candidate list had been opened from the link list of D1/A. The
// candidate frame reaches the link list through invoking_obj and the opener's options through
// invocation_ctx; the link class DOC_DATASET is named only there, not in the context insert_all()
// builds.
class LinkFilesAdd : public LinkFiles {
protected:
    void SetUp() override
    {
        LinkFiles::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        link_frame_ = frame("DOC_DSET_LNK");
        current(link_frame_, "DOC", {{"DOC_KEY", "D1"}, {"REVISION", "A"}});
        // AREA_KEY is among the fields here, unlike in the candidate list, so a test can see that
        // a newly linked row shows the area its file moved to.
        linked_ = object(link_frame_, "LIST", 1, "DATASET", {{"DSET_KEY", 15}, {"REVISION", 6}, {"AREA_KEY", 30}});
        opener_ = context(link_frame_, linked_, "DATASET", "LNK_CL=DOC_DATASET,TRG=M2,SRC=M1");
        cand_frame_ = frame("DSET_CAND", link_frame_);
        cand_frame_->invocation_ctx = &opener_;
        cand_frame_->invoking_obj = linked_;
        candidates_ = object(cand_frame_, "LIST", 1, "DATASET", {{"DSET_KEY", 15}, {"REVISION", 6}});
    }
    // Fills the candidate list with revision 1 of the given datasets and runs the insert over all
    // of them in that order. On a failure it neither commits nor rolls back, so what the tests
    // find afterwards is what the method itself left.
    [[nodiscard]] Rc insert_all(std::initializer_list<const char *> dsets)
    {
        ids_.clear();
        for (const char *d : dsets)
            ids_.push_back(add_row(candidates_, {{"DSET_KEY", d}, {"REVISION", "1"}}));
        MethCtx ctx = context(cand_frame_, candidates_, "DATASET", "CLOSE=0,LNK_DSET=1");
        // The context borrows the buffer of ids_, so ids_ must not change until the method
        // returns.
        ctx.row_ids = ids_.data();
        ctx.row_count = static_cast<int32_t>(ids_.size());
        ctx.position = 0;
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = METH_Lnk_InsAllToDB(&ctx, 1);
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK); // what the method engine does after a success
        }
        return rc;
    }

    FrmFrame *link_frame_ = nullptr;
    FrmFrame *cand_frame_ = nullptr;
    FrmObject *linked_ = nullptr;
    FrmObject *candidates_ = nullptr;
    MethCtx opener_{};
    std::vector<int32_t> ids_;
};

TEST_F(LinkFilesAdd, AFailedAddLeavesNeitherLinksNorCopiesInTheOrdersArea)
{
    struct Case {
        const char *name;
        const char *third; // the candidate that fails after M and N moved
    };
    // X has no DATASET row at all, and P lies in PRE. Both come third, so there is earlier work to
    // undo.
    for (const Case &c : {Case{"a dataset that is gone", "X"}, Case{"a file already in a pre-release area", "P"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(insert_all({"M", "N", c.third}), RC_FAILED);
        EXPECT_FALSE(codes().empty());
        EXPECT_EQ(links("D1", "A"), 0);
        EXPECT_EQ(eo_file("M.DWG"), "<missing>");
        EXPECT_EQ(eo_file("N.DWG"), "<missing>");
        EXPECT_EQ(read_file(path("w1", "M.DWG")), "model");
        EXPECT_EQ(read_file(path("w1", "N.DWG")), "notes");
        EXPECT_EQ(area_of("M"), "W1");
        EXPECT_EQ(column(linked_, "DSET_KEY"), Keys{});
        // A failed run keeps its candidates on the list. They are deleted before the next case,
        // which would otherwise start with three old rows and find six here.
        EXPECT_EQ(column(candidates_, "DSET_KEY"), (Keys{"M", "N", c.third}));
        (void)FRM_Tbl_DeleteAll(candidates_, 0);
    }
}

TEST_F(LinkFilesAdd, ALinkedDatasetsFileMovesIntoTheOrdersArea)
{
    ASSERT_EQ(insert_all({"M"}), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(links("D1", "A"), 1);
    EXPECT_EQ(eo_file("M.DWG"), "model");
    EXPECT_EQ(read_file(path("w1", "M.DWG")), "<missing>"); // removed once committed
    EXPECT_EQ(area_of("M"), "EO1");
    EXPECT_EQ(column(linked_, "DSET_KEY"), Keys{"M"});
    EXPECT_EQ(column(linked_, "AREA_KEY"), Keys{"EO1"});
    // After a success the candidate has left this list and stands in the linked one.
    EXPECT_EQ(column(candidates_, "DSET_KEY"), Keys{});
}

// Sets up the copy panel as opened from a dataset link list, with D2/A as the source and D2/B as
// the target. The options are split the other way round from LinkFilesAdd: here the opener carries
// LNK_DSET=1, and the link class is in the context copy() builds.
class LinkFilesCopy : public LinkFiles {
protected:
    void SetUp() override
    {
        LinkFiles::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        list_frame_ = frame("DOC_DSET_LNK");
        list_ = object(list_frame_, "LIST", 1, "DATASET", {{"DSET_KEY", 15}, {"REVISION", 6}});
        opener_ = context(list_frame_, list_, "DATASET", "LNK_DSET=1");
        copy_frame_ = frame("COPY_LINKS", list_frame_);
        copy_frame_->invocation_ctx = &opener_;
        copy_frame_->invoking_obj = list_;
        // Two fields each share the names DOC_KEY and REVISION; only their ids tell the old key
        // from the new one, which is why the values are set by id.
        panel_ = object(copy_frame_, "CPY", 0, "DOC",
                        {{"DOC_KEY", 32}, {"REVISION", 6}, {"NEW_KEY=DOC_KEY", 32}, {"NEW_REV=REVISION", 6}});
        for (auto [field, v] : {std::pair{"DOC_KEY", "D2"}, {"REVISION", "A"}, {"NEW_KEY", "D2"}, {"NEW_REV", "B"}})
            ASSERT_EQ(FRM_Pnl_SetValueByID(field, panel_, v, 0), RC_OK) << field;
    }
    // Links revision 1 of a dataset to D2/A, the source of the copy. The id must differ for each
    // link in a test.
    void link(int id, const char *dset)
    {
        exec(testrows::insert_row("DOC_DATASET",
                                  {{"ZZ_ID", std::to_string(id)},
                                   {"DB_ZZ_ID", "1"},
                                   {"DOC_KEY", "D2"},
                                   {"REVISION", "A"},
                                   {"DSET_KEY", dset},
                                   {"DSET_REVISION", "1"}}));
    }
    // Does not commit, unlike insert_all(); the tests call links() first, and that commits.
    [[nodiscard]] Rc copy()
    {
        MethCtx ctx =
            context(copy_frame_, panel_, "DOC", "OBJ_NAME=CPY,RETURN_CODE=0,LNK_CL=DOC_DATASET,TRG=M2,SRC=M1");
        FSQL_SetTransState(TRANS_CHANGES);
        return METH_Lnk_CopyLinks(&ctx, 0);
    }

    FrmFrame *list_frame_ = nullptr;
    FrmFrame *copy_frame_ = nullptr;
    FrmObject *list_ = nullptr;
    FrmObject *panel_ = nullptr;
    MethCtx opener_{};
};

TEST_F(LinkFilesCopy, CopiedLinksTakeTheirFilesIntoTheNewRevisionsOrder)
{
    link(801, "M");
    ASSERT_EQ(copy(), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(links("D2", "B"), 1);
    EXPECT_EQ(eo_file("M.DWG"), "model");
    // Checked after links() has committed, since the original is removed only then.
    EXPECT_EQ(read_file(path("w1", "M.DWG")), "<missing>");
    EXPECT_EQ(area_of("M"), "EO1");
}

TEST_F(LinkFilesCopy, AFailedFileMoveUndoesEveryCopyAndItsFiles)
{
    link(801, "M");
    link(802, "P"); // its file cannot move: the whole copy goes
    EXPECT_EQ(copy(), RC_FAILED);
    EXPECT_FALSE(codes().empty());
    // M could have moved on its own, yet its link is gone as well: one refused file takes back the
    // whole copy, not just its own link.
    EXPECT_EQ(links("D2", "B"), 0);
    EXPECT_EQ(eo_file("M.DWG"), "<missing>");
    EXPECT_EQ(read_file(path("w1", "M.DWG")), "model");
    EXPECT_EQ(area_of("M"), "W1");
}

} // namespace
