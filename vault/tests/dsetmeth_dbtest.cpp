// dsetmeth_dbtest.cpp - the dataset frame methods on frames built in memory:
// file names typed and generated, validation of a file entry, and the move of
// a document's dataset file into its engineering order's pre-release area on a
// vdserver started on an ephemeral port.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "db/schema_catalog.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "gui/currobj.h"
#include "meta/methods/meth_ctx.h"
#include "testsupport/frame_objects.h"
#include "vault/dsetmeth.h"
#include "vault/tests/vault_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"
#include "testsupport/table_rows.h"

namespace {

using namespace vaulttest;

using FieldSpec = testframe::Field;

std::vector<std::string> g_names; // what the name source hands out next
int g_questions = 0;
Rc g_answer = RC_OK;

std::string scripted_names()
{
    if (g_names.empty())
        return "";
    std::string n = g_names.front();
    g_names.erase(g_names.begin());
    return n;
}

Rc ask(const MessLine *, int)
{
    ++g_questions;
    return g_answer;
}

class DsetMethods : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(base_class_rows({"DOC_DATASET"}));
        ASSERT_EQ(DSET_RegisterMethods(), RC_OK);
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "DSET");
        frame_->objects = static_cast<FrmObject *>(std::calloc(3, sizeof(FrmObject)));
        add("PANEL", {{"DSET_NAME", KDT_STR_TYPE, 255}});
        add("LINK",
            {{"DOC_KEY", KDT_STR_TYPE, 32},
             {"REVISION", KDT_STR_TYPE, 6},
             {"DSET_KEY", KDT_STR_TYPE, 15},
             {"DSET_REVISION", KDT_STR_TYPE, 6}});
        add("DSETS",
            {{"DSET_KEY", KDT_STR_TYPE, 15},
             {"REVISION", KDT_STR_TYPE, 6},
             {"DSET_NAME", KDT_STR_TYPE, 255},
             {"AREA_KEY", KDT_STR_TYPE, 30}},
            1);
        cld_ = SetCreate("CLD");
        display_qst_int = ask;
        g_questions = 0;
        g_answer = RC_OK;
        dset_name_source = scripted_names;
        unsetenv("PRL_FILE_GEN");
        unsetenv("PRL_FILE_RETRIES");
    }
    void TearDown() override
    {
        dset_name_source = dset_default_name_source;
        display_qst_int = nullptr;
        unsetenv("PRL_FILE_GEN");
        unsetenv("PRL_FILE_RETRIES");
        if (cld_)
            SetFree(cld_, 1);
        if (frame_)
            (void)FRM_Free(0, frame_, 1);
        VaultDb::TearDown();
    }
    void add(const char *id, std::initializer_list<FieldSpec> fields, int32_t kind = 0)
    {
        FrmObject &o = testframe::fill_object(frame_, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 10});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    }
    Rc run(const char *script, const char *target, const char *options, const char *cls = "DATASET",
           int32_t *row_ids = nullptr, short rows = 0)
    {
        MethCtx ctx{};
        ctx.row_ids = row_ids;
        ctx.row_count = rows;
        std::strcpy(ctx.method_id, script);
        ctx.frame = frame_;
        ctx.target = FRM_GetObjByID(target, frame_);
        ctx.options = options;
        ctx.class_name = cls;
        ctx.cld = cld_;
        ctx.position = -1;
        MethHandler handler = METH_FindFunctionAddress(script);
        EXPECT_NE(handler, nullptr) << script;
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = handler != nullptr ? handler(&ctx, rows > 0 ? 1 : 0) : rc_from_number(-1);
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        return rc;
    }
    std::string panel(const char *field, const char *obj = "PANEL")
    {
        const void *v = FRM_Pnl_GetValueByID(field, FRM_GetObjByID(obj, frame_));
        return v ? str_rtrimmed(static_cast<const char *>(v)) : "<none>";
    }
    std::string dataset_value(const char *key, const char *column)
    {
        Dsc k(strings({{"DSET_KEY", key}, {"REVISION", "1"}}, 15));
        (void)MDscSetValue(k, "REVISION", 0, "1");
        Dsc out(strings({{column, ""}}, 30));
        EXPECT_EQ(db_retrieve("DATASET", 0, k, out, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK), RC_OK);
        EXPECT_EQ(trans_commit(), RC_OK);
        return str_rtrimmed(static_cast<const char *>(out.d[0].value));
    }

    void start_order_vault();
    void show(const char *doc, const char *dset);
    void current_doc(const char *doc);

    FrmFrame *frame_ = nullptr;
    Set *cld_ = nullptr;
    std::string eo_area_;
};

TEST_F(DsetMethods, FileNamesTypedOrGeneratedUnique)
{
    store_dataset(501, "T", "1", "pre-s1.", "W1");
    // Generation off: the D_ID text unchanged; none at all is refused.
    EXPECT_EQ(run("SetFileName", "PANEL", "D_ID=part.dwg,FILE_FIELD=DSET_NAME"), RC_OK);
    EXPECT_EQ(panel("DSET_NAME"), "part.dwg");
    EXPECT_EQ(run("SetFileName", "PANEL", "FILE_FIELD=DSET_NAME"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0106-FILENAME_EMPTY"});
    // A typed name that leaves its area is refused before it reaches a field.
    for (const char *bad : {"D_ID='../etc/passwd',FILE_FIELD=DSET_NAME", "D_ID=..,FILE_FIELD=DSET_NAME",
                            "D_ID='a\\b',FILE_FIELD=DSET_NAME"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run("SetFileName", "PANEL", bad), RC_FAILED);
        EXPECT_EQ(codes(), std::vector<std::string>{"E-4017-DSET-BAD_NAME"});
        EXPECT_EQ(panel("DSET_NAME"), "part.dwg");
    }

    setenv("PRL_FILE_GEN", "y", 1);
    // The first generated name is taken: one attempt without retries.
    g_names = {"s1.", "s2."};
    EXPECT_EQ(run("SetFileName", "PANEL", "D_ID=pre-,FILE_FIELD=DSET_NAME"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0362-COMM-FILE-ERRCRT"});
    EXPECT_EQ(g_names.size(), 1u);
    // With two retries the next free one is taken.
    setenv("PRL_FILE_RETRIES", "2", 1);
    g_names = {"s1.", "s2.", "s3."};
    EXPECT_EQ(run("SetFileName", "PANEL", "D_ID=pre-,FILE_FIELD=DSET_NAME"), RC_OK);
    EXPECT_EQ(panel("DSET_NAME"), "pre-s2.");
    // No D_ID: the generated part alone.
    g_names = {"s9."};
    EXPECT_EQ(run("SetFileName", "PANEL", "FILE_FIELD=DSET_NAME"), RC_OK);
    EXPECT_EQ(panel("DSET_NAME"), "s9.");
    // Without FILE_FIELD the option is named.
    g_names = {"s8."};
    EXPECT_EQ(run("SetFileName", "PANEL", "D_ID=x"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0116-COMM-PAR_NOT_DEFINED"});
}

TEST_F(DsetMethods, AFileEntryIsCheckedForExistenceNameAndUniqueness)
{
    write_file(path("w1", "A.DWG"), "a");
    store_dataset(502, "A", "1", "A.DWG", "W1");
    const std::string area = root_ + "w1/";
    auto opts = [&](const std::string &name, const std::string &extra) {
        return "DSET_NAME='" + name + "',AREA_NAME='" + area + "',AREA_KEY=W1" + extra;
    };
    struct Case {
        const char *name;
        std::string options;
        Rc answer;
        Rc rc;
        int questions;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        {"registered twice", opts("A.DWG", ""), RC_OK, RC_DUPLICATE, 0, {"E-3020-DSET-DUPDEFIN"}},
        {"update skips uniqueness", opts("A.DWG", ",UPD"), RC_OK, RC_OK, 0, {}},
        {"missing file accepted", opts("B.DWG", ""), RC_OK, RC_OK, 1, {}},
        {"missing file declined", opts("B.DWG", ""), RC_FAILED, RC_FAILED, 1, {}},
        {"question switched off", opts("B.DWG", ",SKIPFNEXQ"), RC_FAILED, RC_OK, 0, {}},
        {"parent folder", opts("../A.DWG", ""), RC_OK, RC_FAILED, 0, {"E-4017-DSET-BAD_NAME"}},
        {"dot", opts(".", ""), RC_OK, RC_FAILED, 0, {"E-4017-DSET-BAD_NAME"}},
        {"too long",
         "DSET_NAME='" + std::string(56, 'n') + "',AREA_NAME='" + std::string(200, 'a') + "',AREA_KEY=W1",
         RC_OK,
         RC_FAILED,
         0,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_questions = 0;
        g_answer = c.answer;
        EXPECT_EQ(run("DsetValidate", "PANEL", c.options.c_str()), c.rc);
        EXPECT_EQ(g_questions, c.questions);
        EXPECT_EQ(codes(), c.codes);
    }
}

// A vault server holding the pre-release area EO1 of the order of document
// D1 (D2 has no order), and the dataset M in the ordinary area W1.
void DsetMethods::start_order_vault()
{
    start_server();
    eo_area_ = server_folder("eo1");
    seed({"INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')",
          area_row(41, "EO1", "127.0.0.1", eo_area_, 2, true),
          "INSERT INTO AREA_NETNODE VALUES (42, 1, 0, 'EO1', 'HOSTA', '" + eo_area_ + "')",
          testrows::insert_row(
              "DOC", {{"ZZ_ID", "601"}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}, {"EO_ID", "EO1"}}),
          testrows::insert_row("DOC", {{"ZZ_ID", "602"}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", "D2"}, {"REVISION", "A"}})});
    use_server();
    ASSERT_EQ(STUP_SetValue("PRE_RELEASE_AREA", "EO1", KDT_STR_TYPE, 31, nullptr), RC_OK);
    write_file(path("w1", "M.DWG"), "model");
    store_dataset(503, "M", "1", "M.DWG", "W1");
}

// The document-dataset link of the panel LINK.
void DsetMethods::show(const char *doc, const char *dset)
{
    FrmObject *link = FRM_GetObjByID("LINK", frame_);
    (void)FRM_Pnl_SetValueByID("DOC_KEY", link, doc, 0);
    (void)FRM_Pnl_SetValueByID("REVISION", link, "A", 0);
    (void)FRM_Pnl_SetValueByID("DSET_KEY", link, dset, 0);
    (void)FRM_Pnl_SetValueByID("DSET_REVISION", link, "1", 0);
}

// The document as the current object of the frame, as a link frame holds it.
void DsetMethods::current_doc(const char *doc)
{
    Dsc d(strings({{"DOC_KEY", doc}, {"REVISION", "A"}}, 32));
    Entity *e = EntityCreate("DOC", &d.d, 1);
    ASSERT_EQ(FRM_CurrObjSet(frame_, "DOC", e), RC_OK);
    ObjFree(e, 1);
}

TEST_F(DsetMethods, MoveIntoTheOrdersPreReleaseAreaLeavesTheOriginalListed)
{
    start_order_vault();
    if (HasFatalFailure())
        return;
    const std::string &eo_area = eo_area_;

    // A document without an order: nothing changes, nothing is listed.
    show("D2", "M");
    EXPECT_EQ(run("DsetFileToPre", "LINK", "", "DOC_DATASET"), RC_OK);
    EXPECT_EQ(dataset_value("M", "AREA_KEY"), "W1");
    EXPECT_EQ(SetGetAddressByName(cld_, "DELETED_FILES"), nullptr);

    show("D1", "M");
    ASSERT_EQ(run("DsetFileToPre", "LINK", "", "DOC_DATASET"), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_EQ(dataset_value("M", "AREA_KEY"), "EO1");
    EXPECT_EQ(dataset_value("M", "ORIG_AREA_KEY"), "W1");
    EXPECT_EQ(read_file(eo_area + "M.DWG"), "model");
    struct stat st {};
    ASSERT_EQ(stat((eo_area + "M.DWG").c_str(), &st), 0);
    // Protected by the server: no one writes it, its users (the vault group)
    // may only read it.
    EXPECT_EQ(st.st_mode & 0777, 0440u) << std::oct << st.st_mode;
    EXPECT_EQ(read_file(path("w1", "M.DWG")), "model"); // the original waits for its removal
    DataObj *listed = SetGetAddressByName(cld_, "DELETED_FILES");
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->kind, OBJ_ARRAY);
    Array *rows = static_cast<Array *>(listed);
    ASSERT_EQ(rows->row_count, 1);
    short idx = -1;
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(ArrayFindValue(rows, 0, "AREA_KEY", &idx))), "W1");

    // Already in the order's area: refused, and the earlier list is gone.
    EXPECT_EQ(run("DsetFileToPre", "LINK", "", "DOC_DATASET"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-1036-DSET-ALREADY_LOCKED"});
    EXPECT_EQ(SetGetAddressByName(cld_, "DELETED_FILES"), nullptr);

    // A working copy goes back into the pre-release area after the question.
    FrmObject *dsets = FRM_GetObjByID("DSETS", frame_);
    Dsc row(dataset("M", "1", "M.DWG", "EO1"));
    ASSERT_EQ(FRM_Tbl_AddRow(dsets, row, 0, 0, 0), RC_OK);
    int32_t id = 0;
    ASSERT_EQ(FRM_GetRowID(dsets, 0, &id), RC_OK);
    ASSERT_EQ(STUP_SetValue("WORKING_AREA", "W2", KDT_STR_TYPE, 32, "DATASET"), RC_OK);
    write_file(path("w2", "M.DWG"), "edited");
    g_questions = 0;
    EXPECT_EQ(run("CopyFileControl", "DSETS", "", "DATASET", &id, 1), RC_OK);
    EXPECT_EQ(g_questions, 1); // Q-1044: the registered file exists
    EXPECT_EQ(read_file(eo_area + "M.DWG"), "edited");

    // And back to the original area: the row points there again, its
    // ORIG_AREA_KEY stays, and the pre-release copy is listed.
    current_doc("D1");
    ASSERT_NE(FRM_CurrObjGet(frame_, "DOC", 1), nullptr);
    EXPECT_EQ(run("DsetFileFromPre", "DSETS", "LNK_CL=DOC_DATASET,TRG=DATASET,SRC=DOC", "DATASET", &id, 1), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_EQ(dataset_value("M", "AREA_KEY"), "W1");
    EXPECT_EQ(dataset_value("M", "ORIG_AREA_KEY"), "W1");
    EXPECT_EQ(read_file(path("w1", "M.DWG")), "edited");
    listed = SetGetAddressByName(cld_, "DELETED_FILES");
    ASSERT_NE(listed, nullptr);
    rows = static_cast<Array *>(listed);
    ASSERT_EQ(rows->row_count, 1);
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(ArrayFindValue(rows, 0, "AREA_KEY", &idx))), "EO1");

    // Outside a pre-release area the controlled copy is refused.
    EXPECT_EQ(run("CopyFileControl", "DSETS", "", "DATASET", &id, 1), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0312-FILE-OPERATION"});
}

} // namespace

// The document's link frame names the link's source by its alias and lists
// the datasets with their own revisions: the chosen dataset goes back to its
// area, the pre-release copy is listed; without the document it is refused.
TEST_F(DsetMethods, BackFromThePreReleaseAreaInTheDocumentsLinkFrame)
{
    start_order_vault();
    if (HasFatalFailure())
        return;
    show("D1", "M");
    ASSERT_EQ(run("DsetFileToPre", "LINK", "", "DOC_DATASET"), RC_OK);
    ASSERT_EQ(dataset_value("M", "AREA_KEY"), "EO1");
    FrmObject *dsets = FRM_GetObjByID("DSETS", frame_);
    Dsc row(dataset("M", "1", "M.DWG", "EO1"));
    ASSERT_EQ(FRM_Tbl_AddRow(dsets, row, 0, 0, 0), RC_OK);
    int32_t id = 0;
    ASSERT_EQ(FRM_GetRowID(dsets, 0, &id), RC_OK);
    constexpr const char *kLinkFrame = "LNK_CL=DOC_DATASET,TRG=M2,SRC=M1";

    EXPECT_EQ(run("DsetFileFromPre", "DSETS", kLinkFrame, "DATASET", &id, 1), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3052-COMM-NO_CURR_OBJ_CLASS"});
    EXPECT_EQ(dataset_value("M", "AREA_KEY"), "EO1");

    current_doc("D1");
    EXPECT_EQ(run("DsetFileFromPre", "DSETS", kLinkFrame, "DATASET", &id, 1), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_EQ(dataset_value("M", "AREA_KEY"), "W1");
    EXPECT_EQ(dataset_value("M", "ORIG_AREA_KEY"), "W1");
    DataObj *listed = SetGetAddressByName(cld_, "DELETED_FILES");
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->kind, OBJ_ARRAY);
    short idx = -1;
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(ArrayFindValue(static_cast<Array *>(listed), 0, "AREA_KEY", &idx))),
              "EO1");
}
