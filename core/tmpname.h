// core/tmpname.h - temporary file names.
//
// Every name handed out is backed by a file created exclusively (O_EXCL) with
// mode 0600, so no other process can claim or pre-plant the same name; the
// caller owns the empty file and removes it when done.
#pragma once

constexpr int TMPNAME_MAX = 260;

// A new temporary file in "VPDM_WRK_DIR" (else the system's temporary folder:
// "TMPDIR", else /tmp). buf (at least TMPNAME_MAX bytes) or, when NULL, a
// static buffer receives the name; NULL after failure (reported).
char *FBAS_tmpnam(char *buf);

// "VPDM_WRK_DIR" + "/" + 8 random lower-case letters, created exclusively;
// names differ between processes and between calls. NULL when none can be made.
char *FBAS_tmpnamProcUnique(char *buf);

// Creates a new file exclusively (mode 0600) under a temporary name in the
// folder FBAS_tmpnam uses; name receives it. Returns the open descriptor or -1.
int tmpname_create(char *name);
