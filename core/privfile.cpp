// privfile.cpp - opening the files the suite writes, and replacing them whole.
#include "core/privfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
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

namespace {

FILE *temp_fopen_mode(const std::string &final_path, std::string &temp, mode_t mode)
{
    std::vector<char> name(final_path.begin(), final_path.end());
    for (char c : std::string(".XXXXXX"))
        name.push_back(c);
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    ::fchmod(fd, mode);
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

// A FIFO, device or socket under the output's name, written in place:
// opened without following a link, and checked to be the node seen before.
FILE *open_in_place(const std::string &path, const struct stat &seen)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EAGAIN; // swapped under our feet
        return nullptr;
    }
    FILE *f = ::fdopen(fd, "w");
    if (f == nullptr) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

} // namespace

FILE *private_temp_fopen(const std::string &final_path, std::string &temp)
{
    return temp_fopen_mode(final_path, temp, 0600);
}

FILE *private_output_open(const std::string &final_path, std::string &temp, bool keep_mode)
{
    temp.clear();
    struct stat st {};
    if (::lstat(final_path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return nullptr;
        return temp_fopen_mode(final_path, temp, 0600);
    }
    if (S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    if (S_ISREG(st.st_mode))
        return temp_fopen_mode(final_path, temp, keep_mode ? (st.st_mode & 07777) : 0600);
    return open_in_place(final_path, st);
}

void private_discard(FILE *stream, const std::string &temp)
{
    if (stream != nullptr)
        std::fclose(stream);
    if (!temp.empty())
        ::unlink(temp.c_str());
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

namespace {

// Flushes, syncs and closes stream (closed in every case); false with errno
// set on failure. A FIFO or character device written in place takes no fsync
// (EINVAL): what it was given is all there is to it.
bool finish_stream(FILE *stream, bool in_place)
{
    bool ok = stream != nullptr && std::fflush(stream) == 0;
    if (ok && ::fsync(::fileno(stream)) != 0 && !(in_place && (errno == EINVAL || errno == EROFS)))
        ok = false;
    int err = errno;
    if (stream != nullptr && std::fclose(stream) != 0 && ok) {
        ok = false;
        err = errno;
    }
    errno = err;
    return ok;
}

// One output of a set being renamed: how its old file is kept.
enum class Kept { Nothing, Linked, Moved };

struct Replacing {
    PrivateOutput *output;
    std::string backup;
    Kept kept = Kept::Nothing;
    bool renamed = false;
};

// Keeps the regular file under r's final name as its backup: a second link
// (the final name stays whole throughout), or a rename where the file system
// has no links. False with errno set when it cannot be kept.
bool keep_old(Replacing &r)
{
    struct stat st {};
    if (::lstat(r.output->final_path.c_str(), &st) != 0)
        return errno == ENOENT; // nothing to keep
    if (!S_ISREG(st.st_mode))
        return true; // not ours to move: the rename over it is refused
    r.backup = r.output->temp + ".old";
    if (::link(r.output->final_path.c_str(), r.backup.c_str()) == 0) {
        r.kept = Kept::Linked;
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EXDEV && errno != EMLINK)
        return false;
    if (::rename(r.output->final_path.c_str(), r.backup.c_str()) != 0)
        return false;
    r.kept = Kept::Moved;
    return true;
}

// Puts r's old file back (or removes the new one that had none) and removes
// its temporary file.
void take_back(const Replacing &r)
{
    const std::string &final_path = r.output->final_path;
    if (r.renamed || r.kept == Kept::Moved) {
        if (r.kept == Kept::Nothing)
            ::unlink(final_path.c_str());
        else
            ::rename(r.backup.c_str(), final_path.c_str());
    } else if (r.kept == Kept::Linked) {
        ::unlink(r.backup.c_str());
    }
    if (!r.renamed)
        ::unlink(r.output->temp.c_str());
}

} // namespace

bool private_commit_all(std::vector<PrivateOutput> &outputs, std::string *failed)
{
    bool ok = true;
    int err = 0;
    const auto fail = [&](const std::string &name) {
        if (ok && failed != nullptr)
            *failed = name;
        ok = false;
        err = errno;
    };
    for (PrivateOutput &o : outputs) {
        if (!finish_stream(o.stream, o.temp.empty()) && ok)
            fail(o.final_path);
        o.stream = nullptr;
    }
    std::vector<Replacing> replacing;
    for (PrivateOutput &o : outputs)
        if (!o.temp.empty())
            replacing.push_back(Replacing{&o, {}, Kept::Nothing, false});
    for (Replacing &r : replacing) {
        if (!ok)
            break;
        if (!keep_old(r) || ::rename(r.output->temp.c_str(), r.output->final_path.c_str()) != 0) {
            fail(r.output->final_path);
            break;
        }
        r.renamed = true;
    }
    if (!ok) {
        // The last first: the ones not reached lose their temporary files,
        // the one that failed its backup too, the replaced ones get their
        // old files back.
        for (size_t i = replacing.size(); i-- > 0;)
            take_back(replacing[i]);
    } else {
        for (const Replacing &r : replacing)
            if (r.kept != Kept::Nothing)
                ::unlink(r.backup.c_str());
    }
    std::set<std::string> folders; // each synced once
    for (const Replacing &r : replacing) {
        const std::string &path = r.output->final_path;
        if (folders.insert(path.substr(0, path.rfind('/') + 1)).second && !private_sync_folder(path) && ok)
            fail(path);
    }
    for (PrivateOutput &o : outputs)
        o.temp.clear();
    errno = err;
    return ok;
}

bool private_commit(FILE *stream, const std::string &temp, const std::string &final_path)
{
    bool ok = finish_stream(stream, temp.empty());
    int err = errno;
    if (temp.empty()) {
        errno = err;
        return ok;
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
