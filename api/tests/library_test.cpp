// library_test.cpp - the library file: its dynamic symbols are exactly the
// names of the version script, which are the names its header declares, and a host that loads it at run time binds
// the exports the reports program binds.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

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

std::set<std::string> dynamic_names()
{
    std::set<std::string> names;
    const std::string cmd = std::string("nm -D --defined-only '") + VPDMAPI_LIBRARY + "'";
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return names;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        std::istringstream fields(line);
        std::string value, kind, name;
        if (fields >> value >> kind >> name)
            names.insert(name.substr(0, name.find('@')));
    }
    pclose(p);
    return names;
}

TEST(ApiLibrary, ExportsExactlyTheNamesOfItsVersionScript)
{
    const std::set<std::string> listed = script_names();
    const std::set<std::string> exported = dynamic_names();
    ASSERT_GT(listed.size(), 100u);
    EXPECT_EQ(exported, listed);
    EXPECT_EQ(header_names(), listed);
    for (const std::string &name : exported)
        EXPECT_NE(name.rfind("_Z", 0), 0u) << "a C++ symbol: " << name;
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
    auto first_form = reinterpret_cast<int (*)(void *, void *, void *, void *, void *, void *, void *)>(
        dlsym(lib, "PRL_QueryByCondition"));
    auto free_join = reinterpret_cast<void (*)(void **)>(dlsym(lib, "DAPI_QueryFreeJoinDescription"));
    ASSERT_NE(first_form, nullptr);
    ASSERT_NE(free_join, nullptr);
    EXPECT_EQ(first_form(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    void *no_join = nullptr;
    free_join(&no_join);
    free_join(nullptr);
    EXPECT_EQ(no_join, nullptr);
}

} // namespace
