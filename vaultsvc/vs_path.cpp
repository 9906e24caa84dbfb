// vaultsvc/vs_path.cpp - confinement of request paths under the vault roots.
//
// A path from the wire is used only in the resolved form made here: the
// existing part of the path is resolved with realpath (so a symlink inside a
// root that points out of it is caught), the components that do not exist yet
// are appended as they are, and the result must lie under a root.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "vaultsvc/vs_server.h"

int vs_confine(const char *raw, const VsSettings &settings, VsPath *out)
{
    std::string path = raw ? raw : "";
    for (char &c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || path[0] != '/')
        return VST_SERVER_INVALID_PATH;

    std::vector<std::string> parts;
    std::size_t pos = 1;
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        std::string part = path.substr(pos, next - pos);
        if (part == "." || part == "..")
            return VST_SERVER_INVALID_PATH;
        if (!part.empty())
            parts.push_back(part);
        pos = next + 1;
    }

    // Longest existing prefix, resolved; the rest appended.
    std::size_t keep = parts.size();
    std::string resolved;
    for (;;) {
        std::string prefix = "/";
        for (std::size_t i = 0; i < keep; ++i)
            prefix += (i ? "/" : "") + parts[i];
        char buf[PATH_MAX];
        if (realpath(prefix.c_str(), buf)) {
            resolved = buf;
            break;
        }
        if (errno != ENOENT || keep == 0)
            return VST_SERVER_INVALID_PATH;
        --keep;
    }
    for (std::size_t i = keep; i < parts.size(); ++i) {
        if (resolved.back() != '/')
            resolved += '/';
        resolved += parts[i];
    }
    if (resolved.size() >= PATH_MAX)
        return VST_SERVER_INVALID_PATH;

    for (const std::string &root : settings.roots) {
        if (resolved == root) {
            out->path = resolved;
            out->is_root = true;
            return VST_OK;
        }
        if (resolved.size() > root.size() && resolved.compare(0, root.size(), root) == 0 &&
            (root == "/" || resolved[root.size()] == '/')) {
            out->path = resolved;
            out->is_root = false;
            return VST_OK;
        }
    }
    return VST_SERVER_INVALID_PATH;
}
