// cadhost/calls_trees.cpp - the host's calls of descendant lists, order
// state, permissions, locks, copies, renames, vault state and dataset names.
//
// Script forms: a chain is "KEY/REVISION[/PROJECT],..." ("" an empty one,
// NULL none); it prints as "chain KEY/REVISION ...". A walk prints the chain
// it built (or "untouched") and releases it.
#include <cstring>
#include <sstream>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

// "@full" fills the whole field without a terminator (a caller's bad record).
void put(char *out, std::size_t size, const std::string &text)
{
    if (text == "@full") {
        std::memset(out, 'F', size);
        return;
    }
    std::strncpy(out, text.c_str(), size - 1);
    out[size - 1] = '\0';
}

// A chain of zeroed records, the bridge's own form.
CadDocRecord *chain_of(const Token &t)
{
    if (t.null)
        return nullptr;
    CadDocRecord *first = nullptr, **tail = &first;
    std::stringstream in(t.text);
    for (std::string entry; std::getline(in, entry, ',');) {
        auto *r = static_cast<CadDocRecord *>(std::calloc(1, sizeof(CadDocRecord)));
        std::stringstream parts(entry);
        std::string key, revision, project;
        std::getline(parts, key, '/');
        std::getline(parts, revision, '/');
        std::getline(parts, project, '/');
        put(r->key, sizeof r->key, key);
        put(r->revision, sizeof r->revision, revision);
        put(r->project, sizeof r->project, project);
        *tail = r;
        tail = &r->parent_links;
    }
    return first;
}

std::string chain_text(const CadDocRecord *chain)
{
    std::string out = "chain";
    for (const CadDocRecord *r = chain; r != nullptr; r = r->parent_links)
        out += " " + std::string(r->key, strnlen(r->key, sizeof r->key)) + "/" +
               std::string(r->revision, strnlen(r->revision, sizeof r->revision));
    return out;
}

void free_chain(CadDocRecord *chain)
{
    if (chain != nullptr)
        bound<Status (*)(CadDocRecord *)>("CAD_FreeDescendantChildren")(chain);
}

CadDocRecord doc_of(const Args &a, std::size_t at)
{
    CadDocRecord r{};
    put(r.key, sizeof r.key, a.s(at) ? a.s(at) : "");
    put(r.revision, sizeof r.revision, a.s(at + 1) ? a.s(at + 1) : "");
    r.status = -99;
    return r;
}

} // namespace

void add_tree_calls(Calls &c)
{
    // Descendant lists.
    for (const char *n : {"CAD_FindDescendantChildren", "find_descendant_sons"})
        c[n] = [n](Host &, const Args &a) {
            CadDocRecord start = doc_of(a, 0);
            CadDocRecord marker{};
            CadDocRecord *chain = &marker;
            const Status rc = bound<Status (*)(CadDocRecord *, CadDocRecord **, int)>(n)(
                a.tok(0).null ? nullptr : &start, &chain, a.n(2));
            print(n, num(rc), {chain == &marker ? "untouched" : chain_text(chain)});
            if (chain != &marker)
                free_chain(chain);
        };
    c["CAD_FreeDescendantChildren"] = [](Host &, const Args &a) {
        print("CAD_FreeDescendantChildren",
              num(bound<Status (*)(CadDocRecord *)>("CAD_FreeDescendantChildren")(chain_of(a.tok(0)))));
    };
    c["doc_in_list"] = [](Host &, const Args &a) {
        CadDocRecord doc = doc_of(a, 0);
        CadDocRecord *chain = chain_of(a.tok(2));
        const Status rc = bound<Status (*)(CadDocRecord *, CadDocRecord *)>("doc_in_list")(&doc, chain);
        print("doc_in_list", num(rc), {chain_text(chain)});
        free_chain(chain);
    };
    c["rem_duplication"] = [](Host &, const Args &a) {
        CadDocRecord *chain = chain_of(a.tok(0));
        const Status rc = bound<Status (*)(CadDocRecord *)>("rem_duplication")(chain);
        print("rem_duplication", num(rc), {chain_text(chain)});
        free_chain(chain);
    };
    c["rem_noncad_docs"] = [](Host &, const Args &a) {
        CadDocRecord *chain = chain_of(a.tok(0));
        const Status rc = bound<Status (*)(CadDocRecord *, const char *)>("rem_noncad_docs")(chain, a.s(1));
        print("rem_noncad_docs", num(rc), {chain_text(chain)});
        free_chain(chain);
    };

    // Order state, user types and permissions.
    c["CAD_IsDocUnderEO"] = [](Host &, const Args &a) {
        short flag = -1;
        const Status rc = bound<Status (*)(const char *, const char *, short *)>("CAD_IsDocUnderEO")(a.s(0), a.s(1), &flag);
        print("CAD_IsDocUnderEO", num(rc), {"flag " + num(flag)});
    };
    c["CAD_GetDocEOPermission"] = [](Host &, const Args &a) {
        short permission = -1;
        int32_t held = 0;
        const Status rc = bound<Status (*)(const char *, const char *, const char *, short *, int32_t *)>(
            "CAD_GetDocEOPermission")(a.s(0), a.s(1), a.s(2), &permission, &held);
        print("CAD_GetDocEOPermission", num(rc), {"permission " + num(permission), "held " + num(held)});
    };
    for (const char *n : {"CAD_GetUserType", "GetUserType"})
        c[n] = [n](Host &, const Args &a) {
            int32_t type = -1;
            const Status rc = bound<Status (*)(const char *, const char *, int32_t *)>(n)(a.s(0), a.s(1), &type);
            print(n, num(rc), {"type " + num(type)});
        };
    c["GetDocStatus"] = [](Host &, const Args &) {
        print("GetDocStatus",
              num(bound<Status (*)(void *, void *, void *, void *, void *)>("GetDocStatus")(nullptr, nullptr, nullptr,
                                                                                            nullptr, nullptr)));
    };
    for (const char *n : {"CAD_GetUserMaxType", "get_user_max_type"})
        c[n] = [n](Host &, const Args &a) {
            int type = -1;
            bound<void (*)(const char *, int *)>(n)(a.s(0), &type);
            print(n, "done", {"type " + num(type)});
        };
    for (const char *n : {"CAD_CheckUserPermission", "check_user_permission"})
        c[n] = [n](Host &, const Args &a) {
            CadDocRecord *chain = chain_of(a.tok(0));
            const Status rc = bound<Status (*)(CadDocRecord *, const char *, int)>(n)(chain, a.s(1), a.n(2));
            print(n, num(rc));
            free_chain(chain);
        };
    c["CAD_CheckUndoPermission"] = [](Host &, const Args &a) {
        print("CAD_CheckUndoPermission",
              num(bound<Status (*)(const char *, const char *, const char *, const char *)>("CAD_CheckUndoPermission")(
                  a.s(0), a.s(1), a.s(2), a.s(3))));
    };

    // Locks: "CAD_LockDataset STATUS|NULL KEY REVISION USER COMMIT".
    for (const char *n : {"CAD_GetLockUser", "get_lock_user"})
        c[n] = [n](Host &, const Args &a) {
            Buffer b(a.tok(2), 257);
            const Status rc = bound<Status (*)(const char *, const char *, char *)>(n)(a.s(0), a.s(1), b.get());
            print(n, num(rc), {b.show()});
        };
    for (const char *n : {"CAD_LockDataset", "lock_dataset"})
        c[n] = [n](Host &, const Args &a) {
            CadDocRecord doc{};
            put(doc.key, sizeof doc.key, "REL");
            doc.status = static_cast<int16_t>(a.n(0));
            const Status rc = bound<Status (*)(const CadDocRecord *, const char *, const char *, const char *, short)>(n)(
                a.tok(0).null ? nullptr : &doc, a.s(1), a.s(2), a.s(3), static_cast<short>(a.n(4)));
            print(n, num(rc));
        };
    for (const char *n : {"CAD_CheckLockStatus", "check_lock_status"})
        c[n] = [n](Host &, const Args &a) {
            Buffer b(a.tok(2), 32);
            const Status rc = bound<Status (*)(const char *, const char *, char *)>(n)(a.s(0), a.s(1), b.get());
            print(n, num(rc), {b.show()});
        };
    for (const char *n : {"CAD_UnlockDataset", "unlock_dataset"})
        c[n] = [n](Host &, const Args &a) {
            std::string user = a.s(2) ? a.s(2) : "";
            const Status rc = bound<Status (*)(const char *, const char *, char *, short)>(n)(
                a.s(0), a.s(1), a.tok(2).null ? nullptr : user.data(), static_cast<short>(a.n(3)));
            print(n, num(rc), {quoted(user.c_str())});
        };
    for (const char *n : {"CAD_UnlockUserDatasets", "unlock_user_datasets"})
        c[n] = [n](Host &, const Args &a) {
            print(n, num(bound<Status (*)(const char *, short)>(n)(a.s(0), static_cast<short>(a.n(1)))));
        };

    // Copies: target buffers of the given sizes, holding the given texts.
    for (const char *n : {"CAD_CopyDoc", "CAD_CopyItem"})
        c[n] = [n](Host &, const Args &a) {
            std::vector<char> key(static_cast<std::size_t>(std::max(a.n(4), 1)) + 1, '\0'),
                revision(static_cast<std::size_t>(std::max(a.n(5), 1)) + 1, '\0');
            put(key.data(), key.size(), a.s(2) ? a.s(2) : "");
            put(revision.data(), revision.size(), a.s(3) ? a.s(3) : "");
            const Status rc = bound<Status (*)(const char *, const char *, char *, char *, int32_t, int32_t)>(n)(
                a.s(0), a.s(1), key.data(), revision.data(), a.n(4), a.n(5));
            print(n, num(rc), {quoted(key.data()), quoted(revision.data())});
        };
    for (const char *n : {"CAD_CopyDset", "CAD_CopyDSet"})
        c[n] = [n](Host &, const Args &a) {
            std::vector<char> key(static_cast<std::size_t>(std::max(a.n(4), 1)) + 1, '\0');
            put(key.data(), key.size(), a.s(2) ? a.s(2) : "");
            const Status rc = bound<Status (*)(const char *, const char *, char *, const char *, int32_t)>(n)(
                a.s(0), a.s(1), key.data(), a.s(3), a.n(4));
            print(n, num(rc), {quoted(key.data())});
        };
    // "CAD_CopyDescriptor CLASS": a copy of the first row of the last query.
    c["CAD_CopyDescriptor"] = [](Host &h, const Args &a) {
        ApiDescrHandle source = h.query ? api<ApiDescrHandle (*)(ApiQueryHandle, int32_t)>("PRL_GoNum")(h.query, 0) : nullptr;
        ApiDescrHandle copy = nullptr;
        const Status rc = bound<Status (*)(const char *, ApiDescrHandle, ApiDescrHandle *)>("CAD_CopyDescriptor")(
            a.s(0), source, &copy);
        std::vector<std::string> outs;
        for (const std::string &name : h.show) {
            char value[257] = "";
            short needed = 0;
            if (copy != nullptr &&
                api<int (*)(ApiDescrHandle, const char *, char *, short, short *)>("PRL_DescrGetAttr")(
                    copy, name.c_str(), value, sizeof value, &needed) == 1)
                outs.push_back(name + "=" + quoted(value));
            else
                outs.push_back(name + " none");
        }
        if (copy != nullptr)
            api<void (*)(ApiDescrHandle *)>("PRL_DescrFree")(&copy);
        print("CAD_CopyDescriptor", num(rc), outs);
    };
    c["CAD_CopyFromVault"] = [](Host &, const Args &a) {
        print("CAD_CopyFromVault", num(bound<Status (*)(const char *, const char *, const char *)>("CAD_CopyFromVault")(
                                       a.s(0), a.s(1), a.s(2))));
    };

    // Renames, vault state, names and paths.
    for (const char *n : {"CAD_RenameDoc", "CAD_RenameItem", "CAD_RenameDset", "CAD_RenameDSet"})
        c[n] = [n](Host &, const Args &a) {
            print(n, num(bound<Status (*)(const char *, const char *, const char *)>(n)(a.s(0), a.s(1), a.s(2))));
        };
    c["CAD_DocInVault"] = [](Host &, const Args &a) {
        CadDocRecord doc = doc_of(a, 0);
        doc.status = static_cast<int16_t>(a.n(2));
        print("CAD_DocInVault", num(bound<Status (*)(CadDocRecord)>("CAD_DocInVault")(doc)));
    };
    c["CAD_ItemInVault"] = [](Host &, const Args &a) {
        CadItemRecord item{};
        put(item.item_key, sizeof item.item_key, a.s(0) ? a.s(0) : "");
        put(item.revision, sizeof item.revision, a.s(1) ? a.s(1) : "");
        item.status = static_cast<int16_t>(a.n(2));
        print("CAD_ItemInVault", num(bound<Status (*)(CadItemRecord)>("CAD_ItemInVault")(item)));
    };
    c["CAD_CheckDsetName"] = [](Host &, const Args &a) {
        print("CAD_CheckDsetName", num(bound<Status (*)(const char *)>("CAD_CheckDsetName")(a.s(0))));
    };
    c["CAD_GetDSetFullPathName"] = [](Host &, const Args &a) {
        Buffer b(a.tok(2), a.n(3));
        const Status rc = bound<Status (*)(const char *, const char *, char *, int32_t)>("CAD_GetDSetFullPathName")(
            a.s(0), a.s(1), b.get(), a.n(3));
        print("CAD_GetDSetFullPathName", num(rc), {b.show()});
    };
}

} // namespace cadhost
