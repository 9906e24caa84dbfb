// private_check_test.cpp - the private-file rule over statuses of every kind
// of fault, and the parts a caller leaves to itself.
#include "core/private_check.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// Builds a status by hand with every other field zero, so the rule can be tried on foreign owners,
// links and FIFOs without creating such files, some of which would need root.
struct stat status(mode_t mode, uid_t uid)
{
    struct stat st {};
    st.st_mode = mode;
    st.st_uid = uid;
    return st;
}

TEST(PrivateCheck, EachFaultIsNamedAndTheCheckedPartsAloneCount)
{
    // The checked owner is the effective user, and adding one is enough to get a different user
    // number.
    const uid_t me = ::geteuid(), other = me + 1;
    struct Case {
        mode_t mode;
        uid_t uid;
        PrivateKind kind;
        PrivateCheck checks;
        const char *fault; // nullptr: private
    };
    // Only the first fault is named: a regular file with mode 0644 and a foreign owner is reported
    // for its owner, not its mode. A part left out of the checks never counts, so a FIFO passes
    // when the owner alone is checked.
    const Case cases[] = {
        {S_IFREG | 0600, me, PrivateKind::File, PrivateCheck::All, nullptr},
        {S_IFREG | 0400, me, PrivateKind::File, PrivateCheck::All, nullptr},
        {S_IFREG | 0640, me, PrivateKind::File, PrivateCheck::All, "open to group or others"},
        {S_IFREG | 0604, me, PrivateKind::File, PrivateCheck::All, "open to group or others"},
        {S_IFREG | 0600, other, PrivateKind::File, PrivateCheck::All, "owned by another user"},
        // the kind first, then the owner, then the mode
        {S_IFDIR | 0777, other, PrivateKind::File, PrivateCheck::All, "not a regular file"},
        {S_IFLNK | 0777, me, PrivateKind::File, PrivateCheck::All, "not a regular file"},
        {S_IFIFO | 0600, me, PrivateKind::File, PrivateCheck::All, "not a regular file"},
        {S_IFREG | 0644, other, PrivateKind::File, PrivateCheck::All, "owned by another user"},
        {S_IFDIR | 0700, me, PrivateKind::Folder, PrivateCheck::All, nullptr},
        {S_IFDIR | 0750, me, PrivateKind::Folder, PrivateCheck::All, "open to group or others"},
        {S_IFREG | 0700, me, PrivateKind::Folder, PrivateCheck::All, "not a folder"},
        // parts left to the caller
        {S_IFREG | 0644, me, PrivateKind::File, PrivateCheck::Kind | PrivateCheck::Owner, nullptr},
        {S_IFREG | 0644, other, PrivateKind::File, PrivateCheck::Kind | PrivateCheck::Owner, "owned by another user"},
        {S_IFREG | 0600, other, PrivateKind::File, PrivateCheck::Kind | PrivateCheck::Mode, nullptr},
        {S_IFREG | 0660, other, PrivateKind::File, PrivateCheck::Kind | PrivateCheck::Mode, "open to group or others"},
        {S_IFIFO | 0600, me, PrivateKind::File, PrivateCheck::Owner, nullptr},
    };
    for (const auto &c : cases) {
        const char *fault = private_fault(status(c.mode, c.uid), c.kind, c.checks);
        // A null result means private and is turned into a word first, because a std::string must
        // not be built from a null pointer. The mode is printed in octal, and std::dec switches
        // back for the numbers after it.
        EXPECT_EQ(std::string(fault ? fault : "private"), std::string(c.fault ? c.fault : "private"))
            << std::oct << c.mode << " uid " << std::dec << c.uid << " checks " << static_cast<unsigned>(c.checks);
    }
}

} // namespace
