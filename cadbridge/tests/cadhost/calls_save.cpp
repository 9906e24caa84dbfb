// cadhost/calls_save.cpp - the host's calls of the structure save: the save
// of the session's structure report and the removal of an item's CAD-made
// structure children, arguments as given.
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
}

} // namespace cadhost
