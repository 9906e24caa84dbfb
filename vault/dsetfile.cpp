// vault/dsetfile.cpp - file operations on dataset files and area folders.
//
// See dsetfile.h for the invariants. Replacing a local file goes through a
// private folder (mkdtemp) made beside the target: the new file is completed
// there and renamed over the old one, so a failed transfer leaves the old
// file as it was.
#include "vault/dsetfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "vault/areas.h"
#include "vault/placedfiles.h"
#include "vault/request.h"
#include "vault/vault_util.h"

using vaultutil::fail;

namespace {

// A private folder (mode 0700, random name) for files of one operation;
// removed with what is left in it.
class TempDir {
public:
    // In folder (which ends in a separator), else in the work folder.
    bool make(const std::string &folder)
    {
        std::string base = folder;
        if (base.empty()) {
            const char *wrk = std::getenv("VPDM_WRK_DIR");
            const char *tmp = std::getenv("TMPDIR");
            base = wrk && *wrk ? wrk : tmp && *tmp ? tmp : "/tmp";
            if (base.back() != '/')
                base += '/';
        }
        std::vector<char> templ(base.begin(), base.end());
        // The process id in the name lets a recovery find what a killed process left.
        const std::string suffix = ".vpdm-" + std::to_string(::getpid()) + "-XXXXXX";
        templ.insert(templ.end(), suffix.c_str(), suffix.c_str() + suffix.size() + 1);
        if (!::mkdtemp(templ.data())) {
            const int err = errno;
            mess_report("E-3056-COMM-ERR_RETURNED", "File functions", 3, "PRL_mkdtemp", base.c_str(),
                        std::strerror(err));
            return false;
        }
        path_ = templ.data();
        name_ = path_.substr(base.size());
        return true;
    }
    // The folder's own name (relative to where it was made) and full path.
    const std::string &name() const { return name_; }
    std::string file(const std::string &file_name) const { return path_ + "/" + file_name; }
    ~TempDir()
    {
        if (path_.empty())
            return;
        for (const std::string &f : files_)
            ::unlink(f.c_str());
        ::rmdir(path_.c_str());
    }
    void track(const std::string &f) { files_.push_back(f); }

private:
    std::string path_, name_;
    std::vector<std::string> files_;
};

bool local_exists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string dir_of(const std::string &path)
{
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

[[nodiscard]] Rc details(MDscEl *dset, DsetFile &f, short flags, short quiet, const char *op)
{
    if (!dset)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", op);
    const Rc rc = vault_dset_file(dset, f, false, flags, quiet);
    if (rc != RC_OK)
        return RC_FAILED;
    if (f.kind == AREA_KIND_WORK && f.link_flag != AREA_LINK_OWN && f.link_flag != AREA_LINK_NETNODE)
        return fail(quiet, "S-0249-COMM-PROGRAM_ERROR", op);
    if (f.kind == AREA_KIND_RELEASE && f.generation < 0)
        return fail(quiet, "S-0249-COMM-PROGRAM_ERROR", op);
    return RC_OK;
}

VaultPath vpath(const DsetFile &f)
{
    return {f.full_name, f.kind, f.kind == AREA_KIND_RELEASE ? f.generation : -1};
}
VaultPath plain(const std::string &p)
{
    return {p, AREA_KIND_WORK, -1};
}

[[nodiscard]] Rc exists_of(MDscEl *dset, const DsetFile &f, short *exists, short flags, short quiet)
{
    if (f.work)
        return FBAS_FileExistCheck(f.local_path().c_str(), exists) == RC_OK ? RC_OK : RC_FAILED;
    short flag = 0;
    const VaultPath p = vpath(f);
    if (vault_request(dset, nullptr, "DATASET", VOP_EXISTS, p, p, f.server, &flag, flags, quiet) != RC_OK)
        return RC_FAILED;
    *exists = flag;
    return RC_OK;
}

[[nodiscard]] Rc require_exists(MDscEl *dset, const DsetFile &f, short flags, short quiet, const char *op)
{
    short exists = 0;
    if (exists_of(dset, f, &exists, flags, quiet) != RC_OK)
        return RC_FAILED;
    if (!exists)
        return fail(quiet, "E-0298-COMM-FILE_OPER_FAULT", op, 2, f.file_name.c_str(), f.dset_key.c_str());
    return RC_OK;
}

// What every dataset-file entry point opens with: its trace, the program
// error for a missing argument, and the dataset's file details (with
// need_file, the file must exist too). 1, or 3 reported.
class Entry {
public:
    explicit Entry(TraceName op) : op_(op.text()), trace_(op) {}
    [[nodiscard]] Rc open(MDscEl *dset, bool has_argument, short flags, short quiet, bool need_file = false)
    {
        if (!has_argument)
            return mess_report("S-0249-COMM-PROGRAM_ERROR", op_);
        if (details(dset, f, flags, quiet, op_) != RC_OK)
            return RC_FAILED;
        if (need_file && require_exists(dset, f, flags, quiet, op_) != RC_OK)
            return RC_FAILED;
        return RC_OK;
    }
    const char *op() const { return op_; }

    DsetFile f;

private:
    const char *op_;
    TraceScope trace_;
};

// Receives a vault file into a local path; an existing local file is
// replaced only once the new one is complete.
[[nodiscard]] Rc receive_local(MDscEl *first, MDscEl *second, const VaultPath &source, const std::string &local,
                               const AreaServer &server, short flags, short quiet)
{
    if (!local_exists(local))
        return vault_request(first, second, "DATASET", VOP_RECEIVE, source, plain(local), server, nullptr, flags,
                             quiet);
    TempDir tmp;
    if (!tmp.make(dir_of(local)))
        return RC_FAILED;
    const std::string part = tmp.file("new");
    tmp.track(part);
    if (vault_request(first, second, "DATASET", VOP_RECEIVE, source, plain(part), server, nullptr, flags, quiet) != RC_OK)
        return RC_FAILED;
    return FBAS_MoveFile(local.c_str(), part.c_str(), 1) == RC_OK ? RC_OK : RC_FAILED;
}

// The mode of a resolved file set (a work area's) or its protection
// changed (a pre-release area's, modes 0600 and 0400).
[[nodiscard]] Rc change_mode(MDscEl *dset, const DsetFile &f, int mode, short flags, short quiet)
{
    if (f.work) {
        const unsigned short m = static_cast<unsigned short>(mode);
        return FBAS_ChangePathMode(f.local_path().c_str(), &m) == RC_OK ? RC_OK : RC_FAILED;
    }
    if (f.kind != AREA_KIND_PRERELEASE)
        return RC_OK;
    int op = 0;
    if (mode == 0600)
        op = VOP_UNPROTECT;
    else if (mode == 0400)
        op = VOP_PROTECT;
    else
        return RC_OK;
    const VaultPath p = vpath(f);
    return vault_request(dset, nullptr, "DATASET", op, p, p, f.server, nullptr, flags, quiet);
}

} // namespace

Rc ECOM_MDscFileExistCheck(MDscEl *dset, short *exists, short flags, short quiet)
{
    Entry e("ECOM_MDscFileExistCheck");
    if (e.open(dset, exists, flags, quiet) != RC_OK)
        return RC_FAILED;
    return exists_of(dset, e.f, exists, flags, quiet);
}

Rc ECOM_MDscFileExistCheck(MDscEl *dset, short *exists, short flags, short quiet, DsetFile &resolved)
{
    Entry e("ECOM_MDscFileExistCheck");
    if (e.open(dset, exists, flags, quiet) != RC_OK)
        return RC_FAILED;
    resolved = e.f;
    return exists_of(dset, resolved, exists, flags, quiet);
}

Rc ECOM_MDscCheckFileAccess(MDscEl *dset, int access_mode, short *flag, short flags, short quiet)
{
    Entry e("ECOM_MDscCheckFileAccess");
    if (e.open(dset, flag, flags, quiet) != RC_OK)
        return RC_FAILED;
    if (e.f.work)
        return FBAS_CheckPathAccess(e.f.local_path().c_str(), access_mode, flag) == RC_OK ? RC_OK : RC_FAILED;
    if (access_mode == 0)
        return exists_of(dset, e.f, flag, flags, quiet);
    return RC_OK;
}

Rc ECOM_MDscGetFileModeOwner(MDscEl *dset, int, int, int *mode, short flags, short quiet)
{
    Entry e("ECOM_MDscGetFileModeOwner");
    if (e.open(dset, mode, flags, quiet) != RC_OK)
        return RC_FAILED;
    if (!e.f.work)
        return RC_OK;
    unsigned short m = 0;
    if (FBAS_GetPathMode(e.f.local_path().c_str(), &m) != RC_OK)
        return RC_FAILED;
    *mode = m;
    return RC_OK;
}

Rc ECOM_MDscChangeFileModeOwner(MDscEl *dset, int, int, int mode, short flags, short quiet)
{
    Entry e("ECOM_MDscChangeFileModeOwner");
    if (e.open(dset, true, flags, quiet) != RC_OK)
        return RC_FAILED;
    return change_mode(dset, e.f, mode, flags, quiet);
}

Rc vault_change_file_mode(MDscEl *dset, const DsetFile &f, int mode, short flags, short quiet)
{
    TraceScope trace("ECOM_MDscChangeFileModeOwner");
    return change_mode(dset, f, mode, flags, quiet);
}

Rc ECOM_MDscRemoveFile(MDscEl *dset, short flags, short quiet)
{
    Entry e("ECOM_MDscRemoveFile");
    if (e.open(dset, true, flags, quiet) != RC_OK)
        return RC_FAILED;
    const DsetFile &f = e.f;
    if (f.work)
        return FBAS_RemoveFile(f.local_path().c_str()) == RC_OK ? RC_OK : RC_FAILED;
    const VaultPath p = vpath(f);
    if (vault_request(dset, nullptr, "DATASET", VOP_DELETE, p, p, f.server, nullptr, flags, quiet) != RC_OK)
        return RC_FAILED;
    // The server also answers "not deleted" kinds of status that leave the
    // file in place; the removal counts only when the file is gone.
    short exists = 1;
    if (exists_of(dset, f, &exists, flags, quiet) != RC_OK)
        return RC_FAILED;
    if (exists)
        return fail(quiet, "E-0292-COMM-FILE_OPER_FAULT", "ECOM_MDscRemoveFile", 2, f.file_name.c_str(),
                    f.dset_key.c_str());
    return RC_OK;
}

Rc ECOM_MDscGetLocalFile(const char *local_path, MDscEl *dset, short overwrite, short flags, short quiet)
{
    Entry e("ECOM_MDscGetLocalFile");
    if (e.open(dset, local_path, flags, quiet, true) != RC_OK)
        return RC_FAILED;
    const DsetFile &f = e.f;
    const char *op = e.op();
    if (f.work)
        return FBAS_CopyFile(local_path, f.local_path().c_str(), nullptr, overwrite) == RC_OK ? RC_OK : RC_FAILED;
    if (!overwrite && local_exists(local_path))
        return fail(quiet, "E-4014-COMM-FILE_OPER_FAULT", op, 3, f.file_name.c_str(), "", local_path);
    return receive_local(dset, nullptr, vpath(f), local_path, f.server, flags, quiet);
}

Rc ECOM_MDscPutFromLocalFile(const char *local_path, MDscEl *dset, short replace, short flags, short quiet)
{
    Entry e("ECOM_MDscPutFromLocalFile");
    const char *op = e.op();
    if (local_path && !local_exists(local_path))
        return fail(quiet, "E-0216-COMM-FILE_NOT_FOUND", op, 1, local_path);
    if (e.open(dset, local_path, flags, quiet) != RC_OK)
        return RC_FAILED;
    const DsetFile &f = e.f;
    if (f.work)
        return FBAS_CopyFile(f.local_path().c_str(), local_path, nullptr, replace) == RC_OK ? RC_OK : RC_FAILED;
    if (!replace) {
        short exists = 0;
        if (exists_of(dset, f, &exists, flags, quiet) != RC_OK)
            return RC_FAILED;
        if (exists)
            return fail(quiet, "E-4014-COMM-FILE_OPER_FAULT", op, 3, local_path, "", f.file_name.c_str());
    }
    // A release-area generation is never overwritten: the plain send lets
    // the server refuse an existing one.
    const int vop = replace && f.kind != AREA_KIND_RELEASE ? VOP_SEND_REPLACE : VOP_SEND;
    return vault_request(dset, nullptr, "DATASET", vop, plain(local_path), vpath(f), f.server, nullptr, flags, quiet);
}

namespace {

bool same_server(const AreaServer &a, const AreaServer &b)
{
    return a.server == b.server && a.port == b.port && a.password == b.password && a.protocol == b.protocol;
}

// Copy or move between two datasets' files.
// resolved: the target's file as an entry point of this file resolved and
// checked it, else null (resolved here). new_mode: the mode a new file of a
// copy from one work area into another is made with, as change_mode would
// change it (*mode_set then true); null: the copy's own.
[[nodiscard]] Rc transfer(MDscEl *target, MDscEl *source, short replace, bool move, short flags, short quiet,
                          const char *op, const DsetFile *resolved = nullptr,
                          const unsigned short *new_mode = nullptr, bool *mode_set = nullptr)
{
    if (!target || !source)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", op);
    DsetFile own, s;
    if (!resolved && details(target, own, flags, quiet, op) != RC_OK)
        return RC_FAILED;
    const DsetFile &t = resolved ? *resolved : own;
    if (details(source, s, flags, quiet, op) != RC_OK)
        return RC_FAILED;
    if (require_exists(source, s, flags, quiet, op) != RC_OK)
        return RC_FAILED;
    const int differ = ECOM_DsetHostsDiffer(target, source, flags);
    if (differ < 0)
        return RC_FAILED;
    // A work area's file as this process reaches it when the hosts differ,
    // else as the area's own host names it.
    const std::string t_path = t.work && differ ? t.local_path() : t.full_name;
    const std::string s_path = s.work && differ ? s.local_path() : s.full_name;

    if (t.work && s.work) {
        const unsigned short *mode = move || replace ? nullptr : new_mode;
        const Rc rc = move ? FBAS_MoveFile(t.local_path().c_str(), s.local_path().c_str(), replace)
                           : FBAS_CopyFile(t.local_path().c_str(), s.local_path().c_str(), mode, replace);
        if (rc == RC_OK && mode && mode_set)
            *mode_set = true;
        return rc == RC_OK ? RC_OK : RC_FAILED;
    }
    if (!replace) {
        short exists = 0;
        if (exists_of(target, t, &exists, flags, quiet) != RC_OK)
            return RC_FAILED;
        if (exists)
            return fail(quiet, "E-4014-COMM-FILE_OPER_FAULT", op, 3, s.file_name.c_str(), "", t.file_name.c_str());
    }
    const VaultPath sp{s_path, s.kind, s.kind == AREA_KIND_RELEASE ? s.generation : -1};
    const VaultPath tp{t_path, t.kind, t.kind == AREA_KIND_RELEASE ? t.generation : -1};
    const int send = replace ? VOP_SEND_REPLACE : VOP_SEND;
    bool remove_source = false; // a transfer through this process: the source goes after
    Rc rc = RC_OK;

    if (s.work) { // into a vault area
        if (differ) {
            rc = vault_request(source, target, "DATASET", send, sp, tp, t.server, nullptr, flags, quiet);
            remove_source = move;
        } else {
            const int vop = move ? (replace ? VOP_MOVE_TO_AREA_REPLACE : VOP_MOVE_TO_AREA)
                                 : (replace ? VOP_COPY_TO_AREA_REPLACE : VOP_COPY_TO_AREA);
            rc = vault_request(source, target, "DATASET", vop, sp, tp, t.server, nullptr, flags, quiet);
        }
    } else if (t.work) { // out of a vault area
        if (differ) {
            rc = receive_local(source, target, sp, t_path, s.server, flags, quiet);
            remove_source = move;
        } else if (!replace || !local_exists(t.local_path())) {
            rc = vault_request(source, target, "DATASET", move ? VOP_MOVE_FROM_AREA : VOP_COPY_FROM_AREA, sp, tp,
                               s.server, nullptr, flags, quiet);
        } else {
            // The server copies beside the old file; it is renamed over it
            // once complete, and a move removes its source afterwards.
            TempDir tmp;
            if (!tmp.make(t.local_folder()))
                return RC_FAILED;
            const std::string local_part = tmp.file(t.file_name);
            tmp.track(local_part);
            const VaultPath part{t.area_folder + tmp.name() + "/" + t.file_name, t.kind, -1};
            rc =
                vault_request(source, target, "DATASET", VOP_COPY_FROM_AREA, sp, part, s.server, nullptr, flags, quiet);
            if (rc == RC_OK)
                rc = FBAS_MoveFile(t.local_path().c_str(), local_part.c_str(), 1) == RC_OK ? RC_OK : RC_FAILED;
            remove_source = move;
        }
    } else if (same_server(s.server, t.server)) {
        const int vop = move ? (replace ? VOP_MOVE_TO_AREA_REPLACE : VOP_MOVE_TO_AREA)
                             : (replace ? VOP_COPY_TO_AREA_REPLACE : VOP_COPY_TO_AREA);
        rc = vault_request(source, target, "DATASET", vop, sp, tp, t.server, nullptr, flags, quiet);
    } else {
        // Two servers: through a private folder of this process.
        TempDir tmp;
        if (!tmp.make(""))
            return RC_FAILED;
        const std::string part = tmp.file(s.file_name);
        tmp.track(part);
        rc = vault_request(source, target, "DATASET", VOP_RECEIVE, sp, plain(part), s.server, nullptr, flags, quiet);
        if (rc == RC_OK)
            rc = vault_request(source, target, "DATASET", send, plain(part), tp, t.server, nullptr, flags, quiet);
        remove_source = move;
    }
    if (rc != RC_OK || !remove_source)
        return rc;

    // The target is complete: the source goes; when it cannot, the new
    // target goes again so the file stays in one place.
    const Rc removed = ECOM_MDscRemoveFile(source, flags, quiet);
    if (removed != RC_OK && ECOM_MDscRemoveFile(target, flags, 1) != RC_OK)
        mess_report("E-1036-COMM-FILE_RB_FAILURE", op);
    return removed;
}

} // namespace

Rc ECOM_MDscCopyFile(MDscEl *target, MDscEl *source, short replace, short flags, short quiet)
{
    TraceScope trace("ECOM_MDscCopyFile");
    const Rc rc = transfer(target, source, replace, false, flags, quiet, "ECOM_MDscCopyFile");
    if (rc == RC_OK)
        VAULT_NotePlacedFile(target, flags);
    return rc;
}

namespace {

// The copy to a resolved target of both vault_copy_file forms.
[[nodiscard]] Rc copy_to_resolved(MDscEl *target, const DsetFile &t, MDscEl *source, short replace,
                                  const unsigned short *new_mode, bool *mode_set, short flags, short quiet)
{
    TraceScope trace("ECOM_MDscCopyFile");
    const Rc rc = transfer(target, source, replace, false, flags, quiet, "ECOM_MDscCopyFile", &t, new_mode, mode_set);
    if (rc == RC_OK)
        VAULT_NotePlacedFile(t);
    return rc;
}

} // namespace

Rc vault_copy_file(MDscEl *target, const DsetFile &t, MDscEl *source, short replace, short flags, short quiet)
{
    return copy_to_resolved(target, t, source, replace, nullptr, nullptr, flags, quiet);
}

Rc vault_copy_file(MDscEl *target, const DsetFile &t, MDscEl *source, short replace, int mode, bool *mode_set,
                   short flags, short quiet)
{
    *mode_set = false;
    const unsigned short m = static_cast<unsigned short>(mode);
    return copy_to_resolved(target, t, source, replace, &m, mode_set, flags, quiet);
}

Rc ECOM_MDscMoveFile(MDscEl *target, MDscEl *source, short replace, short flags, short quiet)
{
    TraceScope trace("ECOM_MDscMoveFile");
    const Rc rc = transfer(target, source, replace, true, flags, quiet, "ECOM_MDscMoveFile");
    if (rc == RC_OK)
        VAULT_NotePlacedFile(target, flags);
    return rc;
}

Rc ECOM_MDscCopyFile2Dir(const char *folder, MDscEl *dset, short overwrite, short flags, short quiet)
{
    Entry e("ECOM_MDscCopyFile2Dir");
    if (e.open(dset, folder, flags, quiet, true) != RC_OK)
        return RC_FAILED;
    const DsetFile &f = e.f;
    char dir[FILES_PATH_MAX + 2] = {};
    std::strncpy(dir, folder, FILES_PATH_MAX - 1);
    FBAS_AddDirSeparator(dir);
    const std::string target = std::string(dir) + f.file_name;
    if (f.work)
        return PRL_copyfile(f.local_path().c_str(), target.c_str()) == RC_OK ? RC_OK : RC_FAILED;
    const bool exists = local_exists(target);
    if (exists && !overwrite)
        return fail(quiet, "E-4014-COMM-FILE_OPER_FAULT", e.op(), 3, f.file_name.c_str(), "", target.c_str());
    std::string full = f.full_name;
    if (f.kind == AREA_KIND_RELEASE)
        full += "." + std::to_string(static_cast<unsigned>(f.generation));
    // Made directly, without retry; an existing target is replaced only once
    // the new file is complete.
    TempDir tmp;
    std::string into = target;
    if (exists) {
        if (!tmp.make(dir))
            return RC_FAILED;
        into = tmp.file(f.file_name);
        tmp.track(into);
    }
    const int status = vault_request_status(VOP_RECEIVE, full, into, f.server);
    if (status != 0)
        return vault_report_status(dset, nullptr, VOP_RECEIVE, status, flags, quiet);
    if (exists)
        return FBAS_MoveFile(target.c_str(), into.c_str(), 1) == RC_OK ? RC_OK : RC_FAILED;
    return RC_OK;
}

Rc ECOM_MDscCopyDir2File(const char *folder, MDscEl *dset, int, short flags, short quiet)
{
    Entry e("ECOM_MDscCopyDir2File");
    if (e.open(dset, folder, flags, quiet) != RC_OK)
        return RC_FAILED;
    const DsetFile &f = e.f;
    if (!f.work)
        return fail(quiet, "E-4011-REL-AREA", e.op(), 1, f.file_name.c_str());
    char dir[FILES_PATH_MAX + 2] = {};
    std::strncpy(dir, folder, FILES_PATH_MAX - 1);
    FBAS_AddDirSeparator(dir);
    const std::string source = std::string(dir) + f.file_name;
    return PRL_copyfile(source.c_str(), f.local_path().c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

Rc ECOM_MDscCreateDir(const MDscEl *area, short *existed, short flags, short quiet)
{
    TraceScope trace("ECOM_MDscCreateDir");
    AreaInfo a;
    if (vault_resolve_area(area, a, true, true, flags, quiet) != RC_OK)
        return RC_FAILED;
    short flag = 0;
    Rc rc;
    if (a.kind == AREA_KIND_WORK) {
        rc = FBAS_CreateDir(a.local_folder().c_str(), nullptr, &flag, quiet) == RC_OK ? RC_OK : RC_FAILED;
    } else {
        const VaultPath p = plain(a.area_folder);
        rc = vault_request(area, nullptr, "AREA", VOP_MKDIR, p, p, a.server, &flag, flags, quiet);
    }
    if (rc == RC_OK && existed)
        *existed = flag;
    return rc;
}

Rc ECOM_MDscDeleteDir(const MDscEl *area, int, short recursive, short flags, short quiet)
{
    TraceScope trace("ECOM_MDscDeleteDir");
    AreaInfo a;
    if (vault_resolve_area(area, a, true, true, flags, quiet) != RC_OK)
        return RC_FAILED;
    if (a.kind == AREA_KIND_WORK)
        return FBAS_DeleteDir(a.local_folder().c_str(), quiet) == RC_OK ? RC_OK : RC_FAILED;
    const VaultPath p = plain(a.area_folder);
    return vault_request(area, nullptr, "AREA", recursive == 1 ? VOP_RMTREE : VOP_RMDIR, p, p, a.server, nullptr, flags,
                         quiet);
}

Rc ECOM_MDscAreaCheckExist(const MDscEl *area, short *exists, short security_check, short flags, short quiet)
{
    TraceScope trace("ECOM_MDscAreaCheckExist");
    const char *op = "ECOM_MDscAreaCheckExist";
    if (!exists)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", op);
    AreaInfo a;
    if (vault_resolve_area(area, a, true, true, flags, quiet) != RC_OK)
        return RC_FAILED;
    short flag = 0;
    if (a.kind == AREA_KIND_WORK) {
        if (FBAS_FileExistCheck(a.local_folder().c_str(), &flag) != RC_OK)
            return RC_FAILED;
    } else {
        const VaultPath p = plain(a.area_folder);
        if (vault_request(area, nullptr, "AREA", VOP_EXISTS, p, p, a.server, &flag, flags, quiet) != RC_OK)
            return RC_FAILED;
        if (flag && security_check == 1 &&
            vault_request_status(VOP_CHECK_FS, a.area_folder, a.area_folder, a.server) != 0) {
            fail(quiet, "E-0301-COMM-DIR_NOT_NTFS", op, 2, a.area_key.c_str(), a.host.c_str());
            if (a.kind == AREA_KIND_PRERELEASE)
                fail(quiet, "E-0302-COMM-DIR_NOT_VAULT", op, 2, a.area_key.c_str(), a.host.c_str());
            return RC_FAILED;
        }
    }
    *exists = flag;
    if (!flag)
        fail(quiet, "E-0300-COMM-DIR_OPER_FAULT", op, 2, a.area_key.c_str(), a.host.c_str());
    return RC_OK;
}
