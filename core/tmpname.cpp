// core/tmpname.cpp - temporary file names, created exclusively with mode 0600.
//
// Names are drawn from the kernel's random source, not from the process id,
// so they cannot be predicted by another user.
#include "core/tmpname.h"

#include "core/memwrap.h"
#include "core/mess.h"
#include "core/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kAttempts = 32767;

// An empty folder stays empty, so a name built on it is relative to the current directory instead
// of landing in "/". "/work" becomes "/work/"; "/work/" is unchanged.
std::string with_separator(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// A variable that is set but empty counts as unset, and the next choice is tried.
std::string temp_folder()
{
    if (const char *wrk = std::getenv("VPDM_WRK_DIR"); wrk && *wrk)
        return with_separator(wrk);
    if (const char *t = std::getenv("TMPDIR"); t && *t)
        return with_separator(t);
    return "/tmp/";
}

// Shared by all calls that pass no buffer: the next such call overwrites the earlier name.
char g_static_name[TMPNAME_MAX];

} // namespace

// name must have room for TMPNAME_MAX bytes and is written only on success; the caller closes the
// descriptor.
int tmpname_create(char *name)
{
    const std::string pattern = temp_folder() + "vpdmXXXXXX";
    if (pattern.size() >= TMPNAME_MAX)
        return -1;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // mkostemp replaces the X's in place, so each attempt needs a fresh copy of the pattern.
        std::string candidate = pattern;
        const int fd = ::mkostemp(candidate.data(), O_CLOEXEC); // O_EXCL, mode 0600
        if (fd >= 0) {
            std::snprintf(name, TMPNAME_MAX, "%s", candidate.c_str());
            return fd;
        }
        // Only a name collision or an interrupted call is worth another attempt; a missing folder,
        // for example, ends the loop at once.
        if (errno != EEXIST && errno != EINTR)
            break;
    }
    return -1;
}

char *FBAS_tmpnam(char *buf)
{
    TraceScope trace("FBAS_tmpnam", TRACE_LEVEL_SMALL);
    char *out = buf ? buf : g_static_name;
    const int fd = tmpname_create(out);
    if (fd < 0) {
        mess_report("S-0249-COMM-PROGRAM_ERROR", "FBAS_tmpnam", 0);
        return nullptr;
    }
    ::close(fd);
    if (std::getenv("VPDM_WRK_DIR") && alloc_debug_enabled())
        alloc_debug_line("alloc", static_cast<long>(std::strlen(out) + 1), reinterpret_cast<std::uintptr_t>(out), "");
    return out;
}

char *FBAS_tmpnamProcUnique(char *buf)
{
    TraceScope trace("FBAS_tmpnamProcUnique", TRACE_LEVEL_SMALL);
    if (!buf)
        return nullptr;
    static std::random_device device;
    std::string dir;
    // There is no fallback folder here: with the variable unset, dir stays empty and the file is
    // created in the current directory.
    if (const char *wrk = std::getenv("VPDM_WRK_DIR"))
        dir = with_separator(wrk);
    // Leaves room for 8 letters and the terminator: a dir of 251 characters gives 259 and passes,
    // 252 is refused.
    if (dir.size() + 8 >= TMPNAME_MAX)
        return nullptr;
    std::uniform_int_distribution<int> letter('a', 'z');
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = dir;
        for (int i = 0; i < 8; ++i)
            name += static_cast<char>(letter(device));
        // O_EXCL makes the existence check and the creation one step, so two processes drawing the
        // same letters cannot both succeed.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            std::snprintf(buf, TMPNAME_MAX, "%s", name.c_str());
            return buf;
        }
        if (errno != EEXIST && errno != EINTR)
            return nullptr;
    }
    return nullptr;
}
