// layers_test.cpp - no source includes a header of a layer above its own, no
// two folders include each other round a circle, and inside workflow/, mbc/
// and tools/ no two files do.
//
// The layers, lowest first: platform/, core/, db/, meta/, the pure route-map
// layout (workflow/layout/), gui/, then the
// business folders in their own order (methods/, product/, vaultsvc/,
// vault/, tools/, mbc/, workflow/ with its map, EO, router and EO-method
// folders in that order), then the handler registry, the programs, the
// API library (its base in api/, then its folders by capability: session and
// messages, queries, retrievals and setup, modification, vault and files,
// workflow, mass change) and the bridges; test support and benchmarks sit on
// top. A
// lower layer reaches up only through a header of its own named
// from_<upper>.h (core/from_db.h, methods/from_product.h ...), which declares
// the few functions it calls there; that header may include a header of
// <upper> itself, nothing else may. Between folders of one layer (and the
// sub-folders of one folder) includes may go either way, but never round a
// circle; an include made by or of a from_<upper>.h is the declared way round
// and does not count. platform/ reaches the result type of core/result.h
// through platform/kit/from_core.h like any other reach up.
//
// Inside workflow/, mbc/ and tools/ the files stand in an order too: no file
// reaches, through the headers it includes, back to itself. A source and its
// header count as one file (mbc/mbc_refs.cpp and mbc/mbc_refs.h are
// mbc/mbc_refs), so a circle is what a reader meets: a file that needs
// another that needs the first. Two files that share a declaration take it
// from a narrower header that both include.
//
// An edge header declares what it needs; it includes an upper header whole
// only where the header's types or constants are needed whole (the table
// whole_upper_headers says which and why). Every function an edge header
// declares is defined in a file that includes that edge header, so a
// changed signature does not compile.
// Walks VPDM_SOURCE_DIR (tests/ folders excluded: a test
// may include whatever it checks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layer of a repository path by the longest of its folders listed here
// ("workflow/map/map_read.cpp" -> workflow/map, "gui/kit/kit.cpp" -> gui); -1
// for a path outside the layered folders (a system header, a generated file).
// A sub-folder listed on its own stands where it is listed: the pure route-map
// layout below gui, the workflow folders in the order they build on each other.
int layer_of(const std::string &path)
{
    static const std::map<std::string, int> layers = {
        {"platform", 0},
        {"core", 1},
        {"db", 2},
        {"meta", 3},
        {"workflow/layout", 4},
        {"gui", 5},
        {"methods", 6},
        {"product", 7},
        {"vaultsvc", 8},
        {"vault", 9},
        {"tools", 10},
        {"mbc", 11},
        {"workflow", 12},
        {"workflow/map", 13},
        {"workflow/eo", 14},
        {"workflow/router", 15},
        {"workflow/eo_methods", 16},
        {"registry", 17},
        {"programs", 17},
        {"api", 17},
        {"api/session", 18},
        {"api/query", 19},
        {"api/retrieve", 20},
        {"api/modify", 21},
        {"api/vault", 22},
        {"api/workflow", 23},
        {"api/masschange", 24},
        {"javabridge", 17},
        {"cadbridge", 17},
        {"reports", 17},
        {"testsupport", 25},
        {"bench", 25},
    };
    int layer = -1;
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const auto it = layers.find(path.substr(0, slash));
        if (it != layers.end())
            layer = it->second;
    }
    return layer;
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

// The upper headers an edge header includes whole, each because a type or
// constant of it is needed whole (a member, a value, an enumerator); any
// other reach up is a declaration in the edge header itself.
const std::map<std::string, std::set<std::string>> &whole_upper_headers()
{
    static const std::map<std::string, std::set<std::string>> table = {
        // the result enumeration and its constants; the reporter's variadic
        // templates
        {"platform/kit/from_core.h", {"core/mess.h", "core/result.h"}},
        // the notify handler type the kit stores per widget
        {"platform/kit/from_gui.h", {"gui/frm_nfy.h"}},
        // GrAttrRec, read by value
        {"platform/kit/from_meta.h", {"meta/catalogue/grattr.h"}},
        // the area kinds and the file journal's modes; the journal still
        // stands in vault/
        {"methods/from_vault.h", {"vault/areas.h", "vault/rollback.h"}},
        {"product/from_vault.h", {"vault/areas.h", "vault/dsetfile.h", "vault/rollback.h"}},
    };
    return table;
}

// Whether an edge header may include header: not a header of a higher layer,
// or one of its whole_upper_headers.
bool edge_include_allowed(const std::string &edge, const std::string &header)
{
    const int from = layer_of(edge), to = layer_of(header);
    if (from < 0 || to < 0 || to <= from)
        return true;
    const auto it = whole_upper_headers().find(edge);
    return it != whole_upper_headers().end() && it->second.count(header) > 0;
}

// The functions a header declares at file level ("Rc name(" at the start of
// a line, attributes and return type before the name).
std::set<std::string> declared_functions(std::istream &in)
{
    static const std::regex decl(
        R"re(^(?:\[\[nodiscard\]\]\s*)?(?:(?:const|unsigned|struct)\s+)*[A-Za-z_][\w:<>]*[\s*&]+\**&?([A-Za-z_]\w*)\s*\()re");
    std::set<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (line.rfind("using", 0) == 0 || line.rfind("typedef", 0) == 0 || !std::regex_search(line, m, decl))
            continue;
        names.insert(m[1]);
    }
    return names;
}

// Whether a source line starts the definition of function name: at file
// level, the name followed by its parameters, no semicolon.
bool defines(const std::string &line, const std::string &name)
{
    if (line.empty() || std::isspace(static_cast<unsigned char>(line[0])) || line[0] == '/' || line[0] == '#' ||
        line.find(';') != std::string::npos)
        return false;
    const auto at = line.find(name + "(");
    return at != std::string::npos &&
        (at == 0 ||
         !(std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_' || line[at - 1] == ':'));
}

// A graph of includes: folders, or files by their path without extension.
using IncludeGraph = std::map<std::string, std::set<std::string>>;

// The folder of a repository path ("meta/query/qframe.cpp" -> "meta/query").
std::string folder_of(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool is_edge_header(const std::string &path)
{
    return fs::path(path).filename().string().rfind("from_", 0) == 0;
}

// Records the include of header by file as an edge between their folders,
// unless it stays in one folder, leaves the tree or is a declared reach up
// (made by or of a from_<upper>.h).
void add_include(IncludeGraph &graph, const std::string &file, const std::string &header)
{
    if (layer_of(header) < 0 || is_edge_header(file) || is_edge_header(header))
        return;
    const std::string from = folder_of(file), to = folder_of(header);
    if (from != to)
        graph[from].insert(to);
}

// The folders inside which no two files include each other round a circle.
bool file_circles_checked(const std::string &path)
{
    for (const char *top : {"workflow/", "mbc/", "tools/"})
        if (path.rfind(top, 0) == 0)
            return true;
    return false;
}

// A repository path without its extension: a source and its header as one file.
std::string file_of(const std::string &path)
{
    return fs::path(path).replace_extension().generic_string();
}

// Records the include of header by file as an edge between the two files,
// when both lie in one of the folders file_circles_checked names (its
// sub-folders included) and the header is not the file's own.
void add_file_include(IncludeGraph &graph, const std::string &file, const std::string &header)
{
    const auto top = [](const std::string &path) { return path.substr(0, path.find('/')); };
    if (!file_circles_checked(file) || top(file) != top(header))
        return;
    const std::string from = file_of(file), to = file_of(header);
    if (from != to)
        graph[from].insert(to);
}

// One circle of the graph as "a -> b -> a", or empty when there is none.
std::string find_circle(const IncludeGraph &graph)
{
    enum Mark { Unseen, OnPath, Done };
    std::map<std::string, Mark> mark;
    std::vector<std::string> path;
    std::string circle;
    const std::function<bool(const std::string &)> visit = [&](const std::string &node) {
        mark[node] = OnPath;
        path.push_back(node);
        const auto it = graph.find(node);
        if (it != graph.end())
            for (const auto &next : it->second) {
                if (mark[next] == OnPath) {
                    for (auto p = std::find(path.begin(), path.end(), next); p != path.end(); ++p)
                        circle += *p + " -> ";
                    circle += next;
                    return true;
                }
                if (mark[next] == Unseen && visit(next))
                    return true;
            }
        path.pop_back();
        mark[node] = Done;
        return false;
    };
    for (const auto &[node, _] : graph)
        if (mark[node] == Unseen && visit(node))
            break;
    return circle;
}

// Each case: the includes, then whether the folders go round a circle and
// whether the files of workflow/, mbc/ or tools/ do.
TEST(Layers, CircleFinderTable)
{
    struct Case {
        std::vector<std::pair<const char *, const char *>> includes; // file, header
        bool folder_circle, file_circle;
    };
    const Case cases[] = {
        {{{"methods/obj/a.cpp", "methods/common/b.h"}, {"methods/link/c.cpp", "methods/obj/a.h"}}, false, false},
        {{{"methods/obj/a.cpp", "methods/link/c.h"}, {"methods/link/c.cpp", "methods/obj/a.h"}}, true, false},
        {{{"product/a.cpp", "vault/b.h"}, {"vault/b.cpp", "tools/c.h"}, {"tools/c.cpp", "product/d.h"}}, true, false},
        // the declared way up is no circle, from either end
        {{{"product/from_vault.h", "vault/b.h"}, {"vault/b.cpp", "product/a.h"}}, false, false},
        {{{"meta/methods/h.cpp", "meta/query/from_methods.h"}, {"meta/query/q.cpp", "meta/methods/c.h"}}, false, false},
        {{{"gui/kit/a.cpp", "gui/b.h"}, {"gui/b.cpp", "gui/c.h"}}, false, false},
        // a source and its header are one file
        {{{"mbc/mbc_refs.cpp", "mbc/mbc_refs.h"}, {"mbc/mbc_refs.h", "mbc/mbc_util.h"}}, false, false},
        // each source includes the other's header
        {{{"mbc/mbc_refs.cpp", "mbc/mbc_validate.h"}, {"mbc/mbc_validate.cpp", "mbc/mbc_refs.h"}}, false, true},
        // round three files, one of them through its header
        {{{"mbc/a.cpp", "mbc/b.h"}, {"mbc/b.cpp", "mbc/c.h"}, {"mbc/c.h", "mbc/a.h"}}, false, true},
        // the sub-folders of workflow/ are one tree of files
        {{{"workflow/router/a.cpp", "workflow/eo/b.h"}, {"workflow/eo/b.cpp", "workflow/router/a.h"}}, true, true},
        // a shared declaration in a narrower header breaks the circle
        {{{"mbc/a.cpp", "mbc/shared.h"}, {"mbc/b.cpp", "mbc/shared.h"}, {"mbc/b.cpp", "mbc/a.h"}}, false, false},
        // between top folders only the folders count; outside workflow/, mbc/
        // and tools/ files do not
        {{{"tools/a.cpp", "mbc/b.h"}, {"mbc/b.cpp", "tools/a.h"}}, true, false},
        {{{"vault/a.cpp", "vault/b.h"}, {"vault/b.cpp", "vault/a.h"}}, false, false},
    };
    for (const auto &c : cases) {
        IncludeGraph folders, files;
        for (const auto &[file, header] : c.includes) {
            add_include(folders, file, header);
            add_file_include(files, file, header);
        }
        EXPECT_EQ(!find_circle(folders).empty(), c.folder_circle) << find_circle(folders);
        EXPECT_EQ(!find_circle(files).empty(), c.file_circle) << find_circle(files);
    }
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
        {"platform/kit/kit.h", "core/result.h", false}, // platform/ too reaches up only through its edge
        {"platform/kit/from_core.h", "core/result.h", true},
        {"programs/readdb/readdb.cpp", "gui/frame.h", true},
        // the business folders in their order
        {"product/revmech.cpp", "methods/common/gen_util.h", true},
        {"vault/checkout.cpp", "product/revmech.h", true},
        {"vault/comethods.cpp", "tools/tool_frame.h", false},
        {"vault/from_tools.h", "tools/tool_frame.h", true},
        {"tools/files_func.cpp", "vault/areas.h", true},
        {"mbc/mbc_execute.cpp", "vault/checkout.h", true},
        {"tools/tool_params.cpp", "product/revactive.h", true},
        {"methods/obj/obj_add.cpp", "product/revmech.h", false},
        {"methods/from_product.h", "product/revmech.h", true},
        {"methods/link/link_files.cpp", "vault/rollback.h", false},
        {"product/copybom.cpp", "vault/rollback.h", false},
        {"product/revmech.cpp", "mbc/mbc_trans.h", false},
        {"tools/tool_params.cpp", "mbc/mbc_findno.h", false},
        {"vault/vsbind.h", "vaultsvc/vdclient.h", true},
        {"vaultsvc/vdclient.cpp", "vault/areas.h", false},
        {"workflow/route.cpp", "vault/checkout.h", true},
        // the workflow folders in their order; the route-map layout below gui
        {"workflow/eo/eo_state.cpp", "workflow/map/map_prim.h", true},
        {"workflow/map/map_prim.cpp", "workflow/eo/eo_state.h", false},
        {"workflow/router/wf_router_exit.cpp", "workflow/eo/eo_history.h", true},
        {"workflow/eo/eo_history.cpp", "workflow/router/wf_router.h", false},
        {"workflow/eo_methods/eo_group_meth.cpp", "workflow/router/wf_worker_link.h", true},
        {"workflow/map/map_read.cpp", "workflow/route.h", true},
        {"workflow/route.h", "workflow/map/map_read.h", false},
        {"gui/kit/kit_graph.cpp", "workflow/layout/graph_layout.h", true},
        {"workflow/layout/graph_layout.cpp", "gui/frame.h", false},
        {"vault/checkout.cpp", "workflow/route.h", false},
        {"methods/gen_methods.cpp", "registry/all_methods.h", false},
        {"programs/VeskZUV/client.cpp", "registry/all_methods.h", true},
        // the API library's folders in their order, its base below them
        {"api/query/api_qbd.cpp", "api/api_query.h", true},
        {"api/api_query.cpp", "api/query/api_qtypes.h", false},
        {"api/modify/api_copy.cpp", "api/query/api_qengine.h", true},
        {"api/query/api_join.cpp", "api/retrieve/api_retrieve.h", false},
        {"api/masschange/api_top_rules.cpp", "api/modify/api_modf.h", true},
        {"api/modify/api_update.cpp", "api/workflow/api_wf_common.h", false},
        {"api/session/api_values.cpp", "api/query/api_qengine.h", false},
        {"db/objget.cpp", "gtest/gtest.h", true}, // outside the tree
    };
    for (const auto &c : cases)
        EXPECT_EQ(include_allowed(c.file, c.header), c.allowed) << c.file << " -> " << c.header;
}

TEST(Layers, EdgeHeaderRuleTable)
{
    EXPECT_TRUE(edge_include_allowed("gui/kit/from_workflow.h", "core/result.h"));
    EXPECT_FALSE(edge_include_allowed("gui/kit/from_workflow.h", "workflow/map/step_query.h"));
    EXPECT_TRUE(edge_include_allowed("platform/kit/from_core.h", "core/result.h"));
    EXPECT_FALSE(edge_include_allowed("platform/kit/from_core.h", "core/array.h"));
    std::istringstream h("// a comment(\n[[nodiscard]] Rc GUI_Graph_GetJoinMode(FrmFrame *frame, short *mode);\n"
                         "void GUI_Graph_SetView(const GraphViewSink *sink);\nconst char *name_of(int k);\n"
                         "using Hook = void (*)(int);\nstruct X {\n    int f(int);\n};\n");
    EXPECT_EQ(declared_functions(h), (std::set<std::string>{"GUI_Graph_GetJoinMode", "GUI_Graph_SetView", "name_of"}));
    EXPECT_TRUE(defines("Rc GUI_Graph_GetJoinMode(FrmFrame *frame, short *mode)", "GUI_Graph_GetJoinMode"));
    EXPECT_FALSE(defines("    (void)GUI_Graph_GetJoinMode(frame, &m);", "GUI_Graph_GetJoinMode"));
    EXPECT_FALSE(defines("Rc GUI_Graph_GetJoinMode(FrmFrame *frame, short *mode);", "GUI_Graph_GetJoinMode"));
    EXPECT_FALSE(defines("Rc S_GUI_Graph_GetJoinMode(FrmFrame *frame)", "GUI_Graph_GetJoinMode"));
}

bool skipped_folder(const fs::path &p)
{
    const std::string name = p.filename().string();
    return name == "tests" || name == "data" || name == "scripts" || name.rfind("build", 0) == 0 ||
        (!name.empty() && name[0] == '.');
}

TEST(Layers, NoIncludeGoesUpOrRoundACircle)
{
    const char *src = std::getenv("VPDM_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const fs::path root(src);
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::set<std::string> folders; // every folder of the tree, for the edge headers' names
    std::vector<std::string> edge_headers;
    std::map<std::string, std::set<std::string>> includes; // file -> the suite headers it includes
    std::vector<std::string> sources;
    IncludeGraph graph, file_graph;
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
        if (ext != ".h")
            sources.push_back(rel);
        if (it->path().filename().string().rfind("from_", 0) == 0)
            edge_headers.push_back(rel);
        std::ifstream in(it->path());
        std::string line;
        for (int no = 1; std::getline(in, line); ++no) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line))
                continue;
            includes[rel].insert(m[1]);
            if (!include_allowed(rel, m[1]) || (is_edge_header(rel) && ext == ".h" && !edge_include_allowed(rel, m[1])))
                violations += "  " + rel + ":" + std::to_string(no) + " includes " + m[1].str() + "\n";
            if (fs::exists(root / m[1].str())) {
                add_include(graph, rel, m[1]);
                add_file_include(file_graph, rel, m[1]);
            }
        }
    }
    EXPECT_GT(files, 0u);
    EXPECT_TRUE(violations.empty())
        << "includes that go up a layer outside a from_<upper>.h, or whole where a declaration would do:\n"
        << violations;
    EXPECT_EQ(find_circle(graph), "") << "folders that include each other round a circle";
    EXPECT_EQ(find_circle(file_graph), "")
        << "files of workflow/, mbc/ or tools/ that include each other round a circle";
    std::string unchecked;
    for (const auto &h : edge_headers) {
        const std::string upper = fs::path(h).stem().string().substr(5);
        EXPECT_TRUE(folders.count(upper)) << h << " names a folder that does not exist";
        std::ifstream in(root / h);
        const std::set<std::string> names = declared_functions(in);
        for (const auto &src_file : sources) {
            const auto f = folders_of(src_file);
            if (std::find(f.begin(), f.end(), upper) == f.end() || includes[src_file].count(h))
                continue;
            std::ifstream body(root / src_file);
            std::string line;
            while (std::getline(body, line))
                for (const auto &name : names)
                    if (defines(line, name))
                        unchecked += "  " + src_file + " defines " + name + " without including " + h + "\n";
        }
    }
    EXPECT_TRUE(unchecked.empty()) << "edge headers whose declarations the definitions do not see:\n" << unchecked;
}

} // namespace
