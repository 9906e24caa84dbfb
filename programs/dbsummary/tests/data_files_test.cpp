// programs/dbsummary/tests/data_files_test.cpp - the committed base and demo
// data files are what their generators make from the current table
// catalogue, so a schema change cannot leave them behind unnoticed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/scratch_db.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing committed file would equal
// an empty generated one; the test therefore checks existence separately.
std::string contents(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(DataFiles, MatchTheirGeneratorsOverTheCurrentSchema)
{
    const fs::path root = std::getenv("VPDM_SOURCE_DIR");
    const std::string tmp = make_temp_folder("datafiles");
    for (const char *part : {"base", "demo"}) {
        const fs::path out = fs::path(tmp) / part;
        fs::create_directories(out);
        const fs::path script = root / "data" / part / (std::string("gen_") + part + ".py");
        // The -B switch keeps Python from writing bytecode caches into the source tree, and the
        // single quotes hold paths with spaces together.
        const std::string cmd = "python3 -B '" + script.string() + "' '" + root.string() + "' '" + out.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        int files = 0;
        // The walk goes over the generated files, so a committed file that no generator makes is
        // not compared.
        for (const fs::directory_entry &e : fs::directory_iterator(out)) {
            ++files;
            const fs::path committed = root / "data" / part / e.path().filename();
            EXPECT_TRUE(fs::exists(committed)) << committed;
            EXPECT_TRUE(contents(committed) == contents(e.path()))
                << committed << " is out of date: run python3 " << script;
        }
        // Without this count, a generator that exits with 0 but writes nothing would pass, as the
        // loop would compare nothing.
        EXPECT_GT(files, 5) << part;
    }
    remove_folder(tmp);
}
