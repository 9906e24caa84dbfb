// cadbridge/cad_areas_work.cpp - the working area of a user in a project,
// the release flag of an area, and the file tools add-ins call: a file copy
// that never leaves a truncated target (through a temporary file beside it,
// or, in a folder the caller may not write, into the target with its room
// reserved first), the clearing of a folder, and the
// write-permission entries that do nothing.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

// A new file beside target under a name nobody else has taken, created as
// a file opened for writing would be (mode 0666 less the process's umask),
// never through a link; its descriptor, or -1.
int create_beside(const char *target, std::string &name)
{
    std::random_device seed;
    std::mt19937_64 pick(seed());
    for (int attempt = 0; attempt < 64; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(pick() & 0xffffffffffffULL));
        name = std::string(target) + suffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The copy into the target itself, for a target the caller may write in a
// folder the caller may not (where no temporary file can be made beside
// it). Room for the whole copy is reserved first, so that a full disk (or
// a file system that cannot reserve room) refuses the copy while the target
// is still as it was; the target keeps its own permissions, as a write in
// place leaves them.
Status copy_in_place(FILE *in, const char *target)
{
    const int fd = ::open(target, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        debug("copy_file Error: Unable to open file (%s).\n", target);
        return 3;
    }
    struct stat source {}, old {};
    bool ok = ::fstat(::fileno(in), &source) == 0 && ::fstat(fd, &old) == 0;
    if (ok && source.st_size > 0 && ::fallocate(fd, 0, 0, source.st_size) != 0) {
        const int reason = errno;
        // A reservation that failed part way may have lengthened the
        // target: its old length gives back its old content.
        debug("copy_file Error: Unable to write file (%s): %s.\n", target, std::strerror(reason));
        if (::ftruncate(fd, old.st_size) != 0)
            debug("copy_file Error: Unable to set back the length of file (%s): %s.\n", target, std::strerror(errno));
        ::close(fd);
        return 3;
    }
    char block[200];
    std::size_t got;
    off_t written = 0;
    while (ok && (got = std::fread(block, 1, sizeof block, in)) > 0) {
        ok = ::write(fd, block, got) == static_cast<ssize_t>(got);
        written += static_cast<off_t>(got);
    }
    ok = ok && !std::ferror(in) && ::ftruncate(fd, written) == 0;
    ok = ::fsync(fd) == 0 && ok;
    const int reason = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        debug("copy_file Error: Unable to write file (%s): %s.\n", target, std::strerror(reason));
        return 3;
    }
    return 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetWorkArea(const char *user, const char *project, char *output, int size)
{
    if (output == nullptr || size <= 0 || user == nullptr || project == nullptr)
        return 3;
    *output = '\0';
    debug("CAD_GetWorkArea Entry: User (%s), Project (%s).\n", user, project);
    int rc;
    if (std::strcmp(user, CAD_GetUser()) == 0 && std::strcmp(project, CAD_GetProject_ID()) == 0) {
        short needed = 0;
        rc = PRL_Get_Setup_val("WORKING_AREA", "", output, static_cast<short>(std::min(size, 32767)), &needed);
        if (rc == 1)
            rem_trail_blanks(output);
    } else {
        // The user's own row, then every user's row of the project, then
        // every user's row of every project ("*" itself, not a wildcard).
        cad::ObjectQuery q;
        rc = 5;
        const std::string every = "\\*";
        for (auto [u, p] : {std::pair{std::string(user), std::string(project)}, std::pair{every, std::string(project)},
                            std::pair{every, every}})
            if (rc == 5)
                rc = q.run("BASE_CONFIG",
                           {{"USER_NAME", u}, {"PROJECT_ID", p}, {"PREF_NAME", std::string("WORKING_AREA")}});
        std::string value;
        if (rc == 1)
            rc = cad::read_attr(q.first(), "PREF_VALUE", value, 257);
        if (rc == 1 && !cad::copy_out(value, output, std::max(size, 257)))
            rc = 3;
    }
    if (rc != 1) {
        *output = '\0';
        CAD_MsgDisplay();
    }
    debug("CAD_GetWorkArea Info: Working area (%s)\n", output);
    debug("CAD_GetWorkArea Exit: (%d)\n", rc);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_IsReleaseArea(const char *area_key, int32_t *flag)
{
    if (area_key == nullptr || flag == nullptr)
        return 3;
    cad::AreaQuery area;
    int rc = area.run(area_key);
    if (rc != 1) {
        debug("CAD_IsReleaseArea Error:  no such area_key (%s)!\n", area_key);
        return rc;
    }
    std::string value;
    rc = cad::read_attr(area.row(), "IS_REL_AREA", value, 257);
    if (rc != 1) {
        debug("CAD_IsReleaseArea Error:  can not determine release flag for area_key (%s)!\n", area_key);
        return rc;
    }
    *flag = value == "1" ? 1 : 0;
    return 1;
}

CADBRIDGE_EXPORT Status copy_file(const char *source, const char *target)
{
    if (source == nullptr || target == nullptr)
        return 3;
    debug("copy_file Entry: Copy file (%s) to file (%s).\n", source, target);
    if (CAD_OsFileExists(source) != 1) {
        debug("copy_file Error: File (%s) does not exist.\n", source);
        return 3;
    }
    if (std::strcmp(source, target) == 0)
        return 1;
    FILE *in = std::fopen(source, "rb");
    if (in == nullptr) {
        debug("copy_file Error: Unable to open file (%s).\n", source);
        return 3;
    }
    // A target the caller may not write stays as it is: the rename below
    // needs only the folder's permission, so the target's own is asked first.
    if (::access(target, W_OK) != 0 && errno != ENOENT) {
        std::fclose(in);
        debug("copy_file Error: Unable to open file (%s).\n", target);
        if (::access(target, R_OK) == 0)
            debug("copy_file Error: No write permission for (%s).\n", target);
        return 3;
    }
    // The copy goes to a temporary file beside the target, renamed over it
    // once every write and the close succeeded: a full disk leaves the old
    // target as it was.
    std::string tmp;
    const int fd = create_beside(target, tmp);
    if (fd < 0 && errno == EACCES && ::access(target, W_OK) == 0) {
        const Status rc = copy_in_place(in, target);
        std::fclose(in);
        return rc;
    }
    FILE *out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (out == nullptr) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
        }
        std::fclose(in);
        debug("copy_file Error: Unable to open file (%s).\n", target);
        if (FILE *probe = std::fopen(target, "rb")) {
            std::fclose(probe);
            debug("copy_file Error: No write permission for (%s).\n", target);
        }
        return 3;
    }
    // The target keeps its own permissions (as a write in place would leave
    // them, without set-id bits); a new one gets the mode a file created in
    // its place would have.
    struct stat st {};
    if (::stat(target, &st) == 0)
        cad::change_mode(fd, st.st_mode & 0777, target);
    char block[200];
    bool ok = true;
    std::size_t got;
    while (ok && (got = std::fread(block, 1, sizeof block, in)) > 0)
        ok = std::fwrite(block, 1, got, out) == got;
    ok = !std::ferror(in) && ok;
    std::fclose(in);
    ok = std::fflush(out) == 0 && ok;
    ok = ::fsync(fd) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), target) != 0) {
        debug("copy_file Error: Unable to write file (%s): %s.\n", target, std::strerror(errno));
        ::unlink(tmp.c_str());
        return 3;
    }
    return 1;
}

CADBRIDGE_EXPORT Status clear_dir(const char *folder, const char *prefix)
{
    debug("Enter clear_dir (%s) (%s)\n", cad::cstr(folder), cad::cstr(prefix));
    if (folder == nullptr || CAD_OsFileRWPermision(folder) != 1) {
        const std::string text = "Error ! Directory (" + std::string(cad::cstr(folder)) +
                                 ") is not accessible in Read/Write mode. Purging its files failed.\n";
        cad::warn(text);
        return 3;
    }
    const std::string_view start = cad::text_of(prefix);
    char joined[256];
    if (CAD_ConcatPathParts(joined, folder, start.empty() ? "*.*" : (std::string(start) + "*").c_str(), sizeof joined) ==
        nullptr)
        return 3;
    DIR *d = ::opendir(folder);
    if (d == nullptr)
        return 3;
    std::vector<std::string> names;
    errno = 0;
    while (const dirent *e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 && cad::starts_with(e->d_name, start))
            names.emplace_back(e->d_name);
    const bool listed = errno == 0;
    ::closedir(d);
    if (!listed) {
        debug("Error in prl_exit\n");
        return 3;
    }
    if (names.empty()) {
        debug("cant find files in %s\n", folder);
        return 1;
    }
    for (const std::string &n : names) {
        char path[256];
        struct stat st {};
        if (CAD_ConcatPathParts(path, folder, n.c_str(), sizeof path) != nullptr && ::lstat(path, &st) == 0 &&
            S_ISREG(st.st_mode) && CAD_OsFileRWPermision(path) == 1)
            cad::remove_listed_file(path);
    }
    return 1;
}

CADBRIDGE_EXPORT Status CAD_AddWritePermission(char *, char *, char *) { return 1; }
CADBRIDGE_EXPORT Status CAD_RemWritePermission(char *, char *, char *) { return 1; }
