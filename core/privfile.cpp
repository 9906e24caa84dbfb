// privfile.cpp - opening the files the suite writes, and replacing them whole.
#include "core/privfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

int private_open(const char *path, int flags)
{
    if (path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    const bool truncate = (flags & O_TRUNC) != 0;
    const int fd =
        ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (flags & O_APPEND), 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // A regular file: back to blocking writes, and cut only now.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

FILE *private_fopen(const char *path, const char *mode)
{
    const bool append = mode != nullptr && mode[0] == 'a';
    const int fd = private_open(path, append ? O_APPEND : O_TRUNC);
    if (fd < 0)
        return nullptr;
    FILE *f = ::fdopen(fd, append ? "a" : "w");
    if (f == nullptr) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

FILE *private_temp_fopen(const std::string &final_path, std::string &temp)
{
    std::vector<char> name(final_path.begin(), final_path.end());
    for (char c : std::string(".XXXXXX"))
        name.push_back(c);
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    ::fchmod(fd, 0600);
    temp = name.data();
    FILE *f = ::fdopen(fd, "w");
    if (f == nullptr) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = err;
    }
    return f;
}

bool private_sync_folder(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

bool private_commit(FILE *stream, const std::string &temp, const std::string &final_path)
{
    bool ok = stream != nullptr && std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
    int err = errno;
    if (stream != nullptr && std::fclose(stream) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), final_path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = err;
        return false;
    }
    if (!private_sync_folder(final_path))
        return false;
    return true;
}
