// cadhost/calls_refdes.cpp - the host's calls of the reference designators
// of an item structure link.
//
// Script forms: the link as parent key, parent revision, child key and find
// number; the designators as one text "DESIGNATOR|NUMBER|SIDE|LOAD|QUANTITY"
// with ";" between designators ("" none, NULL a null array; the count is the
// number of designators given); the mode last. The flat variants take the
// link, position, count, the texts and the mode as the export does.
#include <sstream>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

std::vector<RefDesEntry> entries_of(const std::string &text)
{
    std::vector<RefDesEntry> out;
    std::stringstream list(text);
    for (std::string one; std::getline(list, one, ';');) {
        RefDesEntry e{};
        char *fields[5] = {e.designator, e.number, e.side, e.load, e.quantity};
        std::stringstream parts(one);
        std::string part;
        for (char *f : fields)
            if (std::getline(parts, part, '|'))
                std::snprintf(f, 257, "%s", part.c_str());
        out.push_back(e);
    }
    return out;
}

} // namespace

void add_refdes_calls(Calls &c)
{
    for (const char *n : {"CAD_CreateReferenceDesignation", "CAD_UpdateReferenceDesignation",
                          "CAD_DeleteReferenceDesignation"})
        c[n] = [n](Host &, const Args &a) {
            std::vector<RefDesEntry> entries = entries_of(a.s(4) ? a.s(4) : "");
            print(n, num(bound<Status (*)(const char *, const char *, const char *, const char *, const RefDesEntry *,
                                          int32_t, short)>(n)(a.s(0), a.s(1), a.s(2), a.s(3),
                                                              a.tok(4).null ? nullptr : entries.data(),
                                                              static_cast<int32_t>(entries.size()),
                                                              static_cast<short>(a.n(5)))));
        };
    c["CAD_IsReferenceDesignation"] = [](Host &, const Args &a) {
        print("CAD_IsReferenceDesignation",
              num(bound<Status (*)(const char *, const char *, const char *)>("CAD_IsReferenceDesignation")(
                  a.s(0), a.s(1), a.s(2))));
    };
    for (const char *n : {"CAD_CreateReferenceDesignationVB", "CAD_UpdateReferenceDesignationVB"})
        c[n] = [n](Host &, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, const char *, const char *, short, short,
                                          const char *, const char *, const char *, const char *, const char *,
                                          short)>(n)(a.s(0), a.s(1), a.s(2), a.s(3), static_cast<short>(a.n(4)),
                                                     static_cast<short>(a.n(5)), a.s(6), a.s(7), a.s(8), a.s(9),
                                                     a.s(10), static_cast<short>(a.n(11)))));
        };
    c["CAD_DeleteReferenceDesignationVB"] = [](Host &, const Args &a) {
        print("CAD_DeleteReferenceDesignationVB",
              num(bound<Status (*)(const char *, const char *, const char *, const char *, short, short, const char *,
                                   const char *, short)>("CAD_DeleteReferenceDesignationVB")(
                  a.s(0), a.s(1), a.s(2), a.s(3), static_cast<short>(a.n(4)), static_cast<short>(a.n(5)), a.s(6),
                  a.s(7), static_cast<short>(a.n(8)))));
    };
}

} // namespace cadhost
