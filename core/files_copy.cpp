// core/files_copy.cpp - copying, moving, appending and removing files.
//
// Invariants:
// (1) A copy never leaves a half-written target under the target's name: the
//     bytes go to a temporary file in the target's folder, which is synced
//     and then renamed into place (without overwrite: only when no file of
//     that name has appeared meanwhile; there the temporary is an unnamed
//     file linked in where the file system allows one). A failed copy
//     removes the temporary.
//     Inside a FilesSyncBatch the syncs of file and folder are the batch's
//     one sync (core/files_batch.h).
// (2) A move renames where it can. Across file systems it copies under (1)
//     and removes the source only after the copy has been completed and synced.
// (3) Source and target are the same file when they share device and inode.
#include "core/files.h"
#include "core/noncopyable.h"
#include "core/result.h"

#include "core/errlog.h"
#include "core/privfile.h"
#include "core/fdwrite.h"
#include "core/files_batch.h"
#include "core/files_internal.h"
#include "core/mess.h"
#include "core/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kCopyBlock = 10240;
constexpr std::size_t kAppendBlock = 1024;

struct Fd : NonCopyable {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

bool same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A copy's target as one stat found it: whether it exists, and its status.
struct TargetStat {
    bool exists = false;
    struct stat st {};
};

TargetStat stat_target(const char *target)
{
    TargetStat t;
    t.exists = ::stat(target, &t.st) == 0;
    return t;
}

// Whether the source is the existing target itself (same_file with the
// target's status at hand).
bool is_target(const TargetStat &target, const char *source)
{
    struct stat ss;
    return target.exists && ::stat(source, &ss) == 0 && target.st.st_dev == ss.st_dev && target.st.st_ino == ss.st_ino;
}

bool exists(const char *path)
{
    struct stat st;
    return ::lstat(path, &st) == 0;
}

mode_t default_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Where a copy failed, for the caller's report.
struct CopyFailure {
    const char *call = nullptr;
    std::string path;
    int err = 0;
};

// The copy helpers' report of a failed copy: the file that could not be
// opened (or written) and the system's text, also into the error log. 3.
Rc report_copy_failure(const CopyFailure &failure)
{
    const std::string text = std::strerror(failure.err);
    mess_report("E-0207-COMM-FILE-ERROPEN", "File functions", 2, failure.path.c_str(), text.c_str());
    errlog_write(text.c_str());
    errno = 0;
    return RC_FAILED;
}

// The rest of in (from its position) written to out: true, or false with
// the failed call in *failure.
bool copy_bytes(int in, int out, const char *source, const char *target, std::size_t block, CopyFailure *failure)
{
    std::string buf(block, '\0');
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *failure = {"fread", source, errno};
            return false;
        }
        if (n == 0)
            return true;
        if (!fd_write_all(out, buf.data(), static_cast<std::size_t>(n))) {
            *failure = {"fwrite", target, errno};
            return false;
        }
    }
}

// The last steps of a copy to a new file, open as out: its mode set and its
// bytes synced unless a batch syncs them. true, or false with *failure.
bool finish_bytes(int out, const char *target, mode_t mode, bool batched, CopyFailure *failure)
{
    if (::fchmod(out, mode) != 0) {
        *failure = {"PRL_chmod", target, errno};
        return false;
    }
    if (!batched && ::fsync(out) != 0) {
        *failure = {"fwrite", target, errno};
        return false;
    }
    return true;
}

#ifdef O_TMPFILE
// Links the unnamed file open as fd in under target: by the descriptor
// itself where the kernel lets this process (one path look-up), else through
// its name under /proc. false with errno when neither could (EEXIST: a file
// of that name is there).
bool link_unnamed(int fd, const char *target)
{
    if (::linkat(fd, "", AT_FDCWD, target, AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, target, AT_SYMLINK_FOLLOW) == 0;
}
#endif

// What a copy through an unnamed file came to.
enum class Unnamed { done, exists, failed, unavailable };

// A copy without overwrite through an unnamed file of the target's folder
// (O_TMPFILE): completed there, it is linked in under the target's name,
// which fails when a file of that name has appeared meanwhile; a copy that
// fails leaves no file, not even after a crash. unavailable: the file system
// (or a missing /proc) allows no such file, or its link failed otherwise, and
// nothing was made: the caller copies through a named temporary instead.
Unnamed copy_unnamed(int in, const char *source, const char *target, const std::string &dir, mode_t mode,
                     std::size_t block, bool batched, CopyFailure *failure)
{
#ifdef O_TMPFILE
    Fd out(::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.fd < 0)
        return Unnamed::unavailable;
    if (!copy_bytes(in, out.fd, source, target, block, failure) ||
        !finish_bytes(out.fd, target, mode, batched, failure))
        return Unnamed::failed;
    if (!link_unnamed(out.fd, target))
        return errno == EEXIST ? Unnamed::exists : Unnamed::unavailable;
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) {
        *failure = {"fclose", target, errno};
        ::unlink(target);
        return Unnamed::failed;
    }
    return Unnamed::done;
#else
    (void)in, (void)source, (void)target, (void)dir, (void)mode, (void)block, (void)batched, (void)failure;
    return Unnamed::unavailable;
#endif
}

// Copies source to target under invariant (1); existing is the target as the
// caller's stat found it. new_mode is the mode of a target that did not exist
// (an existing one keeps its mode). 1 done, 5 refused because the target
// exists and overwrite is off, 3 failed (filled in *failure).
Rc safe_copy(const char *source, const char *target, const TargetStat &existing, bool overwrite, mode_t new_mode,
             std::size_t block, CopyFailure *failure, bool batchable = false)
{
    Fd in(::open(source, O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        *failure = {"PRL_fopen", source, errno};
        return RC_FAILED;
    }
    mode_t mode = new_mode;
    if (existing.exists) {
        if (!overwrite)
            return RC_NOT_FOUND;
        // A read-only target stays protected, as an in-place write would find it.
        if (!(existing.st.st_mode & S_IWUSR)) {
            *failure = {"PRL_fopen", target, EACCES};
            return RC_FAILED;
        }
        mode = existing.st.st_mode & 07777;
    }
    const std::string dir = files_dir_part(target);
    const bool batched = batchable && files_sync_batched();
    // The rename or link is durable only once the folder holding it is synced.
    auto publish = [&] {
        if (batched) {
            files_sync_note(dir.empty() ? std::string(".") : dir);
            return RC_OK;
        }
        if (!private_sync_folder(target)) {
            *failure = {"fsync", target, errno};
            return RC_FAILED;
        }
        return RC_OK;
    };
    if (!overwrite) {
        switch (copy_unnamed(in.fd, source, target, dir, mode, block, batched, failure)) {
        case Unnamed::done:
            return publish();
        case Unnamed::exists:
            return RC_NOT_FOUND;
        case Unnamed::failed:
            return RC_FAILED;
        case Unnamed::unavailable:
            if (::lseek(in.fd, 0, SEEK_SET) != 0) {
                *failure = {"fread", source, errno};
                return RC_FAILED;
            }
            break;
        }
    }
    // The process id in the name lets a recovery find what a killed process left.
    std::string temp = (dir.empty() ? std::string("./") : dir) + ".vpdmcopy" + std::to_string(::getpid()) + ".XXXXXX";
    Fd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.fd < 0) {
        *failure = {"PRL_fopen", target, errno};
        return RC_FAILED;
    }
    auto fail = [&] {
        ::unlink(temp.c_str());
        return RC_FAILED;
    };
    if (!copy_bytes(in.fd, out.fd, source, target, block, failure) ||
        !finish_bytes(out.fd, target, mode, batched, failure))
        return fail();
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) {
        *failure = {"fclose", target, errno};
        return fail();
    }
    if (overwrite) {
        if (::rename(temp.c_str(), target) != 0) {
            *failure = {"PRL_rename", target, errno};
            return fail();
        }
    } else {
        // Publish without replacing a target that appeared meanwhile.
        int published = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target, RENAME_NOREPLACE);
        bool linked = false;
        if (published != 0 && (errno == EINVAL || errno == ENOSYS)) {
            published = ::link(temp.c_str(), target);
            linked = true;
        }
        if (published != 0) {
            const int err = errno;
            ::unlink(temp.c_str());
            if (err == EEXIST)
                return RC_NOT_FOUND;
            *failure = {"PRL_rename", target, err};
            return RC_FAILED;
        }
        // A link leaves the temporary's name behind; a rename took it along.
        if (linked)
            ::unlink(temp.c_str());
    }
    return publish();
}

Rc refuse_existing(const char *area, const char *source, const char *target)
{
    mess_report("E-4014-COMM-FILE_OPER_FAULT", area, 3, source, "", target);
    return RC_NOT_FOUND;
}

} // namespace

namespace {

// FBAS_CopyFile; batchable: its syncs may be those of an open FilesSyncBatch.
Rc copy_file(const char *target, const char *source, const unsigned short *mode, int overwrite, bool batchable)
{
    if (!target || !source)
        return files_report_missing("FBAS_CopyFile");
    // The target's one look-up serves the same-file test and the copy.
    const TargetStat existing = stat_target(target);
    if (is_target(existing, source))
        return RC_OK;
    // A new file is made with the mode FBAS_ChangePathMode would give it
    // afterwards, so it needs no look-up and change of its own; an existing
    // one keeps its mode through the copy and is changed after it.
    mode_t new_mode = default_file_mode();
    if (mode && !existing.exists)
        new_mode = files_changed_mode(new_mode, *mode);
    CopyFailure failure;
    const Rc rc = safe_copy(source, target, existing, overwrite != 0, new_mode, kCopyBlock, &failure, batchable);
    if (rc == RC_NOT_FOUND)
        return refuse_existing("FBAS_CopyFile", source, target);
    if (rc != RC_OK) {
        files_report_call(failure.call, failure.path, failure.err);
        return std::strcmp(failure.call, "PRL_fopen") == 0 ? RC_NOT_FOUND : RC_FAILED;
    }
    if (mode && existing.exists)
        return FBAS_ChangePathMode(target, mode) == RC_OK ? RC_OK : RC_FAILED;
    return RC_OK;
}

} // namespace

Rc FBAS_CopyFile(const char *target, const char *source, const unsigned short *mode, int overwrite)
{
    TraceScope trace("FBAS_CopyFile");
    return copy_file(target, source, mode, overwrite, true);
}

Rc FBAS_MoveFile(const char *target, const char *source, int replace)
{
    TraceScope trace("FBAS_MoveFile");
    if (!target || !source)
        return files_report_missing("FBAS_MoveFile");
    if (!exists(source)) {
        mess_report("E-0298-COMM-FILE_OPER_FAULT", "FBAS_MoveFile", 1, source);
        return RC_NOT_FOUND;
    }
    if (same_file(target, source))
        return RC_OK;
    const bool other_dir = files_dir_part(target) != files_dir_part(source);
    if (!replace && exists(target)) {
        if (other_dir)
            return refuse_existing("FBAS_MoveFile", source, target);
        return files_report_call("PRL_rename", source, EEXIST);
    }
    // rename() replaces the target in one step, so it is never lost on failure.
    if (::rename(source, target) == 0) {
        if (!private_sync_folder(target))
            return files_report_call("fsync", target, errno);
        return RC_OK;
    }
    const int err = errno;
    if (err != EXDEV)
        return files_report_call("PRL_rename", source, err);
    // Another file system: a complete, synced copy first, then the source goes.
    // (never left to a batch's later sync: the source goes now).
    const Rc rc = copy_file(target, source, nullptr, replace, false);
    if (rc != RC_OK)
        return rc;
    return FBAS_RemoveFile(source);
}

namespace {

// PRL_copyfile and copyfile: a copy onto itself is done at once; a target the
// call makes gets `mode`. Which failures the copy-failure message reports
// itself is the caller's: all of them, or only those of opening a file (the
// others are reported as the failed call).
Rc copy_named(const char *call, const char *source, const char *target, mode_t mode, bool copy_message_for_all)
{
    if (!target || !source)
        return files_report_missing(call);
    const TargetStat existing = stat_target(target);
    if (is_target(existing, source))
        return RC_OK;
    CopyFailure failure;
    if (safe_copy(source, target, existing, true, mode, kAppendBlock, &failure) == RC_OK)
        return RC_OK;
    if (copy_message_for_all || std::strcmp(failure.call, "PRL_fopen") == 0)
        return report_copy_failure(failure);
    return files_report_call(failure.call, failure.path, failure.err);
}

} // namespace

Rc PRL_copyfile(const char *source, const char *target)
{
    TraceScope trace("PRL_copyfile");
    return copy_named("PRL_copyfile", source, target, default_file_mode(), false);
}

Rc copyfile(const char *source, const char *target)
{
    TraceScope trace("copyfile");
    // A target made by this call is read-only; an existing one keeps its mode.
    return copy_named("copyfile", source, target, 0444, true);
}

Rc PRL_addfile(const char *target, const char *source, const char *open_mode)
{
    TraceScope trace("PRL_addfile");
    if (!target || !source)
        return files_report_missing("PRL_addfile");
    FILE *in = FBAS_OpenFile(source, "rb");
    if (!in)
        return RC_FAILED;
    FILE *out = FBAS_OpenFile(target, open_mode ? open_mode : "ab+");
    if (!out) {
        std::fclose(in);
        return RC_FAILED;
    }
    char buf[kAppendBlock];
    Rc rc = RC_OK;
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, in);
        if (n < sizeof buf && std::ferror(in)) {
            rc = files_report_call("fread", source, errno);
            break;
        }
        if (n > 0 && std::fwrite(buf, 1, n, out) != n) {
            rc = files_report_call("fwrite", target, errno);
            break;
        }
        if (n < sizeof buf)
            break;
    }
    std::fclose(in);
    if (std::fclose(out) != 0 && rc == RC_OK)
        rc = files_report_call("fclose", target, errno);
    return rc;
}

Rc FBAS_RemoveFile(const char *path)
{
    TraceScope trace("FBAS_RemoveFile");
    if (!path)
        return files_report_missing("FBAS_RemoveFile");
    if (!exists(path))
        return RC_OK;
    if (::unlink(path) != 0)
        return files_report_call("PRL_remove", path, errno, "\nPlease check if the file is open");
    return RC_OK;
}

Rc FBAS_removeFileWait(const char *path)
{
    return FBAS_RemoveFile(path);
}

Rc FBAS_RemoveFileWait(const char *path, int seconds)
{
    TraceScope trace("FBAS_RemoveFileWait");
    if (!path)
        return files_report_missing("FBAS_RemoveFileWait");
    int err = 0;
    for (int attempt = 0; attempt < FILES_REMOVE_ATTEMPTS; ++attempt) {
        if (!exists(path) || ::unlink(path) == 0)
            return RC_OK;
        err = errno;
        if (attempt + 1 < FILES_REMOVE_ATTEMPTS && seconds > 0)
            ::sleep(static_cast<unsigned>(seconds));
    }
    return files_report_call("PRL_remove", path, err, "\nPlease check if the file is open");
}

int force_removefile(const char *path)
{
    if (!path)
        return -1;
    ::chmod(path, 0600);
    const int rc = removefile(path);
    errno = 0;
    return rc;
}

int removefile(const char *path)
{
    return path ? ::unlink(path) : -1;
}
