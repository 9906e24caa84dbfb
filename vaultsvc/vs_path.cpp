// vaultsvc/vs_path.cpp - confinement of request paths under the vault roots.
//
// A path from the wire is resolved once here: the existing part of the path
// is resolved with realpath (so a symlink inside a root that points out of it
// is caught), the components that do not exist yet are appended as they are,
// and the result must lie under a root. Then the folder that holds it is
// opened from a descriptor of that root, one component at a time with
// O_NOFOLLOW, so that a link put in place of a folder after the check is
// refused rather than followed; the operations work on that descriptor.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "vaultsvc/vs_server.h"

void VsFd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

namespace {

std::vector<std::string> components(const std::string &path, bool *dots)
{
    std::vector<std::string> parts;
    std::size_t pos = 1;
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        std::string part = path.substr(pos, next - pos);
        if (part == "." || part == "..")
            *dots = true;
        if (!part.empty())
            parts.push_back(part);
        pos = next + 1;
    }
    return parts;
}

// The resolved form: the longest existing prefix through realpath, the rest appended.
bool resolve(const std::vector<std::string> &parts, std::string *resolved)
{
    std::size_t keep = parts.size();
    for (;;) {
        std::string prefix = "/";
        for (std::size_t i = 0; i < keep; ++i)
            prefix += (i ? "/" : "") + parts[i];
        char buf[PATH_MAX];
        if (realpath(prefix.c_str(), buf)) {
            *resolved = buf;
            break;
        }
        if (errno != ENOENT || keep == 0)
            return false;
        --keep;
    }
    for (std::size_t i = keep; i < parts.size(); ++i) {
        if (resolved->back() != '/')
            *resolved += '/';
        *resolved += parts[i];
    }
    return resolved->size() < PATH_MAX;
}

} // namespace

int vs_confine(const char *raw, const VsSettings &settings, VsPath *out)
{
    std::string path = raw ? raw : "";
    for (char &c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || path[0] != '/')
        return VST_SERVER_INVALID_PATH;
    bool dots = false;
    const std::vector<std::string> parts = components(path, &dots);
    std::string resolved;
    if (dots || !resolve(parts, &resolved))
        return VST_SERVER_INVALID_PATH;

    const std::string *root = nullptr;
    for (const std::string &r : settings.roots) {
        if (resolved == r ||
            (resolved.size() > r.size() && resolved.compare(0, r.size(), r) == 0 &&
             (r == "/" || resolved[r.size()] == '/'))) {
            root = &r;
            break;
        }
    }
    if (root == nullptr)
        return VST_SERVER_INVALID_PATH;

    VsFd dir(::open(root->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        VS_ReportError("open", *root, errno);
        return VST_SERVER_INVALID_PATH;
    }
    out->path = resolved;
    out->is_root = resolved == *root;
    if (out->is_root) {
        out->dir = std::move(dir);
        out->name = ".";
        return VST_OK;
    }
    bool unused = false;
    const std::vector<std::string> rel = components(resolved.substr(root->size() == 1 ? 0 : root->size()), &unused);
    for (std::size_t i = 0; i + 1 < rel.size(); ++i) {
        VsFd next(::openat(dir.get(), rel[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) {
            const int err = errno;
            if (err == ELOOP) { // a link where the check saw a folder
                VS_ReportError("openat", resolved, err);
                return VST_SERVER_INVALID_PATH;
            }
            if (err != ENOENT && err != ENOTDIR)
                VS_ReportError("openat", resolved, err);
            dir.reset();
            break;
        }
        dir = std::move(next);
    }
    out->dir = std::move(dir);
    out->name = rel.back();
    return VST_OK;
}
