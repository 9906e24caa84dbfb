// reports/rw_files.cpp - private temporary files, durable renames, copies.
#include "reports/rw_files.h"

#include "reports/sys_util.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A file reaches its final name in three steps: a private file is created in the target's own
// folder, filled and synced, then renamed over the target. Staying in one folder keeps both names
// on one file system, where rename can replace the target in a single step. The copy chains the
// helpers in that order and unlinks its temporary file when a later step fails.
std::string rw_temp_beside(const std::string &target)
{
    const std::string folder = rw_folder_of(target);
    const std::string base = target.substr(folder.size());
    std::string pattern = folder + "." + base + ".XXXXXX";
    // mkstemp overwrites the X's in place, so it needs a writable buffer with a closing null.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data()); // made 0600, for the owner only
    if (fd < 0)
        return {};
    ::close(fd);
    return buf.data();
}

bool rw_sync_file(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool rw_durable_rename(const std::string &from, const std::string &to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return false;
    const std::string folder = rw_folder_of(to);
    // The new name is an entry of the folder, so the folder is synced as well. A failure here does
    // not fail the call, since the rename has already happened.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool rw_copy_file(const std::string &from, const std::string &to, std::string *error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = "open " + from + ": " + std::strerror(errno);
        return false;
    }
    const std::string tmp = rw_temp_beside(to);
    if (tmp.empty()) {
        *error = "create beside " + to + ": " + std::strerror(errno);
        ::close(in);
        return false;
    }
    // O_NOFOLLOW makes the open fail if the name has meanwhile become a symbolic link.
    const int out = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    bool ok = out >= 0;
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0 || ::write(out, buf, static_cast<size_t>(n)) != n)
            ok = false;
    }
    // Synced before the rename, so that a crash cannot leave the final name on content that never
    // reached the disk.
    if (ok && ::fsync(out) != 0)
        ok = false;
    if (!ok)
        *error = "copy " + from + " to " + tmp + ": " + std::strerror(errno);
    if (out >= 0)
        ::close(out);
    ::close(in);
    if (ok && !rw_durable_rename(tmp, to)) {
        *error = "rename " + tmp + " to " + to + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

std::string rw_program_dir()
{
    char buf[PATH_MAX];
    // readlink adds no closing null, so one byte is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    buf[n] = '\0';
    return rw_folder_of(buf);
}
