// sync_test.cpp - process synchronisation through cadhost, without a
// database: the desktop client started from the CAD program (a stand-in on
// PATH that runs until told to end) recorded in "VPDM" while it runs and a
// second start refused; who owns the synchronisation; the CAD program's
// record; pid files holding no id; commands run as words, without a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cadbridge/tests/cadhost_run.h"

namespace {

using cadtest::read_text;
using cadtest::write_text;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

class CadSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = make_temp_folder("cadsync");
        ASSERT_FALSE(dir_.empty());
        for (const char *v : {"VPDM_DIR", "VPDM_COMMAND", "CAD_COMMAND_NAME", "PATH"})
            saved_.emplace_back(v, std::getenv(v) ? std::getenv(v) : "\x01");
        fs::create_directories(dir_ + "/inst/integ/sync");
        fs::create_directories(dir_ + "/bin");
        fs::create_directories(dir_ + "/second");
        setenv("VPDM_DIR", (dir_ + "/inst").c_str(), 1);
        setenv("PATH", (dir_ + "/bin:" + saved_.back().second).c_str(), 1);
        unsetenv("CAD_COMMAND_NAME");
        ini("CAD_COMMAND_NAME=CADHOST\n");
        // A desktop client of a name of this test's own.
        client_ = "Vz" + std::to_string(::getpid() % 1000000);
        setenv("VPDM_COMMAND", client_.c_str(), 1);
        program(client_, "echo started >>'" + dir_ + "/started'\nwhile [ ! -f '" + dir_ +
                             "/stop' ]; do sleep 0.05; done\n");
        program("prog", "printf '%s\\n' \"$@\" >'" + dir_ + "/args'\n");
        sync_ = dir_ + "/inst/integ/sync/";
    }
    void TearDown() override
    {
        write_text(dir_ + "/stop", "");
        for (const auto &[name, value] : saved_) {
            if (value == "\x01")
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        remove_folder(dir_);
    }
    void ini(const std::string &extra)
    {
        write_text(dir_ + "/inst/CAD_TC.ini", "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\n" + extra);
    }
    void program(const std::string &name, const std::string &body)
    {
        write_text(dir_ + "/bin/" + name, "#!/bin/sh\n" + body);
        ::chmod((dir_ + "/bin/" + name).c_str(), 0755);
    }
    Lines lines(const Lines &script, const std::string &folder = "")
    {
        const cadtest::HostRun r = cadtest::run_cadhost(folder.empty() ? dir_ : folder, script);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return cadtest::lines_of(r.out);
    }

    std::string dir_, sync_, client_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(CadSync, SpawnRecordsTheDesktopClientWhileItRunsAndRefusesASecond)
{
    Lines first;
    std::thread spawn([&] { first = lines({"CAD_VpdmSpawn TC"}); });
    for (int i = 0; i < 200 && !(fs::exists(sync_ + "VPDM") && fs::exists(dir_ + "/started")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string pid = read_text(sync_ + "VPDM");
    std::string lower = client_;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Lines second = lines({"CAD_VpdmSpawn TC", "CAD_ProcessName2PID " + lower + " -", "CAD_SetSync TC " + pid,
                                "CAD_ZuvOwnSync TC", "CAD_PID2ProcessName " + pid + " -"},
                               dir_ + "/second");
    write_text(dir_ + "/stop", "");
    spawn.join();
    EXPECT_EQ(second, (Lines{"CAD_VpdmSpawn -> 3", "CAD_ProcessName2PID -> 1 " + pid, "CAD_SetSync -> 1",
                             "CAD_ZuvOwnSync -> 1", "CAD_PID2ProcessName -> 1 \"" + client_ + "\""}));
    EXPECT_EQ(first, (Lines{"CAD_VpdmSpawn -> 1"}));
    EXPECT_FALSE(fs::exists(sync_ + "VPDM"));
    EXPECT_EQ(read_text(dir_ + "/started"), "started\n");
}

TEST_F(CadSync, ADesktopClientThatCannotBeRecordedIsWaitedForAndStartsAgain)
{
    // "VPDM" cannot be written (a folder holds its name); the client ends
    // at once.
    fs::create_directories(sync_ + "VPDM");
    write_text(dir_ + "/stop", "");
    const Lines out = lines({"CAD_SetMessagingMethod 2", "CAD_VpdmSpawn TC", "CAD_VpdmSpawn TC",
                             "CAD_ProcessName2PID " + client_ + " -"});
    Lines results;
    int shown = 0;
    for (const std::string &l : out) {
        if (l.rfind("error-display", 0) != 0)
            results.push_back(l);
        else if (l.find("Error ! The file (" + sync_ + "VPDM) is not accessible.") != std::string::npos)
            ++shown;
    }
    EXPECT_EQ(results, (Lines{"CAD_SetMessagingMethod -> 2", "CAD_VpdmSpawn -> 3", "CAD_VpdmSpawn -> 3",
                              "CAD_ProcessName2PID -> 3 -1"}));
    EXPECT_EQ(shown, 2) << testing::PrintToString(out);
    EXPECT_EQ(read_text(dir_ + "/started"), "started\nstarted\n");
}

TEST_F(CadSync, TheOwnerIsTheCadProgramOnlyWhileItRuns)
{
    // The host plays the CAD program ("cadhost"): owner while it runs.
    EXPECT_EQ(lines({"CAD_SetSync TC self", "CAD_SetPidToFile " + sync_ + "VPDM 1", "CAD_SetPidToFile " + sync_ + "TC self",
                     "CAD_ZuvOwnSync TC", "CAD_IsCadRunning TC -", "CAD_CadOwnSync TC -"}),
              (Lines{"CAD_SetSync -> 1", "CAD_SetPidToFile -> 1", "CAD_SetPidToFile -> 1", "CAD_ZuvOwnSync -> 0",
                     "CAD_IsCadRunning -> 0 -1", "CAD_CadOwnSync -> 0 -1"}));
    // The running check compares the command name with regard to case.
    setenv("CAD_COMMAND_NAME", "cadho", 1);
    EXPECT_EQ(lines({"CAD_SetPidToFile " + sync_ + "TC self", "CAD_IsCadRunning TC -"}),
              (Lines{"CAD_SetPidToFile -> 1", "CAD_IsCadRunning -> 1 self"}));
    // A recorded id that another program now holds: stale, both files removed.
    ini("CAD_COMMAND_NAME=cadprog\n");
    EXPECT_EQ(lines({"CAD_SetSync TC self", "CAD_SetPidToFile " + sync_ + "TC self", "CAD_ZuvOwnSync TC"}),
              (Lines{"CAD_SetSync -> 1", "CAD_SetPidToFile -> 1", "CAD_ZuvOwnSync -> 1"}));
    EXPECT_FALSE(fs::exists(sync_ + "sync"));
    EXPECT_FALSE(fs::exists(sync_ + "TC"));
    // Without a command name the CAD program keeps the synchronisation (the
    // text shown in the add-in's box: no session holds a message buffer).
    ini("");
    const Lines unknown = lines({"CAD_SetMessagingMethod 2", "CAD_SetSync TC self",
                                 "CAD_SetPidToFile " + sync_ + "TC self", "CAD_ZuvOwnSync TC"});
    ASSERT_EQ(unknown.size(), 5u) << testing::PrintToString(unknown);
    EXPECT_NE(unknown[3].find("Unable to determine CAD_COMMAND_NAME for CAD vendor TC."), std::string::npos);
    EXPECT_EQ(unknown[4], "CAD_ZuvOwnSync -> 0");
    // A CAD process that is gone: its record is removed.
    EXPECT_EQ(lines({"CAD_SetPidToFile " + sync_ + "TC 2147483646", "CAD_IsCadRunning TC -"}),
              (Lines{"CAD_SetPidToFile -> 1", "CAD_IsCadRunning -> 0 -1"}));
    EXPECT_FALSE(fs::exists(sync_ + "TC"));
    // A running CAD program without a command name anywhere: not running,
    // and the id says so.
    unsetenv("CAD_COMMAND_NAME");
    EXPECT_EQ(lines({"CAD_SetPidToFile " + sync_ + "TC self", "CAD_IsCadRunning TC -"}),
              (Lines{"CAD_SetPidToFile -> 1", "CAD_IsCadRunning -> 0 -1"}));
}

TEST_F(CadSync, APidFileBeingRewrittenIsReadWholeAndALinkInItsPlaceIsRefused)
{
    // The desktop client reads "sync" while the CAD program rewrites it: it
    // must find an id every time, never an empty file.
    const std::string f = sync_ + "sync";
    write_text(f, "7");
    Lines writes, reads;
    for (int i = 0; i < 3000; ++i) {
        writes.push_back("CAD_SetSync TC " + std::to_string(100 + i % 50));
        reads.push_back("CAD_GetPidFromFile " + f + " -");
    }
    Lines written;
    std::thread writer([&] { written = lines(writes, dir_ + "/second"); });
    const Lines got = lines(reads);
    writer.join();
    EXPECT_EQ(std::count(written.begin(), written.end(), "CAD_SetSync -> 1"), 3000);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string &l) { return l.rfind("CAD_GetPidFromFile -> 1 ", 0) == 0; }),
              3000);
    EXPECT_EQ(std::distance(fs::directory_iterator(sync_), fs::directory_iterator()), 1);
    // A link where the file should be is not written through, nor replaced.
    write_text(dir_ + "/target", "keep");
    fs::create_symlink(dir_ + "/target", sync_ + "TC");
    EXPECT_EQ(lines({"CAD_SetPidToFile " + sync_ + "TC 5"}), (Lines{"CAD_SetPidToFile -> 3"}));
    EXPECT_EQ(read_text(dir_ + "/target"), "keep");
    EXPECT_TRUE(fs::is_symlink(sync_ + "TC"));
}

TEST_F(CadSync, PidFilesWithoutAnIdAndCommandsRunAsWords)
{
    const std::string f = dir_ + "/pid";
    EXPECT_EQ(lines({"CAD_GetPidFromFile " + f + " -", "@write " + f + " abc", "CAD_GetPidFromFile " + f + " -",
                     "@write " + f + " 99999999999999", "CAD_GetPidFromFile " + f + " -", "@write " + f + " \"\"",
                     "CAD_GetPidFromFile " + f + " -", "@write " + f + " \"-5\"", "CAD_GetPidFromFile " + f + " -",
                     "@write " + f + " \" 42\\n\"", "CAD_GetPidFromFile " + f + " -",
                     "CAD_GetPidFromFile NULL -", "CAD_SetPidToFile " + dir_ + "/none/pid 4",
                     "CAD_ExecCmd \"prog a $(id)\"", "CAD_ExecCmd \"\"", "CAD_ExecCmd \"   \"", "CAD_ExecCmd NULL",
                     "CAD_ExecCmd no-such-program-here", "CAD_ProcessName2PID \"\" -", "CAD_PID2ProcessName -3 -",
                     "CAD_VpdmSpawn ../TC", "CAD_ZuvOwnSync NULL"}),
              (Lines{"CAD_GetPidFromFile -> 3 -1", "CAD_GetPidFromFile -> 3 -1", "CAD_GetPidFromFile -> 3 -1",
                     "CAD_GetPidFromFile -> 3 -1", "CAD_GetPidFromFile -> 3 -1", "CAD_GetPidFromFile -> 1 42",
                     "CAD_GetPidFromFile -> 3 -1", "CAD_SetPidToFile -> 3", "CAD_ExecCmd -> 1", "CAD_ExecCmd -> 0",
                     "CAD_ExecCmd -> 0", "CAD_ExecCmd -> 0", "CAD_ExecCmd -> 0", "CAD_ProcessName2PID -> 3 -1",
                     "CAD_PID2ProcessName -> 3 \"\"", "CAD_VpdmSpawn -> 3", "CAD_ZuvOwnSync -> 1"}));
    EXPECT_EQ(read_text(dir_ + "/args"), "a\n$(id)\n");
    EXPECT_FALSE(fs::exists(dir_ + "/started"));
}

} // namespace
