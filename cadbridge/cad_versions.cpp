// cadbridge/cad_versions.cpp - versioned CAD file names (base.type.N, the
// Pro/ENGINEER form; name_V, the version-character form), letter revisions
// counted in base 26 (A ... Z, AA ... ZZZ), the newest numbered file of a
// base name in a folder, and in-place text helpers. Pure text and folder
// operations; failures are result codes with a debug line.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cadbridge/cad_internal.h"

using cad::debug;

namespace {

// The version after the last dot when the name is versioned: -1 when not,
// -2 for a version behind the only dot.
long version_of(std::string_view name)
{
    const std::size_t last = name.rfind('.'), first = name.find('.');
    if (last == std::string_view::npos || last + 1 >= name.size() ||
        !std::isdigit(static_cast<unsigned char>(name[last + 1])))
        return -1;
    if (last == first)
        return -2;
    const long v = std::strtol(std::string(name.substr(last + 1)).c_str(), nullptr, 10);
    return v > INT_MAX ? INT_MAX : v;
}

bool copy_path(std::string_view text, char *out) { return cad::copy_out(text, out, static_cast<int>(cad::kField)); }

} // namespace

CADBRIDGE_EXPORT int prt_or_asm(const char *file_name)
{
    if (file_name == nullptr)
        return 0;
    for (const char *t : {".prt", ".PRT", ".asm", ".ASM"})
        if (std::strstr(file_name, t) != nullptr)
            return 1;
    return 0;
}

CADBRIDGE_EXPORT const char *revname(char *revision)
{
    static std::string result;
    if (revision == nullptr)
        return "NEW";
    rem_blank(revision, 1);
    result = *revision == '\0' ? "NEW" : revision;
    return result.c_str();
}

CADBRIDGE_EXPORT Status get_next_revision(const char *revision, char *output)
{
    if (revision == nullptr || output == nullptr)
        return 3;
    std::string r = cad::rtrim(revision);
    if (r.size() >= cad::kField)
        return 3;
    for (std::size_t i = r.size(); i-- > 0;) {
        if (r[i] < 'Z') {
            ++r[i];
            std::memcpy(output, r.c_str(), r.size() + 1);
            return 1;
        }
        r[i] = 'A';
    }
    if (r.size() == 3) {
        debug("get_next_revision  Error: version reached maximum value\n");
        return 3;
    }
    r.assign(r.size() + 1, 'A');
    std::memcpy(output, r.c_str(), r.size() + 1);
    return 1;
}

CADBRIDGE_EXPORT Status get_version_num(const char *file_name, int *version)
{
    if (file_name == nullptr || version == nullptr)
        return 3;
    *version = -1;
    const long v = version_of(file_name);
    if (v == -2) {
        debug("get_version_num  Error: Wrong Pro/ENGINEER file name (%s). Name must have the format: "
              "base_name.type.version_num\n",
              file_name);
        return 3;
    }
    if (v >= 0)
        *version = static_cast<int>(v);
    return 1;
}

CADBRIDGE_EXPORT Status rem_version_num(char *file_name)
{
    if (file_name == nullptr)
        return 3;
    const long v = version_of(file_name);
    if (v == -2) {
        debug("rem_version_num  Error: Files must have the format filename.type.version_num\n");
        return 3;
    }
    if (v >= 0)
        *std::strrchr(file_name, '.') = '\0';
    return 1;
}

CADBRIDGE_EXPORT Status get_next_version_file(const char *file_name, const char *cad_system, char *output)
{
    if (file_name == nullptr || cad_system == nullptr || output == nullptr || std::strlen(file_name) > cad::kMaxPath)
        return 3;
    // The output holds the current name also when its version cannot be read.
    std::string name = file_name;
    if (!copy_path(name, output))
        return 3;
    if (std::strcmp(cad_system, "Pro/ENGINEER") == 0) {
        int v = -1;
        const Status rc = get_version_num(file_name, &v);
        if (rc != 1)
            return rc;
        if (v >= 0 && v < INT_MAX)
            name = name.substr(0, name.rfind('.')) + "." + std::to_string(v + 1);
    }
    return copy_path(name, output) ? 1 : 3;
}

CADBRIDGE_EXPORT Status get_version_char(const char *file_name, char *output)
{
    if (file_name == nullptr || output == nullptr)
        return 3;
    const char *u = std::strrchr(file_name, '_');
    if (u == nullptr) {
        debug("get_version_char Error: no version for (%s)\n", file_name);
        return 3;
    }
    if (std::strchr(file_name, '.') == nullptr)
        return 1;
    return copy_path(u + 1, output) ? 1 : 3;
}

CADBRIDGE_EXPORT Status rem_version_char(char *file_name)
{
    char *u = file_name != nullptr ? std::strrchr(file_name, '_') : nullptr;
    if (u == nullptr)
        return 3;
    *u = '\0';
    return 1;
}

CADBRIDGE_EXPORT Status concat_version_char(char *file_name, const char *version)
{
    if (file_name == nullptr || version == nullptr ||
        std::strlen(file_name) + 1 + std::strlen(version) > cad::kMaxPath)
        return 3;
    std::strcat(file_name, "-");
    std::strcat(file_name, version);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_GetLastDset(const char *directory, const char *base_name, char *output)
{
    if (directory == nullptr || base_name == nullptr || output == nullptr)
        return 3;
    const std::string pattern = std::string(base_name) + ".*";
    char joined[256];
    if (CAD_ConcatPathParts(joined, directory, pattern.c_str(), sizeof joined) == nullptr)
        return 3;
    DIR *d = ::opendir(directory);
    if (d == nullptr) {
        debug("CAD_GetLastDset Error: unable to find path (%s)\n", joined);
        return 3;
    }
    std::vector<std::string> names;
    while (const dirent *e = ::readdir(d))
        if (cad::name_matches(pattern, e->d_name))
            names.emplace_back(e->d_name);
    ::closedir(d);
    // The folder's listing order is arbitrary: the files are met in name
    // order without regard to case (as a desktop file system lists them), so
    // that of two equal versions the same one is kept on every run.
    const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    std::sort(names.begin(), names.end(), [&upper](const std::string &a, const std::string &b) {
        const auto less = [&upper](char x, char y) { return upper(x) < upper(y); };
        if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less))
            return true;
        return !std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less) && a < b;
    });
    long best = -9999;
    std::string winner;
    bool any = false;
    for (const std::string &name : names) {
        const long v = std::strtol(name.c_str() + name.rfind('.') + 1, nullptr, 10);
        if (!any || v > best) {
            best = v;
            winner = name;
            any = true;
        }
    }
    if (!any) {
        debug("CAD_GetLastDset Error: unable to find path (%s)\n", joined);
        return 3;
    }
    return copy_path(winner, output) ? 1 : 3;
}

CADBRIDGE_EXPORT Status get_last_dset(const char *directory, const char *base_name, char *output)
{
    return CAD_GetLastDset(directory, base_name, output);
}

CADBRIDGE_EXPORT char *rem_blank(char *text, int mode)
{
    if (text == nullptr)
        return nullptr;
    if (mode <= 0) {
        std::size_t lead = 0;
        while (text[lead] == ' ')
            ++lead;
        std::memmove(text, text + lead, std::strlen(text + lead) + 1);
    }
    if (mode >= 0) {
        std::size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == ' ')
            text[--n] = '\0';
    }
    return text;
}

namespace {

// Changes the case of every character in place, with the entry and exit
// lines of the export.
void change_case(const char *name, char *text, int (*convert)(int))
{
    if (text == nullptr)
        return;
    debug("enter %s (%s)\n", name, text);
    for (char *p = text; *p != '\0'; ++p)
        *p = static_cast<char>(convert(static_cast<unsigned char>(*p)));
    debug("exit %s (%s)\n", name, text);
}

} // namespace

CADBRIDGE_EXPORT void to_low(char *text) { change_case("to_low", text, ::tolower); }
CADBRIDGE_EXPORT void to_upper(char *text) { change_case("to_upper", text, ::toupper); }
