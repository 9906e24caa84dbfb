// cadhost/calls_logical.cpp - the host's calls of logical and structure
// links between documents and of the links a new document carries over.
//
// Script forms: keys and revisions as given, the mode last. Two document
// records are written KEY REVISION each (CAD_LinkTwoDocs: parent, child,
// relation; CAD_ItemDocLinkCopy: source, new, mode; AuthPrjCopy: source and
// the new key). A chain for CAD_UpdateLogicalLinks is one text
// "KEY:REVISION:LINK_REVISION:MARK;..." followed by the operation and mode.
// A first key NULL passes a null record; a key or revision "@full" fills its
// field without a terminator (a caller's bad record).
#include <cstring>
#include <sstream>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

template <std::size_t N> void put(char (&field)[N], const char *text)
{
    if (text != nullptr && std::strcmp(text, "@full") == 0)
        std::memset(field, 'F', N);
    else
        std::snprintf(field, N, "%s", text ? text : "");
}

CadDocRecord record_of(const char *key, const char *revision)
{
    CadDocRecord r{};
    put(r.key, key);
    put(r.revision, revision);
    r.checkout_mark = -99;
    return r;
}

} // namespace

void add_logical_calls(Calls &c)
{
    for (const char *n : {"CAD_LinkLogical", "link_logical", "CAD_LinkHierarchy", "link_hierarchy", "LinkDocDset"})
        c[n] = [n](Host &, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, const char *, const char *, short)>(n)(
                         a.s(0), a.s(1), a.s(2), a.s(3), static_cast<short>(a.n(4)))));
        };
    c["CAD_ParentOfDoc"] = [](Host &, const Args &a) {
        print("CAD_ParentOfDoc", num(bound<Status (*)(const char *, const char *, const char *, const char *)>(
                                     "CAD_ParentOfDoc")(a.s(0), a.s(1), a.s(2), a.s(3))));
    };
    for (const char *n : {"CAD_LinkTwoDocs", "link_two_docs"})
        c[n] = [n](Host &, const Args &a) {
            const CadDocRecord parent = record_of(a.s(0), a.s(1)), child = record_of(a.s(2), a.s(3));
            print(n, num(bound<Status (*)(const CadDocRecord *, const CadDocRecord *, const char *)>(n)(
                         a.tok(0).null ? nullptr : &parent, &child, a.s(4))));
        };
    for (const char *n : {"CAD_ItemDocLinkCopy", "ItemDocLinkCopy"})
        c[n] = [n](Host &, const Args &a) {
            const CadDocRecord source = record_of(a.s(0), a.s(1)), target = record_of(a.s(2), a.s(3));
            print(n, num(bound<Status (*)(const CadDocRecord *, const CadDocRecord *, short)>(n)(
                         a.tok(0).null ? nullptr : &source, &target, static_cast<short>(a.n(4)))));
        };
    c["AuthPrjCopy"] = [](Host &, const Args &a) {
        const CadDocRecord source = record_of(a.s(0), a.s(1));
        print("AuthPrjCopy", num(bound<Status (*)(const CadDocRecord *, const char *)>("AuthPrjCopy")(
                                 a.tok(0).null ? nullptr : &source, a.s(2))));
    };
    for (const char *n : {"CAD_UpdateLogicalLinks", "update_logical_links"})
        c[n] = [n](Host &, const Args &a) {
            std::vector<CadDocRecord> chain;
            std::stringstream list(a.s(0) ? a.s(0) : "");
            for (std::string one; std::getline(list, one, ';');) {
                std::stringstream parts(one);
                std::string key, revision, link_revision, mark;
                std::getline(parts, key, ':');
                std::getline(parts, revision, ':');
                std::getline(parts, link_revision, ':');
                std::getline(parts, mark, ':');
                CadDocRecord r = record_of(key.c_str(), revision.c_str());
                put(r.link_revision, link_revision.c_str());
                r.checkout_mark = mark.empty() ? -99 : std::atoi(mark.c_str());
                chain.push_back(r);
            }
            for (std::size_t i = 0; i + 1 < chain.size(); ++i)
                chain[i].parent_links = &chain[i + 1];
            print(n, num(bound<Status (*)(CadDocRecord *, int, int, short)>(n)(
                         chain.empty() ? nullptr : chain.data(), a.n(1), 0, static_cast<short>(a.n(2)))));
        };
}

} // namespace cadhost
