// vaultsvc/vs_ops.cpp - the operations of the vault server on its file system.
//
// Access rights of the original map onto modes: the service account keeps
// full access as the owner; "everyone" maps to the group bits (the group of
// the settings, when one is set, becomes the file's group), and to the other
// bits only with WorldAccess=1. Files never get execute bits. A protected
// (read-only) file must not change: no one may write it, its owner
// included (0440, the vault group keeping its read); the server replaces or
// removes it through its folder.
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
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

#include "core/noncopyable.h"
#include "platform/transport/transport.h"
#include "vaultsvc/async_writer.h"
#include "vaultsvc/vs_server.h"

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
    case RIGHT_READ_WRITE_EXEC:
    case RIGHT_ALL:
        everyone = is_dir ? 07 : 06;
        break;
    }
    const mode_t owner = is_dir ? 0700 : right == RIGHT_READ ? 0400 : 0600;
    mode_t mode = owner | (everyone << 3);
    if (world)
        mode |= everyone;
    return mode;
}

// Whether the path's folder is there (it was opened when confined).
bool folder_there(const VsPath &p)
{
    return p.dir.get() >= 0;
}

bool stat_at(const VsPath &p, struct stat *st)
{
    return folder_there(p) && fstatat(p.dir.get(), p.name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool exists(const VsPath &p)
{
    struct stat st;
    return stat_at(p, &st);
}

// Logs a failed call and gives false.
bool failed(const char *call, const VsPath &p, int err)
{
    VS_ReportError(call, p.path, err);
    return false;
}

bool set_access_fd(const VsSettings &s, int fd, Right right, bool is_dir, const std::string &path)
{
    if (s.group_id >= 0 && fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(s.group_id)) != 0) {
        VS_ReportError("fchown", path, errno);
        return false;
    }
    if (fchmod(fd, mode_for(right, is_dir, s.world_access)) != 0) {
        VS_ReportError("fchmod", path, errno);
        return false;
    }
    return true;
}

// Gives the path the vault group (when set) and the mode of the right,
// through a descriptor opened without following a link.
bool set_access(const VsSettings &s, const VsPath &p, Right right)
{
    if (!folder_there(p))
        return failed("openat", p, ENOENT);
    VsFd fd(openat(p.dir.get(), p.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return failed("openat", p, errno);
    struct stat st;
    if (fstat(fd.get(), &st) != 0)
        return failed("fstat", p, errno);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return failed("openat", p, EINVAL);
    return set_access_fd(s, fd.get(), right, S_ISDIR(st.st_mode), p.path);
}

// Puts a mode back (after a failed move), without following a link.
void restore_mode(const VsPath &p, mode_t mode)
{
    VsFd fd(openat(p.dir.get(), p.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || fchmod(fd.get(), mode & 07777) != 0)
        failed("fchmod", p, errno);
}

// Syncs a folder after a name in it changed. False (logged) on failure.
bool sync_dir(int dirfd, const std::string &path)
{
    if (fsync(dirfd) != 0) {
        VS_ReportError("fsync", path, errno);
        return false;
    }
    return true;
}

std::string folder_of(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A temporary file beside the target (".<name>.vdsrv-XXXXXX", in the
// target's folder descriptor), registered with the server while it lives.
class TempFile : NonCopyable {
public:
    TempFile(VsWorkerHooks *hooks, const VsPath &target) : hooks_(hooks), dir_(target.dir.get())
    {
        if (dir_ < 0)
            return;
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        int err = 0;
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            unsigned char random[6];
            if (getentropy(random, sizeof random) != 0) {
                err = errno;
                break;
            }
            name_ = "." + target.name + ".vdsrv-";
            for (unsigned char r : random)
                name_ += letters[r % (sizeof letters - 1)];
            fd_ = openat(dir_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            err = errno;
            if (fd_ < 0 && err != EEXIST)
                break;
        }
        path_ = folder_of(target.path) + "/" + name_;
        if (fd_ < 0) {
            VS_ReportError("openat", path_, err);
            name_.clear();
        } else if (hooks_) {
            hooks_->temp_begin(path_);
        }
    }
    ~TempFile() { discard(); }

    int fd() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Syncs (when asked), closes and renames over target (in the same
    // folder); replace false refuses an existing target (EEXIST). 0 or errno;
    // every failed call is logged.
    int commit(const VsPath &target, bool replace, bool sync)
    {
        if (sync && fsync(fd_) != 0)
            return logged("fsync", path_);
        if (hooks_ && hooks_->client_gone())
            return ECONNABORTED; // the destructor drops the temporary file
        int rc = close(fd_);
        fd_ = -1;
        if (rc != 0)
            return logged("close", path_);
        if (replace) {
            if (renameat(dir_, name_.c_str(), dir_, target.name.c_str()) != 0)
                return logged("renameat", target.path);
        } else {
            if (linkat(dir_, name_.c_str(), dir_, target.name.c_str(), 0) != 0) {
                const int err = errno;
                if (err != EEXIST)
                    VS_ReportError("linkat", target.path, err);
                return err;
            }
            if (unlinkat(dir_, name_.c_str(), 0) != 0)
                VS_ReportError("unlinkat", path_, errno);
        }
        done();
        if (sync && !sync_dir(dir_, folder_of(target.path)))
            return EIO;
        return 0;
    }
    void discard()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        if (!name_.empty() && !done_) {
            if (unlinkat(dir_, name_.c_str(), 0) != 0 && errno != ENOENT)
                VS_ReportError("unlinkat", path_, errno);
            done();
        }
    }

private:
    static int logged(const char *call, const std::string &path)
    {
        const int err = errno;
        VS_ReportError(call, path, err);
        return err;
    }
    void done()
    {
        if (!done_ && hooks_ && !name_.empty())
            hooks_->temp_end(path_);
        done_ = true;
    }
    VsWorkerHooks *hooks_;
    int dir_;
    std::string name_, path_;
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

// Protects a written temporary file with right and puts it in place of
// target: 0, 1 target exists (replace false), 3 access, else fail_status.
int protect_and_commit(const VsSettings &s, TempFile &temp, Right right, const VsPath &target, bool replace,
                       int fail_status)
{
    if (!set_access_fd(s, temp.fd(), right, false, target.path))
        return VST_NOT_PROTECTED;
    const int err = temp.commit(target, replace, s.sync_writes);
    if (err == EEXIST)
        return VST_OBJECT_EXISTS;
    return err ? fail_status : VST_OK;
}

// Copies source into a new file at target with the mode of right. 0, or
// the status of the failed step: 1 target exists (replace false), 3 access,
// else fail_status.
int copy_file(const VsSettings &s, VsWorkerHooks *hooks, const VsPath &source, const VsPath &target, bool replace,
              Right right, int fail_status)
{
    VsFd in(folder_there(source) ? openat(source.dir.get(), source.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)
                                 : -1);
    if (in.get() < 0) {
        failed("openat", source, folder_there(source) ? errno : ENOENT);
        return fail_status;
    }
    TempFile temp(hooks, target);
    if (!temp.ok())
        return fail_status;
    if (!copy_fd(in.get(), temp.fd())) {
        failed("copy", target, errno);
        return fail_status;
    }
    return protect_and_commit(s, temp, right, target, replace, fail_status);
}

// Moves source to target, protecting it with right first. A failed rename
// puts the source's access back.
int move_file(const VsSettings &s, VsWorkerHooks *hooks, const VsPath &source, const VsPath &target, bool replace,
              Right right)
{
    struct stat st;
    if (!stat_at(source, &st) || !S_ISREG(st.st_mode))
        return VST_NOT_MOVED;
    if (!folder_there(target)) {
        failed("renameat2", target, ENOENT);
        return VST_NOT_MOVED;
    }
    if (!set_access(s, source, right)) {
        restore_mode(source, st.st_mode);
        return VST_NOT_PROTECTED;
    }
    if (hooks && hooks->client_gone()) {
        restore_mode(source, st.st_mode);
        return VST_NOT_MOVED;
    }
    int rc = renameat2(source.dir.get(), source.name.c_str(), target.dir.get(), target.name.c_str(),
                       replace ? 0 : RENAME_NOREPLACE);
    if (rc == 0) {
        if (s.sync_writes &&
            (!sync_dir(target.dir.get(), folder_of(target.path)) ||
             !sync_dir(source.dir.get(), folder_of(source.path))))
            return VST_NOT_MOVED;
        return VST_OK;
    }
    int err = errno;
    if (err == EXDEV) {
        // Another file system: copy, sync, then remove the source.
        int status = copy_file(s, hooks, source, target, replace, right, VST_NOT_MOVED);
        if (status == VST_OK && unlinkat(source.dir.get(), source.name.c_str(), 0) != 0) {
            failed("unlinkat", source, errno);
            status = VST_NOT_MOVED;
        }
        if (status != VST_OK)
            restore_mode(source, st.st_mode);
        return status;
    }
    restore_mode(source, st.st_mode);
    if (err == EEXIST)
        return VST_OBJECT_EXISTS;
    failed("renameat2", target, err);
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

} // namespace

int VS_DeleteTree(const VsPath &p)
{
    if (!folder_there(p))
        return VST_NOT_DELETED;
    int fd = openat(p.dir.get(), p.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        failed("openat", p, errno);
        return VST_NOT_DELETED;
    }
    if (!remove_tree_at(fd)) {
        failed("remove", p, errno);
        return VST_NOT_DELETED;
    }
    if (unlinkat(p.dir.get(), p.name.c_str(), AT_REMOVEDIR) != 0) {
        failed("unlinkat", p, errno);
        return VST_NOT_DELETED;
    }
    return VST_OK;
}

namespace {

// Receives the blocks of operations 10 and 11 into a temporary file and
// renames it over the target when the count matches the announced size.
int receive_file(const VsSettings &s, VsWorkerHooks *hooks, int fd, const VsPath &target, bool replace, int32_t size)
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
            if (!writer.put(block.data() + 2, static_cast<std::size_t>(len))) {
                failed("write", target, errno);
                return VST_WRITE_ERROR;
            }
            if (len < static_cast<int>(VP_BLOCK_DATA))
                break;
        }
        if (!writer.finish()) {
            failed("write", target, errno);
            return VST_WRITE_ERROR;
        }
    }
    if (count != size)
        return VST_TRUNCATED;
    return protect_and_commit(s, temp, RIGHT_READ, target, replace, VST_WRITE_ERROR);
}

// Sends the source of operation 12 in blocks.
int send_file(int fd, const VsPath &source)
{
    int in =
        folder_there(source) ? openat(source.dir.get(), source.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (in < 0) {
        if (folder_there(source) && errno != ENOENT)
            failed("openat", source, errno);
        return VST_SOURCE_NOT_EXIST;
    }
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
                    if (n < 0)
                        failed("read", source, errno);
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

int check_fs(const VsPath &path)
{
    struct statfs fs;
    if (folder_there(path)) {
        if (fstatfs(path.dir.get(), &fs) != 0) {
            failed("fstatfs", path, errno);
            return VST_FS_FLAGS;
        }
    } else {
        // A folder still to be made: the nearest one that exists tells.
        std::string p = path.path;
        while (statfs(p.c_str(), &fs) != 0) {
            if (errno != ENOENT || p == "/")
                return VST_FS_FLAGS;
            p = folder_of(p);
        }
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

namespace {

// The server's hooks, and the request's connection for client_gone.
class ConnectionHooks : public VsWorkerHooks {
public:
    ConnectionHooks(VsWorkerHooks *inner, int fd) : inner_(inner), fd_(fd) {}
    void temp_begin(const std::string &path) override
    {
        if (inner_)
            inner_->temp_begin(path);
    }
    void temp_end(const std::string &path) override
    {
        if (inner_)
            inner_->temp_end(path);
    }
    void paths_confined() override
    {
        if (inner_)
            inner_->paths_confined();
    }
    bool client_gone() const override
    {
        if (inner_ && inner_->client_gone())
            return true;
        if (fd_ < 0)
            return false;
        // The client sends nothing more once its request is read, so a
        // hang-up or a readable end of stream means it has gone.
        pollfd p{fd_, POLLIN | POLLRDHUP, 0};
        if (poll(&p, 1, 0) <= 0)
            return false;
        if (p.revents & (POLLRDHUP | POLLHUP | POLLERR))
            return true;
        char c;
        return (p.revents & POLLIN) && recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

private:
    VsWorkerHooks *inner_;
    int fd_;
};

} // namespace

int VS_PerformOperation(const VsSettings &s, const VaultRequest &req, int fd, VsWorkerHooks *server_hooks)
{
    ConnectionHooks connection(server_hooks, fd);
    VsWorkerHooks *hooks = &connection;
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
        return done(vs_activate(s, req.source));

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
    if (hooks)
        hooks->paths_confined();

    switch (op) {
    case VOP_MOVE_TO_AREA:
    case VOP_MOVE_TO_AREA_REPLACE:
        if (op == VOP_MOVE_TO_AREA && exists(tgt))
            return done(VST_OBJECT_EXISTS);
        return done(move_file(s, hooks, src, tgt, op == VOP_MOVE_TO_AREA_REPLACE, RIGHT_READ));
    case VOP_COPY_TO_AREA:
    case VOP_COPY_TO_AREA_REPLACE:
        if (op == VOP_COPY_TO_AREA && exists(tgt))
            return done(VST_OBJECT_EXISTS);
        if (!folder_there(tgt))
            return done(VST_SERVER_INVALID_PATH);
        if (!exists(src))
            return done(VST_SOURCE_NOT_EXIST);
        return done(copy_file(s, hooks, src, tgt, op == VOP_COPY_TO_AREA_REPLACE, RIGHT_READ, VST_NOT_COPIED));
    case VOP_DELETE:
        if (!set_access(s, tgt, RIGHT_ALL))
            return done(VST_PROTECTED);
        if (!folder_there(src) || unlinkat(src.dir.get(), src.name.c_str(), 0) != 0) {
            failed("unlinkat", src, folder_there(src) ? errno : ENOENT);
            return done(VST_SERVER_FILE_DELETE);
        }
        return done(VST_OK);
    case VOP_MOVE_FROM_AREA: {
        if (!folder_there(tgt))
            return done(VST_SERVER_INVALID_PATH);
        if (!exists(src))
            return done(VST_SOURCE_NOT_EXIST);
        int status = move_file(s, hooks, src, tgt, true, RIGHT_READ_WRITE);
        return done(status == VST_NOT_PROTECTED || status == VST_OK ? status : VST_NOT_MOVED);
    }
    case VOP_COPY_FROM_AREA: {
        if (!folder_there(tgt))
            return done(VST_SERVER_INVALID_PATH);
        if (!exists(src))
            return done(VST_SOURCE_NOT_EXIST);
        int status = copy_file(s, hooks, src, tgt, true, RIGHT_ALL, VST_NOT_COPIED);
        return done(status == VST_OBJECT_EXISTS ? VST_NOT_COPIED : status);
    }
    case VOP_PROTECT:
        return done(set_access(s, tgt, RIGHT_READ) ? VST_OK : VST_NOT_PROTECTED);
    case VOP_SEND:
    case VOP_SEND_REPLACE: {
        if (!folder_there(tgt))
            return done(VST_SERVER_INVALID_PATH);
        if (op == VOP_SEND && exists(tgt))
            return done(VST_OBJECT_EXISTS);
        struct stat st;
        if (stat_at(tgt, &st) && S_ISDIR(st.st_mode))
            return done(VST_SERVER_FILE_CREATE);
        return done(receive_file(s, hooks, fd, tgt, op == VOP_SEND_REPLACE, req.size));
    }
    case VOP_RECEIVE:
        return done(send_file(fd, src));
    case VOP_EXISTS:
        return done(exists(src) ? VST_OK : VST_NOT_EXISTS);
    case VOP_UNPROTECT:
        return done(set_access(s, tgt, RIGHT_ALL) ? VST_OK : VST_NOT_PROTECTED);
    case VOP_MKDIR:
        if (exists(src))
            return done(VST_OBJECT_EXISTS);
        if (!folder_there(src) || mkdirat(src.dir.get(), src.name.c_str(), 0700) != 0) {
            failed("mkdirat", src, folder_there(src) ? errno : ENOENT);
            return done(VST_NOT_CREATED);
        }
        return done(set_access(s, src, RIGHT_READ_WRITE_EXEC) ? VST_OK : VST_NOT_PROTECTED);
    case VOP_RMDIR:
        if (!folder_there(src) || unlinkat(src.dir.get(), src.name.c_str(), AT_REMOVEDIR) != 0) {
            failed("unlinkat", src, folder_there(src) ? errno : ENOENT);
            return done(VST_NOT_DELETED);
        }
        return done(VST_OK);
    case VOP_RMTREE:
        return done(VS_DeleteTree(src));
    case VOP_CHECK_FS:
        return done(check_fs(src));
    default:
        return done(VST_OK);
    }
}
