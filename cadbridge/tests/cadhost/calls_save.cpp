// cadhost/calls_save.cpp - the host's calls of the structure save: the save
// of the session's structure report, the removal of an item's CAD-made
// structure children, arguments as given; the phases run on the host's
// parsed report (CAD_ParseStructFile) with the host's formats and types.
#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

void add_save_calls(Calls &c)
{
    c["CAD_IntgSave"] = [](Host &, const Args &a) {
        print("CAD_IntgSave", num(bound<Status (*)(const char *, const char *)>("CAD_IntgSave")(a.s(0), a.s(1))));
    };
    c["CAD_DeleteCADItemChildren"] = [](Host &, const Args &a) {
        print("CAD_DeleteCADItemChildren",
              num(bound<Status (*)(const char *, const char *, const char *, short)>("CAD_DeleteCADItemChildren")(
                  a.s(0), a.s(1), a.s(2), static_cast<short>(a.n(3)))));
    };
    using P = ParsedStructRep *;
    c["CAD_AllocateMetaData"] = [](Host &h, const Args &a) {
        print("CAD_AllocateMetaData", num(bound<Status (*)(P, CadDsetFormats, int32_t)>("CAD_AllocateMetaData")(
                                          host_parsed(), h.formats, a.n(0))));
    };
    c["CAD_ExtractDbData"] = [](Host &h, const Args &a) {
        print("CAD_ExtractDbData",
              num(bound<Status (*)(const char *, P, CadDsetFormats, const char *, const char *)>("CAD_ExtractDbData")(
                  a.s(0), host_parsed(), h.formats, a.s(1), a.s(2))));
    };
    c["CAD_SetRegisteredArea"] = [](Host &, const Args &a) {
        print("CAD_SetRegisteredArea",
              num(bound<Status (*)(int32_t, P, const char *, const char *)>("CAD_SetRegisteredArea")(
                  a.n(0), host_parsed(), a.s(1), a.s(2))));
    };
    c["CAD_CheckValidity"] = [](Host &h, const Args &a) {
        print("CAD_CheckValidity",
              num(bound<Status (*)(const char *, const char *, const char *, P, CadDsetFormats)>("CAD_CheckValidity")(
                  a.s(0), a.s(1), a.s(2), host_parsed(), h.formats)));
    };
    c["CAD_UpdateMetadata"] = [](Host &h, const Args &a) {
        print("CAD_UpdateMetadata",
              num(bound<Status (*)(const char *, CadFormatList, CadDsetFormats, const char *, const char *, P)>(
                  "CAD_UpdateMetadata")(a.s(0), h.types, h.formats, a.s(1), a.s(2), host_parsed())));
    };
    for (const char *n : {"CAD_UpdateFileSystem", "CAD_DeleteItemTree"})
        c[n] = [n](Host &, const Args &a) { print(n, num(bound<Status (*)(const char *, P)>(n)(a.s(0), host_parsed()))); };
    for (const char *n : {"CAD_AddRelMetadata", "CAD_ReBuildTrees"})
        c[n] = [n](Host &h, const Args &a) {
            print(n, num(bound<Status (*)(const char *, CadFormatList, P)>(n)(a.s(0), h.types, host_parsed())));
        };
    c["CAD_DeleteDocTree"] = [](Host &h, const Args &) {
        print("CAD_DeleteDocTree",
              num(bound<Status (*)(CadFormatList, P)>("CAD_DeleteDocTree")(h.types, host_parsed())));
    };
    for (const char *n : {"CAD_BuildItemTree", "CAD_BuildDocTree"})
        c[n] = [n](Host &, const Args &) { print(n, num(bound<Status (*)(P)>(n)(host_parsed()))); };
}

} // namespace cadhost
