// hardcode_dbtest.cpp - the built-in tool functions on the rows of a list of
// datasets whose files lie in two work areas of a vdserver started on a Unix
// socket; the copy targets of a file copy; the dataset file name services.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/blockfile.h"
#include "core/entity.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/set.h"
#include "core/tests/refused_level.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "testsupport/table_rows.h"
#include "tools/hardcode.h"
#include "tools/tool_methods.h"
#include "tools/tool_start.h"
#include "tools/tool_support.h"
#include "vault/tests/vault_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace {

using namespace vaulttest;

// A field of the dataset list: id, attribute, class, alias, type, length.
struct Fld {
    const char *id;
    const char *attr;
    const char *cls;
    const char *alias;
    // A field given with only four names is a string of 32. In this document only the two
    // SAVED_PERM columns override that, as shorts of 2 bytes.
    short type = KDT_STR_TYPE;
    short length = 32;
};

// Each test follows the same round: row() fills the list, run() calls a registered method on it
// and ends the transaction, and the test then looks at the files, at DATASET and, through cell(),
// at what the method wrote back into the row.
class BuiltInTools : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        // A skip or failed assertion in the base SetUp returns only from that function, so it has
        // to be checked here. TearDown still runs after this early return, which is why it tests
        // its pointers for null.
        if (IsSkipped() || HasFatalFailure())
            return;
        server_ = std::make_unique<RunningVdServer>(2, "", "Torv");
        ASSERT_TRUE(server_->ready());
        // The methods under test run in this process and find the server through this variable, so
        // it is set before any of them is called. TearDown removes it again.
        setenv("VPDM_VS_SOCKET", server_->socket_path().c_str(), 1);
        // The trailing slash is part of both folder strings, since the tests build paths by plain
        // joining, such as v1_ + "src.dwg".
        v1_ = server_->root() + "/v1/";
        v2_ = server_->root() + "/v2/";
        fs::create_directories(v1_);
        fs::create_directories(v2_);
        std::vector<std::string> rows;
        rows.push_back("INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')");
        // A work area of the server's host that this host reaches as a folder,
        // and a pre-release area whose files only the vault server touches.
        rows.push_back(area_row(41, "V1", "127.0.0.1", v1_, 0, true));
        rows.push_back(area_row(42, "V2", "127.0.0.1", v2_, 2, true));
        rows.push_back("INSERT INTO AREA_NETNODE VALUES (43, 1, 0, 'V1', 'HOSTA', '" + v1_ + "')");
        rows.push_back("INSERT INTO AREA_NETNODE VALUES (44, 1, 0, 'V2', 'HOSTA', '" + v2_ + "')");
        seed(rows);
        // The value is passed by address together with its type and length, so the variable must
        // be exactly 2 bytes wide to match the 2 in the next call.
        const int16_t socket_protocol = 2;
        ASSERT_EQ(STUP_SetValue("PROTOCOL", &socket_protocol, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        // CopyTargetsGetKeysFreeNamesAndTheWorkingArea depends on this setting: it expects V2 in
        // the AREA_KEY of each filled row.
        ASSERT_EQ(STUP_SetValue("WORKING_AREA", "V2", KDT_STR_TYPE, 31, "DATASET"), RC_OK);
        // run() looks its handlers up by name with METH_FindFunctionAddress, which finds them only
        // once they are registered.
        ASSERT_EQ(TOOL_RegisterMethods(), RC_OK);

        // Zeroed memory gives the frame an object_count of 0 and null links, which add() counts on
        // when it takes the next free slot.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "DFLT_TOOL_FRAME");
        // There is room for the list and for one more object that a test may add. add() does not
        // check the count, so a test that needs a third object must have this number raised first.
        frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        // The first ten fields must stay in the order in which row() passes its values. The same
        // DATASET attributes appear twice, under alias S for the source and T for the target, so
        // the source ids carry the prefix S_ to stay distinct.
        list_ = add("DSETS",
                    {{"S_DSET_KEY", "DSET_KEY", "DATASET", "S"},
                     {"S_REVISION", "REVISION", "DATASET", "S"},
                     {"S_DSET_NAME", "DSET_NAME", "DATASET", "S"},
                     {"S_AREA_KEY", "AREA_KEY", "DATASET", "S"},
                     {"DSET_KEY", "DSET_KEY", "DATASET", "T"},
                     {"REVISION", "REVISION", "DATASET", "T"},
                     {"DSET_NAME", "DSET_NAME", "DATASET", "T"},
                     {"AREA_KEY", "AREA_KEY", "DATASET", "T"},
                     {"AREA_NAME", "AREA_NAME", "", ""},
                     {"TRG_PERM", "TRG_PERM", "", ""},
                     {"SAVED_PERM_FLAG", "SAVED_PERM_FLAG", "", "", KDT_SHORT_TYPE, 2},
                     {"SAVED_PERM", "SAVED_PERM", "", "", KDT_SHORT_TYPE, 2}});
        // One client data set serves all runs of a test, so a parameter put into it before a run
        // is there for the method to read.
        cld_ = SetCreate("CLD");
        // Reading the codes also empties them. Doing it here keeps messages of the setup out of
        // the exact comparisons in the tests.
        codes();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion may leave the run's file open; it is closed here
        // so that the next test starts without one.
        if (FBAS_GetTaskRunIntrf() != nullptr)
            (void)FBAS_CloseTaskRunIntrf();
        // Both switches live in the process-wide settings and would otherwise carry over into the
        // next test.
        settings_get()->deferred_unlock = 0;
        settings_get()->unique_intrf_file = 0;
        if (frame_ != nullptr)
            (void)FRM_Free(0, frame_, 1);
        if (cld_ != nullptr)
            SetFree(cld_, 1);
        server_.reset();
        unsetenv("VPDM_VS_SOCKET");
        VaultDb::TearDown();
    }
    // Takes the next slot of the frame, fills in the fields and has the object's row storage
    // built. The returned pointer stays good for the whole test because the object array is never
    // reallocated.
    FrmObject *add(const char *id, std::initializer_list<Fld> fields)
    {
        // The index is the count before it is raised: the list made in SetUp is objects[0], which
        // ObjectChecksAndUpdatesKeepKeysAndIdentity uses to return to it, and a later object is
        // objects[1].
        FrmObject &o = frame_->objects[frame_->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", id);
        std::snprintf(o.base_class, sizeof o.base_class, "DATASET");
        o.kind = FRM_KIND_TABLE;
        o.max_rows = 20;
        o.frame = frame_;
        o.fields = static_cast<FrmField *>(std::calloc(fields.size(), sizeof(FrmField)));
        for (const Fld &s : fields) {
            FrmField &f = o.fields[o.field_count++];
            std::snprintf(f.id, sizeof f.id, "%s", s.id);
            std::snprintf(f.name, sizeof f.name, "%s", s.attr);
            std::snprintf(f.cls, sizeof f.cls, "%s", s.cls);
            std::snprintf(f.alias, sizeof f.alias, "%s", s.alias);
            // The numeric type code is turned into the DataType value that cell() compares with
            // when it reads a field.
            f.data_type = data_type_of(s.type);
            f.data_length = s.length;
            f.visibility = 2;
            f.owner = &o;
        }
        // This comes last, when each field has its type and length. The internal Array that run()
        // and the tests read exists only after it.
        EXPECT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
        return &o;
    }
    // A row: the source dataset (key, name, area) and the target one.
    void row(const char *src_key, const char *src_name, const char *src_area, const char *key, const char *name,
             const char *area, const char *perm = "")
    {
        MDscOwner d;
        const short empty = KDT_EMPTY_SHORT;
        short i = 0;
        // The values run in step with the first ten list fields: key is the fifth value and so
        // lands in fields[4], DSET_KEY. An empty argument is stored as a single blank, so a row
        // without a source has blank source columns, apart from the revision, which is 1 in both
        // halves.
        for (const char *v : {src_key, "1", src_name, src_area, key, "1", name, area, " ", perm}) {
            (void)MDscAddEl(&d.d, 1, list_->fields[i++].id, KDT_STR_TYPE, 32, 0, *v != '\0' ? v : " ");
        }
        (void)MDscAddEl(&d.d, 1, "SAVED_PERM_FLAG", KDT_SHORT_TYPE, 2, 0, &empty);
        (void)MDscAddEl(&d.d, 1, "SAVED_PERM", KDT_SHORT_TYPE, 2, 0, &empty);
        // A failed assertion here leaves only row(), not the calling test, so the test would go on
        // with a row too few.
        ASSERT_EQ(FRM_Fro_AddEl(list_, d.d, 0, 0, 0), RC_OK) << testing::PrintToString(codes());
    }
    // Calls a method handler directly with a context built by hand and ends its transaction by the
    // result. Without ids it works on all rows of list_, whichever object that points to at the
    // time.
    Rc run(const std::string &options, std::vector<int32_t> ids = {}, const char *method = "TOOLHardCode")
    {
        Array *a = static_cast<Array *>(list_->internal);
        if (ids.empty())
            for (int32_t r = 0; r < a->row_count; ++r) {
                // The context takes row ids, not positions, so each position is translated first.
                // The two differ: the first row, at position 0, is addressed as id 1 in the
                // deferred delete test.
                int32_t id = 0;
                (void)FRM_GetRowID(list_, r, &id);
                ids.push_back(id);
            }
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", method);
        ctx.frame = frame_;
        ctx.target = list_;
        // The context only borrows the option text and the row ids. Both belong to parameters of
        // run(), so the pointers hold just until it returns.
        ctx.options = options.c_str();
        ctx.cld = cld_;
        ctx.row_ids = ids.data();
        ctx.row_count = static_cast<short>(ids.size());
        ctx.position = 0;
        MethHandler handler = METH_FindFunctionAddress(method);
        // An ASSERT cannot be used in a function that returns a value, so the missing handler is
        // reported here and the call below is replaced by a failure code.
        EXPECT_NE(handler, nullptr);
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = handler != nullptr ? handler(&ctx, 1) : rc_from_number(-1);
        // Only RC_OK commits. RC_NOT_FOUND and RC_DUPLICATE are rolled back just like RC_FAILED,
        // so whatever a test still finds in the database after such a result was committed
        // earlier.
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        return rc;
    }
    std::string cell(int32_t r, const char *field)
    {
        const void *v = FRM_Fro_GetValueByID(list_, field, r);
        if (v == nullptr)
            return "<none>";
        FrmField *f = FRM_GetFldByID(field, list_);
        if (f->data_type == DataType::Short) {
            short s = 0;
            // The value is copied out because its address inside a row need not be aligned for a
            // short.
            std::memcpy(&s, v, sizeof s);
            return s == KDT_EMPTY_SHORT ? "" : std::to_string(s);
        }
        return str_rtrimmed(static_cast<const char *>(v));
    }
    std::vector<std::string> datasets()
    {
        return testrows::select_rows("SELECT DSET_KEY, DSET_NAME, AREA_KEY FROM DATASET ORDER BY DSET_KEY");
    }
    // A file that cannot be examined gives 0, so a comparison with a real mode also fails when the
    // file is missing. The mask leaves the nine permission bits, so 0100660 becomes 0660.
    unsigned mode_of(const std::string &path)
    {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }

    std::unique_ptr<RunningVdServer> server_;
    std::string v1_, v2_;
    FrmFrame *frame_ = nullptr;
    // The object that row() and run() work on. Some tests point it to another object to run a
    // method there; row() should then not be called, as it expects the field order of DSETS.
    FrmObject *list_ = nullptr;
    Set *cld_ = nullptr;
};

TEST_F(BuiltInTools, CopyRegistersTheTargetWithItsModeAndTakesTheCopyBackWhenRefused)
{
    write_file(v1_ + "src.dwg", "model");
    store_dataset(501, "S1", "1", "src.dwg", "V1");
    row("S1", "src.dwg", "V1", "T1", "copy.dwg", "V2", "rw  ");
    ASSERT_EQ(run("FILECOPY,SRC_CL_AL=S,TRG_CL_AL=T,TRG_PERM_FLD=TRG_PERM"), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(read_file(v2_ + "copy.dwg"), "model");
    // The server keeps its files for its account and group: writable for the group.
    EXPECT_EQ(mode_of(v2_ + "copy.dwg"), 0660u);
    EXPECT_EQ(datasets(), (std::vector<std::string>{"S1|src.dwg|V1", "T1|copy.dwg|V2"}));

    // A target the store refuses: the copy is removed again.
    (void)FRM_Fro_DeleteEl(list_, 0);
    row("S1", "src.dwg", "V1", "T*2", "refused.dwg", "V2");
    // Drops the codes so far, so that the check after the run can only be met by a message about
    // the refused target.
    codes();
    EXPECT_EQ(run("FILECOPY,SRC_CL_AL=S,TRG_CL_AL=T"), RC_FAILED);
    EXPECT_FALSE(codes().empty());
    EXPECT_EQ(read_file(v2_ + "refused.dwg"), "<missing>");
    // The count is still two, S1 and T1: the refused dataset left neither a file nor a row.
    EXPECT_EQ(datasets().size(), 2u);

    // While a tool procedure runs, the copy is made but not registered.
    (void)FRM_Fro_DeleteEl(list_, 0);
    row("S1", "src.dwg", "V1", "T2", "unreg.dwg", "V2");
    settings_get()->unique_intrf_file = 1;
    EXPECT_EQ(run("FILECOPY,SRC_CL_AL=S,TRG_CL_AL=T"), RC_OK);
    EXPECT_EQ(read_file(v2_ + "unreg.dwg"), "model");
    EXPECT_EQ(datasets().size(), 2u);
}

TEST_F(BuiltInTools, MoveRelocatesEachRowBeforeItsSourceGoes)
{
    write_file(v1_ + "a.dwg", "a");
    write_file(v1_ + "b.dwg", "b");
    // The file already lying at the second row's target is what makes that row fail.
    write_file(v2_ + "b.dwg", "in the way");
    store_dataset(501, "A", "1", "a.dwg", "V1");
    store_dataset(502, "B", "1", "b.dwg", "V1");
    // Source and target carry the same key, so the move keeps the dataset and changes only its
    // area.
    row("A", "a.dwg", "V1", "A", "a.dwg", "V2");
    row("B", "b.dwg", "V1", "B", "b.dwg", "V2");
    // The second row's target is taken: the first row is moved, the second is as it was.
    EXPECT_EQ(run("FILEMOVE,SRC_CL_AL=S,TRG_CL_AL=T"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
    // run() rolls back after RC_FAILED, so A can show its new area only because the method had
    // already committed that row before it came to B.
    EXPECT_EQ(datasets(), (std::vector<std::string>{"A|a.dwg|V2", "B|b.dwg|V1"}));
    EXPECT_EQ(read_file(v1_ + "a.dwg"), "<missing>");
    EXPECT_EQ(read_file(v2_ + "a.dwg"), "a");
    EXPECT_EQ(read_file(v1_ + "b.dwg"), "b");
    EXPECT_EQ(read_file(v2_ + "b.dwg"), "in the way");
}

TEST_F(BuiltInTools, AccessModesAreSavedAndGivenBackOnce)
{
    write_file(v2_ + "a.dwg", "a");
    // The starting mode differs from both modes set later, so each change can be told apart.
    chmod((v2_ + "a.dwg").c_str(), 0400);
    store_dataset(501, "A", "1", "a.dwg", "V2");
    row("", "", "", "A", "a.dwg", "V2");
    ASSERT_EQ(run("FILEACC,TRG_CL_AL=T"), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(mode_of(v2_ + "a.dwg"), 0660u);
    EXPECT_EQ(cell(0, "SAVED_PERM_FLAG"), "2");
    // The mode is held as a plain number: octal 0400 is 256, and "256" is what the cell must show.
    EXPECT_EQ(cell(0, "SAVED_PERM"), std::to_string(0400));
    ASSERT_EQ(run("POSTFILEACC,TRG_CL_AL=T"), RC_OK);
    // The saved mode was 0400, yet 0440 comes back, because a file kept by the server stays
    // readable for its group.
    EXPECT_EQ(mode_of(v2_ + "a.dwg"), 0440u);
    EXPECT_EQ(cell(0, "SAVED_PERM_FLAG"), "3");
    // A mode of its own shows whether the second call does anything: with the flag at 3 the file
    // must stay at 0600, where another restore would bring back 0440.
    chmod((v2_ + "a.dwg").c_str(), 0600);
    ASSERT_EQ(run("POSTFILEACC,TRG_CL_AL=T"), RC_OK);
    EXPECT_EQ(mode_of(v2_ + "a.dwg"), 0600u);
    // No row keeps a row mark afterwards.
    EXPECT_EQ(FRM_GetRowMark(list_, 0, 0), 0);
}

TEST_F(BuiltInTools, AMissingFileStopsTheCheckAndDeferredDeletesGoToTheRunsFile)
{
    write_file(v1_ + "a.dwg", "a");
    row("", "", "", "A", "a.dwg", "V1");
    row("", "", "", "M", "missing.dwg", "V1");
    row("", "", "", "Z", "z.dwg", "NOWHERE");
    // The check covers the rows before any file is deleted. It stops at the second one, so a.dwg
    // survives and the unknown area of the third is never reported, which is why no code is
    // expected.
    EXPECT_EQ(run("FILEEXIST,FILEDEL,TRG_CL_AL=T"), RC_NOT_FOUND);
    EXPECT_TRUE(codes().empty()) << testing::PrintToString(codes());
    EXPECT_EQ(read_file(v1_ + "a.dwg"), "a");

    // Deferred: the remove block goes into the run's file; the file stays.
    settings_get()->deferred_unlock = 1;
    // With deferral on but no run file open there is nowhere to put the block, so the method fails
    // instead of deleting at once.
    EXPECT_EQ(run("FILEDEL,TRG_CL_AL=T", {1}), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"});
    const std::string intrf = work_ + "/run.dat";
    ASSERT_NE(FBAS_OpenTaskRunIntrf(intrf.c_str()), nullptr);
    EXPECT_EQ(run("FILEDEL,TRG_CL_AL=T", {1}), RC_OK);
    // The file is closed before it is read back, so that the whole block is in it.
    ASSERT_EQ(FBAS_CloseTaskRunIntrf(), RC_OK);
    EXPECT_EQ(read_file(v1_ + "a.dwg"), "a");
    const std::string blocks = read_file(intrf);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // file begins with the block: its name, a blank line, then key, revision, file name and area,
    // one to a line.
    EXPECT_EQ(blocks.rfind("^*^RT_MDSC_REMOVE_FILE\n\nA\n1\na.dwg\nV1\n", 0), 0u) << blocks;
    EXPECT_NE(blocks.find("\n0\n0\n'^'*'^'*'^'\n"), std::string::npos) << blocks;
}

TEST_F(BuiltInTools, LocksTakeOutTheRowsTheyCouldNotLock)
{
    for (const char *k : {"A", "B", "C"})
        row("", "", "", k, "x.dwg", "V1");
    // B is held by another user beforehand, so it is the one row of the three that cannot be
    // locked.
    exec(testrows::insert_row(
        "DATASET_LOCK",
        {{"ZZ_ID", "9001"}, {"DB_ZZ_ID", "1"}, {"DSET_KEY", "B"}, {"REVISION", "1"}, {"LOCKED_BY", "bob"}}));
    ASSERT_EQ(run("LOCK,ALIAS=T"), RC_OK) << testing::PrintToString(codes());
    Array *a = static_cast<Array *>(list_->internal);
    ASSERT_EQ(a->row_count, 2);
    // Joining the two keys checks in one step which rows are left and that they kept their order.
    EXPECT_EQ(cell(0, "DSET_KEY") + cell(1, "DSET_KEY"), "AC");
    // A class the list does not show: nothing happens.
    EXPECT_EQ(run("UNLOCK,ALIAS=ITEM"), RC_NOT_FOUND);
}

// Where the tool's own message level cannot be opened, its messages show one
// by one and the caller's level stays the current one.
TEST_F(BuiltInTools, AMessageLevelThatCannotBeOpenedLeavesTheCallersLevel)
{
    row("", "", "", "A", "x.dwg", "V1");
    const struct {
        const char *what;
        std::function<void()> call;
    } cases[] = {
        {"built-in function", [&] { EXPECT_EQ(run("LOCK,ALIAS=T"), RC_OK) << testing::PrintToString(codes()); }},
        {"rows without a match", [&] { S_FroElDisplayError(list_, {true}, "E-3050-COMM-NO_CNDT_MATCH", "Tool"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal lasts for one pass of the loop, so each case meets it afresh and the
        // previous one leaves nothing behind.
        RefusedLevel refused;
        ASSERT_TRUE(refused.ready());
        c.call();
        EXPECT_TRUE(refused.outer_is_current());
    }
}

TEST_F(BuiltInTools, ObjectChecksAndUpdatesKeepKeysAndIdentity)
{
    store_dataset(501, "A", "1", "a.dwg", "V1");
    store_dataset(502, "B", "1", "b.dwg", "V1");
    row("", "", "", "A", "a.dwg", "V1");
    // The row's own dataset is no other dataset of that name in the area.
    FrmObject *pair = add("PAIR",
                          {{"DSET_KEY", "DSET_KEY", "DATASET", "DT"},
                           {"REVISION", "REVISION", "DATASET", "DT"},
                           {"DSET_NAME", "DSET_NAME", "DATASET", "DT"},
                           {"AREA_KEY", "AREA_KEY", "AREA", "AT"}});
    MDscOwner d;
    short i = 0;
    for (const char *v : {"A", "1", "a.dwg", "V1"})
        (void)MDscAddEl(&d.d, 1, pair->fields[i++].id, KDT_STR_TYPE, 32, 0, v);
    ASSERT_EQ(FRM_Fro_AddEl(pair, d.d, 0, 0, 0), RC_OK);
    // run() always works on list_, so it is pointed to the second object for the copy check.
    list_ = pair;
    EXPECT_EQ(run("CHK_COPY,ALIAS=DT"), RC_OK) << testing::PrintToString(codes());
    (void)FRM_Fro_SetValueByID(pair, "DSET_KEY", "B", 0, 0);
    // With key B the row asks for a name in V1 that dataset A already has, so the find is now
    // another dataset and the check fails.
    EXPECT_EQ(run("CHK_COPY,ALIAS=DT"), RC_FAILED);

    // An update writes the other fields only.
    list_ = &frame_->objects[0];
    (void)FRM_Fro_SetValueByID(list_, "DSET_NAME", "renamed.dwg", 0, 0);
    ASSERT_EQ(run("OBJUPD,ALIAS=T"), RC_OK) << testing::PrintToString(codes());
    // ZZ_ID 501 and the key are still those of the stored dataset and only the name differs, so
    // the row was changed in place and not replaced.
    EXPECT_EQ(testrows::select_rows("SELECT ZZ_ID, DB_ZZ_ID, DSET_KEY, REVISION, DSET_NAME FROM DATASET WHERE "
                                    "DSET_KEY='A'"),
              std::vector<std::string>{"501|1|A|1|renamed.dwg"});
}

// The object functions on the rows' objects of an alias: CHK_DEL refuses
// while another object refers to one (and without the dataset key in the
// list), OBJINS stores them, OBJDEL removes them.
TEST_F(BuiltInTools, ObjectDeleteChecksInsertsAndDeletes)
{
    seed(objtest::base_class_rows({"DOC_DATASET"})); // documents refer to their datasets
    row("", "", "", "A", "a.dwg", "V1");
    row("", "", "", "B", "b.dwg", "V1");
    ASSERT_EQ(run("OBJINS,ALIAS=T"), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(testrows::select_rows("SELECT DSET_KEY, REVISION, DSET_NAME, AREA_KEY FROM DATASET ORDER BY DSET_KEY"),
              (std::vector<std::string>{"A|1|a.dwg|V1", "B|1|b.dwg|V1"}));
    // The rollback after this refusal does not touch the first insert, which the previous run()
    // had committed.
    EXPECT_EQ(run("OBJINS,ALIAS=T"), RC_DUPLICATE); // stored already

    EXPECT_EQ(run("CHK_DEL,ALIAS=T"), RC_OK) << testing::PrintToString(codes());
    exec(testrows::insert_row(
        "DOC_DATASET",
        {{"ZZ_ID", "9101"}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DSET_KEY", "B"},
         {"DSET_REVISION", "1"}}));
    EXPECT_EQ(run("CHK_DEL,ALIAS=T"), RC_FAILED); // B is a document's dataset

    // OBJDEL does not repeat the check of CHK_DEL: B goes although a document still refers to it.
    // A caller that wants the refusal has to run CHK_DEL first.
    ASSERT_EQ(run("OBJDEL,ALIAS=T"), RC_OK) << testing::PrintToString(codes());
    EXPECT_TRUE(testrows::select_rows("SELECT DSET_KEY FROM DATASET WHERE DSET_KEY IN ('A', 'B')").empty());

    // A list without the dataset key of the alias cannot be checked.
    list_ = add("NAMES", {{"DSET_NAME", "DSET_NAME", "DATASET", "DT"}});
    MDscOwner d;
    (void)MDscAddEl(&d.d, 1, "DSET_NAME", KDT_STR_TYPE, 32, 0, "a.dwg");
    ASSERT_EQ(FRM_Fro_AddEl(list_, d.d, 0, 0, 0), RC_OK);
    codes();
    EXPECT_EQ(run("CHK_DEL,ALIAS=DT"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0316-COMM-INV_INTER_OBJ_ATTR"});
}

TEST_F(BuiltInTools, CopyTargetsGetKeysFreeNamesAndTheWorkingArea)
{
    store_dataset(501, "A", "1", "taken.dwg", "V2");
    row("", "", "", "N1", "free.dwg", "V2");
    row("", "", "", "N2", "taken.dwg", "V2");
    row("", "", "", "N3", "taken.dwg", "V2");
    // The second row stops the check: the third, as taken, reports nothing.
    EXPECT_EQ(run("TRG_CL_AL=T", {}, "FCopyCheckTrg"), RC_DUPLICATE);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3020-DSET-DUPDEFIN"});

    // The name services: exact names, per area; the path as this host sees it.
    for (const auto &[name, area, rc] : std::vector<std::tuple<const char *, const char *, Rc>>{
             {"taken.dwg", "V2", RC_DUPLICATE}, {"TAKEN.DWG", "V2", RC_OK}, {"taken.dwg", "V1", RC_OK}}) {
        MDscOwner q;
        (void)MDscAddEl(&q.d, 1, "DSET_NAME", KDT_STR_TYPE, 32, 0, name);
        (void)MDscAddEl(&q.d, 1, "AREA_KEY", KDT_STR_TYPE, 32, 0, area);
        // TAKEN.DWG passes because letter case counts, and taken.dwg passes in V1 because a name
        // has to be unique only within its area.
        EXPECT_EQ(DCOM_CheckDbFileUniq(q.d), rc) << name << " " << area;
    }
    codes();
    store_dataset(502, "L", "1", "far.dwg", "LINKED");
    MDscOwner key;
    (void)MDscAddEl(&key.d, 1, "DSET_KEY", KDT_STR_TYPE, 32, 0, "L");
    (void)MDscAddEl(&key.d, 1, "REVISION", KDT_STR_TYPE, 32, 0, "1");
    // Starting from 9 shows that the service itself set the 0 checked below.
    short out = 9;
    const char *full = DCOM_GetFullFileNameByDsetKey(key.d, 0, &out);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(std::string(full), root_ + "lnk/far.dwg");
    EXPECT_EQ(out, 0);

    // FCOPY fills every row: a new key, a name no dataset has, the working area.
    std::vector<std::string> masks;
    // The mask rows are given ids from 7001 upwards, one each, since the counter is raised before
    // it is used.
    int id = 7000;
    for (auto &r : read_dat("zz_mask.dat")) {
        r["ZZ_ID"] = std::to_string(++id);
        r["DB_ZZ_ID"] = "1";
        masks.push_back(insert_of("ZZ_MASK", r));
    }
    for (auto &r : read_dat("zz_mask_serv.dat"))
        masks.push_back(insert_of("ZZ_MASK_SERV", r));
    seed(masks);
    const int16_t generated = 1;
    ASSERT_EQ(STUP_SetValue("SYS_GEN_VALUES_SIGN", &generated, KDT_SHORT_TYPE, 2, "DATASET"), RC_OK);
    // The direction goes into the client data and not into the options. run() hands the same set
    // to the method, which chooses between FCOPY, FMOVE and a refusal by it.
    ASSERT_EQ(DCOM_GEN_AnalizeParam("FROM_TO=FCOPY", cld_, "PARAM"), RC_OK);
    ASSERT_EQ(run("TRG_CL_AL=T,TRG_PERM=ro", {}, "FillFCopyToPart"), RC_OK) << testing::PrintToString(codes());
    std::set<std::string> keys, names;
    for (int32_t r = 0; r < 3; ++r) {
        keys.insert(cell(r, "DSET_KEY"));
        names.insert(cell(r, "DSET_NAME"));
        EXPECT_EQ(cell(r, "DSET_KEY").rfind("DS-", 0), 0u) << cell(r, "DSET_KEY");
        EXPECT_EQ(cell(r, "AREA_KEY"), "V2");
        EXPECT_EQ(cell(r, "TRG_PERM"), "ro");
    }
    // A set keeps equal values once, so three entries from three rows prove that all keys, and
    // likewise all names, differ.
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names.count("taken.dwg"), 0u);
    // The check that stopped at the second row before the fill now passes for all three rows.
    EXPECT_EQ(run("TRG_CL_AL=T", {}, "FCopyCheckTrg"), RC_OK) << testing::PrintToString(codes());
    // FMOVE and other words.
    ASSERT_EQ(DCOM_GEN_AnalizeParam("FROM_TO=FMOVE", cld_, "PARAM"), RC_OK);
    // FMOVE succeeds without giving the row a new key, since a moved dataset stays the same
    // dataset.
    const std::string before = cell(0, "DSET_KEY");
    EXPECT_EQ(run("TRG_CL_AL=T", {}, "FillFCopyToPart"), RC_OK);
    EXPECT_EQ(cell(0, "DSET_KEY"), before);
    ASSERT_EQ(DCOM_GEN_AnalizeParam("FROM_TO=X", cld_, "PARAM"), RC_OK);
    EXPECT_EQ(run("TRG_CL_AL=T", {}, "FillFCopyToPart"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0353-COMM-INVLD_OPTN"});
}

} // namespace
