// cadhost/host.h - what the calls of the test CAD host share: the bound
// exports, the script's tokens and arguments, output buffers, the host's
// slots and the printing of results.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cadbridge/cadbridge.h"

namespace cadhost {

inline std::map<std::string, void *> g_symbols;
inline void *g_library = nullptr;
inline int32_t g_answer = CAD_ANSWER_NO;

inline std::string quoted(const char *text)
{
    if (text == nullptr)
        return "NULL";
    std::string out = "\"";
    for (const char *p = text; *p != '\0'; ++p) {
        switch (*p) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out += *p;
        }
    }
    return out + "\"";
}

// Tokens of a script line: blanks separate, "..." quotes (with \n \t \\ \"),
// the bare token NULL is a null pointer.
struct Token {
    std::string text;
    bool null = false;
};

inline std::vector<Token> tokens_of(const std::string &line)
{
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        Token t;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char c = line[++i];
                    t.text += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
                } else {
                    t.text += line[i];
                }
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                t.text += line[i++];
            t.null = t.text == "NULL";
        }
        out.push_back(t);
    }
    return out;
}

// An output buffer of exactly the given capacity, "~" until written.
struct Buffer {
    std::vector<char> bytes;
    bool null = false;
    explicit Buffer(const Token &t, int capacity)
        : bytes(static_cast<std::size_t>(capacity > 0 ? capacity : 1), '\0'), null(t.null)
    {
        if (bytes.size() >= 2)
            bytes[0] = '~';
    }
    char *get() { return null ? nullptr : bytes.data(); }
    std::string show() const
    {
        if (null)
            return "NULL";
        if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr)
            return "<unterminated>";
        return quoted(bytes.data());
    }
};

struct Args {
    std::vector<Token> t;
    const char *s(std::size_t i) const { return i < t.size() && !t[i].null ? t[i].text.c_str() : nullptr; }
    const Token &tok(std::size_t i) const
    {
        static const Token none{"", false}; // an absent argument is no NULL
        return i < t.size() ? t[i] : none;
    }
    int n(std::size_t i) const { return i < t.size() ? std::atoi(t[i].text.c_str()) : 0; }
};

// The host's state that calls share: an open file, a document record, a
// purge table, a display buffer.
struct Host {
    FILE *file = nullptr;
    CadDocRecord record{};
    CadDocRecord dummy_links{};
    PurgeEntry table[64]{};
    int entries = 0;
    DispMsgBuffer display{nullptr, 0};
    ApiQueryHandle query = nullptr;     // the last query's result
    std::vector<std::string> show;      // the attributes printed for its rows
    CadFormatList types{0, nullptr};    // document types of the init file
    CadDsetFormats formats{nullptr, {0, nullptr}, {0, nullptr}};
};

template <class F> F bound(const char *name) { return reinterpret_cast<F>(g_symbols.at(name)); }

inline void print(const std::string &name, const std::string &result, const std::vector<std::string> &outs = {})
{
    std::cout << name << " -> " << result;
    for (const std::string &o : outs)
        std::cout << ' ' << o;
    std::cout << std::endl;
}

inline std::string num(long v) { return std::to_string(v); }

using Run = std::function<void(Host &, const Args &)>;
using Calls = std::map<std::string, Run>;

// A function of the API library that the host calls as an add-in does (to
// walk results), bound through the bridge's own dependencies.
template <class F> F api(const char *name) { return reinterpret_cast<F>(dlsym(g_library, name)); }

// The calls of the identification exports (calls_identify.cpp).
void add_identification_calls(Calls &c);
// The calls of the structure report parse and classification (calls_struct.cpp).
void add_struct_calls(Calls &c);
// The calls of trees, state, locks, copies and names (calls_trees.cpp).
void add_tree_calls(Calls &c);
// The calls of default descriptors and creation (calls_create.cpp).
void add_create_calls(Calls &c);
// The calls of links, project authorisation and clearing children (calls_links.cpp).
void add_link_calls(Calls &c);
// The calls of listing a tree into the CAD session (calls_list.cpp).
void add_list_calls(Calls &c);
// The calls of find numbers and item queries (calls_items.cpp).
void add_item_calls(Calls &c);
// The calls of check-out, check-in, undo and engineering orders (calls_vault.cpp).
void add_vault_calls(Calls &c);
// Prints a setup value of the session as the API library reads it (@setup).
void print_setup_value(const char *name, const char *cls);
// The calls of reference designators (calls_refdes.cpp).
void add_refdes_calls(Calls &c);
// The calls of logical links and carried-over document links (calls_logical.cpp).
void add_logical_calls(Calls &c);
// The calls of locking and unlocking a CAD tree (calls_treelock.cpp).
void add_treelock_calls(Calls &c);
// The calls of item copies, geometry, part lists and generated trees (calls_itemsvc.cpp).
void add_item_service_calls(Calls &c);

// The calls of creation from attribute pairs and full-object records (calls_objects.cpp).
void add_object_calls(Calls &c);
// The calls of the peripheral services (calls_services.cpp).
void add_service_calls(Calls &c);

} // namespace cadhost

namespace cadhost {
// The calls of itemised documents, reference lists, item replacement and
// datasets by file name (calls_itemdocs.cpp).
void add_itemdoc_calls(Calls &c);
// The result's count and the shown attributes of each row.
inline std::vector<std::string> rows_of(Host &h)
{
    std::vector<std::string> out;
    int32_t count = 0;
    if (h.query == nullptr || api<int (*)(ApiQueryHandle, int32_t *)>("PRL_QueryGetCount")(h.query, &count) != 1)
        return {"rows 0"};
    out.push_back("rows " + num(count));
    for (int32_t i = 0; i < count; ++i) {
        ApiDescrHandle row = api<ApiDescrHandle (*)(ApiQueryHandle, int32_t)>("PRL_GoNum")(h.query, i);
        std::string r;
        for (const std::string &a : h.show) {
            char buf[300] = "";
            short needed = 0;
            if (api<int (*)(ApiDescrHandle, const char *, char *, short, short *)>("PRL_DescrGetAttr")(
                    row, a.c_str(), buf, sizeof buf, &needed) != 1)
                std::strcpy(buf, "<none>");
            std::string v = buf;
            while (!v.empty() && v.back() == ' ')
                v.pop_back();
            r += (r.empty() ? "" : "|") + v;
        }
        out.push_back("[" + r + "]");
    }
    return out;
}
// The host's parsed structure report (calls_struct.cpp).
ParsedStructRep *host_parsed();
// The calls of the structure save (calls_save.cpp).
void add_save_calls(Calls &c);
// The desktop client's CAD tools: "checkout" or "checkin" of the documents
// of the client's record file (session_tool.cpp); the exit status.
int run_session_tool(const std::string &action, const std::string &vendor, const std::string &file);
} // namespace cadhost
