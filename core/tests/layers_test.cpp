// layers_test.cpp - no source includes a header of a layer above its own.
//
// The layers, lowest first: platform/, core/, db/, meta/, gui/, the business
// folders, then the programs, the API library and the bridges; test support
// and benchmarks sit on top. A lower layer reaches up only through a header of
// its own named from_<upper>.h (core/from_db.h, db/from_meta.h ...), which
// declares the few functions it calls there; that header may include a header
// of <upper> itself, nothing else may. Walks VPDM_SOURCE_DIR (tests/ folders
// excluded: a test may include whatever it checks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layer of a repository path by its first folder; -1 for a path outside
// the layered folders (a system header, a generated file).
int layer_of(const std::string &path)
{
    static const std::map<std::string, int> layers = {
        {"platform", 0},  {"core", 1},    {"db", 2},          {"meta", 3},     {"gui", 4},
        {"product", 5},   {"methods", 5}, {"vault", 5},       {"vaultsvc", 5}, {"workflow", 5},
        {"tools", 5},     {"mbc", 5},     {"programs", 6},    {"api", 6},      {"javabridge", 6},
        {"cadbridge", 6}, {"reports", 6}, {"testsupport", 7}, {"bench", 7},
    };
    const auto slash = path.find('/');
    if (slash == std::string::npos)
        return -1;
    const auto it = layers.find(path.substr(0, slash));
    return it == layers.end() ? -1 : it->second;
}

// The folders of a path ("meta/query/qframe.cpp" -> meta, query).
std::vector<std::string> folders_of(const std::string &path)
{
    std::vector<std::string> out;
    for (std::size_t start = 0, slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        out.push_back(path.substr(start, slash - start));
    return out;
}

// Whether file (a repository path) may include header: the header's layer is
// not above the file's, or the file is the from_<upper>.h of its folder and the
// header lies in a folder named <upper>.
bool include_allowed(const std::string &file, const std::string &header)
{
    const int from = layer_of(file), to = layer_of(header);
    if (from < 0 || to < 0 || to <= from)
        return true;
    const std::string name = fs::path(file).filename().string();
    if (name.rfind("from_", 0) != 0 || fs::path(name).extension() != ".h")
        return false;
    const std::string upper = fs::path(name).stem().string().substr(5);
    for (const auto &folder : folders_of(header))
        if (folder == upper)
            return true;
    return false;
}

TEST(Layers, IncludeRuleTable)
{
    struct Case {
        const char *file, *header;
        bool allowed;
    };
    const Case cases[] = {
        {"db/objget.cpp", "core/mdsc.h", true},                     // down
        {"meta/query/qframe.cpp", "meta/methods/meth_ctx.h", true}, // same layer
        {"db/session.cpp", "gui/currobj.h", false},                 // up
        {"core/ltb.h", "db/fsql_lists.h", false},                   // up, from a header
        {"db/from_gui.h", "gui/currobj.h", true},                   // up through the declared edge
        {"db/from_meta.h", "gui/currobj.h", false},                 // an edge header names its folder
        {"meta/from_product.h", "product/revactive.h", true},
        {"platform/esql/esql.h", "core/mess.h", false},
        {"programs/readdb/readdb.cpp", "gui/frame.h", true},
        {"db/objget.cpp", "gtest/gtest.h", true}, // outside the tree
    };
    for (const auto &c : cases)
        EXPECT_EQ(include_allowed(c.file, c.header), c.allowed) << c.file << " -> " << c.header;
}

bool skipped_folder(const fs::path &p)
{
    const std::string name = p.filename().string();
    return name == "tests" || name == "data" || name == "scripts" || name.rfind("build", 0) == 0 ||
        (!name.empty() && name[0] == '.');
}

TEST(Layers, NoIncludeGoesUpOutsideTheEdgeHeaders)
{
    const char *src = std::getenv("VPDM_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const fs::path root(src);
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::set<std::string> folders; // every folder of the tree, for the edge headers' names
    std::vector<std::string> edge_headers;
    std::string violations;
    std::size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory()) {
            if (skipped_folder(it->path()))
                it.disable_recursion_pending();
            else
                folders.insert(it->path().filename().string());
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c"))
            continue;
        const std::string rel = fs::relative(it->path(), root).generic_string();
        if (layer_of(rel) < 0)
            continue;
        ++files;
        if (it->path().filename().string().rfind("from_", 0) == 0)
            edge_headers.push_back(rel);
        std::ifstream in(it->path());
        std::string line;
        for (int no = 1; std::getline(in, line); ++no) {
            std::smatch m;
            if (std::regex_search(line, m, include_line) && !include_allowed(rel, m[1]))
                violations += "  " + rel + ":" + std::to_string(no) + " includes " + m[1].str() + "\n";
        }
    }
    EXPECT_GT(files, 0u);
    EXPECT_TRUE(violations.empty()) << "includes that go up a layer outside a from_<upper>.h:\n" << violations;
    for (const auto &h : edge_headers) {
        const std::string upper = fs::path(h).stem().string().substr(5);
        EXPECT_TRUE(folders.count(upper)) << h << " names a folder that does not exist";
    }
}

} // namespace
