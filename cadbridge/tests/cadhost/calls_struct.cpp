// cadhost/calls_struct.cpp - the host's calls of the structure report parse
// and the CAD file classification.
//
// The host keeps one parsed report: CAD_AllocateParseStruct sizes it,
// CAD_ParseStructFile fills it (with the host's dataset formats and document
// types) and prints, one line each, its relations ("rel PARENT TAG CHILD
// q=QUANTITY s=STRUCTURAL f=FAMILY" with designations "{DESIGNATOR,NUMBER,
// SIDE}" and attributes "doc:NAME=VALUE") and its files ("file NAME DIR
// FILENAME TAG format=ID in=.. save=.. item=.. generic=.. skip=REASON").
// The predicates take the host's document types.
#include <algorithm>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

struct Parsed {
    ParsedStructRep rep{};
    CadDsetFormats formats{nullptr, {0, nullptr}, {0, nullptr}};
    ~Parsed()
    {
        if (g_symbols.count("CAD_FreeParseStruct") != 0)
            bound<void (*)(ParsedStructRep *, CadDsetFormats)>("CAD_FreeParseStruct")(&rep, formats);
    }
};

Parsed &parsed()
{
    static Parsed p;
    return p;
}

std::string attrs_of(const char *kind, const AttrNode *n)
{
    std::string out;
    for (; n != nullptr; n = n->next)
        out += std::string(" ") + kind + ":" + n->name + "=" + quoted(n->value);
    return out;
}

void print_parsed(const ParsedStructRep &p)
{
    for (int32_t i = 0; p.relations != nullptr && i < p.relationCount; ++i) {
        const StructRelation &r = p.relations[i];
        std::cout << "  rel " << r.parent << ' ' << r.tag << ' ' << r.child << " q=" << r.quantity
                  << " s=" << r.structural << " f=" << r.familyInstance;
        for (int32_t k = 0; r.refDes != nullptr && k < r.refDes->count; ++k) {
            const RefDesEntry &e = r.refDes->entries[k];
            std::cout << " {" << e.designator << ',' << quoted(e.number) << ',' << quoted(e.side) << ','
                      << e.load << ',' << e.quantity << '}';
        }
        std::cout << attrs_of("doc", r.docAttrs) << attrs_of("dset", r.dsetAttrs) << attrs_of("item", r.itemAttrs)
                  << '\n';
    }
    for (int32_t i = 0; p.files != nullptr && i < p.fileCount; ++i) {
        const StructFileEntry &f = p.files[i];
        std::cout << "  file " << f.name << ' ' << f.dir << ' ' << f.fileName << ' ' << f.tag
                  << " format=" << f.format << " in=" << f.inSessionDir << " save=" << f.toSave
                  << " item=" << f.itemize << " generic=" << f.generic << " skip=" << quoted(f.skipReason)
                  << attrs_of("doc", f.docAttrs) << attrs_of("dset", f.dsetAttrs) << attrs_of("item", f.itemAttrs)
                  << '\n';
    }
    std::cout << std::flush;
}

} // namespace

void add_struct_calls(Calls &c)
{
    c["CAD_AllocateParseStruct"] = [](Host &, const Args &a) {
        Parsed &p = parsed();
        const Status rc = bound<Status (*)(const char *, ParsedStructRep *)>("CAD_AllocateParseStruct")(
            a.s(0), a.tok(1).null ? nullptr : &p.rep);
        std::vector<std::string> out = {std::string("files ") + (p.rep.files ? "set" : "none"),
                                         std::string("relations ") + (p.rep.relations ? "set" : "none")};
        // With counts of file records and relations: whether that many of
        // each read as zero throughout.
        if (a.t.size() > 3) {
            auto zero = [](const void *array, std::size_t bytes) {
                const auto *b = static_cast<const unsigned char *>(array);
                return array != nullptr && std::all_of(b, b + bytes, [](unsigned char c) { return c == 0; });
            };
            const bool cleared = zero(p.rep.files, static_cast<std::size_t>(a.n(2)) * sizeof(StructFileEntry)) &&
                zero(p.rep.relations, static_cast<std::size_t>(a.n(3)) * sizeof(StructRelation));
            out.push_back(cleared ? "zero" : "written");
        }
        print("CAD_AllocateParseStruct", num(rc), out);
    };
    c["CAD_ParseStructFile"] = [](Host &h, const Args &a) {
        Parsed &p = parsed();
        p.formats = h.formats;
        const Status rc =
            bound<Status (*)(const char *, ParsedStructRep *, CadDsetFormats, int32_t, const CadFormatRecord *)>(
                "CAD_ParseStructFile")(a.s(0), a.tok(1).null ? nullptr : &p.rep, h.formats, h.types.count,
                                       h.types.records);
        print("CAD_ParseStructFile", num(rc),
              {"relations " + num(p.rep.relationCount), "files " + num(p.rep.fileCount)});
        print_parsed(p.rep);
    };
    c["CAD_FreeParseStruct"] = [](Host &h, const Args &a) {
        Parsed &p = parsed();
        bound<void (*)(ParsedStructRep *, CadDsetFormats)>("CAD_FreeParseStruct")(a.tok(0).null ? nullptr : &p.rep,
                                                                                 h.formats);
        print("CAD_FreeParseStruct", "done");
    };
    c["CAD_FillPathArray"] = [](Host &, const Args &a) {
        Parsed &p = parsed();
        int32_t count = a.n(4);
        const Status rc = bound<Status (*)(const char *, const char *, const char *, const char *, int32_t *,
                                           ParsedStructRep *)>("CAD_FillPathArray")(
            a.s(0), a.s(1), a.s(2), a.s(3), a.tok(4).null ? nullptr : &count, &p.rep);
        print("CAD_FillPathArray", num(rc), {"count " + num(count)});
    };
    c["CAD_SetRDInfo"] = [](Host &, const Args &a) {
        Parsed &p = parsed();
        const Status rc = bound<Status (*)(const char *, const char *, const char *, int32_t, ParsedStructRep *,
                                           int32_t)>("CAD_SetRDInfo")(a.s(0), a.s(1), a.s(2), a.n(3), &p.rep, a.n(4));
        print("CAD_SetRDInfo", num(rc));
    };
    for (const char *n : {"CAD_IsPrt", "CAD_IsAsm", "CAD_IsDrw", "CAD_IsPrtorAsm"})
        c[n] = [n](Host &h, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, int32_t, const CadFormatRecord *)>(n)(
                         a.s(0), a.s(1), h.types.count, h.types.records)));
        };
    c["CAD_IsItemize"] = [](Host &h, const Args &a) {
        print("CAD_IsItemize",
              num(bound<Status (*)(const char *, const char *, const ParsedStructRep *, int32_t,
                                   const CadFormatRecord *)>("CAD_IsItemize")(a.s(0), a.s(1), &parsed().rep,
                                                                              h.types.count, h.types.records)));
    };
    c["CAD_IsGeneric"] = [](Host &, const Args &a) {
        print("CAD_IsGeneric",
              num(bound<Status (*)(const char *, const ParsedStructRep *)>("CAD_IsGeneric")(a.s(0), &parsed().rep)));
    };
    c["CAD_IsFamTblPrt"] = [](Host &, const Args &a) {
        print("CAD_IsFamTblPrt", num(bound<Status (*)(const char *, const char *, const ParsedStructRep *)>(
                                     "CAD_IsFamTblPrt")(a.s(0), a.s(1), &parsed().rep)));
    };
    c["CAD_IsPrtTableDescr"] = [](Host &, const Args &a) {
        print("CAD_IsPrtTableDescr",
              num(bound<long (*)(const char *, const char *)>("CAD_IsPrtTableDescr")(a.s(0), a.s(1))));
    };
    c["CAD_IsDrawingType"] = [](Host &h, const Args &a) {
        print("CAD_IsDrawingType", num(bound<Status (*)(int32_t, int32_t, const CadFormatRecord *)>(
                                       "CAD_IsDrawingType")(a.n(0), h.types.count, h.types.records)));
    };
    for (const char *n : {"CAD_CheckDocAppFormatType", "CAD_CheckDocType"})
        c[n] = [n](Host &h, const Args &a) {
            print(n, num(bound<Status (*)(const char *, int32_t, const CadFormatRecord *)>(n)(a.s(0), h.types.count,
                                                                                            h.types.records)));
        };
    c["CAD_GetDocTypeId"] = [](Host &h, const Args &a) {
        print("CAD_GetDocTypeId",
              num(bound<Status (*)(const char *, CadFormatList)>("CAD_GetDocTypeId")(a.s(0), h.types)));
    };
    c["CAD_GetDsetFromFname"] = [](Host &, const Args &a) {
        Buffer key(a.tok(2), 257), rev(a.tok(3), 257);
        const Status rc = bound<Status (*)(const char *, const char *, char *, char *, const char *)>(
            "CAD_GetDsetFromFname")(a.s(0), a.s(1), key.get(), rev.get(), a.s(4));
        print("CAD_GetDsetFromFname", num(rc), {key.show(), rev.show()});
    };
}

} // namespace cadhost

namespace cadhost {

ParsedStructRep *host_parsed() { return &parsed().rep; }

} // namespace cadhost
