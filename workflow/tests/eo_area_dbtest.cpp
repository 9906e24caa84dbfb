// eo_area_dbtest.cpp - an order's own vault area and the moves of its package
// files, on a vdserver started on a Unix socket in a temporary folder: the
// checks before an order starts, the area made once and removed, ids that
// would leave the pre-release folder, and the package files moved into the
// area, their originals removed after the commit, and moved back; the
// order's comment files moved one by one from a list or an insert panel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <tuple>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "testsupport/frame_objects.h"
#include "testsupport/other_session.h"
#include "meta/methods/meth_table.h"
#include "vault/tests/vault_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"
#include "workflow/eo/eo_area.h"
#include "workflow/eo_methods/eo_area_meth.h"
#include "workflow/eo_methods/eo_file_meth.h"
#include "workflow/eo_methods/eo_package_meth.h"
#include "workflow/eo/eo_prerel.h"
#include "workflow/eo/eo_top_package.h"
#include "workflow/layout/graph_multi.h"
#include "workflow/wf_db.h"

namespace {

using namespace vaulttest;

// An INSERT of every column of the table: the given values, else blank / 0.
std::string full_row(const char *table, const std::map<std::string, std::string> &values)
{
    // The table has to be in the schema catalog, as its columns are taken from there.
    const SchemaTable *t = SCHEMA_FindTable(table);
    std::string cols, vals;
    // Walks the columns of the schema and not the given values, so the statement names the full
    // set of columns in schema order. A key in values that is no column of the table has no effect
    // and gives no error, so a misspelt name shows only as a blank or 0 in the row.
    for (const SchemaColumn &c : t->columns) {
        cols += std::string(cols.empty() ? "" : ", ") + c.name;
        auto it = values.find(c.name);
        // Char columns are put in quotes and default to one blank; the others go in bare and
        // default to 0. The text is inserted as it stands, so a value must not contain a quote
        // itself.
        const bool text = c.type == SchemaType::Char;
        std::string v = it != values.end() ? it->second : (text ? " " : "0");
        vals += std::string(vals.empty() ? "" : ", ") + (text ? "'" + v + "'" : v);
    }
    return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
}

using Codes = std::vector<std::string>;

// Gives each test a running server, a pre-release and a released folder with their area rows, and
// the registered methods. Tests call a method by its name through run(), or a function directly
// through txn(), and then compare messages, rows and files.
class EoAreaDb : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before the server is started.
        if (IsSkipped() || HasFatalFailure())
            return;
        server_ = std::make_unique<RunningVdServer>(2, "", "Torv");
        ASSERT_TRUE(server_->ready());
        // Set only once the server is ready, because the path belongs to its temporary folder. The
        // last argument replaces a value already in the environment.
        setenv("VPDM_VS_SOCKET", server_->socket_path().c_str(), 1);
        // Both paths end in a slash, since the tests build names by adding to them, as in pre_ +
        // "EO1".
        pre_ = server_->root() + "/pre/";
        rel_ = server_->root() + "/rel/";
        fs::create_directories(pre_);
        fs::create_directories(rel_);
        seed(base_class_rows({"EO_ITEM", "EO_DOC", "DOC_DATASET", "EO_RT_STP_DOC", "EO_RT_STP_ITEM"}));
        // Both areas lie on 127.0.0.1. The AREA_NETNODE row adds a path to VPRE for HOSTA, the
        // name set as DEFAULT_WFD_HOST below; one case of the initiation checks takes this row
        // away.
        seed({"INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')",
              area_row(41, "VPRE", "127.0.0.1", pre_, 2, true), area_row(42, "VREL", "127.0.0.1", rel_, 1, true),
              "INSERT INTO AREA_NETNODE VALUES (43, 1, 0, 'VPRE', 'HOSTA', '" + pre_ + "')"});
        // Handed over by address with a length of 2, so the variable must be exactly a 16-bit
        // integer.
        const int16_t socket_protocol = 2;
        ASSERT_EQ(STUP_SetValue("PROTOCOL", &socket_protocol, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("PRE_RELEASE_AREA", "VPRE", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("DEFAULT_WFD_HOST", "HOSTA", KDT_STR_TYPE, 16, nullptr), RC_OK);
        // run() finds a handler by its name only after these registrations.
        ASSERT_EQ(EOAR_RegisterMethods(), RC_OK);
        ASSERT_EQ(EOPK_RegisterMethods(), RC_OK);
        ASSERT_EQ(EOFL_RegisterMethods(), RC_OK);
        // One set serves the whole test: what a method or a test leaves in it, such as
        // DELETED_FILES, INSERT_OBJ or WKFL_CTXT, is there for the next call of run().
        cld_ = SetCreate("CLD");
        // Drops the messages of the set-up, so that the first comparison in a test sees only its
        // own.
        codes();
    }
    void TearDown() override
    {
        // Still null when SetUp returned early.
        if (cld_ != nullptr)
            SetFree(cld_, 1);
        // The server ends before the variable with its socket path is removed and before the base
        // class clears up.
        server_.reset();
        unsetenv("VPDM_VS_SOCKET");
        VaultDb::TearDown();
    }

    // Runs one operation in its own transaction: committed on 1, else rolled back.
    template <typename F>
    Rc txn(F &&f)
    {
        // The state is set before the operation, so its writes belong to one transaction. The
        // result is handed on unchanged, which lets a test compare a refusal as well as a success.
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = f();
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        return rc;
    }
    Rc run(const char *method, const char *options, bool keep_open = false, FrmFrame *frame = nullptr,
           const char *target = nullptr, std::vector<int32_t> row_ids = {})
    {
        // Starts with zeros, so the fields not set below are null or 0 for the handler.
        MethCtx ctx{};
        ctx.frame = frame;
        // The target is looked up by its id, and only when both a frame and an id are given; calls
        // without a frame run with no target.
        ctx.target = frame != nullptr && target != nullptr ? FRM_GetObjByID(target, frame) : nullptr;
        // Points into the parameter, which is this function's own copy: what a handler changes in
        // the row ids does not come back to the test. on_rows() of the comment list exists for
        // tests that need to see it.
        ctx.row_ids = row_ids.empty() ? nullptr : row_ids.data();
        ctx.row_count = static_cast<short>(row_ids.size());
        std::strcpy(ctx.method_id, method);
        ctx.options = options;
        ctx.class_name = "EO";
        ctx.cld = cld_;
        ctx.position = -1;
        // A missing registration is reported with the method's name. As the function returns a
        // value it cannot use ASSERT, hence the explicit return before the null pointer would be
        // called.
        MethHandler handler = METH_FindFunctionAddress(method);
        EXPECT_NE(handler, nullptr) << method;
        if (handler == nullptr)
            return rc_from_number(-1);
        FSQL_SetTransState(TRANS_CHANGES);
        // The second argument is 1 for a call with selected rows and 0 for one without.
        const Rc rc = handler(&ctx, row_ids.empty() ? 0 : 1);
        // Leaves before the commit or rollback, so a test can see whether the method closed the
        // transaction itself.
        if (keep_open)
            return rc;
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        return rc;
    }
    // A column of the first row of cls matching key ("<none>" without one).
    std::string value(const char *cls, const wf::Fields &key, const char *column)
    {
        MDscOwner row;
        const Rc rc = wf::read_first(cls, key, row);
        // The read is closed with a commit too, so the helper leaves no open transaction between
        // two steps of a test.
        EXPECT_EQ(trans_commit(), RC_OK);
        return rc == RC_OK ? wf::value_text(row.d, column) : "<none>";
    }
    long rows(const char *cls, const wf::Fields &key)
    {
        ArrayOwner a;
        const Rc rc = wf::read_rows(cls, key, a);
        EXPECT_EQ(trans_commit(), RC_OK);
        // A read that does not return RC_OK counts as 0 rows, so a comparison with 0 covers the
        // result "nothing found" as well.
        return rc == RC_OK ? a.a->row_count : 0;
    }
    std::string dset(const char *key, const char *column)
    {
        // The datasets of these tests are stored with revision 1, so the key alone is enough for
        // the callers.
        return value("DATASET", {{"DSET_KEY", key}, {"REVISION", "1"}}, column);
    }
    // Protected by the server: the vault group (its clients) may only read it.
    static bool read_only(const std::string &file)
    {
        struct stat st {};
        // Looks at the bits of group and others only: the group may read and nothing else is open.
        // Mode 0440 gives 0040 and passes, 0644 gives 0044 and does not. A file that is missing
        // gives false as well.
        return stat(file.c_str(), &st) == 0 && (st.st_mode & 0077) == 0040;
    }

    std::unique_ptr<RunningVdServer> server_;
    std::string pre_, rel_;
    Set *cld_ = nullptr;
};

TEST_F(EoAreaDb, InitiationChecks)
{
    // EO1 has only the TOP and the move step, EO2 an extract step with a document, EO3 and EO4 the
    // same tool with and without a document. The cases choose between them by the order id alone.
    seed({full_row("EO_RT_TOOL_PRM", {{"ZZ_ID", "61"}, {"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"TOOL_KEY", "WkFl_TOP"}}),
          full_row("EO_RT_TOOL_PRM",
                   {{"ZZ_ID", "62"}, {"EO_ID", "EO1"}, {"STEP_ID", "S2"}, {"TOOL_KEY", "WkFl_EoMvFiles"}}),
          full_row("EO_RT_TOOL_PRM",
                   {{"ZZ_ID", "63"}, {"EO_ID", "EO2"}, {"STEP_ID", "S3"}, {"TOOL_KEY", "WkFl_ExtrToVESK"}}),
          full_row("EO_RT_STP_DOC", {{"ZZ_ID", "64"}, {"EO_ID", "EO2"}, {"STEP_ID", "S3"}, {"DOC_KEY", "D1"}}),
          full_row("EO_RT_TOOL_PRM", {{"ZZ_ID", "65"}, {"EO_ID", "EO3"}, {"STEP_ID", "S4"}, {"TOOL_KEY", "Report"}}),
          full_row("EO_RT_STP_DOC", {{"ZZ_ID", "66"}, {"EO_ID", "EO3"}, {"STEP_ID", "S4"}, {"DOC_KEY", "D1"}}),
          full_row("EO_RT_TOOL_PRM", {{"ZZ_ID", "67"}, {"EO_ID", "EO4"}, {"STEP_ID", "S5"}, {"TOOL_KEY", "Report"}})});
    struct Case {
        const char *name;
        const char *eo;
        // Changes the set-up just before the check; what it takes away from areas, folders and
        // settings is put back after the case.
        std::function<void()> arrange;
        Rc rc;
        Codes codes;
    };
    // The order of the cases counts. The last three share the BASE_CONFIG row 70: the first of
    // them inserts it and the other two only update it. It is not removed between cases, so a case
    // that needs no working-area setting has to stand before them.
    const std::vector<Case> cases = {
        {"all set; TOP and move steps need no objects", "EO1", [] {}, RC_OK, {}},
        {"an extract step with documents only", "EO2", [] {}, RC_FAILED, {"E-0039-WF-PROGRESS"}},
        {"a tool step with documents", "EO3", [] {}, RC_OK, {}},
        {"a tool step without objects", "EO4", [] {}, RC_FAILED, {"E-0039-WF-PROGRESS"}},
        {"no pre-release area",
         "EO1",
         [] { (void)STUP_DelValue("PRE_RELEASE_AREA", nullptr); },
         RC_FAILED,
         {"E-0035-WF-PROGRESS", "E-0037-WF-PROGRESS", "E-0038-WF-PROGRESS"}},
        {"pre-release area of another host without a path here",
         "EO1",
         [this] { exec("DELETE FROM AREA_NETNODE WHERE AREA_KEY='VPRE'"); },
         RC_FAILED,
         {"E-0036-WF-PROGRESS", "E-0037-WF-PROGRESS", "E-0038-WF-PROGRESS"}},
        {"no released area",
         "EO1",
         [] { (void)STUP_DelValue("RELEASE_AREA", nullptr); },
         RC_FAILED,
         {"E-0035-WF-PROGRESS", "E-0038-WF-PROGRESS"}},
        {"released folder missing",
         "EO1",
         [this] { fs::remove_all(rel_); },
         RC_FAILED,
         {"E-0036-WF-PROGRESS", "E-0038-WF-PROGRESS"}},
        {"workflow host unknown",
         "EO1",
         [] { (void)STUP_SetValue("DEFAULT_WFD_HOST", "NOHOST", KDT_STR_TYPE, 16, nullptr); },
         RC_FAILED,
         {"E-0038-WF-PROGRESS"}},
        {"working area empty",
         "EO1",
         [this] {
             // PREF_VALUE is not given, so full_row stores a blank: the setting exists but names
             // no area.
             exec(full_row("BASE_CONFIG",
                           {{"ZZ_ID", "70"}, {"PROJECT_ID", "*"}, {"USER_NAME", "*"}, {"PREF_NAME", "WORKING_AREA"}}));
         },
         RC_FAILED,
         {"E-0303-SETUP-AREA"}},
        {"working area unknown",
         "EO1",
         [this] { exec("UPDATE BASE_CONFIG SET PREF_VALUE='NOPE' WHERE ZZ_ID=70"); },
         RC_FAILED,
         {"E-4015-UNKNOWN_WORK_AREA"}},
        {"working area known",
         "EO1",
         [this] { exec("UPDATE BASE_CONFIG SET PREF_VALUE='W1' WHERE ZZ_ID=70"); },
         RC_OK,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(txn([&] { return ValidationOnInitiateEO(c.eo); }), c.rc);
        // The whole list is compared in order, as one missing setting can bring several messages:
        // without the pre-release area the codes 0035, 0037 and 0038 come together.
        EXPECT_EQ(codes(), c.codes);
        // Restore what the case took away.
        (void)STUP_SetValue("PRE_RELEASE_AREA", "VPRE", KDT_STR_TYPE, 31, nullptr);
        (void)STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr);
        (void)STUP_SetValue("DEFAULT_WFD_HOST", "HOSTA", KDT_STR_TYPE, 16, nullptr);
        // Does nothing when the folder still exists, so it can run after each case and not only
        // after the one that removed it.
        fs::create_directories(rel_);
        // Inserted again only when the case had deleted it; otherwise VPRE would get a second row.
        if (rows("AREA_NETNODE", {{"AREA_KEY", "VPRE"}}) == 0)
            exec("INSERT INTO AREA_NETNODE VALUES (43, 1, 0, 'VPRE', 'HOSTA', '" + pre_ + "')");
    }
}

TEST_F(EoAreaDb, TheAreaIsMadeOnceAndRemoved)
{
    EXPECT_EQ(run("WRKFCreateEODir", "EO_ID=EO1"), RC_OK);
    EXPECT_EQ(codes(), Codes{});
    EXPECT_TRUE(fs::is_directory(pre_ + "EO1"));
    // The folder is stored with its closing slash, like the paths of the two main areas.
    EXPECT_EQ(value("AREA", {{"AREA_KEY", "EO1"}}, "AREA_NAME"), pre_ + "EO1/");
    MDscOwner eo_area;
    ASSERT_EQ(wf::read_first("AREA", {{"AREA_KEY", "EO1"}}, eo_area), RC_OK);
    EXPECT_EQ(trans_commit(), RC_OK);
    // The default of -1 keeps a column that is missing apart from a stored number.
    EXPECT_EQ(store::el_long(eo_area.d, "IS_REL_AREA", -1), 2);
    EXPECT_EQ(value("AREA", {{"AREA_KEY", "EO1"}}, "NETNODE_KEY"), "127.0.0.1");
    EXPECT_EQ(value("AREA_NETNODE", {{"AREA_KEY", "EO1"}}, "AREA_NAME"), pre_ + "EO1/");
    // A second run finds the area made: no second row, still a success.
    EXPECT_EQ(run("WRKFCreateEODir", "EO_ID=EO1"), RC_OK);
    EXPECT_EQ(codes(), Codes{});
    // The counts show that the success of the second run came from finding the rows and not from
    // writing them again.
    EXPECT_EQ(rows("AREA", {{"AREA_KEY", "EO1"}}), 1);
    EXPECT_EQ(rows("AREA_NETNODE", {{"AREA_KEY", "EO1"}}), 1);

    // Removed with its folder's contents, the row kept on request.
    write_file(pre_ + "EO1/left.dwg", "x");
    // With NO_DEL_AREA the folder goes together with the file just written into it, while the AREA
    // row stays.
    EXPECT_EQ(run("WRKFDeleteEODir", "EO_ID=EO1,NO_DEL_AREA"), RC_OK);
    EXPECT_FALSE(fs::exists(pre_ + "EO1"));
    EXPECT_EQ(rows("AREA", {{"AREA_KEY", "EO1"}}), 1);
    // Now the row exists without a folder. The creation has to succeed from this state too, and
    // the deletion after it, without the option, takes the row as well.
    EXPECT_EQ(run("WRKFCreateEODir", "EO_ID=EO1"), RC_OK);
    EXPECT_EQ(run("WRKFDeleteEODir", "EO_ID=EO1"), RC_OK);
    EXPECT_EQ(rows("AREA", {{"AREA_KEY", "EO1"}}), 0);
    // Removing the order's folder must not reach its parent, which other orders use.
    EXPECT_TRUE(fs::is_directory(pre_));
    // A missing EO_ID ends the method before anything is done.
    EXPECT_EQ(run("WRKFCreateEODir", ""), RC_NOT_FOUND);
}

TEST_F(EoAreaDb, PathsTooLongOrLeavingThePreReleaseFolderAreRefused)
{
    // 240 characters of pre-release path and a 20-character id: too long.
    const std::string deep = pre_ + std::string(240 - pre_.size() - 1, 'd') + "/";
    // The length counts the closing slash: the size of pre_, then 240 - size - 1 letters, then one
    // slash make 240. The check guards the arithmetic, as pre_ depends on the temporary folder.
    ASSERT_EQ(deep.size(), 240u);
    fs::create_directories(deep);
    exec("UPDATE AREA SET AREA_NAME='" + deep + "' WHERE AREA_KEY='VPRE'");
    EXPECT_EQ(txn([] { return DCOM_WRKF_CreateEODir("EO345678901234567890"); }), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"E-1036-COMM_STR_TOO_LONG"});
    // The refusal has to come before the area row is written.
    EXPECT_EQ(rows("AREA", {{"AREA_KEY", "EO345678901234567890"}}), 0);
    // Puts VPRE back on the real folder, since the refusals below depend on it.
    exec("UPDATE AREA SET AREA_NAME='" + pre_ + "' WHERE AREA_KEY='VPRE'");

    // Ids that would name the pre-release folder, its parent or another folder.
    write_file(pre_ + "keep.dwg", "keep");
    // Makes the parent in "a/b" a real folder, so this id cannot be refused merely because the
    // path leads nowhere.
    fs::create_directories(pre_ + "a");
    // Creation, deletion and removal of the originals each take an id from outside, so each of the
    // three must refuse these forms itself. The id "../rel" would lead into the released folder.
    for (const char *bad : {"..", ".", "a/b", "../rel", "a\\b"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(txn([&] { return DCOM_WRKF_CreateEODir(bad); }), RC_FAILED);
        EXPECT_EQ(codes(), Codes{"E-0034-WF-BAD_EO_ID"});
        EXPECT_EQ(rows("AREA", {{"AREA_KEY", bad}}), 0);
        EXPECT_EQ(txn([&] { return DCOM_WRKF_DeleteEODir(bad, 0); }), RC_FAILED);
        EXPECT_EQ(codes(), Codes{"E-0034-WF-BAD_EO_ID"});
        EXPECT_EQ(txn([&] { return DCOM_WRKF_FilesDelFromOrg(bad); }), RC_FAILED);
        EXPECT_EQ(codes(), Codes{"E-0034-WF-BAD_EO_ID"});
    }
    // A planted area row whose folder is the pre-release folder itself.
    exec(area_row(50, "EVIL", "127.0.0.1", pre_, 2, true));
    // The id EVIL has a valid form, so here the refusal has to come from the folder stored in its
    // row.
    EXPECT_EQ(txn([] { return DCOM_WRKF_DeleteEODir("EVIL", 0); }), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"E-0034-WF-BAD_EO_ID"});
    // A row of the order whose folder lies outside the pre-release folder.
    fs::create_directories(rel_ + "EO9");
    write_file(rel_ + "EO9/keep.dwg", "keep");
    exec(area_row(51, "EO9", "127.0.0.1", rel_ + "EO9/", 2, true));
    // The folder even ends in the order's id, as a genuine one would, but it lies below rel_.
    // Neither the file in it nor the row may go.
    EXPECT_EQ(txn([] { return DCOM_WRKF_DeleteEODir("EO9", 0); }), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"E-0034-WF-BAD_EO_ID"});
    EXPECT_EQ(read_file(rel_ + "EO9/keep.dwg"), "keep");
    EXPECT_EQ(rows("AREA", {{"AREA_KEY", "EO9"}}), 1);
    EXPECT_EQ(read_file(pre_ + "keep.dwg"), "keep");
    EXPECT_TRUE(fs::is_directory(pre_ + "a"));
    EXPECT_TRUE(fs::is_directory(rel_));
}

// Documents of the order EO1: D1 locked by it (LOCK_TYPE 0), D2 only taken
// along (LOCK_TYPE 1), D3 with a dataset kept in a storage; each with one
// dataset in the work area W1.
class EoPackageDb : public EoAreaDb {
protected:
    void SetUp() override
    {
        EoAreaDb::SetUp();
        // Asked again at this level: the base SetUp may have ended early, and then there is no
        // server or folder to work with.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> data;
        // Counted up before each use, so the four rows for each of the three documents take ZZ_ID
        // 701 to 712.
        int id = 700;
        for (const auto &[doc, lock, storage] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"D1", "0", " "}, {"D2", "1", " "}, {"D3", "0", "ST1"}}) {
            // The dataset takes the number of its document: D1 gives S1, and its file is S1.DWG.
            const std::string ds = "S" + doc.substr(1);
            data.push_back(full_row("DOC", {{"ZZ_ID", std::to_string(++id)}, {"DOC_KEY", doc}, {"REVISION", "A"}}));
            data.push_back(full_row("EO_DOC",
                                    {{"ZZ_ID", std::to_string(++id)},
                                     {"EO_ID", "EO1"},
                                     {"DOC_KEY", doc},
                                     {"REVISION", "A"},
                                     {"LOCK_TYPE", lock}}));
            data.push_back(full_row("DOC_DATASET",
                                    {{"ZZ_ID", std::to_string(++id)},
                                     {"DOC_KEY", doc},
                                     {"REVISION", "A"},
                                     {"DSET_KEY", ds},
                                     {"DSET_REVISION", "1"}}));
            data.push_back(full_row("DATASET",
                                    {{"ZZ_ID", std::to_string(++id)},
                                     {"DSET_KEY", ds},
                                     {"REVISION", "1"},
                                     {"DSET_NAME", ds + ".DWG"},
                                     {"AREA_KEY", "W1"},
                                     {"STORAGE_ID", storage}}));
            // Each file names its dataset, so a test can tell from the content which file arrived
            // at a place.
            write_file(path("w1", (ds + ".DWG").c_str()), "file " + ds);
        }
        seed(data);
        // The area is made through the method itself; the tests that follow start from an order
        // whose folder and rows exist.
        ASSERT_EQ(run("WRKFCreateEODir", "EO_ID=EO1"), RC_OK);
        eo_ = pre_ + "EO1/";
    }
    std::string eo_;
};

TEST_F(EoPackageDb, PackageFilesMoveInTheirOriginalsGoAfterTheCommitAndTheyMoveBack)
{
    constexpr const char *kPack = "CLASS=EO_DOC,TRG_CLS=DOC_DATASET,EO_ID=EO1";
    // Here run() commits, so the state checked below is the committed one.
    ASSERT_EQ(run("WRKFPackToPre", kPack), RC_OK);
    EXPECT_EQ(codes(), Codes{});
    // D1: a protected copy, the row switched, the original still there.
    EXPECT_EQ(read_file(eo_ + "S1.DWG"), "file S1");
    EXPECT_TRUE(read_only(eo_ + "S1.DWG"));
    // The row names the new area and keeps the former one in ORIG_AREA_KEY, the value by which the
    // original can be found later and the move back knows its goal.
    EXPECT_EQ(dset("S1", "AREA_KEY"), "EO1");
    EXPECT_EQ(dset("S1", "ORIG_AREA_KEY"), "W1");
    EXPECT_EQ(read_file(path("w1", "S1.DWG")), "file S1");
    // D2: only the copy; D3: nothing at all.
    EXPECT_EQ(read_file(eo_ + "S2.DWG"), "file S2");
    EXPECT_TRUE(read_only(eo_ + "S2.DWG"));
    EXPECT_EQ(dset("S2", "AREA_KEY"), "W1");
    EXPECT_FALSE(fs::exists(eo_ + "S3.DWG"));
    EXPECT_EQ(dset("S3", "AREA_KEY"), "W1");

    // Moved again: what is in the area already stays as it is.
    ASSERT_EQ(run("WRKFPackToPre", kPack), RC_OK);
    // Had the second run moved the file again, the former area would now be EO1 and the way back
    // to W1 would be lost.
    EXPECT_EQ(dset("S1", "ORIG_AREA_KEY"), "W1");

    // After the commit the former files of the switched rows go.
    ASSERT_EQ(run("WRKFDelAllOrg", "EO_ID=EO1"), RC_OK);
    EXPECT_FALSE(fs::exists(path("w1", "S1.DWG")));
    // S2 and S3 still have W1 as their area, so their files there are the current ones and must
    // stay.
    EXPECT_EQ(read_file(path("w1", "S2.DWG")), "file S2");
    EXPECT_EQ(read_file(path("w1", "S3.DWG")), "file S3");
    EXPECT_EQ(read_file(eo_ + "S1.DWG"), "file S1");

    // Back, as a tool step of the order: the context's EO counts, not the option.
    MDscEl *ctx_row = strings({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "S1"}}, 30);
    Entity *step = EntityCreate("WKFL_CTXT", &ctx_row, 1);
    ASSERT_EQ(SetAddEl(cld_, step, 1), RC_OK);
    // OTHER has no package; that S1 comes back shows that the order was taken from the context.
    ASSERT_EQ(run("WRKFPackFromPre", "CLASS=EO_DOC,TRG_CLS=DOC_DATASET,EO_ID=OTHER"), RC_OK);
    EXPECT_EQ(codes(), Codes{});
    EXPECT_EQ(dset("S1", "AREA_KEY"), "W1");
    EXPECT_EQ(dset("S1", "ORIG_AREA_KEY"), "W1");
    // The original was deleted above, so this file can only have been written by the move back.
    EXPECT_EQ(read_file(path("w1", "S1.DWG")), "file S1");
    EXPECT_EQ(dset("S2", "AREA_KEY"), "W1");
    // The area's copies go with the area.
    EXPECT_TRUE(fs::exists(eo_ + "S1.DWG"));
    // No options at all: the order id comes from the context still in cld_. Without such a context
    // an empty option string ends in RC_NOT_FOUND.
    ASSERT_EQ(run("WRKFDeleteEODir", ""), RC_OK);
    EXPECT_FALSE(fs::exists(eo_));
    EXPECT_EQ(read_file(path("w1", "S1.DWG")), "file S1");
}

TEST_F(EoPackageDb, AMissingFileOrUnknownAreaLeavesEveryRowAsItWas)
{
    constexpr const char *kPack = "CLASS=EO_DOC,TRG_CLS=DOC_DATASET,EO_ID=EO1";
    // D2's file is gone: the whole move is rolled back, D1 included.
    fs::remove(path("w1", "S2.DWG"));
    // The rollback in run() covers the rows of the whole package, which is why S1 is looked at
    // although the missing file is that of S2.
    EXPECT_EQ(run("WRKFPackToPre", kPack), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"E-0298-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(dset("S1", "AREA_KEY"), "W1");
    EXPECT_EQ(read_file(path("w1", "S1.DWG")), "file S1");
    // Restored so that the next failure can come only from the unknown area.
    write_file(path("w1", "S2.DWG"), "file S2");
    // A dataset whose area has no row.
    exec("UPDATE DATASET SET AREA_KEY='GONE' WHERE DSET_KEY='S2'");
    EXPECT_EQ(run("WRKFPackToPre", kPack), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"E-4014-UNKNOWN_DEST_AREA"});
    EXPECT_EQ(dset("S1", "AREA_KEY"), "W1");
    // Options missing: nothing done.
    EXPECT_EQ(run("WRKFPackToPre", "CLASS=EO_DOC,EO_ID=EO1"), RC_NOT_FOUND);
}

TEST_F(EoPackageDb, PackageLocksAreCheckedAndWritten)
{
    // The documents carry no order id yet, so the check passes the first time.
    EXPECT_EQ(txn([] { return DCOM_WRKF_CheckObjLock("EO1", "EO_DOC", "DOC"); }), RC_OK);
    MDscEl *ident = nullptr, *val = nullptr;
    ASSERT_EQ(DCOM_WRKF_CreateUpdEoMDsc(&ident, &val, "DOC", "EO1"), RC_OK);
    // From here on the two owners release the lists, also when a later check fails.
    MDscOwner i(ident), v(val);
    EXPECT_EQ(txn([&] { return DCOM_WRKF_upd_eo_id_all("EO_DOC", "DOC", "EO1", i.d, v.d); }), RC_OK);
    EXPECT_EQ(value("DOC", {{"DOC_KEY", "D1"}}, "EO_ID"), "EO1");
    // D2 belongs to the package with LOCK_TYPE 1, so it gets no id. The blank stored in the row
    // reads back as an empty text.
    EXPECT_EQ(value("DOC", {{"DOC_KEY", "D2"}}, "EO_ID"), "");
    EXPECT_EQ(value("DOC", {{"DOC_KEY", "D3"}}, "EO_ID"), "EO1");
    // Locked now, by this same order as well.
    EXPECT_EQ(txn([] { return DCOM_WRKF_CheckObjLock("EO1", "EO_DOC", "DOC"); }), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"W-0529-WFKF-LOCK-OBJ"});
}

// The order's details frame: the order panel and its package list.
class EoPackageFrame : public EoPackageDb {
protected:
    // The braced lists below fill these fields by position: id, length, attr, cls and type. A new
    // field therefore belongs at the end and with a default.
    struct Col {
        const char *id;
        short length = 32;
        const char *attr = "";
        const char *cls = "";
        short type = KDT_STR_TYPE;
    };
    void SetUp() override
    {
        EoPackageDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Allocated with calloc as plain zeroed records, because FRM_Free releases the frame in
        // TearDown.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "EO_DETAILS");
        // Room for exactly the two objects filled below; a third call of fill_object on this frame
        // needs a larger count here.
        frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        FrmObject &panel = testframe::fill_object(
            frame_, "EO_PNL",
            std::initializer_list<Col>{{"EO_ID", 30, "EO_ID", "EO"}, {"STATUS", 2, "STATUS", "EO", KDT_SHORT_TYPE}},
            {.kind = FRM_KIND_PANEL, .base_class = "EO"});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &panel), RC_OK);
        FrmObject &list = testframe::fill_object(
            frame_, "PKG",
            std::initializer_list<Col>{{"DOC_KEY", 32, "DOC_KEY", "EO_DOC"}, {"REVISION", 6, "REVISION", "EO_DOC"}},
            {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = "EO_DOC"});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &list), RC_OK);
        FrmObject *pnl = FRM_GetObjByID("EO_PNL", frame_);
        (void)FRM_Pnl_SetValueByID("EO_ID", pnl, "EO1", 0);
        // The column is a KDT_SHORT_TYPE and the value goes in by address, so it has to be a
        // 16-bit variable and not a literal.
        const int16_t status = 2;
        (void)FRM_Pnl_SetValueByID("STATUS", pnl, &status, 0);
        FrmObject *pkg = FRM_GetObjByID("PKG", frame_);
        // D3 is in the package but not on the list, which lets a test tell an operation on the
        // rows of the list from one on the whole package.
        for (const char *doc : {"D1", "D2"}) {
            Dsc row(strings({{"DOC_KEY", doc}, {"REVISION", "A"}}, 32));
            ASSERT_EQ(FRM_Tbl_AddRow(pkg, row, 0, 0, 0), RC_OK);
        }
        // The tests name rows by these ids and not by their position: ids_[0] is D1 and ids_[1] is
        // D2.
        for (int32_t i = 0; i < 2; ++i)
            ASSERT_EQ(FRM_GetRowID(pkg, i, &ids_[i]), RC_OK);
    }
    void TearDown() override
    {
        // Null when SetUp ended early. The frame goes before the base class takes down the set and
        // the server.
        if (frame_ != nullptr)
            (void)FRM_Free(0, frame_, 1);
        EoPackageDb::TearDown();
    }
    [[nodiscard]] Rc on_list(const char *method, const char *options, std::vector<int32_t> rows)
    {
        return run(method, options, false, frame_, "PKG", std::move(rows));
    }
    std::string doc_eo(const char *doc) { return value("DOC", {{"DOC_KEY", doc}}, "EO_ID"); }

    FrmFrame *frame_ = nullptr;
    int32_t ids_[2] = {};
};

TEST_F(EoPackageFrame, TheOrderIdGoesOnlyIntoTheObjectsItLocks)
{
    // No order anywhere in the chain of frames: nothing happens.
    EXPECT_EQ(on_list("WRKFUpdateEoId", "CLASS=EO_DOC,TRG_CLS=DOC", {ids_[0], ids_[1]}), RC_OK);
    EXPECT_EQ(doc_eo("D1"), "");
    // The selected rows: D1 is locked by the order, D2 only taken along; a
    // row id no longer in the list is passed over.
    EXPECT_EQ(on_list("WRKFUpdateEoId", "CLASS=EO_DOC,TRG_CLS=DOC,EO_ID=EO1", {-1, ids_[0], ids_[1], 9999}), RC_OK);
    EXPECT_EQ(codes(), Codes{});
    EXPECT_EQ(doc_eo("D1"), "EO1");
    EXPECT_EQ(doc_eo("D2"), "");
    EXPECT_EQ(doc_eo("D3"), "");
    // ALL: every object of the package the order locks.
    EXPECT_EQ(run("WRKFUpdateEoId", "CLASS=EO_DOC,TRG_CLS=DOC,EO_ID=EO1,ALL"), RC_OK);
    EXPECT_EQ(doc_eo("D3"), "EO1");
    EXPECT_EQ(doc_eo("D2"), "");
    // The ids written just now make the check fail, although they are those of the asking order
    // itself.
    EXPECT_EQ(run("WRKFChkObjLock", "CLASS=EO_DOC,TRG_CLS=DOC,EO_ID=EO1"), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"W-0529-WFKF-LOCK-OBJ"});
    EXPECT_EQ(run("WRKFChkObjLock", "CLASS=EO_DOC,TRG_CLS=DOC"), RC_NOT_FOUND);
    // Released: SET_VALUE writes a blank id.
    EXPECT_EQ(run("WRKFUpdateEoId", "CLASS=EO_DOC,TRG_CLS=DOC,EO_ID=EO1,ALL,SET_VALUE=' '"), RC_OK);
    EXPECT_EQ(doc_eo("D1"), "");
    EXPECT_EQ(run("WRKFChkObjLock", "CLASS=EO_DOC,TRG_CLS=DOC,EO_ID=EO1"), RC_OK);

    // LOCK_TYPE 1 everywhere: the id operations pass every row over.
    EXPECT_EQ(run("WRKFUpdateLock", "CLASS=EO_DOC,EO_ID=EO1"), RC_OK);
    // D1 and D3 change from 0 to 1 and D2 had 1 already, which makes three.
    EXPECT_EQ(rows("EO_DOC", {{"EO_ID", "EO1"}, {"LOCK_TYPE", 1}}), 3);
    EXPECT_EQ(run("WRKFUpdateEoId", "CLASS=EO_DOC,TRG_CLS=DOC,EO_ID=EO1,ALL"), RC_OK);
    EXPECT_EQ(doc_eo("D1"), "");
    // An order without a package has nothing to update, and that is no error.
    EXPECT_EQ(run("WRKFUpdateLock", "CLASS=EO_DOC,EO_ID=NONE"), RC_OK);
}

TEST_F(EoPackageFrame, ObjectsAreDetachedOnlyFromAnOrderThatIsNotActive)
{
    struct Case {
        const char *options;
        Codes codes;
    };
    // One message for each missing option: the first string lacks FRM_OBJ, the second lacks
    // TRG_CLS too.
    const std::vector<Case> missing = {
        {"CLASS=EO_DOC,TRG_CLS=EO_DOC", {"E-0353-COMM-INVLD_OPTN"}},
        {"CLASS=EO_DOC", {"E-0353-COMM-INVLD_OPTN", "E-0353-COMM-INVLD_OPTN"}},
    };
    for (const Case &c : missing) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(on_list("WRKFDeleteObj", c.options, {ids_[0]}), RC_FAILED);
        EXPECT_EQ(codes(), c.codes);
    }
    constexpr const char *kDetach = "CLASS=EO_DOC,TRG_CLS=EO_DOC,FRM_OBJ=EO_PNL";
    // Only the value on the panel is changed and no EO row is written, so the method has to take
    // the status from the object named in FRM_OBJ.
    const int16_t active = 1;
    (void)FRM_Pnl_SetValueByID("STATUS", FRM_GetObjByID("EO_PNL", frame_), &active, 0);
    EXPECT_EQ(on_list("WRKFDeleteObj", kDetach, {ids_[0]}), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"W-2017-WF-EO-DETACH"});
    EXPECT_EQ(rows("EO_DOC", {{"EO_ID", "EO1"}}), 3);

    const int16_t suspended = 4;
    (void)FRM_Pnl_SetValueByID("STATUS", FRM_GetObjByID("EO_PNL", frame_), &suspended, 0);
    // The second row of the list is D2, so its link alone goes and two of the three stay.
    EXPECT_EQ(on_list("WRKFDeleteObj", kDetach, {ids_[1]}), RC_OK);
    EXPECT_EQ(codes(), Codes{});
    EXPECT_EQ(rows("EO_DOC", {{"EO_ID", "EO1"}}), 2);
    EXPECT_EQ(rows("EO_DOC", {{"EO_ID", "EO1"}, {"DOC_KEY", "D2"}}), 0);
}

// A list of documents: D1, D2 and D3, of which only D2 is locked by EO1.
class EoDocList : public EoPackageFrame {
protected:
    void SetUp() override
    {
        EoPackageFrame::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The set-up of the package puts S3 into a storage; here it becomes an ordinary file in
        // W1, so that its file can be moved too.
        exec("UPDATE DATASET SET STORAGE_ID=' ' WHERE DSET_KEY='S3'");
        // For the document list the order id in DOC itself decides who holds the lock, and only D2
        // carries one. In the package the LOCK_TYPE of EO_DOC names D1 and D3 instead.
        exec("UPDATE DOC SET EO_ID='EO1' WHERE DOC_KEY='D2'");
        // A second frame beside the one of the base class, with room for the single list filled
        // below.
        docs_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(docs_->FRM_ID, "DOC_LIST");
        docs_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        FrmObject &list = testframe::fill_object(
            docs_, "DOCS",
            std::initializer_list<Col>{{"DOC_KEY", 32, "DOC_KEY", "DOC"}, {"REVISION", 6, "REVISION", "DOC"}},
            {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = "DOC"});
        ASSERT_EQ(FRM_CreateInternObject(docs_, &list), RC_OK);
        for (const char *doc : {"D1", "D2", "D3"}) {
            Dsc row(strings({{"DOC_KEY", doc}, {"REVISION", "A"}}, 32));
            ASSERT_EQ(FRM_Tbl_AddRow(&list, row, 0, 0, 0), RC_OK);
        }
        for (int32_t i = 0; i < 3; ++i)
            ASSERT_EQ(FRM_GetRowID(&list, i, &docs_ids_[i]), RC_OK);
    }
    void TearDown() override
    {
        if (docs_ != nullptr)
            (void)FRM_Free(0, docs_, 1);
        EoPackageFrame::TearDown();
    }
    [[nodiscard]] Rc on_docs(const char *method, const char *options, std::vector<int32_t> rows, bool keep_open = false)
    {
        return run(method, options, keep_open, docs_, "DOCS", std::move(rows));
    }
    FrmFrame *docs_ = nullptr;
    int32_t docs_ids_[3] = {};
};

TEST_F(EoDocList, SelectedDocumentsFilesMoveInOnlyTheLockedOneSwitchesAndTheyMoveBack)
{
    constexpr const char *kIn = "CLASS=DOC,LNK_CL=DOC_DATASET,EO_ID=EO1";
    // With keep_open run() neither commits nor rolls back, so the state asked for below is the one
    // the method itself left.
    ASSERT_EQ(on_docs("WRKFFileToPre", kIn, {docs_ids_[0], docs_ids_[1], docs_ids_[2]}, true), RC_OK);
    EXPECT_EQ(codes(), Codes{});
    EXPECT_NE(FSQL_GetTransState(), TRANS_CHANGES); // committed by the method
    for (const char *ds : {"S1", "S2", "S3"}) {
        SCOPED_TRACE(ds);
        const std::string name = std::string(ds) + ".DWG";
        EXPECT_EQ(read_file(eo_ + name), "file " + std::string(ds));
        EXPECT_TRUE(read_only(eo_ + name));
    }
    // D1 and D3 are not locked by the order: their files are copied into the area, but the rows
    // stay on W1 and so do the originals.
    EXPECT_EQ(dset("S1", "AREA_KEY"), "W1");
    EXPECT_EQ(dset("S3", "AREA_KEY"), "W1");
    EXPECT_EQ(read_file(path("w1", "S1.DWG")), "file S1");
    EXPECT_EQ(dset("S2", "AREA_KEY"), "EO1");
    EXPECT_EQ(dset("S2", "ORIG_AREA_KEY"), "W1");
    EXPECT_FALSE(fs::exists(path("w1", "S2.DWG"))); // removed after the commit

    // Back: the row and its file in W1 again, the EO-area copy listed and
    // removed by the clean-up after the commit.
    ASSERT_EQ(on_docs("WRKFFileFromPre", "LNK_CL=DOC_DATASET,EO_ID=EO1", {docs_ids_[1]}), RC_OK);
    EXPECT_EQ(dset("S2", "AREA_KEY"), "W1");
    EXPECT_EQ(read_file(path("w1", "S2.DWG")), "file S2");
    // The copy may go only after the commit: if the transaction were rolled back, the row would
    // still name the order's area and need this file.
    EXPECT_TRUE(fs::exists(eo_ + "S2.DWG"));
    // The move leaves the list of files to remove in cld_, and WRKFDelArrFiles takes it from there
    // in a call of its own.
    ASSERT_NE(SetGetAddressByName(cld_, "DELETED_FILES"), nullptr);
    ASSERT_EQ(run("WRKFDelArrFiles", ""), RC_OK);
    EXPECT_FALSE(fs::exists(eo_ + "S2.DWG"));
    EXPECT_EQ(read_file(path("w1", "S2.DWG")), "file S2");
    // S1 was copied into the area but not moved back, so it is not on the list and the clean-up
    // has to leave it.
    EXPECT_EQ(read_file(eo_ + "S1.DWG"), "file S1");
}

TEST_F(EoDocList, AFailedMoveKeepsTheFormerFilesAndLeavesNoCopyForTheRows)
{
    // D3's file is missing: D2 had been switched and copied; all rolled back,
    // its copy in the area removed, its former file kept.
    fs::remove(path("w1", "S3.DWG"));
    // D2 comes first and is complete before D3 fails. As run() keeps the transaction open, the
    // undoing seen below is the method's own work.
    EXPECT_EQ(on_docs("WRKFFileToPre", "CLASS=DOC,LNK_CL=DOC_DATASET,EO_ID=EO1", {docs_ids_[1], docs_ids_[2]}, true),
              RC_FAILED);
    EXPECT_EQ(codes(), Codes{"E-0298-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(dset("S2", "AREA_KEY"), "W1");
    EXPECT_EQ(read_file(path("w1", "S2.DWG")), "file S2");
    EXPECT_FALSE(fs::exists(eo_ + "S2.DWG"));
    // No clean-up list: nothing to remove.
    EXPECT_EQ(run("WRKFDelArrFiles", "ORIGINAL"), RC_OK);
    EXPECT_EQ(read_file(path("w1", "S2.DWG")), "file S2");
}

TEST_F(EoDocList, AMoveThatCannotWriteWhileAnotherSessionHoldsTheRowsKeepsEveryFormerFile)
{
    // Another session holds the rows (SQLite: the database) while the
    // switch is written; the wait is cut short so that the write fails.
    exec("SET LOCK MODE TO WAIT 1");
    // Preset to a failure, because the assignment below is not reached if the lock cannot be
    // taken.
    Rc rc = RC_DB_ERROR;
    {
        // The scope ends the other session before this one reads again; its lock would otherwise
        // hold up the reads that follow.
        OtherSession other(*db_);
        ASSERT_TRUE(other.lock("DATASET"));
        rc = on_docs("WRKFFileToPre", "CLASS=DOC,LNK_CL=DOC_DATASET,EO_ID=EO1", {docs_ids_[0], docs_ids_[1]}, true);
        // Releases the lock as soon as the method has returned, before the rollback and the checks
        // of this session.
        other.run("ROLLBACK");
    }
    (void)trans_rollback();
    // Ends the short wait set for this test.
    exec("SET LOCK MODE TO WAIT 30");
    // Neither the result nor the message is fixed, only that the call fails and says something, as
    // the databases report a lock in different ways.
    EXPECT_NE(rc, RC_OK);
    EXPECT_FALSE(codes().empty());
    for (const char *ds : {"S1", "S2"}) {
        SCOPED_TRACE(ds);
        EXPECT_EQ(dset(ds, "AREA_KEY"), "W1");
        EXPECT_EQ(read_file(path("w1", (std::string(ds) + ".DWG").c_str())), "file " + std::string(ds));
    }
    // No row names a copy in the area, and the copy of the row that would
    // have switched is gone with the failure.
    EXPECT_FALSE(fs::exists(eo_ + "S2.DWG"));
}

// The hooks below are plain functions without a context argument, so what they need to know or
// count has to lie outside them.
FrmFrame *g_map = nullptr;
int g_questions = 0;

void three_steps(FrmFrame *frame, std::vector<std::string> &steps)
{
    // Answers only for the frame in g_map. If the method asked with another frame, such as the
    // package list itself, the selection would stay empty and no row would be attached.
    if (frame == g_map)
        steps = {"S1", "S2", "S3"};
}

Rc answer(const MessLine *, int)
{
    ++g_questions;
    // The questions go step by step and, within a step, document by document: S1/D1, S1/D2, S2/D1,
    // S2/D2. The fourth is therefore S2 with D2.
    return g_questions == 4 ? RC_FAILED : RC_OK; // the fourth question is answered no
}

TEST_F(EoPackageFrame, MarkedRowsAreAttachedToTheStepsSelectedOnTheMap)
{
    // The package list opened from the map frame (frame_ stands for it).
    auto *attach = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(attach->FRM_ID, "EO_ATTACH");
    attach->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    // Linked both ways, so the method can go up from the list to the map frame. Once the method
    // has closed the list, first_child has to be cleared, or the map frame would still point to
    // freed records when TearDown releases it.
    attach->parent = frame_;
    frame_->first_child = attach;
    FrmObject &list = testframe::fill_object(
        attach, "PKG",
        std::initializer_list<Col>{{"DOC_KEY", 32, "DOC_KEY", "EO_DOC"}, {"REVISION", 6, "REVISION", "EO_DOC"}},
        {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = "EO_DOC"});
    ASSERT_EQ(FRM_CreateInternObject(attach, &list), RC_OK);
    int32_t ids[2] = {};
    for (int i = 0; i < 2; ++i) {
        Dsc row(strings({{"DOC_KEY", i == 0 ? "D1" : "D2"}, {"REVISION", "A"}}, 32));
        ASSERT_EQ(FRM_Tbl_AddRow(&list, row, 0, 0, 0), RC_OK);
        ASSERT_EQ(FRM_GetRowID(&list, i, &ids[i]), RC_OK);
    }
    // D1 is attached to S1 already.
    exec(full_row("EO_RT_STP_DOC",
                  {{"ZZ_ID", "90"},
                   {"EO_ID", "EO1"},
                   {"ROUTE_ID", "R1"},
                   {"STEP_ID", "S1"},
                   {"DOC_KEY", "D1"},
                   {"REVISION", "A"}}));
    // Without ROUTE_ID nothing is done.
    g_map = frame_;
    display_qst_int = answer;
    g_questions = 0;
    // Runs before the selection source is set. The missing option has to end the method on its
    // own, with the attach frame still open for the next call.
    EXPECT_EQ(run("WRKFMassFillDB", "DB_CL=EO_RT_STP_DOC,EO_ID=EO1", false, attach, "PKG", {ids[0], ids[1]}),
              RC_NOT_FOUND);

    GUI_Graph_SetMultiSelectionSource(three_steps);
    const Rc rc =
        run("WRKFMassFillDB", "DB_CL=EO_RT_STP_DOC,EO_ID=EO1,ROUTE_ID=R1", false, attach, "PKG", {ids[0], ids[1]});
    // Both hooks are taken back before the results are compared, because they belong to the
    // process and not to this test.
    GUI_Graph_SetMultiSelectionSource(nullptr);
    display_qst_int = nullptr;
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(codes(), Codes{});
    // Six questions; the fourth (S2, D2) declined; S1/D1 not inserted twice.
    EXPECT_EQ(g_questions, 6);
    // Three steps with two documents make six pairs; less the declined one that is five, of which
    // one was there before and four are new.
    EXPECT_EQ(rows("EO_RT_STP_DOC", {{"EO_ID", "EO1"}}), 5);
    EXPECT_EQ(rows("EO_RT_STP_DOC", {{"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"DOC_KEY", "D1"}}), 1);
    EXPECT_EQ(rows("EO_RT_STP_DOC", {{"EO_ID", "EO1"}, {"STEP_ID", "S2"}, {"DOC_KEY", "D2"}}), 0);
    EXPECT_EQ(rows("EO_RT_STP_DOC", {{"EO_ID", "EO1"}, {"STEP_ID", "S3"}, {"DOC_KEY", "D2"}}), 1);
    // The attach frame closed itself (windowless: its records are freed).
    frame_->first_child = nullptr;

    // Without DB_CL the method cannot run.
    EXPECT_EQ(run("WRKFMassFillDB", "EO_ID=EO1"), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"S-0249-COMM-PROGRAM_ERROR"});
}

int g_notices = 0;

Rc count_notice(const MessLine *lines, int count)
{
    // Counts lines and not calls, and only those with this code, so other notices do not disturb
    // the number.
    for (int i = 0; i < count; ++i)
        if (std::strstr(lines[i], "N-2007") != nullptr)
            ++g_notices;
    return RC_OK;
}

TEST_F(EoAreaDb, TheParentsOfAMassChangeJoinThePackageOnce)
{
    // MBC1 affects the objects O1 and O2. The keys of an object are ordered by ORDER_NO: the first
    // is the item, the second its revision, so O2 stands for item P-2 in revision A.
    seed({full_row("RULE_AFFC_OBJS", {{"ZZ_ID", "81"}, {"MBC_ID", "MBC1"}, {"OBJECT_ID", "O1"}}),
          full_row("RULE_AFFC_OBJS", {{"ZZ_ID", "82"}, {"MBC_ID", "MBC1"}, {"OBJECT_ID", "O2"}}),
          full_row("OBJECTS_KEYS", {{"ZZ_ID", "83"}, {"OBJECT_ID", "O1"}, {"CLASS_KEY", "P-1"}, {"ORDER_NO", "1"}}),
          full_row("OBJECTS_KEYS", {{"ZZ_ID", "84"}, {"OBJECT_ID", "O1"}, {"CLASS_KEY", "B"}, {"ORDER_NO", "2"}}),
          full_row("OBJECTS_KEYS", {{"ZZ_ID", "85"}, {"OBJECT_ID", "O2"}, {"CLASS_KEY", "P-2"}, {"ORDER_NO", "1"}}),
          full_row("OBJECTS_KEYS", {{"ZZ_ID", "86"}, {"OBJECT_ID", "O2"}, {"CLASS_KEY", "A"}, {"ORDER_NO", "2"}})});
    display_not_int = count_notice;
    // The second pass meets the rows the first one committed; the counts of 2 must not become 4.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        g_notices = 0;
        // A writable buffer of its own for each pass, because the function clears the id in some
        // cases, as shown further down.
        char mbc[31] = "MBC1";
        EXPECT_EQ(txn([&] { return TOP_AffectedParentsToEO_Package("EO1", "R1", "S7", mbc); }), RC_OK);
        // The second pass reports as many notices as the first, although it adds no row.
        EXPECT_EQ(g_notices, 4);
        EXPECT_EQ(rows("EO_ITEM", {{"EO_ID", "EO1"}}), 2);
        EXPECT_EQ(rows("EO_RT_STP_ITEM", {{"EO_ID", "EO1"}, {"STEP_ID", "S7"}}), 2);
    }
    // Ties the two keys of O2 together: a mix-up of their order or of the objects would give
    // another revision or no row.
    EXPECT_EQ(value("EO_ITEM", {{"EO_ID", "EO1"}, {"ITEM_KEY", "P-2"}}, "REVISION"), "A");
    display_not_int = nullptr;

    // Blank id: nothing; unknown change: refused and the id cleared; no order: the id cleared.
    char blank[31] = "               ";
    EXPECT_EQ(txn([&] { return TOP_AffectedParentsToEO_Package("EO2", "R1", "S7", blank); }), RC_OK);
    char other[31] = "MBC9";
    EXPECT_EQ(txn([&] { return TOP_AffectedParentsToEO_Package("EO2", "R1", "S7", other); }), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"W-9101-EO-TOP_VESK"});
    EXPECT_EQ(other[0], '\0');
    char no_order[31] = "MBC1";
    // A blank order is a success with a warning, unlike the unknown change above, which fails. In
    // both the id comes back empty.
    EXPECT_EQ(txn([&] { return TOP_AffectedParentsToEO_Package(" ", "R1", "S7", no_order); }), RC_OK);
    EXPECT_EQ(codes(), Codes{"W-9100-FC-TOP_VESK"});
    EXPECT_EQ(no_order[0], '\0');
    EXPECT_EQ(rows("EO_ITEM", {{"EO_ID", "EO2"}}), 0);
}

// The comment datasets C1 to C5 of EO1 on a list, each linked to the order
// by EO_EXT_CMNT: C3 already released, C5's file missing, the others in the
// work area W1; C6 is kept in a storage. The list frame shows the order as
// its current object.
class EoCommentList : public EoAreaDb {
protected:
    using Col = testframe::Column;
    void SetUp() override
    {
        EoAreaDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The link class of the comments is not among those seeded by the base fixture.
        seed(base_class_rows({"EO_EXT_CMNT"}));
        std::vector<std::string> data;
        int id = 800;
        for (const char *ds : {"C1", "C2", "C3", "C4", "C5", "C6"}) {
            const std::string name = std::string(ds) + ".TXT";
            // Decides both the area in the row and the folder of the file, so that C3 is
            // consistent as a released dataset.
            const bool released = std::string(ds) == "C3";
            data.push_back(full_row("DATASET",
                                    {{"ZZ_ID", std::to_string(++id)},
                                     {"DSET_KEY", ds},
                                     {"REVISION", "1"},
                                     {"DSET_NAME", name},
                                     {"AREA_KEY", released ? "VREL" : "W1"},
                                     {"STORAGE_ID", std::string(ds) == "C6" ? "ST1" : " "}}));
            data.push_back(full_row("EO_EXT_CMNT",
                                    {{"ZZ_ID", std::to_string(++id)},
                                     {"EO_ID", "EO1"},
                                     {"ROUTE_ID", "R1"},
                                     {"STEP_ID", "A"},
                                     {"DSET_KEY", ds},
                                     {"REVISION", "1"}}));
            // C5 has its row and its link but no file, which is the case of a copy that cannot be
            // made. C6 has a file, so its later refusal is not due to a missing one.
            if (std::string(ds) != "C5")
                write_file(released ? rel_ + name : path("w1", name.c_str()), "note " + std::string(ds));
        }
        seed(data);
        ASSERT_EQ(run("WRKFCreateEODir", "EO_ID=EO1"), RC_OK);
        eo_ = pre_ + "EO1/";
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "EO_COMMENTS");
        frame_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        FrmObject &list = testframe::fill_object(
            frame_, "CMNTS",
            std::initializer_list<Col>{{"DSET_KEY", 15, "DSET_KEY", "DATASET"}, {"REVISION", 6, "REVISION", "DATASET"}},
            {.kind = FRM_KIND_TABLE, .max_rows = 10, .base_class = "DATASET"});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &list), RC_OK);
        list_ = FRM_GetObjByID("CMNTS", frame_);
        // Only C1 to C5 go on the list; C6 is kept for the insert panel test. Position i holds the
        // dataset numbered i + 1, so ids_[3] is C4.
        for (int32_t i = 0; i < 5; ++i) {
            const std::string ds = "C" + std::to_string(i + 1);
            Dsc row(strings({{"DSET_KEY", ds.c_str()}, {"REVISION", "1"}}, 15));
            ASSERT_EQ(FRM_Tbl_AddRow(list_, row, 0, 0, 0), RC_OK);
            ASSERT_EQ(FRM_GetRowID(list_, i, &ids_[i]), RC_OK);
            (void)FRM_SetRowMark(list_, i, 1, 1); // selected
        }
        show_order();
    }
    void TearDown() override
    {
        if (frame_ != nullptr) {
            // The current object is released before the frame that shows it.
            FRM_CurrObjFreeAll(frame_);
            (void)FRM_Free(0, frame_, 1);
        }
        EoAreaDb::TearDown();
    }
    void show_order()
    {
        MDscEl *order = strings({{"EO_ID", "EO1"}}, 30);
        Entity *e = EntityCreate("EO", &order, 1);
        ASSERT_EQ(FRM_CurrObjSet(frame_, "EO", e), RC_OK);
        ObjFree(e, 1);
    }
    // Runs the method on the selected rows (rows: their ids, in order) as the
    // method engine does for a whole selection; rows becomes the selection
    // the method leaves.
    Rc on_rows(const char *method, std::vector<int32_t> &rows, FrmObject *target)
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = target;
        // Unlike run(), this hands over the caller's own vector, so a handler that drops refused
        // rows changes the ids the test sees.
        ctx.row_ids = rows.empty() ? nullptr : rows.data();
        ctx.row_count = static_cast<short>(rows.size());
        std::strcpy(ctx.method_id, method);
        ctx.options = "LNK_CL=EO_EXT_CMNT,TRG=M2,SRC=M1";
        ctx.class_name = "DATASET";
        ctx.cld = cld_;
        ctx.position = 0;
        MethHandler handler = METH_FindFunctionAddress(method);
        EXPECT_NE(handler, nullptr) << method;
        if (handler == nullptr)
            return rc_from_number(-1);
        FSQL_SetTransState(TRANS_CHANGES);
        // The second argument is 1, the form run() also uses for a call with rows.
        const Rc rc = handler(&ctx, 1);
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        // The handler lowers row_count and leaves the kept ids at the front of the array; cutting
        // the vector to that count gives the remaining selection. A negative count is taken as
        // none.
        rows.resize(ctx.row_count > 0 ? static_cast<std::size_t>(ctx.row_count) : 0);
        position_ = ctx.position;
        return rc;
    }
    std::string dset(const char *key, const char *column)
    {
        return value("DATASET", {{"DSET_KEY", key}, {"REVISION", "1"}}, column);
    }
    // The last argument picks mark 1 and the test looks at its lowest bit, the one SetUp set on
    // the five rows.
    bool selected(int32_t row) { return (FRM_GetRowMark(list_, row, 1) & 1) != 0; }
    std::string w1(const char *ds) { return path("w1", (std::string(ds) + ".TXT").c_str()); }

    std::string eo_;
    FrmFrame *frame_ = nullptr;
    FrmObject *list_ = nullptr;
    int32_t ids_[5] = {};
    // Starts at a value that on_rows never sets on its own, so a test can tell that the position
    // was read back from a call.
    short position_ = -2;
};

TEST_F(EoCommentList, SelectedCommentsMoveInRefusedOnesAreUnselectedAndTheyMoveBack)
{
    std::vector<int32_t> rows(ids_, ids_ + 5);
    // Refused comments do not fail the call: the others are moved and the result stays RC_OK, with
    // one message for each refusal.
    ASSERT_EQ(on_rows("WRKFCmntToPre", rows, list_), RC_OK);
    // C3 is released already, C5 has no file: both refused and unselected.
    EXPECT_EQ(codes(), (Codes{"W-1037-CMNT-ALREADY_LOCKED", "E-0298-COMM-FILE_OPER_FAULT"}));
    // What remains are the ids of C1, C2 and C4, moved together without gaps and in their former
    // order.
    EXPECT_EQ(rows, (std::vector<int32_t>{ids_[0], ids_[1], ids_[3]}));
    EXPECT_EQ(position_, 0);
    // The marks in the list have to agree with the ids handed back, or the user would see C3 and
    // C5 still selected.
    EXPECT_EQ((std::vector<bool>{selected(0), selected(1), selected(2), selected(3), selected(4)}),
              (std::vector<bool>{true, true, false, true, false}));
    for (const char *ds : {"C1", "C2", "C4"}) {
        SCOPED_TRACE(ds);
        EXPECT_EQ(dset(ds, "AREA_KEY"), "EO1");
        EXPECT_EQ(dset(ds, "ORIG_AREA_KEY"), "W1");
        EXPECT_EQ(read_file(eo_ + ds + ".TXT"), "note " + std::string(ds));
        EXPECT_TRUE(read_only(eo_ + ds + ".TXT"));
        EXPECT_TRUE(fs::exists(w1(ds))); // until the clean-up
    }
    EXPECT_EQ(dset("C3", "AREA_KEY"), "VREL");
    EXPECT_EQ(dset("C5", "AREA_KEY"), "W1");
    // C3 is refused before its file is copied.
    EXPECT_FALSE(fs::exists(eo_ + "C3.TXT"));
    // After the commit the former files go.
    ASSERT_EQ(run("WRKFDelArrFiles", ""), RC_OK);
    for (const char *ds : {"C1", "C2", "C4"})
        EXPECT_FALSE(fs::exists(w1(ds))) << ds;

    // Back: C1's row and file in W1 again, the area's copy removed after the commit.
    std::vector<int32_t> back{ids_[0]};
    ASSERT_EQ(on_rows("WRKFCmntFromPre", back, list_), RC_OK);
    EXPECT_EQ(codes(), Codes{});
    EXPECT_EQ(dset("C1", "AREA_KEY"), "W1");
    // The clean-up above had removed this file, so it was written anew from the copy in the area.
    EXPECT_EQ(read_file(w1("C1")), "note C1");
    ASSERT_EQ(run("WRKFDelArrFiles", ""), RC_OK);
    EXPECT_FALSE(fs::exists(eo_ + "C1.TXT"));

    // C4's copy in the area is gone: the move back fails, C2 switched before
    // it is rolled back, and nothing is left for the clean-up to remove.
    fs::remove(eo_ + "C4.TXT");
    std::vector<int32_t> failing{ids_[1], ids_[3]};
    // The move back does not pass over a bad row as the move in does: one missing copy fails the
    // whole call, and C2, handled before C4, goes back with it.
    EXPECT_EQ(on_rows("WRKFCmntFromPre", failing, list_), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"E-0298-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(dset("C2", "AREA_KEY"), "EO1");
    // A list left here would name C2's copy in the area, which is the only file of C2 by now and
    // still named by its row.
    EXPECT_EQ(SetGetAddressByName(cld_, "DELETED_FILES"), nullptr);
    EXPECT_EQ(run("WRKFDelArrFiles", ""), RC_OK);
    EXPECT_EQ(read_file(eo_ + "C2.TXT"), "note C2");

    // Without the link options nothing is moved.
    MethCtx bare{};
    std::strcpy(bare.method_id, "WRKFCmntToPre");
    bare.frame = frame_;
    bare.target = list_;
    bare.cld = cld_;
    bare.options = "";
    bare.row_ids = ids_;
    bare.row_count = 1;
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(METH_FindFunctionAddress("WRKFCmntToPre")(&bare, 1), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Codes{"E-3116-OBLIG_PRM_IS_ABSENT"});
}

TEST_F(EoCommentList, ANewCommentOnAPanelMovesIntoTheAreaOfTheFramesOrder)
{
    auto insert = [this](const char *ds) {
        // Removes what earlier calls put in, so the method finds exactly one object to insert.
        while (SetGetAddressByName(cld_, "INSERT_OBJ") != nullptr)
            SetDelElByName(cld_, "INSERT_OBJ");
        MDscEl *values = strings({{"DSET_KEY", ds}, {"REVISION", "1"}}, 15);
        ASSERT_EQ(SetAddEl(cld_, EntityCreate("INSERT_OBJ", &values, 1), 1), RC_OK);
    };
    // Nothing to insert: nothing done.
    EXPECT_EQ(run("WRKFCmntToPre", "", false, frame_), RC_OK);
    insert("C1");
    // Without a selected row the order has to come from the frame's current object, so taking that
    // away must stop the move before the row changes.
    FRM_CurrObjFree(frame_, "EO");
    EXPECT_EQ(run("WRKFCmntToPre", "", false, frame_), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"E-3052-COMM-NO_CURR_OBJ_CLASS"});
    EXPECT_EQ(dset("C1", "AREA_KEY"), "W1");

    show_order();
    EXPECT_EQ(run("WRKFCmntToPre", "", false, frame_), RC_OK);
    EXPECT_EQ(codes(), Codes{});
    EXPECT_EQ(dset("C1", "AREA_KEY"), "EO1");
    // For one file from a panel the entry for the clean-up is a single entity, and WRKFDelArrFiles
    // has to accept this form too.
    DataObj *left = SetGetAddressByName(cld_, "DELETED_FILES");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->kind, OBJ_ENTITY);
    ASSERT_EQ(run("WRKFDelArrFiles", ""), RC_OK);
    EXPECT_FALSE(fs::exists(w1("C1")));
    EXPECT_EQ(read_file(eo_ + "C1.TXT"), "note C1");

    // A dataset kept in a storage is not the order's to move.
    insert("C6");
    EXPECT_EQ(run("WRKFCmntToPre", "", false, frame_), RC_FAILED);
    EXPECT_EQ(codes(), Codes{"W-1037-CMNT-ALREADY_LOCKED"});
    EXPECT_EQ(dset("C6", "AREA_KEY"), "W1");
    EXPECT_EQ(SetGetAddressByName(cld_, "DELETED_FILES"), nullptr);
}

} // namespace
