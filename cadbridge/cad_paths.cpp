// cadbridge/cad_paths.cpp - joining, normalising and comparing paths, and
// the operating-system file services of the bridge. '/' is the separator;
// CAD_CreateStdPath lower-cases, CAD_ComparePaths keeps case (file names on
// Linux keep it).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "cadbridge/cad_internal.h"

namespace {

using cad::debug;

// Runs of separators become one, a trailing one goes; false when the path is
// longer than size - 1 characters.
bool std_path(const char *path, char *out, int size, bool lower)
{
    if (path == nullptr || out == nullptr || size <= 0 || std::strlen(path) > static_cast<std::size_t>(size - 1))
        return false;
    std::size_t n = 0;
    for (const char *p = path; *p != '\0'; ++p) {
        if (*p == cad::kSep && n > 0 && out[n - 1] == cad::kSep)
            continue;
        out[n++] = lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(*p))) : *p;
    }
    if (n > 0 && out[n - 1] == cad::kSep)
        --n;
    out[n] = '\0';
    return true;
}

// Copies source into a temporary file beside destination and renames it
// over the destination once every write, the sync and the close succeeded.
bool copy_replacing(const char *source, const char *destination)
{
    std::string tmp;
    bool ok = cad::copy_to_temp(source, destination, tmp, true);
    ok = ok && ::rename(tmp.c_str(), destination) == 0;
    if (!ok && !tmp.empty())
        ::unlink(tmp.c_str());
    return ok;
}

} // namespace

namespace cad {

bool copy_to_temp(const char *source, const char *destination, std::string &tmp, bool sync)
{
    tmp.clear();
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    std::string name = std::string(destination) + ".XXXXXX";
    const int out = ::mkstemp(name.data());
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = ::fchmod(out, st.st_mode & 0777) == 0;
    // The kernel copies the bytes where it can (no trip through this
    // process); the loop below takes what it leaves, from where it stopped.
    for (off_t left = st.st_size; ok && left > 0;) {
        const ssize_t put = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
        if (put <= 0)
            break;
        left -= put;
    }
    char buf[65536];
    while (ok) {
        const ssize_t got = ::read(in, buf, sizeof buf);
        if (got == 0)
            break;
        if (got < 0) {
            ok = errno == EINTR;
            continue;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buf + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR)
                ok = false;
            else if (put > 0)
                done += put;
        }
    }
    ::close(in);
    ok = (!sync || ::fsync(out) == 0) && ok;
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(name.c_str());
        return false;
    }
    tmp = std::move(name);
    return true;
}

FileBatch::~FileBatch()
{
    for (const int fd : files_)
        ::close(fd);
}

bool FileBatch::add(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only a start of the write-back: sync() waits for it and reports.
    if (::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0)
        debug("Write-back of (%s) not started: %s\n", path.c_str(), std::strerror(errno));
    files_.push_back(fd);
    return true;
}

// Whether the batch is large enough for one sync of the file system and its
// files and folders all lie on one. That sync also writes what other
// programs left unwritten on the file system, so a few files (an item's
// documents) are synced one by one; the many small files of a structure
// save are synced at once.
bool FileBatch::one_file_system() const
{
    constexpr std::size_t kManyFiles = 64;
    if (files_.size() < kManyFiles)
        return false;
    dev_t device = 0;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        struct stat st {};
        if (::fstat(files_[i], &st) != 0 || (i > 0 && st.st_dev != device))
            return false;
        device = st.st_dev;
    }
    for (const std::string &folder : folders_) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || st.st_dev != device)
            return false;
    }
    return true;
}

void FileBatch::add_folder(const std::string &folder)
{
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
        folders_.push_back(folder);
}

bool FileBatch::sync()
{
    bool synced = true;
    const bool whole = one_file_system();
    if (whole) {
        // One sync of the file system that holds them all makes every file
        // and folder of the batch durable at once (and reports a write-back
        // error of any of them), where a sync of each would wait for the
        // disk once a file.
        synced = ::syncfs(files_.front()) == 0;
        if (!synced)
            debug("Sync of the file system failed: %s\n", std::strerror(errno));
    } else {
        for (const int fd : files_)
            synced = ::fdatasync(fd) == 0 && synced;
    }
    for (std::size_t i = 0; !whole && i < folders_.size(); ++i) {
        const int fd = ::open(folders_[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        synced = fd >= 0 && ::fsync(fd) == 0 && synced;
        if (fd >= 0)
            ::close(fd);
    }
    if (!synced)
        return false;
    for (const int fd : files_)
        ::close(fd);
    files_.clear();
    folders_.clear();
    return true;
}

} // namespace cad

CADBRIDGE_EXPORT char *CAD_ConcatPathParts(char *out, const char *folder, const char *name, int size)
{
    if (out == nullptr || folder == nullptr || name == nullptr || *folder == '\0' || size <= 0)
        return nullptr;
    std::string_view dir(folder), file(name);
    while (!dir.empty() && dir.back() == cad::kSep)
        dir.remove_suffix(1);
    while (!file.empty() && file.front() == cad::kSep)
        file.remove_prefix(1);
    if (dir.size() + file.size() + 2 > static_cast<std::size_t>(size))
        return nullptr;
    std::string joined(dir);
    joined.push_back(cad::kSep);
    joined.append(file);
    std::memcpy(out, joined.c_str(), joined.size() + 1);
    return out;
}

CADBRIDGE_EXPORT Status CAD_CreateStdPath(const char *path, char *out, int size)
{
    return std_path(path, out, size, true) ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_ComparePaths(const char *first, const char *second)
{
    char a[260], b[260];
    if (!std_path(first, a, sizeof a, false) || !std_path(second, b, sizeof b, false))
        return 0;
    return CAD_OsFileCompare(a, b);
}

CADBRIDGE_EXPORT int CAD_OsNTPlatform(void) { return 1; }

CADBRIDGE_EXPORT char CAD_OsDirSeperator(void) { return cad::kSep; }

CADBRIDGE_EXPORT int CAD_OsFileCompare(const char *first, const char *second)
{
    return first != nullptr && second != nullptr && std::strcmp(first, second) == 0 ? 1 : 0;
}

CADBRIDGE_EXPORT int CAD_OsCopyFile(const char *source, const char *destination)
{
    if (source == nullptr || destination == nullptr)
        return 0;
    struct stat st {};
    if (::lstat(destination, &st) == 0 && S_ISREG(st.st_mode))
        cad::change_mode(destination, 0600);
    const bool ok = copy_replacing(source, destination);
    debug("CAD_OsCopyFile (%s) -> (%s): %s\n", source, destination, ok ? "copied" : std::strerror(errno));
    return ok ? 1 : 0;
}

CADBRIDGE_EXPORT int CAD_OsMoveFile(const char *source, const char *destination)
{
    if (source == nullptr || destination == nullptr)
        return 0;
    bool ok = ::rename(source, destination) == 0;
    if (!ok && errno == EXDEV)
        ok = copy_replacing(source, destination) && ::unlink(source) == 0;
    debug("CAD_OsMoveFile (%s) -> (%s): %s\n", source, destination, ok ? "moved" : std::strerror(errno));
    return ok ? 1 : 0;
}

CADBRIDGE_EXPORT int CAD_OsDeleteFile(const char *path)
{
    if (path == nullptr)
        return 0;
    const bool ok = ::unlink(path) == 0;
    debug("CAD_OsDeleteFile (%s): %s\n", path, ok ? "deleted" : std::strerror(errno));
    return ok ? 1 : 0;
}

CADBRIDGE_EXPORT int CAD_OsFileExists(const char *path)
{
    return path != nullptr && ::access(path, F_OK) == 0 ? 1 : 0;
}

CADBRIDGE_EXPORT int CAD_OsFileRWPermision(const char *path)
{
    return path != nullptr && ::access(path, R_OK | W_OK) == 0 ? 1 : 0;
}
