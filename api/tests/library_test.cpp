// library_test.cpp - the library file: its dynamic symbols are exactly the
// names of the version script, which are the names its header declares, none
// of them a C++ symbol; it needs no GUI library; its window part needs
// nothing of it beyond those names; and a host that loads it at run time
// binds the exports the reports program binds.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/vpdmapi.h"

namespace {

// The names between "global:" and "local:" of the version script.
std::set<std::string> script_names()
{
    std::ifstream in(VPDMAPI_MAP);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    for (std::size_t at; (at = text.find("/*")) != std::string::npos;)
        text.erase(at, text.find("*/", at) + 2 - at);
    const std::size_t from = text.find("global:") + 7;
    const std::size_t to = text.find("local:");
    std::set<std::string> names;
    std::string word;
    for (char c : text.substr(from, to - from)) {
        if (c == ';' || c == ' ' || c == '\n' || c == '\t') {
            if (!word.empty())
                names.insert(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return names;
}

// The names the public header declares: functions and the hook variables.
std::set<std::string> header_names()
{
    std::ifstream in(VPDMAPI_HEADER);
    std::set<std::string> names;
    std::string line;
    bool comment = false;
    while (std::getline(in, line)) {
        const std::size_t lead = line.find_first_not_of(' ');
        if (lead == std::string::npos)
            continue;
        if (line.compare(lead, 2, "/*") == 0)
            comment = line.find("*/") == std::string::npos;
        else if (comment)
            comment = line.find("*/") == std::string::npos;
        else if (line[lead] != '#' && line[lead] != '}' && line.find("typedef") == std::string::npos) {
            const std::size_t paren = line.find('(');
            if (paren == std::string::npos)
                continue;
            std::size_t end = paren, begin;
            if (line.compare(paren, 2, "(*") == 0) { // a hook variable: "(*name)"
                begin = paren + 2;
                end = line.find(')', begin);
            } else {
                begin = line.find_last_of(" *", paren - 1) + 1;
            }
            names.insert(line.substr(begin, end - begin));
        }
    }
    return names;
}

std::string command_output(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return out;
    char line[1024];
    while (std::fgets(line, sizeof line, p))
        out += line;
    pclose(p);
    return out;
}

// The dynamic symbols of a file (nm -D and its options), without versions;
// with unversioned, only those nm shows without a version ("name" rather
// than "name@GLIBC_2.2.5").
std::set<std::string> dynamic_names(const char *file, const char *options, bool unversioned = false)
{
    std::set<std::string> names;
    const std::string out = command_output(std::string("nm -D ") + options + " '" + file + "'");
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;)
            words.push_back(w);
        if (words.size() < 2)
            continue;
        const std::string &kind = words[words.size() - 2];
        const std::string &name = words.back();
        if (kind == "w" || kind == "v" || (unversioned && name.find('@') != std::string::npos))
            continue;
        names.insert(name.substr(0, name.find('@')));
    }
    return names;
}

std::set<std::string> dynamic_names()
{
    return dynamic_names(VPDMAPI_LIBRARY, "--defined-only");
}

// The names that the sanitizers' runtimes among a file's libraries define;
// none for a file built without sanitizers. GCC links these runtimes as
// shared libraries, so that a sanitized file's calls of the C library bind
// to their interceptors, whose names carry no version.
std::set<std::string> sanitizer_runtime_names(const std::string &file)
{
    std::set<std::string> names;
    std::istringstream lines(command_output("ldd '" + file + "'"));
    for (std::string line; std::getline(lines, line);) {
        // "libasan.so.8 => /lib/x86_64-linux-gnu/libasan.so.8 (0x...)"
        std::istringstream fields(line);
        std::string soname, arrow, path;
        fields >> soname >> arrow >> path;
        if (arrow != "=>" || (soname.rfind("libasan.so", 0) != 0 && soname.rfind("libubsan.so", 0) != 0))
            continue;
        for (const std::string &name : dynamic_names(path.c_str(), "--defined-only"))
            names.insert(name);
    }
    return names;
}

TEST(ApiLibrary, ExportsExactlyTheNamesOfItsVersionScript)
{
    const std::set<std::string> listed = script_names();
    const std::set<std::string> exported = dynamic_names();
    ASSERT_GT(listed.size(), 100u);
    EXPECT_EQ(header_names(), listed);
    EXPECT_EQ(exported, listed);
    for (const std::string &name : exported)
        EXPECT_NE(name.rfind("_Z", 0), 0u) << "a C++ symbol: " << name;
}

// The window part binds Qt and the system libraries by their versioned
// names; all it takes from the library are the library's own exports (names
// of the implementation, "__" and a word such as a sanitizer's, aside; so
// are those of a sanitizer runtime that the part links as a library).
TEST(ApiLibrary, TheWindowPartNeedsOnlyTheLibrarysExports)
{
    const std::string part = VPDMAPI_WINDOW_FILE;
    if (part.empty())
        GTEST_SKIP() << "built without the window kit";
    const std::set<std::string> listed = script_names();
    const std::set<std::string> needed = dynamic_names(part.c_str(), "--undefined-only", true);
    const std::set<std::string> runtime = sanitizer_runtime_names(part);
    for (const std::string &name : needed) {
        if (name.rfind("__", 0) == 0 || runtime.count(name) == 1)
            continue;
        EXPECT_EQ(listed.count(name), 1u) << "the window part needs a name the library does not export: " << name;
    }
    EXPECT_EQ(dynamic_names(part.c_str(), "--defined-only"), std::set<std::string>{"vpdmapi_window_part"});
    const std::string linked = command_output("objdump -p '" + part + "'");
    EXPECT_NE(linked.find("libvpdmapi.so"), std::string::npos) << linked;
}

TEST(ApiLibrary, NeedsNoGuiLibrary)
{
    const std::string needed = command_output(std::string("objdump -p '") + VPDMAPI_LIBRARY + "'");
    ASSERT_NE(needed.find("NEEDED"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("Qt"), std::string::npos) << needed;
}

TEST(ApiLibrary, AHostBindsTheReportsProgramsExportsAtRunTime)
{
    void *lib = dlopen(VPDMAPI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char *name : {"PRL_Connect", "PRL_ConnectDefault", "PRL_Disconnect", "PRL_Login", "PRL_Logout",
                             "PRL_IsLoggedIn", "PRL_IsConnected", "PRL_Decode", "PRL_PswdDecode", "PRL_FileCopy2Dir"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;

    auto is_connected = reinterpret_cast<short (*)(short)>(dlsym(lib, "PRL_IsConnected"));
    auto version = reinterpret_cast<const char *(*)()>(dlsym(lib, "PRL_APIVersionGet"));
    auto hook = static_cast<void **>(dlsym(lib, "display_error_int"));
    ASSERT_NE(is_connected, nullptr);
    ASSERT_NE(version, nullptr);
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(is_connected(0), 0);
    EXPECT_STREQ(version(), "1a");
    EXPECT_EQ(*hook, nullptr) << "the display hooks are null when the library is loaded";
    EXPECT_EQ(dlsym(lib, "settings_get"), nullptr);
    EXPECT_EQ(dlsym(lib, "mess_report"), nullptr);
    // The library stays loaded, as in a host: it holds process-wide state.
}

TEST(ApiLibrary, AHostBindsTheQueryEnginesJoinBuildersAndLogicalObjectsByTheirPlainNames)
{
    void *lib = dlopen(VPDMAPI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char *name : {"DAPI_QueryByCondition", "PRL_QueryByCondition", "DAPI_QueryQBD", "DAPI_QueryQBL",
                             "DAPI_QueryBuildCommonJoinDescription", "DAPI_QueryBuildJoinDescription",
                             "DAPI_QueryBuild_SQLJoin_Description", "DAPI_QueryFreeJoinDescription",
                             "TOP_CreateNewLogical"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;

    // The two that need no session answer at once.
    // Bound with the header's types: a call through another type is undefined.
    auto first_form = reinterpret_cast<decltype(&PRL_QueryByCondition)>(dlsym(lib, "PRL_QueryByCondition"));
    auto free_join =
        reinterpret_cast<decltype(&DAPI_QueryFreeJoinDescription)>(dlsym(lib, "DAPI_QueryFreeJoinDescription"));
    ASSERT_NE(first_form, nullptr);
    ASSERT_NE(free_join, nullptr);
    EXPECT_EQ(first_form(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    QBLJoinSet *no_join = nullptr;
    free_join(&no_join);
    free_join(nullptr);
    EXPECT_EQ(no_join, nullptr);
}

} // namespace
