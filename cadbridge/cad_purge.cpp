// cadbridge/cad_purge.cpp - the CAD program's environment entries, and the
// purge of old numbered versions of the files of a folder: every base name
// keeps only its highest version, whatever the listing order; unversioned
// files, and base names longer than a purge-table entry holds (127
// characters), are left alone.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cadbridge/cad_internal.h"

using cad::debug;

namespace {

// Longest base name that still leaves room for the terminator in a table entry; the memcpy in
// purge_dir_file relies on this limit.
constexpr std::size_t kBaseMax = sizeof(PurgeEntry::name) - 1;

// The versioned name's base and version; false for a name left alone.
bool split_versioned(const char *file_name, std::string &base, int &version)
{
    // Preset, so that an answer of 1 that left the version unset is turned down by the test for a
    // negative number.
    version = -1;
    if (get_version_num(file_name, &version) != 1 || version < 0)
        return false;
    base = file_name;
    // Cuts at the last dot: "part.prt.12" gives the base "part.prt". An accepted name must hold a
    // dot, since resize would throw on npos.
    base.resize(base.rfind('.'));
    if (base.size() > kBaseMax) {
        debug("purge_dir: base name of (%s) too long, file kept\n", file_name);
        return false;
    }
    return true;
}

void remove_in(const char *folder, const std::string &name)
{
    char path[256];
    if (CAD_ConcatPathParts(path, folder, name.c_str(), sizeof path) == nullptr)
        return;
    // A file without read and write access stays in place. The function returns nothing, so the
    // purge goes on and its status does not tell of the kept file.
    if (CAD_OsFileRWPermision(path) != 1) {
        debug("Unable to delete file (%s)\n", path);
        return;
    }
    cad::remove_listed_file(path);
}

// The digits of a versioned name's version, without leading zeros: the
// version compared whole, also where it is too large for an int.
std::string_view version_digits(std::string_view name)
{
    // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole name would be taken.
    std::string_view v = name.substr(name.rfind('.') + 1);
    v = v.substr(0, std::min(v.find_first_not_of("0123456789"), v.size()));
    // The last digit stays even when it is a zero: "007" becomes "7" and "000" becomes "0".
    while (v.size() > 1 && v.front() == '0')
        v.remove_prefix(1);
    return v;
}

bool higher_version(std::string_view name, std::string_view than)
{
    const std::string_view a = version_digits(name), b = version_digits(than);
    // Without leading zeros the longer number is the larger one, and equal lengths compare as
    // text: "10" beats "9" by length, "12" beats "10" by its digits. Equal versions answer false.
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_SetEnvironmentVariables(const char *cad_system)
{
    if (cad_system == nullptr)
        return 3;
    // A failure here is only remembered: the other variables are still set, and the 3 is returned
    // at the end.
    bool failed = ::setenv("CAD_FORMAT_NAME", cad_system, 1) != 0;
    std::string work, folder;
    if (!cad::env_folder("VPDM_WRK_DIR", work))
        return 3;
    const std::string_view cad(cad_system);
    std::string session;
    if (cad == "AutoCAD") {
        session = "tmp_acad";
        if (!cad::env_folder("VPDM_ACAD_DIR", folder))
            return 3;
    } else if (cad == "MS Word") {
        session = "tmp_office";
        if (!cad::env_folder("VPDM_DIR", folder))
            return 3;
        folder += cad::kSep + std::string("msofintg");
    } else if (cad == "SolidWorks" || cad == "Solid Edge") {
        session = "tmp_solid";
        // The same path that CAD_SESSION_DIR gets below, so for these two systems both variables
        // name one folder.
        folder = work + cad::kSep + session;
    } else if (cad == "Pro/ENGINEER") {
        session = "tmp_proe";
        if (!cad::env_folder("VPDM_PROE_DIR", folder))
            return 3;
    } else {
        // Any other system gets CAD_FORMAT_NAME only; the two folder variables keep whatever they
        // held before.
        return failed ? 3 : 1;
    }
    // setenv stands before "|| failed" so that it runs even after an earlier failure; the other
    // way round it would be skipped.
    failed = ::setenv("CAD_SESSION_DIR", (work + cad::kSep + session).c_str(), 1) != 0 || failed;
    if (::setenv("VPDM_CAD_DIR", folder.c_str(), 1) != 0)
        return 3;
    return failed ? 3 : 1;
}

// Purges one file per call against a table the caller keeps between calls, with *entries at 0 for
// a new folder. It answers 1 in every case, also for refused arguments and names left alone.
CADBRIDGE_EXPORT Status purge_dir_file(const char *folder, PurgeEntry *table, int *entries, const char *file_name)
{
    if (folder == nullptr || table == nullptr || entries == nullptr || file_name == nullptr || *entries < 0)
        return 1;
    std::string base;
    int version = -1;
    if (!split_versioned(file_name, base, version))
        return 1;
    for (int i = 0; i < *entries; ++i) {
        PurgeEntry &e = table[i];
        if (base != e.name)
            continue;
        // The lower version goes and the entry keeps the higher: with 3 in the table, version 5
        // removes 3 and stores 5; version 2 after that removes 2 and leaves 5. This must be worked
        // out before e.version is overwritten.
        const int gone = version > e.version ? e.version : version;
        e.version = std::max(version, e.version);
        remove_in(folder, base + "." + std::to_string(gone));
        return 1;
    }
    // The table's capacity is not passed in, so the caller must provide room for one more entry
    // per new base name.
    PurgeEntry &e = table[(*entries)++];
    e.version = version;
    std::memcpy(e.name, base.c_str(), base.size() + 1);
    return 1;
}

CADBRIDGE_EXPORT Status purge_dir(const char *folder, const char *prefix)
{
    const cad::Scope scope("purge_dir");
    if (folder == nullptr || CAD_OsFileRWPermision(folder) != 1) {
        cad::warn("Error ! Directory (" + std::string(cad::cstr(folder)) +
                  ") is not accessible in Read/Write mode. Purging its files failed.\n");
        return scope.exit(3);
    }
    const std::string_view start = cad::text_of(prefix);
    // The pattern only serves the path check below; the files themselves are picked by starts_with
    // on the plain prefix, and an empty prefix takes every name.
    const std::string pattern = start.empty() ? std::string("*.*") : std::string(start) + "*";
    char joined[256];
    if (CAD_ConcatPathParts(joined, folder, pattern.c_str(), sizeof joined) == nullptr)
        return scope.exit(3);
    DIR *d = ::opendir(folder);
    if (d == nullptr)
        return scope.exit(3);
    // Nothing goes before the whole listing was read: a listing cut short
    // by an error purges nothing and answers 3.
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before the loop.
    errno = 0;
    while (const dirent *e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 && cad::starts_with(e->d_name, start))
            names.emplace_back(e->d_name);
    // Taken before closedir, which may change errno itself.
    const bool listed = errno == 0;
    ::closedir(d);
    if (!listed) {
        debug("Error in purge_dir\n");
        return scope.exit(3);
    }
    if (names.empty()) {
        debug("cant find files in %s\n", folder);
        return scope.exit(1);
    }
    // Base name -> the file of the highest version met.
    std::unordered_map<std::string, std::string> kept;
    kept.reserve(names.size());
    std::string base;
    for (std::string &name : names) {
        int version = -1;
        if (!split_versioned(name.c_str(), base, version))
            continue;
        // try_emplace copies the name, so the string in the list is still whole for the comparison
        // and the removal below.
        auto [it, added] = kept.try_emplace(base, name);
        if (added)
            continue;
        // Compares the digits, not the int version. For .2, .10, .9 in this order: .2 is kept
        // first, .10 replaces it and .2 is removed, then .9 is removed.
        if (higher_version(name, it->second)) {
            remove_in(folder, it->second);
            it->second = std::move(name);
        } else {
            remove_in(folder, name);
        }
    }
    return scope.exit(1);
}

CADBRIDGE_EXPORT int copy_one_file(const char *source, const char *target)
{
    debug("copy_one_file  Entry: (%s) -> (%s)\n", cad::cstr(source), cad::cstr(target));
    const int rc = CAD_OsCopyFile(source, target);
    debug("copy_one_file  Exit: (%d)\n", rc);
    return rc;
}

CADBRIDGE_EXPORT int rem_one_file(const char *path)
{
    debug("rem_one_file  Entry: file name (%s)\n", cad::cstr(path));
    const int rc = CAD_OsDeleteFile(path);
    debug("rem_one_file  Exit: (%d)\n", rc);
    return rc;
}

CADBRIDGE_EXPORT Status equal_dir(const char *first, const char *second) { return CAD_ComparePaths(first, second); }
