// vaultsvc/vs_leftovers.cpp - the temporary files a killed server left under
// its roots, removed at start-up.
//
// A write goes to ".<name>.vdsrv-XXXXXX" beside its target (vs_ops.cpp); a
// server killed in the middle leaves that file behind. Only regular files of
// exactly that form are removed; the walk opens every folder from its parent
// without following a link.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include "vaultsvc/vs_server.h"

namespace {

constexpr const char *kMark = ".vdsrv-";
constexpr std::size_t kSuffix = 6;

bool is_leftover(const std::string &n)
{
    const std::size_t mark = n.rfind(kMark);
    if (n.size() < 2 || n[0] != '.' || mark == std::string::npos || mark < 2 ||
        n.size() != mark + std::strlen(kMark) + kSuffix)
        return false;
    for (std::size_t i = mark + std::strlen(kMark); i < n.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(n[i])))
            return false;
    return true;
}

int sweep(int dirfd, const std::string &path)
{
    DIR *dir = fdopendir(dirfd);
    if (!dir) {
        VS_ReportError("fdopendir", path, errno);
        ::close(dirfd);
        return 0;
    }
    int removed = 0;
    while (dirent *e = readdir(dir)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        struct stat st;
        if (fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const std::string full = path + "/" + n;
        if (S_ISDIR(st.st_mode)) {
            const int sub = openat(dirfd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                VS_ReportError("openat", full, errno);
            else
                removed += sweep(sub, full);
        } else if (S_ISREG(st.st_mode) && is_leftover(n)) {
            if (unlinkat(dirfd, e->d_name, 0) == 0) {
                syslog(LOG_INFO, "VeskZUV Vault SERVER: removed the leftover %s", full.c_str());
                ++removed;
            } else {
                VS_ReportError("unlinkat", full, errno);
            }
        }
    }
    closedir(dir);
    return removed;
}

} // namespace

int vs_remove_leftovers(const VsSettings &settings)
{
    int removed = 0;
    for (const std::string &root : settings.roots) {
        const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            VS_ReportError("open", root, errno);
            continue;
        }
        removed += sweep(fd, root == "/" ? "" : root);
    }
    return removed;
}
