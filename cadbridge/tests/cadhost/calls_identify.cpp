// cadhost/calls_identify.cpp - the host's calls of the bridge's query
// wrappers, type values and init-file look-ups.
//
// Script forms: a field list is "NAME=VALUE,NAME=VALUE" ("" the empty list,
// a name without "=" a NULL value); a condition list is
// "DIVIDER|ATTRIBUTE|OPERATOR|VALUE;..." ("" the empty list); a control
// record is "sql=1,max=10,resolve=0" (NULL the defaults). Results of queries
// print their row count and, per row, the attributes named by "@show".
#include <cstdio>
#include <sstream>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

std::vector<std::string> split(const std::string &text, char sep)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, sep);)
        out.push_back(part);
    return out;
}

struct FieldList {
    std::vector<std::string> names, values;
    std::vector<CadField> fields;
    bool null = false;
    explicit FieldList(const Token &t) : null(t.null)
    {
        std::vector<bool> has_value;
        for (const std::string &f : split(t.text, ',')) {
            const std::size_t eq = f.find('=');
            names.push_back(f.substr(0, eq));
            values.push_back(eq == std::string::npos ? "" : f.substr(eq + 1));
            has_value.push_back(eq != std::string::npos);
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            fields.push_back({names[i].c_str(), has_value[i] ? values[i].data() : nullptr});
        fields.push_back({nullptr, nullptr});
    }
    CadField *get() { return null ? nullptr : fields.data(); }
};

struct ConditionList {
    std::vector<std::vector<std::string>> parts;
    std::vector<CadCondition> conditions;
    bool null = false;
    explicit ConditionList(const Token &t) : null(t.null)
    {
        for (const std::string &c : split(t.text, ';')) {
            std::vector<std::string> p = split(c, '|');
            p.resize(4);
            parts.push_back(p);
        }
        for (const auto &p : parts)
            conditions.push_back({p[0].c_str(), p[1].c_str(), p[2].c_str(), p[3].c_str()});
        conditions.push_back({nullptr, nullptr, nullptr, nullptr});
    }
    const CadCondition *get() const { return null ? nullptr : conditions.data(); }
};

struct Control {
    CadControlRecord record{1, 0, 0, 0, 1, 0, nullptr, nullptr, 0, 0, nullptr, 0, 1, 0};
    std::string empty;
    bool null = false;
    explicit Control(const Token &t) : null(t.null)
    {
        record.file_name_str = empty.data();
        record.query_title_str = empty.data();
        for (const std::string &f : split(t.text, ',')) {
            const std::size_t eq = f.find('=');
            const int16_t v = static_cast<int16_t>(eq == std::string::npos ? 0 : std::atoi(f.c_str() + eq + 1));
            const std::string k = f.substr(0, eq);
            if (k == "sql")
                record.sql_report_flg = v;
            else if (k == "max")
                record.max_rows = v;
            else if (k == "resolve")
                record.resolve_UDtp = v;
        }
    }
    const CadControlRecord *get() const { return null ? nullptr : &record; }
};

void new_query(Host &h) { api<void (*)(ApiQueryHandle *)>("PRL_QueryClose")(&h.query); }

std::string record_of(const CadFormatRecord &r)
{
    return std::string(r.key) + "=" + r.name + ":" + r.value_id;
}

std::vector<std::string> list_of(const CadFormatList &l)
{
    std::vector<std::string> out{"count " + num(l.count)};
    for (int32_t i = 0; l.records != nullptr && i < l.count; ++i)
        out.push_back(record_of(l.records[i]));
    return out;
}

// The init file of a vendor, opened as the Fill steps take it.
FILE *init_file(const char *vendor)
{
    const char *dir = std::getenv("VPDM_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/CAD_" + (vendor ? vendor : "") + ".ini";
    return std::fopen(path.c_str(), "r");
}

} // namespace

void add_identification_calls(Calls &c)
{
    // Query and descriptor wrappers.
    c["CAD_CreateFieldsDescriptor"] = [](Host &, const Args &a) {
        FieldList f(a.tok(0));
        ApiDescrHandle d = nullptr;
        const Status rc = bound<Status (*)(ApiDescrHandle *, const CadField *)>("CAD_CreateFieldsDescriptor")(
            a.tok(1).null ? nullptr : &d, f.get());
        if (d != nullptr)
            api<void (*)(ApiDescrHandle *)>("PRL_DescrFree")(&d);
        print("CAD_CreateFieldsDescriptor", num(rc));
    };
    for (const char *n : {"CAD_CreateSelectFieldsDescriptor", "CAD_CreateSortFieldsDescriptor"})
        c[n] = [n](Host &, const Args &a) {
            QBLSelectSet *set = nullptr;
            api<int (*)(QBLSelectSet **)>("PRL_CreateQBLSelectSet")(&set);
            FieldList f(a.tok(1));
            ApiDescrHandle d = nullptr;
            const Status rc = bound<Status (*)(QBLSelectSet *, ApiDescrHandle *, const CadField *)>(n)(
                a.tok(0).null ? nullptr : set, &d, f.get());
            api<void (*)(QBLSelectSet **)>("PRL_FreeQBLSelectSet")(&set);
            if (d != nullptr)
                api<void (*)(ApiDescrHandle *)>("PRL_DescrFree")(&d);
            print(n, num(rc));
        };
    c["CAD_CreateConditionsDescriptor"] = [](Host &, const Args &a) {
        QBLSelectSet *set = nullptr;
        api<int (*)(QBLSelectSet **)>("PRL_CreateQBLSelectSet")(&set);
        ConditionList l(a.tok(1));
        QBLCondArr *conds = nullptr;
        const Status rc = bound<Status (*)(QBLSelectSet *, QBLCondArr **, const CadCondition *)>(
            "CAD_CreateConditionsDescriptor")(a.tok(0).null ? nullptr : set, &conds, l.get());
        api<void (*)(QBLSelectSet **)>("PRL_FreeQBLSelectSet")(&set);
        api<void (*)(QBLCondArr **)>("PRL_FreeQBLCondArr")(&conds);
        print("CAD_CreateConditionsDescriptor", num(rc));
    };
    c["CAD_CreateControlDescriptor"] = [](Host &, const Args &a) {
        Control ctl(a.tok(1));
        QBLControlSet *set = nullptr;
        const Status rc = bound<Status (*)(QBLControlSet **, const CadControlRecord *)>("CAD_CreateControlDescriptor")(
            a.tok(0).null ? nullptr : &set, ctl.get());
        const short max = set != nullptr ? api<short (*)(const QBLControlSet *)>("Get_Ctrl_max_rows")(set) : -1;
        api<void (*)(QBLControlSet **)>("PRL_FreeQBLControlSet")(&set);
        print("CAD_CreateControlDescriptor", num(rc), {"max_rows " + num(max)});
    };
    c["CAD_ExecuteQueryByData"] = [](Host &h, const Args &a) {
        FieldList fields(a.tok(0)), sort(a.tok(4));
        ConditionList conds(a.tok(3));
        Control ctl(a.tok(5));
        new_query(h);
        const Status rc =
            bound<Status (*)(const CadField *, const char *, const char *, const CadCondition *, const CadField *,
                             const CadControlRecord *, ApiQueryHandle *)>("CAD_ExecuteQueryByData")(
                fields.get(), a.s(1), a.s(2), conds.get(), sort.get(), ctl.get(), a.tok(6).null ? nullptr : &h.query);
        print("CAD_ExecuteQueryByData", num(rc), rows_of(h));
    };
    c["CAD_ExecuteQueryByLink"] = [](Host &h, const Args &a) {
        FieldList fields(a.tok(0)), sort(a.tok(10));
        ConditionList first(a.tok(8)), second(a.tok(9));
        Control ctl(a.tok(11));
        new_query(h);
        const Status rc =
            bound<Status (*)(const CadField *, const char *, const char *, short, const char *, const char *, short,
                             const char *, const CadCondition *, const CadCondition *, const CadField *,
                             const CadControlRecord *, ApiQueryHandle *)>("CAD_ExecuteQueryByLink")(
                fields.get(), a.s(1), a.s(2), static_cast<short>(a.n(3)), a.s(4), a.s(5), static_cast<short>(a.n(6)),
                a.s(7), first.get(), second.get(), sort.get(), ctl.get(), a.tok(12).null ? nullptr : &h.query);
        print("CAD_ExecuteQueryByLink", num(rc), rows_of(h));
    };
    c["CAD_GetFieldValue"] = [](Host &h, const Args &a) {
        ApiDescrHandle row = api<ApiDescrHandle (*)(ApiQueryHandle, int32_t)>("PRL_GoNum")(h.query, a.n(0));
        CadField f{a.s(1), nullptr};
        const Status rc = bound<Status (*)(ApiDescrHandle, CadField *)>("CAD_GetFieldValue")(row, a.tok(1).null ? nullptr : &f);
        const std::string v = quoted(f.value);
        bound<void (*)(const char *, char *)>("CAD_FreeFieldValue")(f.name, f.value);
        print("CAD_GetFieldValue", num(rc), {v});
    };
    c["CAD_GetFieldsValues"] = [](Host &h, const Args &a) {
        ApiDescrHandle row = api<ApiDescrHandle (*)(ApiQueryHandle, int32_t)>("PRL_GoNum")(h.query, a.n(0));
        FieldList f(a.tok(1));
        for (CadField *p = f.get(); p != nullptr && p->name != nullptr; ++p)
            p->value = nullptr; // only the values the bridge sets are freed below
        const Status rc = bound<Status (*)(ApiDescrHandle, CadField *)>("CAD_GetFieldsValues")(row, f.get());
        std::vector<std::string> outs;
        for (const CadField *p = f.get(); p != nullptr && p->name != nullptr; ++p)
            outs.push_back(quoted(p->value));
        bound<void (*)(CadField *)>("CAD_FreeFieldsValues")(f.get());
        print("CAD_GetFieldsValues", num(rc), outs);
    };
    c["CAD_FreeFieldValue"] = [](Host &, const Args &a) {
        bound<void (*)(const char *, char *)>("CAD_FreeFieldValue")(a.s(0), nullptr);
        print("CAD_FreeFieldValue", "done");
    };
    c["CAD_FreeFieldsValues"] = [](Host &, const Args &a) {
        bound<void (*)(CadField *)>("CAD_FreeFieldsValues")(a.tok(0).null ? nullptr : FieldList(Token{"", false}).get());
        print("CAD_FreeFieldsValues", "done");
    };
    c["CAD_GetField"] = [](Host &, const Args &a) {
        FieldList f(a.tok(0));
        print("CAD_GetField", quoted(bound<const char *(*)(const CadField *, const char *)>("CAD_GetField")(f.get(), a.s(1))));
    };
    for (const char *n : {"CAD_InsertObject", "CAD_UpdateObject", "CAD_DeleteObject", "CAD_DelObjByAttrib"})
        c[n] = [n](Host &, const Args &a) {
            FieldList f(a.tok(1));
            print(n, num(bound<Status (*)(const char *, const CadField *, short)>(n)(a.s(0), f.get(),
                                                                                   static_cast<short>(a.n(2)))));
        };
    for (const char *n : {"CAD_InsertObjectVB", "CAD_UpdateObjectVB", "CAD_DeleteObjectVB", "CAD_DelObjByAttribVB"})
        c[n] = [n](Host &, const Args &a) {
            const Status rc = bound<Status (*)(const char *, const char *, const char *, short, short, short)>(n)(
                a.s(0), a.s(1), a.s(2), static_cast<short>(a.n(3)), static_cast<short>(a.n(4)),
                static_cast<short>(a.n(5)));
            print(n, num(rc));
        };

    // Type values, codes, identifiers and attribute facts.
    c["rem_trail_blanks"] = [](Host &, const Args &a) {
        std::string t = a.s(0) ? a.s(0) : "";
        const int n = bound<int (*)(char *)>("rem_trail_blanks")(a.s(0) ? t.data() : nullptr);
        print("rem_trail_blanks", num(n), {quoted(t.c_str())});
    };
    c["SysIDGener"] = [](Host &, const Args &a) {
        Buffer b(a.tok(2), 60);
        const int rc = bound<int (*)(const char *, const char *, char *)>("SysIDGener")(a.s(0), a.s(1), b.get());
        print("SysIDGener", num(rc), {b.show()});
    };
    for (const char *n : {"CAD_ConvertFormatToValueid", "format2valueid", "CAD_ConvertValueidToFormat",
                          "get_dset_format_name_by_id", "CAD_ConvertEoStatusToValueid"})
        c[n] = [n](Host &, const Args &a) {
            Buffer b(a.tok(1), 256);
            const Status rc = bound<Status (*)(const char *, char *)>(n)(a.s(0), b.get());
            print(n, num(rc), {b.show()});
        };
    for (const char *n : {"CAD_GetEOTypeCode", "CAD_GetLockTypeCode", "CAD_GetStepTypeCode"})
        c[n] = [n](Host &, const Args &a) {
            Buffer b(a.tok(1), a.n(2));
            const Status rc = bound<Status (*)(const char *, char *, int)>(n)(a.s(0), b.get(), a.n(2));
            print(n, num(rc), {b.show()});
        };
    c["CAD_GetAllUDTypeValues"] = [](Host &h, const Args &a) {
        new_query(h);
        ApiDescrHandle first = nullptr;
        const Status rc = bound<Status (*)(const char *, const char *, ApiQueryHandle *, ApiDescrHandle *)>(
            "CAD_GetAllUDTypeValues")(a.s(0), a.s(1), &h.query, a.tok(2).null ? nullptr : &first);
        std::vector<std::string> outs = rows_of(h);
        outs.insert(outs.begin(), first != nullptr ? "first" : "nofirst");
        print("CAD_GetAllUDTypeValues", num(rc), outs);
    };
    c["CAD_GetAttributeLength"] = [](Host &, const Args &a) {
        int length = -1;
        const Status rc = bound<Status (*)(const char *, const char *, int *)>("CAD_GetAttributeLength")(
            a.s(0), a.s(1), a.tok(2).null ? nullptr : &length);
        print("CAD_GetAttributeLength", num(rc), {num(length)});
    };
    c["CAD_IsAttributeUDType"] = [](Host &, const Args &a) {
        short flag = -1;
        const Status rc = bound<Status (*)(const char *, const char *, short *)>("CAD_IsAttributeUDType")(
            a.s(0), a.s(1), a.tok(2).null ? nullptr : &flag);
        print("CAD_IsAttributeUDType", num(rc), {num(flag)});
    };
    c["CAD_SpecUDTPDescrAndValueId"] = [](Host &h, const Args &a) {
        new_query(h);
        const Status rc = bound<Status (*)(const char *, const char *, const char *, const char *, const char *,
                                           ApiQueryHandle *)>("CAD_SpecUDTPDescrAndValueId")(a.s(0), a.s(1), a.s(2),
                                                                                            a.s(3), a.s(4), &h.query);
        print("CAD_SpecUDTPDescrAndValueId", num(rc), rows_of(h));
    };

    // Init file: document types and dataset formats.
    for (const char *n : {"CAD_AllocDocAppFormatTypes", "CAD_AllocDocTypes"})
        c[n] = [n](Host &h, const Args &a) {
            std::free(h.types.records);
            h.types = {0, nullptr};
            const Status rc = bound<Status (*)(const char *, CadFormatList *)>(n)(a.s(0), a.tok(1).null ? nullptr : &h.types);
            print(n, num(rc), {"count " + num(h.types.count)});
        };
    for (const char *n : {"CAD_GetDocAppFormatTypeRecords", "CAD_GetDocTypeRecords"})
        c[n] = [n](Host &h, const Args &a) {
            const Status rc = bound<Status (*)(const char *, CadFormatList)>(n)(a.s(0), h.types);
            print(n, num(rc), list_of(h.types));
        };
    for (const char *n : {"CAD_FreeDocAppFormatTypes", "CAD_FreeDocTypes"})
        c[n] = [n](Host &h, const Args &) {
            bound<void (*)(CadFormatList)>(n)(h.types);
            h.types = {0, nullptr};
            print(n, "done");
        };
    for (const char *n : {"CAD_GetDocAppFormatTypeFromValueId", "CAD_GetDocTypeFromValueId"})
        c[n] = [n](Host &h, const Args &a) {
            Buffer b(a.tok(1), 257);
            const Status rc = bound<Status (*)(int32_t, int32_t, const CadFormatRecord *, char *)>(n)(
                a.n(0), h.types.count, h.types.records, b.get());
            print(n, num(rc), {b.show()});
        };
    for (const char *n : {"CAD_GetDocAppFormatTypeIDFromDocName", "CAD_GetDocTypeIDFromDocName"})
        c[n] = [n](Host &h, const Args &a) {
            std::string name = a.s(0) ? a.s(0) : "";
            Buffer b(a.tok(1), 257);
            const Status rc = bound<Status (*)(char *, int32_t, const CadFormatRecord *, char *)>(n)(
                a.s(0) ? name.data() : nullptr, h.types.count, h.types.records, b.get());
            print(n, num(rc), {b.show()});
        };
    c["CAD_AllocDsetFormats"] = [](Host &h, const Args &a) {
        bound<void (*)(CadDsetFormats)>("CAD_FreeDsetFormats")(h.formats);
        h.formats = CadDsetFormats{};
        const Status rc = bound<Status (*)(const char *, CadDsetFormats *)>("CAD_AllocDsetFormats")(
            a.s(0), a.tok(1).null ? nullptr : &h.formats);
        print("CAD_AllocDsetFormats", num(rc),
              {"neutral " + num(h.formats.neutral.count), "other " + num(h.formats.other.count)});
    };
    auto show_formats = [](const Host &h) {
        std::vector<std::string> outs;
        outs.push_back(h.formats.cad_format ? "cad " + record_of(*h.formats.cad_format) : "cad none");
        for (const std::string &r : list_of(h.formats.neutral))
            outs.push_back("neutral " + r);
        for (const std::string &r : list_of(h.formats.other))
            outs.push_back("other " + r);
        return outs;
    };
    c["CAD_GetDsetFormats"] = [show_formats](Host &h, const Args &a) {
        const Status rc = bound<Status (*)(const char *, CadDsetFormats)>("CAD_GetDsetFormats")(a.s(0), h.formats);
        print("CAD_GetDsetFormats", num(rc), show_formats(h));
    };
    for (const char *n : {"CAD_FillCADFormat", "CAD_FillNeutralFormats", "CAD_FillOtherFormats"})
        c[n] = [n, show_formats](Host &h, const Args &a) {
            FILE *f = a.tok(0).null ? nullptr : init_file(a.s(0));
            const Status rc = bound<Status (*)(FILE *, CadDsetFormats)>(n)(f, h.formats);
            if (f != nullptr)
                std::fclose(f);
            print(n, num(rc), show_formats(h));
        };
    c["CAD_FreeDsetFormats"] = [](Host &h, const Args &) {
        bound<void (*)(CadDsetFormats)>("CAD_FreeDsetFormats")(h.formats);
        h.formats = CadDsetFormats{};
        print("CAD_FreeDsetFormats", "done");
    };
    for (const char *n : {"CAD_GetNeutralFormat", "CAD_GetOtherFormat"})
        c[n] = [n](Host &h, const Args &a) {
            std::string name = a.s(0) ? a.s(0) : "";
            Buffer b(a.tok(1), 257);
            const Status rc = bound<Status (*)(char *, CadDsetFormats, char *)>(n)(a.s(0) ? name.data() : nullptr,
                                                                                   h.formats, b.get());
            print(n, num(rc), {b.show()});
        };
    c["CAD_IsNeutralFormat"] = [](Host &h, const Args &a) {
        print("CAD_IsNeutralFormat", num(bound<Status (*)(const char *, CadDsetFormats)>("CAD_IsNeutralFormat")(a.s(0), h.formats)));
    };
    c["CAD_GetFileExtension"] = [](Host &, const Args &a) {
        std::string name = a.s(0) ? a.s(0) : "";
        Buffer b(a.tok(1), a.n(2) + 1);
        const Status rc = bound<Status (*)(char *, char *, int)>("CAD_GetFileExtension")(a.s(0) ? name.data() : nullptr,
                                                                                         b.get(), a.n(2));
        print("CAD_GetFileExtension", num(rc), {b.show()});
    };

    // Latest and effective revisions, revision change.
    c["CAD_GetDsetLatestRevision"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), a.n(2));
        const Status rc = bound<Status (*)(const char *, char *, int)>("CAD_GetDsetLatestRevision")(a.s(0), b.get(), a.n(2));
        print("CAD_GetDsetLatestRevision", num(rc), {b.show()});
    };
    c["CAD_GetObjLatestRevision"] = [](Host &, const Args &a) {
        Buffer b(a.tok(3), a.n(4));
        const Status rc = bound<Status (*)(const char *, const char *, const char *, char *, int)>(
            "CAD_GetObjLatestRevision")(a.s(0), a.s(1), a.s(2), b.get(), a.n(4));
        print("CAD_GetObjLatestRevision", num(rc), {b.show()});
    };
    for (const char *n : {"CAD_GetItemEffectiveRevision", "CAD_GetDocEffectiveRevision"})
        c[n] = [n](Host &, const Args &a) {
            Buffer b(a.tok(1), 256);
            const Status rc = bound<Status (*)(const char *, char *)>(n)(a.s(0), b.get());
            print(n, num(rc), {b.show()});
        };
    c["CAD_ChangeObjectRevision"] = [](Host &, const Args &a) {
        const Status rc = bound<Status (*)(const char *, const char *, const char *, const char *, int)>(
            "CAD_ChangeObjectRevision")(a.s(0), a.s(1), a.s(2), a.s(3), a.n(4));
        print("CAD_ChangeObjectRevision", num(rc));
    };

    // Attributes of documents, datasets and items.
    for (const char *n : {"CAD_SetDocAttr", "CAD_SetDsetAttr", "CAD_SetItemAttr"})
        c[n] = [n](Host &, const Args &a) {
            const Status rc = bound<Status (*)(const char *, const char *, const char *, const char *, short)>(n)(
                a.s(0), a.s(1), a.s(2), a.s(3), static_cast<short>(a.n(4)));
            print(n, num(rc));
        };
    for (const char *n : {"CAD_GetDocAttr", "CAD_GetDsetAttr"})
        c[n] = [n](Host &, const Args &a) {
            Buffer b(a.tok(4), a.n(3));
            const Status rc = bound<Status (*)(const char *, const char *, const char *, int, char *)>(n)(
                a.s(0), a.s(1), a.s(2), a.n(3), b.get());
            print(n, num(rc), {b.show()});
        };
    c["CAD_GetItemAttr"] = [](Host &, const Args &a) {
        Buffer b(a.tok(4), a.n(3));
        const Status rc = bound<Status (*)(const char *, const char *, const char *, short, char *)>("CAD_GetItemAttr")(
            a.s(0), a.s(1), a.s(2), static_cast<short>(a.n(3)), b.get());
        print("CAD_GetItemAttr", num(rc), {b.show()});
    };

    // Document and item look-ups: KEY REVISION fill the host's document
    // record (NAME for the name look-up); a KEY of NULL passes no record.
    auto doc_record = [](Host &h, const Args &a, std::size_t at) {
        bound<void (*)(CadDocRecord *)>("CAD_FreeDocLinks")(&h.record);
        bound<void (*)(CadDocRecord *)>("CAD_FreeDocItemLinks")(&h.record);
        std::memset(&h.record, 0, sizeof h.record);
        bound<void (*)(CadDocRecord *)>("CAD_InitiateDoc")(&h.record);
        // "@full" fills the whole field without a terminator (a caller's bad record).
        auto put = [](char *field, std::size_t size, const char *text) {
            if (text != nullptr && std::strcmp(text, "@full") == 0)
                std::memset(field, 'F', size);
            else
                std::strncpy(field, text ? text : "", size - 1);
        };
        put(h.record.key, sizeof h.record.key, a.s(at));
        put(h.record.revision, sizeof h.record.revision, a.s(at + 1));
        return a.tok(at).null ? nullptr : &h.record;
    };
    auto doc_text = [](const CadDocRecord &r) {
        return "key=" + quoted(r.key) + " name=" + quoted(r.name) + " revision=" + quoted(r.revision) +
               " status=" + num(r.status) + " app_format_type=" + num(r.app_format_type) + " doc_type=" + num(r.doc_type);
    };
    for (const char *n : {"CAD_GetDocByKey", "get_doc_by_key"})
        c[n] = [n, doc_record, doc_text](Host &h, const Args &a) {
            CadDocRecord *r = doc_record(h, a, 0);
            const Status rc = bound<Status (*)(CadDocRecord *, short)>(n)(r, static_cast<short>(a.n(2)));
            print(n, num(rc), {doc_text(h.record)});
        };
    for (const char *n : {"CAD_GetDocByDset", "get_doc_by_dset"})
        c[n] = [n, doc_record, doc_text](Host &h, const Args &a) {
            CadDocRecord *r = doc_record(h, a, 2);
            if (a.t.size() <= 2)
                r = &h.record; // no record named: the host's
            const Status rc = bound<Status (*)(const char *, const char *, CadDocRecord *)>(n)(a.s(0), a.s(1), r);
            print(n, num(rc), {doc_text(h.record)});
        };
    c["CAD_GetDocKeyByDsetKey"] = [](Host &, const Args &a) {
        Buffer b(a.tok(2), a.n(3));
        const Status rc = bound<Status (*)(const char *, const char *, char *, int)>("CAD_GetDocKeyByDsetKey")(
            a.s(0), a.s(1), b.get(), a.n(3));
        print("CAD_GetDocKeyByDsetKey", num(rc), {b.show()});
    };
    for (const char *n : {"CAD_GetDockeyByDocname", "get_dockey_by_docname"})
        c[n] = [n, doc_record](Host &h, const Args &a) {
            (void)doc_record(h, a, 1);
            std::strncpy(h.record.name, a.s(0) ? a.s(0) : "", sizeof h.record.name - 1);
            const Status rc = bound<Status (*)(CadDocRecord *)>(n)(a.tok(0).null ? nullptr : &h.record);
            print(n, num(rc), {quoted(h.record.key)});
        };
    for (const char *n : {"CAD_GetDocCadDset", "get_doc_cad_dset"})
        c[n] = [n, doc_record](Host &h, const Args &a) {
            CadDocRecord *r = doc_record(h, a, 0);
            Buffer k(a.tok(3), 257), v(a.tok(4), 257);
            const Status rc = bound<Status (*)(const CadDocRecord *, const char *, char *, char *)>(n)(
                r, a.s(2), k.get(), v.get());
            print(n, num(rc), {k.show(), v.show()});
        };
    for (const char *n : {"CAD_GetDocDsetCount", "get_doc_dset_count"})
        c[n] = [n, doc_record](Host &h, const Args &a) {
            CadDocRecord *r = doc_record(h, a, 0);
            int32_t count = -77;
            const Status rc = bound<Status (*)(const CadDocRecord *, int32_t *)>(n)(r, a.tok(2).null ? nullptr : &count);
            print(n, num(rc), {num(count)});
        };
    for (const char *n : {"CAD_GetDocItemKey", "get_doc_item_key"})
        c[n] = [n, doc_record](Host &h, const Args &a) {
            CadDocRecord *r = doc_record(h, a, 0);
            Buffer k(a.tok(2), 257), v(a.tok(3), 10);
            const Status rc = bound<Status (*)(const CadDocRecord *, char *, char *)>(n)(r, k.get(), v.get());
            print(n, num(rc), {k.show(), v.show()});
        };
    c["CAD_GetItemFromDoc"] = [](Host &, const Args &a) {
        Buffer k(a.tok(2), 257), v(a.tok(3), 10);
        const Status rc = bound<Status (*)(const char *, const char *, char *, char *)>("CAD_GetItemFromDoc")(
            a.s(0), a.s(1), k.get(), v.get());
        print("CAD_GetItemFromDoc", num(rc), {k.show(), v.show()});
    };
    c["CAD_GetItemByKey"] = [](Host &, const Args &a) {
        CadItemRecord item{};
        std::strncpy(item.item_key, a.s(0) ? a.s(0) : "", sizeof item.item_key - 1);
        std::strncpy(item.revision, a.s(1) ? a.s(1) : "", sizeof item.revision - 1);
        item.status = -99;
        const Status rc = bound<Status (*)(CadItemRecord *, short)>("CAD_GetItemByKey")(a.tok(0).null ? nullptr : &item,
                                                                                         static_cast<short>(a.n(2)));
        print("CAD_GetItemByKey", num(rc),
              {"name=" + quoted(item.item_name), "revision=" + quoted(item.revision), "status=" + num(item.status)});
    };

    // Working area, release areas and file tools.
    c["CAD_GetWorkArea"] = [](Host &, const Args &a) {
        Buffer b(a.tok(2), std::max(a.n(3), 257));
        const Status rc = bound<Status (*)(const char *, const char *, char *, int)>("CAD_GetWorkArea")(
            a.s(0), a.s(1), b.get(), a.n(3));
        print("CAD_GetWorkArea", num(rc), {b.show()});
    };
    c["CAD_IsReleaseArea"] = [](Host &, const Args &a) {
        int32_t flag = -77;
        const Status rc = bound<Status (*)(const char *, int32_t *)>("CAD_IsReleaseArea")(a.s(0), a.tok(1).null ? nullptr : &flag);
        print("CAD_IsReleaseArea", num(rc), {num(flag)});
    };
    for (const char *n : {"copy_file", "clear_dir"})
        c[n] = [n](Host &, const Args &a) { print(n, num(bound<Status (*)(const char *, const char *)>(n)(a.s(0), a.s(1)))); };
    for (const char *n : {"CAD_AddWritePermission", "CAD_RemWritePermission"})
        c[n] = [n](Host &, const Args &a) {
            std::string x = a.s(0) ? a.s(0) : "", y = a.s(1) ? a.s(1) : "", z = a.s(2) ? a.s(2) : "";
            print(n, num(bound<Status (*)(char *, char *, char *)>(n)(a.s(0) ? x.data() : nullptr,
                                                                     a.s(1) ? y.data() : nullptr,
                                                                     a.s(2) ? z.data() : nullptr)));
        };

    // Relation lists, on the host's document record KEY REVISION; the lists
    // of an earlier fill are released first.
    auto release = [](Host &h) {
        bound<void (*)(CadDocRecord *)>("CAD_FreeDocLinks")(&h.record);
        bound<void (*)(CadDocRecord *)>("CAD_FreeDocItemLinks")(&h.record);
    };
    auto docs_of = [](const CadDocRecord *list, int32_t count) {
        std::vector<std::string> out{"count " + num(count)};
        for (int32_t i = 0; list != nullptr && i < count; ++i)
            out.push_back(std::string(list[i].key) + "/" + list[i].revision +
                          (list[i].name[0] ? "/" + std::string(list[i].name) : std::string()));
        return out;
    };
    for (const char *n : {"CAD_GetChildLinks", "CAD_GetPSLinks", "GetPSLinks", "CAD_GetParentLinks",
                          "get_parent_links", "CAD_GetLogicalLinks", "get_logical_links"})
        c[n] = [n, release, doc_record, docs_of](Host &h, const Args &a) {
            release(h);
            CadDocRecord *r = doc_record(h, a, 0);
            const Status rc = bound<Status (*)(CadDocRecord *)>(n)(r);
            const std::string which = n;
            const bool child = which.find("PS") != std::string::npos || which.find("Child") != std::string::npos;
            const bool parent = which.find("arent") != std::string::npos;
            std::vector<std::string> outs = child    ? docs_of(h.record.child_links, h.record.child_count)
                                            : parent ? docs_of(h.record.parent_links, h.record.parent_count)
                                                     : docs_of(h.record.logical_links, h.record.logical_count);
            outs.push_back("name=" + quoted(h.record.name));
            print(n, num(rc), outs);
        };
    for (const char *n : {"CAD_GetDocDsets", "CAD_GetDocDSets", "GetDocDSets"})
        c[n] = [n, release, doc_record](Host &h, const Args &a) {
            release(h);
            CadDocRecord *r = doc_record(h, a, 0);
            const Status rc = bound<Status (*)(CadDocRecord *)>(n)(r);
            std::vector<std::string> outs{"count " + num(h.record.dset_count)};
            for (int32_t i = 0; h.record.dset_links != nullptr && i < h.record.dset_count; ++i)
                outs.push_back(std::string(h.record.dset_links[i].dset_key) + "/" + h.record.dset_links[i].dset_generation);
            print(n, num(rc), outs);
        };
    // The release operations on a record of the host's: "set N" gives each
    // list a block and the count N, "item" an item block as well.
    for (const char *n : {"CAD_FreeDocLogicalLinks", "free_doc_logical_links", "CAD_FreeDocDsetLinks",
                          "free_doc_dset_links", "CAD_FreeDocChildLinks", "free_doc_child_links",
                          "CAD_FreeDocParentLinks", "free_doc_parent_links", "CAD_FreeDocItemLinks", "CAD_FreeDocLinks",
                          "free_doc_links"})
        c[n] = [n, release](Host &h, const Args &a) {
            release(h);
            CadDocRecord &r = h.record;
            const int32_t count = a.n(0);
            r.child_links = static_cast<CadDocRecord *>(std::calloc(1, sizeof(CadDocRecord)));
            r.parent_links = static_cast<CadDocRecord *>(std::calloc(1, sizeof(CadDocRecord)));
            r.logical_links = static_cast<CadDocRecord *>(std::calloc(1, sizeof(CadDocRecord)));
            r.dset_links = static_cast<CadDsetRecord *>(std::calloc(1, sizeof(CadDsetRecord)));
            r.item_links = std::calloc(1, 16);
            r.child_count = r.parent_count = r.logical_count = r.dset_count = count;
            bound<void (*)(CadDocRecord *)>(n)(a.tok(1).null ? nullptr : &r);
            auto state = [](const void *p, int32_t c) { return std::string(p ? "set:" : "null:") + num(c); };
            print(n, "done",
                  {"logical " + state(r.logical_links, r.logical_count), "dset " + state(r.dset_links, r.dset_count),
                   "child " + state(r.child_links, r.child_count), "parent " + state(r.parent_links, r.parent_count),
                   std::string("item ") + (r.item_links ? "set" : "null")});
            // What the call left is released here, whatever the counts say.
            for (void *p : {static_cast<void *>(r.child_links), static_cast<void *>(r.parent_links),
                            static_cast<void *>(r.logical_links), static_cast<void *>(r.dset_links), r.item_links})
                std::free(p);
            r.child_links = r.parent_links = r.logical_links = nullptr;
            r.dset_links = nullptr;
            r.item_links = nullptr;
            r.child_count = r.parent_count = r.logical_count = r.dset_count = 0;
        };

    // Dataset look-ups and areas; "dset" prints the host's dataset record.
    auto dset_text = [](const CadDsetRecord &d) {
        return "key=" + quoted(d.dset_key) + " generation=" + quoted(d.dset_generation) + " name=" +
               quoted(d.dset_name) + " format=" + quoted(d.format) + " area=" + quoted(d.area_key) + " path=" +
               quoted(d.area_path) + " orig=" + quoted(d.orig_area_key) + " orig_path=" + quoted(d.orig_area_path);
    };
    c["CAD_GetDSetKeyByPartialName"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), a.n(2));
        const Status rc = bound<Status (*)(const char *, char *, int)>("CAD_GetDSetKeyByPartialName")(a.s(0), b.get(), a.n(2));
        print("CAD_GetDSetKeyByPartialName", num(rc), {b.show()});
    };
    for (const char *n : {"CAD_GetDsetFromFnameDbex", "get_dset_from_fname_dbex"})
        c[n] = [n](Host &, const Args &a) {
            Buffer k(a.tok(1), 257), r(a.tok(2), 257);
            const Status rc = bound<Status (*)(const char *, char *, char *, const char *)>(n)(a.s(0), k.get(), r.get(), a.s(3));
            print(n, num(rc), {k.show(), r.show()});
        };
    for (const char *n : {"CAD_GetDsetByKey", "GetDSetByKey", "CAD_GetDSetByKey"})
        c[n] = [n, dset_text](Host &, const Args &a) {
            CadDsetRecord d{};
            std::strncpy(d.dset_key, a.s(0) ? a.s(0) : "", 256);
            std::strncpy(d.dset_generation, a.s(1) ? a.s(1) : "", 256);
            const Status rc = bound<Status (*)(CadDsetRecord *)>(n)(a.tok(0).null ? nullptr : &d);
            print(n, num(rc), {dset_text(d)});
        };
    c["GetAreaNameByKey"] = [dset_text](Host &, const Args &a) {
        CadDsetRecord d{};
        std::strncpy(d.area_key, a.s(0) ? a.s(0) : "", 256);
        std::strncpy(d.orig_area_key, a.s(1) ? a.s(1) : "", 256);
        const Status rc = bound<Status (*)(CadDsetRecord *)>("GetAreaNameByKey")(&d);
        print("GetAreaNameByKey", num(rc), {dset_text(d)});
    };
    for (const char *n : {"CAD_GetAreaByDset", "get_area_by_dset"})
        c[n] = [n, dset_text](Host &, const Args &a) {
            CadDsetRecord d{};
            const Status rc = bound<Status (*)(const char *, const char *, CadDsetRecord *)>(n)(a.s(0), a.s(1), &d);
            print(n, num(rc), {dset_text(d)});
        };
    for (const char *n : {"CAD_GetAreaNameByKey", "get_area_name_by_key"})
        c[n] = [n](Host &, const Args &a) {
            Buffer b(a.tok(1), 257);
            const Status rc = bound<Status (*)(const char *, char *)>(n)(a.s(0), b.get());
            print(n, num(rc), {b.show()});
        };
    for (const char *n : {"CAD_GetAreaKeyByName", "GetAreaKeyByName"})
        c[n] = [n](Host &, const Args &a) {
            Buffer k(a.tok(0), 257);
            std::vector<char> path(257, '\0');
            if (a.s(1))
                std::strncpy(path.data(), a.s(1), 255);
            const Status rc = bound<Status (*)(char *, char *)>(n)(k.get(), a.s(1) ? path.data() : nullptr);
            print(n, num(rc), {k.show(), quoted(path.data())});
        };
    c["CAD_GetNetWorkPath"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), 260);
        const Status rc = bound<Status (*)(const char *, char *)>("CAD_GetNetWorkPath")(a.s(0), b.get());
        print("CAD_GetNetWorkPath", num(rc), {b.show()});
    };
    for (const char *n : {"CAD_GetNetNode", "GetNetNode", "CAD_GetPrjSpecArea", "get_prj_spec_area", "GetDfltArea"})
        c[n] = [n](Host &, const Args &a) {
            Buffer b(a.tok(0), 257);
            const Status rc = bound<Status (*)(char *)>(n)(b.get());
            print(n, num(rc), {b.show()});
        };
    c["GetNetNodeNameByKey"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), 257);
        const Status rc = bound<Status (*)(const char *, char *)>("GetNetNodeNameByKey")(a.s(0), b.get());
        print("GetNetNodeNameByKey", num(rc), {b.show()});
    };
    c["get_user_format_area"] = [dset_text](Host &, const Args &) {
        CadDsetRecord d{};
        const Status rc = bound<Status (*)(CadDsetRecord *)>("get_user_format_area")(&d);
        print("get_user_format_area", num(rc), {dset_text(d)});
    };
    for (const char *n : {"CAD_GetDocCadArea", "get_doc_cad_area"})
        c[n] = [n, doc_record, dset_text](Host &h, const Args &a) {
            CadDocRecord *r = doc_record(h, a, 0);
            CadDsetRecord d{};
            const Status rc = bound<Status (*)(const CadDocRecord *, const char *, CadDsetRecord *)>(n)(r, a.s(2), &d);
            print(n, num(rc), {dset_text(d)});
        };
    for (const char *n : {"CAD_GetDocAreas", "get_doc_areas"})
        c[n] = [n, doc_record, dset_text](Host &h, const Args &a) {
            CadDocRecord *r = doc_record(h, a, 0);
            const Status rc = bound<Status (*)(CadDocRecord *)>(n)(r);
            std::vector<std::string> outs{"count " + num(h.record.dset_count)};
            for (int32_t i = 0; h.record.dset_links != nullptr && i < h.record.dset_count; ++i)
                outs.push_back("[" + dset_text(h.record.dset_links[i]) + "]");
            print(n, num(rc), outs);
        };
}

} // namespace cadhost
