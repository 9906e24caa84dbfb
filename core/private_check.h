// core/private_check.h - whether a file or folder is this user's alone: a
// regular file (a real directory for a folder), owned by the process's
// effective user, with no permission bits for group or others.
//
// The caller takes the status without following a link (lstat, or fstat of
// a descriptor opened with O_NOFOLLOW), so a link is never judged by its
// target.
#pragma once

#include <sys/stat.h>

enum class PrivateKind { File, Folder };

// The parts of the rule a caller checks; All unless the caller sees to the
// rest itself (a file it truncates and sets to 0600 needs no mode check).
enum class PrivateCheck : unsigned { Kind = 1, Owner = 2, Mode = 4, All = 7 };

constexpr PrivateCheck operator|(PrivateCheck a, PrivateCheck b)
{
    return static_cast<PrivateCheck>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Why st breaks the rule, the first of the checked parts in the order kind,
// owner, mode: "not a regular file" ("not a folder"), "owned by another
// user" or "open to group or others"; nullptr when it keeps it.
const char *private_fault(const struct stat &st, PrivateKind kind = PrivateKind::File,
                          PrivateCheck checks = PrivateCheck::All);
