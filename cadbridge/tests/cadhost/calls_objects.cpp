// cadhost/calls_objects.cpp - the host's calls of creation from attribute
// pairs and of full-object records.
//
// Script forms: pairs are "NAME=VALUE,..." ("" none, NULL a null array),
// each value in a buffer of 257 bytes, printed afterwards as NAME=value. The
// host keeps one full-object record: CAD_AllocFullObj CLASS shapes it and
// prints its count, the fill, read, add and update calls work on it (`rec`),
// NULL passes a null record; CAD_FreeFullObj releases it. The fixed-signature
// creators take their texts in order and print the key and revision buffers
// of CAD_AddDoc.
#include <string>
#include <vector>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

CadFullObj g_record{nullptr, 0};

CadFullObj *record_of(const Token &t) { return t.null ? nullptr : &g_record; }

// "A=x,B=" into names and 257-byte value buffers.
struct Pairs {
    std::vector<std::string> names;
    std::vector<std::vector<char>> values;
    std::vector<CadAttrPair> pairs;
    explicit Pairs(const std::string &text)
    {
        std::size_t from = 0;
        while (!text.empty() && from <= text.size()) {
            const std::size_t comma = std::min(text.find(',', from), text.size());
            const std::string entry = text.substr(from, comma - from);
            const std::size_t eq = entry.find('=');
            names.push_back(entry.substr(0, eq));
            values.emplace_back(257, '\0');
            std::snprintf(values.back().data(), 257, "%s", eq == std::string::npos ? "" : entry.c_str() + eq + 1);
            from = comma + 1;
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            pairs.push_back({names[i].data(), values[i].data()});
    }
};

// The positional texts of a fixed-signature creator (absent ones empty,
// NULL null); the first ones also in writable buffers of 257 bytes.
struct Texts {
    std::vector<std::vector<char>> buffers;
    std::vector<const char *> texts;
    Texts(const Args &a, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            buffers.emplace_back(257, '\0');
            std::snprintf(buffers.back().data(), 257, "%s", a.tok(i).text.c_str());
            texts.push_back(a.tok(i).null ? nullptr : a.tok(i).text.c_str());
        }
    }
    std::vector<std::string> shown(std::size_t n) const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(quoted(buffers[i].data()));
        return out;
    }
};

} // namespace

void add_object_calls(Calls &c)
{
    c["CAD_AddNewObj"] = [](Host &, const Args &a) {
        Pairs p(a.tok(1).null ? std::string() : a.tok(1).text);
        const Status rc = bound<Status (*)(const char *, CadAttrPair *, short, short)>("CAD_AddNewObj")(
            a.s(0), a.tok(1).null ? nullptr : p.pairs.data(), static_cast<short>(p.pairs.size()),
            static_cast<short>(a.n(2)));
        std::vector<std::string> outs;
        for (const CadAttrPair &pair : p.pairs)
            outs.push_back(std::string(pair.name) + "=" + quoted(pair.value));
        print("CAD_AddNewObj", num(rc), outs);
    };
    c["CAD_AddNewObjVB"] = [](Host &, const Args &a) {
        // Class, index, count, name, value, mode.
        const Status rc = bound<Status (*)(const char *, short, short, const char *, const char *, short)>(
            "CAD_AddNewObjVB")(a.s(0), static_cast<short>(a.n(1)), static_cast<short>(a.n(2)), a.s(3), a.s(4),
                               static_cast<short>(a.n(5)));
        print("CAD_AddNewObjVB", num(rc));
    };
    c["CAD_AddDoc"] = [](Host &, const Args &a) {
        Texts t(a, 24);
        auto &w = t.buffers;
        auto &v = t.texts;
        const Status rc = bound<Status (*)(char *, char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *)>("CAD_AddDoc")(
            w[0].data(), w[1].data(), v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23]);
        print("CAD_AddDoc", num(rc), t.shown(2));
    };
    c["CAD_AddDSet"] = [](Host &, const Args &a) {
        Texts t(a, 24);
        auto &v = t.texts;
        const Status rc = bound<Status (*)(const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *)>("CAD_AddDSet")(
            v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23]);
        print("CAD_AddDSet", num(rc), t.shown(0));
    };
    c["CAD_AddItem"] = [](Host &, const Args &a) {
        Texts t(a, 47);
        auto &v = t.texts;
        const Status rc = bound<Status (*)(const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *, const char *)>("CAD_AddItem")(
            v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23], v[24], v[25], v[26], v[27], v[28], v[29], v[30], v[31], v[32], v[33], v[34], v[35], v[36], v[37], v[38], v[39], v[40], v[41], v[42], v[43], v[44], v[45], v[46]);
        print("CAD_AddItem", num(rc), t.shown(0));
    };
    c["CAD_AllocFullObj"] = [](Host &, const Args &a) {
        const Status rc =
            bound<Status (*)(const char *, CadFullObj *)>("CAD_AllocFullObj")(a.s(0), record_of(a.tok(1)));
        print("CAD_AllocFullObj", num(rc), {"count " + num(g_record.count)});
    };
    c["CAD_FillFullObj"] = [](Host &, const Args &a) {
        const Status rc = bound<Status (*)(const char *, CadFullObj *)>("CAD_FillFullObj")(a.s(0), record_of(a.tok(1)));
        print("CAD_FillFullObj", num(rc));
    };
    c["CAD_AddObjAttribute"] = [](Host &, const Args &a) {
        std::vector<char> line(a.tok(0).text.begin(), a.tok(0).text.end());
        line.push_back('\0');
        const Status rc = bound<Status (*)(char *, CadFullObj *)>("CAD_AddObjAttribute")(
            a.tok(0).null ? nullptr : line.data(), record_of(a.tok(1)));
        print("CAD_AddObjAttribute", num(rc));
    };
    c["CAD_GetObjAttribute"] = [](Host &, const Args &a) {
        Buffer b(a.tok(2), 4001);
        const Status rc = bound<Status (*)(const char *, const CadFullObj *, char *)>("CAD_GetObjAttribute")(
            a.s(0), record_of(a.tok(1)), b.get());
        print("CAD_GetObjAttribute", num(rc), {b.show()});
    };
    for (const char *n : {"CAD_AddFullObj", "CAD_UpdateFullObj"})
        c[n] = [n](Host &, const Args &a) {
            const Status rc = bound<Status (*)(const char *, CadFullObj, short)>(n)(a.s(0), g_record,
                                                                                 static_cast<short>(a.n(1)));
            print(n, num(rc));
        };
    c["CAD_FreeFullObj"] = [](Host &, const Args &a) {
        bound<void (*)(CadFullObj *)>("CAD_FreeFullObj")(record_of(a.tok(0)));
        g_record = CadFullObj{nullptr, 0};
        print("CAD_FreeFullObj", "done");
    };
}

} // namespace cadhost
