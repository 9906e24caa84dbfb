// cadhost/calls_itemdocs.cpp - the host's calls of adding datasets and
// itemised documents, structure links of documents, the reference lists and
// value-id conversions, item documents and item replacement, datasets by
// file name and dataset records.
//
// Script forms: keys, revisions and texts as given, the mode last where the
// export takes one. Key and name buffers are "-" (257 bytes, empty) or a
// text (257 bytes holding it); document records are written KEY REVISION
// (NULL KEY: no record); dataset records as
// KEY,REVISION,NAME,AREA,ORIG_AREA,FORMAT. List queries print their rows'
// attributes named by @show.
#include <sstream>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

// A 257-byte in/out text: "-" empty, NULL none, else the text.
struct Text {
    std::vector<char> bytes;
    bool null = false;
    explicit Text(const Token &t, std::size_t size = 257) : bytes(size, '\0'), null(t.null)
    {
        if (t.text != "-")
            std::snprintf(bytes.data(), bytes.size(), "%s", t.text.c_str());
    }
    char *get() { return null ? nullptr : bytes.data(); }
    std::string show() const { return null ? "NULL" : quoted(bytes.data()); }
};

// A document record of key and revision (NULL key: no record).
struct Doc {
    CadDocRecord r{};
    bool null = false;
    Doc(const Token &key, const Token &revision) : null(key.null)
    {
        std::snprintf(r.key, sizeof r.key, "%s", key.text.c_str());
        std::snprintf(r.revision, sizeof r.revision, "%s", revision.text.c_str());
    }
    CadDocRecord *get() { return null ? nullptr : &r; }
};

// A dataset record from KEY,REVISION,NAME,AREA,ORIG_AREA,FORMAT.
struct Dset {
    CadDsetRecord r{};
    bool null = false;
    explicit Dset(const Token &t) : null(t.null)
    {
        std::stringstream in(t.text);
        char *fields[] = {r.dset_key, r.dset_generation, r.dset_name, r.area_key, r.orig_area_key, r.format};
        std::string v;
        for (char *f : fields)
            if (std::getline(in, v, ','))
                std::snprintf(f, 257, "%s", v.c_str());
    }
    CadDsetRecord *get() { return null ? nullptr : &r; }
    std::string show() const
    {
        return null ? "NULL"
                    : std::string(r.dset_key) + "," + r.dset_generation + "," + r.dset_name + "," + r.area_key + "," +
                          r.orig_area_key + "," + r.format;
    }
};

short mode_of(const Args &a, std::size_t i) { return static_cast<short>(a.n(i)); }

} // namespace

void add_itemdoc_calls(Calls &c)
{
    // Adding datasets and itemised documents.
    for (const char *n : {"CAD_AddDataset", "add_dataset"})
        c[n] = [n](Host &, const Args &a) { // key revision file area format mode
            Text key(a.tok(0)), rev(a.tok(1));
            const Status rc = bound<Status (*)(char *, char *, const char *, const char *, const char *, short)>(n)(
                key.get(), rev.get(), a.s(2), a.s(3), a.s(4), mode_of(a, 5));
            print(n, num(rc), {key.show(), rev.show()});
        };
    for (const char *n : {"CAD_AddDocItem", "add_doc_item"})
        c[n] = [n](Host &, const Args &a) { // doc-key doc-revision doc-name item-key item-revision mode
            Doc doc(a.tok(0), a.tok(1));
            std::snprintf(doc.r.name, sizeof doc.r.name, "%s", a.tok(2).text.c_str());
            Text key(a.tok(3)), rev(a.tok(4));
            const Status rc = bound<Status (*)(CadDocRecord *, char *, char *, short)>(n)(doc.get(), key.get(),
                                                                                        rev.get(), mode_of(a, 5));
            print(n, num(rc), {key.show(), rev.show()});
        };
    for (const char *n : {"CAD_AddItemizeDoc", "AddDoc", "CAD_AddItemiseDoc"})
        c[n] = [n](Host &, const Args &a) { // key revision name type itemise mode
            Text key(a.tok(0)), rev(a.tok(1));
            const Status rc = bound<Status (*)(char *, char *, const char *, const char *, const char *, int32_t,
                                               const char *, short)>(n)(key.get(), rev.get(), a.s(2), a.s(3),
                                                                        nullptr, a.n(4), nullptr, mode_of(a, 5));
            print(n, num(rc), {key.show(), rev.show()});
        };
    c["ValidateAddDoc"] = [](Host &, const Args &a) { // key revision name type mode
        Text key(a.tok(0)), rev(a.tok(1));
        const Status rc = bound<Status (*)(char *, char *, const char *, const char *, short)>("ValidateAddDoc")(
            key.get(), rev.get(), a.s(2), a.s(3), mode_of(a, 4));
        print("ValidateAddDoc", num(rc), {key.show(), rev.show()});
    };
    for (const char *n : {"CAD_DocPSLinkUnlink", "doc_ps"})
        c[n] = [n](Host &, const Args &a) { // parent-key parent-rev child-key child-rev link ask mode
            Doc parent(a.tok(0), a.tok(1)), child(a.tok(2), a.tok(3));
            const Status rc = bound<Status (*)(CadDocRecord *, CadDocRecord *, int32_t, int32_t, short)>(n)(
                parent.get(), child.get(), a.n(4), a.n(5), mode_of(a, 6));
            print(n, num(rc), {quoted(child.r.revision)});
        };

    // Reference lists and conversions.
    for (const char *n : {"CAD_GetUsers", "CAD_GetStorages", "CAD_GetProjects", "CAD_GetEngineers",
                          "CAD_GetUserDefinedDefaultData", "CAD_GetUnitMeasure"})
        c[n] = [n](Host &h, const Args &a) { // query
            api<void (*)(ApiQueryHandle *)>("PRL_QueryClose")(&h.query);
            const Status rc = bound<Status (*)(ApiQueryHandle *)>(n)(a.tok(0).null ? nullptr : &h.query);
            print(n, num(rc), rows_of(h));
        };
    c["CAD_GetAreas"] = [](Host &h, const Args &a) { // query value
        api<void (*)(ApiQueryHandle *)>("PRL_QueryClose")(&h.query);
        const Status rc = bound<Status (*)(ApiQueryHandle *, const char *)>("CAD_GetAreas")(
            a.tok(0).null ? nullptr : &h.query, a.s(1));
        print("CAD_GetAreas", num(rc), rows_of(h));
    };
    c["CAD_ConvertAttributeToValueid"] = [](Host &, const Args &a) { // class attribute description out
        Buffer out(a.tok(3), 256);
        const Status rc = bound<Status (*)(const char *, const char *, const char *, char *)>(
            "CAD_ConvertAttributeToValueid")(a.s(0), a.s(1), a.s(2), out.get());
        print("CAD_ConvertAttributeToValueid", num(rc), {out.show()});
    };
    c["CAD_ConvertValueidToAttr"] = [](Host &, const Args &a) { // class attribute value-id out
        Buffer out(a.tok(3), 256);
        const Status rc = bound<Status (*)(const char *, const char *, const char *, char *)>(
            "CAD_ConvertValueidToAttr")(a.s(0), a.s(1), a.s(2), out.get());
        print("CAD_ConvertValueidToAttr", num(rc), {out.show()});
    };
    for (const char *n : {"CAD_ConvertValueidToDocAppFormatType", "CAD_ConvertValueidToDocType", "valueid2format",
                          "CAD_GetValueIdByDsetkey", "get_value_id_by_dsetkey", "CAD_GetDsetFormat",
                          "get_dset_format"})
        c[n] = [n](Host &, const Args &a) { // text out
            Buffer out(a.tok(1), 256);
            const Status rc = bound<Status (*)(const char *, char *)>(n)(a.s(0), out.get());
            print(n, num(rc), {out.show()});
        };
    c["CAD_IsInBomHistory"] = [](Host &, const Args &a) {
        print("CAD_IsInBomHistory", num(bound<Status (*)(const char *, const char *, const char *)>(
                                        "CAD_IsInBomHistory")(a.s(0), a.s(1), a.s(2))));
    };

    // Item documents and replacement.
    c["CAD_GetItemDocType"] = [](Host &, const Args &a) { // item revision-out type-out
        Buffer rev(a.tok(1), 256), type(a.tok(2), 256);
        const Status rc =
            bound<Status (*)(const char *, char *, char *)>("CAD_GetItemDocType")(a.s(0), rev.get(), type.get());
        print("CAD_GetItemDocType", num(rc), {rev.show(), type.show()});
    };
    for (const char *n : {"CAD_GetItemDocWithDocAppFormatType", "CAD_GetItemDocWithDocType"})
        c[n] = [n](Host &, const Args &a) { // item revision type key-out revision-out
            Buffer key(a.tok(3), 257), rev(a.tok(4), 10);
            const Status rc = bound<Status (*)(const char *, const char *, const char *, char *, char *)>(n)(
                a.s(0), a.s(1), a.s(2), key.get(), rev.get());
            print(n, num(rc), {key.show(), rev.show()});
        };
    c["CAD_UnlinkChildItem"] = [](Host &, const Args &a) { // parent revision child quantity-out find-no
        Buffer quantity(a.tok(3), 257);
        Text find_no(a.tok(4));
        const Status rc = bound<Status (*)(const char *, const char *, const char *, char *, char *, const void *)>(
            "CAD_UnlinkChildItem")(a.s(0), a.s(1), a.s(2), quantity.get(), find_no.get(), nullptr);
        print("CAD_UnlinkChildItem", num(rc), {quantity.show(), find_no.show()});
    };
    c["CAD_ReplaceItem"] = [](Host &, const Args &a) { // old new parent revision switch
        print("CAD_ReplaceItem",
              num(bound<Status (*)(const char *, const char *, const char *, const char *, short)>("CAD_ReplaceItem")(
                  a.s(0), a.s(1), a.s(2), a.s(3), mode_of(a, 4))));
    };

    // Datasets by file name and dataset records.
    for (const char *n : {"CAD_GetDsetFromFileName", "get_dset_from_file_name"})
        c[n] = [n](Host &, const Args &a) { // file key-out revision-out
            Buffer key(a.tok(1), 257), rev(a.tok(2), 257);
            const Status rc = bound<Status (*)(const char *, char *, char *)>(n)(a.s(0), key.get(), rev.get());
            print(n, num(rc), {key.show(), rev.show()});
        };
    for (const char *n : {"CAD_GetDsetFromFnameDb", "get_dset_from_fname_db"})
        c[n] = [n](Host &, const Args &a) { // file key-out revision-out format
            Buffer key(a.tok(1), 257), rev(a.tok(2), 257);
            const Status rc = bound<Status (*)(const char *, char *, char *, const char *)>(n)(a.s(0), key.get(),
                                                                                               rev.get(), a.s(3));
            print(n, num(rc), {key.show(), rev.show()});
        };
    c["get_dockey_by_dset"] = [](Host &, const Args &a) { // key revision out
        Buffer key(a.tok(2), 257);
        const Status rc =
            bound<Status (*)(const char *, const char *, char *)>("get_dockey_by_dset")(a.s(0), a.s(1), key.get());
        print("get_dockey_by_dset", num(rc), {key.show()});
    };
    for (const char *n : {"CAD_UpdateDset", "UpdDSet", "CAD_UpdateDSet"})
        c[n] = [n](Host &, const Args &a) { // record command mode
            Dset d(a.tok(0));
            const Status rc = bound<Status (*)(CadDsetRecord *, const char *, short)>(n)(d.get(), a.s(1), mode_of(a, 2));
            print(n, num(rc), {d.show()});
        };
    for (const char *n : {"CAD_SetApproveDate", "set_approve_date"})
        c[n] = [n](Host &, const Args &a) { // record or NULL
            CadDocRecord doc{};
            bound<void (*)(CadDocRecord *)>(n)(a.tok(0).null ? nullptr : &doc);
            print(n, "done", {quoted(doc.approve_date)});
        };
}

} // namespace cadhost
