// osinfo.h - the operating system's identification and the sleep.
//
// The description names the platform and its version; the table maps the
// names of the system families (Windows 3.x, 95, NT, UNIX) to 32-bit codes,
// the high byte being the family. This platform is the UNIX family.
#pragma once

#include "core/result.h"

#include <cstdint>

struct FBAS_OSDescription {
    char platform[21];     // platform name
    char major[11];        // major version
    char minor[11];        // minor version
    char build[11];        // build number
    char name_major[41];   // name and major version
    char name_version[51]; // the same with "." and the minor version
    char full[61];         // the same with " Build " and the build number
};

// Fills the description; 1, or 3 without a description record.
Rc FBAS_GetOS(FBAS_OSDescription *description);
// The table code of the running system.
int32_t FBAS_GetOSType();
// The table code of a name (case and trailing blanks ignored); else the code
// of "UnknownOSType" (0).
int32_t FBAS_OSNameToCode(const char *name);
// Sleeps that many seconds; 0.
int FBAS_sleep(int seconds);
