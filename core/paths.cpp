// core/paths.cpp - path texts: separators, directory and file parts.
//
// '/' is the separator of this system; a path that is written with
// backslashes only keeps its backslashes. A drive prefix "X:" counts as a
// directory part when the path has no separator.
#include "core/files.h"

#include "core/files_internal.h"
#include "core/strutil.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Splits and edits path texts purely as text, without asking the file system. The functions that
// take a path apart share dir_length, so they agree on where the directory part ends. Those that
// append a separator write into the caller's buffer, which needs room for one more character
// besides the terminator.
constexpr std::size_t kNameMax = 255;

// Length of the directory part, separator included (0: none).
std::size_t dir_length(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    const char *back = std::strrchr(path, '\\');
    // The later separator decides, whichever kind it is: "a/b\c" gives 4, leaving "c" as the file
    // name.
    const char *last = slash > back ? slash : back;
    if (last)
        return static_cast<std::size_t>(last - path) + 1;
    // Reached only without a separator: "C:x" gives 2, so "x" is the file name.
    if (std::strlen(path) >= 2 && path[1] == ':')
        return 2;
    return 0;
}

bool ends_in_separator(const char *path)
{
    const std::size_t n = std::strlen(path);
    return n > 0 && (path[n - 1] == '/' || path[n - 1] == '\\');
}

// Backslash only for a path written with backslashes and without '/'.
char style_of(const char *path)
{
    return (std::strchr(path, '\\') && !std::strchr(path, '/')) ? '\\' : '/';
}

} // namespace

std::string files_dir_part(const std::string &path)
{
    return path.substr(0, dir_length(path.c_str()));
}

void FBAS_AddDirSeparator(char *path)
{
    // An empty path stays empty, since adding a separator would turn it into the root directory.
    if (!path || !*path || ends_in_separator(path))
        return;
    const std::size_t n = std::strlen(path);
    path[n] = style_of(path);
    path[n + 1] = '\0';
}

// Returns 0 when the path ends in a backslash, 1 when it ends in '/', 2 when no separator was
// added. Trailing blanks are removed in each case, and an empty path becomes "/" with 1, unlike in
// FBAS_AddDirSeparator.
int FBAS_AddDirSeparatorStyle(char *path)
{
    if (!path)
        return 2;
    const int n = str_rtrim(path);
    if (n > 0 && path[n - 1] == '\\')
        return 0;
    if (n > 0 && path[n - 1] == '/')
        return 1;
    const bool has_back = std::strchr(path, '\\') != nullptr;
    const bool has_slash = std::strchr(path, '/') != nullptr;
    if (has_back && !has_slash) {
        std::strcat(path, "\\");
        return 0;
    }
    // Brackets, or a colon after the second character, leave the path without a separator: "DISK:"
    // gives 2, while "C:" becomes "C:/". The test n > 2 comes first so that path + 2 stays inside
    // the text.
    if (!has_slash && (std::strpbrk(path, "[]<>") || (n > 2 && std::strchr(path + 2, ':'))))
        return 2;
    std::strcat(path, "/");
    return 1;
}

void FBAS_AddPlatformSeparator(char *path, const char *platform)
{
    if (!path || !platform)
        return;
    // An empty path has no last character and so gets the platform's separator; a platform name
    // other than the three leaves the path unchanged.
    const std::size_t n = std::strlen(path);
    const char last = n ? path[n - 1] : '\0';
    if (std::strcmp(platform, "UNIX") == 0 && last != '/')
        std::strcat(path, "/");
    else if (std::strcmp(platform, "WIN32") == 0 && last != '\\')
        std::strcat(path, "\\");
    else if (std::strcmp(platform, "VMS") == 0 && last != ']' && last != ':')
        std::strcat(path, ":");
}

void FBAS_StripDirSeparator(char *path)
{
    // Takes off one separator only: "a//" becomes "a/", and "/" becomes empty.
    if (path && ends_in_separator(path))
        path[std::strlen(path) - 1] = '\0';
}

void FBAS_KeepDirPart(char *path)
{
    if (!path)
        return;
    str_rtrim(path);
    path[dir_length(path)] = '\0';
}

void FBAS_StripDirPart(char *path)
{
    if (!path)
        return;
    const std::size_t d = dir_length(path);
    // Source and target overlap, hence memmove; the extra byte carries the terminator along.
    std::memmove(path, path + d, std::strlen(path + d) + 1);
}

Rc FBAS_GetDirName(char *directory, const char *path)
{
    if (!directory || !path)
        return files_report_missing("FBAS_GetDirName");
    // The bound ends the copy just after the separator: 5 for "/usr/lib", giving "/usr/".
    str_copy_bounded(directory, path, std::min(dir_length(path), kNameMax));
    return RC_OK;
}

Rc FBAS_GetLocalFName(char *file_name, const char *path)
{
    if (!file_name || !path)
        return files_report_missing("FBAS_GetLocalFName");
    str_copy_bounded(file_name, path + dir_length(path), kNameMax);
    return RC_OK;
}
