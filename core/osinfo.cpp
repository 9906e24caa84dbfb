// osinfo.cpp - the operating system's identification and the sleep.
#include "core/osinfo.h"
#include "core/result.h"

#include "core/strutil.h"
#include "core/trace.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reports the running system from uname and maps system family names to 32-bit codes through one
// constant table. FBAS_GetOS cuts the release text into parts, then builds its longer names from
// the fields already stored, so the order of its copies matters. FBAS_GetOSType answers through
// the same name look-up that callers use.
const struct {
    const char *name;
    int32_t code;
} kOSTable[] = {
    {"UnknownOSType", 0x00000000},  {"Windows3_xx", 0x01000000},      {"Windows3_1", 0x01040500},
    {"Windows3_11", 0x01040600},    {"Windows3_1Win32s", 0x01040501}, {"Windows95_xx", 0x02000000},
    {"Windows95", 0x02020200},      {"WindowsNT_xx", 0x03000000},     {"WindowsNT_3_xx", 0x03040000},
    {"WindowsNT_3_51", 0x03043300}, {"WindowsNT_4_xx", 0x03050000},   {"WindowsNT_4_0", 0x03050100},
    {"UNIX_xx", 0x04000000},
};

// Text that does not fit is cut at size - 1 characters without a report; the result is terminated
// either way.
void copy_cut(char *target, size_t size, const std::string &text)
{
    std::snprintf(target, size, "%s", text.c_str());
}

} // namespace

Rc FBAS_GetOS(FBAS_OSDescription *d)
{
    TraceScope trace("FBAS_GetOS");
    if (!d)
        return RC_FAILED;
    std::memset(d, 0, sizeof *d);
    struct utsname u;
    // These values stand when uname fails: the version parts stay empty and full becomes "UNIX .
    // Build ".
    std::string name = "UNIX", major, minor, build;
    if (::uname(&u) == 0) {
        name = u.sysname;
        // A release such as 6.1.0-18-amd64: major 6, minor 1, build 0-18-amd64.
        std::string release = u.release;
        size_t dot1 = release.find('.');
        // Without a dot, substr takes the whole release as major, and minor and build stay empty.
        major = release.substr(0, dot1);
        if (dot1 != std::string::npos) {
            size_t dot2 = release.find('.', dot1 + 1);
            minor = release.substr(dot1 + 1, dot2 == std::string::npos ? std::string::npos : dot2 - dot1 - 1);
            if (dot2 != std::string::npos)
                build = release.substr(dot2 + 1);
        }
    }
    copy_cut(d->platform, sizeof d->platform, name);
    copy_cut(d->major, sizeof d->major, major);
    copy_cut(d->minor, sizeof d->minor, minor);
    copy_cut(d->build, sizeof d->build, build);
    // Joins the cut fields, not the uname texts, which bounds the length: 20 + 1 + 10 = 31 here,
    // 42 with the minor version, 59 with the build, each within its array.
    copy_cut(d->name_major, sizeof d->name_major, std::string(d->platform) + " " + d->major);
    copy_cut(d->name_version, sizeof d->name_version, std::string(d->name_major) + "." + d->minor);
    copy_cut(d->full, sizeof d->full, std::string(d->name_version) + " Build " + d->build);
    return RC_OK;
}

int32_t FBAS_GetOSType()
{
    TraceScope trace("FBAS_GetOSType");
    return FBAS_OSNameToCode("UNIX_xx");
}

int32_t FBAS_OSNameToCode(const char *name)
{
    if (name)
        for (const auto &row : kOSTable)
            if (str_icmp_trimmed(row.name, name) == 0)
                return row.code;
    // Row 0 answers for a null or unmatched name, so it must stay first in the table.
    return kOSTable[0].code;
}

int FBAS_sleep(int seconds)
{
    // A negative count would turn into a huge unsigned one, so it returns at once, as zero does.
    if (seconds > 0)
        ::sleep(static_cast<unsigned>(seconds));
    return 0;
}
