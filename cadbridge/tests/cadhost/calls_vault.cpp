// cadhost/calls_vault.cpp - the host's calls of check-out, check-in, undo
// of a check-out, file replacement under an order and engineering orders,
// and the session's setup values (read through the API library, as an
// add-in checks them).
//
// Script forms: "CAD_CheckOut VENDOR KEY REVISION SESSION_MAP" (and
// CAD_CheckOutVendor), "CAD_CheckIn VENDOR FILE", "CAD_CheckInDoc KEY
// REVISION" (Item, CAD_CheckOutItem alike), "CAD_CheckOutRec CLASS KEY_ATTR
// KEY REVISION" (CAD_CheckInRec alike), "CAD_GetCheckInFiles KEY REVISION
// -|NULL", "CAD_UndoPre CLASS KEY REVISION -|NULL MODE" (- passes both list
// pointers; the undo list is kept for "CAD_UndoExec MODE" or
// "CAD_UndoExec NULL MODE"), "CAD_UndoCheckOut_ByDocKey KEY REVISION
// MODE", "CAD_UndoCheckOut_ByItemKey PREFIX KEY REVISION MODE",
// "CAD_UpdateEOFile PATH KEY REVISION", "CAD_GetEOs PROJECT STATUS",
// "CAD_GetFlowCharts", "CAD_GetFlowChartKeyByName DESCRIPTION - SIZE",
// "CAD_AddEO" with its 32 texts, "CAD_AddDefaultEO ID TYPE ROUTE
// DESCRIPTION SIZE", the link and attach calls with their texts,
// "CAD_InitiateEO ID"; the host command "@setup NAME CLASS" prints a
// setup value as the session reads it.
#include <cstring>
#include <utility>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

using QueryClose = void (*)(ApiQueryHandle *);

// The undo lists of the last CAD_UndoPre, closed before the next.
ApiQueryHandle g_undo = nullptr, g_dont_undo = nullptr;

void close_lists()
{
    api<QueryClose>("PRL_QueryClose")(&g_undo);
    api<QueryClose>("PRL_QueryClose")(&g_dont_undo);
}

std::string cad_text(const char *text) { return text != nullptr ? text : ""; }

// A call of texts only, printing its result.
template <std::size_t N> void texts(Calls &c, const char *n)
{
    c[n] = [n](Host &, const Args &a) {
        if constexpr (N == 2)
            print(n, num(bound<Status (*)(const char *, const char *)>(n)(a.s(0), a.s(1))));
        else if constexpr (N == 3)
            print(n, num(bound<Status (*)(const char *, const char *, const char *)>(n)(a.s(0), a.s(1), a.s(2))));
        else if constexpr (N == 4)
            print(n, num(bound<Status (*)(const char *, const char *, const char *, const char *)>(n)(
                         a.s(0), a.s(1), a.s(2), a.s(3))));
        else
            print(n, num(bound<Status (*)(const char *, const char *, const char *, const char *, const char *)>(n)(
                         a.s(0), a.s(1), a.s(2), a.s(3), a.s(4))));
    };
}

} // namespace

// The rows of a list that is not the host's last query.
std::vector<std::string> rows_listed(Host &h, ApiQueryHandle &q)
{
    std::swap(h.query, q);
    std::vector<std::string> out = rows_of(h);
    std::swap(h.query, q);
    return out;
}

void add_vault_calls(Calls &c)
{
    for (const char *n : {"CAD_CheckOut", "CAD_CheckOutVendor"})
        c[n] = [n](Host &, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, const char *, short)>(n)(
                         a.s(0), a.s(1), a.s(2), static_cast<short>(a.n(3)))));
        };
    for (const char *n : {"CAD_CheckIn", "CAD_CheckInDoc", "CAD_CheckInItem", "CAD_CheckOutItem"})
        texts<2>(c, n);
    for (const char *n : {"CAD_CheckOutRec", "CAD_CheckInRec", "CAD_LinkDocToEO", "CAD_LinkItemToEO",
                          "CAD_AttachDocToEO", "CAD_AttachItemToEO"})
        texts<4>(c, n);
    for (const char *n : {"CAD_LinkDocToEOStep", "CAD_LinkItemToEOStep", "CAD_AttachObjectToEO"})
        texts<5>(c, n);
    texts<3>(c, "CAD_UpdateEOFile");
    c["CAD_InitiateEO"] = [](Host &, const Args &a) {
        print("CAD_InitiateEO", num(bound<Status (*)(const char *)>("CAD_InitiateEO")(a.s(0))));
    };
    c["CAD_GetCheckInFiles"] = [](Host &h, const Args &a) {
        api<QueryClose>("PRL_QueryClose")(&h.query);
        const Status rc = bound<Status (*)(const char *, const char *, ApiQueryHandle *)>("CAD_GetCheckInFiles")(
            a.s(0), a.s(1), a.tok(2).null ? nullptr : &h.query);
        print("CAD_GetCheckInFiles", num(rc), rows_of(h));
    };
    c["CAD_UndoPre"] = [](Host &h, const Args &a) {
        close_lists();
        const bool lists = !a.tok(3).null;
        const Status rc = bound<Status (*)(const char *, const char *, const char *, ApiQueryHandle *,
                                           ApiQueryHandle *, const char *)>("CAD_UndoPre")(
            a.s(0), a.s(1), a.s(2), lists ? &g_undo : nullptr, lists ? &g_dont_undo : nullptr, a.s(4));
        std::vector<std::string> outs = rows_listed(h, g_undo);
        for (const std::string &s : rows_listed(h, g_dont_undo))
            outs.push_back(s);
        print("CAD_UndoPre", num(rc), outs);
    };
    c["CAD_UndoExec"] = [](Host &, const Args &a) {
        const bool none = a.t.size() > 1 && a.tok(0).null;
        const Status rc = bound<Status (*)(ApiQueryHandle, const char *)>("CAD_UndoExec")(
            none ? nullptr : g_undo, none ? a.s(1) : a.s(0));
        print("CAD_UndoExec", num(rc));
    };
    c["CAD_UndoCheckOut_ByDocKey"] = [](Host &, const Args &a) {
        print("CAD_UndoCheckOut_ByDocKey",
              num(bound<Status (*)(const char *, const char *, short)>("CAD_UndoCheckOut_ByDocKey")(
                  a.s(0), a.s(1), static_cast<short>(a.n(2)))));
    };
    c["CAD_UndoCheckOut_ByItemKey"] = [](Host &, const Args &a) {
        print("CAD_UndoCheckOut_ByItemKey",
              num(bound<Status (*)(const char *, const char *, const char *, short)>("CAD_UndoCheckOut_ByItemKey")(
                  a.s(0), a.s(1), a.s(2), static_cast<short>(a.n(3)))));
    };
    c["CAD_GetEOs"] = [](Host &h, const Args &a) {
        api<QueryClose>("PRL_QueryClose")(&h.query);
        ApiDescrHandle first = nullptr;
        const Status rc = bound<Status (*)(ApiQueryHandle *, ApiDescrHandle *, const char *, const char *)>(
            "CAD_GetEOs")(&h.query, &first, a.s(0), a.s(1));
        print("CAD_GetEOs", num(rc), rows_of(h));
    };
    c["CAD_GetFlowCharts"] = [](Host &h, const Args &) {
        api<QueryClose>("PRL_QueryClose")(&h.query);
        ApiDescrHandle first = nullptr;
        const Status rc =
            bound<Status (*)(ApiQueryHandle *, ApiDescrHandle *)>("CAD_GetFlowCharts")(&h.query, &first);
        print("CAD_GetFlowCharts", num(rc), rows_of(h));
    };
    c["CAD_GetFlowChartKeyByName"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), a.n(2));
        const Status rc =
            bound<Status (*)(const char *, char *, int)>("CAD_GetFlowChartKeyByName")(a.s(0), b.get(), a.n(2));
        print("CAD_GetFlowChartKeyByName", num(rc), {b.show()});
    };
    c["CAD_AddDefaultEO"] = [](Host &, const Args &a) {
        const int size = a.n(4);
        std::vector<char> id(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
        std::strncpy(id.data(), a.s(0) ? a.s(0) : "", id.size() - 1);
        const Status rc = bound<Status (*)(char *, const char *, const char *, const char *, int)>(
            "CAD_AddDefaultEO")(id.data(), a.s(1), a.s(2), a.s(3), size);
        print("CAD_AddDefaultEO", num(rc), {quoted(id.data())});
    };
    c["CAD_AddEO"] = [](Host &, const Args &a) {
        using S = const char *;
        using F = Status (*)(S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
                             S, S, S, S);
        print("CAD_AddEO", num(bound<F>("CAD_AddEO")(
                               a.s(0), a.s(1), a.s(2), a.s(3), a.s(4), a.s(5), a.s(6), a.s(7), a.s(8), a.s(9),
                               a.s(10), a.s(11), a.s(12), a.s(13), a.s(14), a.s(15), a.s(16), a.s(17), a.s(18),
                               a.s(19), a.s(20), a.s(21), a.s(22), a.s(23), a.s(24), a.s(25), a.s(26), a.s(27),
                               a.s(28), a.s(29), a.s(30), a.s(31))));
    };
}

void print_setup_value(const char *name, const char *cls)
{
    char buf[64] = "~";
    short needed = 0;
    const int rc = api<int (*)(const char *, const char *, char *, short, short *)>("PRL_Get_Setup_val")(
        name, cls, buf, sizeof buf, &needed);
    std::string v = buf;
    while (!v.empty() && v.back() == ' ')
        v.pop_back();
    print(std::string("@setup ") + cad_text(name), num(rc), {quoted(v.c_str())});
}

} // namespace cadhost
