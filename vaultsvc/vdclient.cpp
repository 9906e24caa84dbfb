// vaultsvc/vdclient.cpp - the exports of the vault client library: the
// generic request, the requests over a server descriptor, the local copies
// and the generation name builders.
#include "vaultsvc/vdclient.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "vaultsvc/vault_proto.h"
#include "vaultsvc/vdclient_internal.h"

namespace {

// A file name handed apart from its folder: no separator, not "." or "..".
bool name_ok(const char *name)
{
    if (!name || !*name)
        return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\'))
        return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

std::string with_gen(const char *name, unsigned gen)
{
    return std::string(name) + "." + std::to_string(gen);
}

int request(const VaultServerDescr *d, int op, const std::string &source, const std::string &target)
{
    if (!d)
        return VST_SERVER_NOT_DEFINED;
    return VDCA_Request(op, source.c_str(), target.c_str(), d->server, d->port, d->password, d->protocol);
}

bool readable(const std::string &path)
{
    return access(path.c_str(), R_OK) == 0;
}

bool same_text(const char *a, const char *b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

bool same_server(const VaultServerDescr *a, const VaultServerDescr *b)
{
    return a->protocol == b->protocol && same_text(a->server, b->server) && same_text(a->port, b->port) &&
        same_text(a->password, b->password);
}

int copy_uncontrolled(const char *source_dir, const char *name, const char *target_dir, int overwrite, int keep)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    std::string source = VDCA_JoinPath(source_dir, name), target = VDCA_JoinPath(target_dir, name);
    if (overwrite == 0 && readable(target))
        return VST_OBJECT_EXISTS;
    int status = VDCA_CopyLocalFile(source, target);
    if (status != VST_OK)
        return status;
    if (keep == 0) {
        chmod(source.c_str(), 0600);
        if (VDCA_RemoveLocal(source) != 0)
            return VST_CLIENT_FILE_DELETE;
    }
    return VST_OK;
}

int get_generation(const VaultServerDescr *d, const char *area_dir, const char *name, unsigned gen,
                   const char *local_dir, const char *local_name, int overwrite)
{
    if (!name_ok(name) || !name_ok(local_name))
        return VST_CLIENT_INVALID_PATH;
    std::string local = VDCA_JoinPath(local_dir, local_name);
    if (overwrite == 0 && readable(local))
        return VST_OBJECT_EXISTS;
    return request(d, VOP_RECEIVE, VDCA_JoinPath(area_dir, with_gen(name, gen)), local);
}

} // namespace

std::string VDCA_JoinPath(const char *dir, const std::string &name)
{
    std::string path = dir ? dir : "";
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path + name;
}

// 0 removed; -1 missing or other failure; -2 access denied.
int VDCA_RemoveLocal(const std::string &path)
{
    if (unlink(path.c_str()) == 0)
        return 0;
    return (errno == EACCES || errno == EPERM) ? -2 : -1;
}

// Copies source to target through a temporary file beside the target.
// 0, 22 when either file cannot be opened, 13 on a failed write.
int VDCA_CopyLocalFile(const std::string &source, const std::string &target)
{
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return VST_CLIENT_FILE_CREATE;
    std::size_t slash = target.find_last_of('/');
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".vdca-copy-XXXXXX";
    int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        close(in);
        return VST_CLIENT_FILE_CREATE;
    }
    int status = VST_OK;
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            status = VST_READ_ERROR;
            break;
        }
        if (n == 0)
            break;
        ssize_t off = 0;
        while (off < n) {
            ssize_t w = write(out, buf + off, static_cast<std::size_t>(n - off));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                status = VST_WRITE_ERROR;
                break;
            }
            off += w;
        }
        if (status != VST_OK)
            break;
    }
    struct stat st;
    if (status == VST_OK && fstat(in, &st) == 0)
        fchmod(out, st.st_mode & 0777);
    close(in);
    if (close(out) != 0 && status == VST_OK)
        status = VST_WRITE_ERROR;
    if (status == VST_OK && rename(temp.c_str(), target.c_str()) != 0)
        status = VST_CLIENT_FILE_CREATE;
    if (status != VST_OK)
        unlink(temp.c_str());
    return status;
}

extern "C" {

int VDCAOperationPerform(signed char op, const char *source, const char *target, const char *server, const char *port,
                         const char *password, short protocol)
{
    return VDCA_Request(op, source, target, server, port, password, protocol);
}

int VDCAAreCheckFileSystem(const VaultServerDescr *descr, const char *path)
{
    return request(descr, VOP_CHECK_FS, path ? path : "", path ? path : "");
}

int VDCAPingServer(const VaultServerDescr *descr)
{
    return request(descr, VOP_PING, " ", " ");
}

int VDCADirectoryCreate(const VaultServerDescr *descr, const char *path)
{
    return request(descr, VOP_MKDIR, path ? path : "", path ? path : "");
}

int VDCADirectoryDelete(const VaultServerDescr *descr, const char *path, int recursive)
{
    return request(descr, recursive == 1 ? VOP_RMTREE : VOP_RMDIR, path ? path : "", path ? path : "");
}

int VDCAFileSetReadOnly(const VaultServerDescr *descr, const char *dir, const char *name)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    std::string path = VDCA_JoinPath(dir, name);
    return request(descr, VOP_PROTECT, path, path);
}

int VDCAFileSetReadWrite(const VaultServerDescr *descr, const char *dir, const char *name)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    std::string path = VDCA_JoinPath(dir, name);
    return request(descr, VOP_UNPROTECT, path, path);
}

int VDCADeleteFromControlled(const VaultServerDescr *descr, const char *dir, const char *name)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    std::string path = VDCA_JoinPath(dir, name);
    return request(descr, VOP_DELETE, path, path);
}

int VDCAGenerationExists(const VaultServerDescr *descr, const char *dir, const char *name, unsigned gen)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    std::string path = VDCA_JoinPath(dir, with_gen(name, gen));
    return request(descr, VOP_EXISTS, path, path);
}

int VDCAGenerationDelete(const VaultServerDescr *descr, const char *dir, const char *name, unsigned gen)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    std::string path = VDCA_JoinPath(dir, with_gen(name, gen));
    return request(descr, VOP_DELETE, path, path);
}

int VDCAGenerationGet(const VaultServerDescr *descr, const char *area_dir, const char *name, unsigned gen,
                      const char *local_dir, int overwrite)
{
    return get_generation(descr, area_dir, name, gen, local_dir, name, overwrite);
}

int VDCAGenerationGetGen(const VaultServerDescr *descr, const char *area_dir, const char *name, unsigned gen,
                         const char *local_dir, const char *local_name, int overwrite)
{
    return get_generation(descr, area_dir, name, gen, local_dir, local_name ? local_name : name, overwrite);
}

int VDCAGetFromControlled(const VaultServerDescr *descr, const char *area_dir, const char *name, const char *local_dir,
                          int overwrite, int keep)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    std::string local = VDCA_JoinPath(local_dir, name), remote = VDCA_JoinPath(area_dir, name);
    if (overwrite == 0 && readable(local))
        return VST_OBJECT_EXISTS;
    int status = request(descr, VOP_RECEIVE, remote, local);
    if (status == VST_OK && keep == 0)
        status = request(descr, VOP_DELETE, remote, remote);
    return status;
}

int VDCAPutToControlled(const char *local_dir, const char *name, const VaultServerDescr *descr, const char *area_dir,
                        int replace, int keep)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    std::string local = VDCA_JoinPath(local_dir, name);
    int status = request(descr, replace ? VOP_SEND_REPLACE : VOP_SEND, local, VDCA_JoinPath(area_dir, name));
    if (status == VST_OK && keep == 0 && VDCA_RemoveLocal(local) != 0)
        status = VST_CLIENT_FILE_DELETE;
    return status;
}

int VDCACheckinFromUncontrolled(const char *local_dir, const char *name, const VaultServerDescr *descr,
                                const char *area_dir, unsigned gen, int keep)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    std::string local = VDCA_JoinPath(local_dir, name);
    int status = request(descr, VOP_SEND, local, VDCA_JoinPath(area_dir, with_gen(name, gen)));
    if (status == VST_OK && keep == 0 && VDCA_RemoveLocal(local) != 0)
        status = VST_CLIENT_FILE_DELETE;
    return status;
}

int VDCACheckinFromControlled(const VaultServerDescr *source_descr, const char *source_dir, const char *name,
                              const VaultServerDescr *target_descr, const char *target_dir, unsigned gen, int mode)
{
    if (!name_ok(name))
        return VST_CLIENT_INVALID_PATH;
    if (!target_descr)
        return VST_SERVER_NOT_DEFINED;
    char gen_name[VDCA_AREA_FILE_NAME_LEN];
    if (VDCAMakeVaultAreaFileName(name, gen, gen_name) != 0)
        return VST_PARAM_INCORRECT;
    std::string source = VDCA_JoinPath(source_dir, name), target = VDCA_JoinPath(target_dir, gen_name);
    if (mode != 0 && mode != 1)
        return VST_OK;

    if (!source_descr || same_server(source_descr, target_descr))
        return request(target_descr, mode == 0 ? VOP_MOVE_TO_AREA : VOP_COPY_TO_AREA, source, target);

    // Different servers: the file goes through a local temporary file.
    const char *tmpdir = std::getenv("TMPDIR");
    std::string temp = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/vdca-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return VST_TEMP_STORAGE;
    close(fd);
    int status = request(source_descr, VOP_RECEIVE, source, temp);
    if (status != VST_OK) {
        unlink(temp.c_str());
        return VST_TEMP_STORAGE;
    }
    status = request(target_descr, VOP_SEND, temp, target);
    unlink(temp.c_str());
    if (status == VST_OK && mode == 0)
        status = request(source_descr, VOP_DELETE, source, source);
    return status;
}

int VDCAPutToUncontrolled(const char *source_dir, const char *name, const char *target_dir, int overwrite, int keep)
{
    return copy_uncontrolled(source_dir, name, target_dir, overwrite, keep);
}

int VDCAGetFromUncontrolled(const char *source_dir, const char *name, const char *target_dir, int overwrite, int keep)
{
    return copy_uncontrolled(source_dir, name, target_dir, overwrite, keep);
}

int VDCAMakeVaultAreaFileName(const char *name, unsigned gen, char *out)
{
    if (!name || !out)
        return VST_PARAM_INCORRECT;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%u", gen);
    std::size_t len = std::strlen(name);
    if (len + std::strlen(suffix) > VDCA_AREA_FILE_NAME_LEN - 1) {
        // Never a cut name: the caller gets an empty name and 9.
        out[0] = '\0';
        return VST_PARAM_INCORRECT;
    }
    std::memcpy(out, name, len);
    std::strcpy(out + len, suffix);
    return VST_OK;
}

int VDCAMakeVaultAreaFullFileName(char *path, unsigned gen)
{
    if (!path)
        return VST_PARAM_INCORRECT;
    std::size_t len = strnlen(path, VDCA_FULL_PATH_LEN);
    if (len >= VDCA_FULL_PATH_LEN)
        return VST_PARAM_INCORRECT;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%u", gen);
    std::size_t slen = std::strlen(suffix);
    const char *last = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            last = p + 1;
    std::size_t component = len - static_cast<std::size_t>(last - path);
    if (len + slen >= VDCA_FULL_PATH_LEN || component + slen > VDCA_AREA_FILE_NAME_LEN - 1)
        return VST_PARAM_INCORRECT;
    std::memcpy(path + len, suffix, slen + 1);
    return VST_OK;
}

} // extern "C"
