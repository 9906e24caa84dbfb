// cadhost/calls_create.cpp - the host's calls of default descriptors and of
// creation from defaults.
//
// Script forms: key, revision, name, format, area and project arguments are
// 257-byte buffers holding the given text ("" empty, NULL a null pointer) and
// print what they hold afterwards; an attribute list is "NAME=VALUE,..."
// (NULL none). A default descriptor prints its count and the attributes that
// `@show` named ("NAME=value", or "NAME absent"), and is freed.
#include <memory>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

// A caller buffer of 257 bytes holding the given text.
struct Field {
    std::vector<char> bytes;
    bool null = false;
    explicit Field(const Token &t, std::size_t size = 257) : bytes(size, '\0'), null(t.null)
    {
        std::snprintf(bytes.data(), bytes.size(), "%s", t.text.c_str());
    }
    char *get() { return null ? nullptr : bytes.data(); }
    std::string show() const { return null ? "NULL" : quoted(bytes.data()); }
};

// An attribute list from "NAME=VALUE,..." with storage of its own.
struct List {
    std::vector<std::unique_ptr<AttrNode>> nodes;
    std::vector<std::vector<char>> texts;
    AttrNode *head = nullptr;
    explicit List(const Token &t)
    {
        if (t.null || t.text.empty())
            return;
        std::size_t from = 0;
        AttrNode *last = nullptr;
        while (from <= t.text.size()) {
            const std::size_t comma = std::min(t.text.find(',', from), t.text.size());
            const std::string entry = t.text.substr(from, comma - from);
            const std::size_t eq = entry.find('=');
            auto text = [this](const std::string &s) {
                texts.emplace_back(s.begin(), s.end());
                texts.back().push_back('\0');
                return texts.back().data();
            };
            auto node = std::make_unique<AttrNode>();
            node->name = text(entry.substr(0, eq));
            node->value = text(eq == std::string::npos ? "" : entry.substr(eq + 1));
            node->next = nullptr;
            (last != nullptr ? last->next : head) = node.get();
            last = node.get();
            nodes.push_back(std::move(node));
            from = comma + 1;
        }
    }
};

std::vector<std::string> descriptor_lines(const Host &h, ApiDescrHandle d)
{
    auto get_attr = api<int (*)(ApiDescrHandle, const char *, char *, short, short *)>("PRL_DescrGetAttr");
    std::vector<std::string> out;
    for (const std::string &name : h.show) {
        char value[1024] = "";
        short needed = 0;
        if (d != nullptr && get_attr(d, name.c_str(), value, sizeof value, &needed) == 1)
            out.push_back(name + "=" + quoted(value));
        else
            out.push_back(name + " absent");
    }
    if (d != nullptr)
        api<void (*)(ApiDescrHandle *)>("PRL_DescrFree")(&d);
    return out;
}

void print_default(const Host &h, const char *name, Status rc, int32_t count, const Field &key, const Field &rev,
                   ApiDescrHandle d, std::vector<std::string> extra = {})
{
    std::vector<std::string> outs{"count " + num(count), key.show(), rev.show()};
    outs.insert(outs.end(), extra.begin(), extra.end());
    for (const std::string &l : descriptor_lines(h, d))
        outs.push_back(l);
    print(name, num(rc), outs);
}

} // namespace

void add_create_calls(Calls &c)
{
    for (const char *n : {"CAD_GetDefaultDoc", "CAD_GetDefaultDset", "CAD_GetDefaultItem"})
        c[n] = [n](Host &h, const Args &a) {
            Field key(a.tok(0)), rev(a.tok(1));
            ApiDescrHandle d = nullptr;
            int32_t count = -1;
            const Status rc =
                bound<Status (*)(ApiDescrHandle *, int32_t *, char *, char *)>(n)(&d, &count, key.get(), rev.get());
            print_default(h, n, rc, count, key, rev, rc == 1 ? d : nullptr);
        };
    for (const char *n : {"CAD_GetDefaultDocEx", "CAD_GetDefaultDsetEx", "CAD_GetDefaultItemEx"})
        c[n] = [n](Host &h, const Args &a) {
            Field key(a.tok(0)), rev(a.tok(1)), mask(Token{}, 16), base(a.tok(2));
            ApiDescrHandle d = nullptr;
            int32_t count = -1;
            const Status rc = bound<Status (*)(ApiDescrHandle *, int32_t *, char *, char *, char *, char *, int32_t)>(
                n)(&d, &count, key.get(), rev.get(), mask.get(), base.get(), a.n(3));
            print_default(h, n, rc, count, key, rev, rc == 1 ? d : nullptr, {mask.show(), base.show()});
        };
    c["CAD_GetDefaultAttr"] = [](Host &, const Args &a) {
        // Pairs: the names of the second argument ("A,B"), each with a value
        // buffer of 257 bytes holding "~".
        List names(a.tok(1));
        std::vector<CadAttrPair> pairs;
        std::vector<std::vector<char>> values;
        for (AttrNode *n = names.head; n != nullptr; n = n->next) {
            values.emplace_back(257, '\0');
            values.back()[0] = '~';
        }
        std::size_t i = 0;
        for (AttrNode *n = names.head; n != nullptr; n = n->next)
            pairs.push_back({n->name, values[i++].data()});
        const Status rc = bound<Status (*)(const char *, CadAttrPair *, short)>("CAD_GetDefaultAttr")(
            a.s(0), a.tok(1).null ? nullptr : pairs.data(), static_cast<short>(pairs.size()));
        std::vector<std::string> outs;
        for (const CadAttrPair &p : pairs)
            outs.push_back(quoted(p.name) + "=" + quoted(p.value));
        print("CAD_GetDefaultAttr", num(rc), outs);
    };
    c["CAD_AddDefaultDoc"] = [](Host &, const Args &a) {
        Field key(a.tok(0)), rev(a.tok(1)), name(a.tok(2)), fmt(a.tok(3));
        const Status rc = bound<Status (*)(char *, char *, char *, char *, short)>("CAD_AddDefaultDoc")(
            key.get(), rev.get(), name.get(), fmt.get(), static_cast<short>(a.n(4)));
        print("CAD_AddDefaultDoc", num(rc), {key.show(), rev.show(), name.show(), fmt.show()});
    };
    c["CAD_AddNewDoc"] = [](Host &, const Args &a) {
        Field key(a.tok(0)), rev(a.tok(1)), name(a.tok(2)), fmt(a.tok(3));
        List list(a.tok(4));
        const Status rc = bound<Status (*)(char *, char *, char *, char *, AttrNode *, short)>("CAD_AddNewDoc")(
            key.get(), rev.get(), name.get(), fmt.get(), list.head, static_cast<short>(a.n(5)));
        print("CAD_AddNewDoc", num(rc), {key.show(), rev.show(), name.show(), fmt.show()});
    };
    for (const char *n : {"CAD_AddDefaultDset", "CAD_AddDefaultDSet", "CAD_AddNewDset"})
        c[n] = [n](Host &, const Args &a) {
            Field key(a.tok(0)), rev(a.tok(1)), name(a.tok(2)), area(a.tok(3)), fmt(a.tok(5)), prj(a.tok(6));
            Status rc = 0;
            if (std::string(n) == "CAD_AddNewDset") {
                List list(a.tok(7));
                rc = bound<Status (*)(char *, char *, char *, char *, const char *, char *, char *, AttrNode *,
                                      short)>(n)(key.get(), rev.get(), name.get(), area.get(), a.s(4), fmt.get(),
                                                 prj.get(), list.head, static_cast<short>(a.n(8)));
            } else {
                rc = bound<Status (*)(char *, char *, char *, char *, const char *, char *, char *, short)>(n)(
                    key.get(), rev.get(), name.get(), area.get(), a.s(4), fmt.get(), prj.get(),
                    static_cast<short>(a.n(7)));
            }
            print(n, num(rc), {key.show(), rev.show(), name.show(), area.show(), fmt.show(), prj.show()});
        };
    c["CAD_AddDefaultItem"] = [](Host &, const Args &a) {
        Field key(a.tok(0)), rev(a.tok(1)), name(a.tok(2));
        const Status rc = bound<Status (*)(char *, char *, char *, short)>("CAD_AddDefaultItem")(
            key.get(), rev.get(), name.get(), static_cast<short>(a.n(3)));
        print("CAD_AddDefaultItem", num(rc), {key.show(), rev.show(), name.show()});
    };
    c["CAD_AddNewItem"] = [](Host &, const Args &a) {
        Field key(a.tok(0)), rev(a.tok(1)), name(a.tok(2));
        List list(a.tok(3));
        const Status rc = bound<Status (*)(char *, char *, char *, AttrNode *, short)>("CAD_AddNewItem")(
            key.get(), rev.get(), name.get(), list.head, static_cast<short>(a.n(4)));
        print("CAD_AddNewItem", num(rc), {key.show(), rev.show(), name.show()});
    };
    c["CAD_AddDoc2NewItem"] = [](Host &, const Args &a) {
        // Document key, revision and name, item key and revision, list, mode.
        CadDocRecord doc{};
        std::snprintf(doc.key, sizeof doc.key, "%s", a.tok(0).text.c_str());
        std::snprintf(doc.revision, sizeof doc.revision, "%s", a.tok(1).text.c_str());
        std::snprintf(doc.name, sizeof doc.name, "%s", a.tok(2).text.c_str());
        Field key(a.tok(3)), rev(a.tok(4));
        List list(a.tok(5));
        const Status rc = bound<Status (*)(CadDocRecord *, char *, char *, AttrNode *, short)>("CAD_AddDoc2NewItem")(
            &doc, key.get(), rev.get(), list.head, static_cast<short>(a.n(6)));
        print("CAD_AddDoc2NewItem", num(rc), {key.show(), rev.show()});
    };
}

} // namespace cadhost
