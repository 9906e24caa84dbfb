// vaultsvc/vs_ops.cpp - the operations of the vault server on its file system.
//
// Access rights of the original map onto modes: the service account keeps
// full access as the owner; "everyone" maps to the group bits (the group of
// the settings, when one is set, becomes the file's group), and to the other
// bits only with WorldAccess=1. Files never get execute bits.
//
// Writes to a target go through a temporary file beside it (renamed over the
// target when complete), so a target is never seen partly written. A move
// protects the file before it is renamed, so a failed protection leaves the
// file where it was (status 3) rather than moved but reported as not moved.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/transport/transport.h"
#include "vaultsvc/async_writer.h"
#include "vaultsvc/vs_server.h"

extern char **environ;

namespace {

enum Right { RIGHT_READ, RIGHT_READ_WRITE, RIGHT_READ_WRITE_EXEC, RIGHT_ALL };

constexpr std::size_t IO_CHUNK = 64 * 1024;

mode_t mode_for(Right right, bool is_dir, bool world)
{
    mode_t everyone = 0;
    switch (right) {
    case RIGHT_READ:
        everyone = is_dir ? 05 : 04;
        break;
    case RIGHT_READ_WRITE:
        everyone = is_dir ? 07 : 06;
        break;
    case RIGHT_READ_WRITE_EXEC:
    case RIGHT_ALL:
        everyone = is_dir ? 07 : 06;
        break;
    }
    mode_t mode = (is_dir ? 0700 : 0600) | (everyone << 3);
    if (world)
        mode |= everyone;
    return mode;
}

// Gives the path the vault group (when set) and the mode of the right.
bool set_access(const VsSettings &s, const std::string &path, Right right)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    if (s.group_id >= 0 && chown(path.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(s.group_id)) != 0)
        return false;
    return chmod(path.c_str(), mode_for(right, S_ISDIR(st.st_mode), s.world_access)) == 0;
}

bool set_access_fd(const VsSettings &s, int fd, Right right)
{
    if (s.group_id >= 0 && fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(s.group_id)) != 0)
        return false;
    return fchmod(fd, mode_for(right, false, s.world_access)) == 0;
}

bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string parent_of(const std::string &path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool parent_exists(const std::string &path)
{
    struct stat st;
    return stat(parent_of(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void sync_dir(const std::string &dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A temporary file beside target, registered with the server while it lives.
class TempFile {
public:
    TempFile(VsWorkerHooks *hooks, const std::string &target) : hooks_(hooks)
    {
        std::size_t slash = target.find_last_of('/');
        path_ = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".vdsrv-XXXXXX";
        fd_ = mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ >= 0 && hooks_)
            hooks_->temp_begin(path_);
    }
    ~TempFile() { discard(); }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    int fd() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Syncs (when asked), closes and renames over target; replace false
    // refuses an existing target (EEXIST). 0 or errno.
    int commit(const std::string &target, bool replace, bool sync)
    {
        if (sync && fsync(fd_) != 0)
            return errno;
        int rc = close(fd_);
        fd_ = -1;
        if (rc != 0)
            return errno;
        if (replace) {
            if (rename(path_.c_str(), target.c_str()) != 0)
                return errno;
        } else {
            if (link(path_.c_str(), target.c_str()) != 0)
                return errno;
            unlink(path_.c_str());
        }
        if (sync)
            sync_dir(parent_of(target));
        done();
        return 0;
    }
    void discard()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        if (!path_.empty() && !done_) {
            unlink(path_.c_str());
            done();
        }
    }

private:
    void done()
    {
        if (!done_ && hooks_ && !path_.empty())
            hooks_->temp_end(path_);
        done_ = true;
    }
    VsWorkerHooks *hooks_;
    std::string path_;
    int fd_ = -1;
    bool done_ = false;
};

bool write_all(int fd, const unsigned char *p, std::size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, p, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

bool copy_fd(int in, int out)
{
    std::vector<unsigned char> buf(IO_CHUNK);
    for (;;) {
        ssize_t n = read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!write_all(out, buf.data(), static_cast<std::size_t>(n)))
            return false;
    }
}

// Copies source into a new file at target with the mode of right. 0, or
// the status of the failed step: 1 target exists (replace false), 3 access,
// else fail_status.
int copy_file(const VsSettings &s, VsWorkerHooks *hooks, const std::string &source, const std::string &target,
              bool replace, Right right, int fail_status)
{
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail_status;
    TempFile temp(hooks, target);
    bool copied = temp.ok() && copy_fd(in, temp.fd());
    close(in);
    if (!copied)
        return fail_status;
    if (!set_access_fd(s, temp.fd(), right))
        return VST_NOT_PROTECTED;
    int err = temp.commit(target, replace, s.sync_writes);
    if (err == EEXIST)
        return VST_OBJECT_EXISTS;
    return err ? fail_status : VST_OK;
}

// Moves source to target, protecting it with right first. A failed rename
// puts the source's access back.
int move_file(const VsSettings &s, VsWorkerHooks *hooks, const std::string &source, const std::string &target,
              bool replace, Right right)
{
    struct stat st;
    if (lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return VST_NOT_MOVED;
    if (!set_access(s, source, right)) {
        chmod(source.c_str(), st.st_mode & 07777);
        return VST_NOT_PROTECTED;
    }
    int rc = replace ? rename(source.c_str(), target.c_str())
                     : renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc == 0) {
        if (s.sync_writes)
            sync_dir(parent_of(target));
        return VST_OK;
    }
    int err = errno;
    if (err == EXDEV) {
        // Another file system: copy, sync, then remove the source.
        int status = copy_file(s, hooks, source, target, replace, right, VST_NOT_MOVED);
        if (status == VST_OK && unlink(source.c_str()) != 0)
            status = VST_NOT_MOVED;
        if (status != VST_OK)
            chmod(source.c_str(), st.st_mode & 07777);
        return status;
    }
    chmod(source.c_str(), st.st_mode & 07777);
    if (err == EEXIST)
        return VST_OBJECT_EXISTS;
    if (err == ETXTBSY || err == EBUSY)
        return VST_IN_USE;
    return VST_NOT_MOVED;
}

// Removes everything below the open directory dirfd, never following a link.
bool remove_tree_at(int dirfd)
{
    DIR *dir = fdopendir(dirfd);
    if (!dir) {
        close(dirfd);
        return false;
    }
    bool ok = true;
    while (dirent *e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st;
        if (fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            int sub = openat(dirfd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !remove_tree_at(sub) || unlinkat(dirfd, e->d_name, AT_REMOVEDIR) != 0) {
                ok = false;
                break;
            }
        } else if (unlinkat(dirfd, e->d_name, 0) != 0) {
            ok = false;
            break;
        }
    }
    closedir(dir);
    return ok;
}

int remove_tree(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return VST_NOT_DELETED;
    if (!remove_tree_at(fd))
        return VST_NOT_DELETED;
    return rmdir(path.c_str()) == 0 ? VST_OK : VST_NOT_DELETED;
}

int activate(const VsSettings &s, const char *command)
{
    if (!s.allow_activate)
        return VST_APP_NOT_ACTIVATED;
    const char *argv[] = {"/bin/sh", "-c", command, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return VST_APP_NOT_ACTIVATED;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return VST_APP_NOT_ACTIVATED;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? VST_OK : VST_APP_NOT_ACTIVATED;
}

// Receives the blocks of operations 10 and 11 into a temporary file and
// renames it over the target when the count matches the announced size.
int receive_file(const VsSettings &s, VsWorkerHooks *hooks, int fd, const std::string &target, bool replace,
                 int32_t size)
{
    TempFile temp(hooks, target);
    if (!temp.ok())
        return VST_SERVER_FILE_CREATE;
    std::array<unsigned char, VP_BLOCK_LEN> block{};
    long long count = 0;
    const unsigned char go = 0;
    {
        // Declared after temp: the writer is done with the descriptor before temp closes it.
        AsyncFileWriter writer(temp.fd());
        for (;;) {
            if (tr_send_all(fd, &go, 1) != 0 || tr_recv_all(fd, block.data(), VP_BLOCK_LEN) != 0)
                return VST_NETWORK_ERROR;
            int len = vp_block_length(block.data());
            if (len < 0)
                return VST_NETWORK_ERROR;
            count += len;
            // A failed write ends the transfer at once: 13 goes out in place
            // of the next go-ahead.
            if (!writer.put(block.data() + 2, static_cast<std::size_t>(len)))
                return VST_WRITE_ERROR;
            if (len < static_cast<int>(VP_BLOCK_DATA))
                break;
        }
        if (!writer.finish())
            return VST_WRITE_ERROR;
    }
    if (count != size)
        return VST_TRUNCATED;
    if (!set_access_fd(s, temp.fd(), RIGHT_READ))
        return VST_NOT_PROTECTED;
    int err = temp.commit(target, replace, s.sync_writes);
    if (err == EEXIST)
        return VST_OBJECT_EXISTS;
    return err ? VST_WRITE_ERROR : VST_OK;
}

// Sends the source of operation 12 in blocks.
int send_file(int fd, const std::string &source)
{
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return VST_SOURCE_NOT_EXIST;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return VST_SOURCE_NOT_EXIST;
    }
    // The size field and the count of the original are 32-bit: such a file
    // cannot travel and is refused before any block.
    if (st.st_size > INT32_MAX) {
        close(in);
        return VST_TRUNCATED;
    }
    std::vector<unsigned char> buf(IO_CHUNK);
    std::size_t pos = 0, end = 0;
    bool eof = false;
    std::array<unsigned char, VP_BLOCK_LEN> block{};
    long long count = 0;
    unsigned char byte = 0;
    int status = VST_OK;
    if (tr_send_all(fd, &byte, 1) != 0)
        status = VST_NETWORK_ERROR;
    while (status == VST_OK) {
        std::size_t len = 0;
        while (len < VP_BLOCK_DATA) {
            if (pos == end) {
                if (eof)
                    break;
                ssize_t n = read(in, buf.data(), buf.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    eof = true; // a read error ends the file short: the count check says 30
                    break;
                }
                pos = 0;
                end = static_cast<std::size_t>(n);
            }
            std::size_t k = std::min(VP_BLOCK_DATA - len, end - pos);
            std::memcpy(block.data() + 2 + len, buf.data() + pos, k);
            pos += k;
            len += k;
        }
        count += static_cast<long long>(len);
        vp_block_set_length(block.data(), len);
        if (tr_send_all(fd, block.data(), VP_BLOCK_LEN) != 0 || tr_recv_all(fd, &byte, 1) != 0) {
            status = VST_NETWORK_ERROR;
            break;
        }
        if (len < VP_BLOCK_DATA)
            break;
    }
    close(in);
    if (status != VST_OK)
        return status;
    return count == st.st_size ? VST_OK : VST_TRUNCATED;
}

int check_fs(const std::string &path)
{
    struct statfs fs;
    std::string p = path;
    while (statfs(p.c_str(), &fs) != 0) {
        if (errno != ENOENT || p == "/")
            return VST_FS_FLAGS;
        p = parent_of(p);
    }
    switch (fs.f_type) {
    case MSDOS_SUPER_MAGIC:
    case 0x2011BAB0: // exfat
        return VST_NO_FS_SECURITY;
    default:
        return VST_OK;
    }
}

} // namespace

int VS_PerformOperation(const VsSettings &s, const VaultRequest &req, int fd, VsWorkerHooks *hooks)
{
    const int op = req.op;
    VS_LogOperation(op, req.source, req.target);
    auto done = [](int status) {
        VS_LogStatus(status);
        return status;
    };
    if (!vp_op_known(op))
        return done(VST_PARAM_INCORRECT);
    if ((op >= 19 && op <= 27) || op == VOP_PING)
        return done(VST_OK);
    if (op == VOP_ACTIVATE)
        return done(activate(s, req.source));

    // Confine the paths the operation uses.
    const bool uses_source = op != VOP_PROTECT && op != VOP_UNPROTECT && op != VOP_SEND && op != VOP_SEND_REPLACE;
    const bool uses_target = (op >= 1 && op <= 8) || op == VOP_SEND || op == VOP_SEND_REPLACE || op == VOP_UNPROTECT;
    VsPath src, tgt;
    if (uses_source && vs_confine(req.source, s, &src) != VST_OK)
        return done(VST_SERVER_INVALID_PATH);
    if (uses_target && vs_confine(req.target, s, &tgt) != VST_OK)
        return done(VST_SERVER_INVALID_PATH);
    if ((uses_source && src.is_root && op != VOP_EXISTS && op != VOP_CHECK_FS && op != VOP_MKDIR) ||
        (uses_target && tgt.is_root))
        return done(VST_SERVER_INVALID_PATH);

    switch (op) {
    case VOP_MOVE_TO_AREA:
    case VOP_MOVE_TO_AREA_REPLACE:
        if (op == VOP_MOVE_TO_AREA && exists(tgt.path))
            return done(VST_OBJECT_EXISTS);
        return done(move_file(s, hooks, src.path, tgt.path, op == VOP_MOVE_TO_AREA_REPLACE, RIGHT_READ));
    case VOP_COPY_TO_AREA:
    case VOP_COPY_TO_AREA_REPLACE:
        if (op == VOP_COPY_TO_AREA && exists(tgt.path))
            return done(VST_OBJECT_EXISTS);
        if (!parent_exists(tgt.path))
            return done(VST_SERVER_INVALID_PATH);
        if (!exists(src.path))
            return done(VST_SOURCE_NOT_EXIST);
        return done(
            copy_file(s, hooks, src.path, tgt.path, op == VOP_COPY_TO_AREA_REPLACE, RIGHT_READ, VST_NOT_COPIED));
    case VOP_DELETE:
        if (!set_access(s, tgt.path, RIGHT_ALL))
            return done(VST_PROTECTED);
        return done(unlink(src.path.c_str()) == 0 ? VST_OK : VST_SERVER_FILE_DELETE);
    case VOP_MOVE_FROM_AREA: {
        if (!parent_exists(tgt.path))
            return done(VST_SERVER_INVALID_PATH);
        if (!exists(src.path))
            return done(VST_SOURCE_NOT_EXIST);
        int status = move_file(s, hooks, src.path, tgt.path, true, RIGHT_READ_WRITE);
        return done(status == VST_NOT_PROTECTED || status == VST_OK ? status : VST_NOT_MOVED);
    }
    case VOP_COPY_FROM_AREA: {
        if (!parent_exists(tgt.path))
            return done(VST_SERVER_INVALID_PATH);
        if (!exists(src.path))
            return done(VST_SOURCE_NOT_EXIST);
        int status = copy_file(s, hooks, src.path, tgt.path, true, RIGHT_ALL, VST_NOT_COPIED);
        return done(status == VST_OBJECT_EXISTS ? VST_NOT_COPIED : status);
    }
    case VOP_PROTECT:
        return done(set_access(s, tgt.path, RIGHT_READ) ? VST_OK : VST_NOT_PROTECTED);
    case VOP_SEND:
    case VOP_SEND_REPLACE: {
        if (!parent_exists(tgt.path))
            return done(VST_SERVER_INVALID_PATH);
        if (op == VOP_SEND && exists(tgt.path))
            return done(VST_OBJECT_EXISTS);
        struct stat st;
        if (lstat(tgt.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return done(VST_SERVER_FILE_CREATE);
        return done(receive_file(s, hooks, fd, tgt.path, op == VOP_SEND_REPLACE, req.size));
    }
    case VOP_RECEIVE:
        return done(send_file(fd, src.path));
    case VOP_EXISTS:
        return done(exists(src.path) ? VST_OK : VST_NOT_EXISTS);
    case VOP_UNPROTECT:
        return done(set_access(s, tgt.path, RIGHT_ALL) ? VST_OK : VST_NOT_PROTECTED);
    case VOP_MKDIR:
        if (exists(src.path))
            return done(VST_OBJECT_EXISTS);
        if (mkdir(src.path.c_str(), 0700) != 0)
            return done(VST_NOT_CREATED);
        return done(set_access(s, src.path, RIGHT_READ_WRITE_EXEC) ? VST_OK : VST_NOT_PROTECTED);
    case VOP_RMDIR:
        return done(rmdir(src.path.c_str()) == 0 ? VST_OK : VST_NOT_DELETED);
    case VOP_RMTREE:
        return done(remove_tree(src.path));
    case VOP_CHECK_FS:
        return done(check_fs(src.path));
    default:
        return done(VST_OK);
    }
}
