// cadhost/calls_links.cpp - the host's calls of single links, project
// authorisation and the clearing of structure children.
//
// Script forms: keys and revisions as given, then the mode; the two CAD
// variants of clearing take the document types that the host read last
// (CAD_GetDocAppFormatTypeRecords).
#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

void add_link_calls(Calls &c)
{
    for (const char *n : {"CAD_LinkDocToItem", "CAD_LinkDocToDset", "CAD_LinkDocToDSet", "CAD_LinkDocToChild",
                          "CAD_UnlinkDocItem", "CAD_UnlinkDocDset", "CAD_UnlinkDocDoc", "CAD_UnlinkDocPs"})
        c[n] = [n](Host &, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, const char *, const char *, short)>(n)(
                         a.s(0), a.s(1), a.s(2), a.s(3), static_cast<short>(a.n(4)))));
        };
    for (const char *n : {"CAD_AuthorizeItemToProject", "CAD_AuthorizeDocToProject", "CAD_DeleteAllItemChildren",
                          "CAD_DeleteAllDocChildren"})
        c[n] = [n](Host &, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, short)>(n)(a.s(0), a.s(1),
                                                                                 static_cast<short>(a.n(2)))));
        };
    for (const char *n : {"CAD_UnlinkCADDocChildren", "CAD_UnlinkCADDocDocs"})
        c[n] = [n](Host &h, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, CadFormatList, short)>(n)(
                         a.s(0), a.s(1), h.types, static_cast<short>(a.n(2)))));
        };
}

} // namespace cadhost
