// cadhost/calls_treelock.cpp - the host's calls of locking and unlocking a
// CAD tree: vendor code, user, project and root file name as given.
#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

void add_treelock_calls(Calls &c)
{
    for (const char *n : {"CAD_LockTree", "CAD_UnlockTree"})
        c[n] = [n](Host &, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, const char *, const char *)>(n)(
                         a.s(0), a.s(1), a.s(2), a.s(3))));
        };
}

} // namespace cadhost
