// cadhost/calls_items.cpp - the host's calls of item structure positions
// (find numbers) and of the item, document and dataset queries.
//
// Script forms: keys, revisions and texts as given, the mode last where the
// export takes one; output buffers "-" (their sizes are the exports':
// 257 bytes for keys, names and find numbers, 10 for a document revision,
// 20 for title-block texts), numbers printed after the result.
#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

void add_item_calls(Calls &c)
{
    for (const char *n : {"CAD_LinkItemPs", "link_item_ps"})
        c[n] = [n](Host &, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, const char *, const char *, const char *,
                                          short)>(n)(a.s(0), a.s(1), a.s(2), a.s(3), a.s(4),
                                                     static_cast<short>(a.n(5)))));
        };
    for (const char *n : {"CAD_GetItemsLinkFindNo", "get_items_link_find_no"})
        c[n] = [n](Host &, const Args &a) {
            int find_no = -99;
            const Status rc = bound<Status (*)(const char *, const char *, const char *, int *)>(n)(
                a.s(0), a.s(1), a.s(2), a.tok(3).null ? nullptr : &find_no);
            print(n, num(rc), {num(find_no)});
        };
    for (const char *n : {"CAD_GetItemLargestFindNo", "get_item_largest_find_no"})
        c[n] = [n](Host &, const Args &a) {
            int largest = -99;
            const Status rc = bound<Status (*)(const char *, int *)>(n)(a.s(0), a.tok(1).null ? nullptr : &largest);
            print(n, num(rc), {num(largest)});
        };
    c["CAD_GetFindNoGener"] = [](Host &, const Args &a) {
        Buffer out(a.tok(3), 257);
        const Status rc = bound<Status (*)(const char *, const char *, const char *, char *)>("CAD_GetFindNoGener")(
            a.s(0), a.s(1), a.s(2), out.get());
        print("CAD_GetFindNoGener", num(rc), {out.show()});
    };
    c["CAD_GetItemDocWithName"] = [](Host &, const Args &a) {
        Buffer key(a.tok(3), 257), revision(a.tok(4), 10);
        const Status rc = bound<Status (*)(const char *, const char *, const char *, char *, char *)>(
            "CAD_GetItemDocWithName")(a.s(0), a.s(1), a.s(2), key.get(), revision.get());
        print("CAD_GetItemDocWithName", num(rc), {key.show(), revision.show()});
    };
    c["CAD_ParentOfItem"] = [](Host &, const Args &a) {
        print("CAD_ParentOfItem",
              num(bound<Status (*)(const char *, const char *, const char *)>("CAD_ParentOfItem")(a.s(0), a.s(1),
                                                                                                   a.s(2))));
    };
    c["CAD_GetItemName"] = [](Host &, const Args &a) {
        Buffer name(a.tok(2), 257);
        const Status rc =
            bound<Status (*)(const char *, const char *, char *)>("CAD_GetItemName")(a.s(0), a.s(1), name.get());
        print("CAD_GetItemName", num(rc), {name.show()});
    };
    c["CAD_GetPartCount"] = [](Host &, const Args &a) {
        int32_t count = -99;
        const Status rc = bound<Status (*)(const char *, const char *, int32_t *)>("CAD_GetPartCount")(
            a.s(0), a.s(1), a.tok(2).null ? nullptr : &count);
        print("CAD_GetPartCount", num(rc), {num(count)});
    };
    c["CAD_GetDsetTitleBlock"] = [](Host &, const Args &a) {
        Buffer type(a.tok(2), 20), scale(a.tok(3), 20), size(a.tok(4), 20), page(a.tok(5), 20);
        const Status rc = bound<Status (*)(const char *, const char *, char *, char *, char *, char *)>(
            "CAD_GetDsetTitleBlock")(a.s(0), a.s(1), type.get(), scale.get(), size.get(), page.get());
        print("CAD_GetDsetTitleBlock", num(rc), {type.show(), scale.show(), size.show(), page.show()});
    };
}

} // namespace cadhost
