// core/files.cpp - file tests and modes, opening, unique names, directories
// and the installation and work directories.
#include "core/files.h"
#include "core/result.h"

#include "core/errlog.h"
#include "core/files_internal.h"
#include "core/mess.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/trace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kArea = "File functions";
constexpr std::size_t kInstallDirMax = 255;

bool exists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string random_suffix()
{
    static std::random_device device;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
    std::string s;
    for (int i = 0; i < 5; ++i)
        s += letters[pick(device)];
    return s;
}

} // namespace

Reported files_report_call(const char *call, const std::string &path, int err, const char *extra)
{
    std::string text = std::strerror(err);
    mess_report("E-3056-COMM-ERR_RETURNED", kArea, extra ? 4 : 3, call, path.c_str(), text.c_str(), extra);
    errno = 0;
    return {};
}

Reported files_report_missing(const char *operation)
{
    return mess_report("S-0249-COMM-PROGRAM_ERROR", operation, 0);
}

Rc FBAS_CheckPathAccess(const char *path, int access_mode, short *flag)
{
    TraceScope trace("FBAS_CheckPathAccess");
    if (!path || !flag)
        return files_report_missing("FBAS_CheckPathAccess");
    if (::access(path, access_mode) == 0) {
        *flag = 1;
        return RC_OK;
    }
    const int err = errno;
    if (err == EACCES || err == EROFS || (access_mode == F_OK && err == ENOENT)) {
        *flag = 0;
        errno = 0;
        return RC_OK;
    }
    *flag = 0;
    return files_report_call("PRL_access", path, err);
}

Rc FBAS_FileExistCheck(const char *path, short *flag)
{
    return FBAS_CheckPathAccess(path, F_OK, flag);
}

Rc FBAS_GetPathMode(const char *path, unsigned short *mode)
{
    TraceScope trace("FBAS_GetPathMode");
    if (!path || !mode)
        return files_report_missing("FBAS_GetPathMode");
    struct stat st;
    if (::stat(path, &st) != 0) {
        const int err = errno;
        files_report_call("PRL_stat", path, err);
        return err == ENOENT ? RC_NOT_FOUND : RC_FAILED;
    }
    *mode = static_cast<unsigned short>(st.st_mode);
    return RC_OK;
}

mode_t files_changed_mode(mode_t now, unsigned short mode)
{
    return (mode & S_IWUSR) ? (now | S_IWUSR) : (now & ~static_cast<mode_t>(0222));
}

Rc FBAS_ChangePathMode(const char *path, const unsigned short *mode)
{
    TraceScope trace("FBAS_ChangePathMode");
    if (!path)
        return files_report_missing("FBAS_ChangePathMode");
    if (!mode)
        return RC_OK;
    struct stat st;
    int rc = ::stat(path, &st);
    if (rc == 0) {
        rc = ::chmod(path, files_changed_mode(st.st_mode & 07777, *mode));
    }
    if (rc != 0) {
        const int err = errno;
        files_report_call("PRL_chmod", path, err);
        return err == ENOENT ? RC_NOT_FOUND : RC_FAILED;
    }
    return RC_OK;
}

int FBAS_SetModeByType(const char *path, int file_type)
{
    const unsigned short mode = (file_type == 1 || file_type == 2) ? 0600 : 0400;
    return FBAS_ChangePathMode(path, &mode) == RC_OK ? 1 : 3;
}

int FBAS_SetModeByAccess(const char *path, unsigned short mode, const char *access)
{
    unsigned short applied = mode;
    if (access && std::strcmp(access, "R") == 0)
        applied = 0400;
    else if (access && std::strcmp(access, "RW") == 0)
        applied = 0600;
    return FBAS_ChangePathMode(path, &applied) == RC_OK ? 0 : -1;
}

FILE *FBAS_OpenFile(const char *path, const char *open_mode)
{
    TraceScope trace("FBAS_OpenFile");
    if (!path || !open_mode) {
        files_report_missing("FBAS_OpenFile");
        return nullptr;
    }
    FILE *f = std::fopen(path, open_mode);
    if (!f) {
        const std::string text = std::strerror(errno);
        mess_report("E-0207-COMM-FILE-ERROPEN", kArea, 2, path, text.c_str());
        errlog_write((std::string(path) + ": " + text).c_str());
        errno = 0;
    }
    return f;
}

Rc FBAS_OpenUniqueFile(char *path, FILE **stream, const char *open_mode)
{
    TraceScope trace("FBAS_OpenUniqueFile");
    if (!path || !stream || !open_mode)
        return files_report_missing("FBAS_OpenUniqueFile");
    *stream = nullptr;
    const int fd = tmpname_create(path);
    if (fd < 0)
        return files_report_call("PRL_open", path, errno);
    *stream = ::fdopen(fd, open_mode);
    if (!*stream) {
        const int err = errno;
        ::close(fd);
        ::unlink(path);
        return files_report_call("PRL_fdopen", path, err);
    }
    return RC_OK;
}

Rc FBAS_FileNameGeneration(char *full_path, char *directory_out, char *file_out, const char *directory,
                           const char *file_name, int numbering, int short_names, int quiet)
{
    TraceScope trace("FBAS_FileNameGeneration");
    auto refuse = [quiet]() {
        if (!quiet)
            files_report_missing("FBAS_FileNameGeneration");
        return RC_FAILED;
    };
    if (!full_path && !directory_out && !file_out && !file_name)
        return refuse();
    const std::size_t name_limit = short_names ? 8 : 256;
    const std::size_t ext_limit = short_names ? 3 : 256;

    std::string dir;
    if (directory && *directory) {
        dir = std::string(directory).substr(0, FILES_PATH_MAX);
    } else {
        char install[kInstallDirMax + 2];
        if (get_fdir(install) != RC_OK)
            return RC_FAILED;
        dir = install;
    }
    char dir_buf[FILES_PATH_MAX + 2];
    str_copy_bounded(dir_buf, dir.c_str(), FILES_PATH_MAX - 1);
    FBAS_AddDirSeparatorStyle(dir_buf);
    dir = dir_buf;
    const std::string file =
        (file_name && *file_name) ? std::string(file_name).substr(0, 256) : "tmp" + random_suffix();

    std::string candidate = dir + file;
    std::string name_part, ext;
    bool first = true;
    for (long counter = 1;; ++counter) {
        const bool force_number = first && numbering && file_name && *file_name;
        if (!force_number && !exists(candidate))
            break;
        if (first) {
            const std::size_t dot = file.rfind('.');
            name_part = dot == std::string::npos ? file : file.substr(0, dot);
            ext = dot == std::string::npos ? "" : file.substr(dot);
            if (name_part.size() > name_limit || ext.size() > ext_limit + 1)
                return refuse();
            if (name_part.empty() && !short_names) {
                name_part = file;
                ext.clear();
            }
            first = false;
        }
        const std::string number = std::to_string(counter);
        while (!name_part.empty() &&
               (name_part.size() + number.size() > name_limit ||
                dir.size() + name_part.size() + number.size() + ext.size() > FILES_PATH_MAX))
            name_part.pop_back();
        if (name_part.empty())
            return refuse();
        candidate = dir + name_part + number + ext;
    }
    if (full_path)
        std::strcpy(full_path, candidate.c_str());
    if (directory_out)
        std::strcpy(directory_out, files_dir_part(candidate).c_str());
    if (file_out)
        std::strcpy(file_out, candidate.substr(files_dir_part(candidate).size()).c_str());
    errno = 0;
    return RC_OK;
}

Rc FBAS_CreateDir(const char *path, const unsigned short *mode, short *existed, int quiet)
{
    TraceScope trace("FBAS_CreateDir");
    if (!path)
        return quiet ? RC_FAILED : files_report_missing("FBAS_CreateDir");
    const mode_t wanted = mode ? *mode : 0700;
    if (existed)
        *existed = 0;
    if (::mkdir(path, wanted) != 0) {
        const int err = errno;
        struct stat st;
        if (err == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
            if (existed)
                *existed = 1;
        } else {
            if (!quiet)
                return files_report_call("PRL_mkdir", path, err);
            errno = 0;
            return RC_FAILED;
        }
    }
    ::chmod(path, wanted);
    return RC_OK;
}

Rc FBAS_DeleteDir(const char *path, int quiet)
{
    TraceScope trace("FBAS_DeleteDir");
    if (!path)
        return quiet ? RC_FAILED : files_report_missing("FBAS_DeleteDir");
    if (::rmdir(path) != 0) {
        if (!quiet)
            return files_report_call("PRL_rmdir", path, errno);
        errno = 0;
        return RC_FAILED;
    }
    return RC_OK;
}

void make_dir_if_missing(const char *path)
{
    if (!path || !*path)
        return;
    std::string p = path;
    if (p.size() > 1 && (p.back() == '/' || p.back() == '\\'))
        p.pop_back();
    if (!exists(p))
        ::mkdir(p.c_str(), 0700);
    errno = 0;
}

Rc get_fdir(char *path)
{
    if (!path)
        return files_report_missing("get_fdir");
    const char *dir = std::getenv("VPDM_DIR");
    if (!dir)
        return mess_report("E-0203-COMM-SETENVVAR", "get_fdir", 1, "VPDM_DIR");
    if (std::strlen(dir) > kInstallDirMax) {
        const std::string text =
            "Name of the \"vpdm_dir\" directory cannot be longer than " + std::to_string(kInstallDirMax);
        mess_pause_text(text.c_str());
        return RC_FAILED;
    }
    std::strcpy(path, dir);
    return RC_OK;
}

Rc check_work_dir()
{
    const char *wrk = std::getenv("VPDM_WRK_DIR");
    if (!wrk)
        return mess_report("E-0203-COMM-SETENVVAR", "Check VPDM_WRK_DIR", 1, "VPDM_WRK_DIR");
    if (!exists(wrk))
        return mess_report("E-9191-CHECK_DIR", "Check VPDM_WRK_DIR", 2, wrk, "VPDM_WRK_DIR");
    return RC_OK;
}

void init_path(char *path, const char *file_name, const char *env_name)
{
    if (!path)
        return;
    std::string dir;
    if (const char *v = env_name ? std::getenv(env_name) : nullptr; v && *v) {
        dir = v;
    } else {
        if (const char *inst = std::getenv("VPDM_DIR"))
            dir = inst;
        if (!dir.empty() && dir.back() != '/')
            dir += '/';
        dir += (env_name && std::strcmp(env_name, "VPDM_RW_SCRIPT") == 0) ? "rw" : "rep";
    }
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    std::snprintf(path, FILES_PATH_MAX + 1, "%s%s", dir.c_str(), file_name ? file_name : "");
}
