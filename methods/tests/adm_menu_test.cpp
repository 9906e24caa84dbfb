// adm_menu_test.cpp - the administration pull-down of the main menu: every
// entry runs the administrator guard, and no event outside the
// administration frames opens one of them any other way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/schema_catalog.h"

namespace fs = std::filesystem;

namespace {

using Row = std::map<std::string, std::string>;

std::vector<Row> rows(const fs::path &file)
{
    std::vector<Row> out;
    std::ifstream in(file);
    const std::regex pair("([A-Z_0-9]+)='((?:[^']|'')*)'");
    for (std::string line; std::getline(in, line);) {
        Row r;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), pair); it != std::sregex_iterator(); ++it)
            r[(*it)[1]] = (*it)[2];
        out.push_back(std::move(r));
    }
    return out;
}

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

TEST(AdminMenu, EveryEntryAndEveryWayIntoAnAdministrationFrameIsGuarded)
{
    const fs::path dir = fs::path(std::getenv("VPDM_SOURCE_DIR")) / "data" / "frames";
    std::set<std::string> frames;
    for (const Row &r : rows(dir / "zz_frame.dat"))
        frames.insert(r.at("FRM_ID"));
    int entries = 0;
    const std::regex frame_opt("(?:^|,)FRAME=(ADM_[A-Z_0-9]+)");
    for (const Row &r : rows(dir / "zz_frame_event.dat")) {
        const std::string frame = r.at("FRM_ID"), method = trimmed(r.at("METHOD_ID"));
        const std::string options = r.at("OPTIONS");
        if (frame == "MAIN_MENU" && trimmed(r.at("FLD_USAGE")) == "ADM_MENU") {
            ++entries;
            EXPECT_EQ(method, "AdmFrameOpen") << r.at("FRM_PART");
        }
        std::smatch m;
        if (frame.rfind("ADM_", 0) != 0 && std::regex_search(options, m, frame_opt)) {
            EXPECT_EQ(method, "AdmFrameOpen") << frame << " opens " << m[1] << " unguarded";
            EXPECT_TRUE(frames.count(m[1])) << m[1];
        }
    }
    EXPECT_GE(entries, 6);
}

// Every text of the package fits its column (dictionary keys and titles hold
// 15 characters), and no object of an administration frame is stored twice.
TEST(AdminMenu, EveryValueOfThePackageFitsItsColumn)
{
    const fs::path dir = fs::path(std::getenv("VPDM_SOURCE_DIR")) / "data" / "frames";
    std::ifstream job(dir / "frames.job");
    const std::regex entry(R"(\$TABLE=([A-Z_]+), \$FILE=([a-z_.]+))");
    int files = 0;
    for (std::string line; std::getline(job, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, entry))
            continue;
        const SchemaTable *t = SCHEMA_FindTable(m[1].str());
        ASSERT_NE(t, nullptr) << m[1];
        ++files;
        for (const Row &r : rows(dir / m[2].str()))
            for (const SchemaColumn &c : t->columns) {
                const auto v = r.find(c.name);
                if (c.type == SchemaType::Char && v != r.end()) {
                    EXPECT_LE(static_cast<int>(v->second.size()), c.length) << c.name << "=" << v->second;
                }
            }
    }
    EXPECT_GT(files, 5);
    // Objects of the administration frames are stored once (a frame that
    // shares one links it).
    std::map<std::string, int> stored;
    for (const Row &r : rows(dir / "zz_frm_object.dat"))
        ++stored[r.at("FRM_OBJ_ID")];
    for (const Row &r : rows(dir / "zz_fro_link.dat"))
        if (r.at("FRM_ID").rfind("ADM_", 0) == 0) {
            EXPECT_EQ(stored[r.at("FRM_OBJ_ID")], 1) << r.at("FRM_ID") << " " << r.at("FRM_OBJ_ID");
        }
}
