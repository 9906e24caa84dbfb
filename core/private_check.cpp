// core/private_check.cpp - the one check that a file or folder is private.
#include "core/private_check.h"

#include <unistd.h>

namespace {

// Tests a status record the caller has already taken against the parts asked for, stopping at the
// first one broken.
bool checks(PrivateCheck asked, PrivateCheck part)
{
    return (static_cast<unsigned>(asked) & static_cast<unsigned>(part)) != 0;
}

} // namespace

const char *private_fault(const struct stat &st, PrivateKind kind, PrivateCheck asked)
{
    if (checks(asked, PrivateCheck::Kind)) {
        if (kind == PrivateKind::File && !S_ISREG(st.st_mode))
            return "not a regular file";
        if (kind == PrivateKind::Folder && !S_ISDIR(st.st_mode))
            return "not a folder";
    }
    if (checks(asked, PrivateCheck::Owner) && st.st_uid != ::geteuid())
        return "owned by another user";
    // One group or other bit is enough to fail: 0640 is refused, 0600 and 0700 pass.
    if (checks(asked, PrivateCheck::Mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return "open to group or others";
    return nullptr;
}
