// methods/tests/frames_data_test.cpp - the frames package: its committed
// files are what its generator makes, every event names a method row, and
// every method row it uses (its own and the base package's) names a handler
// the client registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/result.h"
#include "meta/methods/meth_table.h"
#include "registry/all_methods.h"
#include "testsupport/scratch_db.h"

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The values of one column over the rows of a data file.
std::set<std::string> column(const fs::path &file, const std::string &name)
{
    std::set<std::string> out;
    const std::regex re(name + "='([^']*)'");
    std::istringstream in(contents(file));
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, re))
            out.insert(m[1]);
    }
    return out;
}

} // namespace

TEST(FramesData, MatchesItsGeneratorAndNamesKnownMethods)
{
    const fs::path root = std::getenv("VPDM_SOURCE_DIR");
    const fs::path dir = root / "data" / "frames";
    const std::string tmp = make_temp_folder("framesdata");
    const std::string cmd =
        "python3 -B '" + (dir / "gen_frames.py").string() + "' '" + root.string() + "' '" + tmp + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const fs::directory_entry &e : fs::directory_iterator(tmp))
        EXPECT_TRUE(contents(dir / e.path().filename()) == contents(e.path()))
            << e.path().filename() << " is out of date: run python3 data/frames/gen_frames.py";
    remove_folder(tmp);

    // Events may name the method rows of the base package, loaded before this one.
    auto methods = column(dir / "zz_methods.dat", "METHOD_ID");
    const auto base_methods = column(root / "data" / "base" / "zz_methods.dat", "METHOD_ID");
    for (const std::string &m : methods)
        EXPECT_FALSE(base_methods.count(m)) << "method row loaded twice: " << m;
    methods.insert(base_methods.begin(), base_methods.end());
    for (const std::string &m : column(dir / "zz_frame_event.dat", "METHOD_ID"))
        EXPECT_TRUE(methods.count(m)) << "event names no method row: " << m;
    for (const std::string &m : column(dir / "zz_submethods.dat", "SON_METHOD_ID"))
        EXPECT_TRUE(methods.count(m)) << "composite names no method row: " << m;
    ASSERT_EQ(RC_OK, METH_RegisterAllMethods()); // what the client registers at start-up
    // The window kit registers the print handlers and the sort by a column itself.
    const std::set<std::string> kit_handlers = {"PrintWgt", "PrinterSetUp", "PrintBrow", "PrintMap", "SortByField"};
    auto has_handler = [&](const std::string &f) {
        return kit_handlers.count(f) > 0 || METH_FindFunctionAddress(f.c_str()) != nullptr;
    };
    for (const std::string &f : column(dir / "zz_mthd_func.dat", "FUNCTION_NAME"))
        EXPECT_TRUE(has_handler(f)) << "no handler: " << f;
    // The base rows the events reach have their handlers too.
    const auto events = column(dir / "zz_frame_event.dat", "METHOD_ID");
    std::istringstream base(contents(root / "data" / "base" / "zz_mthd_func.dat"));
    const std::regex func_re("METHOD_ID='([^']*)'.*FUNCTION_NAME='([^']*)'");
    for (std::string line; std::getline(base, line);) {
        std::smatch m;
        if (std::regex_search(line, m, func_re) && events.count(m[1])) {
            EXPECT_TRUE(has_handler(m[2].str())) << "no handler: " << m[2];
        }
    }
    for (const std::string &f : column(dir / "zz_frame.dat", "FRM_ID"))
        EXPECT_FALSE(f.empty());
    const auto frames = column(dir / "zz_frame.dat", "FRM_ID");
    for (const char *needed : {"LOGIN", "PROJECT_LOGIN", "MAIN_MENU", "GENERAL_INFO_FRM", "GENERIC_NOTIFICATION_FRM",
                               "GENERIC_DIALOG_FRM", "GENERIC_SELECT_FRM", "USER_PASSWORD"})
        EXPECT_TRUE(frames.count(needed)) << needed;
}
