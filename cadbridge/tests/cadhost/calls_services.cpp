// cadhost/calls_services.cpp - the host's calls of the bridge's peripheral
// services: process synchronisation, the projects of a user, the
// dependent-document warning, the impact report and notifications, the
// export to the ERP.
//
// Script forms: a project vector prints as ["P1",...] (NULL when the call
// left it null, "~" when it did not touch it) and is freed, followed by the
// process's session state ("connected N logged-in N"). The dependent-document
// warning takes a start document and walks its chain as a listing does.
// Process ids print as "self" when they are the host's own, and "self" as
// an argument is the host's id.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

void add_service_calls(Calls &c)
{
    static char *untouched = nullptr;
    for (const char *n : {"CAD_VpdmSpawn", "CAD_ZuvOwnSync"})
        c[n] = [n](Host &, const Args &a) { print(n, num(bound<Status (*)(const char *)>(n)(a.s(0)))); };
    for (const char *n : {"CAD_SetSync", "CAD_SetPidToFile"})
        c[n] = [n](Host &, const Args &a) {
            const int pid = a.tok(1).text == "self" ? ::getpid() : a.n(1);
            print(n, num(bound<Status (*)(const char *, int)>(n)(a.s(0), pid)));
        };
    for (const char *n : {"CAD_IsCadRunning", "CAD_CadOwnSync", "CAD_GetPidFromFile", "CAD_ProcessName2PID"})
        c[n] = [n](Host &, const Args &a) {
            // The id prints as "self" when it is the host's own process.
            int pid = -7;
            const Status rc = bound<Status (*)(const char *, int *)>(n)(a.s(0), a.tok(1).null ? nullptr : &pid);
            print(n, num(rc), {pid == ::getpid() ? "self" : num(pid)});
        };
    c["CAD_PID2ProcessName"] = [](Host &, const Args &a) {
        // The id "self" is the host's own process.
        Buffer b(a.tok(1), 16);
        const int pid = a.tok(0).text == "self" ? ::getpid() : a.n(0);
        const Status rc = bound<Status (*)(int, char *)>("CAD_PID2ProcessName")(pid, b.get());
        print("CAD_PID2ProcessName", num(rc), {b.show()});
    };
    c["CAD_Impact"] = [](Host &, const Args &a) {
        print("CAD_Impact", num(bound<Status (*)(const char *, const char *, const char *)>("CAD_Impact")(
                                a.s(0), a.s(1), a.s(2))));
    };
    c["CAD_NotifyMsg"] = [](Host &, const Args &a) {
        print("CAD_NotifyMsg", num(bound<Status (*)(const char *, const char *)>("CAD_NotifyMsg")(a.s(0), a.s(1))));
    };
    c["CAD_ExportToVesk"] = [](Host &, const Args &a) {
        // Key, revision, date, levels, attribute names "A,B" ("" none, NULL a null list).
        std::vector<std::string> names;
        for (std::size_t from = 0; !a.tok(4).text.empty() && from <= a.tok(4).text.size();) {
            const std::size_t comma = std::min(a.tok(4).text.find(',', from), a.tok(4).text.size());
            names.push_back(a.tok(4).text.substr(from, comma - from));
            from = comma + 1;
        }
        std::vector<const char *> list;
        for (const std::string &n : names)
            list.push_back(n.c_str());
        list.push_back(nullptr);
        const Status rc =
            bound<Status (*)(const char *, const char *, const char *, const char *, const char *const *)>(
                "CAD_ExportToVesk")(a.s(0), a.s(1), a.s(2), a.s(3), a.tok(4).null ? nullptr : list.data());
        print("CAD_ExportToVesk", num(rc));
    };
    c["CAD_ExportToVeskVB"] = [](Host &, const Args &a) {
        const Status rc = bound<Status (*)(const char *, const char *, const char *, const char *, const char *, short,
                                           short)>("CAD_ExportToVeskVB")(a.s(0), a.s(1), a.s(2), a.s(3), a.s(4),
                                                                         static_cast<short>(a.n(5)),
                                                                         static_cast<short>(a.n(6)));
        print("CAD_ExportToVeskVB", num(rc));
    };
    c["CAD_ExecCmd"] = [](Host &, const Args &a) {
        print("CAD_ExecCmd", num(bound<int (*)(const char *)>("CAD_ExecCmd")(a.s(0))));
    };
    c["CAD_GetUserPrjVector"] = [](Host &, const Args &a) {
        // User, count (- or NULL), vector (- or NULL), application; prints
        // the projects, the session state after the call, and frees them.
        int32_t count = -1;
        char **vector = reinterpret_cast<char **>(&untouched); // "~": not written
        const Status rc = bound<Status (*)(const char *, int32_t *, char ***, const char *)>("CAD_GetUserPrjVector")(
            a.s(0), a.tok(1).null ? nullptr : &count, a.tok(2).null ? nullptr : &vector, a.s(3));
        std::vector<std::string> outs{"count " + num(count)};
        if (vector == reinterpret_cast<char **>(&untouched)) {
            outs.push_back("\"~\"");
        } else if (vector == nullptr) {
            outs.push_back("NULL");
        } else {
            std::string list = "[";
            for (char **p = vector; *p != nullptr; ++p)
                list += (p == vector ? "" : ",") + quoted(*p);
            outs.push_back(list + "]");
            bound<void (*)(char ***)>("CAD_FreeUserPrjVector")(&vector);
            outs.push_back(vector == nullptr ? "freed" : "kept");
        }
        outs.push_back("connected " + num(api<short (*)(short)>("PRL_IsConnected")(0)));
        outs.push_back("logged-in " + num(api<short (*)(short)>("PRL_IsLoggedIn")(0)));
        print("CAD_GetUserPrjVector", num(rc), outs);
    };
    c["CAD_FreeUserPrjVector"] = [](Host &, const Args &a) {
        char **vector = nullptr;
        bound<void (*)(char ***)>("CAD_FreeUserPrjVector")(a.tok(0).null ? nullptr : &vector);
        print("CAD_FreeUserPrjVector", "done");
    };
    for (const char *n : {"CAD_ListDependentDocs", "list_dependent_docs"})
        c[n] = [n](Host &, const Args &a) {
            // Vendor, start key and revision (NULL: no chain), operation,
            // session flag: the chain is the start's descendants in the
            // document structure, as a lock walk finds them (a listing would
            // take the logically linked documents into the chain as well).
            CadDocRecord start{};
            std::snprintf(start.key, sizeof start.key, "%s", a.tok(1).text.c_str());
            std::snprintf(start.revision, sizeof start.revision, "%s", a.tok(2).text.c_str());
            CadDocRecord *chain = nullptr;
            if (a.tok(1).text == "@full") { // a chain of one record whose key fills its field
                chain = static_cast<CadDocRecord *>(std::calloc(1, sizeof(CadDocRecord)));
                std::memset(chain->key, 'F', sizeof chain->key);
            } else if (!a.tok(1).null) {
                (void)bound<Status (*)(CadDocRecord *, CadDocRecord **, int)>("CAD_FindDescendantChildren")(
                    &start, &chain, 6);
            }
            const Status rc = bound<Status (*)(const char *, CadDocRecord *, int, int)>(n)(a.s(0), chain, a.n(3),
                                                                                           a.n(4));
            if (chain != nullptr)
                (void)bound<Status (*)(CadDocRecord *)>("CAD_FreeDescendantChildren")(chain);
            print(n, num(rc));
        };
}

} // namespace cadhost
