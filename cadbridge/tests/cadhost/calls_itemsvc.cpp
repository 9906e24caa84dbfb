// cadhost/calls_itemsvc.cpp - the host's calls of the item services: the
// structure children of an item, the CAD geometry of a structure link.
//
// Script forms:
//   CAD_GetPSLinksItem KEY REVISION          (NULL: no record; "@full" fills
//                                             the field unterminated)
//     prints the count and each child as [key|name|revision|status|type]
//   CAD_GetCadGeometryCount VENDOR PARENT REV CHILD FINDNO -
//   CAD_GetCadGeometry VENDOR PARENT REV CHILD FINDNO N   (NULL: no array)
//     prints each record as [seq|geometry|colour|active|f1|f2|f3|i1|i2]
//   CAD_UpdCadGeometry VENDOR PARENT REV CHILD FINDNO RECORDS MODE
//     RECORDS: records of that form without brackets, separated by ";"
//     ("" none, NULL a null array with the count of the next token, N)
//   CAD_GenDocTree ITEM REV NAME PARENT PARENTREV FORMAT AREA PROJECT LOWER
//                  PARTTYPE ASMTYPE PARTEXT ASMEXT
//   CAD_CopyItemDocDataset KEY REV - -    prints the key and revision texts
//                                         after the call, the new ones
//   CAD_CopyItemDocDataset_ByDocKey DOCKEY DOCREV MODE
//   CAD_GetPartList PARENT REV CHILD -   (the query kept for CAD_GetPartInfo)
//   CAD_GetPartInfo PARENT REV CHILD N   (row N of that query; NULL no row)
//     prints [child|effectivity|name|findno|quantity|unit|asrequired|type|
//             inhouse|disposition|refdes]
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

std::vector<std::string> split(const std::string &text, char sep)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string part; std::getline(s, part, sep);)
        out.push_back(part);
    return out;
}

void put(char *field, std::size_t size, const std::string &text)
{
    std::strncpy(field, text.c_str(), size - 1);
    field[size - 1] = '\0';
}

// A record's key or revision; "@full" fills the whole field without a
// terminator (a caller's bad record).
void put_key(char *field, std::size_t size, const char *text)
{
    if (text != nullptr && std::strcmp(text, "@full") == 0)
        std::memset(field, 'F', size);
    else
        put(field, size, text ? text : "");
}

CadGeometryRecord geometry_of(const std::string &text)
{
    CadGeometryRecord r{};
    std::vector<std::string> f = split(text, '|');
    f.resize(9);
    r.sequence_num = std::atoi(f[0].c_str());
    put(r.geometry, sizeof r.geometry, f[1]);
    r.color = std::atoi(f[2].c_str());
    put(r.active, sizeof r.active, f[3]);
    put(r.flag1, sizeof r.flag1, f[4]);
    put(r.flag2, sizeof r.flag2, f[5]);
    put(r.flag3, sizeof r.flag3, f[6]);
    r.integer1 = std::atoi(f[7].c_str());
    r.integer2 = std::atoi(f[8].c_str());
    return r;
}

std::string text_of(const CadGeometryRecord &r)
{
    return "[" + num(r.sequence_num) + "|" + r.geometry + "|" + num(r.color) + "|" + r.active + "|" + r.flag1 + "|" +
           r.flag2 + "|" + r.flag3 + "|" + num(r.integer1) + "|" + num(r.integer2) + "]";
}

using GeometryCount = Status (*)(const char *, const char *, const char *, const char *, const char *, int32_t *);
using GeometryRead = Status (*)(const char *, const char *, const char *, const char *, const char *,
                                CadGeometryRecord *, int32_t);
using GeometryWrite = Status (*)(const char *, const char *, const char *, const char *, const char *,
                                 const CadGeometryRecord *, int32_t, int32_t);

void add_geometry_calls(Calls &c)
{
    c["CAD_GetPSLinksItem"] = [](Host &, const Args &a) {
        CadItemRecord r{};
        if (!a.tok(0).null) {
            put_key(r.item_key, sizeof r.item_key, a.s(0));
            put_key(r.revision, sizeof r.revision, a.s(1));
        }
        r.child_count = -99;
        const Status rc = bound<Status (*)(CadItemRecord *)>("CAD_GetPSLinksItem")(a.tok(0).null ? nullptr : &r);
        std::vector<std::string> outs{num(r.child_count)};
        for (int32_t i = 0; r.child_list != nullptr && i < r.child_count; ++i) {
            const CadItemRecord &k = r.child_list[i];
            outs.push_back("[" + std::string(k.item_key) + "|" + k.item_name + "|" + k.revision + "|" +
                           num(k.status) + "|" + num(k.item_type) + "]");
        }
        std::free(r.child_list);
        print("CAD_GetPSLinksItem", num(rc), outs);
    };
    c["CAD_GetCadGeometryCount"] = [](Host &, const Args &a) {
        int32_t count = -99;
        const Status rc = bound<GeometryCount>("CAD_GetCadGeometryCount")(a.s(0), a.s(1), a.s(2), a.s(3), a.s(4),
                                                                          a.tok(5).null ? nullptr : &count);
        print("CAD_GetCadGeometryCount", num(rc), {num(count)});
    };
    c["CAD_GetCadGeometry"] = [](Host &, const Args &a) {
        const int n = a.n(5);
        std::vector<CadGeometryRecord> records(static_cast<std::size_t>(n > 0 ? n : 0));
        for (CadGeometryRecord &r : records)
            put(r.geometry, sizeof r.geometry, "~");
        const Status rc = bound<GeometryRead>("CAD_GetCadGeometry")(
            a.s(0), a.s(1), a.s(2), a.s(3), a.s(4), a.tok(5).null ? nullptr : records.data(), n);
        std::vector<std::string> outs;
        for (const CadGeometryRecord &r : records)
            outs.push_back(text_of(r));
        print("CAD_GetCadGeometry", num(rc), outs);
    };
    c["CAD_UpdCadGeometry"] = [](Host &, const Args &a) {
        std::vector<CadGeometryRecord> records;
        std::size_t mode_at = 6;
        int32_t n = 0;
        if (a.tok(5).null) {
            n = a.n(6);
            mode_at = 7;
        } else {
            for (const std::string &r : split(a.tok(5).text, ';'))
                records.push_back(geometry_of(r));
            n = static_cast<int32_t>(records.size());
        }
        const Status rc = bound<GeometryWrite>("CAD_UpdCadGeometry")(
            a.s(0), a.s(1), a.s(2), a.s(3), a.s(4), a.tok(5).null ? nullptr : records.data(), n, a.n(mode_at));
        print("CAD_UpdCadGeometry", num(rc));
    };
}

void add_gentree_calls(Calls &c)
{
    c["CAD_GenDocTree"] = [](Host &, const Args &a) {
        using GenDocTree = Status (*)(const char *, const char *, const char *, const char *, const char *,
                                      const char *, const char *, const char *, int32_t, const char *, const char *,
                                      const char *, const char *);
        print("CAD_GenDocTree", num(bound<GenDocTree>("CAD_GenDocTree")(a.s(0), a.s(1), a.s(2), a.s(3), a.s(4),
                                                                         a.s(5), a.s(6), a.s(7), a.n(8), a.s(9),
                                                                         a.s(10), a.s(11), a.s(12))));
    };
}

void add_copy_calls(Calls &c)
{
    c["CAD_CopyItemDocDataset"] = [](Host &, const Args &a) {
        std::string key = a.s(0) ? a.s(0) : "", revision = a.s(1) ? a.s(1) : "";
        key.resize(std::max<std::size_t>(key.size() + 1, 257), '\0');
        revision.resize(std::max<std::size_t>(revision.size() + 1, 10), '\0');
        Buffer new_key(a.tok(2), 257), new_revision(a.tok(3), 10);
        const Status rc = bound<Status (*)(char *, char *, char *, char *)>("CAD_CopyItemDocDataset")(
            a.tok(0).null ? nullptr : key.data(), a.tok(1).null ? nullptr : revision.data(), new_key.get(),
            new_revision.get());
        print("CAD_CopyItemDocDataset", num(rc),
              {quoted(key.c_str()), quoted(revision.c_str()), new_key.show(), new_revision.show()});
    };
    c["CAD_CopyItemDocDataset_ByDocKey"] = [](Host &, const Args &a) {
        print("CAD_CopyItemDocDataset_ByDocKey",
              num(bound<Status (*)(const char *, const char *, int32_t)>("CAD_CopyItemDocDataset_ByDocKey")(
                  a.s(0), a.s(1), a.n(2))));
    };
}

void add_partlist_calls(Calls &c)
{
    // The query goes to the host's slot; CAD_GetPartInfo reads its row N.
    c["CAD_GetPartList"] = [](Host &h, const Args &a) {
        api<void (*)(ApiQueryHandle *)>("PRL_QueryClose")(&h.query);
        ApiDescrHandle first = nullptr;
        const Status rc =
            bound<Status (*)(const char *, const char *, const char *, ApiQueryHandle *, ApiDescrHandle *)>(
                "CAD_GetPartList")(a.s(0), a.s(1), a.s(2), a.tok(3).null ? nullptr : &h.query, &first);
        int32_t rows = 0;
        if (h.query != nullptr)
            (void)api<int (*)(ApiQueryHandle, int32_t *)>("PRL_QueryGetCount")(h.query, &rows);
        print("CAD_GetPartList", num(rc), {"rows " + num(rows), first != nullptr ? "first" : "none"});
    };
    c["CAD_GetPartListCount"] = [](Host &, const Args &a) {
        int32_t count = -99;
        const Status rc = bound<Status (*)(const char *, const char *, int32_t *)>("CAD_GetPartListCount")(
            a.s(0), a.s(1), a.tok(2).null ? nullptr : &count);
        print("CAD_GetPartListCount", num(rc), {num(count)});
    };
    c["CAD_GetPartInfo"] = [](Host &h, const Args &a) {
        ApiDescrHandle row = h.query != nullptr && !a.tok(3).null
                                 ? api<ApiDescrHandle (*)(ApiQueryHandle, int32_t)>("PRL_GoNum")(h.query, a.n(3))
                                 : nullptr;
        CadPartInfo info{};
        const Status rc =
            bound<Status (*)(const char *, const char *, const char *, ApiDescrHandle *, CadPartInfo *)>(
                "CAD_GetPartInfo")(a.s(0), a.s(1), a.s(2), a.tok(3).null ? nullptr : &row, &info);
        print("CAD_GetPartInfo", num(rc),
              {"[" + std::string(info.child_key) + "|" + info.effectivity + "|" + info.item_name + "|" +
               info.find_no + "|" + info.quantity + "|" + info.unit_of_measure + "|" + info.as_required + "|" +
               info.item_type + "|" + info.in_house + "|" + info.disposition + "|" + info.ref_designations + "]"});
    };
    c["CAD_SetPartInfo"] = [](Host &, const Args &a) {
        print("CAD_SetPartInfo",
              num(bound<Status (*)(const char *, const char *, const char *, const char *, const char *,
                                   const char *, short)>("CAD_SetPartInfo")(a.s(0), a.s(1), a.s(2), a.s(3), a.s(4),
                                                                            a.s(5), static_cast<short>(a.n(6)))));
    };
    c["CAD_SetPartInfoFindNo"] = [](Host &, const Args &a) {
        print("CAD_SetPartInfoFindNo",
              num(bound<Status (*)(const char *, const char *, const char *, const char *, const char *,
                                   const char *, const char *, const char *, short)>("CAD_SetPartInfoFindNo")(
                  a.s(0), a.s(1), a.s(2), a.s(3), a.s(4), a.s(5), a.s(6), a.s(7), static_cast<short>(a.n(8)))));
    };
}

} // namespace

void add_item_service_calls(Calls &c)
{
    add_partlist_calls(c);
    add_geometry_calls(c);
    add_gentree_calls(c);
    add_copy_calls(c);
}

} // namespace cadhost
