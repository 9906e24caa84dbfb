// cadhost/calls_list.cpp - the host's calls of listing a document tree into
// the CAD session and of the dataset file access check.
//
// Script forms: "CAD_List VENDOR KEY REVISION OPERATION USER PROJECT" (and
// CAD_ListVendor), "CAD_CheckFileAccess KEY REVISION".
#include <cstring>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

void add_list_calls(Calls &c)
{
    for (const char *n : {"CAD_List", "CAD_ListVendor"})
        c[n] = [n](Host &, const Args &a) {
            CadDocRecord start{};
            std::strncpy(start.key, a.s(1) ? a.s(1) : "", sizeof start.key - 1);
            std::strncpy(start.revision, a.s(2) ? a.s(2) : "", sizeof start.revision - 1);
            start.status = -99;
            using F = Status (*)(const char *, CadDocRecord *, const char *, const char *, const char *);
            print(n, num(bound<F>(n)(a.s(0), a.tok(1).null ? nullptr : &start, a.s(3), a.s(4), a.s(5))));
        };
    c["CAD_CheckFileAccess"] = [](Host &, const Args &a) {
        short flag = -1;
        const Status rc =
            bound<Status (*)(const char *, const char *, short *)>("CAD_CheckFileAccess")(a.s(0), a.s(1), &flag);
        print("CAD_CheckFileAccess", num(rc), {"flag " + num(flag)});
    };
}

} // namespace cadhost
