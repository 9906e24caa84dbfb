// process_test.cpp - starting programs, system errors, operating system names.
#include "core/process.h"

#include "core/blockfile.h"
#include "core/osinfo.h"
#include "testsupport/mess_capture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class Process : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("process_test_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        reported_codes();
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string &name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(Process, RunsCommandLinesWithoutAShell)
{
    // Waiting: the file exists when the call returns; quotes keep the blank.
    const std::string target = path("a b");
    EXPECT_EQ(RC_OK, run_Win32(("touch \"" + target + "\"").c_str(), 0, 0));
    EXPECT_TRUE(fs::exists(target));
    // Shell syntax is plain text: nothing is expanded or substituted.
    EXPECT_EQ(RC_OK, run_Win32(("touch " + path("$(id)") + " " + path("*")).c_str(), 0, 0));
    EXPECT_TRUE(fs::exists(dir_ / "$(id)"));
    EXPECT_TRUE(fs::exists(dir_ / "*"));
    // A program that fails still counts as started and ended.
    EXPECT_EQ(RC_OK, run_Win32("false", 0, 0));
    EXPECT_EQ(RC_OK, run_Win32("sleep 0", 0, 1));
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(Process, FailuresAreReported)
{
    const struct {
        const char *command;
        int interpreter;
        Rc result;
        std::vector<std::string> codes;
    } cases[] = {
        {"   ", 0, RC_FAILED, {"S-0249-COMM-PROGRAM_ERROR"}},
        {nullptr, 0, RC_FAILED, {"S-0249-COMM-PROGRAM_ERROR"}},
        {"/nonexistent/program arg", 0, RC_FAILED, {"S-0306-SYS_ERR_MSG"}},
        {"prog \"unclosed", 0, RC_FAILED, {"S-0306-SYS_ERR_MSG"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.result, run_Win32(c.command, c.interpreter, 0)) << (c.command ? c.command : "NULL");
        EXPECT_EQ(c.codes, reported_codes());
    }
    const char *old = std::getenv("COMSPEC");
    setenv("COMSPEC", path("missing-interpreter").c_str(), 1);
    EXPECT_EQ(RC_FAILED, run_Win32(nullptr, 1, 0));
    setenv("COMSPEC", "/bin/sh", 1);
    EXPECT_EQ(RC_OK, run_Win32("", 1, 0));
    if (old)
        setenv("COMSPEC", old, 1);
    else
        unsetenv("COMSPEC");
    EXPECT_TRUE(reported_codes().empty());
}

int g_modal_calls = 0;
Rc g_answer = RC_FAILED;

TEST_F(Process, ModalWaitHookAndSecondJavaGateway)
{
    proc_modal_wait = [](pid_t pid) {
        ++g_modal_calls;
        int status;
        return waitpid(pid, &status, 0) == pid ? RC_OK : RC_FAILED;
    };
    EXPECT_EQ(RC_OK, run_Win32("true", 0, 0));
    EXPECT_EQ(1, g_modal_calls);
    proc_modal_wait = nullptr;

    // A first "java" command still runs: the second asks, and "no" starts nothing (5).
    auto *saved = display_qst_int;
    display_qst_int = [](const MessLine *, int) { return g_answer; };
    // The first one runs while its hold file exists, however slow the machine is, and
    // never past 30 s; the guard (or the fixture's clean-up) removes the file on every way out.
    const std::string hold = path("hold");
    std::ofstream(hold).close();
    struct LetGo {
        std::string file;
        ~LetGo() { fs::remove(file); }
    } let_go{hold};
    ASSERT_EQ(RC_OK,
              run_Win32(("/bin/sh -c \"i=0; while [ -e " + hold +
                         " ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\" java")
                            .c_str(),
                        0, 1));
    const std::string marker = path("second");
    g_answer = RC_FAILED;
    EXPECT_EQ(RC_NOT_FOUND, run_Win32(("touch " + marker + " " + path("java")).c_str(), 0, 0));
    EXPECT_FALSE(fs::exists(marker));
    g_answer = RC_OK;
    EXPECT_EQ(RC_OK, run_Win32(("touch " + marker + " " + path("java")).c_str(), 0, 0));
    EXPECT_TRUE(fs::exists(marker));
    display_qst_int = saved;
}

TEST_F(Process, ErrorFileAndApplicationInterfaceFile)
{
    EXPECT_EQ(RC_OK, display_from_file(path("none").c_str()));
    std::ofstream(path("empty")).close();
    EXPECT_EQ(RC_OK, display_from_file(path("empty").c_str()));
    std::ofstream(path("err")) << "line one\x01\nline two\n";
    static std::string shown;
    auto *saved = display_err_string;
    display_err_string = [](const char *text) {
        shown = text;
        return RC_OK;
    };
    EXPECT_EQ(RC_FAILED, display_from_file(path("err").c_str()));
    EXPECT_EQ("line one\nline two\n", shown);
    display_err_string = saved;

    setenv("VPDM_APPLIC_FILE", path("appl").c_str(), 1);
    EXPECT_EQ(0, check_error_in_respond_file());
    std::ofstream(path("appl")) << "OK\n";
    EXPECT_EQ(0, check_error_in_respond_file());
    std::ofstream(path("appl")) << "1 WARNING: something\n";
    EXPECT_EQ(1, check_error_in_respond_file());
    const char *argv[] = {"true", nullptr};
    EXPECT_EQ(RC_FAILED, spawn_DOS("true", argv)); // started, but the answer holds a warning
    remove_interface_file();
    EXPECT_FALSE(fs::exists(path("appl")));
    EXPECT_EQ(RC_OK, spawn_DOS("true", argv));
    EXPECT_EQ(RC_FAILED, spawn_DOS("/nonexistent/program", argv));
    EXPECT_EQ(std::vector<std::string>{"E-2005-EXEC-ERROR"}, reported_codes());
    unsetenv("VPDM_APPLIC_FILE");

    char com[300], err[300];
    ASSERT_EQ(RC_OK, create_com_err_file_names(com, err));
    std::string c = com, e = err;
    EXPECT_EQ(".com", c.substr(c.size() - 4));
    EXPECT_EQ(c.substr(0, c.size() - 4) + ".err", e);
}

TEST(OsInfo, NamesAndDescription)
{
    EXPECT_EQ(0x03050100, FBAS_OSNameToCode("windowsnt_4_0"));
    EXPECT_EQ(0x04000000, FBAS_OSNameToCode("UNIX_xx   "));
    EXPECT_EQ(0, FBAS_OSNameToCode("Plan9"));
    EXPECT_EQ(0x04000000, FBAS_GetOSType());
    FBAS_OSDescription d;
    ASSERT_EQ(RC_OK, FBAS_GetOS(&d));
    EXPECT_EQ(std::string(d.platform) + " " + d.major + "." + d.minor + " Build " + d.build, d.full);
    EXPECT_EQ(RC_FAILED, FBAS_GetOS(nullptr));
    EXPECT_EQ(0, FBAS_sleep(0));
}

} // namespace
