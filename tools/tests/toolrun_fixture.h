// toolrun_fixture.h - a dataset list in a frame built in memory, a release
// area served by a vdserver on a Unix socket, tool tables, test methods that
// tool procedures name, and stand-ins for the task runner and for a command
// that keeps a copy of the run's interface file.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/array.h"
#include "core/blockfile.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_exec.h"
#include "meta/methods/meth_table.h"
#include "testsupport/table_rows.h"
#include "tools/tool_methods.h"
#include "tools/tool_run_methods.h"
#include "vault/locks.h"
#include "vault/tests/vault_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace toolrun {

using namespace vaulttest;

// What the test methods saw, in order: "<method id>" per run.
inline std::vector<std::string> &calls()
{
    // Being local to an inline function, this is one list for the whole program. It outlives a
    // single test, so SetUp clears it.
    static std::vector<std::string> c;
    return c;
}

// A step that finds nothing. The entry is a prefix plus the id in the context, such as
// "five:M_FIVE", so a test sees both which function ran and under which method id.
[[nodiscard]] inline Rc tst_five(MethCtx *ctx, uint16_t)
{
    calls().push_back(std::string("five:") + ctx->method_id);
    return RC_NOT_FOUND;
}
// A step that succeeds. It serves procedure B as well as lock_dsets, so both appear as
// "mark:M_MARK".
[[nodiscard]] inline Rc tst_mark(MethCtx *ctx, uint16_t)
{
    calls().push_back(std::string("mark:") + ctx->method_id);
    return RC_OK;
}
// Succeeds like tst_mark but logs another prefix, so that undoing a lock can be told from taking
// one.
[[nodiscard]] inline Rc tst_unlock(MethCtx *ctx, uint16_t)
{
    calls().push_back(std::string("unlock:") + ctx->method_id);
    return RC_OK;
}
// Unlocks the dataset lock of D1 (written as a block while deferred).
[[nodiscard]] inline Rc tst_defer(MethCtx *, uint16_t)
{
    calls().push_back("defer");
    MDscOwner key;
    (void)MDscAddEl(key.out(), 1, "DSET_KEY", KDT_STR_TYPE, 20, 0, "D1");
    (void)MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "1");
    // The unlock's result is passed on, so a failed unlock shows up as a failed procedure step.
    // The key must name the same dataset and revision that the test locked: D1, revision 1.
    return ECOM_UnLockDbObj("DATASET_LOCK", key.d, 0, 0);
}

// Owns the frame, its list, the set and the server for one test. The tests fill the tables through
// tool(), spec() and released(), then call a method with run() or run_in_dialog().
class ToolRunDb : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        // A skip or a fatal failure in the base class only ends the base SetUp, so it has to be
        // checked here before anything is built on it. TearDown still runs in that case, which is
        // why it tests its pointers for null.
        if (IsSkipped() || HasFatalFailure())
            return;
        server_ = std::make_unique<RunningVdServer>(2, "", "Torv");
        ASSERT_TRUE(server_->ready());
        setenv("VPDM_VS_SOCKET", server_->socket_path().c_str(), 1);
        setenv("VPDM_WRK_DIR", work_.c_str(), 1);
        rel_ = server_->root() + "/rel/";
        fs::create_directories(rel_);
        std::vector<std::string> rows =
            objtest::base_class_rows({"TOOL", "TOOL_FORMAT", "TOOL_PROC", "OS", "NETNODE_OS", "OSGROUP", "NNODEGROUP",
                                      "PROJECT", "USER_PROJECT"});
        rows.push_back("INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')");
        rows.push_back(area_row(45, "RELS", "127.0.0.1", rel_, 1, true));
        // Formats 3 to 7 all exist as codes. A test that asks for format 4 or 5 without a tool row
        // thus uses a known format and misses only the tool's specification.
        for (int f = 3; f <= 7; ++f)
            rows.push_back("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'DSET_FORMAT', " + std::to_string(f) + ", " +
                           std::to_string(f) + ", 'F" + std::to_string(f) + "', 'Format " + std::to_string(f) + "')");
        for (const char *m : {"M_FIVE", "M_MARK", "M_UNLOCK", "M_DEFER"})
            rows.push_back(std::string("INSERT INTO ZZ_METHODS VALUES ('") + m + "', ' ', ' ', 1, 0, 1, 0)");
        // These rows tie a method id to a function name, and the table registered below ties that
        // name to an address. Procedure A, for example, goes through M_FIVE and TstFive to
        // tst_five.
        rows.push_back("INSERT INTO ZZ_MTHD_FUNC VALUES ('M_FIVE', '*', ' ', 1, 'TstFive', 0, 0, ' ')");
        rows.push_back("INSERT INTO ZZ_MTHD_FUNC VALUES ('M_MARK', '*', ' ', 1, 'TstMark', 0, 0, ' ')");
        rows.push_back("INSERT INTO ZZ_MTHD_FUNC VALUES ('M_UNLOCK', '*', ' ', 1, 'TstUnlock', 0, 0, ' ')");
        rows.push_back("INSERT INTO ZZ_MTHD_FUNC VALUES ('M_DEFER', '*', ' ', 1, 'TstDefer', 0, 0, ' ')");
        int id = 700;
        // The last pair has a blank method id on purpose, for the chain test. The lock_dsets and
        // unlock_dsets pair lets a test see the lock step and its undoing without real locks.
        for (auto [proc, method] : std::vector<std::pair<const char *, const char *>>{{"A", "M_FIVE"},
                                                                                      {"B", "M_MARK"},
                                                                                      {"lock_dsets", "M_MARK"},
                                                                                      {"unlock_dsets", "M_UNLOCK"},
                                                                                      {"pre_unlock", "M_DEFER"},
                                                                                      {"blank", " "}})
            rows.push_back("INSERT INTO TOOL_PROC (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, TOOL_PROCEDURE, METHOD_ID) VALUES (" +
                           std::to_string(++id) + ", 1, 0, '" + proc + "', '" + method + "')");
        seed(rows);
        // The task runner logs in as ann with the login from the handed-over file, so the user row
        // needs that password in its stored form.
        std::string stored;
        ASSERT_EQ(prl_sess_stored_form("ann", "Ann1pw", stored), RC_OK);
        std::string quoted;
        // Doubles each single quote, as SQL requires inside a literal: x'y becomes x''y. The
        // stored form may hold such a character.
        for (char c : stored)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        exec("UPDATE USERS SET PASSWORD='" + quoted + "' WHERE USER_NAME='ann'");
        // The variable is a 16-bit integer because the call describes it as KDT_SHORT_TYPE with a
        // length of 2; the two must agree.
        const int16_t socket_protocol = 2;
        ASSERT_EQ(STUP_SetValue("PROTOCOL", &socket_protocol, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        // The table is static so that it stays valid after SetUp returns. The casts hide the
        // signature from the compiler: a function added here must take a MethCtx pointer and a
        // uint16_t and return Rc, and the count passed below must grow with the table.
        static const MethTable tests[] = {{"TstFive", reinterpret_cast<void *>(&tst_five)},
                                          {"TstMark", reinterpret_cast<void *>(&tst_mark)},
                                          {"TstUnlock", reinterpret_cast<void *>(&tst_unlock)},
                                          {"TstDefer", reinterpret_cast<void *>(&tst_defer)}};
        ASSERT_EQ(METH_RegisterTable(tests, 4, METH_TABLE_A), RC_OK);
        ASSERT_EQ(TOOL_RegisterMethods(), RC_OK);
        ASSERT_EQ(TOOL_RegisterRunMethods(), RC_OK);
        calls().clear();

        // Zeroed memory gives the frame empty counts and null pointers to start from. The object
        // array has room for two entries and add_list() takes the next free one without checking,
        // so further objects need a larger array.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "TOOLS");
        frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        cld_ = SetCreate("CLD");
        // The frame and the fixture share this set. TearDown takes it out of the frame again
        // before freeing either.
        frame_->cld = cld_;
        list_ = add_list();
        echo_ = work_ + "/echo.out";
        setenv("VPDM_ECHO_FILE", echo_.c_str(), 1);
        // Drops the codes reported during set-up, so a test's first comparison sees only its own.
        codes();
    }
    void TearDown() override
    {
        // A test that stopped early can leave the interface file open and the settings switched.
        // Both are global to the process and would carry over into the next test.
        if (FBAS_GetTaskRunIntrf() != nullptr)
            (void)FBAS_CloseTaskRunIntrf();
        settings_get()->deferred_unlock = 0;
        settings_get()->unique_intrf_file = 0;
        if (frame_ != nullptr) {
            // Detaches the shared set, so that FRM_Free does not reach it and SetFree below is the
            // one place that releases it.
            frame_->cld = nullptr;
            (void)FRM_Free(0, frame_, 1);
        }
        if (cld_ != nullptr)
            SetFree(cld_, 1);
        server_.reset();
        for (const char *v : {"VPDM_VS_SOCKET", "VPDM_ECHO_FILE", "VPDM_TASKRUN", "TR_OUT", "DUMP_OUT"})
            unsetenv(v);
        VaultDb::TearDown();
    }

    FrmObject *add_list()
    {
        // Takes the next slot of the frame's array and keeps pointers into it: list_ and each
        // field's owner. The array must therefore not be moved or reallocated while the frame
        // lives.
        FrmObject &o = frame_->objects[frame_->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", "TOOL_DSET_LBOX");
        std::snprintf(o.base_class, sizeof o.base_class, "DATASET");
        o.kind = FRM_KIND_TABLE;
        o.max_rows = 50;
        o.frame = frame_;
        const struct {
            const char *id;
            short type;
            short length;
        } fields[] = {{"DSET_KEY", KDT_STR_TYPE, 20}, {"REVISION", KDT_STR_TYPE, 6},    {"DSET_NAME", KDT_STR_TYPE, 60},
                      {"AREA_KEY", KDT_STR_TYPE, 30}, {"STORAGE_ID", KDT_STR_TYPE, 20}, {"FORMAT", KDT_SHORT_TYPE, 2}};
        // Sized from the table above, so a new field needs only a new line there. The loop raises
        // field_count with each entry and ends at the size of the array.
        o.fields = static_cast<FrmField *>(std::calloc(std::size(fields), sizeof(FrmField)));
        for (const auto &s : fields) {
            FrmField &f = o.fields[o.field_count++];
            std::snprintf(f.id, sizeof f.id, "%s", s.id);
            std::snprintf(f.name, sizeof f.name, "%s", s.id);
            std::snprintf(f.cls, sizeof f.cls, "DATASET");
            f.data_type = data_type_of(s.type);
            f.data_length = s.length;
            f.visibility = 2;
            f.owner = &o;
        }
        // Comes after the fields are complete. EXPECT is used because an ASSERT returns without a
        // value and cannot stand in a function that returns a pointer.
        EXPECT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
        return &o;
    }
    // A released dataset with its file in the release area and its list row.
    void released(int id, const char *key, const std::string &name, short format = 3, const char *text = "data")
    {
        store_dataset(id, key, "1", name.c_str(), "RELS");
        // The file carries the revision as a suffix: a.txt is stored as a.txt.1. Name, revision
        // and area must match the dataset row and the list row, or the fetch does not find the
        // file.
        write_file(rel_ + name + ".1", text);
        MDscOwner d;
        for (auto [f, v] : std::vector<std::pair<const char *, std::string>>{
                 {"DSET_KEY", key}, {"REVISION", "1"}, {"DSET_NAME", name}, {"AREA_KEY", "RELS"}, {"STORAGE_ID", " "}})
            (void)MDscAddEl(d.out(), 1, f, KDT_STR_TYPE, 60, 0, v.c_str());
        (void)MDscAddEl(d.out(), 1, "FORMAT", KDT_SHORT_TYPE, 2, 0, &format);
        // Rows are added in the order of the calls, so the first released dataset is row 0. The
        // tests rely on this when they pass row numbers to row_ids().
        ASSERT_EQ(FRM_Fro_AddEl(list_, d.d, 0, 0, 0), RC_OK);
    }
    // The tool row carries only the lock and unlock procedures. Its other procedures stay blank
    // and its NO_WAIT is 0, so those settings come from spec().
    void tool(const char *key, const char *lock = " ", const char *unlock = " ")
    {
        exec(
            std::string("INSERT INTO TOOL (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, TOOL_KEY, DESCRIPTION, ACCESS_TYPE, LOCK_PROC, "
                        "UNLOCK_PROC, PRE_API_PROC, POST_API_PROC, INTRA_FLAG, NO_WAIT) VALUES (") +
            std::to_string(++next_) + ", 1, 0, '" + key + "', 'd', 0, '" + lock + "', '" + unlock +
            "', ' ', ' ', 0, 0)");
    }
    // Tests fill this by position, so moving a member changes the meaning of existing calls
    // without a compile error. A single blank stands for "not restricted": {"T", 3, "R1", 0, " ",
    // " ", "HOSTA", "ann"} fits one host and one user and leaves system and groups open.
    struct Spec {
        const char *tool;
        int format;
        std::string exe;
        int no_wait = 0;
        const char *pre = " ";
        const char *post = " ";
        const char *host = " ";
        const char *user = " ";
        const char *os = " ";
        const char *nngroup = " ";
        const char *osgroup = " ";
    };
    void spec(const Spec &s)
    {
        std::string exe;
        for (char c : s.exe)
            exe += c == '\'' ? std::string("''") : std::string(1, c);
        // The columns stand in another order than the members of Spec: the system group comes
        // first and host and user last. A new column must go into the same place in both the
        // column list and the values.
        exec(
            "INSERT INTO TOOL_FORMAT (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, TOOL_KEY, FORMAT, APPLICATION_KEY, EXECUTABLE, "
            "NO_WAIT, PRE_API_PROC, POST_API_PROC, OSGROUP_ID, OS_ID, NNODEGROUP_ID, NETNODE_KEY, USER_NAME) VALUES (" +
            std::to_string(++next_) + ", 1, 0, '" + s.tool + "', " + std::to_string(s.format) + ", ' ', '" + exe +
            "', " + std::to_string(s.no_wait) + ", '" + s.pre + "', '" + s.post + "', '" + s.osgroup + "', '" + s.os +
            "', '" + s.nngroup + "', '" + s.host + "', '" + s.user + "')");
    }
    // Takes row numbers counted from 0 and returns the row ids, marking exactly these rows on the
    // way. Without an argument it takes the whole list. Marks and ids must agree, since a method
    // can look at either, so earlier marks are cleared first.
    std::vector<int32_t> row_ids(std::vector<int32_t> rows = {})
    {
        if (rows.empty())
            for (int32_t r = 0; r < FRM_Fro_GetElNum(list_); ++r)
                rows.push_back(r);
        std::vector<int32_t> ids;
        (void)FRM_UnsetAllRowMarks(list_, 1);
        for (int32_t r : rows) {
            int32_t id = 0;
            (void)FRM_GetRowID(list_, r, &id);
            (void)FRM_SetRowMark(list_, r, 1, 1);
            ids.push_back(id);
        }
        return ids;
    }
    // Calls a method directly, as a selection in the list would. The ids are taken by value, so
    // the pointer stored in the context stays valid during the call.
    Rc run(const char *method, const std::string &options, std::vector<int32_t> ids = {})
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", method);
        ctx.frame = frame_;
        ctx.target = list_;
        ctx.options = options.c_str();
        ctx.cld = cld_;
        ctx.row_ids = ids.empty() ? nullptr : ids.data();
        // Without ids the context gets a null pointer, a count of -1 and position -1. With ids it
        // gets their number and starts at position 0.
        ctx.row_count = static_cast<short>(ids.empty() ? -1 : ids.size());
        ctx.position = ids.empty() ? -1 : 0;
        MethHandler handler = METH_FindFunctionAddress(method);
        EXPECT_NE(handler, nullptr) << method;
        FSQL_SetTransState(TRANS_CHANGES);
        // An unknown method gives a failing result instead of a call through a null pointer, so
        // the test ends with a plain failure.
        const Rc rc = handler != nullptr ? handler(&ctx, 1) : rc_from_number(-1);
        // Success is committed, so that other processes such as the task runner can see the
        // changes; anything else is rolled back and leaves nothing for the next run.
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        return rc;
    }
    // Runs a method from a dialogue frame of its own (no window), which the
    // method may close and free.
    [[nodiscard]] Rc run_in_dialog(const char *method, const std::string &options)
    {
        // A new frame for every call, since the method may free it. The frame has its own set,
        // while the target is still the list of the fixture's frame.
        auto *dialog = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(dialog->FRM_ID, "TOOL_DIALOG");
        dialog->cld = SetCreate("DLG");
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", method);
        ctx.frame = dialog;
        ctx.target = list_;
        ctx.options = options.c_str();
        ctx.cld = dialog->cld;
        ctx.row_count = -1;
        ctx.position = -1;
        MethHandler handler = METH_FindFunctionAddress(method);
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = handler != nullptr ? handler(&ctx, 1) : rc_from_number(-1);
        (void)trans_end(rc); // the method's own result is what the test checks
        // The dialogue pointer may be dangling here. Only the flag, set by the test beforehand,
        // tells whether the frame still exists; reading the frame itself to find out is not
        // possible.
        if (dialog_open_) // the method ended before closing it
            FRM_Close(dialog);
        return rc;
    }
    bool dialog_open_ = false;
    std::string echo() { return read_file(echo_); }
    // Needs VPDM_BINARY_DIR in the environment; the programs are looked up in the bin folder below
    // it.
    std::string bin(const char *name) const { return std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/" + name; }
    // A script in the work folder (mode 0700).
    std::string script(const char *name, const std::string &body)
    {
        const std::string path = work_ + "/" + name;
        write_file(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0700);
        return path;
    }
    // Waits up to ten seconds for a file a started program writes.
    // The file a command started without waiting writes, once it holds
    // something: the echo tool opens its file before it writes its lines.
    std::string wait_for(const std::string &path)
    {
        std::error_code ec;
        // Tries 200 times with 50 ms between. The error code overloads keep a file that vanishes
        // between the two checks from throwing. When the time is up the file is read all the same,
        // so the caller's comparison fails instead of the wait hanging.
        for (int i = 0; i < 200 && (!fs::exists(path, ec) || fs::file_size(path, ec) == 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return read_file(path);
    }
    std::vector<std::string> temp_files()
    {
        std::vector<std::string> names;
        if (fs::exists(work_ + "/TempZUV"))
            for (const auto &e : fs::directory_iterator(work_ + "/TempZUV"))
                names.push_back(e.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted for comparison. A temp
        // folder that was never created gives the same empty list as one without files.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<RunningVdServer> server_;
    std::string rel_, echo_;
    FrmFrame *frame_ = nullptr;
    // Points into the objects array of frame_, so it is not freed separately and is invalid once
    // the frame is gone.
    FrmObject *list_ = nullptr;
    Set *cld_ = nullptr;
    // Counted up before use, so rows from tool() and spec() start at 801, clear of the ids 701 to
    // 706 given to the procedures in SetUp.
    int next_ = 800;
};

} // namespace toolrun
